// Checks of bodies and faces, and ray picks of faces, edges and vertices, on
// planar, cylindrical and B-spline walls.

#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_pick.h"

using namespace vxtest;

namespace {

constexpr double mm = 0.001;

class WallKernel : public ::testing::Test {
 protected:
  void TearDown() override { fixtures::delete_kernel_bodies(first); }
  size_t first = fixtures::kernel_bodies_made();
};

struct Pick {
  std::vector<int> faces, edges, vertices;
  std::vector<VX_VECTOR_s> points;
  std::vector<double> distances;
  int code = 0;
};

Pick pick(const std::vector<int>& bodies, VX_VECTOR_s at, VX_VECTOR_s along, VX_BODY_pick_topols_o_s o) {
  VX_AXIS1_sf_s ray{at, along};
  VX_BODY_pick_topols_r_s r{};
  Pick p;
  p.code = VX_BODY_pick_topols(static_cast<int>(bodies.size()), bodies.data(), nullptr, &ray, &o, &r);
  p.faces.assign(r.faces, r.faces + r.n_faces);
  p.points.assign(r.face_points, r.face_points + r.n_faces);
  p.distances.assign(r.face_distances, r.face_distances + r.n_faces);
  p.edges.assign(r.edges, r.edges + r.n_edges);
  p.vertices.assign(r.vertices, r.vertices + r.n_vertices);
  VX_BODY_pick_topols_r_f(&r);
  EXPECT_EQ(r.faces, nullptr);
  EXPECT_EQ(r.n_faces, 0);
  return p;
}

VX_BODY_pick_topols_o_s faces(int n) {
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  o.max_faces = n;
  return o;
}

TEST_F(WallKernel, PickFindsFacesNearestFirstFromTheRayStart) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const VX_VECTOR_s above{50 * mm, 30 * mm, 50 * mm}, down{0, 0, -1};
  Pick both = pick({block.body}, above, down, faces(2));
  ASSERT_EQ(both.code, 0);
  ASSERT_EQ(both.faces, (std::vector<int>{block.face("top"), block.face("bottom")}));
  EXPECT_NEAR(both.distances[0], 10 * mm, 1e-9);
  EXPECT_NEAR(both.distances[1], 50 * mm, 1e-9);
  EXPECT_NEAR(both.points[1].z, 0.0, 1e-9);

  // Searched from a point inside the wall, only the far face is ahead.
  VX_BODY_pick_topols_o_s inside = faces(1);
  inside.has_ray_start = true;
  inside.ray_start = VX_VECTOR_s{50 * mm, 30 * mm, 20 * mm};
  Pick far = pick({block.body}, above, down, inside);
  ASSERT_EQ(far.faces, std::vector<int>{block.face("bottom")});
  EXPECT_NEAR(far.distances[0], 20 * mm, 1e-9);

  // A limit short of the far face picks nothing there; a ray away from the
  // block picks nothing.
  inside.max_distance = 10 * mm;
  EXPECT_TRUE(pick({block.body}, above, down, inside).faces.empty());
  EXPECT_TRUE(pick({block.body}, above, VX_VECTOR_s{0, 0, 1}, faces(1)).faces.empty());
}

TEST_F(WallKernel, PickMeetsCylindricalAndBsplineWalls) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  // Across the axis at half height: the side face, 20 mm in from 40 mm out.
  Pick side = pick({cylinder.body}, VX_VECTOR_s{40 * mm, 0, 25 * mm}, VX_VECTOR_s{-1, 0, 0}, faces(3));
  ASSERT_EQ(side.code, 0);
  ASSERT_EQ(side.faces, std::vector<int>{cylinder.face("side")}) << "one face once, at its nearest";
  EXPECT_NEAR(side.distances[0], 20 * mm, 1e-7);
  EXPECT_NEAR(side.points[0].x, 20 * mm, 1e-7);

  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  Pick bump = pick({sheet.body}, VX_VECTOR_s{25 * mm, 25 * mm, 100 * mm}, VX_VECTOR_s{0, 0, -1}, faces(1));
  ASSERT_EQ(bump.faces, std::vector<int>{sheet.face("surface")});
  EXPECT_NEAR(bump.points[0].x, 25 * mm, 1e-9);
  EXPECT_GT(bump.points[0].z, 0.0);
  EXPECT_LE(bump.points[0].z, 5 * mm);
  // From below, the same point of the sheet.
  Pick under = pick({sheet.body}, VX_VECTOR_s{25 * mm, 25 * mm, -100 * mm}, VX_VECTOR_s{0, 0, 1}, faces(1));
  ASSERT_EQ(under.faces.size(), 1u);
  EXPECT_NEAR(under.points[0].z, bump.points[0].z, 1e-7);
  // Several bodies: the nearest face of all of them.
  Pick nearest = pick({cylinder.body, sheet.body}, VX_VECTOR_s{10 * mm, 10 * mm, 100 * mm}, VX_VECTOR_s{0, 0, -1},
                      faces(1));
  ASSERT_EQ(nearest.faces, std::vector<int>{cylinder.face("top")});
}

TEST_F(WallKernel, PickFindsEdgesAndVerticesTheRayPasses) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  o.max_faces = 0;
  o.max_edges = 1;
  o.max_vertices = 1;
  // Along y at the top's height over x = 50: the top front edge first.
  Pick edge = pick({block.body}, VX_VECTOR_s{50 * mm, -10 * mm, 40 * mm}, VX_VECTOR_s{0, 1, 0}, o);
  ASSERT_EQ(edge.code, 0);
  EXPECT_TRUE(edge.faces.empty());
  EXPECT_EQ(edge.edges, std::vector<int>{block.edge("top front")});
  EXPECT_TRUE(edge.vertices.empty());
  // Through the corner at the origin along the diagonal: that vertex.
  const double d = 1 / std::sqrt(3.0);
  Pick corner = pick({block.body}, VX_VECTOR_s{-10 * mm, -10 * mm, -10 * mm}, VX_VECTOR_s{d, d, d}, o);
  ASSERT_EQ(corner.vertices.size(), 1u);
  EXPECT_EQ(corner.edges.size(), 1u);
}

TEST_F(WallKernel, PickRefusesBadInput) {
  fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  VX_AXIS1_sf_s ray{{0, 0, 0}, {0, 0, 2}};
  VX_BODY_pick_topols_r_s r{};
  EXPECT_EQ(VX_BODY_pick_topols(1, &block.body, nullptr, &ray, nullptr, &r), VX_ERROR_not_a_unit_vector);
  ray.axis = VX_VECTOR_s{0, 0, 1};
  const int face = block.face("top");
  EXPECT_EQ(VX_BODY_pick_topols(1, &face, nullptr, &ray, nullptr, &r), VX_ERROR_wrong_class);
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  o.max_faces = -1;
  EXPECT_EQ(VX_BODY_pick_topols(1, &block.body, nullptr, &ray, &o, &r), VX_ERROR_bad_value);
  EXPECT_EQ(r.n_faces, 0);
}

std::vector<VX_check_fault_s> body_faults(int body, int limit = 0) {
  VX_TOPOL_check_o_s o = VX_TOPOL_check_o_m;
  o.max_faults = limit;
  int n = -1;
  VX_check_fault_s* f = nullptr;
  EXPECT_EQ(VX_BODY_check(body, &o, &n, &f), 0);
  std::vector<VX_check_fault_s> out(f, f + (n > 0 ? n : 0));
  VX_MEMORY_free(f);
  return out;
}

TEST_F(WallKernel, SoundBodiesAndFacesHaveNoFaults) {
  const fixtures::KernelBody bodies[] = {fixtures::make_block(100, 60, 40), fixtures::make_cylinder(20, 50),
                                         fixtures::make_bspline_sheet(50, 5)};
  for (const fixtures::KernelBody& b : bodies) {
    EXPECT_TRUE(body_faults(b.body, 10).empty());
    int n = 0;
    int* fs = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(b.body, &n, &fs), 0);
    const std::vector<int> all = take(n, fs);
    int count = -1;
    VX_check_fault_s* faults = nullptr;
    EXPECT_EQ(VX_FACE_check(n, all.data(), nullptr, &count, &faults), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(faults, nullptr);
  }
  int n = 0;
  VX_check_fault_s* faults = nullptr;
  const int face = bodies[0].face("top");
  EXPECT_EQ(VX_BODY_check(face, nullptr, &n, &faults), VX_ERROR_wrong_class);
  EXPECT_EQ(VX_FACE_check(1, &bodies[0].body, nullptr, &n, &faults), VX_ERROR_wrong_class);
  VX_TOPOL_check_o_s bad{2, 0};
  EXPECT_EQ(VX_BODY_check(bodies[0].body, &bad, &n, &faults), VX_ERROR_bad_value);
}

}  // namespace
