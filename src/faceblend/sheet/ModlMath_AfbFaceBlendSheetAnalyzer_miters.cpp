// The sheet analyzer's miters and loft ranges: the edges where blend faces
// meet, the kind of each junction, where the miters lie in the loft
// parameter, the loft range a face's surface must cover, and cross-section
// curves of a face.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_miters {

// Upper limit on the angle tolerance, in radians, for calling a junction smooth.
constexpr double kMiterSmoothCap = 0.00872664625997164;  // half a degree

}  // namespace AfbFaceBlendSheetAnalyzer_miters

using namespace AfbFaceBlendSheetAnalyzer_miters;
using namespace afb_sheet;

// A caller's tolerance can tighten the test but not loosen it past the cap: 0.02 is tested as
// about 0.0087, while 0.001 is used as given. A null edge or a failed query counts as not smooth.
bool AfbFaceBlendSheetAnalyzer::IsMiterEdgeSmooth(int edge, double angleTolerance) {
  if (!edge) return false;
  logical smooth = false;
  return VX_EDGE_is_smooth(edge, std::min(angleTolerance, kMiterSmoothCap), &smooth) == 0 && smooth;
}

// An edge with one face, or with a wall on one side, is not a miter; both of its two faces must be
// procedure faces.
bool AfbFaceBlendSheetAnalyzer::IsMiterEdge(int edge) const {
  const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge);
  return faces.size() == 2 && IsProcedureFace(faces[0]) && IsProcedureFace(faces[1]);
}

void AfbFaceBlendSheetAnalyzer::GetVXMiterEdge(int face, int other, std::vector<int>& edges) const {
  edges.clear();
  if (!IsProcedureFace(face) || !IsProcedureFace(other)) return;
  for (int edge : Listed(VX_FACE_ask_edges, face))
    if (!Has(edges, edge) && Has(Listed(VX_EDGE_ask_faces, edge), other)) edges.push_back(edge);
}

// Unevenness is tested first, so an uneven junction keeps that flag even where it is smooth.
// AFB_miter_none covers both "no edge" and "smooth junction"; users of the flag must look at the
// edge as well to tell them apart.
AFB_miter_type AfbFaceBlendSheetAnalyzer::GetMiterFlag(int edge, double angleTolerance) const {
  if (!edge) return AFB_miter_none;
  int uneven[2] = {0, 0};
  if (IsUnevenMiter(edge, uneven)) return AFB_miter_uneven;
  return IsMiterEdgeSmooth(edge, angleTolerance) ? AFB_miter_none : AFB_miter;
}

// Orders this face's miters so that the previous face ends where this one starts, turning the
// previous face's record round if needed. With the previous face at (7, 3) and miters {7, 9} here,
// the previous becomes (3, 7) and this face (7, 9). The record must not be null, and a previous
// face without miters yet leaves the order as found.
void AfbFaceBlendSheetAnalyzer::CreateMiterInfo(int face, AfbBlendFaceTopology* record, double angleTolerance) const {
  int m[2];
  MiterPair(face, m);
  int adjacent[2] = {0, 0};
  GetAdjacentBlendFace(face, adjacent);
  AfbBlendFaceTopology* previous = adjacent[0] && adjacent[0] != face ? GetBlendFaceTopology(adjacent[0]) : nullptr;
  const int qs = previous ? previous->GetStartProcedureMiterEdge() : 0;
  const int qe = previous ? previous->GetEndProcedureMiterEdge() : 0;
  // Edges and flags are exchanged together, since each flag describes the edge in the same slot.
  const auto exchange = [&] {
    const AFB_miter_type fs = previous->GetStartMiterFlag(), fe = previous->GetEndMiterFlag();
    previous->SetStartProcedureMiterEdge(qe);
    previous->SetEndProcedureMiterEdge(qs);
    previous->SetStartMiterFlag(fe);
    previous->SetEndMiterFlag(fs);
  };
  int start = m[0], end = m[1];
  if (!qs && !qe) {
  } else if (qs == m[0]) {
    exchange();
  } else if (qs == m[1]) {
    // The shared edge is the previous face's start and this face's second miter, so both have to
    // be turned.
    exchange();
    std::swap(start, end);
  } else if (qe == m[1]) {
    std::swap(start, end);
  }
  record->SetStartProcedureMiterEdge(start);
  record->SetEndProcedureMiterEdge(end);
  record->SetStartMiterFlag(GetMiterFlag(start, angleTolerance));
  record->SetEndMiterFlag(GetMiterFlag(end, angleTolerance));
  // True when the previous record now holds its edges in reverse. Its parameters are two pairs,
  // start then end, so {a, b, c, d} becomes {c, d, a, b}; the order inside a pair stays, as it
  // follows the ends of the miter edge.
  if (previous && (qs || qe) && previous->GetStartProcedureMiterEdge() == qe &&
      previous->GetEndProcedureMiterEdge() == qs) {
    double p[4];
    previous->GetMiterParms(p);
    double swapped[4] = {p[2], p[3], p[0], p[1]};
    previous->SetMiterParms(swapped);
  }
}

// Gives the loft parameters of the two ends of the start miter (end 0) or the end miter (any other
// value). Both stay 0 if the record, the edge or its end points can't be found. The loft direction
// and holding lines must already be recorded, because they choose the coordinate and the method.
void AfbFaceBlendSheetAnalyzer::FindMiterEdgeParameters(int face, int end, double tolerance,
                                                        double* parameters) const {
  parameters[0] = parameters[1] = 0;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return;
  const int edge = end == 0 ? record->GetStartProcedureMiterEdge() : record->GetEndProcedureMiterEdge();
  if (!edge) return;
  const int k = record->GetLoftDirection() == AFB_loft_u ? 0 : 1;
  // A side shrunk to a point: the miter edge is the face's iso line there.
  std::vector<int> lists[2];
  record->GetLeftTangentHoldingLines(lists[0]);
  record->GetRightTangentHoldingLines(lists[1]);
  for (const std::vector<int>& list : lists) {
    if (list.size() != 1 || IsEdge(list[0]) || !AfbHelper::IsVxCurveDegenerate(list[0], tolerance)) continue;
    int iso = 0;
    double at = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, edge, KernelTolerance(), &iso, &at);
    if (iso) {
      parameters[0] = parameters[1] = at;
      return;
    }
  }
  VX_VECTOR_s start{}, finish{};
  if (!AfbHelper::FindSeedpointsFromVxEdge(edge, start, finish)) return;
  // Each end point is projected onto the face and only its loft coordinate is kept; the two differ
  // when the miter runs at a slant across the face.
  double uv[2];
  AfbHelper::ProjectWbPointToVxFace(face, start, tolerance, uv);
  parameters[0] = uv[k];
  AfbHelper::ProjectWbPointToVxFace(face, finish, tolerance, uv);
  parameters[1] = uv[k];
}

// Starts from the face's parameter box and moves each end according to its junction: outward past
// a sharp or uneven miter, onto a smooth one, and outward at a free end only if trimming asks for
// it. The range stays 0 to 1 when the record or surface data can't be read.
void AfbFaceBlendSheetAnalyzer::FindLoftParameterRange(int face, double* range) const {
  range[0] = 0;
  range[1] = 1;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  int surface = 0;
  VX_UVBOX_s box{}, own{};
  VX_PARAM_sf_s params[2]{};
  if (!record || VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_FACE_find_uvbox(face, &box) != 0 ||
      VX_SURF_ask_uvbox(surface, &own) != 0 || VX_SURF_ask_params(surface, params) != 0)
    return;
  const int k = record->GetLoftDirection() == AFB_loft_u ? 0 : 1;
  // Index k is the low bound and k + 2 the high bound of the loft parameter. A box from 0 to 10
  // gives an extension of 2 at an end that is extended.
  const double lo = box.param[k], hi = box.param[k + 2], extension = 0.2 * (hi - lo);
  const double ownLo = own.param[k], ownHi = own.param[k + 2];
  const bool periodic = params[k].periodic != VX_PARAM_periodic_no_c;
  const bool closed = params[k].is_closed || periodic;
  double p[4];
  record->GetMiterParms(p);
  const int edges[2] = {record->GetStartProcedureMiterEdge(), record->GetEndProcedureMiterEdge()};
  const AFB_miter_type flags[2] = {record->GetStartMiterFlag(), record->GetEndMiterFlag()};
  // Which box end the start miter is at.
  bool startAtHi = false;
  const double middle = 0.5 * (lo + hi);
  // The start miter may lie at either end of the box, so its mean parameter is compared with the
  // end miter's, or with the box middle if there is none. Start parameters {9, 9} and end
  // parameters {1, 1} put the start at the high end.
  if (edges[0]) {
    const double own0 = 0.5 * (p[0] + p[1]);
    const double reference = edges[1] ? 0.5 * (p[2] + p[3]) : middle;
    startAtHi = reference <= own0;
  } else if (edges[1]) {
    startAtHi = !(middle <= 0.5 * (p[2] + p[3]));
  }
  double r[2] = {lo, hi};
  int adjacent[2] = {0, 0};
  GetAdjacentBlendFace(face, adjacent);
  for (int i = 0; i < 2; ++i) {
    const bool atHi = i == 0 ? startAtHi : !startAtHi;
    double& value = r[atHi ? 1 : 0];
    const double outward = atHi ? extension : -extension;
    if (flags[i] == AFB_miter || flags[i] == AFB_miter_uneven) {
      value += outward;
      // An open surface can't be extended beyond its own bounds, so a value of 12 on one ending at
      // 11 becomes 11. A closed one is left unclamped, since going past the seam re-enters it.
      if (!closed) value = std::clamp(value, ownLo, ownHi);
    } else if (edges[i]) {
      // The innermost of the box bound and the miter's two parameters, which stands only if the
      // neighbour has no record. Otherwise the value is one end of the miter: the first if both
      // faces share the right wall, the second if not.
      value = atHi ? std::min({hi, p[2 * i], p[2 * i + 1]}) : std::max({lo, p[2 * i], p[2 * i + 1]});
      if (const AfbBlendFaceTopology* next = GetBlendFaceTopology(adjacent[i]))
        value = next->GetRightWallFace() == record->GetRightWallFace() ? p[2 * i] : p[2 * i + 1];
    } else if (m_trimAndSew->AskTrimOption() == AfbTrimAndSewOptions::Trimmed && IsBlendFaceEndTrimAllowable()) {
      value += outward;
      if (!periodic) value = std::clamp(value, ownLo, ownHi);
    }
  }
  const double period = ownHi - ownLo;
  // More than one full turn would cover part of the surface twice. The range is cut to one period
  // about its centre: with period 6, -1 to 7 becomes 0 to 6.
  if (periodic && r[1] - r[0] > period) {
    const double c = 0.5 * (r[0] + r[1]);
    r[0] = c - 0.5 * period;
    r[1] = c + 0.5 * period;
  }
  range[0] = r[0];
  range[1] = r[1];
}

// Prefers the edge of a smooth junction when the parameter is at an end of the loft range, and
// otherwise cuts an iso curve. The curve is then turned to start at the left holding line and
// converted to a B-curve if it isn't one; if that conversion fails, the unconverted curve is
// returned.
int AfbFaceBlendSheetAnalyzer::GetCrossSection(double parameter, int face, bool ignoreMiter) const {
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!face || !record) return 0;
  const double g0 = m_tol->GetG0Tol();
  int curve = 0;
  // Tracks whether the current curve was made here. A curve borrowed from a miter edge still
  // belongs to the model and must not be deleted when it is replaced.
  bool created = false;
  if (!ignoreMiter) {
    int miter = 0;
    curve = GetCrossSectionAndMiterEdge(face, parameter, 1e-5, created, false, miter);
  }
  if (!curve) {
    curve = AfbHelper::CreateIsoCurveFromVXFace(face, record->GetLoftDirection() == AFB_loft_u, parameter, g0);
    created = curve != 0;
  }
  if (!curve) return 0;
  if (const int reversed = AdjustCrossSectionParametrization(curve, face, parameter)) {
    if (created) DeleteScratchEntity(curve);
    curve = reversed;
    created = true;
  }
  int kind = 0;
  if (VX_ENTITY_ask_class(curve, &kind) == 0 && kind == VX_CLASS_bcurve) return curve;
  VX_INTERVAL_s interval{};
  int sub = 0;
  logical exact = false;
  if (VX_CURVE_ask_interval(curve, &interval) == 0 &&
      VX_CURVE_make_bcurve(curve, interval, false, false, std::min(g0, 1e-6), &sub, &exact) == 0 && sub) {
    if (created) DeleteScratchEntity(curve);
    curve = sub;
  }
  return curve;
}

// Answers only for a parameter within the relative tolerance of an end of the stored loft range.
// With a range of 0 to 10 and tolerance 1e-5, 0.00005 counts as the start and 0.001 gives 0. A
// range of zero length counts as the start.
int AfbFaceBlendSheetAnalyzer::GetCrossSectionAndMiterEdge(int face, double parameter, double relativeTolerance,
                                                           bool& created, bool edgeOnly, int& miterEdge) const {
  created = false;
  miterEdge = 0;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!face || !record) return 0;
  double range[2];
  record->GetLoftParameterRange(range);
  const double span = std::fabs(range[1] - range[0]);
  const double toStart = span > 0 ? std::fabs(parameter - range[0]) / span : 0;
  const double toEnd = span > 0 ? std::fabs(parameter - range[1]) / span : 0;
  if (toStart >= relativeTolerance && toEnd >= relativeTolerance) return 0;
  const double nearValue = toStart < relativeTolerance ? range[0] : range[1];
  const double farValue = toStart < relativeTolerance ? range[1] : range[0];
  double p[4];
  record->GetMiterParms(p);
  const int edges[2] = {record->GetStartProcedureMiterEdge(), record->GetEndProcedureMiterEdge()};
  const AFB_miter_type flags[2] = {record->GetStartMiterFlag(), record->GetEndMiterFlag()};
  // At a smooth junction the section is the junction's edge.
  for (int i = 0; i < 2; ++i) {
    // The miter has to lie nearer to the requested end than to the far one; its slot alone doesn't
    // say which end it is at, as the start miter can be at the high end.
    const double mid = 0.5 * (p[2 * i] + p[2 * i + 1]);
    if (!edges[i] || flags[i] != AFB_miter_none || !(std::fabs(mid - nearValue) < std::fabs(mid - farValue)))
      continue;
    // In this mode the edge is handed back through miterEdge and the return value stays 0, so that
    // 0 does not mean nothing was found.
    if (edgeOnly) {
      miterEdge = edges[i];
      return 0;
    }
    int edgeCurve = 0, kind = 0;
    VX_VECTOR_s ends[2]{};
    VX_INTERVAL_s interval{};
    logical sense = true;
    if (VX_EDGE_ask_geometry(edges[i], true, &edgeCurve, &kind, ends, &interval, &sense) != 0 || !edgeCurve)
      continue;
    miterEdge = edges[i];
    // The extracted piece is a new curve and is reported as created. If extraction fails, the
    // edge's own curve is returned with created still false, so the caller won't delete it.
    if (const int sub = AfbHelper::GetSubBCurve(edgeCurve, interval, std::min(m_tol->GetG0Tol(), 1e-6))) {
      created = true;
      return sub;
    }
    return edgeCurve;
  }
  return 0;
}

// Returns a reversed copy if the curve ends nearer to the left holding line than it starts, and 0
// if it already runs the right way or a query fails. The input curve is not deleted; that is left
// to the caller, who knows whether it owns it.
int AfbFaceBlendSheetAnalyzer::AdjustCrossSectionParametrization(int curve, int face, double parameter) const {
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  int surface = 0;
  VX_INTERVAL_s interval{};
  if (!curve || !face || !record || VX_FACE_ask_surf(face, &surface) != 0 || !surface ||
      VX_CURVE_ask_interval(curve, &interval) != 0)
    return 0;
  VX_VECTOR_s p0{}, p1{}, left{};
  const double across = record->GetLeftTangentHoldingLineParm();
  // The point on the left holding line at this section: the loft parameter goes into the loft
  // coordinate and the line's own parameter into the other.
  const VX_UV_s uv = record->GetLoftDirection() == AFB_loft_u ? VX_UV_s{parameter, across} : VX_UV_s{across, parameter};
  if (VX_CURVE_eval(curve, interval.low, 0, &p0) != 0 || VX_CURVE_eval(curve, interval.high, 0, &p1) != 0 ||
      VX_SURF_eval(surface, uv, 0, 0, false, &left) != 0)
    return 0;
  // Squared distances are enough for a comparison, and a tie keeps the curve as it is.
  if (Distance2(p0, left) <= Distance2(p1, left)) return 0;
  int reversed = 0;
  if (VX_CURVE_make_curve_reversed(curve, &reversed) != 0) return 0;
  return reversed;
}

}  // namespace Vorn::ModlMath
