// Distance to kernel edges, array reversal, body transforms, sections at a
// singular corner and normal curvature.

#include <cmath>
#include <vector>

#include "fixtures/kernel_fixtures.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsPartGeometry = fixtures::MillimetrePart;

namespace {

// Nearest point of an edge's curve: foot and distance (kernel units).
void edge_foot(int edge, const double p[3], double foot[3], double* distance) {
  double t, tangent[3];
  bool sense;
  // A failed ASSERT leaves only this helper, not the test that called it. The caller then goes on
  // with whatever foot and distance hold.
  ASSERT_EQ(OPTCRV_ask_dist_pt_to_kv_edge(p, edge, &t, foot, tangent, distance, &sense), 0);
}

}  // namespace

TEST_F(UtilsPartGeometry, DistanceToKernelEdgeRangesTheWholeCurve) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  // Two edges run along x and one along z, so the sideways shift below acts differently on them.
  for (const char* name : {"top front", "top back", "front left"}) {
    const int edge = block.edge(name);
    VX_VECTOR_s ends[2];
    int curve, cls;
    VX_INTERVAL_s interval;
    logical s;
    ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &s), 0);
    // A point beyond the edge's end along its line: the foot lies on the line, off the edge.
    const double dir[3] = {ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z};
    // Lies one edge length past the end, plus 0.004 m in x. For the edges along x the shift stays
    // on their line, while for the vertical edge it moves the point 4 mm off the line.
    const double p[3] = {ends[1].x + dir[0] + 0.004, ends[1].y + dir[1], ends[1].z + dir[2]};
    double t, foot[3], tangent[3], distance;
    bool sense;
    ASSERT_EQ(OPTCRV_ask_dist_pt_to_kv_edge(p, edge, &t, foot, tangent, &distance, &sense), 0) << name;
    EXPECT_EQ(sense, static_cast<bool>(s));
    // The dot product of a unit tangent with the edge vector equals the edge's length. A tangent
    // that followed a reversed curve would give the negative length.
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // The tangent runs along the edge, start to end.
    EXPECT_NEAR(tangent[0] * dir[0] + tangent[1] * dir[1] + tangent[2] * dir[2], len, 1e-12) << name;
    EXPECT_NEAR(distance, std::fabs(dir[0]) > 0 ? 0.0 : 0.004, 1e-9) << name;
  }
  double t, foot[3], tangent[3], distance;
  bool sense;
  const double p[3] = {0, 0, 0};
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_ask_dist_pt_to_kv_edge(p, 0, &t, foot, tangent, &distance, &sense), 2);
  EXPECT_TRUE(logged_since(mark, "VX_EDGE_ask_geometry"));
  // Even on failure the distance is written: 1e19 stands for no result, so a search for the
  // smallest distance would not choose it.
  EXPECT_EQ(distance, 1e19);
}

TEST_F(UtilsPartGeometry, ReversalOfParametersPointsAndTangents) {
  std::vector<double> parms = {0, 1, 3}, points = {0, 0, 0, 1, 1, 1, 2, 2, 2}, tangents = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // With flag 1 the order is reversed and the tangents are also negated, since the curve is now
  // traced the other way: the last tangent (0, 0, 1) comes first as (0, 0, -1).
  OPTCRV_reverse_parms_pts_tans(1, 3, parms.data(), points.data(), tangents.data());
  EXPECT_EQ(parms, (std::vector<double>{3, 1, 0}));
  EXPECT_EQ(points, (std::vector<double>{2, 2, 2, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(tangents, (std::vector<double>{0, 0, -1, 0, -1, 0, -1, 0, 0}));
  double one[3] = {1, 2, 3};
  // One element leaves nothing to swap, yet its tangent still changes sign. Null arrays are
  // skipped.
  OPTCRV_reverse_parms_pts_tans(1, 1, nullptr, nullptr, one);
  EXPECT_EQ(std::vector<double>(one, one + 3), (std::vector<double>{-1, -2, -3}));
  // Applies the reversal to the already reversed parameters, 3, 1, 0, and so restores 0, 1, 3.
  // Flag 0 does not switch off the reordering.
  OPTCRV_reverse_parms_pts_tans(0, 3, parms.data(), nullptr, nullptr);
  EXPECT_EQ(parms, (std::vector<double>{0, 1, 3}));
}

TEST_F(UtilsPartGeometry, BodyTransformsByMatrixAndCoordinateSystem) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int edge = block.edge("top front");  // from (0, 0, 30) mm along x
  const double probe[3] = {0.0, 0.0, 0.0};
  double before[3], after[3], d;
  // The edge runs along x, so the foot of the origin on its line is (0, 0, 0.030) in metres. Its y
  // and z show any movement of the body.
  edge_foot(edge, probe, before, &d);
  // Row-vector motion: the translation in the fourth row.
  const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.0, 0.005, 0.002, 1};
  ASSERT_EQ(OPTCRV_transform_body(1e-6, shift, block.body), 0);
  edge_foot(edge, probe, after, &d);
  EXPECT_NEAR(after[1] - before[1], 0.005, 1e-12);
  EXPECT_NEAR(after[2] - before[2], 0.002, 1e-12);
  // A system at (0, 0, 10) mm whose x axis is y: the kernel rows are its axes.
  CSYS_s csys = {{0, 0, 10}, {0, 1, 0, -1, 0, 0, 0, 0, 1}};
  // Each new coordinate is an axis of the system dotted with the old point, plus the origin. From
  // (0, 0.005, 0.032) this gives x = 0.005 and z = 0.032 + 0.010 = 0.042. The origin is given in
  // millimetres and must be converted to metres on the way.
  ASSERT_EQ(OPTCRV_transform_body_with_csys(&csys, block.body), 0);
  double turned[3];
  edge_foot(edge, probe, turned, &d);
  EXPECT_NEAR(turned[0], after[1], 1e-12);
  EXPECT_NEAR(turned[2], after[2] + 0.010, 1e-12);
  const double singular[16] = {0};
  // A matrix that cannot be inverted is refused with 1, and the foot measured afterwards shows
  // that the body has not moved.
  EXPECT_EQ(OPTCRV_transform_body(1e-6, singular, block.body), 1);
  double same[3];
  edge_foot(edge, probe, same, &d);
  EXPECT_VEC_NEAR(same, turned, 1e-12);
}

TEST_F(UtilsPartGeometry, SectionNormalsAtSingularCorner) {
  // Two straight pieces turn from x to y at (1, 0, 0), parameter 0.5. Both lie in z = 0, so the
  // corner's normal is along z.
  CurveOwner corner(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0.5}));
  // Where a section is computed it is z crossed with the reference: x gives (0, 1, 0) and y gives
  // (-1, 0, 0). The plane vector (0, 0, 2) shows that its length does not matter. In the last two
  // rows the section and rotated vectors stay zero and side stays 'n'.
  struct Case {
    double reference[3], plane[3];
    bool parallel, accepted, perpendicular;
    char side;
    double section[3], rotated[3];
  } cases[] = {
      {{1, 0, 0}, {0, 0, 0}, false, true, true, 'r', {0, 1, 0}, {1, 0, 0}},
      {{0, 1, 0}, {0, 0, 2}, false, true, true, 'l', {-1, 0, 0}, {0, -1, 0}},
      {{0, 0, 0}, {0, 0, 1}, false, true, false, 'n', {0, 0, 0}, {0, 0, 0}},  // z: not perpendicular
      {{1, 0, 0}, {1, 0, 0}, false, false, false, 'n', {0, 0, 0}, {0, 0, 0}},  // plane refused
  };
  for (const Case& c : cases) {
    double ref[3] = {c.reference[0], c.reference[1], c.reference[2]}, plane[3] = {c.plane[0], c.plane[1], c.plane[2]};
    double l[3], r[3], n[3], section[3], rotated[3];
    bool parallel, accepted, perpendicular, computed;
    char side;
    ASSERT_EQ(OPTCRV_compute_section_normals_at_singular_corner(1.0, corner.get(), 0.5, ref, plane, l, r, n, &parallel,
                                                                &accepted, &perpendicular, &computed, &side, section,
                                                                rotated),
              0);
    EXPECT_EQ(parallel, c.parallel);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(perpendicular, c.perpendicular);
    EXPECT_EQ(computed, c.perpendicular);
    EXPECT_EQ(side, c.side);
    EXPECT_VEC_NEAR(section, c.section, 1e-9);
    EXPECT_VEC_NEAR(rotated, c.rotated, 1e-9);
  }
  // A smooth place: only the tangents-parallel flag.
  double ref[3] = {1, 0, 0}, plane[3] = {0, 0, 0}, l[3], r[3], n[3], section[3], rotated[3];
  bool parallel, accepted, perpendicular, computed;
  char side;
  // Parameter 0.25 is inside the first straight piece, where the tangents on both sides agree. The
  // call succeeds, but the section is not computed, although the same reference works at the
  // corner.
  EXPECT_EQ(OPTCRV_compute_section_normals_at_singular_corner(1.0, corner.get(), 0.25, ref, plane, l, r, n, &parallel,
                                                              &accepted, &perpendicular, &computed, &side, section,
                                                              rotated),
            0);
  EXPECT_TRUE(parallel);
  EXPECT_FALSE(accepted || perpendicular || computed);
  EXPECT_EQ(side, 'n');
  EXPECT_EQ(OPTCRV_compute_section_normals_at_singular_corner(1.0, nullptr, 0.5, ref, plane, l, r, n, &parallel,
                                                              &accepted, &perpendicular, &computed, &side, section,
                                                              rotated),
            1);
}

TEST(UtilsGeometry, NormalCurvatureFollowsEuler) {
  const double d1[3] = {1, 0, 0}, d2[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // Expected values follow k1 * cos^2 + k2 * sin^2 with k1 = 2 and k2 = -1. At 45 degrees that is
  // 1 - 0.5 = 0.5, and at 60 degrees 0.5 - 0.75 = -0.25. The 180 degree row shows that reversing
  // the direction changes nothing.
  struct Case {
    double angle, expected;
  } cases[] = {{0, 2.0}, {90, -1.0}, {45, 0.5}, {180, 2.0}, {60, 2.0 * 0.25 - 0.75}};
  for (const Case& c : cases) {
    const double a = c.angle * kPi / 180, dir[3] = {std::cos(a), std::sin(a), 0};
    EXPECT_NEAR(OPTCRV_ask_normal_curvature_in_a_direction(2.0, -1.0, d1, d2, z, dir), c.expected, 1e-12) << c.angle;
  }
}
