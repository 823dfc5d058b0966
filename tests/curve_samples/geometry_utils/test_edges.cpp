// Kernel edge sampling, nearest edges, straightness and sheet point queries.

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsEdges = fixtures::MillimetrePart;

namespace {

// Holds the expected values for the sampling test. The ends are in millimetres, while sense keeps
// the kernel's own flag, true when the curve runs the same way as the edge.
struct EdgeEnds {
  double start[3], end[3];  // part units, along the edge
  bool sense;
};

// Asks the kernel directly instead of going through the sampler, so the expected ends are
// independent of what is tested. The kernel works in metres, hence the factor 1000. A fatal ASSERT
// cannot be used here because the function returns a value.
EdgeEnds ends_of_edge(int edge) {
  VX_VECTOR_s e[2];
  int curve, cls;
  VX_INTERVAL_s interval;
  logical sense;
  EXPECT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &cls, e, &interval, &sense), 0);
  return {{e[0].x * 1000, e[0].y * 1000, e[0].z * 1000}, {e[1].x * 1000, e[1].y * 1000, e[1].z * 1000}, sense != 0};
}

}  // namespace

TEST_F(UtilsEdges, EdgeSamplesWithTangents) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int edge = block.edge("top front");
  const EdgeEnds e = ends_of_edge(edge);
  // One sample is the midpoint case, two are just the ends, and five add inner points at a
  // quarter, a half and three quarters of the edge.
  for (int n : {1, 2, 5}) {
    // Points and tangents are packed as x, y, z triples, so sample k starts at index 3 * k and
    // both arrays need 3 * n doubles.
    std::vector<double> t(n), p(3 * n), d(3 * n);
    unsigned char sense = 9;
    // Starts at a value the check below rejects, so a call that never writes its status cannot
    // pass.
    int status = -1;
    OPTCRV_sample_kv_edge_with_tangents(edge, 'u', n, t.data(), p.data(), d.data(), &sense, &status);
    ASSERT_EQ(status, 0) << n;
    EXPECT_EQ(sense != 0, e.sense);
    for (int k = 0; k < n; ++k) {
      // Along the edge from its start: the middle for one sample, else evenly with both ends.
      const double f = n == 1 ? 0.5 : static_cast<double>(k) / (n - 1);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[3 * k + i], e.start[i] + f * (e.end[i] - e.start[i]), 1e-9) << n;
      // Dot product of the edge vector with the sampled tangent. The edge is 10 mm long, so a
      // parallel tangent of unit length gives 10, or -10 when the curve runs against the edge.
      const double along = (e.end[0] - e.start[0]) * d[3 * k] + (e.end[1] - e.start[1]) * d[3 * k + 1] +
                           (e.end[2] - e.start[2]) * d[3 * k + 2];
      // The tangents follow the curve: against the edge when the sense is 0.
      EXPECT_NEAR(along, e.sense ? 10.0 : -10.0, 1e-9);
      // Points always go from the edge's start to its end, but parameters belong to the curve.
      // With sense 0 they must therefore fall from sample to sample; multiplying by -1 lets one
      // check cover both directions.
      if (k > 0) {
        EXPECT_GT((t[k] - t[k - 1]) * (e.sense ? 1 : -1), 0.0);
      }
    }
  }
  // Kernel units unless 'u'; the interior sampler keeps off the ends.
  double t[3], p[9], d[9];
  int status = -1;
  OPTCRV_interior_sample_kv_edge_with_tangents(edge, 'p', 3, t, p, d, &status);
  ASSERT_EQ(status, 0);
  for (int k = 0; k < 3; ++k) {
    // Three interior samples divide the edge into four equal parts: 1/4, 1/2 and 3/4, or 2.5 mm
    // steps on this 10 mm edge. Only x is compared because the edge runs along x, and it is scaled
    // by 1000 since 'p' leaves the points in metres.
    const double f = (k + 1) / 4.0;
    EXPECT_NEAR(p[3 * k] * 1000, e.start[0] + f * (e.end[0] - e.start[0]), 1e-9);
  }
  // Edge tag 0, a sample count of 0 and a number that is not taken from any body must each give
  // status 1. The buffers hold three samples, enough for the largest count used here.
  struct Bad {
    int edge, n, status;
  } bad[] = {{0, 2, 1}, {edge, 0, 1}, {123456, 2, 1}};
  for (const Bad& b : bad) {
    unsigned char sense;
    OPTCRV_sample_kv_edge_with_tangents(b.edge, 'u', b.n, t, p, d, &sense, &status);
    EXPECT_EQ(status, b.status);
  }
}

TEST_F(UtilsEdges, ClosestEdgeOfArrayTiesAndSnapping) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int edges[3] = {block.edge("top front"), block.edge("top back"), block.edge("front left")};
  double foot[3], tangent[3], t, distance;
  int index, fail;
  bool interior;
  // Halfway between the top front and top back edges: the earlier one wins.
  const double middle[3] = {5, 10, 30};
  // The count 2 keeps the third edge out of the search. Both remaining edges are exactly 10 away,
  // at y = 0 and y = 20, so only array order can decide.
  OPTCRV_ask_edge_of_array_closest_to_pt(middle, 2, edges, 0.01, foot, tangent, &t, &index, &distance, &interior,
                                         &fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(distance, 10.0, 1e-9);
  EXPECT_VEC_NEAR(foot, (Point3{5, 0, 30}), 1e-9);
  EXPECT_TRUE(interior);
  // Near the corner (0, 0, 30): the foot snaps to the vertex and the search stops.
  const double corner[3] = {0.004, 0.003, 30};
  // The perpendicular foot on the top front edge would be (0.004, 0, 30). That is 0.004 from the
  // vertex, inside the 0.01 tolerance, so the vertex replaces it and interior turns false.
  OPTCRV_ask_edge_of_array_closest_to_pt(corner, 3, edges, 0.01, foot, tangent, &t, &index, &distance, &interior,
                                         &fail);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(interior);
  EXPECT_VEC_NEAR(foot, (Point3{0, 0, 30}), 1e-9);
  // A point nearer the third edge: every edge is examined.
  const double low[3] = {0, -1, 5};
  OPTCRV_ask_edge_of_array_closest_to_pt(low, 3, edges, 0.01, foot, tangent, &t, &index, &distance, &interior,
                                         &fail);
  EXPECT_EQ(index, 2);
  EXPECT_NEAR(distance, 1.0, 1e-9);
  // Past the end of the top front edge, near its line but nearer the top
  // right edge: the edges count, not their unbounded lines.
  const int beyond_edges[2] = {block.edge("top front"), block.edge("top right")};
  const double beyond[3] = {50, 1, 30};
  // Measured to the unbounded line y = 0, the first edge would be 1 away and would win. Measured
  // to its end (10, 0, 30) it is sqrt(40 * 40 + 1), about 40.01, which loses to the 40 of the top
  // right edge.
  OPTCRV_ask_edge_of_array_closest_to_pt(beyond, 2, beyond_edges, 0.01, foot, tangent, &t, &index, &distance,
                                         &interior, &fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(index, 1);
  EXPECT_NEAR(distance, 40.0, 1e-9);
  EXPECT_VEC_NEAR(foot, (Point3{10, 1, 30}), 1e-9);
  // Only the first edge: its end vertex is the foot.
  OPTCRV_ask_edge_of_array_closest_to_pt(beyond, 1, beyond_edges, 0.01, foot, tangent, &t, &index, &distance,
                                         &interior, &fail);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(distance, std::sqrt(1601.0), 1e-9);
  EXPECT_VEC_NEAR(foot, (Point3{10, 0, 30}), 1e-9);
}

// The search skips edges by their boxes; it must give what examining every
// edge in turn gives: the first edge within the stop distance, else the first
// of the nearest. Circles come first, their boxes far nearer than their
// curves, then the B-curve edges of a sheet.
TEST_F(UtilsEdges, ClosestEdgeOfArrayAgreesWithEveryEdgeInTurn) {
  fixtures::Placement beside;
  // Moves the cylinder 30 along x so that its circles stand clear of the block, which ends at x =
  // 10.
  beside.origin[0] = 30;
  fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10, fixtures::kMillimetre, beside);
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  fixtures::KernelBody wavy = fixtures::make_bspline_sheet(10, 4);
  std::vector<int> edges;
  // The order of the bodies fixes the order of the edge array, and the expected index depends on
  // it: circles first, then the sheet, then the block.
  for (const auto* body : {&cylinder, &wavy, &block}) {
    int count = 0, *found = nullptr;
    ASSERT_EQ(VX_BODY_ask_edges(body->body, &count, &found), 0);
    edges.insert(edges.end(), found, found + count);
    // The kernel allocates the tag array and the caller must free it. The tags have already been
    // copied into edges.
    VX_MEMORY_free(found);
  }
  ASSERT_EQ(edges.size(), 3u + 4u + 12u);
  const int n = static_cast<int>(edges.size());
  // With a stop distance of 0 only an edge that touches the point can end the search early. With 3
  // the answer may be an earlier edge that is not the nearest.
  for (double stop : {0.0, 3.0}) {
    for (double x = -4; x <= 40; x += 4)
      for (double y = -6; y <= 24; y += 6)
        for (double z = 0; z <= 30; z += 7.5) {
          const double p[3] = {x, y, z};
          double foot[3], tangent[3], t, distance;
          int index, fail;
          bool interior;
          std::vector<double> each(n);
          for (int i = 0; i < n; ++i) {
            // An array of one edge leaves nothing to skip or compare, so this gives each edge's
            // own distance as the reference.
            OPTCRV_ask_edge_of_array_closest_to_pt(p, 1, &edges[i], stop, foot, tangent, &t, &index, &each[i],
                                                   &interior, &fail);
            ASSERT_EQ(fail, 0);
          }
          int expected = -1;
          // The first edge within the stop distance wins even if a later one is nearer: distances
          // 5, 2.5 and 1 with a stop of 3 give index 1, not 2.
          for (int i = 0; i < n && expected < 0; ++i)
            if (each[i] <= stop) expected = i;
          // min_element returns the first of equal minima, which matches the rule that the earlier
          // edge wins a tie.
          if (expected < 0) expected = static_cast<int>(std::min_element(each.begin(), each.end()) - each.begin());
          double one_foot[3], one_tangent[3], one_t;
          bool one_interior;
          // Repeats the single query for the expected winner to keep its foot, parameter and
          // interior flag. The index written here is 0 and is overwritten by the full search that
          // follows.
          OPTCRV_ask_edge_of_array_closest_to_pt(p, 1, &edges[expected], stop, one_foot, one_tangent, &one_t, &index,
                                                 &distance, &one_interior, &fail);
          OPTCRV_ask_edge_of_array_closest_to_pt(p, n, edges.data(), stop, foot, tangent, &t, &index, &distance,
                                                 &interior, &fail);
          ASSERT_EQ(fail, 0);
          ASSERT_EQ(index, expected) << x << " " << y << " " << z << " stop " << stop;
          // Exact equality is intended, without a tolerance: skipping other edges may not change
          // the numbers computed for the winner.
          EXPECT_EQ(distance, each[expected]);
          EXPECT_EQ(t, one_t);
          EXPECT_EQ(interior, one_interior);
          for (int k = 0; k < 3; ++k) EXPECT_EQ(foot[k], one_foot[k]);
        }
  }
  // An entity that is no edge fails the search once it is reached; a search
  // that stops before it does not reach it.
  struct Case {
    double point[3];
    int fail, index;
  } cases[] = {{{5, 0.001, 30}, 0, 0}, {{5, 10, 15}, 1, -1}};
  // The second entry is a body tag, not an edge. The first point is 0.001 from the top front edge,
  // under the 0.01 stop, so the bad entry is not reached. The block's centre is about 18 away, so
  // the search goes on and fails.
  const int with_bad[2] = {block.edge("top front"), block.body};
  for (const Case& c : cases) {
    double foot[3], tangent[3], t, distance;
    int index, fail;
    bool interior;
    OPTCRV_ask_edge_of_array_closest_to_pt(c.point, 2, with_bad, 0.01, foot, tangent, &t, &index, &distance,
                                           &interior, &fail);
    EXPECT_EQ(fail, c.fail);
    // After a failure the index is not compared, so the -1 in the table is only a filler.
    if (c.fail == 0) {
      EXPECT_EQ(index, c.index);
    }
  }
}

TEST_F(UtilsEdges, LaminarEdgesAndStraightness) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  const double p[3] = {5, -2, 0};
  int edge = 0;
  tag_t curve = 0;
  double foot[3], tangent[3], distance;
  bool interior;
  ASSERT_EQ(OPTCRV_ask_laminar_edge_closest_to_pt(true, 0.01, sheet.body, p, &edge, &curve, foot, tangent,
                                                  &distance, &interior),
            0);
  EXPECT_NE(edge, 0);
  EXPECT_NE(curve, 0u);
  EXPECT_NEAR(distance, 2.0, 1e-6);
  EXPECT_VEC_NEAR(foot, (Point3{5, 0, 0}), 1e-6);
  // The query hands back a curve entity along with the edge, and the caller has to delete it.
  EVM_free_wb_curve(&curve);
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int mark = ERROR_ask_log_count();
  // The block does have twelve edges, but each is shared by two faces, so none is laminar. The
  // logged message speaks of a body without edges in this case too.
  EXPECT_EQ(OPTCRV_ask_laminar_edge_closest_to_pt(false, 0.01, block.body, p, &edge, &curve, foot, tangent,
                                                  &distance, &interior),
            1);
  EXPECT_TRUE(logged_since(mark, "The input body has no edges, and we expect at least one."));

  fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10);
  const double tols[2] = {0.001, 0.5};
  // A result of false has two meanings, so fail must be read as well: the circle is a valid query
  // that is not flat, while the last three rows are refused input. The rows with 28 and 29 pin the
  // largest accepted count at 28.
  struct Case {
    int edge, n;
    bool flat;
    int fail;
  } cases[] = {{block.edge("top front"), 8, true, 0},
               {cylinder.edge("top circle"), 8, false, 0},
               {block.edge("top front"), 28, true, 0},
               {block.edge("top front"), 29, false, 1},
               {block.edge("top front"), 0, false, 1},
               {0, 8, false, 1}};
  for (const Case& c : cases) {
    int zero, fail;
    bool s0, s1, within, chord;
    double deviation;
    unsigned char same;
    EXPECT_EQ(OPTCRV_ask_is_kv_edge_flat(c.edge, tols, c.n, 0, &zero, &s0, &s1, &within, &deviation, &chord, &same,
                                         &fail),
              c.flat)
        << c.n;
    EXPECT_EQ(fail, c.fail) << c.n;
  }
}

TEST_F(UtilsEdges, SheetSideSurfaceAtPointAndDirectionAwayFromFace) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  // The third entry, 0.12, is the step taken from the edge to each side: the results below lie at
  // y = 0.12 on the sheet and y = -0.12 outside it.
  const double tols[4] = {0.01, 0.5, 0.12, 2.4};
  const double p[3] = {3, -1, 0};
  int edge = 0;
  double edge_point[3], face_point[3], side[3], normal[3], outside[3];
  ASSERT_EQ(OPTCRV_ask_point_inside_sheet_body(tols, sheet.body, p, true, &edge, edge_point, face_point, side, normal,
                                               outside),
            0);
  EXPECT_NE(edge, 0);
  EXPECT_VEC_NEAR(edge_point, (Point3{3, 0, 0}), 1e-6);
  const double in[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(side, in, 1e-6);
  EXPECT_VEC_NEAR(outside, (Point3{3, -0.12, 0}), 1e-6);
  EXPECT_NEAR(face_point[1], 0.12, 1e-6);
  // Without use_closest the edge's midpoint decides.
  ASSERT_EQ(OPTCRV_ask_point_inside_sheet_body(tols, sheet.body, p, false, &edge, edge_point, face_point, side,
                                               normal, outside),
            0);
  EXPECT_VEC_NEAR(edge_point, (Point3{5, 0, 0}), 1e-6);

  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int top = block.face("top");
  double uv[2], foot[3], n[3], du[3], dv[3], analysis[2];
  bool orientation, over;
  const double above[3] = {5, 5, 40}, beyond[3] = {15, 5, 40};
  ASSERT_EQ(OPTCRV_eval_surf_at_3d_pt(true, above, top, uv, foot, n, du, dv, &orientation, &over, analysis), 0);
  EXPECT_VEC_NEAR(foot, (Point3{5, 5, 30}), 1e-9);
  const double z[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(n, z, 1e-9);
  EXPECT_TRUE(over);
  EXPECT_NEAR(analysis[0], 0.0, 1e-9);
  // The point is 5 past the face's side at x = 10. The foot stops at the boundary instead of lying
  // on the extended plane at x = 15, and over reports that the point is not above the face.
  ASSERT_EQ(OPTCRV_eval_surf_at_3d_pt(false, beyond, top, uv, foot, n, du, dv, &orientation, &over, analysis), 0);
  EXPECT_VEC_NEAR(foot, (Point3{10, 5, 30}), 1e-9);
  EXPECT_FALSE(over);
  const double bottom_point[3] = {5, 5, -3};
  ASSERT_EQ(OPTCRV_eval_surf_at_3d_pt(false, bottom_point, block.face("bottom"), uv, foot, n, du, dv, &orientation,
                                      &over, analysis),
            0);
  EXPECT_NEAR(n[2], -1.0, 1e-9);  // the face's outward normal, whatever its surface's
  EXPECT_EQ(OPTCRV_eval_surf_at_3d_pt(false, above, 0, uv, foot, n, du, dv, &orientation, &over, analysis), 2);

  // A shared edge: away from the top face, in its plane, beyond the edge.
  double point[3], direction[3];
  // The top front edge lies at y = 0 and the top face extends towards positive y, so the direction
  // leaving the face is -y.
  ASSERT_EQ(OPTCRV_ask_tangent_direction_away_from_face(tols, block.body, block.edge("top front"), top, point, n,
                                                        direction),
            0);
  const double minus_y[3] = {0, -1, 0};
  EXPECT_VEC_NEAR(direction, minus_y, 1e-9);
  EXPECT_VEC_NEAR(n, z, 1e-9);
  // A laminar edge: out of the sheet, no normal.
  int sheet_face = sheet.face("surface");
  // Here edge still holds the sheet edge found by the queries above, the one along y = 0, so this
  // check depends on running after them.
  ASSERT_EQ(OPTCRV_ask_tangent_direction_away_from_face(tols, sheet.body, edge, sheet_face, point, n, direction), 0);
  EXPECT_VEC_NEAR(direction, minus_y, 1e-6);
  const double none[3] = {0, 0, 0};
  // A tolerance of 0 demands exact zeros: the zero vector is how a missing normal is reported.
  EXPECT_VEC_NEAR(n, none, 0);
  // The top front edge does not bound the bottom face, so the pair is refused.
  EXPECT_EQ(OPTCRV_ask_tangent_direction_away_from_face(tols, block.body, block.edge("top front"),
                                                        block.face("bottom"), point, n, direction),
            1);
}
