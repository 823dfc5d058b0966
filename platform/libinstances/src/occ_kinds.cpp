// Part and entity occurrences among the registered occurrences.

#include "instances/occ_kinds.h"

#include <set>

#include "instances/occ.h"

namespace {
// Splits registered occurrences into part and entity ones through a set of marked tags. Both tests
// also require registration, so a mark may be set before its occurrence is registered and has no
// effect until then.
std::set<tag_t>& PartOccurrences() {
  static std::set<tag_t> marked;
  return marked;
}
}  // namespace

extern "C" {

logical OCC_is_part_occurrence(tag_t tag) { return OCC_is_occurrence(tag) && PartOccurrences().count(tag) > 0; }
logical OCC_is_entity_occurrence(tag_t tag) { return OCC_is_occurrence(tag) && PartOccurrences().count(tag) == 0; }

}  // extern "C"

void OCC_TEST_set_part_occurrence(tag_t occurrence, bool part) {
  if (part)
    PartOccurrences().insert(occurrence);
  else
    PartOccurrences().erase(occurrence);
}
