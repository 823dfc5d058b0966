// The Reverse Normal feature on a ruled sheet over the block's top face:
// creation, the feature's empty tag on the sheet's body, the stored normal
// following each apply, its parents, deletion with the sheet, highlight
// arrows, listing; undo; the debug description of the body; a solid
// refused; every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/es.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "fixtures/kernel_faults.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "skin_fixture.h"
#include "surfaces/freeform/flipnormal.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FLIPNORMAL_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace skin_tests {
namespace {

using Vorn::FEATURE_RECORD;

constexpr double kAlongX[3] = {1, 0, 0};

class ReverseNormal : public SkinPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SkinPart::SetUp());
    FLIPNORMAL_init_method();
    ParmsSpec s;
    s.cls = Vorn::FF_RULED_PARMSClassId;
    s.method = 4;
    s.params = {1, 1, 1, 1, 0, 0, 0};
    s.n_exps = 6;
    s.sections = {Edge("top front", kAlongX), Edge("top back", kAlongX)};
    ASSERT_EQ(Create(s, &sheet), 0);
    entity = FREC_ask_body_eid_p(sheet);
    ASSERT_NE(entity, 0u);
  }
  int SheetBody() const { return static_cast<int>(ES_solid_ask_kernvex_tag(entity)); }
  double NormalZ() {
    double point[3], normal[3];
    EXPECT_TRUE(FLIPNORMAL_get_normal(SheetBody(), point, normal));
    return normal[2];
  }
  // The groups of the sheet's body.
  std::vector<int> Groups() const {
    int n = 0;
    Vorn::KernelArray<int> groups;
    EXPECT_EQ(VX_PART_ask_groups(SheetBody(), &n, groups.out()), 0);
    return std::vector<int>(groups.get(), groups.get() + n);
  }
  // The record's one feature tag: on the sheet's body, keyed by the record,
  // with no members.
  void ExpectEmptyTagOnTheSheet(FEATURE_RECORD* record) {
    const int tag = FREC_ask_feature_tag(record);
    ASSERT_NE(tag, 0);
    EXPECT_EQ(Groups(), std::vector<int>{tag});
    int key = 0, n = -1;
    Vorn::KernelArray<int> members;
    ASSERT_EQ(VX_GROUP_ask_key(tag, &key), 0);
    EXPECT_EQ(key, static_cast<int>(record->GetTag()));
    ASSERT_EQ(VX_GROUP_ask_entities(tag, &n, members.out()), 0);
    EXPECT_EQ(n, 0);
  }
  FEATURE_RECORD* Construct() {
    tag_t tag = 0;
    EXPECT_EQ(FLIPNORMAL_construct(entity, &tag), FLIPNORMAL_created);
    auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(tag));
    if (record) features.push_back(tag);
    return record;
  }

  FEATURE_RECORD* sheet = nullptr;
  tag_t entity = 0;
};

TEST_F(ReverseNormal, ReversesTheSheetAndKeepsTheNormal) {
  const int body = SheetBody();
  const double before = NormalZ();
  ASSERT_NEAR(std::fabs(before), 1.0, 1e-9) << "the sheet lies in the top face's plane";
  EXPECT_FALSE(FLIPNORMAL_ask_other_features(entity));

  FEATURE_RECORD* record = Construct();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "REVERSE_NORMAL");
  EXPECT_EQ(record->sign, 1);
  EXPECT_EQ(SheetBody(), body) << "reversed in place";
  ExpectEmptyTagOnTheSheet(record);
  EXPECT_NEAR(NormalZ(), -before, 1e-9);
  FLIPNORMAL_s data{};
  FLIPNORMAL_get_data(record->GetTag(), &data);
  EXPECT_EQ(data.body, entity);
  EXPECT_NEAR(data.normal[2], -before, 1e-9);
  EXPECT_TRUE(FLIPNORMAL_ask_other_features(entity));

  // A second apply turns it back; the stored normal follows.
  ASSERT_EQ(CM_apply_frec(record, false), 0);
  FLIPNORMAL_get_data(record->GetTag(), &data);
  EXPECT_NEAR(data.normal[2], before, 1e-9);
  EXPECT_NEAR(NormalZ(), before, 1e-9);
  ExpectEmptyTagOnTheSheet(record);

  // Parents, name, and what the class allows.
  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), sheet->GetTag()));
  EXPECT_FALSE(OM_is_member_of_set(parents.get(), record->GetTag()));
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "REVERSE_NORMAL");
  SM_free(name);
  auto* p = static_cast<Vorn::FLIPNORMAL_feature_parms*>(FREC_ask_parms(record));
  EXPECT_FALSE(p->CanFeatureBeEdited());
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Reverse Normal");
  SM_free(prefix);
  for (const char* attribute : {"can_be_moved", "can_be_converted", "can_be_instanced", "apply_when_suppressed"}) {
    bool value = true;
    EXPECT_EQ(FMA_ask_attribute(attribute, Vorn::FLIPNORMAL_feature_parms::ThisClassId, &value), 1) << attribute;
    EXPECT_FALSE(value) << attribute;
  }
  bool inquired = false;
  EXPECT_EQ(FMA_ask_attribute("can_be_inquired", Vorn::FLIPNORMAL_feature_parms::ThisClassId, &inquired), 1);
  EXPECT_TRUE(inquired);
}

TEST_F(ReverseNormal, HighlightInquireAndDeletion) {
  FEATURE_RECORD* record = Construct();
  ASSERT_NE(record, nullptr);
  FLIPNORMAL_s data{};
  FLIPNORMAL_get_data(record->GetTag(), &data);

  DSS_TEMP_TEST_reset();
  ASSERT_EQ(FMI_invoke_highlight(record, true), 0);
  ASSERT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u);
  const auto& arrow = DSS_TEMP_TEST_ask_items()[0];
  EXPECT_EQ(arrow.kind, "simple_conehead");
  EXPECT_EQ(arrow.label, 17);
  EXPECT_EQ(arrow.context, 4);
  ASSERT_EQ(arrow.reals.size(), 6u);
  EXPECT_NEAR(arrow.reals[2], 40.0, 1e-6) << "on the sheet";
  EXPECT_NEAR(arrow.reals[5], data.normal[2], 1e-12) << "along the stored normal";
  EXPECT_TRUE(DISP_TEST_is_highlighted(entity));
  ASSERT_EQ(FMI_invoke_highlight(record, true), 0);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u) << "the old arrow goes first";
  ASSERT_EQ(FMI_invoke_highlight(record, false), 0);
  EXPECT_TRUE(DSS_TEMP_TEST_ask_items().empty());
  EXPECT_FALSE(DISP_TEST_is_highlighted(entity));

  TBX_TEST_reset();
  auto inquire = reinterpret_cast<FMI_inquire_f>(
      FMI_ask_callback("inquire", Vorn::FLIPNORMAL_feature_parms::ThisClassId, nullptr));
  ASSERT_NE(inquire, nullptr);
  int out = -1;
  EXPECT_EQ(inquire(record, 0, nullptr, &out), 0);
  EXPECT_EQ(out, 0);
  ASSERT_EQ(TBX_TEST_ask_listing().size(), 1u);
  EXPECT_EQ(TBX_TEST_ask_listing()[0].rfind("Feature Type - ", 0), 0u) << TBX_TEST_ask_listing()[0];

  // The feature goes with the sheet that made its body.
  const tag_t tag = record->GetTag();
  int body = SheetBody();
  ASSERT_EQ(CM_delete_frec(sheet), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  VX_ENTITY_delete(1, &body);
}

// Undo to a mark set before the creation takes the feature and its tag away.
TEST_F(ReverseNormal, UndoRemovesTheFeatureTag) {
  const double normal = NormalZ();
  const std::string before = fixtures::dump_all();
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "Reverse", &error);
  ASSERT_NE(mark, 0);
  tag_t tag = 0;
  ASSERT_EQ(FLIPNORMAL_construct(entity, &tag), FLIPNORMAL_created);
  auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(tag));
  ASSERT_NE(record, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectEmptyTagOnTheSheet(record));
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Reverse"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "Reverse"), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_TRUE(Groups().empty());
  int n = -1;
  Vorn::KernelArray<int> keyed;
  ASSERT_EQ(VX_GROUP_find_by_key(static_cast<int>(tag), &n, keyed.out()), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_NEAR(NormalZ(), normal, 1e-9);
}

// With the debug flag the apply describes the body before and after the
// reversal; a kernel failure while describing does not stop the apply.
TEST_F(ReverseNormal, DebugDescribesTheBodyAroundTheReversal) {
  const int body = SheetBody();
  const double before = NormalZ();
  struct DebugOn {
    DebugOn() { MACH__checking_level = 1, RDEBUG_set_flag("flipnormal", 1); }
    ~DebugOn() { Off(); }
    static void Off() { RDEBUG_set_flag("flipnormal", 0), MACH__checking_level = 0; }
  } debug;
  const int mark = ERROR_ask_log_count();
  FEATURE_RECORD* record = Construct();
  std::vector<std::string> bodies, normals;
  for (int i = mark; i < ERROR_ask_log_count(); ++i) {
    const std::string line = ERROR_ask_log_line(i);
    if (line.rfind("Body ", 0) == 0) bodies.push_back(line);
    if (line.find("Normal at the middle (") != std::string::npos) normals.push_back(line);
  }
  ASSERT_NE(record, nullptr);
  const std::string described = "Body " + std::to_string(body) + ": type sheet, 4 edges, 1 faces\n";
  EXPECT_EQ(bodies, (std::vector<std::string>{described, described}));
  ASSERT_EQ(normals.size(), 2u);
  // The face's normal: the surface's, turned when the face is reversed.
  auto face_z = [](const std::string& line) {
    double x = 0, y = 0, z = 0;
    char sense[32] = {};
    EXPECT_EQ(std::sscanf(line.c_str(), "  Normal at the middle (%lf, %lf, %lf), face %31[a-z ]", &x, &y, &z, sense), 4)
        << line;
    return std::string(sense) == "reversed" ? -z : z;
  };
  EXPECT_NEAR(face_z(normals[0]), before, 1e-9) << normals[0];
  EXPECT_NEAR(face_z(normals[1]), -before, 1e-9) << normals[1];

  // Each kernel call failing in turn: the describing adds calls but no
  // failed creation.
  auto apply = [&] {
    tag_t made = 0;
    return FLIPNORMAL_construct(entity, &made);
  };
  const long first = VXT_call_count();
  const int failed_describing = FailEachCall(apply);
  const long described_calls = VXT_call_count() - first;
  DebugOn::Off();
  const long quiet = VXT_call_count();
  EXPECT_EQ(FailEachCall(apply), failed_describing);
  EXPECT_GT(described_calls, VXT_call_count() - quiet);
}

TEST_F(ReverseNormal, RefusalsAndFailuresLeaveThePartAsItWas) {
  // A solid is refused before anything is made.
  const std::string before = fixtures::dump_all();
  tag_t tag = 5;
  EXPECT_EQ(FLIPNORMAL_construct(referenced.body_entity, &tag), FLIPNORMAL_not_a_sheet);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(FLIPNORMAL_construct(0, &tag), FLIPNORMAL_no_body_type);
  EXPECT_EQ(tag, 0u);

  // Every kernel call failing in turn: a failed construction answers its
  // code with no record, and the part is back where it was.
  const int failed = FailEachCall([&] {
    tag_t made = 7;
    const int code = FLIPNORMAL_construct(entity, &made);
    if (code != 0) {
      EXPECT_EQ(made, 0u);
      EXPECT_TRUE(Groups().empty()) << "no feature tag left on the sheet";
    }
    EXPECT_TRUE(code == 0 || code == FLIPNORMAL_not_applied || code == FLIPNORMAL_no_body_type) << code;
    return code;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace skin_tests
