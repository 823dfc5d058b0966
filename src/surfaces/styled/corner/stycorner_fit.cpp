// The styled corner's curve fitting: samples of imprinted edges chained in
// order, least-squares B-curves through them with wall or reference end
// conditions refined by knot insertion, and the imprint of a guide curve on
// a body turned into such a fit.

#include "surfaces/styled/corner/stycorner_fit.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "featureapp/refit_surface.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "shapes/ffu_checks.h"
#include "shapes/ffu_records.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace stycorner {

namespace {

// Divides an edge's length into the step h of EdgePoints; how many points come back depends on the
// curve as well.
constexpr int kSamplesAsked = 150;
// Each pass inserts one knot into a curve that starts with none inside, so a fit has at most 35
// inner knots.
constexpr int kMaxKnotIterations = 35;

// The points of one edge (kernel units) from its start to its end.
int EdgePoints(int edge, double gap, std::vector<double>& out) {
  int curve = 0;
  double iv[2];
  bool reversed = false;
  if (const int code = STYCORNER_ask_edge_curve(edge, &curve, iv, &reversed)) return code;
  // The curve goes to the scratch holder just when the edge runs against it; otherwise it is not a
  // temporary of this call and must stay.
  Vorn::ScratchEntity copy(reversed ? curve : 0);
  double length = 0.0;
  if (const int code = KernelCode([&] { return VX_CURVE_find_length(curve, VX_INTERVAL_s{iv[0], iv[1]}, &length); }))
    return code;
  out.clear();
  // An edge shorter than the joining gap gives its two ends alone, which is the least SampleEdges
  // takes.
  if (length < gap) {
    VX_VECTOR_s p[2];
    if (const int code = KernelCode([&] { return VX_CURVE_eval(curve, iv[0], 0, &p[0]); })) return code;
    if (const int code = KernelCode([&] { return VX_CURVE_eval(curve, iv[1], 0, &p[1]); })) return code;
    out = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
    return 0;
  }
  const double h = length / kSamplesAsked;
  VX_CURVE_output_vectors_o_s options{1, 0.15 * h, h, 20.0};
  // When the fine chord tolerance would fall below the gap, both limits grow tenfold. For a length
  // of 0.3, h is 0.002 and the tolerance 0.0003; with a gap of 0.0005 it becomes 0.003 and the
  // longest chord 0.02, a fifteenth of the length.
  if (0.15 * h < gap) {
    options.chord_tol = 1.5 * h;
    options.max_chord = 10.0 * h;
  }
  int n = 0;
  Vorn::KernelArray<VX_VECTOR_s> points;
  Vorn::KernelArray<double> params;
  if (const int code = KernelCode([&] {
        return VX_CURVE_output_vectors(curve, VX_INTERVAL_s{iv[0], iv[1]}, &options, &n, points.out(), params.out());
      }))
    return code;
  for (int i = 0; i < n; ++i) out.insert(out.end(), {points[i].x, points[i].y, points[i].z});
  return 0;
}

double Distance(const double* a, const double* b) { return M::distance(a, b); }

// Swaps whole points, so each x, y, z triple keeps its order; the middle point of an odd count
// stays in place.
void ReversePoints(std::vector<double>& p) {
  const size_t n = p.size() / 3;
  for (size_t i = 0; i < n / 2; ++i)
    for (size_t c = 0; c < 3; ++c) std::swap(p[3 * i + c], p[3 * (n - 1 - i) + c]);
}

// Distinct knots of the curve (closer than 1e-6 of its range merged).
std::vector<double> DistinctKnots(const BCURVE_DATA& b) {
  // The curve is defined between knots[order - 1] and knots[num_poles]; knots outside that range
  // bound no span of it.
  const double lo = b.knots[b.order - 1], hi = b.knots[b.num_poles];
  std::vector<double> k;
  for (int i = b.order - 1; i <= b.num_poles; ++i)
    if (k.empty() || b.knots[i] - k.back() > 1e-6 * (hi - lo)) k.push_back(b.knots[i]);
  // An inner knot just before the end can have swallowed the end knot. It is then moved to the
  // end, so the last span closes exactly at hi.
  if (k.back() != hi) k.back() = hi;
  return k;
}

// What CheckDeviation finds and FitPointsWithEnds steers by: worst_param and weighted_param are
// the two candidates for the next knot, and both are 0 when nothing was counted.
struct Deviation {
  int counted = 0;
  double largest = 0.0;
  double worst_param = 0.0;
  double weighted_param = 0.0;  // the mean of the worst knot span
};

// The samples off the curve by at least min(tolerance, 1e-4), their feet
// not at an end of the curve.
int CheckDeviation(const OZ_CURVE_struct_s* curve, const BCURVE_DATA& b, const FitSamples& s, double tolerance,
                   Deviation* dev) {
  // The count can be stricter than the tolerance: at a tolerance of 0.01 a sample 0.0005 off is
  // counted, though largest stays well within the tolerance.
  const double limit = std::min(tolerance, 1e-4);
  double ends[2][3];
  if (!CurveAt(curve, 0.0, ends[0], nullptr) || !CurveAt(curve, 1.0, ends[1], nullptr)) return STYCORNER_LOCAL_no_vertex;
  // range holds the start and the length, not the two ends.
  const double lo = curve->range[0], hi = curve->range[0] + curve->range[1];
  const std::vector<double> knots = DistinctKnots(b);
  std::vector<double> span_sum(knots.size(), 0.0), span_moment(knots.size(), 0.0);
  *dev = Deviation{};
  // Each foot search starts from the foot before it, so the samples should run in order along the
  // curve.
  double guess = lo;
  for (int i = 0; i < s.count(); ++i) {
    const double* q = &s.xyz[static_cast<size_t>(3 * i)];
    double t = 0.0, foot[3], tangent[3];
    int status = -1;
    if (em015a(curve, q, guess, &t, foot, tangent, &status) != 0 || status != 1) return STYCORNER_LOCAL_no_vertex;
    guess = t;
    const double d = Distance(q, foot);
    // A foot at an end would steer the next knot to the end of the range, where it opens no new
    // span.
    const bool at_end = Distance(foot, ends[0]) < 1e-6 || Distance(foot, ends[1]) < 1e-6 ||
                        std::fabs(t - lo) < 1e-6 || std::fabs(t - hi) < 1e-6;
    if (d < limit || at_end) continue;
    ++dev->counted;
    if (d > dev->largest) {
      dev->largest = d;
      dev->worst_param = t;
    }
    // Spans are half open, so a foot on an inner knot counts for the span after it; the bound on
    // the index keeps a foot at hi in the last span.
    size_t span = 0;
    while (span + 2 < knots.size() && t >= knots[span + 1]) ++span;
    span_sum[span] += d;
    span_moment[span] += d * t;
  }
  // The span with the largest sum wins, which need not hold the largest single deviation. Its
  // parameters are averaged by weight: 0.002 off at t 0.2 and 0.001 off at t 0.5 give (0.0004 +
  // 0.0005) / 0.003 = 0.3.
  const auto worst = std::max_element(span_sum.begin(), span_sum.end());
  if (*worst > 0.0) dev->weighted_param = span_moment[static_cast<size_t>(worst - span_sum.begin())] / *worst;
  return 0;
}

// One least-squares fit of the samples on the knots with the end data.
int Refit(const FitSamples& s, const FitEnds& ends, int order, const std::vector<double>& knots, BCURVE_DATA** out) {
  Vorn::Owned<DATA_POINT_INFO, FFU_destruct_data_point_info> points(FFU_construct_data_point_info(3, 1, s.count()));
  if (!points) return STYCORNER_LOCAL_no_vertex;
  for (int i = 0; i < s.count(); ++i) FFU_append_data_point(points.get(), &s.xyz[static_cast<size_t>(3 * i)], nullptr);
  if (FFU_get_PNT_data_parameters(points.get()) != 0) return STYCORNER_LOCAL_no_vertex;
  REFIT_INFO info{};
  info.points = points.get();
  info.order_u = order;
  // A single span takes 2 * order knots and each inner knot adds a patch: at order 5, 10 knots
  // make 1 patch and 12 make 3.
  info.patches_u = static_cast<int>(knots.size()) - 2 * order + 1;
  // A local copy, so the caller's knots stay as they are whatever the refit does with the array.
  std::vector<double> k(knots);
  info.knots_u = k.data();
  for (int e = 0; e < 2; ++e) {
    const int c = std::clamp(ends.continuity[e], 0, 2);
    // Continuity 0, 1 or 2 becomes 1, 2 or 3 end conditions: the point, then the tangent, then the
    // second derivative. The point is the first or the last sample.
    info.end_order[e] = c + 1;
    M::copy(&s.xyz[e == 0 ? 0 : static_cast<size_t>(3 * (s.count() - 1))], info.end_point[e]);
    M::copy(ends.tangent[e], info.end_tangent[e]);
    M::copy(ends.second[e], info.end_second[e]);
  }
  return REFITSRF_refit_curve(&info, out);
}

// The fit with the walls' normal curvatures at its curvature-continuous
// wall ends: first with the tangents only, then with each such end's
// second derivative turned so that its part along the wall normal is the
// speed squared times the wall's section curvature, refitted until the
// speeds settle (the refit holds the second derivative, not the speed).
int RefitToWalls(const FitSamples& s, const FitEnds& ends, int order, const std::vector<double>& knots,
                 BCURVE_DATA** out) {
  // e is what the refits see and changes from pass to pass; ends keeps the record of which ends
  // asked for the wall's curvature.
  FitEnds e = ends;
  bool walls = false;
  for (int k = 0; k < 2; ++k)
    if (e.continuity[k] >= 2 && e.wall_curvature[k]) {
      walls = true;
      e.continuity[k] = 1;
    }
  if (!walls) return Refit(s, ends, order, knots, out);
  BCURVE_DATA* raw = nullptr;
  if (const int code = Refit(s, e, order, knots, &raw)) return code;
  Vorn::BCurveData fit(raw);
  double speeds[2] = {-1.0, -1.0};
  // The first pass finds the speeds unset, so at least one refit holds the second derivatives. If
  // eight passes do not settle them, the last fit is returned as it is.
  for (int pass = 0; pass < 8; ++pass) {
    bool settled = true;
    for (int k = 0; k < 2; ++k) {
      if (ends.continuity[k] < 2 || !ends.wall_curvature[k]) continue;
      const double t = k == 0 ? fit->knots[fit->order - 1] : fit->knots[fit->num_poles];
      double d[9];
      if (BCEV_evaluate(fit.get(), 2, t, d) != 0) return STYCORNER_LOCAL_no_vertex;
      // The squared speed is compared and stored, as that is the factor the curvature needs; -1 in
      // speeds means not yet measured.
      const double speed2 = M::dot(d + 3, d + 3);
      if (speeds[k] < 0.0 || std::fabs(speed2 - speeds[k]) > 1e-9 * speed2) settled = false;
      speeds[k] = speed2;
      // The normal part of the second derivative is dropped and the wall's put in its place, while
      // the part within the wall stays as the last fit had it. At a speed of 2 and a section
      // curvature of 0.1 the normal part becomes 4 * 0.1 = 0.4.
      const double* n = ends.wall_normal[k];
      double target[3];
      M::add_scaled(d + 6, -M::dot(d + 6, n), n, target);
      M::add_scaled(target, speed2, ends.wall_section[k], target);
      e.continuity[k] = 2;
      M::copy(target, e.second[k]);
    }
    if (settled) break;
    if (const int code = Refit(s, e, order, knots, &raw)) return code;
    fit.reset(raw);
  }
  *out = fit.release();
  return 0;
}

// The knot span of the curve's distinct knots around t.
void SpanAround(const BCURVE_DATA& b, double t, double* a, double* c) {
  // The slack of 1e-8 below puts a parameter that sits on an inner knot, or just short of it, into
  // the span after it.
  const std::vector<double> k = DistinctKnots(b);
  size_t i = 0;
  while (i + 2 < k.size() && t >= k[i + 1] - 1e-8) ++i;
  *a = k[i];
  *c = k[i + 1];
}

// ev09p1 gets a copy, because FitPointsWithEnds goes on reading the data and inserting knots in it
// beside the curve.
OZ_CURVE_struct_s* Wrap(const BCURVE_DATA* b) { return ev09p1(BCEV_copy(b)); }

}  // namespace

// Starts from a single span and, while samples are counted as off, puts a knot where the misfit is
// and fits the samples anew. worst_point chooses between the two knot candidates, and accept_first
// returns the first fit whatever its deviation. On failure the result is null; otherwise the
// caller owns it.
int FitPointsWithEnds(const FitSamples& s, const FitEnds& ends, int degree, double tolerance, bool accept_first,
                      bool worst_point, OZ_CURVE_struct_s** result) {
  *result = nullptr;
  if (s.count() < 2) return STYCORNER_LOCAL_no_vertex;
  const int order = degree + 1;
  std::vector<double> knots(static_cast<size_t>(order), 0.0);
  knots.insert(knots.end(), static_cast<size_t>(order), 1.0);
  BCURVE_DATA* raw = nullptr;
  if (const int code = RefitToWalls(s, ends, order, knots, &raw)) return code;
  Vorn::BCurveData fit(raw);
  Vorn::CurveRecord curve(Wrap(fit.get()));
  Deviation dev;
  if (!curve || CheckDeviation(curve.get(), *fit, s, tolerance, &dev) != 0) return STYCORNER_LOCAL_no_vertex;
  if (dev.counted == 0 || accept_first) {
    *result = curve.release();
    return 0;
  }
  double last = -1.0;
  for (int iteration = 0; iteration < kMaxKnotIterations; ++iteration) {
    double knot = worst_point ? dev.worst_param : dev.weighted_param;
    // From the second knot on, the worst point is replaced by the nearer quarter point of its
    // span, so that new knots do not crowd an existing one. In the span 0.4 to 0.8 a worst point
    // at 0.45 gives 0.5, and one at 0.75 gives 0.7.
    if (worst_point && iteration > 0) {
      double a = 0.0, c = 0.0;
      SpanAround(*fit, knot, &a, &c);
      knot = knot - a < c - knot ? a + 0.25 * (c - a) : c - 0.25 * (c - a);
    }
    const double range = fit->knots[fit->num_poles] - fit->knots[fit->order - 1];
    // A knot at the same place again, or for one last sample, ends the refinement. The fit is then
    // judged by the tolerance itself and not by the stricter count: at a tolerance of 0.005 a
    // single sample 0.003 off is accepted.
    if ((last >= 0.0 && std::fabs(knot - last) < 1e-5 * range) || dev.counted <= 1) {
      if (dev.largest >= tolerance) return STYCORNER_LOCAL_out_of_tolerance;
      *result = curve.release();
      return 0;
    }
    if (FFU_insert_a_knot_to_BCURVE(fit.get(), knot) != 0) return STYCORNER_LOCAL_out_of_tolerance;
    last = knot;
    // Just the knot vector is taken from the curve with the inserted knot, num_poles + order
    // values; the poles come from the new fit.
    const std::vector<double> k(fit->knots, fit->knots + fit->num_poles + fit->order);
    if (const int code = RefitToWalls(s, ends, order, k, &raw)) return code;
    fit.reset(raw);
    curve.reset(Wrap(fit.get()));
    if (!curve || CheckDeviation(curve.get(), *fit, s, tolerance, &dev) != 0) return STYCORNER_LOCAL_no_vertex;
    if (dev.counted == 0) {
      *result = curve.release();
      return 0;
    }
  }
  return STYCORNER_LOCAL_out_of_tolerance;
}

int FitWithFallbacks(const FitSamples& s, const FitEnds& ends, int degree, double tolerance, bool accept_first,
                     OZ_CURVE_struct_s** result) {
  *result = nullptr;
  // Knots at the weighted mean are tried first and knots at the worst point only when that fails,
  // both at half the tolerance.
  int code = FitPointsWithEnds(s, ends, degree, 0.5 * tolerance, accept_first, false, result);
  if (code == 0) return 0;
  code = FitPointsWithEnds(s, ends, degree, 0.5 * tolerance, accept_first, true, result);
  if (code == 0) return 0;
  // The last resort takes a tangent at either end and no second derivative, so it can stand in
  // only for two tangent-continuous ends.
  if (ends.continuity[0] != 1 || ends.continuity[1] != 1) return code;
  // Least squares with the end tangents, the tolerance widened tenfold on each failure.
  const int sizes[4] = {std::clamp(degree, 1, 3), 0, s.count(), 20};
  const int options[2] = {0, 0};
  // A tolerance of 0.01 is tried as 0.001, 0.01, 0.1 and 1, and each attempt accepts a deviation
  // up to its own value.
  double tol = 0.1 * tolerance;
  for (int attempt = 0; attempt < 4; ++attempt, tol *= 10.0) {
    double deviation = 0.0;
    int index = 0, fail = 0;
    tag_t made = 0;
    BCRVFIT_least_squares_fit(sizes, options, nullptr, s.xyz.data(), ends.tangent[0], ends.tangent[1], tol, nullptr,
                              &deviation, &index, &made, &fail);
    // The entity is held for this attempt alone; the result is the curve record evcrvu makes from
    // it.
    const Vorn::ScratchEntity entity(static_cast<int>(made));
    if (fail || !made || deviation > tol) continue;
    *result = evcrvu(made);
    if (*result) return 0;
  }
  return STYCORNER_LOCAL_no_vertex;
}

// Each edge must touch an end of the chain built so far, so the edges have to come in connected
// order. The output is written just on success.
int SampleEdges(int n, const int* edges, double imprint_tolerance, int version, FitSamples* out) {
  const double gap = version < 75 ? 1e-6 : imprint_tolerance;
  std::vector<double> chain, points;
  for (int i = 0; i < n; ++i) {
    if (const int code = EdgePoints(edges[i], gap, points)) return code;
    if (points.size() < 6) return STYCORNER_LOCAL_no_vertex;
    if (i == 0) {
      chain = points;
      continue;
    }
    const double* first = points.data();
    const double* last = &points[points.size() - 3];
    const double* far_end = &chain[chain.size() - 3];
    const double* near_end = chain.data();
    // Four ways to join: at the far or the near end of the chain, with the points as they are or
    // reversed. The shared point is dropped from the new piece, so 4 points joined to 5 give 8 and
    // the joint is not sampled twice.
    if (Distance(first, far_end) <= gap) {
      chain.insert(chain.end(), points.begin() + 3, points.end());
    } else if (Distance(last, far_end) <= gap) {
      ReversePoints(points);
      chain.insert(chain.end(), points.begin() + 3, points.end());
    } else if (Distance(last, near_end) <= gap) {
      chain.insert(chain.begin(), points.begin(), points.end() - 3);
    } else if (Distance(first, near_end) <= gap) {
      ReversePoints(points);
      chain.insert(chain.begin(), points.begin(), points.end() - 3);
    } else {
      return STYCORNER_LOCAL_no_vertex;
    }
  }
  // Scaled to part units last, because the gap is compared in kernel units.
  for (double& v : chain) v *= pxsfac[1];
  out->xyz = std::move(chain);
  return 0;
}

// The normal of the plane through the first sample, the last and one between them. It does not
// tell whether the other samples lie in that plane; PlanarShortcut measures that.
int SampleChainNormal(const FitSamples& s, double normal[3]) {
  const int n = s.count();
  if (n < 5) return STYCORNER_LOCAL_no_sample_normal;
  const double* p0 = s.at(0);
  const double* pl = s.at(n - 1);
  // The search runs from the middle towards the end; with 5 samples only index 2 is tried.
  for (int i = n / 2; i <= n - 3; ++i) {
    double a[3], b[3], ua[3], ub[3];
    M::difference(pl, s.at(i), a);
    M::difference(s.at(i), p0, b);
    if (!M::unit(a, 1e-15, ua) || !M::unit(b, 1e-15, ub)) continue;
    // Chords along one line span no plane, so the next sample is tried; a straight chain ends in
    // the error code.
    if (std::fabs(1.0 - std::fabs(M::dot(ua, ub))) < 1e-9) continue;
    double c[3];
    M::cross(b, a, c);
    if (M::unit(c, 1e-15, normal)) return 0;
  }
  return STYCORNER_LOCAL_no_sample_normal;
}

namespace {

// The wall's section curvature at the point of the face (part units) along
// the tangent, for the end's normal curvature; the end keeps none when a
// kernel query fails.
void WallSection(int face, const double point[3], const double normal[3], const double tangent[3], FitEnds* ends,
                 int e) {
  int surf = 0;
  // pxsfac[0] takes part lengths to kernel lengths. A curvature is one over a length, so the same
  // factor brings it back from kernel to part units further down.
  const VX_VECTOR_s at{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  VX_UV_s uv{};
  VX_VECTOR_s d[6];
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) != 0 ||
      KernelCode([&] { return VX_SURF_parameterise_vector(surf, &at, &uv); }) != 0 ||
      KernelCode([&] { return VX_SURF_eval(surf, uv, 2, 2, true, d); }) != 0)
    return;
  // P, Su, Suu, Sv, Suv, Svv.
  const double su[3] = {d[1].x, d[1].y, d[1].z}, suu[3] = {d[2].x, d[2].y, d[2].z};
  const double sv[3] = {d[3].x, d[3].y, d[3].z}, suv[3] = {d[4].x, d[4].y, d[4].z};
  const double svv[3] = {d[5].x, d[5].y, d[5].z};
  double section[3];
  if (FFU_compute_plane_cut_wall_curvature(su, sv, suu, suv, svv, normal, tangent, section) != 0) return;
  // Kernel curvature to part units; a flat section is taken as flat.
  M::scale(section, pxsfac[0], section);
  if (std::fabs(M::dot(section, normal)) < 1e-12) section[0] = section[1] = section[2] = 0.0;
  // Set after the queries have succeeded; without the flag RefitToWalls keeps the second
  // derivative already given for the end.
  ends->wall_curvature[e] = true;
  M::copy(normal, ends->wall_normal[e]);
  M::copy(section, ends->wall_section[e]);
}

}  // namespace

// bodies[0] goes with the first sample and bodies[1] with the last, so the samples must be
// oriented before this call. An end with continuity 0, no body or no face found keeps its data.
void WallEndData(const FitSamples& s, const int bodies[2], FitEnds* ends) {
  for (int e = 0; e < 2; ++e) {
    if (ends->continuity[e] <= 0 || bodies[e] == 0) continue;
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (KernelCode([&] { return VX_BODY_ask_faces(bodies[e], &n, faces.out()); }) != 0 || n == 0) continue;
    int index = -1;
    double closest[3], normal[3];
    const double* at = e == 0 ? s.at(0) : s.at(s.count() - 1);
    if (SFLANGE_find_closest_point(at, n, faces.get(), srfc1[0], &index, closest, normal) != 0 || index < 0) continue;
    double projected[3], unit[3];
    // Takes out the tangent's part along the wall normal: (0.6, 0, 0.8) against the normal (0, 0,
    // 1) leaves (0.6, 0, 0), or (1, 0, 0) as a unit vector. A tangent along the normal leaves
    // nothing and stays as it was.
    M::add_scaled(ends->tangent[e], -M::dot(ends->tangent[e], normal), normal, projected);
    if (M::unit(projected, 1e-15, unit)) M::copy(unit, ends->tangent[e]);
    // Comes after the projection, since the section is cut along the projected tangent.
    if (ends->continuity[e] >= 2) WallSection(faces[index], closest, normal, ends->tangent[e], ends, e);
  }
}

}  // namespace stycorner

namespace {

using namespace stycorner;

// End vectors of an oriented kernel edge at its start or end: unit tangent
// and second derivative (part units).
bool EdgeEndVectors(int edge, const double point[3], double tangent[3], double second[3]) {
  int curve = 0;
  double iv[2];
  bool reversed = false;
  if (STYCORNER_ask_edge_curve(edge, &curve, iv, &reversed) != 0) return false;
  const Vorn::ScratchEntity copy(reversed ? curve : 0);
  VX_VECTOR_s at[3];
  if (KernelCode([&] { return VX_CURVE_eval(curve, iv[0], 2, at); }) != 0) return false;
  const double start[3] = {at[0].x * pxsfac[1], at[0].y * pxsfac[1], at[0].z * pxsfac[1]};
  // The point must be one of the edge's ends: one that is not the start selects the end. The
  // vectors follow the edge's own direction in both cases.
  if (M::distance(start, point) > 1e-6 && KernelCode([&] { return VX_CURVE_eval(curve, iv[1], 2, at); }) != 0)
    return false;
  const double d1[3] = {at[1].x, at[1].y, at[1].z};
  if (!M::unit(d1, 1e-15, tangent)) return false;
  // A second derivative scales with length and needs the factor; the tangent is made unit and does
  // not.
  const double s = pxsfac[1];
  const double d2[3] = {at[2].x * s, at[2].y * s, at[2].z * s};
  M::copy(d2, second);
  return true;
}

bool GuideEndVectors(const OZ_CURVE_struct_s* guide, double t, double tangent[3], double second[3]) {
  double out[9];
  if (evcrve(guide, 2, CurveParameter(guide, t), out) != 0) return false;
  if (!M::unit(out + 3, 1e-15, tangent)) return false;
  M::copy(out + 6, second);
  return true;
}

// Orients the samples from the start point: reversed with the end vectors
// exchanged and negated when the first sample is not there.
void OrientFrom(const double start[3], FitSamples* s, FitEnds* ends) {
  if (M::distance(s->at(0), start) <= srfc1[0]) return;
  ReversePoints(s->xyz);
  // Running a curve backwards turns its tangent round but changes the sign of the second
  // derivative twice, so that one is exchanged without being negated.
  for (int c = 0; c < 3; ++c) {
    std::swap(ends->tangent[0][c], ends->tangent[1][c]);
    std::swap(ends->second[0][c], ends->second[1][c]);
  }
  M::scale(ends->tangent[0], -1.0, ends->tangent[0]);
  M::scale(ends->tangent[1], -1.0, ends->tangent[1]);
}

// The guide's control points moved onto the plane; 0 or -21.
int ProjectOntoPlane(const OZ_CURVE_struct_s* guide, const double origin[3], const double normal[3],
                     OZ_CURVE_struct_s** out) {
  *out = nullptr;
  int error = 0;
  BCURVE_DATA* b = em0960(guide, 1, &error);
  if (!b || error != 0) {
    ev0952(b);
    return STYCORNER_LOCAL_bcurve;
  }
  for (int i = 0; i < b->num_poles; ++i) {
    // Poles are stored as x, y, z times the weight, then the weight. The stored (2, 4, 6, 2) is
    // the point (1, 2, 3); projected onto the plane z = 0 it becomes (1, 2, 0) and is stored as
    // (2, 4, 0, 2). The normal must be a unit vector.
    double* h = b->poles + 4 * i;
    const double w = h[3];
    double p[3] = {h[0] / w, h[1] / w, h[2] / w}, d[3];
    M::difference(p, origin, d);
    const double off = M::dot(d, normal);
    if (std::fabs(off) <= 1e-10) continue;
    M::add_scaled(p, -off, normal, p);
    for (int c = 0; c < 3; ++c) h[c] = p[c] * w;
  }
  *out = ev09p1(b);
  return *out ? 0 : STYCORNER_LOCAL_bcurve;
}

// No sample 1e-5 or more from the curve, apart from samples whose foot is
// an end of it.
bool ProjectionAccepted(const OZ_CURVE_struct_s* curve, const FitSamples& s) {
  double ends[2][3];
  if (!CurveAt(curve, 0.0, ends[0], nullptr) || !CurveAt(curve, 1.0, ends[1], nullptr)) return false;
  double guess = curve->range[0];
  for (int i = 0; i < s.count(); ++i) {
    double t = 0.0, foot[3], tangent[3];
    int status = -1;
    if (em015a(curve, s.at(i), guess, &t, foot, tangent, &status) != 0 || status != 1) return false;
    guess = t;
    if (M::distance(foot, ends[0]) <= 1e-6 || M::distance(foot, ends[1]) <= 1e-6) continue;
    if (M::distance(foot, s.at(i)) >= 1e-5) return false;
  }
  return true;
}

// The guide projected onto the plane of planar imprinted edges, or of the
// samples; null when neither holds.
OZ_CURVE_struct_s* PlanarShortcut(const OZ_CURVE_struct_s* guide, int n, const int* edges, const FitSamples& s) {
  // The plane reported for the edges is tried first, then one through the samples; either
  // projected guide is returned only if ProjectionAccepted finds the samples on it. The caller
  // owns the curve.
  double normal[3] = {0, 0, 0};
  bool planar = true;
  for (int i = 0; i < n && planar; ++i) {
    logical flat = false;
    VX_VECTOR_s m{}, ref{};
    if (KernelCode([&] { return VX_EDGE_is_planar(edges[i], &flat, &m, &ref); }) != 0 || !flat) {
      planar = false;
      break;
    }
    double v[3] = {m.x, m.y, m.z};
    const double len = M::length(v);
    if (len < 1e-10 || len > 1.0000000001) {
      // A perpendicular of the plane's reference direction.
      const double r[3] = {ref.x, ref.y, ref.z}, axis[3] = {std::fabs(r[0]) < 0.9 ? 1.0 : 0.0, std::fabs(r[0]) < 0.9 ? 0.0 : 1.0, 0.0};
      double c[3];
      M::cross(r, axis, c);
      if (!M::unit(c, 1e-15, v)) {
        planar = false;
        break;
      }
    }
    // Normals are compared without their sign, and the planes' offsets not at all. Edges in
    // separate parallel planes are caught by ProjectionAccepted, as their samples lie off the
    // projected guide.
    if (i == 0)
      M::copy(v, normal);
    else if (std::fabs(1.0 - std::fabs(M::dot(normal, v))) > 1e-6)
      planar = false;
  }
  OZ_CURVE_struct_s* projected = nullptr;
  if (planar && ProjectOntoPlane(guide, s.at(0), normal, &projected) == 0) {
    if (ProjectionAccepted(projected, s)) return projected;
    // Freed and cleared, because the samples' plane is tried next with the same pointer.
    evcrvf(std::exchange(projected, nullptr));
  }
  if (SampleChainNormal(s, normal) != 0) return nullptr;
  for (int i = 0; i < s.count(); ++i) {
    double d[3];
    M::difference(s.at(i), s.at(0), d);
    if (std::fabs(M::dot(d, normal)) > 1e-8) return nullptr;
  }
  if (ProjectOntoPlane(guide, s.at(0), normal, &projected) != 0) return nullptr;
  if (ProjectionAccepted(projected, s)) return projected;
  evcrvf(projected);
  return nullptr;
}

}  // namespace

namespace stycorner {

int ImprintGuide(const ImprintRequest& r, OZ_CURVE_struct_s** result) {
  *result = nullptr;
  int kernel_curve = 0, status = 0;
  double guide_ends[6];
  pxcub1(r.guide, &kernel_curve, guide_ends, &status);
  if (status != 0 || kernel_curve == 0) return STYCORNER_LOCAL_curve_imprint;
  const Vorn::ScratchEntity guide_entity(kernel_curve);
  // The imprint changes the body, so it runs under an undo mark, and without a mark nothing is
  // imprinted.
  const Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curves");
  if (!mark.is_set()) return STYCORNER_LOCAL_curve_imprint;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(r.body, 1, &kernel_curve, r.tolerance, &n, edges.out()); }))
    return STYCORNER_LOCAL_curve_imprint;
  // No new edge is no error: the guide itself, copied, is the result.
  if (n == 0) {
    *result = BCurveCopy(r.guide, 1);
    return *result ? 0 : STYCORNER_LOCAL_bcurve;
  }
  FitSamples s;
  if (const int code = SampleEdges(n, edges.get(), r.tolerance, r.version, &s)) return code;
  if (s.count() < 2) return STYCORNER_LOCAL_no_vertex;
  // When the shortcut succeeds the guide moved onto the plane is the result, and neither
  // continuity nor walls are looked at.
  if (!r.reference || BSRF_crvfit_qur_vers() <= 55) {
    *result = PlanarShortcut(r.guide, n, edges.get(), s);
    if (*result) return 0;
  }
  // End matching against the guide's ends.
  const double* start = guide_ends;
  const double* end = guide_ends + 3;
  double first[3], last[3];
  M::copy(s.at(0), first);
  M::copy(s.at(s.count() - 1), last);
  // Each guide end is compared with both ends of the chain, since the chain may run either way.
  const bool start_matches = M::distance(start, first) <= 1e-6 || M::distance(start, last) <= 1e-6;
  const bool end_matches = M::distance(end, first) <= 1e-6 || M::distance(end, last) <= 1e-6;
  FitEnds ends;
  ends.continuity[0] = r.continuity[0];
  ends.continuity[1] = r.continuity[1];
  // With both guide ends on the chain's ends, the vectors are read off the first and last edge.
  // Otherwise they come from the guide, whose missing ends are added as samples so that the fit
  // spans all of it.
  if (start_matches && end_matches) {
    if (!EdgeEndVectors(edges[0], first, ends.tangent[0], ends.second[0]) ||
        !EdgeEndVectors(edges[n - 1], last, ends.tangent[1], ends.second[1]))
      return STYCORNER_LOCAL_no_vertex;
    if (n == 1 && !EdgeEndVectors(edges[0], last, ends.tangent[1], ends.second[1])) return STYCORNER_LOCAL_no_vertex;
  } else {
    if (!GuideEndVectors(r.guide, 0.0, ends.tangent[0], ends.second[0]) ||
        !GuideEndVectors(r.guide, 1.0, ends.tangent[1], ends.second[1]))
      return STYCORNER_LOCAL_no_vertex;
    // Turned to run with the guide before its ends are added, so that start goes in front and end
    // goes behind.
    if (M::distance(last, end) > M::distance(first, end)) ReversePoints(s.xyz);
    if (!start_matches) s.xyz.insert(s.xyz.begin(), start, start + 3);
    if (!end_matches) s.xyz.insert(s.xyz.end(), end, end + 3);
  }
  for (int e = 0; e < 2; ++e)
    if (ends.continuity[e] == 0) {
      std::fill(ends.tangent[e], ends.tangent[e] + 3, 0.0);
      std::fill(ends.second[e], ends.second[e] + 3, 0.0);
    }
  // Must come before WallEndData, which pairs bodies[0] with the first sample.
  OrientFrom(r.start_point, &s, &ends);
  if (!r.reference) WallEndData(s, r.bodies, &ends);
  // A single span of degree c0 + c1 + 1 has just enough poles for the conditions at both ends: 2
  // and 2 give degree 5 with six poles, three for each end. 1 and 1 would give 3, which the lower
  // limit raises to 4.
  int degree = std::max({ends.continuity[0] + ends.continuity[1] + 1, 4, r.face_degree});
  if (r.reference) {
    int error = 0;
    const Vorn::BCurveData b(em0960(r.reference, 1, &error));
    degree = std::max({b.get() ? b->order : 4, r.face_degree, ends.continuity[0] + ends.continuity[1] + 1});
  }
  // Stays 1 when no fit is tried, as happens without a reference unless both bodies are given; the
  // edge conversion below then supplies the result.
  int code = 1;
  if (r.reference || (r.bodies[0] != 0 && r.bodies[1] != 0))
    code = FitWithFallbacks(s, ends, degree, r.option_tolerance, r.accept_first, result);
  if (code == 0) return 0;
  // Everything failed: the imprinted edges converted directly.
  for (int i = 0; i < n; ++i) {
    OZ_CURVE_struct_s* converted = STYCORNER_edge_to_curve(edges[i], r.option_tolerance);
    if (!converted) continue;
    evcrvf(*result);
    *result = converted;
    if (!r.reference) break;
  }
  return *result ? 0 : 1;
}

}  // namespace stycorner
