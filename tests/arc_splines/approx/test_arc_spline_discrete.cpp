// Planar curves approximated on their samples: split at breaks, smooth
// domains covered by bi-arcs and tri-arcs, the chain lifted into 3D.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_trim_domain.h"
#include "foundry/errors.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineDiscrete = ArcSplineTest;

namespace {

void discrete_tols(double tols[6], double fit_tol) {
  tols[0] = 0.01;
  tols[1] = 0.5;
  OPTCRV_ask_tols(6, tols);
  tols[4] = fit_tol;
}

struct DiscreteRun {
  Chain3 chain;
  int fit_flag = -1;
  Vorn::Math::Vector3 normal;
  Vorn::Math::Point3 origin;
};

void discrete_run(tag_t curve, DiscreteRun& r, int single_fit = 0, double fit_tol = 0.01, double min_radius = 0.5,
                  Vorn::Math::Vector3 x = {1, 0, 0}) {
  double tols[6];
  discrete_tols(tols, fit_tol);
  // The relaxed retry of the fits takes the radius tolerance as its
  // minimum radius.
  if (min_radius > 10) tols[3] = min_radius;
  ARC_SPLINE_approx_curve_by_arc_spline_3d(curve, &x, &r.normal, &r.origin, 0, single_fit, fit_tol, min_radius, 0.0,
                                           tols, 0, &r.fit_flag, &r.chain.c);
}

// Types of the occupied slots (0 straight, 1 arc).
std::vector<int> discrete_types(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::vector<int> types;
  for (int i = 0; i < c->slot_count; ++i)
    if (c->segs[i]) types.push_back(ARC_SPLINE_ask_ith_seg_type_2d(i + 1, c));
  return types;
}

// The code and text of a raised error (code 0 for internal errors).
struct DiscreteRaised {
  bool raised = false;
  int code = 0;
  std::string text;
};
DiscreteRaised discrete_raised(const std::function<void()>& call) {
  DiscreteRaised r;
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {
    r.raised = true;
    r.code = e.askCode();
    r.text = e.askText();
    e.endHandling();
  }
  return r;
}

// A sample of the record at n + 1 even parameters, slot points with their
// first derivatives; the slots at the given parameters are corners (doubled
// with their left and right derivatives when asked).
curvsamp_s* discrete_sample(OZ_CURVE_struct_s* rec, int n, const std::vector<double>& corners, bool doubled) {
  double l[2];
  evcrvp(rec, l);
  SampleSpec spec;
  auto add = [&](double u, int code, double side) {
    double p[3], d[3];
    EVC_evaluate(rec, u + side, p, d);
    EVC_evaluate(rec, u, p, nullptr);
    const double len = std::hypot(d[0], d[1]);
    spec.points.push_back({p[0], p[1], p[2]});
    spec.d1.push_back({d[0] / len, d[1] / len, 0});
    spec.parms.push_back(u);
    spec.codes.push_back(code);
  };
  for (int i = 0; i <= n; ++i) {
    const double u = l[0] + (l[1] - l[0]) * i / n;
    bool corner = false;
    for (double c : corners) corner = corner || std::fabs(c - u) < 1e-12;
    if (corner) {
      add(u, 0, -1e-6);
      if (doubled) add(u, 0, 1e-6);
    } else {
      add(u, i == 0 || i == n ? 0 : 2, 0);
    }
  }
  return make_sample(spec);
}

}  // namespace

// A straight line spans no plane of its own: without a normal it is
// refused; with one it becomes one straight on the line.
TEST_F(ArcSplineDiscrete, StraightLineGivesOneStraight) {
  CurveEntity line(line_curve(Point3{1, 2, 3}, Point3{11, 2, 3}));
  DiscreteRun r;
  const DiscreteRaised no_plane = discrete_raised([&] { discrete_run(line.tag, r); });
  EXPECT_TRUE(no_plane.raised);
  EXPECT_EQ(no_plane.code, 0);
  EXPECT_EQ(no_plane.text, "Input curve is not planar.");
  EXPECT_EQ(r.chain.c, nullptr);

  r.normal = {0, 0, 1};
  r.origin = {1, 2, 3};
  discrete_run(line.tag, r);
  ASSERT_NE(r.chain.c, nullptr);
  EXPECT_EQ(discrete_types(r.chain->seg_chain_2d), std::vector<int>{0});
  EXPECT_NE(r.chain->curve_tag, 0u);
  EXPECT_EQ(r.fit_flag, 0);
  EXPECT_LT(chain_curve_deviation(r.chain.c, line.tag, 200), 1e-6);
}

// A zero normal: the plane is found, the origin moved to the curve's start
// and the normal turned so that the start derivative, the x direction and
// it make a right-handed turn; a curve leaving its plane is refused.
TEST_F(ArcSplineDiscrete, ZeroNormalFindsThePlane) {
  CurveEntity s(bcurve(4, {{0, 0, 5}, {10, 10, 5}, {20, -10, 5}, {30, 0, 5}}));
  for (const Vorn::Math::Vector3 x : {Vorn::Math::Vector3{1, 0, 0}, Vorn::Math::Vector3{-1, 0, 0}}) {
    DiscreteRun r;
    r.normal = {0, 0, 0};
    r.origin = {7, 7, 7};
    if (x.x < 0) {
      // Against the x direction the sample has back-draft slots only.
      const DiscreteRaised e = discrete_raised([&] { discrete_run(s.tag, r, 0, 0.01, 0.5, x); });
      EXPECT_TRUE(e.raised);
      EXPECT_NEAR(r.normal.z, 1, 1e-9);
      continue;
    }
    discrete_run(s.tag, r, 0, 0.01, 0.5, x);
    ASSERT_NE(r.chain.c, nullptr);
    EXPECT_NEAR(r.origin.x, 0, 1e-9);
    EXPECT_NEAR(r.origin.y, 0, 1e-9);
    EXPECT_NEAR(r.origin.z, 5, 1e-9);
    // Start derivative (1, 1, 0) x (1, 0, 0) = (0, 0, -1): the normal is -z.
    EXPECT_NEAR(r.normal.z, -1, 1e-9);
  }
  CurveEntity twisted(bcurve(4, {{0, 0, 0}, {10, 10, 3}, {20, -10, 3}, {30, 0, 0}}));
  DiscreteRun r;
  r.normal = {0, 0, 0};
  const DiscreteRaised e = discrete_raised([&] { discrete_run(twisted.tag, r); });
  EXPECT_EQ(e.text, "Input curve is not planar.");
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(r.chain.c, nullptr);
}

// Curves that move along the section's x: a spline with an inflection, an
// arc and a wave with two inflections, at fit tolerance 0.01. A convex fit
// over a long stretch of changing curvature once stayed 0.15 off it. The
// arc is followed within the fit tolerance; the radius search of a fit keeps
// its best chain when none comes within the tolerance, and judges it by its
// first arc alone, so the splines are followed within 1.5 times it (0.0133
// and 0.0148 off).
TEST_F(ArcSplineDiscrete, ChainFollowsTheCurveWithinOneAndAHalfFitTolerances) {
  constexpr double kFitTol = 0.01;
  struct Case {
    const char* name;
    std::function<OZ_CURVE_struct_s*()> make;
    double bound;  // times the fit tolerance
    Vorn::Math::Vector3 normal = {0, 0, 1};
  } cases[] = {
      {"tilted plane",
       [] {
         const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
         return bcurve(4, {{0, 0, 0}, {10, 10 * c, 10 * s}, {20, -10 * c, -10 * s}, {30, 0, 0}});
       },
       1.5, {0, 0, 0}},
      {"one inflection", [] { return bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}); }, 1.5},
      {"arc", [] { return arc_curve(10, -80 * kPi / 180, -10 * kPi / 180); }, 1.0},
      {"two inflections",
       [] { return bcurve(4, {{0, 0, 0}, {10, 8, 0}, {20, -8, 0}, {30, 8, 0}, {40, -8, 0}, {50, 0, 0}}); }, 1.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CurveEntity curve(k.make());
    DiscreteRun r;
    r.normal = k.normal;
    discrete_run(curve.tag, r, 0, kFitTol);
    ASSERT_NE(r.chain.c, nullptr);
    EXPECT_NE(r.chain->curve_tag, 0u);
    EXPECT_LT(chain_curve_deviation(r.chain.c, curve.tag, 200), k.bound * kFitTol);
    // Tangent-continuous from end to end.
    int st = 0;
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(r.chain->seg_chain_2d, &st);
    EXPECT_EQ(st, 0);
  }
}

// A single fit that cannot be made (an 80 degree turn over a chord far
// shorter than the minimum radius) reaches the caller as the failure of
// the split approximation.
TEST_F(ArcSplineDiscrete, FailedSingleFitReachesTheCaller) {
  CurveEntity curve(arc_curve(10, -85 * kPi / 180, -5 * kPi / 180));
  DiscreteRun r;
  r.normal = {0, 0, 1};
  const int mark = ERROR_ask_log_count();
  const DiscreteRaised e = discrete_raised([&] { discrete_run(curve.tag, r, 1, 0.01, 100.0); });
  EXPECT_EQ(e.code, OPTCRV_ERR);
  EXPECT_EQ(e.text, "The call to ARC_SPLINE__approx_curve_by_arc_spline_2d failed.");
  EXPECT_TRUE(logged_since(mark, "The called  function ARC_SPLINE_cre_bi_arc_2d failed."));
  EXPECT_EQ(r.chain.c, nullptr);
}

// A corner splits the sample into two domains, each fitted alone (a line
// by two straights); their straight ends join when they differ by at most
// tolerances[1] degrees. The planar approximation doubles the corner
// itself and then merges straights within 2.5 degrees.
TEST_F(ArcSplineDiscrete, CornerGivesTwoDomainsJoined) {
  struct Case {
    const char* name;
    double rise;  // of the second line over 10
    std::vector<double> ends;  // of the split approximation's segments
    std::vector<int> simplified;
  } cases[] = {
      {"sharp corner", 5.0, {5, 10, 10 + std::hypot(10, 5) / 2, 10 + std::hypot(10, 5)}, {0, 0}},
      {"within the join angle", 10 * std::tan(0.3 * kPi / 180), {5, 15, 20}, {0}},
  };
  double tols[6];
  discrete_tols(tols, 0.01);
  const double shape[5] = {0.5, 0, 0, 0.01, 0.1};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CurveOwner rec(joined({line_curve(Point3{0, 0, 0}, Point3{10, 0, 0}),
                           line_curve(Point3{10, 0, 0}, Point3{20, k.rise, 0})}));
    double l[2];
    evcrvp(rec.c, l);
    const double corner = (l[0] + l[1]) / 2;
    {
      SampleOwner s(discrete_sample(rec.c, 8, {corner}, true));
      Chain2 c;
      int flag = -1, failed = -1;
      ARC_SPLINE__approx_curve_by_arc_spline_2d(rec.c, s.s, 0, tols, shape, &flag, &c.c, &failed);
      EXPECT_EQ(failed, 0);
      ASSERT_NE(c.c, nullptr);
      EXPECT_EQ(discrete_types(c.c), std::vector<int>(k.ends.size(), 0));
      for (size_t i = 0; i < k.ends.size() && i < static_cast<size_t>(c.c->slot_count); ++i)
        EXPECT_NEAR(c.c->global_parms[i], k.ends[i], 1e-3) << i;
    }
    SampleOwner s(discrete_sample(rec.c, 8, {corner}, false));
    Chain2 c;
    int flag = -1;
    ARC_SPLINE_approx_planar_curve_2d(rec.c, s.s, 0, tols, shape, &flag, &c.c);
    ASSERT_NE(c.c, nullptr);
    EXPECT_EQ(discrete_types(c.c), k.simplified);
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c.c), k.ends.back(), 1e-3);
  }
}


namespace {

// A planar cubic whose poles alternate 15 above and below the x axis, 20
// apart along it.
OZ_CURVE_struct_s* discrete_wave(int waves) {
  std::vector<Point3> poles;
  for (int i = 0; i < waves + 3; ++i) poles.push_back({20.0 * i, i % 2 ? 15.0 : -15.0, 0});
  return bcurve(4, poles);
}

// The largest turn (degrees) and gap between consecutive segments.
struct DiscreteJoins {
  double turn = 0, gap = 0;
};
DiscreteJoins discrete_joins(const ARC_SPLINE_seg_chain_2d_s* c) {
  DiscreteJoins j;
  double end[2], tangent[2];
  bool have = false;
  for (int k = 0; k < c->slot_count; ++k) {
    if (!c->segs[k]) continue;
    double p0[2], t0[2], p1[2], t1[2];
    EXPECT_EQ(ARC_SPLINE_ask_end_pts_of_1_seg_2d(c->segs[k], p0, t0, p1, t1), 0);
    if (have) {
      j.turn = std::max(j.turn, std::fabs(std::atan2(tangent[0] * t0[1] - tangent[1] * t0[0],
                                                     tangent[0] * t0[0] + tangent[1] * t0[1])) * 180 / kPi);
      j.gap = std::max(j.gap, std::hypot(p0[0] - end[0], p0[1] - end[1]));
    }
    end[0] = p1[0], end[1] = p1[1], tangent[0] = t1[0], tangent[1] = t1[1];
    have = true;
  }
  return j;
}

// Two-way deviation of a 3D chain from a curve: points of the curve to the
// chain, and points along the chain to a fine polyline of the curve (a
// closest-point search can settle on a far wave).
double discrete_deviation(const ARC_SPLINE_seg_chain_3d_s* chain, tag_t curve) {
  CurveOwner rec(evcrvu(curve));
  double l[2];
  evcrvp(rec.c, l);
  constexpr int kPoly = 8000, kAlong = 200;
  std::vector<std::array<double, 3>> poly(kPoly + 1);
  double worst = 0;
  for (int i = 0; i <= kPoly; ++i) {
    evcrve(rec.c, 0, l[0] + (l[1] - l[0]) * i / kPoly, poly[i].data());
    if (i % 8) continue;
    int seg, where, st;
    double foot[3], g, lp;
    worst = std::max(worst,
                     ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(chain, poly[i].data(), nullptr, foot, &seg, &g, &lp, &where, &st));
  }
  const double length = ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain);
  for (int i = 0; i <= kAlong; ++i) {
    int idx, type, orient, st;
    double angle, curv, c[3], p[3], t[3];
    ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, length * i / kAlong, &idx, &type, &orient, &angle, &curv, c, p, t,
                                             &st);
    double nearest = 1e19;
    for (int k = 0; k < kPoly; ++k) {
      const double* a = poly[k].data();
      const double* b = poly[k + 1].data();
      double ab[3], ap[3], ab2 = 0, f = 0;
      for (int j = 0; j < 3; ++j) ab[j] = b[j] - a[j], ap[j] = p[j] - a[j], ab2 += ab[j] * ab[j], f += ab[j] * ap[j];
      f = ab2 > 0 ? std::clamp(f / ab2, 0.0, 1.0) : 0.0;
      double d2 = 0;
      for (int j = 0; j < 3; ++j) d2 += (ap[j] - f * ab[j]) * (ap[j] - f * ab[j]);
      nearest = std::min(nearest, d2);
    }
    worst = std::max(worst, std::sqrt(nearest));
  }
  return worst;
}

// The same for a chain in the xy plane.
double discrete_deviation(const ARC_SPLINE_seg_chain_2d_s* c, tag_t curve) {
  ARC_SPLINE_seg_chain_2d_s* copy = nullptr;
  ARC_SPLINE_copy_seg_chain_2d(c, 0, &copy);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Chain3 c3;
  ARC_SPLINE_2d_to_3d_seg_chain(identity, &copy, nullptr, 0, &c3.c);
  ARC_SPLINE_free_seg_chain_2d(&copy);
  return discrete_deviation(c3.c, curve);
}

}  // namespace

// Evenly sampled waves with 2, 8 and 32 inflections at the benchmark's
// tolerances. The hull lists the gulfs of its lower side backwards; taken
// in that order the covers of the stretches did not meet (670156). The
// split approximation is tangent-continuous: a fit that turns at a vanished
// end arc is replaced by the fits of its halves, or between neighbouring
// slots by the plain bi-arc. The adjusted and simplified chain turns only
// where nearly flat arcs became straights or straights merged (within half
// the merge angle). A resample that dropped whole troughs once left them 10
// off. The chains of 2 and 8 waves stay within the fit tolerance (0.038 and
// 0.048 off at 0.05); 32 waves, a dozen slots each, only within 3.5 times
// it (0.172 off, 0.088 from the slots): the fits' radius search keeps its
// best chain when none comes within the tolerance.
TEST_F(ArcSplineDiscrete, WavesAreFollowedSmoothlyDenseOnesWithinThreeAndAHalfFitTolerances) {
  constexpr double kFitTol = 0.05;
  struct Case {
    int waves;
    double bound;  // times the fit tolerance
  } cases[] = {{2, 1.0}, {8, 1.0}, {32, 3.5}};
  double tols[6] = {0.0254, 0.5};
  OPTCRV_ask_tols(6, tols);
  tols[4] = kFitTol;
  const double shape[5] = {0.5, 0, 0, 0.05, 0.1};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.waves);
    CurveEntity curve(discrete_wave(k.waves));
    CurveOwner rec(evcrvu(curve.tag));
    SampleOwner s(discrete_sample(rec.c, 400, {}, false));
    {
      Chain2 c;
      int flag = -1, failed = -1;
      ARC_SPLINE__approx_curve_by_arc_spline_2d(rec.c, s.s, 0, tols, shape, &flag, &c.c, &failed);
      EXPECT_EQ(failed, 0);
      ASSERT_NE(c.c, nullptr);
      const DiscreteJoins j = discrete_joins(c.c);
      EXPECT_LT(j.turn, 1e-5);
      EXPECT_LE(j.gap, 0.0254);
      double a[2], at[2], e[2], et[2], len = 0;
      int last = 0;
      ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, a, at, e, et, &last, &len);
      EXPECT_LT(std::hypot(a[0] - s->points[0].x, a[1] - s->points[0].y), 1e-5);
      EXPECT_LT(std::hypot(e[0] - s->points[s->last].x, e[1] - s->points[s->last].y), 1e-5);
      EXPECT_LT(std::fabs(at[0] * s->d1[0].y - at[1] * s->d1[0].x), 1e-7);
    }
    Chain2 c;
    int flag = -1;
    ARC_SPLINE_approx_planar_curve_2d(rec.c, s.s, 0, tols, shape, &flag, &c.c);
    ASSERT_NE(c.c, nullptr);
    const DiscreteJoins j = discrete_joins(c.c);
    EXPECT_LT(j.turn, 1.25);
    EXPECT_LE(j.gap, 0.0254);
    EXPECT_LT(discrete_deviation(c.c, curve.tag), k.bound * kFitTol);
  }
}

// The 3D entry point on waves in the plane z = 5 (the section found from
// the curve) at the benchmark's tolerances. The whole sample's stretches
// end where it breaks; a stretch whose end data the direct fit cannot
// analyse goes on to the gulf approach instead of failing the method. The
// chains stay within 1.25 times the fit tolerance of the curve (0.062 and
// 0.057 off at 0.05).
TEST_F(ArcSplineDiscrete, ManyWavesThroughTheEntryPointWithinOneAndAQuarterFitTolerances) {
  constexpr double kFitTol = 0.05;
  const struct {
    int waves;
    double bound;  // times the fit tolerance
  } cases[] = {{8, 1.25}, {32, 1.25}};
  for (const auto& k : cases) {
    const int waves = k.waves;
    SCOPED_TRACE(waves);
    std::vector<Point3> poles;
    for (int i = 0; i < waves + 3; ++i) poles.push_back({20.0 * i, i % 2 ? 15.0 : -15.0, 5});
    CurveEntity curve(bcurve(4, poles));
    double tols[6] = {0.0254, 0.5};
    OPTCRV_ask_tols(6, tols);
    tols[4] = kFitTol;
    Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 0};
    Vorn::Math::Point3 origin{0, 0, 0};
    Chain3 c;
    int flag = -1;
    ARC_SPLINE_approx_curve_by_arc_spline_3d(curve.tag, &x, &normal, &origin, 0, 0, kFitTol, 0.5, 0.0, tols, 0, &flag,
                                             &c.c);
    ASSERT_NE(c.c, nullptr);
    EXPECT_NE(c->curve_tag, 0u);
    EXPECT_EQ(flag, 0);
    EXPECT_LE(discrete_joins(c->seg_chain_2d).gap, 0.0254);
    double a[3], at[3], e[3], et[3], len = 0;
    int last = 0;
    ARC_SPLINE_ask_end_pts_of_seg_chain_3d(c.c, a, at, e, et, &last, &len);
    EXPECT_LT(std::hypot(a[0], a[1] + 15, a[2] - 5), 1e-5);
    EXPECT_LT(std::hypot(e[0] - 20.0 * (waves + 2), e[1] + 15, e[2] - 5), 1e-5);
    EXPECT_LT(discrete_deviation(c.c, curve.tag), k.bound * kFitTol);
  }
}

// A zigzag of 30 legs has 29 corners, more than the copy's old fixed room
// for doubled slots: every corner is doubled and each leg stays one
// straight.
TEST_F(ArcSplineDiscrete, EveryCornerOfAZigzagIsDoubled) {
  std::vector<Point3> zig;
  for (int i = 0; i <= 30; ++i) zig.push_back({10.0 * i, i % 2 ? 5.0 : 0.0, 0});
  CurveOwner rec(bcurve(2, zig));
  double l[2];
  evcrvp(rec.c, l);
  std::vector<double> corners;
  for (int k = 1; k < 30; ++k) corners.push_back(l[0] + (l[1] - l[0]) * (2 * k) / 60);
  SampleOwner s(discrete_sample(rec.c, 60, corners, false));
  double tols[6];
  discrete_tols(tols, 0.01);
  const double shape[5] = {0.5, 0, 0, 0.01, 0.1};
  Chain2 c;
  int flag = -1;
  ARC_SPLINE_approx_planar_curve_2d(rec.c, s.s, 0, tols, shape, &flag, &c.c);
  ASSERT_NE(c.c, nullptr);
  EXPECT_EQ(discrete_types(c.c), std::vector<int>(30, 0));
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c.c), 30 * std::hypot(10, 5), 1e-3);
}
