// The segment manager of a first-generation face blend: one segment per
// procedure face in chain order, oriented along the chain by its miter
// edges, with holding lines, walls and their parameters; the chain walk and
// the end trim test; the minimum-radius findings.

#include <cmath>
#include <map>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "docutil/bsurface.h"
#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBSegmentManager {

using ModlMath::AfbHelper;

// Builds and owns the chain of segments. CreateSegments drives the work: one segment per procedure
// face, oriented so that the end miter edge of one is the start edge of the next, then holding
// lines, walls and parameters, and last the spine proxies and accelerated surfaces. The chain is
// not stored as links: GetNextSegment and GetPreviousSegment find a neighbour by comparing miter
// edges, so those must be set before a walk. A lone segment is its own neighbour when its face is
// periodic along the loft, which also needs the loft direction.
bool ManagerIsEdge(int entity) {
  int kind = 0;
  return entity && VX_ENTITY_ask_class(entity, &kind) == 0 && kind == VX_CLASS_edge;
}

// The bound of [lo, hi] farther from t; the lower one on a tie.
double ManagerFartherBound(double lo, double hi, double t) { return std::fabs(hi - t) > std::fabs(lo - t) ? hi : lo; }

}  // namespace ModlSurface_AFBSegmentManager

using namespace ModlSurface_AFBSegmentManager;

// A miter curve is shared by the end of one segment and the start of the next, so it is deleted
// through the end side and cleared on both. This pass must finish before any segment is deleted,
// because GetNextSegment looks at the other segments in the list.
AFBSegmentManager::~AFBSegmentManager() {
  for (AFBSegment* s : m_segments) {
    const int curve = s->GetEndAcceleratedMiterCurve();
    if (!curve) continue;
    if (AFBSegment* next = GetNextSegment(s); next && next->GetStartAcceleratedMiterCurve() == curve)
      next->SetStartAcceleratedMiterCurve(0);
    DeleteScratchEntity(curve);
    s->SetEndAcceleratedMiterCurve(0);
  }
  for (AFBSegment* s : m_segments) {
    // The surface records go with the manager: no segment outlives it.
    ev4350(s->GetAcceleratedSurface());
    s->SetAcceleratedSurface(nullptr);
    delete s;
  }
  m_segments.clear();
}

// The manager owns the segment from here on and deletes it in its destructor; null is ignored.
void AFBSegmentManager::AddSegment(AFBSegment* segment) {
  if (segment) m_segments.push_back(segment);
}

// Takes the segment out of the list without deleting it, so the caller has to dispose of it.
void AFBSegmentManager::RemoveSegment(AFBSegment* segment) {
  auto at = std::find(m_segments.begin(), m_segments.end(), segment);
  if (segment && at != m_segments.end()) m_segments.erase(at);
}

// The order of steps counts. Holding lines and walls feed the locators and the parameter step, and
// the parameter step sets the loft direction, which the closed-chain test behind the end trim and
// the spine step both read. The result is 0 even when an argument is null and nothing is built.
int AFBSegmentManager::CreateSegments(AFBFeatureData* data, AFBProcedureFace* face) {
  if (!data || !face) return 0;
  InitializeSegmentsWithMiterInfo(data, face);
  ExtractTangentholdingLines(data, face);
  if (data->GetSectionShape() == AFB_cross_section_center_law && data->GetLeftContinuity() > 1)
    for (AFBSegment* s : m_segments) s->CreateWallLocator();
  GetTangentholdingLinesParameters(data, face);
  // Both entries stay null when the trim option is not 0 or the chain does not allow an end trim.
  // They are handed over in either case, which replaces the ends of an earlier call.
  AFBSegment* ends[2] = {nullptr, nullptr};
  if (data->GetTrimBlendOption() == 0 && IsBlendFaceEndTrimAllowable()) {
    ends[0] = GetFirstSegment();
    ends[1] = GetLastSegment();
  }
  m_acceleratedSurface.SetEndTrimSegments(ends);
  for (AFBSegment* s : m_segments) {
    // Slots 0 and 1 hold the start miter and slots 2 and 3 the end miter, the layout that
    // GetReverseParametrerizationStatus expects.
    double parms[4] = {0, 0, 0, 0};
    AFBUtility::FindMiterEdgeParameters(s, 0, data->GetG0Tolerance(), parms);
    AFBUtility::FindMiterEdgeParameters(s, 1, data->GetG0Tolerance(), parms + 2);
    s->SetMiterParms(parms);
  }
  FindSegmentSpanForVariableCenterRadius(data);
  CreateAcceleratedSurfaces(data);
  return 0;
}

// Segments that already have a surface are passed over. ProcessFailedEvenMiter depends on this: it
// clears the segments it gave up and calls here again to rebuild just those. Segments go to the
// builder one at a time, so each gets a record and a sheet of its own.
void AFBSegmentManager::CreateAcceleratedSurfaces(AFBFeatureData* data) {
  std::map<int, double> radii;
  m_acceleratedSurface.SetFeatureData(data);
  m_acceleratedSurface.SetMiterEdgeCenterRadiusMap(&radii);
  for (AFBSegment* s : m_segments) {
    if (s->GetAcceleratedSurface()) continue;
    std::vector<AFBSegment*> one{s};
    m_acceleratedSurface.SetSegments(one);
    BSURF_DATA* surface = m_acceleratedSurface.Create();
    if (!surface) continue;
    s->SetAcceleratedSurface(surface);
    int warning = 0, status = 0;
    // The sheet is the segment's once its face is; until then it is ours.
    ScratchEntity body(pxbsby_a(surface, 0, 0, &warning, &status));
    // Without a face the segment keeps its surface record, while the scratch owner still holds the
    // sheet and disposes of it.
    const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, body.get());
    if (faces.empty()) continue;
    s->SetAcceleratedFace(faces[0]);
    body.release();
  }
  // Nothing the context points at outlives the call.
  m_acceleratedSurface.SetMiterEdgeCenterRadiusMap(nullptr);
  std::vector<AFBSegment*> none;
  m_acceleratedSurface.SetSegments(none);
}

// Appends one segment per procedure face and orients it against the one before. Miter edges are
// first taken in neighbour order, which says nothing about direction, and are then swapped where
// needed.
void AFBSegmentManager::InitializeSegmentsWithMiterInfo(AFBFeatureData* data, AFBProcedureFace* face) {
  std::vector<int> left, right;
  data->GetLeftWallFaces(left);
  data->GetRightWallFaces(right);
  AFBSegment* previous = nullptr;
  for (int f : face->ProcedureFaces()) {
    auto* s = new AFBSegment;
    s->SetProcedureFace(f);
    int neighbours[2] = {0, 0};
    face->GetAdjacentProcedureFace(f, neighbours);
    int m0 = 0, m1 = 0;
    std::vector<int> shared;
    if (neighbours[0]) {
      face->GetVXMiterEdge(f, neighbours[0], shared);
      for (int e : shared)
        if (e != m1) {
          m0 = e;
          break;
        }
    }
    if (neighbours[1]) {
      face->GetVXMiterEdge(f, neighbours[1], shared);
      // Skipping m0 matters in a ring of two faces, where both neighbours are the same face. If it
      // shares edges 7 and 9 and m0 is 7, m1 becomes 9 instead of 7 again.
      for (int e : shared)
        if (e != m0) {
          m1 = e;
          break;
        }
    }
    const int q0 = previous ? previous->GetStartProcedureMiterEdge() : 0;
    const int q1 = previous ? previous->GetEndProcedureMiterEdge() : 0;
    // Flags are swapped together with the edges, since each flag belongs to the miter at its own
    // end.
    auto reverse = [](AFBSegment* p) {
      const int e = p->GetStartProcedureMiterEdge();
      p->SetStartProcedureMiterEdge(p->GetEndProcedureMiterEdge());
      p->SetEndProcedureMiterEdge(e);
      const AFB_miter_type m = p->GetStartMiterFlag();
      p->SetStartMiterFlag(p->GetEndMiterFlag());
      p->SetEndMiterFlag(m);
    };
    int start = m0, end = m1;
    // The edge shared with the previous segment must become its end and this one's start. If the
    // previous has start 7 and end 0, and this one has m0 = 7 and m1 = 9, the previous turns into
    // 0 and 7 and this one stays 7 and 9. When the shared edge is m1, this segment is swapped too.
    // No swap is needed when the previous end already equals m0.
    if (q0 && q0 == m0) {
      reverse(previous);
    } else if (q0 && q0 == m1) {
      reverse(previous);
      start = m1;
      end = m0;
    } else if (q1 && q1 == m1) {
      start = m1;
      end = m0;
    }
    s->SetStartProcedureMiterEdge(start);
    s->SetEndProcedureMiterEdge(end);
    const double angle = data->GetG1Tolerance();
    // Worked out after the orientation is settled, so that each flag matches the final edge at its
    // end.
    s->SetStartMiterFlag(start ? AFB_miter_type(face->GetMiterFlag(start, left, right, angle)) : AFB_miter_none);
    s->SetEndMiterFlag(end ? AFB_miter_type(face->GetMiterFlag(end, left, right, angle)) : AFB_miter_none);
    m_segments.push_back(s);
    previous = s;
  }
}

void AFBSegmentManager::ExtractTangentholdingLines(AFBFeatureData* data, AFBProcedureFace* face) {
  std::vector<int> left, right;
  data->GetLeftWallFaces(left);
  data->GetRightWallFaces(right);
  const std::vector<int>& faces = face->ProcedureFaces();
  // Face i is paired with segment i, which holds while the list keeps the order in which
  // InitializeSegmentsWithMiterInfo filled it.
  for (size_t i = 0; i < faces.size() && i < m_segments.size(); ++i) {
    std::vector<int> leftLines, rightLines;
    int walls[2] = {0, 0};
    face->GetTangentHoldingLines(left, right, faces[i], leftLines, rightLines, walls);
    m_segments[i]->SetLeftTangentHoldingLines(leftLines);
    m_segments[i]->SetRightTangentHoldingLines(rightLines);
    // One missing wall is enough to start the second search; it gets the walls found so far in the
    // same array.
    if (!walls[0] || !walls[1]) face->FindMissingWallFacesFromVXTrackData(faces[i], left, right, walls);
    m_segments[i]->SetLeftWallFace(walls[0]);
    m_segments[i]->SetRightWallFace(walls[1]);
  }
}

// Sets where each holding line lies on the procedure face and, from that, the loft direction. An
// edge of the face is preferred as the source; without one, the first entry that is not an edge is
// tried as a curve shrunk to a point.
void AFBSegmentManager::GetTangentholdingLinesParameters(AFBFeatureData* data, AFBProcedureFace* face) {
  const double tolerance = data->GetG0Tolerance();
  for (AFBSegment* s : m_segments) {
    const int f = s->GetProcedureFace();
    if (!f) continue;
    VX_UVBOX_s box{};
    VX_FACE_find_uvbox(f, &box);
    std::vector<int> sides[2];
    s->GetLeftTangentHoldingLines(sides[0]);
    s->GetRightTangentHoldingLines(sides[1]);
    for (int side = 0; side < 2; ++side) {
      const std::vector<int>& own = sides[side];
      const std::vector<int>& other = sides[1 - side];
      if (own.empty()) continue;
      int status = 1;
      double t = 0;
      if (const int e = face->GetOneEdgeFromTangentHoldingLines(f, own)) {
        AfbHelper::GetIsoStatusForVxCurve(f, e, tolerance, &status, &t);
      } else {
        for (int entry : own)
          if (!ManagerIsEdge(entry)) {
            if (entry) GetIsoStatusForDegenTangentHoldingLineVxCurve(face, f, entry, other, tolerance, &status, &t);
            break;
          }
      }
      // Status 1 means the line has constant u, so t is a u value and the loft runs along v, which
      // is direction 2. Otherwise t is compared with the v bounds and the direction is 1.
      const int k = status == 1 ? 0 : 1;
      const double farther = ManagerFartherBound(box.param[k], box.param[k + 2], t);
      if (side == 0) {
        s->SetLoftDirection(status == 1 ? 2 : 1);
        s->SetLeftTangentHoldingLineParm(t);
        // A side without lines is placed at the opposite bound: in a box from 0 to 1, t = 0.02 on
        // the left puts the right side at 1.
        if (other.empty()) s->SetRightTangentHoldingLineParm(farther);
      } else {
        s->SetRightTangentHoldingLineParm(t);
        // The left side decides the direction; the right sets it when there are no left lines.
        if (other.empty()) {
          s->SetLoftDirection(status == 1 ? 2 : 1);
          s->SetLeftTangentHoldingLineParm(farther);
        }
      }
    }
  }
}

// A holding line shrunk to a point has no direction to measure, so its status and parameter are
// inferred from the rest of the face: from the opposite line if that has an edge here, else from a
// face with exactly two edges. Any other curve or face leaves both outputs 0.
void AFBSegmentManager::GetIsoStatusForDegenTangentHoldingLineVxCurve(AFBProcedureFace* face, int f, int curve,
                                                                      const std::vector<int>& other, double tolerance,
                                                                      int* status, double* parameter) const {
  if (!status || !parameter) return;
  *status = 0;
  *parameter = 0;
  if (!face || !f || !curve || !AfbHelper::IsVxCurveDegenerate(curve, tolerance)) return;
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(f, &box) != 0) return;
  if (const int e = face->GetOneEdgeFromTangentHoldingLines(f, other)) {
    int s = 1;
    double g = 0;
    AfbHelper::GetIsoStatusForVxCurve(f, e, tolerance, &s, &g);
    *status = s;
    // The opposite line gives the direction, and the collapsed line lies at the bound farther from
    // it. With v from 0 to 2 and the opposite edge at v = 0, the parameter is 2.
    const int k = s == 1 ? 0 : 1;
    *parameter = ManagerFartherBound(box.param[k], box.param[k + 2], g);
    return;
  }
  // With two edges left, the collapsed side runs across them: edges of constant u put it at
  // constant v, and the reverse.
  const std::vector<int> edges = AFBUtility::KernelList(VX_FACE_ask_edges, f);
  if (edges.size() != 2) return;
  int decided = 0;
  for (int e : edges) {
    AfbHelper::GetIsoStatusForVxCurve(f, e, tolerance, &decided);
    if (decided) break;
  }
  if (!decided) return;
  *status = decided == 1 ? 2 : 1;
  VX_INTERVAL_s interval{};
  VX_VECTOR_s m{};
  int surface = 0;
  if (VX_CURVE_ask_interval(curve, &interval) != 0 ||
      VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &m) != 0 ||
      VX_FACE_ask_surf(f, &surface) != 0 || !surface)
    return;
  const double um = 0.5 * (box.param[0] + box.param[2]), vm = 0.5 * (box.param[1] + box.param[3]);
  // The candidates are the middles of the two box sides on which the collapsed line could lie. By
  // default these are the low and high u sides; edges of constant u switch them to the low and
  // high v sides.
  VX_UV_s ends[2] = {VX_UV_s{box.param[0], vm}, VX_UV_s{box.param[2], vm}};
  if (decided == 1) {
    ends[0] = VX_UV_s{um, box.param[1]};
    ends[1] = VX_UV_s{um, box.param[3]};
  }
  VX_VECTOR_s p[2]{};
  for (int i = 0; i < 2; ++i)
    if (VX_SURF_eval(surface, ends[i], 0, 0, false, &p[i]) != 0) return;
  // The curve's middle point picks the nearer side, and a tie goes to the high one.
  const bool nearHigh = AfbHelper::PointPointDistance2(m, p[1]) <= AfbHelper::PointPointDistance2(m, p[0]);
  const int k = decided == 1 ? 1 : 0;
  *parameter = nearHigh ? box.param[k + 2] : box.param[k];
}

// True for a lone segment whose face closes on itself along the loft: u for direction 1, v for
// direction 2. A direction not yet set gives false, so the holding line parameters must come
// first.
bool AFBSegmentManager::IsSinglePeriodic() const {
  if (m_segments.size() != 1) return false;
  const AFBSegment* s = m_segments[0];
  int u = VX_PARAM_periodic_no_c, v = VX_PARAM_periodic_no_c;
  if (!s->GetProcedureFace() || VX_FACE_is_periodic(s->GetProcedureFace(), &u, &v) != 0) return false;
  if (s->GetLoftDirection() == 1) return u == VX_PARAM_periodic_yes_c;
  if (s->GetLoftDirection() == 2) return v == VX_PARAM_periodic_yes_c;
  return false;
}

// In a closed ring every segment has a start edge, and the front of the list stands in as the
// first. An empty list gives null.
AFBSegment* AFBSegmentManager::GetFirstSegment() const {
  for (AFBSegment* s : m_segments)
    if (!s->GetStartProcedureMiterEdge()) return s;
  return m_segments.empty() ? nullptr : m_segments.front();
}

AFBSegment* AFBSegmentManager::GetLastSegment() const {
  for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it)
    if (!(*it)->GetEndProcedureMiterEdge()) return *it;
  return m_segments.empty() ? nullptr : m_segments.back();
}

// Matches this segment's end edge with another segment's start edge. Null means the chain stops
// here, so a loop over a closed ring needs its own limit.
AFBSegment* AFBSegmentManager::GetNextSegment(AFBSegment* segment) const {
  if (!segment) return nullptr;
  if (m_segments.size() == 1) return segment == m_segments[0] && IsSinglePeriodic() ? segment : nullptr;
  const int edge = segment->GetEndProcedureMiterEdge();
  if (!edge) return nullptr;
  for (AFBSegment* s : m_segments)
    if (s != segment && s->GetStartProcedureMiterEdge() == edge) return s;
  return nullptr;
}

AFBSegment* AFBSegmentManager::GetPreviousSegment(AFBSegment* segment) const {
  if (!segment) return nullptr;
  if (m_segments.size() == 1) return segment == m_segments[0] && IsSinglePeriodic() ? segment : nullptr;
  const int edge = segment->GetStartProcedureMiterEdge();
  if (!edge) return nullptr;
  for (AFBSegment* s : m_segments)
    if (s != segment && s->GetEndProcedureMiterEdge() == edge) return s;
  return nullptr;
}

// Allows an end trim for an open, unbranched run of faces. In a row A, B, C the neighbour counts
// are 1, 2, 1, which gives two ends and a last count of 1, so the answer is true.
bool AFBSegmentManager::IsBlendFaceEndTrimAllowable() const {
  // A ring leads from its last segment back to its first. An empty list also stops here, since
  // both sides are null.
  if (GetFirstSegment() == GetNextSegment(GetLastSegment())) return false;
  std::vector<int> faces;
  AFBSegment* s = GetFirstSegment();
  for (int n = 0; s && n < GetNumberOfSegments(); ++n, s = GetNextSegment(s))
    if (s->GetProcedureFace()) faces.push_back(s->GetProcedureFace());
  if (faces.size() < 2) return true;
  int ends = 0, last = 0;
  for (int f : faces) {
    last = 0;
    // Counting stops at 2, as it is enough to tell a lone face, an end and an inner face apart.
    for (int g : faces)
      if (g != f && last < 2 && AfbHelper::IsAdjacentFaces(f, g)) ++last;
    // A face that touches no other breaks the run; last stays 0 and the result is false.
    if (last == 0) break;
    if (last == 1) ++ends;
  }
  return last == 1 && ends < 3;
}

void AFBSegmentManager::ExtractCheckMinimumRadiusData(AFBFeatureData* data) const {
  if (!data || !data->GetCheckMinimumRadius()) return;
  std::vector<Math::Point3> points, p;
  std::vector<double> values, v;
  for (const AFBSegment* s : m_segments) {
    s->GetMinimumRadiusViolationPoints(p);
    s->GetMinimumRadiusViolationValues(v);
    points.insert(points.end(), p.begin(), p.end());
    values.insert(values.end(), v.begin(), v.end());
  }
  // Written back when there is something to report, so without findings the feature data keeps
  // what it had.
  if (!points.empty()) data->SetMinimumRadiusViolationPoints(points);
  if (!values.empty()) data->SetMinimumRadiusViolationValues(values);
}

}  // namespace Vorn::ModlSurface
