// The tangent, curvature and flow objects a spline's points are constrained
// by, taken on curves and faces: their values, how they follow their
// parents, the spline's UI parents of them and the part file.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "abc/abc_fixture.h"
#include "curves/spline/bcurve_feature.h"
#include "document/es.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/dplane.h"
#include "shapes/offset_curvature.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vxengine/vx.h"

namespace abc_tests {
namespace {

// Adds to the part fixture the helpers that make curves and solid entities and that read back a
// direction or a curvature object.
class ConstraintObjects : public AbcPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    // Called before a test runs, since several of them create splines.
    BCURVE_init_method();
  }
  tag_t Circle(double r) {
    // The first two values are the start and end angles and the last is the radius; the centre is
    // the origin. With the identity matrix below, the circle starts at (r, 0, 0) and runs
    // counterclockwise, so fraction 0.25 is at (0, r, 0).
    const double values[6] = {0.0, 2 * M_PI, 0.0, 0.0, 0.0, r};
    const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return ARC__create(part, 1, values, columns);
  }
  tag_t Segment(double x0, double y0, double x1, double y1) {
    const double ends[6] = {x0, y0, 0, x1, y1, 0};
    return LINE__create(part, 1, ends);
  }
  // A face entity of a kernel body's named face (edges: subtype 3).
  tag_t Solid(int kernel, int subtype) {
    // Stays 0 if creation fails. The failure is recorded but does not stop the test, so a caller
    // would go on with a null tag.
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, kernel, subtype, &e), 0);
    return e;
  }
  // Returns void because ASSERT macros need that. A failure leaves only this helper, and the
  // calling test carries on with whatever the arrays held.
  static void Direction(tag_t d, double point[3], double vector[3]) {
    ASSERT_EQ(DIRR_ask_point(d, point), 0);
    ASSERT_EQ(DIRR_ask_direction(d, vector), 0);
  }
  static void Cvtr(tag_t c, double point[3], double vector[3]) { ASSERT_EQ(OFFSET_ask_cvtr(c, point, vector), 0); }
};

TEST_F(ConstraintObjects, DirectionsOnCurvesAreTangentsAndNormalsThatFollowTheirPoint) {
  const tag_t line = Segment(0, 0, 10, 0), circle = Circle(5);
  double p[3], v[3];
  // The parameter s is a fraction of the curve, and flip reverses the vector. For the last circle
  // case, s = 0.25 is at (0, 5, 0), where the normal towards the centre is (0, -1, 0); flipped, it
  // becomes (0, 1, 0).
  struct Case {
    tag_t curve;
    double s;
    int type;
    bool flip;
    double point[3], vector[3];
  };
  const Case cases[] = {
      {line, 0.5, DIRR_ON_CURVE_tangent, false, {5, 0, 0}, {1, 0, 0}},
      {line, 0.5, DIRR_ON_CURVE_tangent, true, {5, 0, 0}, {-1, 0, 0}},
      {circle, 0.0, DIRR_ON_CURVE_tangent, false, {5, 0, 0}, {0, 1, 0}},
      {circle, 0.0, DIRR_ON_CURVE_normal, false, {5, 0, 0}, {-1, 0, 0}},
      {circle, 0.25, DIRR_ON_CURVE_normal, true, {0, 5, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    const tag_t d = DIRR_create_on_curve(part, 1, c.curve, SCALAR_create_double(part, 1, c.s, 0), c.type, c.flip);
    ASSERT_TRUE(SO_is_subclass(d, Vorn::DIRR_on_curve_parmsClassId));
    Direction(d, p, v);
    ExpectNear(p, c.point, 3, 1e-9);
    ExpectNear(v, c.vector, 3, 1e-9);
  }
  // At a point: the tangent where the circle comes nearest it, moving with it.
  const tag_t at = Point(0, 7, 0);
  const tag_t d = DIRR_create_on_curve_at_point(part, 1, circle, at, DIRR_ON_CURVE_tangent, false);
  ASSERT_TRUE(SO_is_subclass(d, Vorn::DirectionOnParentCurveAtPointParmsClassId));
  Direction(d, p, v);
  const double p0[3] = {0, 5, 0}, v0[3] = {-1, 0, 0};
  ExpectNear(p, p0, 3, 1e-7);
  ExpectNear(v, v0, 3, 1e-7);
  const double moved[3] = {-7, 0, 0};
  ASSERT_EQ(ES_edit_point(at, moved), 0);
  // Editing the point does not name the direction; it is the update that carries the change on to
  // the objects depending on the point.
  ASSERT_EQ(UPDATE_do_update(), 0);
  Direction(d, p, v);
  // From (-7, 0, 0) the nearest place is (-5, 0, 0), half way round the circle, where the tangent
  // points down in y.
  const double p1[3] = {-5, 0, 0}, v1[3] = {0, -1, 0};
  ExpectNear(p, p1, 3, 1e-7);
  ExpectNear(v, v1, 3, 1e-7);
  // Nothing to take a direction on: nothing made.
  const tag_t half = SCALAR_create_double(part, 1, 0.5, 0);
  EXPECT_EQ(DIRR_create_on_curve(part, 1, 0, half, DIRR_ON_CURVE_tangent, false), 0u);
  EXPECT_EQ(DIRR_create_on_curve(part, 1, line, half, DIRR_ON_CURVE_normal, false), 0u);  // a line has no normal
  EXPECT_EQ(DIRR_create_on_curve(part, 1, line, 0, DIRR_ON_CURVE_tangent, false), 0u);  // no parameter
  EXPECT_EQ(DIRR_create_on_curve_at_point(part, 1, circle, 0, DIRR_ON_CURVE_tangent, false), 0u);
  EXPECT_EQ(DIRR_create_direction_from_point_on_curve(part, at, 1, true, false), 0u);  // a plain point lies on none
}

TEST_F(ConstraintObjects, CurvatureAndFlowOfCurves) {
  const tag_t circle = Circle(5);
  double p[3], v[3];
  // The last argument picks the kind of object: false makes a curvature, true a flow, and each has
  // its own parameter class.
  const tag_t k = OFFSET_create_curve_cvtr(part, 1, circle, 0.0, false);
  ASSERT_TRUE(SO_is_subclass(k, Vorn::OFFSET_curve_cvtr_parmsClassId));
  Cvtr(k, p, v);
  // The vector has length 1/r = 1/5 = 0.2 and points from (5, 0, 0) towards the centre.
  const double towardsCentre[3] = {-0.2, 0, 0};
  ExpectNear(v, towardsCentre, 3, 1e-9);
  const tag_t f = OFFSET_create_curve_cvtr(part, 1, circle, 0.3, true);
  ASSERT_TRUE(SO_is_subclass(f, Vorn::OFFSET_curve_dcvtr_parmsClassId));
  Cvtr(f, p, v);
  // A circle's curvature does not change along the arc, so its flow vanishes wherever it is taken.
  const double none[3] = {0, 0, 0};
  ExpectNear(v, none, 3, 1e-9);
  // On a free-form curve the flow is the rate of the curvature along the
  // arc, along the principal normal: a central difference of two curvature
  // objects.
  std::vector<tag_t> pts;
  // The points do not lie in one plane or on a circle, so the curvature varies and the flow has
  // something to measure.
  const double xs[4][3] = {{0, 0, 0}, {10, 6, 0}, {20, -3, 2}, {30, 1, 0}};
  for (const auto& x : xs) pts.push_back(Point(x[0], x[1], x[2]));
  const tag_t spline = BCURVE_create_general(part, 1, 4, pts.data(), nullptr, nullptr, false);
  ASSERT_NE(spline, 0u);
  // The samples are taken at 0.3999 and 0.4001, close enough for the difference quotient to stand
  // in for the derivative.
  const double s = 0.4, h = 1e-4;
  double pa[3], ka[3], pb[3], kb[3], pm[3], km[3], flow[3];
  Cvtr(OFFSET_create_curve_cvtr(part, 1, spline, s - h, false), pa, ka);
  Cvtr(OFFSET_create_curve_cvtr(part, 1, spline, s + h, false), pb, kb);
  Cvtr(OFFSET_create_curve_cvtr(part, 1, spline, s, false), pm, km);
  Cvtr(OFFSET_create_curve_cvtr(part, 1, spline, s, true), p, flow);
  auto norm = [](const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); };
  // Over so short a step the chord between the two sample points is practically the arc length,
  // which makes the rate below one per unit of length rather than per unit of parameter.
  const double chord[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
  const double rate = (norm(kb) - norm(ka)) / norm(chord);
  // km divided by its length is the principal normal, so the flow expected is the rate times that
  // unit vector. The tolerance is 0.1 percent of the component plus a small absolute part for
  // components near zero.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(flow[i], rate * km[i] / norm(km), 1e-6 + 1e-3 * std::fabs(flow[i])) << i;
  // Without a rate clearly different from zero, the comparison above could pass with a flow that
  // is simply zero.
  EXPECT_GT(std::fabs(rate), 1e-5);
  // At a point, following it.
  const tag_t at = Point(9, 0, 0);
  const tag_t g2 = OFFSET_create_curve_cvtr_at_point(part, 1, circle, at, false);
  ASSERT_TRUE(SO_is_subclass(g2, Vorn::OffsetCurveCurvatureAtPointParmsClassId));
  Cvtr(g2, p, v);
  const double onCircle[3] = {5, 0, 0};
  ExpectNear(p, onCircle, 3, 1e-7);
  EXPECT_EQ(OFFSET_create_curve_cvtr(part, 1, 0, 0.5, false), 0u);
  EXPECT_EQ(OFFSET_create_curve_cvtr_at_point(part, 1, circle, 0, true), 0u);
  // A circle is no curvature object, so asking it for one reports a type error.
  EXPECT_EQ(OFFSET_ask_cvtr(circle, p, v), RM_ERR_bad_type);
}

TEST_F(ConstraintObjects, DirectionsAndCurvaturesOfACylinderFace) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  const tag_t side = Solid(cylinder.face("side"), 2);
  // The point is 20 from the axis of a cylinder of radius 10. Its foot on the side face is (10, 0,
  // 5), where the outward normal is along x.
  const tag_t at = Point(20, 0, 5);
  const double z[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  const tag_t axial = DIRR_create_doubles(part, 1, origin, z);
  double p[3], v[3];
  const tag_t normal = DIRR_create_on_surf_at_point(at, side, 1);
  ASSERT_NE(normal, 0u);
  EXPECT_EQ(DIRR_ask_on_surface_type(normal), DIRR_ON_SURF_normal);
  Direction(normal, p, v);
  const double foot[3] = {10, 0, 5}, out[3] = {1, 0, 0};
  ExpectNear(p, foot, 3, 1e-7);
  ExpectNear(v, out, 3, 1e-7);
  // Around the cylinder (along u, and sectional across the axis) and along it.
  const tag_t around = DIRR_create_on_surface_at_point(part, 1, side, at, DIRR_ON_SURF_iso_u, 0, false);
  const tag_t along = DIRR_create_on_surface_at_point(part, 1, side, at, DIRR_ON_SURF_iso_v, 0, false);
  const tag_t section = DIRR_create_on_surface_at_point(part, 1, side, at, DIRR_ON_SURF_sectional, axial, false);
  Direction(around, p, v);
  // Only the line of the direction matters, not its sense, so the absolute value is compared. At
  // (10, 0, 5) the way around the cylinder is along y.
  EXPECT_NEAR(std::fabs(v[1]), 1.0, 1e-9);
  Direction(along, p, v);
  EXPECT_NEAR(std::fabs(v[2]), 1.0, 1e-9);
  Direction(section, p, v);
  EXPECT_NEAR(std::fabs(v[1]), 1.0, 1e-9);
  // A sectional direction needs a section direction; without one nothing is made.
  EXPECT_EQ(DIRR_create_on_surface_at_point(part, 1, side, at, DIRR_ON_SURF_sectional, 0, false), 0u);
  // An ordinary direction that was not taken on a surface has no surface type, reported as -1.
  EXPECT_EQ(DIRR_ask_on_surface_type(axial), -1);
  // Normal curvature: 1/r towards the axis around it, none along it; no flow.
  struct Case {
    int type;
    tag_t section;
    bool flow;
    double vector[3];
  };
  const Case cases[] = {
      {0, 0, false, {-0.1, 0, 0}}, {1, 0, false, {0, 0, 0}}, {2, axial, false, {-0.1, 0, 0}},
      {0, 0, true, {0, 0, 0}},     {2, axial, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Encodes the case in one number for the failure message: 20 is the sectional curvature, 21
    // the sectional flow.
    SCOPED_TRACE(c.type * 10 + c.flow);
    const tag_t k = OFFSET_create_surf_cvtr_at_point(part, 1, side, at, c.type, c.section, c.flow);
    ASSERT_NE(k, 0u);
    EXPECT_TRUE(SO_is_subclass(k, c.flow ? Vorn::OffsetSurfaceDCurvatureAtPointParmsClassId
                                         : Vorn::OffsetSurfaceCurvatureAtPointParmsClassId));
    Cvtr(k, p, v);
    ExpectNear(p, foot, 3, 1e-7);
    ExpectNear(v, c.vector, 3, 1e-6);
  }
  // Type 3 is past the three known ones and is refused by returning a null tag.
  EXPECT_EQ(OFFSET_create_surf_cvtr_at_point(part, 1, side, at, 3, 0, false), 0u);
  EXPECT_EQ(OFFSET_create_surf_cvtr_at_point(part, 1, 0, at, 0, 0, false), 0u);
}

// Tags and labels of the spline feature's UI parents; the entries are freed.
std::vector<std::pair<tag_t, std::string>> Parents(tag_t spline) {
  tag_t eid = 0;
  int error = 0;
  // The parents are asked of a feature, not of the spline, so a feature record is created for the
  // spline first and then fetched by its id.
  BCURVE_create_frec(spline, &eid, &error);
  EXPECT_EQ(error, 0);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  CMCP_parent_select_c* list = nullptr;
  int count = -1;
  EXPECT_EQ(BCURVE_ask_ui_parents(record, &list, &count), 0);
  std::vector<std::pair<tag_t, std::string>> out;
  // The labels are copied into strings here because the array that holds them is freed next. The
  // order of the list is kept, and the tests compare it as well.
  for (int i = 0; i < count; ++i) out.emplace_back(list[i].tag, list[i].label);
  // The count starts at -1, so a call that fails without setting it passes 0 here and not a
  // negative length.
  CMCP_free_cmcp_parent_select_array(list, count > 0 ? count : 0);
  return out;
}

// A spline whose first point is tangent to a circle, whose last point has a
// tangent, curvature and flow on a cylinder face, and whose third point is
// bent by the curvature of a block edge.
class SplineOnGeometry : public ConstraintObjects {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintObjects::SetUp());
    cylinder = fixtures::make_cylinder(10, 20);
    // The block is shifted by 100 in x to stand clear of the cylinder of radius 10 around the
    // origin.
    block = fixtures::make_block(40, 40, 40, fixtures::kMillimetre, Shifted());
    side = Solid(cylinder.face("side"), 2);
    edge = Solid(block.edge("top front"), 3);
    circle = Circle(5);
    const double o[3] = {0, 0, 0}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    datum = Plane(o, m);
    // The first point lies outside the circle and the last outside the cylinder, so the
    // constraints at them are taken at the nearest place on the geometry and not at the point
    // itself.
    for (const auto& x : {std::vector<double>{0, 7, 0}, {15, 10, 2}, {30, 5, 0}, {20, 0, 5}})
      pts.push_back(Point(x[0], x[1], x[2]));
    g1Start = DIRR_create_on_curve_at_point(part, 1, circle, pts[0], DIRR_ON_CURVE_tangent, false);
    g2Mid = OFFSET_create_curve_cvtr(part, 1, edge, 0.5, false);
    g1End = DIRR_create_on_surface_at_point(part, 1, side, pts[3], DIRR_ON_SURF_iso_v, 0, false);
    g2End = OFFSET_create_surf_cvtr_at_point(part, 1, side, pts[3], 0, 0, false);
    // The section direction is derived from the datum plane. That is why the parent list names the
    // datum, and not this direction, as the section parent.
    section = DIRR_create_plane(part, 1, datum, false);
    g3End = OFFSET_create_surf_cvtr_at_point(part, 1, side, pts[3], 2, section, true);
    // A null tag must be caught here, before the objects are marked internal and given to the
    // spline.
    ASSERT_TRUE(g1Start && g2Mid && g1End && g2End && section && g3End);
    for (tag_t t : {g1Start, g2Mid, g1End, g2End, g3End}) SO_set_internal(t, true);
    // One kind per point, with 0 for an unconstrained one; 1 is a tangent here and 3 a curvature.
    // The constraints array has entries for the constrained points only, in point order: three for
    // points 1, 3 and 4.
    const int kinds[4] = {1, 0, 3, 3};
    const tag_t constraints[3] = {g1Start, g2Mid, g2End};
    spline = BCURVE_create_general(part, 1, 4, pts.data(), kinds, constraints, false);
    ASSERT_NE(spline, 0u);
    // The index counts from 0, so 3 is the last point. It already has its curvature from the
    // creation call; this adds the tangent and the flow to it.
    ASSERT_EQ(BCURVE_set_general_point_g1_g3(spline, 3, g1End, g3End), 0);
  }
  static fixtures::Placement Shifted() {
    fixtures::Placement at;
    at.origin[0] = 100;
    return at;
  }
  fixtures::KernelBody cylinder, block;
  tag_t side = 0, edge = 0, circle = 0, datum = 0, spline = 0, section = 0;
  tag_t g1Start = 0, g2Mid = 0, g1End = 0, g2End = 0, g3End = 0;
  std::vector<tag_t> pts;
};

TEST_F(SplineOnGeometry, ListsTheCurvesEdgesFacesAndSectionsOfItsConstraints) {
  // The tags are the geometry beneath the constraints, not the constraint objects. Points are
  // numbered from 1 in the labels, and the side face appears three times because each constraint
  // lists its own parent.
  const std::vector<std::pair<tag_t, std::string>> expected = {
      {circle, "G1 at Point 1: Curve for tangent direction"},
      {edge, "G2 at Point 3: Edge for curvature"},
      {side, "G1 at Point 4: Face for iso V direction at point on surface"},
      {side, "G2 at Point 4: Face for curvature in iso U direction"},
      {side, "G3 at Point 4: Face for flow in sectional direction"},
      {datum, "G3 at Point 4: Section parent entity"},
  };
  EXPECT_EQ(Parents(spline), expected);
  // An exposable tangent still lists by the tangent rule beside a curvature.
  SO_set_internal(g1End, false);
  EXPECT_EQ(Parents(spline), expected);
}

TEST_F(ConstraintObjects, PointsListTheirParentsByTheirDefinition) {
  // The two lines cross at (5, 0, 0), which also serves as the help point for the intersection
  // below.
  const double ends[6] = {0, 0, 0, 10, 0, 0}, other[6] = {5, -5, 0, 5, 5, 0};
  const tag_t line = LINE__create(part, 1, ends), cross = LINE__create(part, 1, other);
  const tag_t circle = Circle(5);
  auto onLine = [&](double u) { return POINT_create_on_curve(part, 1, line, SCALAR_create_double(part, 1, u, 0)); };
  const double help[3] = {5, 0, 0};
  const tag_t meet = POINT_create_two_curves(part, 1, line, cross, help);
  // The first two points differ by only 1e-7 of the line, yet the labels differ: exactly 0.5 is
  // listed as the middle location, while 0.5000001 is an ordinary point on the curve.
  const tag_t pts[4] = {onLine(0.5), onLine(0.5000001), meet, POINT_create_center_of_conic(part, 1, circle)};
  // The tangent at the first point is taken on the circle at a point on the line.
  const tag_t at = onLine(1.0);
  // This tangent depends on two curves: the circle it is taken on and, through its point, the
  // line. Both are therefore expected under G1 at the first pole.
  const tag_t tangent = DIRR_create_on_curve_at_point(part, 1, circle, at, DIRR_ON_CURVE_tangent, false);
  for (tag_t t : {pts[0], pts[1], pts[2], pts[3], at, tangent}) {
    ASSERT_NE(t, 0u);
    SO_set_internal(t, true);
  }
  // Only the first pole is constrained, so the address of the single tangent can serve as the
  // constraints array.
  const int kinds[4] = {2, 0, 0, 0};
  // The final argument is true here, and the labels speak of poles; the splines created with false
  // are labelled by points.
  const tag_t spline = BCURVE_create_general(part, 1, 4, pts, kinds, &tangent, true);
  ASSERT_NE(spline, 0u);
  const std::vector<std::pair<tag_t, std::string>> expected = {
      {line, "G0 at Pole 1: Entity for point at middle location"},
      {circle, "G1 at Pole 1: Curve for tangent direction"},
      {line, "G1 at Pole 1: Point on curve at point parent entity"},
      {line, "G0 at Pole 2: Entity for point on curve"},
      {line, "G0 at Pole 3: First entity for intersection point"},
      {cross, "G0 at Pole 3: Second entity for intersection point"},
      {circle, "G0 at Pole 4: Entity for point at center"},
  };
  EXPECT_EQ(Parents(spline), expected);
}

TEST_F(SplineOnGeometry, TakesTheEndTangentOfACurvaturePointAndFollowsItsObjects) {
  // Gives the unit tangent at the end of the spline. It is a lambda returning void so that
  // ASSERT_NE can be used inside it.
  auto endTangent = [&](double d[3]) {
    OZ_CURVE_struct_s* c = evcrvu(spline);
    ASSERT_NE(c, nullptr);
    double lim[2], e[6];
    evcrvp(c, lim);
    // Evaluates at the upper parameter limit with one derivative: e[0] to e[2] are the position,
    // e[3] to e[5] the first derivative.
    evcrve(c, 1, lim[1], e);
    evcrvf(c);
    const double n = std::sqrt(e[3] * e[3] + e[4] * e[4] + e[5] * e[5]);
    for (int i = 0; i < 3; ++i) d[i] = e[3 + i] / n;
  };
  double d[3], p[3], v[3];
  endTangent(d);
  Direction(g1End, p, v);
  // Two unit vectors have a dot product of 1 or -1 when they are parallel, so the absolute value
  // accepts either sense of the tangent.
  EXPECT_NEAR(std::fabs(d[0] * v[0] + d[1] * v[1] + d[2] * v[2]), 1.0, 1e-9);
  // The last point moves round the cylinder: its tangent and the spline follow.
  const double moved[3] = {0, 20, 5};
  ASSERT_EQ(ES_edit_point(pts[3], moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The v direction runs along the axis before and after the move, so the vector alone would not
  // show a change. The new foot (0, 10, 5), the nearest place to (0, 20, 5), does.
  Direction(g1End, p, v);
  const double foot[3] = {0, 10, 5};
  ExpectNear(p, foot, 3, 1e-7);
  endTangent(d);
  EXPECT_NEAR(std::fabs(d[0] * v[0] + d[1] * v[1] + d[2] * v[2]), 1.0, 1e-9);
  // Four points have indices 0 to 3, so 4 is out of range. The next call fails with the same code
  // because a circle has no such points.
  EXPECT_EQ(BCURVE_set_general_point_g1_g3(spline, 4, g1End, 0), BCURVE_ERR_bad_points);
  EXPECT_EQ(BCURVE_set_general_point_g1_g3(circle, 0, g1End, 0), BCURVE_ERR_bad_points);
}

TEST_F(SplineOnGeometry, ConstraintObjectsRoundTripThroughThePartFile) {
  // The process id keeps test runs going on at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "/spline-objects-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // The objects have been read into memory by now, so the file can go before the checks; a later
  // failure then leaves nothing behind on disk.
  std::remove(path.c_str());
  int splines = 0;
  std::vector<int> readBodies;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const tag_t t = OM_ask_object_tag(o);
    // The read copies of the face and edge bring their kernel bodies along.
    if (RM_ask_entity_type(t) == RM_type_solid) {
      int body = 0;
      const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(t));
      // Faces and edges reach their body through different kernel calls, so the kind of entity is
      // asked first.
      const int code = ES_solid_is_a_face(t) ? VX_FACE_ask_body(kernel, &body) : VX_EDGE_ask_body(kernel, &body);
      // A body is collected once even if several entities lie on it, since the list is passed to a
      // single delete call at the end.
      if (code == 0 && body &&
          std::find(readBodies.begin(), readBodies.end(), body) == readBodies.end())
        readBodies.push_back(body);
    }
    // Skips the original spline and whatever has no spline definition, so that what is counted and
    // checked is the copy that was read.
    if (t == spline || !BC_ask_spline_has_def_data(t)) continue;
    ++splines;
    BCURVE_GENERAL_data_s data;
    ASSERT_EQ(BCURVE_ask_general(t, &data), 0);
    ASSERT_EQ(data.count, 4);
    const BCURVE_GENERAL_point_s& start = data.points[0];
    const BCURVE_GENERAL_point_s& end = data.points[3];
    // Checking the parameter classes shows that the constraints are still defined on their curves
    // and faces after reading, and have not become fixed vectors.
    EXPECT_TRUE(SO_is_subclass(start.tangent, Vorn::DirectionOnParentCurveAtPointParmsClassId));
    EXPECT_TRUE(SO_is_subclass(data.points[2].curvature, Vorn::OFFSET_curve_cvtr_parmsClassId));
    EXPECT_EQ(DIRR_ask_on_surface_type(end.tangent), DIRR_ON_SURF_iso_v);
    EXPECT_TRUE(SO_is_subclass(end.curvature, Vorn::OffsetSurfaceCurvatureAtPointParmsClassId));
    ASSERT_TRUE(SO_is_subclass(end.flow, Vorn::OffsetSurfaceDCurvatureAtPointParmsClassId));
    // The cast relies on the subclass check just before it, which is an ASSERT so that a wrong
    // type ends the test first.
    const auto* flow = static_cast<const Vorn::OFFSET_surf_cvtr_parms*>(SO_ask_parms(end.flow));
    EXPECT_EQ(flow->GetDirectionType(), 2);
    EXPECT_TRUE(SO_is_subclass(flow->GetSectionDirection(), Vorn::DIRR_plane_parmsClassId));
    // The definition data is filled anew for each spline found, so it is freed within the same
    // pass.
    BCURVE_free_general(&data);
  }
  EXPECT_EQ(splines, 1);
  // One body is the cylinder that carries the face, the other the block that carries the edge.
  EXPECT_EQ(readBodies.size(), 2u);
  // These are the kernel bodies that came in with the file, separate from the cylinder and block
  // members of the fixture, so the test deletes them itself.
  ASSERT_EQ(VX_ENTITY_delete(static_cast<int>(readBodies.size()), readBodies.data()), 0);
}

}  // namespace
}  // namespace abc_tests
