// Face blend utilities of the first-generation segments: the loft
// coordinates of a miter edge's ends, the spine parameter where a section
// meets a curve, the blend-end trim points and the trim of the first and
// last accelerated faces at the blend ends.

#include <cmath>
#include <utility>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/foot_search.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace afb_endtrim {

using ModlMath::AfbHelper;

// Index of the loft coordinate in a uv pair: 0 (u) when the loft direction is 1, else 1 (v). The
// coordinate across the loft is then 1 minus this index.
int EndtrimLoftIndex(const AFBSegment* s) { return s->GetLoftDirection() == 1 ? 0 : 1; }

bool EndtrimIsEdge(int entity) {
  int kind = 0;
  return entity && VX_ENTITY_ask_class(entity, &kind) == 0 && kind == VX_CLASS_edge;
}

// Start and end of an edge or curve (part lengths).
bool EntityEnds(int entity, VX_VECTOR_s& start, VX_VECTOR_s& end) {
  if (!entity) return false;
  start = end = VX_VECTOR_s{};
  // An edge goes through the overload that reports failure; other entities take the array form
  // below, whose middle point is dropped.
  if (EndtrimIsEdge(entity)) return AfbHelper::FindSeedpointsFromVxEdge(entity, start, end);
  double s[3] = {0, 0, 0}, m[3], e[3] = {0, 0, 0};
  AfbHelper::FindSeedpointsFromVxEdge(entity, s, m, e);
  start = {s[0], s[1], s[2]};
  end = {e[0], e[1], e[2]};
  return true;
}

// The two free ends of a holding line chain (part lengths).
bool ChainEnds(const std::vector<int>& chain, double tolerance, VX_VECTOR_s ends[2]) {
  if (chain.empty()) return false;
  // Both ends of a single entity are free, so the neighbour test used for longer chains is not
  // needed.
  if (chain.size() == 1) return EntityEnds(chain[0], ends[0], ends[1]);
  double p[3], q[3];
  // An outer member's free end is the one that touches no other member: with edges running from 0
  // to 10 and from 10 to 25, the front gives 0 and the back 25. This relies on the chain being in
  // order, its outer members at front and back.
  AFBUtility::GetEndPointFromTangentHoldingLine(chain.front(), chain, tolerance, p);
  AFBUtility::GetEndPointFromTangentHoldingLine(chain.back(), chain, tolerance, q);
  ends[0] = {p[0], p[1], p[2]};
  ends[1] = {q[0], q[1], q[2]};
  return true;
}

void Project(int face, const VX_VECTOR_s& point, double tolerance, double uv[2]) {
  AfbHelper::ProjectWbPointToVxFace(face, point, tolerance, uv);
}

void SetUv(double out[2], const double in[2]) {
  out[0] = in[0];
  out[1] = in[1];
}

// Of a chain's two ends (uv), the one farther in the loft coordinate from
// the miter edge end nearer, across the loft, to the chain's middle.
const double* FartherEnd(const double ends[2][2], const double miter[2][2], int loft) {
  const int cross = 1 - loft;
  const double middle = 0.5 * (ends[0][cross] + ends[1][cross]);
  // Example with loft 0: chain ends (0, 1) and (10, 1), miter ends (10, 0) and (10, 5). The middle
  // across the loft is 1, so (10, 0) is the reference; the loft distances are 10 and 0, and (0, 1)
  // is returned.
  const double* reference =
      std::fabs(miter[0][cross] - middle) < std::fabs(miter[1][cross] - middle) ? miter[0] : miter[1];
  // On a tie the second end wins. The result points into the ends array, so it must be copied
  // before that array goes.
  return std::fabs(ends[0][loft] - reference[loft]) > std::fabs(ends[1][loft] - reference[loft]) ? ends[0]
                                                                                                  : ends[1];
}

// One blend end of a segment of several: its left and right trim points.
void OneBlendEnd(const AFBSegment* s, bool atStart, double tolerance, double left[2], double right[2]) {
  const int face = s->GetProcedureFace();
  std::vector<int> lines[2];
  s->GetLeftTangentHoldingLines(lines[0]);
  s->GetRightTangentHoldingLines(lines[1]);
  if (!face || lines[0].empty() || lines[1].empty()) return;
  // Indexed by side (0 left, 1 right), then by chain end, then by u or v.
  double ends[2][2][2] = {};
  for (int side = 0; side < 2; ++side) {
    VX_VECTOR_s p[2];
    if (!ChainEnds(lines[side], tolerance, p)) continue;
    Project(face, p[0], tolerance, ends[side][0]);
    Project(face, p[1], tolerance, ends[side][1]);
  }
  // FartherEnd picks the chain end away from the miter edge, so the blend's start is measured from
  // the end miter edge and the blend's end from the start one. The segment's other miter edge
  // stands in when the wanted one is zero.
  int edge = atStart ? s->GetEndProcedureMiterEdge() : s->GetStartProcedureMiterEdge();
  if (!edge) edge = atStart ? s->GetStartProcedureMiterEdge() : s->GetEndProcedureMiterEdge();
  if (!edge) {
    // With no miter edge to measure from, the order of the chains decides: their first ends mark
    // the blend's start, their second ends its finish.
    const int at = atStart ? 0 : 1;
    SetUv(left, ends[0][at]);
    SetUv(right, ends[1][at]);
    return;
  }
  VX_VECTOR_s m[2];
  double miter[2][2] = {};
  if (AfbHelper::FindSeedpointsFromVxEdge(edge, m[0], m[1])) {
    Project(face, m[0], tolerance, miter[0]);
    Project(face, m[1], tolerance, miter[1]);
  }
  const int loft = EndtrimLoftIndex(s);
  SetUv(left, FartherEnd(ends[0], miter, loft));
  SetUv(right, FartherEnd(ends[1], miter, loft));
}

}  // namespace afb_endtrim

using namespace afb_endtrim;

// Projects both ends of the chosen miter edge (the start one for end 0, else the end one) onto the
// procedure face and keeps the loft coordinate of each. Both results stay 0 when the segment, face
// or edge is missing.
void AFBUtility::FindMiterEdgeParameters(AFBSegment* segment, int end, double tolerance, double out[2]) {
  out[0] = out[1] = 0;
  if (!segment || !segment->GetProcedureFace()) return;
  const int edge = end == 0 ? segment->GetStartProcedureMiterEdge() : segment->GetEndProcedureMiterEdge();
  VX_VECTOR_s start{}, finish{};
  if (!edge || !AfbHelper::FindSeedpointsFromVxEdge(edge, start, finish)) return;
  const int k = EndtrimLoftIndex(segment);
  double uv[2] = {0, 0};
  Project(segment->GetProcedureFace(), start, tolerance, uv);
  out[0] = uv[k];
  Project(segment->GetProcedureFace(), finish, tolerance, uv);
  out[1] = uv[k];
}

// Works in two stages: the plane through the section's three seed points is cut with the curve and
// the first crossing is dropped onto the spine; without a crossing one of the spine's two limits
// is chosen. Missing input and a failed foot search both give 0.
double AFBUtility::SectionalPlaneLawCurveIntersection(AFBSegment* segment, int section, int curve,
                                                      OZ_CURVE_struct_s* spine, double tolerance) {
  if (!section || !curve || !spine) return 0;
  double p0[3] = {0, 0, 0}, pm[3] = {0, 0, 0}, p1[3] = {0, 0, 0};
  AfbHelper::FindSeedpointsFromVxEdge(section, p0, pm, p1);
  double a[3], b[3], normal[3];
  Math::difference(pm, p0, a);
  Math::difference(pm, p1, b);
  // The vectors between the section's middle and its two ends span its plane, so their cross
  // product is the plane's normal.
  Math::cross(a, b, normal);
  ScratchEntity plane(AfbHelper::CreateVXPlane(p0, normal));
  VX_INTERVAL_s range{};
  double limits[2] = {0, 1};
  evcrvp(spine, limits);
  if (plane.get() && VX_CURVE_ask_interval(curve, &range) == 0) {
    int count = 0;
    PoolArray<VX_VECTOR_s> points;
    PlaneCurveIntersection(plane.get(), curve, &range, &count, points.out());
    if (count > 0 && points.get()) {
      const VX_VECTOR_s& q = points.get()[0];
      // The crossing is in kernel lengths while the foot search takes part lengths. The foot's
      // first entry is the spine parameter that is returned.
      const double at[3] = {q.x * pxsfac[1], q.y * pxsfac[1], q.z * pxsfac[1]};
      double foot[7] = {0};
      return em015c(spine, at, foot) == 0 ? foot[0] : 0;
    }
  }
  // No crossing: the spine end on the curve's side where the section lies.
  double q0[3] = {0, 0, 0}, qm[3], q1[3] = {0, 0, 0};
  AfbHelper::FindSeedpointsFromVxEdge(curve, q0, qm, q1);
  double f0[7] = {0}, f1[7] = {0};
  em015c(spine, q0, f0);
  em015c(spine, q1, f1);
  // Here t is the spine limit on the side of the curve's end and w the one on the side of its
  // start. With limits 0 and 1 and feet at 0.2 and 0.7, t is 1 and w is 0.
  const double t = f0[0] >= f1[0] ? limits[0] : limits[1];
  const double w = f0[0] >= f1[0] ? limits[1] : limits[0];
  double toStart = 0, toEnd = 0;
  if (const int face = segment ? segment->GetProcedureFace() : 0) {
    const int k = EndtrimLoftIndex(segment);
    double um[2] = {0, 0}, u0[2] = {0, 0}, u1[2] = {0, 0};
    Project(face, {pm[0], pm[1], pm[2]}, tolerance, um);
    Project(face, {q0[0], q0[1], q0[2]}, tolerance, u0);
    Project(face, {q1[0], q1[1], q1[2]}, tolerance, u1);
    // On a procedure face only the loft coordinate counts, so an offset across the blend does not
    // sway the choice; without a face plain distances are compared.
    toStart = std::fabs(um[k] - u0[k]);
    toEnd = std::fabs(um[k] - u1[k]);
  } else {
    toStart = Math::distance(pm, q0);
    toEnd = Math::distance(pm, q1);
  }
  // A section farther from the curve's start lies towards its end and gets t; a tie also gives t.
  return toStart >= toEnd ? t : w;
}

// The points a and b are the left and right trim points at the blend's start, c and d those at its
// end, all in uv of the procedure faces. They are found from the holding lines and then stretched
// across the face by AdjustEndTrimUvPoints.
void AFBUtility::GetBlendEndTrimUvPointsFromVxFaces(AFBSegment* first, AFBSegment* last, double tolerance,
                                                    double a[2], double b[2], double c[2], double d[2]) {
  a[0] = a[1] = b[0] = b[1] = c[0] = c[1] = d[0] = d[1] = 0;
  if (!first || !last) return;
  const double chainTolerance = tolerance * pxsfac[1];
  if (first == last) {
    const int face = first->GetProcedureFace();
    if (face) {
      std::vector<int> lines[2];
      first->GetLeftTangentHoldingLines(lines[0]);
      first->GetRightTangentHoldingLines(lines[1]);
      double* starts[2] = {a, b};
      double* ends[2] = {c, d};
      for (int side = 0; side < 2; ++side) {
        VX_VECTOR_s p[2];
        if (!ChainEnds(lines[side], chainTolerance, p)) continue;
        Project(face, p[0], tolerance, starts[side]);
        Project(face, p[1], tolerance, ends[side]);
      }
      const int k = EndtrimLoftIndex(first);
      // A holding line may run against the loft, so each side is put in order by itself: with a[k]
      // = 8 and c[k] = 2 the whole pairs change places, and the start has the lower loft value.
      if (c[k] < a[k]) std::swap(a[0], c[0]), std::swap(a[1], c[1]);
      if (d[k] < b[k]) std::swap(b[0], d[0]), std::swap(b[1], d[1]);
    }
  } else {
    OneBlendEnd(first, true, chainTolerance, a, b);
    OneBlendEnd(last, false, chainTolerance, c, d);
  }
  // This call changes a and b, the next one c and d, so a single segment gets both ends adjusted.
  if (first->GetProcedureFace())
    AdjustEndTrimUvPoints(first->GetProcedureFace(), 0, first->GetLoftDirection(), a, b, c, d);
  if (last->GetProcedureFace())
    AdjustEndTrimUvPoints(last->GetProcedureFace(), 1, last->GetLoftDirection(), a, b, c, d);
}

void AFBUtility::EndTrimBlendFace(AFBSegmentManager& manager, double tolerance) {
  if (!manager.IsBlendFaceEndTrimAllowable()) return;
  AFBSegment* ends[2] = {manager.GetFirstSegment(), manager.GetLastSegment()};
  double uv[4][2] = {};
  GetBlendEndTrimUvPointsFromVxFaces(ends[0], ends[1], tolerance, uv[0], uv[1], uv[2], uv[3]);
  // The trim points moved from the procedure faces onto the accelerated ones.
  for (int i = 0; i < 2; ++i) {
    AFBSegment* s = ends[i];
    int surface = 0;
    if (!s || !s->GetProcedureFace() || VX_FACE_ask_surf(s->GetProcedureFace(), &surface) != 0 || !surface)
      continue;
    // Points 0 and 1 belong to the first segment, 2 and 3 to the last. They travel through space
    // because the two faces have their own parameters: evaluated on one surface, scaled to part
    // lengths, projected onto the other face.
    for (int j = 2 * i; j < 2 * i + 2; ++j) {
      VX_VECTOR_s p{};
      if (VX_SURF_eval(surface, VX_UV_s{uv[j][0], uv[j][1]}, 0, 0, false, &p) != 0) continue;
      const VX_VECTOR_s wb{p.x * pxsfac[1], p.y * pxsfac[1], p.z * pxsfac[1]};
      if (s->GetAcceleratedFace()) Project(s->GetAcceleratedFace(), wb, tolerance, uv[j]);
    }
  }
  // Passing 2 as the loft direction stretches the points along u on the accelerated face, whatever
  // the segment's own loft direction.
  for (int i = 0; i < 2; ++i)
    if (ends[i] && ends[i]->GetAcceleratedFace())
      AdjustEndTrimUvPoints(ends[i]->GetAcceleratedFace(), i, 2, uv[0], uv[1], uv[2], uv[3]);
  // Declared outside the loop so that a single segment can gather its two lines over both passes
  // before the one imprint.
  ScratchEntities lines;
  for (int i = 0; i < 2; ++i) {
    AFBSegment* s = ends[i];
    int body = 0, surface = 0;
    if (!s || !s->GetProcedureFace() || !s->GetAcceleratedFace() ||
        VX_FACE_ask_body(s->GetAcceleratedFace(), &body) != 0 || !body ||
        VX_FACE_ask_surf(s->GetAcceleratedFace(), &surface) != 0 || !surface)
      continue;
    lines.add(AfbHelper::CreateLineSPCurve(uv[2 * i], uv[2 * i + 1], surface));
    // One segment: both trim lines go into one imprint.
    if (i == 0 && ends[0] == ends[1]) continue;
    if (lines.entities().empty()) continue;
    int count = 0;
    KernelArray<int> edges;
    const std::vector<int>& curves = lines.entities();
    const int imprinted =
        VX_BODY_imprint_curves_normal(body, int(curves.size()), curves.data(), tolerance, &count, edges.out());
    // Cleared after the imprint, since curves refers to this list, and before the next pass, so
    // that the first segment's line is not imprinted on the last one's body.
    lines.clear();
    if (imprinted != 0 || count <= 0) continue;
    int keep = 0;
    // The face to keep is the one lying nearest to the corners of the procedure face.
    FindOneTrimmedFace(body, s->GetProcedureFace(), &keep);
    if (!keep) continue;
    const int trimmed = Error::firewall(
        __FILE__, __LINE__, [&] { return VX_BODY_trim(body, count, edges.get(), 1, &keep, true); });
    // The segment takes the kept face only once the trim has succeeded; on failure it still holds
    // its earlier tag.
    if (trimmed == 0) s->SetAcceleratedFace(keep);
  }
}

}  // namespace Vorn::ModlSurface
