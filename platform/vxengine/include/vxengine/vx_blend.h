#pragma once
// Blend faces. The kernel keeps no record of how a face was made, so a
// blend is recognised from the shape: a cylindrical face that rounds off
// the edge between two other faces (its walls), meeting each of them
// tangentially along one straight edge parallel to its axis (its spring
// edges). Constant-radius blends along straight edges are the blends this
// recognises; a face of any other surface is no blend.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_BLEND_face_s {
  double radius;        // of the cylinder (kernel units)
  int spring_edges[2];  // the edges along which the blend meets its walls
  int walls[2];         // the faces across those edges
} VX_BLEND_face_s;

// *is_blend: whether the face is a blend; when it is, *blend (when given)
// describes it. Codes: 0; VX_ERROR_not_an_entity, VX_ERROR_wrong_class for a
// tag that is no face.
int VX_BLEND_ask_face(int face, logical* is_blend, VX_BLEND_face_s* blend);

}  // extern "C"

namespace Vorn {
namespace ModlDirect {

class FindUtils {
 public:
  // The kernel face is a blend (VX_BLEND_ask_face); false for a tag that is
  // no face.
  static bool IsBlend(int face);
};

}  // namespace ModlDirect
}  // namespace Vorn
