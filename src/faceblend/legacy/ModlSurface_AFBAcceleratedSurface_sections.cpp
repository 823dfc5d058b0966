// The accelerated surface's sections: the procedure face's section at a
// loft parameter (the shared edge at a smooth join), run from the left
// wall to the right, its centre radius from the centre law (through the
// segment's spine proxy, cached per miter edge), its contacts and
// curvatures on the walls, and the section producer's curve.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "curves/fit/tq_curve_factory.h"
#include "document/exp.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/foot_search.h"
#include "splinework/afb_sections.h"
#include "splinework/contact.h"
#include "splinework/searches.h"
#include "splinework/vx_wrappers.h"
#include "surfaces/math/cross_section.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBAcceleratedSurface_sections {

using Math::Vector3;
using ModlMath::AfbHelper;

// A fraction of a segment's parameter length, not an absolute distance. It pulls a parameter just
// outside the chain back to the chain's end, and decides that a section lies on a segment's end.
// On a segment of length 2 it admits 2e-5.
constexpr double kSnap = 1e-5;
constexpr double kDegree = Vorn::Math::kRadiansPerDegree;

Vector3 Of(const VX_VECTOR_s& v) { return Vector3{v.x, v.y, v.z}; }

bool CurveEnd(int curve, bool atEnd, VX_VECTOR_s& p) {
  VX_INTERVAL_s range{};
  return VX_CURVE_ask_interval(curve, &range) == 0 &&
         VX_CURVE_eval(curve, atEnd ? range.high : range.low, 0, &p) == 0;
}

// A kernel curve's start, middle and end.
bool CurvePoints(int curve, VX_VECTOR_s p[3]) {
  VX_INTERVAL_s range{};
  if (!curve || VX_CURVE_ask_interval(curve, &range) != 0) return false;
  // Evenly spaced in parameter, not necessarily in length: an interval of 2 to 6 is sampled at 2,
  // 4 and 6.
  const double at[3] = {range.low, 0.5 * (range.low + range.high), range.high};
  for (int i = 0; i < 3; ++i)
    if (VX_CURVE_eval(curve, at[i], 0, &p[i]) != 0) return false;
  return true;
}

// A closest-point query of a curve (kernel point): its parameter, when found.
bool CurveParameter(int curve, const VX_VECTOR_s& point, double& t) {
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_GEOM_range_vector(curve, &point, &options, &result, &range) != 0 || result != VX_range_result_found_c)
    return false;
  t = range.end.parameters[0];
  return true;
}

}  // namespace ModlSurface_AFBAcceleratedSurface_sections

using namespace ModlSurface_AFBAcceleratedSurface_sections;

// Works in stages: pick the segment that holds x, map x to the face's own loft parameter h, get a
// base curve (the shared edge, then the analytic section, then a kernel iso curve), turn it left
// to right, and give it with the law's radius to a section producer. A stage that yields no
// segment, curve or section ends in null. The result is allocated here and not kept by the
// surface.
ModlMath::CrossSectionGeoInfo* AFBAcceleratedSurface::GetCrossSection(double x) {
  if (m_segments.empty() || !m_featureData) return nullptr;
  AFBFeatureData* data = m_featureData;
  int index = -1;
  // The search stops at the first hit, so a parameter shared by two neighbours goes to the earlier
  // one: with ranges 0 to 1 and 1 to 2, x = 1 picks index 0.
  for (size_t i = 0; i < m_segments.size() && index < 0; ++i) {
    double n[2];
    m_segments[i]->GetNewParameterRange(n);
    if (n[0] <= x && x <= n[1]) index = int(i);
  }
  AFBSegment* s = index >= 0 ? m_segments[size_t(index)] : nullptr;
  // Only a tiny overshoot at the two ends of the chain is forgiven; a gap between segments gives
  // null. x itself is moved onto the end, so the fraction f below becomes exactly 0 or 1.
  if (!s) {
    double a[2], b[2];
    m_segments.front()->GetNewParameterRange(a);
    m_segments.back()->GetNewParameterRange(b);
    if (a[1] != a[0] && std::fabs(x - a[0]) / std::fabs(a[1] - a[0]) < kSnap) {
      s = m_segments.front();
      x = a[0];
    } else if (b[1] != b[0] && std::fabs(x - b[1]) / std::fabs(b[1] - b[0]) < kSnap) {
      s = m_segments.back();
      x = b[1];
    } else {
      return nullptr;
    }
  }
  double o[2], n[2];
  s->GetOldParameterRange(o);
  s->GetNewParameterRange(n);
  if (std::fabs(n[1] - n[0]) < 1e-10) return nullptr;
  // Linear map to the old range: new range 0 to 2, old range 10 to 20 and x = 0.5 give f = 0.25
  // and h = 12.5.
  const double f = (x - n[0]) / (n[1] - n[0]);
  double h = o[0] + (o[1] - o[0]) * f;
  // From version 77 on, a reversed segment mirrors the fraction, so the numbers above give h =
  // 17.5. The status is asked once per segment and then remembered in m_reversedSegments.
  if (data->GetVersion() >= 77) {
    auto at = m_reversedSegments.find(s);
    if (at == m_reversedSegments.end()) at = m_reversedSegments.emplace(s, s->GetReverseParametrerizationStatus()).first;
    if (at->second) h = o[1] - (o[1] - o[0]) * f;
  }
  // Rounding may carry h just past the range, and the old range may run downwards, while clamp
  // needs its lower bound first.
  h = std::clamp(h, std::min(o[0], o[1]), std::max(o[0], o[1]));

  const double g0 = data->GetG0Tolerance();
  bool copy = false;
  int miterEdge = 0;
  // copy tells a curve made for this call, which owned must release, from the edge's own curve,
  // which has to stay. miterEdge can be set even when no curve comes back, and the radius lookup
  // still uses it.
  int curve = GetCrossSectionAndMiterEdge(s, h, kSnap, copy, false, miterEdge);
  ScratchEntity owned(copy ? curve : 0);
  const double t = pxsfac[1] * 0.1 * g0;
  std::unique_ptr<ModlMath::BSplineCurve> base;
  // The section's start, middle and end, for its plane and wall contacts.
  VX_VECTOR_s points[3]{};
  bool local = false, reverse = false;
  // The analytic section is kept only if its left end can be told. Otherwise base is dropped and
  // the kernel path below builds the section and its points anew.
  if (!curve && IsoSection(s, h, base, points)) {
    local = StartsAtTheRight(s, h, points, reverse);
    if (!local) base.reset();
    if (local && reverse) {
      // Run from the left wall to the right, as the kernel's curve is turned.
      base->reverse();
      std::swap(points[0], points[2]);
    }
  }
  if (!local) {
    if (!curve && s->GetProcedureFace()) {
      curve = AfbHelper::CreateIsoCurveFromVXFace(s->GetProcedureFace(), s->GetLoftDirection() == 1, h, g0);
      owned.reset(curve);
    }
    if (!curve) return nullptr;
    if (const int reversed = AdjustCrossSectionParametrization(curve, s, h)) {
      owned.reset(reversed);
      curve = reversed;
    }
    int kind = 0;
    VX_INTERVAL_s interval{};
    // Curves of other classes are rebuilt as B-curves over their interval, to 1e-6 or tighter. If
    // that fails, the curve goes on to the conversion as it is.
    if (VX_ENTITY_ask_class(curve, &kind) == 0 && kind != VX_CLASS_bcurve && VX_CURVE_ask_interval(curve, &interval) == 0)
      if (const int sub = AfbHelper::GetSubBCurve(curve, interval, std::min(g0, 1e-6))) {
        owned.reset(sub);
        curve = sub;
      }
    if (BCURVE_DATA* record = AfbHelper::ConvertVXCurveToBCurve(curve, t)) {
      base.reset(ModlCurve::FFMBsplineCurveFactory().CreateAbsBsplineCurve(record));
      ev0952(record);
    }
  }
  if (!base || !base->selfCheck()) return nullptr;
  const bool ended = local || CurvePoints(curve, points);
  // A kernel curve of the section only when the radius law asks for one.
  ScratchEntity made;
  // On the analytic path curve is 0, so the first call makes a kernel curve from base and later
  // calls reuse it. The kernel path hands out the curve it already has.
  const auto sectionCurve = [&] {
    if (!curve && !made) made.reset(ModlCurve::VXBsplineCurveFactory().CreateAbsBsplineCurve(base.get()));
    return curve ? curve : made.get();
  };
  const double radius = GetCenterRadiusFromLaw(h, s, sectionCurve, t, miterEdge);
  // Curvature from radius: 4 gives 0.25. A radius within 1e-10 of zero falls back to a curvature
  // of 1, which avoids dividing by zero.
  const double k = std::fabs(radius) > 1e-10 ? 1.0 / radius : 1.0;
  const int c = data->GetLeftContinuity(), order = data->GetUDegree() + 1;
  std::vector<double> tolerances[2];
  if (GetEndingTolerances(c, tolerances[0], tolerances[1]) != 0) {
    // Other continuities: position, then as many orders as there are.
    const double all[3] = {pxsfac[1] * g0, data->GetG1Tolerance() * kDegree, data->GetG2Tolerance()};
    // c = 0 gives one tolerance, position alone, and c = 3 or more gives all three.
    const int count = std::clamp(c + 1, 1, 3);
    for (auto& v : tolerances) v.assign(all, all + count);
  }
  ModlMath::CrvDGSrfPntContactConstraint constraints[2];
  double kL = 0, kR = 0;
  if (ended) GetEndingContactPoints(index, points, c, constraints, kL, kR);
  const bool rational = data->GetOutputRationalSurface();
  const int version = data->GetVersion();
  ModlMath::BSplineCurve* section = nullptr;
  if (data->GetSectionShape() == AFB_cross_section_center_law) {
    ModlMath::CrossSectionAccelerated producer(k, base.get(), order, 1e-10, rational, version, c, kL, kR);
    section = producer.MakeSectionCurve();
    // The producer got base as a raw pointer. Clearing it before the producer goes away leaves
    // base as the one owner.
    producer.ClearBaseCurve();
  } else {
    ModlMath::CrossSectionCircular producer(k, base.get(), order, 1e-10, rational, version);
    section = producer.MakeSectionCurve();
    producer.ClearBaseCurve();
  }
  base.reset();
  if (!section) return nullptr;
  return new ModlMath::CrossSectionGeoInfo(section, x, constraints, tolerances, tolerances[0][0]);
}

// Tells whether p sits at an end of the old range and whether a smooth join's edge lies there. The
// returned curve and miterEdge are separate results: with edgeOnly the return is 0 even when an
// edge was found, so such a caller must look at miterEdge.
int AFBAcceleratedSurface::GetCrossSectionAndMiterEdge(AFBSegment* s, double p, double tolerance, bool& isCopy,
                                                       bool edgeOnly, int& miterEdge) const {
  isCopy = false;
  miterEdge = 0;
  double o[2];
  s->GetOldParameterRange(o);
  const double length = std::fabs(o[1] - o[0]);
  // The negated test also refuses a NaN length, which a plain comparison with zero would let
  // through.
  if (!(length > 0)) return 0;
  const bool atStart = std::fabs(p - o[0]) / length < tolerance;
  if (!atStart && !(std::fabs(p - o[1]) / length < tolerance)) return 0;
  const double here = atStart ? o[0] : o[1], there = atStart ? o[1] : o[0];
  double m[4];
  s->GetMiterParms(m);
  for (int end = 0; end < 2; ++end) {
    const int edge = end == 0 ? s->GetStartProcedureMiterEdge() : s->GetEndProcedureMiterEdge();
    const AFB_miter_type flag = end == 0 ? s->GetStartMiterFlag() : s->GetEndMiterFlag();
    if (!edge || flag != AFB_miter_none) continue;
    // The middle of an end's two miter parameters shows which end of the old range it belongs to.
    // With here = 10, there = 0 and parameters 9.8 and 10, the middle 9.9 is nearer to here, so
    // this edge is taken.
    const double mid = 0.5 * (m[2 * end] + m[2 * end + 1]);
    if (!(std::fabs(mid - here) < std::fabs(mid - there))) continue;
    miterEdge = edge;
    if (edgeOnly) return 0;
    int curve = 0, kind = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    // A failed query moves on to the other end, but miterEdge keeps this edge unless that end
    // replaces it.
    if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, nullptr) != 0 || !curve) continue;
    if (const int sub = AfbHelper::GetSubBCurve(curve, interval, std::min(m_featureData->GetG0Tolerance(), 1e-6))) {
      isCopy = true;
      return sub;
    }
    return curve;
  }
  return 0;
}

// Evaluates the face's form on the left tangent holding line and compares the squared distances to
// the section's two ends. The return value says only whether the test could be made; reverse holds
// the answer and is left alone on false.
bool AFBAcceleratedSurface::StartsAtTheRight(const AFBSegment* s, double h, const VX_VECTOR_s points[3],
                                             bool& reverse) const {
  WallSurface face;
  Vector3 at[3]{};
  const double left = s->GetLeftTangentHoldingLineParm();
  const bool isU = s->GetLoftDirection() == 1;
  if (!WallSurfaceOf(s->GetProcedureFace(), face) || !face.kind ||
      !EvalWallForm(face, isU ? h : left, isU ? left : h, 0, at))
    return false;
  const VX_VECTOR_s q{at[0].x / pxsfac[1], at[0].y / pxsfac[1], at[0].z / pxsfac[1]};
  reverse = AfbHelper::PointPointDistance2(points[0], q) > AfbHelper::PointPointDistance2(points[2], q);
  return true;
}

// The kernel curve's counterpart of StartsAtTheRight. A nonzero result is a new curve for the
// caller to release; 0 means the curve already starts at the left or the test could not be made.
int AFBAcceleratedSurface::AdjustCrossSectionParametrization(int curve, AFBSegment* s, double h) const {
  WallSurface face;
  if (!curve || !s || !s->GetProcedureFace() || !WallSurfaceOf(s->GetProcedureFace(), face)) return 0;
  VX_VECTOR_s a{}, b{}, q{};
  const double left = s->GetLeftTangentHoldingLineParm();
  const VX_UV_s uv = s->GetLoftDirection() == 1 ? VX_UV_s{h, left} : VX_UV_s{left, h};
  if (!CurveEnd(curve, false, a) || !CurveEnd(curve, true, b)) return 0;
  // The face's point read from its form where there is one (part lengths).
  Vector3 at[3]{};
  if (face.kind && EvalWallForm(face, uv.u, uv.v, 0, at))
    q = VX_VECTOR_s{at[0].x / pxsfac[1], at[0].y / pxsfac[1], at[0].z / pxsfac[1]};
  else if (VX_SURF_eval(face.surface, uv, 0, 0, false, &q) != 0)
    return 0;
  // Equal distances, as on a closed section, leave the direction as it is.
  if (!(AfbHelper::PointPointDistance2(a, q) > AfbHelper::PointPointDistance2(b, q))) return 0;
  int reversed = 0;
  return VX_CURVE_make_curve_reversed(curve, &reversed) == 0 ? reversed : 0;
}

// A law spine is borrowed from the feature data, while a record converted from the kernel spine
// belongs to the caller. owned tells the two apart, and freeing a borrowed one would damage the
// feature data.
OZ_CURVE_struct_s* AFBAcceleratedSurface::SpineCurve(bool* owned) const {
  *owned = false;
  if (OZ_CURVE_struct_s* spine = m_featureData->GetLawSpine()) return spine;
  // The kernel spine the feature data made of its spine section, as a record.
  const int kernel = m_featureData->GetVXParameterSpine();
  OZ_CURVE_struct_s* record = kernel ? AfbHelper::ConvertVXCurveToWbCurve(kernel, m_featureData->GetG0Tolerance()) : nullptr;
  *owned = record != nullptr;
  return record;
}

// Without a law the radius is 1. A constant law, or a varying one without a spine, gives the low
// end of its range. Otherwise the law is evaluated at a spine parameter found from the section,
// and only then may curveOf be called.
double AFBAcceleratedSurface::GetCenterRadiusFromLaw(double h, AFBSegment* s, const std::function<int()>& curveOf,
                                                     double tolerance, int miterEdge) {
  AFBFeatureData* data = m_featureData;
  bool owned = false;
  OZ_CURVE_struct_s* spine = SpineCurve(&owned);
  CurveRecord guard(owned ? spine : nullptr);
  const int spineTag = data->GetVXLawSpine() ? data->GetVXLawSpine() : data->GetVXParameterSpine();
  int law = data->GetCenterRadiusLawId(), made = 0;
  if (!law && data->GetCenterRadiusLawParms()) {
    AFBUtility::CreateLawIdFromParms(data->GetCenterRadiusLawParms(), spine, &made);
    law = made;
  }
  double result = 1.0, box[2] = {0, 0};
  if (law) {
    int error = 0;
    MODL_law_f_val_box(law, box, &error);
    result = box[0];
  }
  if (law && std::fabs(box[1] - box[0]) >= tolerance && spine) {
    double cached = 1.0;
    // Two segments that meet at one smooth edge read the same radius there: the first to ask
    // stores it and the other reuses it, so separate proxies cannot leave a small step between
    // them.
    if (miterEdge && FindMiterEdgeInMap(miterEdge, cached)) {
      result = cached;
    } else {
      double t = s->GetExtParm();
      if (const int proxy = s->GetCenterRadiusSpineProxy(); proxy != 0) {
        const int curve = curveOf();
        // Inside the segment's spine range the section is matched with the proxy; beyond it, the
        // section's middle is projected on the whole spine.
        t = s->GetStartSpineParm() <= h && h <= s->GetEndSpineParm()
                ? GetSpineParamterForCrossSection(curve, proxy)
                : GetExtendSpineParamterForCrossSection(curve, proxy, spine, spineTag);
      }
      double limits[2] = {0, 1};
      // With limits 0 to 1, a parameter of 1.03 is evaluated at 1.
      if (evcrvp(spine, limits) == 0) t = std::clamp(t, std::min(limits[0], limits[1]), std::max(limits[0], limits[1]));
      MODL_law_ev_e(law, 0, t, &result);
      if (miterEdge && m_miterEdgeCenterRadiusMap) m_miterEdgeCenterRadiusMap->emplace(miterEdge, result);
    }
  }
  // A law made for the call goes by its id: the feature data's laws stay.
  if (made) MODL_law_id_free(made);
  return result;
}

bool AFBAcceleratedSurface::FindMiterEdgeInMap(int edge, double& radius) const {
  radius = 1.0;
  if (!m_miterEdgeCenterRadiusMap) return false;
  const auto at = m_miterEdgeCenterRadiusMap->find(edge);
  if (at == m_miterEdgeCenterRadiusMap->end()) return false;
  radius = at->second;
  return true;
}

// The proxy is passed first, so end[0] is the nearest point on the proxy. A failed search gives 0,
// which the caller clamps to the spine's limits.
double AFBAcceleratedSurface::GetSpineParamterForCrossSection(int curve, int proxy) const {
  if (!curve || !proxy) return 0;
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  if (VX_GEOM_range(proxy, curve, &options, &result, &range) != 0 || result != VX_range_result_found_c) return 0;
  return range.end[0].parameters[0];
}

double AFBAcceleratedSurface::GetExtendSpineParamterForCrossSection(int curve, int proxy, OZ_CURVE_struct_s* spine,
                                                                    int spineTag) const {
  if (!curve || !proxy) return 0;
  VX_INTERVAL_s range{}, own{};
  VX_VECTOR_s mid{};
  if (VX_CURVE_ask_interval(curve, &range) != 0 || VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &mid) != 0)
    return 0;
  double t = 0;
  if (spineTag) {
    CurveParameter(spineTag, mid, t);
  } else if (spine) {
    const double at[3] = {mid.x * pxsfac[1], mid.y * pxsfac[1], mid.z * pxsfac[1]};
    double foot[7] = {0};
    if (em015c(spine, at, foot) == 0) t = foot[0];
  }
  // The section lies beyond the segment, so a foot inside the proxy's interval is moved to the
  // nearer end. For an interval of 2 to 8, 3 becomes 2 and 6 becomes 8; the exact middle, 5, goes
  // to 8.
  if (VX_CURVE_ask_interval(proxy, &own) == 0 && own.low < t && t < own.high)
    t = t - own.low < own.high - t ? own.low : own.high;
  return t;
}

// Gives c + 1 tolerances: position and tangency for c = 1, curvature as well for c = 2. Other
// values return 1 and leave both vectors untouched for the caller to fill.
int AFBAcceleratedSurface::GetEndingTolerances(int c, std::vector<double>& first, std::vector<double>& second) const {
  if (c != 1 && c != 2) return 1;
  // The loft checks tangency in radians; the feature keeps degrees.
  const double all[3] = {pxsfac[1] * m_featureData->GetG0Tolerance(), m_featureData->GetG1Tolerance() * kDegree,
                         m_featureData->GetG2Tolerance()};
  first.assign(all, all + c + 1);
  second.assign(all, all + c + 1);
  return 0;
}

}  // namespace Vorn::ModlSurface
