// Undo partitions: the session's default partition, the current and target
// partitions, and the partitions of body references.

#include <unordered_map>

#include "ledger/undo.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace ledger {
namespace {

// Tracks which kernel partition is the default, which one was last chosen as target, and which one
// belongs to each bref tag. The current partition itself is not stored here but asked from and set
// in the kernel. Map entries can outlive their partition, so lookups go through
// UNDO_CM_ask_bref_partition, which reports a dead one as 0, and creation makes a replacement for
// it.
struct Partitions {
  int default_partition = 0;
  int target = 0;
  std::unordered_map<tag_t, int> of_bref;
};

Partitions& partitions() {
  static Partitions p;
  return p;
}

// The partition current when the layer loads is the session's default.
struct DefaultPartition {
  // The partitions() accessor builds its static on first call, so the state exists when this
  // constructor runs during loading.
  DefaultPartition() { partitions().default_partition = VXP_ask_current_partition(); }
} default_partition;

}  // namespace
}  // namespace ledger

using namespace ledger;

extern "C" {

int UNDO_KV_ask_current_partition(void) { return VXP_ask_current_partition(); }

int UNDO_KV_ask_default_partition(void) { return partitions().default_partition; }

int UNDO_KV_set_current_partition(int partition) {
  Quiet quiet;
  return VXP_set_current_partition(partition);
}

int UNDO_KV_change_partition(int body, int partition) { return VX_BODY_change_partition(body, partition); }

int UNDO_KV_set_target_partition(int body) {
  int partition = 0;
  int code = VX_ENTITY_ask_partition(body, &partition);
  // A failed query keeps the previous target.
  if (code == 0) partitions().target = partition;
  return code;
}

int UNDO_KV_ask_target_partition(void) { return partitions().target; }

int UNDO_CM_create_bref_partition(tag_t bref) {
  if (bref == 0) return UNDO_ERR_no_partition;
  Partitions& p = partitions();
  auto it = p.of_bref.find(bref);
  if (it != p.of_bref.end()) {
    logical alive = false;
    VX_ENTITY_is(it->second, &alive);
    // Asking again for a bref with a live partition changes nothing and succeeds; a dead entry is
    // overwritten below with the new partition.
    if (alive) return 0;
  }
  int partition = 0;
  int code = VXP_partition_create(&partition);
  if (code != 0) return code;
  p.of_bref[bref] = partition;
  return 0;
}

int UNDO_CM_set_bref_partition(tag_t bref) {
  // Tag 0 stands for no bref and selects the default partition.
  if (bref == 0) return UNDO_KV_set_current_partition(partitions().default_partition);
  int partition = UNDO_CM_ask_bref_partition(bref);
  if (partition == 0) return UNDO_ERR_no_partition;
  return UNDO_KV_set_current_partition(partition);
}

int UNDO_CM_ask_bref_partition(tag_t bref) {
  auto& map = partitions().of_bref;
  auto it = map.find(bref);
  if (it == map.end()) return 0;
  // A partition a roll-back or a deletion ended is none; the entry stays, as
  // undoing that deletion brings the partition back.
  logical alive = false;
  VX_ENTITY_is(it->second, &alive);
  return alive ? it->second : 0;
}

int UNDO_CM_delete_bref_partition(tag_t bref) {
  const int partition = UNDO_CM_ask_bref_partition(bref);
  // Having nothing to delete is a success, and the default partition is never deleted.
  if (partition == 0 || partition == partitions().default_partition) return 0;
  Quiet quiet;
  return VXP_partition_delete(partition, partitions().default_partition);
}

int UNDO_CM_copy_body(int body, int partition, int* copy) {
  if (copy) *copy = 0;
  int previous = VXP_ask_current_partition();
  int code = UNDO_KV_set_current_partition(partition);
  if (code != 0) return code;
  // Set up only after the switch has worked. The destructor runs once the copy's code is known, so
  // the caller gets that code and the former current partition is set again on failure too.
  struct Restore {
    int partition;
    ~Restore() { UNDO_KV_set_current_partition(partition); }
  } restore{previous};
  return VX_ENTITY_copy(body, copy);
}

}  // extern "C"
