// Section producers of the first-generation face blend: the circular arc of
// a centre curvature through the base section's ends, and the quintic
// Hermite section with the walls' end curvatures.

#include "splinework/afb_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/vec3.h"
#include "splinework/sections.h"

namespace Vorn::ModlMath {

namespace afb_sections_detail {

using Math::Vector3;

// The caller must pass at least three values, since the components are read without a size check.
Vector3 Of(const std::vector<double>& v) { return Vector3{v[0], v[1], v[2]}; }
Vector3 Of(const double* v) { return Vector3{v[0], v[1], v[2]}; }
void Store(const Vector3& v, double* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Returns false and leaves v as it was when its length is 1e-12 or less. The negated comparison
// also turns away a NaN length.
bool Unit(Vector3& v) {
  const double l = Math::length(v);
  if (!(l > 1e-12)) return false;
  v = v * (1.0 / l);
  return true;
}

// The unit normal to the tangent in the plane, towards the target.
Vector3 Inward(const Vector3& tangent, const Vector3& toTarget) {
  // The tangent must have unit length for this to remove its whole component. A target straight
  // along the tangent leaves nothing to normalise, and the zero vector returned then drops the
  // curvature term from the quintic's poles.
  Vector3 n = toTarget - tangent * Math::dot(toTarget, tangent);
  return Unit(n) ? n : Vector3{};
}

// The degree is one less than the number of poles, with both ends clamped: six poles give degree 5
// and the knots 0 and 1 six times each. The caller owns the new curve.
BSplineCurve* Bezier(const std::vector<Vector3>& poles) {
  const int p = int(poles.size()) - 1;
  std::vector<double> knots(size_t(p + 1), 0.0);
  knots.insert(knots.end(), size_t(p + 1), 1.0);
  std::vector<std::vector<double>> points;
  for (const Vector3& q : poles) points.push_back({q.x, q.y, q.z});
  return new BSplineCurve(KnotVector(p, knots), ControlPolygon(points));
}

}  // namespace afb_sections_detail

using namespace afb_sections_detail;

// Gives both section types the base's end points, unit end tangents and plane normal. The outputs
// are written only after every check has passed.
bool CrossSectionCircular::BaseFrame(double p0[3], double t0[3], double p1[3], double t1[3],
                                     double normal[3]) const {
  if (!m_base) return false;
  double s = 0, e = 0;
  m_base->GetInterval(s, e);
  std::vector<std::vector<double>> a, b, m;
  if (!m_base->evaluate(1, s, 0, a) || !m_base->evaluate(1, e, 1, b) || !m_base->evaluate(0, 0.5 * (s + e), 0, m))
    return false;
  Vector3 d0 = Of(a[1]), d1 = Of(b[1]);
  const Vector3 q0 = Of(a[0]), q1 = Of(b[0]), qm = Of(m[0]);
  // The two half chords through the middle point span the section plane. A straight base makes
  // their cross product vanish, so Unit fails and no section is made.
  Vector3 n = Math::cross(qm - q0, q1 - qm);
  if (!Unit(d0) || !Unit(d1) || !Unit(n)) return false;
  Store(q0, p0);
  Store(d0, t0);
  Store(q1, p1);
  Store(d1, t1);
  Store(n, normal);
  return true;
}

BSplineCurve* CrossSectionCircular::MakeSectionCurve() {
  double p0[3], t0[3], p1[3], t1[3], normal[3];
  if (!BaseFrame(p0, t0, p1, t1, normal)) return nullptr;
  const Vector3 a = Of(p0), b = Of(p1), n = Of(normal);
  const Vector3 chord = b - a;
  const double c = Math::length(chord);
  if (!(c > m_tolerance)) return nullptr;
  CurvePointGeomInfo start, end;
  Store(a, start.m_point);
  Store(b, end.m_point);
  Vector3 d0 = Of(t0), d1 = Of(t1);
  const double k = std::fabs(m_curvature);
  // A circle reaches both ends only if its diameter is at least the chord. For zero curvature or
  // too small a circle the base's own end tangents are kept.
  if (k > 0 && 2.0 / k >= c) {
    // The centre lies across the chord from the base's bulge.
    const double r = 1.0 / k;
    Vector3 w = Math::cross(n, chord);
    Unit(w);
    if (Math::dot(d0, w) < 0) w = w * -1.0;
    // With chord 2 and curvature 0.5 the radius is 2, and the centre lies sqrt(4 - 1) = 1.732 from
    // the chord's middle. The clamp to 0 absorbs rounding when the diameter just equals the chord.
    const Vector3 centre = (a + b) * 0.5 - w * std::sqrt(std::max(0.0, r * r - 0.25 * c * c));
    d0 = Math::cross(n, a - centre);
    d1 = Math::cross(n, b - centre);
    Unit(d0);
    Unit(d1);
    if (Math::dot(d0, chord) < 0) d0 = d0 * -1.0;
    if (Math::dot(d1, chord) < 0) d1 = d1 * -1.0;
  }
  Store(d0, start.m_direction);
  Store(d1, end.m_direction);
  // A circular arc needs at least a quadratic, so the order is raised to 3 when it is lower.
  ArcSection arc(m_rational, std::max(m_order, 3));
  arc.SetTolerances(m_tolerance, 0.0017453);
  return arc.MakeSectionCurve(start, end);
}

BSplineCurve* CrossSectionAccelerated::MakeSectionCurve() {
  double p0[3], t0[3], p1[3], t1[3], normal[3];
  if (!BaseFrame(p0, t0, p1, t1, normal)) return nullptr;
  const Vector3 a = Of(p0), b = Of(p1), d0 = Of(t0), d1 = Of(t1);
  const double c = Math::length(b - a);
  if (!(c > m_tolerance)) return nullptr;
  // The speed of an arc turning from d0 to d1 over the chord.
  const double turn = std::acos(std::clamp(Math::dot(d0, d1), -1.0, 1.0));
  // This is the arc's length, radius c / (2 sin(turn / 2)) times the turn. A quarter turn over a
  // chord of 1.414 gives 1.571. Nearly parallel tangents use the chord itself, which avoids 0 / 0.
  const double speed = turn > 1e-9 ? c * 0.5 * turn / std::sin(0.5 * turn) : c;
  const bool walls = m_continuity >= 2;
  const double kL = walls ? m_leftCurvature : m_curvature, kR = walls ? m_rightCurvature : m_curvature;
  const Vector3 v0 = d0 * speed, v1 = d1 * speed;
  // At a given speed, a curvature k needs a second derivative of k times the speed squared across
  // the tangent.
  const Vector3 a0 = Inward(d0, b - a) * (kL * speed * speed), a1 = Inward(d1, a - b) * (kR * speed * speed);
  // For a quintic on [0, 1] the end derivatives are 5 (P1 - P0) and 20 (P2 - 2 P1 + P0), hence the
  // factors 0.2, 0.4 and 0.05. Changing one of them breaks the match with the end tangents or
  // curvatures.
  std::vector<Vector3> poles{a,
                             a + v0 * 0.2,
                             a + v0 * 0.4 + a0 * 0.05,
                             b - v1 * 0.4 + a1 * 0.05,
                             b - v1 * 0.2,
                             b};
  BSplineCurve* quintic = Bezier(poles);
  // Orders below 6 still give a quintic, while order 8 raises the degree twice, to 7.
  if (m_order > 6 && !quintic->elevateDegree(m_order - 6)) {
    delete quintic;
    return nullptr;
  }
  return quintic;
}

}  // namespace Vorn::ModlMath
