// The measure data record, the generic measure's unit services and the
// measure manager's object checks.

#include <cmath>
#include <string>

#include "automation/MeasureManager_Interface.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "../features/measure_fixture.h"
#include "measure/measure_data.h"
#include "measure/measure_manager.h"
#include "measure/measure_units.h"
#include "presets/presets.h"
#include "shapes/xform.h"

namespace {

using measuretest::MeasurePart;

class MeasureData : public MeasurePart {};

TEST_F(MeasureData, AFreshRecordHoldsTheInitialValues) {
  auto* d = static_cast<DLOG__ja_data_t*>(SM_alloc_persistent(sizeof(DLOG__ja_data_t)));
  // Fills the record with a non-zero pattern, so that each 0 and null expected below must have
  // been written by the initialisation and cannot come from memory that happened to be clear.
  std::memset(d, 0x5a, sizeof *d);
  JAUTL_MEASURE_MANAGER_init_measure_data(d, part);
  EXPECT_EQ(d->type, 0);
  EXPECT_EQ(d->form, 0);
  EXPECT_EQ(d->mode, 1);
  EXPECT_EQ(d->part, part);
  EXPECT_EQ(d->object_list, nullptr);
  EXPECT_EQ(d->n_objects, 0);
  EXPECT_EQ(d->point[2][2], 0.0);
  EXPECT_EQ(d->face_accuracy, 0.99);
  EXPECT_EQ(d->mass_accuracy, 0.99);
  EXPECT_EQ(d->tolerance[0], 1.0);
  EXPECT_EQ(d->tolerance[1], 1.0);
  EXPECT_EQ(d->tolerance[10], 0.0);
  EXPECT_EQ(d->accuracy_mode, 1);
  EXPECT_EQ(d->analysis_unit, 2) << "GramMillimeter in a metric part";
  EXPECT_TRUE(d->exact);
  JA_GENERIC_MEASURE_type type = JA_GENERIC_MEASURE_RoutingPathLength;
  ASSERT_EQ(JAX_GENERIC_MEASURE_get_measurement_type(d, &type), 0);
  EXPECT_EQ(type, 0);
  // Gives the record a list of its own, so that dispose has more than the bare record to deal
  // with. The test frees neither of them itself and does not touch d after the call.
  d->object_list = static_cast<tag_t*>(SM_alloc_persistent(2 * sizeof(tag_t)));
  d->n_objects = 2;
  EXPECT_EQ(JAX_GENERIC_MEASURE_dispose(d), 0);

  tag_t inches = 0;
  ASSERT_EQ(PART_create("inch part", PART_units_inches, &inches), 0);
  // Makes the inch part the work part for the second record. It is set back at the end, since the
  // fixture's part is the one the rest of the test works in.
  ASSERT_EQ(CONTEXT_set_work_part(inches), 0);
  // This record lives on the stack and is not disposed. Its object list is null after the
  // initialisation, so it holds no list to give back.
  DLOG__ja_data_t e;
  JAUTL_MEASURE_MANAGER_init_measure_data(&e, inches);
  EXPECT_EQ(e.analysis_unit, 0) << "PoundInch otherwise";
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

TEST_F(MeasureData, UnitsTransformsAndTheListingFormat) {
  const tag_t degrees = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_angle);
  const tag_t mm = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  ASSERT_NE(mm, 0u);
  // With the angle flag set, a source unit of 0 stands for radians: pi gives 180, and 0.5 gives
  // 0.5 * 180 / pi = 28.6478897565.
  EXPECT_NEAR(JAUTL_GENERIC_MEASURE_convert_units(true, 0, degrees, M_PI), 180.0, 1e-12);
  EXPECT_NEAR(JAUTL_GENERIC_MEASURE_convert_units(true, 0, degrees, 0.5), 28.6478897565, 1e-9);
  // Equal units hand the value back untouched, which is why this is an exact comparison and not a
  // near one. The number stays 3.14159..., although the unit is degrees.
  EXPECT_EQ(JAUTL_GENERIC_MEASURE_convert_units(true, degrees, degrees, M_PI), M_PI);
  EXPECT_EQ(JAUTL_GENERIC_MEASURE_convert_units(false, mm, mm, 12.5), 12.5);
  tag_t inches = 0;
  ASSERT_EQ(PART_create("inch part", PART_units_inches, &inches), 0);
  // The calculation unit is asked by measure alone, without a part, so it follows the work part.
  // The switch is needed to get inches, and it is undone before the conversion: 25.4 mm gives 1
  // inch.
  ASSERT_EQ(CONTEXT_set_work_part(inches), 0);
  const tag_t inch = JAUTL_GENERIC_MEASURE_ask_calculation_unit(UNIT_MEASURE_length);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_NE(inch, 0u);
  EXPECT_NEAR(JAUTL_GENERIC_MEASURE_convert_units(false, mm, inch, 25.4), 1.0, 1e-12);

  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // The first two transforms are separate objects with equal contents, the third has its origin
  // moved by 1 along x. The comparison therefore goes by matrix and not by tag. No transform
  // against the first one counts as different, although that one moves nothing.
  const tag_t a = XFORM_create_doubles(part, 0, o, x, y, 1.0);
  const tag_t b = XFORM_create_doubles(part, 0, o, x, y, 1.0);
  const double moved[3] = {1, 0, 0};
  const tag_t c = XFORM_create_doubles(part, 0, moved, x, y, 1.0);
  EXPECT_FALSE(JAUTL_GENERIC_MEASURE_xform_different(0, 0));
  EXPECT_TRUE(JAUTL_GENERIC_MEASURE_xform_different(0, a));
  EXPECT_FALSE(JAUTL_GENERIC_MEASURE_xform_different(a, b)) << "equal matrices";
  EXPECT_TRUE(JAUTL_GENERIC_MEASURE_xform_different(a, c));

  int precision = 0, width = 0;
  // With 1 as the first argument the 3 is not taken as the precision and the listing uses 9; with
  // 0 the given 4 is used. The width is the precision plus 5 in both cases: 14 and 9.
  FORMAT_set_precision_usage(1, 3);
  JAUTL_GENERIC_MEASURE_initialize_listing(&precision, &width);
  EXPECT_EQ(precision, 9);
  EXPECT_EQ(width, 14);
  FORMAT_set_precision_usage(0, 4);
  JAUTL_GENERIC_MEASURE_initialize_listing(&precision, &width);
  EXPECT_EQ(precision, 4);
  EXPECT_EQ(width, 9);
  // The format setting belongs to no object of this test and would outlive it, so it is not left
  // at 4.
  FORMAT_set_precision_usage(0, 6);
}

TEST_F(MeasureData, ObjectChecksNameTheFirstObjectRefused) {
  const tag_t p = Point(0, 0, 0), q = Point(1, 0, 0), r = Point(0, 1, 0);
  const tag_t face = Face("top");
  tag_t faceEntity = 0, edgeEntity = 0, circle = 0;
  // The checks want solid entities, whereas Face gives a reference. The entities are therefore
  // made directly from the kernel's faces and edges.
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.face("top")), RM_solid_face, &faceEntity), 0);
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.edge("top front")), RM_solid_edge, &edgeEntity), 0);
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(cylinder.edge("top circle")), RM_solid_edge, &circle), 0);
  // The calls run while the table is built, and the loop just compares the stored codes. The
  // number before the last flag selects the check: 0 for a minimum distance, 1 for a maximum, 2
  // for a radius, which needs no second object. The code tells which object was refused: 3520002
  // for the first, and for a missing second one 3520004, or 3520003 when the last flag is true.
  struct Case {
    const char* what;
    int code, expected;
  } cases[] = {
      {"two points", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, p, q, 0, false), 0},
      {"nothing first", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, 0, q, 0, false), 3520002},
      {"nothing second", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, p, 0, 0, false), 3520004},
      {"nothing second, local", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, p, 0, 0, true), 3520003},
      {"a reference is no entity", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, face, p, 1, false), 3520002},
      {"maximum to a face", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, faceEntity, p, 1, false), 0},
      {"radius of a circle", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, circle, 0, 2, false), 0},
      {"radius of a straight edge", JAUTL_MEASURE_MANAGER_distance_objects_ok(part, edgeEntity, 0, 2, false), 3520002},
      {"angle of face and edge", JAUTL_MEASURE_MANAGER_angle_objects_ok(part, faceEntity, edgeEntity, false, false), 0},
      {"angle of a circle, strict", JAUTL_MEASURE_MANAGER_angle_objects_ok(part, faceEntity, circle, false, false), 3520003},
      {"angle of a circle, lenient", JAUTL_MEASURE_MANAGER_angle_objects_ok(part, faceEntity, circle, true, false), 0},
      {"three points", JAUTL_MEASURE_MANAGER_point_objects_ok(part, p, q, r), 0},
      {"second end point a face", JAUTL_MEASURE_MANAGER_point_objects_ok(part, p, q, faceEntity), 3520004},
      {"first end point missing", JAUTL_MEASURE_MANAGER_point_objects_ok(part, p, 0, r), 3520003},
      {"a point is no direction", JAUTL_MEASURE_MANAGER_direction_ok(p), 3520004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, c.expected);
  }
  EXPECT_TRUE(JAUTL_MEASURE_MANAGER_is_linear(edgeEntity));
  EXPECT_TRUE(JAUTL_MEASURE_MANAGER_is_circular(circle));
  EXPECT_TRUE(JAUTL_MEASURE_MANAGER_is_a_face(faceEntity));
  EXPECT_FALSE(JAUTL_MEASURE_MANAGER_is_a_face(p));
  // One array serves both calls: with a count of 2 the point makes it invalid, with a count of 1
  // the point is not looked at and the face alone passes.
  const tag_t faces[2] = {faceEntity, p};
  EXPECT_FALSE(JAUTL_MEASURE_MANAGER_valid_face_array(part, 2, faces, true));
  EXPECT_TRUE(JAUTL_MEASURE_MANAGER_valid_face_array(part, 1, faces, true));
  tag_t *mapped = nullptr, *xforms = nullptr;
  // Neither object is an occurrence, so each maps to itself with a transform of 0. Both output
  // arrays belong to the caller, who frees them with SM_free.
  JAUTL_MEASURE_MANAGER_map_possible_occurrence(2, faces, false, &mapped, &xforms);
  EXPECT_EQ(mapped[1], p);
  EXPECT_EQ(xforms[0], 0u);
  SM_free(mapped);
  SM_free(xforms);
}

TEST_F(MeasureData, TheAnnotationCallbackIsHeld) {
  // Static, so that the lambda below can use it without a capture; a lambda with a capture would
  // not convert to a plain function pointer.
  static int calls = 0;
  EXPECT_FALSE(JAUTL_MEASURE_MANAGER_display_annotation(nullptr, true));
  // Adds 1 for on and 10 for off, so the total tells how often and with which flag it was called.
  // The final 10 means one call, with off: the call with a null record returned false and did not
  // reach the callback.
  JAUTL_MEASURE_MANAGER_init([](Vorn::FEATURE_RECORD*, bool on) { calls += on ? 1 : 10; });
  const tag_t objects[2] = {Point(0, 0, 0), Point(0, 0, 1)}, none[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  EXPECT_FALSE(JAUTL_MEASURE_MANAGER_display_annotation(nullptr, true));
  EXPECT_TRUE(JAUTL_MEASURE_MANAGER_display_annotation(Record(eid), false));
  EXPECT_EQ(calls, 10);
  // Takes the callback out again, so that it does not stand in for the display in tests that run
  // later.
  JAUTL_MEASURE_MANAGER_init(nullptr);
}

}  // namespace
