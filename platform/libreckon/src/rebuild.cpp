// Rebuilding a curve: the kernel's approximation of its B-curve within the
// limits first; where that does not reach the tolerance, least squares on a
// uniform B-spline basis.

#include "reckon/rebuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::Math;

// Turns a curve into a B-curve in two stages. The kernel's approximation is tried first; if it
// gives no usable curve without an actual kernel failure, least squares fits with 1, 2, 3 and more
// segments follow until one meets the tolerance, and the closest is returned. The outcome goes
// into the caller's record and into this variable, which the next rebuild overwrites and the
// status check clears. A caller who wants a miss reported must therefore run that check before
// rebuilding again.
int g_last_status = 0;
// Counts the notes written since the last clear.
int g_reports = 0;

// A pole as a constant plus unknowns times vector coefficients.
struct Pole {
  // A kept end pole has no terms, a pole bound to the end tangent has one, and a free pole has
  // three, one for each coordinate.
  double c[3] = {0, 0, 0};
  std::vector<std::pair<int, std::array<double, 3>>> terms;
};

// Null data marks a fit that failed; its deviation of 0 then means nothing.
struct Fit {
  BCURVE_DATA* data = nullptr;
  double deviation = 0;
};

Fit fit(const OZ_CURVE_struct_s* curve, const double lim[2], int degree, int segments, const BC_rebuild_s& opt) {
  const int k = degree + 1, n = degree + segments;
  std::vector<double> knots(n + k);
  // Clamping produces the repeated end knots: degree 3 with 2 segments gives 0, 0, 0, 0, 0.5, 1,
  // 1, 1, 1.
  for (int i = 0; i < n + k; ++i) knots[i] = std::clamp(static_cast<double>(i - degree) / segments, 0.0, 1.0);
  const int m = std::max(8 * n, 40);
  std::vector<double> ts(m + 1), pts(3 * (m + 1));
  for (int s = 0; s <= m; ++s) {
    ts[s] = static_cast<double>(s) / m;
    if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * ts[s], &pts[3 * s]) != 0) return {};
  }
  // The point comes first and the derivative after it, so the end tangents start at element 3.
  double d0[6], d1[6];
  evcrve(curve, 1, lim[0], d0);
  evcrve(curve, 1, lim[1], d1);
  std::vector<Pole> poles(n);
  int unknowns = 0;
  auto free_pole = [&](Pole& p) {
    for (int c = 0; c < 3; ++c) {
      std::array<double, 3> v{0, 0, 0};
      v[c] = 1;
      p.terms.push_back({unknowns++, v});
    }
  };
  // With fewer than four poles the two neighbours of the ends would coincide or be ends
  // themselves.
  const bool tangents = opt.keep_tangents && opt.keep_ends && n >= 4;
  for (int j = 0; j < n; ++j) {
    Pole& p = poles[j];
    const bool first = j == 0, last = j == n - 1;
    if ((first || last) && opt.keep_ends) {
      copy(first ? pts.data() : &pts[3 * m], p.c);
    } else if ((j == 1 || j == n - 2) && tangents) {
      const Pole& end = poles[j == 1 ? 0 : n - 1];
      copy(end.c, p.c);
      double t[3];
      // An end derivative of zero has no direction to keep, so this fit is given up.
      if (!unit(j == 1 ? d0 + 3 : d1 + 3, 0.0, t)) return {};
      // The last but one pole lies behind the end, so the direction is reversed and a positive
      // unknown points back into the curve.
      if (j == n - 2) scale(t, -1.0, t);
      p.terms.push_back({unknowns++, {t[0], t[1], t[2]}});
    } else {
      free_pole(p);
    }
  }
  // The end pole of a kept end is set before its neighbour reads it.
  if (tangents) copy(&pts[3 * m], poles[n - 2].c);
  std::vector<double> ata(static_cast<size_t>(unknowns) * unknowns, 0.0), atb(unknowns, 0.0);
  std::vector<double> ders(k);
  for (int s = 0; s <= m; ++s) {
    const int span = NUM_bspline_find_span(n, k, knots.data(), ts[s], s == m);
    NUM_bspline_basis_derivs(span, ts[s], k, knots.data(), 0, ders.data());
    for (int c = 0; c < 3; ++c) {
      // Each coordinate gets its own equation over all unknowns, because a tangent-bound pole
      // moves x, y and z with a single unknown.
      std::vector<double> row(unknowns, 0.0);
      double rhs = pts[3 * s + c];
      for (int j = 0; j < k; ++j) {
        const Pole& p = poles[span - k + 1 + j];
        // The fixed part of a pole goes to the right side; only the unknown part stays in the row.
        rhs -= ders[j] * p.c[c];
        for (const auto& [x, v] : p.terms) row[x] += ders[j] * v[c];
      }
      for (int a = 0; a < unknowns; ++a) {
        if (row[a] == 0) continue;
        atb[a] += row[a] * rhs;
        for (int b = 0; b < unknowns; ++b) ata[static_cast<size_t>(a) * unknowns + b] += row[a] * row[b];
      }
    }
  }
  // The solution replaces atb. With kept ends, degree 1 and one segment there are no unknowns, and
  // the solve is skipped.
  if (unknowns > 0 && !lu_solve_system(unknowns, ata.data(), 1, atb.data(), PivotTolerance{1e-14, 0.0})) return {};
  auto* kn = static_cast<double*>(SM_alloc(sizeof(double) * (n + k)));
  auto* hp = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  std::memcpy(kn, knots.data(), sizeof(double) * (n + k));
  for (int j = 0; j < n; ++j) {
    double q[3];
    copy(poles[j].c, q);
    for (const auto& [x, v] : poles[j].terms)
      for (int c = 0; c < 3; ++c) q[c] += atb[x] * v[c];
    for (int c = 0; c < 3; ++c) hp[4 * j + c] = q[c];
    hp[4 * j + 3] = 1;
  }
  Fit out;
  out.data = BCEV_from_nurb(k, n, kn, hp);
  // Without a curve the two arrays still belong to this function and must be freed here.
  if (!out.data) {
    SM_free(kn);
    SM_free(hp);
    return {};
  }
  // Deviation on points between the fitted samples.
  for (int s = 0; s < 2 * m; ++s) {
    // These parameters fall a quarter and three quarters of the way between neighbouring samples,
    // where the fit was not pulled to the curve.
    const double t = (s + 0.5) / (2 * m);
    double a[3], b[3];
    evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * t, a);
    BCEV_evaluate(out.data, 0, t, b);
    out.deviation = std::max(out.deviation, distance(a, b));
  }
  return out;
}

// The kernel's approximation of the curve's B-curve within the limits, or
// null when the curve has no B-curve or the tolerance (part units) is not
// reached; *failed is set when a kernel call fails.
BCURVE_DATA* kernel_rebuild(const OZ_CURVE_struct_s* curve, int max_degree, int max_segments, double tolerance,
                            const BC_rebuild_s& opt, double* reached_out, bool* failed) {
  *failed = false;
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  // A curve without a B-curve returns with failed still false, so the caller goes on to least
  // squares. After this point a return counts as a failure until the approximation has been made.
  if (!data) return nullptr;
  *failed = true;
  Vorn::ScratchEntities scratch;
  int kernel = 0;
  const int made = kfp_bcurve_to_kernel(data, &kernel);
  ev0952(data);
  if (made != 0 || kernel == 0) return nullptr;
  scratch.add(kernel);
  VX_INTERVAL_s interval{};
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(kernel, &interval); }) != 0) return nullptr;
  VX_CURVE_make_approx_o_s options = VX_CURVE_make_approx_o_m;
  // Tolerance and deviation are in part units for the caller and in kernel units inside, hence the
  // scaling here and the division on the way out.
  options.tolerance = tolerance * pxsfac[0];
  options.max_degree = std::min(max_degree, 25);
  options.max_segments = max_segments;
  options.continuity = opt.keep_tangents ? 2 : 1;
  int rebuilt = 0;
  double reached = 0.0;
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_make_approx(kernel, interval, &options, &rebuilt, &reached); }) != 0)
    return nullptr;
  *failed = false;
  scratch.add(rebuilt);
  // Missing the tolerance is no failure: null with failed false sends the caller to least squares.
  if (!(reached <= options.tolerance)) return nullptr;
  *reached_out = reached / pxsfac[0];
  return kfp_c09_px(rebuilt);
}

}  // namespace

extern "C" {

// May return a curve that misses the tolerance, with status 1 and the deviation in the record;
// null means there is no curve at all. The result fields are reset before the arguments are
// checked.
BCURVE_DATA* bc_rebuild_a_curve(const OZ_CURVE_struct_s* curve, int max_degree, int max_segments, double tolerance,
                                double angle_tolerance, BC_rebuild_s* record) {
  (void)angle_tolerance;
  // Without a record these options apply, and the deviation and segment count are not handed back.
  BC_rebuild_s local{1, 1, 0, 0, 1};
  BC_rebuild_s& rec = record ? *record : local;
  rec.status = 1;
  rec.deviation = 0;
  rec.segments = 0;
  g_last_status = 1;
  double lim[2];
  if (!curve || max_segments < 1 || max_degree < 1 || evcrvp(curve, lim) != 0 || !(lim[1] > lim[0])) return nullptr;
  double reached = 0.0;
  bool failed = false;
  BCURVE_DATA* approx = kernel_rebuild(curve, max_degree, max_segments, tolerance, rec, &reached, &failed);
  if (failed) return nullptr;
  if (approx) {
    rec.deviation = reached;
    // Poles minus degree: 7 poles of order 4 make 4 segments.
    rec.segments = std::max(1, approx->num_poles - approx->order + 1);
    rec.status = 0;
    g_last_status = 0;
    return approx;
  }
  int degree = std::min(max_degree, 9);
  // Holding the tangents at both ends takes at least a cubic, so a lower limit is raised to 3
  // here.
  if (rec.keep_tangents && degree < 3) degree = 3;
  Fit best;
  for (int segments = 1; segments <= max_segments; ++segments) {
    Fit f = fit(curve, lim, degree, segments, rec);
    if (!f.data) continue;
    // On a tie the earlier fit with fewer segments stays. The loser is released at once, so only
    // one fit is held at a time.
    if (best.data && f.deviation >= best.deviation) {
      ev0952(f.data);
    } else {
      ev0952(best.data);
      best = f;
      rec.segments = segments;
    }
    if (best.deviation <= tolerance) break;
  }
  if (!best.data) return nullptr;
  rec.deviation = best.deviation;
  rec.status = best.deviation <= tolerance ? 0 : 1;
  g_last_status = rec.status;
  return best.data;
}

int bc_rebuild_ask_last_status(void) { return g_last_status; }

// Returns 0 for a curve within tolerance, 1 for any other outcome and 2 when there is no record.
int bc_rebuild_ask_status(const BC_rebuild_s* record) { return record ? (record->status != 0 ? 1 : 0) : 2; }

void bc_rebuild_check_status(int mode, const char* text, int code, const void* record) {
  if (g_last_status == 0) return;
  ERROR_note("rebuild", __LINE__, "%s: the rebuilt curve is not within tolerance (mode %d, code %d, record %p)",
             text ? text : "", mode, code, record);
  ++g_reports;
  // Cleared after the note, so one miss is reported once however often the check is called.
  g_last_status = 0;
}

int bc_rebuild_ask_report_count(void) { return g_reports; }
void bc_rebuild_clear_reports(void) { g_reports = 0; }

}  // extern "C"
