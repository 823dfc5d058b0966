// The measurement C interface: input codes, update options, occurrences,
// edits and their checks, and kernel failures during creation.

#include <functional>
#include <string>
#include <vector>

#include "document/so.h"
#include "document/update.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "kernel_faults.h"
#include "ledger/undo.h"
#include "measure_fixture.h"
#include "shapes/measure_so.h"

namespace {

using measuretest::MeasurePart;
using Vorn::FEATURE_RECORD;

class MeasureInterface : public MeasurePart {
 protected:
  void TearDown() override {
    // The occurrences are registered through OCC_TEST calls and not held by the fixture, so they
    // are cleared here, ahead of the base class's own teardown.
    OCC_TEST_clear_occurrences();
    MeasurePart::TearDown();
  }
  // A registered occurrence: a part occurrence when asked.
  tag_t Occurrence(bool part_occurrence) {
    const tag_t t = Point(1, 2, 3);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(OCC_TEST_register_occurrence(t, identity));
    OCC_TEST_set_part_occurrence(t, part_occurrence);
    return t;
  }
};

TEST_F(MeasureInterface, InputCodesComeBeforeAnythingIsMade) {
  const tag_t none[2] = {0, 0}, half[2] = {Face("top"), 0}, points[3] = {Point(0, 0, 0), 0, Point(1, 0, 0)};
  const tag_t occ = Occurrence(false);
  const tag_t withOcc[2] = {Face("top"), occ}, curves[2] = {Edge("top front"), 0}, occCurve[1] = {occ};
  const tag_t notCurve[1] = {Face("top")};
  const int plain[2] = {0, 0};
  // Taken after the input points, edges and faces are made, so that the count compared in the loop
  // covers the refused calls alone.
  const int marks = UNDO_WB_ask_mark_count();
  tag_t out = 99;
  // Each call is wrapped in a lambda so that it runs inside the loop, under its own trace and just
  // before the mark count is compared. The inputs differ in where the bad tag sits: second of two,
  // or in the middle of the three points. An occurrence does not give one code throughout: the
  // length creator answers with its curve code, while the angle, distance and face creators answer
  // with the occurrence code.
  struct Case {
    const char* what;
    std::function<int()> call;
    int code;
  } cases[] = {
      {"distance feature with a 0 object", [&] { return MEASURE_create_distance_feature(part, half, none, nullptr, &out); },
       MEASURE_ERR_distance_object},
      {"length with a 0 curve", [&] { return MEASURE_create_length_feature(part, 2, curves, nullptr, nullptr, &out); },
       MEASURE_ERR_list_object},
      {"length of a face", [&] { return MEASURE_create_length_feature(part, 1, notCurve, nullptr, nullptr, &out); },
       MEASURE_ERR_length_curves},
      {"length of an occurrence", [&] { return MEASURE_create_length_so(part, 1, occCurve, nullptr, &out); },
       MEASURE_ERR_length_curves},
      {"angle with a 0 object", [&] { return MEASURE_create_angle_feature(part, half, plain, none, 0, nullptr, &out); },
       MEASURE_ERR_angle_object},
      {"three-point angle with a 0 point", [&] { return MEASURE_create_angle_3_points_feature(part, points, 0, nullptr, &out); },
       MEASURE_ERR_angle_object},
      {"arc radius of nothing", [&] { return MEASURE_create_arc_radius_feature(part, 0, 0, nullptr, true, &out); },
       MEASURE_ERR_distance_object},
      {"angle with an occurrence", [&] { return MEASURE_create_angle_so(part, withOcc, plain, none, 0, &out); },
       MEASURE_ERR_occurrence},
      {"distance with an entity occurrence", [&] { return MEASURE_create_distance_so(part, withOcc, none, &out); },
       MEASURE_ERR_occurrence},
      {"maximum distance with an occurrence", [&] { return MEASURE_create_max_dist_so(part, withOcc, none, &out); },
       MEASURE_ERR_occurrence},
      {"face measurement with an occurrence",
       [&] {
         const tag_t units[2] = {0, 0};
         return MEASURE_create_area_property_frec(1, occCurve, nullptr, 0.99, units, &out);
       },
       MEASURE_ERR_occurrence},
      {"mass with a 0 body", [&] { return MEASURE_create_mass_property_so(part, 2, half, nullptr, 1, 0, 0, nullptr, false, nullptr, &out); },
       MEASURE_ERR_list_object},
      {"component sets with a 0 set", [&] { return MEASURE_create_dist_comp_sets_feature(part, half, nullptr, &out); },
       MEASURE_ERR_distance_object},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.code);
    // A refused call must not leave an undo mark behind. The count is compared after each case, so
    // the trace names the creator that left one.
    EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  }
  EXPECT_EQ(FeatureCount(), 0);
  int scalars = 0;
  // The cycle starts from 0 and hands back the next scalar in the same variable; it ends on a
  // non-zero code or when the tag comes back as 0. A scalar found here would be a leftover of a
  // creator that began its work before it checked its input.
  for (tag_t s = 0; ES_cycle_entities_by_type(part, SHAPES_type_scalar, &s) == 0 && s;) ++scalars;
  EXPECT_EQ(scalars, 0);
}

TEST_F(MeasureInterface, UpdateOptionsFollowTransformsAndOccurrences) {
  const tag_t none[2] = {0, 0};
  const tag_t pair[2] = {Face("top"), Face("bottom")};
  // A transform on one of the two objects is enough: with {0, tag} the option goes from 1 to 3.
  const tag_t xform[2] = {0, Point(9, 9, 9)};  // any non-zero tag stands for a transform
  const tag_t partOcc = Occurrence(true);
  // Used below with the same transform pair that gives option 3 for two faces. With a part
  // occurrence as the second object the option is 1 again, so the occurrence outweighs the
  // transform.
  const tag_t withPartOcc[2] = {Face("top"), partOcc};
  const tag_t curve[1] = {Edge("top front")};
  struct Case {
    const char* what;
    std::function<int(tag_t*)> create;
    int option;
  } cases[] = {
      {"distance in place", [&](tag_t* so) { return MEASURE_create_distance_so(part, pair, none, so); }, 1},
      {"distance under a transform", [&](tag_t* so) { return MEASURE_create_distance_so(part, pair, xform, so); }, 3},
      {"distance to a part occurrence",
       [&](tag_t* so) { return MEASURE_create_distance_so(part, withPartOcc, xform, so); }, 1},
      {"maximum distance in place", [&](tag_t* so) { return MEASURE_create_max_dist_so(part, pair, none, so); }, 1},
      {"length in place", [&](tag_t* so) { return MEASURE_create_length_so(part, 1, curve, none, so); }, 1},
      {"length of an empty list", [&](tag_t* so) { return MEASURE_create_length_so(part, 0, nullptr, nullptr, so); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t so = 0;
    // Fatal, because the option of a smart object that was not made cannot be asked. It ends the
    // whole test, so the cases after a failing one do not run.
    ASSERT_EQ(c.create(&so), 0);
    EXPECT_EQ(SO_ask_update_option(so), c.option);
  }
}

TEST_F(MeasureInterface, EditsCheckTheFeatureClassAndTheHistory) {
  const tag_t none[2] = {0, 0};
  const tag_t pair[2] = {Face("top"), Face("bottom")};
  tag_t distance = 0, maximum = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, pair, none, nullptr, &distance), 0);
  // Must come after the distance: the refused edit further down relies on this feature being the
  // newer of the two.
  ASSERT_EQ(MEASURE_create_max_dist_feature(part, pair, none, nullptr, &maximum), 0);
  // The class check is exact within the distance family: a minimum distance is refused by the edit
  // for maximum distances, even though the objects and transforms passed are valid for both.
  EXPECT_EQ(MEASURE_edit_max_dist_feature(Record(distance), pair, none), MEASURE_ERR_not_distance);
  EXPECT_EQ(MEASURE_edit_angle_feature(Record(distance), pair, nullptr, none, 0), MEASURE_ERR_not_angle);
  // A null record is answered with a code, and that code is the one for a missing object, not the
  // one for a wrong class.
  EXPECT_EQ(MEASURE_edit_distance_feature(nullptr, pair, none), MEASURE_ERR_distance_object);
  // A measurement feature is newer than the distance: the distance may not measure it.
  const tag_t newer[2] = {Face("top"), maximum};
  EXPECT_EQ(MEASURE_edit_distance_feature(Record(distance), newer, none), MEASURE_ERR_time_stamp);
  // Asks the parameters back after the three refusals. The second object is still the bottom face,
  // so the time stamp is checked before the new objects are stored.
  tag_t asked[2], xforms[2];
  Vorn::UNIT_type* unit = nullptr;
  ASSERT_EQ(MEASURE_ask_distance_feature_parms(Record(distance), asked, xforms, &unit), 0);
  EXPECT_EQ(asked[1], Face("bottom")) << "a refused edit leaves the smart object";
  // An accepted edit.
  const tag_t front[2] = {Face("back"), Face("front")};
  ASSERT_EQ(MEASURE_edit_distance_feature(Record(distance), front, none), 0);
  UPDATE_do_update();
  EXPECT_DOUBLE_EQ(FeatureValue(Record(distance)), 60.0);
  // Asks of the wrong class, and of a feature without smart object.
  int count = 7;
  Vorn::PoolArray<tag_t> curves, transforms;
  EXPECT_EQ(MEASURE_ask_length_feature_parms(Record(distance), &count, curves.out(), transforms.out(), &unit),
            MEASURE_ERR_not_length);
  tag_t points[3];
  int option = 0;
  EXPECT_EQ(MEASURE_ask_angle_3_points_parms(Record(distance), points, &option, &unit), MEASURE_ERR_not_angle);
}

TEST_F(MeasureInterface, AskingALengthFeatureWithoutSmartObjectGivesEmptyOutputs) {
  const tag_t curve[1] = {Edge("top front")};
  tag_t eid = 0;
  Vorn::UNIT_type* mm = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length);
  ASSERT_EQ(MEASURE_create_length_feature(part, 1, curve, nullptr, mm, &eid), 0);
  FEATURE_RECORD* record = Record(eid);
  auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_FEATURE_PARMS>(FREC_ask_parms_of_frec(record));
  // Takes the expressions away from the feature's parameters, which leaves the ask no smart object
  // to read. The feature itself stays, and the ask must still succeed.
  p->set_exps(0, nullptr);
  // The count and the unit start with non-empty values, so the 0 and the null expected below prove
  // that the ask writes its outputs and does not just return early.
  int count = 5;
  tag_t* curves = nullptr;
  tag_t* transforms = nullptr;
  Vorn::UNIT_type* unit = mm;
  ASSERT_EQ(MEASURE_ask_length_feature_parms(record, &count, &curves, &transforms, &unit), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(transforms, nullptr);
  EXPECT_EQ(unit, nullptr);
}

TEST_F(MeasureInterface, KernelFailuresOfEveryCreatorLeaveThePartAsItWas) {
  const tag_t none[2] = {0, 0};
  const tag_t pair[2] = {Face("top"), Face("bottom")};
  const tag_t topFront[2] = {Face("top"), Face("front")};
  const tag_t curve[1] = {Edge("top front")};
  const tag_t top[1] = {Face("top")};
  const int plain[2] = {0, 0};
  // One creator for each kind of measurement, all with valid inputs: without an injected kernel
  // failure each of them must succeed, which the counting run below checks first.
  struct Case {
    const char* what;
    std::function<int(tag_t*)> create;
  } cases[] = {
      {"distance", [&](tag_t* f) { return MEASURE_create_distance_feature(part, pair, none, nullptr, f); }},
      {"maximum distance", [&](tag_t* f) { return MEASURE_create_max_dist_feature(part, pair, none, nullptr, f); }},
      {"length", [&](tag_t* f) { return MEASURE_create_length_feature(part, 1, curve, nullptr, nullptr, f); }},
      {"angle", [&](tag_t* f) { return MEASURE_create_angle_feature(part, topFront, plain, none, 0, nullptr, f); }},
      {"face", [&](tag_t* f) {
         const tag_t units[2] = {0, 0};
         return MEASURE_create_area_property_frec(1, top, nullptr, 0.99, units, f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int marks = UNDO_WB_ask_mark_count();
    // Shared by the counting run and the failing runs, so that both go through the same kernel
    // calls. It returns the code together with the record, as the fixture helper expects, and
    // starts from a fresh eid each time.
    const auto create = [&] {
      tag_t eid = 0;
      const int code = c.create(&eid);
      return fixtures::Creation{code, Record(eid)};
    };
    // A run without failures, to learn how many kernel calls the creation makes. The feature is
    // deleted again within the counted block, so the failing runs begin with no feature left over
    // from it.
    const long calls = fixtures::count_kernel_calls([&] {
      const fixtures::Creation made = create();
      ASSERT_EQ(made.code, 0);
      CM_delete_frec(made.feature);
      UPDATE_do_delete_no_update();
    });
    // With no kernel call counted there would be nothing to make fail, and the check below would
    // have no case to run on.
    ASSERT_GT(calls, 0);
    // The result must be above 0, so at least one injected failure has to have taken effect. The
    // feature count is passed as a function because it has to be asked again during the runs.
    EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return FeatureCount(); }), 0);
    // Compared with the count from before the counting run, so it covers the successful creation,
    // its deletion and the failed creations together.
    EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  }
}

}  // namespace
