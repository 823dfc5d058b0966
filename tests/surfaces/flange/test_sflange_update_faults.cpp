// The update of an edit of the smallest flange (a 10 mm edge, coarse
// tolerance) with every kernel call failing in turn.

#include "sflange_feature_fixture.h"

namespace {

using namespace sflangetest;

// Every kernel call of the update of an edit (radius 1.5) failing in turn:
// a failed update leaves the kernel and the flange's sheet as they were; an
// update that gets round the failure gives the half circle's top at z = 13.
TEST_F(SflangeSmallFeature, EveryKernelCallOfAnUpdateFailingInTurn) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "small update", &error);
  ASSERT_EQ(error, 0);
  int code = -1;
  FEATURE_RECORD* r = Create(SmallRecord(), &code);
  ASSERT_EQ(code, 0);
  made.pop_back();
  ASSERT_NO_FATAL_FAILURE(EditRadius(r, 1.5));
  const std::string before = Kernel();
  const int first = Body(r);
  UNDO_WB_mark_t mark = 0;
  const auto set_mark = [&](long) { mark = UNDO_WB_set_mark(0, "update", &error); };
  const auto undo = [&] {
    EXPECT_EQ(UNDO_WB_undo_to_mark(mark, "update"), 0);
    EXPECT_EQ(UNDO_WB_delete_mark(mark, "update"), 0);
  };
  int result = -1;
  const auto run = [&] { result = UPDATE_do_update(); };
  set_mark(0);
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_EQ(result, 0);
  EXPECT_NEAR(Box(Body(r))[5], 13, 0.05);
  undo();
  ASSERT_EQ(Kernel(), before);
  int failed = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, set_mark, run, [&](long) {
    if (result != 0) {
      ++failed;
      EXPECT_EQ(Kernel(), before) << "a failed update leaves the kernel as it was";
      EXPECT_EQ(Body(r), first);
    } else {
      EXPECT_NEAR(Box(Body(r))[5], 13, 0.05);
    }
    undo();
    EXPECT_EQ(Kernel(), before);
    VX_ERROR_clear_last();
  });
  EXPECT_GT(failed, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "small update"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "small update"), 0);
}

}  // namespace
