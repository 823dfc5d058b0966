// The older offset-curve-on-face builder: options, sections and offsets kept
// in the builder and in the run record, the handle points, the previews and
// the commit.

#include "legacy/aocs/aocs_builder.h"

#include <cstddef>
#include <cstdio>
#include <new>
#include <vector>

#include "curves/derived/remove_parms/remove_parms.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/uicomp_list.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/registration_kit.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vorn/OCF_feature_parms.h"
#include "vxengine/vx.h"

namespace Vorn {

// Keeps the options, sections and offsets of offset curves on faces in two places: the builder's
// own attributes and appl_data, the run record passed to the OCF calls. Option setters that
// concern the computation write both, and the sync functions turn sections and list items into
// data sets and results. InitCreate starts from defaults or lets convert_frec_to_builder read a
// feature into the record and copy it to the attributes. States tell what is pending: 1 is set
// after a change, 3 after a failed check, and data sets in state 2 are passed over.
// validate_nothrow syncs the list and tests these states; commit_feature creates or updates the
// feature from the record.
int AOCS_builderClassId = 0;
int& AOCS_builder::ThisClassId = AOCS_builderClassId;
OM::AttributeId AOCS_builder::dist_toleranceAttId, AOCS_builder::ang_toleranceAttId,
    AOCS_builder::face_collectorAttId, AOCS_builder::strings_listAttId, AOCS_builder::appl_dataAttId,
    AOCS_builder::offset_methodAttId, AOCS_builder::trim_methodAttId, AOCS_builder::extend_methodAttId,
    AOCS_builder::cross_boundariesAttId, AOCS_builder::spanning_optionAttId, AOCS_builder::out_quintic_typeAttId,
    AOCS_builder::associative_outputAttId;

namespace aocs_builder_definitions {

constexpr const char* kSource = "aocs_builder_definitions";

// A section tag through the class check: null for tag 0; another class raises.
SC_section* checked_section(unsigned int tag) {
  if (tag == NULL_TAG) return nullptr;
  return OM::TagToPointer<SC_section>(tag);
}

// The same check only at a checking level above 0.
SC_section* section_of_tag(unsigned int tag) {
  if (tag == NULL_TAG) return nullptr;
  if (MACH__checking_level > 0) OM_check_tag_class(tag, SC_sectionClassId, kSource);
  return OM::TagAs<SC_section>(tag);
}

bool usable(SC_section* section) { return section != nullptr && !SC_section_is_empty(section); }

tag_t tag_of(const OM::Object* object) { return object ? OM_ask_object_tag(object) : NULL_TAG; }

// Deletes a list or collector when no top-level object references it.
void delete_if_unreferenced(tag_t tag, bool list) {
  OM::Object* object = TAG_ask_pointer_of_tag(tag);
  // A list or collector that something else still references is left alone, as is a tag without an
  // object.
  if (object == nullptr || OM_count_referencing_top_objects(object, OM::ObjectClassId) != 0) return;
  if (list && OM_is_subclass(object->GetClassId(), UICOMPJA_listClassId))
    UICOMPJA_delete_list(static_cast<UICOMPJA_list*>(object));
  else
    OM_delete_object(object);
}

void mark_for_recompute(OCF_appl_data_s* record) {
  if (record == nullptr || record->data_sets == nullptr) return;
  // Results are marked in data sets of state 0; a set in another state keeps the states of its
  // results.
  for (OCF_data_set_s* set : *record->data_sets)
    if (set && set->state == 0)
      for (OCF_result_curves_s* r : set->results)
        if (r) r->state = 1;
}

void show_code(int code) { mtStatusArea(ERROR_decode(code)); }

void show_section_problem(int position, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "Section%d%s", position, what);
  mtStatusArea(text);
}

// The side of a new data set: reversed at the first projected curve that
// has no face on the current side.
void choose_side(OCF_appl_data_s* record, OCF_data_set_s* set) {
  if (set->section == nullptr || record->face_data == nullptr || set->projection == nullptr) return;
  // Side 1 reads the first face array, another side the second. With side 1 and faces {12, 0, 15},
  // the 0 at index 1 turns the side to -1 and ends the search; the opposite side is not tested in
  // turn.
  const int* faces = set->projection->faces[set->side == 1 ? 0 : 1];
  if (faces == nullptr) return;
  for (int i = 0; i < set->projection->count; ++i)
    if (faces[i] == 0) {
      set->side = -set->side;
      return;
    }
}

OCF_data_set_s* find_or_add_data_set(OCF_appl_data_s* record, SC_section* section, bool* added) {
  if (added) *added = false;
  // Data sets are told apart by section pointer, so one section has one set however many offsets
  // it carries.
  for (OCF_data_set_s* set : *record->data_sets)
    if (set && set->section == section) return set;
  OCF_data_set_s* set = OCF_create_data_set();
  set->section = section;
  record->data_sets->push_back(set);
  if (added) *added = true;
  return set;
}

OCF_result_curves_s* find_or_add_offset(OCF_data_set_s* set, EXP_expression* expression) {
  OCF_result_curves_s* found = nullptr;
  // Results are matched by expression pointer within the set, so two items with the same
  // expression share one result.
  for (OCF_result_curves_s* r : set->results)
    if (r && r->expression == expression) {
      found = r;
      break;
    }
  if (found == nullptr) {
    found = OCF_create_result_curves();
    found->expression = expression;
    set->results.push_back(found);
  }
  if (expression != nullptr) {
    // Value and text are refreshed for a result that already existed too, which carries an edited
    // expression into the record. The state is left alone here; sync_offset_exp_data sets it to 1
    // itself.
    found->distance = EXP_ask_value_of_exp(expression);
    const char* text = EXP_ask_exp_str_of_exp(expression);
    SM_free(found->expression_text);
    // The result owns its text, so the old copy is freed before the new one replaces it. A null
    // text is stored as an empty string.
    found->expression_text = SM_string_copy(text ? text : "");
  }
  return found;
}

int position_of(const OCF_appl_data_s* record, const OCF_data_set_s* set) {
  for (size_t i = 0; i < record->data_sets->size(); ++i)
    if ((*record->data_sets)[i] == set) return static_cast<int>(i) + 1;
  // Positions count from 1 for the messages shown to the user, so 0 is free to mean that the set
  // is not in the record.
  return 0;
}

}  // namespace aocs_builder_definitions

namespace abd = aocs_builder_definitions;

OM::Object* AOCS_builder::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) AOCS_builder(memoryType, context) : nullptr;
}
size_t AOCS_builder::SizeCallback(void*) { return sizeof(AOCS_builder); }

AOCS_builder::Side& AOCS_builder::side() {
  if (m_side == nullptr) m_side = new Side;
  return *m_side;
}

OCF_data_set_s* AOCS_builder::FindOrAddDataSet(SC_section* section) {
  return abd::find_or_add_data_set(appl_data, section, nullptr);
}

AOCS_builder::Reference& AOCS_builder::ReferenceOf(OCF_data_set_s* data_set) {
  for (Reference& r : side().references)
    if (r.data_set == data_set) return r;
  // The returned reference points into a vector: a later call that adds an entry can move the
  // storage and leave it dangling.
  side().references.push_back(Reference{data_set, {0, 0, 0}, {0, 0, 0}, NULL_TAG});
  return side().references.back();
}

const AOCS_builder::Reference* AOCS_builder::AskReference(const OCF_data_set_s* data_set) const {
  // Asking does not create the side data. The pointer returned below holds until the next
  // reference is added.
  if (m_side == nullptr) return nullptr;
  for (const Reference& r : m_side->references)
    if (r.data_set == data_set) return &r;
  return nullptr;
}

int AOCS_builder::AskPreviewLabel(const OCF_result_curves_s* offset) const {
  if (m_side == nullptr) return 0;
  for (const Preview& p : m_side->previews)
    if (p.offset == offset) return p.label;
  return 0;
}

char* AOCS_builder::ask_journal_class_name() { return SM_string_copy("Features.AOCSBuilder"); }

void AOCS_builder::InitCreate(FEATURE_RECORD* record) {
  JAX_FEAT_BUILDER::init_object(CONTEXT_ask_work_part_p(), record);
  // The record must exist before the setters or the conversion run, since they write through
  // appl_data without testing it.
  appl_data = OCF_create_appl_data();
  appl_data->frec = record;
  if (record != nullptr) {
    convert_frec_to_builder(record);
    return;
  }
  int quintic = 0;
  cdUIaskoutput_quintic(0, &quintic);
  // Even a null collector makes the setter create face_data, which is_input_valid requires.
  set_face_collector(nullptr);
  set_offset_strings_list(UICOMPJA_listFactory::object(nullptr));
  set_offset_method(0);
  set_trim_method(1);
  set_extend_method(1);
  set_cross_boundaries_options(0);
  set_spanning_option(0);
  set_quintic_option(quintic);
  set_dist_tolerance(TOLER_ask_distance_tol());
  set_ang_tolerance(TOLER_ask_angular_tol());
  set_associative_output(true);
}

void AOCS_builder::set_face_collector(SC_collector* collector) {
  OM_set_tag(this, face_collectorAttId, abd::tag_of(collector));
  if (appl_data->face_data == nullptr) appl_data->face_data = OCF_create_face_data();
  appl_data->face_data->face_collector = collector;
  // Marks the faces as changed.
  appl_data->face_data->sheet_state = 1;
}

SC_collector* AOCS_builder::get_face_collector() {
  return static_cast<SC_collector*>(TAG_ask_pointer_of_tag_of_class(face_collector, SC_collectorClassId));
}

void AOCS_builder::set_offset_strings_list(UICOMPJA_list* list) {
  const tag_t old = strings_list;
  OM_set_tag(this, strings_listAttId, abd::tag_of(list));
  // The items enter the record as soon as the list is set, so data sets exist before validation.
  if (list != nullptr) update_appl_data_from_list();
  // The old list is dealt with after the attribute has moved on, because the builder's own
  // reference would otherwise keep it alive. Setting the same list again deletes nothing.
  if (old != NULL_TAG && old != strings_list) abd::delete_if_unreferenced(old, true);
}

UICOMPJA_list* AOCS_builder::get_offset_strings_list() {
  return static_cast<UICOMPJA_list*>(TAG_ask_pointer_of_tag_of_class(strings_list, UICOMPJA_listClassId));
}

void AOCS_builder::set_offset_method(int method) {
  OM_set_int(this, offset_methodAttId, method);
  appl_data->offset_method = method;
  abd::mark_for_recompute(appl_data);
}
int AOCS_builder::get_offset_method() { return offset_method; }

void AOCS_builder::SetTrimMethod(int method) {
  // The field is written directly below, so the object has to be logged first, unless that has
  // already happened.
  if ((GetOmFlags() & OM::ObjectFlagLogged) == 0) OM__log(this);
  trim_method = method;
}

void AOCS_builder::SetExtendMethod(int method) {
  if ((GetOmFlags() & OM::ObjectFlagLogged) == 0) OM__log(this);
  extend_method = method;
}

void AOCS_builder::set_trim_method(int method) {
  SetTrimMethod(method);
  appl_data->trim_method = method;
  abd::mark_for_recompute(appl_data);
}

void AOCS_builder::set_extend_method(int method) {
  SetExtendMethod(method);
  appl_data->extend_method = method;
  abd::mark_for_recompute(appl_data);
}

void AOCS_builder::set_cross_boundaries_options(int option) {
  OM_set_int(this, cross_boundariesAttId, option);
  appl_data->cross_boundaries = option != 0;
  abd::mark_for_recompute(appl_data);
}
int AOCS_builder::get_cross_boundaries_options() { return cross_boundaries; }

void AOCS_builder::set_spanning_option(int option) {
  OM_set_int(this, spanning_optionAttId, option);
  // The record uses 2 for on and 0 for off, while the attribute keeps the option as given;
  // convert_frec_to_builder turns 2 back into 1.
  appl_data->spanning_option = option != 0 ? 2 : 0;
  abd::mark_for_recompute(appl_data);
}
int AOCS_builder::get_spanning_option() { return spanning_option; }

void AOCS_builder::set_quintic_option(int option) {
  OM_set_int(this, out_quintic_typeAttId, option);
  appl_data->out_quintic_type = option;
  abd::mark_for_recompute(appl_data);
}
int AOCS_builder::get_quintic_option() { return out_quintic_type; }

void AOCS_builder::set_dist_tolerance(double tolerance) {
  // The attribute must be written first, because update_section_tolerances reads it in the loop
  // below.
  OM_set_real(this, dist_toleranceAttId, tolerance);
  appl_data->distance_tol = tolerance;
  appl_data->string_tol = tolerance;
  if (appl_data->face_data != nullptr) appl_data->face_data->sheet_state = 1;
  // Copy the list: syncing may add nothing, but the loop must not follow it.
  const std::vector<OCF_data_set_s*> sets(*appl_data->data_sets);
  for (OCF_data_set_s* set : sets) {
    if (set == nullptr || set->state == 2 || set->section == nullptr) continue;
    const tag_t tag = OM_ask_object_tag(set->section);
    // The section is evaluated with the new tolerance before sync_section_data checks it against
    // the faces and takes its reference point.
    update_section_tolerances(tag);
    sync_section_data(tag);
  }
}
double AOCS_builder::get_dist_tolerance() { return dist_tolerance; }

void AOCS_builder::set_ang_tolerance(double tolerance) {
  OM_set_real(this, ang_toleranceAttId, tolerance);
  appl_data->angle_tol = tolerance;
  if (appl_data->face_data != nullptr) appl_data->face_data->sheet_state = 1;
}
double AOCS_builder::get_ang_tolerance() { return ang_tolerance; }

void AOCS_builder::set_associative_output(bool associative) {
  // The record has no counterpart for this option; commit_feature reads the attribute.
  OM_set_logical(this, associative_outputAttId, associative);
}
bool AOCS_builder::get_associative_output() { return associative_output != 0; }

OCF_appl_data_s* AOCS_builder::get_appl_data() { return appl_data; }

int AOCS_builder::convert_frec_to_builder(FEATURE_RECORD* record) {
  auto* parms = static_cast<OCF_feature_parms*>(FREC_ask_parms_of_frec(record));
  // A feature without parameters returns 0 and leaves record and attributes as they were.
  if (parms == nullptr) return 0;
  // Evaluation is asked for in mode 2 and for a feature that is not suppressed.
  const bool evaluate = !SUP_ask_suppress_frec(record) && get_mode() == 2;
  if (const int code = parms->read_parms(evaluate, appl_data)) return code;
  // A stored trim method of 1 becomes 2 before it is copied to the attribute, so record and
  // builder agree.
  if (appl_data->trim_method == 1) appl_data->trim_method = 2;
  if (get_mode() == 2)
    if (const int code = parms->split_sections(appl_data, 2)) return code;
  OM_set_tag(this, face_collectorAttId, abd::tag_of(appl_data->face_data ? appl_data->face_data->face_collector : nullptr));
  UICOMPJA_list* list = UICOMPJA_listFactory::object(nullptr);
  // The loop runs over a copy because sync_section_data can append to the record's vector, which
  // would invalidate the iterators.
  const std::vector<OCF_data_set_s*> sets(*appl_data->data_sets);
  for (OCF_data_set_s* set : sets) {
    if (set == nullptr) continue;
    if (set->section) sync_section_data(OM_ask_object_tag(set->section));
    UICOMPJA_sdlist_section_item* first = nullptr;
    int index = 0;
    for (OCF_result_curves_s* r : set->results) {
      if (r == nullptr) continue;
      UICOMPJA_sdlist_section_item* item =
          UICOMPJA_sdlist_section_itemFactory::exp(nullptr, set->section, r->expression, index);
      // The first item of a data set leads and the later ones link to it: three results give
      // indices 0, 1 and 2, and items 1 and 2 point to item 0. Null results use up no index.
      if (index > 0) item->SetFirstItem(first);
      else first = item;
      // A direction of -1 becomes false and others true, the same reading
      // SynchronizeCurveFlipDirection uses on the way back.
      item->SetDirection(r->direction != -1);
      list->Append(item);
      ++index;
    }
  }
  // The attribute is set directly, since set_offset_strings_list would sync the list back into the
  // record it was just built from.
  OM_set_tag(this, strings_listAttId, abd::tag_of(list));
  OM_set_int(this, offset_methodAttId, appl_data->offset_method);
  SetTrimMethod(appl_data->trim_method);
  SetExtendMethod(appl_data->extend_method);
  OM_set_int(this, cross_boundariesAttId, appl_data->cross_boundaries ? 1 : 0);
  OM_set_int(this, spanning_optionAttId, appl_data->spanning_option == 2 ? 1 : 0);
  OM_set_int(this, out_quintic_typeAttId, appl_data->out_quintic_type);
  OM_set_real(this, dist_toleranceAttId, appl_data->distance_tol);
  OM_set_real(this, ang_toleranceAttId, appl_data->angle_tol);
  set_associative_output(true);
  return 0;
}

void AOCS_builder::sync_section_data(unsigned int tag) {
  SC_section* section = abd::checked_section(tag);
  if (!abd::usable(section)) return;
  bool added = false;
  OCF_data_set_s* set = abd::find_or_add_data_set(appl_data, section, &added);
  const int mode = get_mode();
  // Mode 1 skips the loop and face checks and takes the reference without face data.
  if (mode != 1) {
    const int n = abd::position_of(appl_data, set);
    if (SC_section_ask_num_loops(section) != 1) {
      // State 3 makes is_input_valid return false until a later sync passes. For the first data
      // set the message starts with "Section1".
      set->state = 3;
      abd::show_section_problem(n, " is composed of multiple loops");
      return;
    }
    if (!OCF_check_string_for_overlap(appl_data, set, false, nullptr)) {
      set->state = 3;
      abd::show_section_problem(n, " does not lie on selected set of faces");
      return;
    }
    // The side is chosen for a newly added set alone, so a side the user has flipped survives
    // later syncs.
    if (added) abd::choose_side(appl_data, set);
  }
  Reference* ref = &ReferenceOf(set);
  section_ask_reference(section, mode == 1 ? nullptr : appl_data->face_data, appl_data->distance_tol, set->side,
                        true, nullptr, ref->point, ref->vector);
  if (mode != 1) {
    double parameter = 0.0, nearest[3] = {0, 0, 0};
    // Cleared first, so that no curve from an earlier sync remains if the search finds none.
    // Parameter and nearest point are not kept.
    ref->nearest_curve = NULL_TAG;
    OCF_section_curve_close_to_pt(section, ref->point, &ref->nearest_curve, &parameter, nearest);
  }
  // A set that failed before also returns to 1 once it has passed the checks.
  set->state = 1;
}

void AOCS_builder::update_section_tolerances(unsigned int tag) {
  SC_section* section = abd::section_of_tag(tag);
  if (section == nullptr) return;
  double distance = 0, chaining = 0, angle = 0;
  SC_section_ask_tolerances(section, &distance, &chaining, &angle);
  // The chaining tolerance is 0.95 of the distance tolerance, so 0.01 gives 0.0095. The section
  // keeps its own angle tolerance.
  SC_section_set_tolerances(section, dist_tolerance, 0.95 * dist_tolerance, angle);
  if (SC_section_is_empty(section) || get_mode() == 1) return;
  // A failed evaluation is shown in the status area and does not stop the caller.
  if (const int code = SC_section_evaluate(section)) abd::show_code(code);
}

void AOCS_builder::sync_offset_exp_data(unsigned int tag, EXP_expression* expression) {
  SC_section* section = abd::section_of_tag(tag);
  if (section == nullptr) return;
  OCF_data_set_s* set = abd::find_or_add_data_set(appl_data, section, nullptr);
  // Marked even when the value is unchanged, unlike the lookup through
  // GetDataSetAndResultCurveForItem, which leaves the state alone.
  abd::find_or_add_offset(set, expression)->state = 1;
}

void AOCS_builder::GetDataSetAndResultCurveForItem(UICOMPJA_sdlist_section_item* item, OCF_data_set_s** data_set,
                                                   OCF_result_curves_s** offset) {
  if (item == nullptr) return;
  OCF_data_set_s* set = abd::find_or_add_data_set(appl_data, item->GetSection(), nullptr);
  if (data_set) *data_set = set;
  if (set != nullptr && offset != nullptr) *offset = abd::find_or_add_offset(set, item->GetExp());
}

void AOCS_builder::SynchronizeCurveFlipDirection(UICOMPJA_sdlist_section_item* item, OCF_result_curves_s* offset) {
  if (item == nullptr || offset == nullptr) return;
  const bool flag = item->GetDirection();
  // Acts on a disagreement alone: flag true with -1 gives 1, flag true with 1 changes nothing.
  // Repeated syncs therefore do not flip back and forth or mark results needlessly.
  if ((flag && offset->direction == -1) || (!flag && offset->direction == 1)) {
    offset->direction = -offset->direction;
    offset->state = 1;
  }
}

void AOCS_builder::update_appl_data_from_list() {
  UICOMPJA_list* list = get_offset_strings_list();
  if (list == nullptr) return;
  for (int i = 0; i < list->GetNumberOfItems(); ++i) {
    UICOMPJA_sdlist_section_item* item = list->GetItem(i);
    // Items without a usable section are skipped. The loop adds and refreshes but removes nothing,
    // so a data set whose item has left the list stays in the record.
    if (item == nullptr || !abd::usable(item->GetSection())) continue;
    OCF_data_set_s* set = nullptr;
    OCF_result_curves_s* offset = nullptr;
    GetDataSetAndResultCurveForItem(item, &set, &offset);
    SynchronizeCurveFlipDirection(item, offset);
  }
}

double AOCS_builder::get_default_offset(UICOMPJA_sdlist_section_item* item) {
  if (item == nullptr) return OCF_ask_default_offset();
  // Asking for the default can add a data set for the item's section.
  return OCF_ask_default_offset_1(abd::find_or_add_data_set(appl_data, item->GetSection(), nullptr));
}

void AOCS_builder::flip_offset(UICOMPJA_sdlist_section_item* item) {
  OCF_data_set_s* set = nullptr;
  OCF_result_curves_s* offset = nullptr;
  GetDataSetAndResultCurveForItem(item, &set, &offset);
  if (offset == nullptr) return;
  // Turns the record's direction and leaves the item's flag as it is; a later
  // update_appl_data_from_list goes by that flag.
  offset->direction = -offset->direction;
  offset->state = 1;
}

void AOCS_builder::flip_all_offsets_of_section(unsigned int tag) {
  SC_section* section = abd::checked_section(tag);
  if (section == nullptr) return;
  OCF_data_set_s* set = abd::find_or_add_data_set(appl_data, section, nullptr);
  Reference& ref = ReferenceOf(set);
  // The handle vector is reversed together with the side, so that the two keep matching. The base
  // point and the direction of the single offsets stay, and a second call restores the first
  // state.
  Math::scale(ref.vector, -1.0, ref.vector);
  set->side = -set->side;
  set->state = 1;
}

int AOCS_builder::get_flip_dir_of_sec(unsigned int tag) {
  SC_section* section = abd::checked_section(tag);
  // A result of 0 stands for tag 0, that is, no section. For a section not yet in the record, a
  // data set is added and its initial side returned.
  if (section == nullptr) return 0;
  return abd::find_or_add_data_set(appl_data, section, nullptr)->side;
}

bool AOCS_builder::is_item_valid(UICOMPJA_sdlist_section_item* item) {
  return item != nullptr && abd::usable(item->GetSection());
}

bool AOCS_builder::is_input_valid() {
  if (appl_data->face_data == nullptr || appl_data->face_data->sheet_state == 3) return false;
  bool live = false;
  for (OCF_data_set_s* set : *appl_data->data_sets) {
    // Sets in state 2 neither count as input nor make it invalid, whatever the state of their
    // results. With no other set left the answer is false, as it is for an empty record.
    if (set == nullptr || set->state == 2) continue;
    if (set->state == 3) return false;
    live = true;
    for (OCF_result_curves_s* r : set->results)
      if (r && r->state == 3) return false;
  }
  return live;
}

void AOCS_builder::update_appl_data_from_faces() {
  if (appl_data->face_data == nullptr) return;  // nothing was selected yet
  appl_data->face_data->sheet_state = 1;
  if (get_mode() == 1) return;
  bool failed = false;
  for (OCF_data_set_s* set : *appl_data->data_sets) {
    if (set == nullptr || set->state == 2) continue;
    if (!OCF_check_string_for_overlap(appl_data, set, false, nullptr)) {
      set->state = 3;
      failed = true;
      // The remaining sets are still checked, and one message after the loop covers all the
      // failures.
      continue;
    }
    // New faces can change which side is covered, so the side is chosen again for existing sets
    // too, unlike in sync_section_data.
    abd::choose_side(appl_data, set);
    Reference* ref = &ReferenceOf(set);
    section_ask_reference(set->section, appl_data->face_data, appl_data->distance_tol, set->side, true, nullptr,
                          ref->point, ref->vector);
    double parameter = 0.0, nearest[3] = {0, 0, 0};
    ref->nearest_curve = NULL_TAG;
    OCF_section_curve_close_to_pt(set->section, ref->point, &ref->nearest_curve, &parameter, nearest);
    set->state = 1;
  }
  if (failed) mtStatusArea("Section(s) do not lie on selected set of faces");
}

void AOCS_builder::implement_destroy() {
  // Previews are taken down while m_side, which keeps their labels, still exists.
  delete_preview();
  delete m_side;
  m_side = nullptr;
  if (appl_data != nullptr) {
    // This call frees what the record holds and SM_free the record itself. The null pointer
    // afterwards keeps a second destroy from freeing it again.
    OCF_free_appl_data(appl_data);
    SM_free(appl_data);
    appl_data = nullptr;
  }
  // The tags are saved and the attributes cleared before the deletions; otherwise the builder's
  // own references could keep list and collector alive.
  const tag_t list = strings_list, collector = face_collector;
  OM_set_tag(this, strings_listAttId, NULL_TAG);
  OM_set_tag(this, face_collectorAttId, NULL_TAG);
  abd::delete_if_unreferenced(list, true);
  abd::delete_if_unreferenced(collector, false);
}

int AOCS_builder::validate_nothrow() {
  // The list is synced first, so that the last edits in the dialog are part of what is validated.
  update_appl_data_from_list();
  return is_input_valid() ? 0 : AOCS_ERR_invalid_input;
}

int AOCS_builder::commit_feature(FEATURE_RECORD** out) {
  // Editing an existing feature ends here and does not write to out.
  if (get_frec() != nullptr) return OCF_update_frec(appl_data);
  int code = OCF_create_frec(appl_data);
  if (code == 0 && appl_data->frec != nullptr) {
    FEATURE_RECORD* feature = appl_data->frec;
    if (!associative_output) {
      // Without associative output the new feature has its parameters removed, and out is left
      // unwritten; callers should not expect a feature in that case.
      code = ECP_remove_parms(1, &feature);
    } else if (out != nullptr) {
      *out = feature;
    }
  }
  // The record lets go of the feature on success and on failure alike, so the next commit does not
  // start from this one.
  appl_data->frec = nullptr;
  return code;
}

}  // namespace Vorn
