// The "record modifies another record" relation: the modifier holds the
// tags of the records it modifies, written with logged writes so that undo
// and the part file carry them. A deleted record leaves every list it was in.

#include <algorithm>
#include <vector>

#include "document/part.h"

#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "internal.h"

namespace {

using Vorn::FEATURE_RECORD;

// A linear scan that gives the position of the first match, or -1. Add and delete both go through
// it: with the list 7, 9 and the tag 9 it gives 1.
int IndexOf(FEATURE_RECORD* record, tag_t other) {
  const int n = OM_vask_array_length(record, FEATURE_RECORD::modified_frecsAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(record, FEATURE_RECORD::modified_frecsAttId, i) == other) return i;
  return -1;
}

// Both live records, and not one record twice.
int CheckPair(FEATURE_RECORD* record, FEATURE_RECORD* other) {
  // Tested before the identity comparison, so a record that is not live, passed twice, gives
  // FEATBASE_ERR_no_record and not FEATBASE_ERR_bad_argument.
  if (!Vorn::fb::Record(record) || !Vorn::fb::Record(other)) return FEATBASE_ERR_no_record;
  return record == other ? FEATBASE_ERR_bad_argument : 0;
}

}  // namespace

extern "C" {

int FREC_add_modifying_frec(FEATURE_RECORD* record, FEATURE_RECORD* other) {
  if (const int code = CheckPair(record, other)) return code;
  // A pair that is already there counts as success and appends nothing, so one delete is enough to
  // undo repeated adds.
  if (IndexOf(record, other->GetTag()) < 0)
    Vorn::fb::AppendTag(record, FEATURE_RECORD::modified_frecsAttId, other->GetTag());
  return 0;
}

int FREC_delete_modifying_frec(FEATURE_RECORD* record, FEATURE_RECORD* other) {
  if (const int code = CheckPair(record, other)) return code;
  const int i = IndexOf(record, other->GetTag());
  if (i >= 0) OM_remove_elems(record, FEATURE_RECORD::modified_frecsAttId, i, 1);
  return 0;
}

int FREC_ask_modified_frecs(FEATURE_RECORD* record, int* count, FEATURE_RECORD*** records) {
  // The outputs are cleared before the checks, so a failing call leaves 0 and null behind. count
  // is required, records may be null when the number is enough.
  if (count) *count = 0;
  if (records) *records = nullptr;
  if (!count) return FEATBASE_ERR_bad_argument;
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  const int n = OM_vask_array_length(record, FEATURE_RECORD::modified_frecsAttId);
  // Room for n entries, the upper bound, since tags that resolve to no record are passed over
  // below. Three tags with one unresolved give a count of 2.
  auto* found = static_cast<FEATURE_RECORD**>(SM_alloc(std::max(n, 1) * sizeof(FEATURE_RECORD*)));
  int live = 0;
  for (int i = 0; i < n; ++i)
    if (FEATURE_RECORD* r = Vorn::fb::RecordOfTag(OM_ask_tag_elem(record, FEATURE_RECORD::modified_frecsAttId, i)))
      found[live++] = r;
  *count = live;
  // The array passes to the caller when there is something in it and a place to put it; otherwise
  // it is freed here.
  if (records && live > 0)
    *records = found;
  else
    SM_free(found);
  return 0;
}

}  // extern "C"

// The owning-feature relation: one ownership object per owned record,
// kept in a list of the live ones (read ones too) for the lookups.
namespace modifying_ownership {

std::vector<Vorn::FEATURE_OWNERSHIP*>& Made() {
  static std::vector<Vorn::FEATURE_OWNERSHIP*> made;
  return made;
}

// The pointer is validated before its fields are read.
Vorn::FEATURE_OWNERSHIP* OfOwned(tag_t owned) {
  for (Vorn::FEATURE_OWNERSHIP* o : Made())
    if (OM_valid_pointer(o) && o->owned == owned) return o;
  return nullptr;
}

}  // namespace modifying_ownership

// A record that goes takes the relations it is in along.
void Vorn::fb::DropOwnerships(FEATURE_RECORD* record) {
  const tag_t tag = record->GetTag();
  // Gathered first and deleted afterwards: the destructor erases from Made(), which would
  // invalidate the iterators of a walk still running.
  std::vector<Vorn::FEATURE_OWNERSHIP*> gone;
  for (Vorn::FEATURE_OWNERSHIP* o : modifying_ownership::Made())
    if (OM_valid_pointer(o) && (o->owned == tag || o->owner == tag)) gone.push_back(o);
  for (Vorn::FEATURE_OWNERSHIP* o : gone) OM_delete_object(o);
}

Vorn::FEATURE_OWNERSHIP::FEATURE_OWNERSHIP(int memoryType, void* context)
    : TaggedObject(memoryType, context), owned(0), owner(0) {
  // Listed while both tags are still 0, so a lookup by a record's tag passes over it until the
  // owned tag is set.
  modifying_ownership::Made().push_back(this);
}

Vorn::FEATURE_OWNERSHIP::~FEATURE_OWNERSHIP() {
  auto& made = modifying_ownership::Made();
  made.erase(std::remove(made.begin(), made.end(), this), made.end());
}

Vorn::OM::Object* Vorn::FEATURE_OWNERSHIP::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) FEATURE_OWNERSHIP(type, context) : nullptr;
}

// Never gives null: a record without an owner, or whose owner's tag resolves to no record, gives
// itself. Callers compare the result with the record to tell.
Vorn::FEATURE_RECORD* Vorn::FEATURE_RECORD::ask_owning_feature() {
  const FEATURE_OWNERSHIP* o = modifying_ownership::OfOwned(GetTag());
  FEATURE_RECORD* owner = o && o->owner ? Vorn::fb::RecordOfTag(o->owner) : nullptr;
  return owner ? owner : this;
}

extern "C" {

int FREC_set_owning_feature(FEATURE_RECORD* record, FEATURE_RECORD* owner) {
  if (!Vorn::fb::Record(record) || (owner && !Vorn::fb::Record(owner))) return FEATBASE_ERR_no_record;
  // Naming the record as its own owner clears the relation, matching what ask_owning_feature gives
  // for an unowned record.
  if (owner == record) owner = nullptr;
  // No cycle: an owner is never owned, at any depth, by the record.
  for (FEATURE_RECORD* o = owner; o;) {
    if (o == record) return FEATBASE_ERR_bad_argument;
    // The top of a chain returns itself, which ends the walk. If A owns B and B owns C, making C
    // the owner of A visits C, B, A and is refused.
    FEATURE_RECORD* next = o->ask_owning_feature();
    o = next != o ? next : nullptr;
  }
  Vorn::FEATURE_OWNERSHIP* held = modifying_ownership::OfOwned(record->GetTag());
  if (!owner) {
    if (held) OM_delete_object(held);
    return 0;
  }
  if (!held) {
    held = static_cast<Vorn::FEATURE_OWNERSHIP*>(CM_create_object(Vorn::FEATURE_OWNERSHIPClassId));
    if (!held) return FEATBASE_ERR_no_record;
    OM_set_tag(held, Vorn::FEATURE_OWNERSHIP::ownedAttId, record->GetTag());
  }
  // A new object has owner 0, so this writes it; setting the same owner again writes nothing.
  if (held->owner != owner->GetTag()) OM_set_tag(held, Vorn::FEATURE_OWNERSHIP::ownerAttId, owner->GetTag());
  return 0;
}

int FREC_ask_owned_features(FEATURE_RECORD* record, int* count, FEATURE_RECORD*** records) {
  if (count) *count = 0;
  if (records) *records = nullptr;
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  std::vector<FEATURE_RECORD*> owned;
  // No list of owned records is kept, so the part's history is walked. The record itself is
  // excluded because, unowned, it would answer as its own owner. Direct ownership counts, not
  // deeper levels.
  for (FEATURE_RECORD* r : Vorn::fb::HistoryRecords(Vorn::fb::History(PART_ask_part_of_object(record->GetTag()), false)))
    if (r != record && r->ask_owning_feature() == record) owned.push_back(r);
  if (count) *count = static_cast<int>(owned.size());
  if (records && !owned.empty()) {
    *records = static_cast<FEATURE_RECORD**>(SM_alloc(sizeof(FEATURE_RECORD*) * owned.size()));
    std::copy(owned.begin(), owned.end(), *records);
  }
  return 0;
}

}  // extern "C"
