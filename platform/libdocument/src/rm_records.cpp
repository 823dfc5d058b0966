// Relations between entities under a record type (a dimension and its
// feature). Kept for the session, in recording order.

#include <algorithm>
#include <vector>

#include "document/rm.h"
#include "foundry/memory.h"

namespace {

struct Relation {
  tag_t entity;
  int type;
  int subtype;
  tag_t related;
};

std::vector<Relation>& Relations() {
  static std::vector<Relation> relations;
  return relations;
}

// Every kind has its own pair {kind, 1}; kind 0 is none.
struct RecordTypeTable {
  int codes[RM_record_kind_count][2];
  constexpr RecordTypeTable() : codes() {
    for (int i = 1; i < RM_record_kind_count; ++i) {
      codes[i][0] = i;
      codes[i][1] = 1;
    }
  }
};
constexpr RecordTypeTable kRecordTypes;

}  // namespace

extern "C" {

const int (&RM__record_type_codes)[RM_record_kind_count][2] = kRecordTypes.codes;

void rm241(const tag_t* entity, const int* record_type, int, int count, const tag_t* related, int* status) {
  bool ok = entity && *entity != 0 && record_type && count >= 0 && (count == 0 || related);
  for (int i = 0; ok && i < count; ++i) ok = related[i] != 0;
  if (status) *status = ok ? 0 : RM_ERR_not_entity;
  if (!ok) return;
  for (int i = 0; i < count; ++i) {
    Relation r{*entity, record_type[0], record_type[1], related[i]};
    auto& all = Relations();
    bool known = std::any_of(all.begin(), all.end(), [&](const Relation& x) {
      return x.entity == r.entity && x.type == r.type && x.subtype == r.subtype && x.related == r.related;
    });
    if (!known) all.push_back(r);
  }
}

void RM_ask_recorded_entities(tag_t related, const int* record_type, int* count, tag_t** entities) {
  std::vector<tag_t> found;
  if (record_type)
    for (const Relation& r : Relations())
      if (r.related == related && r.type == record_type[0] && r.subtype == record_type[1]) found.push_back(r.entity);
  if (count) *count = static_cast<int>(found.size());
  if (entities) {
    *entities = nullptr;
    if (!found.empty()) {
      *entities = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
      std::copy(found.begin(), found.end(), *entities);
    }
  }
}

}  // extern "C"
