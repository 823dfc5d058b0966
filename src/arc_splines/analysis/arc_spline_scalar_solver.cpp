// Scalar functions of one variable and roots on a bracketing interval.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_scalar.h"
#include "foundry/error_kit.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_formulas.h"

using namespace arcspl;

namespace {

// Finds a root of a polynomial or of a curve-based function on an interval whose end values do not
// share a sign. The public solver checks the interval, may scale the polynomial, and passes on to
// scalar_solve, which evaluates both ends and runs bisection, false position, Newton or a
// bracketing interpolation. The methods evaluate through scalar_at, so an ordinary raised error
// becomes a status instead of leaving the solver. The root is written only with status 0 or -1.
constexpr double kScalarZero = 1e-10;

// f at x; false when the evaluation fails, also by a raised error, which
// ends here unreported (a user abort, the severe codes and internal errors go
// on).
bool scalar_at(const ARC_SPLINE_scalar_function1_s* f, int order, double x, ARC_SPLINE_scalar_value_s* v) {
  int st = 1;
  const int raised =
      Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { ARC_SPLINE_eval_scalar_function1(f, order, x, v, &st); },
                                       {.reports = Vorn::Error::reports_none});
  return raised == 0 && st == 0;
}

int scalar_sign(double v) { return ARC_SPLINE_ask_sign_of_var(v, kScalarZero); }

void scalar_solve(const ARC_SPLINE_scalar_function1_s* f, double lo, double hi, double tol, double guess,
                  int use_guess, int limit, int method, double* root, int* status);

// Halves the bracket until its half width is within tol. On [0, 1] with tol 0.1 the half widths
// are 0.5, 0.25, 0.125 and 0.0625, so the fourth pass returns. A failed evaluation gives 4, a
// spent limit 6.
int scalar_bisection(const ARC_SPLINE_scalar_function1_s* f, double lo, double hi, double fhi, double tol, int limit,
                     double* root) {
  for (int i = 1; i <= limit; ++i) {
    const double mid = 0.5 * (hi + lo);
    ARC_SPLINE_scalar_value_s v;
    if (!scalar_at(f, 0, mid, &v)) return 4;
    if (hi - mid <= tol) {
      *root = mid;
      return 0;
    }
    // The end whose sign matches the midpoint's is replaced, which keeps the sign change inside;
    // fhi has to move along with hi for the next comparison.
    if (scalar_sign(fhi) * scalar_sign(v.value) > 0) hi = mid, fhi = v.value;
    else lo = mid;
  }
  return 6;
}

int scalar_false_position(const ARC_SPLINE_scalar_function1_s* f, double lo, double flo, double hi, double fhi,
                          double tol, int limit, double* root) {
  // An end that already is a root: the secant through two near-zero values
  // would divide by almost nothing.
  if (std::fabs(flo) <= kScalarZero) {
    *root = lo;
    return 0;
  }
  if (std::fabs(fhi) <= kScalarZero) {
    *root = hi;
    return 0;
  }
  // One bracket width beyond hi, so the step test cannot pass on the first pass unless the bracket
  // itself is no wider than tol.
  double previous = 2.0 * hi - lo;
  for (int i = 1; i <= limit; ++i) {
    // Where the secant through both ends crosses zero: lo 0 with value -1 and hi 2 with value 3
    // give 2 - 2/4 * 3 = 0.5. The end values have opposite signs and exceed kScalarZero in size,
    // so their difference is not zero.
    const double u = hi - (hi - lo) / (fhi - flo) * fhi;
    ARC_SPLINE_scalar_value_s v;
    if (!scalar_at(f, 0, u, &v)) return 4;
    if (scalar_sign(v.value) * scalar_sign(fhi) > 0) hi = u, fhi = v.value;
    else lo = u, flo = v.value;
    if (std::fabs(u - previous) <= tol || std::fabs(v.value) <= kScalarZero) {
      *root = u;
      return 0;
    }
    previous = u;
  }
  return 7;
}

// Brent's method: b is the best estimate, a the one before it, and c the end across the root from
// b. d is the current step and e the one before, which decides whether interpolation is still
// making progress.
int scalar_brent(const ARC_SPLINE_scalar_function1_s* f, double lo, double flo, double hi, double fhi, double tol,
                 int limit, double* root) {
  double a = lo, b = hi, c = hi, fa = flo, fb = fhi, fc = fhi, d = hi - lo, e = d;
  for (int i = 1; i <= limit; ++i) {
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) c = a, fc = fa, e = d = b - a;
    // Swaps so that b holds the smaller value; the tests and the returned root below rely on it.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol1 = 2e-8 * std::fabs(b) + 0.5 * tol, xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || std::fabs(fb) <= kScalarZero) {
      *root = b;
      return 0;
    }
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      // With only two distinct points the step comes from a secant; with three it comes from
      // inverse quadratic interpolation.
      if (std::fabs(a - c) <= 1e-10) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      // Moves the sign of the step into q, so that the acceptance test can compare with a p that
      // is not negative.
      if (p > 0) q = -q;
      p = std::fabs(p);
      // The interpolated step p/q must stay within about three quarters of the way from b to c and
      // below half the earlier step e; otherwise the bracket is halved. With b at 1 and c at 3, xm
      // is 1 and the step is limited to 1.5 less half of tol1.
      if (2.0 * p < std::min(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b, fa = fb;
    // Moves by at least tol1 towards c, since a smaller step would not tell the new estimate from
    // the old one.
    b += std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
    ARC_SPLINE_scalar_value_s v;
    if (!scalar_at(f, 0, b, &v)) return 4;
    fb = v.value;
  }
  return 10;
}

void scalar_solve(const ARC_SPLINE_scalar_function1_s* f, double lo, double hi, double tol, double guess,
                  int use_guess, int limit, int method, double* root, int* status) {
  ARC_SPLINE_scalar_value_s vl, vh;
  if (!scalar_at(f, 0, lo, &vl) || !scalar_at(f, 0, hi, &vh)) {
    *status = 4;
    return;
  }
  if (scalar_sign(vh.value) * scalar_sign(vl.value) > 0) {
    *status = 5;
    return;
  }
  // A limit of 0 asks for the number of halvings that bisection needs: a width of 1 with tol 0.1
  // gives log2(10) + 1 = 4.32, cut to 4.
  if (limit == 0) limit = static_cast<int>(std::log10((hi - lo) / tol) / std::log10(2.0) + 1);
  double x = 0.0;
  switch (method) {
    case 1:
      *status = scalar_bisection(f, lo, hi, vh.value, tol, limit, &x);
      break;
    case 2:
      *status = limit < 1 ? 7 : scalar_false_position(f, lo, vl.value, hi, vh.value, tol, limit, &x);
      break;
    case 3: {
      // Newton starts from the caller's guess only when use_guess is 1, otherwise from the middle
      // of the interval.
      double xn = use_guess == 1 ? guess : 0.5 * (hi + lo);
      for (int i = 1; i <= limit; ++i) {
        ARC_SPLINE_scalar_value_s v;
        if (!scalar_at(f, 1, xn, &v)) {
          *status = 4;
          return;
        }
        if (std::fabs(v.value) <= kScalarZero) {
          *root = xn;
          *status = 0;
          return;
        }
        // A nearly flat derivative would throw the next estimate far off, so the loop ends and
        // bisection takes over, as it also does after a spent limit.
        if (std::fabs(v.first) <= kScalarZero) break;
        const double x1 = xn - v.value / v.first;
        if (std::fabs(x1 - xn) <= tol) {
          *root = x1;
          *status = 0;
          return;
        }
        xn = x1;
      }
      int st = 0;
      // Bisection derives its own limit from the 0 passed here. Status -1 tells the caller that
      // the root came from this fallback, and 9 that the fallback failed too.
      scalar_solve(f, lo, hi, tol, 0.0, 0, 0, 1, &x, &st);
      *status = st == 0 ? -1 : 9;
      if (st == 0) *root = x;
      return;
    }
    case 4:
      *status = scalar_brent(f, lo, vl.value, hi, vh.value, tol, limit, &x);
      break;
    default:
      *status = 11;
      return;
  }
  if (*status == 0) *root = x;
}

}  // namespace

extern "C" {

void ARC_SPLINE_eval_scalar_function1(const ARC_SPLINE_scalar_function1_s* function, int order, double x,
                                      ARC_SPLINE_scalar_value_s* result, int* status) {
  *status = 0;
  *result = ARC_SPLINE_scalar_value_s{0, 0, 0};
  if (!function || !function->data || (function->kind != 1 && function->kind != 2)) {
    *status = 1;
    return;
  }
  if (function->kind == 1) {
    const auto* p = static_cast<const ARC_SPLINE_scalar_poly_s*>(function->data);
    const double u = x - p->shift;
    double v = 0.0, d1 = 0.0, d2 = 0.0;
    // Horner for the value and both derivatives at once.
    for (int k = p->degree; k >= 0; --k) {
      // The highest derivative goes first because each line needs the value from before this pass.
      // For coefficients -2, 0, 1 at u = 3 the loop ends with value 7, first derivative 6 and
      // second derivative 2.
      d2 = d2 * u + 2.0 * d1;
      d1 = d1 * u + v;
      v = v * u + p->coefficients[k];
    }
    result->value = v;
    if (order >= 1) result->first = d1;
    if (order >= 2) result->second = d2;
    return;
  }
  const auto* c = static_cast<const ARC_SPLINE_scalar_curve_fn_s*>(function->data);
  double e[9];
  if (!c->curve || !c->point || !c->vector || evcrve(c->curve, 2, x, e) != 0) {
    *status = 1;
    return;
  }
  double t[3], w[3], q[3];
  VEC3_unitize(e + 3, 1e-10, nullptr, t);
  Vorn::Math::difference(e, Vorn::Math::xyz(*c->point), w);
  Vorn::Math::difference(Vorn::Math::xyz(*c->vector), t, q);
  // The function is the dot product of the given vector less the unit tangent with the offset from
  // the given point to the curve. It is zero where the two are perpendicular or either vanishes.
  result->value = Vorn::Math::dot(q, w);
  // Methods that need values only stop here and so do not depend on the curvature evaluation,
  // which can raise.
  if (order < 1) return;
  static const double kTols[3] = {1e-10, 0.05, 1e-10};
  double tangent[3], normal[3], binormal[3], centre[3], curvature = 0, torsion = 0;
  int straight = 0, failed = 0;
  OPTCRV_complementary_curv_eval(0, kTols, e, tangent, &straight, normal, binormal, &curvature, centre, &torsion,
                                 &failed);
  if (failed) ARCSPL_RAISE(kDataOps, "The call to OPTCRV_complementary_curv_eval failed.");
  result->first = Vorn::Math::dot(q, e + 3) - curvature * Vorn::Math::dot(normal, w);
}

void ARC_SPLINE_scalar_eqt_solver(const ARC_SPLINE_scalar_function1_s* function, const double interval[2], double tol,
                                  double guess, int use_guess, int limit, int method, int normalise, double* root,
                                  int* status) {
  *status = 0;
  const double lo = interval[0], hi = interval[1];
  if (lo > hi || tol < 1e-10) {
    *status = 1;
    return;
  }
  if (normalise == 1 && function && function->kind == 1 && function->data) {
    auto* p = static_cast<ARC_SPLINE_scalar_poly_s*>(function->data);
    double n2 = 0.0;
    // Scaling to unit norm leaves the roots in place but makes kScalarZero independent of the
    // polynomial's size: 3 and 4 become 0.6 and 0.8. The division works on the caller's
    // coefficients, which stay scaled after the call.
    for (int k = 0; k <= p->degree; ++k) n2 += p->coefficients[k] * p->coefficients[k];
    const double n = std::sqrt(n2);
    if (n < 1e-20) {
      *status = 2;
      return;
    }
    for (int k = 0; k <= p->degree; ++k) p->coefficients[k] /= n;
  }
  scalar_solve(function, lo, hi, tol, guess, use_guess, limit, method, root, status);
}

}  // extern "C"
