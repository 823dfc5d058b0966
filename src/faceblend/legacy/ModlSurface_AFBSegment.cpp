// Segments of a first-generation face blend: accessors, wall locators and
// the direction a segment runs on its procedure face.

#include <algorithm>
#include <cmath>

#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "splinework/locators.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

// Keeps what one segment knows about its procedure face: parameter ranges, miter parameters, wall
// locators and the direction the face runs. Wall faces and holding lines must be set before
// CreateWallLocator, whose locators then serve the two wall-locate calls through SegmentLocate.
// The segment deletes its locators and its spine proxy, but drops the accelerated surface without
// freeing it; the manager's destructor frees that record first. The geometric queries read a
// face's uv box, laid out as low u, low v, high u, high v.
AFBSegment::~AFBSegment() {
  m_acceleratedSurface = nullptr;
  SetLeftWallLocator(nullptr);
  SetRightWallLocator(nullptr);
  DeleteScratchEntity(m_spineProxy);
}

void AFBSegment::GetMiterParms(double out[4]) const { std::copy(m_miterParms, m_miterParms + 4, out); }
void AFBSegment::SetMiterParms(const double in[4]) { std::copy(in, in + 4, m_miterParms); }
void AFBSegment::GetOldParameterRange(double out[2]) const { std::copy(m_oldRange, m_oldRange + 2, out); }
void AFBSegment::SetOldParameterRange(const double in[2]) { std::copy(in, in + 2, m_oldRange); }
void AFBSegment::GetNewParameterRange(double out[2]) const { std::copy(m_newRange, m_newRange + 2, out); }
void AFBSegment::SetNewParameterRange(const double in[2]) { std::copy(in, in + 2, m_newRange); }

// Takes ownership of the locator and deletes the one it replaces. The comparison matters when the
// locator already held is passed in: without it the member would end up pointing at a deleted
// object.
void AFBSegment::SetLeftWallLocator(ModlMath::CrvBasedFaceClstPntLocator* l) {
  if (l != m_leftLocator) delete m_leftLocator;
  m_leftLocator = l;
}

void AFBSegment::SetRightWallLocator(ModlMath::CrvBasedFaceClstPntLocator* l) {
  if (l != m_rightLocator) delete m_rightLocator;
  m_rightLocator = l;
}

// A side lacking its wall face or its holding lines keeps the locator it had. A side with both
// gets the new result, even when that is null.
void AFBSegment::CreateWallLocator() {
  if (m_leftWallFace && !m_leftLines.empty()) SetLeftWallLocator(CreateOneLocator(m_leftWallFace, m_leftLines));
  if (m_rightWallFace && !m_rightLines.empty()) SetRightWallLocator(CreateOneLocator(m_rightWallFace, m_rightLines));
}

ModlMath::CrvBasedFaceClstPntLocator* AFBSegment::CreateOneLocator(int wall, std::vector<int> lines) {
  ModlMath::CrvBasedFaceClstPntLocator* made = nullptr;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    std::vector<int> curves;
    for (int line : lines) {
      // One zero line gives up the whole locator: made is still null at this point, and null is
      // what the caller stores.
      if (!line) return;
      int kind = 0;
      // The locator is built from curves, so an edge is replaced by its curve and any other entity
      // goes in as it is.
      const bool edge = VX_ENTITY_ask_class(line, &kind) == 0 && kind == VX_CLASS_edge;
      curves.push_back(edge ? ModlMath::AfbHelper::GetVXCurveFromVXEdge(line) : line);
    }
    made = new ModlMath::CrvBasedFaceClstPntLocator(wall, curves);
  }, Error::CatchPolicy{Error::passes_nothing});
  return made;
}

namespace ModlSurface_AFBSegment {

int SegmentLocate(const ModlMath::CrvBasedFaceClstPntLocator* locator, const Math::Point3& point, double& u,
                  double& v, int& face) {
  // Cleared first, so a caller without a locator gets 1 and zeros. u and v also stay zero when the
  // search returns a nonzero result.
  u = v = 0;
  face = 0;
  if (!locator) return 1;
  const double p[3] = {point.x, point.y, point.z};
  double uv[2] = {0, 0};
  const int result = locator->Locate(p, uv, nullptr, &face);
  if (result == 0) {
    u = uv[0];
    v = uv[1];
  }
  return result;
}

}  // namespace ModlSurface_AFBSegment

int AFBSegment::LeftWallFaceLocate(const Math::Point3& point, double, double& u, double& v, int& face) const {
  return ModlSurface_AFBSegment::SegmentLocate(m_leftLocator, point, u, v, face);
}

int AFBSegment::RightWallFaceLocate(const Math::Point3& point, double, double& u, double& v, int& face) const {
  return ModlSurface_AFBSegment::SegmentLocate(m_rightLocator, point, u, v, face);
}

bool AFBSegment::GetReverseParametrerizationStatus() const {
  if (!m_procedureFace) return false;
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(m_procedureFace, &box) != 0) return false;
  const int k = m_loftDirection == 1 ? 0 : 1;
  const double lo = box.param[k], hi = box.param[k + 2];
  const bool atStart = m_startProcedureMiterEdge != 0;
  if (!atStart && !m_endProcedureMiterEdge) return false;
  const double a = m_miterParms[atStart ? 0 : 2], b = m_miterParms[atStart ? 1 : 3];
  const double dlo = std::min((lo - a) * (lo - a), (lo - b) * (lo - b));
  const double dhi = std::min((hi - a) * (hi - a), (hi - b) * (hi - b));
  return atStart ? dlo > dhi : dhi > dlo;
}

void AFBSegment::QueryAcceleratedTangentHoldingLines(double tolerance, int edges[2], int curves[2]) const {
  edges[0] = edges[1] = curves[0] = curves[1] = 0;
  const int a = m_acceleratedFace;
  if (!a) return;
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(a, &box) != 0) return;
  int n = 0;
  KernelArray<int> listed;
  if (VX_FACE_ask_edges(a, &n, listed.out()) != 0 || !listed.get()) return;
  for (int i = 0; i < n && !(edges[0] && edges[1]); ++i) {
    int status = 0;
    double p = 0;
    // Status 1 marks an edge of constant u, lying at p. The edge goes to the nearer bound, and a
    // tie to the high one: in a box from 0 to 1, p = 0.1 fills edges[0] and p = 0.9 fills
    // edges[1].
    ModlMath::AfbHelper::GetIsoStatusForVxCurve(a, listed.get()[i], tolerance, &status, &p);
    if (status != 1) continue;
    (std::abs(p - box.param[0]) >= std::abs(p - box.param[2]) ? edges[1] : edges[0]) = listed.get()[i];
  }
  if (!edges[0] || !edges[1]) return;
  int surface = 0;
  if (VX_FACE_ask_surf(a, &surface) != 0 || !surface) return;
  for (int i = 0; i < 2; ++i) {
    VX_VECTOR_s ends[2]{};
    if (!ModlMath::AfbHelper::FindSeedpointsFromVxEdge(edges[i], ends[0], ends[1])) continue;
    double range[2] = {0, 0};
    bool found = true;
    for (int j = 0; j < 2; ++j) {
      // The edge points are scaled to kernel units before they are ranged against the face; their
      // v values bound the iso curve.
      const VX_VECTOR_s p{ends[j].x * pxsfac[0], ends[j].y * pxsfac[0], ends[j].z * pxsfac[0]};
      const VX_range_o_s options = VX_range_o_m;
      int result = 0;
      VX_range_1_r_s r{};
      if (VX_TOPOL_range_vector(a, &p, &options, &result, &r) != 0) {
        found = false;
        break;
      }
      ModlMath::AfbHelper::AdjustRangeParameter(a, &r);
      range[j] = r.end.parameters[1];
    }
    if (!found) continue;
    if (range[0] > range[1]) std::swap(range[0], range[1]);
    curves[i] = ModlMath::AfbHelper::CreateIsoCurveFromVXSurface(surface, true, box.param[i == 0 ? 0 : 2], range,
                                                                 tolerance);
  }
}

}  // namespace Vorn::ModlSurface
