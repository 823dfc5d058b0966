// The curve on surface feature's queries and methods, and developed-curve
// references expanded into curves.
#include <gtest/gtest.h>

#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/length/curve_length.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "document/es.h"
#include "featurebase/es_dcurve.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "feature_fixtures.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "vorn/COS_feature_parms.h"
#include "vorn/HELIX_feature_parms.h"
#include "vorn/PROJ_DCURVE_PARMS.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace {

using fixtures::bezier_entity;
using fixtures::line_entity;

class CurveOnSurface : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    COS_init_method();
    CURVELENGTH_init_method();
  }
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }

  // A feature record over the curves, made directly (the curves need not be
  // smart objects).
  Vorn::FEATURE_RECORD* Record(std::initializer_list<tag_t> curves) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &record), 0);
    if (!record) return nullptr;
    FREC_set_type(record, "CURVE_ON_SURFACE");
    OM_object_t* p = FREC_ask_parms(record);
    int i = 0;
    for (tag_t c : curves) OM_set_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, i++, c);
    return record;
  }
  tag_t Spline() {
    const tag_t t = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}});
    made.push_back(t);
    return t;
  }
  std::vector<tag_t> made;
};

TEST_F(CurveOnSurface, ConstraintTypes) {
  struct Case {
    unsigned kind, second, third;
    COS_constraint_type_t type;
  } cases[] = {
      {0, 1, 1, COS_constraint_none}, {0, 0, 0, COS_constraint_none}, {1, 0, 0, COS_constraint_1},
      {1, 1, 0, COS_constraint_2},    {1, 0, 1, COS_constraint_3},    {7, 1, 1, COS_constraint_4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(COS_determine_constraint_type(99, c.kind, c.second, c.third), c.type)
        << c.kind << " " << c.second << " " << c.third;
  }
}

// Only curves on surfaces of the current kind make a feature: a plain spline
// is refused and nothing is made.
TEST_F(CurveOnSurface, CreationRefusesOtherCurves) {
  const tag_t spline = Spline();
  const std::string before = fixtures::dump_all();
  Vorn::FEATURE_RECORD* record = reinterpret_cast<Vorn::FEATURE_RECORD*>(1);
  int error = 0;
  COS_create_frec(1, &spline, &record, &error);
  EXPECT_EQ(error, COS_ERR_wrong_curve);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_FALSE(COS_is_v18_cos_curve(spline));
  EXPECT_FALSE(COS_is_tq5_cos_curve(spline));
  EXPECT_FALSE(COS_is_tq5_cos_curve(0));
}

// The record's curves, the feature found from a curve, the check stopping at
// its first failing curve, suppression and the parameters removed.
TEST_F(CurveOnSurface, QueriesMethodsAndRemoval) {
  const tag_t a = Spline(), b = Spline();
  Vorn::FEATURE_RECORD* record = Record({a, b});
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(CM_include_frec(record, true), 0);
  EXPECT_TRUE(COS_is_cos_frec(record));
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  COS_ask_feature_parms(record, &n, curves.out());
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], a);
  EXPECT_EQ(curves[1], b);
  EXPECT_EQ(COS_ask_frec_of_eid(b), record);
  Vorn::FEATURE_RECORD* found = nullptr;
  EXPECT_TRUE(COS_is_cos_curve(a, &found));
  EXPECT_EQ(found, record);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  EXPECT_EQ(COS_ask_frec_of_eid(line_entity(part, o, x)), nullptr);
  // The check stops at the first curve: it is no smart object.
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 5);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("cos curve " + std::to_string(a) + " is not of SO type"), std::string::npos)
      << control.messages[0].text;
  // A sleeping curve is woken by the apply.
  RM_set_sleep_state(b, true);
  EXPECT_EQ(FMI_invoke_apply_feature(record, 2, 0, 0, nullptr), 0);
  EXPECT_FALSE(RM_ask_sleep_state(b));
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "CURVE_ON_SURFACE");
  SM_free(name);
  // Removed parameters: the curves stay, the list is empty.
  EXPECT_EQ(COS_remove_parms(record), 0);
  COS_ask_feature_parms(record, &n, curves.out());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(RM_is_entity(a));
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// References expanded into curves: a curve is itself, an edge reference has
// none, a curve feature its outputs; the caller's array is never written
// past what it holds.
TEST_F(CurveOnSurface, DevelopedCurveReferences) {
  const double o[3] = {0, 0, 0}, x[3] = {100, 0, 0};
  const tag_t line = line_entity(part, o, x);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, line), 0);
  CURVELENGTH_s d{};
  d.section = section->GetTag();
  d.extension_method = CURVELENGTH_total;
  d.extension_side = CURVELENGTH_side_end;
  d.total_length = Exp("120");
  d.distance_tol = 0.01;
  ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
  const tag_t feature = d.frec->GetTag();

  int n = 0;
  DCRV_ask_num_expanded_curves(line, &n);
  EXPECT_EQ(n, 1);
  DCRV_ask_num_expanded_curves(feature, &n);
  EXPECT_EQ(n, 0);
  // A curve into the caller's array of one.
  tag_t one[1] = {0};
  tag_t* slot = one;
  n = 1;
  ASSERT_EQ(DCRV_expand_curve_ref(line, false, &n, &slot), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(one[0], line);
  // A feature with allocation: its output.
  tag_t* outputs = nullptr;
  ASSERT_EQ(DCRV_expand_curve_ref(feature, true, &n, &outputs), 0);
  ASSERT_EQ(n, 1);
  const tag_t output = outputs[0];
  SM_free(outputs);
  Vorn::FEATURE_RECORD* behind = nullptr;
  DCRV_ask_feature_of_dcurve(output, &behind);
  EXPECT_EQ(behind, d.frec);
  EXPECT_EQ(DCRV_is_developed_curve(line, &behind), 0);
  EXPECT_EQ(behind, nullptr);
  EXPECT_EQ(DCRV_is_developed_curve_feature(d.frec), 1);
  // A feature into an array of no room: refused, nothing written.
  tag_t none[1] = {7};
  slot = none;
  n = 0;
  EXPECT_EQ(DCRV_expand_curve_ref(feature, false, &n, &slot), DCRV_ERR_needs_allocation);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(none[0], 7u);
  // An edge reference stands for no curves.
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  const tag_t edge = OM_ask_object_tag(block.edges.begin()->second);
  ASSERT_EQ(DCRV_expand_curve_ref(edge, true, &n, &outputs), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(outputs, nullptr);
  ASSERT_EQ(CM_delete_frec(d.frec), 0);
}

// A curve feature of a family without its own answer expands to the curves
// the feature core links to it; a sketch without members to none.
TEST_F(CurveOnSurface, LinkedCurvesAndSketches) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::HELIX_feature_parmsClassId, &record), 0);
  const tag_t eid = CM_ask_eid_of_object(record);
  int n = -1;
  Vorn::PoolArray<tag_t> curves;
  EXPECT_FALSE(FREC_collect_all_dcurve(record, &n, curves.out()));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(curves.get(), nullptr);
  const tag_t a = Spline(), b = Spline();
  ASSERT_EQ(es_dcurve_create_link_rec(b, eid), 0);
  ASSERT_EQ(es_dcurve_create_link_rec(a, eid), 0);
  ASSERT_EQ(es_dcurve_create_link_rec(b, eid), 0);  // no second link of a pair
  EXPECT_TRUE(FREC_collect_all_dcurve(record, &n, curves.out()));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], b);
  EXPECT_EQ(curves[1], a);
  ASSERT_EQ(DCRV_expand_curve_ref(record->GetTag(), true, &n, curves.out()), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], b);
  tag_t found = 0;
  int flag = -1;
  dcrv_is_developed_curve_fr(&a, &found, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(found, eid);
  const tag_t plain = Spline();
  dcrv_is_parametric_curve_fr(&plain, &found, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(found, 0u);
  es_dcurve_delete_link_rec(a);
  es_dcurve_delete_link_rec(b);

  tag_t sketch = 0;
  ASSERT_EQ(ES_create_entity_of_class(Vorn::RM_displayable_entityClassId, part, RM_type_sketch, nullptr, 0, &sketch), 0);
  made.push_back(sketch);
  DCRV_ask_num_expanded_curves(sketch, &n);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(DCRV_expand_curve_ref(sketch, true, &n, curves.out()), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(curves.get(), nullptr);
  EXPECT_EQ(DCRV_sk_has_dependents(sketch), 0);
  EXPECT_FALSE(SKET_good_to_sweep(sketch, false));
  EXPECT_TRUE(SKET_good_to_sweep(a, false));
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// A sketch with members expands to its sweepable ones in member order: its
// lines and arcs, not its points.
TEST_F(CurveOnSurface, ASketchExpandsToItsSweepableMembers) {
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", rows);
  ASSERT_NE(s, nullptr);
  const tag_t sketch = OM_ask_object_tag(s);
  const double a[6] = {0, 0, 0, 10, 0, 0}, b[6] = {10, 0, 0, 10, 10, 0}, at[3] = {5, 5, 0};
  tag_t first = 0, second = 0, point = 0;
  ASSERT_EQ(ES_create_line_in_part(part, a, &first), 0);
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  ASSERT_EQ(ES_create_line_in_part(part, b, &second), 0);
  for (tag_t m : {first, point, second}) ASSERT_EQ(SKET_add_and_fully_fix_geom(sketch, m, true), 0);
  int n = -1;
  DCRV_ask_num_expanded_skcurves(sketch, &n);
  EXPECT_EQ(n, 2);
  DCRV_ask_num_expanded_curves(sketch, &n);
  EXPECT_EQ(n, 2);
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(DCRV_expand_curve_ref(sketch, true, &n, curves.out()), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], first);
  EXPECT_EQ(curves[1], second);
  // Into the caller's array, as many as the count said.
  tag_t into[2] = {0, 0};
  tag_t* array = into;
  n = 2;
  ASSERT_EQ(DCRV_expand_curve_ref(sketch, false, &n, &array), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(into[1], second);
}

// Which records keep their curves' parameters through a transform, and the
// references of an older projected curve feature.
TEST_F(CurveOnSurface, TransformAnswerAndProjectedReferences) {
  struct Case {
    int cls;
    int answer;
  } cases[] = {{Vorn::HELIX_feature_parmsClassId, 1},
               {Vorn::SPLINE_LAW_feature_parmsClassId, 1},
               {Vorn::COS_feature_parmsClassId, 0},
               {Vorn::PROJ_DCURVE_PARMSClassId, 0}};
  for (const Case& c : cases) {
    Vorn::FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(CM_create_frec(c.cls, &record), 0);
    EXPECT_EQ(DCRV_trnsform_parametric_crv(record), c.answer) << c.cls;
    EXPECT_EQ(CM_delete_frec(record), 0);
  }
  EXPECT_EQ(DCRV_trnsform_parametric_crv(nullptr), 1);

  const tag_t a = Spline(), b = Spline(), f = Spline();
  Vorn::FEATURE_RECORD* proj = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::PROJ_DCURVE_PARMSClassId, &proj), 0);
  OM_object_t* p = FREC_ask_parms(proj);
  OM_set_tag_elem(p, Vorn::PROJ_DCURVE_PARMS::curvesAttId, 0, a);
  OM_set_tag_elem(p, Vorn::PROJ_DCURVE_PARMS::curvesAttId, 1, b);
  OM_set_tag_elem(p, Vorn::PROJ_DCURVE_PARMS::frefsAttId, 0, f);
  int n = -1;
  Vorn::PoolArray<tag_t> refs;
  PROJ_ask_dcurve_refs(proj, &n, refs.out());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(refs[0], a);
  EXPECT_EQ(refs[1], b);
  EXPECT_EQ(refs[2], f);
  Vorn::FEATURE_RECORD* cos = Record({a});
  Vorn::PoolArray<tag_t> none;
  PROJ_ask_dcurve_refs(cos, &n, none.out());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(none.get(), nullptr);
  OM_set_array_length(p, Vorn::PROJ_DCURVE_PARMS::curvesAttId, 0);
  OM_set_array_length(p, Vorn::PROJ_DCURVE_PARMS::frefsAttId, 0);
  OM_set_array_length(FREC_ask_parms(cos), Vorn::COS_feature_parms::cos_curvesAttId, 0);
  EXPECT_EQ(CM_delete_frec(proj), 0);
  EXPECT_EQ(CM_delete_frec(cos), 0);
}

}  // namespace
