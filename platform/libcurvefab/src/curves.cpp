// Single curves of the framework: the shared defaults (arc length, closure,
// local closest point), straight segments, kernel curves and Hermite curves.

#include <algorithm>
#include <cmath>

#include "curvefab/curve.h"
#include "curvefab/errors.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"
#include "kernel_access.h"
#include "vxengine/vx.h"

namespace csf {

namespace {

// Eight-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr double kWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

// Integrates the speed |C'(t)| over [a, b] with one rule. The nodes lie in pairs about the
// midpoint m, so four stored values serve eight samples: on [0, 2], m = 1 and h = 1, and the first
// pair is read at about 0.817 and 1.183.
double GaussSpeed(const IParametricCurve& c, double a, double b) {
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  double sum = 0.0;
  for (int i = 0; i < 4; ++i)
    sum += kWeights[i] * (c.Derivative(m - h * kNodes[i]).Length() + c.Derivative(m + h * kNodes[i]).Length());
  return sum * h;
}

// Arc length over [a, b], halving until the two halves agree.
double AdaptiveLength(const IParametricCurve& c, double a, double b, double whole, int depth) {
  const double m = 0.5 * (a + b);
  const double left = GaussSpeed(c, a, m), right = GaussSpeed(c, m, b);
  // whole is the parent's single-rule estimate of the same span, so a split costs only two new
  // rules. Depth 10 caps the recursion at 1024 final spans where a kink or cusp keeps the
  // estimates apart.
  if (depth >= 10 || std::fabs(left + right - whole) <= 1e-13 + 1e-11 * std::fabs(whole)) return left + right;
  return AdaptiveLength(c, a, m, left, depth + 1) + AdaptiveLength(c, m, b, right, depth + 1);
}

Vector3d from(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

}  // namespace

IParametricCurve::~IParametricCurve() = default;

Vector3d IParametricCurve::Point(double t) const {
  Vector3d p;
  Evaluate(t, 0, CONTINUITY_SIDE_NONE, &p);
  return p;
}

Vector3d IParametricCurve::Derivative(double t, ContinuitySide side) const {
  Vector3d p[2];
  Evaluate(t, 1, side, p);
  return p[1];
}

// A negative distance selects the framework tolerance, while 0 is taken literally and asks for
// coincident ends. Only the end positions count, not the tangents.
bool IParametricCurve::IsClosed(double distance) const {
  const Interval d = GetInterval();
  const double tol = distance >= 0.0 ? distance : Tolerances::getMsTol();
  return (Point(d.Right()) - Point(d.Left())).Length() <= tol;
}

// The length is signed: a range running from 3 to 1 is integrated over [1, 3] and negated.
double IParametricCurve::Length(const Interval& range) const {
  if (range.Length() == 0.0) return 0.0;
  const double sign = range.Length() < 0.0 ? -1.0 : 1.0;
  const double a = std::min(range.Left(), range.Right()), b = std::max(range.Left(), range.Right());
  return sign * AdaptiveLength(*this, a, b, GaussSpeed(*this, a, b), 0);
}

// Newton iteration on f(t) = (C(t) - P) . C'(t), which vanishes at the foot of the perpendicular.
// It finds the foot near start, not the nearest of several. On failure neither output is written;
// either may be null.
bool IParametricCurve::ComputeLocalClosestPoint(const Vector3d& point, double start, double* parameter,
                                                double* distance) const {
  const Interval d = GetInterval();
  double t = d.Clamp(start);
  for (int i = 0; i < 50; ++i) {
    Vector3d e[3];
    Evaluate(t, 2, CONTINUITY_SIDE_NONE, e);
    const Vector3d r = e[0] - point;
    const double f = r.Dot(e[1]), df = e[1].SquareLength() + r.Dot(e[2]);
    // Without a positive slope the squared distance is not convex here, and the step could run
    // towards a maximum. The negated test also stops on NaN.
    if (!(df > 0.0)) break;
    // Clamping lets an end of the domain be the answer. For a unit-speed line over [0, 10] and a
    // point abreast of 12, start 5 steps to 12, is held at 10, and the next pass stays at 10 and
    // reports success.
    const double next = d.Clamp(t - f / df);
    const bool done = std::fabs(next - t) <= Tolerances::getKnotTol() * std::max(1.0, std::fabs(d.Length()));
    t = next;
    if (done) {
      if (parameter) *parameter = t;
      if (distance) *distance = (Point(t) - point).Length();
      return true;
    }
  }
  return false;
}

LineCurve::LineCurve(const Vector3d& p0, const Vector3d& d, const Interval& domain)
    : m_p0(p0), m_d(d), m_domain(domain) {}

LineCurve LineCurve::Between(const Vector3d& a, const Vector3d& b) {
  const double l = (b - a).Length();
  // Tested before the division by l below; the negated form also catches NaN.
  if (!(l > 0.0)) ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "line between coincident points");
  return LineCurve(a, (b - a) / l, Interval(0.0, l));
}

// The domain only fixes where t starts, so parameters outside it continue the line. The derivative
// is m_d as given, which makes t an arc length only when m_d is a unit vector, as Between
// provides.
void LineCurve::Evaluate(double t, int order, ContinuitySide, Vector3d* out) const {
  out[0] = m_p0 + m_d * (t - m_domain.Left());
  if (order >= 1) out[1] = m_d;
  if (order >= 2) out[2] = Vector3d();
}

double LineCurve::Length(const Interval& range) const { return m_d.Length() * range.Length(); }

KernelCurve::KernelCurve(int curve, const Interval& interval, bool reversed)
    : m_curve(curve), m_interval(interval), m_reversed(reversed) {
  int cls = 0;
  csf_detail::checked([&] { return VX_ENTITY_ask_class(curve, &cls); }, "VX_ENTITY_ask_class");
  m_line = cls == VX_CLASS_line;
  m_uniform = m_line || cls == VX_CLASS_circle;
  // Lines and circles run at constant speed, so one derivative at the start of the interval lets
  // Length multiply instead of integrate.
  if (m_uniform) {
    VX_VECTOR_s p[2];
    csf_detail::checked([&] { return VX_CURVE_eval(curve, interval.Left(), 1, p); }, "VX_CURVE_eval");
    m_speed = from(p[1]).Length();
  }
}

void KernelCurve::Evaluate(double t, int order, ContinuitySide, Vector3d* out) const {
  const double a = m_interval.Left(), b = m_interval.Right();
  // Reversal mirrors the parameter within the interval: on [2, 5], t = 2 reads the kernel at 5.
  // The first derivative therefore changes sign below, but the second does not, since the sign
  // enters it twice.
  const double u = m_reversed ? a + b - t : t;
  // Lines run on beyond their interval; other curves are read at its ends.
  const double uc = std::clamp(u, std::min(a, b), std::max(a, b));
  VX_VECTOR_s p[3];
  const bool extend = uc != u && m_line;
  // Extending a line needs its first derivative even when the caller asked for the point alone.
  // Orders above 2 are cut to 2, the most that p can hold.
  const int n = std::max(std::min(order, 2), extend ? 1 : 0);
  csf_detail::checked([&] { return VX_CURVE_eval(m_curve, uc, n, p); }, "VX_CURVE_eval");
  out[0] = from(p[0]);
  if (extend) out[0] += from(p[1]) * (u - uc);
  if (order >= 1) out[1] = m_reversed ? -from(p[1]) : from(p[1]);
  if (order >= 2) out[2] = from(p[2]);
}

double KernelCurve::Length(const Interval& range) const {
  if (m_uniform) return m_speed * range.Length();
  const double a = m_interval.Left(), b = m_interval.Right();
  double lo = range.Left(), hi = range.Right();
  // Mirroring swaps the ends as well: on [2, 5], the range [2, 3] becomes [4, 5] in kernel
  // parameters.
  if (m_reversed) {
    lo = a + b - range.Right();
    hi = a + b - range.Left();
  }
  double length = 0.0;
  // The kernel is asked only for a forward range inside the interval. Other ranges, and a kernel
  // failure, which is not raised here, fall through to the quadrature. That takes the unmirrored
  // range, because Evaluate does the mirroring itself.
  if (lo >= std::min(a, b) && hi <= std::max(a, b) && hi > lo &&
      Vorn::Error::KernelCode([&] { return VX_CURVE_find_length(m_curve, VX_INTERVAL_s{lo, hi}, &length); }) == 0)
    return length;
  return IParametricCurve::Length(range);
}

HermiteCurve::HermiteCurve(const std::vector<Vector3d>& points, const std::vector<Vector3d>& tangents)
    : m_points(points), m_tangents(tangents) {
  if (points.size() < 2 || tangents.size() != points.size())
    ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "Hermite curve needs two or more points");
  // Knots are accumulated chord lengths: points (0,0,0), (3,0,0), (3,4,0) give 0, 3, 7. Rejecting
  // coincident neighbours keeps the knots strictly increasing, so Evaluate never divides by a zero
  // span.
  m_knots.push_back(0.0);
  for (size_t i = 1; i < points.size(); ++i) {
    const double h = (points[i] - points[i - 1]).Length();
    if (!(h > 0.0)) ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "Hermite curve through coincident points");
    m_knots.push_back(m_knots.back() + h);
  }
  // Unit tangents give both segments at an inner knot the same first derivative. A tangent that
  // cannot be normalized stays as it was passed.
  for (Vector3d& t : m_tangents) t.Normalize();
}

void HermiteCurve::Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const {
  const size_t n = m_knots.size() - 1;
  // Finds the segment whose start is the last knot not above t. With knots 0, 3, 7, t = 3 picks
  // segment 1, and t = 7 is brought back to segment 1. Parameters outside the knots extend the
  // first or last cubic.
  size_t i = std::upper_bound(m_knots.begin(), m_knots.end(), t) - m_knots.begin();
  i = i == 0 ? 0 : i - 1;
  if (i >= n) i = n - 1;
  // At an inner knot the segment above is the default. The side matters for the second derivative,
  // which may jump there.
  if (side == CONTINUITY_SIDE_BELOW && i > 0 && t == m_knots[i]) --i;
  // The cubic is written in s, which runs from 0 to 1, so tangents are scaled by h and the
  // derivatives divided by h and h * h to return to t.
  const double h = m_knots[i + 1] - m_knots[i], s = (t - m_knots[i]) / h;
  const Vector3d &p0 = m_points[i], &p1 = m_points[i + 1], m0 = m_tangents[i] * h, m1 = m_tangents[i + 1] * h;
  const double s2 = s * s, s3 = s2 * s;
  out[0] = p0 * (2 * s3 - 3 * s2 + 1) + m0 * (s3 - 2 * s2 + s) + p1 * (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
  if (order >= 1)
    out[1] = (p0 * (6 * s2 - 6 * s) + m0 * (3 * s2 - 4 * s + 1) + p1 * (-6 * s2 + 6 * s) + m1 * (3 * s2 - 2 * s)) / h;
  if (order >= 2) out[2] = (p0 * (12 * s - 6) + m0 * (6 * s - 4) + p1 * (-12 * s + 6) + m1 * (6 * s - 2)) / (h * h);
}

}  // namespace csf
