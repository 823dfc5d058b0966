// Section generators: which section shape is made from the two ends, with
// which order, rational flag and tangent magnitudes, and the shoulder
// curvature of the conics (from a centre radius or a rho value).

#include <algorithm>
#include <cmath>
#include <memory>

#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/vec3.h"
#include "splinework/sections.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbSectionGenerator_impl {

// Stands for a radius that cannot be found or has no limit. As a shoulder curvature it becomes 1 /
// 1e19 = 1e-19, practically flat, so callers can use it without a special case.
constexpr double kSectionUnbounded = 1e19;

using Math::Vector3;

Vector3 GenV(const double* a) { return Vector3{a[0], a[1], a[2]}; }

// The section from a guide section's end derivatives when an end holds
// position only: a planar bridge whose magnitudes follow the guide.
BSplineCurve* GenFromGuide(const SectionCurveImp& guide, int order, CurvePointGeomInfo& start,
                           CurvePointGeomInfo& end) {
  // The guide is built from copies raised to tangent contact. The caller's ends keep their own
  // contact orders for the final bridge.
  CurvePointGeomInfo a = start, b = end;
  a.m_orderOfContact = b.m_orderOfContact = 1;
  // The guide curve is needed only for its end derivatives and is freed on return.
  std::unique_ptr<BSplineCurve> curve(guide.MakeSectionCurve(a, b));
  if (!curve) return nullptr;
  const int p = curve->getDegree();
  double t0 = 0, t1 = 0;
  curve->GetInterval(t0, t1);
  std::vector<std::vector<double>> d0, d1;
  if (!curve->evaluate(1, t0, 0, d0) || !curve->evaluate(1, t1, 1, d1)) return nullptr;
  // For a single Bezier span on a unit interval, the end derivative divided by the degree is the
  // length of the first control leg. A cubic with an end derivative of length 6 gives 2. When the
  // higher contact order is 1 the factor doubles, giving 4.
  double f = 1.0 / p;
  if (std::max(start.m_orderOfContact, end.m_orderOfContact) == 1) f = 2.0 / p;
  PlanarBridgeSection bridge(false, order);
  bridge.SetTolerances(1e-10, 0.0017453);
  bridge.SetUseMagnitudes(true);
  // Only the lengths of the guide's derivatives are used; the directions come from the two ends
  // themselves.
  bridge.SetMagnitudes(f * Math::length(GenV(d0[1].data())), f * Math::length(GenV(d1[1].data())));
  return bridge.MakeSectionCurve(start, end);
}

}  // namespace AfbSectionGenerator_impl

using namespace AfbSectionGenerator_impl;

AfbSectionGenerator::AfbSectionGenerator(int order, bool rational, AFB_SECTION_GENERATOR_METHOD method)
    : m_order(order), m_rational(rational), m_method(method) {}

AfbSectionGenerator::~AfbSectionGenerator() = default;

// Writes the generator's tangent magnitudes into both ends, so the caller's data changes, then
// builds a bridge or an arc. Other methods give null here. The section curve argument is not used
// in this base version.
BSplineCurve* AfbSectionGenerator::MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end, int) const {
  start.m_tangentMagnitude = m_magnitudes[0];
  end.m_tangentMagnitude = m_magnitudes[1];
  if (m_method == PlanarBridge) {
    PlanarBridgeSection bridge(false, m_order);
    bridge.SetTolerances(1e-10, 0.0017453);
    // The bridge is told not to use magnitudes, so the pair of ones set next does not drive the
    // shape.
    bridge.SetUseMagnitudes(false);
    bridge.SetMagnitudes(1.0, 1.0);
    return bridge.MakeSectionCurve(start, end);
  }
  if (m_method != Arc) return nullptr;
  const int lo = std::min(start.m_orderOfContact, end.m_orderOfContact);
  const int hi = std::max(start.m_orderOfContact, end.m_orderOfContact);
  if (lo >= 1) {
    // A rational arc is made only when both ends ask for tangent contact exactly. Contact orders 1
    // and 2 give a non-rational one even if the flag is set.
    ArcSection arc(m_rational && hi < 2, m_order);
    arc.SetTolerances(1e-10, 0.0017453);
    return arc.MakeSectionCurve(start, end);
  }
  // At least one end holds position only and gives no tangent condition, so an arc guide supplies
  // the magnitudes.
  ArcSection guide(false, 3);
  return GenFromGuide(guide, m_order, start, end);
}

// Builds the conic for shoulder curvature k, choosing the section class by the contact orders of
// the ends. Like MakeSectionCurve, it first writes the magnitudes into both ends.
BSplineCurve* AfbSectionGenerator::MakeConicSectionCurve(double k, CurvePointGeomInfo& start,
                                                         CurvePointGeomInfo& end) const {
  start.m_tangentMagnitude = m_magnitudes[0];
  end.m_tangentMagnitude = m_magnitudes[1];
  const int lo = std::min(start.m_orderOfContact, end.m_orderOfContact);
  const int hi = std::max(start.m_orderOfContact, end.m_orderOfContact);
  // With the lower order at least 1, a higher order other than 1 means that some end asks for 2 or
  // more.
  if (lo >= 1 && hi != 1) {
    AdvancedConicalSection conic(false, m_order);
    conic.SetTolerances(1e-10, 0.0017453);
    conic.SetShoulderCurvature(k);
    return conic.MakeSectionCurve(start, end);
  }
  // Both orders are exactly 1 here, the one case where the rational flag is passed on.
  if (lo >= 1) {
    ConicalSection conic(m_rational, m_order);
    conic.SetTolerances(1e-10, 0.0017453);
    conic.SetShoulderCurvature(k);
    return conic.MakeSectionCurve(start, end);
  }
  // With a position-only end, k shapes just the guide conic and reaches the result through the
  // guide's end derivatives.
  ConicalSection guide(false, 5);
  guide.SetShoulderCurvature(k);
  return GenFromGuide(guide, m_order, start, end);
}

BSplineCurve* AfbCenterRadiusSectionGenerator::MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end,
                                                                int sectionCurve) const {
  if (!m_centerRadius) return nullptr;
  const double r = m_centerRadius->GetCenterRadius(sectionCurve);
  // The curvature is the inverse of the radius: 4 gives 0.25. A zero, tiny or negative radius
  // cannot be inverted usefully and falls back to 0.2.
  return MakeConicSectionCurve(r > 1e-10 ? 1.0 / r : 0.2, start, end);
}

// Turns rho into the curvature at the conic's shoulder, using the angle between the end tangents
// and a reference radius, either supplied or taken from the chord.
double AfbRhoSectionGenerator::ShoulderCurvature(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                                 int sectionCurve) const {
  Vector3 t0 = GenV(start.m_direction), t1 = GenV(end.m_direction);
  if (Math::length(t0) > 1e-10) t0 = t0 * (1.0 / Math::length(t0));
  if (Math::length(t1) > 1e-10) t1 = t1 * (1.0 / Math::length(t1));
  // This is the cosine of the angle at the apex where the end tangents meet. Rounding can push the
  // product just past 1, and without the clamp a square root below would get a negative argument.
  const double c = std::clamp(-Math::dot(t0, t1), -1.0, 1.0);
  const double l = Math::length(GenV(end.m_point) - GenV(start.m_point));
  // By the half-angle formulas, s is the cosine and w the sine of half the apex angle. For
  // tangents at right angles c is 0 and both are 0.7071.
  const double s = std::sqrt((c + 1) / 2), w = std::sqrt((1 - c) / 2);
  // Without a radius source, u is the radius of the arc touching both tangents with equal legs.
  // With legs of 1 at right angles the chord is 1.4142 and u is 0.7071 / 0.7071 = 1.
  double u = 1;
  if (m_centerRadius)
    u = m_centerRadius->GetCenterRadius(sectionCurve);
  else if (s > 1e-10)
    u = l / 2 / s;
  double rho = m_rho;
  if (!m_rhoTypeIsOne) {
    rho = std::clamp(rho, 1e-4, 0.9999);
    // This rescaling makes w cancel below, leaving rho / ((1 - rho) * u). At right angles with u =
    // 1, rho 0.5 becomes 0.4142 and the curvature is 1, that of the circular arc.
    rho = rho * w / (1 - (1 - w) * rho);
  }
  rho = std::clamp(rho, 1e-4, 0.9999);
  // Keeping rho below 1 stops this product from vanishing through 1 - rho. When the tangents are
  // parallel there is no apex, and rho itself becomes the curvature.
  const double a = std::fabs(s) > 1e-10 ? (1 - rho) * w * u : 1;
  return a > 1e-10 ? rho / a : 0.2;
}

BSplineCurve* AfbRhoSectionGenerator::MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end,
                                                       int sectionCurve) const {
  return MakeConicSectionCurve(ShoulderCurvature(start, end, sectionCurve), start, end);
}

// Finds the nearest points of two rays that start at a0 and b0 and run through a1 and b1 without
// ending there. Returns 0 on success. It returns 1, with the outputs untouched, when the rays are
// parallel or the nearest point of either line lies behind its start.
int AfbSectionCurveCenterRadius::LineLineMinDist(const double a0[3], const double a1[3], const double b0[3],
                                                 const double b1[3], double qa[3], double qb[3], double* distance) {
  const Vector3 A0 = GenV(a0), B0 = GenV(b0), da = GenV(a1) - A0, db = GenV(b1) - B0, w = A0 - B0;
  const double alpha = Math::dot(da, da), beta = Math::dot(da, db), gamma = Math::dot(db, db);
  const double delta = Math::dot(da, w), eps = Math::dot(db, w), d = alpha * gamma - beta * beta;
  // The determinant grows with the squared lengths of both directions, so this parallel test
  // depends on how long the given segments are.
  if (std::fabs(d) < 1e-10) return 1;
  // For a ray from (0,0,0) along x and one from (2,1,0) along minus y, with unit directions, s = 2
  // and t = 1, and both nearest points are (2,0,0).
  const double s = (beta * eps - gamma * delta) / d, t = (alpha * eps - beta * delta) / d;
  if (s < 0 || t < 0) return 1;
  const Vector3 q0 = A0 + da * s, q1 = B0 + db * t;
  qa[0] = q0.x, qa[1] = q0.y, qa[2] = q0.z;
  qb[0] = q1.x, qb[1] = q1.y, qb[2] = q1.z;
  if (distance) *distance = Math::length(q1 - q0);
  return 0;
}

// Position and unit end derivatives of a kernel curve (the chords to the
// middle where a derivative vanishes).
bool AfbSectionCurveCenterRadius::CalCurveEndInfo(int curve, Math::Vector3& p0, Math::Vector3& pm, Math::Vector3& p1,
                                                  Math::Vector3& t0, Math::Vector3& t1) {
  // All evaluations are done before any output is written, so a failure leaves the caller's
  // vectors unchanged.
  VX_INTERVAL_s interval{};
  VX_VECTOR_s a[2]{}, m{}, b[2]{};
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0 || VX_CURVE_eval(curve, interval.low, 1, a) != 0 ||
      VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &m) != 0 ||
      VX_CURVE_eval(curve, interval.high, 1, b) != 0)
    return false;
  p0 = Vector3{a[0].x, a[0].y, a[0].z};
  pm = Vector3{m.x, m.y, m.z};
  p1 = Vector3{b[0].x, b[0].y, b[0].z};
  const Vector3 d0{a[1].x, a[1].y, a[1].z}, d1{b[1].x, b[1].y, b[1].z};
  t0 = Math::length(d0) > 1e-10 ? d0 * (1.0 / Math::length(d0)) : pm - p0;
  t1 = Math::length(d1) > 1e-10 ? d1 * (1.0 / Math::length(d1)) : p1 - pm;
  return true;
}

// Treats the section as a symmetric conic: measures its rho from the shoulder height and turns
// that into a radius, the inverse of the relation in ShoulderCurvature. Cases without a usable
// apex give the unbounded value.
double AfbSectionCurveCenterRadius::CalculateCenterRadiusBySymConic(int sectionCurve) {
  Vector3 p0, pm, p1, t0, t1;
  if (!CalCurveEndInfo(sectionCurve, p0, pm, p1, t0, t1)) return kSectionUnbounded;
  const Vector3 m = (p0 + p1) * 0.5;
  const double h = Math::length(pm - m);
  // The end tangent points onward out of the curve, so it is reversed to make both rays run
  // towards the apex.
  const Vector3 a1 = p0 + t0 * 1e6, b1 = p1 - t1 * 1e6;
  double qa[3], qb[3], gap = 0;
  if (LineLineMinDist(Math::xyz(p0), Math::xyz(a1), Math::xyz(p1), Math::xyz(b1), qa, qb, &gap) != 0)
    return kSectionUnbounded;
  // In space the two rays may miss each other; the middle of their nearest points then serves as
  // the apex.
  const Vector3 apex = (GenV(qa) + GenV(qb)) * 0.5;
  const double d = Math::length(apex - m);
  if (d <= 1e-10) return kSectionUnbounded;
  // Rho is the shoulder height over the apex height, both from the chord's middle. A quarter
  // circle of radius 1 gives 0.2929 / 0.7071 = 0.4142.
  double r = h / d;
  double c = -Math::dot(t0, t1);
  if (std::fabs(c) < 1e-10) c = 0;
  c = std::clamp(c, -1.0, 1.0);
  const double g = std::sqrt((1 + c) / 2);
  if (g <= 1e-10) return kSectionUnbounded;
  r = std::clamp(r, 1e-4, 0.9999);
  // For that quarter circle: 0.7071 * (0.7071 / 0.7071) * (0.5858 / 0.4142) = 1, the circle's own
  // radius. The clamp on r above keeps the division finite.
  return std::sqrt((1 - c) / 2) * (Math::length(p0 - p1) / 2 / g) * (1 - r) / r;
}

double AfbSectionCurveCenterRadius::GetCenterRadius(int sectionCurve) {
  if (MACH__checking_level > 0 && !sectionCurve)
    ERROR_assertion_failed(__FILE__, __LINE__, "%s", "sectionCurve != VX_ENTITY_null");
  // A null section only trips the assertion when checking is on; the calculation then returns the
  // unbounded value.
  return CalculateCenterRadiusBySymConic(sectionCurve);
}

AfbLawCenterRadius::AfbLawCenterRadius(const VX_LAW_sf_s& law, int) : m_law(law), m_lawCurve(afb_sheet::LawCurveOf(law)) {}

// The law curve was made for this object by the constructor and is deleted with it.
AfbLawCenterRadius::~AfbLawCenterRadius() { DeleteScratchEntity(m_lawCurve); }

// The section argument is ignored and the law curve is read at the start of its interval only, so
// each section gets the same radius. The radius is the x coordinate of the evaluated point.
double AfbLawCenterRadius::GetCenterRadius(int) {
  if (MACH__checking_level > 0 && !m_lawCurve)
    ERROR_assertion_failed(__FILE__, __LINE__, "%s", "m_lawCurve != VX_ENTITY_null");
  VX_INTERVAL_s interval{};
  VX_VECTOR_s p{};
  if (!m_lawCurve || VX_CURVE_ask_interval(m_lawCurve, &interval) != 0 ||
      VX_CURVE_eval(m_lawCurve, interval.low, 0, &p) != 0)
    return kSectionUnbounded;
  return p.x;
}

}  // namespace Vorn::ModlMath
