// UI parents of smart objects through their helper objects.

#include "curves/common/shown_parents.h"

#include <algorithm>

#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "shapes/smart.h"

namespace {

// Collects the parents of a smart object by walking down from it and replacing helper objects with
// their own parents. The recursion shares one output list, which keeps first-found order and is
// searched before each insertion.
std::vector<tag_t> DirectUiParents(tag_t so) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  CMCP_ask_so_ui_parents_2(so, PART_ask_part_of_object(so), false, &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

void ExpandShown(tag_t so, bool throughDirections, int depth, std::vector<tag_t>& out) {
  for (tag_t t : DirectUiParents(so)) {
    const int type = RM_ask_entity_type(t);
    const bool helper = type == SHAPES_type_scalar || type == SHAPES_type_offset;
    const bool direction = type == RM_type_direction && throughDirections;
    // The depth bound ends the descent even if helpers refer to each other. A scalar or offset
    // that cannot be opened is left out, whereas a direction is then listed itself.
    if ((helper || direction) && SO_is_so(t) && depth < 8) {
      ExpandShown(t, helper && type == SHAPES_type_offset, depth + 1, out);
    } else if (!helper && std::find(out.begin(), out.end(), t) == out.end()) {
      out.push_back(t);
    }
  }
}

}  // namespace

namespace curve_ui {

std::vector<tag_t> shown_parents(tag_t so) {
  std::vector<tag_t> out;
  ExpandShown(so, false, 0, out);
  return out;
}

}  // namespace curve_ui
