// Body references: the class, its registration, the part's current body and
// every query of contributors, users, tools and tops.

#include "featurebase/bref.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <set>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "internal.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace Vorn {

// Registers the body reference class and answers how kernel bodies, references and feature records
// hang together. A reference names one body, lists the records that contribute to it and use it,
// and, once absorbed as a tool, points through top at the reference that took it in. The part's
// history lists its references and names the current one; lookups scan that list in creation
// order. Entry points take loosely typed objects, pass them through AsBref, and answer null, 0,
// false or an empty list for anything else.
int BREFClassId = 0;
// A second name for the same integer, so a class id written through either is seen by both.
int& BREF::ThisClassId = BREFClassId;
OM::AttributeId BREF::kv_tagAttId, BREF::wb_eidAttId, BREF::frecsAttId, BREF::used_byAttId, BREF::metaAttId,
    BREF::topAttId, BREF::toolAttId, BREF::pristineAttId;

// Constructs in place: the memory is the caller's, and null memory gives a null object.
OM::Object* BREF::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) BREF(type, context) : nullptr;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The registration takes the attribute count from this array's size, so a new row counts itself.
// Rows for frecs and used_by have variable length; the others hold one value.
const OM::ClassAttributeStruct kBrefAtts[] = {
    fb::Att(&BREFClassId, &BREF::kv_tagAttId, "kv_tag", 3001, offsetof(BREF, kv_tag), 0, OM::AttTypeKernelTag, 0),
    fb::Att(&BREFClassId, &BREF::wb_eidAttId, "wb_eid", 3002, offsetof(BREF, wb_eid), 0, OM::AttTypeTag, 0),
    fb::Att(&BREFClassId, &BREF::frecsAttId, "frecs", 3003, offsetof(BREF, frecs), OM::AttFlagVariable,
            OM::AttTypeTag, OM::AttCountVariable),
    fb::Att(&BREFClassId, &BREF::used_byAttId, "used_by", 3004, offsetof(BREF, used_by), OM::AttFlagVariable,
            OM::AttTypeTag, OM::AttCountVariable),
    fb::Att(&BREFClassId, &BREF::metaAttId, "meta", 3005, offsetof(BREF, meta), 0, OM::AttTypeTag, 0),
    fb::Att(&BREFClassId, &BREF::topAttId, "top", 3006, offsetof(BREF, top), 0, OM::AttTypeTag, 0),
    fb::Att(&BREFClassId, &BREF::toolAttId, "tool", 3007, offsetof(BREF, tool), 0, OM::AttTypeLogical, 0),
    fb::Att(&BREFClassId, &BREF::pristineAttId, "pristine", 3008, offsetof(BREF, pristine), 0,
            OM::AttTypeKernelTag, 0),
};
#pragma GCC diagnostic pop

// Ties the class registration to the lifetime of one object: the constructor builds the
// registrant, the destructor releases it.
struct BrefRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  BrefRegistration() {
    const OM::PlatformClass c{"Vorn::BREF", &BREFClassId, 3000, 0, sizeof kBrefAtts / sizeof kBrefAtts[0],
                              kBrefAtts, "Vorn::CM_object", BREF::Create, BREF::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~BrefRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
// Stands after kBrefAtts because objects in one file are initialized in order of definition and
// this constructor reads that table.
BrefRegistration g_brefRegistration;

}  // namespace
}  // namespace Vorn

using Vorn::BREF;
using Vorn::FEATURE_HISTORY;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

BREF* BrefOfTag(tag_t tag) { return tag ? AsBref(TAG_ask_pointer_of_tag(tag)) : nullptr; }

// Asks whether the tag is alive before asking its class, so a stale tag ends the test early. Any
// kernel error counts as no body.
bool KernelBody(int tag) {
  logical is = false;
  int cls = 0;
  return tag != 0 && VX_ENTITY_is(tag, &is) == 0 && is && VX_ENTITY_ask_class(tag, &cls) == 0 &&
         cls == VX_CLASS_body;
}

// Body references of the part's history that are still alive, in creation order.
std::vector<BREF*> PartBrefs(tag_t part) {
  std::vector<BREF*> out;
  FEATURE_HISTORY* history = History(part, false);
  if (history == nullptr) return out;
  const int n = OM_vask_array_length(history, FEATURE_HISTORY::brefsAttId);
  // Tags that no longer resolve to a reference are skipped, so the result can be shorter than the
  // stored list.
  for (int i = 0; i < n; ++i)
    if (BREF* b = BrefOfTag(OM_ask_tag_elem(history, FEATURE_HISTORY::brefsAttId, i))) out.push_back(b);
  return out;
}

// Keeps the stored order and any duplicates; callers that need history order run InHistoryOrder on
// the result.
std::vector<FEATURE_RECORD*> Live(const BREF* b, Vorn::OM::AttributeId list) {
  std::vector<FEATURE_RECORD*> out;
  const int n = OM_vask_array_length(b, list);
  for (int i = 0; i < n; ++i)
    if (FEATURE_RECORD* r = RecordOfTag(OM_ask_tag_elem(b, list, i))) out.push_back(r);
  return out;
}

// Compares raw tags without resolving them, so an element whose object is gone still matches.
bool Holds(const BREF* b, Vorn::OM::AttributeId list, tag_t tag) {
  const int n = OM_vask_array_length(b, list);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(b, list, i) == tag) return true;
  return false;
}

// Drops every occurrence and closes the gaps: removing 5 from 5, 9, 5, 7 sets the length to 2 and
// writes 9, 7. If nothing matched, the list is not written at all.
void Remove(BREF* b, Vorn::OM::AttributeId list, tag_t tag) {
  std::vector<tag_t> kept;
  const int n = OM_vask_array_length(b, list);
  for (int i = 0; i < n; ++i)
    if (const tag_t t = OM_ask_tag_elem(b, list, i); t != tag) kept.push_back(t);
  if (static_cast<int>(kept.size()) == n) return;
  OM_set_array_length(b, list, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_tag_elem(b, list, static_cast<int>(i), kept[i]);
}

// The sort has to come first, since std::unique removes only neighbouring duplicates.
void InHistoryOrder(std::vector<FEATURE_RECORD*>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  records.erase(std::unique(records.begin(), records.end()), records.end());
}

// Either output may be null, and without an array pointer nothing is allocated. An empty result
// gives count 0 and a null array. Otherwise the array comes from SM_alloc and belongs to the
// caller; the objects in it do not.
template <class T>
void PutArray(const std::vector<T*>& items, int* count, T*** array) {
  if (count) *count = static_cast<int>(items.size());
  if (!array) return;
  *array = nullptr;
  if (items.empty()) return;
  *array = static_cast<T**>(SM_alloc(items.size() * sizeof(T*)));
  std::copy(items.begin(), items.end(), *array);
}

// The top of one reference, null when none.
BREF* TopOf(const BREF* b) { return BrefOfTag(b->top); }

// Whether tool's tops reach b (a reference is not its own tool).
bool Reaches(const BREF* tool, const BREF* b) {
  // Walks up the top links. If A's top is B and B's top is C, A reaches C but C does not reach A.
  // The set ends the walk should the links form a loop.
  std::set<const BREF*> seen{tool};
  for (const BREF* t = TopOf(tool); t != nullptr && seen.insert(t).second; t = TopOf(t))
    if (t == b) return true;
  return false;
}

// The tools absorbed into b at any depth, in creation order.
std::vector<BREF*> ToolsOf(const BREF* b) {
  // References store no list of their tools, so each reference of the part is tested by walking up
  // from it.
  std::vector<BREF*> out;
  for (BREF* other : PartBrefs(PartOf(const_cast<BREF*>(b))))
    if (other != b && Reaches(other, b)) out.push_back(other);
  return out;
}

// The references of the part naming the kernel body: one that is no tool
// first, else the first.
BREF* OfBody(tag_t part, int body) {
  // The body must be alive, or a reference still naming a deleted body's tag would be found.
  if (!KernelBody(body)) return nullptr;
  BREF* first = nullptr;
  for (BREF* b : PartBrefs(part)) {
    if (static_cast<int>(b->kv_tag) != body) continue;
    if (!b->tool) return b;
    // Remembered as the fallback when all references naming this body are tools.
    if (first == nullptr) first = b;
  }
  return first;
}

}  // namespace

namespace Vorn {

void BREF::cascade_post_load() {
  // Partitions are not stored: the reference gets a new one, and its body,
  // made in the reading session's current partition, moves into it.
  if (int code = UNDO_CM_create_bref_partition(GetTag()))
    ERROR_raise(__FILE__, __LINE__, code, "no partition for a body reference");
  const int partition = UNDO_CM_ask_bref_partition(GetTag());
  // A reference whose tag names no live body is passed over without an error; only a refused move
  // raises one.
  if (KernelBody(static_cast<int>(kv_tag)) && partition != 0)
    if (int code = VX_BODY_change_partition(static_cast<int>(kv_tag), partition))
      ERROR_raise(__FILE__, __LINE__, code, "the body of a body reference stays out of its partition");
  // A snapshot read with it stands while it names the reference's body;
  // else its body may be changed already by the records read with it.
  int body = 0;
  const int snapshot = pristine;
  if (snapshot <= 0 || VXP_SNAPSHOT_ask_body(snapshot, &body) != 0 || body == 0 ||
      body != static_cast<int>(kv_tag)) {
    // The field is written directly below, not through OM_set_tag, so the object is logged first.
    OM__log(this);
    // Negative means no snapshot, and cascade_destroy acts on positive values only.
    pristine = -1;
  }
  CM_object::cascade_post_load();
}

void BREF::cascade_destroy() {
  // The reference's snapshot goes with it (journalled), not with the body
  // that may live on; if the kernel refuses, it goes with the body later.
  if (pristine > 0) {
    const int snapshot = pristine;
    // A failure here is reported but does not stop the destruction, so the partition and the base
    // class part below are still dealt with. The snapshot is deleted only while the kernel still
    // gives a body for it.
    VORN_REPORT_AND_CONTINUE({
      int body = 0;
      int code = Error::KernelCode([&] { return VXP_SNAPSHOT_ask_body(snapshot, &body); });
      if (code == 0 && body != 0) code = Error::KernelCode([&] { return VX_ENTITY_delete(1, &snapshot); });
      return code;
    });
  }
  // Partitions are found by the reference's tag, so this runs before the base class tears the
  // object down.
  UNDO_CM_delete_bref_partition(GetTag());
  CM_object::cascade_destroy();
}

// Decides what a deleted object does to a reference that lists it. With contributors R1 and R2,
// deleting R1 just removes it from the list; deleting R2 afterwards leaves no live contributor,
// and the reference goes too.
void BREF::on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute,
                                OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  if (action == nullptr) return;
  if (attribute == frecsAttId) {
    const tag_t gone = deleted ? deleted->GetTag() : 0;
    bool others = false;
    const int n = OM_vask_array_length(this, frecsAttId);
    for (int i = 0; i < n && !others; ++i) {
      const tag_t t = OM_ask_tag_elem(this, frecsAttId, i);
      // The record being deleted is left out by tag, as it may still resolve at this moment.
      others = t != gone && fb::RecordOfTag(t) != nullptr;
    }
    *action = others ? OM::OM_deleted_ref_action_remove : OM::OM_deleted_ref_action_delete_owner;
    return;
  }
  // Users do not keep a reference alive, so losing the last one only shortens the list.
  if (attribute == used_byAttId) {
    *action = OM::OM_deleted_ref_action_remove;
    return;
  }
  // The remaining attributes, such as meta and top, follow the base class.
  CM_object::on_reference_deleted(owner, attribute, deleted, action);
}

}  // namespace Vorn

extern "C" {

// Creates in the work part; null when there is no work part or creation fails. The new reference
// has no body, records or partition yet, so the caller adds them, as NewBref in boolean.cpp does.
BREF* BREF_create_bref(void) {
  const tag_t part = CONTEXT_ask_work_part();
  FEATURE_HISTORY* history = part ? History(part, true) : nullptr;
  if (history == nullptr) return nullptr;
  auto* b = static_cast<BREF*>(OM_create_object(Vorn::BREFClassId));
  if (b == nullptr) return nullptr;
  // Without this entry PartBrefs, and with it nearly every query here, would not see the
  // reference.
  AppendTag(history, FEATURE_HISTORY::brefsAttId, b->GetTag());
  return b;
}

// Makes a solid entity for a live body and puts it to sleep. It is not linked to any reference;
// that takes BREF_set_wbeid_of_bref. Every failure gives 0.
tag_t BREF_create_sleeping_eid(int body) {
  const tag_t part = CONTEXT_ask_work_part();
  tag_t entity = 0;
  if (part == 0 || !KernelBody(body)) return 0;
  if (ES_create_solid_entity(part, static_cast<tag_t>(body), RM_solid_body, &entity) != 0) return 0;
  RM_set_sleep_state(entity, true);
  return entity;
}

BREF* BREF_ask_current_bref(tag_t part) {
  FEATURE_HISTORY* history = History(part, false);
  return history ? BrefOfTag(history->currentBref) : nullptr;
}

void BREF_set_current_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  // A reference becomes current in its own part, which need not be the work part. Null clears the
  // current reference of the history found for part 0.
  FEATURE_HISTORY* history = b ? History(PartOf(b), true) : History(0, false);
  if (history == nullptr) return;
  const tag_t tag = b ? b->GetTag() : 0;
  if (history->currentBref != tag) OM_set_tag(history, FEATURE_HISTORY::currentBrefAttId, tag);
}

// Gives 0 rather than a stale tag when the current reference's body is no longer alive.
int BREF_ask_current_target(tag_t part) {
  BREF* b = BREF_ask_current_bref(part);
  return b && KernelBody(static_cast<int>(b->kv_tag)) ? static_cast<int>(b->kv_tag) : 0;
}

// A body that no reference names clears the current reference instead of leaving the old one in
// place.
void BREF_set_current_target(int body) { BREF_set_current_bref(OfBody(CONTEXT_ask_work_part(), body)); }

int BREF_ask_kvtag_of_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  return b ? static_cast<int>(b->kv_tag) : 0;
}

// Writes only on a change and does not check the body: 0 or a dead tag is stored as given.
void BREF_set_kvtag_of_bref(OM_object_t* bref, int body) {
  if (BREF* b = AsBref(bref); b && static_cast<int>(b->kv_tag) != body)
    OM_set_tag(b, BREF::kv_tagAttId, static_cast<tag_t>(body));
}

tag_t BREF_ask_wbeid_of_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  return b ? b->wb_eid : 0;
}

void BREF_set_wbeid_of_bref(OM_object_t* bref, tag_t entity) {
  if (BREF* b = AsBref(bref); b && b->wb_eid != entity) OM_set_tag(b, BREF::wb_eidAttId, entity);
}

int BREF_ask_partition_of_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  return b ? UNDO_CM_ask_bref_partition(b->GetTag()) : 0;
}

BREF* BREF_ask_bref_of_target(int kernel_body) { return OfBody(CONTEXT_ask_work_part(), kernel_body); }

// Looks for the entity link first and prefers a reference that is no tool; only then does it go by
// the entity's kernel tag.
BREF* BREF_ask_bref_of_eidbody(tag_t body_entity) {
  if (body_entity == 0 || TAG_ask_pointer_of_tag(body_entity) == nullptr) return nullptr;
  const tag_t part = PART_ask_part_of_object(body_entity);
  BREF* first = nullptr;
  for (BREF* b : PartBrefs(part)) {
    if (b->wb_eid != body_entity) continue;
    if (!b->tool) return b;
    if (first == nullptr) first = b;
  }
  if (first != nullptr) return first;
  // An entity of a body the reference names by its kernel tag only.
  return OfBody(part, static_cast<int>(ES_solid_ask_kernvex_tag(body_entity)));
}

// Appends, so the first record added stays the root. Adding a record twice changes nothing, not
// even its place.
void BREF_add_frec_to_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr || Record(record) == nullptr || Holds(b, BREF::frecsAttId, record->GetTag())) return;
  AppendTag(b, BREF::frecsAttId, record->GetTag());
}

void BREF_change_bref_of_meta_frec(FEATURE_RECORD* record, OM_object_t* bref) {
  BREF* to = AsBref(bref);
  if (to == nullptr || Record(record) == nullptr) return;
  // Only the earliest created reference holding the record gives it up; others that hold it keep
  // it.
  BREF* from = FREC_ask_bref(record);
  // Returning here keeps the record's place, which a remove and append would move to the end.
  if (from == to) return;
  if (from != nullptr) Remove(from, BREF::frecsAttId, record->GetTag());
  BREF_add_frec_to_bref(to, record);
}

// The root is the first live record in the order of adding, not in history order. When that record
// dies, the next live one takes over.
FEATURE_RECORD* BREF_ask_root_frec_of_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  if (b == nullptr) return nullptr;
  std::vector<FEATURE_RECORD*> records = Live(b, BREF::frecsAttId);
  return records.empty() ? nullptr : records.front();
}

FEATURE_RECORD* ui_get_root_feature(int body) {
  BREF* bref = body ? BREF_ask_bref_of_target(body) : nullptr;
  return bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
}

FEATURE_RECORD* FREC_ask_root_frec_of_body(tag_t body) {
  if (!body) return nullptr;
  BREF* bref = BREF_ask_bref_of_eidbody(body);
  if (!bref) {
    const tag_t kernel = ES_solid_ask_kernvex_tag(body);
    // The argument may be an entity or a kernel tag: without a kernel tag for it, the value itself
    // is tried as the body.
    bref = BREF_ask_bref_of_target(static_cast<int>(kernel ? kernel : body));
  }
  return bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
}

FEATURE_RECORD* FREC_ask_root_of_frec(FEATURE_RECORD* record) {
  BREF* bref = Record(record) ? BREF_ask_bref_of_frec(record) : nullptr;
  return bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
}

FEATURE_RECORD* BREF_ask_latest_frec_of_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr) return nullptr;
  std::vector<FEATURE_RECORD*> records = Live(b, BREF::frecsAttId);
  InHistoryOrder(records);
  // Walks back from the newest. For contributors R1, R3 and R5, asking with R4 gives R3, asking
  // with R5 gives R5 itself, and a null record gives the newest, R5.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (Record(record) == nullptr || FREC_sort_frecs(*it, record) <= 0) return *it;
  return nullptr;
}

logical BREF_frec_lives_on_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  return b && Record(record) && Holds(b, BREF::frecsAttId, record->GetTag());
}

void BREF_ask_frecs_of_bref(OM_object_t* bref, int* count, FEATURE_RECORD*** records) {
  std::vector<FEATURE_RECORD*> out;
  if (BREF* b = AsBref(bref)) out = Live(b, BREF::frecsAttId);
  InHistoryOrder(out);
  PutArray(out, count, records);
}

namespace {
// Gathers the reference's own records and those of its tools at any depth; metas adds the record
// that absorbed each tool. That record often contributes to the target as well, and InHistoryOrder
// drops the duplicate.
std::vector<FEATURE_RECORD*> AllRecords(BREF* b, bool metas) {
  std::vector<FEATURE_RECORD*> out = Live(b, BREF::frecsAttId);
  for (BREF* tool : ToolsOf(b)) {
    std::vector<FEATURE_RECORD*> more = Live(tool, BREF::frecsAttId);
    out.insert(out.end(), more.begin(), more.end());
    if (FEATURE_RECORD* meta = metas ? RecordOfTag(tool->meta) : nullptr) out.push_back(meta);
  }
  InHistoryOrder(out);
  return out;
}
}  // namespace

void BREF_ask_all_frecs_of_bref(OM_object_t* bref, int* count, FEATURE_RECORD*** records) {
  BREF* b = AsBref(bref);
  PutArray(b ? AllRecords(b, false) : std::vector<FEATURE_RECORD*>{}, count, records);
}

void BREF_ask_all_cont_frecs_of_bref_1(OM_object_t* bref, int* count, FEATURE_RECORD*** records) {
  BREF* b = AsBref(bref);
  PutArray(b ? AllRecords(b, true) : std::vector<FEATURE_RECORD*>{}, count, records);
}

void BREF_ask_frecs_using_bref(OM_object_t* bref, int* count, FEATURE_RECORD*** records) {
  std::vector<FEATURE_RECORD*> out;
  if (BREF* b = AsBref(bref)) out = Live(b, BREF::used_byAttId);
  InHistoryOrder(out);
  PutArray(out, count, records);
}

// A record can contribute to several references, for instance after a Boolean that split the
// target; this gives the earliest created.
BREF* FREC_ask_bref(FEATURE_RECORD* record) {
  std::vector<BREF*> brefs = BrefsOfRecord(record);
  return brefs.empty() ? nullptr : brefs.front();
}

void FREC_ask_brefs(FEATURE_RECORD* record, int* count, BREF*** brefs) {
  PutArray(BrefsOfRecord(record), count, brefs);
}

BREF* BREF_ask_bref_of_frec(FEATURE_RECORD* record) { return FREC_ask_bref(record); }

BREF* BREF_ask_topmost_bref_of_frec(FEATURE_RECORD* record, FEATURE_RECORD* context) {
  BREF* b = FREC_ask_bref(record);
  return b ? BREF_ask_top_bref_of_bref(b, context) : nullptr;
}

void BREF_add_usedby_frec_to_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr || Record(record) == nullptr || Holds(b, BREF::used_byAttId, record->GetTag())) return;
  AppendTag(b, BREF::used_byAttId, record->GetTag());
}

void BREF_remove_usedby_frec_of_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr || record == nullptr) return;
  // Needs only the tag, so the record is not put through Record as in the adding function; just
  // null is refused.
  Remove(b, BREF::used_byAttId, OM_ask_object_tag(record));
}

logical BREF_is_bref_usedby_frec(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  return b && Record(record) && Holds(b, BREF::used_byAttId, record->GetTag());
}

FEATURE_RECORD* BREF_ask_meta_frec_of_bref(OM_object_t* bref) {
  BREF* b = AsBref(bref);
  return b ? RecordOfTag(b->meta) : nullptr;
}

void BREF_set_meta_frec_of_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr || Record(record) == nullptr) return;
  // The top is the reference the record contributes to, so the record must be added to the target
  // before this call, as Combine in boolean.cpp does.
  BREF* top = FREC_ask_bref(record);
  // A body is no tool of itself, nor of a body absorbed into it.
  if (top == b || (top != nullptr && Reaches(top, b))) top = nullptr;
  if (b->meta != record->GetTag()) OM_set_tag(b, BREF::metaAttId, record->GetTag());
  const tag_t topTag = top ? top->GetTag() : 0;
  if (b->top != topTag) OM_set_tag(b, BREF::topAttId, topTag);
  // The reference becomes a tool even when no top was found.
  if (!b->tool) OM_set_logical(b, BREF::toolAttId, true);
}

void BREF_remove_meta_frec_of_bref(OM_object_t* bref, FEATURE_RECORD* record) {
  BREF* b = AsBref(bref);
  if (b == nullptr || b->meta == 0) return;
  // A null record removes whatever meta record is set; any other must be the one stored.
  if (record != nullptr && OM_ask_object_tag(record) != b->meta) return;
  // Saved because the next line clears the field while the used_by list still has to be searched
  // for it.
  const tag_t meta = b->meta;
  OM_set_tag(b, BREF::metaAttId, 0);
  Remove(b, BREF::used_byAttId, meta);
  if (b->top != 0) OM_set_tag(b, BREF::topAttId, 0);
  if (b->tool) OM_set_logical(b, BREF::toolAttId, false);
}

logical BREF_is_tool_bref(OM_object_t* bref, OM_object_t* tool) {
  BREF* b = AsBref(bref);
  BREF* t = AsBref(tool);
  return b && t && Reaches(t, b);
}

// Valid means a live body whose root is not later in the history than the record. The set excludes
// a reference by its own tag or by its root's.
logical BREF_is_body_valid_wrt_frec(FEATURE_RECORD* record, OM_object_t* bref, Vorn::OM::Set* set) {
  BREF* b = AsBref(bref);
  if (b == nullptr || !KernelBody(static_cast<int>(b->kv_tag))) return false;
  FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(b);
  if (root == nullptr) return false;
  if (set && (OM_is_member_of_set(set, b->GetTag()) || OM_is_member_of_set(set, root->GetTag()))) return false;
  return Record(record) == nullptr || FREC_sort_frecs(root, record) <= 0;
}

BREF* BREF_ask_top_bref_of_bref(OM_object_t* bref, FEATURE_RECORD* context) {
  BREF* b = AsBref(bref);
  if (b == nullptr) return nullptr;
  std::set<const BREF*> seen{b};
  for (;;) {
    BREF* next = TopOf(b);
    if (next == nullptr || !seen.insert(next).second) return b;
    FEATURE_RECORD* meta = RecordOfTag(b->meta);
    // Stops below an absorption later than the context. If R3 put A into B and R6 put B into C,
    // context R4 gives B for A, while no context gives C.
    if (Record(context) != nullptr && meta != nullptr && FREC_sort_frecs(meta, context) > 0) return b;
    b = next;
  }
}

// Lists the reference itself, then its tools at any depth, then its tops going upward. Other tools
// of those tops are not included.
void BREF_ask_all_brefs_of_bref(OM_object_t* bref, int* count, BREF*** brefs) {
  std::vector<BREF*> out;
  if (BREF* b = AsBref(bref)) {
    out.push_back(b);
    for (BREF* tool : ToolsOf(b)) out.push_back(tool);
    std::set<const BREF*> seen{b};
    for (BREF* t = TopOf(b); t != nullptr && seen.insert(t).second; t = TopOf(t)) out.push_back(t);
  }
  PutArray(out, count, brefs);
}

BREF* CM_reference_ask_bref(Vorn::CM_reference* reference) {
  if (!IsRef(reference, Vorn::CM_referenceClassId)) return nullptr;
  // The live topology decides first, since a face or edge may now lie on another body than its
  // owner's. If it does not resolve, or no reference names the body, the owning record's first
  // reference answers.
  if (const int topol = ResolveKnown(reference)) {
    int body = 0;
    if (IsRef(reference, Vorn::FACE_REFERENCEClassId)) VX_FACE_ask_body(topol, &body);
    else VX_EDGE_ask_body(topol, &body);
    if (BREF* b = OfBody(PartOf(reference), body)) return b;
  }
  return FREC_ask_bref(RecordOfTag(reference->owner1));
}

BREF* FREF_ask_bref_of_fref(Vorn::FACE_REFERENCE* fref) {
  return IsRef(fref, Vorn::FACE_REFERENCEClassId) ? CM_reference_ask_bref(fref) : nullptr;
}

BREF* CM_reference_ask_top_bref(Vorn::CM_reference* reference, FEATURE_RECORD* context) {
  BREF* b = CM_reference_ask_bref(reference);
  return b ? BREF_ask_top_bref_of_bref(b, context) : nullptr;
}

void BREF_ask_frefs_of_bref(OM_object_t* bref, int* count, OM_object_t*** frefs) {
  std::vector<OM_object_t*> out;
  if (BREF* b = AsBref(bref))
    for (Vorn::CM_reference* r : References(PartOf(b)))
      if (!r->datum && IsRef(r, Vorn::FACE_REFERENCEClassId) && CM_reference_ask_bref(r) == b) out.push_back(r);
  PutArray(out, count, frefs);
}

}  // extern "C"

BREF* Vorn::fb::AsBref(OM_object_t* o) {
  // The pointer must pass the validity check before GetClassId is called through it.
  if (o == nullptr || !OM_valid_pointer(o) || !OM_is_subclass(o->GetClassId(), Vorn::BREFClassId)) return nullptr;
  return static_cast<BREF*>(o);
}

// Records hold no link back, so every reference of the record's part is searched. The result is in
// creation order, which makes its front the answer of FREC_ask_bref.
std::vector<BREF*> Vorn::fb::BrefsOfRecord(FEATURE_RECORD* record) {
  std::vector<BREF*> out;
  if (Record(record) == nullptr) return out;
  const tag_t tag = record->GetTag();
  for (BREF* b : PartBrefs(PartOf(record)))
    if (Holds(b, BREF::frecsAttId, tag)) out.push_back(b);
  return out;
}

// The same test as KernelBody, but with both kernel calls run through Error::KernelCode.
bool Vorn::fb::LiveKernelBody(int tag) {
  logical is = false;
  int cls = 0;
  return tag != 0 && Vorn::Error::KernelCode([&] { return VX_ENTITY_is(tag, &is); }) == 0 && is &&
         Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(tag, &cls); }) == 0 && cls == VX_CLASS_body;
}
