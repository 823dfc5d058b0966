// Spine proxies of a varying centre radius: the piece of the law spine over
// each segment's procedure face (imprinted on a narrow tube along the
// face's middle), re-parameterised so that the proxies share the spine's
// effective range by length; the loft interval each covers, and the spine
// end that segments beyond the proxied run take.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/bsurface.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/foot_search.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vxengine/vx.h"
#include "vxengine/vx_bcurve_reparameterise.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBSegmentManager_spine {

using ModlMath::AfbHelper;

// Lays pieces of the law spine over the segments when the centre radius varies.
// FindSegmentSpanForVariableCenterRadius decides whether that is needed, then has the proxies
// imprinted, re-parameterised and finally measured against the faces. The spine comes as a record
// C, a kernel curve K, or both; the helpers here hide which one answers. Proxies must be
// re-parameterised before the extension step, which reads their intervals. Segments without a
// proxy before or after the proxied run get one end of the spine as their parameter.
bool SpineFullRange(OZ_CURVE_struct_s* C, int K, double range[2]) {
  if (C) return evcrvp(C, range) == 0;
  VX_INTERVAL_s interval{};
  if (!K || VX_CURVE_ask_interval(K, &interval) != 0) return false;
  range[0] = interval.low;
  range[1] = interval.high;
  return true;
}

// The spine parameter of a kernel point: K's closest point when found, else
// C's foot of the point in part lengths.
bool SpineProject(OZ_CURVE_struct_s* C, int K, const VX_VECTOR_s& point, double& t) {
  // K has the first say and a miss on it is final: C is tried only when there is no K.
  if (K) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    if (VX_GEOM_range_vector(K, &point, &options, &result, &range) != 0 || result != VX_range_result_found_c)
      return false;
    t = range.end.parameters[0];
    return true;
  }
  const double at[3] = {point.x * pxsfac[1], point.y * pxsfac[1], point.z * pxsfac[1]};
  double foot[7] = {0};
  if (!C || em015c(C, at, foot) != 0) return false;
  t = foot[0];
  return true;
}

bool ProxyEnds(int proxy, VX_VECTOR_s ends[2], VX_INTERVAL_s* interval = nullptr) {
  VX_INTERVAL_s range{};
  if (!proxy || VX_CURVE_ask_interval(proxy, &range) != 0 || VX_CURVE_eval(proxy, range.low, 0, &ends[0]) != 0 ||
      VX_CURVE_eval(proxy, range.high, 0, &ends[1]) != 0)
    return false;
  if (interval) *interval = range;
  return true;
}

// Returns 0 for a missing or unmeasurable proxy, so it takes no share of the range in
// ReparameterizeProxySpine.
double ProxyLength(int proxy) {
  VX_INTERVAL_s range{};
  double length = 0;
  if (!proxy || VX_CURVE_ask_interval(proxy, &range) != 0 || VX_CURVE_find_length(proxy, range, &length) != 0)
    return 0;
  return length;
}

}  // namespace ModlSurface_AFBSegmentManager_spine

using namespace ModlSurface_AFBSegmentManager_spine;

// Does nothing for tangent magnitude sections or for a radius that hardly changes. A missing spine
// record is made from the kernel spine, and a missing law is registered from its parameters for
// the length of the call.
void AFBSegmentManager::FindSegmentSpanForVariableCenterRadius(AFBFeatureData* data) {
  if (!data || data->GetSectionShape() == AFB_cross_section_tangent_magnitude) return;
  const int K = data->GetVXLawSpine() ? data->GetVXLawSpine() : data->GetVXParameterSpine();
  OZ_CURVE_struct_s* C = data->GetLawSpine();
  CurveRecord made;
  if (!C && K) {
    // The kernel spine made of the spine section, as a record.
    made.reset(AfbHelper::ConvertVXCurveToWbCurve(K, data->GetG0Tolerance()));
    C = made.get();
  }
  int law = data->GetCenterRadiusLawId(), registered = 0;
  if (!law && data->GetCenterRadiusLawParms()) {
    AFBUtility::CreateLawIdFromParms(data->GetCenterRadiusLawParms(), C, &registered);
    law = registered;
  }
  // Without a law both values stay 0, so the spread is 0 and no proxies are made.
  double box[2] = {0, 0};
  if (law) {
    int error = 0;
    MODL_law_f_val_box(law, box, &error);
  }
  if (std::fabs(box[1] - box[0]) >= data->GetG0Tolerance() * pxsfac[1] && C) {
    FindProjectCurvesFromLawSpine(C, K, data->GetG0Tolerance(), data->GetG1Tolerance());
    FindParmOnLawSpineExtension(C, K, data->GetG0Tolerance());
  }
  // A law registered for the call goes by its id: the feature data's own
  // laws stay registered.
  if (registered) MODL_law_id_free(registered);
}

// The kernel spine is required here, as it is the curve that gets imprinted. A segment whose
// imprint yields nothing usable keeps the proxy it had.
void AFBSegmentManager::FindProjectCurvesFromLawSpine(OZ_CURVE_struct_s* C, int K, double t0, double t1) {
  if (m_segments.empty() || !K) return;
  for (AFBSegment* s : m_segments) {
    const int face = s->GetProcedureFace();
    if (!face) continue;
    ScratchEntity target(GetProxySpineImprintTubeBody(face, s->GetLoftDirection(), t0, t1));
    if (!target.get()) {
      // When no tube can be made, the spine is imprinted on a sheet copy of the face itself.
      int body = 0;
      if (VX_FACE_make_sheet_body(1, &face, &body) == 0) target.reset(body);
    }
    if (!target.get()) continue;
    int count = 0;
    KernelArray<int> edges;
    Error::report_and_continue(__FILE__, __LINE__, [&] {
      return VX_BODY_imprint_curves_normal(target.get(), 1, &K, t0, &count, edges.out());
    });
    if (count < 1 || !edges.get()) continue;
    const int curve = AfbHelper::GetVXCurveFromVXEdge(edges.get()[0]);
    int proxy = 0;
    // The curve belongs to an edge of the scratch body, which goes away at the end of this turn,
    // so the segment gets a copy. Pieces no longer than t0 are ignored.
    if (curve && ProxyLength(curve) > t0 && VX_ENTITY_copy(curve, &proxy) == 0) {
      DeleteScratchEntity(s->GetCenterRadiusSpineProxy());
      s->SetCenterRadiusSpineProxy(proxy);
    }
  }
  double R[2] = {0, 1};
  bool reversed = false;
  FindEffectiveLawSpineRange(C, K, t0, R, &reversed);
  double full[2] = {0, 1};
  SpineFullRange(C, K, full);
  const double length = std::fabs(full[1] - full[0]);
  // A range this small cannot be shared out among the proxies, so they are dropped. On a spine
  // from 0 to 10, a range from 4 to 4.00005 is a share of 0.000005 and falls under the limit.
  if (length > 0 && std::fabs(R[1] - R[0]) / length < 1e-5) {
    for (AFBSegment* s : m_segments) {
      DeleteScratchEntity(s->GetCenterRadiusSpineProxy());
      s->SetCenterRadiusSpineProxy(0);
    }
    R[0] = full[0];
    R[1] = full[1];
  }
  ReparameterizeProxySpine(C, K, R, t0, reversed);
}

// Builds the tube from two iso curves that run along the loft. Returns 0 if any step fails;
// otherwise the caller owns the body.
int AFBSegmentManager::GetProxySpineImprintTubeBody(int face, int loftDirection, double t0, double t1) const {
  int surface = 0;
  VX_UVBOX_s box{};
  if (!face || VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_FACE_find_uvbox(face, &box) != 0) return 0;
  // The position is measured across the loft: in v for direction 1, in u otherwise. With bounds 0
  // and 2, mid is 1 and near is 1.05, a twentieth of the way to the high bound.
  const int k = loftDirection == 1 ? 1 : 0;
  const double lo = box.param[k], hi = box.param[k + 2], mid = 0.5 * (lo + hi), near = mid + 0.05 * (hi - mid);
  CurveRecord c1(AfbHelper::GetWBIsoCurveFromProcedureFace(face, loftDirection != 1, mid, t0));
  CurveRecord c2(AfbHelper::GetWBIsoCurveFromProcedureFace(face, loftDirection != 1, near, t0));
  if (!c1.get() || !c2.get()) return 0;
  const int options[5] = {0, 0, 1, 0, 90};
  const double tolerances[2] = {t0 * pxsfac[1], t1};
  int error = 0;
  BSURF_DATA* tube = BSRF_tube_by_2_cvs(c1.get(), c2.get(), c1.get(), options, 0.0, tolerances, &error);
  if (!tube) return 0;
  int warning = 0, status = 0;
  const int body = pxbsby_a(tube, 0, 0, &warning, &status);
  // The record was needed just to make the body, and is freed whether or not that worked.
  ev4350(tube);
  return body;
}

// Finds the stretch of the spine that the proxies cover and whether the segment order runs against
// it. Without proxies the whole range is returned and reversed stays false.
void AFBSegmentManager::FindEffectiveLawSpineRange(OZ_CURVE_struct_s* C, int K, double t, double R[2],
                                                   bool* reversed) const {
  R[0] = 0;
  R[1] = 1;
  if ((!C && !K) || !reversed) return;
  *reversed = false;
  double full[2] = {0, 1};
  SpineFullRange(C, K, full);
  R[0] = full[0];
  R[1] = full[1];
  int P1 = 0, P2 = 0;
  // The first and last proxies are enough to bound the run; with a single one, P1 and P2 are the
  // same.
  for (AFBSegment* s : m_segments)
    if (const int proxy = s->GetCenterRadiusSpineProxy()) {
      if (!P1) P1 = proxy;
      P2 = proxy;
    }
  if (!P1) return;
  if (P1 != P2) {
    VX_VECTOR_s e1[2], e2[2];
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (ProxyEnds(P1, e1)) SpineProject(C, K, e1[0], a1), SpineProject(C, K, e1[1], b1);
    if (ProxyEnds(P2, e2)) SpineProject(C, K, e2[0], a2), SpineProject(C, K, e2[1], b2);
    // Comparing the sums compares the middles of the two proxies. If the first covers 6 to 8 and
    // the last 1 to 3, then 14 is not less than 4, so R becomes 1 to 8 and the order is reversed.
    if (a1 + b1 < a2 + b2) {
      R[0] = std::min(a1, b1);
      R[1] = std::max(a2, b2);
    } else {
      R[0] = std::min(a2, b2);
      R[1] = std::max(a1, b1);
      *reversed = true;
    }
  } else if (AfbHelper::IsVxCurveClosed(P1, t)) {
    SpineFullRange(K ? nullptr : C, K, R);
  } else {
    VX_VECTOR_s e[2];
    double a = full[0], b = full[1];
    if (ProxyEnds(P1, e)) SpineProject(C, K, e[0], a), SpineProject(C, K, e[1], b);
    R[0] = a;
    R[1] = b;
    *reversed = b < a;
  }
  if (R[0] > R[1]) std::swap(R[0], R[1]);
  // An end within one hundredth of the spine's range is moved onto the spine's own end: on a spine
  // from 0 to 100, 0.6 becomes 0 while 1.5 stays.
  const double snap = 0.01 * std::fabs(full[1] - full[0]);
  if (std::fabs(R[0] - full[0]) < snap) R[0] = full[0];
  if (std::fabs(R[1] - full[1]) < snap) R[1] = full[1];
}

// Sets the loft interval of the proxied segments, then gives those outside the run a spine end. c
// stands for the start side of the run and b for its end side.
void AFBSegmentManager::FindParmOnLawSpineExtension(OZ_CURVE_struct_s* C, int K, double t0) {
  FindParmSpanForLawProxySpine(t0);
  if (m_segments.empty() || (!C && !K)) return;
  size_t first = m_segments.size(), last = 0;
  for (size_t i = 0; i < m_segments.size(); ++i)
    if (m_segments[i]->GetCenterRadiusSpineProxy()) {
      first = std::min(first, i);
      last = i;
    }
  // No segment has a proxy, so there is no run to extend.
  if (first == m_segments.size()) return;
  double full[2] = {0, 1};
  SpineFullRange(C, K, full);
  double c = full[0], b = full[1];
  AFBSegment* S1 = m_segments[first];
  AFBSegment* S2 = m_segments[last];
  if (S1 == S2) {
    const int P = S1->GetCenterRadiusSpineProxy();
    VX_INTERVAL_s interval{};
    VX_VECTOR_s ends[2];
    if (ProxyEnds(P, ends, &interval)) {
      const double p0 = interval.low, p1 = interval.high;
      // Finds which end of the proxy lies at a miter edge by projecting the edge's middle point
      // onto it. On a proxy from 2 to 6, a projection at 2.5 sets at to 2 and other to 6. If the
      // projection fails, both keep their values.
      const auto nearer = [&](int edge, double& at, double& other) {
        double s[3], m[3] = {0, 0, 0}, e[3];
        AfbHelper::FindSeedpointsFromVxEdge(edge, s, m, e);
        const VX_VECTOR_s mid{m[0] * pxsfac[0], m[1] * pxsfac[0], m[2] * pxsfac[0]};
        double q = 0;
        if (!SpineProject(nullptr, P, mid, q)) return;
        at = std::fabs(q - p0) < std::fabs(q - p1) ? p0 : p1;
        other = at == p0 ? p1 : p0;
      };
      if (S1->GetStartProcedureMiterEdge())
        nearer(S1->GetStartProcedureMiterEdge(), c, b);
      else if (S1->GetEndProcedureMiterEdge())
        nearer(S1->GetEndProcedureMiterEdge(), b, c);
      // c and b are proxy parameters here; evaluating them and projecting the points onto the
      // record turns them into spine parameters.
      VX_VECTOR_s pc{}, pb{};
      if (C && VX_CURVE_eval(P, c, 0, &pc) == 0 && VX_CURVE_eval(P, b, 0, &pb) == 0) {
        SpineProject(C, 0, pc, c);
        SpineProject(C, 0, pb, b);
      }
    }
  } else {
    VX_VECTOR_s e1[2], e2[2];
    const bool has1 = ProxyEnds(S1->GetCenterRadiusSpineProxy(), e1);
    const bool has2 = ProxyEnds(S2->GetCenterRadiusSpineProxy(), e2);
    if (K) {
      if (has1) SpineProject(C, K, e1[0], c), SpineProject(C, K, e1[1], b);
      if (has2) SpineProject(C, K, e2[0], c), SpineProject(C, K, e2[1], b);
    } else {
      // Without a kernel spine, the middles of the first and last proxies stand for the two sides
      // of the run.
      double a = 0, z = 0;
      if (has1 && SpineProject(C, 0, e1[0], a) && SpineProject(C, 0, e1[1], z)) c = 0.5 * (a + z);
      if (has2 && SpineProject(C, 0, e2[0], a) && SpineProject(C, 0, e2[1], z)) b = 0.5 * (a + z);
    }
  }
  // When the segments run against the spine, the leading ones take its high end and the trailing
  // ones its low end. For c = 0.8 and b = 0.2 on a spine from 0 to 1, that is 1 before the run and
  // 0 after it.
  const bool against = b <= c;
  for (size_t i = 0; i < first; ++i) m_segments[i]->SetExtParm(against ? full[1] : full[0]);
  for (size_t i = last + 1; i < m_segments.size(); ++i) m_segments[i]->SetExtParm(against ? full[0] : full[1]);
}

// Gives each proxy a part of R in proportion to its length. With R from 0 to 10 and lengths 2 and
// 3, the intervals are 0 to 4 and 4 to 10; reversed, they are 6 to 10 and 0 to 6.
void AFBSegmentManager::ReparameterizeProxySpine(OZ_CURVE_struct_s* C, int K, const double R[2], double t0,
                                                 bool reversed) {
  if (m_segments.empty() || (!C && !K)) return;
  double total = 0;
  // The total is taken before any proxy is replaced, so that the shares are measured on the same
  // set of curves.
  for (AFBSegment* s : m_segments) total += ProxyLength(s->GetCenterRadiusSpineProxy());
  const double span = R[1] - R[0];
  double at = reversed ? R[1] : R[0];
  for (AFBSegment* s : m_segments) {
    const int proxy = s->GetCenterRadiusSpineProxy();
    if (!proxy) continue;
    const double share = total > 0 ? ProxyLength(proxy) / total : 0;
    VX_INTERVAL_s target{};
    if (reversed) {
      // The bound keeps rounding from carrying the last interval past the end of R.
      target = {std::max(R[0], at - span * share), at};
      at = target.low;
    } else {
      target = {at, std::min(R[1], at + span * share)};
      at = target.high;
    }
    VX_INTERVAL_s own{};
    int bcurve = 0;
    logical exact = false;
    // The proxy is converted first because the call below works on a B-curve. If that fails the
    // old proxy stays, but its interval has been used up and the later ones do not shift.
    if (VX_CURVE_ask_interval(proxy, &own) != 0 ||
        VX_CURVE_make_bcurve(proxy, own, false, false, t0, &bcurve, &exact) != 0 || !bcurve)
      continue;
    VX_GEOM_delete_single(proxy);
    VX_BCURVE_reparameterise(bcurve, target, nullptr);
    s->SetCenterRadiusSpineProxy(bcurve);
  }
}

// Records the loft interval of the procedure face that each proxy covers, in u for loft direction
// 1 and in v otherwise.
void AFBSegmentManager::FindParmSpanForLawProxySpine(double t0) {
  for (AFBSegment* s : m_segments) {
    const int face = s->GetProcedureFace(), proxy = s->GetCenterRadiusSpineProxy();
    if (!face || !proxy) continue;
    const int k = s->GetLoftDirection() == 1 ? 0 : 1;
    // Both ends of a closed proxy project to the same place, so the full extent of the face along
    // the loft is used instead.
    if (AfbHelper::IsVxCurveClosed(proxy, t0)) {
      VX_UVBOX_s box{};
      if (VX_FACE_find_uvbox(face, &box) != 0) continue;
      s->SetStartSpineParm(box.param[k]);
      s->SetEndSpineParm(box.param[k + 2]);
      continue;
    }
    VX_VECTOR_s ends[2];
    if (!ProxyEnds(proxy, ends)) continue;
    double values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      VX_range_o_s options = VX_range_o_m;
      int result = VX_range_result_no_result_c;
      VX_range_1_r_s range{};
      if (VX_TOPOL_range_vector(face, &ends[i], &options, &result, &range) == 0 && result == VX_range_result_found_c)
        values[i] = range.end.parameters[k];
    }
    // The proxy may run against the face parameter, so the values are ordered: ends at 0.7 and 0.2
    // give a start of 0.2 and an end of 0.7.
    s->SetStartSpineParm(std::min(values[0], values[1]));
    s->SetEndSpineParm(std::max(values[0], values[1]));
  }
}

}  // namespace Vorn::ModlSurface
