// Owners of kernel arrays and scratch entities: freed and deleted at scope
// exit, kept when released, and deleted even when the first deletion fails.

#include <gtest/gtest.h>

#include <utility>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "vx_test_util.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using fixtures::KernelBody;

namespace {

int make_point(double x) {
  const VX_VECTOR_s at{x, 0.0, 0.0};
  int point = 0;
  EXPECT_EQ(VX_POINT_create(&at, &point), 0);
  return point;
}

void raise_kernel_error(const VX_ERROR_s* e) { ERROR_raise(__FILE__, __LINE__, 820000 + e->code, "kernel"); }

// Live entities once the session has made what it keeps for itself.
int live_entities() {
  vxtest::remove(make_point(0.0));
  return VXP_entity_count();
}

TEST(ScratchOwners, DeleteAtScopeExitUnlessReleased) {
  const int count = live_entities();
  int kept = 0;
  {
    Vorn::ScratchEntity a(make_point(1.0));
    Vorn::ScratchEntity b(make_point(2.0));
    kept = b.release();
    Vorn::ScratchEntity moved = std::move(a);
    EXPECT_EQ(a.get(), 0);
    ASSERT_TRUE(moved);
    // out() deletes what is held before a call fills the slot.
    const VX_VECTOR_s at{3.0, 0.0, 0.0};
    ASSERT_EQ(VX_POINT_create(&at, moved.out()), 0);
    EXPECT_EQ(VXP_entity_count(), count + 2);
  }
  EXPECT_EQ(VXP_entity_count(), count + 1);
  EXPECT_TRUE(vxtest::alive(kept));
  vxtest::remove(kept);

  Vorn::ScratchEntities list;
  for (int i = 0; i < 3; ++i) list.add(make_point(i));
  list.add(0);
  EXPECT_EQ(list.entities().size(), 3u);
  list.clear();
  EXPECT_EQ(VXP_entity_count(), count);
}

// A deletion that fails, returned or raised by the host's handler, is tried
// again; nothing escapes the owner and no failure is left pending.
TEST(ScratchOwners, FailedDeletionIsTriedAgain) {
  const int count = live_entities();
  for (bool raised : {false, true}) {
    SCOPED_TRACE(raised ? "raised" : "returned");
    if (raised) VXP_set_error_handler(raise_kernel_error);
    {
      Vorn::ScratchEntity p(make_point(1.0));
      VXT_fail_call(1, 999);
    }
    VXT_fail_call(0, 0);
    VXP_set_error_handler(nullptr);
    EXPECT_EQ(VXP_entity_count(), count);
    EXPECT_FALSE(ERROR_is_last_failure());
  }
  // Dead and null tags are ignored.
  const int dead = make_point(5.0);
  vxtest::remove(dead);
  Vorn::DeleteScratchEntity(dead);
  Vorn::DeleteScratchEntity(0);
  EXPECT_EQ(VXP_entity_count(), count);
}

void raise_internal_error(const VX_ERROR_s*) { ERROR_internal(__FILE__, __LINE__, "broken invariant"); }

// A deletion passes on the raised errors its policy names: under the house
// rule an internal error goes on before a second try, a kernel failure ends
// and the deletion is tried again; the scratch deleter passes nothing.
TEST(ScratchOwners, DeletionPassesWhatItsPolicyPasses) {
  const int count = live_entities();
  const struct {
    const char* what;
    VX_ERROR_handler_f handler;
    bool scratch;  // DeleteScratchEntity, else DeleteEntity with passes_house
    int passed;    // code passed on, -1 none
  } cases[] = {
      {"internal error, house", raise_internal_error, false, 0},
      {"kernel failure, house", raise_kernel_error, false, -1},
      {"internal error, scratch", raise_internal_error, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int point = make_point(1.0);
    VXP_set_error_handler(c.handler);
    VXT_fail_call(1, 999);
    int passed = -1;
    try {
      if (c.scratch)
        Vorn::DeleteScratchEntity(point);
      else
        Vorn::DeleteEntity(point, Vorn::Error::passes_house);
    } catch (const Vorn::Error::Exception& e) {
      passed = e.askCode();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    VXP_set_error_handler(nullptr);
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(vxtest::alive(point), c.passed >= 0);
    if (vxtest::alive(point)) vxtest::remove(point);
    EXPECT_EQ(VXP_entity_count(), count);
    EXPECT_FALSE(ERROR_is_last_failure());
  }
}

TEST(KernelArrayOwner, FreesTheArrayItHolds) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  int n = 0;
  {
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(b.body, &n, faces.out()), 0);
    ASSERT_EQ(n, 6);
    EXPECT_NE(faces[5], 0);
  }
  vxtest::remove(b.body);
}

}  // namespace
