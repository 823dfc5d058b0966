// Face blend utilities: wall bodies of wall faces and run-time laws of the
// stored laws.

#include <algorithm>

#include "faceblend/afb_utility.h"
#include "laws/modl_law_rd_ini.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

namespace {
constexpr int kLawWithoutSpine = 4015008;
constexpr int kLawWithoutRuntimeData = 4015009;
}  // namespace

void AFBUtility::SetWallBodies(const std::vector<int>& faces, std::vector<int>& bodies, std::vector<int>& facesOut) {
  bodies.clear();
  facesOut.clear();
  for (int face : faces) {
    int body = 0;
    if (face && VX_FACE_ask_body(face, &body) == 0 && body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
      bodies.push_back(body);
  }
  facesOut = faces;
}

int AFBUtility::CreateLawIdFromParms(MODL_law* law, OZ_CURVE_struct_s* spine, int* lawId) {
  *lawId = 0;
  int error = 0;
  MODL_law_r_data* rd = law ? MODL_law_pm_2_rd(law, &error) : nullptr;
  if (!rd) return kLawWithoutRuntimeData;
  const bool own = rd->spine != nullptr;
  if (!own) rd->spine = spine;
  if (!rd->spine) {
    MODL_law_rd_free(rd);
    return kLawWithoutSpine;
  }
  int status = 0;
  *lawId = MODL_law_rd_ini(rd, &status);
  // The caller's spine stays the caller's.
  if (!own) rd->spine = nullptr;
  MODL_law_rd_free(rd);
  return status;
}

}  // namespace Vorn::ModlSurface
