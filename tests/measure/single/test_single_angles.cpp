// Single-measure angles: three points, two lines sharing an end, faces,
// true angles, outer angles and the value getter's failure code.

#include <cmath>

#include "automation/MeasureManager_Interface.h"
#include "../features/measure_fixture.h"
#include "measure/measure_data.h"
#include "measure/measure_manager.h"
#include "measure/single_measure.h"

namespace {

using measuretest::MeasurePart;

// Angles are computed straight from a measure record, without creating a feature. Each test fills
// the shared record and passes it to the value getter, which returns a code, or to the compute
// call, which returns the angle in degrees. The compute call also writes to the record, so
// TwoObjects resets it before each measurement of two objects.
class SingleAngles : public MeasurePart {
 protected:
  // A fatal failure in the base setup ends this one too, so the record is not initialized with a
  // part that was never made.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MeasurePart::SetUp());
    JAUTL_MEASURE_MANAGER_init_measure_data(&data, part);
  }
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
    return t;
  }
  tag_t FaceEntity(const char* name) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.face(name)), RM_solid_face, &e), 0);
    return e;
  }
  // The record is reset first, so no orientation or endpoint is left from the case before.
  // Anything beyond the objects and the mode, such as the outer orientation, must therefore be set
  // after this call.
  void TwoObjects(tag_t a, tag_t b, int mode = 0) {
    JAUTL_MEASURE_MANAGER_init_measure_data(&data, part);
    data.type = JA_GENERIC_MEASURE_TwoObjectAngle;
    data.form = 1;
    data.mode = mode;
    data.object[0] = a, data.object[1] = b;
    data.point_type[0] = data.point_type[1] = 2;
  }
  DLOG__ja_data_t data;
};

TEST_F(SingleAngles, ThreePointsInnerAndOuter) {
  data.type = JA_GENERIC_MEASURE_ThreePointAngle;
  // The vertex is the first point, so the inner angle is atan(60 / 100), about 30.964 degrees.
  // Orientation 1 then gives the rest of the circle, about 329.036.
  const double pts[3][3] = {{0, 0, 0}, {100, 0, 0}, {100, 60, 0}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) data.point[i][k] = pts[i][k];
  double value = 0;
  ASSERT_EQ(JAX_SINGLE_MEASURE_get_value(&data, &value), 0);
  EXPECT_NEAR(value, 30.96375653207352, 1e-9);
  data.orientation = 1;
  EXPECT_NEAR(JAUTL_SINGLE_MEASURE_compute_single_angle(&data), 329.0362434679265, 1e-9);
}

TEST_F(SingleAngles, TwoObjectsTable) {
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(0, 0, 0, 0, 10, 0);
  // This line starts 1e-11 away from the others' common start, which tests the tolerance for a
  // shared end.
  const tag_t nearly = Line(1e-11, 0, 0, 0, 0, 10);
  // In mode 2 the top and bottom, parallel but facing opposite ways, give 180. A line along the
  // top's normal gives 90, so a line is measured against the plane itself and not against its
  // normal.
  struct Case {
    const char* what;
    tag_t first, second;
    int mode, orientation;
    double value;
  } cases[] = {
      {"perpendicular lines from a shared start", a, b, 0, 0, 90.0},
      {"outer angle of perpendicular lines", a, b, 0, 1, 270.0},
      {"ends 1e-11 apart count as shared", a, nearly, 0, 0, 90.0},
      {"top and front faces", FaceEntity("top"), FaceEntity("front"), 0, 0, 90.0},
      {"true angle of top and bottom", FaceEntity("top"), FaceEntity("bottom"), 2, 0, 180.0},
      {"true angle of a plane and its normal line", FaceEntity("top"), Line(5, 5, 0, 5, 5, 10), 2, 0, 90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoObjects(c.first, c.second, c.mode);
    data.orientation = c.orientation;
    EXPECT_NEAR(JAUTL_SINGLE_MEASURE_compute_single_angle(&data), c.value, 1e-7);
  }
  TwoObjects(a, b);
  JAUTL_SINGLE_MEASURE_compute_single_angle(&data);
  // Both lines start at the shared point, and the compute call notes this in the record as
  // endpoint 2 for each of them.
  EXPECT_EQ(data.endpoint[0], 2);
  EXPECT_EQ(data.endpoint[1], 2);
}

TEST_F(SingleAngles, AnAngleThatCannotBeMeasuredIsNoMeasuredZero) {
  TwoObjects(part, Line(0, 0, 0, 1, 0, 0));  // the part is no geometry
  // The value starts at -1, so the 0 below was written by the failing call. Only the returned code
  // tells this 0 from a measured angle of zero.
  double value = -1;
  EXPECT_EQ(JAX_SINGLE_MEASURE_get_value(&data, &value), JAUTL_MEASURE_ERR_first_object);
  EXPECT_EQ(value, 0.0);
}

}  // namespace
