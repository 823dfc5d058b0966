// The body measurement: five expressions, the centroid point it owns and
// moves, its asks and the occurrence refusal.

#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "measure/measure_body.h"
#include "measure_fixture.h"
#include "shapes/measure_so.h"
#include "visual/display.h"
#include "vorn/MASS_PROPERTY_FEATURE_PARMS.h"

namespace {

using measuretest::MeasurePart;
using Vorn::FEATURE_RECORD;

// Adds the clearing of registered occurrences. They are dropped after each test, so that a tag
// registered by one test is not taken for an occurrence in the next.
class BodyMeasurement : public MeasurePart {
 protected:
  void TearDown() override {
    OCC_TEST_clear_occurrences();
    MeasurePart::TearDown();
  }
};

// The expected values follow from the 100 x 60 x 40 block. The surface is 2 * (6000 + 4000 + 2400)
// = 24800, the volume 240000, and the centroid lies at half of each side: 50, 30, 20.
TEST_F(BodyMeasurement, VolumeAreaAndTheCentroidPoint) {
  const tag_t bodies[1] = {block.body_entity};
  const tag_t units[5] = {0, 0, 0, 0, 0};
  // Gives the first value; the language sets the other ten to 0.
  const double accuracy[11] = {0.99};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_mass_property_frec(1, bodies, nullptr, 0, 1, accuracy, units, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  ASSERT_TRUE(MEASURE_is_mass_property_frec(record));
  EXPECT_NEAR(FeatureValue(record, 0), 24800.0, 1e-3) << "surface area";
  EXPECT_NEAR(FeatureValue(record, 1), 240000.0, 1e-3) << "volume";
  auto* p = Vorn::OM::ObjectAs<Vorn::MASS_PROPERTY_FEATURE_PARMS>(FREC_ask_parms_of_frec(record));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->centroid, 0u) << "the first update makes the point";
  double c[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(p->centroid, c), 0);
  EXPECT_NEAR(c[0], 50.0, 1e-6);
  EXPECT_NEAR(c[1], 30.0, 1e-6);
  EXPECT_NEAR(c[2], 20.0, 1e-6);
  char* name = nullptr;
  // Index 4 is the last of the five expressions, as they count from 0.
  p->ask_exp_name(4, &name);
  EXPECT_STREQ(name, "Body.weight");
  SM_free(name);
  int n = 0;
  // The call allocates all three arrays and the caller frees them.
  tag_t *asked = nullptr, *xforms = nullptr, *units_out = nullptr;
  ASSERT_EQ(MEASURE_ask_mass_property_frec_objects(record, &n, &asked, &xforms, &units_out), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(asked[0], block.body_entity);
  SM_free(asked);
  SM_free(xforms);
  SM_free(units_out);
  // The point leads back to the feature and is listed among its children, which is what ties its
  // life to the record.
  EXPECT_EQ(MASS_property_ask_frec_of_eid(p->centroid), record);
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(record, &children), 0);
  EXPECT_TRUE(OM_is_member_of_set(children, p->centroid));
  OM_delete_object(children);
  // Copied out first: p belongs to the record being deleted and must not be read after that.
  const tag_t point = p->centroid;
  ASSERT_EQ(FMI_invoke_delete(record), 0);
  // The point is logged for deletion together with its feature.
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(point));
}

// One occurrence beside a valid body is enough to refuse the whole call, and no feature stays
// behind.
TEST_F(BodyMeasurement, AnOccurrenceAmongTheBodiesIsRefused) {
  // A plain point stands in for the occurrence; registering its tag with an identity transform is
  // what makes it count as one.
  const tag_t occ = Point(1, 1, 1);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(OCC_TEST_register_occurrence(occ, identity));
  const tag_t bodies[2] = {block.body_entity, occ};
  const tag_t units[5] = {0, 0, 0, 0, 0};
  // Not 0 to begin with, so the check below shows that a refusal clears the output.
  tag_t eid = 7;
  EXPECT_EQ(MEASURE_create_mass_property_frec(2, bodies, nullptr, 0, 1, nullptr, units, &eid), MEASURE_ERR_occurrence);
  EXPECT_EQ(eid, 0u);
  EXPECT_EQ(FeatureCount(), 0);
}

TEST_F(BodyMeasurement, CopyCheckAndHighlight) {
  const tag_t bodies[1] = {block.body_entity};
  const tag_t units[5] = {0, 0, 0, 0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_mass_property_frec(1, bodies, nullptr, 0, 1, nullptr, units, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  // Reads the parameters afresh from the given record, as the source and the copy each have their
  // own.
  auto parms = [](FEATURE_RECORD* r) {
    return Vorn::OM::ObjectAs<Vorn::MASS_PROPERTY_FEATURE_PARMS>(FREC_ask_parms_of_frec(r));
  };
  const tag_t centroid = parms(record)->centroid;
  ASSERT_NE(centroid, 0u);

  // The copy gets a point of its own at the same place; the source keeps its.
  FEATURE_RECORD* copy = nullptr;
  {
    // The block ends the life of the closure before the copy is looked at, so whatever its
    // destructor does is already done.
    Vorn::CMCP_closure closure;
    ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(parms(record)->centroid, centroid);
  const tag_t copied = parms(copy)->centroid;
  ASSERT_NE(copied, 0u);
  EXPECT_NE(copied, centroid);
  double a[3], b[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(centroid, a), 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(copied, b), 0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);

  // Highlight: the body and the centroid point, and back.
  ASSERT_EQ(FMI_invoke_highlight(record, true), 0);
  EXPECT_TRUE(DISP_TEST_is_highlighted(block.body_entity));
  EXPECT_TRUE(DISP_TEST_is_highlighted(centroid));
  ASSERT_EQ(FMI_invoke_highlight(record, false), 0);
  EXPECT_FALSE(DISP_TEST_is_highlighted(centroid));

  // A measured object without a density (a face, as a damaged file may hold).
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  // Guards the index n - 1 used below.
  ASSERT_GT(n, 0);
  tag_t face = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.face("top")), RM_solid_face, &face), 0);
  // Writes straight into the parameters of the last smart object, past the creators, to put a face
  // where the body was. The same record passed the check just before, so the answer 5 comes from
  // this change.
  OM_set_tag_elem(SO_ask_parms(sos[n - 1]), Vorn::SCALAR_parms::objectsAttId, 0, face);
  EXPECT_EQ(FMI_invoke_check(record, &control), 5);
  ASSERT_FALSE(control.messages.empty());
}

}  // namespace
