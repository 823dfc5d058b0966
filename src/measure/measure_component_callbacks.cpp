// Component measurement callbacks: the distance measures that depend on a
// changed component, directly, through an ancestor or through a component
// set holding it, are logged for update.

#include "measure_sets.h"
#include "measure/measure_component_callbacks.h"

#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/cset.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "shapes/measure_so.h"
#include "shapes/scalar.h"
#include "tessel/facet_distance.h"

namespace {

// Top objects of the class referring to the object.
std::vector<tag_t> Referencing(tag_t tag, int classId) {
  // A zero tag, a tag without an object and a zero class id all give an empty list, so callers
  // need no checks of their own.
  std::vector<tag_t> out;
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!o || !classId) return out;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(o, classId, &n, &tops);
  // Tags are copied out before the array is freed, so the result holds no object pointers.
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_object_tag(tops[i]));
  SM_free(tops);
  return out;
}

// Other scalars can refer to the same object, so only plain distances and component set distances
// are kept. The set is added to, not cleared, which lets one set gather the measures of many
// components.
void AddDistanceMeasures(tag_t of, Vorn::OM::Set* measures) {
  for (tag_t so : Referencing(of, Vorn::SCALARClassId))
    if (SCALAR_is_distance_so(so) || SCALAR_is_dist_comp_sets_so(so)) OM_insert_into_tag_set(measures, so);
}

void LogAll(Vorn::OM::Set* measures) {
  for (tag_t so : Vorn::Measure::SetMembers(measures)) UPDATE_log_entity_to_update(so);
}

// Sets deleted on every path, a raised error passed on with this site.
struct Sets {
  // Owns the sets handed out by New: callers use the pointers but must not delete them, nor keep
  // them past the life of this object. Do not copy it, as both copies would delete the same sets.
  std::vector<Vorn::OM::Set*> held;
  Vorn::OM::Set* New() {
    held.push_back(OM_create_tag_set());
    return held.back();
  }
  ~Sets() {
    for (Vorn::OM::Set* s : held) OM_delete_object(s);
  }
};

// Serves both the delete and the unsuppress callback; the call data points to the tag of the part
// occurrence.
void OnPartOccChanged(void*, void* call) {
  if (call) MEASURE__update_component_measures(*static_cast<tag_t*>(call));
}

void OnEntityModified(tag_t entity, RM_entity_modification_t kind, void*) {
  // For a feature, the object behind its first body reference decides which branch applies, since
  // the feature itself is not a body. The body branch still passes on the original entity.
  tag_t tested = entity;
  if (auto* record = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(entity)) {
    int n = 0;
    Vorn::BREF** brefs = nullptr;
    FREC_ask_brefs(record, &n, &brefs);
    if (n > 0) tested = BREF_ask_wbeid_of_bref(brefs[0]);
    SM_free(brefs);
  }
  int type = 0, subtype = 0;
  const bool body = RM_ask_entity_type_and_subtype(tested, &type, &subtype) == 0 && type == RM_type_solid &&
                    subtype == RM_solid_body;
  // The body test comes first. There, a non-zero kind allows the fallback to the occurrences of
  // the whole part when the entity has none of its own.
  if (FACET_is_body(tested) || body)
    MEASURE__update_entity_component_measures(entity, kind != 0);
  else if (OCC_is_part_occurrence(tested))
    MEASURE__update_component_measures(tested);
}

// Only occurrences whose loaded reference set differs from the saved one can have changed what is
// measured, so the others are passed over. Their measures are gathered in one set and logged
// together at the end.
void OnPartOpened(void*, void* call) {
  if (!call) return;
  const auto* d = static_cast<const PART_cb_data_t*>(call);
  if (d->reason != 2) return;
  const tag_t occPart = PART_ask_occ_part_of_part(static_cast<tag_t>(d->part));
  if (!occPart) return;
  int n = 0;
  tag_t* occs = nullptr;
  OCC_ask_part_occs_of_occ_part(occPart, &n, &occs);
  Sets sets;
  Vorn::OM::Set* measures = sets.New();
  for (int i = 0; i < n; ++i)
    if (OCC_is_loaded_ref_set_diff_from_saved(occs[i])) MEASURE__collect_component_measures(occs[i], true, measures);
  SM_free(occs);
  LogAll(measures);
}

void OnDisplayStatus(void*, void* call) {
  if (!call) return;
  const auto* d = static_cast<const OCC_dspy_status_CB_data_t*>(call);
  const tag_t occ = static_cast<tag_t>(d->occurrence);
  // Of the display status values, only 6 and 1 lead to an update; shadow occurrences are left out.
  if (occ && !OCC_is_shadow_occurrence(occ) && (d->status == 6 || d->status == 1))
    MEASURE__update_component_measures(occ);
}

void OnRepresentationChange(void*, void* call) {
  if (!call) return;
  const auto* d = static_cast<const OCC_representation_CB_data_t*>(call);
  // The array pointer is tested in the loop condition, so a null array with a non-zero count is
  // not read.
  for (int i = 0; i < d->count && d->occurrences; ++i)
    if (d->occurrences[i] && !OCC_is_shadow_occurrence(d->occurrences[i]))
      MEASURE__update_component_measures(d->occurrences[i]);
}

}  // namespace

extern "C" {

// Works in two stages. Components are the occurrence and, if asked, its ancestors; measures are
// then those referring to a component, or to a component set that refers to one. If C sits in B
// and a set holds B, a change to C still finds the measure on that set. Results are added to the
// caller's set and nothing is logged here.
void MEASURE__collect_component_measures(tag_t occurrence, bool ancestors, Vorn::OM::Set* measures) {
  VORN_WITH_SITE({
    Sets sets;
    Vorn::OM::Set* components = sets.New();
    OM_insert_into_tag_set(components, occurrence);
    for (tag_t o = occurrence; ancestors;) {
      const tag_t parent = OCC_ask_parent_part_occ(o);
      // The climb ends at the top or at the first parent that is not a part occurrence.
      if (!parent || !OCC_is_part_occurrence(parent)) break;
      OM_insert_into_tag_set(components, parent);
      o = parent;
    }
    Vorn::OM::Set* csets = sets.New();
    for (tag_t c : Vorn::Measure::SetMembers(components)) {
      AddDistanceMeasures(c, measures);
      for (tag_t s : Referencing(c, Vorn::CSETClassId)) OM_insert_into_tag_set(csets, s);
    }
    for (tag_t s : Vorn::Measure::SetMembers(csets)) AddDistanceMeasures(s, measures);
  });
}

void MEASURE__update_component_measures(tag_t occurrence) {
  Sets sets;
  Vorn::OM::Set* measures = sets.New();
  MEASURE__collect_component_measures(occurrence, true, measures);
  LogAll(measures);
}

// Turns the entity into part occurrences by one of three routes: an occurrence gives itself or its
// owning part occurrence, another entity gives the owners of its occurrences, and one without
// occurrences may fall back to its part.
void MEASURE__update_entity_component_measures(tag_t entity, bool use_part_occurrences) {
  std::vector<tag_t> list;
  if (OCC_is_occurrence(entity)) {
    const tag_t p = OCC_is_part_occurrence(entity) ? entity : OCC_ask_part_occurrence(entity);
    if (p) list.push_back(p);
  } else {
    int n = 0;
    tag_t* occs = nullptr;
    OCC_ask_occurrences_of_entity(entity, &n, &occs);
    for (int i = 0; i < n; ++i)
      if (const tag_t p = OCC_ask_part_occurrence(occs[i])) list.push_back(p);
    SM_free(occs);
    // With no occurrence of the entity itself, each occurrence of its part is taken instead. The
    // count is reused for this second query.
    if (n == 0 && use_part_occurrences) {
      if (const tag_t occPart = PART_ask_occ_part_of_part(PART_ask_part_of_object(entity))) {
        tag_t* all = nullptr;
        OCC_ask_part_occs_of_occ_part(occPart, &n, &all);
        list.insert(list.end(), all, all + n);
        SM_free(all);
      }
    }
  }
  Sets sets;
  Vorn::OM::Set* measures = sets.New();
  for (tag_t p : list) MEASURE__collect_component_measures(p, true, measures);
  LogAll(measures);
}

// Connects the handlers above; those for part occurrences, display status and representation all
// end in MEASURE__update_component_measures.
void MEASURE_register_component_callbacks(void) {
  OCC_add_delete_part_occ_cb(OnPartOccChanged, nullptr);
  OCC_add_unsuppress_part_occ_cb(OnPartOccChanged, nullptr);
  RM_register_entity_modified_fn(OnEntityModified, nullptr);
  PART_add_open_part_cb(OnPartOpened, nullptr);
  OCC_add_dspy_status_cb(OnDisplayStatus, nullptr);
  CALLBACK_add_function(OCC_change_representation_reason(), OnRepresentationChange, nullptr);
}

}  // extern "C"
