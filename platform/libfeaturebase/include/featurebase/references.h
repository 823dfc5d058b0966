#pragma once
// Face and edge references: persistent objects of a part that name a face or
// edge by a label and are bound to a model entity (a face or edge entity of a
// body, or a datum plane or axis). They resolve on demand to the kernel face
// or edge; the target of a reference is the kernel body that face or edge
// lies in. Kernel tag 0 means the geometry no longer exists.

#include "featurebase/cm_object.h"
#include "featurebase/feature_record.h"

namespace Vorn {

extern int CM_referenceClassId;
extern int FACE_REFERENCEClassId;
extern int EDGE_REFERENCEClassId;

class CM_reference : public CM_object {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CM_reference"; }
  static OM::AttributeId owner1AttId, owner2AttId, labelAAttId, labelBAttId, labelCAttId, wbEidAttId,
      kvTagAttId, datumAttId;
  tag_t owner1;  // feature record that made the face or edge
  tag_t owner2;  // second record of an edge label
  int labelA, labelB, labelC;
  tag_t wbEid;   // bound model entity
  int kvTag;     // kernel face or edge bound directly, 0 none
  logical datum; // the reference of a datum plane or axis entity
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CM_reference); }

 protected:
  CM_reference(int memoryType, void* context) : CM_object(memoryType, context) {}
};

class FACE_REFERENCE : public CM_reference {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FACE_REFERENCE"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FACE_REFERENCE); }

 protected:
  FACE_REFERENCE(int memoryType, void* context) : CM_reference(memoryType, context) {}
};

class EDGE_REFERENCE : public CM_reference {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EDGE_REFERENCE"; }
  static OM::AttributeId pending_snapshotAttId;
  // Curve snapshot made for no feature yet (a dialog's), until a record takes it over.
  tag_t pending_snapshot;
  // The pending snapshot goes with the reference.
  void cascade_destroy() override;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EDGE_REFERENCE); }

 protected:
  EDGE_REFERENCE(int memoryType, void* context) : CM_reference(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// Label of a face made by a feature; equality is all fields.
typedef struct FREF_face_label_s {
  Vorn::FEATURE_RECORD* frec;
  int label;
  int sub;
} FREF_face_label_s_t;

// Label of an edge: two records, then three ints. A datum axis's own label is
// {f, f, -2, -2, 0}.
typedef struct EREF_edge_label_s {
  Vorn::FEATURE_RECORD* frec1;
  Vorn::FEATURE_RECORD* frec2;
  int a;
  int b;
  int index;
} EREF_edge_label_s_t;

// New references in the work part, not yet bound to an entity.
Vorn::FACE_REFERENCE* FREF_create_fref(const FREF_face_label_s_t* label);
Vorn::EDGE_REFERENCE* EREF_create_eref(const EREF_edge_label_s_t* label);
// The datum's own reference: label {rec, 1, 0} / {rec, rec, -2, -2, 0},
// bound to the record's body entity and appended to its reference list.
// The existing one is answered when there is one. Null for a record without
// a body entity.
Vorn::FACE_REFERENCE* FREF_create_dplane_fref(Vorn::FEATURE_RECORD* record);
Vorn::EDGE_REFERENCE* EREF_create_daxis_eref(Vorn::FEATURE_RECORD* record);
// The datum reference bound to a datum entity, null when none.
Vorn::FACE_REFERENCE* FREF_ask_fref_of_dplane(tag_t dplane);
Vorn::EDGE_REFERENCE* EREF_ask_eref_of_daxis(tag_t daxis);

// Kernel face or edge -> reference. find never creates; ask, when none
// exists, binds a reference to a new entity of the face or edge: for a face
// carrying a record's label (face_labels.h), the reference of that label
// when it names no other face now, else a new one carrying the label; for
// any other face or edge a new unlabelled one. A labelled face reference
// whose face is gone names the face of its record's body that carries the
// label then (the record rebuilt its faces and labelled them again).
Vorn::FACE_REFERENCE* FREF_find_fref_of_face(int face);
Vorn::FACE_REFERENCE* FREF_ask_fref_of_face(int face);
// Every face reference of the work part that names the kernel face, in a
// new array (SM_free; null and 0 for none). Never creates one.
void FREF_find_frefs_of_face(int face, int* count, Vorn::FACE_REFERENCE*** frefs);
Vorn::EDGE_REFERENCE* EREF_find_eref_of_edge(int edge);
Vorn::EDGE_REFERENCE* EREF_ask_eref_of_edge(int edge);
Vorn::FACE_REFERENCE* FREF_ask_fref_of_face_label(const FREF_face_label_s_t* label);
Vorn::EDGE_REFERENCE* EREF_ask_eref_of_edge_label(const EREF_edge_label_s_t* label);
void FREF_ask_face_label_of_fref(Vorn::FACE_REFERENCE* fref, FREF_face_label_s_t* label);
void EREF_ask_edge_label_of_eref(Vorn::EDGE_REFERENCE* eref, EREF_edge_label_s_t* label);
// Match functions for list searches: 1 when the reference has the label / entity.
int FREF_search_face_label(Vorn::FACE_REFERENCE* fref, const FREF_face_label_s_t* label);
int EREF_search_edge_label(Vorn::EDGE_REFERENCE* eref, const EREF_edge_label_s_t* label);
int FREF_search_face_eid(Vorn::FACE_REFERENCE* fref, tag_t entity);
int EREF_search_edge_eid(Vorn::EDGE_REFERENCE* eref, tag_t entity);

Vorn::FEATURE_RECORD* FREF_ask_frec_of_fref(Vorn::FACE_REFERENCE* fref);
// Both owners of an edge label (either may be null).
void EREF_ask_frecs_of_eref(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD** first, Vorn::FEATURE_RECORD** second);

// Bound entity (logged write; 0 unbinds).
tag_t FREF_ask_wb_eid_of_fref(Vorn::FACE_REFERENCE* fref);
tag_t FREF_ask_wb_eid(Vorn::FACE_REFERENCE* fref);
tag_t EREF_ask_wb_eid_of_eref(Vorn::EDGE_REFERENCE* eref);
tag_t ASSO_ask_wb_eid_of_fref(Vorn::FACE_REFERENCE* fref);
tag_t ASSO_ask_wb_eid_of_eref(Vorn::EDGE_REFERENCE* eref);
void ASSO_set_wb_eid_of_fref(Vorn::FACE_REFERENCE* fref, tag_t entity);
void ASSO_set_wb_eid_of_eref(Vorn::EDGE_REFERENCE* eref, tag_t entity);
// Binds a kernel face or edge directly (fixtures, references of kernel results).
void ASSO_set_kv_tag_of_fref(Vorn::FACE_REFERENCE* fref, int face);
void ASSO_set_kv_tag_of_eref(Vorn::EDGE_REFERENCE* eref, int edge);
// Resolution: kernel face / edge, 0 when gone or for a datum reference.
int ASSO_ask_kv_tag_of_fref(Vorn::FACE_REFERENCE* fref);
int ASSO_ask_kv_tag_of_eref(Vorn::EDGE_REFERENCE* eref);
// Target body of the reference (kernel body), 0 when unresolved.
void FREF_ask_top_target_of_fref(Vorn::FACE_REFERENCE* fref, int* target);
void EREF_ask_top_target_of_eref(Vorn::EDGE_REFERENCE* eref, int* target);
// Kernel face / edge of the reference in the target (0: any target); 0 when
// the reference does not resolve there.
void FREF_ask_face_of_fref_1(Vorn::FACE_REFERENCE* fref, int mode, int target, int* face);
void EREF_ask_edge_of_eref_1(Vorn::EDGE_REFERENCE* eref, int mode, int target, int* edge);
void FREF_ask_face_on_top_target(Vorn::FACE_REFERENCE* fref, int* face, int* target);
void EREF_ask_edge_on_top_target(Vorn::EDGE_REFERENCE* eref, int* edge, int* target);

// A reference to a face / edge of a kernel body, as opposed to a datum.
logical FREF_is_solid_fref(Vorn::FACE_REFERENCE* fref);
logical EREF_is_solid_eref(Vorn::EDGE_REFERENCE* eref);
logical FREF_is_planer(Vorn::FACE_REFERENCE* fref);
logical EREF_is_linear(Vorn::EDGE_REFERENCE* eref);
// The owning feature of the reference is suppressed.
logical SUP_ask_fref_suppressed(Vorn::FACE_REFERENCE* fref);
// The edge belongs to the body of a suppressed feature of the reference's
// part; the reference of a datum axis: the axis entity's feature is
// suppressed.
logical EREF_ask_suppressed_edge(Vorn::EDGE_REFERENCE* eref);
// Logs the reference for undo and deletes it.
void EREF_delete_eref(Vorn::EDGE_REFERENCE* eref);
// The part's entity-id -> reference map: the reference bound to a solid face
// entity (a face reference) or edge entity (an edge reference), the first in
// the part's order when several are; found through the binding, so also for
// an entity without kernel face or edge. Null for any other tag, for datum
// references and for an entity no reference is bound to.
Vorn::CM_reference* ASSO_lookup_into_eid_ref_map(tag_t entity);

// Curve snapshots: per feature record (or for no record: null) a spline
// entity of the part copied from the edge of an edge reference, so that the
// feature can still evaluate the edge after its parent has changed or lost
// it. The record keeps them (logged, stored in the part file); they sleep
// while it is suppressed, and the update refreshes them from their edges
// before the record's create-body when the edge still resolves. Deleting the
// record or the reference deletes its snapshots.
//
// The snapshot of the reference for the record (null: no record), 0 none.
tag_t EREF_find_curve_snapshot(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record);
// The same; none raises FEATBASE_ERR_no_snapshot.
tag_t EREF_ask_curve_snapshot(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record);
// The curve tolerance of the record's snapshots: the largest precision of
// the edges they were copied from (the kernel's precision when there are
// none), in part units.
double EREF_snapshot_ask_curve_tol(Vorn::FEATURE_RECORD* record);
// Present and awake.
logical EREF_is_snapshot_alive(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record);
// Reverses the snapshot's curve in place (same parameter range). Codes: 0;
// FEATBASE_ERR_no_snapshot.
int EREF_reverse_snapshot_curve(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record);
// Deletes the snapshot (none: nothing).
void EREF_delete_snapshot(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record);
// The snapshot of previous (null: the one made for no record) becomes
// record's, replacing one record had; nothing when previous has none.
void EREF_change_referencer_of_snap(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record,
                                    Vorn::FEATURE_RECORD* previous);

// Curves of edge references for a feature's own use.
//
// A new spline entity of the reference's part with the curve of its edge in
// *curve; with the edge gone and use_snapshot, a copy of the record's
// snapshot of it; 0 when there is neither. The caller logs the curve for
// deletion after use. Codes: 0; FEATBASE_ERR_bad_argument (*curve 0).
int EREF_ask_good_cv_of_eref(Vorn::EDGE_REFERENCE* eref, Vorn::FEATURE_RECORD* record, logical use_snapshot,
                             tag_t* curve);

}  // extern "C"
