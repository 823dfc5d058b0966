// The face blend's walls before the blend: each side's sheets sewn into one
// body that keeps its first face's normal; after it the blend's centre lines
// as curve entities and the first-generation trim curves per wall body.

#include <algorithm>
#include <vector>

#include "curves/fit/tq_curve_factory.h"
#include "docutil/curve_entity.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_helper.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "reckon/bcurve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace afb_walls {

// The normal of the face at the middle of its parameter box, as the face
// points; false when the kernel gives none.
bool FaceNormal(int face, VX_VECTOR_s* normal) {
  VX_UVBOX_s box{};
  int surf = 0;
  logical along = true;
  if (!face || VX_FACE_find_uvbox(face, &box) != 0 || VX_FACE_ask_oriented_surf(face, &surf, &along) != 0 || !surf)
    return false;
  const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  VX_VECTOR_s point{};
  if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, normal) != 0) return false;
  if (!along) *normal = VX_VECTOR_s{-normal->x, -normal->y, -normal->z};
  return true;
}

// Sews the bodies into one; the result is reversed when the face no longer
// points the way it did.
int SewKeepingNormal(std::vector<int>& bodies, int face, double tolerance) {
  VX_VECTOR_s before{}, after{};
  const bool known = FaceNormal(face, &before);
  const int code = ModlMath::AfbHelper::KnitWalls(bodies, tolerance);
  if (code != 0) return code;
  if (known && bodies.size() == 1 && FaceNormal(face, &after) &&
      before.x * after.x + before.y * after.y + before.z * after.z < 0)
    KI_negent(bodies[0]);
  return 0;
}

}  // namespace afb_walls

int AFBFeatureData::SewWallFaces() {
  using afb_walls::SewKeepingNormal;
  std::vector<int> unshared;
  size_t shared = 0;
  for (int body : m_rightWallBodies)
    if (std::find(m_leftWallBodies.begin(), m_leftWallBodies.end(), body) != m_leftWallBodies.end())
      ++shared;
    else
      unshared.push_back(body);
  const size_t n = m_leftWallBodies.size() + unshared.size();
  const int leftFace = m_leftWallFaces.empty() ? 0 : m_leftWallFaces[0];
  const int rightFace = m_rightWallFaces.empty() ? 0 : m_rightWallFaces[0];
  if (shared > 0) {
    if (n <= 1) return 0;
    std::vector<int> all = m_leftWallBodies;
    all.insert(all.end(), unshared.begin(), unshared.end());
    if (const int code = SewKeepingNormal(all, leftFace, m_g0Tolerance)) return code;
    m_leftWallBodies = m_rightWallBodies = all;
    return 0;
  }
  if (m_leftWallBodies.size() > 1)
    if (const int code = SewKeepingNormal(m_leftWallBodies, leftFace, m_g0Tolerance)) return code;
  if (m_rightWallBodies.size() > 1)
    if (const int code = SewKeepingNormal(m_rightWallBodies, rightFace, m_g0Tolerance)) return code;
  return 0;
}

void AFBFeatureData::CreateCenterlines(std::vector<unsigned>& curves) const {
  std::vector<ModlMath::BSplineCurve*> lines;
  m_blendCreator->AskCenterlines(lines);
  for (const ModlMath::BSplineCurve* line : lines) {
    if (!line) continue;
    const ModlCurve::TqCurveFactory factory;
    BCurveData record(factory.Create(*line));
    if (!record.get()) continue;
    if (const tag_t curve = k0990c(record.get())) curves.push_back(curve);
  }
}

void AFBFeatureData::CreateTrimCurves(const std::vector<int>& bodies, const AFBBlendFaceOrigination& origination) {
  if (bodies.empty()) return;
  std::vector<int> leftBodies, rightBodies;
  GetLeftWallOriginalBodies(leftBodies);
  GetRightWallOriginalBodies(rightBodies);
  std::vector<std::vector<int>> left(leftBodies.size()), right(rightBodies.size());
  // The curves filed so far go when a raised failure ends the run.
  ScratchEntities filed;
  // The wall body a source's face reference lies on; 0 when none.
  auto bodyOf = [](unsigned source) {
    auto* ref = source ? OM::TagAs<FACE_REFERENCE>(source) : nullptr;
    const int face = ref ? ASSO_ask_kv_tag_of_fref(ref) : 0;
    int body = 0;
    if (!face || VX_FACE_ask_body(face, &body) != 0) return 0;
    return body;
  };
  // The curve goes to the list of the wall body it runs on; a curve that
  // finds no list is deleted, as nobody would own it.
  auto file = [&](int curve, unsigned source, const std::vector<int>& walls, std::vector<std::vector<int>>& lists) {
    if (!curve) return;
    const int body = bodyOf(source);
    const auto at = std::find(walls.begin(), walls.end(), body);
    if (body && at != walls.end()) {
      lists[size_t(at - walls.begin())].push_back(filed.add(curve));
    } else {
      DeleteScratchEntity(curve);
    }
  };
  for (int body : bodies) {
    std::vector<int> faces;
    AFBUtility::GetSortedBodyFace(body, faces);
    for (int face : faces) {
      int edges[2] = {0, 0}, curves[2] = {0, 0};
      // What the query made before a raised failure goes with it.
      struct Made {
        int* curves;
        bool kept = false;
        explicit Made(int* made) : curves(made) {}
        Made(const Made&) = delete;
        Made& operator=(const Made&) = delete;
        ~Made() {
          if (!kept)
            for (int i = 0; i < 2; ++i) DeleteScratchEntity(curves[i]);
        }
      } made(curves);
      ModlMath::AfbHelper::GetAcceleratedTangentHoldingLines(face, m_g0Tolerance, edges, curves);
      made.kept = true;
      ScratchEntity leftCurve(curves[0]), rightCurve(curves[1]);
      const auto entry = std::find_if(origination.begin(), origination.end(),
                                      [face](const auto& e) { return e.first == face; });
      const std::vector<unsigned> none;
      const std::vector<unsigned>& sources = entry == origination.end() ? none : entry->second;
      // Each side stands on its own source: a missing left one leaves the
      // right curve to its own test.
      file(leftCurve.release(), sources.empty() ? 0u : sources[0], leftBodies, left);
      file(rightCurve.release(), sources.size() < 2 ? 0u : sources[1], rightBodies, right);
    }
  }
  SetLeftTrimCurvesPerBody(left);
  SetRightTrimCurvesPerBody(right);
  filed.release();
}

}  // namespace Vorn::ModlSurface
