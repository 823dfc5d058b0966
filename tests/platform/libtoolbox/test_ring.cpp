// Memory pools and the rings made in them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolbox/ring.h"

namespace {

// The item stored in the rings below. Its size is given when a ring is created, and appending
// copies that many bytes.
struct Point2 {
  double u, v;
};

// Items from the first node (the one after the header's) around the ring.
std::vector<double> Us(const RING_s* ring) {
  std::vector<double> us;
  // The header refers to the last node, so the loop steps on before it reads; reading first would
  // give 3, 1, 2 for a ring of 1, 2, 3.
  const RING_node_t* node = RING_ask_header_node(ring);
  // The count ends the walk, because a closed ring has no null at its end. The null test covers an
  // empty ring, which has no header node.
  for (int i = 0; node != nullptr && i < RING_ask_count(ring); ++i) {
    node = RING_ask_next_node(node);
    us.push_back(static_cast<const Point2*>(RING_ask_node_item(node))->u);
  }
  return us;
}

TEST(Ring, NodesRunInOrderAroundTheRing) {
  CMEM_pool_s* pool = CMEM_private_create_pool(8, "probe");
  RING_s* ring = RING_create_in_pool_private(nullptr, 1, pool, sizeof(Point2));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(RING_ask_count(ring), 0);
  EXPECT_EQ(RING_ask_header_node(ring), nullptr);
  for (double u : {1.0, 2.0, 3.0}) {
    // This point is gone after each pass, so the values read back later must be the ring's own
    // copies.
    const Point2 p{u, -u};
    RING_append_node(ring, &p);
  }
  EXPECT_EQ(RING_ask_count(ring), 3);
  EXPECT_EQ(Us(ring), (std::vector<double>{1.0, 2.0, 3.0}));
  // The header refers to the last node; the ring closes on itself.
  const RING_node_t* last = RING_ask_header_node(ring);
  EXPECT_EQ(static_cast<const Point2*>(RING_ask_node_item(last))->u, 3.0);
  EXPECT_EQ(RING_ask_next_node(RING_ask_next_node(RING_ask_next_node(last))), last);
  EXPECT_STREQ(CMEM_private_ask_name(pool), "probe");
  // The ring has no delete call of its own here; it goes with its pool, and must not be used after
  // this.
  CMEM_private_delete_pool(pool);
}

TEST(Ring, SubringsBelongToTheirNodeAndThePool) {
  CMEM_pool_s* pool = CMEM_private_create_pool(16, "probe");
  // An item size of 0 makes nodes that carry no data and serve only to hold subrings.
  RING_s* outer = RING_create_in_pool_private(nullptr, 1, pool, 0);
  RING_node_t* first = RING_append_node(outer, nullptr);
  RING_node_t* second = RING_append_node(outer, nullptr);
  // Passing a node as the owner hangs the new ring on it; the sibling node stays without one.
  RING_s* inner = RING_create_in_pool_private(first, 2, pool, sizeof(Point2));
  const Point2 p{4.0, 5.0};
  RING_append_node(inner, &p);
  EXPECT_EQ(RING_ask_node_subring(first), inner);
  EXPECT_EQ(RING_ask_node_subring(second), nullptr);
  EXPECT_EQ(Us(inner), (std::vector<double>{4.0}));
  // Every block is the pool's; 16-byte alignment is kept.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(RING_ask_node_item(RING_ask_header_node(inner))) % 16, 0u);
  EXPECT_GE(CMEM_private_ask_block_count(pool), 7);
  CMEM_private_delete_pool(pool);
}

TEST(Ring, NullAndBadArgumentsGiveNothing) {
  EXPECT_EQ(RING_create_in_pool_private(nullptr, 1, nullptr, 8), nullptr);
  EXPECT_EQ(CMEM_private_alloc(nullptr, 8), nullptr);
  // An alignment of 3 and a null name are both accepted, and the block allocated below still lies
  // on an 8-byte boundary.
  CMEM_pool_s* pool = CMEM_private_create_pool(3, nullptr);
  EXPECT_EQ(RING_create_in_pool_private(nullptr, 1, pool, -1), nullptr);
  EXPECT_EQ(RING_append_node(nullptr, nullptr), nullptr);
  // A null ring counts as empty, so a loop bounded by the count does nothing.
  EXPECT_EQ(RING_ask_count(nullptr), 0);
  EXPECT_EQ(RING_ask_node_subring(nullptr), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CMEM_private_alloc(pool, 1)) % 8, 0u);
  CMEM_private_delete_pool(pool);
  CMEM_private_delete_pool(nullptr);
}

}  // namespace
