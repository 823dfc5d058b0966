#pragma once
// Feature records: the history entries of a part. A record holds its type
// string, its owned parameter object, the model entity it made (body_eid),
// versions, its history time stamp and its last error. Every write is logged
// for undo; a refused call writes nothing.

#include "featurebase/feature_parms.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int FEATURE_RECORDClassId;

class FEATURE_RECORD : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FEATURE_RECORD"; }
  static OM::AttributeId typeAttId, parmsAttId, body_eidAttId, sew_tolAttId, subtypeAttId, signAttId,
      creationAttId, versionAttId, algorithmVersionAttId, timeStampAttId, errorAttId, suppressedAttId,
      toolBodyAttId, includedAttId, face_reference_listAttId, edge_reference_listAttId;
  static OM::AttributeId rpo_transformsAttId;
  static OM::AttributeId snapshot_referencesAttId, snapshot_curvesAttId;
  static OM::AttributeId modified_frecsAttId;

  OM::ValueVla* type;  // type string, "DATUM_PLANE"
  OM::Object* parms;   // owned parameter object
  tag_t body_eid;      // model entity the feature made (datum entity, body entity)
  double sew_tol;
  short subtype;       // method number of a legacy datum
  short sign;
  short creation;      // 1 for records made by FREC_create_frec
  int version;         // option bits, FREC_set_frec_version ORs in
  int algorithmVersion;
  int timeStamp;       // history position; FREC_no_time_stamp until included
  int error;           // stored update error
  int suppressed;      // 0 no, 1 by the user, 2 by a failed update
  int toolBody;        // kernel body made by create-body, 0 none (a kernel tag: files carry it)
  logical included;
  OM::TagVla* face_reference_list;
  OM::TagVla* edge_reference_list;
  OM::PointerVla* rpo_transforms;  // positioning transforms of the feature (not owned)
  // Curve snapshots of edge references for this feature, pairwise: the edge
  // reference and the spline entity copied from its edge (featurebase/cmp.h).
  OM::TagVla* snapshot_references;
  OM::TagVla* snapshot_curves;
  // Records this one modifies (FREC_add_modifying_frec), in the order added.
  OM::TagVla* modified_frecs;

  // Owning feature of the record's output: the live owner set with
  // FREC_set_owning_feature, else the record itself.
  FEATURE_RECORD* ask_owning_feature();
  // Entity the record's update regenerates: its body entity.
  tag_t ask_output_entity() const { return body_eid; }
  // Sets the body entity (a new datum entity) with a logged write.
  void set_body_entity(tag_t entity);
  // 0 none; a plain record is no slave of another application.
  int GetSlaveApplicationId() const { return 0; }

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FEATURE_RECORD); }

  // A record read from a part file takes part in updates like one made here.
  void cascade_post_load() override;
  // The record's curve snapshots go with it, and with their references.
  void cascade_destroy() override;
  void on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute, OM::MethodicObject* deleted,
                            OM::OM_deleted_ref_action_t* action) override;

 protected:
  FEATURE_RECORD(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// History of one part: its records in time-stamp order, the references made
// in it and the next stamp. One per part, made on first use.
extern int FEATURE_HISTORYClassId;
class FEATURE_HISTORY : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FEATURE_HISTORY"; }
  static OM::AttributeId partAttId, recordsAttId, referencesAttId, nextStampAttId, datumPlanesAttId,
      datumAxesAttId, brefsAttId, currentBrefAttId;
  tag_t part;
  OM::TagVla* records;
  OM::TagVla* references;
  int nextStamp;
  // Datum plane and axis entities the part was told about.
  OM::TagVla* datumPlanes;
  OM::TagVla* datumAxes;
  // Body references made in the part, and its current one (featurebase/bref.h).
  OM::TagVla* brefs;
  tag_t currentBref;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FEATURE_HISTORY); }

 protected:
  FEATURE_HISTORY(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// "owner owns owned's output" (a sketch owning the projection it
// synchronises with): one object per owned record, made only when a record
// has an owner, so parts without the relation are written as before.
extern int FEATURE_OWNERSHIPClassId;
class FEATURE_OWNERSHIP : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FEATURE_OWNERSHIP"; }
  static OM::AttributeId ownedAttId, ownerAttId;
  tag_t owned;
  tag_t owner;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FEATURE_OWNERSHIP); }
  ~FEATURE_OWNERSHIP() override;

 protected:
  FEATURE_OWNERSHIP(int memoryType, void* context);
};

}  // namespace Vorn

extern "C" {

enum FEATBASE_error_e {
  FEATBASE_ERR_no_record = 670314,       // no feature record, or a parameter object of the wrong class
  FEATBASE_ERR_no_parms = 690000,        // record without parameters
  FEATBASE_ERR_no_feature_tag = 690000,  // "Invalid feature tag": the record has none
  FEATBASE_ERR_no_face = 670269,         // face reference that cannot be resolved or evaluated
  FEATBASE_ERR_no_edge = 670305,         // edge reference without an edge
  FEATBASE_ERR_no_snapshot = 671423,     // edge reference without a curve snapshot for the feature
  FEATBASE_ERR_not_orthonormal = 670263, // motion that is not rigid
  FEATBASE_ERR_paste_failed = 671254,    // copy of a feature failed
  FEATBASE_ERR_bad_argument = 5560001,   // null output, unknown code, zero axis
  FEATBASE_ERR_no_transform_class = 5560002,  // no transform class is registered
  FEATBASE_ERR_not_transform = 5560003,  // object is not a transform
  FEATBASE_ERR_bad_type_code = 5560004,  // feature type code without a type string
  FEATBASE_ERR_no_datum = 5560005,       // datum feature without a readable datum entity
  FEATBASE_ERR_no_placement = 5560006,   // the feature is not positioned, so it cannot be moved
};

enum { FREC_no_time_stamp = -77 };

// Creation. Records and parameters are made in the work part.
// CM_create_object: any class by identifier, not yet owned; null for an
// unknown or abstract class. CM_create_frec: a record with a new parameter
// object of class cid (a FEATURE_PARMS subclass). Codes: 0;
// FEATBASE_ERR_no_record for another class; PART_ERR_no_part without a work part.
OM_object_t* CM_create_object(int classId);
int CM_create_frec(int classId, Vorn::FEATURE_RECORD** record);
// Bare record in the part (0: the work part), no parameters; creation member 1.
int FREC_create_frec(tag_t part, Vorn::FEATURE_RECORD** record);
// Legacy creation by type code (81 "DATUM_PLANE", 80 "DATUM_AXIS") and subtype;
// reference_body is kept as the body entity. Codes: 0; FEATBASE_ERR_bad_type_code.
int create_feature_record(int type_code, int subtype, tag_t reference_body, Vorn::FEATURE_RECORD** record);
// Binds parameters to a record: a parameter object that is nobody's becomes
// the record's own, any other is copied. The old parameters are deleted.
// *error 0, FEATBASE_ERR_no_record for a null record or non-parameters.
// With null parameters and a kernel body (the first argument) the body is
// the record's new body: the record's body reference (made, holding the
// record, when it has none) takes the body and the record's body entity
// and becomes the work part's current one; FEATBASE_ERR_no_record for
// anything that is no kernel body.
void assign_feature_record(int body, int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                           int* error);
// Inserts the record into its part's history with the next time stamp; a
// record already included keeps its place. Codes: 0; FEATBASE_ERR_no_record.
int CM_include_frec(Vorn::FEATURE_RECORD* record, logical new_body);
// Includes when needed, then runs the family's apply (mode 1) and
// create-body (mode 1); the body becomes the tool body unless the class has
// no kernel tag. The first non-zero code is stored as the record's error and
// returned; raised errors pass through.
int CM_apply_frec(Vorn::FEATURE_RECORD* record, logical new_body);
// Rebuilds the record's body now: the edit function registered for the
// record's type string when there is one (its failure code is the answer),
// else create-body again in update mode (2).
int CM_edit_body_of_frec(Vorn::FEATURE_RECORD* record);
// Edit function of a feature type string, as the application hands the
// feature core a loaded library's update entry points. The last
// registration wins; null removes it.
typedef void (*CM_edit_feature_f)(Vorn::FEATURE_RECORD* record, int* failure);
void CM_set_edit_feature_function(const char* type, CM_edit_feature_f edit);
// Deletes records: every record whose delete-links callback claims it joins
// the set, then the delete callbacks run, then records and parameters go.
int CM_delete_frec(Vorn::FEATURE_RECORD* record);
// Creates a feature from a temporary parameter object the caller keeps:
// record of the type code and subtype, a copy of the parameters, include,
// apply and update inside a mark that is rolled back on failure. The record
// takes the sign before its creator runs; a non-zero sign then combines its
// tool body with the body that was current before the call
// (boolean_feature by FEATBASE_boolean_of_sign; no such body:
// FEATBASE_ERR_no_target). count is accepted as given. *failure 0 or the
// code.
void ui_create_feature(int* count, int* type, int* subtype, int* sign, Vorn::FEATURE_PARMS* parms, int* failure);
// Record made by the last successful ui_create_feature, null when none.
Vorn::FEATURE_RECORD* CM_GBL_ask_created_frec(void);
// The feature being redefined in place (an edit that rolls the part back to
// it while it is changed), null outside one; a builder made to edit it
// evaluates its inputs (JAX_BUILDER::get_mode 2).
Vorn::FEATURE_RECORD* CM_ask_redef_frec(void);
// Starts the in-place redefinition of the record; null ends it.
void CM_set_redef_frec(Vorn::FEATURE_RECORD* record);
// Type codes of ui_create_feature: 80, 81 and the dialog types of relative
// datums (43 "DATUM_PLANE", 49 "DATUM_AXIS", 47 to 83 the method planes, e.g.
// 47 "EDGE_EDGE_DATUM_PLANE"), 75 "SKIN"; the subtype becomes the record's. A creator
// registered for the type completes the record from a copy of the
// parameters (binds them, builds the transform and the datum entity) with
// option 0; *failure 0 or its code. Without one the copy is bound as it is.
// The last registration wins; null removes it.
typedef void (*CM_ui_feature_creator_f)(int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                        int* completion, int* failure);
void CM_set_ui_feature_creator(int type, CM_ui_feature_creator_f creator);
// Turns a datum feature into a fixed datum of the same placement: new
// parameters of the registered fixed class hold the datum entity's placement
// ("Vorn::ABS_DPLANE_PARMS" point and matrix of a plane, "Vorn::ABS_DAXIS_PARMS"
// origin and point from the end points of an axis), the old parameters and
// their transform ("transform_tag") are deleted, the type string becomes
// "ABSOLUTE_DATUM_PLANE" / "ABSOLUTE_DATUM_AXIS", subtype 0, and the entity
// keeps its geometry, marked fixed. A fixed datum is left as it is. Codes: 0;
// FEATBASE_ERR_no_record (no record, not a datum, no fixed class);
// FEATBASE_ERR_no_datum (no datum entity to read); nothing changed on error.
int DATUM_convert_to_fixed_datum(Vorn::FEATURE_RECORD* record);
// After creation: the record's entity children (FMI_invoke_ask_rm_children)
// follow its suppression, asleep while it is suppressed and awake otherwise.
// No update runs. Codes: 0; FEATBASE_ERR_no_record; the children query's code.
int CM_process_rm_children(Vorn::FEATURE_RECORD* record);
tag_t CM_ask_eid_of_object(OM_object_t* object);
OM_object_t* CM_ask_object_of_eid(tag_t tag);
// Feature-model part: the part of the object (parts model themselves).
Vorn::PART_part* CM_ask_cm_part_of_object(OM_object_t* object);
Vorn::PART_part* CM__ask_current_part_ptr(void);
Vorn::PART_part* CM_ask_current_part_ptr(void);

// Record state.
const char* FREC_ask_type(Vorn::FEATURE_RECORD* record);  // null when none
void FREC_set_type(Vorn::FEATURE_RECORD* record, const char* type);
int FREC_ask_subtype(Vorn::FEATURE_RECORD* record);
void FREC_set_subtype(Vorn::FEATURE_RECORD* record, int subtype);
Vorn::FEATURE_PARMS* FREC_ask_parms_of_frec(Vorn::FEATURE_RECORD* record);
Vorn::FEATURE_PARMS* FREC_ask_parms(Vorn::FEATURE_RECORD* record);
void FREC_delete_parms_of_frec(Vorn::FEATURE_RECORD* record);
tag_t FREC_ask_body_eid(tag_t record);
tag_t FREC_ask_body_eid_p(Vorn::FEATURE_RECORD* record);
void FREC_set_body_eid(Vorn::FEATURE_RECORD* record, tag_t entity);
int FREC_ask_tool_body(Vorn::FEATURE_RECORD* record);
void FREC_set_tool_body(Vorn::FEATURE_RECORD* record, int body);
// "record modifies other" (a feature that trims or attaches to another
// feature's body). Kept by the modifier with logged writes: undone with it,
// saved with the part; a deleted record drops out of every list. Adding a
// pair twice keeps one; deleting a pair that is not there does nothing.
// Codes: 0; FEATBASE_ERR_no_record for a null or dead record;
// FEATBASE_ERR_bad_argument for a record paired with itself.
int FREC_add_modifying_frec(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* other);
int FREC_delete_modifying_frec(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* other);
// The live records the record modifies, in the order added: count, and with
// records a caller-freed array (null when none). Codes: 0;
// FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument for a null count.
int FREC_ask_modified_frecs(Vorn::FEATURE_RECORD* record, int* count, Vorn::FEATURE_RECORD*** records);
// "owner owns record's output": a logged write saved with the part; a null
// owner (or the record itself) makes the record its own owner again, and a
// deleted owner leaves it so. Codes: 0; FEATBASE_ERR_no_record for a null
// or dead record or a dead owner; FEATBASE_ERR_bad_argument when the owner
// is itself owned by the record.
int FREC_set_owning_feature(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* owner);
// The records whose owning feature is the record, in history order
// (caller frees; null when none).
int FREC_ask_owned_features(Vorn::FEATURE_RECORD* record, int* count, Vorn::FEATURE_RECORD*** records);
// Feature tags: kernel groups (vxengine/vx_attrib.h) of the entities the
// feature made in a body, keyed by the record. They follow the body's
// splits and sewing and are undone with it; they are not saved with the
// part. The first tag is the one made first.
// A new empty tag of the record on the kernel body, in place of the tags
// it had. Codes: 0; FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument for
// anything that is no live kernel body; a kernel code.
int FREC_create_empty_feature_tag(Vorn::FEATURE_RECORD* record, int body);
// One more tag of the record on the body (a feature with several result
// bodies); *group the new tag. Codes as above.
int FREC_create_and_add_feature_tag(Vorn::FEATURE_RECORD* record, int body, int* group);
// Adds faces, edges or vertices of the tag's body to the first tag.
// Codes: 0; FEATBASE_ERR_no_feature_tag; the kernel's refusal.
int FREC_add_entities_to_feature_tag(Vorn::FEATURE_RECORD* record, int n, const int* entities);
// The first tag, 0 when the record has none.
int FREC_ask_feature_tag(Vorn::FEATURE_RECORD* record);
logical FREC_has_feature_tag(Vorn::FEATURE_RECORD* record);
// Deletes the first tag, or every tag of the record. Code 0 or the kernel's.
int FREC_delete_feature_tag(Vorn::FEATURE_RECORD* record);
int FREC_delete_feature_tags(Vorn::FEATURE_RECORD* record);
// The kernel body the feature's body ends up in: the body of the reference
// its tool body was combined into, else its tool body (0 for none or no
// record).
void FREC_ask_top_target_of_frec(Vorn::FEATURE_RECORD* record, int* target);
// The kernel body the feature itself made, before any combination: its tool
// body (0 for none or no record).
void FREC_ask_bottom_target_of_frec(Vorn::FEATURE_RECORD* record, int* target);
// The core's own expression list of a record, for families that keep none of
// their own: the core keeps none either, so *exps is null, *count 0; code 0.
int FREC_ask_exps_of_frec(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, int* count);
int FREC_ask_time_stamp(Vorn::FEATURE_RECORD* record);
// The name the user sees for the feature, in the locale's encoding: its
// parameters' name prefix (the record's type without parameters) and, once
// it has a place in the history, its time stamp in parentheses, e.g.
// "Datum Axis (4)". A copy the caller frees (SM_free); null for no record.
char* FREC_ask_displayed_name(Vorn::FEATURE_RECORD* record);
// Gives an included record the part's next stamp (it moves to the end).
void FREC_set_time_stamp(Vorn::FEATURE_RECORD* record);
logical FREC_search_greater_time_stamp(Vorn::FEATURE_RECORD* record, int stamp);
int FREC_search_lower_time_stamp(Vorn::FEATURE_RECORD* record, int stamp);
// -1 when a lies before b in the history, 1 after, 0 the same record; records
// not yet included come after all included ones, in tag order.
int FREC_sort_frecs(Vorn::FEATURE_RECORD* a, Vorn::FEATURE_RECORD* b);

// Of the feature records that reference the entity (as top objects) in the
// entity's part and that accept takes, the one FREC_sort_frecs puts first;
// null for 0, a dead tag or none.
Vorn::FEATURE_RECORD* FREC_ask_first_frec_of_entity(tag_t entity,
                                                    bool (*accept)(Vorn::FEATURE_RECORD* record, tag_t entity));
int FREC_ask_frec_version(Vorn::FEATURE_RECORD* record);
void FREC_set_frec_version(Vorn::FEATURE_RECORD* record, int option);
int FREC_ask_algorithm_version(Vorn::FEATURE_RECORD* record);
void FREC_set_algorithm_version(Vorn::FEATURE_RECORD* record, int version);
int FREC_ask_current_version(void);
int FREC_ask_error(Vorn::FEATURE_RECORD* record);
void FREC_set_error(Vorn::FEATURE_RECORD* record, int code);
void FREC_set_sign(Vorn::FEATURE_RECORD* record, int sign);
logical FREC_is_not_added_yet(Vorn::FEATURE_RECORD* record);
// Marks a new record added to the model: a record not yet in the history is
// included (CM_include_frec); one already there stays as it is.
void FREC_set_added_yet(Vorn::FEATURE_RECORD* record);
logical FREC_is_a_feat_frec(Vorn::FEATURE_RECORD* record);  // the class has a kernel tag
logical FREC_is_moveable_by_user(Vorn::FEATURE_RECORD* record);
Vorn::FEATURE_RECORD* FREC_ask_global_feature_record(void);
void FREC_set_global_feature_record(Vorn::FEATURE_RECORD* record);
// Records of a target in history order: every record of a part, or the work
// part's records whose tool body is the kernel body; the count, and the array
// (caller frees with SM_free; null when none).
int CM_tmp_get_all_frecs_of_target(int target, Vorn::FEATURE_RECORD*** records);
// Records of the part in history order (caller frees with SM_free).
void FREC_ask_frecs_of_part(tag_t part, int* count, Vorn::FEATURE_RECORD*** records);
// Records whose parameters refer to the object (caller frees).
void FREC_ask_referencing_frecs_of_object(OM_object_t* object, int* count, Vorn::FEATURE_RECORD*** records);
// The record's references, in stored order, into the set.
void FREC_traverse_frefs_of_frec(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
void FREC_traverse_erefs_of_frec(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
// Diagnostics kept with the record (the update's warning list).
void FREC_log_diagnostic(Vorn::FEATURE_RECORD* record, int code, const char* text, logical flag, int type);

// Suppression: 1 by the user, 2 by a failed update (the feature still builds).
logical SUP_is_feature_suppressed(Vorn::FEATURE_RECORD* record);
logical SUP_ask_suppress_frec(Vorn::FEATURE_RECORD* record);
logical SUP_is_feature_actually_suppressed(Vorn::FEATURE_RECORD* record);
logical SUP_is_edu_suppressed_frec(Vorn::FEATURE_RECORD* record);
// A record that comes back (state 0) first lets its parameters unsuppress.
void SUP_set_suppress_frec(Vorn::FEATURE_RECORD* record, int state);
// Entities sleep with a suppressed feature and wake with it.
void CM_suppress_entity(tag_t entity);
void CM_wake_entity(tag_t entity);
void SUP_add_occurrences(tag_t entity);  // no assemblies: nothing to carry

// Removes the tag from everything the object references (logged): tag and
// pointer attributes of the object and of the sub-objects it owns, array
// elements taken out, scalar references cleared. Returns how many went.
int CM_remove_tag_from_object(OM_object_t* object, tag_t tag);

}  // extern "C"
