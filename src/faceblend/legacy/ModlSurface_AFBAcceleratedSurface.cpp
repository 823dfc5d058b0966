// The accelerated surface of first-generation segments: the loft over the
// segments' parameter ranges (each procedure face's loft interval, widened
// at miters and at trimmed blend ends, laid end to end), its knot vector,
// fixed sections and contact ranges, and the record handed back.

#include "faceblend/legacy/afb_accelerated_surface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/exp.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "splinework/blend_patch.h"
#include "splinework/vx_wrappers.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/cross_section_surfacer_legacy.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBAcceleratedSurface {

// Builds one lofted blend surface over a chain of segments. Create first has each segment's loft
// interval found on its procedure face and laid end to end, then collects the parameters where a
// section must lie, and runs the surfacer, which calls back for cross sections. The old and new
// ranges stored on the segments are the shared state: MapToNew, the fixed parameters and the
// reversal test all read them, so FindNewParameterRange has to run first. Outcome and radius
// violations are stored on the first segment, and the surface is returned as a record.
constexpr int kSurfaceNotMade = 4015322;
constexpr int kSurfaceNotConverged = 4015318;
// A share of the segment's new range, not a length: on a range of 200, parameters up to 0.01 apart
// count as one.
constexpr double kDistinct = 5e-5;

// The index picks the loft direction out of a parameter box, whose low bound is at param[k] and
// high bound at param[k + 2].
int AccLoftIndex(const AFBSegment* s) { return s->GetLoftDirection() == 1 ? 0 : 1; }

// A segment without a procedure face, a failing query or a loft direction other than 1 or 2 counts
// as not periodic.
bool LoftPeriodic(const AFBSegment* s) {
  int u = VX_PARAM_periodic_no_c, v = VX_PARAM_periodic_no_c;
  if (!s->GetProcedureFace() || VX_FACE_is_periodic(s->GetProcedureFace(), &u, &v) != 0) return false;
  if (s->GetLoftDirection() == 1) return u == VX_PARAM_periodic_yes_c;
  if (s->GetLoftDirection() == 2) return v == VX_PARAM_periodic_yes_c;
  return false;
}

// The map from a segment's old range onto its new one.
double MapToNew(const AFBSegment* s, double p) {
  double o[2], n[2];
  s->GetOldParameterRange(o);
  s->GetNewParameterRange(n);
  // Linear, and also valid outside the old range: with old 2 to 6 and new 10 to 14, 3 becomes 11.
  // An old range of no length gives the new start, which avoids a division by zero.
  return o[1] == o[0] ? n[0] : n[0] + (n[1] - n[0]) * (p - o[0]) / (o[1] - o[0]);
}

bool Distinct(const AFBSegment* s, double a, double b) {
  double n[2];
  s->GetNewParameterRange(n);
  return std::fabs(a - b) > kDistinct * std::fabs(n[1] - n[0]);
}

// The loft's parameters of an older blend: on an open curve each fit
// point's nearest point on the curve, searched here (the kernel's query
// on a kernel copy gives the same), mapped onto the range and kept from
// falling back, the points that find none spread evenly; otherwise the
// adaptive rule as it stands.
class LoftParameterizer : public ModlMath::ICurveParameterizer {
 public:
  explicit LoftParameterizer(int version) : m_version(version) { m_adaptive.SetAlgorithmVersion(version); }
  void Parameterize(double start, double end, int count, ModlMath::BSplineCurve* curve) override {
    // The adaptive rule gets the fit points for this one call and is emptied again afterwards.
    if (!curve || curve->IsPeriodic() || m_version >= 90) {
      m_adaptive.ReplaceFitPoints(m_fitPoints);
      m_adaptive.Parameterize(start, end, count, curve);
      m_adaptive.ReplaceFitPoints({});
      return;
    }
    // Without points, with an empty range or with anything but three dimensions, the points keep
    // the parameters they had.
    if (m_fitPoints.empty() || !(start < end) || m_fitPoints[0]->GetFitPointDimension() != 3 ||
        curve->getDimension() != 3)
      return;
    const double t0 = curve->getKnotVector().getStartParameter(), t1 = curve->getKnotVector().getEndParameter();
    if (!(t1 - t0 > 0)) return;
    // Spaces the waiting points evenly strictly between two settled parameters: three points
    // between 0 and 1 get 0.25, 0.5 and 0.75. The list is emptied for the next gap.
    const auto spread = [](std::vector<ModlMath::CurveFitPnt*>& pending, double d, double e) {
      const double g = (e - d) / double(pending.size() + 1);
      for (size_t k = 0; k < pending.size(); ++k) pending[k]->m_parameter = d + double(k + 1) * g;
      pending.clear();
    };
    m_fitPoints[0]->m_parameter = start;
    // d is the last settled parameter and guess the curve parameter the next search starts from,
    // so each search begins near the previous point.
    double d = start, guess = t0;
    std::vector<ModlMath::CurveFitPnt*> pending;
    for (size_t i = 1; i + 1 < m_fitPoints.size(); ++i) {
      ModlMath::CurveFitPnt* fp = m_fitPoints[i];
      const std::vector<double>& q = fp->GetFitPoint();
      double u = guess, distance = 0;
      const bool found = q.size() >= 3 && AFBAcceleratedSurface::NearestOnCurve(*curve, q.data(), u, distance);
      if (found) guess = u;
      // Carries the curve's own range onto the requested one: on a curve from 0 to 2, u = 0.5
      // becomes 11 when the range is 10 to 14.
      const double e = start + (u - t0) / (t1 - t0) * (end - start);
      if (!found || !(e <= end && e >= start)) {
        pending.push_back(fp);
        continue;
      }
      fp->m_parameter = e;
      spread(pending, d, e);
      d = e;
    }
    // The end points take the range's bounds without a search; whatever still waits is spread up
    // to the end.
    m_fitPoints.back()->m_parameter = end;
    spread(pending, d, end);
  }

 private:
  int m_version;
  ModlMath::AfbCurveParameterizerAdaptive m_adaptive;
};

}  // namespace ModlSurface_AFBAcceleratedSurface

using namespace ModlSurface_AFBAcceleratedSurface;

void AFBAcceleratedSurface::FindNewParameterRange() {
  double previousEnd = 0;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    AFBSegment* s = m_segments[i];
    double o[2];
    FindOldParameterRange(s, o);
    s->SetOldParameterRange(o);
    double n[2];
    // Only the first segment may be shifted, so that the loft does not start below 0. Old ranges
    // -1 to 3 and 5 to 7 become 0 to 4 and 4 to 6, while a first range of 2 to 5 stays as it is.
    if (i == 0) {
      n[0] = o[0] >= 0 ? o[0] : 0;
      n[1] = o[0] >= 0 ? o[1] : o[1] - o[0];
    } else {
      n[0] = previousEnd;
      n[1] = previousEnd + (o[1] - o[0]);
    }
    s->SetNewParameterRange(n);
    previousEnd = n[1];
  }
}

void AFBAcceleratedSurface::FindOldParameterRange(AFBSegment* s, double range[2]) const {
  // Without a face or its parameter box the range stays 0 to 0, and the segment takes up no room
  // in the loft.
  range[0] = range[1] = 0;
  const int face = s->GetProcedureFace();
  VX_UVBOX_s box{}, own{};
  int surface = 0;
  if (!face || VX_FACE_find_uvbox(face, &box) != 0) return;
  if (VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_SURF_ask_uvbox(surface, &own) != 0) own = VX_UVBOX_s{};
  bool closed[2] = {false, false};
  if (surface) ModlMath::AfbHelper::CheckVXSurfaceCloseness(surface, m_featureData->GetG0Tolerance(), &closed[0],
                                                            &closed[1]);
  bool periodic[2] = {false, false};
  VX_PARAM_sf_s params[2]{};
  if (surface && VX_SURF_ask_params(surface, params) == 0)
    for (int k = 0; k < 2; ++k) periodic[k] = params[k].periodic == VX_PARAM_periodic_yes_c;
  const int k = AccLoftIndex(s);
  const double lo = box.param[k], hi = box.param[k + 2], slo = own.param[k], shi = own.param[k + 2];
  double m[4];
  s->GetMiterParms(m);
  const int edges[2] = {s->GetStartProcedureMiterEdge(), s->GetEndProcedureMiterEdge()};
  const AFB_miter_type flags[2] = {s->GetStartMiterFlag(), s->GetEndMiterFlag()};
  // Which end of the segment lies at the low loft bound.
  int slot[2] = {0, 1};
  for (int end = 0; end < 2; ++end) {
    if (!edges[end]) continue;
    const int other = 1 - end;
    // The first end with a miter edge settles which way the segment runs, by comparing its miter
    // parameters with the other end's, or with the face's middle. On a face from 0 to 10 with only
    // a start miter at 9 and 9.5, 5 is not above 9.25, so the start lies at the high bound.
    const double reference = edges[other] ? 0.5 * (m[2 * other] + m[2 * other + 1]) : 0.5 * (lo + hi);
    const bool low = reference > 0.5 * (m[2 * end] + m[2 * end + 1]);
    slot[end] = low ? 0 : 1;
    slot[other] = low ? 1 : 0;
    break;
  }
  const double grow = 0.2 * (hi - lo);
  const bool trimmed = m_featureData->GetTrimBlendOption() == 0 && m_endTrimSgements[0] && m_endTrimSgements[1];
  for (int end = 0; end < 2; ++end) {
    const int at = slot[end];
    double value = at == 0 ? lo : hi;
    if (flags[end] != AFB_miter_none) {
      // A flagged miter end reaches a fifth of the face's length further, but not past an open
      // surface. With the face 0 to 10 and the surface 0 to 11, the reach of -2 to 12 is held to 0
      // to 11.
      value = at == 0 ? lo - grow : hi + grow;
      if (!closed[k]) value = at == 0 ? std::max(value, slo) : std::min(value, shi);
    } else if (edges[end]) {
      // A miter edge without a flag cuts the range back to the innermost value: a low bound of 0
      // with miter parameters 0.3 and 0.5 gives 0.5.
      value = at == 0 ? std::max({lo, m[2 * end], m[2 * end + 1]}) : std::min({hi, m[2 * end], m[2 * end + 1]});
    } else if (trimmed) {
      value = at == 0 ? lo - grow : hi + grow;
      if (!periodic[k]) value = at == 0 ? std::max(value, slo) : std::min(value, shi);
    }
    range[at] = value;
  }
  const double extent = shi - slo;
  // Widening must not make the range overlap itself round a periodic surface. The excess comes off
  // both ends equally: -2 to 12 on a period of 10 is cut by 2 each to 0 to 10.
  if (periodic[k] && range[1] - range[0] > extent) {
    const double cut = 0.5 * (range[1] - range[0] - extent);
    range[0] += cut;
    range[1] -= cut;
  }
}

void AFBAcceleratedSurface::SetFixedParameters(std::vector<double>& fixed, double rows[2][2]) const {
  for (size_t i = 0; i < m_segments.size(); ++i) {
    double n[2];
    m_segments[i]->GetNewParameterRange(n);
    // Neighbouring ranges share their joint, so only the first start is added and then each end: 0
    // to 4 and 4 to 6 give 0, 4 and 6.
    if (i == 0) fixed.push_back(n[0]);
    fixed.push_back(n[1]);
  }
  for (AFBSegment* s : m_segments) {
    double m[4];
    s->GetMiterParms(m);
    const AFB_miter_type flags[2] = {s->GetStartMiterFlag(), s->GetEndMiterFlag()};
    for (int end = 0; end < 2; ++end) {
      if (flags[end] == AFB_miter_none) continue;
      // The miter parameters are in the old range and have to be mapped first. Two that nearly
      // coincide are added once, as they would ask for two sections at the same place.
      const double a = MapToNew(s, m[2 * end]), b = MapToNew(s, m[2 * end + 1]);
      fixed.push_back(a);
      if (Distinct(s, a, b)) fixed.push_back(b);
    }
  }
  AFBSegment* const* ends = m_endTrimSgements;
  if (m_featureData->GetTrimBlendOption() != 0 || !ends[0] || !ends[1]) return;
  // The end trim segments may belong to another surface; only those in this loft contribute.
  const auto loaded = [&](AFBSegment* s) { return std::find(m_segments.begin(), m_segments.end(), s) != m_segments.end(); };
  if (!loaded(ends[0]) && !loaded(ends[1])) return;
  double uv[4][2] = {};
  AFBUtility::GetBlendEndTrimUvPointsFromVxFaces(ends[0], ends[1], m_featureData->GetG0Tolerance(), uv[0], uv[1],
                                                 uv[2], uv[3]);
  for (int i = 0; i < 2; ++i) {
    AFBSegment* s = ends[i];
    if (!loaded(s)) continue;
    const int k = AccLoftIndex(s);
    // The points come in pairs per end, left before right, and the loft index picks the coordinate
    // that runs along the blend.
    const double left = MapToNew(s, uv[2 * i][k]), right = MapToNew(s, uv[2 * i + 1][k]);
    fixed.push_back(left);
    rows[0][i] = left;
    if (Distinct(s, left, right)) {
      fixed.push_back(right);
      rows[1][i] = right;
    }
  }
}

bool AFBAcceleratedSurface::IsParameterizationReversed(AFBSegment* segment) const {
  if (!segment) return false;
  double o[2];
  segment->GetOldParameterRange(o);
  bool copy = false;
  int atStart = 0, atEnd = 0;
  GetCrossSectionAndMiterEdge(segment, o[0], 1e-5, copy, true, atStart);
  GetCrossSectionAndMiterEdge(segment, o[1], 1e-5, copy, true, atEnd);
  // The segment is reversed when its start parameter meets the end's miter edge or its end
  // parameter the start's. The test against 0 keeps two missing edges from passing as a match.
  return (atStart && atStart == segment->GetEndProcedureMiterEdge()) ||
         (atEnd && atEnd == segment->GetStartProcedureMiterEdge());
}

BSURF_DATA* AFBAcceleratedSurface::Create() {
  if (m_segments.empty() || !m_featureData) return nullptr;
  AFBFeatureData* data = m_featureData;
  m_wallSurfaces.clear();
  m_holdingLines.clear();
  m_reversedSegments.clear();
  FindNewParameterRange();
  // A degree below 1 is raised to 1, since the knot vector below is built from it.
  const int d = std::max(1, data->GetVDegree());
  double first[2], last[2];
  m_segments.front()->GetNewParameterRange(first);
  m_segments.back()->GetNewParameterRange(last);
  const double s = first[0], e = last[1];
  const bool periodic = m_segments.size() == 1 && LoftPeriodic(m_segments[0]);
  // Clamped at both ends: degree 3 from 0 to 4 gives four knots at 0 and four at 4. A periodic
  // loft also gets d evenly spaced inner knots, here 1, 2 and 3.
  std::vector<double> knots(size_t(d + 1), s);
  if (periodic)
    for (int j = 1; j <= d; ++j) knots.push_back(s + j * (e - s) / (d + 1));
  knots.insert(knots.end(), size_t(d + 1), e);
  const ModlMath::KnotVector loftKnots(d, knots, periodic ? d - 1 : -1);
  double lo = first[0], hi = last[1];
  for (AFBSegment* g : m_segments) {
    double n[2];
    g->GetNewParameterRange(n);
    lo = std::min(lo, n[0]);
    hi = std::max(hi, n[1]);
  }
  // Both contact rows start as the whole loft; SetFixedParameters narrows them at trimmed blend
  // ends. A periodic loft skips that and has no fixed sections.
  double rows[2][2] = {{lo, hi}, {lo, hi}};
  std::vector<double> fixed;
  if (!periodic) SetFixedParameters(fixed, rows);
  const std::pair<double, double> ranges[2] = {{rows[0][0], rows[0][1]}, {rows[1][0], rows[1][1]}};
  const int version = data->GetVersion();
  // The surfacer lets go of the parameterizer's points as it ends: they go
  // after it.
  LoftParameterizer parameterizer(version);
  ModlMath::AfbKnotVectorRefinerAdaptive refiner;
  ModlMath::CrossSectionSurfacerLegacy surfacer(loftKnots, ranges, fixed,
                                                [this](double x) { return GetCrossSection(x); });
  surfacer.SetParameterizer(&parameterizer);
  surfacer.SetLoftKnotVectorRefiner(&refiner);
  surfacer.SetAlgorithmVersion(version);
  // The threshold needs both the switch and an expression to take the value from.
  if (data->GetCheckMinimumRadius() && data->GetMinimumRadius())
    surfacer.SetMinRadiusThreshold(true, EXP_ask_value_of_exp(data->GetMinimumRadius()));
  int status = 0;
  std::unique_ptr<ModlMath::BSplineSurface> surface;
  {
    // The loft's checks evaluate its own kernel copy between kernel changes.
    const ModlMath::VxSurface::LocalScope local;
    Error::firewall(__FILE__, __LINE__, [&] { surface.reset(surfacer.BuildSurface(&status)); });
  }
  AFBSegment* head = m_segments.front();
  int creation = 0;
  // Up to version 75 the creation status stays 0 even when no surface came out. Above that a
  // missing surface outranks the loft's own answer: -1 without a surface is stored as 4015322, not
  // 4015318.
  if (version > 75) {
    if (status == -1) creation = kSurfaceNotConverged;
    // No surface is no success, whatever the loft answered.
    if (status == -2 || !surface) creation = kSurfaceNotMade;
  }
  head->SetSurfaceCreationStatus(creation);
  BSURF_DATA* record = surface ? ModlSurface::TQBsplineSurfaceFactory().CreateAbsBsplineSurface(surface.get()) : nullptr;
  surface.reset();
  if (record && data->GetCheckMinimumRadius()) {
    std::vector<Math::Point3> points;
    std::vector<double> radii;
    surfacer.AskMinRadiusViolations(points, radii);
    head->SetMinimumRadiusViolationPoints(points);
    head->SetMinimumRadiusViolationValues(radii);
  }
  // Only versions below 77 turn the result round. If the reversal yields nothing, the record is
  // returned as it was built.
  if (record && version < 77 && IsParameterizationReversed(head))
    if (BSURF_DATA* reversed = bs_rev_dir(record, 2)) {
      ev4350(record);
      record = reversed;
    }
  return record;
}

}  // namespace Vorn::ModlSurface
