// Constraint datum features: creation from a constraint record, from a
// plane object and from points; editing by replacing the constraints (fixed
// datums become constraint datums and back); the entity-to-reference
// conversion of a record; snapshot housekeeping around builder commits.

#include <cstring>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_record_methods.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "visual/display.h"
#include "foundry/error_kit.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using Vorn::FEATURE_RECORD;

namespace {

bool is_exactly(OM_object_t* object, int class_id) { return datum_class::is_exactly(object, class_id); }

// The null test keeps FREC_ask_parms from being asked without a record. stored_erefs relies on the
// null result for parameters of another kind and then gives an empty list.
Vorn::DATUM_PARMS* datum_parms_of(FEATURE_RECORD* record) {
  return datum_class::as_kind<Vorn::DATUM_PARMS>(record != nullptr ? FREC_ask_parms(record) : nullptr);
}

// Raised errors of the severe kind pass every catch of these creations and
// edits; a user abort ends there like any failure.
constexpr Vorn::Error::CatchPolicy kSevereOnly{.passes = Vorn::Error::passes_severe};

// Runs the update; a raised failure becomes the code unless it must pass on.
int update_catching(const char* source) {
  return Vorn::Error::firewall(source, __LINE__, [] { return UPDATE_do_update(); },
                               {.passes = Vorn::Error::passes_severe, .level = 1});
}

// Runs a creation inside an undo mark: a failure, returned or raised, rolls
// the part back and leaves no record. Codes that pass on do so unrolled.
template <class Body>
int create_in_mark(const char* name, FEATURE_RECORD** frec, int* code, Body&& body) {
  int mark = 0;
  CMERR_set_undo_mark(&mark, name);
  // The body hands returned failures over through *code, so the firewall's result stands for
  // raised ones alone. A raised error replaces whatever the body had stored in *code before it.
  if (const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] { body(); }, kSevereOnly)) *code = raised;
  // *code is not reset in this template, so the body has to set it on success too. The plane and
  // the axis body both zero it before their first step; a leftover value would roll back a good
  // creation.
  if (*code != 0) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
    *frec = nullptr;
    return *code;
  }
  CMERR_delete_to_mark(mark, nullptr);
  return 0;
}

void set_body(FEATURE_RECORD* record, tag_t entity) {
  // Body changes of a record in this file go through here so that the log call comes first; keep
  // it ahead of the change.
  OM__log(record);
  FREC_set_body_eid(record, entity);
}

// The current part lists the datum's entity among its datum planes or axes
// (again, once the update has made it, when there was none yet).
void register_datum(FEATURE_RECORD* record, bool plane) {
  // A record without a body entity is no error. A creation without a supplied entity calls this
  // once too early, which does nothing, and again after CM_apply_frec has succeeded.
  const tag_t entity = record != nullptr ? FREC_ask_body_eid_p(record) : NULL_TAG;
  if (entity == NULL_TAG) return;
  if (plane)
    CM_part_add_datum_plane(CM__ask_current_part_ptr(), entity);
  else
    CM_part_add_datum_axis(CM__ask_current_part_ptr(), entity);
}

// The edge references of a record's stored constraints.
std::vector<Vorn::EDGE_REFERENCE*> stored_erefs(FEATURE_RECORD* record) {
  std::vector<Vorn::EDGE_REFERENCE*> out;
  Vorn::DATUM_PARMS* parms = datum_parms_of(record);
  if (parms == nullptr) return out;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  // num_geom is a count taken from the data while cst_data has a fixed size, so the second bound
  // keeps a larger count from reading past the slots.
  for (int i = 0; i < data.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i)
    if (auto* e = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(data.cst_data[i].geom_tag)))
      out.push_back(e);
  return out;
}

}  // namespace

extern "C" {

// Rewrites the slots of data in place and returns how many edge references it met, in slot order.
// With slots holding edge reference E1, the snapshot curve of E2 and a face reference F, the
// second slot becomes E2, the list is {E1, E2} and the result is 2. A reference used by two slots
// is listed twice. refs may be null when just the rewriting is wanted.
int DATUM_CONSTR_convert_eids_to_refs(CONSTR_MNGMT_data_t* data, Vorn::EDGE_REFERENCE*** refs) {
  std::vector<Vorn::EDGE_REFERENCE*> list;
  for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
    if (slot.geom_tag == NULL_TAG) continue;
    // A displayed entity stands for its reference (a feature's output stays).
    if (const tag_t reference = MOD_UI_ask_ref_of_disp_entity(slot.geom_tag); reference != NULL_TAG) {
      OM_object_t* object = TAG_ask_pointer_of_tag(reference);
      if (datum_class::as_kind<FEATURE_RECORD>(object) != nullptr) continue;
      // The slot takes over any reference that is not a feature record, while the list takes edge
      // references alone. A displayed face thus becomes its face reference here without adding to
      // the count.
      slot.geom_tag = reference;
      if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) list.push_back(eref);
      continue;
    }
    OM_object_t* object = TAG_ask_pointer_of_tag(slot.geom_tag);
    if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) {
      list.push_back(eref);
      continue;
    }
    // A curve an edge reference holds (its snapshot) stands for that
    // reference: it goes to sleep and off the display. A face reference is
    // no snapshot (and may be held by every datum of the part).
    if (datum_class::as_kind<Vorn::FACE_REFERENCE>(object) != nullptr) continue;
    int count = 0;
    Vorn::PoolArray<OM_object_t*> holders;
    // With no object behind the tag the search is skipped and count stays 0, so the test below
    // leaves the slot as it was.
    if (object != nullptr)
      OM_ask_referencing_top_objects(object, Vorn::EDGE_REFERENCE::ThisClassId, &count, holders.out());
    if (count <= 0) continue;
    RM_set_sleep_state(slot.geom_tag, true);
    ds0316(slot.geom_tag);
    // The curve may also be present as an occurrence under the work occurrence, so that one gets
    // the same display call as the curve itself.
    if (const tag_t occurrence = OCC_find_occurrence(CONTEXT_ask_work_occ(), slot.geom_tag)) ds0316(occurrence);
    // The first holder is taken, even if several references hold the curve. The static cast is
    // valid because the search asked for holders of the EDGE_REFERENCE class.
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(holders[0]);
    slot.geom_tag = OM_ask_object_tag(eref);
    list.push_back(eref);
  }
  if (refs != nullptr) {
    *refs = nullptr;
    // An empty list leaves *refs null together with a result of 0. Otherwise the array comes from
    // SM_alloc and belongs to the caller; edit_feature receives it in a PoolArray.
    if (!list.empty()) {
      *refs = static_cast<Vorn::EDGE_REFERENCE**>(SM_alloc(list.size() * sizeof(Vorn::EDGE_REFERENCE*)));
      std::memcpy(*refs, list.data(), list.size() * sizeof(Vorn::EDGE_REFERENCE*));
    }
  }
  return static_cast<int>(list.size());
}

// A live snapshot of each reference for the feature goes to sleep and off
// the temporary display; a reference whose snapshot cannot be asked is
// reported and skipped.
void DATUM_CONSTR__sleep_snapshots(FEATURE_RECORD* record, int count, Vorn::EDGE_REFERENCE** refs) {
  // A null refs ends the loop at once, whatever count says.
  for (int i = 0; i < count && refs != nullptr; ++i) {
    if (!EREF_is_snapshot_alive(refs[i], record)) continue;
    tag_t snapshot = NULL_TAG;
    // The lambda returns 0 in any case and passes the tag out by capture, so a nonzero result here
    // means a raised error. That reference is left out and the loop goes on with the next.
    if (Vorn::Error::firewall("datum_constr_method", __LINE__, [&] {
          snapshot = EREF_ask_curve_snapshot(refs[i], record);
          return 0;
        }) != 0)
      continue;
    if (snapshot == NULL_TAG) continue;
    gt316(snapshot);
    RM_set_sleep_state(snapshot, true);
    // Regeneration comes after the change of state so that the display is rebuilt from the
    // sleeping snapshot.
    DSS_REGEN_regen_object(snapshot);
  }
}

// Compares the references the record still stores with the new ones in refs, so it has to run
// before the new constraints are written. With A and B stored and B and C new, the snapshot of A
// is deleted, that of B stays and C is not touched. A count of 0 would delete the snapshots of all
// stored references; edit_feature calls this with at least one.
void DATUM_CONSTR__delete_stale_snapshots(FEATURE_RECORD* record, int count, Vorn::EDGE_REFERENCE** refs) {
  for (Vorn::EDGE_REFERENCE* eref : stored_erefs(record)) {
    bool kept = false;
    for (int i = 0; i < count; ++i) kept = kept || refs[i] == eref;
    if (!kept) EREF_delete_snapshot(eref, record);
  }
}

// The snapshots of the record's edge references, in slot order up to the
// first geometry that is neither an edge reference nor a solid edge, are
// blanked in every occurrence.
void DATUM_CONSTR__blank_snapshots(CONSTR_MNGMT_data_t* data, FEATURE_RECORD* record) {
  if (data == nullptr) return;
  for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    // A slot may hold an occurrence, whereas references and solid edges are looked up through the
    // prototype.
    const tag_t geometry = OCC_ask_prototype_of_occ(data->cst_data[i].geom_tag);
    Vorn::EDGE_REFERENCE* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(geometry));
    // A bare solid edge is matched to its reference through the kernel tag. If none is found, eref
    // stays null and the loop ends below just as for foreign geometry.
    if (eref == nullptr && RM_is_entity(geometry) && RM_ask_entity_type(geometry) == RM_type_solid &&
        ES_solid_is_an_edge(geometry))
      eref = EREF_find_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(geometry)));
    if (eref == nullptr) break;
    const tag_t snapshot = EREF_find_curve_snapshot(eref, record);
    // A reference without a snapshot for this record is merely passed over; unlike a missing
    // reference it does not end the loop.
    if (snapshot == NULL_TAG) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> occurrences;
    OCC_ask_occurrences_of_entity(snapshot, &n, occurrences.out());
    if (n > 0) DSS_ATTR_blank_objects(n, occurrences.get());
  }
}

// Builds, includes and applies the record without an undo mark or an update of its own;
// DATUM_CONSTR_plane_create_feature adds both. *frec is set as soon as the record exists, so after
// a later failure it still points to it, and create_in_mark clears it after rolling back. The
// slots of data may be rewritten.
int DATUM_CONSTR__plane_create_frec(CONSTR_MNGMT_data_t* data, tag_t plane_entity, FEATURE_RECORD** frec, int* code) {
  *code = 0;
  *frec = nullptr;
  FEATURE_RECORD* record = nullptr;
  *code = CM_create_frec(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, &record);
  if (*code != 0) return *code;
  *frec = record;
  FREC_set_type(record, "DATUM_PLANE");
  // The supplied entity must be on the record before the first register_datum, which otherwise
  // finds nothing to list.
  if (plane_entity != NULL_TAG) set_body(record, plane_entity);
  // Missing or occurrence geometry cannot be stored: the datum becomes fixed.
  bool to_fixed = false;
  // One unusable slot is enough: the constraints are then not stored at all, rather than stored in
  // part.
  for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i)
    if (data->cst_data[i].geom_tag == NULL_TAG || OCC_is_occurrence(data->cst_data[i].geom_tag)) to_fixed = true;
  if (!to_fixed) {
    // Conversion comes before storing because it swaps displayed entities and snapshot curves for
    // references in the same data.
    DATUM_CONSTR_convert_eids_to_refs(data, nullptr);
    DATUM_CONSTR_set_constraint_data(datum_parms_of(record), data);
  }
  register_datum(record, true);
  *code = CM_include_frec(record, true);
  if (*code == 0) *code = CM_apply_frec(record, true);
  if (*code == 0) register_datum(record, true);
  // A plane without geometry passes the slot test, stores its empty constraints and becomes fixed
  // here once the record has been applied.
  if (to_fixed || (*code == 0 && data->num_geom == 0)) DATUM_convert_to_fixed_datum(record);
  return *code;
}

int DATUM_CONSTR_plane_create_feature(CONSTR_MNGMT_data_t* data, tag_t plane_entity, FEATURE_RECORD** frec,
                                      int* code) {
  return create_in_mark("Create DATUM PLANE feature", frec, code, [&] {
    DATUM_CONSTR__plane_create_frec(data, plane_entity, frec, code);
    // The update is run just for a created record; otherwise its result would overwrite the code
    // of the failed creation.
    if (*code == 0) *code = update_catching("dplane_cre_feature");
  });
}

// Works like the plane creation, but the slots are stored as the caller passed them, with no
// conversion to references and no test for occurrences.
int DATUM_CONSTR_axis_create_feature(CONSTR_MNGMT_data_t* data, tag_t axis_entity, FEATURE_RECORD** frec, int* code) {
  return create_in_mark("Create DATUM AXIS feature", frec, code, [&] {
    *code = 0;
    *frec = nullptr;
    FEATURE_RECORD* record = nullptr;
    *code = CM_create_frec(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, &record);
    // Returning is enough on failure: create_in_mark reads *code after the body and rolls back.
    if (*code != 0) return;
    *frec = record;
    FREC_set_type(record, "DATUM_AXIS");
    if (axis_entity != NULL_TAG) set_body(record, axis_entity);
    DATUM_CONSTR_set_constraint_data(datum_parms_of(record), data);
    register_datum(record, false);
    *code = CM_include_frec(record, true);
    if (*code == 0) *code = CM_apply_frec(record, true);
    if (*code == 0) register_datum(record, false);
    // The axis entity is asked from the record after CM_apply_frec, since without a supplied
    // axis_entity there is none on it earlier.
    DATUM_CONSTR_set_resized_data(FREC_ask_body_eid_p(record), data);
    if (*code == 0) {
      if (data->num_geom == 0) DATUM_convert_to_fixed_datum(record);
      *code = update_catching("daxis_cre_feature");
    }
  });
}

int DATUM_CONSTR_plane_create_feature_from_plane(tag_t plane, FEATURE_RECORD** frec, int* code) {
  *frec = nullptr;
  *code = 0;
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  PLANE__ask_data(plane, &data);
  // The new datum plane entity is built from the point and matrix PLANE__ask_data has just filled
  // in, so the datum starts at the position of the plane object.
  const tag_t entity = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, data.root_point, data.root_matrix);
  return DATUM_CONSTR_plane_create_feature(&data, entity, frec, code);
}

namespace {

// tags has no length of its own. Method 0 reads two tags, a point and then a direction; method 1
// reads three points for a plane and two for an axis. *frec stays null unless the creation and its
// update both succeed.
int create_from_points(bool plane, const tag_t* tags, int method, bool flip, FEATURE_RECORD** frec, int* code) {
  *frec = nullptr;
  *code = 0;
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.flip = flip;
  int mark = 0;
  CMERR_set_undo_mark(&mark, plane ? "Create DATUM PLANE feature" : "Create DATUM AXIS feature");
  FEATURE_RECORD* record = nullptr;
  *code = CM_create_frec(plane ? Vorn::DPLANE_CONSTR_PARMS::ThisClassId : Vorn::DAXIS_CONSTR_PARMS::ThisClassId,
                         &record);
  if (*code == 0) {
    Vorn::DATUM_PARMS* parms = datum_parms_of(record);
    // The direction type is 2 for a flipped datum and 1 otherwise, and data.flip carries the same
    // choice into the stored constraints.
    OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, flip ? 2 : 1);
    FREC_set_type(record, plane ? "DATUM_PLANE" : "DATUM_AXIS");
    auto slot = [&](int i, tag_t tag, int cls, int kind) {
      data.cst_data[i].geom_tag = tag;
      data.cst_data[i].geom_type = cls;
      data.cst_data[i].cst_type = kind;
    };
    if (method == 0) {
      data.num_geom = data.num_csts = 2;
      slot(0, tags[0], CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      // The same point and direction serve both datums: the plane stands perpendicular to the
      // direction, the axis runs parallel to it.
      slot(1, tags[1], CONSTR_MNGMT_GEOM_DIRECTION,
           plane ? CONSTR_MNGMT_CONSTR_PERPENDICULAR : CONSTR_MNGMT_CONSTR_PARALLEL);
    } else if (method == 1) {
      const int n = plane ? 3 : 2;
      data.num_geom = n;
      // A plane through three points counts three constraints, one for each point. An axis through
      // two points counts a single one, although both of its slots are filled.
      data.num_csts = plane ? 3 : 1;
      for (int i = 0; i < n; ++i) slot(i, tags[i], CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    }
    try {
      DATUM_CONSTR_set_constraint_data(parms, &data);
      *code = CM_include_frec(record, true);
      if (*code == 0) *code = CM_apply_frec(record, true);
      if (*code == 0) register_datum(record, plane);
    } catch (Vorn::Error::Exception& e) {  // rolled back first, also for an error that passes on
      CMERR_undo_and_delete_mark(&mark, nullptr);
      *code = Vorn::Error::end_here(e, __FILE__, __LINE__, kSevereOnly);
      return *code;
    }
    // The update needs no place in the try block, as update_catching turns its failures into a
    // code that the test below rolls back.
    if (*code == 0) *code = update_catching(plane ? "dplane_other_cre_feature" : "daxis_other_cre_feature");
  }
  if (*code != 0) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
    return *code;
  }
  *frec = record;
  return 0;
}

// Shared by plane and axis editing. It keeps hold of the record rather than its parameters,
// because replacing the constraints of a fixed datum gives the record a new parameter object.
int edit_feature(CONSTR_MNGMT_data_t* data, FEATURE_RECORD* frec, int* code, bool plane) {
  *code = 0;
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, "Edit DATUM PLANE feature");
  // Stale snapshots are found by comparing with the stored constraints, so this step has to
  // precede the replacement below. Axis edits skip it and store their slots as passed.
  if (plane) {
    Vorn::PoolArray<Vorn::EDGE_REFERENCE*> refs;
    const int n = DATUM_CONSTR_convert_eids_to_refs(data, refs.out());
    if (n > 0) DATUM_CONSTR__delete_stale_snapshots(frec, n, refs.get());
  }
  try {
    DATUM_CONSTR_replace_constraint_data(datum_parms_of(frec), data);
    *code = CM_apply_frec(frec, true);
    if (!plane) DATUM_CONSTR_set_resized_data(FREC_ask_body_eid_p(frec), data);
  } catch (Vorn::Error::Exception& e) {  // rolled back first, also for an error that passes on
    // A failure before the update leaves the part as it was, whatever it is.
    CMERR_undo_and_delete_mark(&mark, nullptr);
    *code = Vorn::Error::end_here(e, "datum_constr_edt_feature", __LINE__,
                                  {.passes = Vorn::Error::passes_severe, .level = 1});
    return *code;
  }
  if (*code == 0) *code = update_catching("datum_constr_edt_feature");
  if (*code != 0) CMERR_undo_and_delete_mark(&mark, nullptr);
  return *code;
}

}  // namespace

int DATUM_CONSTR_dplane_create_feature(const tag_t* tags, int method, bool flip, FEATURE_RECORD** frec, int* code) {
  return create_from_points(true, tags, method, flip, frec, code);
}

int DATUM_CONSTR_daxis_create_feature(const tag_t* tags, int method, bool flip, FEATURE_RECORD** frec, int* code) {
  return create_from_points(false, tags, method, flip, frec, code);
}

int DATUM_CONSTR_plane_edit_feature(CONSTR_MNGMT_data_t* data, FEATURE_RECORD* frec, int* code) {
  return edit_feature(data, frec, code, true);
}

int DATUM_CONSTR_axis_edit_feature(CONSTR_MNGMT_data_t* data, FEATURE_RECORD* frec, int* code) {
  return edit_feature(data, frec, code, false);
}

// Callers must not use parms afterwards: when a fixed datum receives geometry, its parameters are
// deleted and a new object takes their place on the record. Parameters without an owning record
// are left alone.
void DATUM_CONSTR_replace_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data) {
  FEATURE_RECORD* record = datum_record::owning_record(parms);
  if (record == nullptr) return;
  const int count = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  // A negative length is taken as 0; cast to size_t it would ask for a huge vector.
  std::vector<Vorn::CONSTR_PARMS*> old(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    old[static_cast<size_t>(i)] =
        Vorn::OM::AskPointerElemAs<Vorn::CONSTR_PARMS>(parms, Vorn::DATUM_PARMS::constraintsAttId, i);
  const bool fixed_plane = is_exactly(parms, Vorn::ABS_DPLANE_PARMS::ThisClassId);
  const bool fixed_axis = is_exactly(parms, Vorn::ABS_DAXIS_PARMS::ThisClassId);
  // A fixed datum has no place for constraints, so its parameters are exchanged for the constraint
  // class of the same kind. A fixed datum edited without geometry keeps its parameters.
  if ((fixed_plane || fixed_axis) && data->num_geom > 0) {
    auto* fresh = static_cast<Vorn::DATUM_PARMS*>(CM_create_object(
        fixed_plane ? Vorn::DPLANE_CONSTR_PARMS::ThisClassId : Vorn::DAXIS_CONSTR_PARMS::ThisClassId));
    // The entity is remembered before it is taken off the record. It is detached while the old
    // parameters are deleted and put back once the new ones are in place, so the datum keeps the
    // same entity.
    const tag_t body = FREC_ask_body_eid_p(record);
    FREC_set_type(record, fixed_plane ? "DATUM_PLANE" : "DATUM_AXIS");
    set_body(record, NULL_TAG);
    FREC_delete_parms_of_frec(record);
    OM_set_pointer(record, Vorn::FEATURE_RECORD::parmsAttId, fresh);
    set_body(record, body);
    if (fixed_plane) DPLANE_set_fixed_flag(body, false);
    register_datum(record, fixed_plane);
    parms = fresh;
    // The collected constraints belonged to the deleted parameters, so none of these pointers may
    // reach the expression step below.
    old.clear();
  }
  // Runs before the new data is stored, while the old constraints can still be matched with it for
  // their expressions.
  CONSTR_delete_or_reuse_expressions(static_cast<int>(old.size()), old.data(), data);
  DATUM_CONSTR_set_constraint_data(parms, data);
  if (data->num_geom == 0) DATUM_convert_to_fixed_datum(record);
  if (SUP_is_feature_suppressed(record)) CM_process_rm_children(record);
}

// Goes the opposite way to DATUM_CONSTR_convert_eids_to_refs: stored face and edge references are
// replaced in data by the entities they stand for. The stored constraints are not changed.
void DATUM_CONSTR_get_constraint_data_ui(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data) {
  DATUM_CONSTR_get_constraint_data(parms, data, false);
  for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
    OM_object_t* object = TAG_ask_pointer_of_tag(slot.geom_tag);
    if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(object)) {
      const tag_t e = FREF_ask_wb_eid_of_fref(fref);
      // A reference that currently yields no entity keeps its own tag, so the slot does not turn
      // into missing geometry.
      if (e != NULL_TAG) slot.geom_tag = e;
    } else if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) {
      const tag_t e = EREF_ask_wb_eid_of_eref(eref);
      if (e != NULL_TAG) slot.geom_tag = e;
    }
  }
}

}  // extern "C"
