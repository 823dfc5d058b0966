// Law curves of the laws along a spine: positions by arc length, cubic runs,
// typed points, extensions to the spine's ends, and the periodic law of a
// closed spine.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/definitions/law_curves.h"
#include "laws/definitions/law_internal.h"
#include "numerics/interp.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "foundry/error_kit.h"
#include "vxengine/vx_owners.h"

namespace Vorn::laws {

namespace {

struct Pts {
  std::vector<double> x, v;
};

// Owner of B-curve pieces.
struct Pieces {
  // The destructor frees the pieces, so the early returns of the builders need no cleanup. A
  // joined result must therefore be a separate curve.
  std::vector<BCURVE_DATA*> list;
  ~Pieces() {
    for (BCURVE_DATA* p : list) ev0952(p);
  }
};

BCURVE_DATA* take_copy(const BCURVE_DATA* bc) {
  BCURVE_DATA* c = BCEV_copy(bc);
  if (c) c->flag = 1;
  return c;
}

// Joins pieces at their end positions divided by the last one.
BCURVE_DATA* join_at_ends(std::vector<BCURVE_DATA*>& pieces, const std::vector<double>& ends, double x0,
                          int* status) {
  *status = 1;
  if (pieces.empty()) return nullptr;
  if (pieces.size() == 1) {
    *status = 0;
    // The caller frees its pieces, so a single piece is returned as a copy and not as itself.
    return take_copy(pieces[0]);
  }
  const double span = ends.back() - x0;
  std::vector<double> joints;
  // With x0 = 2 and ends at 4 and 10 the joints are 0.25 and 1. The last one is then set to
  // exactly 1 to remove rounding.
  for (double e : ends) joints.push_back((e - x0) / span);
  joints.back() = 1.0;
  BCURVE_DATA* out = bc_jnt_2(static_cast<int>(pieces.size()), pieces.data(), 1e-7, joints.data(), status);
  if (out) {
    // Poles are homogeneous; dividing by the weight and setting it to 1 is what permits marking
    // the curve as polynomial.
    for (int i = 0; i < out->num_poles; ++i) {
      double* h = out->poles + 4 * i;
      for (int c = 0; c < 3; ++c) h[c] /= h[3];
      h[3] = 1.0;
    }
    out->polynomial = 1;
    out->flag = 1;
  }
  return out;
}

}  // namespace

// Points mapped along the spine (arc-length positions), the spine's ends filled.
static bool law_points_along_spine(const OZ_CURVE_struct_s* spine, int n, double* t, const double* v, Pts* out) {
  double lim[2], a[12], b[12];
  if (!spine || n < 1 || evcrvp(spine, lim) != 0 || evcrve(spine, 0, lim[0], a) != 0 ||
      evcrve(spine, 0, lim[1], b) != 0)
    return false;
  const double u0 = lim[0], u1 = lim[1];
  const bool closed = std::fabs(a[0] - b[0]) <= 1e-7 && std::fabs(a[1] - b[1]) <= 1e-7 && std::fabs(a[2] - b[2]) <= 1e-7;
  // k ends at the last point that is more than 0.001 from its predecessor, so repeated points at
  // the end collapse: parameters 0, 0.5, 1, 1 give k = 2.
  int k = n - 1;
  while (k > 0 && std::fabs(t[k] - t[k - 1]) <= 0.001) --k;
  std::vector<double> tt, vv;
  if (std::fabs(t[0] - u0) > 0.001) {
    tt.push_back(u0);
    // On a closed spine the start value is interpolated across the seam between the last and the
    // first point. With range 0 to 1, 10 at 0.2 and 40 at 0.9, the start gets 10 + 30 * 0.2 / 0.3
    // = 30. On an open spine the first value is held.
    vv.push_back(closed ? v[0] + (v[k] - v[0]) * (t[0] - u0) / ((u1 - t[k]) + (t[0] - u0)) : v[0]);
  } else {
    t[0] = u0;
  }
  for (int i = 0; i < k; ++i) {
    // Points within 0.001 of the one just kept are dropped, so no interval of near-zero length
    // arises among them.
    if (!tt.empty() && std::fabs(t[i] - tt.back()) <= 0.001) continue;
    tt.push_back(t[i]);
    vv.push_back(v[i]);
  }
  if (std::fabs(t[k] - u1) <= 0.001) {
    tt.push_back(u1);
    vv.push_back(v[k]);
  } else {
    tt.push_back(t[k]);
    vv.push_back(v[k]);
    tt.push_back(u1);
    // The closed case repeats the value at the start so that both sides of the seam agree; the
    // open case holds the last value.
    vv.push_back(closed ? vv.front() : v[k]);
  }
  out->x.assign(tt.size(), 0.0);
  out->v = vv;
  // Positions become accumulated arc lengths, starting at 0, so uneven spine parametrisation does
  // not distort the law.
  for (size_t j = 1; j < tt.size(); ++j) {
    const double r[2] = {tt[j - 1], tt[j]};
    double l = 0;
    if (ev_crv_length(spine, r, &l) != 0) return false;
    out->x[j] = out->x[j - 1] + l;
  }
  const double total = out->x.back();
  // A spine shorter than one unit is stretched to total length 1: positions 0, 0.25, 0.5 become 0,
  // 0.5, 1.
  if (total < 1 && total > 0)
    for (double& x : out->x) x /= total;
  return true;
}

namespace {

struct Filtered {
  std::vector<int> types;
  std::vector<double> x, v;
  bool start = false, end = false;
  double ds[2] = {0, 0}, de[2] = {0, 0};
};

}  // namespace

// Removes the tangent points (type 0); type 5 is allowed only first or last
// next to a type-0 point. False for a misplaced type-5 point.
static bool law_points_typed_filter(int n, const int* types, const double* x, const double* v, Filtered* f) {
  for (int i = 0; i < n; ++i) {
    if (types[i] != 5) continue;
    if (i == 0 && n > 1 && types[1] == 0) {
      // The end direction is the step from the type-5 point to the tangent point beside it. Points
      // (0, 2), (0.1, 3), (1, 5) of types 5, 0, 2 give the direction (0.1, 1) and keep the first
      // and third point.
      f->start = true;
      f->ds[0] = x[1] - x[0];
      f->ds[1] = v[1] - v[0];
    } else if (i == n - 1 && n > 1 && types[n - 2] == 0) {
      f->end = true;
      f->de[0] = x[n - 1] - x[n - 2];
      f->de[1] = v[n - 1] - v[n - 2];
    } else {
      return false;
    }
  }
  for (int i = 0; i < n; ++i)
    if (types[i] != 0) {
      f->types.push_back(types[i]);
      f->x.push_back(x[i]);
      f->v.push_back(v[i]);
    }
  return true;
}

// Takes over curve and frees it through own, also on failure; the result is a new curve. At least
// one of start and end must be set, or null is returned.
static BCURVE_DATA* law_bc_extend_to_spine_ends(bool start, int e, const std::vector<double>& x,
                                                const std::vector<double>& v, BCURVE_DATA* curve, int first_type,
                                                int last_type, bool end, int* status) {
  *status = 1;
  Pieces own;
  own.list.push_back(curve);
  const int n = static_cast<int>(x.size());
  std::vector<BCURVE_DATA*> pieces;
  std::vector<double> ends;
  if (start) {
    // The curve was built starting at 0, so it is moved to the first given point x[1]. The poles
    // are weighted, hence the factor of the weight.
    for (int i = 0; i < curve->num_poles; ++i) curve->poles[4 * i] += x[1] * curve->poles[4 * i + 3];
    for (int i = 0; i < curve->num_poles + curve->order; ++i) (void)i;
    // The added piece is flat at the spine's end. At the joint it follows the curve's tangent for
    // point types above 3, read from the first leg of the control polygon; for other types the
    // slope there is left free.
    int ends_on[2] = {1, first_type > 3 ? 1 : 0};
    double d[4] = {1, 0, 0, 0};
    if (ends_on[1]) {
      const double* p0 = curve->poles;
      const double* p1 = curve->poles + 4;
      d[2] = p1[0] / p1[3] - p0[0] / p0[3];
      d[3] = p1[1] / p1[3] - p0[1] / p0[3];
    }
    const double xs[2] = {x[0], x[1]}, vs[2] = {v[0], v[1]};
    law_end_derivs_rescale(2, xs, ends_on, d);
    BCURVE_DATA* piece = law_bc_interpolate(2, xs, vs, ends_on, d, status);
    if (!piece) return nullptr;
    own.list.push_back(piece);
    pieces.push_back(piece);
    ends.push_back(x[1]);
  }
  pieces.push_back(curve);
  // When an end piece follows, the curve stops at the last given point x[e]; otherwise it reaches
  // the last position.
  ends.push_back(end ? x[e] : x[n - 1]);
  if (end) {
    int ends_on[2] = {last_type > 3 ? 1 : 0, 1};
    double d[4] = {0, 0, 1, 0};
    if (ends_on[0]) {
      const double* p0 = curve->poles + 4 * (curve->num_poles - 2);
      const double* p1 = curve->poles + 4 * (curve->num_poles - 1);
      d[0] = p1[0] / p1[3] - p0[0] / p0[3];
      d[1] = p1[1] / p1[3] - p0[1] / p0[3];
    }
    const double xs[2] = {x[e], x[e + 1]}, vs[2] = {v[e], v[e + 1]};
    law_end_derivs_rescale(2, xs, ends_on, d);
    BCURVE_DATA* piece = law_bc_interpolate(2, xs, vs, ends_on, d, status);
    if (!piece) return nullptr;
    own.list.push_back(piece);
    pieces.push_back(piece);
    ends.push_back(x[e + 1]);
  }
  if (pieces.size() < 2) return nullptr;
  return join_at_ends(pieces, ends, x[0], status);
}

// Zero slopes at the ends, padding and the seam of a closed spine; the
// positions (value times the kernel factor, 0, 0).
static bool law_points_periodic_prep(int n, const double* t_in, const double* v_in, bool closed, std::vector<double>* t,
                                     std::vector<double>* p) {
  std::vector<double> tt(t_in, t_in + n), vv(v_in, v_in + n);
  // Parameters 0 and 1 are the same place on a closed spine, so the two values must agree within
  // 1e-10 and one of them is dropped.
  if (closed && n > 1 && std::fabs(tt.front()) <= 1e-10 && std::fabs(tt.back() - 1) <= 1e-10) {
    if (std::fabs(vv.front() - vv.back()) > 1e-10) return false;
    tt.pop_back();
    vv.pop_back();
  }
  if (closed && tt.size() == 1) {
    tt = {tt[0], 1.0 / 3, 2.0 / 3};
    vv = {vv[0], vv[0], vv[0]};
  } else if (closed && tt.size() == 2) {
    // The periodic spline gets at least three points; here the middle is filled in: 2 at 0 and 6
    // at 0.5 add 4 at 0.25.
    tt = {tt[0], 0.5 * (tt[0] + tt[1]), tt[1]};
    vv = {vv[0], 0.5 * (vv[0] + vv[1]), vv[1]};
  }
  // A closed law keeps the seam point at 0. Parameters 0.3, 0.6, 1 with values 1, 2, 3 become 0,
  // 0.3, 0.6 with values 3, 1, 2.
  if (closed && std::fabs(tt.back() - 1) <= 1e-10) {
    // The point at the seam's end moves to its start.
    std::rotate(tt.rbegin(), tt.rbegin() + 1, tt.rend());
    std::rotate(vv.rbegin(), vv.rbegin() + 1, vv.rend());
    tt.front() = 0.0;
  }
  *t = tt;
  p->clear();
  for (double v : vv) {
    p->push_back(v * pxsfac[0]);
    p->push_back(0.0);
    p->push_back(0.0);
  }
  return true;
}

static BCURVE_DATA* law_bc_spline_through_points(const std::vector<double>& t, const std::vector<double>& p,
                                                 bool closed, int* status) {
  *status = 1;
  const int n = static_cast<int>(t.size());
  std::vector<VX_VECTOR_s> pts(n);
  for (int i = 0; i < n; ++i) pts[i] = VX_VECTOR_s{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  std::vector<int> idx;
  std::vector<VX_VECTOR_s> der;
  // An open law whose first point lies after 0 or whose last lies before 1 gets a zero derivative
  // there, so it runs flat at that point.
  if (!closed) {
    if (t.front() > 1e-10) {
      idx.push_back(0);
      der.push_back(VX_VECTOR_s{0, 0, 0});
    }
    if (1 - t.back() > 1e-10) {
      idx.push_back(n - 1);
      der.push_back(VX_VECTOR_s{0, 0, 0});
    }
  }
  VX_BCURVE_create_spline_o_s opt = VX_BCURVE_create_spline_o_m;
  // An open spline with fewer than four conditions drops to degree 2: three points without end
  // derivatives give 3, while two points with both derivatives give 4 and stay cubic.
  opt.degree = !closed && n + static_cast<int>(idx.size()) < 4 ? 2 : 3;
  opt.is_periodic = closed;
  opt.n_derivs = static_cast<int>(idx.size());
  opt.deriv_indices = idx.empty() ? nullptr : idx.data();
  opt.derivs = der.empty() ? nullptr : der.data();
  opt.period_end = 1.0;
  Vorn::ScratchEntity kernel;
  int fault = 0;
  const int rc = Error::with_site("modl_law_rd_ini", __LINE__, [&] {
    return VX_BCURVE_create_spline(n, pts.data(), t.data(), &opt, kernel.out(), &fault);
  });
  if (rc != 0 || fault != VX_BCURVE_fault_no_fault_c || !kernel) return nullptr;
  BCURVE_DATA* bc = kfp_c09_px(kernel.get());
  kernel.reset();
  if (bc) *status = 0;
  return bc;
}

// Every control point becomes (Greville abscissa, former x, 0, 1).
static void law_bc_x_from_greville(BCURVE_DATA* bc) {
  const int n = bc->num_poles, k = bc->order;
  std::vector<double> g(n);
  for (int i = 0; i < n; ++i) {
    double s = 0;
    // The mean of the k - 1 knots after knot i makes the x coordinate equal to the curve
    // parameter. For a cubic with knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 the second pole gets (0 + 0 +
    // 0.5) / 3 = 1/6.
    for (int j = i + 1; j <= i + k - 1; ++j) s += bc->knots[j];
    g[i] = k > 1 ? s / (k - 1) : bc->knots[i];
  }
  if (!bc->periodic) {
    g.front() = 0.0;
    g.back() = 1.0;
  }
  for (int i = 0; i < n; ++i) {
    double* h = bc->poles + 4 * i;
    // The value is read from the x slot, where law_points_periodic_prep put it, before that slot
    // is overwritten.
    const double value = h[0] / h[3];
    h[0] = g[i];
    h[1] = value;
    h[2] = 0.0;
    h[3] = 1.0;
  }
  bc->polynomial = 1;
  bc->flag = 1;
}

namespace {

OZ_CURVE_struct_s* simple_cubic_law(const MODL_law_r_data* r, int* status) {
  *status = -1;
  // Works on a copy because the call below may replace the curve it is given; here it serves just
  // to decide whether the spine is closed. Without a spine the law counts as open.
  Vorn::CurveRecord spine(r->spine ? ev_copy_curve(r->spine) : nullptr);
  int st = 0;
  const double tol[3] = {r->tolerances[0], r->tolerances[1], r->tolerances[2]};
  const int closed = spine.get() ? MODL_law_mk_g1_cv_per(spine.slot(), nullptr, tol, r->algorithm_version, &st) : 0;
  std::vector<double> t, p;
  if (r->n_points < 1 || !law_points_periodic_prep(r->n_points, r->params, r->values, closed != 0, &t, &p))
    return nullptr;
  int s = 0;
  BCURVE_DATA* bc = law_bc_spline_through_points(t, p, closed != 0, &s);
  if (!bc) return nullptr;
  law_bc_x_from_greville(bc);
  *status = 0;
  return wrap_law_bc(bc);
}

}  // namespace

// Stretches each given end vector so that its x part equals the whole span, the rate at which x
// grows over a parameter from 0 to 1. With span 10, (2, 1) becomes (10, 5): same slope. Vectors
// with almost no x part are left as they are.
void law_end_derivs_rescale(int n, const double* x, const int ends[2], double d[4]) {
  const double span = x[n - 1] - x[0];
  for (int e = 0; e < 2; ++e)
    if (ends[e] && std::fabs(d[2 * e]) > 1e-10) {
      const double f = span / d[2 * e];
      d[2 * e] *= f;
      d[2 * e + 1] *= f;
    }
}

BCURVE_DATA* law_bc_interpolate(int n, const double* x, const double* v, const int ends[2], const double d[4],
                                int* status) {
  *status = 1;
  if (n < 2 || !(x[n - 1] > x[0])) return nullptr;
  // Each end slope adds one condition and one pole. Two points without slopes give m = 2 and order
  // 2, a straight line; five points with one slope give m = 6, order 4 and ten knots.
  const int c = (ends[0] ? 1 : 0) + (ends[1] ? 1 : 0), m = n + c;
  const int order = std::min(n <= 3 ? 3 : 4, m);
  std::vector<double> u(n);
  for (int i = 0; i < n; ++i) u[i] = (x[i] - x[0]) / (x[n - 1] - x[0]);
  // Repeated or decreasing positions are refused before anything is allocated.
  for (int i = 1; i < n; ++i)
    if (!(u[i] > u[i - 1])) return nullptr;
  auto* knots = static_cast<double*>(evallo(sizeof(double) * (m + order), "modl_law_rd_ini:2"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * 4 * m, "modl_law_rd_ini:2"));
  // Frees both arrays; valid until ev091p succeeds, after which the curve holds them.
  auto fail = [&]() -> BCURVE_DATA* {
    evfree(knots, "modl_law_rd_ini:0");
    evfree(poles, "modl_law_rd_ini:1");
    return nullptr;
  };
  if (h0914(n, u.data(), order, ends[0] ? 1 : 0, ends[1] ? 1 : 0, knots) != 0) return fail();
  std::vector<double> deriv_rows, rows;
  auto row = [&](double a, double b) {
    rows.push_back(a);
    rows.push_back(b);
    rows.push_back(0.0);
  };
  // The right-hand sides must keep this order: the points, then the start slope, then the end
  // slope, matching the pairs of parameter and derivative order in deriv_rows.
  for (int i = 0; i < n; ++i) row(x[i], v[i]);
  if (ends[0]) {
    deriv_rows.push_back(0.0);
    deriv_rows.push_back(1.0);
    row(d[0], d[1]);
  }
  if (ends[1]) {
    deriv_rows.push_back(1.0);
    deriv_rows.push_back(1.0);
    row(d[2], d[3]);
  }
  NUM_collocation_s f;
  if (h0928(n, order, 0, knots, u.data(), c, deriv_rows.empty() ? nullptr : deriv_rows.data(), &f) != 0)
    return fail();
  std::vector<double> sol(3 * static_cast<size_t>(m));
  const int rc = h0929(&f, 3, rows.data(), sol.data());
  // The factorisation is released before the result is tested, so the failure path does not leave
  // it behind.
  h0928_free(&f);
  if (rc != 0) return fail();
  for (int i = 0; i < m; ++i) {
    poles[4 * i] = sol[3 * i];
    poles[4 * i + 1] = sol[3 * i + 1];
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  const int header[3] = {m, order, 0};
  BCURVE_DATA* bc = ev091p(header, knots, poles);
  if (!bc) return fail();
  bc->flag = 1;
  *status = 0;
  return bc;
}

BCURVE_DATA* law_bc_interpolate_flat(int flag, int n, const double* x, const double* v, int* status) {
  const int ends[2] = {flag, flag};
  // The end vectors point along x with the length of the span, so flag 1 gives zero slope at both
  // ends; flag 0 leaves the ends free.
  const double d[4] = {x[n - 1] - x[0], 0, x[n - 1] - x[0], 0};
  return law_bc_interpolate(n, x, v, ends, d, status);
}

BCURVE_DATA* law_bc_cubic_runs(int n, const double* x, const double* v, int* status) {
  *status = 1;
  Pieces pieces;
  std::vector<double> ends;
  int start = 0;
  for (int j = 1; j < n; ++j) {
    bool go_on = false;
    if (j < n - 1) {
      const double d0 = v[j] - v[j - 1], d1 = v[j + 1] - v[j];
      // A run goes on through point j while both neighbouring slopes have the same sign and a
      // ratio between 0.3 and 3. At x 0, 1, 2, 3 the values 0, 1, 3, 3 pass point 1 with ratio 2
      // and break at point 2, giving runs over 0 to 2 and 2 to 3.
      if (std::fabs(d0) >= 1e-7 && d1 * d0 > 0) {
        const double r = std::fabs((d1 / (x[j + 1] - x[j])) / (d0 / (x[j] - x[j - 1])));
        go_on = r >= 0.3 && r <= 3;
      }
    }
    if (go_on) continue;
    const int count = j - start + 1;
    int s = 0;
    BCURVE_DATA* piece = nullptr;
    if (count == 2) {
      const double xs[2] = {x[start], x[j]}, ys[2] = {v[start], v[j]};
      piece = law_bc_simple(2, 2, xs, ys, &s);
    } else {
      piece = law_bc_interpolate_flat(1, count, x + start, v + start, &s);
    }
    if (!piece) return nullptr;
    pieces.list.push_back(piece);
    ends.push_back(x[j]);
    // The next run starts at the same point, so neighbouring pieces share their joint.
    start = j;
  }
  return join_at_ends(pieces.list, ends, x[0], status);
}

BCURVE_DATA* law_bc_typed_points(int n, const int* types, const double* x, const double* v, int version,
                                 int* status) {
  *status = 1;
  Filtered f;
  if (!law_points_typed_filter(n, types, x, v, &f)) return nullptr;
  const int m = static_cast<int>(f.types.size());
  // Two smooth points alone define no more than a line, so they are treated as a straight segment.
  if (m == 2 && f.types[0] == 3) f.types[0] = f.types[1] = 2;
  if (m == 3 && f.types[0] == 3 && f.types[1] == 3 && f.types[2] == 3 && f.x[2] != 0) {
    // The ratio takes the first position to be 0, which the caller arranges. Positions 0, 5, 20
    // give 0.25 and try the conic; 0, 1, 20 give 0.05 and go on to the cubic, as does a conic that
    // cannot be built.
    const double ratio = f.x[1] / f.x[2];
    if (ratio >= 0.1 && ratio <= 0.9)
      if (BCURVE_DATA* conic = law_bc_conic_3pt(f.x.data(), f.v.data(), status)) return conic;
  }
  if (m < 2 || f.types.front() == 0 || f.types.back() == 0) return nullptr;
  // slot[k] holds the piece that starts at point k, so the order along the spine survives although
  // the straight pieces are built before the cubic ones.
  std::vector<BCURVE_DATA*> slot(m, nullptr);
  Pieces own;
  auto straight = [&](int k) { return k < m - 1 && (f.types[k] == 1 || f.types[k] == 2); };
  for (int i = 0; i + 1 < m; ++i) {
    if (!straight(i)) continue;
    // From version 60 on a type 1 segment is constant: its value overwrites the next point, and
    // the following segment starts from there. Values 5 and 8 become 5 and 5.
    if (version >= 60 && f.types[i] == 1) f.v[i + 1] = f.v[i];
    const double xs[2] = {f.x[i], f.x[i + 1]}, ys[2] = {f.v[i], f.v[i + 1]};
    int s = 0;
    slot[i] = law_bc_simple(2, 0, xs, ys, &s);
    if (!slot[i]) return nullptr;
    own.list.push_back(slot[i]);
  }
  // Cubic runs between the straight segments and at zero-slope points.
  bool open = false;
  int run_start = 0, ends_on[2] = {0, 0};
  double d[4] = {0, 0, 0, 0};
  std::vector<double> rx, rv;
  auto build = [&](int end_on, double dx, double dy) {
    ends_on[1] = end_on;
    d[2] = dx;
    d[3] = dy;
    if (rx.size() >= 2) {
      law_end_derivs_rescale(static_cast<int>(rx.size()), rx.data(), ends_on, d);
      int s = 0;
      slot[run_start] = law_bc_interpolate(static_cast<int>(rx.size()), rx.data(), rv.data(), ends_on, d, &s);
      if (slot[run_start]) own.list.push_back(slot[run_start]);
    }
    open = false;
  };
  auto begin = [&](int k, int on, double dx, double dy) {
    open = true;
    run_start = k;
    rx = {f.x[k]};
    rv = {f.v[k]};
    ends_on[0] = on;
    d[0] = dx;
    d[1] = dy;
  };
  for (int k = 0; k < m; ++k) {
    if (straight(k)) {
      if (open) {
        rx.push_back(f.x[k]);
        rv.push_back(f.v[k]);
        // The run ends where a straight segment begins and takes that segment's direction, so the
        // two meet without a kink.
        build(1, f.x[k + 1] - f.x[k], f.v[k + 1] - f.v[k]);
      }
      continue;
    }
    // The start slope of a run comes from the first case that fits: flat at type 4, the direction
    // of the straight segment just before, the tangent of a leading type 5, or free.
    if (!open) {
      if (f.types[k] == 4)
        begin(k, 1, 1, 0);
      else if (k > 0)
        begin(k, 1, f.x[k] - f.x[k - 1], f.v[k] - f.v[k - 1]);
      else if (f.types[k] == 5 && f.start)
        begin(k, 1, f.ds[0], f.ds[1]);
      else
        begin(k, 0, 0, 0);
      continue;
    }
    rx.push_back(f.x[k]);
    rv.push_back(f.v[k]);
    // A type 4 point closes one run and opens the next, both flat. At the last point the new run
    // keeps a single point and is not built.
    if (f.types[k] == 4) {
      build(1, 1, 0);
      begin(k, 1, 1, 0);
    } else if (k == m - 1) {
      if (f.types[k] == 5 && f.end)
        build(1, f.de[0], f.de[1]);
      else
        build(0, 0, 0);
    }
  }
  std::vector<BCURVE_DATA*> pieces;
  std::vector<double> ends;
  for (int i = 0; i < m; ++i)
    if (slot[i]) {
      pieces.push_back(slot[i]);
      const BCURVE_DATA* p = slot[i];
      ends.push_back(p->poles[4 * (p->num_poles - 1)] / p->poles[4 * (p->num_poles - 1) + 3]);
    }
  return join_at_ends(pieces, ends, f.x[0], status);
}

OZ_CURVE_struct_s* law_curve_along_spine(const MODL_law_r_data* r, int* status) {
  *status = 1;
  if (r->type == 9) return simple_cubic_law(r, status);
  const int n = r->n_points;
  if (n < 1 || !r->params || !r->values) return nullptr;
  // Copies, because law_points_along_spine may move the first parameter onto the spine's start and
  // the record must stay unchanged.
  std::vector<double> t(r->params, r->params + n), v(r->values, r->values + n);
  int type = r->type == 8 && n == 1 ? 4 : r->type;
  Pts pts;
  bool mapped = true;
  if (type == 8 && n > 1) {
    bool decreasing = false;
    for (int i = 1; i < n; ++i) decreasing = decreasing || t[i] < t[i - 1];
    // Typed points that are out of order, or whose first and last parameters coincide, are spread
    // evenly and joined as type 4 without using the spine; four points go to 0, 1/3, 2/3 and 1.
    if (decreasing || std::fabs(t[n - 1] - t[0]) < 1e-10) {
      for (int i = 0; i < n; ++i) t[i] = static_cast<double>(i) / (n - 1);
      pts.x = t;
      pts.v = v;
      type = 4;
      mapped = false;
    }
  }
  if (mapped && !law_points_along_spine(r->spine, n, t.data(), v.data(), &pts)) return nullptr;
  const int np = static_cast<int>(pts.x.size());
  bool start = false, end = false;
  int shift = 0, e = 0;
  std::vector<double> gx, gv;  // the given points of a type-8 law
  if (type == 8) {
    const double length = pts.x.back();
    // A different count means that the mapping added or dropped points. start and end then tell
    // whether a piece is needed before the first or after the last given point, and e is the place
    // of the last given point when an end was added.
    if (np != n) {
      if (n < 2) return nullptr;
      start = std::fabs(t[0]) > 1e-4;
      end = std::fabs(t[n - 1] - 1) > 1e-4;
      if (start) pts.x[0] = 0;
      e = np - 2;
    }
    shift = start ? 1 : 0;
    if (pts.x.size() < static_cast<size_t>(n + shift)) {
      pts.x.resize(n + shift);
      pts.v.resize(n + shift);
    }
    // For typed points the parameter is a fraction of the whole length, replacing the measured
    // position: at length 50 the parameter 0.2 lies at 10.
    for (int i = 0; i < n; ++i) pts.x[shift + i] = length * t[i];
  }
  // Stretches the positions by ten times the largest absolute value, or by 10 when no value
  // exceeds 1. Length 2 with values up to 5 becomes 100. Every position gets the same factor, so
  // the slope ratios tested in law_bc_cubic_runs do not change.
  double m = 1;
  for (double value : pts.v) m = std::max(m, std::fabs(value));
  for (double& x : pts.x) x *= 10 * m;
  BCURVE_DATA* bc = nullptr;
  if (type == 8) {
    // The typed curve is built from 0 on; law_bc_extend_to_spine_ends moves it back by this
    // offset.
    const double base = start ? pts.x[shift] : 0.0;
    for (int i = 0; i < n; ++i) {
      gx.push_back(pts.x[shift + i] - base);
      gv.push_back(v[i]);
    }
    if (start) {
      pts.v[shift] = v[0];
    }
    bc = law_bc_typed_points(n, r->point_types, gx.data(), gv.data(), r->algorithm_version, status);
    if (bc && (start || end)) {
      if (end) {
        pts.v[e] = v[n - 1];
        pts.x[e] = pts.x[shift + n - 1];
      }
      // bc passes to the call, which frees it, and is replaced by the extended curve or null.
      bc = law_bc_extend_to_spine_ends(start, e, std::vector<double>(pts.x.begin(), pts.x.begin() + np),
                                       std::vector<double>(pts.v.begin(), pts.v.begin() + np), bc,
                                       r->point_types ? r->point_types[0] : 0,
                                       r->point_types ? r->point_types[n - 1] : 0, end, status);
    }
  } else if (type == 6) {
    bc = law_bc_cubic_runs(np, pts.x.data(), pts.v.data(), status);
  } else {
    bc = law_bc_simple(np, 0, pts.x.data(), pts.v.data(), status);
  }
  if (!bc) {
    *status = 1;
    return nullptr;
  }
  *status = 0;
  return wrap_law_bc(bc);
}

}  // namespace Vorn::laws

using namespace Vorn::laws;

namespace {

void cartesian(const BCURVE_DATA* bc, int i, double* p) {
  const double* h = bc->poles + 4 * i;
  for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
}

// Working B-curve of a record over the parameters 0 to 1.
BCURVE_DATA* unit_range_copy(const OZ_CURVE_struct_s* c) {
  int error = 0;
  BCURVE_DATA* bc = em0960(c, 1, &error);
  if (!bc) return nullptr;
  // The valid range lies between these two knots; mapping it linearly keeps the shape. On a range
  // of 2 to 6 the knot 3 becomes 0.25.
  const double lo = bc->knots[bc->order - 1], hi = bc->knots[bc->num_poles];
  if (hi > lo)
    for (int i = 0; i < bc->num_poles + bc->order; ++i) bc->knots[i] = (bc->knots[i] - lo) / (hi - lo);
  return bc;
}

// Periodic B-curve record of a closed curve; status 0, 1 failed, 2 not periodic.
OZ_CURVE_struct_s* make_periodic(BCURVE_DATA* copy, double tolerance, int* status) {
  if (copy->order < 3) {
    BCURVE_DATA* raised = nullptr;
    if (em0950(copy, 3, &raised) != 0 || !raised) {
      *status = 1;
      return nullptr;
    }
    ev0952(copy);
    copy = raised;
  }
  // A curve of a single span has as many poles as its order; a knot in the middle splits it. The
  // value 0.5 relies on the range 0 to 1 set by unit_range_copy.
  if (copy->order == copy->num_poles) bc_add_m_knot(copy, 0.5, 1);
  int st = 0;
  BCURVE_DATA* per = BSRF_mk_bc_period(copy, 1, tolerance, &st);
  ev0952(copy);
  if (!per) {
    *status = st == 2 ? 2 : 1;
    return nullptr;
  }
  if (!per->periodic) {
    ev0952(per);
    *status = 2;
    return nullptr;
  }
  *status = 0;
  OZ_CURVE_struct_s* r = ev09p1(per);
  if (!r) ev0952(per);
  return r;
}

}  // namespace

extern "C" {

// Replaces closed curves by periodic ones in place. Returns 0 when the first is not periodic, 1
// when it is, 2 when both are. Status 1 or 2 reports a failed conversion of the first curve, 3 or
// 4 of the second.
int MODL_law_mk_g1_cv_per(OZ_CURVE_struct_s** curve, OZ_CURVE_struct_s** second, const double tol[3], int version,
                          int* status) {
  *status = 0;
  const double a = tol[1] * 3.14159265358979323846 / 180.0;
  const bool in_range = a > 1e-8 && a < 3.14159265358979323846 / 2;
  // The angle tolerance in degrees becomes a limit on 1 - cos: 60 degrees give 0.5. Outside the
  // accepted range 1e-4 is used, about 0.8 degrees.
  const double d = in_range ? 1 - std::cos(a) : 1e-4;
  if (!curve || !*curve) return 0;
  if (version >= 40 && in_range) {
    for (OZ_CURVE_struct_s** c : {curve, second})
      if (c && *c && (*c)->type == OZ_CURVE_BCURVE) bc_mk_g1_with_tol(static_cast<BCURVE_DATA*>((*c)->data), d);
  }
  if ((*curve)->type == OZ_CURVE_BCURVE && static_cast<BCURVE_DATA*>((*curve)->data)->periodic) return 1;
  BCURVE_DATA* copy = unit_range_copy(*curve);
  if (!copy) return 0;
  const int n = copy->num_poles;
  double p0[3], p1[3], pm[3], pn[3];
  cartesian(copy, 0, p0);
  cartesian(copy, 1 < n ? 1 : 0, p1);
  cartesian(copy, n >= 2 ? n - 2 : 0, pm);
  cartesian(copy, n - 1, pn);
  bool closed = true;
  // Closure is checked per coordinate, not as a distance.
  for (int c = 0; c < 3; ++c) closed = closed && std::fabs(p0[c] - pn[c]) <= tol[0];
  double ds[3], de[3], us[3], ue[3];
  Vorn::Math::difference(p1, p0, ds);
  Vorn::Math::difference(pn, pm, de);
  // The first and last legs of the control polygon stand for the end tangents; they must point the
  // same way within d, and a leg too short to give a direction fails the test.
  const bool g1 =
      Vorn::Math::unit(ds, 1e-7, us) && Vorn::Math::unit(de, 1e-7, ue) && 1 - Vorn::Math::dot(us, ue) < d;
  if (!closed || !g1) {
    ev0952(copy);
    return 0;
  }
  int st = 0;
  OZ_CURVE_struct_s* per = make_periodic(copy, tol[0], &st);
  if (!per) {
    *status = st;
    return 0;
  }
  // The original is freed after the conversion has succeeded, so on failure the caller still holds
  // a valid curve.
  evcrvf(*curve);
  *curve = per;
  if (!second || !*second) return 1;
  if ((*second)->type == OZ_CURVE_BCURVE && static_cast<BCURVE_DATA*>((*second)->data)->periodic) return 2;
  BCURVE_DATA* copy2 = unit_range_copy(*second);
  if (!copy2) return 1;
  double q0[3], qn[3];
  cartesian(copy2, 0, q0);
  cartesian(copy2, copy2->num_poles - 1, qn);
  bool closed2 = true;
  // The second curve has to close in position within tol[2]; its tangents are not compared.
  for (int c = 0; c < 3; ++c) closed2 = closed2 && std::fabs(q0[c] - qn[c]) <= tol[2];
  if (!closed2) {
    ev0952(copy2);
    return 1;
  }
  OZ_CURVE_struct_s* per2 = make_periodic(copy2, tol[2], &st);
  if (!per2) {
    *status = st == 2 ? 4 : 3;
    return 1;
  }
  evcrvf(*second);
  *second = per2;
  return 2;
}

int MODL_law_mk_cv_per(OZ_CURVE_struct_s** curve, OZ_CURVE_struct_s** second, const double tol[3], int* status) {
  // Here tol[1] is in radians and is converted to the degrees the other function expects. Version
  // 0 skips its smoothing step.
  const double t[3] = {tol[0], tol[1] * 180.0 / 3.14159265358979323846, tol[2]};
  return MODL_law_mk_g1_cv_per(curve, second, t, 0, status);
}

}  // extern "C"
