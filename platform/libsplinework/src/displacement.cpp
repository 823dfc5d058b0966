// Shape functions, scodef displacement fields and displaced curves.

#include "splinework/displacement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numerics/dense.h"

namespace Vorn {
namespace ModlMath {

namespace {

// Builds displacement fields as weighted sums of shape functions and adds them to a base curve.
// The fall-off shapes turn a parameter into a distance from their centre, scaled by the width, and
// read a profile that drops from 1 at the centre to 0 at the edge. Scodef1DDisplacement solves for
// one weight vector per shape so that the sum meets the constraints, and keeps the weights until a
// wanted displacement changes. ProceduralDisplacementCurve maps its parameter onto [0, 1],
// evaluates the field there and adds it to the base, derivatives included.
constexpr double kZeroWidth = 1e-12;
constexpr double kSingularPivot = 1e-12;

// Distance from the centre, wrapped into [-0.5, 0.5) on a periodic shape.
double ShapeOffset(double t, double centre, bool periodic) {
  double d = t - centre;
  // With centre 0.1 and t = 0.9 the raw offset 0.8 becomes -0.2, the shorter way round a period of
  // 1.
  if (periodic) d -= std::floor(d + 0.5);
  return d;
}

// The dense n x n system with three right-hand sides by the LU with partial
// pivoting; false when a pivot falls below kSingularPivot.
bool SolveDense(int n, std::vector<double> a, std::vector<double>& rhs) {
  // The matrix is taken by value, so Solve still has its own copy intact for the fallback after a
  // failure. The solution replaces rhs.
  return Vorn::Math::lu_solve_system(n, a.data(), 3, rhs.data(), Vorn::Math::PivotTolerance{0.0, kSingularPivot});
}

}  // namespace

I1DShapeFunction::I1DShapeFunction(double centre, double width)
    : m_startWidth(width), m_endWidth(width), m_centre(centre) {}

I1DShapeFunction::~I1DShapeFunction() = default;

// All three slots are written whatever the order, so out needs room for three values even at order
// 0.
void I1DShapeFunction::Evaluate(double t, int order, double out[3]) const {
  out[0] = out[1] = out[2] = 0.0;
  const double d = ShapeOffset(t, m_centre, m_isPeriodic);
  const double w = d < 0.0 ? m_startWidth : m_endWidth;
  // A side without width is a spike: 1 at the centre, 0 elsewhere, no derivatives. The negated
  // test also catches a NaN width before the division.
  if (!(w > kZeroWidth)) {
    out[0] = std::fabs(d) <= kZeroWidth ? 1.0 : 0.0;
    return;
  }
  const double x = std::fabs(d) / w;
  double g[3] = {0.0, 0.0, 0.0};
  // Profile is entered from here only with x in [0, 1); from the edge outwards the zeros in g
  // stand.
  if (x < 1.0) Profile(x, g);
  out[0] = g[0];
  // Chain rule for x = |d| / w. The slope changes sign on the start side, while the second
  // derivative does not: a straight profile of width 0.25 rises at +4 before the centre and falls
  // at -4 after it.
  if (order >= 1) out[1] = (d < 0.0 ? -g[1] : g[1]) / w;
  if (order >= 2) out[2] = g[2] / (w * w);
}

double I1DShapeFunction::Value(double t) const {
  double out[3];
  Evaluate(t, 0, out);
  return out[0];
}

void CubicUniformBsplineBasis::Profile(double x, double g[3]) const {
  // The uniform cubic basis over [-2, 2] at y = 2x, divided by its peak 2/3.
  const double y = 2.0 * x;
  // Derivatives are with respect to x, so the factor 2 enters g[1] once and g[2] twice. The two
  // pieces meet at y = 1 with value 0.25, slope -1.5 and second derivative 6.
  if (y <= 1.0) {
    g[0] = (4.0 - 6.0 * y * y + 3.0 * y * y * y) / 4.0;
    g[1] = (-12.0 * y + 9.0 * y * y) / 2.0;
    g[2] = (-12.0 + 18.0 * y);
  } else {
    const double r = 2.0 - y;
    g[0] = r * r * r / 4.0;
    g[1] = -1.5 * r * r;
    g[2] = 6.0 * r;
  }
}

void BlendUsingCubicBsplineBasis::Profile(double x, double g[3]) const {
  // The slope is zero at both the centre and the edge. Two equal shapes one width apart add up to
  // 1 between their centres.
  g[0] = 1.0 - 3.0 * x * x + 2.0 * x * x * x;
  g[1] = -6.0 * x + 6.0 * x * x;
  g[2] = -6.0 + 12.0 * x;
}

void LinearShape::Profile(double x, double g[3]) const {
  g[0] = 1.0 - x;
  g[1] = -1.0;
  g[2] = 0.0;
}

// Constant 1 for every t; centre, width and period play no part.
void LinearTranslationShape::Evaluate(double, int, double out[3]) const {
  out[0] = 1.0;
  out[1] = out[2] = 0.0;
}

void LinearTranslationShape::Profile(double, double g[3]) const {
  g[0] = 1.0;
  g[1] = g[2] = 0.0;
}

Basic3DConcaveConvexFalloff::Basic3DConcaveConvexFalloff(double centre, double width, double k)
    : I1DShapeFunction(centre, width), m_k(k) {}

void Basic3DConcaveConvexFalloff::Profile(double x, double g[3]) const {
  // Below k = 1 the fall-off is straight; above, the exponent grows with k, so k = 5 gives (1 -
  // x)^2.
  const double e = m_k < 1.0 ? 1.0 : 1.0 + m_k / 5.0;
  const double r = 1.0 - x;
  g[0] = std::pow(r, e);
  g[1] = -e * std::pow(r, e - 1.0);
  // For exponents between 1 and 2 the last power is negative and grows without bound towards the
  // edge, which is why x must stay below 1.
  g[2] = e == 1.0 ? 0.0 : e * (e - 1.0) * std::pow(r, e - 2.0);
}

// Takes ownership of both side shapes. Either may be null, but they must be two separate objects,
// since the destructor deletes each.
HybridAsymmetricalShape::HybridAsymmetricalShape(double centre, double width, I1DShapeFunction* startShape,
                                                 I1DShapeFunction* endShape)
    : I1DShapeFunction(centre, width), m_startShape(startShape), m_endShape(endShape) {}

HybridAsymmetricalShape::~HybridAsymmetricalShape() {
  delete m_startShape;
  delete m_endShape;
}

void HybridAsymmetricalShape::Evaluate(double t, int order, double out[3]) const {
  const double d = ShapeOffset(t, GetCentre(), m_isPeriodic);
  const I1DShapeFunction* side = d < 0.0 ? m_startShape : m_endShape;
  if (side) {
    // The side shape gets the unshifted t and applies its own centre, widths and period; this
    // object's centre only decides which side is asked.
    side->Evaluate(t, order, out);
    return;
  }
  I1DShapeFunction::Evaluate(t, order, out);
}

void HybridAsymmetricalShape::Profile(double x, double g[3]) const {
  // Without a side shape: straight fall-off.
  g[0] = 1.0 - x;
  g[1] = -1.0;
  g[2] = 0.0;
}

IsoDisplacementConstraint::IsoDisplacementConstraint(double param, const double vector[3]) : m_param(param) {
  SetDisplacementVec(vector);
}

void IsoDisplacementConstraint::SetDisplacementVec(const double vector[3]) {
  for (int i = 0; i < 3; ++i) m_vector[i] = vector[i];
}

// Sorts an index list by parameter and applies it to both lists, so each constraint keeps its
// shape. Equal parameters keep their order, and entries beyond the shorter list stay where they
// are.
void SortConstraints(std::vector<IsoDisplacementConstraint*>& constraints, std::vector<I1DShapeFunction*>& shapes) {
  const size_t n = std::min(constraints.size(), shapes.size());
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return constraints[a]->GetParam() < constraints[b]->GetParam(); });
  std::vector<IsoDisplacementConstraint*> c(n);
  std::vector<I1DShapeFunction*> s(n);
  for (size_t i = 0; i < n; ++i) {
    c[i] = constraints[order[i]];
    s[i] = shapes[order[i]];
  }
  for (size_t i = 0; i < n; ++i) {
    constraints[i] = c[i];
    shapes[i] = s[i];
  }
}

I1DDisplacement::~I1DDisplacement() = default;

// The field takes over the objects behind both lists and deletes them in its destructor.
Scodef1DDisplacement::Scodef1DDisplacement(const std::vector<IsoDisplacementConstraint*>& constraints,
                                           const std::vector<I1DShapeFunction*>& shapes)
    : m_constraints(constraints), m_shapes(shapes) {}

Scodef1DDisplacement::~Scodef1DDisplacement() {
  for (auto* c : m_constraints) delete c;
  for (auto* s : m_shapes) delete s;
}

bool Scodef1DDisplacement::Solve() const {
  const int n = static_cast<int>(std::min(m_constraints.size(), m_shapes.size()));
  std::vector<double> wanted(static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) wanted[static_cast<size_t>(3 * i + c)] = m_constraints[static_cast<size_t>(i)]->GetDisplacementVec()[c];
  // The wanted displacements are the cache key: a vector changed through SetDisplacementVec leads
  // to a new solve at the next evaluation.
  if (!m_coefficients.empty() && wanted == m_solvedFor) return true;
  // a[i][j] = shape j at constraint i.
  std::vector<double> a(static_cast<size_t>(n * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      a[static_cast<size_t>(i * n + j)] =
          m_shapes[static_cast<size_t>(j)]->Value(m_constraints[static_cast<size_t>(i)]->GetParam());
  std::vector<double> rhs = wanted;
  if (!SolveDense(n, a, rhs)) {
    // Constraints at one parameter: the least-squares solution of smallest norm
    // of the damped normal equations.
    std::vector<double> ata(static_cast<size_t>(n * n), 0.0), atb(static_cast<size_t>(3 * n), 0.0);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        // The damping keeps the pivots above kSingularPivot. If two constraints share a parameter
        // where both shapes are 1 and ask for 1 and 3, each weight comes out near 1 and the sum
        // near 2, their mean.
        double v = r == c ? 1e-9 : 0.0;
        for (int k = 0; k < n; ++k) v += a[static_cast<size_t>(k * n + r)] * a[static_cast<size_t>(k * n + c)];
        ata[static_cast<size_t>(r * n + c)] = v;
      }
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < n; ++k)
          atb[static_cast<size_t>(r * 3 + c)] += a[static_cast<size_t>(k * n + r)] * wanted[static_cast<size_t>(k * 3 + c)];
    if (!SolveDense(n, ata, atb)) return false;
    rhs = atb;
  }
  m_coefficients = rhs;
  m_solvedFor = wanted;
  return true;
}

// Writes 3 * (order + 1) values, with derivative k at out[3 * k]. A field without constraints is a
// zero displacement, not a failure.
bool Scodef1DDisplacement::Evaluate(double s, int order, double* out) const {
  if (order < 0 || order > 2) return false;
  for (int i = 0; i < 3 * (order + 1); ++i) out[i] = 0.0;
  if (m_constraints.empty()) return true;
  if (!Solve()) return false;
  const size_t n = std::min(m_constraints.size(), m_shapes.size());
  for (size_t j = 0; j < n; ++j) {
    double v[3];
    m_shapes[j]->Evaluate(s, order, v);
    for (int k = 0; k <= order; ++k)
      for (int c = 0; c < 3; ++c) out[3 * k + c] += v[k] * m_coefficients[3 * j + static_cast<size_t>(c)];
  }
  return true;
}

ProceduralDisplacementCurve::ProceduralDisplacementCurve(I1DDisplacement* field, BSplineCurve* base)
    : m_field(field), m_base(base) {}

ProceduralDisplacementCurve::~ProceduralDisplacementCurve() {
  delete m_field;
  delete m_base;
}

bool ProceduralDisplacementCurve::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  if (!m_base || !m_base->evaluate(n, t, side, out)) return false;
  // The field has no derivatives above the second and d holds no more than three rows; without a
  // field the base result stands for any n.
  if (!m_field || n > 2) return m_field == nullptr;
  double u0 = 0.0, u1 = 0.0;
  m_base->GetInterval(u0, u1);
  const double span = u1 - u0;
  if (!(span > 0.0)) return false;
  double d[9];
  if (!m_field->Evaluate((t - u0) / span, n, d)) return false;
  double scale = 1.0;
  for (int k = 0; k <= n; ++k) {
    for (int c = 0; c < 3 && c < static_cast<int>(out[static_cast<size_t>(k)].size()); ++c)
      out[static_cast<size_t>(k)][static_cast<size_t>(c)] += d[3 * k + c] * scale;
    // Derivative k with respect to t is the field's divided by span^k: over a span of 2 the first
    // is halved and the second quartered.
    scale /= span;
  }
  return true;
}

void ProceduralDisplacementCurve::GetInterval(double& start, double& end) const {
  start = end = 0.0;
  if (m_base) m_base->GetInterval(start, end);
}

bool ProceduralDisplacementCurve::IsPeriodic() const { return m_base && m_base->IsPeriodic(); }

}  // namespace ModlMath
}  // namespace Vorn
