// Datum plane checks through axes, edges, cylinder axes and points, on a
// millimetre part.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_line_planes.h"
#include "datums/datum_plane_line_checks.h"
#include "plane_line_fixture.h"

namespace {

using namespace plane_lines;
using Vorn::EDGE_REFERENCE;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;

using DatumPlaneLineChecks = PlaneLineTest;

const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};
const double kNowhere[3] = {0, 0, 0};

// Record kinds of the line-pair checks.
enum RecordKind { kNone, kOld, kOldStrict, kNew };

TEST_F(DatumPlaneLineChecks, TwoDatumAxes) {
  struct Case {
    const char* what;
    RecordKind record;
    double a1[6], a2[6];
    int code;
    double origin[3], normal[3];
  };
  const Case cases[] = {
      // Meeting at the first axis's start, the second running towards it:
      // older records keep the normal of the two-line plane, newer ones take
      // the cross product of the directions.
      {"meet, old", kOld, {0, 0, 0, 10, 0, 0}, {0, 10, 0, 0, 0, 0}, 0, {0, 0, 0}, {0, 0, 1}},
      {"meet, new", kNew, {0, 0, 0, 10, 0, 0}, {0, 10, 0, 0, 0, 0}, 0, {0, 0, 0}, {0, 0, -1}},
      {"meet, no record", kNone, {0, 0, 0, 10, 0, 0}, {0, 10, 0, 0, 0, 0}, 0, {0, 0, 0}, {0, 0, -1}},
      // Parallel: the newer normal comes from the first direction and the way
      // across, not from the zero cross product.
      {"parallel, new", kNew, {0, 0, 0, 10, 0, 0}, {0, -5, 0, 10, -5, 0}, 0, {0, 0, 0}, {0, 0, -1}},
      {"parallel, old", kOld, {0, 0, 0, 10, 0, 0}, {0, -5, 0, 10, -5, 0}, 0, {0, 0, 0}, {0, 0, -1}},
      {"skew", kNone, {0, 0, 0, 10, 0, 0}, {0, 5, 3, 0, 6, 3}, 670317, {}, {}},
      {"same line", kNew, {0, 0, 0, 10, 0, 0}, {20, 0, 0, 30, 0, 0}, 670318, {}, {}},
      // The far point 2e-10 off the plane of the first line and the near point.
      {"slightly off, strict record", kOldStrict, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 2e-10}, 670317, {}, {}},
      {"slightly off, lenient record", kOld, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 2e-10}, 0, {0, 0, 0}, {0, 0, 1}},
      {"slightly off, no record", kNone, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 2e-10}, 670317, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* axes[2] = {DatumAxis(c.a1, c.a1 + 3), DatumAxis(c.a2, c.a2 + 3)};
    FEATURE_RECORD* record = c.record == kNone        ? nullptr
                             : c.record == kOld       ? Record(0, 0)
                             : c.record == kOldStrict ? Record(0x80, 0)
                                                      : Record(0x80, 4);
    double origin[3], normal[3];
    int failure = -1;
    check_axi_axi_dplane_validity(record, axes, origin, normal, &failure);
    ASSERT_EQ(failure, c.code);
    if (c.code) continue;
    EXPECT_VEC_NEAR(origin, c.origin, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

TEST_F(DatumPlaneLineChecks, AxesOfCylinders) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  fixtures::Placement beside;
  beside.origin[0] = 100;
  auto parallel = fixtures::reference_body(fixtures::make_cylinder(10, 30, fixtures::kMillimetre, beside));
  fixtures::Placement across;
  across.origin[1] = 50;
  across.origin[2] = 100;
  across.axis[0] = 1, across.axis[2] = 0;
  across.ref[0] = 0, across.ref[1] = 1;
  auto skew = fixtures::reference_body(fixtures::make_cylinder(10, 30, fixtures::kMillimetre, across));
  fixtures::Placement above;
  above.origin[2] = 80;
  auto coaxial = fixtures::reference_body(fixtures::make_cylinder(5, 10, fixtures::kMillimetre, above));

  struct Case {
    const char* what;
    FACE_REFERENCE* other;
    int code;
  };
  const Case cases[] = {
      {"parallel", parallel.face("side"), 0},
      {"skew", skew.face("side"), 670317},
      {"coaxial", coaxial.face("side"), 670318},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FACE_REFERENCE* cyls[2] = {cyl.face("side"), c.other};
    double origin[3], normal[3];
    int failure = -1;
    check_cyl_cyl_dplane_validity(nullptr, cyls, origin, normal, &failure);
    ASSERT_EQ(failure, c.code);
    if (c.code == 0) {
      // Both axes lie in the plane y = 0.
      expect_plane(origin, normal, kNowhere, kY);
      EXPECT_NEAR(dot(normal, normal), 1.0, 1e-12);
    }
  }

  // An axis meeting the cylinder's axis at the origin spans y = 0 too; one
  // along the axis coincides with it.
  const double s[3] = {0, 0, 0}, e[3] = {10, 0, 0}, up[3] = {0, 0, 70};
  EDGE_REFERENCE* crossing = DatumAxis(s, e);
  EDGE_REFERENCE* along = DatumAxis(s, up);
  FACE_REFERENCE* side = cyl.face("side");
  double origin[3], normal[3];
  int failure = -1;
  check_axi_cyl_dplane_validity(Record(0, 4), &crossing, &side, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_VEC_NEAR(origin, kNowhere, 1e-9);
  expect_plane(origin, normal, kNowhere, kY);
  check_axi_cyl_dplane_validity(nullptr, &along, &side, origin, normal, &failure);
  EXPECT_EQ(failure, 670318);
  // A face without an axis.
  FACE_REFERENCE* top = cyl.face("top");
  check_axi_cyl_dplane_validity(nullptr, &crossing, &top, origin, normal, &failure);
  EXPECT_EQ(failure, 670306);
}

TEST_F(DatumPlaneLineChecks, AxisAndPoint) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  const double s2[3] = {50, 0, 0}, e2[3] = {50, 0, 10};
  EDGE_REFERENCE* z_axis = DatumAxis(s, e);
  EDGE_REFERENCE* through_point = DatumAxis(s2, e2);
  // The middle of the top front edge is (50, 0, 40).
  EDGE_REFERENCE* edge = block.edge("top front");
  double origin[3] = {-1, -1, -1}, normal[3];
  int failure = -1;
  check_axi_poi_dplane_validity(&z_axis, &edge, 2, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_VEC_NEAR(origin, kNowhere, 1e-9);
  EXPECT_VEC_NEAR(normal, kY, 1e-9);

  check_axi_poi_dplane_validity(&through_point, &edge, 2, origin, normal, &failure);
  EXPECT_EQ(failure, 670320);
  // The origin is the axis point even then.
  EXPECT_VEC_NEAR(origin, s2, 1e-9);
  // A code that does not apply to the point reference.
  check_axi_poi_dplane_validity(&z_axis, &edge, 1, origin, normal, &failure);
  EXPECT_NE(failure, 0);

  FACE_REFERENCE* side = cyl.face("side");
  check_cyl_poi_dplane_validity(&side, 2, &edge, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(origin[0], 0, 1e-9);
  EXPECT_NEAR(origin[1], 0, 1e-9);
  expect_plane(origin, normal, kNowhere, kY);
  // The centre of the top circle lies on the cylinder's axis.
  EDGE_REFERENCE* circle = cyl.edge("top circle");
  check_cyl_poi_dplane_validity(&side, 1, &circle, origin, normal, &failure);
  EXPECT_EQ(failure, 670320);
}

TEST_F(DatumPlaneLineChecks, EdgeAndPoint) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // Its top circle lies in the block's top plane z = 40.
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 40));
  EDGE_REFERENCE* freeform = CurvedFreeformEdge();

  const double top_z[3] = {0, 0, 40};
  const double front_back[3] = {0, 40 / std::sqrt(5200.0), 60 / std::sqrt(5200.0)};
  struct Case {
    const char* what;
    EDGE_REFERENCE* edge;
    EDGE_REFERENCE* point;
    int what_point;
    int code;
    const double* on_plane;
    const double* normal;
  };
  const double top_front_mid[3] = {50, 0, 40};
  const Case cases[] = {
      // The line y = 0, z = 40 and the middle (50, 60, 0) of the bottom back edge.
      {"line and point", block.edge("top front"), block.edge("bottom back"), 2, 0, top_front_mid, front_back},
      {"point on the line", block.edge("top front"), block.edge("top front"), 2, 670325, nullptr, nullptr},
      {"circle and its centre", cyl.edge("top circle"), cyl.edge("top circle"), 1, 0, top_z, kZ},
      {"circle and a point in its plane", cyl.edge("top circle"), block.edge("top front"), 2, 0, top_z, kZ},
      {"circle and a point off its plane", cyl.edge("top circle"), block.edge("bottom back"), 2, 670328, nullptr,
       nullptr},
      {"free-form edge", freeform, block.edge("top front"), 2, 670297, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* edge = c.edge;
    EDGE_REFERENCE* point = c.point;
    double origin[3], normal[3];
    int failure = -1;
    check_edg_poi_dplane_validity(&edge, c.what_point, &point, origin, normal, &failure);
    ASSERT_EQ(failure, c.code);
    if (c.code) continue;
    expect_plane(origin, normal, c.on_plane, c.normal);
    EXPECT_NEAR(dot(normal, normal), 1.0, 1e-12);
    if (c.normal == kZ) { EXPECT_VEC_NEAR(origin, top_z, 1e-9); }
  }
}

TEST_F(DatumPlaneLineChecks, EdgeAndAxis) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const double top_front[3] = {50, 0, 40};
  const double centre[3] = {0, 0, 50};
  const double corner[3] = {0, 0, 40};
  const double minus_z[3] = {0, 0, -1};
  struct Case {
    const char* what;
    EDGE_REFERENCE* edge;
    double axis[6];
    int code;
    const double* on_plane;
    const double* plane_normal;  // either sense
    const double* origin;        // when it is fixed
    const double* normal;        // when sense and length are fixed
  };
  const Case cases[] = {
      // The top front edge runs between (0, 0, 40) and (100, 0, 40).
      {"shared end", block.edge("top front"), {0, 0, 40, 0, -10, 40}, 0, corner, kZ, corner, minus_z},
      {"crossing", block.edge("top front"), {50, -10, 40, 50, -5, 40}, 0, top_front, kZ, nullptr, nullptr},
      {"axis starting on the edge", block.edge("top front"), {50, 0, 40, 50, 10, 40}, 0, top_front, kZ, nullptr,
       nullptr},
      {"parallel", block.edge("top front"), {0, 0, 0, 10, 0, 0}, 0, top_front, kY, nullptr, nullptr},
      {"edge on the axis", block.edge("top front"), {20, 0, 40, 30, 0, 40}, 670324, nullptr, nullptr, nullptr,
       nullptr},
      {"skew", block.edge("top front"), {0, 10, 0, 0, 10, 10}, 670319, nullptr, nullptr, nullptr, nullptr},
      {"through the centre in the circle's plane", cyl.edge("top circle"), {0, 0, 50, 10, 0, 50}, 0, centre, kZ,
       centre, nullptr},
      {"through the centre, normal to the circle", cyl.edge("top circle"), {0, 0, 50, 0, 0, 60}, 670319, nullptr,
       nullptr, nullptr, nullptr},
      {"off the centre in the circle's plane", cyl.edge("top circle"), {30, 0, 50, 30, 10, 50}, 0, centre, kZ,
       centre, nullptr},
      {"off the circle's plane", cyl.edge("top circle"), {30, 0, 0, 30, 10, 10}, 670319, nullptr, nullptr, nullptr,
       nullptr},
      {"free-form edge", CurvedFreeformEdge(), {0, 0, 0, 0, 0, 10}, 670297, nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* edge = c.edge;
    EDGE_REFERENCE* axis = DatumAxis(c.axis, c.axis + 3);
    double origin[3], normal[3];
    int failure = -1;
    check_edg_axi_dplane_validity(&edge, &axis, origin, normal, &failure);
    ASSERT_EQ(failure, c.code);
    if (c.code) continue;
    expect_plane(origin, normal, c.on_plane, c.plane_normal);
    if (c.origin) { EXPECT_VEC_NEAR(origin, c.origin, 1e-9); }
    if (c.normal) { EXPECT_VEC_NEAR(normal, c.normal, 1e-9); }
  }

  // A datum axis is no edge of a body.
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  EDGE_REFERENCE* datum = DatumAxis(s, e);
  EDGE_REFERENCE* axis = DatumAxis(e, s);
  double origin[3], normal[3];
  int failure = 0;
  check_edg_axi_dplane_validity(&datum, &axis, origin, normal, &failure);
  EXPECT_EQ(failure, 670305);

  // The top front edge meets the cylinder's axis at (0, 0, 40): plane y = 0.
  FACE_REFERENCE* side = cyl.face("side");
  EDGE_REFERENCE* edge = block.edge("top front");
  check_edg_cyl_dplane_validity(&side, &edge, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  expect_plane(origin, normal, top_front, kY);
  // The block's back right edge (x = 100, y = 60) runs beside the axis.
  EDGE_REFERENCE* back_right = block.edge("back right");
  check_edg_cyl_dplane_validity(&side, &back_right, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  const double diagonal[3] = {0.6 / std::sqrt(1.36), -1.0 / std::sqrt(1.36), 0};
  expect_plane(origin, normal, kNowhere, diagonal);
}

TEST_F(DatumPlaneLineChecks, TwoEdges) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  auto quarter = QuarterCylinder(30, 20);
  fixtures::Placement away;
  away.origin[0] = 200;
  auto other = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, away));

  const double corner[3] = {100, 0, 40};
  const double diagonal[3] = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  const double on_diagonal[3] = {30, 0, 0};
  const double circle_centre[3] = {0, 0, 50};
  struct Case {
    const char* what;
    EDGE_REFERENCE* e1;
    EDGE_REFERENCE* e2;
    int code;
    const double* on_plane;
    const double* normal;
  };
  const Case cases[] = {
      {"lines with a shared vertex", block.edge("top front"), block.edge("front right"), 0, corner, kY},
      {"parallel lines", block.edge("top front"), block.edge("bottom front"), 0, corner, kY},
      {"parallel lines of a curved sheet", quarter.edge("start line"), quarter.edge("end line"), 0, on_diagonal,
       diagonal},
      {"skew lines", block.edge("top front"), block.edge("back right"), 670299, nullptr, nullptr},
      {"the same line", block.edge("top front"), block.edge("top front"), 670298, nullptr, nullptr},
      {"edges of two bodies", block.edge("top front"), other.edge("top front"), 670305, nullptr, nullptr},
      {"two parallel full circles", cyl.edge("top circle"), cyl.edge("bottom circle"), 670299, nullptr, nullptr},
      {"full circle and a crossing line", cyl.edge("top circle"), cyl.edge("seam"), 670299, nullptr, nullptr},
      {"crossing line and a full circle", cyl.edge("seam"), cyl.edge("top circle"), 670299, nullptr, nullptr},
      {"arc and a line across its plane", quarter.edge("bottom arc"), quarter.edge("start line"), 670299, nullptr,
       nullptr},
      {"arcs in parallel planes", quarter.edge("bottom arc"), quarter.edge("top arc"), 670299, nullptr, nullptr},
      // Both closed, on one plane.
      {"a circle and itself", cyl.edge("top circle"), cyl.edge("top circle"), 0, circle_centre, kZ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* edges[2] = {c.e1, c.e2};
    double origin[3], normal[3];
    int failure = -1;
    check_edg_edg_dplane_validity(edges, origin, normal, &failure);
    ASSERT_EQ(failure, c.code);
    if (c.code) continue;
    EXPECT_NEAR(dot(normal, normal), 1.0, 1e-12);
    expect_plane(origin, normal, c.on_plane, c.normal);
  }

  // The shared vertex is the origin; the normal follows the two other ends.
  EDGE_REFERENCE* edges[2] = {block.edge("top front"), block.edge("front right")};
  double origin[3], normal[3];
  int failure = -1;
  check_edg_edg_dplane_validity(edges, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_VEC_NEAR(origin, corner, 1e-9);
  const double minus_y[3] = {0, -1, 0};
  EXPECT_VEC_NEAR(normal, minus_y, 1e-9);
}

TEST_F(DatumPlaneLineChecks, ThreePoints) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  EDGE_REFERENCE* front = block.edge("top front");
  EDGE_REFERENCE* back = block.edge("top back");
  struct Case {
    const char* what;
    int what_points[3];
    EDGE_REFERENCE* points[3];
    bool fails;
    int code;
  };
  const Case cases[] = {
      {"a plane", {3, 4, 2}, {front, front, back}, false, 0},
      {"on one line", {3, 4, 2}, {front, front, front}, false, 670309},
      {"the same point twice", {2, 2, 3}, {front, front, back}, false, 670309},
      {"a point query that fails", {3, 1, 2}, {front, front, back}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* points[3] = {c.points[0], c.points[1], c.points[2]};
    int failure = -1;
    check_3po_dplane_validity(c.what_points, points, &failure);
    if (c.fails) {
      EXPECT_NE(failure, 0);
      EXPECT_NE(failure, 670309);
    } else {
      EXPECT_EQ(failure, c.code);
    }
  }
}

TEST_F(DatumPlaneLineChecks, EdgeAnglePlaneEdge) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const FREF_face_label_s_t label = {nullptr, 7, 0};
  FACE_REFERENCE* unbound = FREF_create_fref(&label);
  struct Case {
    const char* what;
    EDGE_REFERENCE* edge;
    FACE_REFERENCE* face;
    int code;
  };
  const Case cases[] = {
      {"edge parallel to the plane", block.edge("top front"), block.face("top"), 0},
      {"edge in another plane, parallel", block.edge("bottom back"), block.face("top"), 0},
      {"edge along the normal", block.edge("front right"), block.face("top"), 670323},
      {"circle", cyl.edge("top circle"), block.face("top"), 670322},
      {"curved face", block.edge("top front"), cyl.face("side"), 670321},
      {"face that cannot be read", block.edge("top front"), unbound, 670321},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EDGE_REFERENCE* edge = c.edge;
    FACE_REFERENCE* face = c.face;
    int failure = -1;
    check_eref_ang_dplane_validity(&edge, &face, &failure);
    EXPECT_EQ(failure, c.code);
  }
}

}  // namespace
