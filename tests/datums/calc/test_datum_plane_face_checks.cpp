// Datum plane checks against planar faces, cylinder axes and tangency, on
// millimetre fixtures, and the codes they give on degenerate input.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_frenet.h"
#include "datums/datum_plane_face_checks.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "plane_method_fixture.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"

namespace {

using namespace plane_tests;
using Vorn::FACE_REFERENCE;


// Distance from a plane (point, unit normal) to a line point.
double plane_distance(const double* origin, const double* normal, const double* point) {
  // The result is signed, positive on the side the normal points to, and a true distance only for
  // a unit normal. With origin (20, 0, 0) and normal (1, 0, 0), the point (0, 0, 0) gives -20.
  const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
  return dot(d, normal);
}

class DatumPlaneFaceChecks : public PlaneMethodTest {};

// Planes that hold the cylinder axis and stand normal or parallel to a planar face. Both need the
// face normal to be across the axis: with the top face the two directions coincide, so no single
// normal plane is defined and no parallel plane can hold the axis.
TEST_F(DatumPlaneFaceChecks, CylinderAxisAndPlanarFace) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at_x(50)));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  struct Case {
    const char* what;
    // Chooses which of the two checks the row runs; their arguments are the same.
    bool normal_to_face;
    FACE_REFERENCE* face;
    int failure;
    double normal[3];
  };
  const Case cases[] = {
      {"normal to the front face", true, block.face("front"), 0, {-1, 0, 0}},  // (0,-1,0) x (0,0,1)
      {"normal to the top face", true, block.face("top"), 670309, {}},
      {"normal to a curved face", true, cyl.face("side"), 670321, {}},
      {"parallel to the front face", false, block.face("front"), 0, {0, -1, 0}},
      {"parallel to the top face", false, block.face("top"), 670309, {}},
      {"parallel to a curved face", false, cyl.face("side"), 670321, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks take the address of a reference pointer, and the row is const, so the pointers
    // are copied into locals first.
    FACE_REFERENCE* side = cyl.face("side");
    FACE_REFERENCE* face = c.face;
    double origin[3], normal[3];
    int failure = -1;
    if (c.normal_to_face)
      check_cyl_nor_dplane_validity(&side, &face, origin, normal, &failure);
    else
      check_cyl_par_dplane_validity(&side, &face, origin, normal, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    // Only x and y are compared, since any point of the axis is a valid origin and its height is
    // left open.
    EXPECT_NEAR(origin[0], 0, 1e-9);  // on the axis
    EXPECT_NEAR(origin[1], 0, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
  // A planar face has no axis.
  FACE_REFERENCE* top = block.face("top");
  FACE_REFERENCE* front = block.face("front");
  double origin[3], normal[3];
  int failure = 0;
  // The second face is one that the table above accepts, so the code must come from the first
  // face, which is planar.
  check_cyl_nor_dplane_validity(&top, &front, origin, normal, &failure);
  EXPECT_EQ(failure, 670306);
}

// Both rejected pairs give 670309 here, while calculate_center_dplane_data answers 670294 for
// planes at an angle and 670292 for a curved face. The two sets of codes must not be mixed up.
TEST_F(DatumPlaneFaceChecks, CentrePlaneNeedsParallelPlanes) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  struct Case {
    const char* what;
    FACE_REFERENCE* a;
    FACE_REFERENCE* b;
    int failure;
  };
  const Case cases[] = {{"top and bottom", block.face("top"), block.face("bottom"), 0},
                        {"left and right", block.face("left"), block.face("right"), 0},
                        {"top and front", block.face("top"), block.face("front"), 670309},
                        {"top and a cylinder", block.face("top"), cyl.face("side"), 670309}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The check takes the pair as one array, so the order of the faces is the order in the row.
    FACE_REFERENCE* faces[2] = {c.a, c.b};
    int failure = -1;
    check_cen_dplane_validity(faces, &failure);
    EXPECT_EQ(failure, c.failure);
  }
}

// Covers both ways to fix the turn of a plane about the cylinder axis: without a direction
// reference, and with an edge or a face that supplies one.
TEST_F(DatumPlaneFaceChecks, PlanesThroughTheAxisOfACylinder) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at_x(50)));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  double origin[3], normal[3], m[9];
  int failure = -1;

  // One face, no feature placement: the local X axis is the normal.
  DATUM_chk_one_cyl_dplane_valid(cyl.face("side"), origin, normal, m, &failure);
  ASSERT_EQ(failure, 0);
  const double x[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(normal, x, 1e-9);
  // The matrix holds its X, Y and Z axes as three rows of three. In this check the cylinder axis
  // is the second row, while the check with a direction reference below puts it in the first.
  EXPECT_VEC_NEAR(m + 3, axis, 1e-9);
  expect_frame(m, normal);
  EXPECT_NEAR(origin[0], 0, 1e-9);
  EXPECT_NEAR(origin[1], 0, 1e-9);

  struct Case {
    const char* what;
    // The direction is passed as a tag and not as a typed reference, so an edge or a face can fill
    // it; 0 stands for none.
    tag_t direction;
    int failure;
  };
  // The top front edge runs along x and the front face normal along -y, both across the z axis.
  // The front right edge runs along z itself and so leaves the turn about the axis open.
  const Case cases[] = {
      {"along an edge across the axis", OM_ask_object_tag(block.edge("top front")), 0},
      {"along a face normal across the axis", OM_ask_object_tag(block.face("front")), 0},
      {"along an edge parallel to the axis", OM_ask_object_tag(block.edge("front right")), 670309},
      {"no direction reference", 0, 671238},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failure = -1;
    DATUM_chk_full_cyl_dplane_valid(cyl.face("side"), c.direction, origin, normal, m, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    // A plane that holds the z axis has a normal without a z component.
    EXPECT_NEAR(normal[2], 0, 1e-12);
    EXPECT_NEAR(dot(normal, normal), 1, 1e-12);
    expect_frame(m, normal);
    EXPECT_NEAR(std::fabs(m[2]), 1, 1e-12);  // X along the axis (Y = normal x axis)
  }
}

// A cylinder has two tangent planes parallel to a given plane along its axis, and two normal to
// it, so which_plane accepts 1 and 2 only. The origin is where the plane touches, and the normal
// points outward from the axis.
TEST_F(DatumPlaneFaceChecks, ParallelAndNormalTangentsByWhichPlane) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at_x(50)));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  struct Case {
    const char* what;
    // Chooses the parameter classes, the type name and the check together; they have to match.
    bool normal_plane;
    FACE_REFERENCE* face;
    int which;
    int failure;
    double x, y;  // origin in the xy plane
    double normal[3];
  };
  // For the right face with normal +x, the parallel planes touch at x = 20 and x = -20. The normal
  // ones touch at y = 20 and y = -20, and the first of them lies along z x x = +y.
  const Case cases[] = {
      {"parallel 1", false, block.face("right"), 1, 0, 20, 0, {1, 0, 0}},
      {"parallel 2", false, block.face("right"), 2, 0, -20, 0, {-1, 0, 0}},
      {"parallel 3", false, block.face("right"), 3, 670309, 0, 0, {}},
      {"parallel 0", false, block.face("right"), 0, 670309, 0, 0, {}},
      {"parallel to the top", false, block.face("top"), 1, 670309, 0, 0, {}},
      {"normal 1", true, block.face("right"), 1, 0, 0, 20, {0, 1, 0}},
      {"normal 2", true, block.face("right"), 2, 0, 0, -20, {0, -1, 0}},
      {"normal -1", true, block.face("right"), -1, 670309, 0, 0, {}},
      {"normal to the top", true, block.face("top"), 1, 670309, 0, 0, {}},
      {"normal to a curved face", true, cyl.face("side"), 1, 670316, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The two branches make method objects of different classes, so just the transform, which both
    // have in common, is carried on to the check.
    OM_object_t* transform;
    if (c.normal_plane) {
      using M = Vorn::TAN_NOR_DPLANE_XFORM_PARMS;
      auto r = Method<Vorn::TAN_NOR_DPLANE_PARMS, M>("TANGENT_NORMAL_DATUM_PLANE");
      OM_set_pointer(r.method, M::tan_frefAttId, cyl.face("side"));
      OM_set_pointer(r.method, M::nor_frefAttId, c.face);
      r.method->which_plane = c.which;
      transform = r.transform;
    } else {
      using M = Vorn::TAN_PAR_DPLANE_XFORM_PARMS;
      auto r = Method<Vorn::TAN_PAR_DPLANE_PARMS, M>("TANGENT_PARALLEL_DATUM_PLANE");
      OM_set_pointer(r.method, M::tan_frefAttId, cyl.face("side"));
      OM_set_pointer(r.method, M::para_frefAttId, c.face);
      r.method->which_plane = c.which;
      transform = r.transform;
    }
    double origin[3], normal[3];
    int failure = -1;
    if (c.normal_plane)
      check_tan_nor_dplane_validity(&transform, origin, normal, &failure);
    else
      check_tan_par_dplane_validity(&transform, origin, normal, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    // The plane touches along a whole line parallel to the axis, so the z of the origin is not
    // compared.
    EXPECT_NEAR(origin[0], c.x, 1e-9);
    EXPECT_NEAR(origin[1], c.y, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

// Solutions 1 and 2 are the outer tangents and 3 and 4 the inner ones. Inner tangents exist only
// while the cylinders are apart: at distance 100 with radii 20 and 10 there are four solutions, at
// distance 30 with radii 20 and 20 just two.
TEST_F(DatumPlaneFaceChecks, TangentToTwoFaces) {
  auto big = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  auto small = fixtures::reference_body(fixtures::make_cylinder(10, 50, fixtures::kMillimetre, at_x(100)));
  auto overlapping = fixtures::reference_body(fixtures::make_cylinder(20, 50, fixtures::kMillimetre, at_x(30)));
  auto ball = fixtures::reference_body(fixtures::make_sphere(10, fixtures::kMillimetre, at_x(100)));
  struct Case {
    const char* what;
    FACE_REFERENCE* second;
    // type2 is the face class stored with the parameters. It must agree with the real face: 4004
    // stored for a cylinder is refused with 670310, even though solution 1 exists.
    int type2, which, failure;
  };
  const Case cases[] = {
      {"outer tangent 1", small.face("side"), 4002, 1, 0},  {"outer tangent 2", small.face("side"), 4002, 2, 0},
      {"inner tangent 3", small.face("side"), 4002, 3, 0},  {"inner tangent 4", small.face("side"), 4002, 4, 0},
      {"beyond four", small.face("side"), 4002, 5, 670311}, {"index 0", small.face("side"), 4002, 0, 670311},
      {"two solutions only", overlapping.face("side"), 4002, 3, 670311},
      {"overlapping, outer", overlapping.face("side"), 4002, 2, 0},
      {"stored type differs", small.face("side"), 4004, 1, 670310},
      {"cylinder and sphere", ball.face("surface"), 4004, 1, 0},
  };
  const double c1[3] = {0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    using M = Vorn::TAN_TAN_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::TAN_TAN_DPLANE_PARMS, M>("TANGENT_TANGENT_DATUM_PLANE");
    OM_set_pointer(r.method, M::face_ref1AttId, big.face("side"));
    OM_set_pointer(r.method, M::face_ref2AttId, c.second);
    r.method->face_type1 = 4002;
    r.method->face_type2 = c.type2;
    r.method->which_plane = c.which;
    double origin[3], normal[3];
    int failure = -1;
    check_tan_tan_dplane_validity(&r.transform, origin, normal, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    EXPECT_NEAR(dot(normal, normal), 1, 1e-9);
    // The plane touches the first cylinder, so it runs parallel to the z axis, and this holds for
    // the sphere row too.
    EXPECT_NEAR(normal[2], 0, 1e-9);
    // Touches both: distance 20 from the first axis and the second face's radius from its centre.
    const double d1 = plane_distance(origin, normal, c1);
    // The overlapping cylinder is centred at x = 30; the small cylinder and the sphere are both at
    // x = 100 with radius 10, so one pair of values serves them.
    const double c2[3] = {c.second == overlapping.face("side") ? 30.0 : 100.0, 0, 0};
    const double d2 = plane_distance(origin, normal, c2);
    EXPECT_NEAR(std::fabs(d1), 20, 1e-6);
    EXPECT_NEAR(std::fabs(d2), c.second == overlapping.face("side") ? 20 : 10, 1e-6);
    // Outer tangents leave both faces on one side, inner ones between them.
    if (c.type2 == 4002) {
      // Equal signs mean that both centres lie on one side: distances -20 and -10 multiply to 200,
      // an outer tangent, while -20 and 10 give -200, an inner one. The product does not depend on
      // the sense of the normal.
      EXPECT_EQ(d1 * d2 > 0, c.which <= 2);
    }
  }
}

// From a point at distance 40 from the axis of a cylinder of radius 20, cos(angle) = 20 / 40, so
// the tangents touch at 60 degrees: x = 10 and y = 17.32 or -17.32. A point at distance 2 is
// inside and has no tangent.
TEST_F(DatumPlaneFaceChecks, TangentThroughAPoint) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  auto outside = fixtures::reference_body(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at_x(40)));
  auto inside = fixtures::reference_body(fixtures::make_block(5, 5, 5, fixtures::kMillimetre, at_x(2)));
  auto block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  struct Case {
    const char* what;
    FACE_REFERENCE* face;
    Vorn::EDGE_REFERENCE* point;
    int which, failure;
  };
  // The start or end of the vertical edge at (40, 0): tangents touch the
  // cylinder at 60 degrees from the point's side.
  const Case cases[] = {
      {"first", cyl.face("side"), outside.edge("front left"), 1, 0},
      {"second", cyl.face("side"), outside.edge("front left"), 2, 0},
      {"third", cyl.face("side"), outside.edge("front left"), 3, 670312},
      {"point inside", cyl.face("side"), inside.edge("front left"), 1, 670309},
      {"planar face", block.face("top"), outside.edge("front left"), 1, 670310},
  };
  const double s = std::sqrt(3.0) / 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    using M = Vorn::TAN_PNT_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::TAN_PNT_DPLANE_PARMS, M>("TANGENT_POINT_DATUM_PLANE");
    OM_set_pointer(r.method, M::face_refAttId, c.face);
    OM_set_pointer(r.method, M::edge_refAttId, c.point);
    // Point 3 is an end of the edge. The edge is vertical, so either end would give the same
    // tangents to this cylinder.
    r.method->what_point = 3;
    r.method->which_plane = c.which;
    double origin[3], normal[3];
    int failure = -1;
    check_tan_poi_dplane_validity(&r.transform, origin, normal, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    EXPECT_NEAR(origin[0], 10, 1e-6);
    // The absolute value leaves open which of the two solutions is above the x axis; only the pair
    // of touching points is fixed.
    EXPECT_NEAR(std::fabs(origin[1]), 20 * s, 1e-6);
    EXPECT_NEAR(normal[0], 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(normal[1]), s, 1e-9);
  }
}

// Through a point outside a cone: each plane holds the point and touches
// the cone at its origin; normal to a planar face: the candidates turned by
// the half-angle about the face normal.
TEST_F(DatumPlaneFaceChecks, TangentsOfACone) {
  // The half-angle is in radians, as std::tan and std::cos below need it.
  const double half = 0.5;
  auto cone = fixtures::reference_body(fixtures::make_cone(30, half, 20));
  auto post = fixtures::reference_body(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at_x(60)));
  auto block = fixtures::reference_body(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at_x(100)));
  int face = 0, error = 0, kind = 0;
  double p[3], a[3], r0 = 0, angle = 0;
  get_face_ref_data(cone.face("surface"), &face, p, a, &r0, &angle, &kind, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(kind, 4003);
  EXPECT_NEAR(angle, half, 1e-12);
  // The position and the radius come back in metres and are scaled to the millimetres of the part,
  // in which the checks give their origins. The axis is a unit direction and the angle has no
  // length in it, so neither is scaled.
  for (double& c : p) c *= 1000;
  r0 *= 1000;
  // Here the end of the post's edge does matter: a tangent plane of a cone leans against the axis,
  // so it would not hold the other end of a vertical edge as well.
  const double point[3] = {60, 0, 0};
  for (int which = 1; which <= 2; ++which) {
    SCOPED_TRACE(which);
    using M = Vorn::TAN_PNT_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::TAN_PNT_DPLANE_PARMS, M>("TANGENT_POINT_DATUM_PLANE");
    OM_set_pointer(r.method, M::face_refAttId, cone.face("surface"));
    OM_set_pointer(r.method, M::edge_refAttId, post.edge("front left"));
    r.method->what_point = 3;
    r.method->which_plane = which;
    double origin[3], normal[3];
    int failure = -1;
    check_tan_poi_dplane_validity(&r.transform, origin, normal, &failure);
    ASSERT_EQ(failure, 0);
    EXPECT_NEAR(dot(normal, normal), 1, 1e-9);
    EXPECT_NEAR(plane_distance(origin, normal, point), 0, 1e-6);
    // The origin lies on the cone: its distance from the axis is the radius at its height.
    const double h = (origin[0] - p[0]) * a[0] + (origin[1] - p[1]) * a[1] + (origin[2] - p[2]) * a[2];
    // Leaves out the z component, which is right only because the axis stands along z; a tilted
    // cone would need all three.
    const double radial = std::hypot(origin[0] - p[0] - h * a[0], origin[1] - p[1] - h * a[1]);
    // The radius is r0 at p and grows by tan(half), about 0.546, for each millimetre along the
    // axis direction.
    EXPECT_NEAR(radial, r0 + h * std::tan(half), 1e-6);
  }

  using M = Vorn::TAN_NOR_DPLANE_XFORM_PARMS;
  // cos(0.5) is about 0.878 and sin(0.5) about 0.479, so both expected normals have length 1 and
  // the same z component.
  const double c = std::cos(half), s = std::sin(half);
  const double want[2][3] = {{0, c, s}, {0, -c, s}};  // (0, +-1, 0) turned by +-s about x
  for (int which = 1; which <= 2; ++which) {
    SCOPED_TRACE(which);
    auto r = Method<Vorn::TAN_NOR_DPLANE_PARMS, M>("TANGENT_NORMAL_DATUM_PLANE");
    OM_set_pointer(r.method, M::tan_frefAttId, cone.face("surface"));
    OM_set_pointer(r.method, M::nor_frefAttId, block.face("right"));
    r.method->which_plane = which;
    double origin[3], normal[3];
    int failure = -1;
    check_tan_nor_dplane_validity(&r.transform, origin, normal, &failure);
    ASSERT_EQ(failure, 0);
    EXPECT_VEC_NEAR(normal, want[which - 1], 1e-9);
    // The plane touches at the height of p, where the radius is r0, on the +y side for the first
    // solution and on the -y side for the second.
    EXPECT_NEAR(origin[1], which == 1 ? r0 : -r0, 1e-9);
  }
}

// These checks look at a face alone, without a point or second face. The point check answers 0 for
// the cylinder and the cone and 2 for the sphere and the plane; the other check accepts all four
// and reports their class.
TEST_F(DatumPlaneFaceChecks, QuickFaceTests) {
  auto block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  auto cone = fixtures::reference_body(fixtures::make_cone(30, 0.5, 20));
  auto ball = fixtures::reference_body(fixtures::make_sphere(10));
  struct Case {
    FACE_REFERENCE* face;
    int point_result, face_class;
  };
  const Case cases[] = {{cyl.face("side"), 0, 4002},
                        {cone.face("surface"), 0, 4003},
                        {ball.face("surface"), 2, 4004},
                        {block.face("top"), 2, 4001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face_class);
    FACE_REFERENCE* face = c.face;
    int result = -1, face_class = 0, failure = -1;
    check_tan_poi_dplane(&face, nullptr, &result);
    EXPECT_EQ(result, c.point_result);
    check_tan_tan_dplane(&face_class, &face, nullptr, &failure);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(face_class, c.face_class);
  }
  // The check gets the address of a null pointer, not a null address, and answers 2, as for a face
  // that does not suit.
  FACE_REFERENCE* none = nullptr;
  int result = -1;
  check_tan_poi_dplane(&none, nullptr, &result);
  EXPECT_EQ(result, 2);
}

// An offset plane counts as referring to itself when its face reference is its own plane, and also
// when it has no face reference at all.
TEST_F(DatumPlaneFaceChecks, SelfReferencingOffsetPlane) {
  auto block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  // The table names the kind of face instead of holding a reference, because a reference to the
  // record's own plane can only be made once the loop has created that record.
  enum Face { kNone, kBlockFace, kOwnPlane };
  struct Case {
    const char* what;
    const char* type;
    Face face;
    bool self;
  };
  const Case cases[] = {{"no face reference", "DATUM_PLANE", kNone, true},
                        {"a block face", "DATUM_PLANE", kBlockFace, false},
                        {"its own plane", "DATUM_PLANE", kOwnPlane, true},
                        {"not a datum plane", "DATUM_AXIS", kNone, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    using M = Vorn::OFFSET_PLANE_XFORM_PARMS;
    // The method class is the same in each row, so the last row differs from the first just by its
    // type name, and that alone turns the answer to false.
    auto r = Method<Vorn::DATUM_PLANE_PARMS, M>(c.type);
    const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The record is given its plane first, because the own-plane row then creates a face reference
    // from that same record.
    GivePlane(r.record, origin, frame);
    if (c.face == kBlockFace) OM_set_pointer(r.method, M::face_refAttId, block.face("top"));
    if (c.face == kOwnPlane) OM_set_pointer(r.method, M::face_refAttId, FREF_create_dplane_fref(r.record));
    EXPECT_EQ(is_self_offset_dplane(r.record), c.self);
  }
  EXPECT_FALSE(is_self_offset_dplane(nullptr));
}

TEST_F(DatumPlaneFaceChecks, FrenetPlaneByFrenetType) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // 1 to 6 are the valid types; 0 and 7 are the values just outside the range at either end.
  for (const int type : {1, 2, 3, 4, 5, 6, 0, 7}) {
    SCOPED_TRACE(type);
    Vorn::FEATURE_RECORD* record = nullptr;
    // The reference and the curve parameter sit directly in the feature's parameters here, with no
    // transform or method object between, so the Method helper is not used.
    ASSERT_EQ(CM_create_frec(Vorn::FRENET_DPLANE_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, "FRENET_DATUM_PLANE");
    OM_object_t* parms = FREC_ask_parms(record);
    auto* p = static_cast<Vorn::FRENET_DPLANE_PARMS*>(parms);
    OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::grefAttId, OM_ask_object_tag(block.edge("top front")));
    OM_set_pointer(parms, Vorn::FRENET_DPLANE_PARMS::curve_parameterAttId, Exp("50"));
    p->frenet_type = static_cast<short>(type);
    double point[3], t[3], n[3], b[3], frame[9];
    int failure = -1;
    // A straight edge has no curvature to fix its normal, so the expected vectors are taken from
    // this call and not written as numbers. It must succeed for types 0 and 7 too, which leaves
    // the type as the reason for the failure below.
    frenet_dplane_ask_frame(record, point, t, n, b, frame, &failure);
    ASSERT_EQ(failure, 0);
    double origin[3], normal[3], m[9];
    DATUM_chk_frenet_dplane_valid(record, origin, normal, m, &failure);
    if (type < 1 || type > 6) {
      EXPECT_EQ(failure, 670331);
      continue;
    }
    ASSERT_EQ(failure, 0);
    // Types 4 to 6 repeat the three vectors with the sign reversed: type 5 reads entry 4, which is
    // n, and negates it.
    const double* z[6] = {t, n, b, t, n, b};
    const double sign = type > 3 ? -1.0 : 1.0;
    const double want[3] = {sign * z[type - 1][0], sign * z[type - 1][1], sign * z[type - 1][2]};
    EXPECT_VEC_NEAR(origin, point, 1e-9);
    EXPECT_VEC_NEAR(normal, want, 1e-9);
    // The third row of the matrix is the Z axis and must equal the plane normal.
    EXPECT_VEC_NEAR(m + 6, normal, 1e-9);
    if (type == 5) { EXPECT_VEC_NEAR(m, t, 1e-9); }  // -N as normal keeps T as X
  }
}

}  // namespace
