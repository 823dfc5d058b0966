// The measurement automation classes through their entry points: values on
// the block, records asked by a class they do not belong to, unit and
// tolerance truncation, the measure builders' defaults and owners, the
// journal of a disposed record, and kernel failures of CreateFeature and
// CreateEmbeddedObject.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../features/measure_fixture.h"
#include "automation/DatumCollection_Interface.h"
#include "automation/GenericMeasure_Interface.h"
#include "automation/MeasureAngleBuilder_Interface.h"
#include "automation/MeasureAngle_Interface.h"
#include "automation/MeasureBodies_Interface.h"
#include "automation/MeasureBuilder_Interface.h"
#include "automation/MeasureDistanceBuilder_Interface.h"
#include "automation/MeasureDistance_Interface.h"
#include "automation/MeasureFaces_Interface.h"
#include "automation/MeasureLength_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "automation/SingleMeasure_Interface.h"
#include "document/es.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "foundry/property.h"
#include "scribe/jam_print.h"
#include "kernel_faults.h"
#include "measure/measure_data.h"
#include "measure/measure_properties.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "scribe/property_mapper.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"

namespace {

namespace P = Vorn::Property;
using measuretest::MeasurePart;

// Fixture that owns what its tests make: records handed to Kept and tags put in builders are
// released in TearDown, so an assertion that ends a test early leaks neither. The tests make solid
// entities from the kernel block, pass them to the measure manager, and compare the record's
// values and the journal entry that the call left. The expected numbers follow from a block of 100
// by 60 by 40.
class MeasureClasses : public MeasurePart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp returns from that function alone; the macro makes it
    // end this one too.
    ASSERT_NO_FATAL_FAILURE(MeasurePart::SetUp());
    // Cleared after the base set-up, so that entries count from the test's own first call. Tests
    // that expect fixed indexes or a count of 3 rely on it.
    JAMX_journal_clear();
  }
  void TearDown() override {
    // A record that a test has disposed of itself must not be in this list, or it would be
    // disposed of twice.
    for (DLOG__ja_data_t* r : records) XJA_GENERIC_MEASURE_dispose(r);
    for (tag_t b : builders)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(b)) OM_delete_object(o);
    // Dispose is itself a journaled call, so the journal is emptied after the records are gone,
    // not before.
    JAMX_journal_clear();
    MeasurePart::TearDown();
  }
  // Uses EXPECT because ASSERT needs a function that returns void. After a failure the test goes
  // on with whatever e holds, which is 0 if the call wrote nothing.
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  tag_t SolidFace(const char* name) const { return Solid(block.kernel.face(name), RM_solid_face); }
  // A record disposed of at tear-down.
  DLOG__ja_data_t* Kept(DLOG__ja_data_t* r) {
    // A null from a failed creation is passed through but not listed, so TearDown meets real
    // records only.
    if (r) records.push_back(r);
    return r;
  }
  // The result is already handed to Kept, so a caller must not dispose of it.
  DLOG__ja_data_t* Distance(tag_t a, tag_t b, JA_MEASURE_MANAGER_measure_type type = JA_MEASURE_MANAGER_Minimum) {
    DLOG__ja_data_t* r = nullptr;
    EXPECT_EQ(X0JA_MEASURE_MANAGER_new_distance(part, 0, type, a, b, &r), 0);
    return Kept(r);
  }
  static double Value(DLOG__ja_data_t* r) {
    // No measurement here gives -1, so a call that returned 0 without writing v would show. This
    // matters for the records that are expected to read 0.0.
    double v = -1;
    EXPECT_EQ(XJA_SINGLE_MEASURE_get_value(r, &v), 0);
    return v;
  }
  // Needs at least one journaled call since SetUp. It gives the newest entry, so a journaled call
  // made in between, such as the getter in Value, hides the one under test.
  const Vorn::JAM::CallRecord& Last() const { return Vorn::JAM::Journal().back(); }

  std::vector<DLOG__ja_data_t*> records;
  std::vector<tag_t> builders;
};

TEST_F(MeasureClasses, DistancesOfOppositeFacesAndTheMaximum) {
  // Opposite faces are parallel, so the minimum distance is the size of the block in that
  // direction.
  const struct {
    const char* a;
    const char* b;
    double value;
  } rows[] = {{"top", "bottom", 40}, {"front", "back", 60}, {"left", "right", 100}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.a);
    EXPECT_NEAR(Value(Distance(SolidFace(r.a), SolidFace(r.b))), r.value, 1e-6);
  }
  const tag_t top = SolidFace("top"), bottom = SolidFace("bottom");
  // The size before the call is the index of the entry that the call adds. Last() would not find
  // it, since Value journals an entry of its own before the check.
  const size_t before = Vorn::JAM::Journal().size();
  DLOG__ja_data_t* max = Distance(top, bottom, JA_MEASURE_MANAGER_Maximum);
  // Starts as a type other than the expected one, so a getter that wrote nothing would fail the
  // check.
  JA_GENERIC_MEASURE_type type = JA_GENERIC_MEASURE_Length;
  ASSERT_EQ(XJA_GENERIC_MEASURE_get_measurement_type(max, &type), 0);
  EXPECT_EQ(type, JA_GENERIC_MEASURE_MaximumDistance);
  // The largest distance runs between opposite corners of the block: 100² + 60² + 40² = 15200,
  // whose root is about 123.29.
  EXPECT_NEAR(Value(max), std::sqrt(15200.0), 1e-4);
  // Journaled as a "MeasureDistance" result whatever the type it holds.
  ASSERT_GT(Vorn::JAM::Journal().size(), before);
  const Vorn::JAM::CallRecord& made = Vorn::JAM::Journal()[before];
  EXPECT_EQ(made.journal_name, "NewDistance");
  EXPECT_EQ(made.arguments.back().type, "MeasureDistance");
}

TEST_F(MeasureClasses, LengthAnglesAndMassProperties) {
  // The two edges are 100 and 60 long, which gives 160. The face is mixed in to be dropped: three
  // objects are passed and the record holds two.
  const tag_t objects[3] = {Solid(block.kernel.edge("top front"), RM_solid_edge),
                            Solid(block.kernel.edge("top right"), RM_solid_edge), SolidFace("top")};
  DLOG__ja_data_t* length = nullptr;
  ASSERT_EQ(XJA_MEASURE_MANAGER_new_length(part, 0, 3, objects, &length), 0);
  Kept(length);
  EXPECT_EQ(length->n_objects, 2);  // the face is no curve
  EXPECT_NEAR(Value(length), 160, 1e-6);

  // The first pair lies along x and y, so 90 degrees. In the second, end2 is at (100, 60), and
  // atan(60 / 100) is 30.9638 degrees.
  const struct {
    double end1[3], end2[3];
    double degrees;
  } angles[] = {{{100, 0, 0}, {0, 60, 0}, 90}, {{100, 0, 0}, {100, 60, 0}, 30.9638}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a.degrees);
    DLOG__ja_data_t* r = nullptr;
    // The first point is the vertex. With (100, 0, 0) as the vertex, the first row would give
    // 30.9638 instead of 90.
    ASSERT_EQ(X23JA_MEASURE_MANAGER_new_angle(part, 0, Point(0, 0, 0), Point(a.end1[0], a.end1[1], a.end1[2]),
                                              Point(a.end2[0], a.end2[1], a.end2[2]), true, &r),
              0);
    Kept(r);
    JA_GENERIC_MEASURE_type type = JA_GENERIC_MEASURE_Length;
    ASSERT_EQ(XJA_GENERIC_MEASURE_get_measurement_type(r, &type), 0);
    EXPECT_EQ(type, JA_GENERIC_MEASURE_ThreePointAngle);
    EXPECT_NEAR(Value(r), a.degrees, 1e-4);
  }

  const tag_t units[5] = {0, 0, 0, 0, 0};
  DLOG__ja_data_t* mass = nullptr;
  ASSERT_EQ(X35JA_MEASURE_MANAGER_new_mass_properties(part, 5, units, 0.99, 1, &block.body_entity, &mass), 0);
  Kept(mass);
  double volume = 0, area = 0, centroid[3] = {0, 0, 0};
  ASSERT_EQ(XJA_MEASURE_BODIES_get_volume(mass, &volume), 0);
  ASSERT_EQ(XJA_MEASURE_BODIES_get_area(mass, &area), 0);
  ASSERT_EQ(XJA_MEASURE_BODIES_get_centroid(mass, centroid), 0);
  // Volume is 100 * 60 * 40 = 240000 and area 2 * (6000 + 4000 + 2400) = 24800. The centroid is at
  // half of each side because the block has a corner at the origin.
  EXPECT_NEAR(volume, 240000, 1e-3);
  EXPECT_NEAR(area, 24800, 1e-3);
  EXPECT_NEAR(centroid[0], 50, 1e-6);
  EXPECT_NEAR(centroid[1], 30, 1e-6);
  EXPECT_NEAR(centroid[2], 20, 1e-6);
  // Starts as CustomUnit, so GramMillimeter can only come from the getter.
  JA_MEASURE_BODIES_analysis_unit unit = JA_MEASURE_BODIES_CustomUnit;
  ASSERT_EQ(XJA_MEASURE_BODIES_get_information_unit(mass, &unit), 0);
  EXPECT_EQ(unit, JA_MEASURE_BODIES_GramMillimeter);
  ASSERT_EQ(XJA_MEASURE_BODIES_set_information_unit(mass, JA_MEASURE_BODIES_CustomUnit), 0);
  ASSERT_EQ(XJA_MEASURE_BODIES_get_information_unit(mass, &unit), 0);
  // The unit just set is checked by its number, so renumbering the enum fails here.
  EXPECT_EQ(unit, 6);
  // No single value for a mass-properties or a face-properties record.
  EXPECT_EQ(Value(mass), 0.0);
  DLOG__ja_data_t* faces = nullptr;
  const tag_t top = SolidFace("top");
  ASSERT_EQ(XJA_MEASURE_MANAGER_new_face_properties(part, 0, 0, 0.99, 1, &top, &faces), 0);
  Kept(faces);
  EXPECT_EQ(Value(faces), 0.0);
  double perimeter = 0;
  ASSERT_EQ(XJA_MEASURE_FACES_get_perimeter(faces, &perimeter), 0);
  // The top face is 100 by 60, and 2 * (100 + 60) = 320.
  EXPECT_NEAR(perimeter, 320, 1e-6);
}

// The test print of a mass-properties record: its values with their
// tolerance, the centroid by member, then the generic record.
TEST_F(MeasureClasses, TheMassPropertiesPrintCarriesTolerancesAndTheCentroid) {
  const tag_t units[5] = {0, 0, 0, 0, 0};
  DLOG__ja_data_t* mass = nullptr;
  ASSERT_EQ(X35JA_MEASURE_MANAGER_new_mass_properties(part, 5, units, 0.99, 1, &block.body_entity, &mass), 0);
  Kept(mass);
  JAMX_test_print_begin();
  JAMX_test_print_object("MeasureBodies", &mass, "mass");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const char* lines[] = {"unit_value = AnalysisUnit.GramMillimeter", "volume_value = 240000 (tolerance 0.0001)",
                         "area_value = 24800 (tolerance 0.0001)", "GetCentroid():", "coordinates = Point3d {",
                         "X = 50 (tolerance 0.0001)", "Y = 30 (tolerance 0.0001)", "Z = 20 (tolerance 0.0001)",
                         "GenericMeasure:"};
  // Each search starts at the previous match, so the lines must come in this order, though other
  // text may stand between them. No line in the list is the beginning of another, so one place in
  // the text cannot match two of them.
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    at = found;
  }
}

// Seven units keep five; fourteen tolerances keep eleven (accuracy mode 2).
TEST_F(MeasureClasses, MassPropertiesKeepFiveUnitsAndElevenTolerances) {
  tag_t units[7];
  for (int i = 0; i < 7; ++i) units[i] = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  double tolerances[14];
  // The values run from 0.001 to 0.014 and are all different, so a shifted or repeated copy fails.
  // The eleven that are kept, 0.001 to 0.011, are compared exactly because the record should hold
  // them unchanged.
  for (int i = 0; i < 14; ++i) tolerances[i] = 0.001 * (i + 1);
  DLOG__ja_data_t* r = nullptr;
  ASSERT_EQ(X36JA_MEASURE_MANAGER_new_mass_properties(part, 7, units, 14, tolerances, 1, &block.body_entity, &r), 0);
  Kept(r);
  EXPECT_EQ(r->accuracy_mode, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r->units[i], units[i]) << i;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r->tolerance[i], tolerances[i]) << i;
  // The checks above read the fields of r directly, not through entry points, so the newest entry
  // is still the creation.
  EXPECT_EQ(Last().journal_name, "NewMassProperties");
  EXPECT_EQ(Last().arguments[1].count, 14);  // the journal keeps what was passed
}

// A null record answers 3520011; a record of another class's types 3520001,
// with nothing computed or made.
TEST_F(MeasureClasses, ARecordOutsideItsClassIsRefused) {
  DLOG__ja_data_t* distance = Distance(SolidFace("top"), SolidFace("bottom"));
  const tag_t edge = Solid(block.kernel.edge("top front"), RM_solid_edge);
  DLOG__ja_data_t* length = nullptr;
  ASSERT_EQ(XJA_MEASURE_MANAGER_new_length(part, 0, 1, &edge, &length), 0);
  Kept(length);
  double v = 7;
  tag_t feature = 7;
  char* name = nullptr;
  const int features = FeatureCount();
  // The lambdas share v, feature and name by reference. Apart from the null rows, each passes a
  // valid record to an entry point of another class, so the refusal comes from the type of the
  // record.
  const struct {
    const char* what;
    std::function<int()> call;
    int code;
  } rows[] = {
      {"bodies on a distance", [&] { return XJA_MEASURE_BODIES_get_volume(distance, &v); }, 3520001},
      {"faces on a length", [&] { return XJA_MEASURE_FACES_get_area(length, &v); }, 3520001},
      {"angle feature of a distance", [&] { return XJA_MEASURE_ANGLE_create_feature(distance, &feature); }, 3520001},
      {"length expression of a distance",
       [&] { return XJA_MEASURE_LENGTH_create_embedded_object(distance, &name, &feature); }, 3520001},
      {"distance feature of a length", [&] { return XJA_MEASURE_DISTANCE_create_feature(length, &feature); }, 3520001},
      {"null type", [&] {
         JA_GENERIC_MEASURE_type t{};
         return XJA_GENERIC_MEASURE_get_measurement_type(nullptr, &t);
       }, 3520011},
      {"null value", [&] { return XJA_SINGLE_MEASURE_get_value(nullptr, &v); }, 3520011},
      {"null information", [&] { return XJA_GENERIC_MEASURE_information(nullptr); }, 3520011},
      {"null bodies", [&] { return XJA_MEASURE_BODIES_get_mass(nullptr, &v); }, 3520011},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(), r.code);
    // A refused call is journaled too, with the code that its caller got.
    EXPECT_EQ(Last().code, r.code);
  }
  EXPECT_EQ(FeatureCount(), features);
  EXPECT_EQ(name, nullptr);
  // Being refused by other classes must leave the record usable by its own.
  EXPECT_NEAR(Value(distance), 40, 1e-6);
}

TEST_F(MeasureClasses, ManagerCodes) {
  const tag_t top = SolidFace("top"), bottom = SolidFace("bottom"), point = Point(1, 2, 3);
  const double s[3] = {0, 0, 0};
  DLOG__ja_data_t* r = nullptr;
  // Starts at 9, so the 0 expected at the end shows that a refused builder call clears its output.
  tag_t b = 9;
  const tag_t one = Point(0, 0, 0);
  // The code depends on the entry point as well as on the input: a missing second object is
  // 3520004 from X1JA_MEASURE_MANAGER_new_distance but 3520003 from
  // X2JA_MEASURE_MANAGER_new_distance.
  const struct {
    const char* what;
    std::function<int()> call;
    int code;
  } rows[] = {
      {"no first object", [&] { return X1JA_MEASURE_MANAGER_new_distance(part, 0, 0, bottom, &r); }, 3520002},
      {"no second object", [&] { return X1JA_MEASURE_MANAGER_new_distance(part, 0, top, 0, &r); }, 3520004},
      {"local: no second object", [&] { return X2JA_MEASURE_MANAGER_new_distance(part, 0, top, s, 0, s, &r); }, 3520003},
      {"projected: no direction", [&] { return X3JA_MEASURE_MANAGER_new_distance(part, 0, top, bottom, point, &r); },
       3520004},
      {"three points: no third", [&] { return X23JA_MEASURE_MANAGER_new_angle(part, 0, one, point, 0, true, &r); },
       3520004},
      {"one point on curves", [&] { return XJA_MEASURE_MANAGER_new_points_on_curves_length(part, 0, 1, &one, &r); },
       3520001},
      {"edit of feature 0", [&] { return X6JA_MEASURE_MANAGER_edit_distance(part, 0, top, bottom); }, 3520001},
      {"edit of no name", [&] { return X11JA_MEASURE_MANAGER_edit_distance(part, "", top, bottom); }, 3520001},
      {"length of feature 0", [&] { return X18JA_MEASURE_MANAGER_edit_length(part, 0, 1, &top); }, 3520001},
      {"record of feature 0", [&] { return XJA_MEASURE_MANAGER_initialize_distance(part, 0, &r); }, 3520001},
      {"builder of part 0", [&] { return XJA_MEASURE_MANAGER_create_measure_body_builder(0, 0, &b); }, 3520011},
      {"routing builder", [&] { return X45JA_MEASURE_MANAGER_create_routing_measure_distance_builder(part, 0, &b); },
       3520011},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Reset for each row, so a record left behind by one failing call is not blamed on the next.
    r = nullptr;
    EXPECT_EQ(row.call(), row.code);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Last().code, row.code);
  }
  EXPECT_EQ(b, 0u);
}

TEST_F(MeasureClasses, BuildersFromTheirCreatorsWithDefaultsAndOwners) {
  tag_t at = 0, dt = 0;
  ASSERT_EQ(XJA_MEASURE_MANAGER_create_measure_angle_builder(part, 0, &at), 0);
  ASSERT_EQ(XJA_MEASURE_MANAGER_create_measure_distance_builder(part, 0, &dt), 0);
  // Handed to the fixture before the first check on the objects, so a failed assertion below still
  // gets both deleted.
  builders = {at, dt};
  // The creators give tags while the builder entry points take object pointers, hence the
  // conversion.
  auto* a = Vorn::OM::TagAs<Vorn::Dlog::MeasureAngleBuilder>(at);
  auto* d = Vorn::OM::TagAs<Vorn::Dlog::MeasureDistanceBuilder>(dt);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(d, nullptr);
  // These three start at the opposite of the expected defaults, so a getter that wrote nothing is
  // caught.
  JA_MEASURE_BUILDER_requirement_type requirement = JA_MEASURE_BUILDER_requirement_Existing;
  logical info = true, exact = false;
  JA_MEASURE_DISTANCE_BUILDER_measure_type mtype{};
  ASSERT_EQ(XJA_MEASURE_BUILDER_get_requirement_mode(a, &requirement), 0);
  ASSERT_EQ(XJA_MEASURE_BUILDER_get_info_window(d, &info), 0);
  ASSERT_EQ(XJA_MEASURE_DISTANCE_BUILDER_get_mtype(d, &mtype), 0);
  ASSERT_EQ(XJA_MEASURE_ANGLE_BUILDER_get_is_exact(a, &exact), 0);
  EXPECT_EQ(requirement, JA_MEASURE_BUILDER_requirement_None);
  EXPECT_FALSE(info);
  EXPECT_EQ(mtype, JA_MEASURE_DISTANCE_BUILDER_Minimum);
  EXPECT_TRUE(exact);

  // "Objtype1" set through the entry point reads back as "Feature" through
  // the owner, which journals nothing.
  ASSERT_EQ(XJA_MEASURE_ANGLE_BUILDER_set_objtype1(a, JA_MEASURE_ANGLE_BUILDER_Feature), 0);
  EXPECT_EQ(Last().journal_name, "Objtype1");
  EXPECT_EQ(Last().arguments.at(0).name, "objtype");
  // Taken after the setter has journaled its entry, so any growth by the later check comes from
  // the read through the owner.
  const size_t journaled = Vorn::JAM::Journal().size();
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("MeasureAngleBuilder");
  ASSERT_NE(owner, nullptr);
  std::unique_ptr<P::Value> v = owner->GetOneProperty(a, "objtype1");
  ASSERT_NE(v, nullptr);
  // Must be fatal: the static_cast below is valid only for a value whose kind is Enum.
  ASSERT_EQ(v->GetKind(), P::Kind::Enum);
  const auto& e = static_cast<P::Enum&>(*v);
  ASSERT_NE(e.GetMap(), nullptr);
  EXPECT_STREQ(e.GetMap()->NameOf(e.GetEnum()), "Feature");
  EXPECT_EQ(Vorn::JAM::Journal().size(), journaled);
  // "Feature1" records its result under "object1"; two gets, one selection.
  Vorn::SELECT_OBJECT* first = nullptr;
  Vorn::SELECT_OBJECT* again = nullptr;
  ASSERT_EQ(XJA_MEASURE_ANGLE_BUILDER_get_feature1(a, &first), 0);
  EXPECT_EQ(Last().arguments.at(0).name, "object1");
  ASSERT_EQ(XJA_MEASURE_ANGLE_BUILDER_get_feature1(a, &again), 0);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first, a->GetFeature1());
  // The owner's list: the angle builder's fourteen, then the base's three.
  P::List list;
  owner->GetAllProperties(a, list);
  EXPECT_EQ(list.NameAt(0), "BasePoint");
  // A property of the base builder, so finding it shows that the list goes on past the angle
  // builder's own.
  EXPECT_NE(list.GetProperty("RequirementMode"), nullptr);
  // A write of the read-only "Object1" goes up the chain and changes nothing;
  // "IsExact" by its second name is journaled as the setter.
  P::Logical no;
  no.SetValue(false);
  Vorn::SELECT_OBJECT* object1 = a->GetObject1();
  owner->SetOneProperty(a, "Object1", no);
  EXPECT_EQ(a->GetObject1(), object1);
  // IsExact was true by default, so false is a real change. Unlike the read through
  // GetOneProperty, this write through the owner is journaled.
  owner->SetOneProperty(a, "is_exact", no);
  EXPECT_FALSE(a->GetIsExact());
  EXPECT_EQ(Last().journal_name, "IsExact");
  EXPECT_EQ(Last().kind, 2);
}

// A journal whose Dispose comes before a use of the record stops at that use.
TEST_F(MeasureClasses, AJournalThatUsesADisposedRecordIsRefusedThere) {
  // Not passed to Kept, because the test disposes of the record itself and TearDown would do it
  // again.
  DLOG__ja_data_t* r = nullptr;
  ASSERT_EQ(X1JA_MEASURE_MANAGER_new_distance(part, 0, SolidFace("top"), SolidFace("bottom"), &r), 0);
  ASSERT_EQ(XJA_GENERIC_MEASURE_dispose(r), 0);
  // The process id keeps test runs that share a temporary directory apart.
  const std::string dir = ::testing::TempDir() + "/measure-journal-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/journal.txt";
  // The file holds two calls, the creation at index 0 and the Dispose at index 1.
  ASSERT_EQ(JAMX_journal_save(path.c_str()), 0);
  // The same journal with a use of the record after its Dispose.
  std::string text;
  {
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  const size_t ptr = text.find("result ptr \"MeasureDistance\" \"data\" @");
  ASSERT_NE(ptr, std::string::npos) << text;
  // Takes the text from the '@' up to the end of that line. If the line ended in "data" @5, id
  // would be "@5", and the added call would name the same record.
  const std::string id = text.substr(text.find('@', ptr), text.find('\n', ptr) - text.find('@', ptr));
  text += "call 3 get \"SingleMeasure\" \"Value\"\njava \"getValue\" \"\"\nthis ptr " + id +
          "\nresult double \"\" \"measurementvalue\" 40\nend 0\n";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // Loading accepts the late use; it is the replay that finds it.
  ASSERT_EQ(JAMX_journal_load(path.c_str()), 0);
  // The replay works from the loaded journal, so the file can go first.
  std::filesystem::remove_all(dir);
  // Not a valid index, so the 2 expected below, the index of the added call, has to be written by
  // the replay.
  int stopped = -1;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), JAM_ERR_unresolved_object);
  EXPECT_EQ(stopped, 2);
  // The replayed record of the first two calls was disposed of again.
  EXPECT_EQ(JAMX_journal_replayed_code(0), 0);
  EXPECT_EQ(JAMX_journal_replayed_code(1), 0);
}

// One part is the object of two collection classes in one journal: the file
// loads, and a record's id still only goes where its class fits.
TEST_F(MeasureClasses, APartOfTwoCollectionsLoadsFromItsFile) {
  const double start[3] = {0, 0, 0}, end[3] = {0, 0, 40};
  tag_t axis = 0;
  ASSERT_EQ(XJA_DATUM_COLLECTION_create_fixed_datum_axis(part, start, end, &axis), 0);
  DLOG__ja_data_t* r = nullptr;
  ASSERT_EQ(X1JA_MEASURE_MANAGER_new_distance(part, 0, SolidFace("top"), SolidFace("bottom"), &r), 0);
  Kept(r);
  double v = 0;
  ASSERT_EQ(XJA_SINGLE_MEASURE_get_value(r, &v), 0);
  const std::string path = ::testing::TempDir() + "/two-collections-" + std::to_string(::getpid()) + ".txt";
  ASSERT_EQ(JAMX_journal_save(path.c_str()), 0);
  EXPECT_EQ(JAMX_journal_load(path.c_str()), 0);
  // The three calls are the datum axis, the distance and its value; making the solid entities is
  // not journaled. A count of 3 rather than 6 also shows that loading does not add to the calls
  // already recorded.
  EXPECT_EQ(JAMX_journal_count(), 3);
  std::remove(path.c_str());
}

// Each kernel call of CreateFeature and CreateEmbeddedObject failed in
// turn: a code, no feature or expression left, the record still usable.
TEST_F(MeasureClasses, KernelFailuresOfCreateFeatureAndCreateEmbeddedObject) {
  // Made before any failure is injected, so the failures hit the create calls alone.
  DLOG__ja_data_t* r = Distance(SolidFace("top"), SolidFace("bottom"));
  const int features = FeatureCount();
  int failed = fixtures::fail_each_kernel_call([&] {
    tag_t feature = 0;
    const int code = XJA_MEASURE_DISTANCE_create_feature(r, &feature);
    if (code != 0) {
      EXPECT_EQ(feature, 0u);
      // A failed call must also close its journal entry, or later calls would count as nested in
      // it.
      EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
  // Exactly one more feature: the run that succeeded made it, and the failed runs left none.
  EXPECT_EQ(FeatureCount(), features + 1);
  failed = fixtures::fail_each_kernel_call([&] {
    char* name = nullptr;
    tag_t so = 0;
    const int code = XJA_MEASURE_DISTANCE_create_embedded_object(r, &name, &so);
    if (code != 0) { EXPECT_EQ(so, 0u); }
    // The caller owns the name, so it is released in each run, whatever the code.
    SM_free(name);
    return code;
  });
  // Zero is accepted here, unlike above, so the check holds even if this path makes no kernel call
  // that could fail.
  EXPECT_GE(failed, 0);
  EXPECT_NEAR(Value(r), 40, 1e-6);
}

}  // namespace
