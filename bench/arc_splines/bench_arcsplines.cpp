// Costs of arc splines: Hermite constructions against a plain circle through
// three points, a chain's B-curve against converting trimmed circles
// directly, and the approximation of a wavy planar spline (by simplification
// and on samples of it) against fitting a B-spline through the same points.

#include <benchmark/benchmark.h>

#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/evc_evaluate.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_penta.h"
#include "arc_splines/arc_spline_section.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

namespace {

// Gives a benchmark a fresh millimetre work part to build in. Declared before the state loop, so
// its cost stays out of the timings. The constructor installs the error handler before the first
// part call, and creates the part before making it the work part, since that step needs its tag.
struct ArcPart {
  tag_t part = 0;
  ArcPart() {
    KI_install_error_handler();
    PART_create("arc bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};

const double kTols[5] = {0.0254, 0.05, 15, 1, 0.0254};
const double kMinRadius = 0.1;

// Both tangents have unit length. The chord to (10, 6) climbs at about 31 degrees while the path
// starts at 0 and ends at about -40, so it must turn left and then right, which gives the S.
void TriArc_S_shaped(benchmark::State& state) {
  ArcPart part;
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p1[2] = {10, 6};
  const double t1[2] = {std::cos(-0.7), std::sin(-0.7)};
  for (auto _ : state) {
    int convex, s0, s1, created, flag, flags[3], st;
    char side;
    double r0[2], r1[2];
    // Starts as null on each pass and is released at the end of the same pass, so the measured
    // time covers building the chain and freeing it.
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_tri_arc_2d(p0, t0, p1, t1, 2, 2, kTols, &kMinRadius, &convex, &side, r0, r1, &s0, &s1, &created,
                              &flag, flags, &c, &st);
    benchmark::DoNotOptimize(c);
    ARC_SPLINE_free_seg_chain_2d(&c);
  }
}
BENCHMARK(TriArc_S_shaped);

void MonoArc_fillet(benchmark::State& state) {
  ArcPart part;
  // A right-angled corner: the end tangent lines meet at (10, 0), 10 from either end point, so the
  // problem is symmetric.
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p1[2] = {10, 10}, t1[2] = {0, 1};
  for (auto _ : state) {
    char side;
    double R;
    int kind, flag, fillet, st;
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, 4.0, kTols, &kMinRadius, &side, &R, &kind, &flag, &fillet, &c,
                                      &st);
    benchmark::DoNotOptimize(c);
    ARC_SPLINE_free_seg_chain_2d(&c);
  }
}
BENCHMARK(MonoArc_fillet);

// A penta-arc from the wall angle with both end straights given.
void PentaArc_wall_angle(benchmark::State& state) {
  ArcPart part;
  // The ends run parallel to x with p5 7 higher than p0, so whatever turn the profile makes on the
  // way up has to be undone before it arrives.
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p5[2] = {6, 7}, t5[2] = {1, 0};
  const double tols[3] = {0.001, 0.5, 0.8};
  for (auto _ : state) {
    int feasibility = 0, failure = 0;
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, 1, p5, t5, 1, tols, 1, 90, -1, -1, &feasibility, &c,
                                                &failure);
    benchmark::DoNotOptimize(c);
    ARC_SPLINE_free_seg_chain_2d(&c);
  }
}
BENCHMARK(PentaArc_wall_angle);

// The section problem with both radii given: frame, classification, angle
// equation and the rational B-curve.
void SectionProblem_given_radii(benchmark::State& state) {
  ArcPart part;
  // The same ends as in TriArc_prescribed_length, here in 3D: from (0, 4) to (6, 0), both heading
  // along +x, in the plane z = 0.
  ARC_SPLINE_section_problem_s p{{0, 0, 1}, {0, 1, 0}, {0, 4, 0}, {1, 0, 0}, 1, {6, 0, 0}, {1, 0, 0}, 1, -1, -1, -1,
                                 -1, -1};
  // The third setting is an angle of half a degree given as its cosine, about 0.99996, whereas the
  // tolerance arrays of the chain benchmarks hold plain numbers. A change of angle has to go
  // through the cosine.
  const ARC_SPLINE_section_settings_s S{0.001, 0.5, std::cos(0.5 * M_PI / 180), 0.01, 0.5, 0.0363, 5, 0.5};
  for (auto _ : state) {
    ARC_SPLINE_section_solution_s sol;
    BCURVE_DATA* curve = nullptr;
    double joins[6];
    int status = 0;
    ARC_SPLINE_solve_section_problem(&S, &p, 1, 0, 0, &sol, &curve, joins, &status);
    benchmark::DoNotOptimize(curve);
    // The curve is released inside the loop, so its release is part of the measured time and the
    // curves of earlier passes do not pile up.
    ev0952(curve);
  }
}
BENCHMARK(SectionProblem_given_radii);

// The tri-arc with a prescribed straight length (one radius free).
void TriArc_prescribed_length(benchmark::State& state) {
  ArcPart part;
  const double p0[2] = {0, 4}, t0[2] = {1, 0}, p1[2] = {6, 0}, t1[2] = {1, 0};
  // This call takes a pair of minimum radii, unlike the single value passed by address to the
  // S-shaped tri-arc.
  const double tols[3] = {0.001, 0.5, 1}, rmin[2] = {0.5, 5};
  for (auto _ : state) {
    int convex, s0, s1, created, flag, failure, degenerate[3];
    char side;
    double r0[2], r1[2];
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_ask_tri_arc_with_data_2d(p0, t0, p1, t1, 1, -1, -360, 6, tols, rmin, &convex, &side, r0, r1, &s0, &s1,
                                        &created, &flag, degenerate, &c, &failure);
    benchmark::DoNotOptimize(c);
    ARC_SPLINE_free_seg_chain_2d(&c);
    // Carries out pending deletions in each pass so that they do not build up over the run. No
    // timer pause surrounds it, so it counts towards the result.
    UPDATE_do_delete_no_update();
  }
}
BENCHMARK(TriArc_prescribed_length);

// Baseline: the circle through three points by its closed form.
void CircleThroughThreePoints_plain(benchmark::State& state) {
  // Left non-const so that DoNotOptimize can treat the arrays as possibly modified, which stops
  // the compiler from folding the result into a constant.
  double a[2] = {0, 0}, b[2] = {5, 3}, c[2] = {10, 0};
  for (auto _ : state) {
    // The points are opaque to the optimiser, so the closed form runs each time.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    // Four times the signed area of the triangle, hence zero for collinear points, where the
    // divisions below would have no finite result. Here it is 2 * 10 * (0 - 3) = -60, negative
    // because the points run clockwise.
    const double d = 2 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]));
    const double a2 = a[0] * a[0] + a[1] * a[1], b2 = b[0] * b[0] + b[1] * b[1], c2 = c[0] * c[0] + c[1] * c[1];
    // With a2 = 0, b2 = 34 and c2 = 100 the centre is (-300 / -60, 160 / -60) = (5, -2.67), which
    // lies 5.67 from all three points.
    double centre[2] = {(a2 * (b[1] - c[1]) + b2 * (c[1] - a[1]) + c2 * (a[1] - b[1])) / d,
                        (a2 * (c[0] - b[0]) + b2 * (a[0] - c[0]) + c2 * (b[0] - a[0])) / d};
    benchmark::DoNotOptimize(centre);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CircleThroughThreePoints_plain);

// A wave of n quarter arcs turning left and right in turn.
ARC_SPLINE_seg_chain_3d_s* wave_chain(int n) {
  // Built in 2D first and then lifted to 3D. The caller owns the returned chain and releases it
  // with ARC_SPLINE_free_seg_chain_3d.
  ARC_SPLINE_seg_chain_2d_s* c2 = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(n, &c2);
  // The running end of the wave. The arc call takes p and t as its start and writes the new end
  // back into them, so the next arc begins where the last one stopped, with the same tangent. The
  // segments must therefore be made in order.
  double p[2] = {0, 0}, t[2] = {1, 0};
  for (int k = 0; k < n; ++k) {
    ARC_SPLINE_allo_1_seg_2d(&c2->segs[k]);
    ARC_SPLINE_cre_arc_seg_2d(p, t, 90, 5, k % 2 ? -1 : 1, c2->segs[k], p, t);
  }
  int st;
  // Runs once all n segments are filled in, as it works on the chain as a whole, and before the
  // chain is converted.
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(c2, &st);
  MTX4_s m{};
  // Entries 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this is the identity and the
  // wave keeps its coordinates.
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  const double tols[2] = {0.0254, 0.0254};
  // The 2D chain is passed by address and not released here afterwards. wavy_deviation, which must
  // leave its argument to the caller, converts a copy for this reason.
  ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 0, &c3);
  return c3;
}

void ChainToBCurve(benchmark::State& state) {
  ArcPart part;
  // Made once outside the loop, so the timings cover the conversion and the release of its result,
  // not the building of the wave.
  ARC_SPLINE_seg_chain_3d_s* c = wave_chain(static_cast<int>(state.range(0)));
  const double tols[2] = {0.0254, 0.0254};
  for (auto _ : state) {
    BCURVE_DATA* b = nullptr;
    ARC_SPLINE_cre_bcurve_of_seg_chain_3d(c, tols, &b);
    benchmark::DoNotOptimize(b);
    ev0952(b);
  }
  ARC_SPLINE_free_seg_chain_3d(&c);
  state.SetComplexityN(state.range(0));
}
// Range steps by a factor of 8 by default, giving 8, 64 and 512 arcs, and Complexity fits a growth
// curve to the three times. The baseline below uses the same sizes so that the two fits compare.
BENCHMARK(ChainToBCurve)->Range(8, 512)->Complexity();

// Baseline: the same arcs as trimmed circles converted one by one.
void TrimmedCirclesToBSplines_direct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Holds 2n + 1 points: arc k starts at 2k, passes through 2k + 1 and ends at 2k + 2, sharing its
  // end with the next arc.
  std::vector<gp_Pnt> pts;
  double x = 0, y = 0;
  for (int k = 0; k < n; ++k) {
    const int o = k % 2 ? -1 : 1;
    pts.emplace_back(x, y, 0);
    // The point halfway along a quarter arc of radius 5 that leaves (x, y) along +x. For k = 0 it
    // is (3.54, 1.46) on the way to (5, 5); for k = 1 the sign flips and the arc comes down to
    // (10, 0).
    pts.emplace_back(x + 5 * std::sin(M_PI / 4), y + o * 5 * (1 - std::cos(M_PI / 4)), 0);
    x += 5, y += o * 5;
  }
  pts.emplace_back(x, y, 0);
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      // Making the arc from its three points is timed together with its conversion. The middle
      // point lies off the chord, so the circle is always defined.
      Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(pts[2 * k], pts[2 * k + 1], pts[2 * k + 2]).Value();
      Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(arc);
      benchmark::DoNotOptimize(b);
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(TrimmedCirclesToBSplines_direct)->Range(8, 512)->Complexity();

// A planar cubic through waves points alternating up and down.
tag_t wavy_spline(int waves) {
  // A cubic needs four more knots than poles. With waves = 2 there are 5 poles and 9 knots, and
  // the control polygon changes its turning direction twice.
  const int n = waves + 3;
  std::vector<double> k(n + 4);
  // Clamping repeats the first and last knots four times, so the curve begins and ends on its
  // outer poles. For waves = 2 the knots are 0 0 0 0 1 2 2 2 2.
  for (int i = 0; i < n + 4; ++i) k[i] = std::clamp(i - 3, 0, n - 3);
  // Allocated with SM_alloc because both arrays are handed to BCEV_from_nurb and are not released
  // here.
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 4)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n + 4; ++i) knots[i] = k[i];
  // Four numbers per pole, the last being a weight of 1. The x values rise steadily by 20, so the
  // curve never turns back along x; wavy_sample relies on this for a nonzero tangent.
  for (int i = 0; i < n; ++i) poles[4 * i] = 20.0 * i, poles[4 * i + 1] = i % 2 ? 15 : -15, poles[4 * i + 2] = 0, poles[4 * i + 3] = 1;
  BCURVE_DATA* data = BCEV_from_nurb(4, n, knots, poles);
  const tag_t t = BC_generate_eid(nullptr, data, 0);
  // The data goes after the entity has been made from it. The caller owns the returned tag and
  // frees it with EVM_free_wb_curve.
  ev0952(data);
  return t;
}

void Approximation_method_0(benchmark::State& state) {
  ArcPart part;
  tag_t curve = wavy_spline(static_cast<int>(state.range(0)));
  const double tols[5] = {0.0254, 0.5, 15, 0.5, 0.05};
  int segments = 0;
  for (auto _ : state) {
    // The frame is set afresh in each pass because it is passed by non-const address, so a call
    // that wrote to it could not affect the next.
    Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 1};
    Vorn::Math::Point3 origin{0, 0, 0};
    ARC_SPLINE_seg_chain_3d_s* c = nullptr;
    ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve, &x, &normal, &origin, 0.05, 0, 0, 0.5, 0, tols, 0, &c);
    int type = 0;
    // Overwritten in each pass, so the counter reports the last one; 0 means that no chain came
    // back.
    segments = c ? ARC_SPLINE_ask_last_seg_index_3d(c, &type) : 0;
    ARC_SPLINE_free_seg_chain_3d(&c);
    UPDATE_do_delete_no_update();
  }
  state.counters["segments"] = segments;
  EVM_free_wb_curve(&curve);
}
BENCHMARK(Approximation_method_0)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Baseline: a B-spline fitted through 400 points of the same curve.
void PointsToBSpline_baseline(benchmark::State& state) {
  ArcPart part;
  tag_t curve = wavy_spline(static_cast<int>(state.range(0)));
  OZ_CURVE_struct_s* rec = evcrvu(curve);
  double l[2];
  evcrvp(rec, l);
  TColgp_Array1OfPnt pts(1, 401);
  for (int i = 0; i <= 400; ++i) {
    double p[3];
    // Multiplying by i before dividing keeps the arithmetic in double; i / 400 on its own would be
    // an integer division and give 0 up to the last point.
    evcrve(rec, 0, l[0] + (l[1] - l[0]) * i / 400, p);
    pts.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
  }
  // The points have been copied into pts by now, so the evaluator can go before the timed loop.
  evcrvf(rec);
  for (auto _ : state) {
    GeomAPI_PointsToBSpline fit(pts, 3, 8, GeomAbs_C2, 0.05);
    benchmark::DoNotOptimize(fit.Curve());
  }
  EVM_free_wb_curve(&curve);
}
BENCHMARK(PointsToBSpline_baseline)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The wave's record sampled at n + 1 even parameters, with unit first
// derivatives.
curvsamp_s* wavy_sample(OZ_CURVE_struct_s* rec, int n) {
  double l[2];
  evcrvp(rec, l);
  curvsamp_s* s = nullptr;
  OPTCRV_curvsamp_init(1, 0, &s);
  OPTCRV_curvsamp_allo(n + 1, 1, 0, 0, s);
  for (int i = 0; i <= n; ++i) {
    const double u = l[0] + (l[1] - l[0]) * i / n;
    double p[3], d[3];
    EVC_evaluate(rec, u, p, d);
    // The z component is left out because the curve lies in z = 0. The length is not zero, since x
    // always increases along the wave.
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    s->points[i] = Vorn::Math::Point3{p[0], p[1], p[2]};
    s->d1[i] = Vorn::Math::Vector3{d[0] / len, d[1] / len, 0};
    s->parms[i] = u;
    // The two end points are marked 0 and the points between them 2.
    s->breaks[i] = i == 0 || i == n ? 0 : 2;
  }
  // An inclusive index: n + 1 points run from 0 to n, and wavy_deviation loops up to and including
  // it.
  s->last = n;
  return s;
}

// Largest distance of the sample's points from the chain.
double wavy_deviation(const curvsamp_s* s, ARC_SPLINE_seg_chain_2d_s* chain) {
  ARC_SPLINE_seg_chain_2d_s* copy = nullptr;
  ARC_SPLINE_copy_seg_chain_2d(chain, 0, &copy);
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ARC_SPLINE_2d_to_3d_seg_chain(identity, &copy, nullptr, 0, &c3);
  // Measured from the sample points to the chain, so it says nothing about how far the chain
  // strays between two of them.
  double worst = 0;
  for (int i = s->first; i <= s->last; ++i) {
    double p[3] = {s->points[i].x, s->points[i].y, 0}, foot[3], g, len;
    int seg, where, st;
    worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(c3, p, nullptr, foot, &seg, &g, &len, &where, &st));
  }
  ARC_SPLINE_free_seg_chain_3d(&c3);
  return worst;
}

// Largest distance of 2001 points of the curve from the 3D chain.
double wavy_curve_deviation(tag_t curve, const ARC_SPLINE_seg_chain_3d_s* chain) {
  // Evaluates the curve itself, since the 3D method does its own sampling and leaves no sample to
  // measure against.
  OZ_CURVE_struct_s* rec = evcrvu(curve);
  double l[2], worst = 0;
  evcrvp(rec, l);
  for (int i = 0; i <= 2000; ++i) {
    double p[3], foot[3], g, len;
    int seg, where, st;
    evcrve(rec, 0, l[0] + (l[1] - l[0]) * i / 2000, p);
    worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(chain, p, nullptr, foot, &seg, &g, &len, &where, &st));
  }
  evcrvf(rec);
  return worst;
}

// The discrete method's planar approximation of a sample of n points of a
// wave with the given number of inflections (args: n, waves).
void Approximation_discrete_2d(benchmark::State& state) {
  ArcPart part;
  const int n = static_cast<int>(state.range(0)), waves = static_cast<int>(state.range(1));
  tag_t curve = wavy_spline(waves);
  OZ_CURVE_struct_s* rec = evcrvu(curve);
  curvsamp_s* sample = wavy_sample(rec, n);
  double tols[6] = {0.0254, 0.5};
  OPTCRV_ask_tols(6, tols);
  // Set after OPTCRV_ask_tols, which is given the whole array and could otherwise overwrite it.
  // The value matches the tolerance of the B-spline baseline.
  tols[4] = 0.05;
  const double shape[5] = {0.5, 0, 0, 0.05, 0.1};
  int segments = 0;
  double deviation = 0;
  for (auto _ : state) {
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    int flag = 0;
    try {
      ARC_SPLINE_approx_planar_curve_2d(rec, sample, 0, tols, shape, &flag, &c);
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
      state.SkipWithError("the approximation failed");
      // SkipWithError does not leave the loop by itself. After the break the code below still
      // releases the sample, the evaluator and the curve.
      break;
    }
    // The deviation check makes a distance query for each of the n + 1 points, so it is kept off
    // the clock along with the cleanup.
    state.PauseTiming();
    int type = 0;
    segments = c ? ARC_SPLINE_ask_last_seg_index_2d(c, &type) : 0;
    // No distance is negative, so -1 marks a run without a chain.
    deviation = c ? wavy_deviation(sample, c) : -1;
    ARC_SPLINE_free_seg_chain_2d(&c);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  state.counters["segments"] = segments;
  state.counters["deviation"] = deviation;
  state.SetComplexityN(n);
  OPTCRV_curvsamp_free(sample, 0);
  evcrvf(rec);
  EVM_free_wb_curve(&curve);
}
BENCHMARK(Approximation_discrete_2d)
    ->ArgsProduct({{100, 1000, 10000}, {2, 8, 32}})
    ->Unit(benchmark::kMillisecond);

// Baseline: a B-spline fitted through the same n points. Not run at 10,000
// points: the fit grows much faster than linearly (8.8 s at 2 waves, 28 s at 8)
// and would take the whole benchmark pass.
void PointsToBSpline_samples(benchmark::State& state) {
  ArcPart part;
  const int n = static_cast<int>(state.range(0)), waves = static_cast<int>(state.range(1));
  tag_t curve = wavy_spline(waves);
  OZ_CURVE_struct_s* rec = evcrvu(curve);
  curvsamp_s* sample = wavy_sample(rec, n);
  // The OCCT array is indexed from 1 and the sample from 0, hence the shift by one when copying.
  TColgp_Array1OfPnt pts(1, n + 1);
  for (int i = 0; i <= n; ++i) pts.SetValue(i + 1, gp_Pnt(sample->points[i].x, sample->points[i].y, 0));
  for (auto _ : state) {
    GeomAPI_PointsToBSpline fit(pts, 3, 8, GeomAbs_C2, 0.05);
    benchmark::DoNotOptimize(fit.Curve());
  }
  OPTCRV_curvsamp_free(sample, 0);
  evcrvf(rec);
  EVM_free_wb_curve(&curve);
}
BENCHMARK(PointsToBSpline_samples)->ArgsProduct({{100, 1000}, {2, 8, 32}})->Unit(benchmark::kMillisecond);

// The whole discrete method on a wave (sampling included).
void Approximation_discrete_3d(benchmark::State& state) {
  ArcPart part;
  tag_t curve = wavy_spline(static_cast<int>(state.range(0)));
  double tols[6] = {0.0254, 0.5};
  OPTCRV_ask_tols(6, tols);
  // Overrides one entry after the defaults are in, as in the 2D benchmark, so that both methods
  // run with the same tolerances.
  tols[4] = 0.05;
  int segments = 0;
  double deviation = 0;
  for (auto _ : state) {
    Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 1};
    Vorn::Math::Point3 origin{0, 0, 0};
    ARC_SPLINE_seg_chain_3d_s* c = nullptr;
    int flag = 0;
    try {
      ARC_SPLINE_approx_curve_by_arc_spline_3d(curve, &x, &normal, &origin, 0, 0, 0.05, 0.5, 0.0, tols, 0, &flag, &c);
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
      state.SkipWithError("the approximation failed");
      break;
    }
    state.PauseTiming();
    int type = 0;
    segments = c ? ARC_SPLINE_ask_last_seg_index_3d(c, &type) : 0;
    // Takes 2001 evaluations and distance queries whatever the wave count, so it too runs with the
    // timer paused.
    deviation = c ? wavy_curve_deviation(curve, c) : -1;
    ARC_SPLINE_free_seg_chain_3d(&c);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  state.counters["segments"] = segments;
  state.counters["deviation"] = deviation;
  EVM_free_wb_curve(&curve);
}
BENCHMARK(Approximation_discrete_3d)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
