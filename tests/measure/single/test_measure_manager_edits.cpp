// The measure manager's edits of local, projected, true-angle, face and body
// measurements, by feature and by name, and the record of a body
// measurement.

#include <functional>
#include <string>

#include "automation/MeasureManager_Interface.h"
#include "../features/measure_fixture.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "measure/measure_body.h"
#include "measure/measure_data.h"
#include "measure/measure_manager_adapters.h"
#include "shapes/dirr.h"
#include "shapes/measure_so.h"

namespace {

using measuretest::MeasurePart;

// Measure features are created on the fixture's block, edited through the manager's entry points
// and then read back. An edit shows in the stored parameters at once, but the tests read a changed
// value only after UPDATE_do_update. NameOf turns a feature into the name that the by-name edits
// look up, so one feature can be edited both ways. Solid, SolidFace, Direction and Occurrence
// supply the inputs, the last of them as an object that the edits turn down. The expected codes
// separate a wrong measure, an unusable object, a lacking direction and an occurrence.
class MeasureManagerEdits : public MeasurePart {
 protected:
  // Occurrences are registered outside the part's own data by the test helper, so they are cleared
  // here, ahead of the base teardown, and do not reach the next test.
  void TearDown() override {
    OCC_TEST_clear_occurrences();
    MeasurePart::TearDown();
  }
  // A failed creation is recorded by EXPECT_EQ without stopping the test, and the caller then gets
  // the tag 0 that e started with.
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  tag_t SolidFace(const char* name) const { return Solid(block.kernel.face(name), RM_solid_face); }
  // The measure name of the feature's first smart object.
  static std::string NameOf(tag_t eid) {
    // The count starts at 0, so a feature without smart objects leads to the query on tag 0 below
    // instead of a read past the end of the array.
    int n = 0;
    Vorn::PoolArray<unsigned> sos;
    MEASURE__ask_so_of_frec(Record(eid), &n, sos.out());
    char* name = nullptr;
    EXPECT_EQ(MEASURE__ask_exp_name_of_measure_so(n > 0 ? sos[0] : 0, &name), 0);
    // The name is copied before SM_free gives its buffer back, and a null name becomes an empty
    // string, because std::string must not be built from null.
    std::string s = name ? name : "";
    SM_free(name);
    return s;
  }
  // A plain point is registered with an identity transform, which is enough to make it count as an
  // occurrence. Distance and angle edits answer it with 3520021, the face edit with 3520002.
  tag_t Occurrence() const {
    const tag_t occ = Point(5, 5, 5);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(OCC_TEST_register_occurrence(occ, identity));
    return occ;
  }
  tag_t Direction(double x, double y, double z) const {
    const double base[3] = {0, 0, 0}, d[3] = {x, y, z};
    return DIRR_create_doubles(part, 0, base, d);
  }
  // Two zero tags for the transforms argument of the create calls, so that neither object brings a
  // transform of its own.
  const tag_t none[2] = {0, 0};
};

TEST_F(MeasureManagerEdits, ProjectedAndLocalDistancesTakeTheirNewInputs) {
  const tag_t top = SolidFace("top"), bottom = SolidFace("bottom"), front = SolidFace("front"),
              back = SolidFace("back");
  const tag_t topBottom[2] = {top, bottom};
  tag_t projected = 0, local = 0;
  ASSERT_EQ(MEASURE_create_projected_dist_feature(part, topBottom, none, Direction(0, 0, 1), 0, nullptr, &projected), 0);
  // The help points lie 5 outside the faces, at z 45 over the top at 40 and at z -5 under the
  // bottom at 0.
  const tag_t help[2] = {Point(50, 30, 45), Point(50, 30, -5)};
  ASSERT_EQ(MEASURE_create_local_dist_feature(part, topBottom, none, help, nullptr, &local), 0);

  // This edit replaces the faces, the direction and the projection type together. The direction
  // has to turn with the faces: front and back lie 60 apart along y, while the old direction was
  // z.
  ASSERT_EQ(X9JA_MEASURE_MANAGER_edit_distance(part, projected, front, back, Direction(0, 1, 0),
                                               JA_MEASURE_MANAGER_projection_MaxClearance),
            0);
  tag_t objects[2], xforms[2], vector = 0;
  int type = -1;
  Vorn::UNIT_type* unit = nullptr;
  // The parameters are read before any update, which shows that the edit itself stores them. The
  // type was 0 at creation, so the 2 can only come from the edit.
  ASSERT_EQ(MEASURE_ask_projected_dist_feature_parms(Record(projected), objects, xforms, &vector, &type, &unit), 0);
  EXPECT_EQ(objects[0], front);
  EXPECT_EQ(type, 2);
  UPDATE_do_update();
  // Top to bottom gave 40, so 60 proves that the new faces are measured and not the old ones.
  EXPECT_NEAR(FeatureValue(Record(projected)), 60.0, 1e-6) << "front to back along y";

  // The start points again lie 5 outside their faces, at y -5 and y 65. That keeps the stored help
  // point distinguishable from a point on the back face, which would have y 60.
  const double s1[3] = {50, -5, 20}, s2[3] = {50, 65, 20};
  ASSERT_EQ(X7JA_MEASURE_MANAGER_edit_distance(part, local, front, s1, back, s2), 0);
  tag_t points[2];
  ASSERT_EQ(MEASURE_ask_local_dist_feature_parms(Record(local), objects, xforms, points, &unit), 0);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(points[1], at), 0);
  EXPECT_DOUBLE_EQ(at[1], 65.0) << "the second start point became the second help point";
  UPDATE_do_update();
  // The result is the 60 between the faces. The help points themselves are 70 apart, so they only
  // steer the measurement and are not its ends.
  EXPECT_NEAR(FeatureValue(Record(local)), 60.0, 1e-6);
}

TEST_F(MeasureManagerEdits, CodesOfTheEditsByName) {
  const tag_t top = SolidFace("top"), bottom = SolidFace("bottom");
  const tag_t topBottom[2] = {top, bottom}, help[2] = {Point(50, 30, 45), Point(50, 30, -5)};
  tag_t projected = 0, local = 0, distance = 0;
  const tag_t up = Direction(0, 0, 1);
  ASSERT_EQ(MEASURE_create_projected_dist_feature(part, topBottom, none, up, 0, nullptr, &projected), 0);
  ASSERT_EQ(MEASURE_create_local_dist_feature(part, topBottom, none, help, nullptr, &local), 0);
  ASSERT_EQ(MEASURE_create_distance_feature(part, topBottom, none, nullptr, &distance), 0);
  // The names are taken once and kept as strings, since the lambdas below capture them by
  // reference and pass their c_str() only when the loop runs.
  const std::string p = NameOf(projected), l = NameOf(local), d = NameOf(distance);
  const tag_t occ = Occurrence();
  const double s[3] = {0, 0, 0};
  // Each row holds a call that is made in the loop, not while the table is built. The refused
  // edits come first and the two accepted ones last, so every refusal is tried on features that
  // still have their first inputs. A row with several bad arguments fixes the order of the checks:
  // with objects and direction all 0, the projected edit answers 3520004 for the direction.
  struct Case {
    const char* what;
    std::function<int()> call;
    int code;
  } cases[] = {
      {"projected: no such name", [&] { return X13JA_MEASURE_MANAGER_edit_distance(part, "Nothing", top, bottom, up); },
       3520001},
      {"projected: a plain distance's name",
       [&] { return X13JA_MEASURE_MANAGER_edit_distance(part, d.c_str(), top, bottom, up); }, 3520001},
      {"projected: the direction is told before the objects",
       [&] { return X13JA_MEASURE_MANAGER_edit_distance(part, p.c_str(), 0, 0, 0); }, 3520004},
      {"projected: an occurrence after the checks",
       [&] { return X14JA_MEASURE_MANAGER_edit_distance(part, p.c_str(), occ, bottom, up, JA_MEASURE_MANAGER_projection_MinClearance); }, 3520021},
      {"projected by feature: the direction first",
       [&] { return X8JA_MEASURE_MANAGER_edit_distance(part, distance, top, bottom, 0); }, 3520004},
      {"projected by feature: not a projected distance",
       [&] { return X8JA_MEASURE_MANAGER_edit_distance(part, distance, top, bottom, up); }, 3520001},
      {"local: unusable objects answer the name's code",
       [&] { return X12JA_MEASURE_MANAGER_edit_distance(part, l.c_str(), 0, s, bottom, s); }, 3520001},
      {"local: an occurrence", [&] { return X12JA_MEASURE_MANAGER_edit_distance(part, l.c_str(), occ, s, bottom, s); },
       3520021},
      {"local by feature: a plain distance", [&] { return X7JA_MEASURE_MANAGER_edit_distance(part, distance, top, s, bottom, s); },
       3520001},
      {"local by name", [&] { return X12JA_MEASURE_MANAGER_edit_distance(part, l.c_str(), top, s, bottom, s); }, 0},
      {"projected by name", [&] { return X14JA_MEASURE_MANAGER_edit_distance(part, p.c_str(), top, bottom, up, JA_MEASURE_MANAGER_projection_MinClearance); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.code);
  }
}

TEST_F(MeasureManagerEdits, AngleEditsSetTheOuterAndTrueFlags) {
  const tag_t top = SolidFace("top"), front = SolidFace("front"), left = SolidFace("left");
  const tag_t topFront[2] = {top, front};
  const int plain[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_angle_feature(part, topFront, plain, none, 0, nullptr, &eid), 0);
  // The last two flags, false and true, are stored as option 3, where the feature was created with
  // 0. The second object changes from front to left in the same call.
  ASSERT_EQ(X25JA_MEASURE_MANAGER_edit_angle(part, eid, top, JA_MEASURE_MANAGER_endpoint_None, left, JA_MEASURE_MANAGER_endpoint_None, false, true), 0);
  tag_t objects[2], xforms[2];
  int qualifiers[2], option = -1;
  Vorn::UNIT_type* unit = nullptr;
  ASSERT_EQ(MEASURE_ask_angle_parms(Record(eid), objects, qualifiers, xforms, &option, &unit), 0);
  EXPECT_EQ(objects[1], left);
  EXPECT_EQ(option, 3) << "outer and true";

  const std::string name = NameOf(eid);
  // The occurrence is refused with its own code although the name is good. The next edit uses the
  // same name and succeeds, so the refusal leaves the feature editable.
  EXPECT_EQ(X27JA_MEASURE_MANAGER_edit_angle(part, name.c_str(), Occurrence(), JA_MEASURE_MANAGER_endpoint_None, front, JA_MEASURE_MANAGER_endpoint_None, true), 3520021);
  // With true as the first flag the angle is the inner one again, so top to front gives 90 and not
  // 270.
  ASSERT_EQ(X28JA_MEASURE_MANAGER_edit_angle(part, name.c_str(), top, JA_MEASURE_MANAGER_endpoint_None, front, JA_MEASURE_MANAGER_endpoint_None, true, true), 0);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(eid)), 90.0, 1e-9);

  // The angle is at the first point, between the directions to (100, 0, 0) and (100, 60, 0):
  // atan(60 / 100) is about 30.964 degrees.
  const tag_t pts[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  tag_t three = 0;
  ASSERT_EQ(MEASURE_create_angle_3_points_feature(part, pts, 0, nullptr, &three), 0);
  const std::string threeName = NameOf(three);
  EXPECT_EQ(X29JA_MEASURE_MANAGER_edit_angle(part, name.c_str(), pts[0], pts[1], pts[2], true), 3520001)
      << "a two-object angle's name";
  // The flag false selects the outer angle, so the value turns from 30.964 to 360 - 30.964 =
  // 329.036.
  EXPECT_EQ(X29JA_MEASURE_MANAGER_edit_angle(part, threeName.c_str(), pts[0], pts[1], pts[2], false), 0);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(three)), 329.0362434679265, 1e-6) << "the outer angle now";
}

TEST_F(MeasureManagerEdits, FaceAndBodyMeasurementsByNameAndFeature) {
  const tag_t top = SolidFace("top"), front = SolidFace("front");
  const tag_t units[5] = {0, 0, 0, 0, 0};
  tag_t faces = 0;
  ASSERT_EQ(MEASURE_create_area_property_frec(1, &top, nullptr, 0.99, units, &faces), 0);
  // The string returned by NameOf lives until the end of the full expression, so its c_str() stays
  // valid during the call. The top has an area of 100 * 60 = 6000 and the front 100 * 40 = 4000,
  // which tells the two faces apart below.
  EXPECT_EQ(X33JA_MEASURE_MANAGER_edit_face_properties(part, NameOf(faces).c_str(), 1, &front), 0);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(faces)), 100.0 * 40, 1e-6) << "the front face's area";
  const tag_t occ = Occurrence();
  // An occurrence gets 3520002 here, the code that the body edit below gives for a face, and not
  // the 3520021 of the distance and angle edits.
  EXPECT_EQ(X33JA_MEASURE_MANAGER_edit_face_properties(part, NameOf(faces).c_str(), 1, &occ), 3520002);

  fixtures::Placement away;
  // The second block stands at x 200, clear of the first one, which ends at x 100. Its volume is
  // 10 * 10 * 10 = 1000.
  away.origin[0] = 200;
  const fixtures::KernelBody second = fixtures::make_block(10, 10, 10, fixtures::kMillimetre, away);
  tag_t small = 0;
  ASSERT_EQ(ES_create_solid_entity(part, second.body, RM_solid_body, &small), 0);
  tag_t bodies = 0;
  const double accuracy[1] = {0.95};  // accuracy type 1 passes one value
  ASSERT_EQ(MEASURE_create_mass_property_frec(1, &block.body_entity, nullptr, 0, 1, accuracy, units, &bodies), 0);
  // Value 1 of a body measurement is the volume, 100 * 60 * 40 = 240000, and it is there right
  // after creation without an update.
  EXPECT_NEAR(FeatureValue(Record(bodies), 1), 240000.0, 1e-3);
  ASSERT_EQ(X37JA_MEASURE_MANAGER_edit_mass_properties(part, bodies, 1, &small), 0);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(bodies), 1), 1000.0, 1e-6) << "the volume of the new body";
  // The kind of feature is checked as well as the objects: a face measurement given a good body
  // answers 3520001, and a body measurement given a face answers 3520002.
  EXPECT_EQ(X37JA_MEASURE_MANAGER_edit_mass_properties(part, faces, 1, &small), 3520001);
  EXPECT_EQ(X38JA_MEASURE_MANAGER_edit_mass_properties(part, NameOf(bodies).c_str(), 1, &top), 3520002);

  // The call hands back a record filled from the feature. The test owns it and gives it back with
  // JAX_GENERIC_MEASURE_dispose before d takes the next one.
  DLOG__ja_data_t* d = nullptr;
  ASSERT_EQ(XJA_MEASURE_MANAGER_initialize_mass_properties(part, bodies, &d), 0);
  EXPECT_EQ(d->type, JA_GENERIC_MEASURE_MassProperties);
  EXPECT_EQ(d->accuracy_mode, 1);
  // The edit above passed no accuracy, so the 0.95 from the creation must have outlived the change
  // of bodies.
  EXPECT_DOUBLE_EQ(d->mass_accuracy, 0.95) << "the feature's own accuracy";
  ASSERT_EQ(d->n_objects, 1);
  EXPECT_EQ(d->object_list[0], small);
  JAX_GENERIC_MEASURE_dispose(d);
  // By name only the named measure takes the bodies.
  ASSERT_EQ(X38JA_MEASURE_MANAGER_edit_mass_properties(part, NameOf(bodies).c_str(), 1, &block.body_entity), 0);
  // No update runs between the edit by name and this call, so the record shows the stored bodies
  // and not a computed result.
  ASSERT_EQ(XJA_MEASURE_MANAGER_initialize_mass_properties(part, bodies, &d), 0);
  ASSERT_EQ(d->n_objects, 1);
  EXPECT_EQ(d->object_list[0], block.body_entity);
  JAX_GENERIC_MEASURE_dispose(d);
  EXPECT_EQ(XJA_MEASURE_MANAGER_initialize_mass_properties(part, faces, &d), 3520001);
  JAX_GENERIC_MEASURE_dispose(d);
}

}  // namespace
