// Feature methods of the associative point, line and arc family and its
// exported queries.

#include <algorithm>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_family.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/so_sections.h"
#include "document/update.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "scribe/object_info.h"
#include "shapes/point.h"
#include "visual/display.h"
#include "vorn/ABC_feature_parms.h"

using Vorn::ABC_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Bits of the feature's algorithm version. Each makes CreateBody stricter or changes how it judges
// a point, so features with versions lacking the bit keep the milder behaviour.
constexpr int kMissingParentIsError = 0x1000;
constexpr int kDumbPointIsOutOfDate = 0x8000;
constexpr int kOutOfDateAlwaysFails = 0x10000;

// Gives 0 both for a record without parms of this family and for parms without a curve, so one
// test covers both in the callers.
tag_t CurveOf(FEATURE_RECORD* record) {
  ABC_feature_parms* p = abc_family::parms_of(record);
  return p ? p->ask_curve() : 0;
}

bool IsPoint(tag_t curve) { return RM_ask_entity_type(curve) == RM_type_point; }

// The callers pass fixed numbers as the line, which keep the raising checks apart in the error.
[[noreturn]] void RaiseParentRemoved(int line) {
  ERROR_raise("abc_method", line, ABC_ERR_parent_removed, "Parent has been removed");
}

// With the version bit set this doesn't return. Otherwise it logs a warning, and that during an
// update alone, and the caller goes on.
void ParentRemoved(FEATURE_RECORD* record, int version, int line) {
  if (version & kMissingParentIsError) RaiseParentRemoved(line);
  if (UPDATE_is_in_update()) UPDATE_log_update_warning(record, ABC_ERR_parent_removed);
}

// Brings the curve's sleep state in line with the feature's suppression: an active feature wakes
// and regenerates its curve, a suppressed one puts it to sleep.
int ApplyFeature(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  const tag_t curve = CurveOf(record);
  if (!curve) return 0;
  if (!SUP_is_feature_suppressed(record)) {
    if (RM_ask_sleep_state(curve)) CM_wake_entity(curve);
    DSS_REGEN_regen_object(curve);
    // Points are left out here because CreateBody decides about dumb points by the version.
    if (!IsPoint(curve) && RM_ask_got_dumb_state(curve)) UPDATE_log_update_warning(record, ABC_ERR_not_abc_curve);
  } else if (!RM_ask_sleep_state(curve)) {
    CM_suppress_entity(curve);
    // Reached just when the curve goes to sleep in this call; a curve already asleep is not
    // handled again.
    SUP_add_occurrences(curve);
  }
  return 0;
}

// The feature has no body, so body is set to 0 and the work is to check the solved curve. Trouble
// is reported by a raised error or a logged warning, not by the return value, which is 0 on each
// normal path.
int CreateBody(FEATURE_RECORD* record, int, int* body) {
  if (body) *body = 0;
  const tag_t curve = CurveOf(record);
  if (SUP_is_feature_actually_suppressed(record)) return 0;
  const int version = FREC_ask_algorithm_version(record);
  if (!curve) return 0;
  if (!IsPoint(curve)) {
    // The parms can't be null here, since the curve was read from them.
    ABC_feature_parms* p = abc_family::parms_of(record);
    if (((version & kOutOfDateAlwaysFails) || !p->GetOutOfDateCurveFrecNotFailed()) &&
        RM_ask_out_of_date_state(curve)) {
      // The solver's own code is raised first, as it says more than the general parent error that
      // follows when there is none.
      if (int code = SO_ask_update_error_code(curve)) ERROR_raise("abc_method", 945, code, "Could not be solved");
      RaiseParentRemoved(965);
    }
    if (!SO_is_so(curve) || SO_ask_parent_status(curve) != 4) ParentRemoved(record, version, 971);
    // Reached also after ParentRemoved has merely warned, so a solver error still fails the
    // feature.
    if (int code = SO_ask_update_error_code(curve)) ERROR_raise("abc_method", 988, code, "Could not be solved");
    return 0;
  }
  // An out-of-date point counts for every version, a dumb one just with bit 0x8000. A dumb point
  // under version 0x8000 ends in a warning during an update, while 0x9000 also has bit 0x1000 and
  // raises.
  if (RM_is_entity(curve) &&
      (RM_ask_out_of_date_state(curve) || ((version & kDumbPointIsOutOfDate) && RM_ask_got_dumb_state(curve)))) {
    if (version & kDumbPointIsOutOfDate) {
      int n = 0;
      Vorn::PoolArray<FEATURE_RECORD*> owners;
      // Another feature that refers to the same point may have acknowledged it as dumb; then the
      // point is accepted without any message, even when it is out of date.
      FREC_ask_referencing_frecs_of_object(TAG_ask_pointer_of_tag(curve), &n, owners.out());
      bool acknowledged = false;
      for (int i = 0; i < n && !acknowledged; ++i)
        if (owners[i] != record)
          if (Vorn::FEATURE_PARMS* op = FREC_ask_parms(owners[i])) acknowledged = op->is_extract_acknowledged_dumb();
      if (acknowledged) return 0;
    }
    ParentRemoved(record, version, 999);
  }
  return 0;
}

// The name is a new SM_alloc buffer handed to the caller. A missing curve, like any type other
// than point or arc, gives LINE.
int AskName(FEATURE_RECORD* record, char** name) {
  if (!name) return 0;
  const tag_t curve = CurveOf(record);
  const int type = curve ? RM_ask_entity_type(curve) : RM_type_line;
  const char* text = type == RM_type_point ? "POINT" : type == RM_type_arc ? "ARC" : "LINE";
  *name = static_cast<char*>(SM_alloc(std::strlen(text) + 1));
  std::strcpy(*name, text);
  return 0;
}

// Clearing the curve after logging it makes CurveOf return 0, so the other methods and a second
// delete find nothing to act on.
int Delete(FEATURE_RECORD* record) {
  ABC_feature_parms* p = abc_family::parms_of(record);
  if (!p) return 0;
  if (tag_t curve = p->ask_curve()) UPDATE_log_entity_to_delete(curve);
  p->set_curve(0);
  return 0;
}

// A section or collector asked for its own delete links is then in the set
// when it is to be deleted.
bool Claims(tag_t object, bool flag, Vorn::OM::Set* set) {
  // Parents without a section or collector arrive here as 0 and claim nothing.
  if (!object) return false;
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  // The object's own link processing must run before the membership test, because it may be what
  // puts the object into the set. An object of another kind is just looked up.
  if (auto* section = dynamic_cast<Vorn::SC_section*>(o)) SC_section_process_delete_links(section, flag, set);
  else if (auto* collector = dynamic_cast<Vorn::SC_collector*>(o))
    SC_collector_process_delete_links(collector, flag, set);
  else if (auto* r = dynamic_cast<FEATURE_RECORD*>(o)) FMI_invoke_process_delete_links(r, flag, set);
  return OM_is_member_of_set(set, object);
}

// The tags are copied into the vector, so the result doesn't depend on the local array that
// received them.
std::vector<tag_t> Parents(tag_t curve, int kind) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  SO_ask_parent_tags(curve, kind, &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

// Adds the record to the set when something it depends on is being deleted. Sections and
// collectors are asked to process their links first; the parents of the last loop are merely
// looked up.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* set) {
  const tag_t curve = CurveOf(record);
  // A record already in the set needs no further work, which also stops a chain of delete links
  // that leads back to it.
  if (OM_is_member_of_set(set, record->GetTag()) || !curve) return 0;
  // A point where a curve meets a face: its own collector, then the
  // sections of its parents, decide.
  if (SO_is_subclass(curve, Vorn::POINT_surface_curve_parmsClassId)) {
    bool found = false;
    if (const tag_t collector = SO_ask_collector_of_so(curve)) {
      found = true;
      // No return here: the sections below are still asked, since asking them may add to the set
      // as well.
      if (Claims(collector, flag, set)) OM_insert_into_set(set, record);
    }
    for (tag_t parent : Parents(curve, 144)) {
      const tag_t section = SO_ask_section_of_so(parent);
      if (!section) continue;
      found = true;
      if (Claims(section, flag, set)) {
        OM_insert_into_set(set, record);
        break;
      }
    }
    // Once a collector or section was found its answer is final, and the general parent rules
    // below are skipped even when nothing was claimed.
    if (found) return 0;
  }
  if (!SO_is_so(curve)) return 0;
  for (tag_t parent : Parents(curve, 144)) {
    // The collector is asked just when the section makes no claim, so its links may stay
    // unprocessed.
    if (Claims(SO_ask_section_of_so(parent), flag, set) || Claims(SO_ask_collector_of_so(parent), flag, set)) {
      OM_insert_into_set(set, record);
      return 0;
    }
  }
  for (tag_t parent : Parents(curve, 272))
    if (OM_is_member_of_set(set, parent)) {
      OM_insert_into_set(set, record);
      return 0;
    }
  return 0;
}

// Puts the curve itself and its parents into the set. The mode selects which kind of parents is
// asked for, with mode 3 apart from the rest.
int AskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  const tag_t curve = CurveOf(record);
  if (!curve || !SO_is_so(curve)) return 0;
  OM_insert_into_tag_set(set, curve);
  std::vector<tag_t> copies;
  // Projected copies held by the constraints are collected so that the loop below can leave them
  // out of the reported parents. Without a definition the list stays empty and all parents are
  // reported.
  if (Vorn::CURVE_ABC_parms* def = abc_family::definition_of(curve))
    for (int i = 0; i < def->ConstraintCount(); ++i)
      if (tag_t c = def->GetConstraint(i)->GetProjectedObject()) copies.push_back(c);
  for (tag_t parent : Parents(curve, mode == 3 ? 20 : 24))
    if (std::find(copies.begin(), copies.end(), parent) == copies.end()) OM_insert_into_tag_set(set, parent);
  return 0;
}

int Highlight(FEATURE_RECORD* record, bool on) {
  if (tag_t curve = CurveOf(record)) on ? DSS_HILT_highlight_object(curve) : DSS_HILT_unhighlight_object(curve);
  return 0;
}

int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  ABC_feature_parms* p = abc_family::parms_of(record);
  if (!p) return 0;
  const tag_t curve = p->ask_curve();
  // A wrong update option is reported in place of the parms' own check, which then doesn't run.
  if (SO_is_so(curve) && SO_ask_update_option(curve) != 1)
    OM_check_message_with_severity(control, p, Vorn::OM::AttributeId(), 5,
                                   "point of object %p of class %s is of invalid SO update option",
                                   static_cast<void*>(p), OM_ask_class_name(p->GetClassId()));
  else
    p->Check(control);
  // The status word of the control: the highest severity written to it.
  int status = 0;
  // Covers every message in the control, including those present before this call. Severities 2
  // and 5 give status 5; no control or no messages gives 0.
  if (control)
    for (const Vorn::OM::OM_check_message_s& m : control->messages) status = std::max(status, m.severity);
  return status;
}

}  // namespace

extern "C" {

// Registers the callbacks under the class id of the feature parms, which is how a feature record
// finds its way to the functions above.
int ABC_init_method(void) {
  const int c = ABC_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, ApplyFeature);
  FMI_set_create_body(c, CreateBody);
  FMI_set_ask_name(c, AskName);
  FMI_set_delete(c, Delete);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_highlight(c, Highlight);
  FMI_set_copy(c, abc_family::copy_feature);
  FMI_set_ui_parents(c, abc_family::ui_parents);
  FMI_set_ask_exps(c, abc_family::ask_expressions);
  FMI_set_transform_geometry(c, abc_family::transform_geometry);
  FMI_set_part_convert(c, abc_family::part_convert);
  FMI_set_check(c, Check);
  FMA_set_without_kv_tag(c, true);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_use_new_recreate(c, false);
  // Unlike the calls above, this one isn't tied to the class id: it sets the solver for the curve
  // class as a whole.
  CURVE_ABC_set_solver(ABC_get_solved_geom);
  return 0;
}

bool ABC_is_abc_parms(int class_id) { return OM_is_subclass(class_id, ABC_feature_parms::ThisClassId); }

bool ABC_is_abc_frec(FEATURE_RECORD* record) { return abc_family::parms_of(record) != nullptr; }

// Takes the first record of the entity that has both a time stamp and parms of this family;
// records without a time stamp are passed over.
FEATURE_RECORD* ABC_ask_frec_of_eid(tag_t entity) {
  return FREC_ask_first_frec_of_entity(entity, [](FEATURE_RECORD* r, tag_t) {
    return FREC_ask_time_stamp(r) != FREC_no_time_stamp && abc_family::parms_of(r) != nullptr;
  });
}

// The record is written on failure too, as null, so callers needn't preset it.
bool ABC_is_abc_curve(tag_t entity, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = ABC_ask_frec_of_eid(entity);
  if (record) *record = r;
  return r != nullptr;
}

tag_t ABC_ask_curve(FEATURE_RECORD* record) { return CurveOf(record); }

void ABC_inquire_curve(FEATURE_RECORD* record) {
  const tag_t curve = CurveOf(record);
  const int type = curve ? RM_ask_entity_type(curve) : -1;
  // A missing curve has type -1 and drops out here with the types outside this family.
  if (type != RM_type_point && type != RM_type_line && type != RM_type_arc) return;
  JAUTL_OBJECT_INFO_list_type_info(curve, type, RM_ask_entity_subtype(curve));
}

}  // extern "C"
