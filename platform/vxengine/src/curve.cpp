// Curves: lines, evaluation, parameterisation, length, B-curves.

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColStd_HArray1OfBoolean.hxx>

#include <array>

#include "kernel.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"

namespace vx {
namespace {

// Outside periodic curves, t may overshoot the held bounds by 1e-9 of their span, with the span
// taken as at least 1, so rounding at an end is not refused. Bounds of 0 and 10 accept t up to 10
// + 1e-8; a range shorter than 1 still gets 1e-9.
void check_param(const Record& r, double t) {
  // Periodic curves evaluate anywhere; others within their interval.
  if (r.curve->IsPeriodic()) return;
  double span = std::max(1.0, std::fabs(r.bound[1] - r.bound[0]));
  if (t < r.bound[0] - 1e-9 * span || t > r.bound[1] + 1e-9 * span) fail(VX_ERROR_param_out_of_range);
}

// An interval of zero length passes here. The negated comparison also refuses NaN bounds, which a
// plain high < low test would let through. On a periodic curve only the order of the bounds is
// tested.
void check_interval(const Record& r, VX_INTERVAL_s iv) {
  if (!(iv.high >= iv.low)) fail(VX_ERROR_bad_value);
  check_param(r, iv.low);
  check_param(r, iv.high);
}

// Refusing a degree the geometry class cannot hold lets bcurve_from_form rely on deg when it
// checks multiplicities and knot counts.
int degree_of_form(const VX_BCURVE_sf_s& f) {
  if (f.degree < 1 || f.degree > Geom_BSplineCurve::MaxDegree()) fail(VX_ERROR_bad_value);
  return f.degree;
}


// Values and first derivatives of the p + 1 basis functions of degree p that
// are non-zero at u, in the knot span of u (n_ctrl poles, flat knots k).
int basis_d1(const std::vector<double>& k, int n_ctrl, int p, double u, double* n, double* d) {
  // Row 0 of ders holds the p + 1 values and row 1 the p + 1 derivatives. The basis routines are
  // given the order p + 1, not the degree.
  std::vector<double> ders(2 * (p + 1));
  const int span = NUM_bspline_find_span(n_ctrl, p + 1, k.data(), u, false);
  NUM_bspline_basis_derivs(span, u, p + 1, k.data(), 1, ders.data());
  std::copy(ders.begin(), ders.begin() + p + 1, n);
  std::copy(ders.begin() + p + 1, ders.end(), d);
  // The functions returned belong to poles span - p to span; both callers use this to place them
  // in their matrix rows.
  return span;
}

// Solves a x = rhs (m rows, three columns) in place; a zero pivot fails.
void solve_poles(int m, std::vector<double>& a, std::vector<double>& rhs) {
  if (!Vorn::Math::lu_solve_system(m, a.data(), 3, rhs.data(), {0.0, 1e-14})) fail(VX_ERROR_general_failure);
}

// Global interpolation of points at parameters with first-derivative conditions:
// one extra control point and one extra knot per condition, knots by averaging
// the parameter list in which conditioned parameters appear twice. Clamped ends.
Handle(Geom_BSplineCurve) interpolate(int n, const VX_VECTOR_s* pts, const double* t, int degree,
                                      const std::vector<std::pair<int, VX_VECTOR_s>>& derivs) {
  // Every point and every derivative condition is one equation, so m control points make the
  // system square.
  const int m = n + static_cast<int>(derivs.size());
  // A degree needs at least degree + 1 control points, so short input lowers it: three points
  // without conditions give a quadratic even when a cubic was asked for.
  const int p = std::min(degree, m - 1);
  if (p < 1) fail(VX_ERROR_bad_value);
  std::vector<double> ub(t, t + n);
  for (const auto& dc : derivs) ub.push_back(t[dc.first]);
  std::sort(ub.begin(), ub.end());
  std::vector<double> k(m + p + 1);
  // Repeating each end parameter p + 1 times clamps the curve, so it starts at the first point and
  // ends at the last.
  for (int i = 0; i <= p; ++i) {
    k[i] = t[0];
    k[m + i] = t[n - 1];
  }
  // Each inner knot is the mean of p consecutive sorted parameters, which keeps the knots spread
  // like the data and the system solvable. For a cubic through parameters 0, 0.25, 0.5, 0.75, 1
  // there is one inner knot, (0.25 + 0.5 + 0.75) / 3 = 0.5.
  for (int j = 1; j <= m - p - 1; ++j) {
    double sum = 0.0;
    for (int i = j; i <= j + p - 1; ++i) sum += ub[std::min(i, m - 1)];
    k[j + p] = sum / p;
  }
  for (int j = 1; j < static_cast<int>(k.size()); ++j) {
    if (k[j] < k[j - 1]) fail(VX_ERROR_bad_value);
  }
  // Rows: one per point, one per condition; columns: control points.
  std::vector<double> a(static_cast<size_t>(m) * m, 0.0), x(static_cast<size_t>(m) * 3);
  std::vector<double> nb(p + 1), db(p + 1);
  int row = 0;
  // Writes one equation and moves on to the next row. Only p + 1 columns are touched and the rest
  // keep their initial zeros; the right-hand side is a point for a value row and a derivative
  // vector for a derivative row.
  auto fill = [&](double u, bool deriv, const VX_VECTOR_s& v) {
    const int span = basis_d1(k, m, p, u, nb.data(), db.data());
    for (int j = 0; j <= p; ++j) a[static_cast<size_t>(row) * m + span - p + j] = deriv ? db[j] : nb[j];
    x[3 * row] = v.x, x[3 * row + 1] = v.y, x[3 * row + 2] = v.z;
    ++row;
  };
  for (int i = 0; i < n; ++i) fill(t[i], false, pts[i]);
  for (const auto& dc : derivs) fill(t[dc.first], true, dc.second);
  solve_poles(m, a, x);
  TColgp_Array1OfPnt poles(1, m);
  for (int r = 0; r < m; ++r) poles(r + 1) = gp_Pnt(x[3 * r], x[3 * r + 1], x[3 * r + 2]);
  std::vector<double> dk;
  std::vector<int> dm;
  for (double v : k) {
    // The geometry class wants distinct knots with multiplicities, so equal neighbours in the flat
    // list are merged. The flat knots 0 0 0 0 0.5 1 1 1 1 become 0, 0.5, 1 with multiplicities 4,
    // 1, 4, whose sum 9 matches five poles of degree 3.
    if (!dk.empty() && v - dk.back() < 1e-15 * std::max(1.0, std::fabs(v))) {
      ++dm.back();
    } else {
      dk.push_back(v);
      dm.push_back(1);
    }
  }
  TColStd_Array1OfReal ka(1, static_cast<int>(dk.size()));
  TColStd_Array1OfInteger ma(1, static_cast<int>(dk.size()));
  for (size_t i = 0; i < dk.size(); ++i) {
    ka(static_cast<int>(i) + 1) = dk[i];
    ma(static_cast<int>(i) + 1) = dm[i];
  }
  return new Geom_BSplineCurve(poles, ka, ma, p);
}

// Periodic curve of the degree through the points at the parameters, closing
// at close: one distinct knot per point, the poles solved on the wrapped
// form and handed to the geometry in the cyclic order that reproduces it.
Handle(Geom_BSplineCurve) interpolate_periodic(int n, const VX_VECTOR_s* pts, const double* t, double close,
                                               int degree) {
  // Only n distinct poles exist on the closed curve, so the degree is capped at n.
  const int p = std::min(degree, n);
  if (p < 1 || n < 2) fail(VX_ERROR_bad_value);
  const double period = close - t[0];
  std::vector<double> k;
  // Extends the n parameters by p knots beyond each end, shifted by whole periods. The double
  // modulo keeps q in 0 to n - 1 for negative j: with parameters 0, 0.25, 0.5, 0.75 closing at 1,
  // j = -1 gives q = 3 and the knot 0.75 - 1 = -0.25.
  for (int j = -p; j <= n + p; ++j) {
    const int q = ((j % n) + n) % n;
    k.push_back(t[q] + std::floor(static_cast<double>(j) / n) * period);
  }
  // The unrolled curve has n + p poles, of which the last p repeat the first p; the flat knot list
  // has the matching n + 2p + 1 entries.
  const int wrapped = n + p;
  std::vector<double> a(static_cast<size_t>(n) * n, 0.0), x(static_cast<size_t>(n) * 3);
  std::vector<double> nb(p + 1), db(p + 1);
  for (int i = 0; i < n; ++i) {
    const int span = basis_d1(k, wrapped, p, t[i], nb.data(), db.data());
    // The modulo folds the repeated poles onto the n unknowns. Entries must be added, not
    // assigned, because two functions can land in one column: with n = 2 and p = 2, three
    // functions share two columns.
    for (int j = 0; j <= p; ++j) a[static_cast<size_t>(i) * n + (span - p + j) % n] += nb[j];
    x[3 * i] = pts[i].x, x[3 * i + 1] = pts[i].y, x[3 * i + 2] = pts[i].z;
  }
  solve_poles(n, a, x);
  TColStd_Array1OfReal ka(1, n + 1);
  TColStd_Array1OfInteger ma(1, n + 1);
  // With n + 1 knots of multiplicity 1, the periodic form expects the sum of multiplicities less
  // the first, which is n poles.
  for (int i = 0; i < n; ++i) {
    ka(i + 1) = t[i];
    ma(i + 1) = 1;
  }
  ka(n + 1) = close;
  ma(n + 1) = 1;
  // The solved poles are right up to where the cycle starts, so each rotation is built in turn and
  // tested against the input points. The first one that passes is returned.
  for (int shift = 0; shift < n; ++shift) {
    TColgp_Array1OfPnt poles(1, n);
    for (int j = 0; j < n; ++j) {
      const double* w = x.data() + 3 * ((j + shift) % n);
      poles(j + 1) = gp_Pnt(w[0], w[1], w[2]);
    }
    Handle(Geom_BSplineCurve) c = new Geom_BSplineCurve(poles, ka, ma, p, true);
    bool same = true;
    // The allowed miss grows with the point's distance from the origin, since rounding in the
    // solved poles grows with the coordinates. The loop stops at the first point that is missed.
    for (int i = 0; i < n && same; ++i) same = c->Value(t[i]).Distance(pnt(pts[i])) <= 1e-9 * (1 + pnt(pts[i]).XYZ().Modulus());
    if (same) return c;
  }
  fail(VX_ERROR_general_failure);
}

}  // namespace

// Converts the interface form to the geometry class, checking sizes, weights and knots before the
// constructor sees them. VX_BCURVE_ask writes the same layout back.
Handle(Geom_BSplineCurve) bcurve_from_form(const VX_BCURVE_sf_s& f) {
  int deg = degree_of_form(f);
  int dim = f.vertex_dim;
  // A rational vertex carries its weight as the last component, so four components mean three
  // coordinates plus a weight.
  int space = f.is_rational ? dim - 1 : dim;
  if (space < 1 || space > 3 || f.n_vertices < 2 || f.n_knots < 2 || !f.vertex || !f.knot || !f.knot_mult)
    fail(VX_ERROR_bad_value);
  TColgp_Array1OfPnt poles(1, f.n_vertices);
  TColStd_Array1OfReal weights(1, f.n_vertices);
  for (int i = 0; i < f.n_vertices; ++i) {
    const double* v = f.vertex + static_cast<size_t>(i) * dim;
    double w = f.is_rational ? v[dim - 1] : 1.0;
    // The coordinates are divided by w below, so zero, negative and NaN weights have to be refused
    // first.
    if (!(w > 0.0)) fail(VX_ERROR_bad_value);
    // Coordinates that the form does not supply stay zero, which places a planar curve at z = 0. A
    // rational vertex (2, 4, 6, 2) becomes the pole (1, 2, 3) with weight 2.
    double c[3] = {0, 0, 0};
    for (int k = 0; k < space; ++k) c[k] = v[k] / w;  // homogeneous to Cartesian
    poles(i + 1) = gp_Pnt(c[0], c[1], c[2]);
    weights(i + 1) = w;
  }
  TColStd_Array1OfReal knots(1, f.n_knots);
  TColStd_Array1OfInteger mults(1, f.n_knots);
  int sum = 0;
  for (int i = 0; i < f.n_knots; ++i) {
    // Knots must strictly increase; a repeated knot is expressed through its multiplicity, not by
    // listing it twice.
    if (i > 0 && !(f.knot[i] > f.knot[i - 1])) fail(VX_ERROR_bad_value);
    if (f.knot_mult[i] < 1 || f.knot_mult[i] > deg + 1) fail(VX_ERROR_bad_value);
    knots(i + 1) = f.knot[i];
    mults(i + 1) = f.knot_mult[i];
    sum += f.knot_mult[i];
  }
  if (f.is_periodic) {
    // On a periodic curve the first and last knot are the same place on the cycle, so the first
    // multiplicity is not counted: five simple knots go with four vertices. The open case counts
    // them all: multiplicities 4 and 4 suit a cubic with four vertices, as 8 = 4 + 3 + 1.
    if (sum - mults(1) != f.n_vertices) fail(VX_ERROR_bad_value);
  } else if (sum != f.n_vertices + deg + 1) {
    fail(VX_ERROR_bad_value);
  }
  if (f.is_rational) return new Geom_BSplineCurve(poles, weights, knots, mults, deg, f.is_periodic);
  return new Geom_BSplineCurve(poles, knots, mults, deg, f.is_periodic);
}

}  // namespace vx

using namespace vx;

extern "C" {

// Geom_Line keeps a unit direction, so the length of the given direction is lost and the line's
// parameter is the distance from its position. A direction of (0, 0, 5) is read back by
// VX_LINE_ask as (0, 0, 1).
int VX_LINE_create(const VX_LINE_sf_s* line_sf, int* line) {
  VX_WRITE({
    need(line_sf);
    need(line);
    *line = 0;
    Handle(Geom_Line) l = new Geom_Line(pnt(line_sf->position), unit_dir(line_sf->direction));
    *line = make_curve(l);
  });
}

// Goes by the class of the held curve, not by its shape: a straight B-curve is refused as the
// wrong class.
int VX_LINE_ask(int line, VX_LINE_sf_s* line_sf) {
  VX_READ({
    need(line_sf);
    const Record& r = get(line, Kind::Curve);
    Handle(Geom_Line) l = Handle(Geom_Line)::DownCast(r.curve);
    if (l.IsNull()) fail(VX_ERROR_wrong_class);
    *line_sf = VX_LINE_sf_s{out(l->Position().Location()), out(l->Position().Direction())};
  });
}

int VX_CURVE_ask_interval(int curve, VX_INTERVAL_s* interval) {
  VX_READ({
    need(interval);
    *interval = curve_interval(curve);
  });
}

// Range is the record's own bounds, the same ones check_param tests. Both ends are reported as
// bounded whatever the curve's class.
int VX_CURVE_ask_param(int curve, VX_PARAM_sf_s* param) {
  VX_READ({
    need(param);
    const Record& r = get(curve, Kind::Curve);
    param->range = VX_INTERVAL_s{r.bound[0], r.bound[1]};
    param->periodic = r.curve->IsPeriodic() ? VX_PARAM_periodic_yes_c : VX_PARAM_periodic_no_c;
    param->s_bound = param->e_bound = VX_PARAM_bound_bounded_c;
    param->is_closed = r.curve->IsClosed();
  });
}

// The caller's array p must have room for n_derivs + 1 vectors: the point first, then the
// derivatives in rising order.
int VX_CURVE_eval(int curve, double t, int n_derivs, VX_VECTOR_s* p) {
  VX_READ({
    need(p);
    if (n_derivs < 0) fail(VX_ERROR_bad_value);
    const Record& r = get(curve, Kind::Curve);
    check_param(r, t);
    const Geom_Curve& c = *r.curve;
    switch (n_derivs) {
      // Orders 0 to 2 come from a single evaluation; higher orders ask for each derivative
      // separately.
      case 0:
        p[0] = out(c.Value(t));
        break;
      case 1: {
        gp_Pnt a;
        gp_Vec d1;
        c.D1(t, a, d1);
        p[0] = out(a);
        p[1] = out(d1);
        break;
      }
      case 2: {
        gp_Pnt a;
        gp_Vec d1, d2;
        c.D2(t, a, d1, d2);
        p[0] = out(a);
        p[1] = out(d1);
        p[2] = out(d2);
        break;
      }
      default: {
        p[0] = out(c.Value(t));
        for (int k = 1; k <= n_derivs; ++k) p[k] = out(c.DN(t, k));
      }
    }
  });
}

int VX_CURVE_eval_with_tangent(int curve, double t, VX_VECTOR_s* point, VX_VECTOR_s* tangent) {
  VX_READ({
    need(point);
    need(tangent);
    const Record& r = get(curve, Kind::Curve);
    check_param(r, t);
    gp_Pnt a;
    gp_Vec d1;
    r.curve->D1(t, a, d1);
    if (d1.Magnitude() < 1e-14) {
      // Singular parameter: the direction of the second derivative.
      gp_Vec d2;
      // Where the first derivative vanishes, the derivative just after t is close to the step
      // times the second derivative, so that vector gives the direction. If it vanishes too there
      // is no tangent to report, and the call fails before either output is written.
      r.curve->D2(t, a, d1, d2);
      d1 = d2;
      if (d1.Magnitude() < 1e-14) fail(VX_ERROR_general_failure);
    }
    *point = out(a);
    *tangent = out(d1.Normalized());
  });
}

// Integrates arc length to a tolerance of 1e-10. Equal bounds are allowed, and the negated
// comparison on the result turns a NaN into a failure.
int VX_CURVE_find_length(int curve, VX_INTERVAL_s interval, double* length) {
  VX_READ({
    need(length);
    *length = 0.0;
    const Record& r = get(curve, Kind::Curve);
    check_interval(r, interval);
    GeomAdaptor_Curve ad(r.curve);
    double l = GCPnts_AbscissaPoint::Length(ad, interval.low, interval.high, 1e-10);
    if (!(l >= 0.0)) fail(VX_ERROR_length_failed);
    *length = l;
  });
}

// Tries an exact conversion of the trimmed piece first and drops it if it breaks a requested
// restriction; a null bc is the signal to approximate instead. The optional exact flag tells the
// caller which way was taken.
int VX_CURVE_make_bcurve(int curve, VX_INTERVAL_s interval, logical force_non_rational, logical force_cubic,
                         double tolerance, int* bcurve, logical* exact) {
  VX_WRITE({
    need(bcurve);
    *bcurve = 0;
    if (exact) *exact = false;
    const Record& r = get(curve, Kind::Curve);
    check_interval(r, interval);
    if (!(interval.high - interval.low > 0.0)) fail(VX_ERROR_bad_value);
    Handle(Geom_TrimmedCurve) tc = new Geom_TrimmedCurve(r.curve, interval.low, interval.high);
    Handle(Geom_BSplineCurve) bc = GeomConvert::CurveToBSplineCurve(tc);
    bool is_exact = !bc.IsNull();
    if (!bc.IsNull() && (force_non_rational && bc->IsRational())) {
      // A truly rational curve, such as a circular arc, has no exact polynomial form.
      bc.Nullify();
      is_exact = false;
    }
    if (!bc.IsNull() && force_cubic && bc->Degree() != 3) {
      if (bc->Degree() < 3) {
        // Raising the degree leaves the shape unchanged, so the result still counts as exact.
        // Lowering it would not, so a higher degree goes to the approximation.
        bc->IncreaseDegree(3);
      } else {
        bc.Nullify();
        is_exact = false;
      }
    }
    if (bc.IsNull()) {
      // The fit is limited to 200 segments and to degree 3 or 8. Its result is polynomial, so it
      // meets force_non_rational without a further check.
      GeomConvert_ApproxCurve ap(tc, tol_or(tolerance), GeomAbs_C2, 200, force_cubic ? 3 : 8);
      if (!ap.HasResult()) fail(VX_ERROR_general_failure);
      bc = ap.Curve();
    }
    *bcurve = make_curve(bc);
    if (exact) *exact = is_exact;
  });
}

int VX_BCURVE_create(const VX_BCURVE_sf_s* bcurve_sf, int* bcurve) {
  VX_WRITE({
    need(bcurve_sf);
    need(bcurve);
    *bcurve = 0;
    *bcurve = make_curve(bcurve_from_form(*bcurve_sf));
  });
}

// Returns three components per vertex, or four when rational, so a curve created from planar
// vertices comes back with z added.
int VX_BCURVE_ask(int bcurve, VX_BCURVE_sf_s* sf) {
  VX_READ({
    need(sf);
    const Record& r = get(bcurve, Kind::Curve);
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve);
    if (b.IsNull()) fail(VX_ERROR_wrong_class);
    bool rat = b->IsRational();
    int dim = rat ? 4 : 3;
    int n = b->NbPoles(), nk = b->NbKnots();
    double* v = alloc_array<double>(static_cast<size_t>(n) * dim);
    int* m = alloc_array<int>(nk);
    double* k = alloc_array<double>(nk);
    for (int i = 1; i <= n; ++i) {
      gp_Pnt p = b->Pole(i);
      double w = rat ? b->Weight(i) : 1.0;
      // Poles are multiplied by their weight to give the homogeneous form that bcurve_from_form
      // divides out: pole (1, 2, 3) with weight 2 is written as 2, 4, 6, 2.
      double* o = v + static_cast<size_t>(i - 1) * dim;
      o[0] = p.X() * w;
      o[1] = p.Y() * w;
      o[2] = p.Z() * w;
      if (rat) o[3] = w;
    }
    for (int i = 1; i <= nk; ++i) {
      m[i - 1] = b->Multiplicity(i);
      k[i - 1] = b->Knot(i);
    }
    *sf = VX_BCURVE_sf_s{b->Degree(), n, dim, rat, v, VX_BCURVE_form_unset_c, nk, m, k, VX_knot_unset_c,
                         b->IsPeriodic(), b->IsClosed(), VX_self_int_unset_c};
  });
}

// Builds the parameter list first, then picks one of three constructions: open with optional
// derivative conditions, periodic with given parameters, or periodic without. A missing or
// non-positive degree means cubic.
int VX_BCURVE_create_spline(int n_points, const VX_VECTOR_s* points, const double* params,
                            const VX_BCURVE_create_spline_o_s* options, int* bcurve, int* fault) {
  VX_WRITE({
    need(bcurve);
    *bcurve = 0;
    if (fault) *fault = VX_BCURVE_fault_no_fault_c;
    if (n_points < 2 || !points) fail(VX_ERROR_bad_value);
    bool periodic = options && options->is_periodic;
    int degree = options && options->degree > 0 ? options->degree : 3;
    if (degree > 3) fail(VX_ERROR_bad_value);
    // Parameters: as given (increasing), else by chord length from 0 to 1.
    std::vector<double> t(n_points);
    if (params) {
      for (int i = 0; i < n_points; ++i) {
        if (i > 0 && !(params[i] > params[i - 1])) fail(VX_ERROR_bad_value);
        t[i] = params[i];
      }
    } else {
      t[0] = 0.0;
      for (int i = 1; i < n_points; ++i) {
        double d = pnt(points[i]).Distance(pnt(points[i - 1]));
        // Coincident neighbours would give two equal parameters and so two equations for the same
        // place on the curve.
        if (!(d > kPrecision)) fail(VX_ERROR_bad_value);
        t[i] = t[i - 1] + d;
      }
      // Dividing in place works because the divisor is the last element and is itself changed
      // last. Chords of 1 and 3 give 0, 1, 4 and then 0, 0.25, 1.
      for (double& v : t) v /= t.back();
    }
    std::vector<std::pair<int, VX_VECTOR_s>> derivs;
    if (options && options->n_derivs > 0) {
      if (!options->deriv_indices || !options->derivs) fail(VX_ERROR_bad_value);
      for (int k = 0; k < options->n_derivs; ++k) {
        int idx = options->deriv_indices[k];
        if (idx < 0 || idx >= n_points) fail(VX_ERROR_bad_value);
        // Derivatives are taken with respect to t, so their length matters as well as their
        // direction. With chord-length parameters, a straight run 4 units long has a derivative of
        // length 4.
        derivs.emplace_back(idx, options->derivs[k]);
      }
    }
    Handle(Geom_BSplineCurve) c;
    if (periodic) {
      // Closed through its points: the first point is not repeated at the end.
      if (!derivs.empty()) fail(VX_ERROR_bad_value);
      if (params) {
        double close = options->period_end;
        // A period end that does not lie beyond the last parameter is replaced by one average step
        // past it: parameters 0, 1, 2, 3 close at 4.
        if (!(close > t[n_points - 1]))
          close = t[n_points - 1] + (n_points > 1 ? (t[n_points - 1] - t[0]) / (n_points - 1) : 1.0);
        c = interpolate_periodic(n_points, points, t.data(), close, degree);
      } else {
        // Without parameters the closing chord counts too: leave them to the interpolation.
        Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n_points);
        // The list t is not passed on here, but building it has already refused coincident
        // neighbours.
        for (int i = 0; i < n_points; ++i) pts->SetValue(i + 1, pnt(points[i]));
        GeomAPI_Interpolate ip(pts, true, kOccTol);
        ip.Perform();
        if (!ip.IsDone()) fail(VX_ERROR_general_failure);
        c = ip.Curve();
      }
    } else {
      c = interpolate(n_points, points, t.data(), degree, derivs);
    }
    *bcurve = make_curve(c);
  });
}

// Results are listed in the order found, not sorted along either curve; entry i of each array
// describes the same point. For collinear segments covering x from 0 to 10 and from 5 to 15, the
// end tests report x = 10 and then x = 5, the two ends of the overlap.
int VX_CURVE_intersect_curve(int curve_1, VX_INTERVAL_s bounds_1, int curve_2, VX_INTERVAL_s bounds_2,
                             int* n_intersections, VX_VECTOR_s** points, double** params_1, double** params_2) {
  VX_READ({
    need(n_intersections);
    *n_intersections = 0;
    if (points) *points = nullptr;
    if (params_1) *params_1 = nullptr;
    if (params_2) *params_2 = nullptr;
    const Record& a = get(curve_1, Kind::Curve);
    const Record& b = get(curve_2, Kind::Curve);
    if (!(bounds_1.high >= bounds_1.low) || !(bounds_2.high >= bounds_2.low)) fail(VX_ERROR_bad_value);
    const double tol = 10.0 * kOccTol;
    std::vector<VX_VECTOR_s> ps;
    std::vector<double> t1, t2;
    auto add = [&](const gp_Pnt& p, double u, double v) {
      // A point already found within tol is dropped, and the parameters recorded first are kept.
      // This matters because a touch at an end can be found by the extrema and again by the end
      // tests.
      for (const VX_VECTOR_s& q : ps)
        if (pnt(q).Distance(p) <= tol) return;
      ps.push_back(out(p));
      t1.push_back(u);
      t2.push_back(v);
    };
    // Meeting points inside both intervals: the nearest points of the curves
    // where they touch, and the ends of either lying on the other (which also
    // gives the ends of an overlap).
    GeomAPI_ExtremaCurveCurve ext(a.curve, b.curve, bounds_1.low, bounds_1.high, bounds_2.low, bounds_2.high);
    if (!ext.Extrema().IsParallel()) {
      for (int i = 1; i <= ext.NbExtrema(); ++i) {
        // An extremum is merely a locally nearest or farthest pair, so it counts as a meeting only
        // when its distance is within tol.
        if (ext.Distance(i) > tol) continue;
        gp_Pnt p, q;
        ext.Points(i, p, q);
        double u = 0.0, v = 0.0;
        ext.Parameters(i, u, v);
        add(p, u, v);
      }
    }
    auto ends_on = [&](const Handle(Geom_Curve)& from, const VX_INTERVAL_s& fb, const Handle(Geom_Curve)& onto,
                       const VX_INTERVAL_s& ob, bool first) {
      for (double t : {fb.low, fb.high}) {
        const gp_Pnt p = from->Value(t);
        GeomAPI_ProjectPointOnCurve proj(p, onto, ob.low, ob.high);
        // No perpendicular foot within the other interval means this end contributes nothing.
        if (proj.NbPoints() == 0 || proj.LowerDistance() > tol) continue;
        const double s = proj.LowerDistanceParameter();
        // Whichever curve the end came from, the parameter on curve_1 is stored first.
        if (first)
          add(p, t, s);
        else
          add(p, s, t);
      }
    };
    ends_on(a.curve, bounds_1, b.curve, bounds_2, true);
    ends_on(b.curve, bounds_2, a.curve, bounds_1, false);
    if (points) *points = copy_array(ps);
    if (params_1) *params_1 = copy_array(t1);
    if (params_2) *params_2 = copy_array(t2);
    *n_intersections = static_cast<int>(ps.size());
  });
}

}  // extern "C"
