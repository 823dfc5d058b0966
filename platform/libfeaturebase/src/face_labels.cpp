// Face labels beside the kernel.

#include "featurebase/face_labels.h"

#include <map>

#include "vxengine/vx.h"

namespace {

std::map<int, FREF_face_label_s_t>& Labels() {
  static std::map<int, FREF_face_label_s_t> labels;
  return labels;
}

bool IsFace(int face) {
  int cls = 0;
  return face != 0 && VX_ENTITY_ask_class(face, &cls) == 0 && cls == VX_CLASS_face;
}

}  // namespace

extern "C" {

int FREF_set_face_label_of_face(int face, Vorn::FEATURE_RECORD* record, int label) {
  if (!IsFace(face)) return 1;
  Labels()[face] = FREF_face_label_s_t{record, label, 0};
  return 0;
}

int FREF_ask_face_label_of_face(int face, FREF_face_label_s_t* label) {
  if (label) *label = FREF_face_label_s_t{};
  auto it = Labels().find(face);
  if (it == Labels().end()) return 1;
  if (!IsFace(face)) {
    Labels().erase(it);
    return 1;
  }
  if (label) *label = it->second;
  return 0;
}

}  // extern "C"
