// Planar sheets over a region and curves embedded in them along a vector:
// the projection plane of trims along a vector.

#include "docshape/gen_vxtpad_sheets.h"

#include <cmath>

#include "docutil/plane_projection.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Whether the image of the curve turns back on itself: its tangent vanishes
// inside it or reverses between neighbouring samples.
bool FoldsBack(tag_t image) {
  const Vorn::CurveRecord record(evcrvu(image));
  double limits[2];
  if (!record || evcrvp(record.get(), limits) != 0) return false;
  constexpr int kSamples = 64;
  double previous[3] = {0, 0, 0};
  bool have_previous = false;
  for (int k = 0; k <= kSamples; ++k) {
    double d[6];
    if (evcrve(record.get(), 1, limits[0] + (limits[1] - limits[0]) * k / kSamples, d) != 0) return false;
    const double speed = std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
    if (!(speed > 1e-12)) {
      if (k > 0 && k < kSamples) return true;
      continue;
    }
    if (have_previous && d[3] * previous[0] + d[4] * previous[1] + d[5] * previous[2] < 0.0) return true;
    for (int i = 0; i < 3; ++i) previous[i] = d[3 + i];
    have_previous = true;
  }
  return false;
}

}  // namespace

extern "C" {

int GEN_VXTPAD_sheet_from_plane(const double point[3], const double normal[3], const double box[6], int* sheet) {
  if (!sheet) return 1;
  *sheet = 0;
  if (!box) return 1;
  double kernel_box[6];
  for (int k = 0; k < 6; ++k) kernel_box[k] = box[k] * pxsfac[0];
  return GEN_VXTPAD_create_kv_plane(point, normal, nullptr, 'u', kernel_box, sheet);
}

int GEN_VXTPAD_curves_in_sheet(int sheet, int count, const tag_t* curves, const double vector[3], double tolerance,
                               tag_t* embedded) {
  (void)tolerance;
  if (!embedded || !curves || !vector || count < 1) return 1;
  for (int i = 0; i < count; ++i) embedded[i] = 0;
  // The sheet's plane, part units.
  int n = 0;
  Vorn::KernelArray<int> faces;
  int surface = 0;
  VX_PLANE_sf_s plane{};
  if (VX_BODY_ask_faces(sheet, &n, faces.out()) != 0 || n < 1 || VX_FACE_ask_surf(faces[0], &surface) != 0 ||
      VX_PLANE_ask(surface, &plane) != 0)
    return 1;
  const VX_AXIS2_sf_s& b = plane.basis_set;
  const double origin[3] = {b.location.x * pxsfac[1], b.location.y * pxsfac[1], b.location.z * pxsfac[1]};
  const double normal[3] = {b.axis.x, b.axis.y, b.axis.z};
  for (int i = 0; i < count; ++i) {
    if (cp204(1, curves[i], vector, origin, normal, &embedded[i]) == 0 && embedded[i] && !FoldsBack(embedded[i]))
      continue;
    Vorn::DeleteScratchEntity(static_cast<int>(embedded[i]));
    embedded[i] = 0;
    // None is left behind when one cannot be embedded.
    for (int k = 0; k < i; ++k) {
      Vorn::DeleteScratchEntity(static_cast<int>(embedded[k]));
      embedded[k] = 0;
    }
    return 1;
  }
  return 0;
}

}  // extern "C"
