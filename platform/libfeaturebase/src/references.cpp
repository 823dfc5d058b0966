// Face and edge references: labels, bindings and resolution to the kernel.

#include <cstdint>
#include <iterator>
#include <algorithm>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

using Vorn::CM_reference;
using Vorn::EDGE_REFERENCE;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

// What was found about a reference pointer: its class while it is a live
// object (0 when not), once asked whether that class is a face or an edge
// reference's and the feature record of its first owner, and the kernel
// entity it names. The class facts and the record hold while the object
// store does not change, the kernel entity while neither the store nor the
// kernel does; both epochs are taken before the facts are read.
struct KnownReference {
  // Identifies the slot's current holder by address. That alone is not enough, because a freed
  // address can be used again by another object, hence the epoch beside it.
  const void* pointer = nullptr;
  uint64_t objects = 0;
  int classId = 0;
  unsigned asked = 0;  // kFace, kEdge, kOwner: facts read so far
  unsigned is = 0;     // kFace, kEdge: the answers
  FEATURE_RECORD* owner = nullptr;
  uint64_t kernel = 0;  // epoch of `entity`, 0 when not asked
  int entity = 0;
  // Kept apart from `kernel`, because reading the surface can itself move the kernel epoch, and
  // the two groups of facts are read at different times.
  uint64_t surfaceKernel = 0;  // epoch of the four below, 0 when not asked
  int surfaceFace = 0;         // the face they were read for
  int surface = 0;
  logical sense = true;
  int surfaceClass = 0;
};
enum : unsigned { kFace = 1, kEdge = 2, kOwner = 4 };
// Shared by the lookups below. Each slot holds the facts of one pointer, and another pointer that
// maps to it simply replaces them.
KnownReference g_knownReferences[8];

// Dropping the low four bits spreads objects that lie 16 bytes apart: 0x1000 goes to slot 0 and
// 0x1010 to slot 1, while 0x1080 shares slot 0 with 0x1000.
KnownReference& KnownOf(const void* p) {
  return g_knownReferences[(reinterpret_cast<uintptr_t>(p) >> 4) % std::size(g_knownReferences)];
}

// Kernel face or edge the reference names now, 0 when gone.
int Resolve(CM_reference* r);

KnownReference& Known(const void* p) {
  KnownReference& k = KnownOf(p);
  const uint64_t objects = OM_ask_change_epoch();
  // A new pointer or a moved store epoch replaces the whole record, so the class answers, the
  // owner, the entity and the surface are forgotten together. A dead pointer is kept with class 0,
  // and its class is never read.
  if (k.pointer != p || k.objects != objects) {
    k = KnownReference{p, objects, OM_valid_pointer(p) ? static_cast<const OM_object_t*>(p)->GetClassId() : 0};
  }
  return k;
}

}  // namespace

namespace {

// The facts of a live reference of the class, null when p is none; the class
// test, once made, is one of the facts kept.
KnownReference* KnownAs(const void* p, int classId) {
  if (p == nullptr) return nullptr;
  KnownReference& k = Known(p);
  if (k.classId == 0) return nullptr;
  // Only the face and edge tests have a bit to be kept under; another class is tested anew on each
  // call.
  const unsigned bit = classId == Vorn::FACE_REFERENCEClassId   ? unsigned{kFace}
                       : classId == Vorn::EDGE_REFERENCEClassId ? unsigned{kEdge}
                                                                : 0u;
  if (bit == 0) return OM_is_subclass(k.classId, classId) ? &k : nullptr;
  // `asked` tells a kept no from a question not yet put. For a plain face reference the face test
  // sets asked = 1 and is = 1; a later edge test makes asked 3, leaves is at 1 and returns null,
  // and from then on neither test is repeated.
  if ((k.asked & bit) == 0) {
    if (OM_is_subclass(k.classId, classId)) k.is |= bit;
    k.asked |= bit;
  }
  return (k.is & bit) != 0 ? &k : nullptr;
}

int EntityKnown(KnownReference& k, CM_reference* r) {
  // Read before Resolve, so if the kernel changes while resolving, the stored epoch is already old
  // and the next call resolves again. k must be the slot of r; Known has by then checked the store
  // epoch.
  const uint64_t kernel = VXP_ask_change_epoch();
  if (k.kernel != kernel) {
    k.entity = Resolve(r);
    k.kernel = kernel;
  }
  return k.entity;
}

}  // namespace

namespace Vorn::fb {

// False covers null, a dead object and another class alike, so the methods below use it as their
// one guard before they touch a field.
bool IsRef(const void* p, int classId) { return KnownAs(p, classId) != nullptr; }

FEATURE_RECORD* OwnerRecordKnown(FACE_REFERENCE* fref) {
  KnownReference* k = KnownAs(fref, Vorn::FACE_REFERENCEClassId);
  if (k == nullptr) return nullptr;
  if ((k->asked & kOwner) == 0) {
    k->owner = RecordOfTag(fref->owner1);
    // Set even when no record was found, so a null owner is also an answer that is kept until the
    // store changes.
    k->asked |= kOwner;
  }
  return k->owner;
}

// Makes no class test of its own: r has to be a live reference already, as get_face_ref_data makes
// sure through IsRef. Use ResolveKnownAs when that is not certain.
int ResolveKnown(CM_reference* r) { return EntityKnown(Known(r), r); }

int ResolveKnownAs(CM_reference* r, int classId) {
  KnownReference* k = KnownAs(r, classId);
  return k != nullptr ? EntityKnown(*k, r) : 0;
}

int FaceSurfaceKnown(FACE_REFERENCE* fref, int face, int* surface, logical* sense, int* surfaceClass) {
  KnownReference* k = KnownAs(fref, Vorn::FACE_REFERENCEClassId);
  // The kept surface counts only for the same face and an unchanged kernel. Without a live face
  // reference the surface is still read from the kernel and returned, just not kept.
  if (k == nullptr || k->surfaceFace != face || k->surfaceKernel != VXP_ask_change_epoch()) {
    int s = 0, c = 0;
    logical o = true;
    // Returns before the outputs are written, so on failure the caller's values stay as they were.
    if (VX_FACE_ask_oriented_surf(face, &s, &o) != 0 || VX_ENTITY_ask_class(s, &c) != 0) return 1;
    *surface = s, *sense = o, *surfaceClass = c;
    // The first question about a face attaches its surface, a change of the
    // kernel: the facts hold from the epoch after it.
    k = KnownAs(fref, Vorn::FACE_REFERENCEClassId);
    // The slot is looked up afresh because the kernel calls may have moved the store epoch; the
    // facts must go into the record that is valid now.
    if (k != nullptr) {
      k->surfaceKernel = VXP_ask_change_epoch();
      k->surfaceFace = face, k->surface = s, k->sense = o, k->surfaceClass = c;
    }
    return 0;
  }
  *surface = k->surface, *sense = k->sense, *surfaceClass = k->surfaceClass;
  return 0;
}

}  // namespace Vorn::fb

namespace {

// Creation and AddReference stay together here, so both kinds of reference take the same way into
// being.
CM_reference* NewReference(int classId) {
  auto* r = static_cast<CM_reference*>(OM_create_object(classId));
  AddReference(r);
  return r;
}

// A failed query counts as not live, the same as a tag of 0.
bool KernelLive(int tag) {
  logical is = false;
  return tag != 0 && VX_ENTITY_is(tag, &is) == 0 && is;
}

// The face of the owner's body carrying the label, 0 when none does.
int FaceOfLabel(FEATURE_RECORD* owner, int label, int sub) {
  if (owner == nullptr) return 0;
  int body = 0;
  FREC_ask_top_target_of_frec(owner, &body);
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (body == 0 || VX_BODY_ask_faces(body, &n, faces.out()) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t on{};
    // Owner, label and sub-label must agree together, since label numbers alone could belong to
    // another record's faces. If several faces carry the label, the first in the kernel's order
    // wins.
    if (FREF_ask_face_label_of_face(faces[i], &on) == 0 && on.frec == owner && on.label == label && on.sub == sub)
      return faces[i];
  }
  return 0;
}

// Tries the cheapest answer first: the stored kernel tag, then the tag the entity has now, then,
// for faces only, a search by label. If tag 120 has died and the entity names nothing live, a face
// reference with label 3 and sub-label 0 gives the face of its owner's body that carries 3 and 0.
// The result is not written back to kvTag. Datum references have no kernel entity and give 0.
int Resolve(CM_reference* r) {
  if (r == nullptr || r->datum) return 0;
  if (KernelLive(r->kvTag)) return r->kvTag;
  tag_t k = ES_solid_ask_kernvex_tag(r->wbEid);
  // The entity's tag can be out of date too, so it gets the same test as the stored one.
  if (KernelLive(static_cast<int>(k))) return static_cast<int>(k);
  // A face reference with a label names the face of its owner's body that
  // carries the label now (the owner rebuilt its faces).
  if (r->GetClassId() != Vorn::FACE_REFERENCEClassId || r->owner1 == 0 || r->labelA == 0) return 0;
  return FaceOfLabel(RecordOfTag(r->owner1), r->labelA, r->labelB);
}


int BodyOf(int topol, bool face) {
  int body = 0;
  // A gone face or edge has tag 0 and thus body 0, which lets callers pass on an unresolved tag
  // without a test.
  if (topol == 0) return 0;
  if (face) VX_FACE_ask_body(topol, &body);
  else VX_EDGE_ask_body(topol, &body);
  return body;
}

template <class T>
T* FindByKernel(int topol, int classId) {
  // This test is needed for correctness, not only for speed: Resolve gives 0 for datum and lost
  // references, so a search for 0 would match the first of them.
  if (!KernelLive(topol)) return nullptr;
  for (CM_reference* r : References(0))
    if (r->GetClassId() == classId && Resolve(r) == topol) return static_cast<T*>(r);
  return nullptr;
}

template <class T>
T* AskByKernel(int topol, int classId, int subtype) {
  // Finds before it creates, so asking twice for the same live face or edge does not add a second
  // reference.
  if (T* found = FindByKernel<T>(topol, classId)) return found;
  if (!KernelLive(topol)) return nullptr;
  tag_t entity = 0;
  // The entity comes before the reference, so that a failure here leaves no unbound reference
  // behind.
  if (ES_create_solid_entity(CONTEXT_ask_work_part(), topol, subtype, &entity) != 0) return nullptr;
  auto* r = static_cast<T*>(NewReference(classId));
  OM_set_tag(r, CM_reference::wbEidAttId, entity);
  // With the tag stored, Resolve answers from its first test as long as the face or edge lives.
  OM_set_int(r, CM_reference::kvTagAttId, topol);
  return r;
}

// The order of the list decides: the first datum reference bound to the entity is returned.
template <class T>
T* DatumOfByScan(tag_t entity, int classId) {
  for (CM_reference* r : References(PART_ask_part_of_object(entity)))
    if (r->GetClassId() == classId && r->datum && r->wbEid == entity) return static_cast<T*>(r);
  return nullptr;
}

// Objects that refer to the object, through the object manager's reverse index.
std::vector<OM_object_t*> ReferencersOf(OM_object_t* object) {
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(object, 0, &n, &tops);
  std::vector<OM_object_t*> out(tops, tops + n);
  // The array is released here once its pointers are copied; the objects themselves are not owned
  // by the result.
  SM_free(tops);
  return out;
}

// The first datum reference of the entity in its part's history. A datum
// reference refers to its entity, so the entity's referencers hold every
// candidate; the history is scanned only to order several of them.
template <class T>
T* DatumOf(tag_t entity, int classId) {
  if (entity == 0) return nullptr;
  OM_object_t* object = TAG_ask_pointer_of_tag_checked(entity);
  // Without an object there is no reverse index to ask, so the full scan takes over.
  if (object == nullptr) return DatumOfByScan<T>(entity, classId);
  CM_reference* found = nullptr;
  for (OM_object_t* o : ReferencersOf(object)) {
    if (o->GetClassId() != classId) continue;
    auto* r = static_cast<CM_reference*>(o);
    if (!r->datum || r->wbEid != entity) continue;
    // The index gives no history order, so a second candidate hands the choice to the scan.
    if (found != nullptr) return DatumOfByScan<T>(entity, classId);
    found = r;
  }
  if (found == nullptr) return nullptr;
  Vorn::FEATURE_HISTORY* history = History(PART_ask_part_of_object(entity), false);
  if (history == nullptr) return nullptr;
  // Being the only candidate is not enough: the reference must also be referred to by the history
  // of the entity's part, otherwise it counts as not found.
  for (OM_object_t* o : ReferencersOf(found))
    if (o == history) return static_cast<T*>(found);
  return nullptr;
}

}  // namespace

extern "C" {

// Needs a work part and returns null without one. The owner is stored as a tag, not as a pointer,
// which is why label comparisons go through TagOf. A null label leaves these fields untouched.
FACE_REFERENCE* FREF_create_fref(const FREF_face_label_s_t* label) {
  if (CONTEXT_ask_work_part() == 0) return nullptr;
  auto* r = static_cast<FACE_REFERENCE*>(NewReference(Vorn::FACE_REFERENCEClassId));
  if (label) {
    OM_set_tag(r, CM_reference::owner1AttId, TagOf(label->frec));
    OM_set_int(r, CM_reference::labelAAttId, label->label);
    OM_set_int(r, CM_reference::labelBAttId, label->sub);
  }
  return r;
}

// An edge is labelled by two records, two numbers and an index, so its owners and labels fill five
// fields where a face needs three.
EDGE_REFERENCE* EREF_create_eref(const EREF_edge_label_s_t* label) {
  if (CONTEXT_ask_work_part() == 0) return nullptr;
  auto* r = static_cast<EDGE_REFERENCE*>(NewReference(Vorn::EDGE_REFERENCEClassId));
  if (label) {
    OM_set_tag(r, CM_reference::owner1AttId, TagOf(label->frec1));
    OM_set_tag(r, CM_reference::owner2AttId, TagOf(label->frec2));
    OM_set_int(r, CM_reference::labelAAttId, label->a);
    OM_set_int(r, CM_reference::labelBAttId, label->b);
    OM_set_int(r, CM_reference::labelCAttId, label->index);
  }
  return r;
}

// An existing datum reference of the record's body entity is returned unchanged; only a new one is
// appended to the record's list, so a repeated call adds no second entry.
FACE_REFERENCE* FREF_create_dplane_fref(FEATURE_RECORD* record) {
  if (!Record(record) || record->body_eid == 0) return nullptr;
  if (FACE_REFERENCE* existing = DatumOf<FACE_REFERENCE>(record->body_eid, Vorn::FACE_REFERENCEClassId))
    return existing;
  FREF_face_label_s_t label = {record, 1, 0};
  FACE_REFERENCE* r = FREF_create_fref(&label);
  if (r == nullptr) return nullptr;
  // This flag sends later readers to the entity instead of the kernel: Resolve gives 0 for it, and
  // get_face_ref_data reads the point and direction from wbEid.
  OM_set_logical(r, CM_reference::datumAttId, true);
  OM_set_tag(r, CM_reference::wbEidAttId, record->body_eid);
  AppendTag(record, FEATURE_RECORD::face_reference_listAttId, r->GetTag());
  return r;
}

EDGE_REFERENCE* EREF_create_daxis_eref(FEATURE_RECORD* record) {
  if (!Record(record) || record->body_eid == 0) return nullptr;
  if (EDGE_REFERENCE* existing = DatumOf<EDGE_REFERENCE>(record->body_eid, Vorn::EDGE_REFERENCEClassId))
    return existing;
  // An axis belongs to one record alone, so that record stands in both owner places of the edge
  // label.
  EREF_edge_label_s_t label = {record, record, -2, -2, 0};
  EDGE_REFERENCE* r = EREF_create_eref(&label);
  if (r == nullptr) return nullptr;
  OM_set_logical(r, CM_reference::datumAttId, true);
  OM_set_tag(r, CM_reference::wbEidAttId, record->body_eid);
  // Reached only for a new reference, since an existing one has returned above.
  AppendTag(record, FEATURE_RECORD::edge_reference_listAttId, r->GetTag());
  return r;
}

FACE_REFERENCE* FREF_ask_fref_of_dplane(tag_t dplane) {
  return DatumOf<FACE_REFERENCE>(dplane, Vorn::FACE_REFERENCEClassId);
}

EDGE_REFERENCE* EREF_ask_eref_of_daxis(tag_t daxis) {
  return DatumOf<EDGE_REFERENCE>(daxis, Vorn::EDGE_REFERENCEClassId);
}

FACE_REFERENCE* FREF_find_fref_of_face(int face) {
  return FindByKernel<FACE_REFERENCE>(face, Vorn::FACE_REFERENCEClassId);
}
// Unlike FREF_find_fref_of_face this collects each match, because several references can resolve
// to one face. The array comes from SM_alloc and is the caller's; a dead face or no match leaves
// null and 0.
void FREF_find_frefs_of_face(int face, int* count, FACE_REFERENCE*** frefs) {
  *count = 0;
  *frefs = nullptr;
  if (!KernelLive(face)) return;
  std::vector<FACE_REFERENCE*> found;
  for (CM_reference* r : References(0))
    if (r->GetClassId() == Vorn::FACE_REFERENCEClassId && Resolve(r) == face) found.push_back(static_cast<FACE_REFERENCE*>(r));
  if (found.empty()) return;
  *frefs = static_cast<FACE_REFERENCE**>(SM_alloc(found.size() * sizeof(FACE_REFERENCE*)));
  std::copy(found.begin(), found.end(), *frefs);
  *count = static_cast<int>(found.size());
}

FACE_REFERENCE* FREF_ask_fref_of_face(int face) {
  // A reference that already resolves to the face wins over the label.
  if (FACE_REFERENCE* found = FindByKernel<FACE_REFERENCE>(face, Vorn::FACE_REFERENCEClassId)) return found;
  if (!KernelLive(face)) return nullptr;
  // A face of a record's body is referred to by the record's label: the
  // reference of that label, when it names no other face now, or a new one
  // carrying the label.
  FREF_face_label_s_t label{};
  // A face without a usable label can only be bound by entity and kernel tag, which is what
  // AskByKernel does.
  if (FREF_ask_face_label_of_face(face, &label) != 0 || label.frec == nullptr || label.label == 0)
    return AskByKernel<FACE_REFERENCE>(face, Vorn::FACE_REFERENCEClassId, 2);
  FACE_REFERENCE* r = FREF_ask_fref_of_face_label(&label);
  // A reference that resolves to nothing is bound again to this face, while one that names another
  // live face must not be taken from it. If faces 41 and 42 share a label and its reference names
  // 41, asking for 42 makes a second reference with the same label.
  if (r != nullptr && Resolve(r) != 0 && Resolve(r) != face) r = nullptr;
  tag_t entity = 0;
  // Done before a reference is created or changed, so a failure leaves an existing one as it was
  // and adds none.
  if (ES_create_solid_entity(CONTEXT_ask_work_part(), face, 2, &entity) != 0) return nullptr;
  if (r == nullptr && (r = FREF_create_fref(&label)) == nullptr) return nullptr;
  OM_set_tag(r, CM_reference::wbEidAttId, entity);
  OM_set_int(r, CM_reference::kvTagAttId, face);
  return r;
}
EDGE_REFERENCE* EREF_find_eref_of_edge(int edge) {
  return FindByKernel<EDGE_REFERENCE>(edge, Vorn::EDGE_REFERENCEClassId);
}
EDGE_REFERENCE* EREF_ask_eref_of_edge(int edge) {
  return AskByKernel<EDGE_REFERENCE>(edge, Vorn::EDGE_REFERENCEClassId, 3);
}

// Compares stored labels only and asks the kernel nothing, so it also finds references whose face
// is gone. The first match in the list is returned.
FACE_REFERENCE* FREF_ask_fref_of_face_label(const FREF_face_label_s_t* label) {
  if (label == nullptr) return nullptr;
  for (CM_reference* r : References(0))
    if (r->GetClassId() == Vorn::FACE_REFERENCEClassId &&
        FREF_search_face_label(static_cast<FACE_REFERENCE*>(r), label))
      return static_cast<FACE_REFERENCE*>(r);
  return nullptr;
}

EDGE_REFERENCE* EREF_ask_eref_of_edge_label(const EREF_edge_label_s_t* label) {
  if (label == nullptr) return nullptr;
  for (CM_reference* r : References(0))
    if (r->GetClassId() == Vorn::EDGE_REFERENCEClassId &&
        EREF_search_edge_label(static_cast<EDGE_REFERENCE*>(r), label))
      return static_cast<EDGE_REFERENCE*>(r);
  return nullptr;
}

// The label is cleared first, so a pointer that is no face reference yields an empty label instead
// of old contents.
void FREF_ask_face_label_of_fref(FACE_REFERENCE* fref, FREF_face_label_s_t* label) {
  if (label == nullptr) return;
  *label = {};
  if (!IsRef(fref, Vorn::FACE_REFERENCEClassId)) return;
  *label = {RecordOfTag(fref->owner1), fref->labelA, fref->labelB};
}

void EREF_ask_edge_label_of_eref(EDGE_REFERENCE* eref, EREF_edge_label_s_t* label) {
  if (label == nullptr) return;
  *label = {};
  if (!IsRef(eref, Vorn::EDGE_REFERENCEClassId)) return;
  *label = {RecordOfTag(eref->owner1), RecordOfTag(eref->owner2), eref->labelA, eref->labelB, eref->labelC};
}

int FREF_search_face_label(FACE_REFERENCE* fref, const FREF_face_label_s_t* label) {
  if (!IsRef(fref, Vorn::FACE_REFERENCEClassId) || label == nullptr) return 0;
  return fref->owner1 == TagOf(label->frec) && fref->labelA == label->label && fref->labelB == label->sub;
}

int EREF_search_edge_label(EDGE_REFERENCE* eref, const EREF_edge_label_s_t* label) {
  if (!IsRef(eref, Vorn::EDGE_REFERENCEClassId) || label == nullptr) return 0;
  // Owners are compared in order, so a label with the two records swapped does not match.
  return eref->owner1 == TagOf(label->frec1) && eref->owner2 == TagOf(label->frec2) && eref->labelA == label->a &&
         eref->labelB == label->b && eref->labelC == label->index;
}

// Entity 0 never matches; otherwise it would fit any reference that has no entity bound.
int FREF_search_face_eid(FACE_REFERENCE* fref, tag_t entity) {
  return IsRef(fref, Vorn::FACE_REFERENCEClassId) && entity != 0 && fref->wbEid == entity;
}

int EREF_search_edge_eid(EDGE_REFERENCE* eref, tag_t entity) {
  return IsRef(eref, Vorn::EDGE_REFERENCEClassId) && entity != 0 && eref->wbEid == entity;
}

FEATURE_RECORD* FREF_ask_frec_of_fref(FACE_REFERENCE* fref) { return OwnerRecordKnown(fref); }

// Either output may be null. Both become null when the pointer is no edge reference.
void EREF_ask_frecs_of_eref(EDGE_REFERENCE* eref, FEATURE_RECORD** first, FEATURE_RECORD** second) {
  bool ok = IsRef(eref, Vorn::EDGE_REFERENCEClassId);
  if (first) *first = ok ? RecordOfTag(eref->owner1) : nullptr;
  if (second) *second = ok ? RecordOfTag(eref->owner2) : nullptr;
}

tag_t FREF_ask_wb_eid_of_fref(FACE_REFERENCE* fref) {
  return IsRef(fref, Vorn::FACE_REFERENCEClassId) ? fref->wbEid : 0;
}
tag_t FREF_ask_wb_eid(FACE_REFERENCE* fref) { return FREF_ask_wb_eid_of_fref(fref); }
tag_t ASSO_ask_wb_eid_of_fref(FACE_REFERENCE* fref) { return FREF_ask_wb_eid_of_fref(fref); }
tag_t EREF_ask_wb_eid_of_eref(EDGE_REFERENCE* eref) {
  return IsRef(eref, Vorn::EDGE_REFERENCEClassId) ? eref->wbEid : 0;
}
tag_t ASSO_ask_wb_eid_of_eref(EDGE_REFERENCE* eref) { return EREF_ask_wb_eid_of_eref(eref); }

void ASSO_set_wb_eid_of_fref(FACE_REFERENCE* fref, tag_t entity) {
  if (IsRef(fref, Vorn::FACE_REFERENCEClassId)) OM_set_tag(fref, CM_reference::wbEidAttId, entity);
}
void ASSO_set_wb_eid_of_eref(EDGE_REFERENCE* eref, tag_t entity) {
  if (IsRef(eref, Vorn::EDGE_REFERENCEClassId)) OM_set_tag(eref, CM_reference::wbEidAttId, entity);
}
// Written through the object manager because the facts kept for a reference are dropped only when
// an epoch moves; a plain assignment would leave an old answer standing.
void ASSO_set_kv_tag_of_fref(FACE_REFERENCE* fref, int face) {
  if (IsRef(fref, Vorn::FACE_REFERENCEClassId)) OM_set_int(fref, CM_reference::kvTagAttId, face);
}
void ASSO_set_kv_tag_of_eref(EDGE_REFERENCE* eref, int edge) {
  if (IsRef(eref, Vorn::EDGE_REFERENCEClassId)) OM_set_int(eref, CM_reference::kvTagAttId, edge);
}

// Goes through the kept facts, so repeated questions cost no new resolution while the store and
// the kernel are unchanged. Null, dead pointers and other classes give 0.
int ASSO_ask_kv_tag_of_fref(FACE_REFERENCE* fref) { return ResolveKnownAs(fref, Vorn::FACE_REFERENCEClassId); }
int ASSO_ask_kv_tag_of_eref(EDGE_REFERENCE* eref) { return ResolveKnownAs(eref, Vorn::EDGE_REFERENCEClassId); }

void FREF_ask_top_target_of_fref(FACE_REFERENCE* fref, int* target) {
  if (target) *target = BodyOf(ASSO_ask_kv_tag_of_fref(fref), true);
}
void EREF_ask_top_target_of_eref(EDGE_REFERENCE* eref, int* target) {
  if (target) *target = BodyOf(ASSO_ask_kv_tag_of_eref(eref), false);
}

// A target of 0 accepts the face on any body; otherwise a face on another body is reported as 0.
// If the face lies on body 7, targets 0 and 7 return it and target 8 gives 0. The two unnamed
// arguments stand for one ignored int and nothing else is read from the caller.
void FREF_ask_face_of_fref_1(FACE_REFERENCE* fref, int, int target, int* face) {
  if (face == nullptr) return;
  int f = ASSO_ask_kv_tag_of_fref(fref);
  *face = (f != 0 && (target == 0 || BodyOf(f, true) == target)) ? f : 0;
}
void EREF_ask_edge_of_eref_1(EDGE_REFERENCE* eref, int, int target, int* edge) {
  if (edge == nullptr) return;
  int e = ASSO_ask_kv_tag_of_eref(eref);
  *edge = (e != 0 && (target == 0 || BodyOf(e, false) == target)) ? e : 0;
}
void FREF_ask_face_on_top_target(FACE_REFERENCE* fref, int* face, int* target) {
  int f = ASSO_ask_kv_tag_of_fref(fref);
  if (face) *face = f;
  if (target) *target = BodyOf(f, true);
}
void EREF_ask_edge_on_top_target(EDGE_REFERENCE* eref, int* edge, int* target) {
  int e = ASSO_ask_kv_tag_of_eref(eref);
  if (edge) *edge = e;
  if (target) *target = BodyOf(e, false);
}

// False does not imply a datum, since null and other classes give false as well.
logical FREF_is_solid_fref(FACE_REFERENCE* fref) { return IsRef(fref, Vorn::FACE_REFERENCEClassId) && !fref->datum; }
logical EREF_is_solid_eref(EDGE_REFERENCE* eref) { return IsRef(eref, Vorn::EDGE_REFERENCEClassId) && !eref->datum; }

logical FREF_is_planer(FACE_REFERENCE* fref) {
  if (!IsRef(fref, Vorn::FACE_REFERENCEClassId)) return false;
  // A datum face reference stands for a plane and has no kernel face, so it must be answered
  // before Resolve, which would give 0.
  if (fref->datum) return true;
  int surf = 0, cls = 0;
  int face = Resolve(fref);
  return face && VX_FACE_ask_surf(face, &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 && cls == 4001;
}

logical EREF_is_linear(EDGE_REFERENCE* eref) {
  if (!IsRef(eref, Vorn::EDGE_REFERENCEClassId)) return false;
  if (eref->datum) return true;
  int curve = 0, cls = 0;
  int edge = Resolve(eref);
  // The curve is tested separately because an edge can be found and still have no curve; the chain
  // then stops before a class is asked of tag 0.
  return edge && VX_EDGE_ask_curve(edge, &curve) == 0 && curve && VX_ENTITY_ask_class(curve, &cls) == 0 &&
         cls == 3001;
}

logical SUP_ask_fref_suppressed(FACE_REFERENCE* fref) {
  return SUP_is_feature_suppressed(FREF_ask_frec_of_fref(fref));
}

void EREF_delete_eref(EDGE_REFERENCE* eref) {
  // The class test comes first so that a dead pointer or another kind of object is not passed on
  // for deletion.
  if (IsRef(eref, Vorn::EDGE_REFERENCEClassId)) OM_delete_object(eref);
}

CM_reference* ASSO_lookup_into_eid_ref_map(tag_t entity) {
  // Only solid entities go further, and only faces and edges among them have a class to look for.
  // The lookup never creates a reference.
  if (entity == 0 || !RM_is_entity(entity) || RM_ask_entity_type(entity) != RM_type_solid) return nullptr;
  const int classId = ES_solid_is_a_face(entity)    ? Vorn::FACE_REFERENCEClassId
                      : ES_solid_is_an_edge(entity) ? Vorn::EDGE_REFERENCEClassId
                                                    : 0;
  OM_object_t* object = classId ? TAG_ask_pointer_of_tag_checked(entity) : nullptr;
  if (object == nullptr) return nullptr;
  // A reference refers to its entity: the entity's referencers hold every
  // candidate; the part's list orders several.
  int found = 0;
  CM_reference* first = nullptr;
  for (OM_object_t* o : ReferencersOf(object)) {
    if (o->GetClassId() != classId) continue;
    auto* r = static_cast<CM_reference*>(o);
    // Referring to the entity is not proof enough: the object must be bound to it through wbEid,
    // and datum references are left out.
    if (r->datum || r->wbEid != entity) continue;
    ++found;
    first = r;
  }
  // With no candidate `first` is still null, so this return covers none and one. Only two or more
  // need the part's list, where the first listed one wins.
  if (found <= 1) return first;
  for (CM_reference* r : References(PART_ask_part_of_object(entity)))
    if (r->GetClassId() == classId && !r->datum && r->wbEid == entity) return r;
  return nullptr;
}

}  // extern "C"
