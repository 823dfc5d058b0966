// Information texts of measurements and the face and mass properties of
// the block.

#include <string>
#include <vector>

#include "automation/MeasureManager_Interface.h"
#include "../features/measure_fixture.h"
#include "measure/measure_data.h"
#include "measure/measure_info.h"
#include "measure/measure_properties.h"
#include "presets/presets.h"
#include "toolbox/listing_device.h"
#include "toolbox/toolbox.h"

namespace {

using measuretest::MeasurePart;

// Measure records are turned into listing text, and the tests compare that text line by line or
// search it. Each report is written to a listing shared by the process, so the listing must be
// reset before a report whose lines are read by index. Listing fetches the lines and Has looks for
// a text in any of them. The face and body properties are also read as numbers, to check the
// values apart from their formatting.
class SingleInfo : public MeasurePart {
 protected:
  // The listing is emptied after the base setup, so index 0 is the first line of the test's own
  // report.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MeasurePart::SetUp());
    TBX_TEST_reset();
    JAUTL_MEASURE_MANAGER_init_measure_data(&data, part);
  }
  // The first test changes the number format for the whole process. It is set to (0, 6) after each
  // test, as the other reports are expected with six decimals.
  void TearDown() override {
    FORMAT_set_precision_usage(0, 6);
    MeasurePart::TearDown();
  }
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  static std::vector<std::string> Listing() { return TBX_TEST_ask_listing(); }
  // The search takes part of a line and ignores its position, so it suits lines whose index
  // depends on the rest of the report. It fetches the listing anew on every call.
  static bool Has(const std::string& text) {
    for (const std::string& l : Listing())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  DLOG__ja_data_t data;
};

TEST_F(SingleInfo, DistanceReportLinesInTheListingPrecision) {
  // With this setting the distances appear with nine decimals, against six in the reports of the
  // next test.
  FORMAT_set_precision_usage(1, 3);
  data.type = JA_GENERIC_MEASURE_MinimumDistance;
  data.object[0] = Solid(block.kernel.face("top"), RM_solid_face);
  data.object[1] = Solid(block.kernel.face("bottom"), RM_solid_face);
  data.point_type[0] = data.point_type[1] = 2;
  ASSERT_EQ(JAX_GENERIC_MEASURE_information(&data), 0);
  // A depth of 0 after the report means that the listing window was closed as often as it was
  // opened.
  EXPECT_EQ(BASE_LISTWIN_ask_open_depth(), 0);
  const std::vector<std::string> lines = Listing();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Surface - Surface  Minimum Distance");
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[2], "Information Units       MilliMeter\n");
  EXPECT_EQ(lines[3], "3-D Distance         =    40.000000000\n") << "9 decimals in a field of 14";
  EXPECT_NE(data.unit, 0u) << "the default unit is kept in the record";
  // Top and bottom are apart only along z. Projected into XY the distance vanishes, while in YZ
  // the full 40 remains.
  EXPECT_TRUE(Has("2-D Distance (WCS XY) =     0.000000000"));
  EXPECT_TRUE(Has("2-D Distance (WCS YZ) =    40.000000000"));
}

TEST_F(SingleInfo, RadialLengthAndAngleReports) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  data.type = JA_GENERIC_MEASURE_RadialDistance;
  data.form = 4;
  // Only the first object is set, and the title still names a second one, as "Object".
  data.object[0] = Solid(cylinder.edge("top circle"), RM_solid_edge);
  data.point_type[0] = 2;
  JAX_GENERIC_MEASURE_information(&data);
  EXPECT_EQ(Listing()[0], "Solid Edge - Object   Radial Distance");
  EXPECT_TRUE(Has("Radius               =    10.000000"));

  TBX_TEST_reset();
  // A record of its own keeps form 4 and the edge of the radial case out of this report.
  DLOG__ja_data_t length;
  JAUTL_MEASURE_MANAGER_init_measure_data(&length, part);
  length.type = JA_GENERIC_MEASURE_Length;
  JAX_GENERIC_MEASURE_information(&length);
  ASSERT_EQ(Listing().size(), 3u) << "an empty list: units, a blank, the total";
  EXPECT_EQ(Listing()[2], "Total Arc Length     =     0.000000");

  TBX_TEST_reset();
  DLOG__ja_data_t angle;
  JAUTL_MEASURE_MANAGER_init_measure_data(&angle, part);
  angle.type = JA_GENERIC_MEASURE_ThreePointAngle;
  angle.mode = 0;
  // Point 0 keeps the zeros of the initialization and is the vertex. The other two points lie on
  // the x and y axes, so the angle is 90, also when projected into the XY plane.
  angle.point[1][0] = 1;
  angle.point[2][1] = 1;
  JAX_GENERIC_MEASURE_information(&angle);
  EXPECT_EQ(Listing()[0], "Angle through 3 points");
  EXPECT_EQ(Listing()[2], "Angle                =    90.000000 Degrees");
  EXPECT_TRUE(Has("Projected into WCS XY Plane =    90.000000 Degrees"));
  TBX_TEST_reset();
  double value = 0;
  // The report call prints the value it is given, so the angle has to be computed first.
  JAX_SINGLE_MEASURE_get_value(&angle, &value);
  JAUTL_SINGLE_MEASURE_output_angle_report(&angle, value);
  EXPECT_FALSE(Has("Projected into")) << "only through the information call";
}

TEST_F(SingleInfo, FaceAndMassPropertiesOfTheBlock) {
  // The record takes a pointer to the tag, so the variable must live as long as the record uses
  // it. The top has the area 100 * 60 = 6000 and the perimeter 2 * (100 + 60) = 320.
  tag_t top = Solid(block.kernel.face("top"), RM_solid_face);
  data.type = JA_GENERIC_MEASURE_FaceProperties;
  data.object_list = &top;
  data.n_objects = 1;
  double area = 0, perimeter = 0;
  ASSERT_EQ(JAX_MEASURE_FACES_get_area(&data, &area), 0);
  ASSERT_EQ(JAX_MEASURE_FACES_get_perimeter(&data, &perimeter), 0);
  EXPECT_NEAR(area, 6000.0, 1e-6);
  EXPECT_NEAR(perimeter, 320.0, 1e-6);
  JAX_GENERIC_MEASURE_information(&data);
  EXPECT_EQ(Listing()[0], "Properties of Faces");
  EXPECT_TRUE(Has("Area                  = 6000.000000 "));

  TBX_TEST_reset();
  tag_t body = block.body_entity;
  DLOG__ja_data_t mass;
  JAUTL_MEASURE_MANAGER_init_measure_data(&mass, part);
  mass.type = JA_GENERIC_MEASURE_MassProperties;
  mass.object_list = &body;
  mass.n_objects = 1;
  // The block has one corner at the origin, so its centroid is half its size, (50, 30, 20), and
  // its volume is 100 * 60 * 40.
  double volume = 0, centroid[3];
  ASSERT_EQ(JAX_MEASURE_BODIES_get_volume(&mass, &volume), 0);
  ASSERT_EQ(JAX_MEASURE_BODIES_get_centroid(&mass, centroid), 0);
  EXPECT_NEAR(volume, 240000.0, 1e-3);
  EXPECT_NEAR(centroid[0], 50.0, 1e-6);
  EXPECT_NEAR(centroid[1], 30.0, 1e-6);
  EXPECT_NEAR(centroid[2], 20.0, 1e-6);
  JAX_GENERIC_MEASURE_information(&mass);
  EXPECT_EQ(Listing()[0], "Measurement Mass Properties");
  EXPECT_TRUE(Has("Detailed Mass Properties"));
  EXPECT_TRUE(Has("Error Estimates"));
  EXPECT_EQ(BASE_LISTWIN_ask_open_depth(), 0);

  // A face that is no face: the text says so and shows no values.
  TBX_TEST_reset();
  tag_t point = Point(0, 0, 0);
  // Only the list changes. The record still asks for the properties of one face, so the failure
  // comes from the object alone.
  data.object_list = &point;
  JAX_GENERIC_MEASURE_information(&data);
  EXPECT_TRUE(Has("Unable to calculate face properties"));
  EXPECT_FALSE(Has("Perimeter"));
}

}  // namespace
