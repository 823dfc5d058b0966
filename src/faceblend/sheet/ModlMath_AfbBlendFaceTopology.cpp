// The record of one blend face: accessors and the wall locators it owns.

#include <algorithm>
#include <vector>

#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "splinework/locators.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

// The record owns both locators, which the setters below take over from their callers.
AfbBlendFaceTopology::~AfbBlendFaceTopology() {
  delete m_leftLocator;
  delete m_rightLocator;
}

// The array accessors take bare pointers and copy a fixed number of values, so the caller must
// provide room for four doubles here. The miter edges and the loft range need two entries.
void AfbBlendFaceTopology::GetMiterParms(double* parms) const { std::copy(m_miterParms, m_miterParms + 4, parms); }
void AfbBlendFaceTopology::SetMiterParms(double* parms) { std::copy(parms, parms + 4, m_miterParms); }
void AfbBlendFaceTopology::GetLoftParameterRange(double* range) const { std::copy(m_loftRange, m_loftRange + 2, range); }
void AfbBlendFaceTopology::SetLoftParameterRange(double* range) { std::copy(range, range + 2, m_loftRange); }
void AfbBlendFaceTopology::GetStartUnevenMiterEdges(int* edges) const {
  std::copy(m_startUnevenEdges, m_startUnevenEdges + 2, edges);
}
void AfbBlendFaceTopology::SetStartUnevenMiterEdges(int* edges) { std::copy(edges, edges + 2, m_startUnevenEdges); }
void AfbBlendFaceTopology::GetEndUnevenMiterEdges(int* edges) const {
  std::copy(m_endUnevenEdges, m_endUnevenEdges + 2, edges);
}
void AfbBlendFaceTopology::SetEndUnevenMiterEdges(int* edges) { std::copy(edges, edges + 2, m_endUnevenEdges); }
void AfbBlendFaceTopology::GetUnevenMiterParms(double* parms) const {
  std::copy(m_unevenParms, m_unevenParms + 4, parms);
}
void AfbBlendFaceTopology::SetUnevenMiterParms(double* parms) { std::copy(parms, parms + 4, m_unevenParms); }
// The two vectors keep their order: the first one set is the first one returned.
void AfbBlendFaceTopology::GetSelfIntersectSetBack(VX_VECTOR_s& first, VX_VECTOR_s& second) const {
  first = m_setBack[0];
  second = m_setBack[1];
}
void AfbBlendFaceTopology::SetSelfIntersectSetBack(const VX_VECTOR_s& first, const VX_VECTOR_s& second) {
  m_setBack[0] = first;
  m_setBack[1] = second;
}

// Takes ownership and deletes the locator held before. Setting the same pointer again returns
// early, as it would otherwise delete the object it is about to keep.
void AfbBlendFaceTopology::SetLeftWallLocator(CrvBasedFaceClstPntLocator* locator) {
  if (locator == m_leftLocator) return;
  delete m_leftLocator;
  m_leftLocator = locator;
}

void AfbBlendFaceTopology::SetRightWallLocator(CrvBasedFaceClstPntLocator* locator) {
  if (locator == m_rightLocator) return;
  delete m_rightLocator;
  m_rightLocator = locator;
}

// A side without a wall face or without holding lines is left alone and keeps its locator.
// Otherwise the old locator is replaced, even when CreateOneLocator returns null.
void AfbBlendFaceTopology::CreateWallLocator() {
  if (m_leftWallFace && !m_leftLines.empty()) SetLeftWallLocator(CreateOneLocator(m_leftWallFace, m_leftLines));
  if (m_rightWallFace && !m_rightLines.empty()) SetRightWallLocator(CreateOneLocator(m_rightWallFace, m_rightLines));
}

// Holding lines may be edges or curves, mixed. Edges are turned into their curves, and other
// entries go in as they are. The caller owns the result.
CrvBasedFaceClstPntLocator* AfbBlendFaceTopology::CreateOneLocator(int wallFace, std::vector<int> holdingLines) const {
  std::vector<int> curves;
  for (int entry : holdingLines) {
    // One zero entry gives up the whole locator instead of building it from part of the lines.
    if (!entry) return nullptr;
    int kind = 0;
    if (VX_ENTITY_ask_class(entry, &kind) == 0 && kind == VX_CLASS_edge)
      curves.push_back(AfbHelper::GetVXCurveFromVXEdge(entry));
    else
      curves.push_back(entry);
  }
  // Stays null unless the constructor inside the firewall completes.
  CrvBasedFaceClstPntLocator* locator = nullptr;
  Error::firewall(__FILE__, __LINE__, [&] { locator = new CrvBasedFaceClstPntLocator(wallFace, curves); });
  return locator;
}

namespace AfbBlendFaceTopology_locate {
// Shared by both wall sides. Returns 1 when there is no locator, otherwise the locator's own code.
int Locate(const CrvBasedFaceClstPntLocator* locator, const double point[3], double& u, double& v, int& status) {
  u = v = 0;
  status = 0;
  if (!locator) return 1;
  double uv[2] = {0, 0}, closest[3] = {0, 0, 0};
  const int code = locator->Locate(point, uv, closest, nullptr);
  // The locator's parameters are passed on for code 0 alone; with any other code u and v remain 0.
  // The closest point is computed but not handed out.
  if (code == 0) {
    u = uv[0];
    v = uv[1];
  }
  status = code;
  return code;
}
}  // namespace AfbBlendFaceTopology_locate

// The unnamed double is part of the signature but has no influence on the search.
int AfbBlendFaceTopology::LeftWallFaceLocate(const double point[3], double, double& u, double& v, int& status) const {
  return AfbBlendFaceTopology_locate::Locate(m_leftLocator, point, u, v, status);
}

// Works as on the left side, with the right locator, so CreateWallLocator or the setter has to
// come first.
int AfbBlendFaceTopology::RightWallFaceLocate(const double point[3], double, double& u, double& v,
                                              int& status) const {
  return AfbBlendFaceTopology_locate::Locate(m_rightLocator, point, u, v, status);
}

}  // namespace Vorn::ModlMath
