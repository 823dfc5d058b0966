// The labelling entities of a tracking table: what the labelling of a
// feature's outputs starts from.

#include "featurebase/track_tables.h"

#include <vector>

#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"

namespace {

// Turns an owner's tracking entries round: an entry leads from key tags to tracked tags, while the
// answer leads from each tracked tag to the key tags behind it. TRACK_ask_labeling_entites reads
// both tag lists of an entry through TrackLabelTags, gathers them in two vectors, and copies the
// result into arrays handed to the caller.
std::vector<tag_t> TrackLabelTags(const Vorn::TRACK_tag* t, Vorn::OM::AttributeId att) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(t, att);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(t, att, i));
  return out;
}

}  // namespace

// The outputs are cleared before the table lookup, so they hold nothing stale when the error is
// raised. Entries [A, B] -> [X] and [C] -> [X, Y] give X with A, B, C and Y with C.
extern "C" int TRACK_ask_labeling_entites(OM_object_t* owner, int* count, tag_t** entities, Vorn::OM::Set*** sets) {
  *count = 0;
  *entities = nullptr;
  if (sets) *sets = nullptr;
  const Vorn::OM::AttributeId table =
      owner ? Vorn::OM::ClassRegistrant::Name2AttributeId(owner->GetClassId(), "tag_table", false)
            : Vorn::OM::AttributeId();
  if (!owner || !table.IsValid())
    ERROR_raise(__FILE__, __LINE__, TRACK_ERR_no_table, "%s has no tracking table",
                owner ? OM_ask_debug_object_name(owner) : "no object");
  // Every tracked tag once, in entry order, with the key tags of its entries.
  std::vector<tag_t> tracked;
  std::vector<std::vector<tag_t>> sources;
  const int n = OM_vask_array_length(owner, table);
  for (int i = 0; i < n; ++i) {
    const auto* t = static_cast<const Vorn::TRACK_tag*>(OM_ask_pointer_elem(owner, table, i));
    if (!t) continue;
    const std::vector<tag_t> keys = TrackLabelTags(t, Vorn::TRACK_tag::refd_tagsAttId);
    for (tag_t out : TrackLabelTags(t, Vorn::TRACK_tag::tracked_tagsAttId)) {
      if (!out) continue;
      // One index serves tracked and sources, so both must grow together when the search runs off
      // the end.
      size_t at = 0;
      while (at < tracked.size() && tracked[at] != out) ++at;
      if (at == tracked.size()) {
        tracked.push_back(out);
        sources.emplace_back();
      }
      for (tag_t k : keys)
        if (k) sources[at].push_back(k);
    }
  }
  if (tracked.empty()) return 0;
  *entities = static_cast<tag_t*>(SM_alloc(tracked.size() * sizeof(tag_t)));
  // The sets are optional: a caller that passes null gets the entities alone.
  if (sets) *sets = static_cast<Vorn::OM::Set**>(SM_alloc(tracked.size() * sizeof(Vorn::OM::Set*)));
  for (size_t i = 0; i < tracked.size(); ++i) {
    (*entities)[i] = tracked[i];
    if (!sets) continue;
    (*sets)[i] = OM_create_tag_set();
    for (tag_t k : sources[i]) OM_insert_into_tag_set((*sets)[i], k);
  }
  *count = static_cast<int>(tracked.size());
  return 0;
}
