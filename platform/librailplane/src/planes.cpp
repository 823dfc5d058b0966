// Plane evaluators by rule, the arc-length form, and the search for the
// parameters at which the moving plane passes through a point.

#include <algorithm>
#include <cmath>

#include "curvefab/errors.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"
#include "planes_internal.h"
#include "railplane/errors.h"
#include "roots.h"

namespace Vorn {
namespace PGS {

// Turns a path parameter into a plane through the path's point there, with a normal set by the
// evaluator's own rule; where a rule's vector vanishes, an error is raised rather than a plane
// with no direction returned. PlaneInterceptor works the other way: it treats the signed offset of
// a fixed point from the moving plane as a function of the parameter and looks for its zeros, by
// secant steps near a guess or by sampling the path. The evaluators hold their curve by reference,
// so the curve must outlive them.
IPlaneEvaluator::~IPlaneEvaluator() = default;

namespace {

csf::Vector3d UnitTangent(const csf::IParametricCurve& curve, double t) {
  csf::Vector3d d = curve.Derivative(t);
  if (!d.Normalize()) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "path has no tangent at %g", t);
  return d;
}

}  // namespace

csf::Plane NormalToPath::Evaluate(double t) const {
  // The point and tangent of one evaluation.
  csf::Vector3d e[2];
  m_curve.Evaluate(t, 1, csf::CONTINUITY_SIDE_NONE, e);
  if (!e[1].Normalize()) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "path has no tangent at %g", t);
  return csf::Plane(e[0], e[1]);
}

NormalToVector::NormalToVector(const csf::IParametricCurve& curve, const csf::Vector3d& vector)
    : m_curve(curve), m_vector(vector) {
  // Checked once at construction, so Evaluate can use the stored direction without testing it
  // again.
  if (!m_vector.Normalize()) ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_zero_vector, "plane normal of zero length");
}

csf::Plane NormalToVector::Evaluate(double t) const { return csf::Plane(m_curve.Point(t), m_vector); }

csf::Plane NormalToPlane::Evaluate(double t) const {
  const csf::Vector3d tangent = UnitTangent(m_curve, t);
  // Takes away the tangent's part along the unit vector. A tangent (0.6, 0, 0.8) with vector (0,
  // 0, 1) has dot 0.8 and leaves (0.6, 0, 0), which normalizes to (1, 0, 0).
  csf::Vector3d n = tangent - m_vector * tangent.Dot(m_vector);
  // A tangent parallel to the vector leaves little but rounding noise, whose direction would mean
  // nothing.
  if (!n.Normalize(1e-12)) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "path runs along the plane's vector at %g", t);
  return csf::Plane(m_curve.Point(t), n);
}

csf::Plane Revolve::Evaluate(double t) const {
  const csf::Vector3d p = m_curve.Point(t);
  // The cross product is perpendicular to both the axis and the arm from the axis point to p, so
  // the plane contains the whole axis.
  csf::Vector3d n = m_axis.Cross(p - m_point);
  if (!n.Normalize(1e-12)) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "path meets the revolve axis at %g", t);
  // The cross product points one fixed way round the axis; the flip makes the normal follow the
  // path's direction of travel instead. With normal (0, 1, 0) and derivative (0, -2, 0) the dot is
  // -2, so the normal becomes (0, -1, 0).
  if (n.Dot(m_curve.Derivative(t)) < 0.0) n = -n;
  return csf::Plane(p, n);
}

PlaneEvaluatorReparam::PlaneEvaluatorReparam(const IPlaneEvaluator& evaluator, const csf::SmartCompositeCurve& curve)
    : m_evaluator(evaluator), m_curve(curve) {}

double PlaneEvaluatorReparam::InverseArcLength(double l) const { return m_curve.ParameterAtArcLength(l); }

csf::Interval PlaneEvaluatorReparam::GetInterval() const { return csf::Interval(0.0, 1.0); }

csf::Plane PlaneEvaluatorReparam::Evaluate(double s) const {
  // s is a fraction of the length: with a path length of 80, s = 0.25 asks for the plane at arc
  // length 20.
  return m_evaluator.Evaluate(InverseArcLength(s * PathLength()));
}

double PlaneInterceptor::Gap(const csf::Vector3d& point, double t) const {
  const csf::Plane plane = m_evaluator.Evaluate(t);
  return plane.Normal().Dot(point - plane.Origin());
}

bool PlaneInterceptor::interceptAllPointsInSpace(const csf::Vector3d& point, bool touching, double tolerance,
                                                 std::vector<double>* roots) const {
  roots->clear();
  *roots = pgs_detail::SampledRoots([&](double t) { return Gap(point, t); },
                                    pgs_detail::SampleParameters(m_evaluator.GetCurve(), 16), tolerance, touching);
  // The seam of a closed path answers once, at its start.
  const csf::Interval d = m_evaluator.GetInterval();
  // Roots a whole domain apart are the same seam point seen from both ends. On a closed path over
  // 0 to 1, roots 0, 0.4 and 1 become 0 and 0.4.
  if (roots->size() > 1 && m_evaluator.IsClosed() &&
      roots->back() - roots->front() >= d.Length() - 1e-9 * std::max(1.0, d.Length()))
    roots->pop_back();
  return !roots->empty();
}

bool PlaneInterceptor::interceptPointInSpace(double guess, const csf::Vector3d& point, double* t,
                                             double tolerance) const {
  const csf::Interval d = m_evaluator.GetInterval();
  // A guess farther than half the domain from it keeps no secant root, and
  // the root nearest a guess before the domain is its first one.
  const bool near = guess >= d.Left() - 0.5 * d.Length() && guess <= d.Right() + 0.5 * d.Length();
  if (near && InterceptBySecant(guess, point, t, tolerance)) return true;
  if (guess <= d.Left())
    return pgs_detail::FirstSampledRoot([&](double x) { return Gap(point, x); },
                                        pgs_detail::SampleParameters(m_evaluator.GetCurve(), 16), tolerance, t);
  std::vector<double> roots;
  // Reached when the secant steps fail and the guess lies past the start; *t stays unwritten if
  // the path has no root.
  if (!interceptAllPointsInSpace(point, false, tolerance, &roots)) return false;
  *t = *std::min_element(roots.begin(), roots.end(),
                         [&](double x, double y) { return std::fabs(x - guess) < std::fabs(y - guess); });
  return true;
}

bool PlaneInterceptor::InterceptBySecant(double guess, const csf::Vector3d& point, double* t,
                                         double tolerance) const {
  const csf::Interval d = m_evaluator.GetInterval();
  // Newton with a secant slope from the guess, kept in the domain.
  double a = d.Clamp(guess), fa = Gap(point, a);
  double b = d.Clamp(a + 1e-4 * d.Length()), fb = Gap(point, b);
  // A guess at the upper end clamps both points together, which gives no slope, so the second
  // point is taken behind it. On a domain 0 to 10 with a = 10, b becomes 9.999.
  if (b == a) {
    b = d.Clamp(a - 1e-4 * d.Length());
    fb = Gap(point, b);
  }
  // Equal values would divide by zero below. They also end the loop when clamping holds b at the
  // same domain end twice.
  for (int i = 0; i < 30 && fb != fa; ++i) {
    // With a = 0, fa = -2, b = 1 and fb = -1 the step lands on 1 + 1 / 1 = 2, before clamping.
    const double c = d.Clamp(b - fb * (b - a) / (fb - fa));
    a = b;
    fa = fb;
    b = c;
    fb = Gap(point, b);
    if (std::fabs(fb) <= tolerance * 1e-3) break;
  }
  // The steps aim for a thousandth of the tolerance, but the full tolerance is enough to accept.
  if (std::fabs(fb) <= tolerance && std::fabs(b - guess) <= 0.5 * d.Length()) {
    *t = b;
    return true;
  }
  return false;
}

void PlaneEvaluationComparator::SortByDistanceFromOrigin(const csf::Vector3d& point,
                                                         std::vector<double>* parameters) const {
  std::vector<std::pair<double, double>> keyed;
  // Each distance is computed once here, since a plane evaluation inside the comparison would be
  // repeated many times.
  for (double t : *parameters) keyed.emplace_back((m_evaluator.Evaluate(t).Origin() - point).Length(), t);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&](const auto& x, const auto& y) { return x.first < y.first - m_tolerance; });
  for (size_t i = 0; i < keyed.size(); ++i) (*parameters)[i] = keyed[i].second;
}

}  // namespace PGS
}  // namespace Vorn
