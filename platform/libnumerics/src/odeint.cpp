// Adaptive Cash-Karp Runge-Kutta integration with step control, and the
// parabolic derivative of three points.

#include "numerics/odeint.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes the stack arrays here and in CashKarp, so NR_odeint must refuse a larger n before copying.
constexpr int kMaxVars = 16;
// Counts accepted steps; retries with a smaller h inside one step are not counted.
constexpr int kMaxSteps = 10000;

// One Cash-Karp step of size h: yout and the error estimate yerr.
int CashKarp(int n, const double* y, const double* dydx, double x, double h, double* yout, double* yerr,
             NR_derivs_f derivs, void* user) {
  // The a values place the stages, the b values mix earlier slopes, the c values weight the
  // fifth-order result, and the dc values are its weights minus the embedded fourth-order ones.
  static const double a2 = 0.2, a3 = 0.3, a4 = 0.6, a5 = 1.0, a6 = 0.875;
  static const double b21 = 0.2, b31 = 3.0 / 40.0, b32 = 9.0 / 40.0, b41 = 0.3, b42 = -0.9, b43 = 1.2;
  static const double b51 = -11.0 / 54.0, b52 = 2.5, b53 = -70.0 / 27.0, b54 = 35.0 / 27.0;
  static const double b61 = 1631.0 / 55296.0, b62 = 175.0 / 512.0, b63 = 575.0 / 13824.0,
                      b64 = 44275.0 / 110592.0, b65 = 253.0 / 4096.0;
  static const double c1 = 37.0 / 378.0, c3 = 250.0 / 621.0, c4 = 125.0 / 594.0, c6 = 512.0 / 1771.0;
  static const double dc1 = c1 - 2825.0 / 27648.0, dc3 = c3 - 18575.0 / 48384.0, dc4 = c4 - 13525.0 / 55296.0,
                      dc5 = -277.0 / 14336.0, dc6 = c6 - 0.25;
  double ak2[kMaxVars], ak3[kMaxVars], ak4[kMaxVars], ak5[kMaxVars], ak6[kMaxVars], t[kMaxVars];
  for (int i = 0; i < n; ++i) t[i] = y[i] + b21 * h * dydx[i];
  if (const int c = derivs(0, x + a2 * h, t, ak2, user)) return c;
  for (int i = 0; i < n; ++i) t[i] = y[i] + h * (b31 * dydx[i] + b32 * ak2[i]);
  if (const int c = derivs(0, x + a3 * h, t, ak3, user)) return c;
  for (int i = 0; i < n; ++i) t[i] = y[i] + h * (b41 * dydx[i] + b42 * ak2[i] + b43 * ak3[i]);
  if (const int c = derivs(0, x + a4 * h, t, ak4, user)) return c;
  for (int i = 0; i < n; ++i) t[i] = y[i] + h * (b51 * dydx[i] + b52 * ak2[i] + b53 * ak3[i] + b54 * ak4[i]);
  if (const int c = derivs(0, x + a5 * h, t, ak5, user)) return c;
  for (int i = 0; i < n; ++i)
    t[i] = y[i] + h * (b61 * dydx[i] + b62 * ak2[i] + b63 * ak3[i] + b64 * ak4[i] + b65 * ak5[i]);
  if (const int c = derivs(0, x + a6 * h, t, ak6, user)) return c;
  for (int i = 0; i < n; ++i) {
    yout[i] = y[i] + h * (c1 * dydx[i] + c3 * ak3[i] + c4 * ak4[i] + c6 * ak6[i]);
    // The gap between the two orders estimates the error without further calls to derivs.
    yerr[i] = h * (dc1 * dydx[i] + dc3 * ak3[i] + dc4 * ak4[i] + dc5 * ak5[i] + dc6 * ak6[i]);
  }
  return 0;
}

}  // namespace

extern "C" {

// Returns 0 on success, 1 for bad arguments, 2 when a retry falls below hmin, 3 when the steps run
// out, or any nonzero code from derivs. ystart changes only when x2 is reached. derivs receives -1
// once at the start, 0 for slopes and -2 after each accepted step.
int NR_odeint(double* ystart, int n, double x1, double x2, double eps, double h1, double hmin, int* good, int* bad,
              NR_derivs_f derivs, void* user) {
  if (good) *good = 0;
  if (bad) *bad = 0;
  if (n < 1 || n > kMaxVars || !ystart || !derivs) return 1;
  double y[kMaxVars], dydx[kMaxVars], yout[kMaxVars], yerr[kMaxVars];
  std::copy(ystart, ystart + n, y);
  double x = x1;
  const double span = x2 - x1;
  if (span == 0.0) return 0;
  // The sign comes from the span, so h1 may have either sign; zero means trying the whole span at
  // once.
  double h = std::copysign(std::fabs(h1) > 0.0 ? std::fabs(h1) : std::fabs(span), span);
  if (const int c = derivs(-1, x, y, dydx, user)) return c;
  for (int step = 0; step < kMaxSteps; ++step) {
    // Retries reuse this slope, since x and y move only on acceptance.
    if (const int c = derivs(0, x, y, dydx, user)) return c;
    // Clips a step that would pass x2, in either direction: from 0.9 towards 1 with h = 0.2, h
    // becomes 0.1.
    if ((x + h - x2) * (x + h - x1) > 0.0) h = x2 - x;
    // Shrink until the step meets the accuracy.
    while (true) {
      if (const int c = CashKarp(n, y, dydx, x, h, yout, yerr, derivs, user)) return c;
      double worst = 0.0;
      for (int i = 0; i < n; ++i) {
        // The error is relative to the value plus its change over the step; 1e-30 prevents
        // division by zero.
        const double scale = std::fabs(y[i]) + std::fabs(h * dydx[i]) + 1e-30;
        worst = std::max(worst, std::fabs(yerr[i] / scale));
      }
      worst /= eps;
      if (worst <= 1.0) {
        x += h;
        std::copy(yout, yout + n, y);
        if (good) ++*good;
        // Below 1.89e-4 the formula would exceed a factor of 5, so growth is capped there.
        h = worst > 1.89e-4 ? 0.9 * h * std::pow(worst, -0.2) : 5.0 * h;
        break;
      }
      if (bad) ++*bad;
      const double shrunk = 0.9 * h * std::pow(worst, -0.25);
      // Limits the cut to a tenth for either sign of h: worst = 16 gives 0.45 h, worst = 1e8 gives
      // 0.1 h.
      h = h >= 0.0 ? std::max(shrunk, 0.1 * h) : std::min(shrunk, 0.1 * h);
      if (std::fabs(h) < std::fabs(hmin)) return 2;
    }
    if (const int c = derivs(-2, x, y, dydx, user)) return c;
    if ((x - x2) * span >= 0.0) {
      std::copy(y, y + n, ystart);
      return 0;
    }
    // After an accepted step a small h is raised to hmin rather than treated as failure.
    if (std::fabs(h) < std::fabs(hmin)) h = std::copysign(std::fabs(hmin), span);
  }
  return 3;
}

// Differentiates the parabola through three points at node at, which is clamped to 0..2. The t
// values must strictly increase, otherwise d is untouched.
int h550(const double p0[3], const double p1[3], const double p2[3], const double t[3], int at, double d[3]) {
  const double h0 = t[1] - t[0], h1 = t[2] - t[1];
  if (!(h0 > 0.0) || !(h1 > 0.0)) return 1;
  const double x = t[at < 0 ? 0 : at > 2 ? 2 : at];
  // Lagrange basis derivatives at x.
  const double l0 = ((x - t[1]) + (x - t[2])) / ((t[0] - t[1]) * (t[0] - t[2]));
  // For t = 0, 1, 2 and at = 1 the weights are -0.5, 0, 0.5, the central difference.
  const double l1 = ((x - t[0]) + (x - t[2])) / ((t[1] - t[0]) * (t[1] - t[2]));
  const double l2 = ((x - t[0]) + (x - t[1])) / ((t[2] - t[0]) * (t[2] - t[1]));
  for (int i = 0; i < 3; ++i) d[i] = l0 * p0[i] + l1 * p1[i] + l2 * p2[i];
  return 0;
}

}  // extern "C"
