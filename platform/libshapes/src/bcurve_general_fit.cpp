// Constrained interpolation for splines through points: the poles minimise
// the bending energy (the integral of the squared second derivative) among
// the B-curves that pass through the points and take the asked derivatives
// there, solved as one linear system with Lagrange multipliers.

#include "bcurve_general_fit.h"

#include <BSplCLib.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <math_Gauss.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "shapes/bcurve_general.h"

namespace Vorn {
namespace Shapes {

namespace {

double FitNorm(const double* a) { return std::sqrt(Vorn::Math::dot(a, a)); }
bool FitFinite(const double* a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

// One linear condition on the poles, per coordinate: the derivative of the
// order at the parameter equals the value.
struct FitRow {
  double t;
  int order;
  double value[3];
};

// Tangent the neighbours suggest at point i (parabola through three points).
void NeighbourTangent(const std::vector<SplineFitPoint>& p, const std::vector<double>& t, int i, double out[3]) {
  const int n = static_cast<int>(p.size());
  auto slope = [&](int a, int b, int k) { return (p[b].point[k] - p[a].point[k]) / (t[b] - t[a]); };
  for (int k = 0; k < 3; ++k) {
    if (n == 2) {
      out[k] = slope(0, 1, k);
      continue;
    }
    auto inner = [&](int j) {
      const double h0 = t[j] - t[j - 1], h1 = t[j + 1] - t[j];
      return (h1 * slope(j - 1, j, k) + h0 * slope(j, j + 1, k)) / (h0 + h1);
    };
    if (i == 0) out[k] = 2.0 * slope(0, 1, k) - inner(1);
    else if (i == n - 1) out[k] = 2.0 * slope(n - 2, n - 1, k) - inner(n - 2);
    else out[k] = inner(i);
  }
}

// Conditions of one point: its place and the derivatives its values ask.
int PointRows(const std::vector<SplineFitPoint>& p, const std::vector<double>& t, double speed, int i,
              std::vector<FitRow>* rows) {
  const SplineFitPoint& q = p[i];
  rows->push_back(FitRow{t[i], 0, {q.point[0], q.point[1], q.point[2]}});
  if (!q.hasTangent && !q.hasCurvature) return q.hasFlow ? BCURVE_ERR_bad_constraint : 0;
  if (q.hasFlow && !q.hasCurvature) return BCURVE_ERR_bad_constraint;
  double T[3], v = speed;
  if (q.hasTangent) {
    const double m = FitNorm(q.tangent);
    if (!(m > 1e-12)) return BCURVE_ERR_bad_constraint;
    for (int k = 0; k < 3; ++k) T[k] = q.tangent[k] / m;
    v = speed * m;
  } else {
    // Turned normal to the curvature, so that the curvature can be met.
    NeighbourTangent(p, t, i, T);
    const double c = FitNorm(q.curvature);
    if (c > 0) {
      const double along = Vorn::Math::dot(T, q.curvature) / (c * c);
      for (int k = 0; k < 3; ++k) T[k] -= along * q.curvature[k];
    }
    const double m = FitNorm(T);
    if (!(m > 1e-12)) return BCURVE_ERR_bad_constraint;
    for (int k = 0; k < 3; ++k) T[k] /= m;
  }
  rows->push_back(FitRow{t[i], 1, {v * T[0], v * T[1], v * T[2]}});
  if (!q.hasCurvature) return 0;
  // At constant speed v along T: C'' = v^2 K, K the curvature vector.
  double K[3];
  const double kt = Vorn::Math::dot(q.curvature, T);
  for (int k = 0; k < 3; ++k) K[k] = q.curvature[k] - kt * T[k];
  // A curvature along the tangent cannot bend the curve.
  const double c = FitNorm(q.curvature);
  if (c > 0 && FitNorm(K) < 1e-3 * c) return BCURVE_ERR_bad_constraint;
  rows->push_back(FitRow{t[i], 2, {v * v * K[0], v * v * K[1], v * v * K[2]}});
  if (!q.hasFlow) return 0;
  // With no change of speed and no torsion there: C''' = v^3 (F - |K|^2 T).
  double F[3];
  const double ft = Vorn::Math::dot(q.flow, T), kk = Vorn::Math::dot(K, K);
  for (int k = 0; k < 3; ++k) F[k] = q.flow[k] - ft * T[k] - kk * T[k];
  const double v3 = v * v * v;
  rows->push_back(FitRow{t[i], 3, {v3 * F[0], v3 * F[1], v3 * F[2]}});
  return 0;
}

// Flat knots: the chord parameters, each span cut into `pieces`, ends of
// multiplicity degree + 1.
std::vector<double> FitKnots(const std::vector<double>& t, int degree, int pieces) {
  std::vector<double> k(degree + 1, 0.0);
  for (size_t i = 0; i + 1 < t.size(); ++i)
    for (int j = 1; j <= pieces; ++j) {
      if (i + 2 == t.size() && j == pieces) break;
      k.push_back(t[i] + (t[i + 1] - t[i]) * j / pieces);
    }
  for (int j = 0; j <= degree; ++j) k.push_back(1.0);
  return k;
}

int Solve(const std::vector<double>& knots, int degree, const std::vector<FitRow>& rows, std::vector<double>* poles) {
  const int order = degree + 1;
  const int nk = static_cast<int>(knots.size());
  const int np = nk - order;
  const int nc = static_cast<int>(rows.size());
  TColStd_Array1OfReal flat(1, nk);
  for (int i = 0; i < nk; ++i) flat(i + 1) = knots[i];

  const int size = np + nc;
  math_Matrix kkt(1, size, 1, size, 0.0);
  math_Matrix second(1, 3, 1, order), third(1, 4, 1, order);
  // Bending energy by five-point Gauss quadrature over each knot span.
  static const double gx[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
  static const double gw[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                               0.2369268850561891};
  double emax = 0.0;
  for (int s = degree; s < np; ++s) {
    const double a = knots[s], b = knots[s + 1];
    if (!(b > a)) continue;
    for (int g = 0; g < 5; ++g) {
      const double x = 0.5 * (a + b) + 0.5 * (b - a) * gx[g], w = 0.5 * (b - a) * gw[g];
      int first = 0;
      if (BSplCLib::EvalBsplineBasis(2, order, flat, x, first, second) != 0) return BCURVE_ERR_bad_constraint;
      for (int r = 1; r <= order; ++r)
        for (int c = 1; c <= order; ++c) {
          const int i = first + r - 1, j = first + c - 1;
          if (i < 1 || j < 1 || i > np || j > np) continue;
          kkt(i, j) += w * second(3, r) * second(3, c);
        }
    }
  }
  for (int i = 1; i <= np; ++i)
    for (int j = 1; j <= np; ++j) emax = std::max(emax, std::fabs(kkt(i, j)));
  if (!(emax > 0)) return BCURVE_ERR_bad_constraint;
  for (int i = 1; i <= np; ++i)
    for (int j = 1; j <= np; ++j) kkt(i, j) /= emax;

  // Conditions, each row scaled to a largest entry of 1.
  std::vector<std::vector<double>> a(nc, std::vector<double>(np, 0.0));
  std::vector<double> rhs(3 * nc);
  for (int c = 0; c < nc; ++c) {
    int first = 0;
    if (BSplCLib::EvalBsplineBasis(3, order, flat, rows[c].t, first, third) != 0) return BCURVE_ERR_bad_constraint;
    double big = 0.0;
    for (int r = 1; r <= order; ++r) {
      const int i = first + r - 2;
      if (i < 0 || i >= np) continue;
      a[c][i] = third(rows[c].order + 1, r);
      big = std::max(big, std::fabs(a[c][i]));
    }
    if (!(big > 0)) return BCURVE_ERR_bad_constraint;
    for (int i = 0; i < np; ++i) {
      a[c][i] /= big;
      kkt(np + 1 + c, i + 1) = kkt(i + 1, np + 1 + c) = a[c][i];
    }
    for (int k = 0; k < 3; ++k) rhs[3 * c + k] = rows[c].value[k] / big;
  }

  math_Gauss lu(kkt, 1.0e-14);
  if (!lu.IsDone()) return BCURVE_ERR_bad_constraint;
  poles->assign(3 * np, 0.0);
  for (int k = 0; k < 3; ++k) {
    math_Vector b(1, size, 0.0), x(1, size, 0.0);
    for (int c = 0; c < nc; ++c) b(np + 1 + c) = rhs[3 * c + k];
    lu.Solve(b, x);
    for (int i = 0; i < np; ++i) (*poles)[3 * i + k] = x(i + 1);
  }
  // A nearly singular system shows in conditions it does not meet.
  for (int c = 0; c < nc; ++c)
    for (int k = 0; k < 3; ++k) {
      double got = 0.0;
      for (int i = 0; i < np; ++i) got += a[c][i] * (*poles)[3 * i + k];
      const double want = rhs[3 * c + k];
      if (!std::isfinite(got) || std::fabs(got - want) > 1e-8 * (1.0 + std::fabs(want)))
        return BCURVE_ERR_bad_constraint;
    }
  for (double x : *poles)
    if (!std::isfinite(x)) return BCURVE_ERR_bad_constraint;
  return 0;
}

}  // namespace

int FitSplineThroughPoints(const std::vector<SplineFitPoint>& points, BCURVE_DATA** out) {
  *out = nullptr;
  const int n = static_cast<int>(points.size());
  if (n < 2) return BCURVE_ERR_bad_points;
  bool flow = false;
  for (const SplineFitPoint& q : points) {
    if (!FitFinite(q.point)) return BCURVE_ERR_bad_points;
    if ((q.hasTangent && !FitFinite(q.tangent)) || (q.hasCurvature && !FitFinite(q.curvature)) ||
        (q.hasFlow && !FitFinite(q.flow)))
      return BCURVE_ERR_bad_constraint;
    flow = flow || q.hasFlow;
  }
  // Chord-length parameters.
  std::vector<double> t(n, 0.0);
  for (int i = 1; i < n; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = points[i].point[k] - points[i - 1].point[k];
    const double h = FitNorm(d);
    if (!(h > 1e-9)) return BCURVE_ERR_bad_points;
    t[i] = t[i - 1] + h;
  }
  const double length = t[n - 1];
  for (double& x : t) x /= length;
  t[n - 1] = 1.0;

  std::vector<FitRow> rows;
  for (int i = 0; i < n; ++i)
    if (int code = PointRows(points, t, length, i, &rows)) return code;

  const int degree = flow ? 4 : 3;
  const int count = static_cast<int>(rows.size());
  // Enough poles for every condition and some freedom to bend least.
  const int pieces = std::max(2, (count + 2 - degree + (n - 2)) / (n - 1) + 1);
  const std::vector<double> knots = FitKnots(t, degree, pieces);
  std::vector<double> xyz;
  int code = 0;
  try {
    code = Solve(knots, degree, rows, &xyz);
  } catch (const Standard_Failure&) {  // Open CASCADE found the conditions unsolvable
    code = BCURVE_ERR_bad_constraint;
  }
  if (code) return code;

  const int order = degree + 1, np = static_cast<int>(knots.size()) - order;
  auto* k = static_cast<double*>(SM_alloc(knots.size() * sizeof(double)));
  auto* q = static_cast<double*>(SM_alloc(4 * np * sizeof(double)));
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (int i = 0; i < np; ++i) {
    for (int j = 0; j < 3; ++j) q[4 * i + j] = xyz[3 * i + j];
    q[4 * i + 3] = 1.0;
  }
  *out = BCEV_from_nurb(order, np, k, q);
  if (!*out) {
    SM_free(k);
    SM_free(q);
    return BCURVE_ERR_bad_constraint;
  }
  return 0;
}

}  // namespace Shapes
}  // namespace Vorn
