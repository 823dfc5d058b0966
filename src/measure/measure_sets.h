#pragma once
// Tag sets of the measurement code.

#include <vector>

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

}  // namespace Measure
}  // namespace Vorn
