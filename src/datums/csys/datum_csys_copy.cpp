// Copy and derive of datum coordinate system features, and the motion of a
// linked copy after its source.

#include <vector>

#include "datums/common/datum_copy_parms.h"
#include "datums/common/datum_owners.h"
#include "datums/csys/csys_internal.h"
#include "datums/datum_csys.h"
#include "docshape/xform_motion.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featureapp/trans_copy.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/mtx4.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/ip.h"
#include "shapes/xform.h"

using datum_csys::csys_parms_of;
using Vorn::CMCP_closure;
using Vorn::DATUM_CSYS_PARMS;
using Vorn::FEATURE_RECORD;

namespace {

// The origin, then plane i and axis i for i 0 to 2.
std::vector<tag_t> CopyOrder(const DATUM_CSYS_PARMS* p) {
  return {p->origin, p->plane[0], p->axis[0], p->plane[1], p->axis[1], p->plane[2], p->axis[2]};
}

bool IsSlave(FEATURE_RECORD* record, bool with_five) {
  const int id = record->GetSlaveApplicationId();
  return id == 1 || (with_five && id == 5);
}

using datum_csys::SmartXform;

bool IsXformOrthonormal(tag_t xform) {
  double matrix[16];
  return xform && XFORM_ask_xform(xform, matrix) == 0 && MTX4_is_ortho_normal(matrix);
}

// What the copy made that the map did not hold before; logged for deletion
// when the copy fails.
class Made {
 public:
  explicit Made(Vorn::OM_tag_map* map) : m_map(map) {}
  int Copy(CMCP_closure* closure, tag_t object, tag_t* copy) {
    const bool known = OM_lookup_in_tag_map(m_map, object) != NULL_TAG;
    const int code = CMCP_copy_object(closure, object, copy);
    if (code == 0 && *copy && !known) m_tags.push_back(*copy);
    return code;
  }
  void Discard() {
    for (tag_t t : m_tags) UPDATE_log_entity_to_delete(t);
    m_tags.clear();
  }

 private:
  Vorn::OM_tag_map* m_map;
  std::vector<tag_t> m_tags;
};

int CopyComponents(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy, Made& made) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(source);
  if (!p) return 0;
  const int saved = closure->AskReferenceCopyType();
  closure->SetReferenceCopyType(0);
  // The closure's copy type comes back however the copy ends.
  const datum_owners::AtExit restore([&] { closure->SetReferenceCopyType(saved); });
  return Vorn::Error::with_site("datum_csys_method", __LINE__, [&]() -> int {
    for (tag_t component : CopyOrder(p)) {
      if (!component) continue;
      tag_t duplicate = NULL_TAG;
      const int code = made.Copy(closure, component, &duplicate);
      if (code != 0 || !duplicate) {
        CMCP_register_paste_failed_feature(__LINE__, source, copy, DATUM_CSYS_ERR_component_copy);
        return code ? code : DATUM_CSYS_ERR_component_copy;
      }
      int index = 0;
      if (RM_ask_entity_type(component) == RM_type_datum_axis && DAXIS_ask_axis_index(component, &index) == 0)
        DAXIS_set_axis_index(duplicate, index);
    }
    return 0;
  });
}

// The coordinate system and its xform follow the copy: the copy service of
// this host maps references but copies no entity.
int CopyCsys(CMCP_closure* closure, tag_t csys, Made& made) {
  if (!csys) return 0;
  tag_t duplicate = NULL_TAG;
  if (const tag_t xform = SmartXform(csys))
    if (const int code = made.Copy(closure, xform, &duplicate)) return code;
  return made.Copy(closure, csys, &duplicate);
}

tag_t Mapped(Vorn::OM_tag_map* map, tag_t tag) {
  const tag_t found = tag ? OM_lookup_in_tag_map(map, tag) : NULL_TAG;
  if (found && RM_ask_entity_state(found) == RM_entity_state_needs_post_creation) es0131(found);
  return found;
}

void StoreComponents(DATUM_CSYS_PARMS* p, tag_t origin, const tag_t planes[3], const tag_t axes[3]) {
  OM_set_tag(p, DATUM_CSYS_PARMS::originAttId, origin);
  for (int i = 0; i < 3; ++i) {
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::planeAttId, i, planes[i]);
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::axisAttId, i, axes[i]);
  }
}

void PlaceComponents(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  const DATUM_CSYS_PARMS* sp = csys_parms_of(source);
  DATUM_CSYS_PARMS* np = csys_parms_of(copy);
  Vorn::OM_tag_map* map = closure->TagMap();
  if (const tag_t origin = Mapped(map, sp->origin)) {
    tag_t planes[3], axes[3];
    for (int i = 0; i < 3; ++i) {
      planes[i] = Mapped(map, sp->plane[i]);
      axes[i] = Mapped(map, sp->axis[i]);
    }
    StoreComponents(np, origin, planes, axes);
    return;
  }
  DATUM_CSYS__create_feature_components(np->csys, true, sp->plane[0] != NULL_TAG, np->scaling_on,
                                        DATUM_CSYS_ask_display_scale_factor(copy), true, copy);
  const tag_t from[7] = {sp->origin, sp->plane[0], sp->plane[1], sp->plane[2], sp->axis[0], sp->axis[1], sp->axis[2]};
  const tag_t to[7] = {np->origin, np->plane[0], np->plane[1], np->plane[2], np->axis[0], np->axis[1], np->axis[2]};
  for (int i = 0; i < 7; ++i)
    if (from[i] && to[i]) OM_replace_in_tag_map(map, from[i], to[i]);
}

void MapReferences(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  Vorn::OM_tag_map* map = closure->TagMap();
  auto note = [map](OM_object_t* from, OM_object_t* to) {
    const tag_t f = OM_ask_object_tag(from);
    if (!OM_lookup_in_tag_map(map, f)) OM_insert_into_tag_map(map, f, OM_ask_object_tag(to));
  };
  const auto faces = FEATURE_RECORD::face_reference_listAttId;
  for (int i = 0, n = OM_vask_array_length(source, faces); i < n; ++i) {
    auto* ref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(OM_ask_tag_elem(source, faces, i)));
    const tag_t entity = ref ? OM_lookup_in_tag_map(map, ASSO_ask_wb_eid_of_fref(ref)) : NULL_TAG;
    if (!entity) continue;
    FREF_face_label_s_t label;
    FREF_ask_face_label_of_fref(ref, &label);
    label.frec = copy;
    if (Vorn::FACE_REFERENCE* counterpart = datum_csys::bind_face_reference(copy, label, entity)) note(ref, counterpart);
  }
  const auto edges = FEATURE_RECORD::edge_reference_listAttId;
  for (int i = 0, n = OM_vask_array_length(source, edges); i < n; ++i) {
    auto* ref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(OM_ask_tag_elem(source, edges, i)));
    const tag_t entity = ref ? OM_lookup_in_tag_map(map, ASSO_ask_wb_eid_of_eref(ref)) : NULL_TAG;
    if (!entity) continue;
    EREF_edge_label_s_t label;
    EREF_ask_edge_label_of_eref(ref, &label);
    label.frec1 = label.frec2 = copy;
    if (Vorn::EDGE_REFERENCE* counterpart = datum_csys::bind_edge_reference(copy, label, entity)) note(ref, counterpart);
  }
}

}  // namespace

extern "C" {

int DATUM_CSYS__copy_components(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  Made made(closure->TagMap());
  return CopyComponents(source, closure, copy, made);
}

bool DATUM_CSYS__can_copy_csys(FEATURE_RECORD* record, tag_t csys) {
  if (!csys) return false;
  if (!SO_ask_parms(csys)) return true;
  const tag_t xform = CSYSTEM_ask_xform(csys);
  if (DATUM_CSYS_is_linked(record)) {
    const int status = IP_ask_status_of_tag(OM_ask_object_tag(record));
    return status == 1 || status == 2 || IsXformOrthonormal(xform);
  }
  if (!IsXformOrthonormal(xform)) return false;
  if (!SO_ask_parms(xform)) return true;
  for (tag_t ref : datum_csys::xform_references(xform, false))
    if (!ref) return false;
  return true;
}

int DATUM_CSYS__copy(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  const DATUM_CSYS_PARMS* sp = csys_parms_of(source);
  if (!sp || !closure || !copy) return DATUM_CSYS_ERR_copy_failed;
  Vorn::OM_tag_map* map = closure->TagMap();
  Made made(map);
  if (CopyComponents(source, closure, copy, made) != 0) {
    made.Discard();
    return DATUM_CSYS_ERR_copy_failed;
  }
  const bool slave = IsSlave(source, true);
  if (slave) {
    if (const tag_t xform = SmartXform(sp->csys)) {
      tag_t duplicate = NULL_TAG;
      if (made.Copy(closure, xform, &duplicate) == 0 && duplicate) OM_replace_in_tag_map(map, xform, duplicate);
    }
  } else if (const int code = CopyCsys(closure, sp->csys, made)) {
    CMCP_register_paste_failed_feature(__LINE__, source, copy, DATUM_CSYS_ERR_csys_copy);
    made.Discard();
    return code;
  }
  if (const int code = datum_copy::copy_parms(source, closure, copy)) {
    made.Discard();
    return code;
  }
  DATUM_CSYS_PARMS* np = csys_parms_of(copy);
  if (!np) {
    made.Discard();
    return DATUM_CSYS_ERR_copy_failed;
  }
  if (!DATUM_CSYS__can_copy_csys(copy, np->csys)) {
    CMCP_register_paste_failed_feature(__LINE__, source, copy, DATUM_CSYS_ERR_csys_copy);
    made.Discard();
    return DATUM_CSYS_ERR_copy_failed;
  }
  CSYSTEM_set_datum_csys_flag(np->csys, true);
  PlaceComponents(source, closure, copy);
  MapReferences(source, closure, copy);
  return 0;
}

int ExtractDatumCsysApplyMotion(FEATURE_RECORD* source, FEATURE_RECORD* target, const MTX4_s* motion) {
  const DATUM_CSYS_PARMS* tp = csys_parms_of(target);
  const DATUM_CSYS_PARMS* sp = csys_parms_of(source);
  if (!tp || !sp || !motion || !SO_is_so(tp->csys)) return 0;
  if (!datum_class::as_kind<Vorn::CSYSTEM_xform_parms>(SO_ask_parms(tp->csys))) return 0;
  const tag_t moved = CreateXformFromMotion(OM_ask_object_tag(target), motion);
  const tag_t current = CSYSTEM_ask_xform(tp->csys);
  if (!moved || !current) return 0;
  OM_object_t* definition = SO_ask_parms(current);
  if (datum_class::as_kind<Vorn::XFORM_offset_xform_parms>(definition)) {
    Vorn::TransCopy::DatumCsys mover(0);
    Vorn::TransCopy::DatumCsys::SetXform(target, moved);
    return 0;
  }
  if (definition) SO_delete_parms(current);
  XFORM_offset_xform_set_definition(current, 1, sp->csys, moved, false);
  return 0;
}

int DATUM_CSYS__derive(FEATURE_RECORD* source, FEATURE_RECORD* derived, CMCP_closure* closure) {
  if (const int code = FMI_invoke_derive_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, derived, closure))
    return code;
  if (IsSlave(source, false)) {
    MTX4_s motion;
    MTX4_init(motion.m);
    if (closure) {
      const double* m = closure->Motion();
      for (int i = 0; i < 16; ++i) motion.m[i] = m[i];
    }
    return ExtractDatumCsysApplyMotion(source, derived, &motion);
  }
  DATUM_CSYS_PARMS* np = csys_parms_of(derived);
  if (!np) return 0;
  const tag_t xform = SO_is_so(np->csys) && datum_class::as_kind<Vorn::CSYSTEM_xform_parms>(SO_ask_parms(np->csys))
                          ? CSYSTEM_ask_xform(np->csys)
                          : NULL_TAG;
  if (xform) {
    DATUM_CSYS__edit_origin(xform, np->origin);
    DATUM_CSYS__set_display_location(derived, np->csys);
    for (int i = 0; i < 3; ++i) {
      DATUM_CSYS__edit_datum_axis(xform, np->axis[i], i);
      DATUM_CSYS__edit_datum_plane(xform, np->plane[i], i);
    }
  }
  if (!(FREC_ask_frec_version(derived) & 0x800) && SO_is_so(np->csys)) SO_evaluate(np->csys);
  return 0;
}

}  // extern "C"
