// Kernel faces of face entities and the boxes of intersection tests.

#include <algorithm>

#include "docutil/px.h"
#include "document/es.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

// The kernel face of a solid face entity, or a kernel face itself.
int FaceTagsKernelFace(tag_t face) {
  if (ES_solid_is_a_face(face)) return static_cast<int>(ES_solid_ask_kernvex_tag(face));
  int cls = 0;
  if (face != 0 && VX_ENTITY_ask_class(static_cast<int>(face), &cls) == 0 && cls == VX_CLASS_face)
    return static_cast<int>(face);
  return 0;
}

}  // namespace

extern "C" {

int PX_ask_tags_of_face2(tag_t face, int option, int* kernel_face, logical* temporary) {
  (void)option;
  if (temporary) *temporary = false;
  if (!kernel_face) return PX_ERR_no_face;
  *kernel_face = FaceTagsKernelFace(face);
  return *kernel_face ? 0 : PX_ERR_no_face;
}

int PX_ask_box2(tag_t face, logical kernel_units, logical tight, double box[6]) {
  (void)tight;  // the kernel's face boxes are tight already
  const int kface = FaceTagsKernelFace(face);
  VX_BOX_s b;
  if (kface == 0 || VX_TOPOL_find_box(kface, &b) != 0) return PX_ERR_no_face;
  const double scale = kernel_units ? 1.0 : pxsfac[1];
  for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * scale;
  return 0;
}

logical pxbxin(const double a[6], const double b[6], double box[6]) {
  double meet[6];
  for (int i = 0; i < 3; ++i) {
    meet[i] = std::max(a[i], b[i]);
    meet[3 + i] = std::min(a[3 + i], b[3 + i]);
    if (meet[i] > meet[3 + i]) return false;
  }
  if (box) std::copy(meet, meet + 6, box);
  return true;
}

}  // extern "C"
