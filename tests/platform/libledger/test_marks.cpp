// Undo marks and kernel marks on one stack, roll-back of both layers,
// partitions.

#include <gtest/gtest.h>

#include "foundry/journal.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "ledger_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using ledgertest::DumpAll;
using ledgertest::MakeNote;
using ledgertest::kFrame;


// With the default size the block's low x face sits at 0, which is the value LowX is compared with
// after a roll-back. The caller owns the returned body tag.
int Block(double x = 0.02, double y = 0.01, double z = 0.005) {
  int body = 0;
  EXPECT_EQ(VX_BODY_create_solid_block(x, y, z, &kFrame, &body), 0);
  return body;
}

// The translation goes in the last column of the row-major 4x4 matrix. The transform is a kernel
// entity with its own tag, so it has to be deleted like a body.
int Shift(double dx, double dy, double dz) {
  VX_TRANSF_sf_s sf{{{1, 0, 0, dx}, {0, 1, 0, dy}, {0, 0, 1, dz}, {0, 0, 0, 1}}};
  int t = 0;
  EXPECT_EQ(VX_TRANSF_create(&sf, &t), 0);
  return t;
}

double LowX(int body) {
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
  return box.coord[0];
}

// The flag starts as true so that a query which leaves it unwritten cannot pass for a dead mark in
// the tests that expect false.
bool KernelMarkAlive(int mark) {
  logical is = true;
  EXPECT_EQ(VX_MARK_is(mark, &is), 0);
  return is;
}

// Asks only about the pointer and does not read through it, so tests may pass an object that a
// roll-back has already removed.
bool Alive(Vorn::OM::Object* object) { return OM_valid_pointer(object); }

// The body and both transforms are made before a test sets its first mark, so a roll-back restores
// them instead of removing them. Each test has to end with its undo marks deleted or dropped,
// because TearDown expects a mark count of 0.
class Marks : public ::testing::Test {
 protected:
  void SetUp() override {
    ledgertest::RegisterClasses();
    body = Block();
    shift_x = Shift(0.1, 0, 0);
    shift_y = Shift(0, 0.1, 0);
  }
  void TearDown() override {
    int tags[3] = {body, shift_x, shift_y};
    for (int t : tags) {
      // Existence is asked first, so a tag whose entity is already gone is skipped rather than
      // deleted a second time.
      logical is = false;
      VX_ENTITY_is(t, &is);
      if (is) VX_ENTITY_delete(1, &t);
    }
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  }
  int body = 0, shift_x = 0, shift_y = 0;
};

TEST_F(Marks, KernelMarkInsideUndoMarkRollsBackKernelOnly) {
  std::string at_start = DumpAll();
  // Starts at -1 so that the check for 0 proves the call wrote the code.
  int error = -1;
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(UNDO_WB_visible, "outer", &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(undo, 0);
  ASSERT_EQ(VX_BODY_transform(body, shift_x, 1e-6), 0);
  // Taken after the x shift and before the kernel mark, so it is the state the kernel roll-back
  // must return to: the x shift kept, the later y shift gone.
  std::string kernel_after_first = VXP_dump_state();
  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  ASSERT_EQ(VX_BODY_transform(body, shift_y, 1e-6), 0);
  Vorn::LT_NOTE* note = MakeNote(7);

  // The note was made after the kernel mark and still survives with its value 7, since a kernel
  // roll-back leaves the object layer alone.
  ASSERT_EQ(VX_MARK_goto(kernel), 0);
  EXPECT_EQ(VXP_dump_state(), kernel_after_first);
  EXPECT_TRUE(Alive(note));
  EXPECT_EQ(note->value, 7);
  EXPECT_TRUE(UNDO_WB_ask_mark_exist(undo));

  // The undo mark covers both layers: the note goes, the kernel mark set after it goes, and the x
  // shift of 0.1 is taken back, so the low x is 0 again.
  ASSERT_EQ(UNDO_WB_undo_to_mark(undo, "outer"), 0);
  EXPECT_EQ(DumpAll(), at_start);
  EXPECT_FALSE(Alive(note));
  EXPECT_FALSE(KernelMarkAlive(kernel));
  EXPECT_NEAR(LowX(body), 0.0, 1e-9);
  EXPECT_TRUE(UNDO_WB_ask_mark_exist(undo));  // the mark outlives its roll-back

  // Deleting to a mark includes that mark, so the calls after this one meet a dead id and answer a
  // code.
  EXPECT_EQ(UNDO_WB_delete_to_mark(undo, nullptr), 0);
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(undo));
  EXPECT_EQ(UNDO_WB_delete_mark(undo, nullptr), UNDO_ERR_bad_mark);
  EXPECT_EQ(UNDO_WB_delete_to_mark(undo, nullptr), UNDO_ERR_bad_mark);
  EXPECT_EQ(UNDO_WB_undo_to_mark(undo, nullptr), UNDO_ERR_bad_mark);

  UNDO_WB_mark_t next = UNDO_WB_set_mark(UNDO_WB_visible, "next", &error);
  EXPECT_GT(next, undo);  // ids are never reused
  EXPECT_EQ(UNDO_WB_delete_mark(next, nullptr), 0);
}

TEST_F(Marks, BadIdsAnswerCodes) {
  // 0 is also what UNDO_WB_set_mark returns when it is refused, so passing on a failed result
  // unchecked gives a code here.
  for (UNDO_WB_mark_t id : {0, -3, 999999}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(UNDO_WB_undo_to_mark(id, nullptr), UNDO_ERR_bad_mark);
    EXPECT_EQ(UNDO_WB_delete_mark(id, nullptr), UNDO_ERR_bad_mark);
    EXPECT_EQ(UNDO_WB_delete_to_mark(id, nullptr), UNDO_ERR_bad_mark);
    EXPECT_EQ(UNDO_WB_set_mark_importance(id, nullptr), UNDO_ERR_bad_mark);
    EXPECT_FALSE(UNDO_WB_ask_mark_exist(id));
  }
}

TEST_F(Marks, KernelRollBackAcrossAnUndoMarkDropsItAndKeepsTheObjects) {
  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  int error = 0;
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(1, "inner", &error);
  Vorn::LT_NOTE* note = MakeNote(3);
  ASSERT_EQ(VX_BODY_transform(body, shift_x, 1e-6), 0);
  // The kernel mark is older than the undo mark, so going back to it takes the undo mark away.
  // With that mark gone nothing can undo the note any more, hence the explicit delete at the end.
  ASSERT_EQ(VX_MARK_goto(kernel), 0);
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(undo));
  EXPECT_EQ(UNDO_WB_undo_to_mark(undo, nullptr), UNDO_ERR_bad_mark);
  EXPECT_TRUE(Alive(note));
  EXPECT_NEAR(LowX(body), 0.0, 1e-9);
  EXPECT_EQ(VX_MARK_delete(kernel), 0);
  OM_delete_object(note);
}

TEST_F(Marks, DroppedUndoMarkIsAnInternalErrorWhenChecking) {
  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  int error = 0;
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(1, "inner", &error);
  ASSERT_EQ(VX_MARK_goto(kernel), 0);
  // The level is global, so it is raised only around the one query and put back at once.
  // EXPECT_THROW does not leave the test when it fails, so the reset still runs.
  MACH__checking_level = 1;
  EXPECT_THROW(UNDO_WB_ask_mark_exist(undo), Vorn::Error::Exception);
  MACH__checking_level = 0;
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(undo));  // dropped all the same
  EXPECT_EQ(VX_MARK_delete(kernel), 0);
}

TEST_F(Marks, JournalRollBackAcrossAnUndoMarkDropsIt) {
  int journal = 0;
  ASSERT_EQ(OM_journal_set_mark(&journal), 0);
  int error = 0;
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(1, "inner", &error);
  int marks_before = 0;
  ASSERT_EQ(VX_MARK_create(&marks_before), 0);
  // The undo mark was set after the journal mark and is dropped with the journal entries, while
  // the kernel mark, newer still, stays alive and must be deleted by hand.
  ASSERT_EQ(OM_journal_goto_mark(journal), 0);
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(undo));
  EXPECT_TRUE(KernelMarkAlive(marks_before));  // kernel marks made later are not touched
  EXPECT_EQ(VX_MARK_delete(marks_before), 0);
  EXPECT_EQ(OM_journal_delete_mark(journal), 0);
}

TEST_F(Marks, DeletedMarkMergesIntoTheEnclosingOne) {
  std::string at_start = DumpAll();
  int error = 0;
  UNDO_WB_mark_t outer = UNDO_WB_set_mark(1, "outer", &error);
  ASSERT_EQ(VX_BODY_transform(body, shift_x, 1e-6), 0);
  Vorn::LT_NOTE* first = MakeNote(1);
  UNDO_WB_mark_t inner = UNDO_WB_set_mark(1, "inner", &error);
  ASSERT_EQ(VX_BODY_transform(body, shift_y, 1e-6), 0);
  OM_set_int(first, Vorn::LT_NOTE::valueAttId, 2);
  Vorn::LT_NOTE* second = MakeNote(5);
  // The inner mark's changes now belong to the outer one. Undoing to outer therefore takes back
  // the y shift, the value change from 1 to 2 and the second note, along with the outer mark's own
  // x shift and first note.
  ASSERT_EQ(UNDO_WB_delete_mark(inner, nullptr), 0);
  EXPECT_EQ(first->value, 2);  // deleting keeps the changes
  EXPECT_TRUE(Alive(second));
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, nullptr), 0);
  EXPECT_EQ(DumpAll(), at_start);
  EXPECT_FALSE(Alive(first));
  EXPECT_FALSE(Alive(second));
  EXPECT_EQ(UNDO_WB_delete_mark(outer, nullptr), 0);
}

TEST_F(Marks, DeleteToMarkDropsEveryLaterMarkOfBothKinds) {
  int error = 0;
  UNDO_WB_mark_t outer = UNDO_WB_set_mark(1, "outer", &error);
  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  ASSERT_EQ(VX_BODY_transform(body, shift_x, 1e-6), 0);
  UNDO_WB_mark_t inner = UNDO_WB_set_mark(1, "inner", &error);
  Vorn::LT_NOTE* note = MakeNote(9);
  std::string before = DumpAll();
  // Dropping marks reverts nothing: the shifted body and the note stay, and the dump matches
  // because it does not reflect marks. The note must then be deleted explicitly.
  ASSERT_EQ(UNDO_WB_delete_to_mark(outer, nullptr), 0);
  EXPECT_EQ(DumpAll(), before);
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(outer));
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(inner));
  EXPECT_FALSE(KernelMarkAlive(kernel));
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  OM_delete_object(note);
}

TEST_F(Marks, UndoToAnOuterMarkDropsInnerMarks) {
  int error = 0;
  UNDO_WB_mark_t outer = UNDO_WB_set_mark(1, "outer", &error);
  UNDO_WB_mark_t inner = UNDO_WB_set_mark(1, "inner", &error);
  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  // Marks set after the target go, of both kinds, but the target itself stays and still needs its
  // own delete.
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, nullptr), 0);
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(inner));
  EXPECT_FALSE(KernelMarkAlive(kernel));
  EXPECT_EQ(UNDO_WB_delete_mark(inner, nullptr), UNDO_ERR_bad_mark);
  EXPECT_EQ(UNDO_WB_delete_mark(outer, nullptr), 0);
}

// The removal handler is a plain function that receives only the object, so it reports through
// these globals. They outlive a test, so the test resets the byte and the counter first.
int g_flag_byte = 1;
int g_handled = 0;
Vorn::OM::Object* g_handled_object = nullptr;
bool g_handled_after_restore = false;

// The object is already invalid when the handler runs, so the pointer may be compared or checked
// but not dereferenced.
void OnRemoved(OM_object_t* object) {
  ++g_handled;
  g_handled_object = object;
  g_handled_after_restore = !OM_valid_pointer(object);
}

TEST_F(Marks, SavedBytesAndRemovalHandlers) {
  g_flag_byte = 1;
  g_handled = 0;
  int error = 0;
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(1, "flags", &error);
  // The bytes must be saved before they are written. Here 1 is saved, 0 is written and the
  // roll-back restores 1; saving after the write would restore 0.
  UNDO_save_bytes(&g_flag_byte, sizeof g_flag_byte);
  g_flag_byte = 0;
  Vorn::LT_NOTE* made = MakeNote(4);
  UNDO_set_handler(OnRemoved, made);
  ASSERT_EQ(UNDO_WB_undo_to_mark(undo, nullptr), 0);
  EXPECT_EQ(g_flag_byte, 1);
  EXPECT_EQ(g_handled, 1);
  EXPECT_EQ(g_handled_object, made);
  EXPECT_TRUE(g_handled_after_restore);
  // The handler runs once: a second roll-back does not remove the object again.
  ASSERT_EQ(UNDO_WB_undo_to_mark(undo, nullptr), 0);
  EXPECT_EQ(g_handled, 1);
  EXPECT_EQ(UNDO_WB_delete_mark(undo, nullptr), 0);
}

TEST_F(Marks, RefusedMarkAnswersTheRaisedKernelCode) {
  std::string before = DumpAll();
  // Arms the next kernel call to fail with 999, which comes back as 820000 + 999 = 820999.
  VXT_fail_call(1, 999);
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "refused", &error);
  // Disarms the failure before the dump and the TearDown calls reach the kernel.
  VXT_fail_call(0, 0);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(error, 820999);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  EXPECT_EQ(DumpAll(), before);
}

TEST_F(Marks, ImportanceAndDiskBracketsAreRecorded) {
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "step", &error);
  EXPECT_FALSE(UNDO_WB_ask_mark_importance(mark));
  EXPECT_EQ(UNDO_WB_set_mark_importance(mark, "step"), 0);
  EXPECT_TRUE(UNDO_WB_ask_mark_importance(mark));
  EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);

  FR_KVMARK_can_move_ram_mark_to_disk(false);
  FR_KVMARK_can_move_ram_mark_to_disk(false);
  FR_KVMARK_can_move_ram_mark_to_disk(true);
  EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 1);  // nested brackets do not re-allow early
  FR_KVMARK_can_move_ram_mark_to_disk(true);
  // One more release than there were blocks: the count goes 2, 1, 0 and then stays at 0 instead of
  // turning negative.
  FR_KVMARK_can_move_ram_mark_to_disk(true);
  EXPECT_EQ(FR_KVMARK_ask_disk_move_blocks(), 0);

  int kernel = 0;
  ASSERT_EQ(VX_MARK_create(&kernel), 0);
  EXPECT_EQ(FR_KVMARK_delete_mark(kernel), 0);
  EXPECT_EQ(FR_KVMARK_delete_mark(kernel), VX_ERROR_bad_mark);
}

// A marked operation: kernel entities made, changed and deleted, objects made
// and changed in between.
void MarkedOperation(int body, int shift) {
  // Object changes are interleaved with kernel calls, so a failure at a different call leaves a
  // different half-done state in both layers. Nothing is cleaned up on the way out, neither the
  // notes nor the copy, so the caller must hold an undo mark and roll back to it.
  Vorn::LT_NOTE* note = MakeNote(1);
  if (VX_BODY_transform(body, shift, 1e-6) != 0) return;
  int cyl = 0;
  if (VX_BODY_create_solid_cyl(0.01, 0.02, &kFrame, &cyl) != 0) return;
  OM_set_int(note, Vorn::LT_NOTE::valueAttId, 2);
  int copy = 0;
  if (VX_ENTITY_copy(body, &copy) != 0) return;
  if (VX_ENTITY_delete(1, &cyl) != 0) return;
  MakeNote(3);
  if (VX_BODY_transform(copy, shift, 1e-6) != 0) return;
}

TEST_F(Marks, FailingTheKthKernelCallRollsBackCleanly) {
  int error = 0;
  // Count the kernel calls of the operation.
  UNDO_WB_mark_t probe = UNDO_WB_set_mark(1, "probe", &error);
  // Counted after the probe mark is set and read before the undo, because setting a mark makes
  // kernel calls of its own that must stay out of the total.
  long first = VXT_call_count();
  MarkedOperation(body, shift_x);
  long calls = VXT_call_count() - first;
  ASSERT_EQ(UNDO_WB_undo_to_mark(probe, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(probe, nullptr), 0);
  // The operation makes five kernel calls directly, so a smaller count means it returned early and
  // the loop below would miss steps.
  ASSERT_GT(calls, 4);

  // The extra round at calls + 1 arms a failure the operation does not reach. With 5 calls, k = 1
  // to 5 each expect 820999 and k = 6 expects 0, which checks the roll-back of a completed
  // operation too.
  for (long k = 1; k <= calls + 1; ++k) {
    SCOPED_TRACE(k);
    std::string before = DumpAll();
    UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "operation", &error);
    ASSERT_EQ(error, 0);
    // Armed only after the mark is set, so that k = 1 hits the first kernel call of the operation
    // and not one made by setting the mark.
    VXT_fail_call(static_cast<int>(k), 999);
    int raised = ledgertest::RaisedCode([&] { MarkedOperation(body, shift_x); });
    // In the last round the failure is still pending here and would otherwise strike a kernel call
    // of the roll-back.
    VXT_fail_call(0, 0);
    EXPECT_EQ(raised, k <= calls ? 820999 : 0);
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    EXPECT_EQ(DumpAll(), before);
  }
}

TEST_F(Marks, Partitions) {
  int start = UNDO_KV_ask_current_partition();
  EXPECT_EQ(UNDO_KV_ask_default_partition(), start);
  const tag_t bref = (1u << 30) + 4242;
  EXPECT_EQ(UNDO_CM_set_bref_partition(bref), UNDO_ERR_no_partition);
  ASSERT_EQ(UNDO_CM_create_bref_partition(bref), 0);
  int own = UNDO_CM_ask_bref_partition(bref);
  EXPECT_NE(own, 0);
  EXPECT_NE(own, start);
  // A second create for the same tag succeeds without replacing the partition, so callers need not
  // check first.
  ASSERT_EQ(UNDO_CM_create_bref_partition(bref), 0);
  EXPECT_EQ(UNDO_CM_ask_bref_partition(bref), own);  // kept

  ASSERT_EQ(UNDO_CM_set_bref_partition(bref), 0);
  EXPECT_EQ(UNDO_KV_ask_current_partition(), own);
  int made = Block();
  int where = 0;
  ASSERT_EQ(VX_ENTITY_ask_partition(made, &where), 0);
  EXPECT_EQ(where, own);
  // Tag 0 has no partition of its own and switches back to the starting one.
  ASSERT_EQ(UNDO_CM_set_bref_partition(0), 0);
  EXPECT_EQ(UNDO_KV_ask_current_partition(), start);

  int copy = 0;
  // The copy lands in the partition passed in, although the current partition is a different one
  // and stays so.
  ASSERT_EQ(UNDO_CM_copy_body(body, own, &copy), 0);
  ASSERT_EQ(VX_ENTITY_ask_partition(copy, &where), 0);
  EXPECT_EQ(where, own);
  EXPECT_EQ(UNDO_KV_ask_current_partition(), start);

  // Takes an entity rather than a partition: the target becomes the partition that holds the body,
  // which is still own at this point. The body is moved to start only afterwards.
  ASSERT_EQ(UNDO_KV_set_target_partition(made), 0);
  EXPECT_EQ(UNDO_KV_ask_target_partition(), own);
  ASSERT_EQ(UNDO_KV_change_partition(made, start), 0);
  ASSERT_EQ(VX_ENTITY_ask_partition(made, &where), 0);
  EXPECT_EQ(where, start);

  EXPECT_NE(UNDO_KV_set_current_partition(body), 0);  // not a partition: a code, not a raise
  EXPECT_EQ(UNDO_KV_ask_current_partition(), start);
  // Both bodies were made outside a mark and are unknown to the fixture, so no roll-back or
  // TearDown would remove them.
  int tags[2] = {made, copy};
  EXPECT_EQ(VX_ENTITY_delete(2, tags), 0);
}

}  // namespace
