// Surface patches with a sub-domain, the adaptive loft knot refiner and the
// centre line of a blend surface.

#include "splinework/blend_patch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/dense.h"
#include "numerics/bspline_basis.h"

namespace Vorn::ModlMath {

// May change m_range: ends within 1e-10 of the surface's own range are moved exactly onto it
// before the range is tested. On a surface range of 0 to 1, an end at 1 + 5e-11 becomes 1 and
// passes, while 1.001 fails.
bool AbsSurfacePatch::ValidateSubDomain() {
  if (!m_surface) return false;
  double u[2], v[2];
  if (!m_surface->AskUvBox(u, v)) return false;
  const double* r = m_alongU ? u : v;
  for (double& end : m_range) {
    if (std::fabs(end - r[0]) <= 1e-10) end = r[0];
    if (std::fabs(end - r[1]) <= 1e-10) end = r[1];
  }
  // The sub-domain must run upwards, be longer than 1e-10 and lie inside the surface's range.
  return m_range[1] - m_range[0] > 1e-10 && m_range[0] >= r[0] && m_range[1] <= r[1];
}

KnotVector* AfbKnotVectorRefinerAdaptive::RefineKnotVector(int iteration, KnotVector& knots, int unused, int count,
                                                           const std::vector<CurveFitPnt*>& fitPoints) {
  KnotVector* refined = m_errors.RefineKnotVector(iteration, knots, unused, count, fitPoints);
  // The second refiner is asked only when the first returned a vector with no more knots than
  // before and there are points to work with. A null result is passed on as it is. The first
  // result is deleted before it is replaced, so the caller receives one vector to own.
  if (!refined || refined->getSize() > knots.getSize() || count <= 0) return refined;
  delete refined;
  return m_largest.RefineKnotVector(iteration, knots, unused, count, fitPoints);
}

namespace blend_patch_detail {

// The interpolant of the points at the parameters with a clamped knot
// vector of the degree (averaged interior knots); null when singular.
BSplineCurve* Interpolate(const std::vector<std::vector<double>>& points, const std::vector<double>& params,
                          int degree) {
  const int n = int(points.size());
  // n points can determine a degree of at most n - 1, so two points give a line whatever degree
  // was asked for.
  degree = std::min(degree, n - 1);
  if (degree < 1) return nullptr;
  std::vector<double> knots(size_t(degree + 1), params.front());
  // Each interior knot is the mean of degree consecutive parameters, which keeps the knots in step
  // with the samples. Parameters 0, 0.25, 0.5, 0.75, 1 at degree 3 give the single interior knot
  // 0.5, and 4 + 1 + 4 = 9 knots for five poles.
  for (int j = 1; j < n - degree; ++j) {
    double sum = 0;
    for (int i = j; i < j + degree; ++i) sum += params[size_t(i)];
    knots.push_back(sum / degree);
  }
  knots.insert(knots.end(), size_t(degree + 1), params.back());
  std::vector<double> a(size_t(n * n), 0.0), b(size_t(n * 3), 0.0);
  std::vector<double> ders(size_t(degree + 1));
  // Row r holds the basis values at parameter r, nonzero only in columns span - degree to span, so
  // the matrix times the poles gives the points.
  for (int r = 0; r < n; ++r) {
    const int span = NUM_bspline_find_span(n, degree + 1, knots.data(), params[size_t(r)], 0);
    NUM_bspline_basis_derivs(span, params[size_t(r)], degree + 1, knots.data(), 0, ders.data());
    for (int k = 0; k <= degree; ++k) a[size_t(r * n + span - degree + k)] = ders[size_t(k)];
    for (int c = 0; c < 3; ++c) b[size_t(r * 3 + c)] = points[size_t(r)][size_t(c)];
  }
  // The solution replaces the right-hand side, so b holds the poles from here on, three values
  // each.
  if (!Math::lu_solve_system(n, a.data(), 3, b.data(), Math::PivotTolerance{1e-14, 1e-300})) return nullptr;
  std::vector<std::vector<double>> poles(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) poles[size_t(r)] = {b[size_t(r * 3)], b[size_t(r * 3 + 1)], b[size_t(r * 3 + 2)]};
  return new BSplineCurve(KnotVector(degree, knots), ControlPolygon(poles));
}

}  // namespace blend_patch_detail

BlendCenterLine::BlendCenterLine(const BSplineSurface* surface, double fraction, bool cubic) {
  double u[2], v[2];
  if (!surface || !surface->AskUvBox(u, v)) return;
  const KnotVector& vk = surface->getVKnotVector();
  const int p = vk.getDegree(), nv = surface->getControlPolyhedron().getVNumCp();
  // Sample points: the v Greville abscissae, at least a dozen.
  const int count = std::max(nv, 12);
  std::vector<double> params;
  std::vector<std::vector<double>> points;
  for (int i = 0; i < count; ++i) {
    // The samples are evenly spaced over the v range: 12 of them on 0 to 1 are 1/11 apart, and
    // both ends are included.
    const double t = v[0] + (v[1] - v[0]) * i / (count - 1);
    std::vector<double> out;
    // The fraction picks one fixed u for the whole line, 0.5 being the middle of the u range. The
    // curve meets the surface at these samples and interpolates between them.
    if (!surface->Eval(u[0] + fraction * (u[1] - u[0]), t, {0}, {0}, out, nullptr)) return;
    params.push_back(t);
    points.push_back({out[0], out[1], out[2]});
  }
  m_curve = blend_patch_detail::Interpolate(points, params, cubic ? 3 : std::max(p, 1));
}

BlendCenterLine::~BlendCenterLine() { delete m_curve; }

bool BlendCenterLine::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  return m_curve && m_curve->evaluate(n, t, side, out);
}

void BlendCenterLine::GetInterval(double& start, double& end) const {
  // Set first so that without a curve the interval is 0 to 0.
  start = end = 0;
  if (m_curve) m_curve->GetInterval(start, end);
}

}  // namespace Vorn::ModlMath
