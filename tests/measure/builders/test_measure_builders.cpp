// Measure dialog builders: loading existing measurements, the accessors and
// their automation adapters, commit, and the builder's children at its end.

#include <functional>
#include <vector>

#include "../features/measure_fixture.h"
#include "automation/MeasureAngleBuilder_Interface.h"
#include "automation/MeasureBuilder_Interface.h"
#include "automation/MeasureDistanceBuilder_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "scribe/jam_journal.h"
#include "measure/measure_body.h"
#include "measure/measure_builders.h"
#include "document/update.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureBodyBuilder.h"
#include "vorn/Dlog/MeasureBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"
#include "vorn/Dlog/MeasureFaceBuilder.h"

namespace {

using measuretest::MeasurePart;
using Vorn::Dlog::MeasureAngleBuilder;
using Vorn::Dlog::MeasureDistanceBuilder;

// Fixture for tests that open measure dialog builders on the block part. Tests get their builders
// through Open, which notes the tag of each one in made; TearDown deletes those before the part
// itself goes. A builder obtained in some other way is not tracked here and has to be deleted by
// the test that made it.
class MeasureBuilders : public MeasurePart {
 protected:
  // A builder opened on the object (a feature record or a smart object),
  // through the measure manager's creator.
  template <class B>
  B* Open(int (*create)(tag_t, tag_t, tag_t*), tag_t object) {
    tag_t b = 0;
    // A non-fatal check, since the fatal ASSERT forms of the test library cannot be used in a
    // function that returns a value. A failed creation is reported here and the test goes on with
    // whatever b holds, so tests that go on to use the pointer may check it first.
    EXPECT_EQ(create(part, object, &b), 0);
    // Noted before the cast, so the builder is deleted at the end even when it turns out not to be
    // a B.
    made.push_back(b);
    return Vorn::OM::TagAs<B>(b);
  }
  // The class and the creator must be changed together: the creator answers a bare tag, and the
  // class named here decides how it is read. An object of 0 opens a builder with no measurement
  // behind it.
  MeasureDistanceBuilder* Distance(tag_t object) {
    return Open<MeasureDistanceBuilder>(XJA_MEASURE_MANAGER_create_measure_distance_builder, object);
  }
  MeasureAngleBuilder* Angle(tag_t object) {
    return Open<MeasureAngleBuilder>(XJA_MEASURE_MANAGER_create_measure_angle_builder, object);
  }
  // The builders and their selections (transient objects the tear-down
  // check counts) go.
  void TearDown() override {
    // Tags are kept rather than pointers, so a builder that has already gone answers a null
    // pointer here and is skipped instead of being deleted twice.
    for (tag_t b : made)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(b)) OM_delete_object(o);
    // Has to come last: the base tear-down must find the builders already gone.
    MeasurePart::TearDown();
  }
  // Makes a part entity for a kernel entity number, with subtype giving its kind, such as
  // RM_solid_face. Unlike Face, which answers the tag of the reference, this gives an entity that
  // carries the kernel face itself.
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  // The call takes a count and an array; the address of the by-value parameter serves as an array
  // of one.
  static void Delete(tag_t object) { UPDATE_delete_objects_immediately(1, &object); }
  // The feature creators answer an eid, while the builders are opened on, and commit answers, the
  // tag of the record. The eid must be that of a feature already made: Record answers null for 0,
  // and the result is used at once. Tests therefore ASSERT the creation first.
  static tag_t Eid(tag_t eid) { return Record(eid)->GetTag(); }
  // Makes a line from the first three values to the last three; the creator wants all six in one
  // array, start before end.
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) const {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }

  // Tags of the builders in the order they were opened. It needs no clearing, as the test library
  // makes a new fixture object for each test.
  std::vector<tag_t> made;
  // Two zero tags, one for each measured object, for the creators that take a second array beside
  // the objects.
  const tag_t none[2] = {0, 0};
};

// The projection code of a feature picks the kind shown in the dialog: 0 gives Minimum, 1
// MinClearance and 2 MaxClearance. A maximum distance is a measurement of its own and reads as
// Maximum. The same decoding is then checked on smart objects.
TEST_F(MeasureBuilders, DistanceBuilderDecodesTheKindOfDistance) {
  const tag_t topBottom[2] = {Face("top"), Face("bottom")};
  const tag_t vertical = Line(0, 0, 0, 0, 0, 1);
  struct Case {
    int projection;
    int mtype;
  } cases[] = {{0, JA_MEASURE_DISTANCE_BUILDER_Minimum},
               {1, JA_MEASURE_DISTANCE_BUILDER_MinClearance},
               {2, JA_MEASURE_DISTANCE_BUILDER_MaxClearance}};
  // Each pass makes a new feature and opens a new builder on it; the builders all stay open until
  // the tear-down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projection);
    tag_t eid = 0;
    ASSERT_EQ(MEASURE_create_projected_dist_feature(part, topBottom, none, vertical, c.projection, nullptr, &eid), 0);
    MeasureDistanceBuilder* b = Distance(Eid(eid));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetMtype(), c.mtype);
    EXPECT_EQ(b->GetObject1()->GetValue(), Face("top"));
    EXPECT_EQ(b->GetObject2()->GetValue(), Face("bottom"));
    EXPECT_EQ(b->commit(), Eid(eid)) << "commit answers the measurement and makes nothing";
  }
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_max_dist_feature(part, topBottom, none, nullptr, &eid), 0);
  EXPECT_EQ(Distance(Eid(eid))->GetMtype(), JA_MEASURE_DISTANCE_BUILDER_Maximum);
  // A smart object is passed to the builder by its own tag, without the step through Eid that a
  // feature needs.
  tag_t so = 0;
  ASSERT_EQ(MEASURE_create_max_dist_so(part, topBottom, none, &so), 0);
  EXPECT_EQ(Distance(so)->GetMtype(), JA_MEASURE_DISTANCE_BUILDER_Maximum);
  ASSERT_EQ(MEASURE_create_projected_dist_so(part, topBottom, none, vertical, 2, &so), 0);
  EXPECT_EQ(Distance(so)->GetMtype(), JA_MEASURE_DISTANCE_BUILDER_MaxClearance);
}

// The same cylinder side is measured twice, and the source decides where it is loaded. From a
// feature it goes to the radius selection and the first object stays 0; from a smart object it is
// the other way round. Code that reads an arc back from the builder has to look in both places.
TEST_F(MeasureBuilders, ArcGoesToTheRadiusSelectionOfAFeatureAndTheFirstOfASmartObject) {
  const fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 30));
  const tag_t side = cylinder.face("side")->GetTag();
  tag_t eid = 0, so = 0;
  ASSERT_EQ(MEASURE_create_arc_radius_feature(part, side, 0, nullptr, true, &eid), 0);
  ASSERT_EQ(MEASURE_create_arc_radius_so(part, side, 0, true, &so), 0);
  MeasureDistanceBuilder* byFeature = Distance(Eid(eid));
  MeasureDistanceBuilder* bySo = Distance(so);
  EXPECT_EQ(byFeature->GetRadiusObjects()->GetValue(), side);
  EXPECT_EQ(byFeature->GetObject1()->GetValue(), 0u);
  EXPECT_EQ(bySo->GetObject1()->GetValue(), side);
  EXPECT_EQ(bySo->GetRadiusObjects()->GetValue(), 0u);
  // The kind is 1 in both cases, so it does not tell which selection holds the arc.
  EXPECT_EQ(byFeature->GetMtype(), 1);
  EXPECT_EQ(bySo->GetMtype(), 1);
}

// A local distance starts its search from two help points. The builder loads them as six
// coordinates, the first point in values 0 to 2 and the second in 3 to 5.
TEST_F(MeasureBuilders, LocalDistanceLoadsItsHelpPoints) {
  const tag_t topBottom[2] = {Face("top"), Face("bottom")};
  // The block spans 0 to 40 in z, so the first point lies 5 above the top face and the second 5
  // below the bottom face, in the same order as the faces.
  const tag_t help[2] = {Point(50, 30, 45), Point(50, 30, -5)};
  tag_t so = 0;
  ASSERT_EQ(MEASURE_create_local_dist_so(part, topBottom, none, help, &so), 0);
  MeasureDistanceBuilder* b = Distance(so);
  EXPECT_EQ(b->GetMtype(), JA_MEASURE_DISTANCE_BUILDER_LocalMinimum);
  double points[6];
  b->GetLocalPoints(points);
  const double expected[6] = {50, 30, 45, 50, 30, -5};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(points[i], expected[i]) << i;
  // The help points arrive as coordinates; neither of them is set as the start point of the
  // builder.
  EXPECT_EQ(b->GetStartPoint(), 0u);
  EXPECT_TRUE(b->GetIsExact());

  // Without its second help point the last three values stay 0.
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_local_dist_feature(part, topBottom, none, help, nullptr, &eid), 0);
  // Deleted after the feature is made and before the builder is opened, since loading is what has
  // to cope with the missing point.
  Delete(help[1]);
  // The array still holds the six values of the first builder, -5 among them, so the zeros
  // expected in the last three show that the call writes them and does not just leave them alone.
  Distance(Eid(eid))->GetLocalPoints(points);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(points[i], i < 3 ? expected[i] : 0.0) << i;
}

// Three joined lines are measured and the middle one is deleted before the builder opens. The
// selection must close the gap: a and c, in the order they were given, with no zero tag between
// them.
TEST_F(MeasureBuilders, LengthLoadsItsLiveCurvesInOrder) {
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(10, 0, 0, 10, 10, 0), c = Line(10, 10, 0, 0, 10, 0);
  const tag_t curves[3] = {a, b, c};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_length_feature(part, 3, curves, nullptr, nullptr, &eid), 0);
  Delete(b);
  MeasureDistanceBuilder* builder = Distance(Eid(eid));
  EXPECT_EQ(builder->GetLengthObjects()->Tags(), (std::vector<tag_t>{a, c}));
}

// The option packs two settings into one number. Options 0 and 1 give projection type 0, options 2
// and 3 give type 2, and an odd option sets the orientation to 1. Option 3, for example, reads as
// type 2 with orientation 1.
TEST_F(MeasureBuilders, AngleBuilderDecodesTheAngleOption) {
  const tag_t topFront[2] = {Face("top"), Face("front")};
  const int plain[2] = {0, 0};
  struct Case {
    int option, ptype, orientation;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 2, 0}, {3, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    tag_t so = 0;
    ASSERT_EQ(MEASURE_create_angle_so(part, topFront, plain, none, c.option, &so), 0);
    MeasureAngleBuilder* b = Angle(so);
    EXPECT_EQ(b->GetPtype(), c.ptype);
    EXPECT_EQ(b->GetOrientation(), c.orientation);
    EXPECT_EQ(b->GetObject1()->GetValue(), Face("top"));
    EXPECT_EQ(b->GetObject2()->GetValue(), Face("front"));
  }
  // The order carries the meaning: the first is the base point, the second the end of the base and
  // the third the end of the protractor. The builder must hand them back in the same roles.
  const tag_t points[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_angle_3_points_feature(part, points, 1, nullptr, &eid), 0);
  MeasureAngleBuilder* b = Angle(Eid(eid));
  EXPECT_EQ(b->GetBasePoint(), points[0]);
  EXPECT_EQ(b->GetBaseEnd(), points[1]);
  EXPECT_EQ(b->GetProtractorEnd(), points[2]);
  EXPECT_EQ(b->GetOrientation(), 1);
  // With a point gone no points are set, but the option is still decoded.
  ASSERT_EQ(MEASURE_create_angle_3_points_feature(part, points, 3, nullptr, &eid), 0);
  // Both three-point features use this point, but the next builder is opened on the second one, as
  // eid was overwritten by its creation.
  Delete(points[2]);
  b = Angle(Eid(eid));
  // The first point still exists, yet it is not loaded either: one missing point leaves the base
  // point unset, so the dialog does not show part of an angle.
  EXPECT_EQ(b->GetBasePoint(), 0u);
  EXPECT_EQ(b->GetPtype(), 2);
  EXPECT_EQ(b->GetOrientation(), 1);
}

TEST_F(MeasureBuilders, FaceBuilderLoadsFacesAndBodyBuilderStartsEmpty) {
  // Faces with a kernel face; a face reference without one is dropped.
  const tag_t faces[3] = {Solid(block.kernel.face("top"), RM_solid_face), Face("bottom"),
                          Solid(block.kernel.face("front"), RM_solid_face)};
  // Zeros for the units, shared by the two creators below; the body measurement is the one that
  // needs five, one for each of its expressions.
  const tag_t units[5] = {0, 0, 0, 0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_area_property_frec(3, faces, nullptr, 0.99, units, &eid), 0);
  auto* f = Open<Vorn::Dlog::MeasureFaceBuilder>(XJA_MEASURE_MANAGER_create_measure_face_builder, Eid(eid));
  // The middle entry is a face reference and is left out. The two kernel faces keep their order.
  EXPECT_EQ(f->GetFaceObjects()->Tags(), (std::vector<tag_t>{faces[0], faces[2]}));
  const tag_t bodies[1] = {block.body_entity};
  ASSERT_EQ(MEASURE_create_mass_property_frec(1, bodies, nullptr, 0, 1, nullptr, units, &eid), 0);
  auto* m = Open<Vorn::Dlog::MeasureBodyBuilder>(XJA_MEASURE_MANAGER_create_measure_body_builder, Eid(eid));
  // The record does measure one body, but this builder does not load it into its selection. Commit
  // still answers the measurement it was opened on.
  EXPECT_EQ(m->GetBodyObjects()->Count(), 0);
  EXPECT_EQ(m->commit(), Eid(eid));
}

// Opens both builders on no object, then drives their setters and getters through the automation
// entry points. The tables let one loop check many pairs; members that do not fit a table are
// checked one by one after it.
TEST_F(MeasureBuilders, NewBuildersAndTheirAdapters) {
  MeasureDistanceBuilder* d = Distance(0);
  MeasureAngleBuilder* a = Angle(0);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(a, nullptr);
  // With no measurement behind the builder there is nothing to answer, so commit gives 0.
  EXPECT_EQ(d->commit(), 0u);
  EXPECT_EQ(d->GetMtype(), JA_MEASURE_DISTANCE_BUILDER_Minimum);
  EXPECT_TRUE(a->GetIsExact());
  // One point tag serves for every reference below, the vectors included, as the setters store the
  // tag without asking what kind of object it names.
  const tag_t p = Point(1, 2, 3);
  // The string belongs to the caller, who has to free it.
  char* name = d->ask_journal_class_name();
  EXPECT_STREQ(name, "MeasureDistanceBuilder");
  SM_free(name);
  EXPECT_EQ(d->validate_nothrow(), 0);

  // Each setter stores its value as given (no range check) and its getter
  // reads it, through the entry points.
  using Any = JA_MEASURE_DISTANCE_BUILDER_measure_type;
  // Each entry point takes its own enum type, so lambdas turn them all into plain int calls. They
  // are held as std::function because they capture the builders, which a bare function pointer
  // cannot do. The two settings of the common base are run once on the distance builder and once
  // on the angle builder.
  struct IntCase {
    const char* what;
    std::function<int(int)> set;
    std::function<int(int*)> get;
  } ints[] = {
      {"requirement", [&](int v) { return XJA_MEASURE_BUILDER_set_requirement_mode(d, JA_MEASURE_BUILDER_requirement_type(v)); },
       [&](int* v) { return XJA_MEASURE_BUILDER_get_requirement_mode(d, reinterpret_cast<JA_MEASURE_BUILDER_requirement_type*>(v)); }},
      {"annotation", [&](int v) { return XJA_MEASURE_BUILDER_set_annotation_mode(a, JA_MEASURE_BUILDER_annotation_type(v)); },
       [&](int* v) { return XJA_MEASURE_BUILDER_get_annotation_mode(a, reinterpret_cast<JA_MEASURE_BUILDER_annotation_type*>(v)); }},
      {"objtype1", [&](int v) { return XJA_MEASURE_ANGLE_BUILDER_set_objtype1(a, JA_MEASURE_ANGLE_BUILDER_object_type(v)); },
       [&](int* v) { return XJA_MEASURE_ANGLE_BUILDER_get_objtype1(a, reinterpret_cast<JA_MEASURE_ANGLE_BUILDER_object_type*>(v)); }},
      {"objtype2", [&](int v) { return XJA_MEASURE_ANGLE_BUILDER_set_objtype2(a, JA_MEASURE_ANGLE_BUILDER_object_type(v)); },
       [&](int* v) { return XJA_MEASURE_ANGLE_BUILDER_get_objtype2(a, reinterpret_cast<JA_MEASURE_ANGLE_BUILDER_object_type*>(v)); }},
      {"orientation", [&](int v) { return XJA_MEASURE_ANGLE_BUILDER_set_orientation(a, JA_MEASURE_ANGLE_BUILDER_orientation_type(v)); },
       [&](int* v) { return XJA_MEASURE_ANGLE_BUILDER_get_orientation(a, reinterpret_cast<JA_MEASURE_ANGLE_BUILDER_orientation_type*>(v)); }},
      {"ptype", [&](int v) { return XJA_MEASURE_ANGLE_BUILDER_set_ptype(a, JA_MEASURE_ANGLE_BUILDER_projection_type(v)); },
       [&](int* v) { return XJA_MEASURE_ANGLE_BUILDER_get_ptype(a, reinterpret_cast<JA_MEASURE_ANGLE_BUILDER_projection_type*>(v)); }},
      {"mtype", [&](int v) { return XJA_MEASURE_DISTANCE_BUILDER_set_mtype(d, Any(v)); },
       [&](int* v) { return XJA_MEASURE_DISTANCE_BUILDER_get_mtype(d, reinterpret_cast<Any*>(v)); }},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(17), 0);
    // Starts at 0, so a 17 read back must have come from the getter.
    int v = 0;
    ASSERT_EQ(c.get(&v), 0);
    EXPECT_EQ(v, 17);
  }
  // Plain function pointers are enough here: the five pairs share one signature and get the
  // builder as an argument, so nothing has to be captured.
  struct TagCase {
    const char* what;
    int (*set)(MeasureAngleBuilder*, tag_t);
    int (*get)(MeasureAngleBuilder*, tag_t*);
  } tags[] = {
      {"base point", XJA_MEASURE_ANGLE_BUILDER_set_base_point, XJA_MEASURE_ANGLE_BUILDER_get_base_point},
      {"base end", XJA_MEASURE_ANGLE_BUILDER_set_base_end, XJA_MEASURE_ANGLE_BUILDER_get_base_end},
      {"protractor end", XJA_MEASURE_ANGLE_BUILDER_set_protractor_end, XJA_MEASURE_ANGLE_BUILDER_get_protractor_end},
      {"vector1", XJA_MEASURE_ANGLE_BUILDER_set_vector1, XJA_MEASURE_ANGLE_BUILDER_get_vector1},
      {"vector2", XJA_MEASURE_ANGLE_BUILDER_set_vector2, XJA_MEASURE_ANGLE_BUILDER_get_vector2},
  };
  for (const TagCase& c : tags) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(a, p), 0);
    tag_t v = 0;
    ASSERT_EQ(c.get(a, &v), 0);
    EXPECT_EQ(v, p);
    ASSERT_EQ(c.set(a, 0), 0) << "0 clears the reference";
    // v still holds p from the first read, so a 0 here shows that the getter writes the cleared
    // reference too.
    ASSERT_EQ(c.get(a, &v), 0);
    EXPECT_EQ(v, 0u);
  }
  tag_t v = 0;
  // This one belongs to the distance builder and so cannot join the table above, whose functions
  // take an angle builder.
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_set_projection_vector(d, p), 0);
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_get_projection_vector(d, &v), 0);
  EXPECT_EQ(v, p);
  logical on = false;
  ASSERT_EQ(XJA_MEASURE_BUILDER_set_info_window(a, true), 0);
  ASSERT_EQ(XJA_MEASURE_BUILDER_get_info_window(a, &on), 0);
  EXPECT_TRUE(on);
  // The flag on is true from the step before, so reading false proves that the getter wrote it.
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_set_is_exact(d, false), 0);
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_get_is_exact(d, &on), 0);
  EXPECT_FALSE(on);
  // The selections are the builder's own: two gets give the same object.
  Vorn::SELECT_OBJECT_list* set2 = nullptr;
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_get_set2(d, &set2), 0);
  EXPECT_EQ(set2, d->GetSet2());
  Vorn::SELECT_OBJECT* feature1 = nullptr;
  ASSERT_EQ(XJA_MEASURE_ANGLE_BUILDER_get_feature1(a, &feature1), 0);
  EXPECT_EQ(feature1, a->GetFeature1());

  // A zero part: the creator's raised code is answered, no builder made.
  tag_t b = 99;
  EXPECT_EQ(XJA_MEASURE_MANAGER_create_measure_angle_builder(0, 0, &b), JAX_MEASURE_ERR_no_builder);
  EXPECT_EQ(b, 0u);
  JAMX_journal_clear();
}

}  // namespace
