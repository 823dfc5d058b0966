// Crossings of a rail with a plane: a sampled search for sign changes of the
// signed distance along the rail, refined to the modelling tolerance; rail
// extensions along the end tangents when asked; and the choice of one
// crossing by a stored state.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curvefab/tolerances.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "railplane/factory.h"
#include "railplane/rail_plane.h"
#include "roots.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace PGS {

namespace {

using Vorn::Error::KernelCode;

// Finds where a rail, a composite curve over 0 to 1, crosses a plane, and chooses one crossing by
// comparison with a stored state. Setters just store their values and mark the result stale; the
// next query goes through CrossingCount, which runs Compute when needed. Compute takes the plane
// from the evaluator if one is set, searches the rail, and lengthens it along its end tangents if
// it misses and that is allowed. The crossings found are kept apart from the current ones, which
// start as the full set and can be narrowed to the chosen one.
double Tolerance() { return std::max(csf::Tolerances::getMsTol(), 1e-9); }

bool Periodic(const csf::SmartCompositeCurve& c) {
  // Only the extensible kind can say that it is periodic; any other composite counts as open.
  const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(&c);
  return e && e->IsPeriodic();
}

}  // namespace

CurveExtender::CurveExtender(const csf::Vector3d& point, const csf::Vector3d& derivative, double at,
                             const csf::Interval& domain)
    : m_point(point), m_derivative(derivative), m_at(at), m_domain(domain) {}

CurveExtender::~CurveExtender() { Vorn::DeleteScratchEntity(m_kernel); }

void CurveExtender::Evaluate(double t, int order, csf::ContinuitySide, csf::Vector3d* out) const {
  // A straight line at constant speed: from point (1, 0, 0) at t = 1 with derivative (2, 0, 0), t
  // = 1.5 gives (2, 0, 0). The out array needs order + 1 entries.
  out[0] = m_point + m_derivative * (t - m_at);
  if (order >= 1) out[1] = m_derivative;
  if (order >= 2) out[2] = csf::Vector3d();
}

int CurveExtender::KernelTag() const {
  if (m_kernel) {
    logical alive = false;
    // The line may have been deleted in the kernel since the last call, so the stored tag is
    // tested and the line made again if it is gone.
    KernelCode([&] { return VX_ENTITY_is(m_kernel, &alive); });
    if (alive) return m_kernel;
    m_kernel = 0;
  }
  const csf::Vector3d p = Point(m_domain.Left()), d = m_derivative.Normalized();
  const VX_LINE_sf_s line{{p.x, p.y, p.z}, {d.x, d.y, d.z}};
  int tag = 0;
  // On failure the tag stays 0, which is returned, and the next call tries again.
  if (KernelCode([&] { return VX_LINE_create(&line, &tag); }) == 0) m_kernel = tag;
  return m_kernel;
}

HeavyDutyRailPlaneIntersect::HeavyDutyRailPlaneIntersect(const PartModl::Section& section,
                                                         const csf::SmartCompositeCurve& composite,
                                                         const csf::Plane& plane)
    : m_section(section), m_composite(composite), m_plane(plane) {}

HeavyDutyRailPlaneIntersect::~HeavyDutyRailPlaneIntersect() = default;

const csf::IParametricCurve& HeavyDutyRailPlaneIntersect::Curve() const {
  return m_extended ? static_cast<const csf::IParametricCurve&>(*m_extended) : m_composite;
}

void HeavyDutyRailPlaneIntersect::SetAutomaticRailExtension(bool on) {
  if (on != m_autoExtend) m_computed = false;
  m_autoExtend = on;
}

void HeavyDutyRailPlaneIntersect::SetPlane(const csf::Vector3d& origin, const csf::Vector3d& normal) {
  m_plane = csf::Plane(origin, normal);
  // Without this, Compute would overwrite the given plane with one from the earlier evaluator.
  m_planes = nullptr;
  m_computed = false;
}

void HeavyDutyRailPlaneIntersect::SetPlaneEvaluator(const IPlaneEvaluator* planes, double t) {
  m_planes = planes;
  m_planeParameter = t;
  m_computed = false;
}

void HeavyDutyRailPlaneIntersect::Extend(int lengths) {
  // Extensions run on the end tangents at the composite's own speed; an
  // extension once made is kept until a longer one replaces it.
  if (m_start && m_start->GetInterval().Left() <= -lengths) return;
  csf::Vector3d s[2], e[2];
  m_composite.Evaluate(0.0, 1, csf::CONTINUITY_SIDE_ABOVE, s);
  m_composite.Evaluate(1.0, 1, csf::CONTINUITY_SIDE_BELOW, e);
  // Replaced extensions are kept and not destroyed, so pointers handed out earlier by
  // GetRailExtensions stay valid.
  if (m_extended) m_retired.push_back(std::move(m_extended));
  if (m_start) m_retiredEnds.push_back(std::move(m_start));
  if (m_end) m_retiredEnds.push_back(std::move(m_end));
  // With lengths = 2 the extensions cover -2 to 0 and 1 to 3.
  m_start = std::make_unique<CurveExtender>(s[0], s[1], 0.0, csf::Interval(-lengths, 0.0));
  m_end = std::make_unique<CurveExtender>(e[0], e[1], 1.0, csf::Interval(1.0, 1.0 + lengths));
  m_extended.reset(ICseFactory::Instance().CreateExtendedCompositeCurve(m_composite, m_start.get(), m_end.get()));
}

void HeavyDutyRailPlaneIntersect::Compute() {
  // Set first so that the early returns below also count as an answer and are not worked out again
  // at each query.
  m_computed = true;
  m_current.clear();
  m_hasCurrent = false;
  m_crossings.clear();
  if (m_section.LoopCount() != 1) {
    m_diagnostic = RAIL_PLANE_NOT_ONE_LOOP;
    return;
  }
  if (m_planes) {
    // Only the curve framework's own failures (3680000 to 3680999) make the
    // evaluator a bad one; everything else goes on.
    const Error::CatchPolicy framework_only{[](int code) { return code < 3680000 || code > 3680999; },
                                            Error::reports_none};
    if (Error::firewall(__FILE__, __LINE__, [&] { m_plane = m_planes->Evaluate(m_planeParameter); },
                        framework_only) != 0) {
      m_diagnostic = RAIL_PLANE_BAD_EVALUATOR;
      return;
    }
  }
  const double tol = Tolerance();
  bool flat = true;
  const auto search = [&] {
    const csf::IParametricCurve& rail = Curve();
    const auto f = [&](double t) { return m_plane.SignedDistance(rail.Point(t)); };
    const std::vector<double> samples = pgs_detail::SampleParameters(rail, 16);
    // When every sample lies in the plane there are no separate crossings to find, and extending
    // the rail is pointless.
    flat = std::all_of(samples.begin(), samples.end(), [&](double t) { return std::fabs(f(t)) <= tol; });
    if (flat) return;
    std::vector<double> roots = pgs_detail::SampledRoots(f, samples, tol, true);
    // A closed rail meets the plane at its seam once.
    if (roots.size() > 1 && Periodic(m_composite) && roots.back() - roots.front() >= 1.0 - 1e-9) roots.pop_back();
    for (double t : roots) m_crossings.push_back({t, rail.Point(t)});
  };
  search();
  // The rail grows by one unit at both ends per pass, up to ten, and stops at the first crossing,
  // so no longer extension is made than needed. A closed rail has no ends to extend.
  for (int k = 1; m_crossings.empty() && !flat && m_autoExtend && !Periodic(m_composite) && k <= 10; ++k) {
    Extend(k);
    search();
  }
  // An empty result has two meanings, kept apart by flat: the rail lies in the plane, or it never
  // reaches it.
  m_diagnostic = !m_crossings.empty() ? RAIL_PLANE_FOUND : flat ? RAIL_PLANE_IN_PLANE : RAIL_PLANE_MISSED;
}

int HeavyDutyRailPlaneIntersect::CrossingCount() {
  if (!m_computed) Compute();
  return static_cast<int>(m_crossings.size());
}

int HeavyDutyRailPlaneIntersect::ComputeAllIntersections() {
  // Must come before SetCurrent, because a pending Compute clears the current crossings.
  const int n = CrossingCount();
  SetCurrent(m_crossings);
  return n;
}

void HeavyDutyRailPlaneIntersect::SetCurrent(std::vector<RailCrossing> crossings) {
  m_current = std::move(crossings);
  m_hasCurrent = true;
}

const std::vector<RailCrossing>& HeavyDutyRailPlaneIntersect::Current() {
  // Called for its effect: a stale result is recomputed, which resets m_hasCurrent before it is
  // read below.
  CrossingCount();
  return m_hasCurrent ? m_current : m_crossings;
}

int HeavyDutyRailPlaneIntersect::CurrentCount() { return static_cast<int>(Current().size()); }

bool HeavyDutyRailPlaneIntersect::GetIntersectionAt(int i, RailCrossing* crossing) {
  if (i < 0 || i >= CrossingCount()) return false;
  *crossing = m_crossings[i];
  return true;
}

bool HeavyDutyRailPlaneIntersect::GetCurrentIntersectionAt(int i, RailCrossing* crossing) {
  const std::vector<RailCrossing>& current = Current();
  if (i < 0 || i >= static_cast<int>(current.size())) return false;
  *crossing = current[i];
  return true;
}

// Gives the position as a share of the composite's length, below 0 or above 1 on the extensions.
double HeavyDutyRailPlaneIntersect::Fraction(double t) const {
  const double total = m_composite.TotalLength();
  if (Periodic(m_composite))
    return m_composite.ArcLengthAt(
               csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(t, csf::Interval(0.0, 1.0),
                                                                        csf::CONTINUITY_SIDE_NONE)) /
           total;
  // An extension has constant speed, so its length is parameter distance times end speed. With t =
  // -0.5, speed 40 and total length 100 the result is -0.2.
  if (t < 0.0) return t * m_composite.Derivative(0.0, csf::CONTINUITY_SIDE_ABOVE).Length() / total;
  if (t > 1.0) return 1.0 + (t - 1.0) * m_composite.Derivative(1.0, csf::CONTINUITY_SIDE_BELOW).Length() / total;
  return m_composite.ArcLengthAt(t) / total;
}

// Clamping gives a point on an extension the key of the curve at that end. The member is matched
// by pointer, and 0 is returned if the loop does not hold it.
double HeavyDutyRailPlaneIntersect::ZipKey(double t) const {
  // The output curve (a persistent input of the section) under the point.
  const double u = Periodic(m_composite) ? csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(
                                               t, csf::Interval(0.0, 1.0), csf::CONTINUITY_SIDE_NONE)
                                         : std::clamp(t, 0.0, 1.0);
  const csf::IParametricCurve* member = m_composite.Member(m_composite.MemberIndexAt(u, csf::CONTINUITY_SIDE_NONE));
  const PartModl::Loop& loop = m_section.GetLoop(0);
  for (int j = 0; j < loop.Count(); ++j)
    if (loop.Curve(j).curve.get() == member) return static_cast<double>(loop.Curve(j).output);
  return 0.0;
}

int HeavyDutyRailPlaneIntersect::Choose() const {
  // With no stored state to compare with, the first crossing is taken.
  if (!m_previous || m_crossings.empty()) return 0;
  std::vector<int> candidates;
  for (int i = 0; i < static_cast<int>(m_crossings.size()); ++i)
    if (ZipKey(m_crossings[i].t) == m_previous->ZipKey()) candidates.push_back(i);
  // Crossings on the same output curve as before are preferred; if there are none, all of them
  // compete.
  if (candidates.empty())
    for (int i = 0; i < static_cast<int>(m_crossings.size()); ++i) candidates.push_back(i);
  const bool closed = Periodic(m_composite);
  const auto shift = [&](int i) {
    double d = std::fabs(Fraction(m_crossings[i].t) - m_previous->ArcLengthFraction());
    // On a closed rail the shorter way round counts: fractions 0.95 and 0.05 differ by 0.1, not
    // 0.9.
    if (closed) d = std::min(d, 1.0 - d);
    return d;
  };
  int best = candidates.front();
  for (int i : candidates) {
    const double a = shift(i), b = shift(best);
    // The smaller shift along the rail wins. Shifts equal to within 1e-9 are decided by distance
    // to the previous point, so that rounding doesn't choose between them; a full tie keeps the
    // earlier candidate.
    if (a < b - 1e-9 ||
        (a <= b + 1e-9 && (m_crossings[i].point - m_previous->Point()).Length() <
                              (m_crossings[best].point - m_previous->Point()).Length() - 1e-12))
      best = i;
  }
  return best;
}

std::optional<RailCrossing> HeavyDutyRailPlaneIntersect::ComputeOneIntersection(int* index) {
  if (CrossingCount() == 0) return std::nullopt;
  const int i = Choose();
  // The index counts among all crossings, whereas the current list set below holds just this one,
  // at position 0.
  if (index) *index = i;
  SetCurrent({m_crossings[i]});
  return m_crossings[i];
}

std::optional<RailCrossing> HeavyDutyRailPlaneIntersect::Evaluate(double t) {
  if (!m_planes) return std::nullopt;
  m_planeParameter = t;
  // The stored crossings belong to the previous parameter, so they must be found again.
  m_computed = false;
  if (CrossingCount() == 0) return std::nullopt;
  const RailCrossing c = m_crossings[Choose()];
  m_single = c.t;
  SetCurrent({c});
  return c;
}

// Returns a newly made state, or null when the index is outside the current crossings.
PointOnRailState* HeavyDutyRailPlaneIntersect::GetCurrentPointOnRailState(int index, bool plane_from_evaluator) {
  RailCrossing c;
  if (!GetCurrentIntersectionAt(index, &c)) return nullptr;
  csf::Vector3d normal = m_plane.Normal();
  if (plane_from_evaluator && m_planes) normal = m_planes->Evaluate(m_planeParameter).Normal();
  // Loop 0 can be read here because Compute finds crossings only in a section with exactly one
  // loop.
  const PartModl::Loop& loop = m_section.GetLoop(0);
  return new PointOnRailState(loop.Count(), loop.IsClosed(), ZipKey(c.t), csf::Plane(c.point, normal), c.point,
                              Fraction(c.t));
}

// The extensions stay owned by this object. Both pointers are null and the result is false until
// an extension has been made.
bool HeavyDutyRailPlaneIntersect::GetRailExtensions(const csf::IParametricCurve** start,
                                                    const csf::IParametricCurve** end) const {
  if (start) *start = m_start.get();
  if (end) *end = m_end.get();
  return m_start || m_end;
}

}  // namespace PGS
}  // namespace Vorn
