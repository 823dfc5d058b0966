#pragma once
// Body references: the identity of one body through the history of its part.
// A body reference (Vorn::BREF, a tagged object of the part) holds the kernel
// body and the body entity it stands for, the records that contribute to the
// body (the root, the body-creating feature, first), the records that only
// use it, the meta feature that absorbed it as a tool and the reference it
// was absorbed into (its top), and whether it is a tool. Its kernel partition
// is the ledger's (UNDO_CM_create_bref_partition). The part keeps its body
// references and a current one on its history. Every write is logged for
// undo; the part file stores them, and a reference read back gets a new
// partition holding its body (partitions are not stored).
//
// A deleted record leaves every list it is in; a reference whose last
// contributing record is deleted goes with it, its partition's entities
// moving into the default partition.

#include "featurebase/cm_object.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

namespace Vorn {

extern int BREFClassId;

class CM_reference;
class FACE_REFERENCE;

class BREF : public CM_object {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::BREF"; }
  static OM::AttributeId kv_tagAttId, wb_eidAttId, frecsAttId, used_byAttId, metaAttId, topAttId, toolAttId,
      pristineAttId;
  tag_t kv_tag;          // kernel body (a kernel-tag attribute), 0 none
  tag_t wb_eid;          // body entity
  OM::TagVla* frecs;     // contributing records, the root first
  OM::TagVla* used_by;   // records that use the body
  tag_t meta;            // feature that absorbed the body as a tool
  tag_t top;             // reference the body was absorbed into
  logical tool;          // the body is a tool of another body
  int pristine;          // kernel snapshot of the body before its first changer (a kernel tag); 0 none, -1 unknown

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(BREF); }

  // A reference read back gets a new partition, holding its body.
  void cascade_post_load() override;
  // Its partition ends with it.
  void cascade_destroy() override;
  // A deleted record leaves the lists; the last contributing one takes the
  // reference along.
  void on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute, OM::MethodicObject* deleted,
                            OM::OM_deleted_ref_action_t* action) override;

 protected:
  BREF(int memoryType, void* context) : CM_object(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// --- creation and the part's current body ---------------------------------
// A new body reference in the work part, with no body and no records; null
// without a work part.
Vorn::BREF* BREF_create_bref(void);
// A body entity of the work part for the kernel body, asleep; 0 when the
// body is no kernel body or without a work part.
tag_t BREF_create_sleeping_eid(int body);
// The part's (0: the work part's) current body reference, null when none.
Vorn::BREF* BREF_ask_current_bref(tag_t part);
// Makes the reference its part's current one (null: the work part has none).
void BREF_set_current_bref(OM_object_t* bref);
// The kernel body of the part's current reference, 0 when none.
int BREF_ask_current_target(tag_t part);
// Makes the reference of the kernel body current in the work part; a body
// without one leaves the work part with none.
void BREF_set_current_target(int body);

// --- body -------------------------------------------------------------------
int BREF_ask_kvtag_of_bref(OM_object_t* bref);  // 0 for none
void BREF_set_kvtag_of_bref(OM_object_t* bref, int body);
tag_t BREF_ask_wbeid_of_bref(OM_object_t* bref);  // 0 for none
void BREF_set_wbeid_of_bref(OM_object_t* bref, tag_t entity);
// The reference's kernel partition (the ledger's), 0 when it has none.
int BREF_ask_partition_of_bref(OM_object_t* bref);
// The reference of a live kernel body, of a body entity: of the references
// of the work part (of the entity's part) naming it, one that is no tool
// first; null when none.
Vorn::BREF* BREF_ask_bref_of_target(int kernel_body);
Vorn::BREF* BREF_ask_bref_of_eidbody(tag_t body_entity);

// --- contributing records ---------------------------------------------------
// Adds the record as a contributor (nothing when it is one already).
void BREF_add_frec_to_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
// The record stops contributing to its first body reference and contributes
// to the given one instead (a thickened sheet moved to another target).
void BREF_change_bref_of_meta_frec(Vorn::FEATURE_RECORD* record, OM_object_t* bref);
// The first live contributor (the body-creating feature), null when none.
Vorn::FEATURE_RECORD* BREF_ask_root_frec_of_bref(OM_object_t* bref);
// The root (body-making) feature of a body entity or kernel body, and of
// the body reference a record lives on; null when there is none.
Vorn::FEATURE_RECORD* FREC_ask_root_frec_of_body(tag_t body);
Vorn::FEATURE_RECORD* FREC_ask_root_of_frec(Vorn::FEATURE_RECORD* record);
// The root feature of a kernel body: the first contributor of its body
// reference; null for a body without one.
Vorn::FEATURE_RECORD* ui_get_root_feature(int body);
// The contributor last in history order; with a record, the last that does
// not lie after it. Null when none.
Vorn::FEATURE_RECORD* BREF_ask_latest_frec_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
// Whether the record contributes to the reference.
logical BREF_frec_lives_on_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
// Count and caller-freed array (SM_free; null when none), history order:
// the contributors; all records of the body (its own contributors and those
// of the tools absorbed into it, at any depth); those and the meta features
// that absorbed the tools; the records using it.
void BREF_ask_frecs_of_bref(OM_object_t* bref, int* count, Vorn::FEATURE_RECORD*** records);
void BREF_ask_all_frecs_of_bref(OM_object_t* bref, int* count, Vorn::FEATURE_RECORD*** records);
void BREF_ask_all_cont_frecs_of_bref_1(OM_object_t* bref, int* count, Vorn::FEATURE_RECORD*** records);
void BREF_ask_frecs_using_bref(OM_object_t* bref, int* count, Vorn::FEATURE_RECORD*** records);
// The body references the record contributes to, in creation order: the
// first (null when none), and count with a caller-freed array.
Vorn::BREF* FREC_ask_bref(Vorn::FEATURE_RECORD* record);
void FREC_ask_brefs(Vorn::FEATURE_RECORD* record, int* count, Vorn::BREF*** brefs);
// Pristine bodies: the body of a root feature (the first contributor of a
// body reference) as it was before the first feature that changes it (by
// modifying a contributor, or contributing without being the root), a
// kernel snapshot held by the body reference (logged, so undo marks take it
// back; part files do not store it). Whether the record is the root of a
// reference with a live kernel body; a save snapshots each such body that
// has none standing for it and that no record other than the one being
// rebuilt changes already (a later changer does not overwrite it; a body
// read from a file with changers gets none). A kernel failure keeps
// nothing. The update restores the body before it rebuilds the body's
// changers again (docs/feature-core.md).
logical FREC_can_optimize_pristine_body(Vorn::FEATURE_RECORD* record);
void FREC_save_pristine_body(Vorn::FEATURE_RECORD* record);
// The reference's pristine snapshot while it still stands for the
// reference's body, else 0.
int BREF_ask_pristine_body(OM_object_t* bref);
// The record's first body reference; its top (climbed as far as the
// context record allows, BREF_ask_top_bref_of_bref).
Vorn::BREF* BREF_ask_bref_of_frec(Vorn::FEATURE_RECORD* record);
Vorn::BREF* BREF_ask_topmost_bref_of_frec(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* context);

// --- users --------------------------------------------------------------------
void BREF_add_usedby_frec_to_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
void BREF_remove_usedby_frec_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
logical BREF_is_bref_usedby_frec(OM_object_t* bref, Vorn::FEATURE_RECORD* record);

// --- tools and tops ---------------------------------------------------------
// The meta feature absorbing the body as a tool; setting one makes the
// reference a tool of the meta feature's own body reference (its top);
// removing it (only when it is that record; null: any) ends both and the
// meta feature's use of the body.
Vorn::FEATURE_RECORD* BREF_ask_meta_frec_of_bref(OM_object_t* bref);
void BREF_set_meta_frec_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
void BREF_remove_meta_frec_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
// Whether tool was absorbed into bref (directly or through other tools).
logical BREF_is_tool_bref(OM_object_t* bref, OM_object_t* tool);
// Whether the reference's body may serve the record: a live kernel body
// whose root lies before the record, and neither the reference nor its root
// in the set (objects being deleted; null for none).
logical BREF_is_body_valid_wrt_frec(Vorn::FEATURE_RECORD* record, OM_object_t* bref, Vorn::OM::Set* set);
// The reference the body ends up in: its tops climbed, with a context record
// only through meta features that do not lie after it. The reference itself
// when it has no top; null for none.
Vorn::BREF* BREF_ask_top_bref_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* context);
// The reference, the tools absorbed into it (at any depth) and then its
// tops, in that order: count and caller-freed array.
void BREF_ask_all_brefs_of_bref(OM_object_t* bref, int* count, Vorn::BREF*** brefs);

// --- face and edge references -----------------------------------------------
// The body reference of a face or edge reference: of the body it resolves in,
// else the first of its owner record's. Null when neither has one.
Vorn::BREF* CM_reference_ask_bref(Vorn::CM_reference* reference);
Vorn::BREF* FREF_ask_bref_of_fref(Vorn::FACE_REFERENCE* fref);
// Its top for the record (BREF_ask_top_bref_of_bref), null without one.
Vorn::BREF* CM_reference_ask_top_bref(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD* context);
// The face references of the part whose body reference is this one, in
// creation order: count and caller-freed array (null when none).
void BREF_ask_frefs_of_bref(OM_object_t* bref, int* count, OM_object_t*** frefs);

// --- relinking a record to other bodies (replace_brefs.cpp) -----------------
enum FEATBASE_bref_error_e {
  // A body reference the relink cannot take: none of the record's part, one
  // the record does not contribute to where it must, or one whose body comes
  // after the record.
  FEATBASE_ERR_bad_bref = 5560010,
};

// How a record joins a body reference it is relinked to.
enum FREC_bref_mode_e {
  FREC_BREF_new_body = 0,  // a new reference: the record becomes its root
  FREC_BREF_modify = 1,    // an existing body: the record modifies it
};

// The body references the record's body parents lie in (its class's
// ask-body-parents callback, FMI_invoke_ask_body_parents): for each face or
// edge reference among them, its top body reference for the record
// (CM_reference_ask_top_bref), each once, in the parents' order; datum
// references, references of no body and other objects are passed over.
// Nothing changes. Count and caller-freed array (SM_free; null when none).
// Codes: 0; FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument (no count);
// the callback's code; the code of an error raised on the way.
int FREC_find_targets_from_body_parents(Vorn::FEATURE_RECORD* record, int* count, Vorn::BREF*** targets);

// Relinks the record to other bodies. Each added reference i is joined with
// modes[i]: FREC_BREF_modify for a body whose root lies before the record,
// FREC_BREF_new_body for a reference no other live record contributes to (the
// record becomes its root). replacing (null: none) gives per added reference
// one of the record's references it takes the place of (null: none): the
// record leaves it, as it leaves every removed reference. A reference left
// without a live contributor goes, as when its last contributor is deleted.
// Joining a reference the record already contributes to adds nothing.
// The core keeps nothing per link beyond the mode: recipes must be null (or
// hold nulls). Logged writes (a mark takes them back, the part file keeps
// them). The record, the features of every reference it leaves and those
// after it on every reference it joins are logged for update.
// Codes: 0; FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument (a negative
// count, a missing array, a mode or recipe not accepted, a reference added
// twice, added and left, or replaced by itself); FEATBASE_ERR_bad_bref; the
// kernel's code when the partition of a reference that goes cannot end, or
// the ledger's when no undo mark can be set. A refusal changes nothing.
int FREC_replace_brefs(Vorn::FEATURE_RECORD* record, int n_add, Vorn::BREF* const* added,
                       Vorn::BREF* const* replacing, const int* modes, const void* const* recipes, int n_removed,
                       Vorn::BREF* const* removed);

}  // extern "C"
