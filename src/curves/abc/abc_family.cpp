// Helpers of the associative point, line and arc family.

#include "abc/abc_family.h"

#include "abc_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "shapes/curve_extract.h"
#include "shapes/dplane_constraint.h"
#include "shapes/plane.h"
#include "vorn/ABC_feature_parms.h"

namespace abc_family {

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

tag_t extracted_curve(tag_t object) {
  OM_object_t* p = SO_ask_parms(object);
  if (p && OM_is_subclass(p->GetClassId(), Vorn::WireFrame::CurveExtractParmsClassId))
    return static_cast<const Vorn::WireFrame::CurveExtractParms*>(p)->curve;
  return object;
}

bool is_plane_object(tag_t plane) { return PLANE_is_plane(plane); }

std::vector<tag_t> plane_constraint_objects(tag_t plane) {
  std::vector<tag_t> out;
  int n = 0;
  CURVE_ABC_constraint_s* entries = nullptr;
  if (DPLANE_CONSTRAINT_ask_constraints(plane, &n, &entries) == 0)
    for (int i = 0; i < n; ++i)
      if (entries[i].object) out.push_back(entries[i].object);
  SM_free(entries);
  return out;
}

const Vorn::PartModule_xfer_s* part_module_data(Vorn::OM::OM_xfer_data_s*) { return nullptr; }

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
  Vorn::FEATURE_RECORD* own = dynamic_cast<Vorn::FEATURE_RECORD*>(OM_ask_top_object(parms));
  parms->CreateLinkedParms(source);
  // The transfer is still running over this object: it goes with the next
  // update, and only when the linked point's parameters took its place.
  if (own && FREC_ask_parms(own) != parms && OM_valid_pointer(parms)) UPDATE_log_object_to_delete(parms);
}

void create_linked_parms(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source) {
  auto* from = dynamic_cast<Vorn::ABC_feature_parms*>(source);
  if (!parms || !from || !from->ask_curve() || !parms->ask_curve()) return;
  // Linked points need the extract-point parameters of the part-modelling
  // library; a host without them keeps the copied point.
  const int extract = OM_ask_class_id_of_name("Vorn::EXTRACT_point_parms");
  if (!extract) return;
}

}  // namespace abc_family

extern "C" void ABC_fixup_part_module_xfer(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source,
                                           const Vorn::PartModule_xfer_s* xfer) {
  abc_family::fixup_part_module_xfer(parms, source, xfer);
}
