// The update of an edit of the smallest flange (a 10 mm edge, coarse
// tolerance) with every kernel call failing in turn, without and with the
// trim of its base face.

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

// The same for a flange that trims its base (the cube's top as a sheet of
// its own): the update starts from the base as it was before the trim, so
// a passing run trims the 10 mm face at the new touch line y = 3.5 (35 mm2
// left, from 40); a failed one leaves kernel, sheet and trim as they were.
TEST_F(SflangeSmallFeature, EveryKernelCallOfATrimmedUpdateFailingInTurn) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "small trimmed update", &error);
  ASSERT_EQ(error, 0);
  BaseSheet base;
  ASSERT_NO_FATAL_FAILURE(MakeBaseSheet(block, &base));
  SFLANGE_data_t* d = SmallRecord();
  d->trim = 1;
  d->base_collector = base.Collector(part);
  int code = -1;
  FEATURE_RECORD* r = Create(d, &code);
  ASSERT_EQ(code, 0);
  made.pop_back();
  ASSERT_NEAR(Area(base.Top()), 40, 0.05);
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
  const auto passed = [&] {
    EXPECT_NEAR(Box(Body(r))[5], 13, 0.05);
    EXPECT_NEAR(Area(base.Top()), 35, 0.05);
  };
  set_mark(0);
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_EQ(result, 0);
  passed();
  undo();
  ASSERT_EQ(Kernel(), before);
  int failed = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, set_mark, run, [&](long) {
    if (result != 0) {
      ++failed;
      EXPECT_EQ(Kernel(), before) << "a failed update leaves the kernel as it was";
      EXPECT_EQ(Body(r), first);
      EXPECT_NEAR(Area(base.Top()), 40, 0.05);
    } else {
      passed();
    }
    undo();
    EXPECT_EQ(Kernel(), before);
    VX_ERROR_clear_last();
  });
  EXPECT_GT(failed, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "small trimmed update"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "small trimmed update"), 0);
}

}  // namespace
