// A B-curve reparameterised onto a new interval keeps its shape and tag; a
// fin's parameter box is its edge's curve on the face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_bcurve_reparameterise.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_curve_edges.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_edge_g1.h"
#include "vxengine/vx_edge_type.h"
#include "vxengine/vx_facesets.h"
#include "vxengine/vx_imprint_faces.h"
#include "vxengine/vx_vector_equal.h"
#include "vxengine/vx_fin_uvbox.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

// Evaluates the same fraction of the curve before and after the change. The map from [0, 1] to [2,
// 4] is linear, so 0.3 becomes 2 + 0.3 * 2 = 2.6 and must give the same point.
TEST(BcurveReparameterise, ShapeAndTagStayOnTheNewInterval) {
  // A cubic Bezier arch over [0, 1].
  double v[12] = {0, 0, 0, 0.01, 0.02, 0, 0.03, 0.02, 0, 0.04, 0, 0};
  // Multiplicity 4 at both ends of a cubic clamps the curve to its end vertices; the 8 knots in
  // all are the 4 vertices plus degree 3 plus 1.
  int mult[2] = {4, 4};
  double knots[2] = {0, 1};
  // The first 3 is the degree, the 4 the number of vertices and the second 3 their dimension, so v
  // must hold 4 * 3 = 12 numbers.
  VX_BCURVE_sf_s sf{3, 4, 3, false, v, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_unset_c, false, false,
                    VX_self_int_unset_c};
  int c = 0;
  ASSERT_EQ(VX_BCURVE_create(&sf, &c), 0);
  VX_VECTOR_s before{};
  ASSERT_EQ(VX_CURVE_eval(c, 0.3, 0, &before), 0);
  ASSERT_EQ(VX_BCURVE_reparameterise(c, VX_INTERVAL_s{2.0, 4.0}, nullptr), 0);
  VX_INTERVAL_s range{};
  ASSERT_EQ(VX_CURVE_ask_interval(c, &range), 0);
  EXPECT_DOUBLE_EQ(range.low, 2.0);
  EXPECT_DOUBLE_EQ(range.high, 4.0);
  VX_VECTOR_s after{};
  ASSERT_EQ(VX_CURVE_eval(c, 2.6, 0, &after), 0);  // 0.3 of the way along
  // Every vertex has z = 0, so x and y are enough to compare the points.
  EXPECT_NEAR(after.x, before.x, 1e-14);
  EXPECT_NEAR(after.y, before.y, 1e-14);
  // An interval of no length is refused, since the whole curve would fall on one parameter.
  EXPECT_EQ(VX_BCURVE_reparameterise(c, VX_INTERVAL_s{1.0, 1.0}, nullptr), VX_ERROR_bad_value);
  VX_LINE_sf_s line{{0, 0, 0}, {1, 0, 0}};
  int l = 0;
  ASSERT_EQ(VX_LINE_create(&line, &l), 0);
  // A line is a curve too, but it has no knots to move, so its class is refused.
  EXPECT_EQ(VX_BCURVE_reparameterise(l, VX_INTERVAL_s{0, 1}, nullptr), VX_ERROR_wrong_class);
  VX_GEOM_delete_single(c);
  VX_GEOM_delete_single(l);
}

TEST(FinUvbox, AFinOfABlockEdgeIsFlatInOneCoordinate) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int edge = block.edge("top front");
  int n = 0;
  int* fins = nullptr;
  ASSERT_EQ(VX_EDGE_ask_fins(edge, &n, &fins), 0);
  // In a solid block an edge lies between two faces and has one fin for each, here on the top and
  // on the front.
  ASSERT_EQ(n, 2);
  for (int i = 0; i < n; ++i) {
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FIN_find_uvbox(fins[i], &box), 0);
    // The box holds low u, low v, high u, high v, so entries two apart give the extent in one
    // direction. Which direction is the flat one depends on how the face's plane is laid out, so
    // either is accepted.
    const double du = box.param[2] - box.param[0], dv = box.param[3] - box.param[1];
    EXPECT_TRUE(std::fabs(du) < 1e-12 || std::fabs(dv) < 1e-12);
    EXPECT_NEAR(std::max(du, dv), 0.1, 1e-12);  // the edge's 100 mm
  }
  VX_MEMORY_free(fins);
  VX_UVBOX_s box{};
  EXPECT_EQ(VX_FIN_find_uvbox(edge, &box), VX_ERROR_wrong_class);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace

namespace {

// Gives the volume of a solid body but the area of a face: the tests below compare it with 2.4e-4
// for the block and with pi / 2 * 0.005 * 0.1 for a blend face, in metres.
double Amount(int topol) {
  VX_mass_props_r_s mp{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &topol, 0.99, nullptr, &mp), 0);
  return mp.amount;
}

// The kernel's rolling ball between the top and the front of the block, in
// to the material: a quarter cylinder of radius 5 along the top front edge,
// sewn into the block (walls attached) or a sheet of its own (unattached,
// the block as it was); either way it names the two walls it meets.
TEST(KernelBlend, RollingBallBetweenPlanarWallsIsTheQuarterCylinder) {
  // Rounding the edge removes the square corner less its quarter circle, (1 - pi / 4) * 0.005^2 *
  // 0.1 = 5.36505e-7, from 0.1 * 0.06 * 0.04 = 2.4e-4, which leaves 2.39463495e-4. Unattached, the
  // block keeps its full volume.
  const struct {
    int walls, trim;
    bool into_block;
    double block_volume;
  } cases[] = {{VX_blend_walls_attach_c, VX_blend_trim_to_walls_c, true, 2.39463495e-4},
               {VX_blend_walls_unattached_c, VX_blend_trim_none_c, false, 2.4e-4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.walls);
    // Built afresh for each case, because the attached blend changes the block.
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top"), front = block.face("front");
    VX_FACE_make_blend_o_s options;
    VX_FACE_make_blend_o_init(&options);
    options.radius = 0.005;
    options.walls = c.walls;
    options.trim = c.trim;
    int n_sheets = 0, n_blends = 0;
    int *sheets = nullptr, *blends = nullptr;
    VX_TOPOL_array_s* walls = nullptr;
    VX_fxf_error_s fault{};
    // The two true flags turn both walls round, so that the ball lies inside the block; the axis
    // checked below, at y = 5 and z = 35 mm, is its centre line.
    ASSERT_EQ(VX_FACE_make_blend(1, &top, 1, &front, true, true, &options, &n_sheets, &sheets, &n_blends, &blends,
                                 &walls, &fault),
              0);
    // A return of 0 does not mean that a blend was made: a ball the walls cannot hold also returns
    // 0 and is reported only in the fault record.
    ASSERT_EQ(fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(n_sheets, 1);
    // One face, then its four edges: the contact lines from their wall, the
    // ends from both.
    ASSERT_EQ(n_blends, 5);
    ASSERT_NE(walls, nullptr);
    std::vector<int> contact_walls;
    for (int i = 0; i < n_blends; ++i) {
      int cls = 0;
      ASSERT_EQ(VX_ENTITY_ask_class(blends[i], &cls), 0);
      EXPECT_EQ(cls, i == 0 ? VX_CLASS_face : VX_CLASS_edge);
      // Entry i of walls belongs to entry i of blends. An edge with a single wall is a contact
      // line, and the sorted list must hold the top and the front once each, whatever order the
      // edges came in.
      if (i > 0 && walls[i].n_topols == 1) contact_walls.push_back(walls[i].topols[0]);
      if (i > 0) {
        EXPECT_LE(walls[i].n_topols, 2);
      }
    }
    std::sort(contact_walls.begin(), contact_walls.end());
    EXPECT_EQ(contact_walls, (std::vector<int>{std::min(top, front), std::max(top, front)}));
    // When sewn in, the sheet returned is the block's own tag and not a new body.
    EXPECT_EQ(sheets[0] == block.body, c.into_block);
    EXPECT_NEAR(Amount(blends[0]), M_PI / 2 * 0.005 * 0.1, 1e-9);
    EXPECT_NEAR(Amount(block.body), c.block_volume, 1e-10);
    EXPECT_EQ(fixtures::check_body(block.body), "");
    // On the axis (x, 5, 35) mm at x = 25, 50, 75 the face is 5 mm away.
    for (double x : {0.025, 0.05, 0.075}) {
      // The centre of a 5 mm ball touching the front at y = 0 and the top at z = 40 mm lies at y =
      // 5, z = 35.
      const VX_VECTOR_s axis{x, 0.005, 0.035};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(blends[0], &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, 1e-9);
    }
    ASSERT_NE(walls, nullptr);
    const std::vector<int> around(walls[0].topols, walls[0].topols + walls[0].n_topols);
    EXPECT_NE(std::find(around.begin(), around.end(), top), around.end());
    EXPECT_NE(std::find(around.begin(), around.end(), front), around.end());
    // The inner arrays go first, as their pointers are lost once walls itself is freed.
    for (int i = 0; i < n_blends; ++i) VX_MEMORY_free(walls[i].topols);
    VX_MEMORY_free(walls);
    // When attached, sheets[0] is the block, which goes with the other bodies below; only a
    // separate sheet is deleted here, while the array holding its tag is still there to read.
    if (!c.into_block) VX_ENTITY_delete(1, &sheets[0]);
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    fixtures::delete_kernel_bodies(0);
  }
}

TEST(KernelBlend, RefusedBallsChangeNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody sphere = fixtures::make_sphere(10);
  // One reason for each refusal: a radius of zero; parallel walls 40 mm apart, which only a ball
  // of radius 20 could touch together; and a sphere as a wall. The fault code tells them apart.
  const struct {
    int left, right;
    double radius;
    int fault;
  } cases[] = {{block.face("top"), block.face("front"), 0.0, VX_fxf_fault_small_c},
               {block.face("top"), block.face("bottom"), 0.005, VX_fxf_fault_wall_c},
               {sphere.face("surface"), block.face("top"), 0.002, VX_fxf_fault_unknown_c}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    VX_FACE_make_blend_o_s options;
    VX_FACE_make_blend_o_init(&options);
    options.radius = c.radius;
    int n_sheets = 0, n_blends = 0;
    int *sheets = nullptr, *blends = nullptr;
    VX_fxf_error_s fault{};
    const double before = Amount(block.body);
    ASSERT_EQ(VX_FACE_make_blend(1, &c.left, 1, &c.right, true, true, &options, &n_sheets, &sheets, &n_blends,
                                 &blends, nullptr, &fault),
              0);
    EXPECT_EQ(fault.fault, c.fault);
    EXPECT_EQ(n_sheets, 0);
    // Compared exactly, without a tolerance: a block that was not touched must give the very same
    // number again.
    EXPECT_EQ(Amount(block.body), before);
    VX_fxf_error_r_f(&fault);
  }
  fixtures::delete_kernel_bodies(0);
}

}  // namespace


namespace {

// The top's four edges part the block into the top and the rest; no edges
// leave one set; the release takes a zeroed record.
TEST(FaceSets, DividingEdgesPartTheFaces) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int ring[4] = {block.edge("top front"), block.edge("top back"), block.edge("top left"),
                       block.edge("top right")};
  VX_BODY_find_facesets_r_s sets{};
  ASSERT_EQ(VX_BODY_find_facesets(block.body, 4, ring, nullptr, &sets), 0);
  ASSERT_EQ(sets.n_sets, 2);
  const int top = block.face("top");
  // The order of the sets is not assumed; the top's set is known by its single face, and the other
  // five faces must be in the other one.
  const int alone = sets.sets[0].n_topols == 1 ? 0 : 1;
  ASSERT_EQ(sets.sets[alone].n_topols, 1);
  EXPECT_EQ(sets.sets[alone].topols[0], top);
  EXPECT_EQ(sets.sets[1 - alone].n_topols, 5);
  VX_BODY_find_facesets_r_f(&sets);
  EXPECT_EQ(sets.n_sets, 0);
  // Releasing a second time has to be harmless, because the first release left the record with no
  // sets.
  VX_BODY_find_facesets_r_f(&sets);
  // One edge alone does not cut the top off: it still joins the other sides across its remaining
  // three edges, so all six faces stay in one set.
  ASSERT_EQ(VX_BODY_find_facesets(block.body, 1, ring, nullptr, &sets), 0);
  EXPECT_EQ(sets.n_sets, 1);
  VX_BODY_find_facesets_r_f(&sets);
  EXPECT_EQ(VX_BODY_find_facesets(block.body, -1, ring, nullptr, &sets), VX_ERROR_bad_value);
  EXPECT_EQ(VX_BODY_find_facesets(top, 0, nullptr, nullptr, &sets), VX_ERROR_wrong_class);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace

namespace {

TEST(KernelEdges, CurveEdgesChainsTypesReversalAndEquality) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int edge = block.edge("top front");
  int curve = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(edge, &curve), 0);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_CURVE_ask_edges(curve, &n, &edges), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(edges[0], edge);
  VX_MEMORY_free(edges);
  // A block's edges meet at corners: no tangent chain goes on.
  ASSERT_EQ(VX_EDGE_find_g1_edges(edge, 0.01, nullptr, &n, &edges), 0);
  ASSERT_EQ(n, 1);
  VX_MEMORY_free(edges);
  VX_EDGE_type_s type{};
  ASSERT_EQ(VX_EDGE_ask_type(edge, &type), 0);
  EXPECT_EQ(type.type, VX_EDGE_type_ordinary_c);
  int reversed = 0;
  ASSERT_EQ(VX_CURVE_make_curve_reversed(curve, &reversed), 0);
  VX_VECTOR_s a[2], b[2];
  VX_INTERVAL_s ia{}, ib{};
  ASSERT_EQ(VX_CURVE_ask_interval(curve, &ia), 0);
  ASSERT_EQ(VX_CURVE_ask_interval(reversed, &ib), 0);
  // The reversed curve runs from the other end, so the point 0.01 after the start of the one is
  // the point 0.01 before the end of the other.
  ASSERT_EQ(VX_CURVE_eval(curve, ia.low + 0.01, 0, a), 0);
  ASSERT_EQ(VX_CURVE_eval(reversed, ib.high - 0.01, 0, b), 0);
  logical equal = false;
  ASSERT_EQ(VX_VECTOR_is_equal(a[0], b[0], &equal), 0);
  EXPECT_TRUE(equal);
  // A shift of 1e-6 m is already another point, so the comparison's tolerance must be finer than
  // that.
  ASSERT_EQ(VX_VECTOR_is_equal(a[0], VX_VECTOR_s{a[0].x + 1e-6, a[0].y, a[0].z}, &equal), 0);
  EXPECT_FALSE(equal);
  // The reversed curve is separate from the block and is deleted by hand; the edge's own curve is
  // left to go with its body.
  VX_GEOM_delete_single(reversed);
  fixtures::delete_kernel_bodies(0);
}

// The rounded sheet's joint is where a cylinder meets its tangent plane:
// a tangent edge, and the chain of its tangent neighbours.
TEST(KernelEdges, ATangentJoint) {
  const fixtures::KernelBody sheet = fixtures::make_rounded_sheet(10, 20, 30);
  const int joint = sheet.edge("joint");
  VX_EDGE_type_s type{};
  ASSERT_EQ(VX_EDGE_ask_type(joint, &type), 0);
  EXPECT_EQ(type.type, VX_EDGE_type_tangent_c);
  int n = 0;
  int* edges = nullptr;
  // A negative value is refused as such, even on an edge that is tangent, where a chain could be
  // found.
  EXPECT_EQ(VX_EDGE_find_g1_edges(joint, -1, nullptr, &n, &edges), VX_ERROR_bad_value);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace

namespace {

// Two blocks crossing: the version-3 imprint puts the section on both.
TEST(KernelImprint, FaceSetsOfVersionThree) {
  const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody b = fixtures::make_block(20, 20, 100, fixtures::kMillimetre,
                                                     fixtures::Placement{{0.04, 0.02, -0.03}});
  // The second block is 100 mm tall against 40, so its front passes right through the first one's
  // top. Two planes meet in one line, which becomes one edge on the target and one on the tool.
  const int top = a.face("top"), side = b.face("front");
  VX_imprint_r_s result{};
  ASSERT_EQ(VX_FACE_imprint_faces(1, &top, 1, &side, nullptr, &result), 0);
  EXPECT_EQ(result.n_target_edges, 1);
  EXPECT_EQ(result.n_tool_edges, 1);
  VX_imprint_r_f(&result);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace
