// Face blend utilities: wall bodies of wall faces and run-time laws of the
// stored laws.

#include <algorithm>

#include "faceblend/afb_utility.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {
constexpr int kNoSpine = 4015008;
constexpr int kNoRuntimeLaw = 4015009;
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
  if (!rd) return kNoRuntimeLaw;
  const bool own = rd->spine != nullptr;
  if (!own) rd->spine = spine;
  if (!rd->spine) {
    MODL_law_rd_free(rd);
    return kNoSpine;
  }
  int status = 0;
  *lawId = MODL_law_rd_ini(rd, &status);
  // The caller's spine stays the caller's.
  if (!own) rd->spine = nullptr;
  MODL_law_rd_free(rd);
  return status;
}

// Walls that meet along common edges: the longest of them, the first of
// equal ones. Walls that do not meet give no spine here.
OZ_CURVE_struct_s* AFBUtility::CreateSpineCurve(int leftCount, const int* leftFaces, int rightCount,
                                                const int* rightFaces, double, double, int) {
  if (leftCount < 1 || rightCount < 1 || !leftFaces || !rightFaces) return nullptr;
  const std::vector<int> left(leftFaces, leftFaces + leftCount), right(rightFaces, rightFaces + rightCount);
  auto holds = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  int best = 0;
  double longest = -1;
  VX_INTERVAL_s bestInterval{};
  for (int face : left) {
    int n = 0;
    KernelArray<int> edges;
    if (VX_FACE_ask_edges(face, &n, edges.out()) != 0) continue;
    for (int i = 0; i < n; ++i) {
      const int edge = edges.get()[i];
      int m = 0;
      KernelArray<int> faces;
      if (VX_EDGE_ask_faces(edge, &m, faces.out()) != 0) continue;
      bool common = false;
      for (int j = 0; j < m; ++j) common = common || holds(right, faces.get()[j]);
      int curve = 0, kind = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval{};
      logical sense = true;
      if (!common || VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense) != 0 || !curve)
        continue;
      double length = 0;
      if (VX_CURVE_find_length(curve, interval, &length) != 0) continue;
      if (length > longest) {
        longest = length;
        best = curve;
        bestInterval = interval;
      }
    }
  }
  return best ? EVC_create_kernel_curve(best, bestInterval.low, bestInterval.high, 0) : nullptr;
}

}  // namespace Vorn::ModlSurface
