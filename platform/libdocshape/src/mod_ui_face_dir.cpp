// The point at the middle of a face and the face's normal there.

#include "docshape/mod_ui_face_dir.h"

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

namespace {

// Gives a point in the middle of a face and the outward direction there, for face references,
// solid faces, datum planes and planes. A reference is resolved to its kernel face if it has one,
// and otherwise to its display entity, which then takes the same path as a plain entity tag.
// Kernel faces are evaluated in KernelFace; planes answer from their own data.
int KernelFace(int face, double point[3], double direction[3]) {
  VX_UVBOX_s box;
  int surf = 0;
  logical same = true;
  if (const int code = VX_FACE_find_uvbox(face, &box)) return code;
  if (const int code = VX_FACE_ask_oriented_surf(face, &surf, &same)) return code;
  // This is the middle of the parameter box, so on a face with a hole there the point can lie off
  // the face.
  const VX_UV_s middle{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  VX_VECTOR_s at, normal;
  if (const int code = VX_SURF_eval_with_normal(surf, middle, 0, 0, false, &at, &normal)) return code;
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &to_part, &to_kernel);
  // When the face runs against its surface, the surface normal is turned round.
  const double sense = same ? 1.0 : -1.0;
  const double p[3] = {at.x, at.y, at.z}, n[3] = {normal.x, normal.y, normal.z};
  for (int i = 0; i < 3; ++i) {
    // Only the point is scaled to part units; the direction is a unit vector.
    point[i] = p[i] * to_part;
    direction[i] = sense * n[i];
  }
  return 0;
}

}  // namespace

extern "C" {

int MOD_UI_get_face_dir_at_mid_point(tag_t face, double point[3], double direction[3]) {
  if (!point || !direction) return DOCSHAPE_ERR_bad_input;
  tag_t entity = face;
  OM_object_t* object = TAG_ask_pointer_of_tag(face);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    if (const int kernel = ASSO_ask_kv_tag_of_fref(fref)) return KernelFace(kernel, point, direction);
    entity = ASSO_ask_wb_eid_of_fref(fref);
    if (!RM_is_entity(entity)) return DOCSHAPE_ERR_input_gone;
  }
  switch (RM_ask_entity_type(entity)) {
    case RM_type_datum_plane: {
      // Both values are read into locals first, so a failed call leaves the caller's arrays
      // untouched.
      double p[3], n[3];
      if (DPLANE_ask_point(entity, p) != 0 || DPLANE_ask_direction(entity, n) != 0) return DOCSHAPE_ERR_bad_input;
      for (int i = 0; i < 3; ++i) {
        point[i] = p[i];
        direction[i] = n[i];
      }
      return 0;
    }
    case RM_type_plane:
      return ES_ask_plane_data(entity, point, direction) == 0 ? 0 : DOCSHAPE_ERR_bad_input;
    case RM_type_solid:
      // A solid entity that is not a face, or a face without a kernel tag, drops through to
      // DOCSHAPE_ERR_input_gone.
      if (RM_ask_entity_subtype(entity) == RM_solid_face)
        if (const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity)))
          return KernelFace(kernel, point, direction);
      return DOCSHAPE_ERR_input_gone;
    default:
      return DOCSHAPE_ERR_bad_input;
  }
}

}  // extern "C"
