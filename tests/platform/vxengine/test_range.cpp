// Range queries: nearest points with closed-form answers.

#include "vx_test_util.h"

using namespace vxtest;
using fixtures::KernelBody;

namespace {

int class_of(int tag) {
  int cls = 0;
  EXPECT_EQ(VX_ENTITY_ask_class(tag, &cls), 0);
  return cls;
}

TEST(GeomRange, PointToTorusClosedForm) {
  // Nearest point on a torus: on the tube circle nearest to the point, along the
  // line from the tube centre through the point.
  const double R = 0.05, r = 0.01;
  VX_TORUS_sf_s t{frame({0.1, 0, 0}), R, r};
  int torus = 0;
  ASSERT_EQ(VX_TORUS_create(&t, &torus), 0);
  const VX_VECTOR_s points[] = {{0.1 + 0.08, 0.03, 0.02}, {0.1 - 0.02, -0.05, -0.03}, {0.1, 0.052, 0.001}};
  for (const VX_VECTOR_s& p : points) {
    double px = p.x - 0.1, py = p.y, pz = p.z;
    double rho = std::hypot(px, py);
    VX_VECTOR_s c{0.1 + R * px / rho, R * py / rho, 0.0};
    double d = dist(p, c);
    VX_VECTOR_s expect{c.x + r * (p.x - c.x) / d, c.y + r * (p.y - c.y) / d, c.z + r * (p.z - c.z) / d};
    int result = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_GEOM_range_vector(torus, &p, nullptr, &result, &range), 0);
    EXPECT_EQ(result, VX_range_result_found_c);
    EXPECT_VEC_NEAR(range.end.vector, expect, 1e-9);
    EXPECT_NEAR(range.distance, std::fabs(d - r), 1e-9);
    EXPECT_EQ(range.end.entity, torus);
    // The parameters name the same point.
    VX_VECTOR_s at[1];
    ASSERT_EQ(VX_SURF_eval(torus, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false, at), 0);
    EXPECT_VEC_NEAR(at[0], range.end.vector, 1e-12);
    (void)pz;
  }
  remove(torus);
}

TEST(GeomRange, PointToTiltedPlaneClosedForm) {
  // The foot on a plane whose frame is tilted and moved off the origin: the
  // point less its normal component, on either side; the parameters are the
  // components along the plane's own axes and name the same point.
  const double c = std::sqrt(0.5);
  const VX_VECTOR_s at{0.2, -0.1, 0.3}, n{0, c, c}, x{1, 0, 0}, y{0, c, -c};
  VX_PLANE_sf_s sf{};
  sf.basis_set = frame(at, n, x);
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  struct Case {
    double u, v, h;
  };
  const Case cases[] = {{0.03, -0.02, 0.05}, {-0.4, 0.7, -0.25}, {0, 0, 0}, {300, -450, 1e-3}};
  for (const Case& k : cases) {
    const VX_VECTOR_s foot{at.x + k.u * x.x + k.v * y.x, at.y + k.u * x.y + k.v * y.y, at.z + k.u * x.z + k.v * y.z};
    const VX_VECTOR_s p{foot.x + k.h * n.x, foot.y + k.h * n.y, foot.z + k.h * n.z};
    int result = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_GEOM_range_vector(plane, &p, nullptr, &result, &range), 0);
    EXPECT_EQ(result, VX_range_result_found_c);
    EXPECT_VEC_NEAR(range.end.vector, foot, 1e-9 * (1 + std::fabs(k.u) + std::fabs(k.v)));
    EXPECT_NEAR(range.distance, std::fabs(k.h), 1e-9);
    EXPECT_NEAR(range.end.parameters[0], k.u, 1e-9 * (1 + std::fabs(k.u)));
    EXPECT_NEAR(range.end.parameters[1], k.v, 1e-9 * (1 + std::fabs(k.v)));
    VX_VECTOR_s on[1];
    ASSERT_EQ(VX_SURF_eval(plane, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false, on), 0);
    EXPECT_VEC_NEAR(on[0], range.end.vector, 1e-9 * (1 + std::fabs(k.u) + std::fabs(k.v)));
  }
  // A foot beyond the plane's box: the nearest point of the box's side.
  const VX_VECTOR_s far{at.x + 1500 * x.x + 0.01 * n.x, at.y + 1500 * x.y + 0.01 * n.y, at.z + 1500 * x.z + 0.01 * n.z};
  int result = 0;
  VX_range_1_r_s range{};
  ASSERT_EQ(VX_GEOM_range_vector(plane, &far, nullptr, &result, &range), 0);
  EXPECT_NEAR(range.end.parameters[0], 1000.0, 1e-6);
  EXPECT_NEAR(range.end.parameters[1], 0.0, 1e-6);
  EXPECT_NEAR(range.distance, std::hypot(500.0, 0.01), 1e-6);
  remove(plane);
}

TEST(GeomRange, CurvesAndBounds) {
  VX_LINE_sf_s l{{0, 0, 0}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  VX_VECTOR_s p{0.3, 0.04, 0.0};
  int result = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_GEOM_range_vector(line, &p, nullptr, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_NEAR(r.end.parameters[0], 0.3, 1e-12);
  EXPECT_NEAR(r.distance, 0.04, 1e-12);
  // With an upper bound below the distance the range is not in bound.
  VX_range_o_s o = VX_range_o_m;
  o.have_upper_bound = true;
  o.upper_bound = 0.01;
  ASSERT_EQ(VX_GEOM_range_vector(line, &p, &o, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_not_in_bound_c);
  // A B-curve segment: beyond its end the nearest point is the end.
  double v[6] = {0, 0, 0, 0.1, 0, 0};
  int mult[2] = {2, 2};
  double k[2] = {0, 1};
  VX_BCURVE_sf_s sf{1, 2, 3, false, v, 0, 2, mult, k, 0, false, false, 0};
  int seg = 0;
  ASSERT_EQ(VX_BCURVE_create(&sf, &seg), 0);
  VX_VECTOR_s beyond{0.2, 0.01, 0};
  ASSERT_EQ(VX_GEOM_range_vector(seg, &beyond, nullptr, &result, &r), 0);
  EXPECT_NEAR(r.end.parameters[0], 1.0, 1e-12);
  EXPECT_VEC_NEAR(r.end.vector, (VX_VECTOR_s{0.1, 0, 0}), 1e-12);
  // Two skew lines 0.05 apart.
  VX_LINE_sf_s l2{{0.2, -1.0, 0.05}, {0, 1, 0}};
  int line2 = 0;
  ASSERT_EQ(VX_LINE_create(&l2, &line2), 0);
  VX_range_r_s rr{};
  ASSERT_EQ(VX_GEOM_range(line, line2, nullptr, &result, &rr), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_NEAR(rr.distance, 0.05, 1e-10);
  EXPECT_VEC_NEAR(rr.end[0].vector, (VX_VECTOR_s{0.2, 0, 0}), 1e-9);
  EXPECT_NEAR(rr.end[1].parameters[0], 1.0, 1e-9);
  // A point has no range to a topology call, and a face is no geometry.
  KernelBody b = fixtures::make_block(10, 10, 10);
  EXPECT_EQ(VX_GEOM_range_vector(b.face("top"), &p, nullptr, &result, &r), VX_ERROR_wrong_class);
  EXPECT_EQ(result, VX_range_result_no_result_c);
  int del[4] = {line, seg, line2, b.body};
  EXPECT_EQ(VX_ENTITY_delete(4, del), 0);
}

struct BlockCase {
  const char* name;
  VX_VECTOR_s point;  // metres; the block is 10 x 20 x 30 mm at the origin
  int expect_class;   // of the nearest entity of the body
  double distance;
};

class BlockRange : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockRange, NearestEntityOfABody) {
  const BlockCase& c = GetParam();
  KernelBody b = fixtures::make_block(10, 20, 30);
  int result = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_vector(b.body, &c.point, nullptr, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_NEAR(r.distance, c.distance, 1e-12);
  EXPECT_EQ(class_of(r.end.entity), c.expect_class);
  EXPECT_EQ(r.end.entity, r.end.entity_2);
  remove(b.body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockRange,
    ::testing::Values(BlockCase{"above_top", {0.005, 0.01, 0.040}, VX_CLASS_face, 0.010},
                      BlockCase{"inside_near_top", {0.005, 0.01, 0.029}, VX_CLASS_face, 0.001},
                      BlockCase{"beyond_edge", {0.013, 0.01, 0.034}, VX_CLASS_edge, 0.005},
                      BlockCase{"beyond_corner", {0.011, 0.021, 0.031}, VX_CLASS_vertex, std::sqrt(3e-6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopolRange, FaceGivesParametersAndBoundary) {
  KernelBody b = fixtures::make_block(10, 20, 30);
  int top = b.face("top");
  int result = 0;
  VX_range_1_r_s r{};
  VX_VECTOR_s above{0.004, 0.007, 0.050};
  ASSERT_EQ(VX_TOPOL_range_vector(top, &above, nullptr, &result, &r), 0);
  EXPECT_EQ(r.end.entity, top);
  EXPECT_EQ(r.end.entity_2, top);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
  VX_VECTOR_s at[1];
  ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 0, false, at), 0);
  EXPECT_VEC_NEAR(at[0], (VX_VECTOR_s{0.004, 0.007, 0.030}), 1e-12);
  // Beyond the face's edge: the face is the entity, its edge the second one.
  VX_VECTOR_s out{0.015, 0.007, 0.030};
  ASSERT_EQ(VX_TOPOL_range_vector(top, &out, nullptr, &result, &r), 0);
  EXPECT_EQ(r.end.entity, top);
  EXPECT_EQ(class_of(r.end.entity_2), VX_CLASS_edge);
  EXPECT_NEAR(r.distance, 0.005, 1e-12);
  ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 0, false, at), 0);
  EXPECT_VEC_NEAR(at[0], r.end.vector, 1e-10);
  remove(b.body);
}

// Points against plane faces near and across their boundaries, where the
// foot on the plane and the nearest point of the face part: a disc cap whose
// box holds corners outside the disc, and a block face at and just inside
// its edge, high and low above it (an edge as near as the face to the
// kernel's precision is the nearest entity).
struct PlaneFaceCase {
  const char* name;
  bool disc;           // the cap of a cylinder of radius 10 mm at the origin, else the top of a 10 x 20 x 30 mm block
  VX_VECTOR_s point;   // metres
  VX_VECTOR_s nearest;
  int entity_2_class;  // the face, or the edge the nearest point lies on
};

class PlaneFaceRange : public ::testing::TestWithParam<PlaneFaceCase> {};

TEST_P(PlaneFaceRange, NearestPointOfTheFace) {
  const PlaneFaceCase& c = GetParam();
  KernelBody b = c.disc ? fixtures::make_cylinder(10, 30) : fixtures::make_block(10, 20, 30);
  const int top = b.face("top");
  int result = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_array_vector(1, &top, &c.point, nullptr, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_NEAR(r.distance, dist(c.point, c.nearest), 1e-10);
  EXPECT_VEC_NEAR(r.end.vector, c.nearest, 1e-10);
  EXPECT_EQ(r.end.entity, top);
  EXPECT_EQ(class_of(r.end.entity_2), c.entity_2_class);
  if (c.entity_2_class == VX_CLASS_face) {
    EXPECT_EQ(r.end.entity_2, top);
  }
  // The parameters name the nearest point on the face's surface.
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
  VX_VECTOR_s at[1];
  ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 0, false, at), 0);
  EXPECT_VEC_NEAR(at[0], c.nearest, 1e-10);
  remove(b.body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneFaceRange,
    ::testing::Values(
        PlaneFaceCase{"disc_inside", true, {0.003, -0.004, 0.031}, {0.003, -0.004, 0.030}, VX_CLASS_face},
        PlaneFaceCase{"disc_box_corner", true, {0.009, 0.009, 0.032}, {0.01 / std::sqrt(2.0), 0.01 / std::sqrt(2.0), 0.030},
                      VX_CLASS_edge},
        PlaneFaceCase{"disc_on_plane_just_inside", true, {0.00999, 0, 0.030}, {0.00999, 0, 0.030}, VX_CLASS_face},
        PlaneFaceCase{"block_on_edge", false, {0.010, 0.007, 0.030}, {0.010, 0.007, 0.030}, VX_CLASS_edge},
        PlaneFaceCase{"block_just_inside_low", false, {0.00999, 0.007, 0.0301}, {0.00999, 0.007, 0.030},
                      VX_CLASS_face},
        // 1 m above, the edge 10 um aside is as near to the kernel's precision.
        PlaneFaceCase{"block_just_inside_high", false, {0.00999, 0.007, 1.030}, {0.010, 0.007, 0.030},
                      VX_CLASS_edge},
        PlaneFaceCase{"block_well_inside_high", false, {0.005, 0.007, 1.030}, {0.005, 0.007, 0.030}, VX_CLASS_face},
        PlaneFaceCase{"block_just_outside_high", false, {0.0100001, 0.007, 1.030}, {0.010, 0.007, 0.030},
                      VX_CLASS_edge},
        // Clearly outside: the nearest point of an edge, or the corner beyond it.
        PlaneFaceCase{"block_beyond_edge", false, {0.013, 0.007, 0.5}, {0.010, 0.007, 0.030}, VX_CLASS_edge},
        PlaneFaceCase{"block_beyond_corner", false, {0.012, 0.023, 0.031}, {0.010, 0.020, 0.030}, VX_CLASS_vertex},
        PlaneFaceCase{"block_beyond_origin_below", false, {-0.002, -0.001, 0.0}, {0.0, 0.0, 0.030},
                      VX_CLASS_vertex}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopolRange, ArraysPickTheNearestMember) {
  KernelBody b = fixtures::make_block(10, 20, 30);
  int edges[3] = {b.edge("top front"), b.edge("top back"), b.edge("bottom left")};
  VX_VECTOR_s p{0.005, 0.019, 0.031};
  int result = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_array_vector(3, edges, &p, nullptr, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_EQ(r.end.entity, b.edge("top back"));
  EXPECT_NEAR(r.distance, std::sqrt(2e-6), 1e-12);
  // Two blocks 5 mm apart along x.
  fixtures::Placement at;
  at.origin[0] = 15;
  KernelBody b2 = fixtures::make_block(10, 20, 30, fixtures::kMillimetre, at);
  int faces1[1] = {b.face("right")}, faces2[2] = {b2.face("right"), b2.face("left")};
  VX_range_r_s rr{};
  ASSERT_EQ(VX_TOPOL_range_array(1, faces1, 2, faces2, nullptr, &result, &rr), 0);
  EXPECT_NEAR(rr.distance, 0.005, 1e-12);
  EXPECT_EQ(rr.end[0].entity, b.face("right"));
  EXPECT_EQ(rr.end[1].entity, b2.face("left"));
  // A face against free geometry: a point 2 mm in front of the front face.
  VX_VECTOR_s pp{0.005, -0.002, 0.010};
  int point = 0;
  ASSERT_EQ(VX_POINT_create(&pp, &point), 0);
  ASSERT_EQ(VX_TOPOL_range_geom(b.face("front"), point, nullptr, &result, &rr), 0);
  EXPECT_NEAR(rr.distance, 0.002, 1e-12);
  EXPECT_EQ(rr.end[1].entity, point);
  int del[3] = {b.body, b2.body, point};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

// Points against a cylinder's side (radius 10 mm, 30 mm high, its seam at
// x > 0): the foot where it lies in the face, else the nearest rim or seam
// point, as the general distance names them.
struct SideCase {
  const char* name;
  VX_VECTOR_s point;  // metres
  VX_VECTOR_s nearest;
  int entity_2_class;
};

class CylinderSideRange : public ::testing::TestWithParam<SideCase> {};

TEST_P(CylinderSideRange, NearestPointOfTheSide) {
  const SideCase& c = GetParam();
  KernelBody b = fixtures::make_cylinder(10, 30);
  const int side = b.face("side");
  int result = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_vector(side, &c.point, nullptr, &result, &r), 0);
  EXPECT_EQ(result, VX_range_result_found_c);
  EXPECT_NEAR(r.distance, dist(c.point, c.nearest), 1e-10);
  EXPECT_VEC_NEAR(r.end.vector, c.nearest, 1e-10);
  EXPECT_EQ(r.end.entity, side);
  EXPECT_EQ(class_of(r.end.entity_2), c.entity_2_class);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(side, &surf), 0);
  VX_VECTOR_s at[1];
  ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 0, false, at), 0);
  EXPECT_VEC_NEAR(at[0], c.nearest, 1e-10);
  remove(b.body);
}

const double kC40 = std::cos(0.7), kS40 = std::sin(0.7);

INSTANTIATE_TEST_SUITE_P(
    Cases, CylinderSideRange,
    ::testing::Values(
        SideCase{"outside", {0.015 * kC40, 0.015 * kS40, 0.012}, {0.01 * kC40, 0.01 * kS40, 0.012}, VX_CLASS_face},
        SideCase{"inside_near_axis", {-0.001, -0.002, 0.01},
                 {-0.01 / std::sqrt(5.0), -0.02 / std::sqrt(5.0), 0.01}, VX_CLASS_face},
        SideCase{"above_the_rim", {0.013 * kC40, 0.013 * kS40, 0.034}, {0.01 * kC40, 0.01 * kS40, 0.030},
                 VX_CLASS_edge},
        SideCase{"on_the_seam", {0.01, 0, 0.015}, {0.01, 0, 0.015}, VX_CLASS_edge},
        SideCase{"beside_the_seam_below", {0.012, 0, -0.002}, {0.01, 0, 0}, VX_CLASS_vertex}),
    [](const auto& info) { return std::string(info.param.name); });

// A straight edge against curves: crossing it, passing beyond its end, and
// touching it from a curve that bends down to it.
TEST(TopolRange, StraightEdgeAgainstCurves) {
  KernelBody b = fixtures::make_block(10, 20, 30);
  const int edge = b.edge("top front");  // (0, 0, 30) to (10, 0, 30) mm
  struct Case {
    std::vector<double> poles;  // three-dimensional, a B-curve on [0, 1]
    double distance;
    VX_VECTOR_s on_edge, on_curve;
    int entity_2_class;
    double curve_parameter;
  };
  const Case cases[] = {
      {{0.005, -0.01, 0.035, 0.005, 0.01, 0.035}, 0.005, {0.005, 0, 0.03}, {0.005, 0, 0.035}, VX_CLASS_edge, 0.5},
      {{0.015, -0.01, 0.03, 0.015, 0.01, 0.03}, 0.005, {0.01, 0, 0.03}, {0.015, 0, 0.03}, VX_CLASS_vertex, 0.5},
      {{0.0, -0.01, 0.04, 0.005, 0.0, 0.02, 0.01, 0.01, 0.04}, 0.0, {0.005, 0, 0.03}, {0.005, 0, 0.03}, VX_CLASS_edge,
       0.5},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.poles.size() / 3);
    std::vector<double> poles = c.poles;
    int mult[2] = {n, n};
    double knots[2] = {0, 1};
    VX_BCURVE_sf_s sf{n - 1, n, 3, false, poles.data(), 0, 2, mult, knots, 0, false, false, 0};
    int curve = 0;
    ASSERT_EQ(VX_BCURVE_create(&sf, &curve), 0);
    int result = 0;
    VX_range_r_s r{};
    ASSERT_EQ(VX_TOPOL_range_geom(edge, curve, nullptr, &result, &r), 0);
    EXPECT_EQ(result, VX_range_result_found_c);
    EXPECT_NEAR(r.distance, c.distance, 1e-10);
    EXPECT_VEC_NEAR(r.end[0].vector, c.on_edge, 1e-10);
    EXPECT_VEC_NEAR(r.end[1].vector, c.on_curve, 1e-10);
    EXPECT_EQ(r.end[0].entity, edge);
    EXPECT_EQ(class_of(r.end[0].entity_2), c.entity_2_class);
    EXPECT_EQ(r.end[1].entity, curve);
    EXPECT_NEAR(r.end[1].parameters[0], c.curve_parameter, 1e-9);
    EXPECT_EQ(VX_ENTITY_delete(1, &curve), 0);
  }
  remove(b.body);
}

}  // namespace
