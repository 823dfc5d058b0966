#pragma once
// Tag sets of the measurement code.

#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/holders.h"

namespace Vorn {
namespace Measure {

// The set's members in insertion order (none for a null set).
inline std::vector<tag_t> SetMembers(OM::Set* set) {
  int n = 0;
  PoolArray<tag_t> tags;
  if (set) OM_flatten_tag_set(set, &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

// The first measure smart object of a measurement feature; 0 for none.
tag_t FirstSoOf(FEATURE_RECORD* record);

// Objects mapped to their occurrences with one transform each
// (JAUTL_MEASURE_MANAGER_map_possible_occurrence), freed with the holder.
struct MappedObjects {
  tag_t* objects = nullptr;
  tag_t* transforms = nullptr;
  MappedObjects(int count, const tag_t* in);
  ~MappedObjects();
  MappedObjects(const MappedObjects&) = delete;
  MappedObjects& operator=(const MappedObjects&) = delete;
};

}  // namespace Measure
}  // namespace Vorn
