#pragma once
// Undo marks, kernel marks and undo partitions.
//
// An undo mark rolls back the part (object-manager journal) and the kernel
// together; a kernel mark (VX_MARK_create, FR_KVMARK_*) rolls back the kernel
// only, so part objects made meanwhile stay. Both kinds sit on one stack in
// creation order: going to a mark of either kind drops every later mark of
// both kinds. Undo-mark ids are never reused; an unknown, deleted or dropped
// id answers UNDO_ERR_bad_mark and changes nothing.

#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/types.h"

extern "C" {

enum UNDO_WB_user_visibility_t {
  UNDO_WB_invisible = 0,
  UNDO_WB_visible = 1,  // a step the user sees in the undo list
};

enum { UNDO_ERR_bad_mark = FOUNDRY_ERR_BAD_MARK };

typedef int UNDO_WB_mark_t;  // 0 is no mark

// Sets a mark owning one kernel mark and one object-manager mark. *error is 0,
// or the raised form (820000 + n) of the kernel failure that refused the mark;
// then the answer is 0 and nothing changed. error may be null.
UNDO_WB_mark_t UNDO_WB_set_mark(int visibility, const char* name, int* error);
// Rolls part and kernel back to the mark; the mark stays, later marks are
// dropped. Codes: 0, UNDO_ERR_bad_mark, 820000 + n when the kernel refused.
int UNDO_WB_undo_to_mark(UNDO_WB_mark_t mark, const char* name);
// Drops the mark and keeps the changes: each layer's journal merges into its
// next outer mark. Later marks stay. Codes: 0, UNDO_ERR_bad_mark.
int UNDO_WB_delete_mark(UNDO_WB_mark_t mark, const char* name);
// Drops the mark and every later mark of either kind, keeping the changes.
// Codes: 0, UNDO_ERR_bad_mark.
int UNDO_WB_delete_to_mark(UNDO_WB_mark_t mark, const char* name);
logical UNDO_WB_ask_mark_exist(UNDO_WB_mark_t mark);
// Recorder: marks the step important for the user's undo list.
int UNDO_WB_set_mark_importance(UNDO_WB_mark_t mark, const char* name);
logical UNDO_WB_ask_mark_importance(UNDO_WB_mark_t mark);  // for tests
int UNDO_WB_ask_mark_count(void);                          // live undo marks

// Saves bytes outside any object; rolling back past this point restores them.
void UNDO_save_bytes(void* address, size_t size);

// The handler runs once, after a roll-back that removed the object has
// restored the object table. A second registration for the object replaces
// the first; a null handler removes it.
typedef void (*UNDO_handler_f)(OM_object_t* object);
void UNDO_set_handler(UNDO_handler_f handler, OM_object_t* object);

// Kernel-only marks. Setting false forbids moving kernel marks out of memory
// until the matching true; brackets nest (recorder: marks always stay in memory).
void FR_KVMARK_can_move_ram_mark_to_disk(logical allowed);
int FR_KVMARK_ask_disk_move_blocks(void);  // open false brackets, for tests
// Same as VX_MARK_delete; codes as the kernel's (VX_ERROR_bad_mark), returned.
int FR_KVMARK_delete_mark(int kernel_mark);

// Undo partitions. New kernel entities go into the current partition; marks
// are global, so a roll-back restores every partition.
int UNDO_KV_ask_current_partition(void);
int UNDO_KV_ask_default_partition(void);  // the session's first partition
// Codes: 0 or the kernel's number (VX_ERROR_wrong_class for a non-partition), returned.
int UNDO_KV_set_current_partition(int partition);
// Moves a body; a kernel refusal is raised (821088 when the kernel refuses the move).
int UNDO_KV_change_partition(int body, int partition);
// The body's partition becomes the target of the following kernel work (recorder).
int UNDO_KV_set_target_partition(int body);
int UNDO_KV_ask_target_partition(void);  // 0 until set

// Partitions of body references (object tags of the feature core).
// Creates the reference's own partition (an existing one is kept).
int UNDO_CM_create_bref_partition(tag_t bref);
// Makes the reference's partition current; null makes the default current.
// Codes: 0, UNDO_ERR_no_partition for a reference without a partition.
int UNDO_CM_set_bref_partition(tag_t bref);
int UNDO_CM_ask_bref_partition(tag_t bref);  // 0 when it has none
// Ends the reference's partition: its entities move into the default
// partition and the partition is deleted (journaled: a roll-back restores
// both). Nothing for a reference without a live partition. Codes: 0 or the
// kernel's number.
int UNDO_CM_delete_bref_partition(tag_t bref);
// Copies a body into the partition (the current partition is kept); kernel
// failures are raised.
int UNDO_CM_copy_body(int body, int partition, int* copy);

enum { UNDO_ERR_no_partition = 5510001 };

}  // extern "C"

namespace Vorn {

// Undo marks for the mark holder: `UndoMark<UNDO_WB_invisible> mark("Probe");`
// rolls the part and the kernel back to the mark at scope exit unless kept.
template <int Visibility>
struct UndoMarks {
  static int set(const char* name, int* error) { return UNDO_WB_set_mark(Visibility, name, error); }
  static void roll_back(int mark, const char* name) { UNDO_WB_undo_to_mark(mark, name); }
  static void remove(int mark, const char* name) { UNDO_WB_delete_mark(mark, name); }
};
template <int Visibility>
using UndoMark = MarkHolder<UndoMarks<Visibility>>;

// Keeps the current partition and makes it current again at scope exit: a
// roll-back restores the partitions' entities, not which one is current.
class CurrentPartitionScope {
 public:
  CurrentPartitionScope() : saved_(UNDO_KV_ask_current_partition()) {}
  ~CurrentPartitionScope() { UNDO_KV_set_current_partition(saved_); }
  CurrentPartitionScope(const CurrentPartitionScope&) = delete;
  CurrentPartitionScope& operator=(const CurrentPartitionScope&) = delete;

 private:
  int saved_;
};

}  // namespace Vorn
