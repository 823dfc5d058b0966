// Tracking tables of owner objects: TRACK_tag records in the owner's
// "tag_table" attribute.

#include "featurebase/track_tables.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

// Keeps records that tie an ordered list of key tags to the tags tracked for it, and registers
// their class with the object model. The functions on an owner find its table with TableOf;
// lookups and edits then walk a snapshot from Entries and test the tag lists that Tags copies out.
// Whole entries are removed through DeleteEntries, which keeps the table and its objects in step.
int TRACK_tagClassId = 0;
// A reference, not a second id: whatever is written to TRACK_tagClassId shows here too.
int& TRACK_tag::ThisClassId = TRACK_tagClassId;
OM::AttributeId TRACK_tag::refd_tagsAttId, TRACK_tag::tracked_tagsAttId;

OM::Object* TRACK_tag::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_tag(type, context) : nullptr;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Ties each attribute id to its member by byte offset, so a member that is renamed or retyped in
// TRACK_tag has to be changed here as well.
const OM::ClassAttributeStruct kTrackTag[] = {
    fb::Att(&TRACK_tagClassId, &TRACK_tag::refd_tagsAttId, "refd_tags", 2701, offsetof(TRACK_tag, refd_tags),
            OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
    fb::Att(&TRACK_tagClassId, &TRACK_tag::tracked_tagsAttId, "tracked_tags", 2702,
            offsetof(TRACK_tag, tracked_tags), OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
};
#pragma GCC diagnostic pop

// Holds the class registration for the lifetime of the library: built by the constructor, given
// back by the destructor.
struct TrackTagRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  TrackTagRegistration() {
    const OM::PlatformClass c{"Vorn::TRACK_tag", &TRACK_tagClassId, 2700, OM::ClassFlagSubObject, 2, kTrackTag,
                              "Vorn::OM::SubObject", TRACK_tag::Create, TRACK_tag::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~TrackTagRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
// Must stay below kTrackTag and the attribute ids: globals of one file are initialised in the
// order of their definition, and this constructor hands out kTrackTag.
TrackTagRegistration g_trackTagRegistration;

// Raises TRACK_ERR_no_table for a null owner as well as for a class without the attribute.
OM::AttributeId TableOf(OM_object_t* owner) {
  const OM::AttributeId id =
      owner ? OM::ClassRegistrant::Name2AttributeId(owner->GetClassId(), "tag_table", false) : OM::AttributeId();
  if (!owner || !id.IsValid())
    ERROR_raise(__FILE__, __LINE__, TRACK_ERR_no_table, "%s has no tracking table",
                owner ? OM_ask_debug_object_name(owner) : "no object");
  return id;
}

// A snapshot of the pointers, null slots included, so that position i in the vector is position i
// in the table until the table changes.
std::vector<TRACK_tag*> Entries(OM_object_t* owner, OM::AttributeId table) {
  std::vector<TRACK_tag*> out;
  const int n = OM_vask_array_length(owner, table);
  for (int i = 0; i < n; ++i) out.push_back(static_cast<TRACK_tag*>(OM_ask_pointer_elem(owner, table, i)));
  return out;
}

// Returns a copy, which lets callers remove elements from the attribute while they walk the
// result.
std::vector<tag_t> Tags(const TRACK_tag* t, OM::AttributeId att) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(t, att);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(t, att, i));
  return out;
}

// Order counts: [A, B] does not match [B, A]. The lengths are compared first, which keeps
// std::equal from reading past key; with n 0 only an entry without key tags matches.
bool HasKey(const TRACK_tag* t, int n, const tag_t* key) {
  const std::vector<tag_t> refd = Tags(t, TRACK_tag::refd_tagsAttId);
  return static_cast<int>(refd.size()) == n && std::equal(refd.begin(), refd.end(), key);
}

// The array comes from SM_alloc and passes to the caller; an empty list gives count 0 and a null
// array.
void PutArray(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  *count = static_cast<int>(tags.size());
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::copy(tags.begin(), tags.end(), *array);
}

// Deletes the entries the test picks, last first, each taken out of the
// table and deleted with it (an entry is the table's own); answers how many.
template <class Pick>
int DeleteEntries(OM_object_t* owner, Pick pick) {
  const OM::AttributeId table = TableOf(owner);
  const std::vector<TRACK_tag*> entries = Entries(owner, table);
  int deleted = 0;
  // Going backwards keeps the snapshot's lower indices valid. To delete 1 and 3 of four entries, 3
  // goes first; going forwards, removing 1 would shift 3 to 2.
  for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
    if (!pick(entries[i])) continue;
    // Unlinked before it is deleted, so the table does not point at a dead object.
    OM_remove_elems(owner, table, i, 1);
    if (entries[i]) OM_delete_object(entries[i]);
    ++deleted;
  }
  return deleted;
}

}  // namespace
}  // namespace Vorn

using Vorn::TRACK_tag;

extern "C" {

// Tells whether the table has entries: an empty one answers false, and an owner without the
// attribute raises an error.
logical TRACK_table_exists(OM_object_t* owner) {
  return OM_vask_array_length(owner, Vorn::TableOf(owner)) > 0;
}

// Answers 1 when an entry with this key was already there, whether or not the tag was new to it,
// and 0 when an entry had to be created.
int TRACK_add_to_table(OM_object_t* owner, int n, const tag_t* key, tag_t tracked) {
  const Vorn::OM::AttributeId table = Vorn::TableOf(owner);
  if (n < 0 || (n > 0 && !key)) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_INDEX_RANGE, "bad tracking key");
  for (TRACK_tag* t : Vorn::Entries(owner, table)) {
    if (!Vorn::HasKey(t, n, key)) continue;
    const std::vector<tag_t> have = Vorn::Tags(t, TRACK_tag::tracked_tagsAttId);
    if (std::find(have.begin(), have.end(), tracked) == have.end())
      OM_set_tag_elem(t, TRACK_tag::tracked_tagsAttId, static_cast<int>(have.size()), tracked);
    return 1;
  }
  auto* t = static_cast<TRACK_tag*>(OM_create_object(Vorn::TRACK_tagClassId));
  for (int i = 0; i < n; ++i) OM_set_tag_elem(t, TRACK_tag::refd_tagsAttId, i, key[i]);
  OM_set_tag_elem(t, TRACK_tag::tracked_tagsAttId, 0, tracked);
  // The index equal to the current length appends. The entry is linked only after its tags are
  // filled in.
  OM_set_pointer_elem(owner, table, OM_vask_array_length(owner, table), t);
  return 0;
}

void TRACK_ask_tracked_tags(OM_object_t* owner, int n, const tag_t* key, int* count, tag_t** tracked) {
  std::vector<tag_t> out;
  for (TRACK_tag* t : Vorn::Entries(owner, Vorn::TableOf(owner))) {
    if (Vorn::HasKey(t, n, key)) {
      out = Vorn::Tags(t, TRACK_tag::tracked_tagsAttId);
      break;
    }
  }
  Vorn::PutArray(out, count, tracked);
}

// The reverse lookup. A tag can be tracked under several keys; the key of the first such entry in
// table order is the answer.
void TRACK_ask_refd_tags(OM_object_t* owner, tag_t tracked, int* count, tag_t** key) {
  std::vector<tag_t> out;
  for (TRACK_tag* t : Vorn::Entries(owner, Vorn::TableOf(owner))) {
    const std::vector<tag_t> have = Vorn::Tags(t, TRACK_tag::tracked_tagsAttId);
    if (std::find(have.begin(), have.end(), tracked) != have.end()) {
      out = Vorn::Tags(t, TRACK_tag::refd_tagsAttId);
      break;
    }
  }
  Vorn::PutArray(out, count, key);
}

// Tag 0 stands for no answer, given for a null record or an index outside the key.
tag_t TRACK_ask_refd_tag_of_track(TRACK_tag* track, int i) {
  if (!track || i < 0 || i >= OM_vask_array_length(track, TRACK_tag::refd_tagsAttId)) return 0;
  return OM_ask_tag_elem(track, TRACK_tag::refd_tagsAttId, i);
}

// One matching tag anywhere in the key is enough: deleting for B removes both [A, B] and [B].
// Answers the number of entries deleted.
int TRACK_delete_refd_entry(OM_object_t* owner, tag_t refd) {
  return Vorn::DeleteEntries(owner, [refd](TRACK_tag* t) {
    const std::vector<tag_t> key = Vorn::Tags(t, TRACK_tag::refd_tagsAttId);
    return std::find(key.begin(), key.end(), refd) != key.end();
  });
}

// Answers how many tags were taken out, not how many entries disappeared with them.
int TRACK_delete_tracked_tag(OM_object_t* owner, tag_t tracked) {
  int changed = 0;
  for (TRACK_tag* t : Vorn::Entries(owner, Vorn::TableOf(owner))) {
    const std::vector<tag_t> have = Vorn::Tags(t, TRACK_tag::tracked_tagsAttId);
    for (int i = static_cast<int>(have.size()) - 1; i >= 0; --i) {
      if (have[i] != tracked) continue;
      OM_remove_elems(t, TRACK_tag::tracked_tagsAttId, i, 1);
      ++changed;
    }
  }
  // An entry that tracks nothing is dropped; this also catches entries that were empty before the
  // call.
  Vorn::DeleteEntries(owner, [](TRACK_tag* t) { return OM_vask_array_length(t, TRACK_tag::tracked_tagsAttId) == 0; });
  return changed;
}

void TRACK_delete_table(OM_object_t* owner) {
  Vorn::DeleteEntries(owner, [](TRACK_tag*) { return true; });
}

}  // extern "C"
