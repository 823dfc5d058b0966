// The sheet engine's queries: iso lines in either direction, the edges
// round a vertex in turn, many points ranged at once, a curve on a face
// imprinted.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"

namespace blend_queries {

namespace fx = face_blend_fixture;

double Length(int curve, VX_INTERVAL_s range) {
  double length = 0;
  EXPECT_EQ(VX_CURVE_find_length(curve, range, &length), 0);
  return length;
}

// On a cylinder of radius 10: the line of constant v is the circle over the
// whole turn, its own kind or a B-curve; the line of constant u over the
// surface's box, refused over its own endless range; tokens out of range.
TEST(BlendQueries, IsoLinesOfACylinder) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  int surf = 0;
  logical sense = true;
  ASSERT_EQ(VX_FACE_ask_oriented_surf(cylinder.face("side"), &surf, &sense), 0);
  for (int kind : {VX_SURF_iso_own_c, VX_SURF_iso_bcurve_c}) {
    SCOPED_TRACE(kind);
    const VX_SURF_make_curve_isoparam_o_s o{1, kind, true};
    int curve = 0;
    VX_INTERVAL_s range{};
    ASSERT_EQ(VX_SURF_make_curve_isoparam(surf, 0.01, VX_SURF_iso_v_c, &o, &curve, &range), 0);
    EXPECT_NEAR(Length(curve, range), 2 * M_PI * 0.01, 1e-9);
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(curve, &cls), 0);
    EXPECT_EQ(cls == VX_CLASS_bcurve, kind == VX_SURF_iso_bcurve_c);
    // Its points are the surface's at (t, 0.01).
    VX_VECTOR_s on[1], at[1];
    ASSERT_EQ(VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, on), 0);
    if (kind == VX_SURF_iso_own_c) {
      ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{0.5 * (range.low + range.high), 0.01}, 0, 0, false, at), 0);
      EXPECT_NEAR(std::hypot(on[0].x - at[0].x, on[0].y - at[0].y, on[0].z - at[0].z), 0.0, 1e-12);
    }
    VX_ENTITY_delete(1, &curve);
  }
  int curve = 0;
  VX_INTERVAL_s range{};
  const VX_SURF_make_curve_isoparam_o_s unbounded{1, VX_SURF_iso_own_c, false};
  // Bounded, the line of constant u runs over the surface's v range.
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_SURF_ask_uvbox(surf, &box), 0);
  ASSERT_EQ(VX_SURF_make_curve_isoparam(surf, 1.0, VX_SURF_iso_u_c, nullptr, &curve, &range), 0);
  EXPECT_EQ(range.low, box.param[1]);
  EXPECT_EQ(range.high, box.param[3]);
  VX_ENTITY_delete(1, &curve);
  curve = 0;
  EXPECT_EQ(VX_SURF_make_curve_isoparam(surf, 1.0, VX_SURF_iso_u_c, &unbounded, &curve, &range),
            VX_ERROR_bad_iso_param);
  EXPECT_EQ(VX_SURF_make_curve_isoparam(surf, 1.0, 5, nullptr, &curve, &range), VX_ERROR_bad_value);
  EXPECT_EQ(curve, 0);
  fixtures::delete_kernel_bodies(0);
}

// At a corner of the block the three edges run x, then z, then y: counter-
// clockwise seen from outside.
TEST(BlendQueries, EdgesRoundACornerInTurn) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int result = 0;
  VX_range_1_r_s range{};
  const VX_VECTOR_s corner{0, 0, 0};
  ASSERT_EQ(VX_TOPOL_range_vector(block.body, &corner, nullptr, &result, &range), 0);
  const int vertex = range.end.entity_2;
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(vertex, &cls), 0);
  ASSERT_EQ(cls, VX_CLASS_vertex);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_VERTEX_ask_oriented_edges(vertex, &n, &edges), 0);
  ASSERT_EQ(n, 3);
  // The axis each edge runs along.
  std::vector<int> axes;
  for (int i = 0; i < n; ++i) {
    int ends[2] = {0, 0};
    ASSERT_EQ(VX_EDGE_ask_vertices(edges[i], ends), 0);
    const int other = ends[0] == vertex ? ends[1] : ends[0];
    int point = 0;
    VX_VECTOR_s p{};
    ASSERT_EQ(VX_VERTEX_ask_point(other, &point), 0);
    ASSERT_EQ(VX_POINT_ask(point, &p), 0);
    axes.push_back(p.x > 0 ? 0 : p.y > 0 ? 1 : 2);
  }
  VX_MEMORY_free(edges);
  // x, z, y in turn from wherever the list starts.
  const int start = static_cast<int>(std::find(axes.begin(), axes.end(), 0) - axes.begin());
  EXPECT_EQ(axes[(start + 1) % 3], 2);
  EXPECT_EQ(axes[(start + 2) % 3], 1);
  fixtures::delete_kernel_bodies(0);
}

// Points ranged to a line: each its distance and foot; one beyond the bound
// is not found but still has its foot.
TEST(BlendQueries, ManyPointsRangedToALine) {
  VX_LINE_sf_s sf{{0, 0, 0}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
  const VX_VECTOR_s points[3] = {{1, 2, 0}, {-3, 0, 4}, {0.5, 0, 0}};
  VX_range_o_s o = VX_range_o_m;
  o.have_upper_bound = true;
  o.upper_bound = 3.0;
  int results[3];
  VX_range_1_r_s ranges[3];
  ASSERT_EQ(VX_GEOM_range_vector_many(line, 3, points, &o, results, ranges), 0);
  const double distance[3] = {2, 4, 0}, foot[3] = {1, -3, 0.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(ranges[i].distance, distance[i], 1e-12) << i;
    EXPECT_NEAR(ranges[i].end.parameters[0], foot[i], 1e-12) << i;
    EXPECT_EQ(results[i] == VX_range_result_found_c, i != 1) << i;
  }
  EXPECT_EQ(VX_GEOM_range_vector_many(line, 2, nullptr, nullptr, results, ranges), VX_ERROR_bad_value);
  VX_ENTITY_delete(1, &line);
}

// A line across the block's top splits it in two along a 60 mm edge; a
// curve off the face is refused and nothing changes.
TEST(BlendQueries, CurveOnAFaceImprinted) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  int across = fx::Segment({0.03, 0, 0.04}, {0.03, 0.06, 0.04});
  int above = fx::Segment({0.03, 0, 0.05}, {0.03, 0.06, 0.05});
  int n = 0;
  int* edges = nullptr;
  EXPECT_EQ(VX_FACE_imprint_curve(top, above, VX_INTERVAL_s{0, 1}, &n, &edges), VX_ERROR_not_on_surf);
  int n_faces = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(block.body, &n_faces, &faces), 0);
  EXPECT_EQ(n_faces, 6);
  VX_MEMORY_free(faces);
  ASSERT_EQ(VX_FACE_imprint_curve(top, across, VX_INTERVAL_s{0, 1}, &n, &edges), 0);
  ASSERT_EQ(n, 1);
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  ASSERT_EQ(VX_EDGE_ask_geometry(edges[0], true, &curve, &kind, ends, &range, &sense), 0);
  EXPECT_NEAR(Length(curve, range), 0.06, 1e-9);
  VX_MEMORY_free(edges);
  ASSERT_EQ(VX_BODY_ask_faces(block.body, &n_faces, &faces), 0);
  EXPECT_EQ(n_faces, 7);
  VX_MEMORY_free(faces);
  EXPECT_NEAR(fx::Amount(block.body), 0.1 * 0.06 * 0.04, 1e-12);
  int kill[2] = {across, above};
  VX_ENTITY_delete(2, kill);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_queries
