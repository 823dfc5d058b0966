// Composite curves: members laid end to end on one domain, by affine pieces
// or by arc length, with the member lookup at joints and the arc-length map.

#include <algorithm>
#include <cmath>
#include <memory>

#include "curvefab/composite.h"
#include "curvefab/errors.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"
#include "kernel_access.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace csf {

namespace {

// Lays member curves end to end by storing each one's length and the length before it, so that a
// composite parameter becomes a fraction of the total length, then a member, then that member's
// own parameter. Members of varying speed carry a table of cumulative lengths, which the two
// length conversions use as a starting point. The extensible composite first folds its parameter
// into the natural range or extends the end tangents, then uses the same natural evaluation. The
// scaled curve only multiplies what another curve returns.
constexpr int kTableSize = 32;  // arc-length samples of a member of varying speed

}  // namespace

SmartCompositeCurve::SmartCompositeCurve(std::vector<const IParametricCurve*> members, bool owns,
                                         const CompositeConstraint& constraint, bool arc_length)
    : m_owns(owns), m_constraint(constraint), m_arcLength(arc_length) {
  if (members.empty()) ERROR_raise(__FILE__, __LINE__, CSF_ERR_no_curve, "composite curve without members");
  m_members.reserve(members.size());
  // Owned members are held until the composite is made, so a failure deletes them.
  std::vector<std::unique_ptr<const IParametricCurve>> held;
  if (owns)
    for (const IParametricCurve* c : members) held.emplace_back(c);
  for (const IParametricCurve* c : members) {
    Piece m;
    m.curve = c;
    m.own = c->GetInterval();
    m.uniform = c->HasConstantSpeed();
    if (m.uniform) {
      m.length = c->Length(m.own);
    } else {
      // The samples are evenly spaced in the member's own parameter, not in length; LengthAtOwn
      // relies on this to find a cell by division alone.
      m.u.resize(kTableSize + 1);
      m.s.resize(kTableSize + 1);
      m.u[0] = m.own.Left();
      m.s[0] = 0.0;
      for (int k = 1; k <= kTableSize; ++k) {
        m.u[k] = m.own.Left() + m.own.Length() * k / kTableSize;
        m.s[k] = m.s[k - 1] + c->Length(Interval(m.u[k - 1], m.u[k]));
      }
      m.length = m.s.back();
    }
    // Lengths 2 and 6 give starts 0 and 2 and a total of 8, so on [0, 1] the members cover [0,
    // 0.25] and [0.25, 1].
    m.start = m_total;
    m_total += m.length;
    m_members.push_back(std::move(m));
  }
  // Written as a negation so that a NaN length is refused too.
  if (!(m_total > 0.0)) ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "composite curve of zero length");
  // Nothing after this point raises, so the destructor can take over the owned members.
  for (auto& member : held) member.release();
}

SmartCompositeCurve::~SmartCompositeCurve() {
  Vorn::DeleteScratchEntity(m_kernelTag);
  if (m_owns)
    for (Piece& m : m_members) delete m.curve;
}

// Pieces are stored as lengths and not as parameters, so replacing the domain moves all member
// ranges at once.
void SmartCompositeCurve::SetParameterDomain(double start, double end) {
  if (!(end > start)) ERROR_raise(__FILE__, __LINE__, CSF_ERR_bad_parameter, "empty parameter domain");
  m_domain = Interval(start, end);
}

Interval SmartCompositeCurve::MemberRange(int i) const {
  const Piece& m = m_members[i];
  const double d0 = m_domain.Left(), d = m_domain.Length();
  return Interval(d0 + d * m.start / m_total, d0 + d * (m.start + m.length) / m_total);
}

double SmartCompositeCurve::ParameterOfMember(int i, double own) const {
  const Piece& m = m_members[i];
  const Interval r = MemberRange(i);
  // With arc length, a member of varying speed is shared out by length travelled; otherwise equal
  // steps of its own parameter take equal shares of the range.
  const double share = m_arcLength && !m.uniform ? LengthAtOwn(m, own) / m.length
                                                 : (own - m.own.Left()) / m.own.Length();
  return r.Left() + share * r.Length();
}

// Works in length units. With lengths 2 and 6 on [0, 1], t = 0.25 gives f = 2, the joint: from
// below member 0 answers, otherwise member 1. A t before the domain falls to the first member and
// one beyond it to the last, which is what lets the end members extrapolate.
int SmartCompositeCurve::MemberIndexAt(double t, ContinuitySide side) const {
  const double f = (t - m_domain.Left()) / m_domain.Length() * m_total;
  const double tol = Tolerances::getKnotTol() * m_total;
  const int n = MemberCount();
  for (int i = 0; i < n; ++i) {
    const double end = m_members[i].start + m_members[i].length;
    if (i == n - 1 || f < end - tol) return i;
    if (f <= end + tol) return side == CONTINUITY_SIDE_BELOW ? i : i + 1;
  }
  return n - 1;
}

// Integrates only from the nearest sample at or below u, as the table already holds the length up
// to there.
double SmartCompositeCurve::LengthAtOwn(const Piece& m, double u) const {
  const double a = m.own.Left(), b = m.own.Right();
  if (m.uniform) return m.length * (u - a) / (b - a);
  const int k = std::clamp(static_cast<int>(std::floor((u - a) / (b - a) * kTableSize)), 0, kTableSize - 1);
  return m.s[k] + m.curve->Length(Interval(m.u[k], u));
}

// Inverse of LengthAtOwn: the table gives the cell, linear interpolation a first guess, and Newton
// steps refine it.
double SmartCompositeCurve::OwnAtLength(const Piece& m, double s) const {
  const double a = m.own.Left(), b = m.own.Right();
  if (m.uniform) return a + (b - a) * s / m.length;
  const int k = std::clamp(static_cast<int>(std::upper_bound(m.s.begin(), m.s.end(), s) - m.s.begin()) - 1, 0,
                           kTableSize - 1);
  const double span = m.s[k + 1] - m.s[k];
  double u = span > 0.0 ? m.u[k] + (m.u[k + 1] - m.u[k]) * (s - m.s[k]) / span : m.u[k];
  // Newton on length(a, u) = s within the table cell.
  const double lo = s < 0.0 ? u : m.u[k], hi = s > m.length ? u : m.u[k + 1];
  // The speed is the derivative of length by u, hence the division. Steps are held to the cell,
  // except that for s outside the member the bound on that side is the extrapolated guess, as the
  // cell's edge would pull the result back to the member's end.
  for (int i = 0; i < 4; ++i) {
    const double speed = m.curve->Derivative(u).Length();
    if (!(speed > 0.0)) break;
    const double step = (LengthAtOwn(m, u) - s) / speed;
    u = std::clamp(u - step, lo, hi);
    if (std::fabs(step) <= Tolerances::getKnotTol() * std::max(1.0, std::fabs(b - a))) break;
  }
  return u;
}

// Not virtual, so callers get the curve without the window and extensions that a derived Evaluate
// adds.
void SmartCompositeCurve::EvaluateNatural(double t, int order, ContinuitySide side, Vector3d* out) const {
  const int i = MemberIndexAt(t, side);
  const Piece& m = m_members[i];
  const double dtdf = m_domain.Length();  // composite parameter per unit fraction
  const double f = (t - m_domain.Left()) / dtdf;
  const double a = m.own.Left(), b = m.own.Right();
  Vector3d c[3];
  if (!m_arcLength || m.uniform) {
    // Affine on the piece; for a member of constant speed this is also arc length.
    const double lo = m.start / m_total, hi = (m.start + m.length) / m_total;
    // Chain rule factor: a member with own domain [0, 4] covering a quarter of [0, 1] gives 4 /
    // 0.25 = 16, applied once to the first derivative and squared to the second.
    const double dudt = (b - a) / ((hi - lo) * dtdf);
    const double u = a + (f - lo) * (b - a) / (hi - lo);
    m.curve->Evaluate(u, order, side, c);
    out[0] = c[0];
    if (order >= 1) out[1] = c[1] * dudt;
    if (order >= 2) out[2] = c[2] * (dudt * dudt);
    return;
  }
  const double s = f * m_total - m.start;
  const double u = OwnAtLength(m, s);
  m.curve->Evaluate(u, order, side, c);
  out[0] = c[0];
  if (order < 1) return;
  const double speed = c[1].Length();
  // The direction comes from dividing by the speed, so a point is still available here at order 0
  // but derivatives are not.
  if (!(speed > 0.0)) ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "member with a zero derivative");
  const double dsdt = m_total / dtdf, duds = 1.0 / speed;
  // The unit tangent times dsdt: its length is the same at every t, namely the total length over
  // the domain length.
  out[1] = c[1] * (duds * dsdt);
  if (order >= 2) {
    // Second derivative of the own parameter by arc length, from differentiating 1 / |C'|; it
    // removes the part of C'' that lies along the tangent.
    const double d2uds2 = -c[1].Dot(c[2]) / (speed * speed * speed * speed);
    out[2] = (c[2] * (duds * duds) + c[1] * d2uds2) * (dsdt * dsdt);
  }
}

void SmartCompositeCurve::Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const {
  EvaluateNatural(t, order, side, out);
}

// A negative distance selects the constraint's own tolerance.
bool SmartCompositeCurve::IsClosed(double distance) const {
  const double tol = distance >= 0.0 ? distance : m_constraint.distance;
  Vector3d a, b;
  EvaluateNatural(m_domain.Left(), 0, CONTINUITY_SIDE_ABOVE, &a);
  EvaluateNatural(m_domain.Right(), 0, CONTINUITY_SIDE_BELOW, &b);
  return (b - a).Length() <= tol;
}

// When the parameter is already proportional to length, no member is consulted; otherwise t is
// mapped affinely to the member's own parameter and measured there.
double SmartCompositeCurve::ArcLengthAt(double t) const {
  const double f = (t - m_domain.Left()) / m_domain.Length();
  if (m_arcLength) return f * m_total;
  const int i = MemberIndexAt(t, CONTINUITY_SIDE_NONE);
  const Piece& m = m_members[i];
  const double lo = m.start / m_total, hi = (m.start + m.length) / m_total;
  const double u = m.own.Left() + (f - lo) * m.own.Length() / (hi - lo);
  return m.start + LengthAtOwn(m, u);
}

// Reverses ArcLengthAt by the same two routes. A length exactly at a joint stays with the earlier
// member, and one past the total stays with the last.
double SmartCompositeCurve::ParameterAtArcLength(double s) const {
  if (m_arcLength) return m_domain.Left() + m_domain.Length() * s / m_total;
  int i = 0;
  while (i + 1 < MemberCount() && s > m_members[i].start + m_members[i].length) ++i;
  const Piece& m = m_members[i];
  const double u = OwnAtLength(m, s - m.start);
  const double lo = m.start / m_total, hi = (m.start + m.length) / m_total;
  const double f = lo + (u - m.own.Left()) / m.own.Length() * (hi - lo);
  return m_domain.Left() + m_domain.Length() * f;
}

// The result is signed: a range given from right to left comes out negative.
double SmartCompositeCurve::Length(const Interval& range) const {
  return ArcLengthAt(range.Right()) - ArcLengthAt(range.Left());
}

const IParametricCurve* SmartCompositeCurve::GetMemberAt(double t, ContinuitySide side, double* own) const {
  const int i = MemberIndexAt(t, side);
  const Piece& m = m_members[i];
  if (own) {
    const double f = (t - m_domain.Left()) / m_domain.Length();
    const double lo = m.start / m_total, hi = (m.start + m.length) / m_total;
    *own = m_arcLength && !m.uniform ? OwnAtLength(m, f * m_total - m.start)
                                     : m.own.Left() + (f - lo) * m.own.Length() / (hi - lo);
  }
  return m.curve;
}

// If the same curve was given more than once, the first occurrence is the one reported.
bool SmartCompositeCurve::MapMemberToComposite(const IParametricCurve* member, Interval* range) const {
  for (int i = 0; i < MemberCount(); ++i)
    if (m_members[i].curve == member) {
      if (range) *range = MemberRange(i);
      return true;
    }
  return false;
}

int SmartCompositeCurve::getKernvexCurveTag() const {
  // The kernel curve may have been deleted elsewhere, so the cached tag is checked before reuse
  // and a dead one is forgotten and rebuilt.
  if (m_kernelTag) {
    logical alive = false;
    Vorn::Error::KernelCode([&] { return VX_ENTITY_is(m_kernelTag, &alive); });
    if (alive) return m_kernelTag;
    m_kernelTag = 0;
  }
  // Interpolating B-curve at the composite's own parameters: eight spans a member.
  const Interval d = GetInterval();
  std::vector<VX_VECTOR_s> points;
  std::vector<double> params;
  for (int i = 0; i < MemberCount(); ++i) {
    const Interval r = MemberRange(i);
    // Later members skip k = 0, since the previous member's k = 8 already gave the joint; two
    // members yield 17 points, not 18 with a repeated parameter.
    for (int k = i == 0 ? 0 : 1; k <= 8; ++k) {
      const double t = std::clamp(r.Left() + r.Length() * k / 8.0, d.Left(), d.Right());
      Vector3d p;
      // The side keeps the first and last sample of a member on that member instead of its
      // neighbour.
      Evaluate(t, 0, k == 8 ? CONTINUITY_SIDE_BELOW : CONTINUITY_SIDE_ABOVE, &p);
      points.push_back({p.x, p.y, p.z});
      params.push_back(t);
    }
  }
  VX_BCURVE_create_spline_o_s options = VX_BCURVE_create_spline_o_m;
  int curve = 0, fault = 0;
  if (Vorn::Error::KernelCode([&] {
        return VX_BCURVE_create_spline(static_cast<int>(points.size()), points.data(), params.data(), &options,
                                       &curve, &fault);
      }) != 0)
    return 0;
  // Stored only on success, so a refused curve is tried again at the next call.
  m_kernelTag = curve;
  return curve;
}

// Periodicity comes from the base class test, because the override also looks at the window, and a
// closed curve with a short window must still wrap.
ExtensibleCompositeCurve::ExtensibleCompositeCurve(std::vector<const IParametricCurve*> members, bool owns,
                                                   const CompositeConstraint& constraint, bool arc_length,
                                                   const Interval& window, bool has_limits)
    : SmartCompositeCurve(std::move(members), owns, constraint, arc_length),
      m_window(window),
      m_hasLimits(has_limits),
      m_periodic(SmartCompositeCurve::IsClosed()) {}

// Takes the natural domain to be [0, 1]. A closed curve reads t = 1.3 at 0.3; an open one at t =
// -0.1 gives the start point minus a tenth of the first derivative there.
void ExtensibleCompositeCurve::Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const {
  const double tol = Tolerances::getKnotTol();
  if (m_periodic) {
    double u = FromPeriodicToNonPeriodic(t, Interval(0.0, 1.0), side);
    // At the seam the side decides which end answers.
    if (std::fabs(u) <= tol && side == CONTINUITY_SIDE_BELOW && t > tol) u = 1.0;
    EvaluateNatural(u, order, side, out);
    return;
  }
  // A parameter a rounding error outside the range is clamped to the end, so it keeps the curve's
  // real second derivative and not the zero of the tangent line.
  if (t >= -tol && t <= 1.0 + tol) {
    EvaluateNatural(std::clamp(t, 0.0, 1.0), order, side, out);
    return;
  }
  // Beyond an end: the end tangent line at the curve's own speed.
  const double end = t < 0.0 ? 0.0 : 1.0;
  Vector3d e[2];
  EvaluateNatural(end, 1, t < 0.0 ? CONTINUITY_SIDE_ABOVE : CONTINUITY_SIDE_BELOW, e);
  out[0] = e[0] + e[1] * (t - end);
  if (order >= 1) out[1] = e[1];
  if (order >= 2) out[2] = Vector3d();
}

bool ExtensibleCompositeCurve::IsClosed(double distance) const {
  return SmartCompositeCurve::IsClosed(distance) &&
         std::fabs(m_window.Length() - 1.0) <= Tolerances::getKnotTol();
}

// On a closed curve only the window's length matters: [0.3, 1.3] cuts nothing. On an open one each
// end is tested, so [-0.2, 0.9] is a reduction although it also extends the start.
bool ExtensibleCompositeCurve::HasReduction() const {
  const double tol = Tolerances::getKnotTol();
  if (m_periodic) return m_window.Length() < 1.0 - tol;
  return m_window.Left() > tol || m_window.Right() < 1.0 - tol;
}

bool ExtensibleCompositeCurve::IsAcrossSeam() const {
  if (!m_periodic) return false;
  const double tol = Tolerances::getKnotTol();
  // The first integer above the left end, with the tolerance keeping an end that lies on the seam
  // from counting: [0.8, 1.2] finds 1 inside, while [0, 1] finds 1 only at its right end.
  const double k = std::ceil(m_window.Left() + tol);
  return k < m_window.Right() - tol;
}

double ExtensibleCompositeCurve::FromNonPeriodicToPeriodic(double t) const {
  return FromNonPeriodicToPeriodic(t, Interval(0.0, 1.0), m_window);
}

double ExtensibleCompositeCurve::FromNonPeriodicToPeriodic(double t, const Interval& u, const Interval& l) {
  const double period = u.Length(), tol = Tolerances::getKnotTol();
  if (!(period > 0.0)) return t;
  // For t = 0.1, period 1 and a left end of 0.8, k = ceil(0.7) = 1 and the result is 1.1.
  // Subtracting the tolerance keeps a t just below the left end from jumping a whole period.
  const double k = std::ceil((l.Left() - t) / period - tol);
  return t + k * period;
}

// With u = [0, 1], -0.25 becomes 0.75. A whole number outside u, such as 2, lands on the left end
// whatever the side, so Evaluate itself moves it to 1 when asked from below.
double ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(double t, const Interval& u, ContinuitySide) {
  const double period = u.Length();
  if (!(period > 0.0) || u.Contains(t, Tolerances::getKnotTol())) return u.Clamp(t);
  return t - std::floor((t - u.Left()) / period) * period;
}

ScaledCurve::ScaledCurve(const IParametricCurve* curve, double factor, bool owns)
    : m_curve(curve), m_factor(factor), m_owns(owns) {}

ScaledCurve::~ScaledCurve() {
  if (m_owns) delete m_curve;
}

void ScaledCurve::Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const {
  m_curve->Evaluate(t, order, side, out);
  // Scaling is linear, so the point and both derivatives take the same factor; the parameter is
  // untouched.
  for (int k = 0; k <= std::min(order, 2); ++k) out[k] *= m_factor;
}

bool ScaledCurve::IsClosed(double distance) const {
  // The distance is in scaled units and is converted back: with factor 1000, 0.01 becomes 0.00001.
  // A negative one is passed on as -1 so that the inner curve applies its own default.
  return m_curve->IsClosed(distance >= 0.0 ? distance / m_factor : -1.0);
}

}  // namespace csf
