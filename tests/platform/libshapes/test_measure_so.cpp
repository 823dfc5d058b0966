// Measure smart objects on a 100 x 60 x 40 block and a cylinder of radius
// 10: values in closed form, expressions that follow them, redefinition and
// the kind tests.

#include <cmath>
#include <map>
#include <string>

#include "document/es.h"
#include "document/exp_measure.h"
#include "document/so.h"
#include "feature_fixtures.h"
#include "foundry/memory.h"
#include "shapes/measure_names.h"
#include "shapes/measure_so.h"
#include "shapes/scalar.h"
#include "smart_fixture.h"

namespace {

using shapestest::SmartBodyPart;

// Gives each test a block with its six-sided body, its faces and its four top edges as entities of
// the part, so that measures can take them by tag. Point and Value wrap the creation of a point
// and the reading of a measure.
class MeasureSo : public SmartBodyPart {
 protected:
  // The base set-up makes the part that the entities go into, so it runs first. An ASSERT that
  // fails inside it returns only from that function, hence the wrapper that stops this one too.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SmartBodyPart::SetUp());
    block = fixtures::make_block(100, 60, 40);
    faces = fixtures::face_entities(block);
    // Only these four edges get an entity. Any other name looked up in the map would silently
    // insert a zero tag, so a test that needs another edge must add it here.
    for (const char* e : {"top front", "top back", "top left", "top right"}) {
      tag_t entity = 0;
      ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.edge(e)), RM_solid_edge, &entity), 0);
      edges[e] = entity;
    }
    ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.body), RM_solid_body, &body), 0);
  }
  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point_in_part(part, p, &t), 0);
    return t;
  }
  // Starts from -1, a value that no measure in these tests has, so a failed query cannot pass for
  // a result.
  static double Value(tag_t so) {
    double v = -1.0;
    EXPECT_EQ(SCALAR_ask_value(so, &v), 0);
    return v;
  }

  fixtures::KernelBody block;
  std::map<std::string, tag_t> faces, edges;
  tag_t body = 0;
};

// Expected values come from the block's sides. The body's farthest point from its corner is the
// opposite corner, sqrt(100^2 + 60^2 + 40^2) = 123.288, and its surface is 2 * (6000 + 4000 +
// 2400) = 24800.
TEST_F(MeasureSo, ValuesOnTheBlockInClosedForm) {
  const tag_t none[2] = {0, 0};
  const tag_t topBottom[2] = {faces["top"], faces["bottom"]};
  const tag_t topFront[2] = {faces["top"], faces["front"]};
  const tag_t corners[2] = {Point(0, 0, 0), Point(100, 60, 40)};
  const tag_t toBody[2] = {Point(0, 0, 0), body};
  const tag_t top[1] = {faces["top"]};
  const tag_t bodies[1] = {body};
  // The first entry alone serves the single-edge length of 100; all four give 2 * 100 + 2 * 60 =
  // 320.
  const tag_t loop[4] = {edges["top front"], edges["top back"], edges["top left"], edges["top right"]};
  const int plain[2] = {0, 0};
  struct Case {
    const char* what;
    tag_t so;
    double value;
  } cases[] = {
      {"minimum distance top-bottom", SCALAR_create_minimum_distance(part, 1, topBottom, none), 40.0},
      {"minimum distance corner to far corner", SCALAR_create_minimum_distance(part, 1, corners, none),
       std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40)},
      {"maximum distance of the body from its corner", SCALAR_create_maximum_distance(part, 1, toBody, none),
       123.2882800593795},
      {"length of the top front edge", SCALAR_create_length(part, 1, 1, loop, nullptr), 100.0},
      {"length of the top loop", SCALAR_create_length(part, 1, 4, loop, nullptr), 320.0},
      {"angle top-front", SCALAR_create_angle_2_objects_new(part, 1, topFront, plain, none, 0), 90.0},
      {"area of the top", SCALAR_create_area_property(part, 1, 1, top, nullptr, 0, 0.99), 6000.0},
      {"perimeter of the top", SCALAR_create_area_property(part, 1, 1, top, nullptr, 1, 0.99), 320.0},
      {"volume", SCALAR_create_mass_property(part, 1, 1, bodies, nullptr, 1, 0, 0, nullptr), 240000.0},
      {"surface area", SCALAR_create_mass_property(part, 1, 1, bodies, nullptr, 0, 0, 0, nullptr), 24800.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.so, 0u);
    EXPECT_TRUE(SO_is_so(c.so));
    // The tolerance is relative: 4e-5 for the distance of 40, but 0.24 for the volume of 240000. A
    // case with an expected value of zero would get no tolerance and fail even when exact.
    EXPECT_NEAR(Value(c.so), c.value, 1e-6 * c.value);
  }
  double mass[8];
  ASSERT_EQ(MEASURE_calculate_mass_properties(1, bodies, mass), 0);
  // The last three entries are the centre of mass, which for this block is the middle of each
  // side: 50, 30 and 20.
  EXPECT_NEAR(mass[5], 50.0, 1e-6);
  EXPECT_NEAR(mass[6], 30.0, 1e-6);
  EXPECT_NEAR(mass[7], 20.0, 1e-6);
}

TEST_F(MeasureSo, ProjectedDistancesAndClearances) {
  const tag_t none[2] = {0, 0};
  const tag_t objects[2] = {Point(0, 0, 0), faces["top"]};
  const tag_t axis = edges["top left"];  // along y
  tag_t z = 0;
  // Two end points in one array, (0, 0, 0) and (0, 0, 1), so that the line supplies the z
  // direction.
  const double ends[6] = {0, 0, 0, 0, 0, 1};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &z), 0);
  // The point at the origin and the top face at z = 40, along z.
  EXPECT_NEAR(Value(SCALAR_create_projected_dist(part, 1, objects, none, z, 0)), 40.0, 1e-7);
  EXPECT_NEAR(Value(SCALAR_create_projected_dist(part, 1, objects, none, z, 1)), 40.0, 1e-7);
  // Along y the top face spans 0..60 around the point: the largest gap is 60.
  EXPECT_NEAR(Value(SCALAR_create_projected_dist(part, 1, objects, none, axis, 2)), 60.0, 1e-7);
  // The front and back faces are the two ends of the block along y, so their projected gap is the
  // full depth of 60.
  const tag_t sides[2] = {faces["front"], faces["back"]};
  EXPECT_NEAR(Value(SCALAR_create_projected_dist(part, 1, sides, none, axis, 1)), 60.0, 1e-7);
}

// The angle is taken at the first point, between the arms to the other two. Here the arms are
// (100, 0) and (100, 60), so the inner angle is atan(60 / 100) = 30.96 degrees and the outer one
// is 360 minus that, 329.04.
TEST_F(MeasureSo, ThreePointAnglesInnerAndOuter) {
  const tag_t points[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  EXPECT_NEAR(Value(SCALAR_create_angle_3_pts(part, 1, points, 0)), 30.96375653207352, 1e-9);
  EXPECT_NEAR(Value(SCALAR_create_angle_3_pts(part, 1, points, 1)), 329.0362434679265, 1e-9);
  // The second point equals the first, which leaves that arm without a direction and the angle
  // undefined.
  const tag_t same[3] = {points[0], points[0], points[2]};
  EXPECT_EQ(SCALAR_create_angle_3_pts(part, 1, same, 0), 0u) << "a zero arm measures nothing";
}

TEST_F(MeasureSo, ArcRadiusOfACylinder) {
  // The cylinder is a second body beside the fixture's block; its side and top circle need
  // entities of their own in the part.
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  tag_t side = 0, circle = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(cylinder.face("side")), RM_solid_face, &side), 0);
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(cylinder.edge("top circle")), RM_solid_edge, &circle), 0);
  EXPECT_NEAR(Value(SCALAR_create_arc_radius(part, 1, side, 0, true)), 10.0, 1e-9);
  EXPECT_NEAR(Value(SCALAR_create_arc_radius(part, 1, circle, 0, true)), 10.0, 1e-7);
  EXPECT_EQ(SCALAR_create_arc_radius(part, 1, faces["top"], 0, true), 0u) << "a plane has no radius";
  const tag_t none[2] = {0, 0};
  const tag_t pair[2] = {Point(0, 0, 0), cylinder.body ? side : 0};
  // The base centre is at the origin, 10 from the wall and 30 below the top, so the farthest point
  // of the side is at sqrt(100 + 900) = 31.62.
  EXPECT_NEAR(Value(SCALAR_create_maximum_distance(part, 1, pair, none)), std::sqrt(10.0 * 10 + 30 * 30), 1e-6)
      << "from the centre of the base to the top rim";
}

// Follows one chain from end to end: moving a point changes the measure, and the measure changes
// the expression that uses its name.
TEST_F(MeasureSo, AnExpressionFollowsItsMeasureThroughTheUpdate) {
  const tag_t none[2] = {0, 0};
  const tag_t ends[2] = {Point(0, 0, 0), Point(0, 0, 40)};
  const tag_t so = SCALAR_create_minimum_distance(part, 1, ends, none);
  ASSERT_NE(so, 0u);
  // The formula below refers to the measure by name, so the name has to exist before the text is
  // built.
  ASSERT_EQ(MEASURE_create_scalar_name(so), 0);
  char* name = SCALAR_ask_formula_text(so);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Measure1");
  EXPECT_EQ(MEASURE_get_so_of_name(part, name), so);
  const std::string text = std::string("p900=") + name + "*2";
  // The text already holds its own copy of the name, so the name can be freed before the
  // expression is made.
  SM_free(name);
  EXP_expression_t* e = nullptr;
  ASSERT_EQ(EXP_rq_create_system_exp(part, Vorn::ExpRq::Number, "MilliMeter", text.c_str(), &e), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(e), 80.0);
  EXPECT_TRUE(EXP_rq_is_measure_exp(e));
  int n = 0;
  tag_t* parents = nullptr;
  // The expression names only the measure, so the measure is its one parent; the points behind it
  // are not listed.
  EXP_rq_ask_so_parents(e, &n, &parents);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(parents[0], so);
  SM_free(parents);
  const double moved[3] = {0, 0, 50};
  ASSERT_EQ(ES_edit_point(ends[1], moved), 0);
  // The edit moves the end from z = 40 to 50, and after the update the measure reads 50 and the
  // expression 2 * 50 = 100.
  UPDATE_do_update();
  EXPECT_DOUBLE_EQ(Value(so), 50.0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(e), 100.0);
  EXPECT_EQ(EXP_rq_create_system_exp(part, Vorn::ExpRq::Number, "NoSuchUnit", "p901=1", &e), EXP_ERR_bad_unit);
  EXPECT_EQ(EXP_rq_create_system_exp(part, Vorn::ExpRq::Number, "", "1+2", &e), EXP_ERR_syntax);
}

TEST_F(MeasureSo, RedefinitionKindsAndEmptyDefinitions) {
  const tag_t none[2] = {0, 0};
  const tag_t topBottom[2] = {faces["top"], faces["bottom"]};
  const tag_t so = SCALAR_create_minimum_distance(part, 1, topBottom, none);
  const tag_t max = SCALAR_create_maximum_distance(part, 1, topBottom, none);
  ASSERT_NE(so, 0u);
  EXPECT_TRUE(SCALAR_is_distance_so(so));
  EXPECT_FALSE(SCALAR_is_distance_so(max)) << "a maximum distance is not a distance";
  EXPECT_TRUE(SCALAR_is_max_dist_so(max));
  const tag_t topFront[2] = {faces["top"], faces["front"]};
  // The top and front faces share an edge, so the new distance is 0, clearly different from the 40
  // between top and bottom.
  ASSERT_EQ(SCALAR_distance_set_definition(so, 1, topFront, none), 0);
  EXPECT_NEAR(Value(so), 0.0, 1e-9);
  tag_t objects[2];
  ASSERT_EQ(SCALAR_distance_ask_objects(so, objects), 0);
  EXPECT_EQ(objects[1], faces["front"]);
  // Zero objects are taken: the value stays.
  ASSERT_EQ(SCALAR_distance_set_definition(so, 3, none, none), 0);
  // The update option of 3 is taken over even though no objects came with it, so only the value
  // keeps its former state.
  EXPECT_EQ(SO_ask_update_option(so), 3);
  EXPECT_NEAR(Value(so), 0.0, 1e-9);
  // The measure is a distance, and an angle definition is refused for it rather than changing its
  // kind.
  EXPECT_EQ(SCALAR_angle_set_definition(so, 1, topFront, nullptr, none), SHAPES_ERR_wrong_definition);
  // A failed redefinition leaves the old one.
  const tag_t badPair[2] = {faces["top"], part};
  EXPECT_NE(SCALAR_max_dist_set_definition(max, 1, badPair, none), 0);
  ASSERT_EQ(SCALAR_max_dist_ask_objects(max, objects), 0);
  EXPECT_EQ(objects[1], faces["bottom"]);
  Vorn::OM::Set* set = OM_create_tag_set();
  // The parents are the two faces of the definition that survived the failed call, top and bottom.
  ASSERT_EQ(SCALAR__ask_parents_of_measure_so(max, set), 0);
  EXPECT_EQ(OM_sizeof_set(set), 2);
  OM_delete_object(set);
}

}  // namespace
