// Curve services of the projected-curve post-processing: curve ends and
// closest ends, loops, joins and the closure test; chords, splits, boxes,
// the working extent and the side test; the removal of repeated projected
// curves.

#include <gtest/gtest.h>

#include "cproj_test_support.h"

#include <cmath>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_postprocess.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace cproj_curve_tools_test {

constexpr double kPi = 3.14159265358979323846;

// Curves made through Line and Circle are logged for deletion as they are made. Curves that the
// tested functions create are not, so a test has to pass those to Keep itself.
class CprojCurveTools : public fixtures::MillimetrePart {
 protected:
  // A line of the work part, deleted at tear-down.
  tag_t Line(Point3 a, Point3 b) { return cproj_test::LoggedLine(part, a, b); }
  tag_t Circle(Point3 centre, double radius) { return cproj_test::LoggedArc(part, centre, radius, 0.0, 2.0 * kPi); }
  static void Keep(tag_t t) { UPDATE_log_entity_to_delete(t); }
};

// The default of 1e-9 suits points taken straight from line ends. The circle boxes pass 1e-7
// instead.
void ExpectPoint(const Point3& p, double x, double y, double z, double tol = 1e-9) {
  cproj_test::ExpectPoint(p, x, y, z, tol);
}

// --- ends, closest ends, entry and exit ------------------------------------

TEST_F(CprojCurveTools, CurveEndsPointsParametersAndUnitTangents) {
  // The ends differ by (3, 4, 0), which has length 5, so the unit tangent is (0.6, 0.8, 0) at both
  // ends.
  const tag_t line = Line({1, 2, 3}, {4, 6, 3});
  Point3 s, e;
  // Both parameters start at the same value, so the later check that t0 is below t1 also fails if
  // neither was written.
  double t0 = -1, t1 = -1;
  Vector3 ds, de;
  ASSERT_EQ(CPROJ_evaluate_curve_ends(line, &s, &e, &t0, &t1, &ds, &de), 0);
  ExpectPoint(s, 1, 2, 3);
  ExpectPoint(e, 4, 6, 3);
  EXPECT_LT(t0, t1);
  EXPECT_NEAR(ds.x, 0.6, 1e-12);
  EXPECT_NEAR(ds.y, 0.8, 1e-12);
  EXPECT_NEAR(de.x, 0.6, 1e-12);
  // Zero tag: nothing written; a tag without a curve: 690034.
  Point3 untouched{7, 7, 7};
  // The null arguments also show that a caller may leave out the outputs it does not want.
  EXPECT_EQ(CPROJ_evaluate_curve_ends(0, &untouched, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ExpectPoint(untouched, 7, 7, 7);
  // A part has a valid tag but no curve behind it. The tests below use it again and again as the
  // input that cannot be evaluated.
  EXPECT_EQ(CPROJ_evaluate_curve_ends(part, &s, &e, nullptr, nullptr, nullptr, nullptr), CPROJ_ERR_curve_not_loaded);
}

TEST_F(CprojCurveTools, ClosestEndsKeepTheFirstNearestPairInFixedOrder) {
  struct Case {
    Point3 a0, a1, b0, b1;
    Point3 expect_a, expect_b;
    double distance;
  };
  // In the tie case the start-start and end-end pairs are both 1 apart and the crossed pairs about
  // 10.05. The start pair is kept, so a later pair has to be strictly nearer to replace an earlier
  // one.
  const Case cases[] = {
      // end of a to start of b
      {{0, 0, 0}, {10, 0, 0}, {12, 0, 0}, {20, 0, 0}, {10, 0, 0}, {12, 0, 0}, 2.0},
      // start of a to end of b
      {{0, 0, 0}, {10, 0, 0}, {-20, 0, 0}, {-3, 0, 0}, {0, 0, 0}, {-3, 0, 0}, 3.0},
      // tie: start-start (1) and end-end (1): the earlier pair wins
      {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, {0, 0, 0}, {0, 1, 0}, 1.0},
  };
  for (const Case& c : cases) {
    const tag_t a = Line(c.a0, c.a1), b = Line(c.b0, c.b1);
    Point3 pa, pb;
    // The distance starts at -1, a value no real distance can have. The parameters and tangents
    // are asked for here but not compared.
    double ta, tb, d = -1;
    Vector3 da, db;
    ASSERT_EQ(CPROJ_find_closest_curve_ends(a, b, &pa, &pb, &ta, &tb, &d, &da, &db), 0);
    ExpectPoint(pa, c.expect_a.x, c.expect_a.y, c.expect_a.z);
    ExpectPoint(pb, c.expect_b.x, c.expect_b.y, c.expect_b.z);
    EXPECT_NEAR(d, c.distance, 1e-12);
  }
  // A zero tag on one side is answered with code 0 and the distance is left alone, so code 0 by
  // itself does not prove that a distance was written.
  double d = -1;
  EXPECT_EQ(CPROJ_find_closest_curve_ends(0, Line({0, 0, 0}, {1, 0, 0}), nullptr, nullptr, nullptr, nullptr, &d,
                                          nullptr, nullptr),
            0);
  EXPECT_EQ(d, -1);
}

TEST_F(CprojCurveTools, EntryAndExitEndsFollowTheReferenceCurve) {
  // The reference runs along +x. Of an output's two ends, the one at the smaller x is therefore
  // the entry and the one at the larger x the exit, whichever way the output itself runs. The
  // outputs lie 5 beside it, so their ends need not touch the reference.
  const tag_t reference = Line({0, 0, 0}, {100, 0, 0});
  // The output runs against the reference: it enters at its end and leaves
  // at its start.
  const tag_t against = Line({60, 5, 0}, {40, 5, 0});
  Point3 p;
  double t = 0;
  Vector3 d;
  ASSERT_EQ(CPROJ_ask_exit_end_on_input(against, reference, &t, &p, &d), 0);
  ExpectPoint(p, 60, 5, 0);
  ASSERT_EQ(CPROJ_ask_entry_end_on_input(against, reference, &t, &p, &d), 0);
  ExpectPoint(p, 40, 5, 0);
  // The tangent keeps the output's own sense. This line runs from x = 60 to x = 40, so even at the
  // entry end the tangent points along -x, against the reference.
  EXPECT_NEAR(d.x, -1.0, 1e-12);
  const tag_t along = Line({40, 5, 0}, {60, 5, 0});
  ASSERT_EQ(CPROJ_ask_exit_end_on_input(along, reference, &t, &p, &d), 0);
  ExpectPoint(p, 60, 5, 0);
  // A reference without a curve has its own error code, different from the one for a curve that
  // cannot be evaluated.
  EXPECT_EQ(CPROJ_ask_exit_end_on_input(along, part, &t, &p, &d), CPROJ_ERR_reference_not_loaded);
}

TEST_F(CprojCurveTools, ClosedPointOnAndOverlap) {
  EXPECT_TRUE(CPROJ_is_curve_closed(Circle({0, 0, 0}, 5)));
  EXPECT_FALSE(CPROJ_is_curve_closed(Line({0, 0, 0}, {1, 0, 0})));
  EXPECT_FALSE(CPROJ_is_curve_closed(0));
  const tag_t long_line = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_TRUE(CPROJ_is_point_on_curve({5, 0, 0}, long_line));
  EXPECT_FALSE(CPROJ_is_point_on_curve({5, 0.1, 0}, long_line));
  // These tests answer yes or no and have no error code, so a tag without a curve simply counts as
  // false.
  EXPECT_FALSE(CPROJ_is_point_on_curve({5, 0, 0}, part));
  // Overlap here means that one curve lies wholly within the other. The span 2 to 6 lies inside 0
  // to 10 and matches in either argument order and running either way, while 8 to 12 shares only 8
  // to 10 and does not.
  EXPECT_TRUE(CPROJ_curves_overlap(long_line, Line({2, 0, 0}, {6, 0, 0})));
  EXPECT_TRUE(CPROJ_curves_overlap(Line({6, 0, 0}, {2, 0, 0}), long_line));
  EXPECT_FALSE(CPROJ_curves_overlap(long_line, Line({8, 0, 0}, {12, 0, 0})));
  EXPECT_FALSE(CPROJ_curves_overlap(long_line, 0));
}

// --- closure check -----------------------------------------------------------

TEST_F(CprojCurveTools, ClosureCheckOfAClosedPlanarInput) {
  const tag_t circle = Circle({0, 0, 0}, 5);
  const CPROJ_tag_set none;
  // The circle lies in the plane z = 0, so the z component decides. With (1, 0, 0) the circle
  // flattens to a segment and there is no loop to close. With (0, 0, 1) and (0, 1, 1) it stays a
  // loop.
  const double in_plane[3] = {1, 0, 0}, across[3] = {0, 0, 1}, slanted[3] = {0, 1, 1};
  EXPECT_FALSE(CPROJ_input_needs_closure_check(circle, none, in_plane, CPROJ_along_vector));
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, none, across, CPROJ_along_vector));
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, none, slanted, CPROJ_along_vector));
  // An open input has no closure to preserve, even along a vector that would need the check for a
  // circle.
  EXPECT_FALSE(CPROJ_input_needs_closure_check(Line({0, 0, 0}, {1, 0, 0}), none, across, CPROJ_along_vector));
  // Normal projection onto one plane: edge-on planes need no closing.
  const double origin[3] = {0, 0, -10};
  // The third row is the plane's normal: x for side, which stands edge-on to the circle, and z for
  // top, which is parallel to it.
  const double side_rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, top_rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t side = 0, top = 0;
  ASSERT_EQ(ES_create_plane(part, origin, side_rows, &side), 0);
  ASSERT_EQ(ES_create_plane(part, origin, top_rows, &top), 0);
  Keep(side);
  Keep(top);
  // The vector passed here is the one that gave true along a vector, yet the answer is false: in
  // this mode the plane decides and not the vector.
  EXPECT_FALSE(CPROJ_input_needs_closure_check(circle, CPROJ_tag_set{side}, across, CPROJ_along_face_normals));
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, CPROJ_tag_set{top}, across, CPROJ_along_face_normals));
  // One edge-on plane among several targets does not excuse the check, because the other target
  // can still receive a closed curve.
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, CPROJ_tag_set{side, top}, across, CPROJ_along_face_normals));
  // Projection toward a point also disregards the vector: the in-plane direction gave false above
  // and gives true here.
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, none, in_plane, CPROJ_toward_point));
}

// --- loops, joins, groups -----------------------------------------------------

TEST_F(CprojCurveTools, LoopsOfWireFrameCurves) {
  // Lines a and b share the corner (10, 0, 0), and c stands apart from both.
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {10, 10, 0});
  const tag_t c = Line({50, 0, 0}, {60, 0, 0});
  const tag_t d = Line({10.005, 10, 0}, {20, 10, 0});  // within the 0.01 mm loop tolerance
  const tag_t e = Line({20.02, 10, 0}, {30, 10, 0});   // beyond it
  const tag_t all[] = {a, b, c, d, e};
  EXPECT_EQ(CPROJ_ask_loops_count(0, nullptr), 0);
  EXPECT_EQ(CPROJ_ask_loops_count(1, all), 1);
  EXPECT_EQ(CPROJ_ask_loops_count(3, all), 2);
  // The gap of 0.005 lets d chain to b, and the gap of 0.02 keeps e out. The loops are therefore
  // a-b-d, c and e.
  EXPECT_EQ(CPROJ_ask_loops_count(5, all), 3);
  int n = 0;
  Vorn::SC_loop** loops = nullptr;
  ASSERT_EQ(CPROJ_sort_wireframe_loops(4, all, &n, &loops), 0);
  // The holder gives back only the array of pointers. The loops in it are objects of their own and
  // are deleted one at a time below.
  const Vorn::PoolArray<Vorn::SC_loop*> held(loops);
  ASSERT_EQ(n, 2);
  int members = 0;
  for (int i = 0; i < n; ++i) {
    members += loops[i]->Count();
    EXPECT_FALSE(loops[i]->IsClosed());
    OM_delete_object(loops[i]);
  }
  // With e left out there are two loops, a-b-d and c. Three members and one member add up to the
  // four inputs, so no curve was dropped or filed twice.
  EXPECT_EQ(members, 4);
}

// Loops of an inch part chain within 3.937e-4 in (0.01 mm), not 0.01 in.
class CprojCurveToolsInches : public ::testing::Test {
 protected:
  void SetUp() override {
    KI_install_error_handler();
    ASSERT_EQ(PART_create("inches", PART_units_inches, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    check.watch_writes();
  }
  void TearDown() override {
    // The logged curves are deleted first, so that the check does not count them as left behind.
    UPDATE_do_delete_no_update();
    check.expect_back();
  }
  fixtures::TearDownCheck check;
  tag_t part = 0;
};

TEST_F(CprojCurveToolsInches, LoopToleranceInInches) {
  const tag_t a = cproj_test::LoggedLine(part, {0, 0, 0}, {1, 0, 0});
  // The gap of 0.0002 in is about 0.005 mm, inside the tolerance. The gap of 0.0006 in used for
  // the far line is about 0.015 mm, outside it. An unconverted 0.01 would chain both, so the far
  // line is the one that proves the conversion.
  const tag_t near = cproj_test::LoggedLine(part, {1.0002, 0, 0}, {2, 0, 0});
  const tag_t far = cproj_test::LoggedLine(part, {1.0006, 0, 0}, {2, 0, 0});
  const tag_t with_near[] = {a, near}, with_far[] = {a, far};
  EXPECT_EQ(CPROJ_ask_loops_count(2, with_near), 1);
  EXPECT_EQ(CPROJ_ask_loops_count(2, with_far), 2);
}

TEST_F(CprojCurveTools, JoinsMakeOneNewAwakeCurve) {
  // The starting value 99 shows that an empty list sets the result to zero and does not merely
  // leave it alone.
  tag_t joined = 99;
  EXPECT_EQ(CPROJ_join_curves(0, nullptr, &joined), 0);
  EXPECT_EQ(joined, 0u);
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {10, 10, 0});
  // A single input is copied and not handed back, so the caller owns a separate curve in this case
  // too.
  ASSERT_EQ(CPROJ_join_curves(1, &a, &joined), 0);
  ASSERT_NE(joined, 0u);
  EXPECT_NE(joined, a);
  Keep(joined);
  Point3 s, e;
  ASSERT_EQ(CPROJ_evaluate_curve_ends(joined, &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
  ExpectPoint(e, 10, 0, 0);
  const tag_t both[] = {a, b};
  ASSERT_EQ(CPROJ_join_curves(2, both, &joined), 0);
  ASSERT_NE(joined, 0u);
  Keep(joined);
  ASSERT_EQ(CPROJ_evaluate_curve_ends(joined, &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
  // The direction of the joined curve is left open. The product is zero when the start lies at
  // either outer end, and the next check wants the two ends a full diagonal apart, the square root
  // of 200.
  EXPECT_NEAR(Vorn::Math::distance(s, Point3{0, 0, 0}) * Vorn::Math::distance(s, Point3{10, 10, 0}), 0.0, 1e-6);
  EXPECT_NEAR(Vorn::Math::distance(s, e), std::sqrt(200.0), 1e-6);
  // A failed join clears the result, so the tag of the earlier join cannot be taken for a new
  // curve.
  EXPECT_EQ(CPROJ_join_curves(1, &part, &joined), CPROJ_ERR_copy_failed);
  EXPECT_EQ(joined, 0u);
}

TEST_F(CprojCurveTools, GroupOfACurve) {
  // These tags are plain numbers with no entities behind them, since the search only compares
  // values. The answer is the index of the group, or -1 when no group holds the tag.
  const tag_t g0[] = {11, 12}, g1[] = {13};
  const tag_t* groups[] = {g0, g1};
  const int sizes[] = {2, 1};
  EXPECT_EQ(CPROJ_find_group_of_curve(12, 2, sizes, groups), 0);
  EXPECT_EQ(CPROJ_find_group_of_curve(13, 2, sizes, groups), 1);
  EXPECT_EQ(CPROJ_find_group_of_curve(14, 2, sizes, groups), -1);
}

// --- chords and splits --------------------------------------------------------

TEST_F(CprojCurveTools, ChordLength) {
  double chord = 0;
  // A zero tag gives code 0 and a part gives an error, but both write 1e19. A caller that looks
  // only at the code would take that for a measured chord.
  EXPECT_EQ(CPROJ_ask_chord_length(0, 0, 1, &chord), 0);
  EXPECT_EQ(chord, 1e19);
  EXPECT_EQ(CPROJ_ask_chord_length(part, 0, 1, &chord), CPROJ_ERR_curve_not_loaded);
  EXPECT_EQ(chord, 1e19);
  const tag_t circle = Circle({0, 0, 0}, 5);
  // The parameters of the arc are angles in radians, so 0 to pi spans half the circle and the
  // chord is its diameter, 10.
  ASSERT_EQ(CPROJ_ask_chord_length(circle, 0, kPi, &chord), 0);
  EXPECT_NEAR(chord, 10.0, 1e-9);
}

TEST_F(CprojCurveTools, SplitsAtPointsOnTheCurve) {
  // The near and far points in the table are built from this tolerance and not from fixed numbers,
  // so the cases hold whatever its value is.
  const double tol = srfc1[0];
  struct Case {
    const char* what;
    std::vector<Point3> points;
    // An empty list means that no pieces are made at all. A curve that is not split gives a count
    // of 0, not one piece equal to the input.
    std::vector<double> piece_ends_x;  // end x of each piece
  };
  // Points are dropped when they lie off the curve, at an end or within the tolerance of an end or
  // of another split point. The rest are sorted: 7 and 3 give pieces ending at 3, 7 and 10.
  const Case cases[] = {
      {"no points", {}, {}},
      {"points off the curve", {{5, 1, 0}, {5, tol * 2, 0}}, {}},
      {"points at the ends", {{0, 0, 0}, {10, 0, 0}}, {}},
      {"beyond the end", {{12, 0, 0}}, {}},
      {"one interior point", {{4, 0, 0}}, {4, 10}},
      {"two points closer than the tolerance", {{4, 0, 0}, {4 + tol / 2, 0, 0}}, {4, 10}},
      {"two points in any order", {{7, 0, 0}, {3, 0, 0}}, {3, 7, 10}},
      {"a last point near the end", {{5, 0, 0}, {10 - tol / 2, 0, 0}}, {5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t line = Line({0, 0, 0}, {10, 0, 0});
    int n = -1;
    tag_t* pieces = nullptr;
    ASSERT_EQ(CPROJ_split_curve_at_points(line, static_cast<int>(c.points.size()), c.points.data(), &n, &pieces), 0);
    const Vorn::PoolArray<tag_t> held(pieces);
    ASSERT_EQ(n, static_cast<int>(c.piece_ends_x.size()));
    // Holds the end of the previous piece. Each piece has to begin there, so the pieces cover the
    // line in order without gaps.
    double start = 0;
    for (int i = 0; i < n; ++i) {
      Keep(pieces[i]);
      Point3 s, e;
      ASSERT_EQ(CPROJ_evaluate_curve_ends(pieces[i], &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
      EXPECT_NEAR(s.x, start, 1e-9);
      EXPECT_NEAR(e.x, c.piece_ends_x[i], 1e-9);
      EXPECT_FALSE(RM_ask_sleep_state(pieces[i]));
      start = e.x;
    }
    // Splitting makes new curves and leaves the input alive, so the caller decides what becomes of
    // it.
    EXPECT_TRUE(RM_ask_alive_state(line));
  }
  // The count is set to 0 on failure too, so a loop over the pieces does nothing.
  int n = -1;
  EXPECT_EQ(CPROJ_split_curve_at_points(part, 0, nullptr, &n, nullptr), CPROJ_ERR_curve_not_loaded);
  EXPECT_EQ(n, 0);
}

// --- boxes and extent -----------------------------------------------------------

TEST_F(CprojCurveTools, BoxesInPartAxesAndInAFrame) {
  const tag_t circle = Circle({1, 2, 3}, 5);
  Point3 low, high;
  ASSERT_EQ(CPROJ_ask_curve_box(circle, &low, &high), 0);
  ExpectPoint(low, -4, -3, 3, 1e-7);
  ExpectPoint(high, 6, 7, 3, 1e-7);
  // A frame turned 45 degrees about z, its origin at the centre: the
  // circle's box is the same square along the frame axes.
  const double r = std::sqrt(0.5);
  const CPROJ_frame_s frame{{1, 2, 3}, {{r, r, 0}, {-r, r, 0}, {0, 0, 1}}};
  // The result is measured from the frame's origin, which is why z is 0 and not 3. Turning the
  // corners of the part-axes box into the frame would give about 7.07 instead of 5, so the box has
  // to be taken along the frame's own axes.
  ASSERT_EQ(CPROJ_ask_curve_box_in_view(circle, frame, &low, &high), 0);
  ExpectPoint(low, -5, -5, 0, 1e-7);
  ExpectPoint(high, 5, 5, 0, 1e-7);
  // A line along the frame's x axis.
  const tag_t line = Line({1, 2, 3}, {1 + 4 * r, 2 + 4 * r, 3});
  ASSERT_EQ(CPROJ_ask_curve_box_in_view(line, frame, &low, &high), 0);
  ExpectPoint(low, 0, 0, 0, 1e-9);
  ExpectPoint(high, 4, 0, 0, 1e-9);
  EXPECT_EQ(CPROJ_ask_curve_box(part, &low, &high), CPROJ_ERR_curve_not_loaded);
}

TEST_F(CprojCurveTools, WorkingExtent) {
  EXPECT_EQ(CPROJ_ask_working_extent(0, nullptr), 0.0);
  const tag_t a = Line({0, 0, 0}, {3, 4, 0});
  // The extent is one and a half times the diagonal of the common box: the diagonal of (3, 4, 0)
  // is 5, which gives 7.5.
  EXPECT_NEAR(CPROJ_ask_working_extent(1, &a), 7.5, 1e-9);
  const tag_t two[] = {a, Line({-3, 0, 12}, {0, 0, 12})};
  // The sides of the box are 6, 4 and 12, and the root of 36 + 16 + 144 is 14.
  EXPECT_NEAR(CPROJ_ask_working_extent(2, two), 1.5 * 14.0, 1e-9);  // box (-3,0,0)-(3,4,12)
  const tag_t bad[] = {a, part};
  // One curve that cannot be evaluated makes the whole extent 0, the same answer as for an empty
  // list. No extent of the remaining curves is given.
  EXPECT_EQ(CPROJ_ask_working_extent(2, bad), 0.0);
}

// --- side test ----------------------------------------------------------------

TEST_F(CprojCurveTools, SideAlongTheVector) {
  const tag_t input = Line({0, 0, 0}, {10, 0, 0});
  struct Case {
    double z;
    double distance, angle;
  };
  // The distance is signed and runs from the projected curve to the input along the vector. From z
  // = 5 the input lies 5 back, giving -5 and 180 degrees; from z = -5 it lies ahead, giving 5 and
  // 0 degrees.
  for (const Case& c : {Case{5, -5, 180}, Case{-5, 5, 0}}) {
    SCOPED_TRACE(c.z);
    const tag_t projected = Line({0, 0, c.z}, {10, 0, c.z});
    double d = 0, a = 0;
    ASSERT_EQ(CPROJ_ask_side_along_vector(projected, input, Vector3{0, 0, 1}, 1e-3, &d, &a), 0);
    EXPECT_NEAR(d, c.distance, 1e-9);
    EXPECT_NEAR(a, c.angle, 1e-7);
    // The vector's length does not matter.
    ASSERT_EQ(CPROJ_ask_side_along_vector(projected, input, Vector3{0, 0, 7}, 1e-3, &d, &a), 0);
    EXPECT_NEAR(d, c.distance, 1e-9);
  }
  // Beside the line through the midpoint, or no direction: outputs kept.
  const tag_t beside = Line({0, 3, 5}, {10, 3, 5});
  double d = 42, a = 43;
  EXPECT_EQ(CPROJ_ask_side_along_vector(beside, input, Vector3{0, 0, 1}, 1e-3, &d, &a), CPROJ_ERR_line_misses_input);
  EXPECT_EQ(CPROJ_ask_side_along_vector(beside, input, Vector3{0, 0, 0}, 1e-3, &d, &a), CPROJ_ERR_zero_vector);
  // A zero tag is no error but writes nothing either, so the caller has to set both outputs
  // beforehand.
  EXPECT_EQ(CPROJ_ask_side_along_vector(0, input, Vector3{0, 0, 1}, 1e-3, &d, &a), 0);
  EXPECT_EQ(d, 42);
  EXPECT_EQ(a, 43);
  CPROJ_data_s data{};
  data.distance_tolerance = 0.02;
  data.distance_tolerance_factor = 3.0;
  // The tolerance is the product of the two values, 0.02 times 3. With the factor at 0.5 the
  // answer has to equal srfc1[0] exactly.
  EXPECT_NEAR(CPROJ_ask_side_tolerance(&data), 0.06, 1e-15);
  data.distance_tolerance_factor = 0.5;
  EXPECT_EQ(CPROJ_ask_side_tolerance(&data), srfc1[0]);
}

// --- duplicates ---------------------------------------------------------------

TEST_F(CprojCurveTools, DuplicateKeys) {
  struct Case {
    const char* what;
    Point3 a0, a1;
    tag_t target_b, input_b;  // 0: same as the first entry
    Point3 b0, b1;
    bool duplicate;
  };
  // Ends are compared as rounded text, not by distance. The x values 1.0001 and 1.0003 both round
  // to 1.000 and match, while 1.0004 and 1.0006, just as close, round to 1.000 and 1.001 and do
  // not. Target and input have to agree as well, but the order of the ends does not count.
  const Case cases[] = {
      {"same curve", {0, 0, 0}, {10, 0, 0}, 0, 0, {0, 0, 0}, {10, 0, 0}, true},
      {"opposite direction", {0, 0, 0}, {10, 0, 0}, 0, 0, {10, 0, 0}, {0, 0, 0}, true},
      {"other target", {0, 0, 0}, {10, 0, 0}, 7, 0, {0, 0, 0}, {10, 0, 0}, false},
      {"other input", {0, 0, 0}, {10, 0, 0}, 0, 8, {0, 0, 0}, {10, 0, 0}, false},
      {"same text after rounding", {1.0001, 0, 0}, {10, 0, 0}, 0, 0, {1.0003, 0, 0}, {10, 0, 0}, true},
      {"across a rounding boundary", {1.0004, 0, 0}, {10, 0, 0}, 0, 0, {1.0006, 0, 0}, {10, 0, 0}, false},
      {"other end", {0, 0, 0}, {10, 0, 0}, 0, 0, {0, 0, 0}, {10, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t first = Line(c.a0, c.a1), second = Line(c.b0, c.b1);
    // Each entry holds target, input and output curve. Targets and inputs are plain numbers here,
    // and only the output has to be a real curve.
    std::vector<CPROJ_project_curve_s> list = {{5, 6, first},
                                               {c.target_b ? c.target_b : 5, c.input_b ? c.input_b : 6, second}};
    ASSERT_EQ(CPROJ_remove_duplicated_projected_curves(list, false), 0);
    ASSERT_EQ(list.size(), c.duplicate ? 1u : 2u);
    // The earlier entry is the one that stays, so the order of the list decides which output
    // survives.
    EXPECT_EQ(list[0].output_curve, first);
  }
}

TEST_F(CprojCurveTools, DuplicatesLeaveTheListAndOptionallyThePart) {
  std::vector<CPROJ_project_curve_s> empty;
  EXPECT_EQ(CPROJ_remove_duplicated_projected_curves(empty, true), 0);
  // Closed curves starting at the same point match.
  const tag_t c1 = Circle({0, 0, 0}, 5), c2 = Circle({0, 0, 0}, 5);
  std::vector<CPROJ_project_curve_s> closed = {{1, 2, c1}, {1, 2, c2}};
  ASSERT_EQ(CPROJ_remove_duplicated_projected_curves(closed, false), 0);
  EXPECT_EQ(closed.size(), 1u);

  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  // These lines are made without being logged for deletion. Whatever disappears below was
  // therefore removed by the tested function and not by the fixture.
  const tag_t l1 = fixtures::line_entity(part, a, b), l2 = fixtures::line_entity(part, b, a),
              l3 = fixtures::line_entity(part, a, b);
  std::vector<CPROJ_project_curve_s> three = {{1, 2, l1}, {1, 2, l2}, {1, 2, l3}};
  ASSERT_EQ(CPROJ_remove_duplicated_projected_curves(three, true), 0);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].output_curve, l1);
  // Carries out the pending deletions, so the alive checks below see their effect.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_ask_alive_state(l1));
  EXPECT_FALSE(RM_ask_alive_state(l2));
  EXPECT_FALSE(RM_ask_alive_state(l3));
  // Logged only now: done any earlier, the deletion above would have taken l1 as well and its
  // alive check would fail.
  Keep(l1);

  // A curve that cannot be evaluated ends the pass with the list as it was.
  std::vector<CPROJ_project_curve_s> bad = {{1, 2, l1}, {1, 2, part}};
  EXPECT_EQ(CPROJ_remove_duplicated_projected_curves(bad, false), CPROJ_ERR_curve_not_loaded);
  EXPECT_EQ(bad.size(), 2u);
}

}  // namespace cproj_curve_tools_test
