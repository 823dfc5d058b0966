// The sketch intersection point builder inside an active sketch on z = 20:
// the crossing of a rail, its solutions cycled, the commit and its refusals.

#include <gtest/gtest.h>

#include "datums/datum_intersection_point.h"
#include "docshape/section.h"
#include "document/es.h"
#include "foundry/memory.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "sketch_builder_fixture.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/SketchJA/IntersectionPointBuilder.h"

namespace {

using fixtures::raised_code;
using Vorn::SketchJA::IntersectionPointBuilder;

class SketchIntersectionPoint : public fixtures::SketchBlockPart {
 protected:
  // A static function here hides the base class's, so the base version has to be called
  // explicitly. The intersection point method is then set up once for the whole suite.
  static void SetUpTestSuite() {
    SketchBlockPart::SetUpTestSuite();
    AI_point_init_method();
  }
  void SetUp() override {
    // A fatal failure inside the base SetUp returns only from that function; the wrapper stops
    // this one too.
    ASSERT_NO_FATAL_FAILURE(SketchBlockPart::SetUp());
    const double o[3] = {0, 0, 20}, xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vorn::SketchJA::SketchInPlaceBuilder* b = Builder();
    Select(b, DatumPlane(o, xy), AxisX());
    sketch = b->commit();
    // The sketch has to be active before a point builder is made: the builders are never handed
    // the sketch, yet the point they commit must belong to it.
    ASSERT_EQ(SKET_activate_sketch(sketch), 0);
  }
  void TearDown() override {
    // The point builders go first, while the sketch and block they refer to still exist.
    for (IntersectionPointBuilder* b : points) OM_delete_object(b);
    SketchBlockPart::TearDown();
  }
  // Adds the edges in the order given and updates once, after the last one, so the solutions are
  // computed for the whole rail. An empty list is allowed and gives a builder without input.
  IntersectionPointBuilder* PointBuilder(std::initializer_list<const char*> rail) {
    IntersectionPointBuilder* b = Vorn::SketchJA::IntersectionPointBuilderFactory::Create(nullptr, nullptr);
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    points.push_back(b);
    for (const char* edge : rail) EXPECT_EQ(SC_section_add_input(b->GetRail(), OM_ask_object_tag(block.edge(edge))), 0);
    b->UpdateData();
    return b;
  }
  static void At(tag_t point, double out[3]) { ASSERT_EQ(ES_ask_coordinates_of_point(point, out), 0); }

  tag_t sketch = 0;
  std::vector<IntersectionPointBuilder*> points;
};

TEST_F(SketchIntersectionPoint, TheRightFrontEdgeCrossesAtHalfHeight) {
  IntersectionPointBuilder* b = PointBuilder({"front right"});
  ASSERT_NE(b, nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "SketchIntersectionPointBuilder");
  SM_free(name);
  EXPECT_EQ(b->GetStatus(), 0);
  EXPECT_EQ(b->validate_nothrow(), 0);
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  auto* parms = static_cast<Vorn::AI_point_parms*>(FREC_ask_parms(record));
  const tag_t point = parms->ask_point_on_rail();
  double p[3];
  At(point, p);
  // The edge runs from z = 0 to z = 40 at x = 100, y = 0, so the sketch plane at z = 20 meets it
  // halfway up.
  EXPECT_NEAR(p[0], 100, 1e-6);
  EXPECT_NEAR(p[1], 0, 1e-6);
  EXPECT_NEAR(p[2], 20, 1e-6);
  EXPECT_EQ(SKET_ask_sketch_of_member(point), sketch);
}

TEST_F(SketchIntersectionPoint, CyclingWrapsAfterTheLastSolution) {
  // Up the front right edge, down the back right one, up the back left one.
  IntersectionPointBuilder* b =
      PointBuilder({"front right", "top right", "back right", "bottom back", "back left"});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetStatus(), 0);
  Vorn::AI_services* services = b->GetAIService();
  // Three of the five edges cross z = 20. The top and bottom edges lie at z = 40 and z = 0 and
  // only join the others into one chain.
  ASSERT_EQ(services->ask_ai_point_data(nullptr), 3);
  EXPECT_EQ(services->ask_pt_index(), 0);
  // Taken before the cycling and read after it: the same preview point must be back on solution 0
  // once the index has gone 1, 2, 0.
  const tag_t preview = services->ask_pt_on_rail();
  ASSERT_NE(preview, 0u);
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b->Cycle(), 0);
    seen.push_back(services->ask_pt_index());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  double p[3];
  At(preview, p);
  const Vorn::Math::Point3 first = services->ask_nth_ai_point_data(0)->ask_pt_loc();
  EXPECT_NEAR(p[0], first.x, 1e-9);
  EXPECT_NEAR(p[1], first.y, 1e-9);
}

TEST_F(SketchIntersectionPoint, RefusalsComeFromCommit) {
  IntersectionPointBuilder* empty = PointBuilder({});
  EXPECT_EQ(empty->validate_nothrow(), 674070);
  // The top edges lie above the plane: no crossing.
  IntersectionPointBuilder* miss = PointBuilder({"top front"});
  ASSERT_NE(miss, nullptr);
  Vorn::FEATURE_RECORD* record = nullptr;
  const int code = raised_code([&] { miss->commit_feature(&record); });
  EXPECT_TRUE(code == 674066 || code == miss->GetStatus()) << code;
  // Needed beside the check above, which would also pass if nothing were raised and the status
  // were 0.
  EXPECT_NE(code, 0);
  EXPECT_EQ(record, nullptr);
}

}  // namespace
