// The sheet analyzer: records per blend face, the sheet's direction, its
// neighbours and closed or periodic answers, and the tight-corner and
// missing-holding-line checks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_core {

// Builds and owns one topology record per blend face and answers questions about the sheet from
// these records, the tracking data and the walls. Create first settles the direction of the face
// list, then rejects tight corners, fills the records, checks that faces have holding lines and
// clears the miter flags next to end faces. The neighbour, closed and periodic queries read those
// records, so they need Create to have run. Tracking data ties a blend face to the walls or trim
// entities it came from, which is how end faces are recognised.
constexpr int kTightCorner = 4015349;
constexpr int kNoHoldingLine = 4015357;

// Returns a copy, so a later reversal of the sheet's list does not show in it. Without a sheet the
// list is empty, which spares most callers a null test.
std::vector<int> SheetFaces(const AfbFaceBlendSheet* sheet) {
  std::vector<int> faces;
  if (sheet) sheet->GetBlendSheetFaces(faces);
  return faces;
}

// A surface evaluation whose kernel failures of these kinds are reported
// and leave the values as they were; others go on.
bool AnalyzerSurfaceFailurePasses(int code) {
  return !(code == 820120 || code == 820532 || code == 821010 || code == 825018);
}

void AnalyzerCheck(bool holds, const char* text) {
  if (MACH__checking_level > 0 && !holds) ERROR_assertion_failed(__FILE__, __LINE__, "%s", text);
}

}  // namespace AfbFaceBlendSheetAnalyzer_core

using namespace AfbFaceBlendSheetAnalyzer_core;
using namespace afb_sheet;

AfbFaceBlendSheetAnalyzer::AfbFaceBlendSheetAnalyzer(AfbWalls* walls, AfbTangentLine* tangentLine,
                                                     AfbTrimAndSewOptions* trimAndSew, AfbTolerance* tolerance,
                                                     AfbCrossSection* crossSection, AfbContinuity* continuity,
                                                     IAfbBlendSheet* sheet)
    : m_walls(walls),
      m_tangentLine(tangentLine),
      m_trimAndSew(trimAndSew),
      m_tol(tolerance),
      m_crossSection(crossSection),
      m_continuity(continuity),
      m_sheet(dynamic_cast<AfbFaceBlendSheet*>(sheet)) {
  // The methods use these objects without testing them, so a null one is reported only here, and
  // only with a checking level above zero. The sheet itself may be null, also when the cast in the
  // initializer list does not fit.
  AnalyzerCheck(m_walls != nullptr, "m_walls != NULL");
  AnalyzerCheck(m_tangentLine != nullptr, "m_tangentLine != NULL");
  AnalyzerCheck(m_trimAndSew != nullptr, "m_trimAndSew != NULL");
  AnalyzerCheck(m_tol != nullptr, "m_tol != NULL");
  AnalyzerCheck(m_crossSection != nullptr, "m_crossSection != NULL");
  AnalyzerCheck(m_continuity != nullptr, "m_continuity != NULL");
}

// The records belong to the analyzer, and so do the scratch lines that MakePointLine registered;
// holding lines of that kind become invalid with it.
AfbFaceBlendSheetAnalyzer::~AfbFaceBlendSheetAnalyzer() {
  for (auto& [face, record] : m_records) delete record;
  for (int line : m_pointLines) DeleteScratchEntity(line);
}

int AfbFaceBlendSheetAnalyzer::Create() { return CreateBlendSheetTopology(); }

AfbBlendFaceTopology* AfbFaceBlendSheetAnalyzer::GetBlendFaceTopology(int face) const {
  const auto at = m_records.find(face);
  return face && at != m_records.end() ? at->second : nullptr;
}

// The analyzer takes the record over only if it stores it. For a zero face, or a face that already
// has a record, nothing is stored and the record remains the caller's.
void AfbFaceBlendSheetAnalyzer::SetBlendFaceTopology(int face, AfbBlendFaceTopology* record) {
  if (face && record && !m_records.count(face)) m_records[face] = record;
}

// Deletes the record as well, so pointers obtained earlier from GetBlendFaceTopology become
// invalid.
void AfbFaceBlendSheetAnalyzer::RemoveBlendFaceTopology(int face) {
  const auto at = m_records.find(face);
  if (!face || at == m_records.end()) return;
  delete at->second;
  m_records.erase(at);
}

// The new records are empty, yet they count as known: CreateBlendFaceTopology returns such a
// record as it is and does not fill it.
void AfbFaceBlendSheetAnalyzer::InitializeFaceBlendSheetTopologyMap() {
  for (int face : SheetFaces(m_sheet))
    if (!m_records.count(face)) m_records[face] = new AfbBlendFaceTopology;
}

AfbBlendFaceTopology* AfbFaceBlendSheetAnalyzer::CreateBlendFaceTopology(int face) {
  if (!face) return nullptr;
  if (AfbBlendFaceTopology* known = GetBlendFaceTopology(face)) return known;
  AfbBlendFaceTopology* record = new AfbBlendFaceTopology;
  // Registered before it is filled, because several of the following steps receive only the face:
  // a lookup during the filling finds this record, and a nested create returns it instead of
  // making a second one.
  m_records[face] = record;
  // An end face is only marked as such; it gets no miter data, holding lines or loft range from
  // this method.
  if (IsEndLimitFace(face) || IsStopShortEndCap(face)) {
    record->SetBlendSurfaceType(AFB_surface_end);
    return record;
  }
  const double g0 = m_tol->GetG0Tol(), g1 = m_tol->GetG1Tol();
  CreateMiterInfo(face, record, g1);
  ExtractTangentHoldingLines(face, record);
  if (m_crossSection->AskCrossSectionType() == AfbCrossSection::CenterRadius &&
      std::max(m_continuity->AskLeftContinuity(), m_continuity->AskRightContinuity()) > 1)
    record->CreateWallLocator();
  GetTangentHoldingLinesParameters(face, g0);
  // The first pair belongs to the start miter edge and the second to the end miter edge;
  // IsParametrerizationReversed reads them in that layout.
  double parms[4] = {0, 0, 0, 0};
  FindMiterEdgeParameters(face, 0, g0, parms);
  FindMiterEdgeParameters(face, 1, g0, parms + 2);
  record->SetMiterParms(parms);
  SetupUnevenMiterEdges(face, g0);
  double range[2] = {0, 1};
  FindLoftParameterRange(face, range);
  record->SetLoftParameterRange(range);
  return record;
}

// Returns 0, kTightCorner or kNoHoldingLine. On a tight corner it leaves before any lasting record
// is made; on a missing holding line the faces after the failing one remain without records.
int AfbFaceBlendSheetAnalyzer::CreateBlendSheetTopology() {
  // Must come before the list is fetched, since it may reverse the sheet's faces and the copy
  // below would keep the old order.
  AdjustSortedBlendSheetFaces();
  const std::vector<int> faces = SheetFaces(m_sheet);
  std::vector<int> secondary;
  AfbHelper::FindAllsecondaryPatchesForTightCorners(faces, secondary);
  if (!secondary.empty()) return kTightCorner;
  int status = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    AfbBlendFaceTopology* record = CreateBlendFaceTopology(faces[i]);
    if (!record) continue;
    std::vector<int> left, right;
    record->GetLeftTangentHoldingLines(left);
    record->GetRightTangentHoldingLines(right);
    if (IsEndLimitFace(faces[i]) || !left.empty() || !right.empty()) continue;
    // A face without any holding line is accepted only as the first or last face, and only when
    // all faces are sewn and the trimming runs out; it then becomes an end face. Anywhere else it
    // fails the whole sheet.
    const bool runoutEnd = m_trimAndSew->ToSewAllFaces() && m_walls->GetTrimObject()->IsToRunout() &&
                           (i == 0 || i + 1 == faces.size());
    if (!runoutEnd) {
      status = kNoHoldingLine;
      break;
    }
    record->SetBlendSurfaceType(AFB_surface_end);
  }
  // A second pass is needed because an end face also changes the record after it, which did not
  // exist yet during the first. For faces A, B, C with C an end face, both flags of C and the end
  // flag of B become none.
  for (size_t i = 0; i < faces.size(); ++i) {
    AfbBlendFaceTopology* record = GetBlendFaceTopology(faces[i]);
    if (!record || record->GetBlendSurfaceType() != AFB_surface_end) continue;
    record->SetStartMiterFlag(AFB_miter_none);
    record->SetEndMiterFlag(AFB_miter_none);
    if (i > 0)
      if (AfbBlendFaceTopology* previous = GetBlendFaceTopology(faces[i - 1])) previous->SetEndMiterFlag(AFB_miter_none);
    if (i + 1 < faces.size())
      if (AfbBlendFaceTopology* next = GetBlendFaceTopology(faces[i + 1])) next->SetStartMiterFlag(AFB_miter_none);
  }
  return status;
}

// Decides the direction of the list from one reference face, preferably the first one outside the
// end limits that has holding lines on both sides. The records made for this are temporary, and
// CreateBlendSheetTopology builds them anew afterwards.
void AfbFaceBlendSheetAnalyzer::AdjustSortedBlendSheetFaces() {
  const std::vector<int> faces = SheetFaces(m_sheet);
  if (faces.size() < 2) return;
  std::vector<int> made;
  const auto record = [&](int face) {
    const bool had = GetBlendFaceTopology(face) != nullptr;
    AfbBlendFaceTopology* r = CreateBlendFaceTopology(face);
    if (!had) made.push_back(face);
    return r;
  };
  int reference = 0;
  for (int face : faces) {
    if (IsEndLimitFace(face)) continue;
    AfbBlendFaceTopology* r = record(face);
    std::vector<int> left, right;
    if (r) {
      r->GetLeftTangentHoldingLines(left);
      r->GetRightTangentHoldingLines(right);
    }
    if (!left.empty() && !right.empty()) {
      reference = face;
      break;
    }
  }
  // With no such face the first face of the list serves, provided that at least one face is not an
  // end limit.
  if (!reference && std::any_of(faces.begin(), faces.end(), [&](int f) { return !IsEndLimitFace(f); }))
    reference = faces.front();
  if (reference) {
    const bool aligned = CheckOrientationAlignment(reference);
    const bool reversed = IsParametrerizationReversed(reference);
    // The order is kept when exactly one of the answers is true: the two then cancel or confirm
    // each other. A reference face that is no end face and has no miter edges gets reversed =
    // !aligned, so it leaves the list alone.
    if (aligned == reversed) m_sheet->ReverseBlendSheetFaces();
  }
  for (int face : made) RemoveBlendFaceTopology(face);
}

// Tells whether the loft direction at the middle of the face agrees with the side on which left
// and right lie. Creates a record if the face has none and removes it again, so the map is
// unchanged afterwards.
bool AfbFaceBlendSheetAnalyzer::CheckOrientationAlignment(int face) {
  const int surface = SurfaceOf(face);
  if (!surface) return false;
  const bool temporary = GetBlendFaceTopology(face) == nullptr;
  AfbBlendFaceTopology* record = CreateBlendFaceTopology(face);
  VX_UVBOX_s box{};
  VX_FACE_find_uvbox(face, &box);
  // The box holds low u, low v, high u, high v, so each middle pairs entries two apart.
  const double cu = 0.5 * (box.param[0] + box.param[2]), cv = 0.5 * (box.param[1] + box.param[3]);
  const bool alongU = record->GetLoftDirection() == AFB_loft_u;
  const double loft = alongU ? cu : cv;
  // Both holding line points are taken at the same middle loft parameter and differ only across
  // the blend.
  const auto uvAt = [&](double across) { return alongU ? VX_UV_s{loft, across} : VX_UV_s{across, loft}; };
  VX_VECTOR_s centre[4]{}, left[2]{}, right[2]{};
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    VX_SURF_eval(surface, VX_UV_s{cu, cv}, 1, 1, false, centre);
    VX_SURF_eval_with_normal(surface, uvAt(record->GetLeftTangentHoldingLineParm()), 0, 0, false, left, &left[1]);
    VX_SURF_eval_with_normal(surface, uvAt(record->GetRightTangentHoldingLineParm()), 0, 0, false, right,
                             &right[1]);
  }, {AnalyzerSurfaceFailurePasses});
  // centre[1] is d/du, centre[2] d/dv for one derivative each (no cross term).
  const VX_VECTOR_s t = alongU ? centre[1] : centre[2];
  const Math::Vector3 T{t.x, t.y, t.z}, D{right[0].x - left[0].x, right[0].y - left[0].y, right[0].z - left[0].z};
  Math::Vector3 nl{left[1].x, left[1].y, left[1].z}, nr{right[1].x, right[1].y, right[1].z};
  // The surface normals may point either way, so the left one is turned toward the right side and
  // the right one toward the left. With D = (1,0,0), nl = (1,0,1) and nr = (-1,0,1) the cross
  // product is (0,-2,0): T = (0,-1,0) is aligned and T = (0,1,0) is not. A zero product, as when
  // the evaluations left zeros, counts as aligned.
  if (Math::dot(nl, D) < 0) nl = nl * -1.0;
  if (Math::dot(nr, D) > 0) nr = nr * -1.0;
  const bool aligned = Math::dot(Math::cross(nl, nr), T) >= 0;
  if (temporary) RemoveBlendFaceTopology(face);
  return aligned;
}

// Tells whether the loft parameter falls from the start to the end of the face. Without a record
// the answer is false; without miter edges it comes from the orientation test, except for an end
// face.
bool AfbFaceBlendSheetAnalyzer::IsParametrerizationReversed(int face) {
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!face || !record) return false;
  const int s = record->GetStartProcedureMiterEdge(), e = record->GetEndProcedureMiterEdge();
  double p[4];
  record->GetMiterParms(p);
  if (!s && !e) return record->GetBlendSurfaceType() == AFB_surface_end ? false : !CheckOrientationAlignment(face);
  // With both edges their mean parameters are compared: a start at 0.8 and 0.9 and an end at 0.1
  // and 0.2 give 0.85 > 0.15, hence reversed.
  if (s && e) return (p[0] + p[1]) / 2 > (p[2] + p[3]) / 2;
  const double q0 = s ? p[0] : p[2], q1 = s ? p[1] : p[3];
  VX_UVBOX_s box{};
  VX_FACE_find_uvbox(face, &box);
  const int k = record->GetLoftDirection() == AFB_loft_u ? 0 : 1;
  const double lo = box.param[k], hi = box.param[k + 2];
  // With one miter edge, the end of the box nearer to it decides: a start edge belongs at the low
  // end, an end edge at the high end. For a box 0 to 1 and a start edge at 0.9 and 1.0, dLo = 0.81
  // and dHi = 0, so the face is reversed.
  const double dLo = std::min((lo - q0) * (lo - q0), (lo - q1) * (lo - q1));
  const double dHi = std::min((hi - q0) * (hi - q0), (hi - q1) * (hi - q1));
  return s ? dLo > dHi : dHi > dLo;
}

// Slot 0 is the neighbour at the start and slot 1 the one at the end, zero for none. The miter
// edges are asked first; only if they give nothing does the position in the list decide.
void AfbFaceBlendSheetAnalyzer::GetAdjacentBlendFace(int face, int* adjacent) const {
  adjacent[0] = adjacent[1] = 0;
  GetAdjacentBlendFaceByMiterEdges(face, adjacent);
  if (adjacent[0] || adjacent[1]) return;
  const std::vector<int> faces = SheetFaces(m_sheet);
  if (!face || faces.size() < 2) return;
  if (faces.size() == 2) {
    const int other = faces[0] == face ? faces[1] : faces[0];
    std::vector<int> shared;
    GetVXMiterEdge(face, other, shared);
    // Two faces that share two miter edges form a ring, so each is the neighbour of the other at
    // both ends.
    if (shared.size() >= 2) {
      adjacent[0] = adjacent[1] = other;
      return;
    }
  }
  if (face == faces.back() && AfbHelper::IsAdjacentFaces(face, faces.front())) adjacent[1] = faces.front();
  if (face == faces.front() && AfbHelper::IsAdjacentFaces(face, faces.back())) adjacent[0] = faces.back();
  const auto at = std::find(faces.begin(), faces.end(), face);
  // Fills only slots that are still empty: an adjacent face earlier in the list goes to slot 0, a
  // later one to slot 1, and the first found wins.
  for (auto it = faces.begin(); it != faces.end() && !(adjacent[0] && adjacent[1]); ++it) {
    if (*it == face || !AfbHelper::IsAdjacentFaces(face, *it)) continue;
    if (it < at) {
      if (!adjacent[0]) adjacent[0] = *it;
    } else if (!adjacent[1]) {
      adjacent[1] = *it;
    }
  }
}

// Needs a record for every face of the sheet and both miter edges on this face; otherwise both
// slots stay zero and the caller falls back on the list. The neighbour is the other face on the
// miter edge.
void AfbFaceBlendSheetAnalyzer::GetAdjacentBlendFaceByMiterEdges(int face, int* adjacent) const {
  adjacent[0] = adjacent[1] = 0;
  const std::vector<int> faces = SheetFaces(m_sheet);
  for (int f : faces)
    if (!GetBlendFaceTopology(f)) return;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record || !record->GetStartProcedureMiterEdge() || !record->GetEndProcedureMiterEdge()) return;
  const int edges[2] = {record->GetStartProcedureMiterEdge(), record->GetEndProcedureMiterEdge()};
  for (int k = 0; k < 2; ++k)
    for (int other : Listed(VX_EDGE_ask_faces, edges[k]))
      if (other != face) {
        adjacent[k] = other;
        break;
      }
}

// Only a sheet of a single face can be periodic, and only the loft direction of its surface
// counts.
bool AfbFaceBlendSheetAnalyzer::IsPeriodic() const {
  const std::vector<int> faces = SheetFaces(m_sheet);
  if (faces.size() != 1) return false;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(faces[0]);
  const int surface = SurfaceOf(faces[0]);
  VX_PARAM_sf_s params[2]{};
  if (!record || !surface || VX_SURF_ask_params(surface, params) != 0) return false;
  return params[record->GetLoftDirection() == AFB_loft_u ? 0 : 1].periodic == VX_PARAM_periodic_yes_c;
}

// An end miter edge on the last face means that the sheet goes on past its end, so it closes on
// itself.
bool AfbFaceBlendSheetAnalyzer::IsClosed() const {
  if (IsPeriodic()) return true;
  const std::vector<int> faces = SheetFaces(m_sheet);
  const AfbBlendFaceTopology* last = faces.empty() ? nullptr : GetBlendFaceTopology(faces.back());
  return last && last->GetEndProcedureMiterEdge() != 0;
}

// Requires an open chain. Neighbours are counted up to two per face: the chain A, B, C gives 1, 2,
// 1, so two faces have one neighbour, the last is among them, and trimming is allowed. A face
// without neighbours ends the count with zero and refuses it.
bool AfbFaceBlendSheetAnalyzer::IsBlendFaceEndTrimAllowable() const {
  if (!m_sheet || IsClosed()) return false;
  const std::vector<int> faces = SheetFaces(m_sheet);
  if (faces.size() <= 1) return true;
  int ones = 0, last = 0;
  for (int f : faces) {
    int count = 0;
    for (int g : faces)
      if (g != f && AfbHelper::IsAdjacentFaces(f, g) && ++count == 2) break;
    last = count;
    if (count == 0) break;
    if (count == 1) ++ones;
  }
  return last == 1 && ones <= 2;
}

bool AfbFaceBlendSheetAnalyzer::IsProcedureFace(int face) const {
  return face && AfbHelper::ContainedInVXVector(face, SheetFaces(m_sheet));
}

// The returned record refers to the sheet's own array and must not be freed. A tracked entity
// whose array is null gives false too.
bool AfbFaceBlendSheetAnalyzer::TrackingRecordOf(int entity, VX_TOPOL_array_s& record) const {
  record = VX_TOPOL_array_s{0, nullptr};
  if (!m_sheet || !entity) return false;
  std::vector<int> tracked;
  std::vector<VX_TOPOL_array_s> records;
  m_sheet->GetTrackingData(tracked, records);
  const auto at = std::find(tracked.begin(), tracked.end(), entity);
  if (at == tracked.end()) return false;
  record = records[size_t(at - tracked.begin())];
  return record.topols != nullptr;
}

bool AfbFaceBlendSheetAnalyzer::IsEndLimitFace(int face) const {
  if (!IsProcedureFace(face)) return false;
  VX_TOPOL_array_s record{};
  if (!TrackingRecordOf(face, record)) return false;
  const AfbTrimObject* trim = m_walls->GetTrimObject();
  for (int i = 0; i < record.n_topols; ++i)
    if (trim->IsTrimEntity(record.topols[i])) return true;
  return false;
}

// A first or last face that tracks back to no wall on either side. A face without tracking data
// qualifies as well, because both walls then stay zero.
bool AfbFaceBlendSheetAnalyzer::IsStopShortEndCap(int face) const {
  if (!m_trimAndSew->ToSewAllFaces() || !m_walls->GetTrimObject()->IsToRunout()) return false;
  const std::vector<int> faces = SheetFaces(m_sheet);
  if (faces.empty() || (face != faces.front() && face != faces.back())) return false;
  int walls[2] = {0, 0};
  FindMissingWallFacesFromVXTrackData(face, walls);
  return !walls[0] && !walls[1];
}

// Fills only entries that are zero on entry and keeps the first match per side, so the caller must
// initialise both.
void AfbFaceBlendSheetAnalyzer::FindMissingWallFacesFromVXTrackData(int face, int* walls) const {
  VX_TOPOL_array_s record{};
  if (!TrackingRecordOf(face, record)) return;
  for (int i = 0; i < record.n_topols; ++i) {
    const int t = record.topols[i];
    if (!walls[0] && IsLeftWall(t)) walls[0] = t;
    if (!walls[1] && IsRightWall(t)) walls[1] = t;
  }
}

bool AfbFaceBlendSheetAnalyzer::IsLeftWall(int face) const {
  std::vector<int> walls;
  m_walls->GetLeftWalls(walls);
  return FindOriginalWallFace(face, walls) != 0;
}

bool AfbFaceBlendSheetAnalyzer::IsRightWall(int face) const {
  std::vector<int> walls;
  m_walls->GetRightWalls(walls);
  return FindOriginalWallFace(face, walls) != 0;
}

// The modelling tolerance scaled by the factor that also takes points to kernel lengths, for
// comparisons made by the kernel.
double AfbFaceBlendSheetAnalyzer::KernelTolerance() const { return srfc1[0] * pxsfac[0]; }

// Without a law neither output is written, so the caller has to set them beforehand.
void AfbFaceBlendSheetAnalyzer::CheckConstantBaseRadius(bool& constant, double& radius) const {
  if (const AfbLaw* law = m_tangentLine->AskLaw()) constant = law->CheckConstant(&radius);
}

// A face that is not itself in the list still resolves to a live wall on the same surface, which
// catches blend-time faces that share a wall's geometry. Zero means no match.
int AfbFaceBlendSheetAnalyzer::FindOriginalWallFace(int face, std::vector<int>& walls) {
  if (!face) return 0;
  if (AfbHelper::ContainedInVXVector(face, walls)) return face;
  const int surface = SurfaceOf(face);
  if (!surface) return 0;
  for (int wall : walls)
    if (Alive(wall) && SurfaceOf(wall) == surface) return wall;
  return 0;
}

int AfbFaceBlendSheetAnalyzer::GetEndingTolerances(int leftOrder, int rightOrder, std::vector<double>& leftTolerances,
                                                   std::vector<double>& rightTolerances) const {
  if (leftOrder < 1 || leftOrder > 3 || rightOrder < 1 || rightOrder > 3) return 1;
  const double all[4] = {m_tol->GetG0Tol(), m_tol->GetG1Tol(), m_tol->GetG2Tol(), 1e-5};
  // Order n yields n + 1 tolerances: order 1 gives G0 and G1, order 3 adds G2 and the fixed 1e-5.
  // An order outside 1 to 3 returns 1 and leaves both lists as they were.
  leftTolerances.assign(all, all + leftOrder + 1);
  rightTolerances.assign(all, all + rightOrder + 1);
  return 0;
}

}  // namespace Vorn::ModlMath
