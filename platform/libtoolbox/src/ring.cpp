// Memory pools as lists of owned blocks, and circular rings allocated in them.

#include "toolbox/ring.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Allocates zero-filled, aligned blocks that a pool owns, and builds circular rings out of them.
// Ring headers, nodes and item copies all come from CMEM_private_alloc, so none is freed on its
// own and all become invalid when the pool is deleted. The zero fill is relied on: a new ring
// starts with a null header and count 0, a new node without a sub-ring.
struct CMEM_pool_s {
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };
  std::string name;
  size_t alignment = 8;
  std::vector<std::unique_ptr<void, Free>> blocks;
};

namespace ring {

size_t Alignment(int asked) {
  // For positive values, asked & (asked - 1) is 0 just for powers of two: 16 & 15 is 0, while 12 &
  // 11 is 8, so 12 falls back to 8.
  if (asked <= 0 || asked > 64 || (asked & (asked - 1)) != 0) return 8;
  return static_cast<size_t>(asked) < alignof(void*) ? alignof(void*) : static_cast<size_t>(asked);
}

}  // namespace ring

extern "C" {

CMEM_pool_s* CMEM_private_create_pool(int alignment, const char* name) {
  auto* pool = new CMEM_pool_s;
  pool->name = name != nullptr ? name : "";
  pool->alignment = ring::Alignment(alignment);
  return pool;
}

void* CMEM_private_alloc(CMEM_pool_s* pool, size_t bytes) {
  if (pool == nullptr) return nullptr;
  const size_t a = pool->alignment;
  // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32, and
  // 0 bytes count as 1, giving 16.
  const size_t rounded = ((bytes == 0 ? 1 : bytes) + a - 1) / a * a;
  void* memory = std::aligned_alloc(a, rounded);
  if (memory == nullptr) return nullptr;
  pool->blocks.emplace_back(memory);
  std::memset(memory, 0, rounded);
  return memory;
}

void CMEM_private_delete_pool(CMEM_pool_s* pool) { delete pool; }

int CMEM_private_ask_block_count(const CMEM_pool_s* pool) {
  return pool != nullptr ? static_cast<int>(pool->blocks.size()) : 0;
}

const char* CMEM_private_ask_name(const CMEM_pool_s* pool) { return pool != nullptr ? pool->name.c_str() : ""; }

RING_s* RING_create_in_pool_private(RING_node_t* owner, int kind, CMEM_pool_s* pool, int item_bytes) {
  if (pool == nullptr || item_bytes < 0) return nullptr;
  auto* ring = static_cast<RING_s*>(CMEM_private_alloc(pool, sizeof(RING_s)));
  if (ring == nullptr) return nullptr;
  ring->kind = kind;
  ring->item_bytes = item_bytes;
  ring->pool = pool;
  // The previous sub-ring is only unlinked; its blocks stay in the pool.
  if (owner != nullptr) owner->subring = ring;
  return ring;
}

RING_node_t* RING_append_node(RING_s* ring, const void* item) {
  if (ring == nullptr) return nullptr;
  auto* node = static_cast<RING_node_t*>(CMEM_private_alloc(ring->pool, sizeof(RING_node_t)));
  if (node == nullptr) return nullptr;
  node->item = CMEM_private_alloc(ring->pool, static_cast<size_t>(ring->item_bytes));
  if (item != nullptr && ring->item_bytes > 0) std::memcpy(node->item, item, static_cast<size_t>(ring->item_bytes));
  if (ring->header == nullptr) {
    node->next = node;
  } else {
    // The old last node's next is the first node; the new node takes that link over before the old
    // one is redirected.
    node->next = ring->header->next;
    ring->header->next = node;
  }
  ring->header = node;
  ++ring->count;
  return node;
}

int RING_ask_count(const RING_s* ring) { return ring != nullptr ? ring->count : 0; }
RING_node_t* RING_ask_header_node(const RING_s* ring) { return ring != nullptr ? ring->header : nullptr; }
RING_node_t* RING_ask_next_node(const RING_node_t* node) { return node != nullptr ? node->next : nullptr; }
void* RING_ask_node_item(const RING_node_t* node) { return node != nullptr ? node->item : nullptr; }
RING_s* RING_ask_node_subring(const RING_node_t* node) { return node != nullptr ? node->subring : nullptr; }

}  // extern "C"
