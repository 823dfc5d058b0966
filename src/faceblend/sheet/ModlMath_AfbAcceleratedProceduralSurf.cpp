// Parameterized blend surfaces: the chain's surfaces and connectors, and
// the blend face's sections made from the kernel's rolling-ball section
// with its contacts on the two walls.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_procedural_surface.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "splinework/locators.h"
#include "splinework/support_intervals.h"
#include "splinework/vx_factories.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbAcceleratedProceduralSurf_impl {

// A tolerance so large that it sets no practical limit; GetCrossSection gives it to a side that is
// off its wall.
constexpr double kFree = 1e19;

// A length query whose kernel failures 5028 and 1057 mean no length.
bool ProcLengthFailurePasses(int code) { return !(code == 825028 || code == 821057); }

}  // namespace AfbAcceleratedProceduralSurf_impl

using namespace AfbAcceleratedProceduralSurf_impl;

// Surfaces do not own their connectors, so the destructor just drops the pointers and
// DeleteBlendSurfaceChain does the freeing.
IParameterizedBlendSurface::~IParameterizedBlendSurface() {
  m_preConnector = nullptr;
  m_nextConnector = nullptr;
}

// Copies the links, not the surfaces. The two surfaces still point to the connector they were
// given, so a copy is not part of the chain until they are told of it.
IBlendSurfaceConnector& IBlendSurfaceConnector::operator=(const IBlendSurfaceConnector& other) {
  m_preSurface = other.m_preSurface;
  m_nextSurface = other.m_nextSurface;
  m_continuity = other.m_continuity;
  m_parameterOnPre = other.m_parameterOnPre;
  m_parameterOnNext = other.m_parameterOnNext;
  return *this;
}

IBlendSurfaceConnector::~IBlendSurfaceConnector() {
  m_preSurface = nullptr;
  m_nextSurface = nullptr;
}

// Frees every surface together with the connector after it, so a connector shared by two surfaces
// is deleted once. Pass the head: starting inside an open chain would leave the earlier surfaces
// behind.
void DeleteBlendSurfaceChain(IParameterizedBlendSurface* first) {
  IParameterizedBlendSurface* s = first;
  while (s) {
    // Both links must be read before the surface and connector that hold them are deleted.
    IBlendSurfaceConnector* c = s->GetNextConnector();
    IParameterizedBlendSurface* next = c ? c->GetNextSurface() : nullptr;
    delete s;
    delete c;
    // In a closed chain the last link names the first surface, which is already gone. Its address
    // is compared but not followed.
    s = next == first ? nullptr : next;
  }
}

// The surface is looked up once, and later evaluations use the stored tag instead of asking the
// face again.
AfbAcceleratedProceduralSurf::AfbAcceleratedProceduralSurf(int face) : m_face(face) {
  if (face) VX_FACE_ask_surf(face, &m_surface);
}

AfbAcceleratedProceduralSurf::AfbAcceleratedProceduralSurf(int face, bool sense, double* uParams, double* vParams)
    : AfbAcceleratedProceduralSurf(face) {
  SetUnderSurfInfo(sense, uParams, vParams);
}

// The generator is not owned; Create hands the same one to all surfaces of a chain.
AfbAcceleratedProceduralSurf::~AfbAcceleratedProceduralSurf() { m_generator = nullptr; }

// Stores the ranges in the order given, because that order carries the direction along the chain.
// A null array leaves its range as it was. The wall ranges depend on the loft, so both are marked
// for recomputing.
void AfbAcceleratedProceduralSurf::SetUnderSurfInfo(bool sense, double* u, double* v) {
  m_sense = sense;
  if (u) {
    m_u[0] = u[0];
    m_u[1] = u[1];
    m_uIncreasing = u[0] < u[1];
  }
  if (v) {
    m_v[0] = v[0];
    m_v[1] = v[1];
    m_vIncreasing = v[0] < v[1];
  }
  m_computed[0] = m_computed[1] = false;
}

void AfbAcceleratedProceduralSurf::SetTolerance(double g0, double g1, double g2) {
  m_g0 = g0;
  m_g1 = g1;
  m_g2 = g2;
}

// Slot 0 is the left side in every paired member. A new wall makes the old contact ranges
// meaningless, so they are cleared and computed again on the next query.
void AfbAcceleratedProceduralSurf::SetLeftWallInfo(int wall, CrvBasedFaceClstPntLocator* locator, bool reversed,
                                                   int continuity) {
  m_wall[0] = wall;
  m_locator[0] = locator;
  m_reversed[0] = reversed;
  m_continuity[0] = continuity;
  m_ranges[0].clear();
  m_computed[0] = false;
}

void AfbAcceleratedProceduralSurf::SetRightWallInfo(int wall, CrvBasedFaceClstPntLocator* locator, bool reversed,
                                                    int continuity) {
  m_wall[1] = wall;
  m_locator[1] = locator;
  m_reversed[1] = reversed;
  m_continuity[1] = continuity;
  m_ranges[1].clear();
  m_computed[1] = false;
}

// Ascending whatever the stored direction. Mirroring maps the interval onto itself, so the same
// two numbers bound the kernel and the procedural parameter.
void AfbAcceleratedProceduralSurf::GetParameterRange(double range[2]) const {
  const double* r = LoftRange();
  range[0] = std::min(r[0], r[1]);
  range[1] = std::max(r[0], r[1]);
}

// Mirrors the parameter when the loft range falls, so that the procedural value rises along the
// chain. For a range of 10 to 2, kernel 10 becomes 2 and kernel 4 becomes 8. Applying it twice
// gives the input back.
double AfbAcceleratedProceduralSurf::ConvertFromVxToProcedural(double parameter) const {
  const double* r = LoftRange();
  const bool increasing = m_sense ? m_vIncreasing : m_uIncreasing;
  return increasing ? parameter : (r[0] + r[1]) - parameter;
}

// Builds the iso line at the left or right end of the cross range, running over the loft range.
// The callers here hold the new curve in a ScratchEntity.
int AfbAcceleratedProceduralSurf::AskTangentHoldingLine(bool left) const {
  const double* cross = CrossRange();
  return AfbHelper::CreateOrientedIsocurve(m_surface, m_sense, left ? cross[0] : cross[1], LoftRange(), m_g0);
}

// Here t is a kernel loft parameter, so a procedural value has to be converted first.
int AfbAcceleratedProceduralSurf::GetIsocurveOnRollingBallSurface(double t) const {
  return AfbHelper::CreateOrientedIsocurve(m_surface, !m_sense, t, CrossRange(), m_g0);
}

// Answers 0 for a loft range shorter than 1e-10, for a line that cannot be built and for a failed
// measurement, so 0 does not tell these cases apart.
double AfbAcceleratedProceduralSurf::AskTangentHoldlineLength(Side side) const {
  const double* r = LoftRange();
  if (std::fabs(r[0] - r[1]) <= 1e-10) return 0;
  ScratchEntity line(AskTangentHoldingLine(side == Left));
  if (!line) return 0;
  double length = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    VX_INTERVAL_s interval{};
    if (VX_CURVE_ask_interval(line.get(), &interval) != 0 ||
        VX_CURVE_find_length(line.get(), interval, &length) != 0)
      length = 0;
  }, {ProcLengthFailurePasses, Error::reports_none});
  return length;
}

// Finds the stretches of the loft where the holding line lies on its wall, as ascending pairs in
// kernel parameters. An empty result means the line touches the wall nowhere; when the line or the
// mapping fails, the whole loft range is used instead.
void AfbAcceleratedProceduralSurf::ComputeRangeOnWall(bool left) const {
  const int k = left ? 0 : 1;
  std::vector<std::pair<double, double>>& ranges = m_ranges[k];
  ranges.clear();
  const int wall = m_wall[k];
  if (!afb_sheet::Alive(wall)) {
    ranges.emplace_back(-1, -1);
    return;
  }
  const double* r = LoftRange();
  const double lo = std::min(r[0], r[1]), hi = std::max(r[0], r[1]);
  ScratchEntity line(AskTangentHoldingLine(left));
  if (!line) {
    ranges.emplace_back(lo, hi);
    return;
  }
  const int wallSurface = afb_sheet::SurfaceOf(wall);
  VX_UVBOX_s box{};
  VX_FACE_find_uvbox(wall, &box);
  std::vector<double> support;
  VxCurveAskSupportIntervals(line.get(), wall, wallSurface, box, m_g0, support);
  VX_INTERVAL_s interval{};
  VX_CURVE_ask_interval(line.get(), &interval);
  // The support covers the whole line, so the loft range is the answer and no points need to be
  // mapped back.
  if (support.size() == 2 && std::fabs(support[0] - interval.low) <= 1e-10 &&
      std::fabs(support[1] - interval.high) <= 1e-10) {
    ranges.emplace_back(lo, hi);
    return;
  }
  // A single support pair of a whole period runs across a periodic line's seam.
  VX_PARAM_sf_s lineParam{};
  const bool wraps = support.size() == 2 && VX_CURVE_ask_param(line.get(), &lineParam) == 0 &&
                     lineParam.periodic != VX_PARAM_periodic_no_c &&
                     std::fabs((support[1] - support[0]) - (interval.high - interval.low)) <= 1e-10;
  VX_PARAM_sf_s surfaceParams[2]{};
  const bool surfacePeriodic = wraps && VX_SURF_ask_params(m_surface, surfaceParams) == 0 &&
                               surfaceParams[m_sense ? 1 : 0].periodic != VX_PARAM_periodic_no_c;
  const VX_INTERVAL_s& loftRange = surfaceParams[m_sense ? 1 : 0].range;
  // Support values are parameters of the line, not of the surface. Each end is therefore evaluated
  // to a point, and the point is located on the surface to read its loft parameter.
  for (size_t i = 0; i + 1 < support.size(); i += 2) {
    double loft[2] = {0, 0};
    bool failed = false;
    for (int e = 0; e < 2; ++e) {
      VX_VECTOR_s p{};
      VX_range_o_s options = VX_range_o_m;
      int result = 0;
      VX_range_1_r_s range{};
      // Once one step has failed, the remaining kernel calls for this pair are skipped.
      failed = failed || VX_CURVE_eval(line.get(), support[i + size_t(e)], 0, &p) != 0 ||
               VX_GEOM_range_vector(m_surface, &p, &options, &result, &range) != 0 ||
               result != VX_range_result_found_c;
      loft[e] = range.end.parameters[m_sense ? 1 : 0];
    }
    // Both ends of a full turn are the same point and map to the same parameter, so one is moved
    // on by a period. With a period of 6.283, the pair 1 and 1 becomes 1 and 7.283.
    if (!failed && surfacePeriodic && std::fabs(loft[1] - loft[0]) <= 1e-10)
      loft[1] += loftRange.high - loftRange.low;
    const double a = std::min(loft[0], loft[1]), b = std::max(loft[0], loft[1]);
    // One end that fails or falls outside the loft range makes the mapping unusable, so the pairs
    // collected so far are replaced by the whole range too.
    if (failed || !(a > lo - 1e-10 && a < hi + 1e-10) || !(b > lo - 1e-10 && b < hi + 1e-10)) {
      ranges.assign(1, {lo, hi});
      return;
    }
    ranges.emplace_back(a, b);
  }
}

// Computes a side's ranges on first use and keeps them until a setter clears the flag. The flag is
// set before the work, so a failed box query is not repeated and leaves the ranges untrimmed.
void AfbAcceleratedProceduralSurf::ComputeEffectiveRange(bool left) const {
  const int k = left ? 0 : 1;
  if (m_computed[k]) return;
  m_computed[k] = true;
  ComputeRangeOnWall(left);
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(m_face, &box) != 0) return;
  // The box lists both lows before both highs, so the loft direction uses entries 1 and 3 for v,
  // or 0 and 2 for u.
  const double b0 = box.param[m_sense ? 1 : 0], b1 = box.param[m_sense ? 3 : 2];
  for (auto& [e0, e1] : m_ranges[k]) {
    e0 = std::clamp(e0, b0, b1);
    e1 = std::clamp(e1, b0, b1);
  }
}

// The ranges are kept in kernel parameters, so x is converted before the test. With ranges 0 to 4
// and 6 to 10, a converted value of 5 is outside; the ends themselves count as inside by a margin
// of 1e-10.
bool AfbAcceleratedProceduralSurf::IsInEffectiveRange(double x, Side side) const {
  ComputeEffectiveRange(side == Left);
  const double t = ConvertToVXParam(x);
  for (const auto& [e0, e1] : m_ranges[side == Left ? 0 : 1])
    if (std::min(e0, e1) - 1e-10 < t && t < std::max(e0, e1) + 1e-10) return true;
  return false;
}

// A side that touches its wall nowhere answers the loft range's ends.
void AfbAcceleratedProceduralSurf::AskEffectiveExtremes(bool left, double extremes[2]) const {
  ComputeEffectiveRange(left);
  const auto& ranges = m_ranges[left ? 0 : 1];
  if (ranges.empty()) {
    GetParameterRange(extremes);
    return;
  }
  // Gaps between ranges are ignored: 0 to 4 and 6 to 10 give 0 and 10.
  double lo = 1e300, hi = -1e300;
  for (const auto& [e0, e1] : ranges) {
    lo = std::min({lo, e0, e1});
    hi = std::max({hi, e0, e1});
  }
  const double a = ConvertFromVxToProcedural(lo), b = ConvertFromVxToProcedural(hi);
  // On a reversed surface the low end converts to the larger value. For a loft of 10 to 0, the
  // extremes 2 and 9 become 8 and 1 and are sorted to 1 and 8.
  extremes[0] = std::min(a, b);
  extremes[1] = std::max(a, b);
}

// Samples the rolling-ball section at kernel parameter t, locates both ends on their walls, and
// passes the resulting contact data to the generator. It also fills the two constraints. Without a
// generator, or when a sample fails, the answer is null.
BSplineCurve* AfbAcceleratedProceduralSurf::GetAcceleratedCrossSection(
    double t, CrvDGSrfPntContactConstraint constraints[2]) const {
  if (!m_generator) return nullptr;
  using Math::Vector3;
  const auto vec = [](const VX_VECTOR_s& v) { return Vector3{v.x, v.y, v.z}; };
  // The rolling-ball section's ends, middle and end derivatives: from its
  // kernel curve when the generator reads it, else from the face's surface
  // along the iso line (the same points, the same directions).
  ScratchEntity ball;
  Vector3 p[3], d0, d1;
  if (m_generator->UsesSectionCurve()) {
    ball.reset(GetIsocurveOnRollingBallSurface(t));
    VX_INTERVAL_s interval{};
    VX_VECTOR_s d[3][2]{};
    if (!ball || VX_CURVE_ask_interval(ball.get(), &interval) != 0) return nullptr;
    const double at[3] = {interval.low, 0.5 * (interval.low + interval.high), interval.high};
    for (int i = 0; i < 3; ++i)
      if (VX_CURVE_eval(ball.get(), at[i], 1, d[i]) != 0) return nullptr;
    for (int i = 0; i < 3; ++i) p[i] = vec(d[i][0]);
    d0 = vec(d[0][1]);
    d1 = vec(d[2][1]);
  } else {
    const double* cross = CrossRange();
    // The surface derivative points toward the rising parameter. When the cross range falls, say
    // from 3 to 1, the sign turns it so that it runs from the left end to the right.
    const double sign = cross[1] >= cross[0] ? 1.0 : -1.0;
    const double across[3] = {cross[0], 0.5 * (cross[0] + cross[1]), cross[1]};
    for (int i = 0; i < 3; ++i) {
      // One derivative along the section's direction: u when the loft runs
      // along v.
      VX_VECTOR_s d[4]{};
      const VX_UV_s uv = m_sense ? VX_UV_s{across[i], t} : VX_UV_s{t, across[i]};
      if (VX_SURF_eval(m_surface, uv, m_sense ? 1 : 0, m_sense ? 0 : 1, false, d) != 0) return nullptr;
      p[i] = vec(d[0]);
      if (i == 0) d0 = vec(d[1]) * sign;
      if (i == 2) d1 = vec(d[1]) * sign;
    }
  }
  // A vanishing derivative has no direction, so the chord to the middle point stands in for it at
  // its own length.
  const Vector3 t0 = Math::length(d0) > 1e-10 ? d0 * (1.0 / Math::length(d0)) : p[1] - p[0];
  const Vector3 t1 = Math::length(d1) > 1e-10 ? d1 * (1.0 / Math::length(d1)) : p[2] - p[1];
  // The two chords span the section's plane. When the three points lie on a line their product is
  // near zero and is left unscaled, which avoids dividing by it.
  Vector3 n = Math::cross(p[1] - p[0], p[2] - p[1]);
  if (Math::length(n) > 1e-10) n = n * (1.0 / Math::length(n));
  CurvePointGeomInfo ends[2];
  const WallGeomInfo walls;
  // A negative value means the session has not been asked yet; the answer is kept for later
  // sections.
  if (m_precision < 0) VX_SESSION_ask_precision(&m_precision);
  const double precision = m_precision;
  for (int k = 0; k < 2; ++k) {
    const Vector3& point = k == 0 ? p[0] : p[2];
    const Vector3& tangent = k == 0 ? t0 : t1;
    double uv[2] = {0, 0};
    int face = 0;
    const double xyz[3] = {point.x, point.y, point.z};
    // The wall's locator is tried first. If it is absent, fails or names no face, the closest
    // point is searched on the wall, or on the blend face itself when there is no wall.
    if (!m_locator[k] || m_locator[k]->Locate(xyz, uv, nullptr, &face) != 0 || !face) {
      // The section's end lies on its wall: the kernel's range query finds
      // its (u, v) at once, where a search from a guess walks there.
      WallFaceList list{m_wall[k] ? m_wall[k] : m_face};
      double distance = 0;
      walls.GetClosestFaceFromWallsWithoutGuess(VX_VECTOR_s{point.x, point.y, point.z}, list, uv[0], uv[1], distance,
                                                face);
    }
    ends[k].m_orderOfContact = m_continuity[k];
    // The constraint's order is one above the continuity, so a continuity of 0 gives order 1.
    constraints[k].SetOrderOfContact(m_continuity[k] + 1);
    DG3SrfPnt surfacePoint;
    walls.CalculateCurvePointGeomInfo(face, uv, n, tangent, surfacePoint, ends[k]);
    // Curvature is used from continuity 2 upward, so the sign for a reversed wall matters from
    // there on.
    if (m_continuity[k] > 1 && m_reversed[k]) ends[k].m_curvature = -ends[k].m_curvature;
    if (k == 1 && m_continuity[k] > 2) ends[k].m_curvatureDerivative = -ends[k].m_curvatureDerivative;
    constraints[k].SetContactPoint(surfacePoint);
    const Vector3 located{ends[k].m_point[0], ends[k].m_point[1], ends[k].m_point[2]};
    const double gap = Math::length(located - point);
    // The wall point is accepted when its gap is below both limits. Otherwise the section's own
    // point and tangent replace it, while the curvature data from the wall stays.
    if (gap >= m_g0 || gap >= precision) {
      ends[k].m_point[0] = point.x, ends[k].m_point[1] = point.y, ends[k].m_point[2] = point.z;
      ends[k].m_direction[0] = tangent.x, ends[k].m_direction[1] = tangent.y, ends[k].m_direction[2] = tangent.z;
    }
  }
  const Vector3 e0{ends[0].m_point[0], ends[0].m_point[1], ends[0].m_point[2]};
  const Vector3 e1{ends[1].m_point[0], ends[1].m_point[1], ends[1].m_point[2]};
  // Ends closer than the session precision are made exactly equal, so the generator receives one
  // point and not two that nearly coincide.
  if (Math::length(e1 - e0) < precision) std::copy(ends[0].m_point, ends[0].m_point + 3, ends[1].m_point);
  // When the section was read from the surface, ball was not filled and the generator gets an
  // empty curve tag.
  return m_generator->MakeSectionCurve(ends[0], ends[1], ball.get());
}

// Takes a procedural parameter, computes the section at the matching kernel parameter and reports
// it under x. A failed section gives null.
CrossSectionGeoInfo* AfbAcceleratedProceduralSurf::GetCrossSection(double x) const {
  const double t = ConvertToVXParam(x);
  CrvDGSrfPntContactConstraint constraints[2];
  BSplineCurve* section = GetAcceleratedCrossSection(t, constraints);
  if (!section) return nullptr;
  std::vector<double> tolerances[2];
  bool any = false;
  for (int k = 0; k < 2; ++k) {
    // The cast relies on Left being 0, which matches the left side's slot in the constraints and
    // tolerances.
    const bool in = IsInEffectiveRange(x, Side(k));
    any = any || in;
    tolerances[k] = in ? std::vector<double>{m_g0, m_g1, m_g2} : std::vector<double>{kFree, kFree, kFree};
  }
  // The section as a whole keeps the g0 tolerance while at least one side is on its wall; with
  // both sides off, it is free as well.
  return new CrossSectionGeoInfo(section, x, constraints, tolerances, any ? m_g0 : kFree);
}

}  // namespace Vorn::ModlMath
