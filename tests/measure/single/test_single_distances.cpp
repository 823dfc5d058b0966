// Single-measure distances of measure records on the block and a cylinder:
// minimum, local, maximum, projected and clearance distances, radii,
// lengths and the ruler.

#include <cmath>

#include "../features/measure_fixture.h"
#include "foundry/memory.h"
#include "measure/measure_data.h"
#include "measure/single_measure.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "numerics/vec3.h"
#include "tessel/facet.h"

namespace {

using measuretest::MeasurePart;

// Distances, radii and lengths are measured from a record or directly from objects, with expected
// values that follow from the 100 by 60 by 40 block and a cylinder of radius 10. In the record,
// form and mode choose the kind of measurement, and Objects fills the first two object places. The
// later tests call the routines below the record, which return a code and fill the two end points.
// A test that borrows a local array for the record must take it out again, because the record is a
// member and outlives the array.
class SingleDistances : public MeasurePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MeasurePart::SetUp());
    JAUTL_MEASURE_MANAGER_init_measure_data(&data, part);
  }
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  tag_t FaceEntity(const char* name) const { return Solid(block.kernel.face(name), RM_solid_face); }
  // Only places 0 and 1 are filled. A projected distance takes its direction from place 2, which
  // the test has to set itself.
  void Objects(tag_t a, tag_t b) {
    data.object[0] = a, data.object[1] = b;
    data.point_type[0] = data.point_type[1] = 2;
  }
  DLOG__ja_data_t data;
};

TEST_F(SingleDistances, DistanceFormsAndModesOnTheBlock) {
  // The block's space diagonal is sqrt(10000 + 3600 + 1600), about 123.29. The left and right
  // faces contain opposite corners, so their maximum distance is the same diagonal.
  const double corner = std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40);
  // The point at z 100 shows the two clearances: the top at z 40 is 60 away along z and the bottom
  // at z 0 is 100 away.
  struct Case {
    const char* what;
    int form, mode;
    tag_t a, b;
    double value;
  } cases[] = {
      {"minimum top-bottom", 0, 1, FaceEntity("top"), FaceEntity("bottom"), 40.0},
      {"minimum point-body", 0, 1, Point(50, 30, 100), block.body_entity, 60.0},
      {"maximum corner to the body", 0, 3, Point(0, 0, 0), block.body_entity, corner},
      {"maximum face to face", 0, 3, FaceEntity("left"), FaceEntity("right"), std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40)},
      {"local from seeds", 0, 2, FaceEntity("top"), FaceEntity("bottom"), 40.0},
      {"minimum clearance along z", 1, 4, Point(50, 30, 100), block.body_entity, 60.0},
      {"maximum clearance along z", 1, 5, Point(50, 30, 100), block.body_entity, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The loop shares one record, so it is reset before each case. Form, mode, objects and seed
    // points must come after the reset or they would be lost.
    JAUTL_MEASURE_MANAGER_init_measure_data(&data, part);
    data.form = c.form, data.mode = c.mode;
    Objects(c.a, c.b);
    // The seeds lie on the faces of the local case, (50, 30, 40) on the top and (50, 30, 0) on the
    // bottom. They are set for every case, and the other kinds must give their values regardless.
    data.point[0][0] = 50, data.point[0][1] = 30, data.point[0][2] = 40;
    data.point[1][0] = 50, data.point[1][1] = 30, data.point[1][2] = 0;
    EXPECT_NEAR(JAUTL_SINGLE_MEASURE_get_distance(&data), c.value, 1e-6);
  }
}

TEST_F(SingleDistances, AProjectedRulerKeepsTheMeasuredPoint) {
  tag_t dir = 0;
  const double base[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  dir = DIRR_create_doubles(part, 0, base, z);
  ASSERT_NE(dir, 0u);
  data.form = 1;
  Objects(Point(0, 0, 0), Point(30, 40, 20));
  // The third place carries the direction of the projection, with a point type of its own.
  data.object[2] = dir, data.point_type[2] = 4;
  // The ruler holds three points of three coordinates: R0 in elements 0 to 2, R1 in 3 to 5 and R2
  // in 6 to 8.
  double ruler[9], direction[3];
  // From (0, 0, 0) to (30, 40, 20) only the z part counts, so the distance is 20 and not the
  // straight 53.85. R1 is then (0, 0, 20), while R2 keeps the x of 30.
  EXPECT_NEAR(JAUTL_SINGLE_MEASURE_get_distance_and_ruler(&data, ruler, direction), 20.0, 1e-9);
  EXPECT_NEAR(ruler[3], 0.0, 1e-9) << "R1 on the line through R0";
  EXPECT_NEAR(ruler[5], 20.0, 1e-9);
  EXPECT_NEAR(ruler[6], 30.0, 1e-9) << "R2 the measured point";
  // A screen distance shows its stored points.
  data.form = 2;
  // Only one coordinate is set, and the distance of 7 comes from it. The objects are still in the
  // record and would give 20, so form 2 does not measure them.
  data.screen_point[1][0] = 7;
  EXPECT_NEAR(JAUTL_SINGLE_MEASURE_get_distance_and_ruler(&data, ruler, direction), 7.0, 1e-12);
}

TEST_F(SingleDistances, RadiiLengthsAndPlaneOffsets) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  double centre[3], point[3];
  // The routine returns 0 and fills a centre and a point on the curve or surface. The radius is
  // not returned itself, so the test takes it as the distance between the two.
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_radius(Solid(cylinder.face("side"), RM_solid_face), true, centre, point), 0);
  EXPECT_NEAR(Vorn::Math::distance(centre, point), 10.0, 1e-9);
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_radius(Solid(cylinder.edge("top circle"), RM_solid_edge), true, centre, point), 0);
  // The centre of the top circle lies at the cylinder's full height of 30.
  EXPECT_NEAR(centre[2], 30.0, 1e-7);
  EXPECT_NEAR(Vorn::Math::distance(centre, point), 10.0, 1e-7);
  EXPECT_EQ(JAUTL_SINGLE_MEASURE_ask_radius(Solid(block.kernel.edge("top front"), RM_solid_edge), true, centre, point), 1)
      << "a straight edge has no radius";
  data.form = 4;
  // A radius needs one object, so the second place gets tag 0.
  Objects(Solid(cylinder.edge("top circle"), RM_solid_edge), 0);
  EXPECT_NEAR(JAUTL_SINGLE_MEASURE_get_distance(&data), 10.0, 1e-7);

  // The top front edge runs 100 along x and the top left edge 60 along y, which makes the total of
  // 160.
  tag_t edges[2] = {Solid(block.kernel.edge("top front"), RM_solid_edge), Solid(block.kernel.edge("top left"), RM_solid_edge)};
  data.object_list = edges;
  data.n_objects = 2;
  EXPECT_NEAR(JAUTL_SINGLE_MEASURE_compute_total_arc_length(&data), 160.0, 1e-6);
  // The list is a local array, so the record must let go of it before the array ends with the
  // test.
  data.object_list = nullptr;
  data.n_objects = 0;

  // The box gives its three minimum coordinates and then its three maximum ones. Along x it
  // reaches from -1 to 4, and these are the two offsets from the plane through the origin.
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, box[6] = {-1, 0, 0, 4, 2, 2};
  double lo = 0, hi = 0;
  JAUTL_SINGLE_MEASURE_ask_plane_offsets(origin, x, box, &lo, &hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 4.0);
  const double p[3] = {1, 2, 3};
  const tag_t smart = JAUTL_SINGLE_MEASURE_create_smart_point(part, p);
  double xyz[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(smart, xyz), 0);
  EXPECT_EQ(xyz[2], 3.0);
}

TEST_F(SingleDistances, MaximumFromPlanesAndAxes) {
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = DPLANE_create_doubles(part, 0, o, frame);
  ASSERT_NE(plane, 0u);
  double a[3], b[3];
  // The end points come back in the order of the objects: a lies on the plane and b on the body.
  // The top at z 40 is the farthest part, since the bottom lies in the plane.
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_maximum_dist(plane, nullptr, nullptr, block.body_entity, nullptr, nullptr, true, a, b), 0);
  EXPECT_NEAR(b[2], 40.0, 1e-6) << "the block's farthest point from z = 0";
  EXPECT_NEAR(a[2], 0.0, 1e-9) << "its foot on the plane";
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_maximum_dist(plane, nullptr, nullptr, Point(3, 4, 5), nullptr, nullptr, true, a, b), 0);
  EXPECT_NEAR(Vorn::Math::distance(a, b), 5.0, 1e-9) << "a point's maximum is its minimum";
}

// The farthest point of a facet body from a plane is one of its vertices,
// on the side farther from the plane; the plane's point is its foot.
TEST_F(SingleDistances, MaximumFromAPlaneToAFacetBody) {
  // The plane lies at z -10, so the top at z 40 is 50 away and the bottom only 10.
  const double origin[3] = {0, 0, -10}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = DPLANE_create_doubles(part, 0, origin, frame);
  ASSERT_NE(plane, 0u);
  Vorn::Facet::Parameters params;
  FACET_ask_faceting_parms(&params);
  tag_t facets = 0;
  ASSERT_EQ(FACET_facet_kernvex_body(part, block.kernel.body, "", &params, &facets), 0);
  double onPlane[3], onBody[3];
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_maximum_dist(plane, nullptr, nullptr, facets, nullptr, nullptr, true, onPlane,
                                                  onBody),
            0);
  EXPECT_NEAR(onBody[2], 40.0, 1e-9) << "a vertex of the top";
  EXPECT_NEAR(onPlane[2], -10.0, 1e-9);
  EXPECT_NEAR(Vorn::Math::distance(onPlane, onBody), 50.0, 1e-9);
  // A plane above the body: the bottom's vertices are the farthest.
  const double above[3] = {0, 0, 100};
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_maximum_dist(DPLANE_create_doubles(part, 0, above, frame), nullptr, nullptr, facets, nullptr,
                                                  nullptr, true, onPlane, onBody),
            0);
  // From the plane at z 100 the bottom is 100 away and the top 60, so the chosen side changes with
  // the plane's position.
  EXPECT_NEAR(onBody[2], 0.0, 1e-9);
  EXPECT_NEAR(onPlane[2], 100.0, 1e-9);
}

}  // namespace
