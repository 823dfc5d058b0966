// Iso-parameter curves and reversed directions of B-surface data, checked
// against the closed form S(u, v) = (u, v, u^2 (1 + v)) on [0, 1]^2, and the
// split that snaps onto a nearby knot.

#include <gtest/gtest.h>

#include <cmath>

#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_loops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"

namespace {

// Coordinate c of the closed form at (u, v): 0 is x, 1 is y and 2 is z.
double S(int c, double u, double v) { return c == 0 ? u : c == 1 ? v : u * u * (1 + v); }

// Order 3 in u (poles 0, 0.5, 1 in x; 0, 0, 1 in the u^2 factor), order 2 in v.
BSURF_DATA* Surface() {
  // Knot counts are the pole count plus the order: 3 + 3 in u and 2 + 2 in v. The three blocks are
  // handed to BSEV_from_nurb and not freed here.
  auto* ku = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  const double u_knots[6] = {0, 0, 0, 1, 1, 1}, v_knots[4] = {0, 0, 1, 1};
  for (int i = 0; i < 6; ++i) ku[i] = u_knots[i];
  for (int i = 0; i < 4; ++i) kv[i] = v_knots[i];
  auto* poles = static_cast<double*>(SM_alloc(4 * 6 * sizeof(double)));
  // As quadratic Bezier poles, 0, 0.5, 1 reproduce u itself and 0, 0, 1 leave only the u^2 term.
  const double x[3] = {0, 0.5, 1}, z[3] = {0, 0, 1};
  for (int iv = 0; iv < 2; ++iv)
    for (int iu = 0; iu < 3; ++iu) {
      // The v index runs fastest: iu = 2, iv = 1 is pole 5, at offset 20.
      double* p = poles + 4 * (iu * 2 + iv);  // u columns of v poles
      p[0] = x[iu];
      p[1] = iv;
      p[2] = z[iu] * (1 + iv);
      p[3] = 1;
    }
  return BSEV_from_nurb(3, 2, 3, 2, ku, kv, poles);
}

TEST(BsurfaceIso, IsoCurvesFollowTheSurfaceInBothDirections) {
  BSURF_DATA* bs = Surface();
  ASSERT_NE(bs, nullptr);
  for (double t : {0.0, 0.3, 1.0}) {
    // Direction 1 fixes u at t and leaves a curve in v, hence order 2 below; direction 2 fixes v
    // and leaves the order 3 curve in u.
    BCURVE_DATA* along_v = em0918(bs, 1, t);
    BCURVE_DATA* along_u = em0918(bs, 2, t);
    ASSERT_NE(along_v, nullptr);
    ASSERT_NE(along_u, nullptr);
    EXPECT_EQ(along_v->order, 2);
    EXPECT_EQ(along_u->order, 3);
    for (double s : {0.0, 0.25, 0.7, 1.0}) {
      double a[3], b[3];
      ASSERT_EQ(BCEV_evaluate(along_v, 0, s, a), 0);
      ASSERT_EQ(BCEV_evaluate(along_u, 0, s, b), 0);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(a[c], S(c, t, s), 1e-12);
        EXPECT_NEAR(b[c], S(c, s, t), 1e-12);
      }
    }
    ev0952(along_v);
    ev0952(along_u);
  }
  EXPECT_EQ(em0918(bs, 3, 0.5), nullptr);
  EXPECT_EQ(em0918(nullptr, 1, 0.5), nullptr);
  ev4350(bs);
}

TEST(BsurfaceIso, ReversedAndSwappedDirections) {
  BSURF_DATA* bs = Surface();
  ASSERT_NE(bs, nullptr);
  // The two functions map parameters of the changed surface back to the original. For direction 3,
  // (0.2, 0.6) reads the original at (0.6, 0.2), which is the point (0.6, 0.2, 0.432).
  const struct {
    int direction;
    double (*u)(double, double);
    double (*v)(double, double);
  } cases[] = {
      {1, [](double u, double) { return 1 - u; }, [](double, double v) { return v; }},
      {2, [](double u, double) { return u; }, [](double, double v) { return 1 - v; }},
      {3, [](double, double v) { return v; }, [](double u, double) { return u; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    BSURF_DATA* r = bs_rev_dir(bs, c.direction);
    ASSERT_NE(r, nullptr);
    for (double u : {0.0, 0.2, 0.9})
      for (double v : {0.0, 0.6, 1.0}) {
        double p[3];
        ASSERT_EQ(ev4300(r, u, v, 0, p), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], S(k, c.u(u, v), c.v(u, v)), 1e-12);
      }
    // Each pass gets a new surface of its own, while bs stays as it was and serves the next case.
    ev4350(r);
  }
  EXPECT_EQ(bs_rev_dir(bs, 4), nullptr);
  ev4350(bs);
}

TEST(BsurfaceIso, SplitSnapsOntoANearbyKnot) {
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(4 * 3 * sizeof(double)));
  const double k[6] = {0, 0, 0.5, 1, 1, 0};
  for (int i = 0; i < 5; ++i) knots[i] = k[i];
  // Three poles of weight 1 make a polyline with its corner (1, 1, 0) at the knot 0.5.
  const double p[12] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  for (int i = 0; i < 12; ++i) poles[i] = p[i];
  BCURVE_DATA* line = BCEV_from_nurb(2, 3, knots, poles);
  ASSERT_NE(line, nullptr);
  BCURVE_DATA *left = nullptr, *right = nullptr;
  // Cutting exactly at 0.5 + 1e-12 would leave a sliver span and a third pole in the left piece.
  ASSERT_EQ(em0940_b(line, 0.5 + 1e-12, &left, &right), 0);
  // Both pieces are single lines meeting at the knot's pole.
  EXPECT_EQ(left->num_poles, 2);
  EXPECT_EQ(right->num_poles, 2);
  double a[3], b[3];
  // The left piece ends at knots[num_poles] and the right one starts at knots[order - 1].
  BCEV_evaluate(left, 0, left->knots[left->num_poles], a);
  BCEV_evaluate(right, 0, right->knots[right->order - 1], b);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
  EXPECT_NEAR(a[0], 1, 1e-12);
  ev0952(left);
  ev0952(right);
  // The end of the range leaves nothing to the right, so the split is refused. The earlier pieces
  // must be freed before this call, because it overwrites the pointers.
  EXPECT_EQ(em0940_b(line, 1.0, &left, &right), 1);
  EXPECT_EQ(left, nullptr);
  ev0952(line);
}

}  // namespace
