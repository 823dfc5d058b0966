// The curve on surface feature: its parameters' operations, creation, the
// queries on its curves and the feature methods.

#include <cstring>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/bcurve_feature.h"
#include "curves/derived/curve_on_surface.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "visual/display.h"
#include "vorn/COS_feature_parms.h"

using Vorn::COS_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

COS_feature_parms* CosParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), COS_feature_parms::ThisClassId) ? static_cast<COS_feature_parms*>(p)
                                                                              : nullptr;
}

std::vector<tag_t> CurvesOf(COS_feature_parms* p) {
  std::vector<tag_t> out;
  const int n = p ? OM_vask_array_length(p, COS_feature_parms::cos_curvesAttId) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, COS_feature_parms::cos_curvesAttId, i));
  return out;
}

// Whether the curve's smart-object parameters are exactly of the named class
// (a class the geometry library registers; none when it does not).
bool ParmsOfClass(tag_t curve, const char* class_name) {
  if (!curve || !SO_is_so(curve)) return false;
  const int cls = OM_ask_class_id_of_name(class_name);
  OM_object_t* parms = SO_ask_parms(curve);
  return cls != 0 && parms && OM_ask_object_class(parms) == cls;
}

int CosAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("CURVE_ON_SURFACE");
  return 0;
}

int CosCreateBody(FEATURE_RECORD* record, int mode, int* body) { return COS_create_no_body(record, mode, body); }

int CosApply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  const std::vector<tag_t> curves = CurvesOf(CosParmsOf(record));
  if (SUP_is_feature_suppressed(record)) {
    for (tag_t c : curves)
      if (c && !RM_ask_sleep_state(c)) {
        CM_suppress_entity(c);
        SUP_add_occurrences(c);
      }
    return 0;
  }
  for (tag_t c : curves) {
    if (!c) continue;
    if (RM_ask_sleep_state(c)) CM_wake_entity(c);
    if (SO_is_so(c) && RM_ask_out_of_date_state(c) && !OM_ask_owner(record)) return COS_ERR_out_of_date;
    DSS_REGEN_regen_object(c);
  }
  return 0;
}

int CosDelete(FEATURE_RECORD* record) {
  if (COS_feature_parms* p = CosParmsOf(record)) OM_set_array_length(p, COS_feature_parms::cos_curvesAttId, 0);
  return 0;
}

int CosDeleteLinks(FEATURE_RECORD* record, bool log, Vorn::OM::Set* set) {
  bool hit = OM_is_member_of_set(set, record->GetTag());
  for (tag_t c : CurvesOf(CosParmsOf(record))) {
    if (!c) continue;
    if (!hit) {
      int n = 0;
      Vorn::PoolArray<tag_t> faces;
      COS_ask_faces_of_cos_curve(c, &n, faces.out());
      for (int i = 0; i < n && !hit; ++i)
        if (OM_is_member_of_set(set, faces[i])) hit = true;
      if (hit) OM_insert_into_set(set, record);
    }
    if (hit) {
      OM_insert_into_tag_set(set, c);
      if (log) UPDATE_log_entity_to_delete(c);
    }
  }
  return 0;
}

int CosAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  const std::vector<tag_t> curves = CurvesOf(CosParmsOf(record));
  for (size_t i = 0; i < curves.size(); ++i) {
    if (!curves[i]) continue;
    OM_insert_into_tag_set(set, curves[i]);
    if (i == 0) {
      int n = 0;
      Vorn::PoolArray<tag_t> faces;
      COS_ask_faces_of_cos_curve(curves[i], &n, faces.out());
      for (int k = 0; k < n; ++k) OM_insert_into_tag_set(set, faces[k]);
    }
    if (SO_is_so(curves[i])) {
      int n = 0;
      Vorn::PoolArray<tag_t> parents;
      SO_ask_parent_tags(curves[i], 20, &n, parents.out());
      for (int k = 0; k < n; ++k) OM_insert_into_tag_set(set, parents[k]);
    }
  }
  return 0;
}

int CosHighlight(FEATURE_RECORD* record, bool on) {
  for (tag_t c : CurvesOf(CosParmsOf(record)))
    if (c) on ? DSS_HILT_highlight_object(c) : DSS_HILT_unhighlight_object(c);
  return 0;
}

int CosPartConvert(FEATURE_RECORD*, int) { return 0; }

int CosCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  COS_feature_parms* p = CosParmsOf(record);
  const Vorn::OM::AttributeId at = COS_feature_parms::cos_curvesAttId;
  for (tag_t c : CurvesOf(p)) {
    const char* message = nullptr;
    if (!c) {
      message = "Feature record &%p cos curve is NULL_TAG";
    } else if (!SO_is_so(c)) {
      message = "Feature record &%p cos curve %d is not of SO type";
    } else if (RM_ask_entity_type(c) != RM_type_spline) {
      message = "Feature record &%p cos curve %d is not of spline type";
    } else {
      BCURVE_DATA* data = es0950(c);
      const bool rational = !data || data->polynomial != 1;
      ev0952(data);
      if (rational)
        message = "Feature record &%p cos curve %d is rational";
      else if (!COS_is_v18_cos_curve(c) && !COS_is_tq5_cos_curve(c))
        message = "Feature record &%p cos curve parms are not of cos type";
      else if (SO_ask_update_option(c) != 1)
        message = "Feature record &%p cos curve update option is not within modeling";
    }
    if (message) {
      OM_check_message_with_severity(control, p, at, 5, message, static_cast<void*>(record), static_cast<int>(c));
      return 5;
    }
  }
  return 0;
}

}  // namespace

namespace Vorn {

char* COS_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.CurveOnSurface"); }
void COS_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "curve_on_surface";
}
char* COS_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Curve on Surface"); }

OM::UpdateResult COS_feature_parms::unsuppress(int reason) {
  for (tag_t c : CurvesOf(this)) {
    if (!c) continue;
    if (SO_is_so(c) && reason != 106 && !UPDATE_is_update_in_progress()) UPDATE_log_entity_to_update(c);
    if (RM_ask_sleep_state(c)) CM_wake_entity(c);
  }
  return OM::UpdateResult(0);
}

void COS_feature_parms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  int n = 0;
  PoolArray<tag_t> found;
  COS_ask_faces_of_cos_curve(curve, &n, found.out());
  for (int i = 0; i < n; ++i) faces.push_back(found[i]);
}

void COS_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const std::vector<tag_t> curves = CurvesOf(this);
  PARTNAV_folder_t surface = PARTNAV_create_folder(node, 0, "Surface", "surface_h");
  if (!curves.empty()) {
    int n = 0;
    PoolArray<tag_t> faces;
    COS_ask_faces_of_cos_curve(curves[0], &n, faces.out());
    for (int i = 0; i < n; ++i)
      if (OM::Object* f = TAG_ask_pointer_of_tag(faces[i])) PARTNAV_add_object_to_folder(node, surface, f);
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Curves", "curve_on_surface");
    for (tag_t c : curves)
      if (OM::Object* o = TAG_ask_pointer_of_tag(c)) PARTNAV_add_object_to_folder(node, folder, o);
  }
}

}  // namespace Vorn

extern "C" {

bool COS_is_v18_cos_curve(tag_t curve) { return ParmsOfClass(curve, "Vorn::BCURVE_cos_parms"); }
bool COS_is_tq5_cos_curve(tag_t curve) { return ParmsOfClass(curve, "Vorn::ModlCurve::CurveOnSurfaceParms"); }

COS_constraint_type_t COS_determine_constraint_type(unsigned, unsigned kind, unsigned second, unsigned third) {
  if (kind == 0) return COS_constraint_none;
  if (third != 0) return second != 0 ? COS_constraint_4 : COS_constraint_3;
  return second != 0 ? COS_constraint_2 : COS_constraint_1;
}

void COS_create_frec(int count, const tag_t* curves, FEATURE_RECORD** record, int* error) {
  if (record) *record = nullptr;
  if (error) *error = 0;
  for (int i = 0; i < count; ++i) {
    if (!curves || !COS_is_tq5_cos_curve(curves[i]) || SO_ask_update_option(curves[i]) != 1) {
      if (error) *error = COS_ERR_wrong_curve;
      return;
    }
  }
  FEATURE_RECORD* made = nullptr;
  int code = CM_create_frec(COS_feature_parms::ThisClassId, &made);
  COS_feature_parms* p = code == 0 ? CosParmsOf(made) : nullptr;
  if (!p) {
    if (error) *error = code ? code : COS_ERR_wrong_curve;
    return;
  }
  FREC_set_type(made, "CURVE_ON_SURFACE");
  for (int i = 0; i < count; ++i) OM_set_tag_elem(p, COS_feature_parms::cos_curvesAttId, i, curves[i]);
  code = CM_include_frec(made, true);
  if (code == 0) code = UPDATE_do_update();
  if (error) *error = code;
  if (record) *record = made;
}

bool COS_is_cos_frec(FEATURE_RECORD* record) { return CosParmsOf(record) != nullptr; }

FEATURE_RECORD* COS_ask_frec_of_eid(tag_t curve) {
  return FREC_ask_first_frec_of_entity(curve, [](FEATURE_RECORD* r, tag_t) { return CosParmsOf(r) != nullptr; });
}

bool COS_is_cos_curve(tag_t curve, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = COS_ask_frec_of_eid(curve);
  if (record) *record = r;
  return r && COS_is_cos_frec(r);
}

void COS_ask_feature_parms(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  const std::vector<tag_t> list = CurvesOf(CosParmsOf(record));
  if (list.empty()) return;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * list.size()));
  std::memcpy(*curves, list.data(), sizeof(tag_t) * list.size());
  *count = static_cast<int>(list.size());
}

void COS_ask_faces_of_cos_curve(tag_t curve, int* count, tag_t** faces) {
  // The face queries of the two kinds belong to their smart-object
  // parameters; a curve of neither kind has none.
  *count = 0;
  *faces = nullptr;
  (void)curve;
}

void COS_ask_faces_of_cos_frec(FEATURE_RECORD* record, int* count, tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  const std::vector<tag_t> list = CurvesOf(CosParmsOf(record));
  if (!list.empty()) COS_ask_faces_of_cos_curve(list[0], count, faces);
}

int COS_remove_parms(FEATURE_RECORD* record) {
  COS_feature_parms* p = CosParmsOf(record);
  if (!p) return 0;
  for (tag_t c : CurvesOf(p))
    if (c && SO_is_so(c)) SO_delete_parms(c);
  OM_set_array_length(p, COS_feature_parms::cos_curvesAttId, 0);
  return 0;
}

int COS_init_method(void) {
  const int c = COS_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, CosApply);
  FMI_set_create_body(c, CosCreateBody);
  FMI_set_ask_name(c, CosAskName);
  FMI_set_delete(c, CosDelete);
  FMI_set_process_delete_links(c, CosDeleteLinks);
  FMI_set_ask_parents(c, CosAskParents);
  FMI_set_highlight(c, CosHighlight);
  FMI_set_part_convert(c, CosPartConvert);
  FMI_set_check(c, CosCheck);
  FMA_set_without_kv_tag(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_update_on_wb_delete(c, true);
  FMA_set_apply_when_suppressed(c, true);
  return 0;
}

}  // extern "C"
