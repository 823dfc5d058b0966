// The creation of the smallest flange (a 10 mm edge, coarse tolerance) with
// every kernel call failing in turn.

#include "sflange_feature_fixture.h"

namespace {

using namespace sflangetest;

// Every kernel call of the creation failing in turn: a failed creation
// leaves no feature and the kernel (the block under the base face, no sewn
// base sheet) as it was; one that gets round the failure makes the sheet
// (the half circle's top at z = 12).
TEST_F(SflangeSmallFeature, EveryKernelCallOfTheCreationFailingInTurn) {
  const std::string start = Kernel();
  const int features = fixtures::feature_count(part, P::ThisClassId);
  int error = 0;
  UNDO_WB_mark_t mark = 0;
  SFLANGE_data_t* d = nullptr;
  std::string before;
  const auto prepare = [&](long) {
    mark = UNDO_WB_set_mark(0, "creation", &error);
    d = SmallRecord();
    before = Kernel();
  };
  const auto undo = [&] {
    SFLANGE_init_api_data(1, &d);
    MODL_law_cancel(0);
    EXPECT_EQ(UNDO_WB_undo_to_mark(mark, "creation"), 0);
    EXPECT_EQ(UNDO_WB_delete_mark(mark, "creation"), 0);
  };
  int code = -1;
  FEATURE_RECORD* r = nullptr;
  const auto run = [&] { code = SFLANGE_create_frec(d, &r); };
  prepare(0);
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(Box(Body(r))[5], 12, 0.05);
  undo();
  ASSERT_EQ(Kernel(), start);
  int failed = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, prepare, run, [&](long) {
    if (code != 0) {
      ++failed;
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(Kernel(), before) << "a failed creation leaves the kernel as it was";
      EXPECT_EQ(fixtures::feature_count(part, P::ThisClassId), features);
    } else {
      EXPECT_NEAR(Box(Body(r))[5], 12, 0.05);
    }
    undo();
    EXPECT_EQ(Kernel(), start);
    VX_ERROR_clear_last();
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
