// The along-spine evaluator and the on-path dimension builder on a straight
// spine of 100 mm.

#include <gtest/gtest.h>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/law_fit.h"
#include "shapeutil/on_path.h"
#include "teardown_check.h"
#include "vxengine/vx.h"

namespace {

// Gives each test its own part and a straight spine along X from 0 to 100, so a percentage, a
// length in mm and an x coordinate are the same number, and the curve parameter is that number
// divided by 100.
struct OnPath : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(PART_create("path", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    auto* k = static_cast<double*>(SM_alloc(4 * sizeof(double)));
    auto* p = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    // The poles have four components, the last being the weight 1. Two poles with the knots 0 0 1
    // 1 make a curve of degree one, running from (0, 0, 0) to (100, 0, 0) over the range 0 to 1.
    const double kv[4] = {0, 0, 1, 1}, pv[8] = {0, 0, 0, 1, 100, 0, 0, 1};
    for (int i = 0; i < 4; ++i) k[i] = kv[i];
    for (int i = 0; i < 8; ++i) p[i] = pv[i];
    BCURVE_DATA* bc = BCEV_from_nurb(2, 2, k, p);
    ASSERT_EQ(kfp_bcurve_to_kernel(bc, &spine), 0);
    ev0952(bc);
    check.watch_writes();
  }
  void TearDown() override {
    // Pending deletes are carried out first and the spine goes next; the check comes last because
    // it compares the state after both.
    UPDATE_do_delete_no_update();
    VX_ENTITY_delete(1, &spine);
    check.expect_back();
  }
  fixtures::TearDownCheck check;
  tag_t part = 0;
  int spine = 0;
};

TEST_F(OnPath, LocationsInPercentFromValuesLengthsAndThroughPoints) {
  Vorn::EXP_expression* exp = nullptr;
  // The expression is made before the mark, so it outlives the undo of the block and has to be
  // deleted by hand at the end.
  ASSERT_EQ(EXP_create_system_exp(part, "30", &exp), 0);
  {
    // Everything made inside the mark goes with it.
    Vorn::UndoMark<UNDO_WB_invisible> mark("probe");
    Vorn::AlongSpineEvaluator* e = Vorn::AlongSpineEvaluatorFactory::Create(static_cast<tag_t>(spine));
    EXPECT_NEAR(e->length(), 100.0, 1e-9);
    double p[3], t = 0;
    ASSERT_EQ(e->EvaluateAtPercent(25, p), 0);
    EXPECT_NEAR(p[0], 25.0, 1e-9);
    // The point lies 7 mm off the spine. Its foot is at x = 40, and the answer is a curve
    // parameter, 0.4, where EvaluateAtPercent takes a value out of 100.
    const double off[3] = {40, 7, 0};
    ASSERT_EQ(e->AskParameterOfPoint(off, &t), 0);
    EXPECT_NEAR(t, 0.4, 1e-12);

    Vorn::OnPathDimBuilder* b = Vorn::OnPathDimBuilderFactory::New(exp, spine, false, true, false);
    EXPECT_DOUBLE_EQ(b->GetValue(), 30.0);  // a percentage as given
    Vorn::OnPathDimBuilder* arc = Vorn::OnPathDimBuilderFactory::New(exp, spine, false, false, false);
    // The length reading needs the evaluator to turn 30 mm into a share of the spine; the
    // percentage above was answered without one.
    arc->SetPathEvaluator(e);
    EXPECT_NEAR(arc->GetValue(), 30.0, 1e-9);  // 30 mm of 100 mm
    tag_t through = 0;
    const double at[3] = {70, 3, 0};
    ASSERT_EQ(ES_create_point(at, &through), 0);
    b->SetPathEvaluator(e);
    // From here the through point decides the location and the expression's 30 no longer counts:
    // the foot of (70, 3, 0) is at 70 percent.
    b->SetThroughPoint(through);
    EXPECT_NEAR(b->GetValue(), 70.0, 1e-9);
    EXPECT_FALSE(b->IsValueAsParameterAvailable());
    b->SetValueAsParameterAvailable(true);
    EXPECT_TRUE(b->IsValueAsParameterAvailable());
  }
  EXPECT_EQ(EXP_delete_exp(exp), 0);
}

}  // namespace
