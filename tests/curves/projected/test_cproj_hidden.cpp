// Hidden normal projections (made, updated, spline mode switched, class
// answers) and the conversion of older projected curve features.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_convert.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "featurebase/references.h"
#include "vorn/CPROJ_hidden_normal_parms.h"
#include "vorn/CPROJ_lookup_table.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/Sketch/CprojServices.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/PROJ_DCURVE_PARMS.h"
#include "vorn/PROJ_DCURVE_TABLE_ENTRY.h"

namespace {

const char* const kConvertedFile = "CPROJ_CONVERTED_READ_BACK_FILE";
const char* const kHiddenFile = "CPROJ_HIDDEN_READ_BACK_FILE";

using cproj_test::FeatureOutputs;
using cproj_test::FeatureParms;
using Vorn::CPROJ_feature_parms;
using Vorn::CPROJ_hidden_normal_parms;
using Vorn::FEATURE_RECORD;
using Vorn::PROJ_DCURVE_PARMS;
using Vorn::PROJ_DCURVE_TABLE_ENTRY;

// The tags of an array attribute.
std::vector<tag_t> TagsOf(Vorn::OM::Object* o, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> tags;
  for (int i = 0; i < OM_vask_array_length(o, attribute); ++i) tags.push_back(OM_ask_tag_elem(o, attribute, i));
  return tags;
}

// The start and end of a curve, empty when it cannot be evaluated.
std::vector<double> EndsOf(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2], a[3], b[3];
  if (!c || evcrvp(c.get(), lim) != 0) return {};
  evcrve(c.get(), 0, lim[0], a);
  evcrve(c.get(), 0, lim[1], b);
  return {a[0], a[1], a[2], b[0], b[1], b[2]};
}

class CprojHidden : public cproj_test::FeatureFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cproj_test::FeatureFixture::SetUp());
    CPROJ_HIDDEN_init_method();
    PROJ_DCURVE_init_method();
  }
  static CPROJ_data_s Hidden() {
    CPROJ_data_s data;
    CPROJ_init_data(&data);
    data.projection_type = CPROJ_hidden_normal;
    return data;
  }
};

// Made onto a plane, updated through its apply and its re-projection; the
// outputs lie on the plane and keep their tags.
TEST_F(CprojHidden, MadeUpdatedAndReprojected) {
  FEATURE_RECORD* f = Create({LineAt(5)}, {PlaneZ(0)}, Hidden());
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(CPROJ_is_hidden_cproj(f));
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_TRUE(CPROJ_is_hidden_cproj_curve(outputs[0]));
  double ends[6] = {};
  ASSERT_EQ(ES_ask_coordinates_of_line(outputs[0], ends), 0);
  EXPECT_NEAR(ends[2], 0, 1e-9);
  EXPECT_NEAR(ends[5], 0, 1e-9);
  EXPECT_NEAR(std::hypot(ends[3] - ends[0], ends[4] - ends[1]), 50, 1e-9);

  EXPECT_EQ(cproj_hidden_apply(f, 1), 0);
  EXPECT_EQ(cproj_hidden_apply(f, 2), 0);
  EXPECT_EQ(cproj_hidden_apply(f, 3), 0);
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  EXPECT_FALSE(parms->IsSuppressed());
  EXPECT_EQ(parms->DoApply(false), 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);

  // The class's own answers.
  EXPECT_FALSE(parms->CanFeatureBeEdited());
  EXPECT_FALSE(parms->CanFeatureBeDeleted());
  EXPECT_FALSE(parms->ask_ref_state());
  parms->set_ref_state(true);
  EXPECT_TRUE(parms->ask_ref_state());
}

// A hidden projection of another feature's output: while that feature is
// suppressed the re-projection does nothing and answers 0; the update runs
// the re-projection, which keeps the output's tag.
TEST_F(CprojHidden, SuppressedParentStopsTheReprojection) {
  FEATURE_RECORD* parent = Create({LineAt(5)}, {PlaneZ(20)}, Along(0, 0, 1));
  ASSERT_NE(parent, nullptr);
  const tag_t input = FeatureOutputs(parent).at(0);
  FEATURE_RECORD* f = Create({input}, {PlaneZ(0)}, Hidden());
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  EXPECT_FALSE(parms->IsSuppressed());
  int body = -1;
  EXPECT_EQ(FMI_invoke_create_body(f, 2, &body), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);

  SUP_set_suppress_frec(parent, 1);
  EXPECT_TRUE(parms->IsSuppressed());
  EXPECT_EQ(parms->DoApply(false), 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);
  SUP_set_suppress_frec(parent, 0);
  EXPECT_FALSE(parms->IsSuppressed());
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);
}

// A kernel failure in the re-projection comes back as 671264 with the
// output as it was; the apply's edit of the part's global feature rolls
// back to its mark and answers 0.
TEST_F(CprojHidden, FailedReprojection) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  FEATURE_RECORD* f = Create({Line(10, 10, 60, 90, 50, 60)}, {top->GetTag()}, Hidden());
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  const std::vector<double> was = EndsOf(outputs[0]);
  ASSERT_EQ(was.size(), 6u);
  EXPECT_NEAR(was[2], 40, 1e-6);
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));

  VXT_fail_call(1, fixtures::kInjectedKernelFailure);
  const int code = parms->DoApply(false);
  VXT_fail_call(0, 0);
  EXPECT_EQ(code, 671264);
  EXPECT_EQ(FeatureOutputs(f), outputs);
  EXPECT_EQ(EndsOf(outputs[0]), was);

  const int marks = UNDO_WB_ask_mark_count();
  FREC_set_global_feature_record(f);
  VXT_fail_call(1, fixtures::kInjectedKernelFailure);
  EXPECT_EQ(cproj_hidden_apply(f, 2), 0);
  VXT_fail_call(0, 0);
  FREC_set_global_feature_record(nullptr);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  EXPECT_EQ(FeatureOutputs(f), outputs);
  EXPECT_EQ(parms->DoApply(false), 0);
}

// Spline mode 1 turns line outputs into splines, mode 0 gives lines back,
// mode 2 one joined spline; an update keeps the output's tag in every mode.
// A feature made with mode 1 outputs a spline at once.
TEST_F(CprojHidden, SplineModeSwitched) {
  FEATURE_RECORD* f = Create({LineAt(5)}, {PlaneZ(0)}, Hidden());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CPROJ_ask_output_type(f), 0);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_EQ(RM_ask_entity_type(outputs[0]), 3);
  const std::vector<double> line_ends = EndsOf(outputs[0]);
  const struct {
    int mode;
    int entity_type;
  } cases[] = {{1, 9}, {0, 3}, {1, 9}, {2, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    OM_set_int(FREC_ask_parms(f), CPROJ_hidden_normal_parms::spline_modeAttId, c.mode);
    EXPECT_EQ(CPROJ_ask_output_type(f), c.mode);
    UPDATE_log_object_to_update(f);
    ASSERT_EQ(UPDATE_do_update(), 0);
    const std::vector<tag_t> now = FeatureOutputs(f);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now, outputs);
    EXPECT_EQ(RM_ask_entity_type(now[0]), c.entity_type);
    const std::vector<double> ends = EndsOf(now[0]);
    ASSERT_EQ(ends.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], line_ends[i], 1e-6) << i;
  }

  CPROJ_data_s data = Hidden();
  tag_t curve = LineAt(20), plane = PlaneZ(0);
  double tolerance = 0.01;
  FEATURE_RECORD* made = nullptr;
  int code = -1;
  CPROJ_create_feature(1, &curve, 0, 1, &plane, 0, 1, &tolerance, &data, &made, &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(made, nullptr);
  Keep(made);
  EXPECT_EQ(CPROJ_ask_output_type(made), 1);
  ASSERT_EQ(FeatureOutputs(made).size(), 1u);
  EXPECT_EQ(RM_ask_entity_type(FeatureOutputs(made)[0]), 9);
}

// Each kernel call of a spline-mode creation onto a block face failing in
// turn: no feature, entity or pool block is left and the code comes back.
TEST_F(CprojHidden, KernelFaultsOnCreationLeaveNothing) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  tag_t curve = Line(10, 10, 60, 90, 50, 60), face = top->GetTag();
  auto create = [&] {
    CPROJ_data_s data = Hidden();
    double tolerance = 0.01;
    fixtures::Creation made;
    made.code = -1;
    CPROJ_create_feature(1, &curve, 0, 1, &face, 0, 1, &tolerance, &data, &made.feature, &made.code);
    return made;
  };
  const long calls = fixtures::count_kernel_calls([&] {
    const fixtures::Creation m = create();
    ASSERT_EQ(m.code, 0);
    ASSERT_EQ(FeatureOutputs(m.feature).size(), 1u);
    EXPECT_EQ(RM_ask_entity_type(FeatureOutputs(m.feature)[0]), 9);
    CM_delete_frec(m.feature);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return cproj_test::FeatureCount(part); }), 0);
}

// The process that reads the hidden projection back: class, spline mode and
// reference state came with the file; an update after the input moved keeps
// the output's tag and its spline.
TEST(CprojHiddenReadBack, InANewProcess) {
  const char* path = std::getenv(kHiddenFile);
  if (!path) GTEST_SKIP() << "run by CprojHidden.SavedAndReadBackInANewProcess";
  CPROJ_init_method();
  CPROJ_HIDDEN_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_hidden_normal_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* f = saved.feature;
  ASSERT_TRUE(CPROJ_is_hidden_cproj(f));
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  EXPECT_EQ(CPROJ_ask_output_type(f), 1);
  EXPECT_TRUE(parms->ask_ref_state());
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(RM_ask_entity_type(before[0]), 9);
  const tag_t line = OM_ask_tag_elem(parms, CPROJ_feature_parms::curvesAttId, 0);
  const double ends[6] = {0, 5, 10, 30, 5, 10};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), before);
  EXPECT_EQ(RM_ask_entity_type(before[0]), 9);
  const std::vector<double> now = EndsOf(before[0]);
  ASSERT_EQ(now.size(), 6u);
  EXPECT_NEAR(std::hypot(now[3] - now[0], now[4] - now[1]), 30, 1e-6);
  EXPECT_NEAR(now[2], 0, 1e-9);
  ASSERT_EQ(CM_delete_frec(f), 0);
  UPDATE_do_delete_no_update();
}

TEST_F(CprojHidden, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* f = Create({LineAt(5)}, {PlaneZ(0)}, Hidden());
  ASSERT_NE(f, nullptr);
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  OM_set_int(parms, CPROJ_hidden_normal_parms::spline_modeAttId, 1);
  parms->set_ref_state(true);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(RM_ask_entity_type(FeatureOutputs(f).at(0)), 9);
  EXPECT_EQ(cproj_test::ReadBackInSecondProcess(part, "cproj_hidden", "CprojHiddenReadBack.InANewProcess", kHiddenFile), 0)
      << "the reading process failed";
}

// Every target face stands for the plane of its surface: the block's top
// for z = 40, the cylinder's side for the plane through its base centre
// across its axis. Curves and points land there with their plan kept.
TEST_F(CprojHidden, ProjectsOntoThePlaneOfEachFaceSurface) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(20, 60));
  const struct {
    const char* name;
    Vorn::FACE_REFERENCE* face;
    double z;
  } cases[] = {{"block top", block.face("top"), 40}, {"cylinder side", cylinder.face("side"), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.face, nullptr);
    const double at[3] = {7, 3, 90};
    tag_t point = 0;
    ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
    FEATURE_RECORD* f = Create({Line(-30, 5, 70, 30, 25, 70), point}, {c.face->GetTag()}, Hidden());
    ASSERT_NE(f, nullptr);
    const std::vector<tag_t> outputs = FeatureOutputs(f);
    ASSERT_EQ(outputs.size(), 2u);
    for (tag_t out : outputs) {
      if (RM_ask_entity_type(out) == 2) {
        double p[3];
        ASSERT_EQ(ES_ask_coordinates_of_point(out, p), 0);
        EXPECT_NEAR(p[0], 7, 1e-9);
        EXPECT_NEAR(p[1], 3, 1e-9);
        EXPECT_NEAR(p[2], c.z, 1e-9);
        continue;
      }
      const std::vector<double> ends = EndsOf(out);
      ASSERT_EQ(ends.size(), 6u);
      const double expected[6] = {-30, 5, c.z, 30, 25, c.z};
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], expected[i], 1e-6) << i;
    }
  }
}

// Parameters no record owns: the re-projection refuses with 690000 and
// nothing counts as suppressed.
TEST_F(CprojHidden, ParmsWithoutARecord) {
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(OM_create_object(CPROJ_hidden_normal_parms::ThisClassId));
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(fixtures::raised_code([&] { parms->DoApply(false); }), 690000);
  EXPECT_FALSE(parms->IsSuppressed());
  EXPECT_EQ(cproj_hidden_apply(nullptr, 2), 0);
  OM_delete_object(parms);
}

// Only the exact class counts as hidden.
TEST_F(CprojHidden, OtherClassesAreNotHidden) {
  FEATURE_RECORD* vector = Create({LineAt(5)}, {PlaneZ(0)}, Along(0, 0, -1));
  ASSERT_NE(vector, nullptr);
  EXPECT_FALSE(CPROJ_is_hidden_cproj(vector));
  EXPECT_FALSE(CPROJ_is_hidden_cproj_curve(FeatureOutputs(vector).at(0)));
  EXPECT_FALSE(CPROJ_is_hidden_cproj(nullptr));
  EXPECT_FALSE(CPROJ_is_hidden_cproj_curve(LineAt(9)));
}

class CprojConvert : public CprojHidden {
 protected:
  // An older feature as an old part holds it: inputs, targets, tolerance in
  // the old scale and a list of old table entries.
  FEATURE_RECORD* OldFeature(int proj_type, std::vector<tag_t> curves, std::vector<tag_t> targets,
                             std::vector<tag_t> entry_inputs) {
    FEATURE_RECORD* f = nullptr;
    EXPECT_EQ(CM_create_frec(PROJ_DCURVE_PARMS::ThisClassId, &f), 0);
    if (!f) return nullptr;
    Keep(f);
    FREC_set_type(f, "PROJ_DCURVE");
    auto* old = static_cast<PROJ_DCURVE_PARMS*>(FREC_ask_parms(f));
    OM_set_int(old, PROJ_DCURVE_PARMS::proj_typeAttId, proj_type);
    OM_set_real(old, PROJ_DCURVE_PARMS::tolAttId, 10.0);
    const double down[3] = {0, 0, -1};
    for (int i = 0; i < 3; ++i) OM_set_real_elem(old, PROJ_DCURVE_PARMS::proj_vecAttId, i, down[i]);
    OM_set_array_length(old, PROJ_DCURVE_PARMS::curvesAttId, static_cast<int>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i)
      OM_set_tag_elem(old, PROJ_DCURVE_PARMS::curvesAttId, static_cast<int>(i), curves[i]);
    OM_set_array_length(old, PROJ_DCURVE_PARMS::frefsAttId, static_cast<int>(targets.size()));
    for (size_t i = 0; i < targets.size(); ++i)
      OM_set_tag_elem(old, PROJ_DCURVE_PARMS::frefsAttId, static_cast<int>(i), targets[i]);
    Vorn::CM_LIST* list = nullptr;
    for (tag_t input : entry_inputs) {
      auto* e = static_cast<PROJ_DCURVE_TABLE_ENTRY*>(OM_create_object(PROJ_DCURVE_TABLE_ENTRY::ThisClassId));
      OM_set_tag(e, PROJ_DCURVE_TABLE_ENTRY::input_curveAttId, input);
      OM_set_tag(e, PROJ_DCURVE_TABLE_ENTRY::input_surfaceAttId, targets.empty() ? 0 : targets[0]);
      // Each entry holds the output the old feature made of its input.
      OM_set_array_length(e, PROJ_DCURVE_TABLE_ENTRY::output_curvesAttId, 1);
      OM_set_tag_elem(e, PROJ_DCURVE_TABLE_ENTRY::output_curvesAttId, 0, Line(0, 30, 0, 40, 30, 0));
      CM_add_node_to_tail(&list, e);
    }
    OM_set_pointer(old, PROJ_DCURVE_PARMS::look_upAttId, list);
    return f;
  }
  tag_t Point() {
    const double at[3] = {1, 2, 10};
    tag_t point = 0;
    EXPECT_EQ(ES_create_point_in_part(part, at, &point), 0);
    return point;
  }
};

// Every type but 0 becomes a normal projection; 0 a vector projection with
// the old vector. Points leave the inputs and the entries; the version-29
// steps scale the tolerance and set the algorithm version and multiplicity.
TEST_F(CprojConvert, OldFeaturesRebuilt) {
  const struct {
    int proj_type;
    int expected_class;
  } cases[] = {{0, Vorn::CPROJ_vector_feature_parms::ThisClassId},
               {1, Vorn::CPROJ_normal_feature_parms::ThisClassId},
               {2, Vorn::CPROJ_normal_feature_parms::ThisClassId}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proj_type);
    const tag_t line = LineAt(5), point = Point(), plane = PlaneZ(0);
    FEATURE_RECORD* f = OldFeature(c.proj_type, {line, point}, {plane}, {line, point});
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(FMI_invoke_part_convert(f, 29), 0);
    CPROJ_feature_parms* p = FeatureParms(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OM_ask_object_class(p), c.expected_class);
    EXPECT_STREQ(FREC_ask_type(f), "CPROJ");
    EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId), 1);
    EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::curvesAttId, 0), line);
    EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::facesAttId, 0), plane);
    EXPECT_DOUBLE_EQ(p->tol, 0.01);
    EXPECT_EQ(p->algorithm_version, 1);
    EXPECT_EQ(p->multiplicity, 2);
    // The old entries became lookup entries, then labels of a part this old.
    EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::lookup_tableAttId), 0);
    const std::vector<tag_t> outputs = FeatureOutputs(f);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(cproj_test::FeatureParentsOf(f, outputs[0]), std::make_pair(plane, line));
    if (c.proj_type == 0) {
      EXPECT_DOUBLE_EQ(static_cast<Vorn::CPROJ_vector_feature_parms*>(static_cast<Vorn::OM::Object*>(p))->proj_vec[2], -1);
    }
    // The rebuilt feature updates as any projected curve feature.
    UPDATE_log_object_to_update(f);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(FeatureOutputs(f).size(), 1u);
  }
}

// A datum feature target becomes its datum plane's face reference, an empty
// target stays empty; the rebuilt feature projects onto the datum plane.
TEST_F(CprojConvert, DatumTargetsBecomeTheirPlanes) {
  const double o[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* datum =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(datum);
  ASSERT_NE(fref, nullptr);
  const tag_t line = LineAt(5);
  FEATURE_RECORD* f = OldFeature(0, {line}, {datum->GetTag(), 0}, {});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(FMI_invoke_part_convert(f, 29), 0);
  CPROJ_feature_parms* p = FeatureParms(f);
  ASSERT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::facesAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::facesAttId, 0), fref->GetTag());
  EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::facesAttId, 1), 0u);
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, 1);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  const std::vector<double> ends = EndsOf(outputs[0]);
  ASSERT_EQ(ends.size(), 6u);
  EXPECT_NEAR(ends[2], 20, 1e-6);
  EXPECT_NEAR(ends[5], 20, 1e-6);
}

// Sketches (134) and displayed features (205) stay among the inputs but
// reach no lookup entry; points reach neither.
TEST_F(CprojConvert, InputKindsKept) {
  const tag_t line = LineAt(5), point = Point(), plane = PlaneZ(0);
  tag_t sketch = 0, displayed = 0;
  ASSERT_EQ(RM_create_entity(RM_type_sketch, 0, &sketch), 0);
  ASSERT_EQ(RM_create_entity(RM_type_displayed_feature, 0, &displayed), 0);
  FEATURE_RECORD* f =
      OldFeature(1, {sketch, point, line, displayed}, {plane}, {sketch, line, point, displayed});
  ASSERT_NE(f, nullptr);
  CPROJ_convert_v111_instances(f, 29);
  CPROJ_feature_parms* p = FeatureParms(f);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TagsOf(p, CPROJ_feature_parms::curvesAttId), (std::vector<tag_t>{sketch, line, displayed}));
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(cproj_test::FeatureParentsOf(f, outputs[0]).second, line);
  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, 0);
  UPDATE_log_entity_to_delete(sketch);
  UPDATE_log_entity_to_delete(displayed);
}

// Parts of version 30 or later hold no old features: nothing changes.
TEST_F(CprojConvert, NewerPartsUntouched) {
  const tag_t line = LineAt(5), plane = PlaneZ(0);
  FEATURE_RECORD* f = OldFeature(1, {line}, {plane}, {line});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(FMI_invoke_part_convert(f, 30), 0);
  EXPECT_EQ(OM_ask_object_class(FREC_ask_parms(f)), PROJ_DCURVE_PARMS::ThisClassId);
  EXPECT_STREQ(FREC_ask_type(f), "PROJ_DCURVE");
}

// Only old normal projections (type 1) get the upward vector.
TEST_F(CprojConvert, ProjectionVectorInitialised) {
  const tag_t line = LineAt(5), plane = PlaneZ(0);
  FEATURE_RECORD* normal = OldFeature(1, {line}, {plane}, {});
  FEATURE_RECORD* vector = OldFeature(0, {line}, {plane}, {});
  FEATURE_RECORD* other = OldFeature(2, {line}, {plane}, {});
  ASSERT_TRUE(normal && vector && other);
  // Applied, they join the part's history as a loaded part's records are.
  for (FEATURE_RECORD* f : {normal, vector, other}) ASSERT_EQ(CM_apply_frec(f, true), 0);
  CPROJ_initialize_proj_vec(part);
  EXPECT_DOUBLE_EQ(static_cast<PROJ_DCURVE_PARMS*>(FREC_ask_parms(normal))->proj_vec[2], 1);
  EXPECT_DOUBLE_EQ(static_cast<PROJ_DCURVE_PARMS*>(FREC_ask_parms(vector))->proj_vec[2], -1);
  EXPECT_DOUBLE_EQ(static_cast<PROJ_DCURVE_PARMS*>(FREC_ask_parms(other))->proj_vec[2], -1);
}

// Each kernel call of a conversion and its first update failing in turn:
// the part goes back to the old feature as it was, and the run answers a code.
TEST_F(CprojConvert, KernelFaultsLeaveTheOldFeature) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  const tag_t line = Line(10, 10, 60, 90, 50, 60);
  FEATURE_RECORD* f = OldFeature(0, {line}, {top->GetTag()}, {line});
  ASSERT_NE(f, nullptr);
  std::vector<int> codes;
  const int failed = fixtures::fail_each_kernel_call([&] {
    if (const int code = FMI_invoke_part_convert(f, 29)) return code;
    UPDATE_log_object_to_update(f);
    const int code = UPDATE_do_update();
    if (code) codes.push_back(code);
    return code;
  }, "convert");
  EXPECT_GT(failed, 0);
  EXPECT_EQ(codes.size(), static_cast<size_t>(failed));
  for (int code : codes) EXPECT_EQ(code, 820000 + fixtures::kInjectedKernelFailure) << "the first failure's code";
  ASSERT_EQ(OM_ask_object_class(FREC_ask_parms(f)), Vorn::CPROJ_vector_feature_parms::ThisClassId);
  EXPECT_EQ(FeatureOutputs(f).size(), 1u);
}

// The process that reads the converted part back: the feature is a normal
// projection with the converted values and updates keeping its output.
TEST(CprojConvertedReadBack, InANewProcess) {
  const char* path = std::getenv(kConvertedFile);
  if (!path) GTEST_SKIP() << "run by CprojConvert.SavedAndReadBackInANewProcess";
  CPROJ_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* f = saved.feature;
  CPROJ_feature_parms* p = FeatureParms(f);
  EXPECT_EQ(OM_ask_object_class(p), Vorn::CPROJ_normal_feature_parms::ThisClassId);
  EXPECT_STREQ(FREC_ask_type(f), "CPROJ");
  EXPECT_DOUBLE_EQ(p->tol, 0.01);
  EXPECT_EQ(p->multiplicity, 2);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 1u);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), before);
  ASSERT_EQ(CM_delete_frec(f), 0);
  UPDATE_do_delete_no_update();
}

TEST_F(CprojConvert, SavedAndReadBackInANewProcess) {
  const tag_t line = LineAt(5), plane = PlaneZ(0);
  FEATURE_RECORD* f = OldFeature(1, {line}, {plane}, {line});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(FMI_invoke_part_convert(f, 29), 0);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(FeatureOutputs(f).size(), 1u);
  EXPECT_EQ(cproj_test::ReadBackInSecondProcess(part, "cproj_converted", "CprojConvertedReadBack.InANewProcess", kConvertedFile), 0)
      << "the reading process failed";
}

}  // namespace

namespace {

// The sketch's projection services apply the projection again also while
// the feature is suppressed: the moved input is projected anew, where the
// feature's own re-projection (not for suppressed features) leaves it.
TEST_F(CprojHidden, TheSketchProjectionServicesReprojectASuppressedFeature) {
  const tag_t input = LineAt(5);
  FEATURE_RECORD* f = Create({input}, {PlaneZ(0)}, Hidden());
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  const double moved[6] = {0, 25, 10, 50, 25, 10};
  ASSERT_EQ(ES_edit_line(input, moved), 0);
  SUP_set_suppress_frec(f, 1);
  auto* parms = static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  EXPECT_EQ(parms->DoApply(false), 0);
  double ends[6] = {};
  ASSERT_EQ(ES_ask_coordinates_of_line(FeatureOutputs(f).at(0), ends), 0);
  EXPECT_NEAR(ends[1], 5, 1e-9);
  Vorn::Sketch::CprojServices* services = Vorn::Sketch::CprojServicesFactory::Create(f);
  ASSERT_NE(services, nullptr);
  int created = -1;
  EXPECT_EQ(services->create_body(2, &created), 0);
  EXPECT_EQ(created, -1);  // the flag is not written
  OM_delete_object(services);
  ASSERT_EQ(ES_ask_coordinates_of_line(FeatureOutputs(f).at(0), ends), 0);
  EXPECT_NEAR(ends[1], 25, 1e-9);
  EXPECT_NEAR(ends[2], 0, 1e-9);
  SUP_set_suppress_frec(f, 0);
}

}  // namespace
