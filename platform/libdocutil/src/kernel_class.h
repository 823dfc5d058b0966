#pragma once
// Class of kernel tags, shared by the sources of this library.

#include "vxengine/vx.h"

namespace docutil_detail {

// Class of a live kernel entity; 0 for a tag that is none.
inline int live_kernel_class(int tag) {
  logical alive = false;
  int cls = 0;
  if (tag == 0 || VX_ENTITY_is(tag, &alive) != 0 || !alive || VX_ENTITY_ask_class(tag, &cls) != 0) return 0;
  return cls;
}

}  // namespace docutil_detail
