// Knit patterns, tolerant edges, face deletion with tracking, attributes
// through splits and marks, and small edge and curve queries, on planar,
// cylindrical and B-spline faces.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_knit.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_patch_queries.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_precision.h"
#include "vxengine/vx_testing.h"

namespace {

using fixtures::kMillimetre;
using vxtest::faces_of;
using vxtest::take;

// The fixture clears up by count: bodies made through the fixtures after it was built are deleted
// in TearDown, which gtest also runs after a failed ASSERT. Tests can therefore leave their bodies
// behind, even ones they have knitted or cut open.
class KnitPatch : public ::testing::Test {
 protected:
  void TearDown() override { fixtures::delete_kernel_bodies(first); }
  // gtest builds a new fixture object for each test, so this count is taken before the test makes
  // its first body.
  size_t first = fixtures::kernel_bodies_made();
};

// Coordinates are in the same unit as the sizes given to the fixtures: At(0, 0, 20) sets a
// cylinder on top of one that is 20 high.
fixtures::Placement At(double x, double y, double z) {
  fixtures::Placement p;
  p.origin[0] = x, p.origin[1] = y, p.origin[2] = z;
  return p;
}

// Deletes the faces, leaving the body open there.
void Open(const std::vector<int>& faces) {
  // The default options must leave the hole unhealed, since the knitting tests need the free edges
  // around it. An ASSERT that fails in here ends this helper but not the test that called it.
  const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  ASSERT_EQ(VX_FACE_delete_2(static_cast<int>(faces.size()), faces.data(), &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
}

// Result of one pattern search, with the pattern's arrays owned by the struct so that they are
// released even when an ASSERT leaves the test early. Pass it by reference: a copy would hold the
// same pointers, and both destructors would release them.
struct Found {
  int code = 0;
  VX_BODY_knit_pattern_s pattern{0, nullptr, nullptr, 0, nullptr};
  std::vector<int> unpaired;
  ~Found() { VX_BODY_knit_pattern_f(&pattern); }
};

// Expects a fresh Found, because the search writes over the pattern without releasing an older
// one. The code is stored and not asserted, so that tests can also look for failures.
void FindPattern(const std::vector<int>& bodies, Found& f) {
  int n = 0, *u = nullptr;
  f.code = VX_BODY_find_knit_pattern(static_cast<int>(bodies.size()), bodies.data(), nullptr, &f.pattern, &n, &u);
  f.unpaired = take(n, u);
}

// A pattern that cannot be knitted is not an error of the call: the code is still 0 and the
// refusal shows in the returned status. Callers have to check that status.
int Knit(int target, const VX_BODY_knit_pattern_s& pattern) {
  const VX_BODY_apply_knit_pattern_o_s options = VX_BODY_apply_knit_pattern_o_m;
  int status = 0;
  EXPECT_EQ(VX_BODY_apply_knit_pattern(target, &pattern, &options, &status), 0);
  return status;
}

// Two open cylinders stacked along their circle, two blocks opened on the
// faces they share, and two B-spline sheets side by side: each pair knits
// into one body along its free edges.
TEST_F(KnitPatch, PairedFreeEdgesKnitIntoOneBody) {
  // One pair of bodies and what knitting must give. make is a function, so the bodies are made
  // when their case runs. A negative amount stands for the sum of the two inputs, measured in the
  // loop.
  struct Case {
    std::string what;
    std::function<std::pair<int, int>()> make;
    int pairs, faces, type;
    double amount;  // mm^3 of a solid, mm^2 of a sheet
  } cases[] = {
      {"cylinders on their circle",
       [] {
         // Each cylinder has three faces and loses one, so 2 + 2 = 4 remain. They meet in one
         // circle, which is a single pair of edges, and the closed result is 40 mm high.
         fixtures::KernelBody low = fixtures::make_cylinder(10, 20), high = fixtures::make_cylinder(10, 20, kMillimetre, At(0, 0, 20));
         Open({low.face("top")});
         Open({high.face("bottom")});
         return std::make_pair(low.body, high.body);
       },
       1, 4, VX_BODY_type_solid_c, M_PI * 100 * 40},
      {"blocks on their square",
       [] {
         // The blocks touch at x = 10. Each loses the face there, leaving 5 + 5 = 10 faces and
         // four pairs around the square opening, and the knitted solid has 2 * 1000 = 2000 mm^3.
         fixtures::KernelBody a = fixtures::make_block(10, 10, 10), b = fixtures::make_block(10, 10, 10, kMillimetre, At(10, 0, 0));
         Open({a.face("right")});
         Open({b.face("left")});
         return std::make_pair(a.body, b.body);
       },
       4, 10, VX_BODY_type_solid_c, 2000},
      {"B-spline sheets side by side",
       [] {
         // The second sheet starts where the first, 50 wide, ends, so they share one edge. The
         // other edges stay free, and the result is still a sheet.
         fixtures::KernelBody a = fixtures::make_bspline_sheet(50, 5), b = fixtures::make_bspline_sheet(50, 5, kMillimetre, At(50, 0, 0));
         return std::make_pair(a.body, b.body);
       },
       1, 2, VX_BODY_type_sheet_c, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [a, b] = c.make();
    // The inputs are measured before the knit, because b no longer exists after it.
    const double area = c.amount < 0 ? fixtures::body_amount_mm(a) + fixtures::body_amount_mm(b) : c.amount;
    Found f;
    FindPattern({a, b}, f);
    ASSERT_EQ(f.code, 0);
    ASSERT_EQ(f.pattern.n_pairs, c.pairs);
    // The index is in range for both edge arrays because n_pairs was asserted equal to c.pairs
    // just above.
    for (int i = 0; i < c.pairs; ++i) {
      int ba = 0, bb = 0;
      ASSERT_EQ(VX_EDGE_ask_body(f.pattern.first_edges[i], &ba), 0);
      ASSERT_EQ(VX_EDGE_ask_body(f.pattern.second_edges[i], &bb), 0);
      EXPECT_EQ(ba, a);  // the first edge is of the first body
      EXPECT_EQ(bb, b);
    }
    const std::vector<int> facesBefore = faces_of(b);
    // The dump is taken before the mark is made and compared again while the mark still exists, so
    // the match after the goto also relies on a mark not showing in the dump.
    const std::string before = VXP_dump_state();
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    ASSERT_EQ(Knit(a, f.pattern), VX_knit_status_knitted_c);
    EXPECT_FALSE(vxtest::alive(b));
    EXPECT_EQ(fixtures::body_face_count(a), c.faces);
    for (int face : facesBefore) EXPECT_TRUE(vxtest::alive(face));  // the tool's faces keep their tags
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(a, &type), 0);
    EXPECT_EQ(type, c.type);
    // The tolerance is relative, one part in a thousand: 2 mm^3 for the two blocks.
    EXPECT_NEAR(fixtures::body_amount_mm(a), area, 1e-3 * area);
    EXPECT_EQ(fixtures::check_body(a), "");
    // The knit goes back with the mark, which stays.
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    EXPECT_EQ(VXP_dump_state(), before);
    logical is = false;
    ASSERT_EQ(VX_MARK_is(mark, &is), 0);
    EXPECT_TRUE(is);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
  }
}

TEST_F(KnitPatch, NothingToPairIsReportedByItsCode) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const fixtures::KernelBody a = fixtures::make_bspline_sheet(50, 5);
  // The first sheet is 50 wide and this one starts at 200, which leaves a gap of 150 mm, far too
  // wide for their edges to pair.
  const fixtures::KernelBody far = fixtures::make_bspline_sheet(50, 5, kMillimetre, At(200, 0, 0));
  struct Case {
    const char* what;
    std::vector<int> bodies;
    int code;
  } cases[] = {
      {"a closed solid", {block.body}, VX_ERROR_knit_no_free_edges},
      {"sheets apart", {a.body, far.body}, VX_ERROR_knit_no_pairs},
      {"a body twice", {a.body, a.body}, VX_ERROR_knit_bad_bodies},
      {"no body", {}, VX_ERROR_knit_bad_bodies},
  };
  for (const Case& c : cases) {
    Found f;
    FindPattern(c.bodies, f);
    EXPECT_EQ(f.code, c.code) << c.what;
    // A failed search must leave the pattern empty, so a caller that overlooks the code has no
    // pairs to apply.
    EXPECT_EQ(f.pattern.n_pairs, 0) << c.what;
  }
  // A pattern whose edges drifted apart is not knitted, and nothing changes.
  const fixtures::KernelBody b = fixtures::make_bspline_sheet(50, 5, kMillimetre, At(50, 0, 0));
  Found f;
  FindPattern({a.body, b.body}, f);
  ASSERT_EQ(f.code, 0);
  // The swap puts b's edge first, and the second place is then overwritten with an edge of the far
  // sheet. The pair now joins b to far across at least 150 mm, and neither edge belongs to the
  // target a.
  std::swap(f.pattern.second_edges[0], f.pattern.first_edges[0]);
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(far.body, &n, &edges), 0);
  f.pattern.second_edges[0] = edges[0];
  // The tag was copied into the pattern's own array, so the list of edges can be freed here and
  // the pattern is still released by Found.
  VX_MEMORY_free(edges);
  const std::string before = VXP_dump_state();
  EXPECT_EQ(Knit(a.body, f.pattern), VX_knit_status_not_knitted_c);
  EXPECT_EQ(VXP_dump_state(), before);
}

TEST_F(KnitPatch, EdgePrecisionRisesWithItsVerticesAndGoesBackWithTheMark) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int edge = block.edge("top front");
  const std::vector<int> faces = faces_of(block.body);
  const std::string before = VXP_dump_state();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  int n = 0, *changed = nullptr;
  ASSERT_EQ(VX_EDGE_set_precision(edge, 1e-4, &n, &changed), 0);
  // The vertices at the ends are raised along with the edge, and the list of changed entities
  // names them too: 1 + 2 = 3.
  EXPECT_EQ(take(n, changed).size(), 3u);  // the edge and its two vertices
  double precision = 0;
  ASSERT_EQ(VX_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_DOUBLE_EQ(precision, 1e-4);
  EXPECT_EQ(faces_of(block.body), faces);
  // Lower than it is: nothing changes.
  ASSERT_EQ(VX_EDGE_set_precision(edge, 1e-6, &n, &changed), 0);
  EXPECT_TRUE(take(n, changed).empty());
  // The variant without a list of changes accepts null for its last argument.
  ASSERT_EQ(VX_EDGE_set_precision_2(block.edge("top back"), 2e-4, nullptr), 0);
  int vertices[2] = {0, 0};
  // The edge, another edge and a single vertex are raised in turn before the goto, so one step
  // back has to undo all three kinds of call.
  ASSERT_EQ(VX_EDGE_ask_vertices(block.edge("bottom left"), vertices), 0);
  ASSERT_EQ(VX_VERTEX_set_precision(vertices[0], 3e-4), 0);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_EQ(VXP_dump_state(), before);
  ASSERT_EQ(VX_EDGE_ask_precision(edge, &precision), 0);
  // The edge had a finer precision than 1e-5 before the mark, so a value left at 1e-4 would fail
  // here.
  EXPECT_LT(precision, 1e-5);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  // Refused: not positive, or half the 100 mm edge and more.
  for (double bad : {0.0, -1e-3, 0.05, 1.0}) EXPECT_EQ(VX_EDGE_set_precision(edge, bad, &n, &changed), VX_ERROR_bad_tolerance) << bad;
  // The vertex belonged to the block before the mark was made, so its tag is still good after the
  // goto.
  EXPECT_EQ(VX_VERTEX_set_precision(vertices[0], 0.0), VX_ERROR_bad_tolerance);
  EXPECT_EQ(VXP_dump_state(), before);
  int state = 0;
  ASSERT_EQ(VX_BODY_ask_curve_nmnl_state(block.body, &state), 0);
  EXPECT_EQ(state, VX_BODY_curve_nmnl_state_off_c);
  // This changes the body for good, so it comes after the last comparison with the dump.
  ASSERT_EQ(VX_BODY_set_curve_nmnl_state(block.body, VX_BODY_curve_nmnl_state_on_c), 0);
  ASSERT_EQ(VX_BODY_ask_curve_nmnl_state(block.body, &state), 0);
  EXPECT_EQ(state, VX_BODY_curve_nmnl_state_on_c);
  EXPECT_EQ(VX_BODY_set_curve_nmnl_state(block.body, 5), VX_ERROR_bad_value);
}

// Many edges in one call: each to its own value, the shared vertex counted
// once, a refused edge listed and left as it is, all undone by the mark.
TEST_F(KnitPatch, EdgePrecisionsOfManyEdgesInOneCall) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // front and left meet in one corner of the top face, which gives the call a shared vertex to
  // count. back is the edge whose value will be refused for its size.
  const int front = block.edge("top front"), left = block.edge("top left"), back = block.edge("bottom back");
  const std::vector<int> faces = faces_of(block.body);
  const std::string before = VXP_dump_state();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  const int edges[4] = {front, left, back, block.edge("bottom front")};
  // 0.05 is half the length of the 100 mm edge and so too large, and NaN is no usable number. The
  // call still returns 0: a bad value is refused for its own edge and the others go ahead.
  const double precisions[4] = {1e-4, 2e-4, 0.05, std::nan("")};  // the last two refused
  int n = 0, *changed = nullptr, n_refused = 0, *refused = nullptr;
  ASSERT_EQ(VX_EDGE_set_precisions(4, edges, precisions, &n, &changed, &n_refused, &refused), 0);
  // Two edges with two ends each would be four vertices, but the shared corner is listed once: 2 +
  // 3 = 5.
  EXPECT_EQ(take(n, changed).size(), 5u);  // two edges, three vertices
  // Refused edges come back in the order in which they were given.
  EXPECT_EQ(take(n_refused, refused), (std::vector<int>{back, edges[3]}));
  // Each edge reads back its own value, even though the two meet in a vertex and were given
  // different ones.
  for (const auto& [edge, want] : {std::pair{front, 1e-4}, {left, 2e-4}}) {
    double precision = 0;
    ASSERT_EQ(VX_EDGE_ask_precision(edge, &precision), 0);
    EXPECT_DOUBLE_EQ(precision, want);
  }
  // Starting from 1 makes the check below fail if the query leaves the value unwritten.
  double precision = 1;
  ASSERT_EQ(VX_EDGE_ask_precision(back, &precision), 0);
  EXPECT_LT(precision, 1e-5);
  EXPECT_EQ(faces_of(block.body), faces);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  // Already as precise: nothing changes, nothing refused.
  ASSERT_EQ(VX_EDGE_set_precisions(2, edges, precisions, &n, &changed, &n_refused, &refused), 0);
  EXPECT_TRUE(take(n, changed).empty());
  EXPECT_TRUE(take(n_refused, refused).empty());
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_EQ(VXP_dump_state(), before);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  // A negative count is an error of the whole call, not a refusal listed for one edge.
  EXPECT_EQ(VX_EDGE_set_precisions(-1, edges, precisions, &n, &changed, &n_refused, &refused), VX_ERROR_bad_value);
  // A tag that is not an edge also fails the whole call. The valid edge comes first in the list,
  // so the dump compared below shows that it was not raised before the error was found.
  const int not_edge[2] = {front, block.face("top")};
  EXPECT_NE(VX_EDGE_set_precisions(2, not_edge, precisions, &n, &changed, &n_refused, &refused), 0);
  EXPECT_EQ(VXP_dump_state(), before);
}

// A rectangle imprinted on the block's top face: the inner piece deleted
// leaves a sheet open there, or healed the block whole again.
TEST_F(KnitPatch, FacesDeletedOpenOrHealed) {
  for (int heal : {VX_FACE_delete_heal_no_c, VX_FACE_delete_heal_yes_c}) {
    SCOPED_TRACE(heal);
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    std::vector<int> lines;
    std::vector<VX_INTERVAL_s> intervals;
    // The first corner is repeated at the end, so that side i runs from point i to point i + 1 and
    // the fourth side closes the rectangle.
    const double xs[5][2] = {{0.02, 0.01}, {0.08, 0.01}, {0.08, 0.05}, {0.02, 0.05}, {0.02, 0.01}};
    for (int i = 0; i < 4; ++i) {
      const double dx = xs[i + 1][0] - xs[i][0], dy = xs[i + 1][1] - xs[i][1], length = std::hypot(dx, dy);
      // The direction is divided by the length, so the line's parameter is a distance and the
      // interval 0 to length covers the side exactly. The first side has dx = 0.06 and dy = 0,
      // which gives direction (1, 0) and interval 0 to 0.06.
      const VX_LINE_sf_s sf{{xs[i][0], xs[i][1], 0.04}, {dx / length, dy / length, 0}};
      int line = 0;
      ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
      lines.push_back(line);
      intervals.push_back({0, length});
    }
    const VX_BODY_imprint_cus_normal_o_s imprint = VX_BODY_imprint_cus_normal_o_m;
    VX_TOPOL_track_r_s made{0, nullptr};
    ASSERT_EQ(VX_BODY_imprint_cus_normal(block.body, 4, lines.data(), intervals.data(), 1e-5, &imprint, &made), 0);
    VX_TOPOL_track_r_f(&made);
    // The body does not need the lines once they are imprinted, so they are deleted before its
    // faces are looked at.
    ASSERT_EQ(VX_ENTITY_delete(4, lines.data()), 0);
    // Only the top face is split (the bottom lies across the block).
    ASSERT_EQ(fixtures::body_face_count(block.body), 7);
    int inner = 0;
    for (int f : faces_of(block.body)) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
      // The inner piece is found by the low corner of its box. The ring around it starts at x = 0,
      // and so do the other faces except the right one, which starts at x = 0.1.
      if (std::abs(box.coord[0] - 0.02) < 1e-6 && std::abs(box.coord[2] - 0.04) < 1e-6) inner = f;
    }
    ASSERT_NE(inner, 0);
    const VX_FACE_delete_2_o_s options{1, VX_FACE_delete_check_none_c, heal, false, false};
    VX_TOPOL_track_r_s tracking{0, nullptr};
    ASSERT_EQ(VX_FACE_delete_2(1, &inner, &options, &tracking), 0);
    // Healing may add records of its own, so the test asks for at least one and expects the
    // deletion to be the first.
    ASSERT_GE(tracking.n_track_records, 1);
    EXPECT_EQ(tracking.track_records[0].track, VX_track_type_delete_c);
    EXPECT_EQ(tracking.track_records[0].original_topols[0], inner);
    VX_TOPOL_track_r_f(&tracking);
    EXPECT_FALSE(vxtest::alive(inner));
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(block.body, &type), 0);
    if (heal == VX_FACE_delete_heal_no_c) {
      EXPECT_EQ(type, VX_BODY_type_sheet_c);
      // Of the seven faces the inner one is gone: the ring and the other five remain. With a hole
      // in it the body no longer encloses a volume, so its type changes from solid to sheet.
      EXPECT_EQ(fixtures::body_face_count(block.body), 6);
      int loops = 0;
      VX_EDGE_array_s* free = nullptr;
      ASSERT_EQ(VX_BODY_find_laminar_edges(block.body, &loops, &free), 0);
      // The free edges form one loop, the four sides of the rectangle that bounded the deleted
      // piece.
      ASSERT_EQ(loops, 1);
      EXPECT_EQ(free[0].n_edges, 4);
      // The edges of the loop are an array of their own, freed before the array of loops that
      // points to it.
      VX_MEMORY_free(free[0].edges);
      VX_MEMORY_free(free);
    } else {
      EXPECT_EQ(type, VX_BODY_type_solid_c);
      // Healing brings back the full block: 100 * 60 * 40 = 240000 mm^3.
      EXPECT_NEAR(fixtures::body_amount_mm(block.body), 240000.0, 1.0);
    }
    EXPECT_EQ(fixtures::check_body(block.body), "");
  }
  const fixtures::KernelBody a = fixtures::make_block(10, 10, 10), b = fixtures::make_block(10, 10, 10);
  VX_TOPOL_track_r_s tracking{0, nullptr};
  // Two refusals with null options: deleting every face of a body, which would leave nothing of
  // it, and naming faces of two bodies in one call.
  const std::vector<int> all = faces_of(a.body);
  EXPECT_EQ(VX_FACE_delete_2(static_cast<int>(all.size()), all.data(), nullptr, &tracking), VX_ERROR_bad_value);
  const int two[2] = {a.face("top"), b.face("top")};
  EXPECT_EQ(VX_FACE_delete_2(2, two, nullptr, &tracking), VX_ERROR_bad_value);
}

// Curves lying on the body across many faces: the top cut into 64 strips,
// then a rectangle over 40 of them; its run closes and cuts every strip it
// crosses.
TEST_F(KnitPatch, ACurveOnTheBodyAcrossManyFacesImprintsWhole) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // Imprints the lines, each from its start over its length, and returns how many edges the
  // tracking lists in total. It uses EXPECT because an ASSERT cannot return from a lambda that
  // yields a value.
  auto imprint = [&](const std::vector<VX_LINE_sf_s>& lines, const std::vector<double>& lengths) {
    std::vector<int> curves;
    std::vector<VX_INTERVAL_s> intervals;
    for (size_t i = 0; i < lines.size(); ++i) {
      int line = 0;
      EXPECT_EQ(VX_LINE_create(&lines[i], &line), 0);
      curves.push_back(line);
      intervals.push_back({0, lengths[i]});
    }
    const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
    VX_TOPOL_track_r_s made{0, nullptr};
    EXPECT_EQ(VX_BODY_imprint_cus_normal(block.body, int(curves.size()), curves.data(), intervals.data(), 1e-5, &options,
                                         &made), 0);
    // One record can have several products, so the products are added up and the records are not
    // simply counted.
    int products = 0;
    for (int i = 0; i < made.n_track_records; ++i) products += made.track_records[i].n_product_topols;
    VX_TOPOL_track_r_f(&made);
    EXPECT_EQ(VX_ENTITY_delete(int(curves.size()), curves.data()), 0);
    return products;
  };
  std::vector<VX_LINE_sf_s> strips;
  // The 63 lines at x = 0.1 * k / 64 cut the top into 64 strips, each 1.5625 mm wide.
  for (int k = 1; k < 64; ++k) strips.push_back({{0.1 * k / 64, 0, 0.04}, {0, 1, 0}});
  imprint(strips, std::vector<double>(strips.size(), 0.06));
  // Five untouched faces and 64 strips make 69.
  ASSERT_EQ(fixtures::body_face_count(block.body), 69);
  // In strip widths the rectangle runs from 0.02 / 0.1 * 64 = 12.8 to 51.2, so the lines k = 13 to
  // 51 lie inside it. Neither upright side falls on a strip line, which would change the counts
  // below.
  const std::vector<VX_LINE_sf_s> rim = {{{0.02, 0.01, 0.04}, {1, 0, 0}}, {{0.08, 0.01, 0.04}, {0, 1, 0}},
                                         {{0.08, 0.05, 0.04}, {-1, 0, 0}}, {{0.02, 0.05, 0.04}, {0, -1, 0}}};
  // Two sides across 39 strip lines (40 pieces each), two within a strip;
  // the 38 strips crossed whole fall in three, the two at the ends in two.
  EXPECT_EQ(imprint(rim, {0.06, 0.04, 0.06, 0.04}), 2 * 40 + 2);
  // A strip cut in three adds two faces and one cut in two adds one: 69 + 76 + 2 = 147.
  EXPECT_EQ(fixtures::body_face_count(block.body), 69 + 2 * 38 + 2);
  EXPECT_EQ(fixtures::check_body(block.body), "");
}

TEST_F(KnitPatch, AttributesFollowSplitsAndGoBackWithMarks) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int attdef = 0;
  ASSERT_EQ(VX_ATTDEF_find("knit patch test", &attdef), 0);
  // Two tests use this definition by name and either may run first, so it is made only if the
  // lookup gives 0. An absent name is not an error of the lookup.
  if (attdef == 0) {
    const int owner = VX_CLASS_face, field = VX_ATTRIB_field_int_c;
    const VX_ATTDEF_sf_s sf{"knit patch test", VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
    ASSERT_EQ(VX_ATTDEF_create(&sf, &attdef), 0);
  }
  // Gives the first integer of the face's attribute, 0 if the face has no attribute of this
  // definition and -1 if it has one without values. The values stored are face tags, so neither
  // result can be mistaken for one.
  auto valueOf = [&](int face) {
    int n = 0, *attribs = nullptr;
    EXPECT_EQ(VX_ENTITY_ask_attribs(face, attdef, &n, &attribs), 0);
    const std::vector<int> list = take(n, attribs);
    if (list.empty()) return 0;
    int m = 0, *values = nullptr;
    EXPECT_EQ(VX_ATTRIB_ask_ints(list[0], 0, &m, &values), 0);
    const std::vector<int> v = take(m, values);
    return v.empty() ? -1 : v[0];
  };
  const int top = block.face("top");
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  int attrib = 0;
  ASSERT_EQ(VX_ATTRIB_create_empty(top, attdef, &attrib), 0);
  // The stored value is the top face's own tag. A piece that carries it can then be traced to this
  // face whatever tag the piece has itself.
  ASSERT_EQ(VX_ATTRIB_set_ints(attrib, 0, 1, &top), 0);
  // A line across the top face splits it: both pieces name the top face.
  const VX_LINE_sf_s sf{{0.05, 0.0, 0.04}, {0, 1, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
  const VX_INTERVAL_s interval{0, 0.06};
  const VX_BODY_imprint_cus_normal_o_s imprint = VX_BODY_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s made{0, nullptr};
  ASSERT_EQ(VX_BODY_imprint_cus_normal(block.body, 1, &line, &interval, 1e-5, &imprint, &made), 0);
  VX_TOPOL_track_r_f(&made);
  ASSERT_EQ(VX_ENTITY_delete(1, &line), 0);
  int named = 0;
  // The comparison adds 1 for each face that carries the top face's tag, so the sum of 2 stands
  // for the two pieces and no other face.
  for (int f : faces_of(block.body)) named += valueOf(f) == top;
  EXPECT_EQ(fixtures::body_face_count(block.body), 7);
  EXPECT_EQ(named, 2);
  // Removed, then back with the mark as it was at the mark: none.
  ASSERT_EQ(VX_ENTITY_delete_attribs(top, attdef), 0);
  EXPECT_EQ(valueOf(top), 0);
  // The attribute was made after this mark, so the goto takes it away together with the split, and
  // the deletion in between does not matter.
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  for (int f : faces_of(block.body)) EXPECT_EQ(valueOf(f), 0);
  // Made before a mark, removed after it: back.
  ASSERT_EQ(VX_ATTRIB_create_empty(top, attdef, &attrib), 0);
  ASSERT_EQ(VX_ATTRIB_set_ints(attrib, 0, 1, &top), 0);
  int inner = 0;
  // This mark is set inside the span of the outer one, and is deleted before it.
  ASSERT_EQ(VX_MARK_create(&inner), 0);
  ASSERT_EQ(VX_ENTITY_delete_attribs(top, attdef), 0);
  ASSERT_EQ(VX_MARK_goto(inner), 0);
  // The attribute must come back with its value, not just as an empty entry, which valueOf would
  // report as -1.
  EXPECT_EQ(valueOf(top), top);
  ASSERT_EQ(VX_MARK_delete(inner), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  ASSERT_EQ(VX_ENTITY_delete_attribs(top, attdef), 0);
}

TEST_F(KnitPatch, EdgeEndsAndCurveParameters) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  // Ends and tangents of a straight, a circular and a B-spline edge: unit,
  // along the curve's derivative at the ends.
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(sheet.body, &n, &edges), 0);
  const std::vector<int> sheetEdges = take(n, edges);
  // Three kinds of curve are covered. The circle is a closed edge whose two ends coincide, so its
  // start and end have to be told apart by the parameter interval.
  for (int edge : {block.edge("top front"), cylinder.edge("top circle"), sheetEdges[0]}) {
    SCOPED_TRACE(edge);
    VX_VECTOR_s points[2], tangents[2];
    ASSERT_EQ(VX_EDGE_find_end_tangents(edge, points, tangents), 0);
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_VEC_NEAR(points[i], ends[i], 1e-9);
      EXPECT_NEAR(vxtest::norm(tangents[i]), 1.0, 1e-12);
      VX_VECTOR_s p{}, d{};
      // The ends follow the edge, the interval follows the curve. If sense is true, end 0 is at
      // interval.low; if it is false, (i == 0) == false picks interval.high for end 0.
      ASSERT_EQ(VX_CURVE_eval_with_tangent(curve, (i == 0) == bool(sense) ? interval.low : interval.high, &p, &d), 0);
      // The curve's derivative points against an edge of opposite sense, so its sign is turned
      // before the comparison. It is also divided by its length, so that a dot product of 1 means
      // the same direction.
      const double s = sense ? 1.0 : -1.0;
      const double dot = (d.x * tangents[i].x + d.y * tangents[i].y + d.z * tangents[i].z) * s / vxtest::norm(d);
      EXPECT_NEAR(dot, 1.0, 1e-9);
    }
    // A point of the curve gives its parameter back.
    const double t = 0.3 * interval.low + 0.7 * interval.high;
    VX_VECTOR_s at{};
    ASSERT_EQ(VX_CURVE_eval(curve, t, 0, &at), 0);
    double found = 0;
    ASSERT_EQ(VX_CURVE_parameterise_vector(curve, &at, &found), 0);
    EXPECT_NEAR(found, t, 1e-7);
    // The shift of 0.01 along each axis moves the point well off the curve. The query must then
    // report that it found nothing, not the parameter of the nearest point.
    const VX_VECTOR_s off{at.x + 0.01, at.y + 0.01, at.z + 0.01};
    EXPECT_EQ(VX_CURVE_parameterise_vector(curve, &off, &found), VX_ERROR_not_found);
    logical geom = false;
    ASSERT_EQ(VX_ENTITY_is_geom(curve, &geom), 0);
    EXPECT_TRUE(geom);
    ASSERT_EQ(VX_ENTITY_is_geom(edge, &geom), 0);
    EXPECT_FALSE(geom);
  }
  logical geom = true;
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cylinder.face("side"), &surf), 0);
  ASSERT_EQ(VX_ENTITY_is_geom(surf, &geom), 0);
  EXPECT_TRUE(geom);
  // Topology gives false, and so do 0 and -5, which are no entities: the query answers with code 0
  // where an error might be expected.
  for (int tag : {0, block.body, block.face("top"), -5}) {
    ASSERT_EQ(VX_ENTITY_is_geom(tag, &geom), 0);
    EXPECT_FALSE(geom) << tag;
  }
}

// The kernel's fault hook reaches every one of these calls.
TEST_F(KnitPatch, TheFaultHookReachesEachCall) {
  const fixtures::KernelBody a = fixtures::make_bspline_sheet(50, 5), b = fixtures::make_bspline_sheet(50, 5, kMillimetre, At(50, 0, 0));
  int n = 0, *e = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(a.body, &n, &e), 0);
  const int edge = take(n, e)[0];
  int curve = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(edge, &curve), 0);
  int attdef = 0;
  ASSERT_EQ(VX_ATTDEF_find("knit patch test", &attdef), 0);
  if (attdef == 0) {
    const int owner = VX_CLASS_face, field = VX_ATTRIB_field_int_c;
    const VX_ATTDEF_sf_s sf{"knit patch test", VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
    ASSERT_EQ(VX_ATTDEF_create(&sf, &attdef), 0);
  }
  Found found;
  // The pattern is found before a fault is set, because the knitting call below needs valid input
  // to work on.
  FindPattern({a.body, b.body}, found);
  ASSERT_EQ(found.code, 0);
  const int face = faces_of(a.body)[0];
  int vertices[2] = {0, 0};
  ASSERT_EQ(VX_EDGE_ask_vertices(edge, vertices), 0);
  // Each entry makes one call and returns its code. Lists that a call hands back are freed inside
  // the entry, so the loop below can treat them all alike.
  const std::function<int()> calls[] = {
      [&] {
        // A Found of its own keeps the failed search from writing over the pattern that the next
        // entry uses.
        Found f;
        FindPattern({a.body, b.body}, f);
        return f.code;
      },
      [&] {
        int status = 0;
        return VX_BODY_apply_knit_pattern(a.body, &found.pattern, nullptr, &status);
      },
      [&] {
        int n = 0, *c = nullptr;
        const int code = VX_EDGE_set_precision(edge, 1e-4, &n, &c);
        VX_MEMORY_free(c);
        return code;
      },
      [&] { return VX_EDGE_set_precision_2(edge, 1e-4, nullptr); },
      [&] {
        const double p = 1e-4;
        int n = 0, *c = nullptr, m = 0, *r = nullptr;
        const int code = VX_EDGE_set_precisions(1, &edge, &p, &n, &c, &m, &r);
        VX_MEMORY_free(c);
        VX_MEMORY_free(r);
        return code;
      },
      [&] { return VX_VERTEX_set_precision(vertices[0], 1e-4); },
      [&] { return VX_BODY_set_curve_nmnl_state(a.body, VX_BODY_curve_nmnl_state_on_c); },
      [&] {
        int s = 0;
        return VX_BODY_ask_curve_nmnl_state(a.body, &s);
      },
      [&] {
        VX_TOPOL_track_r_s t{0, nullptr};
        return VX_FACE_delete_2(1, &face, nullptr, &t);
      },
      [&] { return VX_ENTITY_delete_attribs(a.body, attdef); },
      [&] {
        logical g = false;
        return VX_ENTITY_is_geom(curve, &g);
      },
      [&] {
        VX_VECTOR_s p[2], t[2];
        return VX_EDGE_find_end_tangents(edge, p, t);
      },
      [&] {
        // The origin need not lie on the curve: the injected code is expected before the point
        // matters.
        const VX_VECTOR_s p{0, 0, 0};
        double t = 0;
        return VX_CURVE_parameterise_vector(curve, &p, &t);
      },
  };
  const std::string before = VXP_dump_state();
  int i = 0;
  for (const auto& call : calls) {
    SCOPED_TRACE(i++);
    // The first kernel call after this fails with code 999, so an entry must start with the call
    // it is meant to test. The fault is switched off again before the dump, so that one left
    // unused cannot strike a later call.
    VXT_fail_call(1, 999);
    EXPECT_EQ(call(), 999);
    VXT_fail_call(0, 0);
    // An injected failure must leave no trace, and this also means that every entry starts from
    // the same state.
    EXPECT_EQ(VXP_dump_state(), before);
  }
}

}  // namespace
