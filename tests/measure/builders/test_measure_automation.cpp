// Measurement automation: a record made by the measure manager becomes a
// feature or an embedded measure; its value follows the measured objects.

#include <cstring>

#include "automation/MeasureManager_Interface.h"
#include "../features/measure_fixture.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "measure/measure_automation.h"
#include "measure/measure_data.h"
#include "measure/measure_manager_adapters.h"
#include "shapes/measure_so.h"

namespace {

using measuretest::MeasurePart;

// Keeps no list of records, so each test disposes of its own, and does so before it reuses the
// pointer for the next one.
class MeasureAutomation : public MeasurePart {
 protected:
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
};

TEST_F(MeasureAutomation, DistanceRecordBecomesAFeatureThatFollowsItsObjects) {
  const tag_t low = Point(0, 0, 0), high = Point(0, 0, 40);
  DLOG__ja_data_t* d = nullptr;
  ASSERT_EQ(X1JA_MEASURE_MANAGER_new_distance(part, 0, low, high, &d), 0);
  double value = 0;
  ASSERT_EQ(JAX_SINGLE_MEASURE_get_value(d, &value), 0);
  EXPECT_DOUBLE_EQ(value, 40.0);
  tag_t feature = 0;
  ASSERT_EQ(JAX_MEASURE_DISTANCE_create_feature(d, &feature), 0);
  ASSERT_NE(feature, 0u);
  EXPECT_TRUE(MEASURE_is_distance_frec(Record(feature)));
  // Moves the upper point from z = 40 to z = 50. The feature is read after the update has run, and
  // should then give 50, not the 40 it was made with.
  const double raised[3] = {0, 0, 50};
  ASSERT_EQ(ES_edit_point(high, raised), 0);
  UPDATE_do_update();
  EXPECT_DOUBLE_EQ(FeatureValue(Record(feature)), 50.0);
  char* name = nullptr;
  tag_t so = 0;
  ASSERT_EQ(JAX_MEASURE_DISTANCE_create_embedded_object(d, &name, &so), 0);
  ASSERT_NE(so, 0u);
  EXPECT_TRUE(SCALAR_is_distance_so(so));
  ASSERT_NE(name, nullptr);
  // Compares the first seven characters only, so whatever follows "Measure" in the name is left
  // open.
  EXPECT_EQ(std::strncmp(name, "Measure", 7), 0);
  SM_free(name);
  // A record without its second object makes no feature and no error.
  d->object[1] = 0;
  // feature still holds the tag of the first feature here, so the 0 expected next shows that the
  // call clears its output even when it makes nothing.
  EXPECT_EQ(JAX_MEASURE_DISTANCE_create_feature(d, &feature), 0);
  EXPECT_EQ(feature, 0u);
  JAX_GENERIC_MEASURE_dispose(d);
}

TEST_F(MeasureAutomation, AngleAndLengthRecords) {
  // Two adjacent faces of the block, perpendicular to each other, hence the 90 degrees.
  const tag_t top = Solid(block.kernel.face("top"), RM_solid_face), front = Solid(block.kernel.face("front"), RM_solid_face);
  DLOG__ja_data_t* d = nullptr;
  ASSERT_EQ(X22JA_MEASURE_MANAGER_new_angle(part, 0, top, JA_MEASURE_MANAGER_endpoint_None, front, JA_MEASURE_MANAGER_endpoint_None, true, false, &d), 0);
  tag_t feature = 0;
  ASSERT_EQ(JAX_MEASURE_ANGLE_create_feature(d, &feature), 0);
  EXPECT_NEAR(FeatureValue(Record(feature)), 90.0, 1e-9);
  JAX_GENERIC_MEASURE_dispose(d);

  const fixtures::KernelBody c = fixtures::make_cylinder(10, 30);
  const tag_t arc1 = Solid(c.edge("top circle"), RM_solid_edge), arc2 = Solid(c.edge("bottom circle"), RM_solid_edge);
  // The manager accepts the two circular edges and makes a record; the refusal comes later, when a
  // feature is asked for.
  ASSERT_EQ(X22JA_MEASURE_MANAGER_new_angle(part, 0, arc1, JA_MEASURE_MANAGER_endpoint_None, arc2, JA_MEASURE_MANAGER_endpoint_None, true, false, &d), 0);
  EXPECT_EQ(JAX_MEASURE_ANGLE_create_feature(d, &feature), JAX_MEASURE_ERR_not_angle) << "arcs fail the strict check";
  JAX_GENERIC_MEASURE_dispose(d);

  // The edges are 100 and 60 long and share a corner, which gives the 160 expected of the feature.
  const tag_t edges[2] = {Solid(block.kernel.edge("top front"), RM_solid_edge),
                          Solid(block.kernel.edge("top left"), RM_solid_edge)};
  ASSERT_EQ(XJA_MEASURE_MANAGER_new_length(part, 0, 2, edges, &d), 0);
  ASSERT_EQ(JAX_MEASURE_LENGTH_create_feature(d, &feature), 0);
  EXPECT_NEAR(FeatureValue(Record(feature)), 160.0, 1e-6);
  JAX_GENERIC_MEASURE_dispose(d);
}

}  // namespace
