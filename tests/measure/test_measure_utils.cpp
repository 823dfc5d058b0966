// Component distances and measure utilities: sets of bodies and entities
// through the broad phase, the counts of components and sets, planarity and
// linearity.

#include <cmath>

#include "features/measure_fixture.h"
#include "foundry/containers.h"
#include "instances/cset.h"
#include "measure/measure_utils.h"

namespace {

using measuretest::MeasurePart;

// Measures the fixture's block against points, cylinders and sets, and feeds the same services
// empty or unsuitable input. Solid wraps a kernel tag in the entity that the measure calls take,
// and SetOf gathers such entities into a set that the test must delete itself.
class MeasureUtils : public MeasurePart {
 protected:
  // A failed creation is recorded but does not stop the test, so the caller goes on with whatever
  // tag was left, 0 if none was written.
  tag_t Solid(int kernel, int subtype) const {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &entity), 0);
    return entity;
  }
  static Vorn::OM::Set* SetOf(std::initializer_list<tag_t> tags) {
    Vorn::OM::Set* s = OM_create_tag_set();
    for (tag_t t : tags) OM_insert_into_tag_set(s, t);
    return s;
  }
};

// The cylinder's side is at x = 150 - 10 = 140, so its gap to the block's face at x = 100 is 40.
// The rival pairs are longer: the near point at x = 150 is 50 from the block, and the far point is
// 160 above its top.
TEST_F(MeasureUtils, TheNearestPairOfTwoSetsWins) {
  fixtures::Placement away;
  away.origin[0] = 150;  // the cylinder's axis 50 mm beyond the block's right face
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30, fixtures::kMillimetre, away);
  const tag_t far = Point(0, 0, 200), near = Point(150, 0, 35);
  Vorn::OM::Set* a = SetOf({block.body_entity, far});
  Vorn::OM::Set* b = SetOf({Solid(cylinder.body, RM_solid_body), near});
  double d = 0, p1[3], p2[3];
  tag_t closest[2] = {0, 0};
  ASSERT_EQ(MEASURE_distance_between_solid_sets(a, b, true, &d, closest, p1, p2), 0);
  EXPECT_NEAR(d, 40.0, 1e-7) << "block to the cylinder's side";
  EXPECT_EQ(closest[0], block.body_entity);
  EXPECT_NEAR(p1[0], 100.0, 1e-7);
  EXPECT_NEAR(p2[0], 140.0, 1e-7);
  Vorn::OM::Set* empty = OM_create_tag_set();
  // d still holds 40 from the call above, so the zero checked next shows that the error path
  // resets it.
  EXPECT_EQ(MEASURE_distance_between_solid_sets(a, empty, true, &d, closest, p1, p2), MEASURE_ERR_empty_set);
  EXPECT_EQ(d, 0.0);
  for (Vorn::OM::Set* s : {a, b, empty}) OM_delete_object(s);
  // Objects that are no components are measured as they are.
  const tag_t pair[2] = {Point(0, 0, 50), block.body_entity};
  ASSERT_EQ(MEASURE_distance_between_components(pair, true, true, &d, closest, p1, p2), 0);
  // The block's top is at z = 40, so the point at z = 50 is 10 above it.
  EXPECT_NEAR(d, 10.0, 1e-9);
}

TEST_F(MeasureUtils, BoundsCountsAndKinds) {
  MEASURE__bounds_t bounds[2];
  // The last argument picks the element of bounds to fill: 0 here, 1 for the block below.
  MEASURE__ask_entity_bounds(Point(1, 2, 3), bounds, 0);
  EXPECT_EQ(bounds[0].radius, 0.0);
  EXPECT_EQ(bounds[0].center[2], 3.0);
  MEASURE__ask_entity_bounds(block.body_entity, bounds, 1);
  EXPECT_NEAR(bounds[1].center[0], 50.0, 1e-6);
  // The sphere reaches the block's corners: the half extents 50, 30 and 20 give sqrt(3800), about
  // 61.64.
  EXPECT_NEAR(bounds[1].radius, std::sqrt(50.0 * 50 + 30 * 30 + 20 * 20), 1e-6);
  // Starts at a value no call should return, so a count left unwritten would show.
  int n = 7;
  EXPECT_EQ(MEASURE__get_number_of_solid_in_component(block.body_entity, true, &n), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(MEASURE__get_number_of_solid_in_cset(block.body_entity, true, &n), -1);
  const tag_t members[1] = {block.body_entity};
  const tag_t cset = CSET_create(1, members);
  ASSERT_NE(cset, 0u);
  // Unlike the bare body above, a real set gives status 0, and its member just adds nothing to the
  // count.
  EXPECT_EQ(MEASURE__get_number_of_solid_in_cset(cset, true, &n), 0);
  EXPECT_EQ(n, 0) << "a body is no component";
  EXPECT_FALSE(MEASURE_UTILS_is_planar(0, true));
  EXPECT_FALSE(MEASURE_UTILS_is_linear(0, true));
  EXPECT_TRUE(MEASURE_UTILS_is_planar(Solid(block.kernel.face("top"), RM_solid_face), true));
  EXPECT_TRUE(MEASURE_UTILS_is_linear(Solid(block.kernel.edge("top front"), RM_solid_edge), true));
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  EXPECT_FALSE(MEASURE_UTILS_is_planar(Solid(cylinder.face("side"), RM_solid_face), true));
  EXPECT_FALSE(MEASURE_UTILS_is_linear(Solid(cylinder.edge("top circle"), RM_solid_edge), true));
  EXPECT_FALSE(MEASURE_UTILS_use_facet_distance(true, block.body_entity, 0));
  EXPECT_FALSE(MEASURE_UTILS_use_facet_distance(false, block.body_entity, 0)) << "no lightweight solid";
  OM_delete_object(TAG_ask_pointer_of_tag(cset));
}

}  // namespace
