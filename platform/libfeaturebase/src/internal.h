#pragma once
// Helpers shared by the feature core's sources.

#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/registration_kit.h"

namespace Vorn {
class BREF;
namespace fb {

// The builders' transient attribute "owning_part" (JAX_BASE_BUILDER).
extern OM::AttributeId g_builderOwningPartAttId;

// The feature core's own schema, under which its classes register.
inline constexpr const char* kSchemaNames[] = {"FEATUREBASE", "Vorn::FEATUREBASE"};
inline constexpr unsigned int kSchemaVersion = 1;
// A row of a hand-written attribute table.
inline constexpr auto Att = &OM::MemberAttribute;

// Live record of a pointer or tag, null otherwise.
FEATURE_RECORD* Record(OM_object_t* object);
FEATURE_RECORD* RecordOfTag(tag_t tag);
CM_reference* ReferenceOfTag(tag_t tag);
// Tag of a live record, 0 otherwise.
inline tag_t TagOf(FEATURE_RECORD* record) { return Record(record) ? record->GetTag() : 0; }

// History of the part (0: the work part), made when create is set.
FEATURE_HISTORY* History(tag_t part, bool create);
// Notes a record built by a part file read, whose post-load method runs
// once the read has built everything (frec_post_load.cpp).
void NoteRecordRead(FEATURE_RECORD* record);
tag_t PartOf(OM_object_t* object);
// Registers a reference with its part's history so lookups find it.
void AddReference(CM_reference* reference);
// A live reference of the class (or a subclass); the answer for a pointer is
// kept until the object store changes.
bool IsRef(const void* p, int classId);
// The live feature record of a live face reference's first owner, null when
// there is none; kept until the object store changes.
FEATURE_RECORD* OwnerRecordKnown(FACE_REFERENCE* fref);
// The kernel face or edge a live reference names now, 0 when gone; kept until
// the object store or the kernel changes.
int ResolveKnown(CM_reference* reference);
// The same for a live reference of the class, 0 for anything else.
int ResolveKnownAs(CM_reference* reference, int classId);
// The oriented surface of the kernel face a live face reference names, and
// its class: kept while neither the store nor the kernel changes; otherwise
// (and for anything else) asked of the kernel. Non-zero when the kernel
// refuses them.
int FaceSurfaceKnown(FACE_REFERENCE* fref, int face, int* surface, logical* sense, int* surfaceClass);
// References of the part's history that are still alive, in creation order.
std::vector<CM_reference*> References(tag_t part);
// Records of the history that are still alive, in stamp order.
std::vector<FEATURE_RECORD*> HistoryRecords(FEATURE_HISTORY* history);
// Deletes the owning-feature relations the record is in (either side).
void DropOwnerships(FEATURE_RECORD* record);

// Referenced objects of an object's attributes (tags and one-way or two-way
// pointers, owned sub-objects followed), each with its attribute and index.
struct Slot {
  OM_object_t* holder;
  OM::AttributeId attribute;
  int index;  // -1 for a scalar attribute
  bool pointer;
  tag_t value;
};
std::vector<Slot> ReferenceSlots(OM_object_t* object);
void WriteSlot(const Slot& slot, tag_t value);

// A live object of the object manager, or a live kernel entity for a tag
// of the kernel's range.
bool TagIsAlive(tag_t tag);

// Appends the tag to the object's variable tag array (logged).
inline void AppendTag(OM_object_t* object, OM::AttributeId list, tag_t tag) {
  const int n = OM_vask_array_length(object, list);
  OM_set_array_length(object, list, n + 1);
  OM_set_tag_elem(object, list, n, tag);
}

// Attribute of the object's class by name; not valid when the class has none.
inline OM::AttributeId AttributeOf(const OM_object_t* object, const char* name) {
  return OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, false);
}

// The twelve values of the matrix (CM_matrix) the pointer attribute holds;
// false, values untouched, when it holds none.
bool ReadMatrix(const OM_object_t* holder, OM::AttributeId matrix, double values[12]);
// Writes them, making the owned matrix when there is none (logged writes).
void WriteMatrix(OM_object_t* holder, OM::AttributeId matrix, const double values[12]);

// Part-to-kernel length factor of the part of an object (the work part for 0).
double PartToKernel(tag_t object);

// Whether the record's class (or a base) answers its entity children.
bool AnswersEntityChildren(FEATURE_RECORD* record);
// Whether the record made the entity: its body entity, one of its entity
// children, or, for a curve feature whose class answers no children, an
// entity its parameter object holds itself (such a feature keeps its inputs
// in owned sub-objects: constraints, profiles, collectors).
bool MadeEntity(FEATURE_RECORD* record, tag_t entity);

// The update queue knows feature records.
void EnsureUpdateRegistered();
// The update of a record's feature: its create-body in mode 2, or, for a
// class that registers none, its apply-feature in mode 2.
int InvokeUpdate(FEATURE_RECORD* record, int* body);
// Whether the record's class registers an apply-feature besides its
// create-body: the update then applies the body the create-body made.
bool AppliesAfterBody(FEATURE_RECORD* record);
// Whether anything of the record's file other than the record holds the
// kernel body: another record's tool body, a body reference, or a body entity.
bool BodyHeldElsewhere(FEATURE_RECORD* record, int body);
// Before the update rebuilds the record (pristine.cpp): a root whose body
// keeps a snapshot is rebuilt here (with rebuild) and its body snapshotted
// again; the bodies the record changes that keep a snapshot are restored,
// once per update run, the body's changers before the record rebuilt again
// on them and those after it logged to update. *rebuilt: the record was
// rebuilt here or already in this run. 0 or the code of the restore or of a
// rebuild.
int ReplayPristineBodies(FEATURE_RECORD* record, bool* rebuilt, int (*rebuild)(FEATURE_RECORD*));
// The roots of the bodies the record changes that keep a snapshot: a
// delete of the record logs them to update, so that their rebuild restores
// the body without the record's change.
std::vector<FEATURE_RECORD*> RootsOfChangedBodies(FEATURE_RECORD* record);
// Whether that writes anything for the record now (its roll-back then
// takes the record's rebuild along).
bool RestoresPristineBodies(FEATURE_RECORD* record);
// The object as a body reference; null for none, a stale pointer or
// another class.
BREF* AsBref(OM_object_t* o);
// The body references the record contributes to, in history order.
std::vector<BREF*> BrefsOfRecord(FEATURE_RECORD* record);
// Whether the tag names a live kernel body; a kernel failure answers false.
bool LiveKernelBody(int tag);

}  // namespace fb
}  // namespace Vorn
