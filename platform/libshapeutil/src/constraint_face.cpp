// Normals of planar faces, from the kernel's plane of the face.

#include "shapeutil/constraint_face.h"

#include <cmath>

#include "document/es.h"
#include "document/rm.h"
#include "vxengine/vx.h"

// Accepts either a solid face entity, which is translated to its kernel tag, or a number that is
// already a kernel tag. The normal is written after every query has succeeded, which keeps it
// untouched on failure.
extern "C" bool CONSTRAINT_ask_planar_face_normal(tag_t face, double normal[3]) {
  int kernel = static_cast<int>(face);
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(face, &type, &subtype) == 0) {
    if (type != RM_type_solid || subtype != RM_solid_face) return false;
    kernel = static_cast<int>(ES_solid_ask_kernvex_tag(face));
  }
  logical known = false;
  int face_class = 0;
  // The tests run in this order because the class may be asked only of a tag known to be a live
  // entity.
  if (!kernel || VX_ENTITY_is(kernel, &known) != 0 || !known || VX_ENTITY_ask_class(kernel, &face_class) != 0 ||
      face_class != VX_CLASS_face)
    return false;
  int surface = 0, surface_class = 0;
  logical orientation = true;
  if (VX_FACE_ask_oriented_surf(kernel, &surface, &orientation) != 0 ||
      VX_ENTITY_ask_class(surface, &surface_class) != 0 || surface_class != VX_CLASS_plane)
    return false;
  VX_PLANE_sf_s plane{};
  if (VX_PLANE_ask(surface, &plane) != 0) return false;
  const VX_VECTOR_s& n = plane.basis_set.axis;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(length > 0.0)) return false;
  // One factor both normalises and orients: axis (0,0,2) with orientation false gives s = -0.5 and
  // normal (0,0,-1).
  const double s = (orientation ? 1.0 : -1.0) / length;
  normal[0] = s * n.x;
  normal[1] = s * n.y;
  normal[2] = s * n.z;
  return true;
}
