// Intersection point features: the method table, creation and editing of the
// records, the selectable parents, and finding the feature of a component.

#include <cstring>

#include "datums/common/datum_class_test.h"
#include "foundry/error_kit.h"
#include "datums/datum_intersection_point.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "datums/onpath/onpath_internal.h"
#include "vorn/AI_point_parms.h"
#include "vorn/PDATUM_point_state.h"

using Vorn::AI_point_parms;
using Vorn::FEATURE_RECORD;

namespace {
// Named apart from the other feature method tables built with it.
namespace ai_point_methods {

// The functions up to Check share one pattern: find the intersection point parameters of the
// record and forward to them. A record without such parameters counts as nothing to do and gives
// 0, except in Copy.
int Apply(FEATURE_RECORD* record, int mode, int a, int b, Vorn::OM::Set* set) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->apply(mode, a, b, set) : 0;
}

int AskName(FEATURE_RECORD* record, char** name) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->ask_name(name) : 0;
}

int AskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->ask_parents(mode, parents) : 0;
}

int AskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->ask_rm_children(children) : 0;
}

int Copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  AI_point_parms* p = onpath::ai_parms(source);
  // Copy is the exception that reports an error, since returning 0 would pass off an unfilled copy
  // as a success.
  return p ? p->copy_feature(closure, copy) : AI_ERR_copy_failed;
}

int CreateBody(FEATURE_RECORD* record, int type, int* out) {
  // The output is cleared before the lookup, so it is defined even when the record has no
  // parameters.
  if (out) *out = 0;
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->create_body(type, out) : 0;
}

int Delete(FEATURE_RECORD* record) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->delete_parms() : 0;
}

int TransformGeometry(bool flag, FEATURE_RECORD* record, double matrix[16]) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->transform_geometry(flag, matrix) : 0;
}

int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  AI_point_parms* p = onpath::ai_parms(record);
  return p ? p->Check(control) : 0;
}

// The rail first ("Rail"), then the parents the core finds with rail and
// placement face set aside.
int UiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (!parents || !count) return FEATBASE_ERR_bad_argument;
  *parents = nullptr;
  *count = 0;
  AI_point_parms* p = onpath::ai_parms(record);
  if (!p) return 0;
  // Rail and face are remembered here because both are taken out of the parameters below while the
  // core collects the rest; otherwise the rail would be listed a second time.
  Vorn::SC_section* rail = p->ask_rail();
  const tag_t face = p->placement_face;
  CMCP_parent_select_c entry;
  if (rail) {
    const tag_t tag = OM_ask_object_tag(rail);
    CMCP_init_cmcp_parent_select(&entry);
    entry.tag = tag;
    std::strcpy(entry.label, "Rail");
    CMCP_ask_triple_of_tag(tag, &entry);
    // A rail from a part other than the record's is marked with part flag 3.
    if (PART_ask_part_of_object(tag) != PART_ask_part_of_object(OM_ask_object_tag(record))) entry.partFlag = 3;
    entry.selection[0] = 239;
    entry.selection[1] = 5;
    entry.selection[2] = 4;
    entry.collectorClass = SC_ask_sc_class(tag);
    p->set_rail(nullptr);
  }
  if (face) p->set_placement_face(NULL_TAG);
  Vorn::PoolArray<CMCP_parent_select_c> generic;
  int n = 0;
  // The call goes to the FEATURE_PARMS method by class id. An ordinary call on the record would
  // find the function registered for this class and come straight back here.
  const int code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, generic.out(), &n);
  // Both are put back before the code is looked at, so the parameters are whole again on the error
  // path too.
  if (rail) p->set_rail(rail);
  if (face) p->set_placement_face(face);
  if (code != 0) {
    CMCP_free_cmcp_parent_select_array(generic.release(), n);
    // The entry is initialised only when there is a rail, so it may be freed only then.
    if (rail) CMCP_free_cmcp_parent_select(&entry);
    return code;
  }
  const int total = n + (rail ? 1 : 0);
  if (total == 0) return 0;
  auto* out = static_cast<CMCP_parent_select_c*>(SM_alloc(total * sizeof(CMCP_parent_select_c)));
  int k = 0;
  // Entries are copied bytewise, so whatever they point to passes to the caller's array. Freeing
  // the contents of the entries here as well would leave the copies dangling.
  if (rail) std::memcpy(static_cast<void*>(&out[k++]), &entry, sizeof entry);
  if (n > 0) std::memcpy(static_cast<void*>(&out[k]), generic.get(), n * sizeof(CMCP_parent_select_c));
  *parents = out;
  *count = total;
  return 0;
}

}  // namespace ai_point_methods
}  // namespace

extern "C" {

// Registers the functions above under the class id of the parameters. Calls made through the
// table, such as the name query in AI_point_create_frec, depend on this having run.
void AI_point_init_method(void) {
  const int id = AI_point_parms::ThisClassId;
  FMI_set_apply_feature(id, ai_point_methods::Apply);
  FMI_set_ask_name(id, ai_point_methods::AskName);
  FMI_set_ask_parents(id, ai_point_methods::AskParents);
  FMI_set_ask_rm_children(id, ai_point_methods::AskRmChildren);
  FMI_set_copy(id, ai_point_methods::Copy);
  FMI_set_create_body(id, ai_point_methods::CreateBody);
  FMI_set_delete(id, ai_point_methods::Delete);
  FMI_set_transform_geometry(id, ai_point_methods::TransformGeometry);
  FMI_set_ui_parents(id, ai_point_methods::UiParents);
  FMI_set_check(id, ai_point_methods::Check);
  FMA_set_without_kv_tag(id, true);
}

int AI_point_create_frec(Vorn::SC_section* rail, tag_t placement_face, Vorn::PDATUM_point_state* state,
                         FEATURE_RECORD** frec) {
  // The output stays null unless the whole creation succeeds.
  if (frec) *frec = nullptr;
  int error = 0;
  int mark = UNDO_WB_set_mark(UNDO_WB_visible, "AI_create_frec", &error);
  if (error != 0) {
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return error;
  }
  FEATURE_RECORD* record = nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    if (const int c = CM_create_frec(AI_point_parms::ThisClassId, &record)) return c;
    Vorn::PoolArray<char> name;
    // The name comes through the method table and ends in ask_name, so the record type becomes
    // "ASSOCIATIVE_INTERSECTION".
    FMI_invoke_ask_name(record, name.out());
    FREC_set_type(record, name.get());
    AI_point_parms* p = onpath::ai_parms(record);
    p->set_rail(rail);
    p->set_placement_face(placement_face);
    // The new parameters get a deep copy of the state, so the caller's object is not the one
    // stored. AI_point_edit_feature, in contrast, stores the object it is given.
    if (state) p->set_point_state(static_cast<Vorn::PDATUM_point_state*>(OM_deep_copy_object(state, p)));
    // The record is included before it is applied, and the time stamp is set only after both
    // succeeded.
    int c = CM_include_frec(record, true);
    if (c == 0) c = CM_apply_frec(record, true);
    if (c == 0) FREC_set_time_stamp(record);
    return c;
  });
  if (code != 0) {
    // Rolling back to the mark removes a half-built record together with its parameters; on
    // success just the mark goes and the changes stay.
    CMERR_undo_and_delete_mark(&mark, "AI_create_frec");
    return code;
  }
  UNDO_WB_delete_mark(mark, "AI_create_frec");
  if (frec) *frec = record;
  return 0;
}

int AI_point_edit_feature(Vorn::SC_section* rail, tag_t placement_face, Vorn::PDATUM_point_state* state,
                          FEATURE_RECORD* frec) {
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    AI_point_parms* p = onpath::ai_parms(frec);
    if (!p) return FEATBASE_ERR_no_record;
    // The old rail is logged for deletion only when another one, or none, takes its place. Passing
    // the current rail again must not delete it.
    if (Vorn::SC_section* old = p->ask_rail(); old && old != rail) UPDATE_log_object_to_delete(old);
    p->set_rail(rail);
    p->set_placement_face(placement_face);
    // Passing the state already held is harmless; a different one, or null, deletes the old state
    // first.
    p->set_point_state(state);
    // Editing stores inputs and logs the record; the geometry is not rebuilt in this function.
    UPDATE_log_object_to_update(frec);
    return 0;
  });
}

// The predicate limits the search to records with intersection point parameters, so other features
// that refer to the same object do not match.
FEATURE_RECORD* AI_point_ask_frec_of_component(tag_t tag) {
  return onpath::referencing_feature(tag, [](FEATURE_RECORD* r) { return onpath::ai_parms(r) != nullptr; });
}

bool IsFrecIntersectionPoint(FEATURE_RECORD* frec) { return onpath::ai_parms(frec) != nullptr; }

}  // extern "C"
