// The surface refit service: tensor least squares on uniform knots.

#include "docshape/refit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "reckon/bsurface_ops.h"

namespace {

// The shared rebuild record as this service reads it.
struct RebuildView {
  int reserved[6];
  // 0 keeps the surface's own knots, 1 searches for a segment count, and another value uses the
  // given degree and segments.
  int method[2];  // u, v
  int u_degree, u_segments, v_degree, v_segments;
  int options[4];
  double distance_tolerance, angle_tolerance, curvature_tolerance, fourth_tolerance, distance_copy;
  char** texts;
  int max_degree[2];
  int max_segments[2];
  int refit_count;     // 128: refits made with the record
  int refit_warnings;  // 132: of them, outside the distance tolerance
  double refit_deviation;  // 136: the largest deviation of those
  BSURF_DATA* result;
  int refit_failures;  // 152: refits that made no surface
  int result_spare;
  int version;
  int option_a, option_b;
  unsigned char reserved_tail[36];
};
// The record is read by casting a pointer to another type, so size and offsets must match exactly.
// These checks stop the build if a field is added, moved or resized.
static_assert(sizeof(RebuildView) == 208, "the rebuild record is 208 bytes");
static_assert(offsetof(RebuildView, method) == 24 && offsetof(RebuildView, u_degree) == 32 &&
                  offsetof(RebuildView, distance_tolerance) == 64 && offsetof(RebuildView, texts) == 104 &&
                  offsetof(RebuildView, max_degree) == 112 && offsetof(RebuildView, max_segments) == 120 &&
                  offsetof(RebuildView, refit_count) == 128 && offsetof(RebuildView, refit_deviation) == 136 &&
                  offsetof(RebuildView, result) == 144 && offsetof(RebuildView, refit_failures) == 152 &&
                  offsetof(RebuildView, version) == 160,
              "rebuild record offsets");

// A plain reinterpretation with no null check; callers test the pointer first.
const RebuildView& view(const REBUILD_data_s* r) { return *reinterpret_cast<const RebuildView*>(r); }
RebuildView& view(REBUILD_data_s* r) { return *reinterpret_cast<RebuildView*>(r); }

// Status of the last refit, whichever record it used: 0 within tolerance, 1 outside it, 2 no
// surface. The next refit overwrites it.
int g_status = 0;

struct Direction {
  int order = 4;
  std::vector<double> knots;  // flat
  // Holds for a flat knot vector, with repeated knots written out: 10 knots of order 4 give 6
  // poles.
  int poles() const { return int(knots.size()) - order; }
};

// End knots are repeated to the full order, so the surface reaches its border poles. Degree 3 with
// 4 segments on 0 to 1 gives four 0s, then 0.25, 0.5, 0.75, then four 1s: 11 knots and 7 poles,
// which is degree plus segments.
Direction uniform(int degree, int segments, double lo, double hi) {
  Direction d;
  d.order = degree + 1;
  for (int i = 0; i < d.order; ++i) d.knots.push_back(lo);
  for (int i = 1; i < segments; ++i) d.knots.push_back(lo + (hi - lo) * i / segments);
  for (int i = 0; i < d.order; ++i) d.knots.push_back(hi);
  return d;
}

// Least-squares fit of rows of samples (m params, each `dim` doubles, `rows`
// rows) onto the direction's basis: out rows x poles x dim.
bool fit_rows(const Direction& d, const std::vector<double>& params, const std::vector<double>& samples, int rows,
              int dim, std::vector<double>& out) {
  const int n = d.poles(), m = int(params.size());
  std::vector<double> ata(size_t(n) * size_t(n), 0.0), basis(size_t(d.order));
  std::vector<std::vector<double>> a(size_t(m), std::vector<double>(size_t(n), 0.0));
  for (int i = 0; i < m; ++i) {
    const int span = NUM_bspline_find_span(n, d.order, d.knots.data(), params[size_t(i)], false);
    NUM_bspline_basis_derivs(span, params[size_t(i)], d.order, d.knots.data(), 0, basis.data());
    // At a parameter just the order's worth of basis functions can be nonzero, and they end at the
    // span index. For order 4 and span 5 they belong to poles 2 to 5; the rest of the row stays
    // zero.
    for (int j = 0; j < d.order; ++j) a[size_t(i)][size_t(span - d.order + 1 + j)] = basis[size_t(j)];
  }
  // Builds the normal equations, the basis matrix transposed times itself, which turn the
  // overdetermined fit into a square system of one equation per pole.
  for (int i = 0; i < m; ++i)
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) ata[size_t(r * n + c)] += a[size_t(i)][size_t(r)] * a[size_t(i)][size_t(c)];
  // The rows share their parameters and so the same matrix; their coordinates become right-hand
  // columns of a single solve.
  const int cols = rows * dim;
  std::vector<double> rhs(size_t(n) * size_t(cols), 0.0);
  for (int i = 0; i < m; ++i)
    for (int r = 0; r < n; ++r) {
      const double w = a[size_t(i)][size_t(r)];
      if (w == 0.0) continue;
      for (int row = 0; row < rows; ++row)
        for (int k = 0; k < dim; ++k)
          rhs[size_t(r * cols + row * dim + k)] += w * samples[size_t((row * m + i) * dim + k)];
    }
  // The solution replaces the right-hand sides in place. A system too close to singular, as when
  // the samples don't determine a pole, makes the fit fail.
  if (!Vorn::Math::lu_solve_system(n, ata.data(), cols, rhs.data(), Vorn::Math::PivotTolerance{1e-14, 0.0}))
    return false;
  out.assign(size_t(rows) * size_t(n) * size_t(dim), 0.0);
  // Turns the solution from pole-first order back to row-first, the layout the caller expects.
  for (int row = 0; row < rows; ++row)
    for (int r = 0; r < n; ++r)
      for (int k = 0; k < dim; ++k) out[size_t((row * n + r) * dim + k)] = rhs[size_t(r * cols + row * dim + k)];
  return true;
}

// The fit on the two directions; the largest deviation over the grid.
BSURF_DATA* fit(const BSURF_DATA& bs, const Direction& du, const Direction& dv, double* deviation) {
  // The valid domain runs between the inner knots, not the first and last. With order 4 and 6
  // poles it goes from knot 3 to knot 6.
  const double u0 = bs.knots_u[bs.order_u - 1], u1 = bs.knots_u[bs.num_poles_u];
  const double v0 = bs.knots_v[bs.order_v - 1], v1 = bs.knots_v[bs.num_poles_v];
  // Three intervals per pole, and no fewer than 24, keep the samples well above the unknowns. 6
  // poles give 24 intervals, 10 give 30, with one more sample than intervals.
  const int mu = std::max(3 * du.poles(), 24), mv = std::max(3 * dv.poles(), 24);
  std::vector<double> pu(size_t(mu + 1)), pv(size_t(mv + 1));
  for (int i = 0; i <= mu; ++i) pu[size_t(i)] = u0 + (u1 - u0) * i / mu;
  for (int j = 0; j <= mv; ++j) pv[size_t(j)] = v0 + (v1 - v0) * j / mv;
  // Samples by v row: row j holds the points along u.
  std::vector<double> grid(size_t(mu + 1) * size_t(mv + 1) * 3);
  for (int j = 0; j <= mv; ++j)
    for (int i = 0; i <= mu; ++i)
      if (ev4300(&bs, pu[size_t(i)], pv[size_t(j)], 0, &grid[size_t((j * (mu + 1) + i) * 3)]) != 0) return nullptr;
  std::vector<double> along_u;  // (mv + 1) rows x nu poles x 3
  // The tensor fit is done as two passes of curve fits: first the sample rows along u, then the
  // resulting poles along v. This works because the samples form a full grid.
  if (!fit_rows(du, pu, grid, mv + 1, 3, along_u)) return nullptr;
  // Columns: for each u pole, the values along v.
  const int nu = du.poles(), nv = dv.poles();
  // fit_rows wants a row's samples next to each other, so the first result is transposed before
  // the pass along v.
  std::vector<double> cols(size_t(nu) * size_t(mv + 1) * 3);
  for (int k = 0; k < nu; ++k)
    for (int j = 0; j <= mv; ++j)
      for (int c = 0; c < 3; ++c)
        cols[size_t((k * (mv + 1) + j) * 3 + c)] = along_u[size_t((j * nu + k) * 3 + c)];
  std::vector<double> poles;  // nu rows x nv poles x 3
  if (!fit_rows(dv, pv, cols, nu, 3, poles)) return nullptr;
  auto* ku = static_cast<double*>(SM_alloc(du.knots.size() * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(dv.knots.size() * sizeof(double)));
  auto* p = static_cast<double*>(SM_alloc(size_t(4) * size_t(nu) * size_t(nv) * sizeof(double)));
  BSURF_DATA* out = nullptr;
  if (ku && kv && p) {
    std::copy(du.knots.begin(), du.knots.end(), ku);
    std::copy(dv.knots.begin(), dv.knots.end(), kv);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        // Poles are stored with v running fastest, four doubles each. The weight of 1 makes the
        // refit non-rational.
        double* h = p + 4 * (size_t(i) * size_t(nv) + size_t(j));
        for (int c = 0; c < 3; ++c) h[c] = poles[size_t((i * nv + j) * 3 + c)];
        h[3] = 1.0;
      }
    out = BSEV_from_nurb(du.order, dv.order, nu, nv, ku, kv, p);
  }
  // Once the surface is made the three arrays stay with it and are not freed here. If it was not
  // made they are still owned by this function.
  if (!out) {
    SM_free(ku);
    SM_free(kv);
    SM_free(p);
    return nullptr;
  }
  double worst = 0.0;
  for (int j = 0; j <= mv; ++j)
    for (int i = 0; i <= mu; ++i) {
      // Measured at points staggered against the fit's samples, so the error between them shows.
      // With 24 intervals on 0 to 1 the tests start at 0.02 and 0.06, the samples at 0 and 0.0417.
      // Both surfaces are compared at the same parameters, so a shift along the surface counts as
      // deviation as well.
      const double u = u0 + (u1 - u0) * (i + 0.5) / (mu + 1), v = v0 + (v1 - v0) * (j + 0.5) / (mv + 1);
      double a[3], b[3];
      if (ev4300(&bs, u, v, 0, a) != 0 || ev4300(out, u, v, 0, b) != 0) continue;
      worst = std::max(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
  *deviation = worst;
  return out;
}

// The direction of a method: 0 the surface's own knots (degree kept), 1 the
// fewest segments keeping the tolerance (decided by the caller's loop), other
// the given degree and count.
bool direction_of(int method, int degree, int segments, const double* knots, int order, int poles, double lo,
                  double hi, Direction& d) {
  // Keeps the knot vector whole, including uneven spacing, and ignores the given degree and
  // segments.
  if (method == 0) {
    d.order = order;
    d.knots.assign(knots, knots + poles + order);
    return true;
  }
  // The same limits as in MODL_refit_validate_rb_data; change them together.
  if (degree < 1 || degree > 24 || segments < 1 || segments > 200) return false;
  d = uniform(degree, segments, lo, hi);
  return true;
}

BSURF_DATA* fit_to(const BSURF_DATA* bs, const RebuildView& r, int* status, double* deviation);

// One refit, counted in the record's result area.
BSURF_DATA* refit(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 2;
  // Failure is set beforehand because fit_to writes a status only when it has a surface. Null
  // input also ends here, without being counted in a record.
  g_status = 2;
  if (!bs || !rebuild) return nullptr;
  RebuildView& r = view(rebuild);
  double deviation = 0.0;
  BSURF_DATA* out = fit_to(bs, r, status, &deviation);
  g_status = *status;
  ++r.refit_count;
  if (*status == 1) {
    ++r.refit_warnings;
    // The deviation of a refit within tolerance is not recorded, so this stays the largest among
    // the warnings.
    r.refit_deviation = std::max(r.refit_deviation, deviation);
  } else if (*status != 0) {
    ++r.refit_failures;
  }
  return out;
}

BSURF_DATA* fit_to(const BSURF_DATA* bs, const RebuildView& r, int* status, double* deviation) {
  const double u0 = bs->knots_u[bs->order_u - 1], u1 = bs->knots_u[bs->num_poles_u];
  const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
  const double tol = r.distance_tolerance > 0.0 ? r.distance_tolerance : 0.01;
  const int degrees[2] = {r.u_degree, r.v_degree}, segments[2] = {r.u_segments, r.v_segments};
  // Segment counts to try per direction: the given one, or 1 up to the maximum.
  int first[2], last[2];
  for (int d = 0; d < 2; ++d) {
    if (r.method[d] == 1) {
      first[d] = 1;
      // A maximum of 0 still allows one segment, and a huge one stops at 200.
      last[d] = std::clamp(r.max_segments[d], 1, 200);
    } else {
      first[d] = last[d] = segments[d];
    }
  }
  BSURF_DATA* best = nullptr;
  double best_dev = 0.0;
  // Both counts rise together instead of trying each pair, and a direction at its limit waits for
  // the other. With limits 3 and 5 the tries are 1x1, 2x2, 3x3, 3x4, 3x5. Directions with a fixed
  // count start at their limit.
  for (int su = first[0], sv = first[1];;) {
    Direction du, dv;
    if (!direction_of(r.method[0], degrees[0], su, bs->knots_u, bs->order_u, bs->num_poles_u, u0, u1, du) ||
        !direction_of(r.method[1], degrees[1], sv, bs->knots_v, bs->order_v, bs->num_poles_v, v0, v1, dv)) {
      ev4350(best);
      return nullptr;
    }
    double dev = 0.0;
    BSURF_DATA* out = fit(*bs, du, dv, &dev);
    if (!out) {
      // A failed try ends the whole search: the earlier surface is released too, and the status
      // stays at the failure set by refit.
      ev4350(best);
      return nullptr;
    }
    // The previous try is released before the new one takes its place, so one surface at most is
    // held between passes.
    ev4350(best);
    best = out;
    best_dev = dev;
    // Stops at the first try within tolerance, or when neither count can grow; in the latter case
    // the surface is still returned, with status 1.
    if (dev <= tol || (su >= last[0] && sv >= last[1])) break;
    if (su < last[0]) ++su;
    if (sv < last[1]) ++sv;
  }
  *status = best_dev <= tol ? 0 : 1;
  *deviation = best_dev;
  return best;
}

}  // namespace

extern "C" {

int MODL_refit_asks_refit(const REBUILD_data_s* rebuild) {
  // One direction with a method other than 0 is enough; a null record asks for nothing.
  return rebuild && (view(rebuild).method[0] != 0 || view(rebuild).method[1] != 0) ? 1 : 0;
}

double MODL_refit_distance_tolerance(const REBUILD_data_s* rebuild) {
  // Must give the same default as fit_to, or callers would judge by another tolerance than the fit
  // used.
  return rebuild && view(rebuild).distance_tolerance > 0.0 ? view(rebuild).distance_tolerance : 0.01;
}

// This entry and the two after it run the same service, so they share the status and the record's
// counters.
BSURF_DATA* MODL_refit_bsurf(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status) {
  (void)option;
  return refit(bs, rebuild, status);
}

BSURF_DATA* MODL_refit_sec_bsurf(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status) {
  (void)option;
  return refit(bs, rebuild, status);
}

BSURF_DATA* MODL_refit_split_rb_bs(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status) {
  (void)option;
  return refit(bs, rebuild, status);
}

// Copies the settings with u and v exchanged. Degree 3 with 4 segments in u and degree 5 with 2 in
// v become 5 with 2 in u and 3 with 4 in v. The texts pointer is copied as it is, so both records
// then point to the same texts.
void MODL_refit_flip_rb_data(REBUILD_data_s* fresh, const REBUILD_data_s* rebuild) {
  if (!fresh || !rebuild) return;
  RebuildView& out = view(fresh);
  const RebuildView& in = view(rebuild);
  // Saved before the whole-record copy below overwrites it, so that the target keeps its own refit
  // counts and result.
  const RebuildView kept = out;
  out = in;
  out.refit_count = kept.refit_count;
  out.refit_warnings = kept.refit_warnings;
  out.refit_deviation = kept.refit_deviation;
  out.result = kept.result;
  out.refit_failures = kept.refit_failures;
  out.result_spare = kept.result_spare;
  std::swap(out.method[0], out.method[1]);
  out.u_degree = in.v_degree;
  out.v_degree = in.u_degree;
  out.u_segments = in.v_segments;
  out.v_segments = in.u_segments;
  std::swap(out.max_degree[0], out.max_degree[1]);
  std::swap(out.max_segments[0], out.max_segments[1]);
}

// Returns 0 for a usable record and 1 otherwise, null included. Degree and segments matter only
// where the method is not 0; the maximum segments are not checked here because fit_to clamps them.
int MODL_refit_validate_rb_data(const REBUILD_data_s* rebuild) {
  if (!rebuild) return 1;
  const RebuildView& r = view(rebuild);
  auto direction = [](int method, int degree, int segments) {
    if (method < 0 || method > 2) return false;
    return method == 0 || (degree >= 1 && degree <= 24 && segments >= 1 && segments <= 200);
  };
  return direction(r.method[0], r.u_degree, r.u_segments) && direction(r.method[1], r.v_degree, r.v_segments) ? 0 : 1;
}

// Must be asked before another refit runs; it is 0 as well when none has run yet.
int MODL_refit_get_rb_status(void) { return g_status; }

void MODL_refit_log_warning_to_frec(const REBUILD_data_s* rebuild, Vorn::FEATURE_RECORD* record, int, bool) {
  if (!record) return;
  int warnings = 0, failures = 0;
  // The record's own counters come first, since the shared status may stem from a refit with
  // another record.
  if (rebuild && view(rebuild).refit_count > 0) {
    warnings = view(rebuild).refit_warnings;
    failures = view(rebuild).refit_failures;
  } else {
    // No refit counted in the record: the last refit made.
    warnings = g_status == 1;
    failures = g_status > 1;
  }
  // Logged once per kind however many refits were hit: 2 warnings and 1 failure give two messages.
  if (warnings > 0) FREC_log_diagnostic(record, 672029, "surface rebuild outside its tolerance", false, 1);
  if (failures > 0) FREC_log_diagnostic(record, 672031, "surface rebuild failed", false, 1);
}

}  // extern "C"
