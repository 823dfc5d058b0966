// Registration of the wrap and unwrap family with the feature core: names,
// the cut line expression, output children and the consistency check.

#include "curves/wrap_curves.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

namespace {

using Vorn::FEATURE_RECORD;
using WrapParms = Vorn::WRAP_UNWRAP_feature_parms;

WrapParms* WrapMethodParms(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), WrapParms::ThisClassId)) return nullptr;
  return static_cast<WrapParms*>(parms);
}

int WrapAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("WRAP");
  return 0;
}

int UnwrapAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("UNWRAP");
  return 0;
}

int WrapAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  WrapParms* p = WrapMethodParms(record);
  if (!p || !p->cut_line_angle) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(sizeof(char*)));
  (*exps)[0] = static_cast<Vorn::EXP_expression*>(p->cut_line_angle);
  (*names)[0] = SM_string_copy("Cut Line Angle");
  *count = 1;
  return 0;
}

int WrapAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  if (!*children) *children = OM_create_tag_set();
  WrapParms* p = WrapMethodParms(record);
  if (!p) return 0;
  const int n = OM_vask_array_length(p, WrapParms::output_curvesAttId);
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(*children, OM_ask_tag_elem(p, WrapParms::output_curvesAttId, i));
  return 0;
}

int WrapDeleteWithParent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = false;
  return 0;
}

// Whether the tag is that of a wrap face reference object.
bool WrapIsInputFace(WrapParms* p, int count, tag_t tag) {
  for (int i = 0; i < count; ++i) {
    OM_object_t* o = OM_ask_pointer_elem(p, WrapParms::wrap_facesAttId, i);
    if (o && o->GetTag() == tag) return true;
  }
  return false;
}

// Whether the tag is the first curve of an input profile.
bool WrapIsInputCurve(WrapParms* p, int count, tag_t tag) {
  for (int i = 0; i < count; ++i) {
    OM_object_t* o = OM_ask_pointer_elem(p, WrapParms::input_curvesAttId, i);
    if (o && OM_vask_array_length(o, Vorn::CM_profile::grefAttId) > 0 &&
        OM_ask_tag_elem(o, Vorn::CM_profile::grefAttId, 0) == tag)
      return true;
  }
  return false;
}

int WrapCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  WrapParms* p = WrapMethodParms(record);
  if (!p || SUP_is_feature_suppressed(record)) return 0;
  const int outputs = OM_vask_array_length(p, WrapParms::output_curvesAttId);
  if (outputs != OM_vask_array_length(p, WrapParms::which_faceAttId) ||
      outputs != OM_vask_array_length(p, WrapParms::which_curveAttId)) {
    OM_check_message_with_severity(control, p, WrapParms::output_curvesAttId, 1,
                                   "Feature record &%p inconsistent WRAP index lengths", static_cast<void*>(record));
    return WRAP_ERR_check_failed;
  }
  // The inputs as the outputs name them: the wrap face reference objects and
  // the first curve of each input profile.
  const int nfaces = OM_vask_array_length(p, WrapParms::wrap_facesAttId);
  const int nprofiles = OM_vask_array_length(p, WrapParms::input_curvesAttId);
  int result = 0;
  for (int i = 0; i < outputs; ++i) {
    const tag_t face = OM_ask_tag_elem(p, WrapParms::which_faceAttId, i);
    const tag_t curve = OM_ask_tag_elem(p, WrapParms::which_curveAttId, i);
    // A feature kept in collectors names the collectors' members instead.
    if (nfaces > 0 && !WrapIsInputFace(p, nfaces, face)) {
      OM_check_message_with_severity(control, p, WrapParms::which_faceAttId, 1,
                                     "Feature record &%p input face tag %u not found", static_cast<void*>(record),
                                     static_cast<unsigned>(face));
      result = WRAP_ERR_check_failed;
    }
    if (nprofiles > 0 && !WrapIsInputCurve(p, nprofiles, curve)) {
      OM_check_message_with_severity(control, p, WrapParms::which_curveAttId, 1,
                                     "Feature record &%p input curve tag %u not found", static_cast<void*>(record),
                                     static_cast<unsigned>(curve));
      result = WRAP_ERR_check_failed;
    }
  }
  return result;
}

}  // namespace

extern "C" {

void WRAP_init_method(void) {
  const int c = WrapParms::ThisClassId;
  FMI_set_ask_exps(c, WrapAskExps);
  FMI_set_ask_name(Vorn::WRAP_feature_parms::ThisClassId, WrapAskName);
  FMI_set_ask_name(Vorn::UNWRAP_feature_parms::ThisClassId, UnwrapAskName);
  FMI_set_check(c, WrapCheck);
  FMI_set_ask_rm_children(c, WrapAskRmChildren);
  FMI_set_delete_with_parent(c, WrapDeleteWithParent);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_remove_unused_refs(c, false);
}

}  // extern "C"
