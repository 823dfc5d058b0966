// B-curve fitters: interpolation through the kernel's spline, least squares
// here. Points come in part units; the curves made are kernel B-curves.

#include <algorithm>
#include <cmath>
#include <vector>

#include "bspline.h"
#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

using Vorn::Math::length;
using Vorn::Math::unit;

using namespace reckon_detail;

namespace {

// Fits B-curves to points, either by interpolation in the kernel or by a least-squares solve done
// here. The entry points set the tag to 0 and fail to 1 before checking their input, so an early
// return reads as failure, and finish reports success only for a curve that was made. The
// least-squares route calls lsq with varying span counts, measures each result with deviation and
// hands the chosen one to make_kernel_curve. In sizes the degree comes first, then the closed
// flag, then the point count. Coordinates are scaled by pxsfac[0] only when kernel data is filled
// in.
struct P3 {
  double x[3];
};

std::vector<P3> read_points(int n, const double* pts) {
  std::vector<P3> v(n);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) v[i].x[c] = pts[3 * i + c];
  return v;
}

double dist(const P3& a, const P3& b) { return Vorn::Math::distance(a.x, b.x); }

// Chord-length parameters on [0, 1]; empty when two neighbours coincide.
std::vector<double> chord_params(const std::vector<P3>& p) {
  // Points at 0, 3 and 4 on a line give 0, 0.75 and 1. At least two points are needed, or the
  // total is zero.
  std::vector<double> u(p.size(), 0.0);
  for (size_t i = 1; i < p.size(); ++i) {
    const double d = dist(p[i], p[i - 1]);
    if (!(d > 0.0)) return {};
    u[i] = u[i - 1] + d;
  }
  // The last entry is divided last, so the others still see the full total, and it ends as exactly
  // 1.
  for (double& v : u) v /= u.back();
  return u;
}

int finish(int* fail, tag_t* tag, int made) {
  *tag = static_cast<tag_t>(made);
  *fail = made ? 0 : 1;
  return *fail;
}

// Interpolation through the kernel; derivs[k] at index[k] (kernel units per
// unit parameter).
int interpolate(int degree, bool closed, int n, const double* pts, const double* params, int n_derivs,
                const int* index, const VX_VECTOR_s* derivs) {
  // Zero stands for failure throughout, and finish turns it into the fail flag.
  if (degree < 1 || degree > 3 || n < 2 || !pts) return 0;
  std::vector<P3> p = read_points(n, pts);
  const double k = pxsfac[0];
  if (closed) {
    // The closing point repeats the first: a periodic curve through the rest.
    if (n_derivs > 0) return 0;
    // If the ends do not meet, the points are kept as they are and the curve closes from the last
    // back to the first.
    if (dist(p.front(), p.back()) <= TOLER_ask_distance_tol()) p.pop_back();
    if (p.size() < 3) return 0;
    // The caller's parameters may count the point just dropped, so a closed curve goes without
    // them.
    params = nullptr;
  }
  std::vector<VX_VECTOR_s> v(p.size());
  for (size_t i = 0; i < p.size(); ++i) v[i] = VX_VECTOR_s{p[i].x[0] * k, p[i].x[1] * k, p[i].x[2] * k};
  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  o.degree = degree;
  o.is_periodic = closed;
  o.n_derivs = n_derivs;
  o.deriv_indices = index;
  o.derivs = derivs;
  int made = 0, fault = VX_BCURVE_fault_no_fault_c;
  if (KQ(VX_BCURVE_create_spline(static_cast<int>(v.size()), v.data(), params, &o, &made, &fault)) != 0) return 0;
  // The call can succeed and still report a fault; the curve it made is then deleted so that it
  // does not linger in the session.
  if (fault != VX_BCURVE_fault_no_fault_c) {
    KQ(VX_ENTITY_delete(1, &made));
    return 0;
  }
  return made;
}

// Poles are in part units, and there are as many knots as poles plus order.
struct LsqCurve {
  int order = 0;
  std::vector<double> knots;
  std::vector<P3> poles;
};

// Least-squares curve with `spans` spans; ends fixed, optional end tangent
// directions ts / te (the second and last-but-one poles on those lines).
// *forward is false when a tangent came out against its given direction.
bool lsq(const std::vector<P3>& p, const std::vector<double>& u, int degree, int spans, const double* ts,
         const double* te, LsqCurve* out, bool* forward) {
  *forward = true;
  // One span of degree 3 has 4 poles, and each further span adds one. There may be no more poles
  // than points, and each end tangent needs a pole of its own beside the fixed end pole.
  const int n = static_cast<int>(p.size()), order = degree + 1, np = spans + degree;
  if (np > n || np < 2) return false;
  if (ts && te && np < 4) return false;
  if ((ts || te) && np < 3) return false;
  std::vector<double> knots(np + order);
  for (int i = 0; i < order; ++i) {
    knots[i] = 0.0;
    knots[np + i] = 1.0;
  }
  // Interior knots follow the parameter distribution of the points.
  for (int j = 1; j < spans; ++j) {
    // Spreads the points evenly over the spans: for 11 points and 4 spans, j = 1 gives f = 2.5, a
    // knot midway between u[2] and u[3]. The limit on i keeps u[i + 1] in range.
    const double f = static_cast<double>(j) * (n - 1) / spans;
    const int i = std::min(static_cast<int>(f), n - 2);
    knots[degree + j] = u[i] + (f - i) * (u[i + 1] - u[i]);
  }
  // Unknowns: free poles (3 each), then alpha (start), beta (end).
  const int first_free = ts ? 2 : 1, last_free = te ? np - 3 : np - 2;
  // With 6 poles and both tangents, poles 2 and 3 are free, so alpha is unknown 6, beta is 7 and m
  // is 8. With both ends fixed and no other pole, m is 0 and there is nothing to solve.
  const int nfree = std::max(0, last_free - first_free + 1);
  const int ia = 3 * nfree, ib = ia + (ts ? 1 : 0), m = ib + (te ? 1 : 0);
  std::vector<double> ata(static_cast<size_t>(m) * m, 0.0), atb(m, 0.0);
  std::vector<double> basis(order);
  for (int i = 0; i < n; ++i) {
    const int span = NUM_bspline_find_span(np, order, knots.data(), u[i], false);
    NUM_bspline_basis_derivs(span, u[i], order, knots.data(), 0, basis.data());
    for (int c = 0; c < 3; ++c) {
      // Row: sum of coefficients times unknowns = target.
      std::vector<std::pair<int, double>> row;
      double target = p[i].x[c];
      for (int j = 0; j < order; ++j) {
        const int idx = span - degree + j;
        const double b = basis[j];
        if (b == 0.0) continue;
        // The end poles are known, so their share moves to the target side.
        if (idx == 0) {
          target -= b * p.front().x[c];
        } else if (idx == np - 1) {
          target -= b * p.back().x[c];
        } else if (ts && idx == 1) {  // Q1 = P0 + alpha ts
          target -= b * p.front().x[c];
          // One alpha serves x, y and z alike, which ties the coordinates together; that is why
          // they are solved as one system and not three.
          row.push_back({ia, b * ts[c]});
        } else if (te && idx == np - 2) {  // Q(np-2) = Pn - beta te
          target -= b * p.back().x[c];
          // The minus sign makes a positive beta mean that the curve arrives along te.
          row.push_back({ib, -b * te[c]});
        } else {
          row.push_back({3 * (idx - first_free) + c, b});
        }
      }
      for (auto& [r, vr] : row) {
        atb[r] += vr * target;
        for (auto& [s, vs] : row) ata[static_cast<size_t>(r) * m + s] += vr * vs;
      }
    }
  }
  // The normal equations, by the LU with partial pivoting; any pivot not
  // above 1e-300 is taken as zero.
  if (m > 0 && !Vorn::Math::lu_solve_system(m, ata.data(), 1, atb.data(), Vorn::Math::PivotTolerance{0.0, 1e-300}))
    return false;
  out->order = order;
  out->knots = knots;
  out->poles.assign(np, P3{});
  out->poles.front() = p.front();
  out->poles.back() = p.back();
  for (int idx = first_free; idx <= last_free; ++idx)
    for (int c = 0; c < 3; ++c) out->poles[idx].x[c] = atb[3 * (idx - first_free) + c];
  // After the solve atb holds the unknowns. An alpha or beta that is not positive puts the pole on
  // the wrong side of its end, so the curve would run against the given slope. The curve is still
  // returned, and the caller decides by the flag.
  if ((ts && !(atb[ia] > 0.0)) || (te && !(atb[ib] > 0.0))) *forward = false;
  for (int c = 0; c < 3; ++c) {
    if (ts) out->poles[1].x[c] = p.front().x[c] + atb[ia] * ts[c];
    if (te) out->poles[np - 2].x[c] = p.back().x[c] - atb[ib] * te[c];
  }
  return true;
}

// Ownership moves on step by step: the arrays pass to the curve data and that passes to the
// record, so each failure frees only what has not yet been handed over. The caller releases the
// record with evcrvf.
OZ_CURVE_struct_s* as_record(const LsqCurve& c) {
  const int np = static_cast<int>(c.poles.size());
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * c.knots.size()));
  auto* q = static_cast<double*>(SM_alloc(sizeof(double) * 4 * np));
  if (!k || !q) {
    SM_free(k);
    SM_free(q);
    return nullptr;
  }
  std::copy(c.knots.begin(), c.knots.end(), k);
  for (int i = 0; i < np; ++i) {
    for (int j = 0; j < 3; ++j) q[4 * i + j] = c.poles[i].x[j];
    // Poles are stored with four values; a weight of 1 makes the curve non-rational.
    q[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* d = BCEV_from_nurb(c.order, np, k, q);
  if (!d) {
    SM_free(k);
    SM_free(q);
    return nullptr;
  }
  OZ_CURVE_struct_s* r = EVC_create_bcurve(d);
  if (!r) ev0952(d);
  return r;
}

// Largest distance from the points to the curve (nearest points) and where.
bool deviation(const LsqCurve& c, const std::vector<P3>& p, double* dev, int* at) {
  OZ_CURVE_struct_s* r = as_record(c);
  if (!r) return false;
  *dev = 0.0;
  *at = 0;
  // A failed projection ends the loop but still reaches the release below, so the record is freed
  // either way.
  bool ok = true;
  for (size_t i = 0; i < p.size() && ok; ++i) {
    double t = 0.0, q[3];
    ok = EVC_ask_closest_point(r, p[i].x, 0, &t, q) == 0;
    P3 f{{q[0], q[1], q[2]}};
    const double d = dist(f, p[i]);
    if (ok && d > *dev) {
      *dev = d;
      *at = static_cast<int>(i);
    }
  }
  evcrvf(r);
  return ok;
}

int make_kernel_curve(const LsqCurve& c) {
  const int np = static_cast<int>(c.poles.size());
  std::vector<double> v(3 * np), knot;
  std::vector<int> mult;
  const double k = pxsfac[0];
  for (int i = 0; i < np; ++i)
    for (int j = 0; j < 3; ++j) v[3 * i + j] = c.poles[i].x[j] * k;
  // Repeated knots become one value with a multiplicity: 0,0,0,0,0.5,1,1,1,1 turns into 0, 0.5, 1
  // with 4, 1, 4. Exact comparison is enough for the ends, as lsq writes the same constants there.
  for (double x : c.knots) {
    if (!knot.empty() && x == knot.back()) {
      ++mult.back();
    } else {
      knot.push_back(x);
      mult.push_back(1);
    }
  }
  VX_BCURVE_sf_s f{c.order - 1, np, 3, false, v.data(), VX_BCURVE_form_unset_c, static_cast<int>(knot.size()),
                   mult.data(), knot.data(), VX_knot_unset_c, false, false, VX_self_int_unset_c};
  int made = 0;
  return KQ(VX_BCURVE_create(&f, &made)) == 0 ? made : 0;
}

// A null or near-zero slope simply means no tangent condition at that end.
bool unit_or_null(const double* v, double* out) { return v && unit(v, 1e-12, out); }

}  // namespace

extern "C" {

int BCRVFIT_thru_pts(const int* sizes, const int* options, const double* points, const double* params, tag_t* tag,
                     int* fail) {
  (void)options;
  if (!fail || !tag) return 1;
  *tag = 0;
  *fail = 1;
  if (!sizes) return 1;
  return finish(fail, tag, interpolate(sizes[0], sizes[1] != 0, sizes[2], points, params, 0, nullptr, nullptr));
}

int BCRVFIT_thru_pts_endslopes(const int* sizes, const int* options, const double* points, const double* params,
                               const double* slopes, const int* use_slopes, tag_t* tag, int* fail) {
  (void)options;
  if (!fail || !tag) return 1;
  *tag = 0;
  *fail = 1;
  if (!sizes || !points || sizes[2] < 2) return 1;
  const int n = sizes[2];
  const bool use0 = slopes && use_slopes && use_slopes[0], use1 = slopes && use_slopes && use_slopes[1];
  // A periodic curve has no ends to hold a slope, so the combination is refused.
  if (sizes[1] != 0 && (use0 || use1)) return 1;
  // The derivative's length is the parameter speed of the chord polygon.
  const std::vector<P3> p = read_points(n, points);
  double chord = 0.0;
  for (int i = 1; i < n; ++i) chord += dist(p[i], p[i - 1]);
  // With no parameters given, a range of length 1 is assumed. A chord length of 20 over parameters
  // 0 to 4 gives a speed of 5, before scaling to kernel units.
  const double span = params ? params[n - 1] - params[0] : 1.0;
  if (!(chord > 0.0) || !(span > 0.0)) return 1;
  const double speed = chord * pxsfac[0] / span;
  int index[2], count = 0;
  VX_VECTOR_s d[2];
  for (int e = 0; e < 2; ++e) {
    if (!(e == 0 ? use0 : use1)) continue;
    double u[3];
    // Only the slope's direction counts. One that is switched on but has no length is an error,
    // unlike in the least-squares fit.
    if (!unit(slopes + 3 * e, 1e-12, u)) return 1;
    // Entries are packed: with just the end slope in use, index[0] is n - 1 and count is 1.
    index[count] = e == 0 ? 0 : n - 1;
    d[count++] = VX_VECTOR_s{u[0] * speed, u[1] * speed, u[2] * speed};
  }
  return finish(fail, tag, interpolate(sizes[0], sizes[1] != 0, n, points, params, count, index, d));
}

int BCRVFIT_least_squares_fit(const int* sizes, const int* options, const void* reserved, const double* points,
                              const double* start_slope, const double* end_slope, double tolerance,
                              const void* reserved_2, double* deviation_out, int* index, tag_t* tag, int* fail) {
  (void)options;
  (void)reserved;
  (void)reserved_2;
  if (!fail || !tag) return 1;
  *tag = 0;
  *fail = 1;
  if (!sizes || !points || sizes[0] < 1 || sizes[0] > 9 || sizes[2] < 2 || !(tolerance > 0.0)) return 1;
  const int degree = sizes[0], n = sizes[2];
  const std::vector<P3> p = read_points(n, points);
  const std::vector<double> u = chord_params(p);
  if (u.empty()) return 1;
  double ts[3], te[3];
  const double* s0 = unit_or_null(start_slope, ts) ? ts : nullptr;
  const double* s1 = unit_or_null(end_slope, te) ? te : nullptr;
  // A closed fit without slopes keeps its clamped ends, which already meet, and gives both the
  // same tangent so that they join smoothly. If the two neighbours coincide, it goes on without
  // tangents.
  if (sizes[1] != 0 && !s0 && !s1 && n >= 4 && dist(p.front(), p.back()) <= TOLER_ask_distance_tol()) {
    // Closed: one tangent at the closing point, from its two neighbours.
    const double d[3] = {p[1].x[0] - p[n - 2].x[0], p[1].x[1] - p[n - 2].x[1], p[1].x[2] - p[n - 2].x[2]};
    if (unit(d, 1e-12, ts)) {
      for (int c = 0; c < 3; ++c) te[c] = ts[c];
      s0 = ts;
      s1 = te;
    }
  }
  // Fewest spans within the tolerance: grow geometrically, then bisect. A
  // failed attempt still counts for the deviation reported when none succeeds.
  const int max_spans = n - degree;
  int lo = 0, hi = -1;  // lo fails (or is untried), hi succeeds
  LsqCurve best;
  double best_dev = HUGE_VAL;
  int best_at = -1;
  auto attempt = [&](int spans, bool keep) {
    LsqCurve c;
    bool forward = true;
    double dev = 0.0;
    int at = 0;
    if (!lsq(p, u, degree, spans, s0, s1, &c, &forward) || !deviation(c, p, &dev, &at)) return false;
    const bool ok = forward && dev <= tolerance;
    // While nothing has succeeded, the smallest deviation is remembered, even from a curve with a
    // reversed tangent. Once hi is set, only a call with keep may replace it.
    if (keep || (hi < 0 && dev < best_dev)) {
      best = c;
      best_dev = dev;
      best_at = at;
    }
    return ok;
  };
  for (int spans = 1; spans <= max_spans;) {
    if (attempt(spans, false)) {
      hi = spans;
      break;
    }
    lo = spans;
    // The counts run 1, 2, 3, 4, 6, 9, 13; with a limit of 10 they end 6, 9, 10, and the step to
    // 11 then ends the loop.
    spans = spans == max_spans ? max_spans + 1 : std::min(max_spans, std::max(spans + 1, spans * 3 / 2));
  }
  if (hi > 0) {
    // Ends with hi a count that succeeded and hi - 1 one that failed, or zero. After 6 fails and 9
    // succeeds, 7 is tried, and 8 only if 7 fails.
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (attempt(mid, false))
        hi = mid;
      else
        lo = mid;
    }
    // The bisection stores no curves, so the winner is fitted once more to fill best and its
    // deviation.
    attempt(hi, true);
  }
  // These are reported even when the fit fails, provided some attempt could be measured; otherwise
  // the caller's values stay unchanged.
  if (deviation_out && best_at >= 0) *deviation_out = best_dev;
  if (index && best_at >= 0) *index = best_at;
  if (hi < 0) return 1;
  return finish(fail, tag, make_kernel_curve(best));
}

}  // extern "C"
