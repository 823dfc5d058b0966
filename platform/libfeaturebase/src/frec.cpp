// Feature record state and the part's history order.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

void FEATURE_RECORD::set_body_entity(tag_t entity) { OM_set_tag(this, body_eidAttId, entity); }

// The base class finishes its own post-load step before the record is noted as read.
void FEATURE_RECORD::cascade_post_load() {
  fb::EnsureUpdateRegistered();
  TaggedObject::cascade_post_load();
  fb::NoteRecordRead(this);
}

namespace fb {

// The gate for object pointers used by the functions below: null, an invalid pointer or an object
// of another class gives null. The validity test must come before GetClassId, which already reads
// the object. Getters turn the null into a default answer and setters into no action.
FEATURE_RECORD* Record(OM_object_t* object) {
  if (object == nullptr || !OM_valid_pointer(object)) return nullptr;
  if (!OM_is_subclass(object->GetClassId(), FEATURE_RECORDClassId)) return nullptr;
  return static_cast<FEATURE_RECORD*>(object);
}

FEATURE_RECORD* RecordOfTag(tag_t tag) { return Record(TAG_ask_pointer_of_tag(tag)); }

CM_reference* ReferenceOfTag(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !OM_is_subclass(object->GetClassId(), CM_referenceClassId)) return nullptr;
  return static_cast<CM_reference*>(object);
}

// Null stands for the work part. For a real object the part is asked of its top object, not of the
// object itself.
tag_t PartOf(OM_object_t* object) {
  if (object == nullptr) return CONTEXT_ask_work_part();
  OM_object_t* top = OM_ask_top_object(object);
  return PART_ask_part_of_object(OM_ask_object_tag(top));
}

namespace {
// Part -> its history. Only a cache: a dead entry (rolled back) is remade.
std::unordered_map<tag_t, tag_t>& HistoryTags() {
  // Allocated once and never freed, so the map has no destructor that could run at exit before its
  // last use.
  static auto* map = new std::unordered_map<tag_t, tag_t>();
  return *map;
}
}  // namespace

// Looks in the cache, then in the part's file, and creates a history only when asked to. Part 0
// means the work part. The result is null when there is no part, when nothing is found and create
// is false, or when the part cannot be made the work part.
FEATURE_HISTORY* History(tag_t part, bool create) {
  if (part == 0) part = CONTEXT_ask_work_part();
  if (part == 0) return nullptr;
  auto& map = HistoryTags();
  auto it = map.find(part);
  if (it != map.end()) {
    // A cached tag counts only while it still leads to a history object. Otherwise control falls
    // through, and the entry is overwritten once a history is found or made.
    OM_object_t* object = TAG_ask_pointer_of_tag(it->second);
    if (object && object->GetClassId() == FEATURE_HISTORYClassId) return static_cast<FEATURE_HISTORY*>(object);
  }
  // A history read from a file is not in the cache yet: found in the part's
  // file (a search that found none is not repeated while the store is unchanged).
  static auto* searched = new std::unordered_map<tag_t, uint64_t>();
  const uint64_t epoch = OM_ask_change_epoch();
  auto last = searched->find(part);
  if (last == searched->end() || last->second != epoch) {
    if (OM_object_t* owner = TAG_ask_pointer_of_tag(part))
      for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(owner)))
        if (o->GetClassId() == FEATURE_HISTORYClassId && OM_ask_tag(o, FEATURE_HISTORY::partAttId) == part) {
          map[part] = OM_ask_object_tag(o);
          return static_cast<FEATURE_HISTORY*>(o);
        }
    (*searched)[part] = epoch;
  }
  if (!create) return nullptr;
  // The history is created while its own part is the work part; the earlier work part, if there
  // was one, is put back straight afterwards.
  tag_t work = CONTEXT_ask_work_part();
  if (work != part && CONTEXT_set_work_part(part) != 0) return nullptr;
  auto* history = static_cast<FEATURE_HISTORY*>(OM_create_object(FEATURE_HISTORYClassId));
  if (work != part && work != 0) CONTEXT_set_work_part(work);
  OM_set_tag(history, FEATURE_HISTORY::partAttId, part);
  // Stamps count from 1, so the first record stamped through FREC_set_time_stamp gets 1 and the
  // next gets 2.
  OM_set_int(history, FEATURE_HISTORY::nextStampAttId, 1);
  map[part] = history->GetTag();
  return history;
}

void AddReference(CM_reference* reference) {
  FEATURE_HISTORY* history = History(PartOf(reference), true);
  if (history == nullptr) return;
  AppendTag(history, FEATURE_HISTORY::referencesAttId, reference->GetTag());
}

// Keeps the order of the stored list but drops tags that no longer lead to a reference, so the
// result can be shorter than the list. Asking never creates a history.
std::vector<CM_reference*> References(tag_t part) {
  std::vector<CM_reference*> out;
  FEATURE_HISTORY* history = History(part, false);
  if (history == nullptr) return out;
  int n = OM_vask_array_length(history, FEATURE_HISTORY::referencesAttId);
  for (int i = 0; i < n; ++i)
    if (CM_reference* r = ReferenceOfTag(OM_ask_tag_elem(history, FEATURE_HISTORY::referencesAttId, i)))
      out.push_back(r);
  return out;
}

// Returns the second of the two scale factors. Object 0, or an object without a part, uses the
// work part, and 0.001 stays the answer if the call writes nothing.
double PartToKernel(tag_t object) {
  tag_t part = object ? PART_ask_part_of_object(object) : 0;
  if (part == 0) part = CONTEXT_ask_work_part();
  double first = 1.0, second = 0.001;
  PART_ask_kv_scale_factors(part, &first, &second);
  return second;
}

// Gives the records in stored order, without dead tags. Callers that need history order must sort,
// as FREC_ask_frecs_of_part does.
std::vector<FEATURE_RECORD*> HistoryRecords(FEATURE_HISTORY* history) {
  std::vector<FEATURE_RECORD*> out;
  if (history == nullptr) return out;
  int n = OM_vask_array_length(history, FEATURE_HISTORY::recordsAttId);
  for (int i = 0; i < n; ++i)
    if (FEATURE_RECORD* r = RecordOfTag(OM_ask_tag_elem(history, FEATURE_HISTORY::recordsAttId, i)))
      out.push_back(r);
  return out;
}

}  // namespace fb
}  // namespace Vorn

using Vorn::FEATURE_HISTORY;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {
// A plain pointer that keeps nothing alive. The getter passes it through Record on each call, so a
// pointer that is no longer a valid record reads as null.
FEATURE_RECORD* g_globalRecord = nullptr;

// Either output may be null, so a caller can ask for the count alone. An empty list gives count 0
// and a null array; otherwise the array comes from SM_alloc and is handed over to the caller.
void ToArray(const std::vector<FEATURE_RECORD*>& records, int* count, FEATURE_RECORD*** out) {
  if (count) *count = static_cast<int>(records.size());
  if (out == nullptr) return;
  *out = nullptr;
  if (records.empty()) return;
  *out = static_cast<FEATURE_RECORD**>(SM_alloc(records.size() * sizeof(FEATURE_RECORD*)));
  std::copy(records.begin(), records.end(), *out);
}
}  // namespace

extern "C" {

const char* FREC_ask_type(FEATURE_RECORD* record) {
  return Record(record) ? OM_ask_string(record, FEATURE_RECORD::typeAttId) : nullptr;
}

void FREC_set_type(FEATURE_RECORD* record, const char* type) {
  if (Record(record)) OM_set_string(record, FEATURE_RECORD::typeAttId, type);
}

int FREC_ask_subtype(FEATURE_RECORD* record) { return Record(record) ? record->subtype : 0; }

// Fields are read directly but written through the OM_set calls. The value must fit in a short,
// since the cast keeps only the low 16 bits: 70000 would be stored as 4464.
void FREC_set_subtype(FEATURE_RECORD* record, int subtype) {
  if (Record(record)) OM_set_short(record, FEATURE_RECORD::subtypeAttId, static_cast<short>(subtype));
}

Vorn::FEATURE_PARMS* FREC_ask_parms_of_frec(FEATURE_RECORD* record) {
  if (!Record(record)) return nullptr;
  OM_object_t* parms = OM_ask_pointer(record, FEATURE_RECORD::parmsAttId);
  if (parms == nullptr || !OM_is_subclass(parms->GetClassId(), Vorn::FEATURE_PARMSClassId)) return nullptr;
  return static_cast<Vorn::FEATURE_PARMS*>(parms);
}

Vorn::FEATURE_PARMS* FREC_ask_parms(FEATURE_RECORD* record) { return FREC_ask_parms_of_frec(record); }

// Tests the raw pointer rather than FREC_ask_parms_of_frec, so a referenced object that is not of
// the parameter class is deleted as well.
void FREC_delete_parms_of_frec(FEATURE_RECORD* record) {
  if (!Record(record)) return;
  if (OM_ask_pointer(record, FEATURE_RECORD::parmsAttId) != nullptr)
    OM_delete_referenced_object(record, FEATURE_RECORD::parmsAttId);
}

tag_t FREC_ask_body_eid(tag_t record) {
  FEATURE_RECORD* r = RecordOfTag(record);
  return r ? r->body_eid : 0;
}

tag_t FREC_ask_body_eid_p(FEATURE_RECORD* record) { return Record(record) ? record->body_eid : 0; }

void FREC_set_body_eid(FEATURE_RECORD* record, tag_t entity) {
  if (Record(record)) record->set_body_entity(entity);
}

int FREC_ask_tool_body(FEATURE_RECORD* record) { return Record(record) ? record->toolBody : 0; }

void FREC_set_tool_body(FEATURE_RECORD* record, int body) {
  if (Record(record)) OM_set_tag(record, FEATURE_RECORD::toolBodyAttId, static_cast<tag_t>(body));
}

// Starts from the record's own tool body and lets the first reference with a different, nonzero
// body replace it. With tool body 50 and joined references on bodies 50 and 72, the target is 72;
// without such a reference it stays 50.
void FREC_ask_top_target_of_frec(FEATURE_RECORD* record, int* target) {
  if (!target) return;
  *target = FREC_ask_tool_body(record);
  if (*target == 0) return;
  // A tool body combined into another body ends up there: in the reference
  // the record joined, not in its own reference kept as a tool.
  int n = 0;
  Vorn::BREF** brefs = nullptr;
  FREC_ask_brefs(record, &n, &brefs);
  // Takes over the array, so the early return in the loop releases it too.
  Vorn::PoolArray<Vorn::BREF*> held(brefs);
  for (int i = 0; i < n; ++i) {
    if (BREF_ask_meta_frec_of_bref(brefs[i]) == record) continue;
    const int body = BREF_ask_kvtag_of_bref(brefs[i]);
    if (body != 0 && body != *target) {
      *target = body;
      return;
    }
  }
}

// Unlike the top target, this stays with the record's own tool body and does not follow it into a
// body it was combined with.
void FREC_ask_bottom_target_of_frec(FEATURE_RECORD* record, int* target) {
  if (target) *target = record ? FREC_ask_tool_body(record) : 0;
}

int FREC_ask_exps_of_frec(FEATURE_RECORD*, Vorn::EXP_expression*** exps, int* count) {
  if (exps) *exps = nullptr;
  if (count) *count = 0;
  return 0;
}

int FREC_ask_time_stamp(FEATURE_RECORD* record) {
  return Record(record) ? record->timeStamp : static_cast<int>(FREC_no_time_stamp);
}

// The type serves as the name only when the record has no parameters; parameters with a null
// prefix leave the name part empty. Prefix "BLOCK" with stamp 3 gives "BLOCK (3)", and without a
// stamp just "BLOCK". The result is a fresh copy that the caller must free.
char* FREC_ask_displayed_name(FEATURE_RECORD* record) {
  if (!Record(record)) return nullptr;
  std::string name;
  if (Vorn::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record)) {
    // The prefix belongs to this function, so it is copied into the string before it is freed.
    char* prefix = parms->ask_name_prefix();
    if (prefix != nullptr) name = prefix;
    SM_free(prefix);
  } else if (const char* type = FREC_ask_type(record)) {
    name = type;
  }
  if (record->timeStamp != FREC_no_time_stamp) name += " (" + std::to_string(record->timeStamp) + ")";
  return SM_string_copy(name.c_str());
}

// Takes the next stamp from the part's history and moves the counter on: with nextStamp 5 the
// record gets 5 and the counter becomes 6. A record stamped again therefore moves behind those
// stamped before. Records not yet included are left alone.
void FREC_set_time_stamp(FEATURE_RECORD* record) {
  if (!Record(record) || !record->included) return;
  FEATURE_HISTORY* history = History(PartOf(record), true);
  if (history == nullptr) return;
  int stamp = history->nextStamp;
  OM_set_int(history, FEATURE_HISTORY::nextStampAttId, stamp + 1);
  OM_set_int(record, FEATURE_RECORD::timeStampAttId, stamp);
}

// This test and the lower one are both strict and need an included record, so a record stamped 5
// satisfies neither for stamp 5.
logical FREC_search_greater_time_stamp(FEATURE_RECORD* record, int stamp) {
  return Record(record) && record->included && record->timeStamp > stamp;
}

int FREC_search_lower_time_stamp(FEATURE_RECORD* record, int stamp) {
  return (Record(record) && record->included && record->timeStamp < stamp) ? 1 : 0;
}

// Valid records come before invalid ones, and included before not included. Included records then
// go by stamp, while equal stamps and records not included go by tag, so two different valid
// records never tie. Stamps 7 and 2 plus a record not included sort as 2, 7, then the last.
int FREC_sort_frecs(FEATURE_RECORD* a, FEATURE_RECORD* b) {
  if (a == b) return 0;
  if (!Record(a) || !Record(b)) return Record(a) ? -1 : (Record(b) ? 1 : 0);
  if (a->included != b->included) return a->included ? -1 : 1;
  if (a->included && a->timeStamp != b->timeStamp) return a->timeStamp < b->timeStamp ? -1 : 1;
  return a->GetTag() < b->GetTag() ? -1 : 1;
}

int FREC_ask_frec_version(FEATURE_RECORD* record) { return Record(record) ? record->version : 0; }

// The option is or-ed into the stored value, so bits add up and none is cleared here: version 1
// with option 4 becomes 5.
void FREC_set_frec_version(FEATURE_RECORD* record, int option) {
  if (Record(record)) OM_set_int(record, FEATURE_RECORD::versionAttId, record->version | option);
}

int FREC_ask_algorithm_version(FEATURE_RECORD* record) {
  return Record(record) ? record->algorithmVersion : FREC_ask_current_version();
}

void FREC_set_algorithm_version(FEATURE_RECORD* record, int version) {
  if (Record(record)) OM_set_int(record, FEATURE_RECORD::algorithmVersionAttId, version);
}

// The running algorithm version: every behaviour bit up to 0x10000 is on.
int FREC_ask_current_version(void) { return 0x1FFFF; }

int FREC_ask_error(FEATURE_RECORD* record) { return Record(record) ? record->error : 0; }

void FREC_set_error(FEATURE_RECORD* record, int code) {
  if (Record(record)) OM_set_int(record, FEATURE_RECORD::errorAttId, code);
}

void FREC_set_sign(FEATURE_RECORD* record, int sign) {
  if (Record(record)) OM_set_short(record, FEATURE_RECORD::signAttId, static_cast<short>(sign));
}

logical FREC_is_not_added_yet(FEATURE_RECORD* record) { return Record(record) && !record->included; }

// A record already in the history is left as it is, so its place and stamp do not change.
void FREC_set_added_yet(FEATURE_RECORD* record) {
  if (FREC_is_not_added_yet(record)) CM_include_frec(record, false);
}

logical FREC_is_a_feat_frec(FEATURE_RECORD* record) {
  return Record(record) && FREC_ask_parms_of_frec(record) && !FMA_without_kv_tag(record);
}

// Needs both a successful lookup and a true value; a parameter class without an answer for the
// attribute counts as not moveable.
logical FREC_is_moveable_by_user(FEATURE_RECORD* record) {
  bool value = false;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record);
  return parms && FMA_ask_attribute("can_be_moved", parms->GetClassId(), &value) && value;
}

FEATURE_RECORD* FREC_ask_global_feature_record(void) { return Record(g_globalRecord); }

void FREC_set_global_feature_record(FEATURE_RECORD* record) { g_globalRecord = record; }

// Sorts a copy, so the stored list keeps its order. A part without a history yields count 0, and
// none is created for the question.
void FREC_ask_frecs_of_part(tag_t part, int* count, FEATURE_RECORD*** records) {
  std::vector<FEATURE_RECORD*> list = HistoryRecords(History(part, false));
  std::stable_sort(list.begin(), list.end(),
                   [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  ToArray(list, count, records);
}

// Searches the parameters of the records in the object's own part only; a record in another part's
// history that names the object is not reported. A null object or one with tag 0 gives an empty
// result.
void FREC_ask_referencing_frecs_of_object(OM_object_t* object, int* count, FEATURE_RECORD*** records) {
  std::vector<FEATURE_RECORD*> found;
  tag_t tag = object ? OM_ask_object_tag(object) : 0;
  if (tag != 0) {
    for (FEATURE_RECORD* r : HistoryRecords(History(PartOf(object), false))) {
      OM_object_t* parms = OM_ask_pointer(r, FEATURE_RECORD::parmsAttId);
      if (parms == nullptr) continue;
      for (const Slot& s : ReferenceSlots(parms))
        if (s.value == tag) {
          found.push_back(r);
          // One matching slot is enough. Without the break, a record naming the object in two
          // slots would be listed twice.
          break;
        }
    }
  }
  ToArray(found, count, records);
}

// Adds to the set without emptying it first, so one set can gather the faces of several records.
void FREC_traverse_frefs_of_frec(FEATURE_RECORD* record, Vorn::OM::Set* set) {
  if (!Record(record) || set == nullptr) return;
  int n = OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId);
  for (int i = 0; i < n; ++i) set->Insert(OM_ask_tag_elem(record, FEATURE_RECORD::face_reference_listAttId, i));
}

void FREC_traverse_erefs_of_frec(FEATURE_RECORD* record, Vorn::OM::Set* set) {
  if (!Record(record) || set == nullptr) return;
  int n = OM_vask_array_length(record, FEATURE_RECORD::edge_reference_listAttId);
  for (int i = 0; i < n; ++i) set->Insert(OM_ask_tag_elem(record, FEATURE_RECORD::edge_reference_listAttId, i));
}

void FREC_log_diagnostic(FEATURE_RECORD* record, int code, const char*, logical, int) {
  if (Record(record)) UPDATE_log_update_warning(record, code);
}

// The field holds 0 for active and 1 or 2 for two kinds of suppression. This is true for both
// kinds, while the two narrower questions below each accept just one.
logical SUP_is_feature_suppressed(FEATURE_RECORD* record) { return Record(record) && record->suppressed != 0; }
logical SUP_ask_suppress_frec(FEATURE_RECORD* record) { return SUP_is_feature_suppressed(record); }
logical SUP_is_feature_actually_suppressed(FEATURE_RECORD* record) {
  return Record(record) && record->suppressed == 1;
}
logical SUP_is_edu_suppressed_frec(FEATURE_RECORD* record) { return Record(record) && record->suppressed == 2; }

// States outside 0 to 2 are ignored. The new state is written first, so the parameters, the
// snapshot and the body's sleep state are all handled with it in place. Going from 1 or 2 to 0
// calls unsuppress; setting 0 on an active record does not, though it still updates the snapshot
// and wakes the body.
void SUP_set_suppress_frec(FEATURE_RECORD* record, int state) {
  if (!Record(record) || state < 0 || state > 2) return;
  const bool comingBack = state == 0 && record->suppressed != 0;
  OM_set_int(record, FEATURE_RECORD::suppressedAttId, state);
  // The parameters prepare what the feature brings back (reason 0: the user's).
  if (comingBack)
    if (Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record)) parms->unsuppress(0);
  CMP_fix_up_frec_snapshot(record);
  if (record->body_eid == 0) return;
  if (state == 0) CM_wake_entity(record->body_eid);
  else CM_suppress_entity(record->body_eid);
}

// The entity is put to sleep, not deleted, so CM_wake_entity can bring it back. Tags that are not
// entities are skipped.
void CM_suppress_entity(tag_t entity) {
  if (RM_is_entity(entity)) RM_set_sleep_state(entity, true);
}

void CM_wake_entity(tag_t entity) {
  if (RM_is_entity(entity)) RM_set_sleep_state(entity, false);
}

void SUP_add_occurrences(tag_t) {}

}  // extern "C"
