// The first-generation face blend run: the kernel blend's procedure faces,
// their segments and accelerated surfaces, the miters, the end trim, the
// blend sheets and their origination, and the run's code.

#include <algorithm>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/legacy/afb_sheet_body.h"
#include "foundry/error_kit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace afb_driver {

constexpr int kNoData = 4015322;
constexpr int kSurfaceNotMade = 4015322;
constexpr int kSurfaceNotConverged = 4015318;
constexpr int kNoBody = 4015326;
constexpr int kOriginationShort = 4015315;
constexpr int kNotSewn = 671031;
constexpr int kKernelBase = 820000;

// A surface not made fails the run wherever its segment stands; a surface
// that did not converge is only a warning.
int SurfaceStatus(AFBSegmentManager& manager) {
  bool notConverged = false;
  const int n = manager.GetNumberOfSegments();
  AFBSegment* s = manager.GetFirstSegment();
  for (int i = 0; i < n && s; ++i, s = manager.GetNextSegment(s)) {
    const int created = s->GetSurfaceCreationStatus();
    if (created == kSurfaceNotMade || !s->GetAcceleratedFace()) return kSurfaceNotMade;
    notConverged = notConverged || created == kSurfaceNotConverged;
  }
  return notConverged ? kSurfaceNotConverged : 0;
}

// A blend sewn into its walls: the kernel blend is made again on the user's
// own walls, attached, and its faces put on the accelerated surfaces, whose
// sheets then go. The origination follows the faces.
int SewIntoWalls(AFBFeatureData* data, AFBProcedureFace& procedureFace, AFBSegmentManager& manager,
                 std::vector<int>& bodies, AFBBlendFaceOrigination& origination) {
  std::vector<int> surfaces, accelerated;
  const int n = manager.GetNumberOfSegments();
  AFBSegment* s = manager.GetFirstSegment();
  for (int i = 0; i < n && s; ++i, s = manager.GetNextSegment(s)) {
    int surface = 0;
    const int face = s->GetAcceleratedFace();
    if (!face || VX_FACE_ask_surf(face, &surface) != 0 || !surface) return kNotSewn;
    surfaces.push_back(surface);
    accelerated.push_back(face);
  }
  std::vector<int> faces, surfaceOf;
  int body = 0;
  if (const int code = procedureFace.AttachToOriginalWalls(data, surfaces, faces, surfaceOf, body)) return code;
  // Each sewn face is labelled as the accelerated face whose surface it took.
  AFBBlendFaceOrigination moved;
  for (size_t i = 0; i < faces.size(); ++i)
    for (const auto& entry : origination)
      if (entry.first == accelerated[size_t(surfaceOf[i])]) moved.emplace_back(faces[i], entry.second);
  VX_ENTITY_delete(int(bodies.size()), bodies.data());
  s = manager.GetFirstSegment();
  for (int i = 0; i < n && s; ++i, s = manager.GetNextSegment(s)) s->SetAcceleratedFace(0);
  bodies = {body};
  origination = moved;
  return 0;
}

// The run itself; a kernel failure the data's queries raise leaves it.
int Run(AFBFeatureData* data, std::vector<int>& bodies) {
  if (!data) return kNoData;
  if (const int checked = data->CheckData()) return checked;
  AFBProcedureFace procedureFace;
  if (const int made = procedureFace.Create(data)) return made;
  AFBSegmentManager manager;
  int status = manager.CreateSegments(data, &procedureFace);
  if (manager.GetNumberOfSegments() == 0) {
    status = kNoBody;
  } else {
    manager.DoMiter(data, data->GetG0Tolerance(), data->GetG1Tolerance());
    if (data->GetCheckMinimumRadius()) manager.ExtractCheckMinimumRadiusData(data);
    AFBSheetBody sheet;
    if (data->GetTrimBlendOption() == 0) AFBUtility::EndTrimBlendFace(manager, data->GetG0Tolerance());
    sheet.Create(manager, data->GetG0Tolerance());
    sheet.GetBlendBodies(bodies);
    if (!bodies.empty() && status == 0) status = SurfaceStatus(manager);
    if (!bodies.empty()) {
      std::vector<std::pair<int, int>> pairs;
      data->GetCopyOriginalFacePair(pairs);
      AFBBlendFaceOrigination origination;
      sheet.CreateFaceOriginationData(manager, pairs, origination);
      size_t faces = 0;
      for (int body : bodies) faces += AFBUtility::KernelList(VX_BODY_ask_faces, body).size();
      if (origination.size() < faces) {
        VX_ENTITY_delete(int(bodies.size()), bodies.data());
        return kOriginationShort;
      }
      if (data->GetSewAllFaces() && !data->GetIsPreview() && (status == 0 || status == kSurfaceNotConverged))
        if (const int sewn = SewIntoWalls(data, procedureFace, manager, bodies, origination)) {
          VX_ENTITY_delete(int(bodies.size()), bodies.data());
          return sewn;
        }
      data->SetBlendFaceOrigination(origination);
    }
  }
  const int n = manager.GetNumberOfSegments();
  if (bodies.empty()) {
    AFBSegment* s = manager.GetFirstSegment();
    for (int i = 0; i < n && s; ++i, s = manager.GetNextSegment(s)) {
      int body = 0;
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &body) == 0 && body) {
        VX_ENTITY_delete(1, &body);
        s->SetAcceleratedFace(0);
      }
    }
    if (status == 0) status = kNoBody;
  }
  return status;
}

}  // namespace afb_driver

// A kernel failure raised on the way (the update's queries raise what the
// kernel answers) ends the run as its code, the blend bodies made deleted.
int AFBUtility::CreateAFBBody(AFBFeatureData* data, std::vector<int>& bodies) {
  const int code = Error::firewall(__FILE__, __LINE__, [&] { return afb_driver::Run(data, bodies); },
                                   Error::CatchPolicy{Error::passes_unless_kernel});
  if (code > afb_driver::kKernelBase && code < afb_driver::kKernelBase + 10000) {
    for (int body : bodies) DeleteScratchEntity(body);
    bodies.clear();
  }
  return code;
}

}  // namespace Vorn::ModlSurface
