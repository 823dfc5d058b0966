// Highlighting of measurement features: the measured objects, the temporary
// line of a distance and the legs of a projected distance, the arrow heads
// of an angle, and the annotation callback that takes their place.

#include <cmath>
#include <string>
#include <vector>

#include "featurebase/fmi.h"
#include "instances/cset.h"
#include "measure/measure_manager.h"
#include "measure_fixture.h"
#include "visual/display.h"
#include "visual/temp_display.h"

namespace {

using measuretest::MeasurePart;
using Vorn::FEATURE_RECORD;

// Annotate is handed over as a plain function and cannot capture a fixture, so the records it gets
// are kept in this global. SetUp empties it, so a test sees just the records of its own
// highlights.
std::vector<Vorn::FEATURE_RECORD*> g_annotated;
void Annotate(FEATURE_RECORD* record, bool) { g_annotated.push_back(record); }

class MeasureHighlight : public MeasurePart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp returns from that function alone; the wrapper makes
    // this one stop as well instead of going on with a half-made part.
    ASSERT_NO_FATAL_FAILURE(MeasurePart::SetUp());
    DSS_TEMP_TEST_reset();
    g_annotated.clear();
  }
  void TearDown() override {
    // The callback is handed to the manager, not to the fixture. Left installed, it would stand in
    // for the drawn lines in later tests of the same process.
    JAUTL_MEASURE_MANAGER_init(nullptr);
    DSS_TEMP_TEST_reset();
    MeasurePart::TearDown();
  }
  tag_t SolidFace(const char* name) const {
    tag_t e = 0;
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns a tag.
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.face(name)), RM_solid_face, &e), 0);
    return e;
  }
  static std::vector<Vorn::Display::TempItem> Items(const std::string& kind) {
    std::vector<Vorn::Display::TempItem> out;
    for (const auto& item : DSS_TEMP_TEST_ask_items())
      if (item.kind == kind) out.push_back(item);
    return out;
  }
  const tag_t none[2] = {0, 0};
};

TEST_F(MeasureHighlight, DistanceDrawsTheLineBetweenItsNearestPoints) {
  // The point lies straight above the top face, which is at z = 40. Its nearest point there is
  // (50, 30, 40), so the line holds that point first and then (50, 30, 100), in the order of the
  // pair.
  const tag_t pair[2] = {SolidFace("top"), Point(50, 30, 100)};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, pair, none, nullptr, &eid), 0);
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  EXPECT_TRUE(DISP_TEST_is_highlighted(pair[0]));
  EXPECT_TRUE(DISP_TEST_is_highlighted(pair[1]));
  const auto lines = Items("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].reals.size(), 6u);
  const double expected[6] = {50, 30, 40, 50, 30, 100};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(lines[0].reals[i], expected[i], 1e-9) << i;
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), false), 0);
  EXPECT_FALSE(DISP_TEST_is_highlighted(pair[0]));
  EXPECT_TRUE(Items("polyline").empty()) << "erased";

  // With the manager's annotation callback the callback shows the feature.
  JAUTL_MEASURE_MANAGER_init(Annotate);
  // The highlight was switched off above, so an empty polyline list here means that nothing new
  // was drawn, and not that an old line was cleared.
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  EXPECT_EQ(g_annotated, std::vector<FEATURE_RECORD*>{Record(eid)});
  EXPECT_TRUE(Items("polyline").empty());
  EXPECT_TRUE(DISP_TEST_is_highlighted(pair[1]));
}

TEST_F(MeasureHighlight, ProjectedDistanceDrawsItsLegAlongTheDirection) {
  // Projected on the x direction, the vector (30, 0, 40) keeps its 30 and loses its 40, so the leg
  // runs from (0, 0, 0) to (30, 0, 0).
  const tag_t pair[2] = {Point(0, 0, 0), Point(30, 0, 40)};
  tag_t x = 0;
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &x), 0);
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_projected_dist_feature(part, pair, none, x, 0, nullptr, &eid), 0);
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  const auto lines = Items("polyline");
  ASSERT_EQ(lines.size(), 2u) << "the measured points, then the leg";
  const double leg[6] = {0, 0, 0, 30, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(lines[1].reals[i], leg[i], 1e-9) << i;
}

TEST_F(MeasureHighlight, ComponentSetsAndAnglesAndLengths) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  tag_t body = 0;
  ASSERT_EQ(ES_create_solid_entity(part, cylinder.body, RM_solid_body, &body), 0);
  const tag_t sets[2] = {CSET_create(1, &block.body_entity), CSET_create(1, &body)};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_dist_comp_sets_feature(part, sets, nullptr, &eid), 0);
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  EXPECT_TRUE(DISP_TEST_is_highlighted(sets[0]));
  EXPECT_TRUE(Items("polyline").empty()) << "no line between component sets";

  const tag_t topFront[2] = {SolidFace("top"), SolidFace("front")};
  const int plain[2] = {0, 0};
  ASSERT_EQ(MEASURE_create_angle_feature(part, topFront, plain, none, 0, nullptr, &eid), 0);
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  const auto heads = Items("coneheads");
  // Both heads of the angle come as one temporary item with a count of 2, not as two items.
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].count, 2);
  EXPECT_TRUE(DISP_TEST_is_highlighted(topFront[1]));

  const tag_t edge = Edge("top front");
  ASSERT_EQ(MEASURE_create_length_feature(part, 1, &edge, nullptr, nullptr, &eid), 0);
  ASSERT_EQ(FMI_invoke_highlight(Record(eid), true), 0);
  EXPECT_TRUE(DISP_TEST_is_highlighted(edge));
}

}  // namespace
