// Sampled root search: bracketing by sign changes and minima of |f|, refined
// by Brent's method and by golden sections.

#include "roots.h"

#include <algorithm>
#include <cmath>

#include "curvefab/composite.h"
#include "curvefab/tolerances.h"

namespace pgs_detail {

namespace {

// Brent's method on a bracket [a, b] with f(a) f(b) < 0.
double Brent(const std::function<double(double)>& f, double a, double b, double fa, double fb) {
  // b is the current estimate and a the one before; c keeps the root bracketed with b. d is the
  // current step and e the earlier one that limits interpolation.
  double c = a, fc = fa, d = b - a, e = d;
  for (int i = 0; i < 100; ++i) {
    // When b and c fall on the same side of zero, the root lies between a and b, so c goes back to
    // a.
    if ((fb > 0) == (fc > 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    // Keeps the smaller |f| in b, the value that is returned.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol = 2e-16 * std::fabs(b) + 1e-15, m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0.0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      // Two distinct points allow only a secant step, three an inverse quadratic one. Secant
      // example: a = c = 0, b = 1, fa = -2, fb = 1 give p = 0.5 and q = 1.5; q turns negative
      // below, d = -1/3 and b moves to 2/3.
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0) q = -q;
      else p = -p;
      // Interpolation is taken only if it stays within three quarters of the way to c and under
      // half of the earlier step e; otherwise the bracket is bisected.
      if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m;
        e = m;
      }
    } else {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    // A step of at least tol, towards c, keeps the iteration from stalling beside the root.
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = f(b);
  }
  return b;
}

// The minimum of |f| on [a, b] by golden sections.
double Golden(const std::function<double(double)>& f, double a, double b) {
  // With g about 0.618, g * g = 1 - g, so one inner point serves again after each cut and a pass
  // costs one evaluation. This relies on |f| having a single dip in [a, b].
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double x1 = b - g * (b - a), x2 = a + g * (b - a);
  double f1 = std::fabs(f(x1)), f2 = std::fabs(f(x2));
  for (int i = 0; i < 80 && b - a > 1e-15 * std::max(1.0, std::fabs(a)); ++i) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - g * (b - a);
      f1 = std::fabs(f(x1));
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + g * (b - a);
      f2 = std::fabs(f(x2));
    }
  }
  return 0.5 * (a + b);
}

}  // namespace

std::vector<double> SampleParameters(const csf::IParametricCurve& curve, int per_piece) {
  const csf::Interval d = curve.GetInterval();
  std::vector<double> breaks{d.Left(), d.Right()};
  if (const auto* c = dynamic_cast<const csf::SmartCompositeCurve*>(&curve)) {
    // Member joints of the natural range, over every period the domain spans.
    const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(c);
    const bool periodic = e && e->IsPeriodic();
    // The natural range has period 1. A window [0.5, 2.5] gives k from 0 to 3, and a member over
    // [0, 0.4] adds 1, 1.4, 2 and 2.4.
    const int k0 = periodic ? static_cast<int>(std::floor(d.Left())) : 0;
    const int k1 = periodic ? static_cast<int>(std::ceil(d.Right())) : 0;
    for (int k = k0; k <= k1; ++k)
      for (int i = 0; i < c->MemberCount(); ++i) {
        const csf::Interval r = c->MemberRange(i);
        for (double t : {r.Left() + k, r.Right() + k})
          if (t > d.Left() && t < d.Right()) breaks.push_back(t);
      }
    // Extensions beyond the natural range are pieces of their own.
    for (double t : {0.0, 1.0})
      if (!periodic && t > d.Left() && t < d.Right()) breaks.push_back(t);
  }
  // Neighbouring members both supply their shared joint, and std::unique merges only adjacent
  // values, so sorting comes first.
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end(),
                           [&](double a, double b) { return b - a <= csf::Tolerances::getKnotTol() * d.Length(); }),
               breaks.end());
  std::vector<double> samples;
  // Each piece gives its left end and inner steps, not its right end, so joints are not doubled:
  // breaks 0, 0.5, 1 with per_piece 2 give 0, 0.25, 0.5, 0.75, then 1 from the line below.
  for (size_t i = 0; i + 1 < breaks.size(); ++i)
    for (int k = 0; k < per_piece; ++k) samples.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * k / per_piece);
  samples.push_back(breaks.back());
  return samples;
}

std::vector<double> SampledRoots(const std::function<double(double)>& f, const std::vector<double>& samples,
                                 double tolerance, bool touching) {
  const size_t n = samples.size();
  std::vector<double> v(n), roots;
  for (size_t k = 0; k < n; ++k) v[k] = f(samples[k]);
  // A sign change across a jump also forms a bracket; Brent then closes in on the jump, where |f|
  // stays large and is rejected here.
  const auto accept = [&](double t) {
    if (std::fabs(f(t)) <= tolerance) roots.push_back(t);
  };
  for (size_t k = 0; k < n; ++k) {
    // An exact zero is taken directly and kept out of the brackets on both sides, as Brent needs
    // ends of opposite sign.
    if (v[k] == 0.0) {
      roots.push_back(samples[k]);
      continue;
    }
    if (k + 1 < n && v[k + 1] != 0.0 && (v[k] > 0) != (v[k + 1] > 0))
      accept(Brent(f, samples[k], samples[k + 1], v[k], v[k + 1]));
    // For (t - 0.52)^2 sampled at 0.4, 0.5 and 0.6, the middle value 0.0004 is lowest with no sign
    // change, so [0.4, 0.6] is searched and yields about 0.52.
    if (touching && k > 0 && k + 1 < n && std::fabs(v[k]) <= std::fabs(v[k - 1]) &&
        std::fabs(v[k]) <= std::fabs(v[k + 1]) && (v[k - 1] > 0) == (v[k] > 0) && (v[k + 1] > 0) == (v[k] > 0))
      accept(Golden(f, samples[k - 1], samples[k + 1]));
  }
  std::sort(roots.begin(), roots.end());
  const double span = n > 1 ? samples.back() - samples.front() : 1.0;
  // Equal neighbouring samples can both start a search and find the same minimum, so close roots
  // collapse to the first.
  const double merge = std::max(1e-9 * span, csf::Tolerances::getKnotTol());
  roots.erase(std::unique(roots.begin(), roots.end(), [&](double a, double b) { return b - a <= merge; }), roots.end());
  return roots;
}

bool FirstSampledRoot(const std::function<double(double)>& f, const std::vector<double>& samples, double tolerance,
                      double* root) {
  const size_t n = samples.size();
  if (n == 0) return false;
  double v = f(samples[0]);
  for (size_t k = 0; k < n; ++k) {
    if (v == 0.0) {
      *root = samples[k];
      return true;
    }
    // The last sample has had its zero test by now but has no interval after it.
    if (k + 1 == n) break;
    const double next = f(samples[k + 1]);
    if (next != 0.0 && (v > 0) != (next > 0)) {
      const double t = Brent(f, samples[k], samples[k + 1], v, next);
      // A rejected crossing does not end the scan; *root is written only on success.
      if (std::fabs(f(t)) <= tolerance) {
        *root = t;
        return true;
      }
    }
    v = next;
  }
  return false;
}

}  // namespace pgs_detail
