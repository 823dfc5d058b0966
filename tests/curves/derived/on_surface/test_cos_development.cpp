// Curve on surface features over smart splines on faces: a planar curve
// developed onto a cylinder's side through a face collector, and a spline
// through points on a block's face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/error_kit.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "part_file_bytes.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_on_surface.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/COS_feature_parms.h"

namespace {

using fixtures::curve_length;
using fixtures::line_entity;
using Vorn::ModlCurve::CurveOnSurfaceParms;

constexpr double kRadius = 20.0, kHeight = 60.0;

// Every sampled point of the curve is on the cylinder's side at height z.
bool OnCircleAtHeight(tag_t curve, double z) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0) return false;
  for (int i = 0; i <= 8; ++i) {
    double p[3];
    if (evcrve(c.get(), 0, lim[0] + (lim[1] - lim[0]) * i / 8.0, p) != 0) return false;
    if (std::fabs(std::hypot(p[0], p[1]) - kRadius) > 1e-5 || std::fabs(p[2] - z) > 1e-5) return false;
  }
  return true;
}

class CosDevelopment : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    COS_init_method();
    cylinder = fixtures::reference_body(fixtures::make_cylinder(kRadius, kHeight));
    collector = Vorn::SC_collectorFactory::object(part);
    ASSERT_NE(collector, nullptr);
    ASSERT_EQ(SC_collector_add_input(collector, OM_ask_object_tag(cylinder.face("side"))), 0);
    made.push_back(collector->GetTag());
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) UPDATE_log_entity_to_delete(*it);
    UPDATE_do_update();
    fixtures::MillimetrePart::TearDown();
  }

  tag_t Line(double x, double y) {
    const double a[3] = {0, 0, 0}, b[3] = {x, y, 0};
    const tag_t t = line_entity(part, a, b);
    made.push_back(t);
    return t;
  }
  // Develops the source from half way up the side, lengths along u first.
  tag_t Develop(tag_t source) {
    const CURVE_development_s d = {{0.0, 0.5}, {1, 2}, 1, 1e-6, 80};
    const tag_t t = CURVE_create_on_surface(part, 1, collector->GetTag(), source, &d);
    if (t) made.push_back(t);
    return t;
  }

  fixtures::ReferencedBody cylinder;
  Vorn::SC_collector* collector = nullptr;
  std::vector<tag_t> made;
};

// A 30 mm line becomes 30 mm of the circle half way up the side; the
// feature over it answers its face, parents and checks, and follows the
// line when it grows to 40 mm.
TEST_F(CosDevelopment, FeatureOverADevelopedCurveFollowsItsSource) {
  const tag_t line = Line(30, 0);
  const tag_t curve = Develop(line);
  ASSERT_NE(curve, 0u);
  EXPECT_TRUE(COS_is_tq5_cos_curve(curve));
  EXPECT_FALSE(COS_is_v18_cos_curve(curve));
  EXPECT_NEAR(curve_length(curve), 30.0, 1e-5);
  EXPECT_TRUE(OnCircleAtHeight(curve, kHeight / 2));

  Vorn::FEATURE_RECORD* record = nullptr;
  int error = -1;
  COS_create_frec(1, &curve, &record, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(COS_ask_frec_of_eid(curve), record);
  int n = 0;
  Vorn::PoolArray<tag_t> faces;
  COS_ask_faces_of_cos_frec(record, &n, faces.out());
  ASSERT_EQ(n, 1);
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);

  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 1, parents.get()), 0);
  for (tag_t t : {curve, collector->GetTag(), OM_ask_object_tag(cylinder.face("side")), line})
    EXPECT_TRUE(OM_is_member_of_set(parents.get(), t)) << t;

  // The collector is the first parent to select, the line a constraint.
  CMCP_parent_select_c* ui = nullptr;
  int m = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &ui, &m), 0);
  ASSERT_GE(m, 1);
  EXPECT_EQ(ui[0].tag, collector->GetTag());
  EXPECT_STREQ(ui[0].label, "Face");
  EXPECT_EQ(ui[0].selection[0], 31);
  EXPECT_EQ(ui[0].selection[1], 16);
  EXPECT_EQ(ui[0].selection[2], 4);
  EXPECT_EQ(ui[0].collectorClass, 2);
  CMCP_free_cmcp_parent_select_array(ui, m);

  const double longer[6] = {0, 0, 0, 40, 0, 0};
  ASSERT_EQ(ES_edit_entity_data(line, longer, 6), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(curve_length(curve), 40.0, 1e-5);
  EXPECT_TRUE(OnCircleAtHeight(curve, kHeight / 2));
  EXPECT_EQ(FMI_invoke_apply_feature(record, 2, 0, 0, nullptr), 0);

  // The side's reference going takes the feature and its curve along.
  Vorn::TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), line);
  ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(deleted.get(), curve));
  OM_insert_into_tag_set(deleted.get(), OM_ask_object_tag(cylinder.face("side")));
  ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), record->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), curve));
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// Whether the point lies on the boundary of the 100 x 60 x 40 block.
bool OnBlock(const double p[3]) {
  const double size[3] = {100, 60, 40};
  bool on = false;
  for (int k = 0; k < 3; ++k) {
    if (p[k] < -1e-3 || p[k] > size[k] + 1e-3) return false;
    on = on || std::fabs(p[k]) < 1e-3 || std::fabs(p[k] - size[k]) < 1e-3;
  }
  return on;
}

// A collector of a block's top and four sides: a 60 mm line developed from
// the middle of the top runs over the top's edge and on down the side it
// meets, the whole 60 mm on the block: 30 mm down a long side (the top is 60
// deep) or 10 mm down a short one (100 wide). One face alone would leave the
// curve in the top's plane, off the block.
TEST_F(CosDevelopment, ACurveDevelopedAcrossFacesFollowsEveryFace) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  made.push_back(faces->GetTag());
  for (const char* name : {"top", "front", "back", "left", "right"})
    ASSERT_EQ(SC_collector_add_input(faces, OM_ask_object_tag(block.face(name))), 0);
  std::vector<double> depths;
  for (const auto& [x, y] : {std::pair{60.0, 0.0}, std::pair{0.0, 60.0}}) {
    SCOPED_TRACE(testing::Message() << "source (" << x << ", " << y << ")");
    const tag_t line = Line(x, y);
    const CURVE_development_s d = {{0.5, 0.5}, {1, 2}, 1, 1e-6, 80};
    const tag_t curve = CURVE_create_on_surface(part, 1, faces->GetTag(), line, &d);
    ASSERT_NE(curve, 0u);
    made.push_back(curve);
    EXPECT_NEAR(curve_length(curve), 60.0, 1e-3);
    const Vorn::CurveRecord c(evcrvu(curve));
    double lim[2], p[3];
    ASSERT_TRUE(c && evcrvp(c.get(), lim) == 0);
    for (int i = 0; i <= 40; ++i) {
      ASSERT_EQ(evcrve(c.get(), 0, lim[0] + (lim[1] - lim[0]) * i / 40, p), 0);
      EXPECT_TRUE(OnBlock(p)) << i << ": " << p[0] << " " << p[1] << " " << p[2];
    }
    ASSERT_EQ(evcrve(c.get(), 0, lim[0], p), 0);
    EXPECT_NEAR(p[0], 50, 1e-6);
    EXPECT_NEAR(p[1], 30, 1e-6);
    EXPECT_NEAR(p[2], 40, 1e-6);
    ASSERT_EQ(evcrve(c.get(), 0, lim[1], p), 0);
    depths.push_back(40 - p[2]);
  }
  ASSERT_EQ(depths.size(), 2u);
  std::sort(depths.begin(), depths.end());
  EXPECT_NEAR(depths[0], 10, 1e-3);
  EXPECT_NEAR(depths[1], 30, 1e-3);

  // Every kernel call of a development across the faces failing in turn: no
  // curve, and the part as it was.
  const tag_t line = Line(0, 60);
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__,
                                 [&] {
                                   const CURVE_development_s d = {{0.5, 0.5}, {1, 2}, 1, 1e-6, 80};
                                   const tag_t curve = CURVE_create_on_surface(part, 1, faces->GetTag(), line, &d);
                                   if (!curve) return static_cast<int>(CURVE_COS_ERR_no_curve);
                                   made.push_back(curve);
                                   return 0;
                                 },
                                 {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  });
  EXPECT_GT(failed, 0);
}

// A development that runs off the side's height is no curve: nothing is
// made. The apply reports the results the development recorded.
TEST_F(CosDevelopment, ApplyReportsTheDevelopmentsResults) {
  const tag_t up = Line(0, 40);
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(Develop(up), 0u);
  EXPECT_EQ(fixtures::dump_all(), before);

  const tag_t curve = Develop(Line(30, 0));
  ASSERT_NE(curve, 0u);
  Vorn::FEATURE_RECORD* record = nullptr;
  int error = -1;
  COS_create_frec(1, &curve, &record, &error);
  ASSERT_EQ(error, 0);
  auto* p = static_cast<CurveOnSurfaceParms*>(SO_ask_parms(curve));
  struct Case {
    bool computed, within;
    int results, code;
  } cases[] = {{true, true, 1, 0},
               {false, false, 0, COS_ERR_not_computed},
               {true, false, 0, COS_ERR_off_tolerance},
               {true, false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.computed << c.within << c.results);
    OM_set_logical(p, CurveOnSurfaceParms::computedAttId, c.computed);
    OM_set_logical(p, CurveOnSurfaceParms::withinToleranceAttId, c.within);
    OM_set_int(p, CurveOnSurfaceParms::resultCountAttId, c.results);
    EXPECT_EQ(FMI_invoke_apply_feature(record, 2, 0, 0, nullptr), c.code);
  }
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// A spline through points on the block's top: of the older kind, on that
// one face, refused by the creation, and never failing the apply on the
// development's results.
TEST_F(CosDevelopment, SplineThroughPointsOnAFace) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  std::vector<tag_t> points;
  for (double u : {0.1, 0.5, 0.9}) {
    const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, u * u, 0);
    const tag_t point = POINT_create_on_surf(part, 1, top, su, sv);
    ASSERT_NE(point, 0u);
    made.insert(made.end(), {su, sv, point});
    points.push_back(point);
  }
  const tag_t curve = BCURVE_create_cos(part, 1, top, 3, points.data());
  ASSERT_NE(curve, 0u);
  made.push_back(curve);
  EXPECT_TRUE(COS_is_v18_cos_curve(curve));
  EXPECT_FALSE(COS_is_tq5_cos_curve(curve));
  EXPECT_EQ(BCURVE_create_cos(part, 1, top, 1, points.data()), 0u);
  EXPECT_EQ(BCURVE_create_cos(part, 1, points[0], 3, points.data()), 0u);
  int n = 0;
  Vorn::PoolArray<tag_t> faces;
  COS_ask_faces_of_cos_curve(curve, &n, faces.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faces[0], top);
  double z[3];
  {
    const Vorn::CurveRecord c(evcrvu(curve));
    double lim[2];
    ASSERT_EQ(evcrvp(c.get(), lim), 0);
    ASSERT_EQ(evcrve(c.get(), 0, 0.5 * (lim[0] + lim[1]), z), 0);
  }
  EXPECT_NEAR(z[2], 40.0, 1e-9);
  // Moving a point along the face moves the curve with it.
  const double before = curve_length(curve);
  double u = 0, v = 0;
  ASSERT_EQ(POINT_ask_surface_uv_values(points[2], &u, &v), 0);
  EXPECT_NEAR(v, 0.81, 1e-12);
  ASSERT_EQ(SCALAR_set_double(made[made.size() - 3], 0.5), 0);  // that v scalar
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_LT(curve_length(curve), before);
  double end[3];
  {
    const Vorn::CurveRecord c(evcrvu(curve));
    double lim[2];
    ASSERT_EQ(evcrvp(c.get(), lim), 0);
    ASSERT_EQ(evcrve(c.get(), 0, lim[1], end), 0);
  }
  double want[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(points[2], want), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(end[k], want[k], 1e-6);

  int error = 0;
  Vorn::FEATURE_RECORD* refused = nullptr;
  COS_create_frec(1, &curve, &refused, &error);
  EXPECT_EQ(error, COS_ERR_wrong_curve);
  EXPECT_EQ(refused, nullptr);

  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &record), 0);
  FREC_set_type(record, "CURVE_ON_SURFACE");
  OM_set_tag_elem(FREC_ask_parms(record), Vorn::COS_feature_parms::cos_curvesAttId, 0, curve);
  ASSERT_EQ(CM_include_frec(record, true), 0);
  EXPECT_EQ(FMI_invoke_apply_feature(record, 2, 0, 0, nullptr), 0);
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);
  CMCP_parent_select_c* ui = nullptr;
  int m = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &ui, &m), 0);
  ASSERT_GE(m, 1);
  EXPECT_EQ(ui[0].tag, top);
  EXPECT_STREQ(ui[0].label, "Face");
  CMCP_free_cmcp_parent_select_array(ui, m);
  EXPECT_EQ(COS_remove_parms(record), 0);
  EXPECT_FALSE(SO_is_so(curve));
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// A copy onto another block's top keeps its points at the same places of
// the new face's parameter box; a copy without curves is refused.
TEST_F(CosDevelopment, CopyMovesPointsOntoTheCopiedFace) {
  fixtures::ReferencedBody a = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  fixtures::ReferencedBody b = fixtures::reference_body(fixtures::make_block(50, 30, 20));
  const tag_t from = OM_ask_object_tag(a.face("top")), to = OM_ask_object_tag(b.face("top"));
  const auto point_on = [&](tag_t face, double u, double v) {
    const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, v, 0);
    const tag_t point = POINT_create_on_surf(part, 1, face, su, sv);
    made.insert(made.end(), {su, sv, point});
    return point;
  };
  const tag_t points[2] = {point_on(from, 0.2, 0.3), point_on(from, 0.8, 0.6)};
  const tag_t curve = BCURVE_create_cos(part, 1, from, 2, points);
  ASSERT_NE(curve, 0u);
  made.push_back(curve);
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &record), 0);
  FREC_set_type(record, "CURVE_ON_SURFACE");
  OM_set_tag_elem(FREC_ask_parms(record), Vorn::COS_feature_parms::cos_curvesAttId, 0, curve);
  ASSERT_EQ(CM_include_frec(record, true), 0);

  Vorn::CMCP_closure closure;
  OM_insert_into_tag_map(closure.TagMap(), from, to);
  tag_t copied = 0;
  ASSERT_EQ(CMCP_copy_object(&closure, curve, &copied), 0);
  made.push_back(copied);
  Vorn::FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  COS_ask_feature_parms(copy, &n, curves.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(curves[0], copied);
  Vorn::PoolArray<tag_t> faces;
  COS_ask_faces_of_cos_curve(copied, &n, faces.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faces[0], to);
  // The copy's ends are where points of the same (u, v) on the new top are.
  const auto* p = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(copied));
  ASSERT_EQ(p->PointCount(), 2);
  const tag_t want[2] = {point_on(to, 0.2, 0.3), point_on(to, 0.8, 0.6)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(p->Point(i), points[i]);
    double got[3], expected[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(p->Point(i), got), 0);
    ASSERT_EQ(ES_ask_coordinates_of_point(want[i], expected), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-9) << i << " " << k;
    made.push_back(p->Point(i));
  }
  EXPECT_NEAR(curve_length(copied), 0.5 * curve_length(curve), 1e-6);
  EXPECT_EQ(CM_delete_frec(copy), 0);

  // A source without curves gives a copy without curves: refused.
  OM_set_array_length(FREC_ask_parms(record), Vorn::COS_feature_parms::cos_curvesAttId, 0);
  Vorn::CMCP_closure again;
  Vorn::FEATURE_RECORD* refused = nullptr;
  EXPECT_EQ(CMCP_copy_feature(record, &again, &refused), 671254);
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// Every kernel call of making the curve and its feature fails in turn:
// each failure comes back as a code and leaves nothing.
TEST_F(CosDevelopment, KernelFaultsLeaveNothing) {
  const tag_t line = Line(30, 0);
  Vorn::FEATURE_RECORD* record = nullptr;
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__,
                                 [&] {
                                   const tag_t curve = Develop(line);
                                   if (!curve) return static_cast<int>(CURVE_COS_ERR_no_curve);
                                   made.pop_back();
                                   int error = -1;
                                   COS_create_frec(1, &curve, &record, &error);
                                   if (error == 0) made.push_back(curve);
                                   return error;
                                 },
                                 {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  });
  EXPECT_GT(failed, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(CM_delete_frec(record), 0);
}

// Saved, then read back in a fresh process of this test, where the curve
// follows its source again.
TEST_F(CosDevelopment, SavedAndReadBackInAFreshProcess) {
  const tag_t line = Line(30, 0);
  const tag_t curve = Develop(line);
  ASSERT_NE(curve, 0u);
  Vorn::FEATURE_RECORD* record = nullptr;
  int error = -1;
  COS_create_frec(1, &curve, &record, &error);
  ASSERT_EQ(error, 0);
  // A spline through points on the top beside it, in a record of its own.
  const tag_t top = OM_ask_object_tag(cylinder.face("top"));
  std::vector<tag_t> points;
  for (double u : {0.2, 0.5, 0.8}) {
    const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, 0.5, 0);
    points.push_back(POINT_create_on_surf(part, 1, top, su, sv));
    made.insert(made.end(), {su, sv, points.back()});
  }
  const tag_t through = BCURVE_create_cos(part, 1, top, 3, points.data());
  ASSERT_NE(through, 0u);
  made.push_back(through);
  Vorn::FEATURE_RECORD* older = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &older), 0);
  FREC_set_type(older, "CURVE_ON_SURFACE");
  OM_set_tag_elem(FREC_ask_parms(older), Vorn::COS_feature_parms::cos_curvesAttId, 0, through);
  ASSERT_EQ(CM_include_frec(older, true), 0);
  const double through_length = curve_length(through);
  const std::string path = fixtures::temp_part_path("curve-on-surface");
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's exit code says how far it got.
  const auto child = [&] {
    OM_file_t* read = nullptr;
    if (OM_read_file(path.c_str(), &read) != 0) std::_Exit(2);
    Vorn::FEATURE_RECORD *found = nullptr, *found_older = nullptr;
    for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
      if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
      auto* r = static_cast<Vorn::FEATURE_RECORD*>(o);
      if (!COS_is_cos_frec(r)) continue;
      int k = 0;
      Vorn::PoolArray<tag_t> list;
      COS_ask_feature_parms(r, &k, list.out());
      if (k == 1 && COS_is_v18_cos_curve(list[0])) found_older = r;
      else found = r;
    }
    if (!found || !found_older) std::_Exit(3);
    // The spline through points: its face and points came back, and it
    // follows a point moved along the face.
    {
      int k = 0;
      Vorn::PoolArray<tag_t> list, faces;
      COS_ask_feature_parms(found_older, &k, list.out());
      const tag_t t = list[0];
      const auto* q = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(t));
      COS_ask_faces_of_cos_curve(t, &k, faces.out());
      if (k != 1 || q->PointCount() != 3 || std::fabs(curve_length(t) - through_length) > 1e-9) std::_Exit(8);
      const auto* d = static_cast<const Vorn::POINT_on_surface_parms*>(SO_ask_parms(q->Point(2)));
      if (!d || SCALAR_set_double(d->u, 0.9) != 0 || UPDATE_do_update() != 0) std::_Exit(10);
      if (!(curve_length(t) > through_length)) std::_Exit(11);
    }
    int n = 0;
    tag_t* curves = nullptr;
    COS_ask_feature_parms(found, &n, &curves);
    if (n != 1 || !COS_is_tq5_cos_curve(curves[0])) std::_Exit(4);
    const tag_t c = curves[0];
    SM_free(curves);
    if (std::fabs(curve_length(c) - 30) > 1e-5) std::_Exit(5);
    const tag_t source = static_cast<CurveOnSurfaceParms*>(SO_ask_parms(c))->GetSourceCurve();
    const double longer[6] = {0, 0, 0, 45, 0, 0};
    if (ES_edit_entity_data(source, longer, 6) != 0 || UPDATE_do_update() != 0) std::_Exit(6);
    if (std::fabs(curve_length(c) - 45) > 1e-5 || !OnCircleAtHeight(c, kHeight / 2)) std::_Exit(7);
    std::_Exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
  EXPECT_EQ(CM_delete_frec(older), 0);
  EXPECT_EQ(CM_delete_frec(record), 0);
}

}  // namespace
