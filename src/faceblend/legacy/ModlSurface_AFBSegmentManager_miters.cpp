// The even miters of a first-generation blend: the curve where two
// neighbouring accelerated faces meet, imprinted on both and each face
// trimmed back to it; a miter whose curve cannot be had is switched off and
// the surfaces on both sides rebuilt as at a smooth join.

#include <algorithm>
#include <vector>

#include "docutil/bsurface.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "reckon/curve.h"
#include "reckon/tracer.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBSegmentManager_miters {

// Cuts neighbouring accelerated faces back to each other at even miters. DoMiter runs the steps,
// and each leaves its result on the segments for the next: fresh sheets, a miter curve shared by
// two segments, an imprinted edge on either sheet, and the trimmed face. Miters without a curve
// are dealt with before the imprint, since that step needs the curve. A sheet is reached through
// its face, so the face stored on a segment must be replaced whenever its body is deleted or
// trimmed.
int MiterBodyOf(int face) {
  int body = 0;
  return face && VX_FACE_ask_body(face, &body) == 0 ? body : 0;
}

// A fresh sheet of the surface record: its first face, or 0.
int FreshFace(const BSURF_DATA* surface) {
  // The caller receives a face but is responsible for the whole sheet; MiterBodyOf leads back to
  // the body when it has to be deleted. A body without faces could not be reached that way, so it
  // is deleted here.
  int warning = 0, status = 0;
  const int body = surface ? pxbsby_a(surface, 0, 0, &warning, &status) : 0;
  const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, body);
  if (faces.empty()) {
    DeleteScratchEntity(body);
    return 0;
  }
  return faces[0];
}

// A sheet of a copy of the face, or 0.
int SheetCopy(int face) {
  int body = 0;
  return face && VX_FACE_make_sheet_body(1, &face, &body) == 0 ? body : 0;
}

}  // namespace ModlSurface_AFBSegmentManager_miters

using namespace ModlSurface_AFBSegmentManager_miters;

int AFBSegmentManager::DoMiter(AFBFeatureData* data, double t0, double t1) {
  FindAccFaces();
  FindAcceleratedMiterCurves(t0, t1);
  int even = 0;
  for (AFBSegment* s : m_segments)
    if (s->GetEndMiterFlag() == AFB_miter_even) ++even;
  // A pass switches off at least one failing flag, but a rebuilt surface can make another miter
  // fail, and a segment failing at both ends loses its start first and its end a pass later. The
  // limit, the number of even end miters but at least one, keeps the loop finite.
  for (int pass = 0; CheckFailedEvenMiter() && pass < std::max(even, 1); ++pass) ProcessFailedEvenMiter(data, t0, t1);
  FindAcceleratedMiterEdges(t0);
  FindTrimFaces();
  return 0;
}

// Starts each segment from an untrimmed sheet of its surface record, so cuts already made in the
// old sheet do not carry over. The old body goes only after its replacement exists; otherwise the
// segment keeps its old face.
void AFBSegmentManager::FindAccFaces() {
  for (AFBSegment* s : m_segments) {
    if (!s->GetAcceleratedSurface()) continue;
    const int face = FreshFace(s->GetAcceleratedSurface());
    if (!face) continue;
    if (const int old = s->GetAcceleratedFace()) {
      const int body = MiterBodyOf(old);
      DeleteScratchEntity(body ? body : old);
    }
    s->SetAcceleratedFace(face);
  }
}

int AFBSegmentManager::FindAcceleratedMiterCurves(double t0, double t1) {
  for (AFBSegment* s : m_segments) {
    AFBSegment* n = GetNextSegment(s);
    // Miters that already have a curve are left alone, which lets ProcessFailedEvenMiter call this
    // again for the missing ones.
    if (!n || s->GetEndMiterFlag() != AFB_miter_even || s->GetEndAcceleratedMiterCurve()) continue;
    // The intersection works on copies, leaving the segments' own sheets untouched for the later
    // imprint.
    ScratchEntity a(SheetCopy(s->GetAcceleratedFace())), b(SheetCopy(n->GetAcceleratedFace()));
    if (!a.get() || !b.get()) continue;
    std::vector<int> curves, second;
    const int code = Error::firewall(__FILE__, __LINE__,
                                     [&] { return AFBUtility::IntersectTwoVXBodies(a.get(), b.get(), curves, second); });
    if (code != 0) continue;
    const int e = s->GetEndProcedureMiterEdge();
    // Two sheets can meet in several curves. The first that follows the procedure miter edge
    // within ten times t0 is taken alone, for example within 0.1 when t0 is 0.01. If none does,
    // the whole set goes on to CreateMiterCurve.
    std::vector<int> candidates;
    for (int c : curves)
      if (AFBUtility::IsMiterValid(c, e, 10 * t0)) {
        candidates.assign(1, c);
        break;
      }
    if (candidates.empty()) candidates = curves;
    if (candidates.empty()) continue;
    double P[3] = {0, 0, 0}, M[3], Q[3] = {0, 0, 0};
    ModlMath::AfbHelper::FindSeedpointsFromVxEdge(e, P, M, Q);
    OZ_CURVE_struct_s* record = nullptr;
    double tolerances[2] = {t0, t1};
    AFBUtility::CreateMiterCurve(candidates, P, Q, tolerances, &record);
    CurveRecord owned(record);
    int kernel = 0;
    // The built curve is checked once more against the points of the procedure edge. One that
    // strays is deleted, and the miter then counts as failed.
    if (record && TraceConvertWBToKernvexCurve(record, &kernel) == 0 && kernel &&
        !AFBUtility::IsMiterValid(kernel, P, Q, 10 * t0)) {
      VX_GEOM_delete_single(kernel);
      kernel = 0;
    }
    if (kernel) {
      // Both segments hold the same curve. Whoever deletes it must clear it on both, as the
      // destructor and ProcessFailedEvenMiter do.
      s->SetEndAcceleratedMiterCurve(kernel);
      n->SetStartAcceleratedMiterCurve(kernel);
    }
  }
  return 0;
}

bool AFBSegmentManager::CheckFailedEvenMiter() const {
  for (const AFBSegment* s : m_segments)
    if ((s->GetStartMiterFlag() == AFB_miter_even && !s->GetStartAcceleratedMiterCurve()) ||
        (s->GetEndMiterFlag() == AFB_miter_even && !s->GetEndAcceleratedMiterCurve()))
      return true;
  return false;
}

// Gives up failed even miters and rebuilds the segments they touch. The affected surfaces are
// dropped whole, because their shape depends on the miter flags; the curves at their other ends no
// longer fit and go too.
int AFBSegmentManager::ProcessFailedEvenMiter(AFBFeatureData* data, double t0, double t1) {
  std::vector<int> collected;
  const auto collect = [&](int c) {
    if (c && std::find(collected.begin(), collected.end(), c) == collected.end()) collected.push_back(c);
  };
  bool any = false;
  for (AFBSegment* s : m_segments) {
    const bool startFails = s->GetStartMiterFlag() == AFB_miter_even && !s->GetStartAcceleratedMiterCurve();
    const bool endFails = s->GetEndMiterFlag() == AFB_miter_even && !s->GetEndAcceleratedMiterCurve();
    if (!startFails && !endFails) continue;
    any = true;
    DeleteScratchEntity(MiterBodyOf(s->GetAcceleratedFace()));
    // The record goes with the segment's surface: it is no one's after this.
    ev4350(s->GetAcceleratedSurface());
    s->SetAcceleratedSurface(nullptr);
    s->SetAcceleratedFace(0);
    // One flag is switched off per segment and pass, the start first. The curve at the other end
    // is collected, since it was cut from the surface just freed.
    if (startFails) {
      s->SetStartMiterFlag(AFB_miter_none);
    } else {
      s->SetEndMiterFlag(AFB_miter_none);
      collect(s->GetStartAcceleratedMiterCurve());
    }
    collect(s->GetEndAcceleratedMiterCurve());
    s->SetStartAcceleratedMiterCurve(0);
    s->SetEndAcceleratedMiterCurve(0);
  }
  // Shared curves are cleared on the neighbours after the loop above has ended. Cleared earlier, a
  // neighbour later in the list would look failed in this same pass and lose a miter that may
  // still be found again.
  for (int c : collected) {
    for (AFBSegment* s : m_segments) {
      if (s->GetStartAcceleratedMiterCurve() == c) s->SetStartAcceleratedMiterCurve(0);
      if (s->GetEndAcceleratedMiterCurve() == c) s->SetEndAcceleratedMiterCurve(0);
    }
    VX_GEOM_delete_single(c);
  }
  if (any) {
    CreateAcceleratedSurfaces(data);
    FindAcceleratedMiterCurves(t0, t1);
  }
  return 0;
}

int AFBSegmentManager::FindAcceleratedMiterEdges(double t0) {
  for (AFBSegment* s : m_segments) {
    if (s->GetEndMiterFlag() != AFB_miter_even) continue;
    AFBSegment* n = GetNextSegment(s);
    // Both sides of the miter are described alike so that one loop can imprint them. Without a
    // next segment the second entry holds zeros and is skipped.
    struct Side {
      AFBSegment* segment;
      int curve, body, edge;
      bool atEnd;
    } sides[2] = {{s, s->GetEndAcceleratedMiterCurve(), MiterBodyOf(s->GetAcceleratedFace()),
                   s->GetEndProcedureMiterEdge(), true},
                  {n, n ? n->GetStartAcceleratedMiterCurve() : 0, n ? MiterBodyOf(n->GetAcceleratedFace()) : 0,
                   n ? n->GetStartProcedureMiterEdge() : 0, false}};
    for (const Side& side : sides) {
      if (!side.curve || !side.body) continue;
      int count = 0;
      KernelArray<int> edges;
      const int code = Error::firewall(__FILE__, __LINE__, [&] {
        // This changes the segment's own sheet: the curve splits the face, and the new edges come
        // back in the list.
        return VX_BODY_imprint_curves_normal(side.body, 1, &side.curve, t0, &count, edges.out());
      });
      if (code != 0) continue;
      for (int i = 0; i < count && edges.get(); ++i)
        if (AFBUtility::IsMiterValid(edges.get()[i], side.edge, 10 * t0)) {
          if (side.atEnd)
            side.segment->SetEndAcceleratedMiterEdge(edges.get()[i]);
          else
            side.segment->SetStartAcceleratedMiterEdge(edges.get()[i]);
          break;
        }
    }
  }
  return 0;
}

void AFBSegmentManager::FindTrimFaces() {
  for (AFBSegment* s : m_segments) {
    const int face = s->GetAcceleratedFace();
    if (!face || !s->GetProcedureFace()) continue;
    const int body = MiterBodyOf(face);
    int keep = 0;
    // After the imprint a sheet can have several faces, so the one to keep is chosen by comparison
    // with the procedure face.
    AFBUtility::FindOneTrimmedFace(body, s->GetProcedureFace(), &keep);
    if (!keep) continue;
    std::vector<int> edges;
    if (s->GetStartAcceleratedMiterEdge()) edges.push_back(s->GetStartAcceleratedMiterEdge());
    if (s->GetEndAcceleratedMiterEdge()) edges.push_back(s->GetEndAcceleratedMiterEdge());
    // Without an imprinted miter edge there is nothing to trim along, and the segment keeps its
    // face as it is.
    if (edges.empty()) continue;
    const int code = Error::firewall(
        __FILE__, __LINE__, [&] { return VX_BODY_trim(body, int(edges.size()), edges.data(), 1, &keep, true); });
    if (code == 0) {
      s->SetAcceleratedFace(keep);
      continue;
    }
    // After a failed trim the sheet is given up for an untrimmed one from the surface record. The
    // miter edges belonged to the deleted body and must be cleared with it.
    DeleteScratchEntity(body);
    s->SetStartAcceleratedMiterEdge(0);
    s->SetEndAcceleratedMiterEdge(0);
    s->SetAcceleratedFace(FreshFace(s->GetAcceleratedSurface()));
  }
}

}  // namespace Vorn::ModlSurface
