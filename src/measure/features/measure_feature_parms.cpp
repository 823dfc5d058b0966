// The measurement parameter base: its expressions, feedback settings,
// extraction answers, delayed update, no-history mode and annotation place.

#include <cstdio>
#include <vector>

#include "document/exp.h"
#include "document/exp_measure.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "instances/prom.h"
#include "measure/measure_feature.h"
#include "measure/measure_utils.h"
#include "shapes/ip.h"
#include "shapes/measure_so.h"
#include "shapes/point.h"
#include "vorn/MEASURE_FEATURE_PARMS.h"

namespace Vorn {

namespace {

constexpr const char* kSource = "measure_feature_parms";

// The parameters hold no pointer to their feature; it is found through object ownership. Callers
// test for null, which covers parameters that no feature record owns.
FEATURE_RECORD* OwnerOf(MEASURE_FEATURE_PARMS* p) { return OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(p)); }

// The feature's measure smart objects, once each.
std::vector<tag_t> SosOf(MEASURE_FEATURE_PARMS* p) {
  std::vector<tag_t> out;
  int n = 0;
  PoolArray<unsigned> sos;
  // The path goes out to the owning record and comes back through ParmsOf to ask_exps on this
  // object. Parameters without an owner therefore give an empty list, even if they hold
  // expressions.
  if (FEATURE_RECORD* record = OwnerOf(p)) MEASURE__ask_so_of_frec(record, &n, sos.out());
  for (int i = 0; i < n; ++i) out.push_back(sos[i]);
  return out;
}

// A set's members as tags; the set is deleted.
std::vector<tag_t> Drain(OM::Set* set) {
  // Takes over the set, so the caller's pointer must not be used afterwards. The tags are copied
  // out before the deletion, and a null set gives an empty list.
  std::vector<tag_t> out;
  if (!set) return out;
  int n = 0;
  PoolArray<tag_t> tags;
  OM_flatten_tag_set(set, &n, tags.out());
  for (int i = 0; i < n; ++i) out.push_back(tags[i]);
  OM_delete_object(set);
  return out;
}

// The two lists run in parallel: xforms[i] belongs to objects[i], and 0 there means the object has
// no transform.
struct SoObjects {
  std::vector<tag_t> objects, xforms;
};

SoObjects ObjectsOfSo(tag_t so) {
  SoObjects out;
  int n = 0;
  PoolArray<tag_t> objects, xforms;
  // A failed query looks the same as a smart object that measures nothing: both lists are empty,
  // and loops over them do no work.
  if (MEASURE_ask_so_objects(so, &n, objects.out(), xforms.out()) != 0) return out;
  for (int i = 0; i < n; ++i) {
    out.objects.push_back(objects[i]);
    out.xforms.push_back(xforms[i]);
  }
  return out;
}

bool GotDumb(tag_t t) { return RM_ask_got_dumb_state(t) != 0; }

// One defining object of a measure breaks the extraction link. One part
// here: no object lies in another part, so the inter-part tests of an
// extraction answer no, and occurrences are never extracted.
bool DumbObject(tag_t so, tag_t object) {
  // A zero tag stands for a measured object that is missing, which already breaks the link; the
  // queries below need a real tag.
  if (!object) return true;
  const bool smart = SO_is_so(object);
  // Either status bit is enough: a status of 0x2, 0x10 or 0x12 breaks the link, while 0x4 alone
  // does not.
  if (smart && (GotDumb(object) || (SO_ask_parent_status(object) & (0x10 | 0x2)))) return true;
  // Objects that are not smart are judged by their condemned state instead, and a condemned
  // promotion is exempt.
  if (!smart && RM_is_entity(object) && RM_ask_condemned_state(object) && !PROM_is_object_a_promotion(object))
    return true;
  if (smart && TAG_ask_tag_loaded(object) && GotDumb(object)) return true;
  return false;
}

}  // namespace

char* MEASURE_FEATURE_PARMS::ask_journal_class_name() { return SM_string_copy("Measure"); }
char* MEASURE_FEATURE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Measure"); }
bool MEASURE_FEATURE_PARMS::AllowEditInNoHistory() { return true; }
bool MEASURE_FEATURE_PARMS::is_extraction() { return GetExtractionFlag(); }
bool MEASURE_FEATURE_PARMS::GetExtractionFlag() const { return extractionFlag != 0; }
// The write goes through the object model by attribute id, while GetExtractionFlag reads the
// member directly.
void MEASURE_FEATURE_PARMS::SetExtractionFlag(bool flag) {
  OM_set_logical(this, extractionFlagAttId, flag);
}

void MEASURE_FEATURE_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 2; }

// The result is a new SM_ array that the caller frees, in the order of the stored array. Slots may
// be null, so users of the list must test them; a length of zero or less gives 0 and a null array.
void MEASURE_FEATURE_PARMS::ask_exps(int* count, EXP_expression*** exps) {
  *count = OM_vask_array_length(this, measure_expsAttId);
  *exps = nullptr;
  if (*count <= 0) {
    *count = 0;
    return;
  }
  *exps = static_cast<EXP_expression**>(SM_alloc(*count * sizeof(EXP_expression*)));
  for (int i = 0; i < *count; ++i) (*exps)[i] = OM::AskPointerElemAs<EXP_expression>(this, measure_expsAttId, i);
}

void MEASURE_FEATURE_PARMS::set_exps(int count, EXP_expression** exps) {
  // The length is set first so that each slot exists before it is written. Going from three
  // expressions to one drops the last two, and a count of 0 empties the array without reading
  // exps.
  OM_vset_array_length(this, measure_expsAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_pointer_elem(this, measure_expsAttId, i, exps[i]);
}

// Works on a copy of the list and skips null slots. An edit that returns a nonzero code is raised
// with the variable name of the expression concerned.
void MEASURE_FEATURE_PARMS::update_exp() {
  int n = 0;
  PoolArray<EXP_expression*> exps;
  ask_exps(&n, exps.out());
  for (int i = 0; i < n; ++i) {
    EXP_expression* e = exps[i];
    if (!e) continue;
    // The rule is its formula: evaluated again over the measures it reads.
    const int code = EXP_edit_exp(0, e, e->GetRHS());
    if (code) ERROR_raise(kSource, __LINE__, code, "failed to ask KBL value %s", e->GetVarName());
  }
}

void MEASURE_FEATURE_PARMS::ask_exp_name(int, char** name) {
  *name = nullptr;
  // Asking through the record's registered name callback lets a class with its own callback supply
  // its own name. Without an owner the name stays null, which AskExpressions turns into an empty
  // string.
  if (FEATURE_RECORD* record = OwnerOf(this)) FMI_invoke_ask_name(record, name);
}

void MEASURE_FEATURE_PARMS::ask_feedback_attributes(double leader[3], double dimension[3], double* size,
                                                    int* style, int* box, int* text, int* line) {
  for (int i = 0; i < 3; ++i) {
    leader[i] = leader_location[i];
    dimension[i] = dimension_location[i];
  }
  *size = text_size;
  *style = text_style;
  *box = box_color;
  *text = text_color;
  *line = line_color;
}

// Values are stored as given, without a range check. A box color of -1 has a meaning of its own:
// AskVisualTagPositioning then declines to place the tag.
void MEASURE_FEATURE_PARMS::set_feedback_attributes(const double leader[3], const double dimension[3], double size,
                                                    int style, int box, int text, int line) {
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, dimension_locationAttId, i, dimension[i]);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, leader_locationAttId, i, leader[i]);
  OM_set_real(this, text_sizeAttId, size);
  OM_set_int(this, text_styleAttId, style);
  OM_set_int(this, box_colorAttId, box);
  OM_set_int(this, text_colorAttId, text);
  OM_set_int(this, line_colorAttId, line);
}

void MEASURE_FEATURE_PARMS::set_annotation_state(int state) { OM_set_int(this, annotation_stateAttId, state); }
void MEASURE_FEATURE_PARMS::ask_annotation_state(int* state) { *state = annotation_state; }

// Adds to the set made by the base class and hands it to the caller, who must delete it.
OM::Set* MEASURE_FEATURE_PARMS::ask_extract_sources() {
  OM::Set* set = FEATURE_PARMS::ask_extract_sources();
  for (tag_t so : SosOf(this)) {
    const SoObjects d = ObjectsOfSo(so);
    for (size_t i = 0; i < d.objects.size(); ++i) {
      tag_t object = d.objects[i];
      // Only a smart object with a transform is replaced by its defining entity. If A is smart,
      // has a transform and is defined by E, and B has no transform, the set receives E and B.
      // When no defining entity is found, the object itself is used.
      if (d.xforms[i] && SO_is_so(object))
        if (const tag_t defining = IP_ask_defining_entity_of_so(object)) object = defining;
      if (object) OM_insert_into_tag_set(set, object);
    }
  }
  return set;
}

// The caller owns the returned set; in this code it goes to Drain, which deletes it. Zero
// transforms are left out, so an empty set means that neither the base class nor the measured
// objects supplied one.
OM::Set* MEASURE_FEATURE_PARMS::ask_extract_xforms() {
  OM::Set* set = FEATURE_PARMS::ask_extract_xforms();
  for (tag_t so : SosOf(this)) {
    if (!SO_is_so(so)) continue;
    for (tag_t x : ObjectsOfSo(so).xforms)
      if (x) OM_insert_into_tag_set(set, x);
  }
  return set;
}

// One broken link is enough to make the whole extraction dumb. A feature without smart objects is
// not dumb, as there is nothing to break.
bool MEASURE_FEATURE_PARMS::is_extract_dumb() {
  for (tag_t so : SosOf(this)) {
    if (!SO_is_so(so) || RM_ask_out_of_date_state(so)) return true;
    // The loop binds to a member of a temporary, which keeps the whole temporary alive until the
    // loop ends.
    for (tag_t object : ObjectsOfSo(so).objects) {
      if (DumbObject(so, object)) return true;
      // An intact occurrence still counts as broken when its component holds no solids to measure.
      if (OCC_is_occurrence(object) && !MEASURE__any_solids_in_component(object, true)) return true;
    }
  }
  return false;
}

bool MEASURE_FEATURE_PARMS::is_extract_inactive(int* reason) {
  *reason = 0;
  if (is_extract_dumb()) return false;
  // One part: a transform is never inactive.
  Drain(ask_extract_xforms());
  return false;
}

// A single inter-part smart object rules out delay, and a forced request rules it out before the
// smart objects are even looked up. With no smart objects the update can be delayed.
UpdateDelayedResult MEASURE_FEATURE_PARMS::is_delayable(bool forced) {
  if (forced) return UpdateDelayedResult_NotDelayable;
  for (tag_t so : SosOf(this))
    if (SO_is_an_ip_so(so, false)) return UpdateDelayedResult_NotDelayable;
  return UpdateDelayedResult_Delayable;
}

// The flag is set when there is at least one transform or at least one smart object for which
// SO_is_an_ip_so holds; the second test runs only if the first finds nothing. The value is stored,
// not computed on reading, so it is only as current as the last call, which Apply makes.
void MEASURE_FEATURE_PARMS::UpdateExtractionFlag() {
  bool flag = !Drain(ask_extract_xforms()).empty();
  if (!flag)
    for (tag_t so : SosOf(this)) flag = flag || SO_is_an_ip_so(so, false);
  SetExtractionFlag(flag);
}

// Deletes the feature once every parent found is logged for deletion, and returns true only then.
// One surviving parent ends the search: the parent features of that smart object are updated and
// the measurement stays.
bool MEASURE_FEATURE_PARMS::SetNoHistory() {
  FEATURE_RECORD* record = OwnerOf(this);
  OM::Set* parents = OM_create_tag_set();
  bool seen = false;
  for (tag_t so : SosOf(this)) {
    SCALAR__ask_parents_of_measure_so(so, parents);
    // Parents collect in one set across the smart objects, so earlier ones are tested again, with
    // no effect on the answer. If the set stays empty, seen remains false and a measurement
    // without parents is kept.
    if (OM_sizeof_set(parents) == 0) continue;
    seen = true;
    int n = 0;
    PoolArray<tag_t> members;
    OM_flatten_tag_set(parents, &n, members.out());
    for (int i = 0; i < n; ++i)
      if (!UPDATE_is_entity_logged_to_delete(members[i])) {
        SO__update_parent_frecs(so);
        // This exit leaves the method from inside the loops, so the set has to be deleted here as
        // well as after them.
        OM_delete_object(parents);
        return false;
      }
  }
  OM_delete_object(parents);
  if (!seen || !record) return false;
  // The record owns these parameters, so no member is touched after this call, and a caller that
  // gets true should not use the object again.
  CM_delete_frec(record);
  return true;
}

bool MEASURE_FEATURE_PARMS::AskVisualTagPositioning(Display::IVisualTagPositioningContext& context) {
  if (box_color == -1) return false;
  const double z[3] = {0.0, 0.0, 1.0};
  context.SetPosition(dimension_location);
  context.SetUp(z);
  context.SetNormal(z);
  return true;
}

}  // namespace Vorn
