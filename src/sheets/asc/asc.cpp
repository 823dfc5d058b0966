// A curve's parameters mapped to a spine's through the spine's normal planes.

#include "sheets/asc/asc.h"

#include <algorithm>
#include <cmath>

#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "reckon/spine_limits.h"

namespace {

namespace M = Vorn::Math;
// Pairs the parameters of a curve with those of a spine by cutting the curve with the spine's
// normal plane at each sample slot. The mapping places the curve's two ends among those planes,
// collects the cuts, drops those too close together and sets the end pairs from the placed ends.
// It then gives either the two ranges or a law from spine to curve parameter. The normals point
// against the spine's direction, so a signed distance is positive before a plane and negative past
// it, and the placement relies on that sign.
constexpr int kFailed = 670156;

[[noreturn]] void Fail(int line, const char* text) { ERROR_raise("asc", line, kFailed, "%s", text); }

// The normal plane at slot k: the sample point and the negated unit tangent.
void SlotPlane(const curvsamp_s* sample, int k, double origin[3], double normal[3]) {
  const double p[3] = {sample->points[k].x, sample->points[k].y, sample->points[k].z};
  const double d[3] = {sample->d1[k].x, sample->d1[k].y, sample->d1[k].z};
  std::copy(p, p + 3, origin);
  // A slot without a usable tangent gets a zero normal, which stands for no plane: distances to it
  // come out as 0 and the mapping skips it.
  if (!M::unit(d, 1e-10, normal)) normal[0] = normal[1] = normal[2] = 0.0;
  M::scale(normal, -1.0, normal);
}

// Dividing by the length lets the normal be of any size. For a spine running along +x the normal
// at the origin is (-1, 0, 0), and a point at x = 2 gives -2, past the plane.
double Signed(const double x[3], const double origin[3], const double normal[3]) {
  double rel[3];
  M::difference(x, origin, rel);
  const double n = M::length(normal);
  return n > 0.0 ? M::dot(rel, normal) / n : 0.0;
}

double SignedToSlot(const curvsamp_s* sample, int k, const double x[3]) {
  double o[3], n[3];
  SlotPlane(sample, k, o, n);
  return Signed(x, o, n);
}

}  // namespace

extern "C" {

// Returns 1 at the start, 2 at the end, 12 at both, as on a closed curve, and 0 at neither or when
// the curve cannot be read. There is no reporting block here, so the raise for a missing curve and
// tag goes on to the caller.
int ASC_is_pt_at_end_of_curve(OZ_CURVE_struct_s* curve, tag_t curve_tag, const double point[3], double tolerance,
                              double limits[2], double start[3], double end[3]) {
  OZ_CURVE_struct_s* loaded = nullptr;
  if (!curve) {
    if (!curve_tag) Fail(__LINE__, "Both curve geometry and tag are not available.");
    loaded = evcrvu(curve_tag);
    curve = loaded;
  }
  double l[2] = {0, 0}, s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
  const bool read = curve && EVC_ask_curve_limits(curve, l) == 0 && evcrve(curve, 0, l[0], s) == 0 &&
                    evcrve(curve, 0, l[1], e) == 0;
  // Only a curve loaded here is released, never the caller's, and before the returns below so that
  // they all pass it.
  evcrvf(loaded);
  if (limits) std::copy(l, l + 2, limits);
  if (start) std::copy(s, s + 3, start);
  if (end) std::copy(e, e + 3, end);
  if (!read) return 0;
  const bool at_start = M::distance(point, s) <= tolerance, at_end = M::distance(point, e) <= tolerance;
  return at_start && at_end ? 12 : at_end ? 2 : at_start ? 1 : 0;
}

// Compares each value with the last one kept, not with its neighbour, so small steps still add up.
// With a tolerance of 0.1 the values 0, 0.06, 0.12 and 0.3 keep 0, 0.12 and 0.3. The outputs are
// cleared first and so must not be the inputs.
int ASC_sift_array_of_values(double tolerance, const Vorn::Asc::Values& values, const Vorn::Asc::Indices& indices,
                             Vorn::Asc::Values* kept_values, Vorn::Asc::Indices* kept_indices) {
  kept_values->clear();
  kept_indices->clear();
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0 && !(std::fabs(values[i] - kept_values->back()) > tolerance + 1e-10)) continue;
    kept_values->push_back(values[i]);
    kept_indices->push_back(indices[i]);
  }
  return 0;
}

// Drops the point onto the curve and finds the sample segment that holds its foot. The segment is
// k between slots k and k + 1, -1 before the start of an open curve, n past its end, and -2 after
// a raise. First and second are the signed distances to the planes on either side, with -1 where
// there is no plane.
int ASC_place_xyz_pt_wrt_planes_normal_to_curve(const double* tolerances, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                                curvsamp_s* sample, const double point[3], int* segment,
                                                double* first, double* second, PLN3_s* plane, double foot[3],
                                                double* parameter, int* status) {
  *segment = -2;
  *first = *second = -1.0;
  *plane = PLN3_s{};
  foot[0] = foot[1] = foot[2] = 0.0;
  *parameter = 0.0;
  *status = -1;
  const double t = tolerances[0];
  return Vorn::Error::report_and_continue("asc", __LINE__, [&] {
    const int n = sample ? sample->last : -1;
    if (!sample || n + 1 < 2) Fail(__LINE__, "There are less than 2 sample points.");
    double s = 0.0, f[6] = {0, 0, 0, 0, 0, 0}, tangent[3] = {0, 0, 0};
    if (curve_tag) {
      int found = 0;
      OPTCRV_ask_dist_pt_to_curve_tag(2, 0, 12.0 * t, point, curve_tag, 0, 0, 0, &s, f, &found);
      if (found == -1 || found > 3) Fail(__LINE__, "The call to DIE_ADD_ask_dist_pt_to_curve_tag failed.");
      std::copy(f + 3, f + 6, tangent);
    } else {
      OPTCRV_ask_dist_pt_to_curve_geom(curve, nullptr, point, 0, 12.0 * t, &s, f);
      double d[6];
      if (evcrve(curve, 1, s, d) == 0) std::copy(d + 3, d + 6, tangent);
    }
    PLN3_s foot_plane{};
    std::copy(f, f + 3, foot_plane.origin);
    // Negated as in SlotPlane, so that this distance and those to the slots share one sign.
    if (M::unit(tangent, 1e-10, foot_plane.normal)) M::scale(foot_plane.normal, -1.0, foot_plane.normal);
    int k = -1;
    FACETOPS_bsearch_on_doubles(n + 1, sample->parms, s, &k);
    if (k == -1) k = 0;
    // A foot on the last slot belongs to the last segment, which keeps k + 1 a valid slot below.
    if (k == n) k = n - 1;
    const int e = ASC_is_pt_at_end_of_curve(curve, curve_tag, f, t, nullptr, nullptr, nullptr);
    const bool closed = curve && OPTCRV_curve_is_closed(curve, tolerances, 0);
    // Close to 0 when the foot is square to the point. A larger value at an end of an open curve
    // means that the point lies beyond that end; a closed curve has no beyond and takes the
    // general branch.
    const double d = Signed(point, foot_plane.origin, foot_plane.normal);
    // A 12 counts as both ends, and the start is then tried first.
    const bool foot_start = e == 1 || e == 12, foot_end = e == 2 || e == 12;
    *plane = foot_plane;
    *status = 0;
    if (foot_start && std::fabs(d) <= t) {
      *segment = 0;
      std::copy(f, f + 3, foot);
      *parameter = sample->parms[0];
      *first = 0.0;
      *second = SignedToSlot(sample, 1, point);
    } else if (foot_start && d > 1e-10 && !closed) {
      *segment = -1;
      *first = -1.0;
      *second = d;
    } else if (foot_end && std::fabs(d) <= t) {
      *segment = n - 1;
      std::copy(f, f + 3, foot);
      *parameter = sample->parms[n];
      *first = SignedToSlot(sample, n - 1, point);
      *second = 0.0;
    } else if (foot_end && d < -1e-10 && !closed) {
      *segment = n;
      *first = d;
      *second = -1.0;
    } else {
      if (k < 0 || k >= n) Fail(__LINE__, "The placement failed.");
      double a = SignedToSlot(sample, k, point), b = SignedToSlot(sample, k + 1, point);
      *first = std::fabs(a) <= t ? 0.0 : a;
      *second = std::fabs(b) <= t ? 0.0 : b;
      *segment = k;
      std::copy(f, f + 3, foot);
      *parameter = s;
    }
  }) != 0 ? 1 : 0;
}

// Ranges come back as the curve's low and high, then the spine's. The law takes a spine parameter
// and gives the curve's. If too few planes cut the curve, the result is 1 with no law and the
// ranges at 0.
int ASC_map_curve_to_spine(const double* tolerances, int make_flow, OZ_CURVE_struct_s* curve,
                           OZ_CURVE_struct_s* spine, curvsamp_s* sample, int ranges_only, double ranges[4],
                           EVM_scalar_cubic_spline_s** law) {
  *law = nullptr;
  std::fill(ranges, ranges + 4, 0.0);
  // Holds only a sample made here, so a sample passed in is never freed.
  curvsamp_s* own = nullptr;
  int status = 1;
  const int ended = Vorn::Error::report_and_continue("asc", __LINE__, [&] {
    // The spine made to run as the curve is sampled afresh.
    if (make_flow) {
      if (ASC_make_curve_flow_as_other(tolerances, curve, spine, 0, 0) != 0)
        Fail(__LINE__, "The call to ASC_make_curve_flow_as_other failed.");
      sample = nullptr;
    }
    double tols[5] = {tolerances[0], tolerances[1], 0.0, 0.0, 0.0};
    OPTCRV_ask_tols(5, tols);  // entries 2 to 4 from entry 0
    // Puts the caller's entry 1 back, whatever the call above wrote there.
    tols[1] = tolerances[1];
    tols[2] *= 0.1;
    if (!sample) {
      OPTCRV_ask_discrete_curv_with_post_process(spine, 0, 1, 1, 0, 1, tols, &own);
      if (!own) Fail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
      sample = own;
    }
    const int n = sample->last;
    double c[2], p0[3], p1[3];
    if (EVC_ask_curve_limits(curve, c) != 0 || evcrve(curve, 0, c[0], p0) != 0 || evcrve(curve, 0, c[1], p1) != 0)
      Fail(__LINE__, "The curve cannot be evaluated.");
    int seg0 = 0, seg1 = 0, st = 0;
    double par0 = 0, par1 = 0, a = 0, b = 0, foot[3];
    PLN3_s pl{};
    if (ASC_place_xyz_pt_wrt_planes_normal_to_curve(tolerances, 0, spine, sample, p0, &seg0, &a, &b, &pl, foot, &par0,
                                                    &st) != 0 ||
        ASC_place_xyz_pt_wrt_planes_normal_to_curve(tolerances, 0, spine, sample, p1, &seg1, &a, &b, &pl, foot, &par1,
                                                    &st) != 0)
      Fail(__LINE__, "The call to ASC_place_xyz_pt_wrt_planes_normal_to_curve failed.");
    Vorn::Asc::Values params;
    Vorn::Asc::Indices slots;
    double from = 0.0;
    int last = -1;
    for (int k = 0; k <= n; ++k) {
      double o[3], nn[3];
      SlotPlane(sample, k, o, nn);
      double unit[3];
      if (!M::unit(nn, 1e-10, unit)) continue;
      // The plane is stored as a unit normal and its offset: normal (0, 0, -1) through (0, 0, 5)
      // gives -5.
      const double plane[4] = {unit[0], unit[1], unit[2], M::dot(unit, o)};
      double result[4];
      if (em7011(curve, plane, from, result) == 0) {
        params.push_back(result[0]);
        slots.push_back(k);
        from = result[0];
        last = k;
      } else if (last > 0) {
        // Misses before the first hit are passed over. Once a slot past 0 has hit, the next miss
        // ends the walk, so a later return of the curve to the planes is not picked up.
        break;
      }
    }
    // A single pair is enough for ranges, but a law needs two.
    if (params.empty() || (params.size() == 1 && !ranges_only)) return;
    double ptol = 0.0;
    if (EVM_ask_curve_parametric_tol(curve, tols[3], 0, 0.0, &ptol) != 0)
      Fail(__LINE__, "The call to EVM_ask_curve_parametric_tol failed.");
    Vorn::Asc::Values kept;
    Vorn::Asc::Indices kept_slots;
    if (ASC_sift_array_of_values(ptol, params, slots, &kept, &kept_slots) != 0)
      Fail(__LINE__, "The call to ASC_sift_array_of_values failed.");
    Vorn::Asc::Values spine_params;
    for (int k : kept_slots) spine_params.push_back(sample->parms[k]);
    // When the curve starts within the spine, its true start and the matching spine parameter
    // replace the first pair. When it starts before the spine, seg0 is -1 and the first plane's
    // cut stays as the limit. The end works the same way with n.
    if (seg0 >= 0) spine_params.front() = par0, kept.front() = c[0];
    if (seg1 <= n - 1) spine_params.back() = par1, kept.back() = c[1];
    if (ranges_only) {
      ranges[0] = kept.front();
      ranges[1] = kept.back();
      ranges[2] = spine_params.front();
      ranges[3] = spine_params.back();
      status = 0;
      return;
    }
    const int count = static_cast<int>(kept.size());
    const int method = PPS_AskInterpMethod(count, 0);
    // The tolerance is taken from the curve parameters, as those are the values being
    // interpolated.
    const double p = PPS_GetParmeterTolerance(count, kept.data());
    const double pair[2] = {p, p};
    int dropped = 0;
    status = PPS_interp_scalars(count, spine_params.data(), kept.data(), method, pair, &dropped, law) != 0 ? 1 : 0;
  });
  // Placed after the reporting block, so that the sample is released after a raise as well.
  OPTCRV_curvsamp_free(own, 0);
  return ended != 0 ? 1 : status;
}

}  // extern "C"
