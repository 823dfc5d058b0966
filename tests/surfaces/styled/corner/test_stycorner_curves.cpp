// Boundary curves of styled corners at the block's corner: trim curves are
// quarter arcs of the blends in the planes x = const, the bottom curve a
// quarter arc of the vertical blend at z = 35, the top curve a point (three
// sides) or a curve on the top face (four sides); the codes of what is
// missing or out of range; the kernel left as it was after the imprints.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "stycorner_fixture.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_data.h"

namespace {

using namespace stycorner_test;
namespace M = Vorn::Math;

// Largest distance from the circle (centre, radius, in the plane through
// the centre normal to axis) over samples of the curve, and the distance of
// the curve's ends from the given points.
struct ArcCheck {
  double off_circle = 0.0;
  double off_plane = 0.0;
  double start_gap = 0.0;
  double end_gap = 0.0;
};

ArcCheck CheckArc(const OZ_CURVE_struct_s* c, V3 centre, V3 axis, double radius, V3 start, V3 end) {
  ArcCheck r;
  const double o[3] = {centre.x, centre.y, centre.z}, a[3] = {axis.x, axis.y, axis.z};
  for (int i = 0; i <= 40; ++i) {
    double p[3], d[3];
    EXPECT_EQ(evcrve(c, 0, c->range[0] + i / 40.0 * c->range[1], p), 0);
    M::difference(p, o, d);
    const double h = M::dot(d, a);
    double radial[3];
    M::add_scaled(d, -h, a, radial);
    r.off_plane = std::max(r.off_plane, std::fabs(h));
    r.off_circle = std::max(r.off_circle, std::fabs(M::length(radial) - radius));
    if (i == 0) r.start_gap = std::hypot(p[0] - start.x, p[1] - start.y, p[2] - start.z);
    if (i == 40) r.end_gap = std::hypot(p[0] - end.x, p[1] - end.y, p[2] - end.z);
  }
  return r;
}

class CornerCurves : public CornerPart {
 protected:
  // The record of the three blends with vertexes, open vertexes at their
  // default places and curve options of tolerance 0.01 mm.
  STYCORNER_data_t* Corner(double side_radius, int continuity) {
    STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(side_radius));
    EXPECT_EQ(STYCORNER_calculate_vertexes(d), 0);
    STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
    EXPECT_EQ(STYCONRER_set_default_openvertex_position(d), 0);
    CurveSettings(d, continuity);
    STYCORNER_set_continuity(d);
    return d;
  }
};

// The end continuities follow the side continuities, the trim curves'
// bodies the base and the blend under the bottom curve.
TEST_F(CornerCurves, ContinuityOfTheCurveEnds) {
  STYCORNER_data_t* d = Corner(5, 0);
  const int a = 1, c = 2, e = 0, b = 3;  // sides 0, 1, 2, 3
  d->side_continuity[0] = a;
  d->side_continuity[1] = c;
  d->side_continuity[2] = e;
  d->side_continuity[3] = b;
  STYCORNER_set_continuity(d);
  const struct {
    const char* name;
    int start, end, expected;
  } rows[] = {
      {"trim 0", d->trimcurves[0].option.start_continuity, d->trimcurves[0].option.end_continuity, 3},
      {"trim 1", d->trimcurves[1].option.start_continuity, d->trimcurves[1].option.end_continuity, 3},
      {"top", d->topcurve.option.start_continuity, d->topcurve.option.end_continuity, 3},
      {"bottom", d->bottomcurve.option.start_continuity, d->bottomcurve.option.end_continuity, 2},
      {"interior 0", d->isocurves[0].option.start_continuity, d->isocurves[0].option.end_continuity, 2},
      {"interior 1", d->isocurves[1].option.start_continuity, d->isocurves[1].option.end_continuity, 3},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.start, r.expected) << r.name;
    EXPECT_EQ(r.end, r.expected) << r.name;
  }
  d->side_continuity[3] = 0;
  STYCORNER_set_continuity(d);
  EXPECT_EQ(d->trimcurves[0].option.start_continuity, 1);
  EXPECT_EQ(d->trimcurves[1].option.end_continuity, 2);
  EXPECT_EQ(d->isocurves[1].option.start_continuity, 0);
  int side_body = 0;
  ASSERT_EQ(STYCORNER_find_kv_body(d->blends[2].face, &side_body), 0);
  for (const STYCORNER_TRIMCURVE_s& t : d->trimcurves) {
    EXPECT_EQ(t.option.ovrtx_body, d->base_body);
    EXPECT_EQ(t.option.vertex_body, side_body);
  }
}

// Plane cut, line and iso curve all give the quarter arc of the front
// blend in the plane x = 95 from the vertex up to the base corner; with no
// continuity asked the plane-cut edge is taken as it is.
TEST_F(CornerCurves, TrimCurvesOfEveryType) {
  STYCORNER_data_t* d = Corner(5, 1);
  const struct {
    const char* name;
    int type;
    int continuity;
    double tol;
  } cases[] = {
      {"plane cut", 0, 1, 0.01},
      {"plane cut edge", 0, -1, 1e-6},
      {"line", 1, 1, 0.01},
      {"iso curve", 2, 1, 1e-6},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    STYCORNER_TRIMCURVE_s t = d->trimcurves[0];
    t.curve = nullptr;
    t.option.type = k.type;
    t.option.start_continuity = t.option.end_continuity = k.continuity;
    // The kernel names a face's surface the first time it is asked for; a
    // first run does that.
    ASSERT_EQ(STYCORNER_update_trimcurve(&t, false, 75), 0);
    evcrvf(std::exchange(t.curve, nullptr));
    const std::string before = fixtures::dump_all();
    ASSERT_EQ(STYCORNER_update_trimcurve(&t, false, 75), 0);
    ASSERT_NE(t.curve, nullptr);
    const Vorn::CurveRecord owned(t.curve);
    const ArcCheck r = CheckArc(t.curve, {95, 5, 35}, {1, 0, 0}, 5, {95, 0, 35}, {95, 5, 40});
    EXPECT_LT(r.off_circle, k.tol);
    EXPECT_LT(r.off_plane, 1e-6);
    EXPECT_LT(r.start_gap, 1e-6);
    EXPECT_LT(r.end_gap, 1e-6);
    EXPECT_EQ(fixtures::dump_all(), before) << "imprints undone";
    if (k.continuity == 1) {
      // Tangent ends: up the side face at the vertex, inwards on the top.
      double p[6];
      ASSERT_EQ(evcrve(t.curve, 1, t.curve->range[0], p), 0);
      double u[3];
      ASSERT_TRUE(M::unit(p + 3, 1e-12, u));
      EXPECT_NEAR(u[2], 1.0, 1e-3);
      ASSERT_EQ(evcrve(t.curve, 1, t.curve->range[0] + t.curve->range[1], p), 0);
      ASSERT_TRUE(M::unit(p + 3, 1e-12, u));
      EXPECT_NEAR(u[1], 1.0, 1e-3);
    }
  }
}

// Normal curvature of the curve at its start (end 0) or end relative to the
// unit normal.
double NormalCurvature(const OZ_CURVE_struct_s* c, int end, const double normal[3]) {
  double d[9];
  EXPECT_EQ(evcrve(c, 2, c->range[0] + (end == 0 ? 0.0 : c->range[1]), d), 0);
  return M::dot(d + 6, normal) / M::dot(d + 3, d + 3);
}

// Curvature-continuous trim curves take their walls' normal curvature at
// both ends: at the vertex the side blend's, straight up its axis (0), at
// the base corner the top face's (0), where the front blend's arc they
// follow bends by 1/5; in between they stay within the fit tolerance of the
// arc.
TEST_F(CornerCurves, CurvatureContinuousTrimCurvesTakeTheWallsNormalCurvature) {
  STYCORNER_data_t* d = Corner(5, 2);
  const double side_normal[3] = {0, -1, 0}, top_normal[3] = {0, 0, 1};
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    STYCORNER_TRIMCURVE_s t = d->trimcurves[0];
    t.curve = nullptr;
    t.option.type = type;
    ASSERT_EQ(t.option.start_continuity, 2);
    ASSERT_EQ(t.option.end_continuity, 2);
    ASSERT_EQ(STYCORNER_update_trimcurve(&t, false, 75), 0);
    ASSERT_NE(t.curve, nullptr);
    const Vorn::CurveRecord owned(t.curve);
    EXPECT_NEAR(NormalCurvature(t.curve, 0, side_normal), 0.0, 1e-6);
    EXPECT_NEAR(NormalCurvature(t.curve, 1, top_normal), 0.0, 1e-6);
    const ArcCheck r = CheckArc(t.curve, {95, 5, 35}, {1, 0, 0}, 5, {95, 0, 35}, {95, 5, 40});
    EXPECT_LT(r.off_circle, 0.01);
    EXPECT_LT(r.start_gap, 1e-6);
    EXPECT_LT(r.end_gap, 1e-6);
  }
}

// The whole boundary of a three-sided and of a four-sided corner.
TEST_F(CornerCurves, BoundaryOfThreeAndFourSidedCorners) {
  for (const double r : {5.0, 8.0}) {
    SCOPED_TRACE(r);
    STYCORNER_data_t* d = Corner(r, 1);
    ASSERT_EQ(STYCORNER_update_boundary_curves(d), 0);
    const ArcCheck t0 = CheckArc(d->trimcurves[0].curve, {100 - r, 5, 35}, {1, 0, 0}, 5, {100 - r, 0, 35},
                                 {100 - r, 5, 40});
    EXPECT_LT(t0.off_circle, 0.01);
    EXPECT_LT(t0.start_gap + t0.end_gap, 1e-6);
    const ArcCheck t1 = CheckArc(d->trimcurves[1].curve, {95, r, 35}, {0, 1, 0}, 5, {100, r, 35}, {95, r, 40});
    EXPECT_LT(t1.off_circle, 0.01);
    EXPECT_LT(t1.start_gap + t1.end_gap, 1e-6);
    const ArcCheck bottom =
        CheckArc(d->bottomcurve.curve, {100 - r, r, 35}, {0, 0, 1}, r, {100 - r, 0, 35}, {100, r, 35});
    EXPECT_LT(bottom.off_circle, 0.01);
    EXPECT_LT(bottom.off_plane, 0.01);
    EXPECT_LT(bottom.start_gap + bottom.end_gap, 1e-6);

    ASSERT_EQ(STYCORNER_update_top_curve(d), 0);
    const OZ_CURVE_struct_s* top = d->topcurve.curve;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(d->num_sides, r == 5.0 ? 3 : 4);
    EXPECT_EQ(d->sides_changed, r == 5.0 ? 0 : 1);
    double p[3];
    ASSERT_EQ(evcrve(top, 0, top->range[0], p), 0);
    ExpectAt(p, {100 - r, 5, 40}, 1e-6, "top start");
    ASSERT_EQ(evcrve(top, 0, top->range[0] + top->range[1], p), 0);
    ExpectAt(p, {95, r, 40}, 1e-6, "top end");
    if (r == 5.0) {
      EXPECT_EQ(top->type, OZ_CURVE_POINT);
    } else {
      // On the top face, leaving along the front blend's base edge.
      for (int i = 0; i <= 10; ++i) {
        ASSERT_EQ(evcrve(top, 0, top->range[0] + i / 10.0 * top->range[1], p), 0);
        EXPECT_NEAR(p[2], 40.0, 1e-6);
      }
      double d1[6], u[3];
      ASSERT_EQ(evcrve(top, 1, top->range[0], d1), 0);
      ASSERT_TRUE(M::unit(d1 + 3, 1e-12, u));
      EXPECT_NEAR(std::fabs(u[0]), 1.0, 1e-3);
    }
    // Nothing flagged: nothing rebuilt.
    const OZ_CURVE_struct_s* kept = d->trimcurves[0].curve;
    ASSERT_EQ(STYCORNER_update_boundary_curves(d), 0);
    EXPECT_EQ(d->trimcurves[0].curve, kept);
  }
}

// The codes of trim, bottom and top curves and of the update steps, the
// curve left empty on failure.
TEST_F(CornerCurves, CurveCodes) {
  STYCORNER_data_t* d = Corner(8, 1);
  STYCORNER_TRIMCURVE_s base = d->trimcurves[0];
  base.curve = nullptr;
  struct Case {
    const char* name;
    void (*change)(STYCORNER_TRIMCURVE_s&);
    int code;
  };
  const Case cases[] = {
      {"type out of range", [](STYCORNER_TRIMCURVE_s& t) { t.option.type = 3; }, STYCORNER_LOCAL_trim_type},
      {"negative type", [](STYCORNER_TRIMCURVE_s& t) { t.option.type = -1; }, STYCORNER_LOCAL_trim_type},
      {"open vertex without face", [](STYCORNER_TRIMCURVE_s& t) { t.ovrtx.face = 0; }, 1},
      {"vertex without blends",
       [](STYCORNER_TRIMCURVE_s& t) { t.vertex.blend_a.face = t.vertex.blend_b.face = 0; }, 1},
      {"open vertex face not at the vertex",
       [](STYCORNER_TRIMCURVE_s& t) { t.vertex.blend_a.face = t.vertex.blend_b.face = 12345; },
       STYCORNER_LOCAL_face_not_at_vertex},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    STYCORNER_TRIMCURVE_s t = base;
    t.option.type = 0;
    k.change(t);
    EXPECT_EQ(STYCORNER_update_trimcurve(&t, true, 75), k.code);
    EXPECT_EQ(t.curve, nullptr);
  }
  int plane = 0;
  const double at[3] = {0, 0, 0}, zero[3] = {0, 0, 1e-11};
  EXPECT_EQ(STYCORNER_CreatePlaneVX(at, zero, &plane), STYCORNER_LOCAL_plane);
  EXPECT_EQ(plane, 0);

  // Bottom vertexes without a common blend.
  STYCORNER_BOTTOMCURVE_s bottom = d->bottomcurve;
  bottom.curve = nullptr;
  bottom.end.blend_a.face = bottom.end.blend_b.face = 12345;
  EXPECT_EQ(STYCORNER_create_bottomcurve(&bottom, true, 75, d), STYCORNER_LOCAL_no_shared_blend);
  EXPECT_EQ(bottom.curve, nullptr);

  // The update steps' codes.
  const struct {
    const char* name;
    int which;  // trim 0, trim 1, bottom
    int code;
  } steps[] = {{"trim 0", 0, STYCORNER_ERR_trim_0}, {"trim 1", 1, STYCORNER_ERR_trim_1}, {"bottom", 2, STYCORNER_ERR_bottom}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    STYCORNER_data_t* e = Corner(8, 1);
    if (s.which < 2)
      e->trimcurves[s.which].option.type = 7;
    else
      e->bottomcurve.end.blend_a.face = e->bottomcurve.end.blend_b.face = 12345;
    EXPECT_EQ(STYCORNER_update_boundary_curves(e), s.code);
  }
  // Two vertexes together fail the top curve step.
  STYCORNER_data_t* e = Corner(8, 1);
  ASSERT_EQ(STYCORNER_update_boundary_curves(e), 0);
  M::copy(e->vertexes[0].point, e->vertexes[1].point);
  EXPECT_EQ(STYCORNER_update_top_curve(e), STYCORNER_LOCAL_no_vertex);
}

// A cubic through the poles (x, y) in the plane z = 0.
OZ_CURVE_struct_s* Cubic(const double (&p)[4][2]) {
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  for (int i = 0; i < 8; ++i) knots[i] = i < 4 ? 0.0 : 1.0;
  for (int i = 0; i < 4; ++i) {
    poles[4 * i] = p[i][0];
    poles[4 * i + 1] = p[i][1];
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  return ev09p1(BCEV_from_nurb(4, 4, knots, poles));
}

// Interior curves bridged between the ends of their reference, the shape
// read off a one-span fit of it (on chord-length parameters), stored and the
// flags cleared; each result runs from the reference's start to its end
// along its end tangents. A straight reference of even speed fits exactly:
// depth and skew 0.5, magnitudes 1. A quarter turn from (0, 0) along x to
// (2, 2) along y with end derivatives of length 3 fits nearly: depth about
// 0.5 + (3 / (2 sqrt 2) - 1) / 4 and magnitudes about 3 / (2 sqrt 2).
TEST_F(CornerCurves, InteriorCurvesFromTheirReference) {
  const double chord = 2.0 * std::sqrt(2.0);
  const struct {
    const char* name;
    double poles[4][2];
    V3 end, start_tangent, end_tangent;
    double depth, skew, magnitude, tol;
  } refs[] = {
      {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.5, 0.5, 1.0, 1e-6},
      {"quarter turn", {{0, 0}, {1, 0}, {2, 1}, {2, 2}}, {2, 2, 0}, {1, 0, 0}, {0, 1, 0},
       0.5 + (3.0 / chord - 1.0) / 4.0, 0.5, 3.0 / chord, 0.05},
  };
  for (const auto& ref_case : refs) {
    for (const int type : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << ref_case.name << " type " << type);
      STYCORNER_data_t* d = Corner(8, 1);
      const Vorn::CurveRecord ref(Cubic(ref_case.poles));
      STYCORNER_ISOCURVE_s& iso = d->isocurves[0];
      iso.option = d->curve_options[2];
      iso.option.type = type;
      iso.option.start_continuity = iso.option.end_continuity = 1;
      iso.option.template_curve = ref.get();
      iso.start_face = d->blends[0].face;
      iso.end_face = d->blends[1].face;
      iso.recalc_depth_skew = iso.recalc_magnitudes = 1;
      OZ_CURVE_struct_s* made = nullptr;
      ASSERT_EQ(STYCORNER_build_iso_curve(d, 0, &made), 0);
      const Vorn::CurveRecord curve(made);
      ASSERT_NE(made, nullptr);
      double a[6], b[6], u[3];
      ASSERT_EQ(evcrve(made, 1, made->range[0], a), 0);
      ASSERT_EQ(evcrve(made, 1, made->range[0] + made->range[1], b), 0);
      ExpectAt(a, {0, 0, 0}, 1e-6, "start");
      ExpectAt(b, ref_case.end, 1e-6, "end");
      ASSERT_TRUE(M::unit(a + 3, 1e-12, u));
      ExpectAt(u, ref_case.start_tangent, 1e-6, "start tangent");
      ASSERT_TRUE(M::unit(b + 3, 1e-12, u));
      ExpectAt(u, ref_case.end_tangent, 1e-6, "end tangent");
      const STYCORNER_CURVE_OPTION_s& stored = d->curve_options[2];
      if (type == 0) {
        EXPECT_NEAR(stored.depth, ref_case.depth, ref_case.tol);
        EXPECT_NEAR(stored.skew, ref_case.skew, ref_case.tol);
        EXPECT_EQ(iso.recalc_depth_skew, 0);
        EXPECT_EQ(iso.recalc_magnitudes, 1);
      }
      if (type == 1) {
        EXPECT_NEAR(stored.start_magnitude, ref_case.magnitude, ref_case.tol);
        EXPECT_NEAR(stored.end_magnitude, ref_case.magnitude, ref_case.tol);
        EXPECT_EQ(iso.recalc_magnitudes, 0);
      }
    }
  }
  // Without a reference there are no ends to bridge.
  STYCORNER_data_t* d = Corner(8, 1);
  OZ_CURVE_struct_s* made = nullptr;
  EXPECT_EQ(STYCORNER_build_iso_curve(d, 1, &made), STYCORNER_LOCAL_iso_ends);
  EXPECT_EQ(made, nullptr);
}

}  // namespace
