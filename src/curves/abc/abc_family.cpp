// Helpers of the associative point, line and arc family.

#include "curves/abc/abc_family.h"

#include "curves/abc/abc_curves.h"
#include "docshape/extract_point.h"
#include "docshape/extract_utils.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "shapes/curve_extract.h"
#include "shapes/dplane_constraint.h"
#include "shapes/plane.h"
#include "shapes/point.h"
#include "toolbox/rtenv.h"
#include "vorn/ABC_feature_parms.h"

namespace abc_family {

// Accepts a null record. The class test has to come before the static cast, since a record can
// carry parameters of another class.
Vorn::ABC_feature_parms* parms_of(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::ABC_feature_parms::ThisClassId)
             ? static_cast<Vorn::ABC_feature_parms*>(p)
             : nullptr;
}

Vorn::CURVE_ABC_parms* definition_of(tag_t curve) {
  OM_object_t* p = SO_ask_parms(curve);
  return p && OM_is_subclass(p->GetClassId(), Vorn::CURVE_ABC_parmsClassId) ? static_cast<Vorn::CURVE_ABC_parms*>(p)
                                                                            : nullptr;
}

// Follows one level only: if the curve named is itself extracted, it is returned as it stands.
tag_t extracted_curve(tag_t object) {
  OM_object_t* p = SO_ask_parms(object);
  if (p && OM_is_subclass(p->GetClassId(), Vorn::WireFrame::CurveExtractParmsClassId))
    return static_cast<const Vorn::WireFrame::CurveExtractParms*>(p)->curve;
  return object;
}

bool is_plane_object(tag_t plane) { return PLANE_is_plane(plane); }

// A failed query gives an empty list, the same as a plane without constraints. Entries without an
// object are skipped, and repeated objects stay repeated.
std::vector<tag_t> plane_constraint_objects(tag_t plane) {
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<CURVE_ABC_constraint_s> entries;
  if (DPLANE_CONSTRAINT_ask_constraints(plane, &n, entries.out()) == 0)
    for (int i = 0; i < n; ++i)
      if (entries[i].object) out.push_back(entries[i].object);
  return out;
}

const Vorn::PartModule_xfer_s* part_module_data(Vorn::OM::OM_xfer_data_s*) { return nullptr; }

// Turns a transferred copy into linked parameters, but only if the target is a feature record, the
// mode is 0, the source came from a part module and the utilities confirm the repatriation.
// Otherwise it leaves parms alone.
void fixup_part_module_xfer(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source,
                            const Vorn::PartModule_xfer_s* data) {
  if (!parms || !data) return;
  Vorn::FEATURE_RECORD* record = nullptr;
  if (OM_object_t* o = TAG_ask_pointer_of_tag(data->target))
    if (OM_is_subclass(o->GetClassId(), Vorn::FEATURE_RECORD::ThisClassId)) record = static_cast<Vorn::FEATURE_RECORD*>(o);
  Vorn::ModlFeature::IPartModuleUtils* utils = ABC_ask_part_module_utils();
  auto* from = dynamic_cast<Vorn::ABC_feature_parms*>(source);
  if (!from || !record || data->mode != 0 || !from->IsFromPartModule() || !utils) return;
  if (!utils->IsRepatriated(OM_ask_top_object(from), record)) return;
  // The owner must be fetched before the call below, because afterwards parms may no longer be
  // attached to the record and could not lead back to it.
  Vorn::FEATURE_RECORD* own = dynamic_cast<Vorn::FEATURE_RECORD*>(OM_ask_top_object(parms));
  parms->CreateLinkedParms(source);
  // Only when the linked point's parameters took its place does the copy go;
  // detached from its record it is nobody's to log for deletion.
  if (own && FREC_ask_parms(own) != parms && OM_valid_pointer(parms)) OM_delete_object(parms);
}

// Puts point parameters linked to the source's point in the place of parms on its record. The
// record is not touched until the link definition has succeeded, so an early return leaves the
// feature as it was. The replaced parms is not deleted here; fixup_part_module_xfer does that.
void create_linked_parms(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source) {
  auto* from = dynamic_cast<Vorn::ABC_feature_parms*>(source);
  if (!parms || !from || !from->ask_curve() || !parms->ask_curve()) return;
  auto* record = dynamic_cast<Vorn::FEATURE_RECORD*>(OM_ask_top_object(parms));
  if (!record) return;
  auto* linked = static_cast<Vorn::EXTRACT_point_parms*>(CM_create_object(Vorn::EXTRACT_point_parmsClassId));
  if (!linked) return;
  // The transform is created for the part that holds the receiving record, not for the part of the
  // source.
  const tag_t xform = EXTRACT_UTILS_CreatePiloXform(PART_ask_part_of_object(OM_ask_object_tag(record)));
  const tag_t point = parms->ask_curve();
  // Only a point follows a source point; a line or an arc keeps its parameters.
  if (POINT_extract_set_definition(point, 3, from->ask_curve(), xform, false) != 0) {
    // Undo both objects made so far: the transform, which may be null, is logged for deletion,
    // while the unattached parameters are deleted at once.
    if (xform) UPDATE_log_entity_to_delete(xform);
    OM_delete_object(linked);
    return;
  }
  linked->SetPointTag(point);
  SO_set_visibility_option(point, 1);
  // From here the record answers with the linked parameters. The cached link data, body entity and
  // error state are then brought into line, and the update is logged last, once the record is
  // complete.
  OM_set_pointer(record, Vorn::FEATURE_RECORD::parmsAttId, linked);
  linked->FillCachedTethraLinkData();
  if (RTENV_ask_wbmanager_active()) linked->set_ip_parent_partnames();
  record->set_body_entity(point);
  FREC_set_error(record, 0);
  UPDATE_log_object_to_be_updated(record);
}

}  // namespace abc_family

extern "C" void ABC_fixup_part_module_xfer(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source,
                                           const Vorn::PartModule_xfer_s* xfer) {
  abc_family::fixup_part_module_xfer(parms, source, xfer);
}
