// A general matrix's Gaussian solve, joined kernel curves, the closest
// point on a curve, chord-length points and curve end constraints.

#include "splinework/curve_searches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/dense.h"
#include "splinework/vx_curves.h"

namespace Vorn::ModlMath {

namespace curve_searches_detail {

// Squared distance over at most three coordinates; ones missing from a are left out of the sum.
double Distance2(const std::vector<double>& a, const double p[3]) {
  double d = 0;
  for (int k = 0; k < 3 && k < int(a.size()); ++k) d += (a[size_t(k)] - p[k]) * (a[size_t(k)] - p[k]);
  return d;
}

}  // namespace curve_searches_detail

using namespace curve_searches_detail;

bool GeneralMatrix::GaussSolve(const std::vector<double>& b, std::vector<double>& x) const {
  if (m_rows != m_columns || int(b.size()) != m_rows || m_rows == 0) return false;
  // The solver overwrites its arguments, so it gets copies. This keeps the matrix reusable and
  // leaves x untouched on failure.
  std::vector<double> a = m_data, rhs = b;
  if (!Math::lu_solve_system(m_rows, a.data(), 1, rhs.data(), Math::PivotTolerance{1e-14, 1e-300})) return false;
  x = rhs;
  return true;
}

// Each curve takes one unit of the joint parameter: with four curves, t = 2.5 is the middle of the
// third. The whole part selects the curve and the rest is mapped to that curve's own interval.
bool VxConnectedCurves::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  if (m_curves.empty()) return false;
  // The clamp makes the final parameter, equal to the curve count, the end of the last curve.
  int i = std::clamp(int(std::floor(t)), 0, int(m_curves.size()) - 1);
  // At a joint side 1 asks for the curve that ends there, not the one that starts.
  if (side == 1 && i > 0 && t == double(i)) --i;
  const VxCurve curve(m_curves[size_t(i)]);
  double a = 0, b = 0;
  curve.GetInterval(a, b);
  const double scale = b - a;
  if (!curve.evaluate(n, a + (t - i) * scale, side, out)) return false;
  double f = 1;
  for (int k = 1; k <= n && k < int(out.size()); ++k) {
    // Chain rule: the k-th derivative is multiplied by the interval length to the power k, so an
    // interval of length 2 scales the second derivative by 4.
    f *= scale;
    for (double& c : out[size_t(k)]) c *= f;
  }
  return true;
}

void VxConnectedCurves::GetInterval(double& start, double& end) const {
  start = 0;
  end = double(m_curves.size());
}

// Takes the nearest of 65 even samples as the start for Newton steps, so the result is a local
// minimum near that sample. Returns false only without a curve or when a sample cannot be
// evaluated.
bool CrvClosestPntRefiner::QuickSearching(const double point[3], double& t, double* distance) const {
  if (!m_curve) return false;
  double a = 0, b = 0;
  m_curve->GetInterval(a, b);
  constexpr int kSamples = 64;
  double best = 1e300;
  std::vector<std::vector<double>> out;
  for (int i = 0; i <= kSamples; ++i) {
    const double s = a + (b - a) * i / kSamples;
    if (!m_curve->evaluate(0, s, 0, out)) return false;
    const double d = Distance2(out[0], point);
    if (d < best) best = d, t = s;
  }
  for (int step = 0; step < 30; ++step) {
    if (!m_curve->evaluate(2, t, 0, out)) break;
    // f is half the derivative of the squared distance and df the derivative of f; at a foot point
    // f is zero.
    double f = 0, df = 0;
    for (int k = 0; k < 3; ++k) {
      const double e = out[0][size_t(k)] - point[k];
      f += e * out[1][size_t(k)];
      df += out[1][size_t(k)] * out[1][size_t(k)] + e * out[2][size_t(k)];
    }
    // Without positive curvature of the distance a Newton step could head for a maximum, so the
    // current t is kept.
    if (!(df > 0)) break;
    const double next = std::clamp(t - f / df, a, b);
    if (std::fabs(next - t) <= 1e-14 * (1 + std::fabs(t))) break;
    t = next;
  }
  if (distance && m_curve->evaluate(0, t, 0, out)) *distance = std::sqrt(Distance2(out[0], point));
  return true;
}

// Searches forward only, from t0 to the end of the curve, for a change of sign in distance minus
// radius. The step is 1/64 of that stretch, which limits how close two crossings can be and still
// be told apart.
bool ChordLengthFinder::CircleIntersection(const double centre[3], double radius, double t0, double& t) const {
  if (!m_curve) return false;
  double a = 0, b = 0;
  m_curve->GetInterval(a, b);
  std::vector<std::vector<double>> out;
  const auto gap = [&](double s, double& g) {
    if (!m_curve->evaluate(0, s, 0, out)) return false;
    g = std::sqrt(Distance2(out[0], centre)) - radius;
    return true;
  };
  constexpr int kSamples = 64;
  double lo = t0, glo = 0;
  if (!gap(lo, glo)) return false;
  for (int i = 1; i <= kSamples; ++i) {
    const double hi = t0 + (b - t0) * i / kSamples;
    double ghi = 0;
    if (!gap(hi, ghi)) return false;
    // A sample exactly on the radius counts as a hit even when the distance has come down from
    // above.
    if ((glo < 0) != (ghi < 0) || ghi == 0) {
      double l = lo, h = hi;
      // Sixty halvings shrink the bracket to rounding level, so no tolerance is needed.
      for (int k = 0; k < 60; ++k) {
        const double m = 0.5 * (l + h);
        double gm = 0;
        if (!gap(m, gm)) return false;
        ((gm < 0) == (glo < 0) ? l : h) = m;
      }
      t = 0.5 * (l + h);
      return true;
    }
    lo = hi;
    glo = ghi;
  }
  return false;
}

// With the centre on the curve at t0 the distance starts at zero, below a positive chord, so the
// crossing found is where the curve leaves the sphere.
bool ChordLengthFinder::QuickSearching(double t0, double chord, double& t) const {
  std::vector<std::vector<double>> out;
  if (!m_curve || !m_curve->evaluate(0, t0, 0, out)) return false;
  const double centre[3] = {out[0][0], out[0][1], out[0][2]};
  return CircleIntersection(centre, chord, t0, t);
}

void CreateCurveEndpointConstraints(const AbsCurve* curve, int continuity,
                                    std::vector<ICurveContactConstraint*>& constraints) {
  AbsCurveEndpointConstraintBuilder(curve, continuity).GetConstraints(constraints);
}

}  // namespace Vorn::ModlMath
