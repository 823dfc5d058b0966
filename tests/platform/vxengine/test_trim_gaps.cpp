// The open ends of trim edges: none where the edges cross a sheet from
// boundary to boundary, every end that meets nothing elsewhere.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"

namespace {

// A bounded line from a to b (kernel units).
int Segment(VX_VECTOR_s a, VX_VECTOR_s b) {
  const VX_VECTOR_s d{b.x - a.x, b.y - a.y, b.z - a.z};
  const double l = vxtest::norm(d);
  const VX_LINE_sf_s sf{a, {d.x / l, d.y / l, d.z / l}};
  int line = 0, bounded = 0;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  logical exact = false;
  EXPECT_EQ(VX_CURVE_make_bcurve(line, VX_INTERVAL_s{0.0, l}, false, false, 1e-8, &bounded, &exact), 0);
  vxtest::remove(line);
  return bounded;
}

std::vector<int> Imprint(int body, int curve) {
  int n = 0, *edges = nullptr;
  EXPECT_EQ(VX_BODY_imprint_curves_normal(body, 1, &curve, 1e-6, &n, &edges), 0);
  return vxtest::take(n, edges);
}

VX_VECTOR_s PointOf(int vertex) {
  VX_VECTOR_s p{};
  int point = 0;
  EXPECT_EQ(VX_VERTEX_ask_point(vertex, &point), 0);
  EXPECT_EQ(VX_POINT_ask(point, &p), 0);
  return p;
}

// The edges across the top (z = 0.04) at x = 0.03: the imprint also splits
// the edges its ends fall on.
std::vector<int> OnTop(const std::vector<int>& edges) {
  std::vector<int> out;
  for (int e : edges) {
    int v[2] = {0, 0};
    EXPECT_EQ(VX_EDGE_ask_vertices(e, v), 0);
    const VX_VECTOR_s a = PointOf(v[0]), b = PointOf(v[1]);
    if (std::fabs(a.x - 0.03) < 1e-9 && std::fabs(b.x - 0.03) < 1e-9 && std::fabs(a.z - 0.04) < 1e-9 &&
        std::fabs(b.z - 0.04) < 1e-9)
      out.push_back(e);
  }
  return out;
}

std::vector<VX_VECTOR_s> Gaps(int body, const std::vector<int>& edges, double tolerance) {
  int n = -1, *gaps = nullptr;
  EXPECT_EQ(VX_BODY_trim_gap_analysis(body, static_cast<int>(edges.size()), edges.data(), tolerance, &n, &gaps), 0);
  std::vector<VX_VECTOR_s> points;
  for (int v : vxtest::take(n, gaps)) points.push_back(PointOf(v));
  return points;
}

TEST(TrimGaps, EndsThatMeetNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  // Across the sheet from boundary to boundary: no gap, and the trim cuts.
  const int across = Segment({0.03, -0.01, 0.04}, {0.03, 0.07, 0.04});
  std::vector<int> edges = Imprint(sheet, across);
  ASSERT_FALSE(edges.empty());
  EXPECT_TRUE(Gaps(sheet, edges, 1e-5).empty());
  // The same cut of the solid closes on nothing: both ends are gaps, and the
  // trim is refused for them.
  const int exact = Segment({0.03, 0.0, 0.04}, {0.03, 0.06, 0.04});
  edges = OnTop(Imprint(block.body, exact));
  ASSERT_EQ(edges.size(), 1u);
  const std::vector<VX_VECTOR_s> both = Gaps(block.body, edges, 1e-5);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NEAR(both[0].x, 0.03, 1e-9);
  EXPECT_NEAR(std::abs(both[0].y - both[1].y), 0.06, 1e-9);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_EDGE_ask_faces(edges[0], &n, &faces), 0);
  const int keep = vxtest::take(n, faces)[0];
  EXPECT_EQ(VX_BODY_trim(block.body, static_cast<int>(edges.size()), edges.data(), 1, &keep, true),
            VX_ERROR_trim_gaps);
  // Into the sheet and stopping inside it: the inner end is a gap, unless
  // the tolerance reaches the boundary.
  const int into = Segment({0.07, -0.01, 0.04}, {0.07, 0.03, 0.04});
  edges = Imprint(sheet, into);
  ASSERT_FALSE(edges.empty());
  const std::vector<VX_VECTOR_s> inner = Gaps(sheet, edges, 1e-5);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NEAR(inner[0].y, 0.03, 1e-9);
  EXPECT_TRUE(Gaps(sheet, edges, 0.031).empty());
  int bad = 0, *none = nullptr;
  EXPECT_EQ(VX_BODY_trim_gap_analysis(sheet, 0, edges.data(), 1e-5, &bad, &none), VX_ERROR_bad_value);
  EXPECT_EQ(VX_BODY_trim_gap_analysis(block.body, 1, edges.data(), 1e-5, &bad, &none), VX_ERROR_bad_value)
      << "an edge of another body";
  vxtest::remove(across);
  vxtest::remove(exact);
  vxtest::remove(into);
  vxtest::remove(sheet);
  vxtest::remove(block.body);
}

}  // namespace
