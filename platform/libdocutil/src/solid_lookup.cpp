// Model entities of kernel bodies, faces and edges in the work part.

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "kernel_class.h"
#include "vxengine/vx.h"

extern "C" {

// Leads from kernel tags to model entities in the work part. The lookups rest on this linear scan
// over the part's solids, whose cost grows with their number and which gives 0 when no entity
// carries the tag. es7000 goes further and creates an entity for a body that has none. Of the two
// ways from a face to its body, es7009 only finds an existing entity, while PX_face_ask_body_sm
// may create one.
tag_t pxlook(int kernel_tag) {
  if (kernel_tag == 0) return 0;
  const tag_t part = CONTEXT_ask_work_part();
  for (tag_t e = RM_cycle_entities_by_type(part, RM_type_solid); e != 0; e = RM_next_entity_of_type(part, RM_type_solid, e))
    if (static_cast<int>(ES_solid_ask_kernvex_tag(e)) == kernel_tag) return e;
  return 0;
}

tag_t es7034(int kernel_face) { return kernel_face ? pxlook(kernel_face) : 0; }

tag_t es7000(int kernel_body) {
  int cls = 0;
  // The class check keeps a face or edge tag from being given a body entity below.
  if (kernel_body == 0 || VX_ENTITY_ask_class(kernel_body, &cls) != 0 || cls != VX_CLASS_body) return 0;
  if (const tag_t found = pxlook(kernel_body)) return found;
  tag_t entity = 0;
  if (ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(kernel_body), RM_solid_body, &entity) != 0)
    return 0;
  return entity;
}

tag_t es7009(tag_t entity) {
  if (ES_solid_is_a_body(entity)) return entity;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  if (docutil_detail::live_kernel_class(kernel) == 0) return 0;
  int body = 0;
  // What is neither a body nor a face is asked as an edge, and a failed kernel call then gives 0.
  if (ES_solid_is_a_face(entity)) {
    if (VX_FACE_ask_body(kernel, &body) != 0) return 0;
  } else if (VX_EDGE_ask_body(kernel, &body) != 0) {
    return 0;
  }
  return pxlook(body);
}

}  // extern "C"

tag_t PX_face_ask_body_sm(tag_t face) {
  const int kernel = face ? static_cast<int>(ES_solid_ask_kernvex_tag(face)) : 0;
  int body = 0;
  if (kernel == 0 || VX_FACE_ask_body(kernel, &body) != 0 || body == 0) return 0;
  return es7000(body);
}
