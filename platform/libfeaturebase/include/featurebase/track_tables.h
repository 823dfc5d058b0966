#pragma once
// Tracking tables: an owner object (a feature's parameters) keeps, in its
// variable array attribute "tag_table" of owned TRACK_tag records, keys of a
// few referenced tags (the inputs an output came from; a missing input is
// tag 0) each tracking one or more tags (the outputs), in the order they were
// entered. The records are persistent and undone with their owner.

#include "foundry/containers.h"
#include "foundry/om.h"

namespace Vorn {

extern int TRACK_tagClassId;

// One entry: the key's referenced tags and the tags tracked under it.
class TRACK_tag : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::TRACK_tag"; }
  static OM::AttributeId refd_tagsAttId, tracked_tagsAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(TRACK_tag); }

  OM::TagVla* refd_tags = nullptr;
  OM::TagVla* tracked_tags = nullptr;

 protected:
  TRACK_tag(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum TRACK_table_error_e {
  TRACK_ERR_no_table = 5520001,  // the owner's class has no "tag_table" of TRACK_tag records
};

// The owner holds at least one entry. An owner without the attribute raises
// TRACK_ERR_no_table, as every call below does.
logical TRACK_table_exists(OM_object_t* owner);
// Enters the tracked tag under the key (n tags): answers 0 when the key is
// new (an entry is made), 1 when the key had an entry (the tag is appended
// to it unless it is tracked there already).
int TRACK_add_to_table(OM_object_t* owner, int n, const tag_t* key, tag_t tracked);
// The tags tracked under the key, in entry order: count and a caller-freed
// array, null when none.
void TRACK_ask_tracked_tags(OM_object_t* owner, int n, const tag_t* key, int* count, tag_t** tracked);
// The key of the first entry tracking the tag: count and a caller-freed
// array, null when no entry tracks it.
void TRACK_ask_refd_tags(OM_object_t* owner, tag_t tracked, int* count, tag_t** key);
// Tag i of an entry's key, 0 outside it.
tag_t TRACK_ask_refd_tag_of_track(Vorn::TRACK_tag* track, int i);
// Deletes every entry whose key holds the tag; answers how many went.
int TRACK_delete_refd_entry(OM_object_t* owner, tag_t refd);
// Takes the tag out of every entry tracking it; an entry left tracking
// nothing goes. Answers how many entries held it.
int TRACK_delete_tracked_tag(OM_object_t* owner, tag_t tracked);
// Deletes every entry.
void TRACK_delete_table(OM_object_t* owner);


// --- Labelling entities ---------------------------------------------------------
// The generic answer of a feature's labelling-entities method: every tag the
// table tracks, once, in entry order, with a new tag set (caller deletes
// each, OM_delete_object) of the key tags of the entries tracking it (0
// left out); both arrays caller-freed (SM_free), null when the table is
// empty; sets may be null. 0.
int TRACK_ask_labeling_entites(OM_object_t* owner, int* count, tag_t** entities, Vorn::OM::Set*** sets);
}  // extern "C"
