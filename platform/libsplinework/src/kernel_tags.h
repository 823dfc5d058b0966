#pragma once
// Kernel tags seen by the wrappers of this library.

#include "vxengine/vx.h"

namespace Vorn::ModlMath::detail {

// The kernel still knows the tag.
inline bool Alive(int tag) {
  logical alive = false;
  return tag != 0 && VX_ENTITY_is(tag, &alive) == 0 && alive;
}

}  // namespace Vorn::ModlMath::detail
