// Styled corner records on the 100 x 60 x 40 mm block: quarter-cylinder
// blend sheets along the three edges of its corner at (100, 0, 40) standing
// on the top face, their vertexes and open vertexes in closed form, the
// codes of blends that do not make a corner, the drag-handle frames and the
// record refilled from a corner face.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "document/es.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/styled/corner/stycorner_data.h"
#include "stycorner_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

using namespace stycorner_test;

// The corner of three blends: the two on the top face meet at the base
// corner, where both open vertexes start; the vertical blend meets each of
// them on the block's side faces.
TEST_F(CornerPart, VertexesOfThreeBlendsAtTheBlockCorner) {
  const int a = TopFront(), b = TopRight(), c = FrontRight(8);
  STYCORNER_data_t* d = Record(a, b, c);
  ASSERT_EQ(STYCORNER_calculate_vertexes(d), 0);
  ExpectAt(d->vertexes[0].point, {95, 5, 40}, 1e-6, "vertex 0");
  ExpectAt(d->vertexes[1].point, {100, 8, 35}, 1e-6, "vertex 1");
  ExpectAt(d->vertexes[2].point, {92, 0, 35}, 1e-6, "vertex 2");
  EXPECT_EQ(d->vertexes[0].is_base_corner, 1);
  EXPECT_EQ(d->vertexes[1].is_base_corner, 0);
  EXPECT_EQ(d->vertexes[2].is_base_corner, 0);
  EXPECT_EQ(d->vertexes[1].blend_a.face, b);
  EXPECT_EQ(d->vertexes[1].blend_b.face, c);
  // Each vertex lies on its two edge curves at their parameters.
  for (const STYCORNER_VERTEX_s& v : d->vertexes) {
    for (const auto& [curve, t] : {std::pair{v.curve_a, v.param_a}, std::pair{v.curve_b, v.param_b}}) {
      ASSERT_NE(curve, nullptr);
      double p[3];
      ASSERT_EQ(evcrve(curve, 0, curve->range[0] + t * curve->range[1], p), 0);
      ExpectAt(p, {v.point[0], v.point[1], v.point[2]}, 1e-6, "on the edge curve");
    }
  }
  // The open vertexes sit on the base corner, on the two base edges.
  for (int k = 0; k < 2; ++k) {
    const STYCORNER_OPEN_VRTX_s& o = d->open_vertexes[k];
    ExpectAt(o.point, {95, 5, 40}, 1e-6, "open vertex");
    ExpectAt(o.default_point, {95, 5, 40}, 1e-6, "default point");
    EXPECT_EQ(o.direction, 1);
    EXPECT_EQ(o.face, k == 0 ? a : b);
    EXPECT_NE(o.face_tag, 0);
  }
  EXPECT_EQ(STYCORNER_get_geom_state_from_frec(d), 3);
  EXPECT_TRUE(STYCORNER__is_base_intersect(d));

  // Reordered: trim curve 0 from the vertex on the front (blend a), trim
  // curve 1 from the one on the right; the bottom curve across the
  // vertical blend from the first to the second.
  STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  ExpectAt(d->trimcurves[0].vertex.point, {92, 0, 35}, 1e-6, "trim 0 vertex");
  ExpectAt(d->trimcurves[1].vertex.point, {100, 8, 35}, 1e-6, "trim 1 vertex");
  EXPECT_EQ(d->trimcurves[0].ovrtx.face, a);
  EXPECT_EQ(d->trimcurves[1].ovrtx.face, b);
  ExpectAt(d->bottomcurve.start.point, {92, 0, 35}, 1e-6, "bottom start");
  ExpectAt(d->bottomcurve.end.point, {100, 8, 35}, 1e-6, "bottom end");
  EXPECT_EQ(d->topcurve.start.face, a);
  EXPECT_EQ(d->topcurve.end.face, b);
  EXPECT_EQ(d->vertexes[1].blend_a.feature_data[2], 1);
  EXPECT_EQ(d->vertexes[1].blend_b.feature_data[2], 2);
  EXPECT_EQ(d->vertexes[2].blend_a.feature_data[2], 2);
  EXPECT_EQ(d->vertexes[2].blend_b.feature_data[2], 0);
}

// The open vertexes move to their default places: where the lines along
// the vertical blend's edges through the vertexes come nearest the base
// edges; the iso curves through the vertexes lead there too.
TEST_F(CornerPart, OpenVertexesAtTheirDefaultPositions) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(8));
  ASSERT_EQ(STYCORNER_calculate_vertexes(d), 0);
  STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  ASSERT_EQ(STYCONRER_set_default_openvertex_position(d), 0);
  ExpectAt(d->open_vertexes[0].point, {92, 5, 40}, 1e-6, "open vertex 0");
  ExpectAt(d->open_vertexes[1].point, {95, 8, 40}, 1e-6, "open vertex 1");
  ExpectAt(d->topcurve.start.point, {92, 5, 40}, 1e-6, "top start");
  ExpectAt(d->topcurve.end.point, {95, 8, 40}, 1e-6, "top end");
  ExpectAt(d->trimcurves[0].ovrtx.point, {92, 5, 40}, 1e-6, "trim 0 open vertex");
  for (const STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) {
    double p[3];
    ASSERT_EQ(evcrve(o.curve, 0, o.curve->range[0] + o.param * o.curve->range[1], p), 0);
    ExpectAt(p, {o.point[0], o.point[1], o.point[2]}, 1e-6, "parameter on its curve");
  }
  EXPECT_EQ(STYCORNER_get_geom_state_from_frec(d), 4);

  // From the base corner the open vertex tangent points away from it, the
  // side test accepts the default point itself.
  double pos_tan[6];
  ASSERT_EQ(STYCORNER__calculate_pos_tan_new(d->open_vertexes, 0, d->vertexes, pos_tan, false), 0);
  ExpectAt(pos_tan, {92, 5, 40}, 1e-6, "position");
  ExpectAt(pos_tan + 3, {-1, 0, 0}, 1e-9, "tangent");
  EXPECT_EQ(std::abs(d->open_vertexes[0].direction), 1);
  EXPECT_TRUE(STYCORNER__is_openvertex_right(d, d->open_vertexes[0].default_point, 0));
  EXPECT_TRUE(STYCORNER__is_openvertex_right(d, d->open_vertexes[0].point, 0));
  // From the current place the tangent is the same: along the base edge away
  // from the corner, whichever way the edge runs.
  ASSERT_EQ(STYCORNER__calculate_pos_tan_new(d->open_vertexes, 0, d->vertexes, pos_tan, true), 0);
  ExpectAt(pos_tan, {92, 5, 40}, 1e-6, "position");
  ExpectAt(pos_tan + 3, {-1, 0, 0}, 1e-9, "tangent from the current place");
  // Beyond the vertex's side the point is not on the right side.
  double beyond[3] = {99, 5, 40};
  EXPECT_FALSE(STYCORNER__is_openvertex_right(d, beyond, 0));

  // Back at the corner, then out to the iso curves' far ends: the same places.
  for (STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) {
    double corner[3] = {95, 5, 40}, tangent[3];
    ASSERT_EQ(STYCORNER_move_openvertex_to_point(&o, corner, tangent), 0);
  }
  ASSERT_EQ(STYCORNER__update_openvertex_for_nointc(d), 0);
  ExpectAt(d->open_vertexes[0].point, {92, 5, 40}, 1e-6, "iso end 0");
  ExpectAt(d->open_vertexes[1].point, {95, 8, 40}, 1e-6, "iso end 1");
  ExpectAt(d->trimcurves[1].ovrtx.point, {95, 8, 40}, 1e-6, "copy in trim curve 1");
  bool crosses = true;
  ASSERT_EQ(STYCORNER_is_self_intersect_for_iso(d, false, false, &crosses), 0);
  EXPECT_FALSE(crosses);
  // Open vertexes past each other: the lines to their vertexes cross.
  double past_0[3] = {98, 5, 40}, past_1[3] = {95, 2, 40}, tangent[3];
  ASSERT_EQ(STYCORNER_move_openvertex_to_point(&d->open_vertexes[0], past_0, tangent), 0);
  ASSERT_EQ(STYCORNER_move_openvertex_to_point(&d->open_vertexes[1], past_1, tangent), 0);
  ASSERT_EQ(STYCORNER_is_self_intersect_for_iso(d, false, false, &crosses), 0);
  EXPECT_TRUE(crosses);
  // The iso ends do not.
  ASSERT_EQ(STYCORNER_is_self_intersect_for_iso(d, true, true, &crosses), 0);
  EXPECT_FALSE(crosses);
}

// Equal radii: the default places are the base corner itself.
TEST_F(CornerPart, EqualRadiiGiveAThreeSidedDefault) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(5));
  ASSERT_EQ(STYCORNER_calculate_vertexes(d), 0);
  STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  ASSERT_EQ(STYCONRER_set_default_openvertex_position(d), 0);
  ExpectAt(d->open_vertexes[0].point, {95, 5, 40}, 1e-6, "open vertex 0");
  ExpectAt(d->open_vertexes[1].point, {95, 5, 40}, 1e-6, "open vertex 1");
  EXPECT_EQ(STYCORNER_get_geom_state_from_frec(d), 3);
}

// Blends that make no corner, and what is missing: each code, with the part
// and the kernel left as they were (every trial imprint undone).
TEST_F(CornerPart, CornerCodes) {
  const int a = TopFront(), b = TopRight(), c = FrontRight(8), back = BackRight(), left = FrontLeft();
  const int other_top = QuarterCylinder({100, 55, 35}, {-1, 0, 0}, {0, 0, 1}, 5, 100);
  tag_t edge_entity = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.edge("top front")), 3, &edge_entity), 0);
  const int edge = static_cast<int>(edge_entity);
  struct Case {
    const char* name;
    int blends[3];
    int version;
    bool no_base;
    int code;
  };
  const Case cases[] = {
      {"all three on the base", {a, b, other_top}, 75, false, STYCORNER_ERR_base},
      {"two off the base", {a, c, back}, 75, false, STYCORNER_ERR_base},
      {"no base faces", {a, b, c}, 75, true, STYCORNER_ERR_base},
      {"a blend that is an edge", {a, b, edge}, 75, false, STYCORNER_ERR_base},
      {"a blend that is the part", {a, static_cast<int>(part), c}, 75, false, STYCORNER_ERR_base},
      {"first pair apart", {a, back, b}, 75, false, STYCORNER_ERR_vertex_0},
      {"second pair apart", {a, b, left}, 75, false, STYCORNER_ERR_vertex_1},
      {"third pair apart", {a, b, back}, 75, false, STYCORNER_ERR_vertex_2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    STYCORNER_data_t* d = Record(k.blends[0], k.blends[1], k.blends[2], k.version);
    if (k.no_base) d->num_base_faces = 0;
    // The kernel names an edge's curve the first time it is asked for; a
    // first run does that.
    STYCORNER_calculate_vertexes(d);
    const std::string before = fixtures::dump_all();
    EXPECT_EQ(STYCORNER_calculate_vertexes(d), k.code);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  // Below version 50 the count of blends off the base is not held against
  // the corner: of three on the base the parallel pair meets at the nearest
  // ends of its base edges, which becomes the base corner.
  STYCORNER_data_t* old = Record(a, b, other_top, 40);
  EXPECT_EQ(STYCORNER_calculate_vertexes(old), 0);
  ExpectAt(old->vertexes[0].point, {95, 5, 40}, 1e-6, "vertex 0 below version 50");
  ExpectAt(old->vertexes[1].point, {95, 55, 40}, 1e-6, "vertex 1 below version 50");
  EXPECT_EQ(old->vertexes[0].is_base_corner, 0);
  EXPECT_EQ(old->vertexes[1].is_base_corner, 0);
  EXPECT_EQ(old->vertexes[2].is_base_corner, 1);
  // With two blends off the base an edge that merely lies on the base
  // counts: the vertical blend's top arc meets the front blend's base edge.
  STYCORNER_data_t* loose = Record(a, c, back, 40);
  EXPECT_EQ(STYCORNER_calculate_vertexes(loose), 0);
  ExpectAt(loose->vertexes[0].point, {92 + std::sqrt(55.0), 5, 40}, 1e-6, "on the base arc");
}

// Each kernel call of the search for the base corner failing in turn: the
// trial imprints are undone and the scratch curves deleted whatever comes
// back. (A failed imprint counts as one that made no edge, so a failure may
// also end in another vertex; a failed range or edge query is a code.)
TEST_F(CornerPart, BaseCornerThroughKernelFailures) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(8));
  auto search = [&] {
    STYCORNER_VERTEX_s& w = d->vertexes[0];
    w.is_base_corner = 0;
    return STYCORNER_calculate_vertex(d, &d->blends[0], &d->blends[1], true, &w);
  };
  ASSERT_EQ(search(), 0);
  ExpectAt(d->vertexes[0].point, {95, 5, 40}, 1e-6, "base corner");
  const long calls = fixtures::count_kernel_calls([&] { search(); });
  const std::string before = fixtures::dump_all();
  int codes = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr, [&] { codes += search() != 0 ? 1 : 0; },
      [&](long) { EXPECT_EQ(fixtures::dump_all(), before); });
  EXPECT_GT(codes, 0);
}

// Two edges of a blend meet the other blend's edge equally near at the same
// angle: the vertex is ambiguous.
TEST_F(CornerPart, AmbiguousVertex) {
  const int plate = FaceEntity(PlaneSheet({90, 0, 0}, {0, -1, 0}, {1, 0, 0}, 0, 0, 6, 40));
  STYCORNER_data_t* d = Record(TopFront(), plate, TopRight());
  STYCORNER_VERTEX_s v{};
  EXPECT_EQ(STYCORNER_calculate_vertex(d, &d->blends[0], &d->blends[1], true, &v), -2);
  EXPECT_EQ(v.curve_a, nullptr);
  EXPECT_EQ(STYCORNER_calculate_vertexes(d), STYCORNER_ERR_vertex_0);
}

// Open vertexes closer than 1e-6 are one point.
TEST_F(CornerPart, SidesByTheOpenVertexes) {
  STYCORNER_data_t* d = Record(0, 0, 0);
  const struct {
    double apart;
    int sides;
  } cases[] = {{0.0, 3}, {1e-7, 3}, {9e-7, 3}, {2e-6, 4}, {1.0, 4}};
  for (const auto& c : cases) {
    d->open_vertexes[1].point[0] = d->open_vertexes[0].point[0] + c.apart;
    EXPECT_EQ(STYCORNER_get_geom_state_from_frec(d), c.sides) << c.apart;
  }
  d->open_vertexes[1].default_point[1] = 0.5 * srfc1[0];
  EXPECT_TRUE(STYCORNER__is_base_intersect(d));
  d->open_vertexes[1].default_point[1] = 2.0 * srfc1[0];
  EXPECT_FALSE(STYCORNER__is_base_intersect(d));
  EXPECT_EQ(STYCORNER_get_geom_state_from_frec(nullptr), 3);
  EXPECT_EQ(STYCORNER_calculate_vertexes(nullptr), STYCORNER_ERR_base);
  EXPECT_EQ(STYCONRER_set_default_openvertex_position(nullptr), -2);
}

// A failing kernel call leaves the open vertexes where they were and comes
// back as -2, every call in turn.
TEST_F(CornerPart, DefaultPositionsKeepTheOpenVertexesWhenTheKernelFails) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(8));
  ASSERT_EQ(STYCORNER_calculate_vertexes(d), 0);
  STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  const long calls = fixtures::count_kernel_calls([&] {
    STYCORNER_data_t copy = *d;
    STYCONRER_set_default_openvertex_position(&copy);
  });
  ASSERT_GT(calls, 0);
  const std::string before = fixtures::dump_all();
  const STYCORNER_data_t start = *d;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        const int code = STYCONRER_set_default_openvertex_position(d);
        if (code == 0) {
          // A failure the kernel got over (a deletion tried again).
          ExpectAt(d->open_vertexes[0].point, {92, 5, 40}, 1e-6, "placed");
        } else {
          EXPECT_EQ(code, -2);
          ExpectAt(d->open_vertexes[0].point, {95, 5, 40}, 1e-9, "open vertex 0 kept");
          ExpectAt(d->open_vertexes[1].point, {95, 5, 40}, 1e-9, "open vertex 1 kept");
          ExpectAt(d->trimcurves[0].ovrtx.point, {95, 5, 40}, 1e-9, "copy kept");
          ExpectAt(d->trimcurves[1].ovrtx.point, {95, 5, 40}, 1e-9, "copy kept");
        }
      },
      [&](long) {
        EXPECT_EQ(fixtures::dump_all(), before);
        d->open_vertexes[0] = start.open_vertexes[0];
        d->open_vertexes[1] = start.open_vertexes[1];
        d->trimcurves[0].ovrtx = start.trimcurves[0].ovrtx;
        d->trimcurves[1].ovrtx = start.trimcurves[1].ovrtx;
        d->topcurve.start = start.topcurve.start;
        d->topcurve.end = start.topcurve.end;
      });
  // A record whose open vertex is on no trim curve's blend is refused.
  d->open_vertexes[0].face = 12345;
  EXPECT_EQ(STYCONRER_set_default_openvertex_position(d), -2);
  ExpectAt(d->open_vertexes[1].point, {95, 5, 40}, 1e-9, "open vertex 1 untouched");
}

// The open vertex's vertex is the first vertex off the base corner that
// holds its blend; none gives -13.
TEST_F(CornerPart, VertexOfAnOpenVertex) {
  STYCORNER_VERTEX_s v[3]{};
  v[0].blend_a.face = 1;
  v[0].blend_b.face = 2;
  v[0].is_base_corner = 1;
  v[1].blend_a.face = 2;
  v[1].blend_b.face = 3;
  v[2].blend_a.face = 1;
  v[2].blend_b.face = 3;
  v[2].point[0] = 7.0;
  STYCORNER_OPEN_VRTX_s o{};
  STYCORNER_VERTEX_s found{};
  o.face = 1;
  ASSERT_EQ(STYCORNER_find_openvertex_vertex(&o, v, &found), 0);
  EXPECT_EQ(found.point[0], 7.0);
  o.face = 3;
  ASSERT_EQ(STYCORNER_find_openvertex_vertex(&o, v, &found), 0);
  EXPECT_EQ(found.blend_a.face, 2);
  o.face = 4;
  EXPECT_EQ(STYCORNER_find_openvertex_vertex(&o, v, &found), -13);
  o.face = 0;
  v[1].blend_a.face = 0;
  EXPECT_EQ(STYCORNER_find_openvertex_vertex(&o, v, &found), -13);
  int body = 5;
  EXPECT_EQ(STYCORNER_find_kv_body(0, &body), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(STYCORNER_find_kv_body(999999, &body), -9);
}

// Drag handles: the magnitude handle along the curve scaled by the chord,
// the depth and skew frame of a bow.
TEST_F(CornerPart, DragHandleFrames) {
  const double s[3] = {0, 0, 0}, e[3] = {30, 0, 0};
  Vorn::CurveRecord line(EVC_create_line(s, e));
  ASSERT_NE(line.get(), nullptr);
  EXPECT_NEAR(STYCORNER_get_curve_chord_len(line.get()), 30.0, 1e-12);
  struct Case {
    double param, magnitude;
    bool reverse;
    V3 position, vector;
  };
  const Case cases[] = {
      {0.5, 1.0, false, {15, 0, 0}, {10, 0, 0}},
      {0.5, 1.0, true, {15, 0, 0}, {-10, 0, 0}},
      {0.0, 2.0, false, {0, 0, 0}, {20, 0, 0}},
      {1.0, 0.0, false, {30, 0, 0}, {0.1, 0, 0}},
      {0.25, -0.5, false, {7.5, 0, 0}, {-5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    double pos_vec[6], m[9];
    STYCORNER_get_dynvec_pos_csys(line.get(), c.param, c.magnitude, pos_vec, c.reverse, m);
    ExpectAt(pos_vec, c.position, 1e-12, "position");
    ExpectAt(pos_vec + 3, c.vector, 1e-12, "vector");
    EXPECT_TRUE(MTX3_is_ortho_normal(m));
    ExpectAt(m, {c.vector.x > 0 ? 1.0 : -1.0, 0, 0}, 1e-12, "X row");
  }
  // A quadratic bow from (0, 0, 0) over (10, 10, 0) to (20, 0, 0).
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(12 * sizeof(double)));
  const double k[6] = {0, 0, 0, 1, 1, 1}, p[12] = {0, 0, 0, 1, 10, 10, 0, 1, 20, 0, 0, 1};
  for (int i = 0; i < 6; ++i) knots[i] = k[i];
  for (int i = 0; i < 12; ++i) poles[i] = p[i];
  Vorn::CurveRecord bow(EVC_create_bcurve(BCEV_from_nurb(3, 3, knots, poles)));
  ASSERT_NE(bow.get(), nullptr);
  double position[3], m[9], length = 0.0;
  STYCORNER_get_dynvec_depth_skew_pos_csys(bow.get(), position, m, &length);
  EXPECT_NEAR(length, 5.0, 1e-12);
  ExpectAt(position, {10, 0, 0}, 1e-12, "position");
  ExpectAt(m, {-1, 0, 0}, 1e-12, "first row");
  ExpectAt(m + 3, {0, 1, 0}, 1e-12, "depth row");
  ExpectAt(m + 6, {0, 0, -1}, 1e-12, "normal row");
}

// Tangent lines along the edges at the top curve's ends: the whole edge
// when the open vertex is at an end of it, else the piece on the side the
// top curve leaves from.
TEST_F(CornerPart, TangentLinesOfTheTopCurve) {
  const double a0[3] = {0, 0, 0}, a1[3] = {10, 0, 0}, b0[3] = {0, 5, 0}, b1[3] = {10, 5, 0};
  const double t0[3] = {4, 0, 0}, t1[3] = {6, 5, 0};
  STYCORNER_TOPCURVE_s top{};
  Vorn::CurveRecord ea(EVC_create_line(a0, a1)), eb(EVC_create_line(b0, b1)), curve(EVC_create_line(t0, t1));
  top.start.curve = ea.get();
  top.start.param = 0.4;
  top.end.curve = eb.get();
  top.end.param = 1.0;  // at the end of its edge
  top.curve = curve.get();
  OZ_CURVE_struct_s *at_start = nullptr, *at_end = nullptr;
  STYCORNER_create_tangent_lines_for_topcurve(&top, &at_start, &at_end);
  Vorn::CurveRecord s(at_start), e(at_end);
  ASSERT_NE(at_start, nullptr);
  ASSERT_NE(at_end, nullptr);
  double p[3];
  // The top curve leaves along +x: at its start the piece before the open vertex.
  ASSERT_EQ(evcrve(at_start, 0, at_start->range[0], p), 0);
  ExpectAt(p, {0, 0, 0}, 1e-9, "start piece begins");
  ASSERT_EQ(evcrve(at_start, 0, at_start->range[0] + at_start->range[1], p), 0);
  ExpectAt(p, {4, 0, 0}, 1e-9, "start piece ends at the open vertex");
  ASSERT_EQ(evcrve(at_end, 0, at_end->range[0], p), 0);
  ExpectAt(p, {0, 5, 0}, 1e-9, "whole end edge");
  ASSERT_EQ(evcrve(at_end, 0, at_end->range[0] + at_end->range[1], p), 0);
  ExpectAt(p, {10, 5, 0}, 1e-9, "whole end edge");
  // A point curve and the iso end positions of an interior curve.
  const double q[3] = {1, 2, 3};
  Vorn::CurveRecord point(STYCORNER_point_curve(q));
  ASSERT_NE(point.get(), nullptr);
  EXPECT_EQ(point.get()->type, OZ_CURVE_POINT);
  STYCORNER_ISOCURVE_s iso{};
  iso.start_curve = ea.get();
  iso.start_param = 0.5;
  iso.end_curve = point.get();
  double pos_tan[6];
  STYCORNER_calculate_iso_pos_tan(&iso, 1, pos_tan);
  ExpectAt(pos_tan, {1, 2, 3}, 1e-12, "point end");
  ExpectAt(pos_tan + 3, {1, 0, 0}, 1e-12, "direction of the start curve");
  STYCORNER_calculate_iso_pos_tan(&iso, 0, pos_tan);
  ExpectAt(pos_tan, {5, 0, 0}, 1e-12, "start end");
}

// The record refilled from a corner face: a 10 x 10 mm square in the plane
// z = 0 between three planar blends hanging below its sides at y = 0,
// y = 10 and x = 0, given in the order bottom, trim 1, trim 0.
TEST_F(CornerPart, RecordRefilledFromTheCornerFace) {
  const int corner = PlaneSheet({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 0, 10, 10);
  const int trim0 = FaceEntity(PlaneSheet({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, 0, 0, 10, 5));
  const int trim1 = FaceEntity(PlaneSheet({0, 10, 0}, {0, 1, 0}, {1, 0, 0}, 0, -5, 10, 0));
  const int bottom = FaceEntity(PlaneSheet({0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0, -5, 10, 0));
  STYCORNER_data_t* d = Record(bottom, trim1, trim0);
  ASSERT_EQ(FREC_create_frec(part, &d->frec), 0);
  frecs.push_back(d->frec);
  FREC_set_type(d->frec, "STYLED_CORNER");
  // Nothing to refill from while the record has no corner sheet.
  STYCORNER_fill_stycorner_data_from_edit(d);
  EXPECT_EQ(d->open_vertexes[0].face, 0);
  FREC_set_tool_body(d->frec, corner);
  FaceEntity(corner);
  STYCORNER_fill_stycorner_data_from_edit(d);
  EXPECT_EQ(d->open_vertexes[0].face, trim0);
  EXPECT_EQ(d->open_vertexes[1].face, trim1);
  ExpectAt(d->open_vertexes[0].point, {10, 0, 0}, 1e-9, "open vertex 0");
  ExpectAt(d->open_vertexes[1].point, {10, 10, 0}, 1e-9, "open vertex 1");
  ExpectAt(d->vertexes[1].point, {0, 0, 0}, 1e-9, "vertex 1");
  ExpectAt(d->vertexes[2].point, {0, 10, 0}, 1e-9, "vertex 2");
  EXPECT_EQ(d->vertexes[1].blend_a.face, trim0);
  EXPECT_EQ(d->vertexes[1].blend_b.face, bottom);
  EXPECT_EQ(d->vertexes[2].blend_a.face, trim1);
  EXPECT_EQ(d->vertexes[2].blend_b.face, bottom);
  EXPECT_EQ(d->vertexes[0].curve_a, nullptr);
  // The vertex curves are the blends' edges across the boundary: vertical.
  double p[3];
  const OZ_CURVE_struct_s* c = d->vertexes[1].curve_a;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(evcrve(c, 0, c->range[0] + d->vertexes[1].param_a * c->range[1], p), 0);
  ExpectAt(p, {0, 0, 0}, 1e-9, "on its edge");
  EXPECT_NEAR(STYCORNER_get_curve_chord_len(d->trimcurves[0].curve), 10.0, 1e-9);
  EXPECT_NEAR(STYCORNER_get_curve_chord_len(d->topcurve.curve), 10.0, 1e-9);
  EXPECT_NEAR(STYCORNER_get_curve_chord_len(d->bottomcurve.curve), 10.0, 1e-9);
  ExpectAt(d->bottomcurve.start.point, {0, 0, 0}, 1e-9, "bottom start");
  ExpectAt(d->trimcurves[1].vertex.point, {0, 10, 0}, 1e-9, "trim 1 vertex");
  EXPECT_EQ(STYCORNER_get_geom_state_from_frec(d), 4);
}

}  // namespace
