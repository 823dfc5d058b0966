// Measurement features: the records the creators make, their names,
// expressions and parents, feedback settings, the extraction answers, the
// update that carries a moved object into the feature's expression, undo
// and a part file read back.

#include <cmath>
#include <string>

#include "document/so.h"
#include "document/update.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "measure_fixture.h"
#include "shapes/measure_so.h"

namespace {

using measuretest::MeasurePart;
using Vorn::FEATURE_RECORD;

class MeasureFeatures : public MeasurePart {};

// Follows one feature all the way: from the record to its smart object and expression, out to the
// measured faces, and from the expression back to the record. The value 40 is the height of the
// block.
TEST_F(MeasureFeatures, DistanceFeatureHoldsOneExpressionReadingItsSmartObject) {
  const tag_t objects[2] = {Face("top"), Face("bottom")}, none[2] = {0, 0};
  // Asked for once and compared as a pointer later, since the feature must hand back the very unit
  // object it was given.
  Vorn::UNIT_type* mm = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length);
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, mm, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(MEASURE_is_measure_frec(record));
  EXPECT_TRUE(MEASURE_is_distance_frec(record));
  EXPECT_FALSE(MEASURE_is_angle_frec(record));
  EXPECT_DOUBLE_EQ(FeatureValue(record), 40.0);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "DISTANCE MEASUREMENT");
  SM_free(name);
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  ASSERT_EQ(MEASURE__ask_so_of_frec(record, &n, sos.out()), 0);
  // Fatal, because sos[0] is read right after it.
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(SCALAR_is_distance_so(sos[0]));
  EXPECT_DOUBLE_EQ(SoValue(sos[0]), 40.0);
  // Here the caller supplies room for two of each, so nothing has to be freed.
  tag_t asked[2], xforms[2];
  Vorn::UNIT_type* unit = nullptr;
  ASSERT_EQ(MEASURE_ask_distance_feature_parms(record, asked, xforms, &unit), 0);
  EXPECT_EQ(asked[0], objects[0]);
  EXPECT_EQ(asked[1], objects[1]);
  EXPECT_EQ(unit, mm);
  // Parents: the smart object and what it measures.
  Vorn::OM::Set* parents = OM_create_tag_set();
  // The caller makes the set, the call adds to it, and the caller deletes it.
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents, sos[0]));
  EXPECT_TRUE(OM_is_member_of_set(parents, objects[0]));
  OM_delete_object(parents);
  // The expression leads back to its feature.
  int e = 0;
  Vorn::PoolArray<Vorn::EXP_expression*> exps;
  MEASURE_ask_exps_of_frec(record, &e, exps.out());
  ASSERT_EQ(e, 1);
  EXPECT_EQ(MEASURE_ask_measure_frec_of_exp(exps[0]), record);
  EXPECT_EQ(MEASURE_ask_frec_of_measure_exp(exps[0]), record);
}

// Makes one feature of each of nine kinds and checks them all in one loop. The result codes are
// stored and not asserted on the spot, so that a failure is reported under the type name of its
// row.
TEST_F(MeasureFeatures, EveryKindGivesItsTypeNameAndValue) {
  const tag_t none[2] = {0, 0};
  const tag_t topBottom[2] = {Face("top"), Face("bottom")}, topFront[2] = {Face("top"), Face("front")};
  const tag_t corners[2] = {Point(0, 0, 0), Point(100, 60, 40)};
  const tag_t points[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  const tag_t help[2] = {Point(50, 30, 45), Point(50, 30, -5)};
  // This edge runs along x and is 100 long, which is the length expected below.
  const tag_t edge[1] = {Edge("top front")};
  const int plain[2] = {0, 0};
  tag_t vertical = 0;
  // A line from the origin straight up in z; it gives the direction for the projected distance.
  const double ends[6] = {0, 0, 0, 0, 0, 1};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &vertical), 0);
  struct Case {
    const char* type;
    int code;
    tag_t eid;
    double value;
  };
  Case cases[9] = {};
  // The row is filled first and the call made second. The other way round, the zeros in the row
  // would wipe out the code and the eid that the call had just given. The rows below keep the same
  // order.
  cases[0] = {"LENGTH MEASUREMENT", 0, 0, 100.0};
  cases[0].code = MEASURE_create_length_feature(part, 1, edge, nullptr, nullptr, &cases[0].eid);
  // The point of the top face farthest from the corner at the origin is (100, 60, 40), so the
  // value is the diagonal of the block, the root of 15200 or about 123.29.
  cases[1] = {"MAX_DISTANCE MEASUREMENT", 0, 0, std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40)};
  const tag_t cornerToBody[2] = {corners[0], Face("top")};
  cases[1].code = MEASURE_create_max_dist_feature(part, cornerToBody, none, nullptr, &cases[1].eid);
  // The top and front faces of a block stand at right angles.
  cases[2] = {"ANGLE MEASUREMENT", 0, 0, 90.0};
  cases[2].code = MEASURE_create_angle_feature(part, topFront, plain, none, 0, nullptr, &cases[2].eid);
  // The base runs along x and the protractor end is at (100, 60, 0), so the inner angle is atan(60
  // / 100), about 30.964 degrees. Option 1 asks for the other way round: 360 - 30.964 = 329.036.
  cases[3] = {"3_POINT_ANGLE MEASUREMENT", 0, 0, 329.0362434679265};
  cases[3].code = MEASURE_create_angle_3_points_feature(part, points, 1, nullptr, &cases[3].eid);
  cases[4] = {"LOCAL_DISTANCE MEASUREMENT", 0, 0, 40.0};
  cases[4].code = MEASURE_create_local_dist_feature(part, topBottom, none, help, nullptr, &cases[4].eid);
  cases[5] = {"PROJ_DISTANCE MEASUREMENT", 0, 0, 40.0};
  cases[5].code = MEASURE_create_projected_dist_feature(part, topBottom, none, vertical, 0, nullptr, &cases[5].eid);
  cases[6] = {"DISTANCE MEASUREMENT", 0, 0, std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40)};
  cases[6].code = MEASURE_create_distance_feature(part, corners, none, nullptr, &cases[6].eid);
  // The radius the cylinder below is made with.
  cases[7] = {"ARC_RADIUS MEASUREMENT", 0, 0, 10.0};
  const fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 30));
  cases[7].code = MEASURE_create_arc_radius_feature(part, cylinder.face("side")->GetTag(), 0, nullptr, true, &cases[7].eid);
  cases[8] = {"DISTANCE COMP SETS MEASUREMENT", 0, 0, 0.0};
  const tag_t bodies[2] = {block.body_entity, cylinder.body_entity};
  cases[8].code = MEASURE_create_dist_comp_sets_feature(part, bodies, nullptr, &cases[8].eid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(c.code, 0);
    FEATURE_RECORD* record = Record(c.eid);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(FREC_ask_type(record), c.type);
    char* name = nullptr;
    ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
    EXPECT_STREQ(name, c.type);
    SM_free(name);
    // The tolerance grows with the value: 1e-6 for an expected 0 and about 3.3e-4 for 329.
    EXPECT_NEAR(FeatureValue(record), c.value, 1e-6 * (1.0 + c.value));
  }
  EXPECT_TRUE(MEASURE_is_distance_frec(Record(cases[1].eid))) << "a maximum distance feature is a distance feature";
  EXPECT_TRUE(MEASURE_is_distance_frec(Record(cases[4].eid)));
  EXPECT_TRUE(MEASURE_is_distance_frec(Record(cases[5].eid)));
  EXPECT_FALSE(MEASURE_is_distance_frec(Record(cases[3].eid)));
  // One feature for each row; none of the creators leaves a second one.
  EXPECT_EQ(FeatureCount(), 9);
}

// The top face is 100 x 60, with an area of 6000 and a perimeter of 320. After the edit the front
// face, 100 x 40, gives 4000 and 280. The area comes first in both the values and the names.
TEST_F(MeasureFeatures, FaceMeasurementNamesItsTwoExpressions) {
  const tag_t top[1] = {Face("top")};
  const tag_t units[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_area_property_frec(1, top, nullptr, 0.99, units, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(FeatureValue(record, 0), 6000.0, 1e-6);
  EXPECT_NEAR(FeatureValue(record, 1), 320.0, 1e-6);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, OM_ask_object_class(FREC_ask_parms_of_frec(record)), &exps, &names, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "Face.area");
  EXPECT_STREQ(names[1], "Face.perimeter");
  // Each name is freed and then the array that held them. For the expressions just the array is
  // freed, as they still belong to the feature.
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  int count = 0;
  Vorn::PoolArray<tag_t> faces, xforms, asked;
  double accuracy = 0.0;
  ASSERT_EQ(MEASURE_ask_area_property_frec_objects(record, &count, faces.out(), xforms.out(), &accuracy, asked.out()), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(faces[0], top[0]);
  EXPECT_DOUBLE_EQ(accuracy, 0.99);
  // The edit: both smart objects take the new face.
  const tag_t front[1] = {Face("front")};
  ASSERT_EQ(MEASURE_edit_area_property_frec(record, 1, front, nullptr, 0.99), 0);
  // The edit changes what the smart objects measure; the expressions are read after the update
  // that carries the new values to them.
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(record, 0), 4000.0, 1e-6);
  EXPECT_NEAR(FeatureValue(record, 1), 280.0, 1e-6);
}

// The two locations are easy to swap: the calls take the leader before the dimension, while the
// parameters store the dimension first. All the numbers differ, so a mix-up shows in the checks.
TEST_F(MeasureFeatures, FeedbackAttributesKeepTheirArgumentOrder) {
  const tag_t objects[2] = {Point(0, 0, 0), Point(0, 0, 10)}, none[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_FEATURE_PARMS>(FREC_ask_parms_of_frec(record));
  ASSERT_NE(p, nullptr);
  // Records what the parameters send to the display. The position is kept and the calls are
  // counted over all three setters, so the count also shows when nothing was sent.
  struct Context : Vorn::Display::IVisualTagPositioningContext {
    double position[3] = {0, 0, 0};
    int calls = 0;
    void SetPosition(const double v[3]) override {
      for (int i = 0; i < 3; ++i) position[i] = v[i];
      ++calls;
    }
    void SetNormal(const double*) override { ++calls; }
    void SetUp(const double*) override { ++calls; }
  } context;
  EXPECT_FALSE(p->AskVisualTagPositioning(context)) << "no annotation until a box colour is set";
  EXPECT_EQ(context.calls, 0);
  double leader[3] = {1, 2, 3}, dimension[3] = {4, 5, 6};
  ASSERT_EQ(MEASURE_set_feedback_attributes(record, leader, dimension, 2.5, 1, 7, 8, 9), 0);
  double l[3], d[3], size = 0;
  int style = 0, box = 0, text = 0, line = 0;
  ASSERT_EQ(MEASURE_ask_feedback_attributes(record, l, d, &size, &style, &box, &text, &line), 0);
  EXPECT_EQ(l[2], 3.0);
  EXPECT_EQ(d[0], 4.0);
  EXPECT_EQ(p->dimension_location[1], 5.0) << "stored dimension first";
  EXPECT_EQ(size, 2.5);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(box, 7);
  EXPECT_EQ(text, 8);
  EXPECT_EQ(line, 9);
  EXPECT_TRUE(p->AskVisualTagPositioning(context));
  // This is the z of the dimension location (4, 5, 6), not the 3 of the leader: the annotation
  // stands at the dimension.
  EXPECT_EQ(context.position[2], 6.0);
  EXPECT_EQ(context.calls, 3);
  EXPECT_FALSE(p->is_extract_dumb());
  EXPECT_FALSE(p->is_extraction());
  EXPECT_EQ(p->is_delayable(false), Vorn::UpdateDelayedResult_Delayable);
  // The argument alone changes the answer here; the feature is the same in both calls.
  EXPECT_EQ(p->is_delayable(true), Vorn::UpdateDelayedResult_NotDelayable);
}

// A point is moved from z = 40 to z = 50 and the expression must follow after an update. The
// feature is then made dumb, which cuts the distance off from its points.
TEST_F(MeasureFeatures, AMovedObjectReachesTheFeatureExpressionAtTheUpdate) {
  const tag_t objects[2] = {Point(0, 0, 0), Point(0, 0, 40)}, none[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  EXPECT_DOUBLE_EQ(FeatureValue(record), 40.0);
  const double raised[3] = {0, 0, 50};
  // Changes just the point; the update below brings the feature into line with it.
  ASSERT_EQ(ES_edit_point(objects[1], raised), 0);
  UPDATE_do_update();
  EXPECT_DOUBLE_EQ(FeatureValue(record), 50.0);
  // Made dumb, the distance has no objects and keeps its last value.
  auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_FEATURE_PARMS>(FREC_ask_parms_of_frec(record));
  p->make_extract_dumb();
  EXPECT_TRUE(p->is_extract_dumb());
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(SO_ask_update_option(sos[0]), 3);
  // The value kept is the one after the move, 50, not the 40 it was created with.
  EXPECT_DOUBLE_EQ(SoValue(sos[0]), 50.0);
}

// Undoing to a mark set before the creation must remove the feature and the smart object under it,
// leaving nothing of the creation in the part.
TEST_F(MeasureFeatures, UndoTakesACreationAwayWhole) {
  const tag_t objects[2] = {Face("top"), Face("bottom")}, none[2] = {0, 0};
  // Counted before the test sets its own mark, so marks + 1 after the creation accounts for that
  // one mark alone.
  const int marks = UNDO_WB_ask_mark_count();
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "test", nullptr);
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks + 1) << "the creation leaves no mark of its own";
  EXPECT_EQ(FeatureCount(), 1);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "test"), 0);
  // The mark is still there after the undo and has to be deleted by itself.
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "test"), 0);
  EXPECT_EQ(FeatureCount(), 0);
  int scalars = 0;
  // Starts from 0 and gets the next scalar on each turn; the loop ends when the tag comes back as
  // 0 or the call fails. Counting scalars shows that the smart object has gone too, which the
  // feature count cannot tell.
  for (tag_t s = 0; ES_cycle_entities_by_type(part, SHAPES_type_scalar, &s) == 0 && s;) ++scalars;
  EXPECT_EQ(scalars, 0);
}

// The sound feature is checked first and gives 0, so the later 5 is due to the missing
// expressions.
TEST_F(MeasureFeatures, CheckReportsAMeasurementWithoutExpressions) {
  const tag_t objects[2] = {Point(0, 0, 0), Point(0, 0, 10)}, none[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);
  auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_FEATURE_PARMS>(FREC_ask_parms_of_frec(record));
  // Empties the list of expressions directly in the parameters, leaving the rest of the feature as
  // it was.
  p->set_exps(0, nullptr);
  EXPECT_EQ(FMI_invoke_check(record, &control), 5);
  // Fatal, because back() may not be called on an empty container.
  ASSERT_FALSE(control.messages.empty());
  EXPECT_NE(control.messages.back().text.find("has no expression"), std::string::npos);
}

}  // namespace
