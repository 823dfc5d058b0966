// The dialog's preview of an intersection curve: the plane x = 50 cuts two
// blocks side by side, each loop a solution of hidden sketch curves, one
// shown; cycled, previewed again and committed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../builders/sketch_builder_fixture.h"
#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/track_label.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "reckon/entity.h"
#include "vault/pman.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveUIServices.h"

namespace {

using Vorn::Sketch::IntersectionCurveUIServices;

// Drives the preview services with a plane that cuts two blocks, giving two solutions that are
// told apart by their largest y. Preview builds the solutions and picks one, ShowSolution switches
// between them, and tracking then hands the shown curves over to the caller. TearDown deletes the
// services first, then the curves collected in kept, and only then lets the base class take the
// part down.
class IntersectionCurvePreview : public fixtures::SketchBlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SketchBlockPart::SetUp());
    fixtures::Placement beside;
    // Moves the second block to y from 100 to 160; the first one ends at 60, so the two never
    // touch and their loops stay apart.
    beside.origin[1] = 100;
    second = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, beside));
    // The last three numbers are the normal, along x, so the sketch lies in the plane x = 50.
    const double o[3] = {50, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    Vorn::SketchJA::SketchInPlaceBuilder* b = Builder();
    Select(b, DatumPlane(o, frame), AxisZ());
    ASSERT_EQ(SKET_activate_sketch(b->commit()), 0);
    ui = Vorn::Sketch::IntersectionCurveUIServicesFactory::Create(nullptr);
    ASSERT_NE(ui, nullptr);
    ui->SetDistTolerance(0.01);
    ui->SetAngTolerance(0.5);
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    // The two end faces are left out, as they are parallel to the plane; the other four of each
    // block close one loop.
    for (const fixtures::ReferencedBody* body : {&block, &second})
      for (const char* n : {"top", "bottom", "front", "back"})
        ASSERT_EQ(SC_collector_add_input(c, OM_ask_object_tag(body->face(n))), 0);
    ui->SetCollector(c);
    const double at[3] = {50, 0, 0};
    Vorn::FEATURE_RECORD* r = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", at, frame);
    ui->SetPlacementFace(FREF_create_dplane_fref(r));
  }
  void TearDown() override {
    // Null when a test has already deleted the services itself, which keeps them from being
    // deleted twice.
    if (ui) OM_delete_object(ui);
    // Logging only marks the curves; the call after the loop carries out the deletion.
    for (tag_t c : kept) UPDATE_log_entity_to_delete(c);
    UPDATE_do_delete_no_update();
    SketchBlockPart::TearDown();
  }
  // The largest y of the solution's curves: 60 on the first block, 160 on the second.
  static double Reach(Vorn::SC_loop* loop) {
    // A null or empty loop returns this floor, which can never pass for 60 or 160. Looking at the
    // ends is enough because the curves are straight.
    double y = -1e9;
    for (int i = 0; loop && i < loop->Count(); ++i) {
      double s[3], e[3];
      EXPECT_EQ(em20(loop->Input(i), s, e), 0);
      y = std::fmax(y, std::fmax(s[1], e[1]));
    }
    return y;
  }
  static bool Shown(Vorn::SC_loop* loop) {
    // A null or empty loop counts as not shown, and a single sleeping curve is enough to make the
    // answer false.
    bool all = loop && loop->Count() > 0;
    for (int i = 0; loop && i < loop->Count(); ++i) all = all && !RM_ask_sleep_state(loop->Input(i));
    return all;
  }
  fixtures::ReferencedBody second;
  IntersectionCurveUIServices* ui = nullptr;
  std::vector<tag_t> kept;
};

TEST_F(IntersectionCurvePreview, EachLoopIsASolutionAndTheOneNearTheSketchOriginIsShown) {
  EXPECT_EQ(ui->GetNumberOfSolutions(), 0);
  EXPECT_EQ(ui->GetNextSolutionIndex(), -1);
  ui->Preview(false);
  ASSERT_EQ(ui->GetNumberOfSolutions(), 2);
  // Which block comes first in the list is not assumed: the test takes the index it finds, and the
  // next one must be the other of 0 and 1.
  const int first = ui->m_currentLoopIndex;
  ASSERT_GE(first, 0);
  EXPECT_NEAR(Reach(ui->GetCurrentSolution()), 60.0, 1e-6);
  EXPECT_TRUE(Shown(ui->GetCurrentSolution()));
  const int other = ui->GetNextSolutionIndex();
  EXPECT_EQ(other, first == 0 ? 1 : 0);
  EXPECT_EQ(ui->GetNextSolution(), nullptr);
  EXPECT_EQ(ui->GetCurrentSolutionTracks(), nullptr);
  // With two solutions the valid indices are 0 and 1, so these are the nearest wrong ones on
  // either side.
  for (int bad : {-1, 2}) EXPECT_EQ(fixtures::raised_code([&] { ui->ShowSolution(bad); }), 670517) << bad;
  // Remembered before the switch, so the test can check that the old curves were put to sleep and
  // not just that the new ones appeared.
  Vorn::SC_loop* before = ui->GetCurrentSolution();
  ui->ShowSolution(other);
  EXPECT_NEAR(Reach(ui->GetCurrentSolution()), 160.0, 1e-6);
  EXPECT_TRUE(Shown(ui->GetCurrentSolution()));
  EXPECT_FALSE(Shown(before));
  // Previewed again, the chosen solution's loop is taken, not the nearest one.
  ui->Preview(true);
  ASSERT_EQ(ui->GetNumberOfSolutions(), 2);
  // Falling back to the nearest loop would give 60 here.
  EXPECT_NEAR(Reach(ui->GetCurrentSolution()), 160.0, 1e-6);
}

TEST_F(IntersectionCurvePreview, AnEmptyCollectorShowsNothing) {
  ui->Preview(false);
  // A full preview comes first, so the empty collector has two solutions to clear away.
  ASSERT_EQ(ui->GetNumberOfSolutions(), 2);
  ui->SetCollector(Vorn::SC_collectorFactory::object(part));
  ui->Preview(false);
  EXPECT_EQ(ui->GetNumberOfSolutions(), 0);
  EXPECT_EQ(ui->m_currentLoopIndex, -1);
  EXPECT_EQ(ui->GetCurrentSolution(), nullptr);
}

// Committed, the shown solution's curves become the tracked output; the
// other solution's curves go with the services.
TEST_F(IntersectionCurvePreview, TheShownSolutionIsWhatTheFeatureGets) {
  ui->Preview(false);
  ASSERT_EQ(ui->GetNumberOfSolutions(), 2);
  std::vector<tag_t> shown;
  // The tags are noted now because no solution is current once the tracks are matched and the
  // index is -1.
  for (int i = 0; i < ui->GetCurrentSolution()->Count(); ++i) shown.push_back(ui->GetCurrentSolution()->Input(i));
  ASSERT_EQ(shown.size(), 4u);
  ui->CreateTrackingData();
  int nAdd = 0, nDrop = 0;
  tag_t *add = nullptr, *drop = nullptr;
  ui->MatchTracks(&nAdd, &add, &nDrop, &drop);
  // The feature has no earlier output, so all four curves are new and none is dropped.
  EXPECT_EQ(nAdd, 4);
  EXPECT_EQ(nDrop, 0);
  SM_free(add);
  SM_free(drop);
  EXPECT_EQ(ui->m_currentLoopIndex, -1);
  Vorn::TRACK_label_table* table = ui->GiveTrackingData();
  ASSERT_NE(table, nullptr);
  std::vector<tag_t> tracked;
  for (Vorn::TRACK_target_entity* t : table->Targets()) tracked.push_back(t->OutputTag());
  // Compared without sorting, so the order of the curves has to survive the hand-over too.
  EXPECT_EQ(tracked, shown);
  OM_delete_object(table);
  Vorn::TRACK_label_table* initial = ui->GiveInitialLoopData();
  ASSERT_NE(initial, nullptr);
  // These curves outlive their table, so they are noted for TearDown to delete.
  for (Vorn::TRACK_target_entity* t : initial->Targets()) kept.push_back(t->OutputTag());
  OM_delete_object(initial);
  // Deleted here rather than in TearDown, because the point is what survives: after the pending
  // deletions have run, the shown curves must still exist.
  OM_delete_object(ui);
  ui = nullptr;
  UPDATE_do_delete_no_update();
  for (tag_t c : shown) EXPECT_TRUE(RM_is_entity(c)) << c;
  kept.insert(kept.end(), shown.begin(), shown.end());
}

}  // namespace

namespace {

// Services without a feature take their optimisation factors from the
// part-modelling preferences: none while the switch is off.
TEST_F(IntersectionCurvePreview, TheFactorsFollowThePartModellingPreference) {
  EXPECT_EQ(ui->m_distanceToleranceFactor, 0.0);
  struct Case {
    bool on;
    // A factor of 0 with the switch on counts as 1.0, while 2.5 is taken as it is. With the switch
    // off the result is 0, whatever factor is stored.
    double factor, want;
  } cases[] = {{true, 0.0, 1.0}, {true, 2.5, 2.5}, {false, 2.5, 0.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(PMAN_set_logical("PartModeling_curveOptimization", c.on), 0);
    ASSERT_EQ(PMAN_set_real("PartModeling_curveOptimizationFactor", c.factor), 0);
    // New services for each case, created after both preferences are set, so each one starts from
    // the values under test.
    IntersectionCurveUIServices* s = Vorn::Sketch::IntersectionCurveUIServicesFactory::Create(nullptr);
    EXPECT_EQ(s->m_distanceToleranceFactor, c.want) << c.on << " " << c.factor;
    EXPECT_EQ(s->m_angleToleranceFactor, c.want);
    OM_delete_object(s);
  }
  // Puts both preferences back, since the last case would otherwise leave its factor of 2.5
  // behind.
  ASSERT_EQ(PMAN_set_logical("PartModeling_curveOptimization", false), 0);
  ASSERT_EQ(PMAN_set_real("PartModeling_curveOptimizationFactor", 0.0), 0);
}

}  // namespace
