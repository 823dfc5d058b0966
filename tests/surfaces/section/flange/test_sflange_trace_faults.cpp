// The traced centre curve of a varying radius beside a parent with every
// kernel call failing in turn, on the smallest sheet that traces: the top
// face of an 8 x 20 x 10 block.

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "sflange_beside_fixture.h"
#include "surfaces/section/flange/sflange_queries.h"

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
  EXPECT_GT(flangetest::FailEachBaseCurveCall(t.d), 0);
}

}  // namespace
