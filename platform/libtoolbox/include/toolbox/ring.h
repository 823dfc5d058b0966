#pragma once
// Memory pools and rings. A pool hands out blocks that live until the pool
// is deleted; deleting it frees every block, the rings made in it included.
// A ring is a circular list: its header refers to the last node, whose next
// link is the first; each node holds a copy of an item and may own a
// sub-ring.

#include <cstddef>

extern "C" {

typedef struct CMEM_pool_s CMEM_pool_s;

typedef struct RING_s RING_s;

typedef struct RING_node_s {
  struct RING_node_s* next;
  RING_s* subring;  // null when the node has none
  void* item;       // item_bytes bytes, in the pool
} RING_node_t;

struct RING_s {
  RING_node_t* header;  // the last node, null while empty
  int count;
  int kind;             // the caller's
  int item_bytes;
  CMEM_pool_s* pool;
};

// alignment: a power of two up to 64 (0 or other values: 8); name: what the
// pool is for, kept for diagnostics.
CMEM_pool_s* CMEM_private_create_pool(int alignment, const char* name);
// A block of the pool (zero-filled), null for a null pool.
void* CMEM_private_alloc(CMEM_pool_s* pool, size_t bytes);
// Frees every block of the pool and the pool; null does nothing.
void CMEM_private_delete_pool(CMEM_pool_s* pool);
int CMEM_private_ask_block_count(const CMEM_pool_s* pool);
const char* CMEM_private_ask_name(const CMEM_pool_s* pool);

// A new empty ring in the pool; with an owner node it becomes that node's
// sub-ring (the node's previous sub-ring is dropped). Null for a null pool
// or a negative item size.
RING_s* RING_create_in_pool_private(RING_node_t* owner, int kind, CMEM_pool_s* pool, int item_bytes);
// Appends a node holding a copy of item (zeros for null) after the last node.
RING_node_t* RING_append_node(RING_s* ring, const void* item);
int RING_ask_count(const RING_s* ring);
RING_node_t* RING_ask_header_node(const RING_s* ring);
RING_node_t* RING_ask_next_node(const RING_node_t* node);
void* RING_ask_node_item(const RING_node_t* node);
RING_s* RING_ask_node_subring(const RING_node_t* node);

}  // extern "C"
