// The edit of a projected curve feature: values, inputs, targets and the
// suppression option, each followed by an update that keeps the output
// tags; the codes of a refused angle and of an edit that makes nothing; the
// replaced-input comparison; the projection error table; every kernel call
// of an edit failing in turn; and an edit in a new process that read the
// part back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_lookup_table.h"
#include "vorn/CPROJ_vector_feature_parms.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace cproj_edit_test {

const char* const kReadBackFile = "CPROJ_EDIT_READ_BACK_FILE";

struct Ends {
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  double length = -1;
};

Ends EndsOf(tag_t curve) {
  Ends e;
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0) return e;
  evcrve(c.get(), 0, lim[0], e.a);
  evcrve(c.get(), 0, lim[1], e.b);
  ev_crv_length(c.get(), lim, &e.length);
  return e;
}

void ExpectEnds(tag_t curve, std::vector<double> a, std::vector<double> b, const char* what) {
  SCOPED_TRACE(what);
  const Ends e = EndsOf(curve);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.a[i], a[i], 1e-6) << "start " << i;
    EXPECT_NEAR(e.b[i], b[i], 1e-6) << "end " << i;
  }
}

using cproj_test::FeatureParms;

std::vector<tag_t> Outputs(FEATURE_RECORD* record) { return cproj_test::FeatureOutputs(record); }
CPROJ_feature_parms* ParmsOf(FEATURE_RECORD* record) { return FeatureParms(record); }

// Outputs filed for the feature: lookup entries of a hidden projection, the
// labelled outputs of any other.
int EntryCount(FEATURE_RECORD* record) {
  const int entries = OM_vask_array_length(ParmsOf(record), CPROJ_feature_parms::lookup_tableAttId);
  return entries ? entries : static_cast<int>(cproj_test::FeatureOrigins(record).size());
}

void SetTags(FEATURE_RECORD* record, Vorn::OM::AttributeId attribute, const std::vector<tag_t>& tags) {
  CPROJ_feature_parms* p = ParmsOf(record);
  OM_set_array_length(p, attribute, static_cast<int>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, attribute, static_cast<int>(i), tags[i]);
}

int Edit(FEATURE_RECORD* record) {
  int code = -1;
  CPROJ_edit_feature(record, &code);
  return code;
}

class CprojEdit : public cproj_test::FeatureFixture {
 protected:
  // Edit, then an update of the feature: both keep the output tags.
  void EditAndUpdate(FEATURE_RECORD* record, const std::vector<tag_t>& keep) {
    ASSERT_EQ(Edit(record), 0);
    const std::vector<tag_t> edited = Outputs(record);
    ASSERT_GE(edited.size(), keep.size());
    for (size_t i = 0; i < keep.size(); ++i) EXPECT_EQ(edited[i], keep[i]) << "output " << i << " after the edit";
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(Outputs(record), edited) << "the update keeps the edited outputs";
  }
};

TEST(CprojFindReplacedInput, ComparesTheOldAndNewLists) {
  struct Case {
    std::vector<tag_t> old_list, new_list;
    tag_t replaced, replacing;
    int remaining;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0, 0, 0},        // unchanged
      {{1, 2, 3}, {1, 9, 3}, 2, 9, 1},        // one for one
      {{1, 2, 3}, {3, 8, 9}, 0, 0, 2},        // two replaced
      {{1, 2}, {1, 2, 3}, 0, 0, 0},           // counts differ
      {{1, 2, 3}, {1, 2}, 0, 0, 0},           // counts differ
      {{5}, {6}, 5, 6, 1},                    // a single input replaced
      {{}, {}, 0, 0, 0},                      // nothing at all
  };
  for (const Case& c : cases) {
    tag_t replaced = 77, replacing = 77;
    int remaining = 77;
    CPROJ_find_replaced_input(static_cast<int>(c.old_list.size()), c.old_list.data(),
                              static_cast<int>(c.new_list.size()), c.new_list.data(), &replaced, &replacing,
                              &remaining);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(replacing, c.replacing);
    EXPECT_EQ(remaining, c.remaining);
  }
}

TEST(CprojErrorTable, DecodesTheProjectionCodes) {
  CPROJ__init_error_table();
  const struct {
    int code;
    const char* text;
  } table[] = {
      {1800000, "Project toward line failed"},
      {1800001, "Curve to be projected is degenerate"},
      {1800002, "The projection vector is perpendicular to the surface normal."},
      {1800003, "Surface has essential singularity: Both first partial derivatives are zero."},
      {1800004, "Surface has removable singularity: Only one first partial derivative is zero."},
  };
  for (const auto& row : table) EXPECT_STREQ(ERROR_decode(row.code), row.text) << row.code;
  EXPECT_STRNE(ERROR_decode(1800005), "Project toward line failed");
  EXPECT_NE(std::string(ERROR_decode(1800005)).find("1800005"), std::string::npos) << "outside the table";
}

// New values: the vector turned, the target moved to another plane; the
// output keeps its tag and takes the new geometry.
TEST_F(CprojEdit, ValuesAndTargetsKeepTheOutputTags) {
  const tag_t line = Line(0, 0, 10, 50, 0, 10);
  const tag_t low = PlaneZ(0), high = PlaneZ(4);
  FEATURE_RECORD* f = Create({line}, {low}, Along(0, 0, -1));
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> first = Outputs(f);
  ASSERT_EQ(first.size(), 1u);
  ExpectEnds(first[0], {0, 0, 0}, {50, 0, 0}, "made");

  auto* v = static_cast<Vorn::CPROJ_vector_feature_parms*>(ParmsOf(f));
  const double slant[3] = {std::sqrt(0.5), 0, -std::sqrt(0.5)};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(v, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, i, slant[i]);
  ASSERT_NO_FATAL_FAILURE(EditAndUpdate(f, first));
  ExpectEnds(first[0], {10, 0, 0}, {60, 0, 0}, "along the slanted vector");

  SetTags(f, CPROJ_feature_parms::facesAttId, {high});
  ASSERT_NO_FATAL_FAILURE(EditAndUpdate(f, {}));
  const std::vector<tag_t> lifted = Outputs(f);
  ASSERT_EQ(lifted.size(), 1u);
  ExpectEnds(lifted[0], {6, 0, 4}, {56, 0, 4}, "onto the higher plane");
  EXPECT_EQ(EntryCount(f), 1) << "the old target's entry went";
}

// Inputs: one added keeps the first output; one replaced files its output
// under the new input; two removed at once take their entries with them.
TEST_F(CprojEdit, InputsAddedReplacedAndRemoved) {
  const tag_t a = Line(0, 0, 10, 50, 0, 10), b = Line(0, 5, 10, 20, 5, 10), c = Line(0, 9, 10, 30, 9, 10);
  const tag_t plane = PlaneZ(0);
  FEATURE_RECORD* f = Create({a}, {plane}, Along(0, 0, -1));
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> first = Outputs(f);
  ASSERT_EQ(first.size(), 1u);

  SetTags(f, CPROJ_feature_parms::curvesAttId, {a, b});
  ASSERT_NO_FATAL_FAILURE(EditAndUpdate(f, first));
  const std::vector<tag_t> two = Outputs(f);
  ASSERT_EQ(two.size(), 2u);
  ExpectEnds(two[1], {0, 5, 0}, {20, 5, 0}, "the added input's output");

  SetTags(f, CPROJ_feature_parms::curvesAttId, {a, c});
  ASSERT_NO_FATAL_FAILURE(EditAndUpdate(f, first));
  const std::vector<tag_t> replaced = Outputs(f);
  ASSERT_EQ(replaced.size(), 2u);
  ExpectEnds(replaced[1], {0, 9, 0}, {30, 9, 0}, "the replacing input's output");
  EXPECT_EQ(EntryCount(f), 2) << "the replaced input's entry went";
  EXPECT_FALSE(RM_is_entity(two[1]) && UPDATE_is_entity_logged_to_delete(two[1]) == 0 &&
               es_dcurve_ask_num_links(two[1]) > 0)
      << "the replaced input's output is no output any more";

  const tag_t d = Line(0, 20, 10, 40, 20, 10);
  SetTags(f, CPROJ_feature_parms::curvesAttId, {d});
  ASSERT_EQ(Edit(f), 0);
  const std::vector<tag_t> one = Outputs(f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(EntryCount(f), 1);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(replaced[0]));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(replaced[1]));
  ExpectEnds(one[0], {0, 20, 0}, {40, 20, 0}, "the one input left");
}

// An angle of 90 degrees or more either way fails before anything changes;
// an edit that projects nothing fails and leaves the feature as it was,
// unless the feature is suppressed and the suppression option asks for it.
TEST_F(CprojEdit, RefusedAnglesAndEmptyEditsLeaveTheFeature) {
  const tag_t line = Line(0, 0, 10, 50, 0, 10);
  const tag_t plane = PlaneZ(0);
  CPROJ_data_s angled = Along(0, 0, -1);
  angled.projection_type = CPROJ_angle_to_vector;
  std::strcpy(angled.angle_text, "30");
  FEATURE_RECORD* f = Create({line}, {plane}, angled);
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> first = Outputs(f);
  ASSERT_EQ(first.size(), 1u);
  const Ends was = EndsOf(first[0]);
  auto* q = static_cast<Vorn::CPROJ_angvec_feature_parms*>(ParmsOf(f));
  for (const char* angle : {"90", "-90", "120"}) {
    ASSERT_EQ(EXP_edit_exp_no_update(part, static_cast<EXP_expression_t*>(q->angle_exp), angle), 0);
    EXPECT_EQ(Edit(f), CPROJ_ERR_angle_out_of_range) << angle;
    EXPECT_EQ(Outputs(f), first);
    EXPECT_NEAR(EndsOf(first[0]).length, was.length, 1e-12);
  }
  ASSERT_EQ(EXP_edit_exp_no_update(part, static_cast<EXP_expression_t*>(q->angle_exp), "30"), 0);
  ASSERT_EQ(Edit(f), 0);
  EXPECT_EQ(Outputs(f), first);

  // Every pair projects to nothing: the line runs along the vector.
  FEATURE_RECORD* g = Create({Line(0, 0, 10, 20, 0, 10)}, {plane}, Along(0, 0, -1));
  ASSERT_NE(g, nullptr);
  const std::vector<tag_t> made = Outputs(g);
  auto* v = static_cast<Vorn::CPROJ_vector_feature_parms*>(ParmsOf(g));
  const double sideways[3] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(v, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, i, sideways[i]);
  const fixtures::Holdings before = fixtures::holdings();
  EXPECT_EQ(Edit(g), CPROJ_ERR_no_output);
  EXPECT_EQ(Outputs(g), made) << "the failed edit rolled back";
  EXPECT_EQ(EntryCount(g), 1);
  EXPECT_EQ(fixtures::holdings().pool_blocks, before.pool_blocks);

  // Suppressed: the plain edit leaves it alone; with the option it runs,
  // and an empty result is no failure then.
  SUP_set_suppress_frec(g, 1);
  int code = -1;
  CPROJ_edit_feature_with_sup_option(g, false, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(EntryCount(g), 1) << "left alone";
  CPROJ_edit_feature_with_sup_option(g, true, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(EntryCount(g), 0) << "the pair that made nothing lost its entry";
  SUP_set_suppress_frec(g, 0);
}

// Each kernel call of an edit fails in turn: the edit answers the first
// code and leaves the feature, its outputs and every holding as they were.
TEST_F(CprojEdit, KernelFailuresLeaveThePartAsItWas) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  const tag_t line = Line(10, 10, 40, 90, 40, 40);
  FEATURE_RECORD* f = Create({line}, {top->GetTag()}, Along(0, 0, -1));
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> first = Outputs(f);
  ASSERT_EQ(first.size(), 1u);
  const double ends[6] = {20, 10, 40, 80, 30, 40};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  const long calls = fixtures::count_kernel_calls([&] {
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "count"), 0);
    EXPECT_EQ(Edit(f), 0);
    CMERR_undo_and_delete_mark(&mark, nullptr);
  });
  ASSERT_GT(calls, 0);
  const Ends was = EndsOf(first[0]);
  fixtures::Holdings before{};
  int code = 0, failed = 0, mark = 0;
  // Each run starts from the unedited feature: the test's own mark takes
  // back an edit that got through.
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        before = fixtures::holdings();
        EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
      },
      [&] { code = Edit(f); },
      [&](long) {
        if (code != 0) {
          ++failed;
          EXPECT_EQ(Outputs(f), first);
          EXPECT_NEAR(EndsOf(first[0]).length, was.length, 1e-9) << "the old geometry stayed";
        }
        CMERR_undo_and_delete_mark(&mark, nullptr);
        const fixtures::Holdings after = fixtures::holdings();
        EXPECT_EQ(after.pool_blocks, before.pool_blocks);
        EXPECT_EQ(after.transient_objects, before.transient_objects);
        EXPECT_EQ(after.kernel_entities, before.kernel_entities);
      });
  EXPECT_GT(failed, 0);
  ASSERT_EQ(Edit(f), 0);
  EXPECT_EQ(Outputs(f), first);
  ExpectEnds(first[0], {20, 10, 20}, {80, 30, 20}, "after the faults");
}

// The process that reads the part back: an edit of the vector and an
// update keep the output's tag.
TEST(CprojEditReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by CprojEdit.SavedAndEditedInANewProcess";
  CPROJ_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* feature = saved.feature;
  const std::vector<tag_t> before = Outputs(feature);
  ASSERT_EQ(before.size(), 1u);
  auto* v = static_cast<Vorn::CPROJ_vector_feature_parms*>(ParmsOf(feature));
  const double slant[3] = {std::sqrt(0.5), 0, -std::sqrt(0.5)};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(v, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, i, slant[i]);
  ASSERT_EQ(Edit(feature), 0);
  EXPECT_EQ(Outputs(feature), before);
  ExpectEnds(before[0], {10, 0, 0}, {110, 0, 0}, "edited");
  UPDATE_log_object_to_update(feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(feature), before);
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
}

TEST_F(CprojEdit, SavedAndEditedInANewProcess) {
  FEATURE_RECORD* f = Create({Line(0, 0, 10, 100, 0, 10)}, {PlaneZ(0)}, Along(0, 0, -1));
  ASSERT_NE(f, nullptr);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cproj_edit_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("CprojEditReadBack.InANewProcess", kReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace cproj_edit_test
