// Styled corner updates with each kernel call failing in turn: every
// failure comes back as a code with the kernel and the object store as they
// were, and the update succeeds again once nothing fails.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fixtures/kernel_faults.h"
#include "reckon/bsurface_ops.h"
#include "stycorner_fixture.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_surface.h"

namespace {

using namespace stycorner_test;

class CornerFaults : public CornerPart {
 protected:
  void TearDown() override {
    for (STYCORNER_data_t* d : records)
      if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    CornerPart::TearDown();
  }
};

// The three-sided corner of equal radii in preview accuracy, every curve
// and the surface rebuilt on each run.
TEST_F(CornerFaults, UpdateThroughKernelFailures) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(5));
  d->recalc_vertexes = 1;
  // Position continuity: the fewest wall queries; preview accuracy.
  CurveSettings(d, 0);
  d->accurate = 0;
  ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
  auto update = [&] {
    for (char& f : d->recalc_trim) f = 1;
    d->recalc_bottom = d->recalc_top = 1;
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    return STYCORNER_update_geometry(d);
  };
  ASSERT_EQ(update(), 0);
  UPDATE_do_delete_no_update();
  const long calls = fixtures::count_kernel_calls([&] { update(); });
  UPDATE_do_delete_no_update();
  const std::string before = fixtures::dump_all();
  int codes = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr, [&] { codes += update() != 0 ? 1 : 0; },
      [&](long) {
        UPDATE_do_delete_no_update();
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(codes, 0);
  EXPECT_EQ(update(), 0);
  EXPECT_NE(d->corner_surface, nullptr);
}

// The older constructor's surface of a G1 corner of version 45 with each
// kernel call of the surface step failing in turn: a code, no surface, and
// the kernel and the store as they were; the surface again once nothing
// fails.
TEST_F(CornerFaults, OlderSurfaceThroughKernelFailures) {
  STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(5), 45);
  d->recalc_vertexes = 1;
  CurveSettings(d, 1);
  d->accurate = 0;
  ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
  ASSERT_EQ(STYCORNER_update_geometry(d), 0);
  auto surface = [&] {
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    return STYCORNER_create_styled_surf(d);
  };
  UPDATE_do_delete_no_update();
  const long calls = fixtures::count_kernel_calls([&] { surface(); });
  const std::string before = fixtures::dump_all();
  int codes = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        const int code = surface();
        if (code != 0) {
          ++codes;
          EXPECT_EQ(d->corner_surface, nullptr);
        }
      },
      [&](long) { EXPECT_EQ(fixtures::dump_all(), before); });
  EXPECT_GT(codes, 0);
  EXPECT_EQ(surface(), 0);
  EXPECT_NE(d->corner_surface, nullptr);
}

}  // namespace
