// Curves from edge chains and the laminar loops of sheets.

#include <cmath>

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsLoops = fixtures::MillimetrePart;

namespace {

double loops_length(tag_t c) { return OPTCRV_ask_arc_length(nullptr, c); }

// The extraction fills six numbers, the start point in the first three and the end point in the
// last three.
Point3 loops_start(tag_t c) {
  double e[6];
  OPTCRV_extract_end_pts_of_curve(c, e);
  return {e[0], e[1], e[2]};
}

Point3 loops_end(tag_t c) {
  double e[6];
  OPTCRV_extract_end_pts_of_curve(c, e);
  return {e[3], e[4], e[5]};
}

}  // namespace

TEST_F(UtilsLoops, CurvesFromEdgeChains) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  // Two touching edges: one open curve from the end nearer the start point.
  const int two[2] = {block.edge("top front"), block.edge("top right")};
  // This is the far end of the top right edge, though the top front edge comes first in the array.
  // The start point thus decides the direction: 20 mm along the right edge, then 10 mm along the
  // front edge to (0, 0, 30).
  const double near_far_end[3] = {10, 20, 30};
  tag_t curve = 0;
  ASSERT_EQ(OPTCRV_cre_curve_from_edges(2, two, near_far_end, 0, 0.001, &curve), 0);
  EXPECT_NEAR(loops_length(curve), 30.0, 1e-6);
  EXPECT_VEC_NEAR(loops_start(curve), (Point3{10, 20, 30}), 1e-6);
  EXPECT_VEC_NEAR(loops_end(curve), (Point3{0, 0, 30}), 1e-6);
  EVM_free_wb_curve(&curve);
  // The closed top outline: exactly closed, counter-clockwise with mode 101,
  // starting at the foot of the start point.
  const int loop[4] = {block.edge("top front"), block.edge("top right"), block.edge("top back"),
                       block.edge("top left")};
  // Lies 1 mm above the middle part of the right edge, so its foot (10, 5, 30) is no vertex and
  // the closed curve has to begin inside an edge.
  const double start[3] = {10, 5, 31};
  ASSERT_EQ(OPTCRV_cre_curve_from_edges(4, loop, start, 101, 0.001, &curve), 0);
  // The outline of the 10 by 20 top face measures 2 * (10 + 20) = 60.
  EXPECT_NEAR(loops_length(curve), 60.0, 1e-5);
  EXPECT_EQ(OPTCRV_ask_is_curve_tag_ccw(curve, 0, 1), 1);
  EXPECT_VEC_NEAR(loops_start(curve), (Point3{10, 5, 30}), 1e-6);
  // Held tighter than the start above: start and end have to coincide, while the foot itself may
  // be off by 1e-6.
  EXPECT_VEC_NEAR(loops_end(curve), (Point3{10, 5, 30}), 1e-9);
  EVM_free_wb_curve(&curve);
  // Clockwise with mode 100.
  ASSERT_EQ(OPTCRV_cre_curve_from_edges(4, loop, nullptr, 100, 0.001, &curve), 0);
  // The same four edges in the same order as before, so the mode alone turns the direction round.
  EXPECT_EQ(OPTCRV_ask_is_curve_tag_ccw(curve, 0, 1), 0);
  EVM_free_wb_curve(&curve);
  // Every method on one edge and on the chain; an unknown method fails.
  for (int method : {0, 1, 2}) {
    // All three methods must agree on the length of the chain, 10 + 20 = 30; the streamed method
    // number tells which one broke.
    ASSERT_EQ(OPTCRV_cre_curve_from_edges_0(method, 2, two, -1, 0.001, &curve), 0) << method;
    EXPECT_NEAR(loops_length(curve), 30.0, 1e-5) << method;
    EVM_free_wb_curve(&curve);
  }
  ASSERT_EQ(OPTCRV_cre_curve_from_edges_0(1, 4, loop, 1, 0.001, &curve), 0);
  EXPECT_NEAR(loops_length(curve), 60.0, 1e-5);
  EVM_free_wb_curve(&curve);
  EXPECT_EQ(OPTCRV_cre_curve_from_edges_0(5, 2, two, -1, 0.001, &curve), 1);
  // After a failure the output has to be null, so a caller cannot use or free a stale tag.
  EXPECT_EQ(curve, 0u);
  // Edges that do not meet.
  const int apart[2] = {block.edge("top front"), block.edge("bottom back")};
  // Taken before the call, so that the later search looks only at messages logged from here on.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_cre_curve_from_edges(2, apart, nullptr, 0, 0.001, &curve), 1);
  EXPECT_TRUE(logged_since(mark, "The edges could not be combinded into single curve."));
  EXPECT_EQ(curve, 0u);
}

TEST_F(UtilsLoops, ClosedCurveStartsAndEndMatching) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int loop[4] = {block.edge("top front"), block.edge("top right"), block.edge("top back"),
                       block.edge("top left")};
  tag_t curve = 0;
  ASSERT_EQ(OPTCRV_cre_curve_from_edges(4, loop, nullptr, 101, 0.001, &curve), 0);
  // No start point was given, so the start is whatever the chain construction chose; it is read
  // back rather than assumed.
  const Point3 s0 = loops_start(curve);
  // A point within twice the tolerance of the start changes nothing.
  double t = 0, p[3] = {s0.x + 0.0005, s0.y, s0.z}, new_start[3];
  // The point is 0.0005 from the start and twice the tolerance is 0.002. The start reported back
  // is therefore the old one and not p, which the 1e-12 below can tell apart.
  ASSERT_EQ(OPTCRV_reparameterize_closed_curve(0.001, &curve, 0, &t, p, new_start), 0);
  EXPECT_VEC_NEAR(new_start, s0, 1e-12);
  // Elsewhere: the curve restarts there and stays closed with its length.
  double q[3] = {5, 20, 30};
  // The point is the middle of the back edge, well away from any vertex, so the curve has to be
  // divided there and its pieces put in a new order. The outline is the same, hence still 60 long.
  ASSERT_EQ(OPTCRV_reparameterize_closed_curve(0.001, &curve, 0, &t, q, new_start), 0);
  EXPECT_VEC_NEAR(loops_start(curve), (Point3{5, 20, 30}), 1e-6);
  EXPECT_VEC_NEAR(loops_end(curve), (Point3{5, 20, 30}), 1e-6);
  EXPECT_NEAR(loops_length(curve), 60.0, 1e-5);
  EVM_free_wb_curve(&curve);
  // Moving an end of an open curve.
  const int one[1] = {block.edge("top front")};
  ASSERT_EQ(OPTCRV_cre_curve_from_edges(1, one, nullptr, 0, 0.001, &curve), 0);
  const Point3 end = loops_end(curve);
  // The shift of 0.01 runs across the edge, which lies along x, so the curve really has to change
  // shape and cannot just be extended.
  const double moved[3] = {end.x, end.y + 0.01, end.z};
  // The flag true picks the end of the curve, as the check below shows; the end must land on the
  // point itself and not merely within a modelling tolerance.
  OPTCRV_match_endpoint(&curve, true, moved);
  EXPECT_VEC_NEAR(loops_end(curve), moved, 1e-12);
  EVM_free_wb_curve(&curve);
}

TEST_F(UtilsLoops, LaminarLoopsOfSheets) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  int n = 0, *edges = nullptr;
  ASSERT_EQ(OPTCRV_ask_laminar_edges_of_sheet(sheet.body, &n, &edges), 0);
  // The square sheet is a single face, so each of its four sides belongs to one face only and is
  // laminar.
  EXPECT_EQ(n, 4);
  // The edge array is the caller's to free; the edges in it still belong to the sheet.
  SM_free(edges);
  int count = 0, index = -1;
  VX_EDGE_array_s* loops = nullptr;
  // Lies 1 mm outside the side y = 0, with its foot at (5, 0, 0), which gives the distance of 1
  // expected further down.
  const double p[3] = {5, -1, 0};
  ASSERT_EQ(OPTCRV_ask_loop_of_kv_sheet(sheet.body, p, true, &index, &count, &loops), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(index, 0);
  int tag, type;
  OPTCRV_ask_loop_from_its_edges(&loops[0], &tag, &type);
  EXPECT_EQ(type, 5412);
  double by_curve, by_box;
  EXPECT_EQ(OPTCRV_ask_box_size_of_loop(loops, 0, true, 0.001, &by_curve), 0);
  // The same 10 mm square measures 20 with the flag true and 10 with it false. Sizes are therefore
  // comparable only when they were taken with the same flag.
  EXPECT_NEAR(by_curve, 20.0, 1e-6);
  EXPECT_EQ(OPTCRV_ask_box_size_of_loop(loops, 0, false, 0.001, &by_box), 0);
  EXPECT_NEAR(by_box, 10.0, 1e-3);
  int edge, li, ei, failed;
  double foot[3], tangent[3], t, distance;
  bool sense;
  // Takes the loops found above; with one loop in the array the loop index can only be 0.
  OPTCRV_ask_loop_of_sheet_closest_to_pt(p, count, loops, 1e-10, &edge, foot, tangent, &t, &li, &ei, &distance,
                                         &sense, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(li, 0);
  EXPECT_NEAR(distance, 1.0, 1e-6);
  tag_t curve = 0;
  ASSERT_EQ(OPTCRV_extract_curve_of_loop(&loops[0], -1, 0.001, &curve), 0);
  // Four sides of 10 mm, joined into one curve.
  EXPECT_NEAR(OPTCRV_ask_arc_length(nullptr, curve), 40.0, 1e-5);
  EVM_free_wb_curve(&curve);
  // Sizes sorted with their loops.
  VX_EDGE_array_s fake[3] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}};
  // The edge counts 0, 1, 2 serve as labels, and the null edge arrays are fine because only the
  // structs are moved. Sorted upwards, sizes 3, 1, 2 become 1, 2, 3 and the labels follow as 1, 2,
  // 0, so the last loop is the one labelled 0.
  double sizes[3] = {3, 1, 2};
  OPTCRV_sort_loops_on_box_size(3, fake, sizes);
  EXPECT_EQ(fake[0].n_edges, 1);
  EXPECT_EQ(fake[2].n_edges, 0);
  OPTCRV_free_loops(&count, &loops);
  // The release goes through the address of the array pointer and must null it, which guards
  // against a second release.
  EXPECT_EQ(loops, nullptr);
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const int mark = ERROR_ask_log_count();
  // In a solid block each edge joins two faces, so none is laminar; that is reported as failure 1
  // with a message, not as an empty result.
  EXPECT_EQ(OPTCRV_ask_laminar_edges_of_sheet(block.body, &n, &edges), 1);
  EXPECT_TRUE(logged_since(mark, "The input body has no edges, and we expect at least one."));
}
