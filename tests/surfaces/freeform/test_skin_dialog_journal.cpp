// The skin dialogs' journaling on a stand-in mesh-surface builder: the
// values handed to each class in order, the journaled and unjournaled
// tables, and the stubs that answer before a builder registers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laws/modl_refit.h"
#include "scribe/jam.h"
#include "scribe/mesh_surface_interfaces.h"
#include "surfaces/freeform/skin_dialog.h"

namespace {

using namespace Vorn::JAM;

// Checks the sequence of calls that the skin dialogs' journaling functions make on three
// automation classes. The fixture registers fakes under the class names, each fake turns its calls
// into text in one shared log, and a test compares that log with a literal list, so order across
// classes counts too. Fakes built for journaling also open and close a journal record per call,
// which makes the size of the journal show which table was used. The last test runs without the
// fixture and meets the stubs instead. The tags are plain numbers that the fakes only print or
// hand back.
constexpr tag_t kBuilder = 41, kParameterData = 42, kRebuildData = 43;

// Every call as "class.operation(arguments)", and, for the journaled
// tables, a journal record of the call.
struct Calls {
  // Filled for journaled and unjournaled calls alike, in order of arrival. ClearJournal does not
  // touch it, so a test that runs a second round has to clear both.
  std::vector<std::string> seen;
  void Add(bool journaled, const char* cls, const char* op, const std::string& args) {
    // The start here and the end below depend on the same flag, so a record that was opened is
    // also closed. With "MeshParameterData", "SetValue" and "42,23" the log line is
    // "MeshParameterData.SetValue(42,23)".
    if (journaled) JAM_start_call(JAM_lookup_or_create_class(cls), op, nullptr);
    seen.push_back(std::string(cls) + "." + op + "(" + args + ")");
    if (journaled) JAM_end_call(0);
  }
};

std::string T(tag_t t) { return std::to_string(t); }

class FakeBuilder final : public MeshSurfaceBuilder_Interface {
 public:
  // The log is borrowed, not owned, and has to outlive the fake. The flag decides only whether the
  // journal gets a record; the text is logged either way.
  FakeBuilder(Calls* c, bool j) : c_(c), j_(j) {}
  unsigned Signature() const override { return 7; }
  int SetFlag(tag_t b, logical f) override { return Add("SetFlag", T(b) + "," + std::to_string(f)); }
  int SetParameterData(tag_t b, tag_t d) override { return Add("SetParameterData", T(b) + "," + T(d)); }
  int GetSurfaceRebuildData(tag_t b, tag_t* d) override {
    *d = kRebuildData;
    // The log names the builder only. That the answered tag was used shows later, when 43 turns up
    // as the first argument of the SurfaceRebuildData calls.
    return Add("GetSurfaceRebuildData", T(b));
  }
  int SetSurfaceRebuildData(tag_t b, tag_t d) override { return Add("SetSurfaceRebuildData", T(b) + "," + T(d)); }

 private:
  int Add(const char* op, const std::string& a) {
    c_->Add(j_, "Features.MeshSurfaceBuilder", op, a);
    return 0;
  }
  Calls* c_;
  bool j_;
};

class FakeParameters final : public MeshParameterData_Interface {
 public:
  explicit FakeParameters(Calls* c) : c_(c) {}
  unsigned Signature() const override { return 8; }
  int SetValue(tag_t d, int v) override { return Add("SetValue", T(d) + "," + std::to_string(v)); }
  int SetFlag(tag_t d, logical f) override { return Add("SetFlag", T(d) + "," + std::to_string(f)); }

 private:
  int Add(const char* op, const std::string& a) {
    c_->Add(true, "MeshParameterData", op, a);
    return 0;
  }
  Calls* c_;
};

class FakeRebuild final : public SurfaceRebuildData_Interface {
 public:
  FakeRebuild(Calls* c, bool j) : c_(c), j_(j) {}
  unsigned Signature() const override { return 9; }
  int SetValue(tag_t d, int v) override { return Add("SetValue", T(d) + "," + std::to_string(v)); }
  int SetTolerances(tag_t d, const double t[4]) override {
    std::string a = T(d);
    // std::to_string writes six decimals and the first five characters are kept, so 0.01 goes from
    // "0.010000" to "0.010". This cuts rather than rounds, and gives three decimals only for
    // values from 0 to below 10.
    for (int i = 0; i < 4; ++i) a += "," + std::to_string(t[i]).substr(0, 5);
    return Add("SetTolerances", a);
  }
  int Release(tag_t d) override { return Add("Release", T(d)); }

 private:
  int Add(const char* op, const std::string& a) {
    c_->Add(j_, "SurfaceRebuildData", op, a);
    return 0;
  }
  Calls* c_;
  bool j_;
};

class SkinJournal : public testing::Test {
 protected:
  void SetUp() override { ClearJournal(); }
  void TearDown() override { ClearJournal(); }

  // Declared ahead of the fakes because they store its address; members are destroyed in reverse
  // order, so the log goes last.
  Calls calls;
  FakeBuilder builder{&calls, true}, quiet_builder{&calls, false};
  FakeParameters parameters{&calls};
  FakeRebuild rebuild{&calls, true}, quiet_rebuild{&calls, false};
  // The first object answers for the journaled table and the second for the unjournaled one.
  // Swapping them would leave the logged text the same and change only the journal counts.
  ClassInitializer builder_class{"Features.MeshSurfaceBuilder", &builder, &quiet_builder};
  ClassInitializer parameters_class{"MeshParameterData", &parameters, &parameters};
  ClassInitializer rebuild_class{"SurfaceRebuildData", &rebuild, &quiet_rebuild};
};

TEST_F(SkinJournal, ParametersOfEachKindInOrder) {
  struct Case {
    int kind;
    // Handed over as a bare pointer without a length, so a row must hold as many values as its
    // kind reads.
    std::vector<int> params;
    // For kinds 3 and 4 the five values arrive with 0, 8, 15, 0 and 18 added: 1, 2, 3, 4, 5
    // becomes 1, 10, 18, 4, 23, and the row of zeros shows the offsets themselves. An empty list
    // means the kind must send nothing at all.
    std::vector<std::string> expected;
  } cases[] = {
      {2, {11, 0, 0, 1, 0, 0, 0},
       {"Features.MeshSurfaceBuilder.SetFlag(41,1)", "MeshParameterData.SetValue(42,23)",
        "MeshParameterData.SetFlag(42,1)", "Features.MeshSurfaceBuilder.SetParameterData(41,42)"}},
      {2, {10, 0, 0, 2, 0, 0, 0},
       {"Features.MeshSurfaceBuilder.SetFlag(41,0)", "MeshParameterData.SetValue(42,22)",
        "MeshParameterData.SetFlag(42,0)", "Features.MeshSurfaceBuilder.SetParameterData(41,42)"}},
      {3, {1, 2, 3, 4, 5, 0, 0},
       {"MeshParameterData.SetValue(42,1)", "MeshParameterData.SetValue(42,10)", "MeshParameterData.SetValue(42,18)",
        "MeshParameterData.SetValue(42,4)", "MeshParameterData.SetValue(42,23)",
        "Features.MeshSurfaceBuilder.SetParameterData(41,42)"}},
      {4, {0, 0, 0, 0, 0, 0, 0},
       {"MeshParameterData.SetValue(42,0)", "MeshParameterData.SetValue(42,8)", "MeshParameterData.SetValue(42,15)",
        "MeshParameterData.SetValue(42,0)", "MeshParameterData.SetValue(42,18)",
        "Features.MeshSurfaceBuilder.SetParameterData(41,42)"}},
      {1, {1, 1, 1, 4, 1, 0, 0, 0}, {}},
      {5, {0, 0, 0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", first " << c.params[0]);
    calls.seen.clear();
    ClearJournal();
    SKIN_journal_feature_parameters(kBuilder, kParameterData, c.kind, c.params.data());
    EXPECT_EQ(calls.seen, c.expected);
    EXPECT_EQ(Journal().size(), c.expected.size()) << "every call journaled";
  }
}

TEST_F(SkinJournal, RebuildOptionsJournaledOrNotBySwitch) {
  REBUILD_data_s* r = nullptr;
  REBUILD_init_api_data(0, &r);
  ASSERT_NE(r, nullptr);
  // The eight numbers all differ, so two exchanged fields would show in the log. The u values 1,
  // 3, 5, 7 are expected before the v values 2, 4, 6, 8.
  r->u_method = 1, r->u_degree = 3, r->u_max_degree = 5, r->u_max_segments = 7;
  r->v_method = 2, r->v_degree = 4, r->v_max_degree = 6, r->v_max_segments = 8;
  r->distance_tolerance = 0.01, r->angle_tolerance = 0.5, r->curvature_tolerance = 0.2, r->fourth_tolerance = 0.3;
  // The order matters beyond the values: the data object is fetched first, filled, set back on the
  // builder, and released only after that.
  const std::vector<std::string> expected = {
      "Features.MeshSurfaceBuilder.GetSurfaceRebuildData(41)",
      "SurfaceRebuildData.SetValue(43,1)",
      "SurfaceRebuildData.SetValue(43,3)",
      "SurfaceRebuildData.SetValue(43,5)",
      "SurfaceRebuildData.SetValue(43,7)",
      "SurfaceRebuildData.SetValue(43,2)",
      "SurfaceRebuildData.SetValue(43,4)",
      "SurfaceRebuildData.SetValue(43,6)",
      "SurfaceRebuildData.SetValue(43,8)",
      "SurfaceRebuildData.SetTolerances(43,0.010,0.500,0.200,0.300)",
      "Features.MeshSurfaceBuilder.SetSurfaceRebuildData(41,43)",
      "SurfaceRebuildData.Release(43)",
  };
  SKIN_journal_surface_rebuilder_data(kBuilder, r);
  EXPECT_EQ(calls.seen, expected);
  EXPECT_EQ(Journal().size(), expected.size());

  calls.seen.clear();
  ClearJournal();
  SKIN_journalx_surface_rebuilder_data(kBuilder, r, false);
  EXPECT_EQ(calls.seen, expected) << "the same values through the unjournaled tables";
  // The log alone cannot tell the tables apart, since both fakes write the same text; the empty
  // journal proves that the quiet ones were reached.
  EXPECT_TRUE(Journal().empty());

  calls.seen.clear();
  // Null options must stop the function before its first call, so not even GetSurfaceRebuildData
  // is logged.
  SKIN_journal_surface_rebuilder_data(kBuilder, nullptr);
  EXPECT_TRUE(calls.seen.empty());
  REBUILD_init_api_data(1, &r);
}

// Before a builder registers, the names answer stubs of their own classes
// whose operations refuse; journaling through them changes nothing.
TEST(SkinJournalStubs, UnregisteredClassesAnswerNoAutomationClass) {
  // The cast gives null when the answer is an object of another class, so the null checks below
  // also test that each name has a stub of its own type.
  auto* mesh = dynamic_cast<MeshSurfaceBuilder_Interface*>(
      ClassInitializer::GetJournalledInterface("Features.MeshSurfaceBuilder"));
  auto* values = dynamic_cast<MeshParameterData_Interface*>(
      ClassInitializer::GetUnjournalledInterface("MeshParameterData"));
  auto* options = dynamic_cast<SurfaceRebuildData_Interface*>(
      ClassInitializer::GetJournalledInterface("SurfaceRebuildData"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(values, nullptr);
  ASSERT_NE(options, nullptr);
  // A marker value: a refused call must leave the caller's output as it was.
  tag_t data = 5;
  EXPECT_EQ(mesh->GetSurfaceRebuildData(kBuilder, &data), JAM_ERR_no_automation_class);
  EXPECT_EQ(data, 5u);
  EXPECT_EQ(values->SetValue(kParameterData, 1), JAM_ERR_no_automation_class);
  EXPECT_EQ(options->Release(kRebuildData), JAM_ERR_no_automation_class);
  ClearJournal();
  const int params[7] = {1, 2, 3, 4, 5, 0, 0};
  // With the fakes registered, kind 3 makes six calls and six records; through the stubs the same
  // input must leave the journal empty.
  SKIN_journal_feature_parameters(kBuilder, kParameterData, 3, params);
  REBUILD_data_s* r = nullptr;
  REBUILD_init_api_data(0, &r);
  SKIN_journal_surface_rebuilder_data(kBuilder, r);
  REBUILD_init_api_data(1, &r);
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
