// The traced centre curve of a varying radius beside a parent with every
// kernel call failing in turn, on the smallest sheet that traces: the top
// face of an 8 x 20 x 10 block.

#include <gtest/gtest.h>

#include <string>

#include "datum_fixtures.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "sflange_beside_fixture.h"
#include "surfaces/sflange_base_curves.h"
#include "surfaces/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

class SflangeTraceFaults : public fixtures::MillimetrePart {};

// Beside a parent on the top face of an 8 x 20 x 10 block (x from -1 to 9),
// the radius 1 to 2 along the parent's centre line.
struct Traced : flangetest::Beside {
  explicit Traced(const fixtures::KernelBody& block) : Beside(block, 10, -1, 9) {
    const double values[2] = {1, 2};
    int made = 0;
    d->radius_law_id = SFLANGE_register_constant_law(2, values, &made);
    EXPECT_NE(d->radius_law_id, 0);
  }
  ~Traced() { MODL_law_id_free(d->radius_law_id); }
};

// Each kernel call of the trace failing in turn (the start search's circle
// and offset, the tracer's surface evaluations, the fit and the
// projection): a code or the curves, never a raised error, the base sheet
// and the kernel as they were and nothing left in the pools.
TEST_F(SflangeTraceFaults, EachKernelCallOfTheTraceFailingInTurn) {
  const fixtures::KernelBody block = fixtures::make_block(8, 20, 10);
  Traced t(block);
  const std::string before = fixtures::dump_all();
  const fixtures::Holdings start = fixtures::holdings();
  int error = -1;
  const long first = VXT_call_count();
  ASSERT_EQ(SFLANGE_compute_base_curves(t.d, &error), 0);
  const long calls = VXT_call_count() - first;
  ASSERT_NE(t.d->start_curve, nullptr) << "traced";
  EXPECT_EQ(fixtures::dump_all(), before);
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k << " of " << calls);
    ev0952(t.d->start_curve);
    ev0952(t.d->apex_curve);
    t.d->start_curve = t.d->apex_curve = nullptr;
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    int code = -1;
    EXPECT_NO_THROW(code = SFLANGE_compute_base_curves(t.d, &error));
    VXT_fail_call(0, 0);
    EXPECT_EQ(code, error);
    if (code) ++failed;
    EXPECT_EQ(fixtures::dump_all(), before);
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
  }
  EXPECT_GT(failed, 0);
  ev0952(t.d->start_curve);
  ev0952(t.d->apex_curve);
  t.d->start_curve = t.d->apex_curve = nullptr;
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
}

}  // namespace
