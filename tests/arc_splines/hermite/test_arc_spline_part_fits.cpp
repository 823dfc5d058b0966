// Bi-arc and tri-arc fits to parts of a sample: the radius search, the
// chord fallback, the relaxed second attempt and the curve points of short
// pieces.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_part_fits.h"
#include "arc_splines/arc_spline_tri_arc_data.h"

using namespace sampletest;
using namespace arctest;

using ArcSplinePartFits = ArcSplineTest;

namespace {

const double kPartFitTols[5] = {0.0254, 0.05, 15, 1, 0.0254};

struct PartEnds {
  double p0[2], t0[2], u0, p1[2], t1[2], u1;
};

PartEnds pf_ends_of(const curvsamp_s* s) {
  const int a = s->first, b = s->last;
  PartEnds e{};
  e.p0[0] = s->points[a].x, e.p0[1] = s->points[a].y;
  e.p1[0] = s->points[b].x, e.p1[1] = s->points[b].y;
  const double la = std::hypot(s->d1[a].x, s->d1[a].y), lb = std::hypot(s->d1[b].x, s->d1[b].y);
  e.t0[0] = s->d1[a].x / la, e.t0[1] = s->d1[a].y / la;
  e.t1[0] = s->d1[b].x / lb, e.t1[1] = s->d1[b].y / lb;
  e.u0 = s->parms[a], e.u1 = s->parms[b];
  return e;
}

// Points with unit tangents, parameters by chord length.
curvsamp_s* pf_sample(const std::vector<Point3>& points, const std::vector<Vector3>& tangents) {
  SampleSpec spec;
  spec.points = points;
  spec.d1 = tangents;
  return make_sample(spec);
}

// (0,0) along x to (7,0), a left quarter turn of radius 3 about (7,3), up
// to (10,10): the maximal arc between the ends has radius 10.
curvsamp_s* pf_rounded_corner() {
  std::vector<Point3> p;
  std::vector<Vector3> t;
  for (int i = 0; i < 7; ++i) p.push_back({double(i), 0, 0}), t.push_back({1, 0, 0});
  for (int i = 0; i <= 8; ++i) {
    const double a = -kPi / 2 + kPi / 2 * i / 8;
    p.push_back({7 + 3 * std::cos(a), 3 + 3 * std::sin(a), 0});
    t.push_back({-std::sin(a), std::cos(a), 0});
  }
  for (int i = 4; i <= 10; ++i) p.push_back({10, double(i), 0}), t.push_back({0, 1, 0});
  return pf_sample(p, t);
}

// An S: a left arc of radius 4 through 45 degrees, a straight of 3, a right
// arc of radius 4 through 75 degrees.
curvsamp_s* pf_s_shape() {
  std::vector<Point3> p;
  std::vector<Vector3> t;
  const double c = std::sqrt(0.5);
  for (int i = 0; i <= 8; ++i) {
    const double a = kPi / 4 * i / 8;
    p.push_back({4 * std::sin(a), 4 - 4 * std::cos(a), 0}), t.push_back({std::cos(a), std::sin(a), 0});
  }
  const Point3 s{4 * c, 4 - 4 * c, 0};
  for (int i = 1; i < 6; ++i) p.push_back({s.x + 0.5 * i * c, s.y + 0.5 * i * c, 0}), t.push_back({c, c, 0});
  const Point3 e{s.x + 3 * c, s.y + 3 * c, 0};
  const Point3 centre{e.x + 4 * c, e.y - 4 * c, 0};
  for (int i = 1; i <= 10; ++i) {
    const double a = kPi / 4 - kPi * 75 / 180 * i / 10.0;
    p.push_back({centre.x - 4 * std::sin(a), centre.y + 4 * std::cos(a), 0});
    t.push_back({std::cos(a), std::sin(a), 0});
  }
  return pf_sample(p, t);
}

double pf_deviation(const ARC_SPLINE_seg_chain_2d_s* c, const curvsamp_s* s) {
  int st = 0;
  const double d = ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(c, &s->points[0].x, s->first, s->last, nullptr,
                                                               kPartFitTols, &st);
  EXPECT_EQ(st, 0);
  return d;
}

std::vector<double> pf_arc_radii(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::vector<double> r;
  for (int k = 0; k < c->slot_count; ++k)
    if (c->segs[k] && c->segs[k]->type == 1 && std::fabs(c->segs[k]->end_angle - c->segs[k]->start_angle) > 1e-9)
      r.push_back(c->segs[k]->radius_or_length);
  return r;
}

}  // namespace

namespace {

enum class PartFit { BiArc, TriArc };

struct PfResult {
  Chain2 chain;
  int convex = -2, created = -2, flag = -2;
};

void pf_fit(PartFit which, curvsamp_s* s, const PartEnds& e, const double* shape, PfResult* r) {
  if (which == PartFit::BiArc)
    ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols, shape, &r->chain.c,
                                                  &r->convex, &r->flag);
  else
    ARC_SPLINE_fit_tri_arc_to_curve_part_2d(s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols, shape, &r->chain.c,
                                            &r->convex, &r->created, &r->flag);
}

void pf_expect_spans_ends(const ARC_SPLINE_seg_chain_2d_s* c, const PartEnds& e) {
  ASSERT_NE(c, nullptr);
  expect_valid_chain(c);
  double a[2], at[2], b[2], bt[2], len;
  int last = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, a, at, b, bt, &last, &len);
  EXPECT_NEAR(a[0], e.p0[0], 1e-6);
  EXPECT_NEAR(a[1], e.p0[1], 1e-6);
  EXPECT_NEAR(b[0], e.p1[0], 1e-6);
  EXPECT_NEAR(b[1], e.p1[1], 1e-6);
}

}  // namespace

// An arc of the sample is met by the maximal arc at once; a rounded corner
// makes the search step the radius down towards the corner's.
TEST_F(ArcSplinePartFits, ConvexDataTunesTheArcRadius) {
  for (PartFit which : {PartFit::BiArc, PartFit::TriArc}) {
    SCOPED_TRACE(which == PartFit::BiArc ? "bi-arc" : "tri-arc");
    {
      SampleOwner arc(circle_sample(10, 16));
      arc->last = 4;  // a quarter circle
      const PartEnds e = pf_ends_of(arc.s);
      const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
      PfResult r;
      pf_fit(which, arc.s, e, shape, &r);
      pf_expect_spans_ends(r.chain.c, e);
      EXPECT_EQ(r.convex, 1);
      EXPECT_EQ(r.flag, 0);
      EXPECT_LT(pf_deviation(r.chain.c, arc.s), 1e-6);
      const auto radii = pf_arc_radii(r.chain.c);
      ASSERT_EQ(radii.size(), 1u);
      EXPECT_NEAR(radii[0], 10, 1e-6);
    }
    {
      SampleOwner corner(pf_rounded_corner());
      const PartEnds e = pf_ends_of(corner.s);
      const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
      PfResult r;
      pf_fit(which, corner.s, e, shape, &r);
      pf_expect_spans_ends(r.chain.c, e);
      EXPECT_EQ(r.flag, 0);
      // The maximal arc (radius 10) misses the corner by 7 (sqrt 2 - 1).
      const double maximal = 7 * (std::sqrt(2.0) - 1);
      if (which == PartFit::TriArc) {
        EXPECT_LE(pf_deviation(r.chain.c, corner.s), maximal + 1e-6);
        continue;
      }
      EXPECT_LT(pf_deviation(r.chain.c, corner.s), 0.5);
      const auto radii = pf_arc_radii(r.chain.c);
      ASSERT_FALSE(radii.empty());
      EXPECT_LT(radii[0], 4.5);
      EXPECT_GT(radii[0], 2.0);
    }
  }
}

// Both fits leave the ends along the part's tangents. The tri-arc fit
// follows the S; the bi-arc fit keeps the best of its three first trials
// (the start radius free against the largest end radius: 0.14 over 73
// degrees and 6.6), since the one-radius tri-arc of its walk has no side to
// put the radius on for S-shaped data (status 12).
TEST_F(ArcSplinePartFits, SShapedDataGetsATriArc) {
  SampleOwner s(pf_s_shape());
  const PartEnds e = pf_ends_of(s.s);
  const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
  for (PartFit which : {PartFit::BiArc, PartFit::TriArc}) {
    SCOPED_TRACE(which == PartFit::BiArc ? "bi-arc" : "tri-arc");
    PfResult r;
    pf_fit(which, s.s, e, shape, &r);
    pf_expect_spans_ends(r.chain.c, e);
    double a[2], at[2], b[2], bt[2], len;
    int last = 0;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(r.chain.c, a, at, b, bt, &last, &len);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(at[i], e.t0[i], 1e-9);
      EXPECT_NEAR(bt[i], e.t1[i], 1e-9);
    }
    EXPECT_EQ(r.convex, 0);
    EXPECT_EQ(r.flag, 0);
    EXPECT_LT(pf_deviation(r.chain.c, s.s), which == PartFit::BiArc ? 2.0 : 0.26);
  }
}

// The first attempt rejects the data for the minimum radius; tangents near
// the chord then give the chord, others the retry with the radius
// tolerance (1) as the minimum radius.
TEST_F(ArcSplinePartFits, RejectedFirstAttemptFallsBack) {
  for (PartFit which : {PartFit::BiArc, PartFit::TriArc}) {
    SCOPED_TRACE(which == PartFit::BiArc ? "bi-arc" : "tri-arc");
    {
      const double k = kPi / 36;
      SampleOwner flat(pf_sample({{0, 0, 0}, {2.5, 0.16, 0}, {5, 0.22, 0}, {7.5, 0.16, 0}, {10, 0, 0}},
                                 {{std::cos(k), std::sin(k), 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0},
                                  {std::cos(k), -std::sin(k), 0}}));
      const PartEnds e = pf_ends_of(flat.s);
      const double shape[5] = {1000, 0, 0, 0.01, 0.1};
      PfResult r;
      pf_fit(which, flat.s, e, shape, &r);
      pf_expect_spans_ends(r.chain.c, e);
      EXPECT_EQ(r.convex, 1);
      EXPECT_EQ(r.flag, 0);
      if (which == PartFit::TriArc) { EXPECT_EQ(r.created, 1); }
      EXPECT_TRUE(pf_arc_radii(r.chain.c).empty());
      EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(r.chain.c), 10, 1e-9);
    }
    {
      SampleOwner arc(circle_sample(5, 16));
      arc->last = 4;
      const PartEnds e = pf_ends_of(arc.s);
      const double shape[5] = {8, 0, 0, 0.01, 0.1};
      int convex = 0, flag = 0, failure = 0, created = 0;
      Chain2 once;
      if (which == PartFit::BiArc)
        ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(arc.s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols,
                                                           shape, &once.c, &convex, &flag, &failure);
      else
        ARC_SPLINE_fit_tri_arc_to_curve_part_once_2d(arc.s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols, shape,
                                                     &once.c, &convex, &created, &flag, &failure);
      EXPECT_EQ(once.c, nullptr);
      EXPECT_NE(flag, 0);
      EXPECT_EQ(failure, 0);
      PfResult r;
      pf_fit(which, arc.s, e, shape, &r);
      pf_expect_spans_ends(r.chain.c, e);
      EXPECT_EQ(r.flag, 0);
      const auto radii = pf_arc_radii(r.chain.c);
      ASSERT_EQ(radii.size(), 1u);
      EXPECT_NEAR(radii[0], 5, 1e-6);
    }
  }
}

// Coincident ends admit no construction: no chain, the analysis' flag.
TEST_F(ArcSplinePartFits, CoincidentEndsGiveNoChain) {
  SampleOwner s(pf_sample({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
  PartEnds e = pf_ends_of(s.s);
  e.t1[0] = 0, e.t1[1] = 1;
  const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
  for (PartFit which : {PartFit::BiArc, PartFit::TriArc}) {
    PfResult r;
    pf_fit(which, s.s, e, shape, &r);
    EXPECT_EQ(r.chain.c, nullptr);
    EXPECT_NE(r.flag, 0);
  }
}

// With at most 5 slots inside, the piece is measured against points of the
// sampled curve: slots pulled towards the corner do not count then.
TEST_F(ArcSplinePartFits, ShortPiecesAreMeasuredOnTheCurve) {
  CurveOwner curve(arc_curve(10, 0, kPi / 2));
  std::vector<Point3> p;
  std::vector<Vector3> t;
  std::vector<double> u;
  for (int i = 0; i <= 4; ++i) {
    const double a = kPi / 180 * (i == 0 ? 0 : (i == 4 ? 90 : 15 + 15 * i)), r = i == 0 || i == 4 ? 10 : 10.8;
    p.push_back({r * std::cos(a), r * std::sin(a), 0});
    t.push_back({-std::sin(a), std::cos(a), 0});
    u.push_back(a);
  }
  SampleSpec spec;
  spec.points = p;
  spec.d1 = t;
  spec.parms = u;
  const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
  for (const bool on_curve : {true, false}) {
    SCOPED_TRACE(on_curve ? "curve points" : "slot points");
    SampleOwner s(make_sample(spec));
    if (on_curve) s->geom->curve = curve.get();
    const PartEnds e = pf_ends_of(s.s);
    PfResult r;
    pf_fit(PartFit::BiArc, s.s, e, shape, &r);
    pf_expect_spans_ends(r.chain.c, e);
    const auto radii = pf_arc_radii(r.chain.c);
    ASSERT_FALSE(radii.empty());
    if (on_curve) {
      EXPECT_NEAR(radii[0], 10, 1e-6);
    } else {
      EXPECT_LT(radii[0], 9.5);
    }
    s->geom->curve = nullptr;
  }
}

// An end on the other's tangent line with the tangents across it fails the
// analysis: the attempt raises with failure 1, the wrapper ends with flag 1
// and no chain.
TEST_F(ArcSplinePartFits, FailedAnalysis) {
  SampleOwner s(pf_sample({{0, 0, 0}, {5, 0.5, 0}, {10, 0, 0}}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  const PartEnds e = pf_ends_of(s.s);
  const double shape[5] = {0.1, 0, 0, 0.01, 0.1};
  for (PartFit which : {PartFit::BiArc, PartFit::TriArc}) {
    SCOPED_TRACE(which == PartFit::BiArc ? "bi-arc" : "tri-arc");
    int convex = 0, flag = 0, failure = 0, created = 0;
    Chain2 once;
    if (which == PartFit::BiArc) {
      expect_raise("The call to ARC_SPLINE_analysis_for_convex_tri_arc_2d failed.", [&] {
        ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(s.s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols,
                                                           shape, &once.c, &convex, &flag, &failure);
      });
    } else {
      expect_raise("The call to ARC_SPLINE_analysis_for_tri_arc_2d failed.", [&] {
        ARC_SPLINE_fit_tri_arc_to_curve_part_once_2d(s.s, e.p0, e.t0, e.u0, e.p1, e.t1, e.u1, kPartFitTols, shape,
                                                     &once.c, &convex, &created, &flag, &failure);
      });
    }
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(once.c, nullptr);
    PfResult r;
    pf_fit(which, s.s, e, shape, &r);
    EXPECT_EQ(r.chain.c, nullptr);
    EXPECT_EQ(r.flag, 1);
  }
}

// End data whose maximal arc leaves a straight shorter than the chains'
// match tolerance beside it (but longer than the fit tolerance 0.01): the
// mono-arcs and the bi-arc fit still end on p1.
TEST_F(ArcSplinePartFits, ShortEndStraightStillEndsOnTheEnd) {
  const double p0[2] = {9.6869804, 2.47897249}, t0[2] = {0.251600203, -0.967831255};
  const double p1[2] = {9.84807753, 1.73648178}, t1[2] = {0.173648191, -0.984807751};
  const double tols[5] = {0.01, 0.5, 40, 0.05, 0.01}, shape[5] = {0.5, 0, 0, 0.01, 0.1};
  const double scale = std::hypot(p1[0], p1[1]);
  auto expect_ends = [&](const ARC_SPLINE_seg_chain_2d_s* c) {
    ASSERT_NE(c, nullptr);
    double a[2], at[2], b[2], bt[2], len;
    int last = 0;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, a, at, b, bt, &last, &len);
    EXPECT_LT(std::hypot(a[0] - p0[0], a[1] - p0[1]), 1e-9 * scale);
    EXPECT_LT(std::hypot(b[0] - p1[0], b[1] - p1[1]), 1e-9 * scale);
  };
  for (const double radius : {0.0, 9.0, 9.3382}) {
    SCOPED_TRACE(radius);
    char side = 'n';
    double max_r = 0;
    int kind = 0, flag = 0, fillet = 0, st = 0;
    Chain2 c;
    ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, radius, tols, shape, &side, &max_r, &kind, &flag, &fillet, &c.c,
                                      &st);
    EXPECT_EQ(st, 0);
    expect_ends(c.c);
  }
  // The same ends on a sample of the arc they came from.
  std::vector<Point3> p;
  std::vector<Vector3> t;
  const double a0 = std::atan2(t0[0], -t0[1]), a1 = std::atan2(t1[0], -t1[1]);
  for (int i = 0; i <= 6; ++i) {
    const double a = a0 + (a1 - a0) * i / 6;
    p.push_back({p0[0] + (p1[0] - p0[0]) * i / 6, p0[1] + (p1[1] - p0[1]) * i / 6, 0});
    t.push_back({std::sin(a), -std::cos(a), 0});
  }
  SampleOwner s(pf_sample(p, t));
  Chain2 c;
  int convex = 0, flag = 0, failure = 0;
  ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(s.s, p0, t0, s->parms[0], p1, t1, s->parms[6], tols, shape, &c.c,
                                                     &convex, &flag, &failure);
  EXPECT_EQ(flag, 0);
  expect_ends(c.c);
}
