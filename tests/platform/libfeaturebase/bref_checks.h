#pragma once
// Kernel checks of the body reference tests.

#include <gtest/gtest.h>

#include "vxengine/vx.h"

namespace bref_checks {

inline bool Alive(int kernel_tag) {
  logical is = false;
  return kernel_tag != 0 && VX_ENTITY_is(kernel_tag, &is) == 0 && is;
}

inline int PartitionOf(int entity) {
  int partition = 0;
  EXPECT_EQ(VX_ENTITY_ask_partition(entity, &partition), 0);
  return partition;
}

}  // namespace bref_checks
