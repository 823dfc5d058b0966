#pragma once
// The single face (plane) or edge (axis) reference a datum record holds, and
// binding a datum entity to it.

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"

namespace datum_sole_reference {

// The record's one face reference (plane) or edge reference (axis); null
// when it holds none or several.
inline Vorn::CM_reference* sole_reference(Vorn::FEATURE_RECORD* record, bool plane) {
  Vorn::TagSetHolder set;
  if (plane)
    FREC_traverse_frefs_of_frec(record, set.get());
  else
    FREC_traverse_erefs_of_frec(record, set.get());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  OM_object_t* ref = n == 1 ? TAG_ask_pointer_of_tag(tags[0]) : nullptr;
  const int classId = plane ? Vorn::FACE_REFERENCE::ThisClassId : Vorn::EDGE_REFERENCE::ThisClassId;
  return ref && OM_is_subclass(OM_ask_object_class(ref), classId) ? static_cast<Vorn::CM_reference*>(ref) : nullptr;
}

// The entity the reference resolves to: a face reference for a plane, an
// edge reference for an axis.
inline void bind_entity(Vorn::CM_reference* reference, bool plane, tag_t entity) {
  if (plane)
    ASSO_set_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(reference), entity);
  else
    ASSO_set_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(reference), entity);
}

}  // namespace datum_sole_reference
