// Steps of the nearest-curve selection: the view rotation and frame of the
// projection vector, footprint matching and grouping of candidate pieces,
// the choice of the nearest of a group, and the joining of the kept pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cproj_test_support.h"
#include "curves/projected/cproj_nearest.h"
#include "document/update.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/section_fixtures.h"
#include "document/rm.h"
#include "numerics/layouts.h"
#include "numerics/mtx4_rotation.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace cproj_nearest_curves_test {

// Runs the initializer before filling in values, so fields not passed here keep its defaults. The
// first member of the curve record is fixed at 1, so candidates built here differ only in input,
// output, box and distance.
CPROJ_nearest_candidate_s Candidate(tag_t input, tag_t output, Point3 low, Point3 high, double distance) {
  CPROJ_nearest_candidate_s c;
  CPROJ_initialize_nearest_candidate(&c);
  c.curve = {1, input, output};
  c.box_min = low;
  c.box_max = high;
  c.distance = distance;
  return c;
}

// Distance and output tag are set to other values first, so the expected -1 and 0 can only come
// from the initializer.
TEST(CprojNearestCurves, CandidateInitialValues) {
  CPROJ_nearest_candidate_s c;
  c.distance = 5;
  c.curve.output_curve = 3;
  CPROJ_initialize_nearest_candidate(&c);
  EXPECT_EQ(c.distance, -1.0);
  EXPECT_EQ(c.curve.output_curve, 0u);
  EXPECT_EQ(c.box_max.z, 0.0);
  // A null pointer is accepted; returning from the call is all that is checked.
  CPROJ_initialize_nearest_candidate(nullptr);
}

TEST(CprojNearestCurves, RotationAboutAnAxisThroughAPoint) {
  double m[16];
  // The axis has length 2 on purpose: the rotation must depend on its direction only.
  const double point[3] = {1, 0, 0}, axis[3] = {0, 0, 2};
  ASSERT_EQ(MTX4_rotation(90.0, point, axis, m), 0);
  const Vorn::Math::RowMotion motion = Vorn::Math::RowMotion::of(m);
  double p[3] = {2, 0, 0}, out[3];
  // Relative to the pivot (1, 0, 0) the point is offset by (1, 0, 0). A quarter turn about +z
  // makes that (0, 1, 0), which gives (1, 1, 0); turning about the origin instead would give (0,
  // 2, 0).
  motion.apply_point(p, out);
  EXPECT_NEAR(out[0], 1, 1e-12);
  EXPECT_NEAR(out[1], 1, 1e-12);
  EXPECT_NEAR(out[2], 0, 1e-12);
  EXPECT_TRUE(motion.is_rigid());
  const double zero[3] = {0, 0, 0};
  // An axis without direction is refused with code 1.
  EXPECT_EQ(MTX4_rotation(90.0, point, zero, m), 1);
}

TEST(CprojNearestCurves, ViewRotationTurnsTheVectorOntoZ) {
  double m[16];
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(CPROJ_ask_view_rotation(zero, m), CPROJ_ERR_zero_vector);
  // The first two vectors already lie along the z axis, one each way. There the cross product with
  // z vanishes, so no rotation axis can be taken from it; the other three are ordinary directions.
  const double cases[][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {1, 2, 2}, {0, -3, 0.5}};
  for (const auto& v : cases) {
    SCOPED_TRACE(testing::Message() << v[0] << " " << v[1] << " " << v[2]);
    ASSERT_EQ(CPROJ_ask_view_rotation(v, m), 0);
    double turned[3];
    Vorn::Math::RowMotion::of(m).apply_vector(v, turned);
    const double len = Vorn::Math::length(v);
    EXPECT_NEAR(turned[0], 0, 1e-12);
    EXPECT_NEAR(turned[1], 0, 1e-12);
    // The rotation keeps the length: (1, 2, 2) has length 3 and must land on (0, 0, 3).
    EXPECT_NEAR(turned[2], len, 1e-12);
    // The frame's third axis runs along the vector; its axes are orthonormal.
    const CPROJ_frame_s frame = CPROJ_view_frame_of_rotation(m);
    EXPECT_NEAR(frame.axis[2].x, v[0] / len, 1e-12);
    EXPECT_NEAR(frame.axis[2].y, v[1] / len, 1e-12);
    EXPECT_NEAR(frame.axis[2].z, v[2] / len, 1e-12);
    EXPECT_NEAR(Vorn::Math::dot(frame.axis[0], frame.axis[1]), 0, 1e-12);
    // The first axis crossed with the second must equal the third, which rules out a mirrored
    // frame that would still pass the perpendicularity check.
    EXPECT_NEAR(Vorn::Math::length(Vorn::Math::cross(frame.axis[0], frame.axis[1]) - frame.axis[2]), 0, 1e-12);
  }
}

TEST(CprojNearestCurves, FootprintsCompareTheFirstTwoViewCoordinates) {
  // A low x of 0.1 against the base's 0 differs by exactly this value, so the row marked as at the
  // tolerance requires an inclusive comparison.
  const double t = 0.1;
  const CPROJ_nearest_candidate_s base = Candidate(1, 1, {0, 0, 0}, {10, 5, 0}, 1);
  struct Case {
    Point3 low, high;
    bool match;
  };
  const Case cases[] = {
      {{0, 0, 50}, {10, 5, 70}, true},          // only along the vector
      {{0.1, 0, 0}, {10, 5, 0}, true},          // at the tolerance
      {{0, 0, 0}, {10, 5.1001, 0}, false},      // beyond it in one coordinate
      {{-0.2, 0, 0}, {10, 5, 0}, false},
      {{0, 0.05, 0}, {9.95, 5.05, 0}, true},
  };
  // Each coordinate is compared on its own. The last row is off by 0.05 in three coordinates, 0.15
  // in sum, and still matches because no single difference exceeds 0.1.
  for (const Case& c : cases)
    EXPECT_EQ(CPROJ_footprints_match(base, Candidate(1, 2, c.low, c.high, 1), t), c.match)
        << c.low.x << " " << c.low.y << " " << c.high.x << " " << c.high.y;
}

TEST(CprojNearestCurves, GroupsOfOverlappingPieces) {
  // The box offsets are multiples of this value, so the expected groups follow from the ratios
  // 0.5, 1.2 and 2 and not from the size of srfc1[0].
  const double tol = 3 * srfc1[0];
  // 1 and 3: the same footprint and input (3 further along the vector); 2:
  // another input; 4 within the tolerance of 1; 6 beyond it, though within
  // it of 4 (grouping compares with the group's first only); 5 another
  // stretch.
  const std::vector<CPROJ_nearest_candidate_s> candidates = {
      Candidate(10, 1, {0, 0, 0}, {10, 5, 0}, 3),
      Candidate(11, 2, {0, 0, 0}, {10, 5, 0}, 1),
      Candidate(10, 3, {0, 0, 9}, {10, 5, 9}, 2),
      Candidate(10, 4, {0, 0, 0}, {10 + 0.5 * tol, 5, 0}, 1),
      Candidate(10, 6, {0, 0, 0}, {10 + 1.2 * tol, 5, 0}, 1),
      Candidate(10, 5, {20, 0, 0}, {30, 5, 0}, 1),
  };
  std::vector<std::vector<CPROJ_nearest_candidate_s>> groups;
  ASSERT_EQ(CPROJ_group_overlapping_pieces(candidates, groups), 0);
  // The groups are {1, 3, 4}, {2}, {6} and {5}, ordered by where their first member stands in the
  // list. Candidate 2 stands between 1 and 3, so members of a group need not be neighbours.
  ASSERT_EQ(groups.size(), 4u);
  ASSERT_EQ(groups[0].size(), 3u);
  EXPECT_EQ(groups[0][0].curve.output_curve, 1u);
  EXPECT_EQ(groups[0][1].curve.output_curve, 3u);
  EXPECT_EQ(groups[0][2].curve.output_curve, 4u);
  ASSERT_EQ(groups[1].size(), 1u);
  EXPECT_EQ(groups[1][0].curve.output_curve, 2u);
  EXPECT_EQ(groups[2][0].curve.output_curve, 6u);
  EXPECT_EQ(groups[3][0].curve.output_curve, 5u);
  const std::vector<CPROJ_nearest_candidate_s> far = {Candidate(10, 1, {0, 0, 0}, {10, 5, 0}, 1),
                                                      Candidate(10, 2, {0, 0, 0}, {10 + 2 * tol, 5, 0}, 1)};
  // The same vector is passed again while it still holds four groups; a count of 2 shows that the
  // call replaces its contents.
  ASSERT_EQ(CPROJ_group_overlapping_pieces(far, groups), 0);
  EXPECT_EQ(groups.size(), 2u);
}

TEST(CprojNearestCurves, NearestOfAGroupAndTies) {
  CPROJ_nearest_candidate_s chosen = Candidate(0, 99, {}, {}, 0);
  // Both outputs start out filled, which makes the effect of an empty group visible: the chosen
  // candidate stays as it was, while the losers are cleared.
  std::vector<CPROJ_nearest_candidate_s> losers = {chosen};
  ASSERT_EQ(CPROJ_choose_nearest_candidate({}, &chosen, losers), 0);
  EXPECT_EQ(chosen.curve.output_curve, 99u);
  EXPECT_TRUE(losers.empty());
  const std::vector<CPROJ_nearest_candidate_s> group = {
      Candidate(1, 1, {}, {}, 5), Candidate(1, 2, {}, {}, 2), Candidate(1, 3, {}, {}, 2), Candidate(1, 4, {}, {}, 7)};
  ASSERT_EQ(CPROJ_choose_nearest_candidate(group, &chosen, losers), 0);
  EXPECT_EQ(chosen.curve.output_curve, 2u);  // the earlier of the two at 2
  // The losers keep the order of the group and are not sorted by distance: 1, 3 and 4 come out
  // with distances 5, 2 and 7.
  ASSERT_EQ(losers.size(), 3u);
  EXPECT_EQ(losers[0].curve.output_curve, 1u);
  EXPECT_EQ(losers[1].curve.output_curve, 3u);
  EXPECT_EQ(losers[2].curve.output_curve, 4u);
}

class CprojNearestJoin : public fixtures::MillimetrePart {
 protected:
  tag_t Line(Point3 a, Point3 b) { return cproj_test::LoggedLine(part, a, b); }
};

TEST_F(CprojNearestJoin, ChainsAndJoinedRuns) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {20, 0, 0}), c = Line({40, 0, 0}, {50, 0, 0});
  int n = -1;
  std::vector<CPROJ_curve_group_s> chains;
  // c stands between the two touching lines, so chaining must go by geometry and not by
  // neighbouring list positions.
  const tag_t all[] = {a, c, b};
  ASSERT_EQ(CPROJ_group_curves_into_chains(3, all, &n, chains), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(chains.size(), 2u);
  // Only the total is checked, which leaves open whether the pair or the single line comes first.
  EXPECT_EQ(chains[0].curves.size() + chains[1].curves.size(), 3u);
  // A count of zero with a null array is valid input and resets the count to 0.
  ASSERT_EQ(CPROJ_group_curves_into_chains(0, nullptr, &n, chains), 0);
  EXPECT_EQ(n, 0);

  // Target 7: a and b touch (one joined curve), c apart; target 5: b alone.
  // The result runs by target: 5 first.
  std::vector<CPROJ_project_curve_s> joined;
  // a is listed twice under target 7 and must not add a curve. b belongs to both targets, but
  // joining stays within one target, so b comes back as itself for 5 and is also part of the
  // joined curve for 7.
  ASSERT_EQ(CPROJ_join_nearest_pieces({{7, 3, a}, {7, 3, c}, {5, 3, b}, {7, 3, b}, {7, 3, a}}, joined), 0);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].target, 5u);
  EXPECT_EQ(joined[0].output_curve, b);
  int new_curves = 0;
  for (size_t i = 1; i < joined.size(); ++i) {
    EXPECT_EQ(joined[i].target, 7u);
    // The order of the two results of target 7 is left open, so whichever is not c is taken as the
    // joined curve.
    if (joined[i].output_curve != c) {
      ++new_curves;
      // The join created this curve, so the test has to log it for deletion itself.
      UPDATE_log_entity_to_delete(joined[i].output_curve);
      Point3 s, e;
      ASSERT_EQ(CPROJ_evaluate_curve_ends(joined[i].output_curve, &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
      // The joined curve runs from (0, 0, 0) to (20, 0, 0). Getting a or b back alone would give
      // 10.
      EXPECT_NEAR(Vorn::Math::distance(s, e), 20.0, 1e-6);
    }
  }
  EXPECT_EQ(new_curves, 1);
}

}  // namespace cproj_nearest_curves_test

namespace cproj_nearest_curves_test {

// Two stacked plates: the block's top face at z = 40 and a plate's top face
// at z = 70 above it, both covering x 0 to 100, y 0 to 60.
class CprojNearestOnFaces : public section_tests::BlockPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from that function only; the macro stops this one
    // from going on without the block.
    ASSERT_NO_FATAL_FAILURE(section_tests::BlockPart::SetUp());
    fixtures::Placement at;
    // The plate is 10 high and starts at z = 60, which puts its top face at 70.
    at.origin[2] = 60;
    plate = fixtures::reference_body(fixtures::make_block(100, 60, 10, fixtures::kMillimetre, at));
    // The defaults go in first, since the lines below override some of them.
    CPROJ_init_data(&data);
    data.projection_type = CPROJ_along_vector;
    data.proj_vec[0] = data.proj_vec[1] = 0.0;
    data.proj_vec[2] = -1.0;
    // With 1 only what lies ahead along the vector is kept; tests that also want what lies behind
    // set 2.
    data.multiplicity = 1;
    data.nearest_option = true;
  }
  // A line the test checks for deletion: logged at tear-down unless gone.
  tag_t Unlogged(Point3 a, Point3 b) {
    // Passing the address of x hands the point over as three consecutive doubles, so Point3 must
    // keep x, y and z adjacent and in that order.
    const tag_t t = fixtures::line_entity(part, &a.x, &b.x);
    kept.push_back(t);
    return t;
  }
  // Runs before the base tear-down. The alive check is needed because tests carry out deletions
  // themselves, so some of the kept tags may be gone by now.
  void TearDown() override {
    for (tag_t t : kept)
      if (RM_ask_alive_state(t)) UPDATE_log_entity_to_delete(t);
    section_tests::BlockPart::TearDown();
  }
  // Compares the smaller and the larger x, so the curve may run either way. The y coordinate is
  // not checked.
  static void ExpectEnds(tag_t curve, double x0, double x1, double z) {
    Point3 s, e;
    ASSERT_EQ(CPROJ_evaluate_curve_ends(curve, &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NEAR(std::min(s.x, e.x), x0, 1e-6);
    EXPECT_NEAR(std::max(s.x, e.x), x1, 1e-6);
    EXPECT_NEAR(s.z, z, 1e-6);
    EXPECT_NEAR(e.z, z, 1e-6);
  }

  // The side face of a cylinder of radius 10 about the z axis.
  tag_t CylinderSide() {
    // The body is stored in the fixture and not in a local, so it outlives this call and the
    // returned face tag stays usable during the test.
    cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 20));
    return Tag(cylinder.face("side"));
  }

  static constexpr double along_x[3] = {1, 0, 0};
  fixtures::ReferencedBody plate, cylinder;
  CPROJ_data_s data{};
  std::vector<tag_t> kept;
};

TEST_F(CprojNearestOnFaces, EmptyAndZeroVector) {
  // The result list starts with a made-up record, so finding it empty shows that it is cleared
  // even when there is no input.
  std::vector<CPROJ_project_curve_s> none, nearest = {{1, 2, 3}};
  EXPECT_EQ(CPROJ_create_nearest_curves(none, &data, nearest), 0);
  EXPECT_TRUE(nearest.empty());
  const tag_t input = Unlogged({10, 30, 100}, {90, 30, 100});
  std::vector<CPROJ_project_curve_s> one = {{Tag(block.face("top")), input, Unlogged({10, 30, 40}, {90, 30, 40})}};
  // The other two components are already 0 from the set-up, so this leaves a vector without
  // direction.
  data.proj_vec[2] = 0.0;
  EXPECT_EQ(CPROJ_create_nearest_curves(one, &data, nearest), CPROJ_ERR_zero_vector);
}

TEST_F(CprojNearestOnFaces, ASingleCurveAheadComesBackUnchanged) {
  const tag_t input = Unlogged({10, 30, 100}, {90, 30, 100});
  const tag_t out = Unlogged({10, 30, 40}, {90, 30, 40});
  std::vector<CPROJ_project_curve_s> curves = {{Tag(block.face("top")), input, out}}, nearest;
  ASSERT_EQ(CPROJ_create_nearest_curves(curves, &data, nearest), 0);
  ASSERT_EQ(nearest.size(), 1u);
  EXPECT_EQ(nearest[0].output_curve, out);
  // Curves logged for deletion disappear only here. Checking before this call would pass even if
  // the curve had been logged.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_ask_alive_state(out));
}

TEST_F(CprojNearestOnFaces, TheNearerOfTwoStackedFacesStays) {
  const tag_t input = Unlogged({10, 30, 100}, {90, 30, 100});
  const tag_t low = Unlogged({10, 30, 40}, {90, 30, 40}), high = Unlogged({10, 30, 70}, {90, 30, 70});
  std::vector<CPROJ_project_curve_s> curves = {{Tag(block.face("top")), input, low},
                                               {Tag(plate.face("top")), input, high}},
                                     nearest;
  // Both outputs cover the same x and y range as seen along the vector, so they compete. The input
  // at z = 100 is 30 from the plate and 60 from the block, so the plate's curve wins.
  ASSERT_EQ(CPROJ_create_nearest_curves(curves, &data, nearest), 0);
  ASSERT_EQ(nearest.size(), 1u);
  EXPECT_EQ(nearest[0].output_curve, high);
  EXPECT_EQ(nearest[0].target, Tag(plate.face("top")));
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_ask_alive_state(high));
  EXPECT_FALSE(RM_ask_alive_state(low));
}

TEST_F(CprojNearestOnFaces, AnInputCrossingItsFaceKeepsThePieceAhead) {
  // The input passes down through the top face at x = 50.
  const tag_t input = Unlogged({10, 30, 60}, {90, 30, 20});
  // The input drops 0.5 per unit of x and is at z = 40 at x = 50. Up to there the face lies below
  // it, ahead along the downward vector; beyond it the face lies behind.
  const tag_t out = Unlogged({10, 30, 40}, {90, 30, 40});
  std::vector<CPROJ_project_curve_s> curves = {{Tag(block.face("top")), input, out}}, nearest;
  ASSERT_EQ(CPROJ_create_nearest_curves(curves, &data, nearest), 0);
  // Registered before the size check, because a failing ASSERT leaves the test and the new curves
  // would otherwise miss the tear-down.
  for (const CPROJ_project_curve_s& n : nearest) kept.push_back(n.output_curve);
  ASSERT_EQ(nearest.size(), 1u);
  ExpectEnds(nearest[0].output_curve, 10, 50, 40);
  UPDATE_do_delete_no_update();
  // The cut piece is a new curve, and the full-length projection it came from is deleted.
  EXPECT_FALSE(RM_ask_alive_state(out));
  // Both ways: the piece behind stays as well, and the two kept pieces,
  // which meet end to end, come back joined.
  data.multiplicity = 2;
  // The first projection is gone by now, so the second run needs a fresh one.
  const tag_t again = Unlogged({10, 30, 40}, {90, 30, 40});
  curves = {{Tag(block.face("top")), input, again}};
  ASSERT_EQ(CPROJ_create_nearest_curves(curves, &data, nearest), 0);
  for (const CPROJ_project_curve_s& n : nearest) kept.push_back(n.output_curve);
  ASSERT_EQ(nearest.size(), 1u);
  ExpectEnds(nearest[0].output_curve, 10, 90, 40);
  // The joined curve spans the same 10 to 90 as the projection it replaces, but it is a different
  // entity.
  EXPECT_NE(nearest[0].output_curve, again);
}

TEST_F(CprojNearestOnFaces, SplitHelpers) {
  const tag_t a = Unlogged({0, 0, 0}, {10, 0, 0}), b = Unlogged({10, 0, 0}, {10, 10, 0});
  std::vector<Point3> ends;
  ASSERT_EQ(CPROJ_collect_end_points({a, b}, ends), 0);
  EXPECT_EQ(ends.size(), 3u);  // the shared corner once
  std::vector<tag_t> lines;
  const double zero[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  EXPECT_EQ(CPROJ_create_projection_lines(ends, zero, 5, lines), CPROJ_ERR_zero_vector);
  // The second point is well away from both a and b, so its line serves as the one that must not
  // produce a hit.
  ASSERT_EQ(CPROJ_create_projection_lines({{5, 0, 3}, {50, 50, 0}}, up, 5, lines), 0);
  ASSERT_EQ(lines.size(), 2u);
  kept.insert(kept.end(), lines.begin(), lines.end());
  std::vector<Point3> hits;
  // a lies 3 below the first point while the vector points up, so this hit is found on the side
  // against the vector.
  CPROJ_find_line_hits(a, lines, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].x, 5, 1e-9);
  // The old entry must be gone afterwards: the function replaces the list and does not append to
  // it.
  std::vector<Point3> touches = {{1, 1, 1}};
  // b only meets a at the shared corner (10, 0, 0), so contact at an end point counts as a touch.
  CPROJ_find_touch_points({b, lines[1]}, a, touches);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_NEAR(touches[0].x, 10, 1e-9);
  std::vector<Point3> crossings;
  const tag_t down = Unlogged({20, 30, 60}, {20, 30, 20});
  ASSERT_EQ(CPROJ_intersect_face_and_curve(Tag(block.face("top")), down, crossings), 0);
  ASSERT_EQ(crossings.size(), 1u);
  EXPECT_NEAR(crossings[0].z, 40, 1e-7);
  const tag_t beside = Unlogged({200, 30, 60}, {200, 30, 20});  // meets the plane off the face
  // Emptied by hand, so the check below depends on this call alone.
  crossings.clear();
  ASSERT_EQ(CPROJ_intersect_face_and_curve(Tag(block.face("top")), beside, crossings), 0);
  EXPECT_TRUE(crossings.empty());
}

TEST_F(CprojNearestOnFaces, IsoclinesOfACurvedFaceCutItsCurves) {
  const tag_t side = CylinderSide();
  std::vector<tag_t> isoclines;
  ASSERT_EQ(CPROJ_create_face_isoclines(side, along_x, isoclines), 0);
  ASSERT_FALSE(isoclines.empty());
  // Kept straight away, because the same vector is reused for the planar face below and loses
  // these tags there.
  for (tag_t t : isoclines) kept.push_back(t);
  // The silhouettes seen along x are the lines y = +-10 of the side.
  const double pi = 3.14159265358979323846;
  // The arc runs from 60 to 300 degrees, so it passes both silhouettes, at 90 and 270 degrees, and
  // has its ends clear of them.
  const tag_t arc = cproj_test::LoggedArc(part, {0, 0, 10}, 10, pi / 3, 5 * pi / 3);
  std::vector<Point3> touches;
  ASSERT_EQ(CPROJ_find_touch_points(isoclines, arc, touches), 0);
  ASSERT_EQ(touches.size(), 2u);
  for (const Point3& p : touches) {
    EXPECT_NEAR(std::abs(p.y), 10, 1e-3);
    EXPECT_NEAR(p.x, 0, 1e-3);
  }
  // Both ways, the arc on the side comes back in three pieces.
  data.multiplicity = 2;
  data.proj_vec[0] = 1;
  data.proj_vec[1] = 0;
  data.proj_vec[2] = 0;
  const tag_t input = cproj_test::LoggedArc(part, {0, 0, 10}, 20, pi / 3, 5 * pi / 3);
  std::vector<CPROJ_project_curve_s> pieces;
  ASSERT_EQ(CPROJ_split_at_target_crossings({{side, input, arc}}, &data, pieces), 0);
  for (const CPROJ_project_curve_s& p : pieces) kept.push_back(p.output_curve);
  // The two touches cut the arc at 90 and 270 degrees, giving 60 to 90, 90 to 270 and 270 to 300.
  EXPECT_EQ(pieces.size(), 3u);
  // A planar face seen along its normal has no isocline.
  const double down[3] = {0, 0, -1};
  ASSERT_EQ(CPROJ_create_face_isoclines(Tag(block.face("top")), down, isoclines), 0);
  // The list still held the cylinder's isoclines before the call, so this also shows that it is
  // cleared.
  EXPECT_TRUE(isoclines.empty());
}

TEST_F(CprojNearestOnFaces, KernelFaultsWhileTracingIsoclinesLeaveNothingBehind) {
  const tag_t side = CylinderSide();
  // The lambda runs repeatedly with kernel calls made to fail in turn, so it starts from a fresh
  // list and logs whatever it made on each run.
  const int failed = fixtures::fail_each_kernel_call([&] {
    std::vector<tag_t> isoclines;
    const int code = CPROJ_create_face_isoclines(side, along_x, isoclines);
    for (tag_t t : isoclines) UPDATE_log_entity_to_delete(t);
    if (code != 0) {
      // A call that reports an error must not hand back a partial list of curves.
      EXPECT_TRUE(isoclines.empty());
      return code;
    }
    // Success without any isocline is reported as an error too, so a fault that was swallowed
    // cannot pass for a good run.
    return isoclines.empty() ? 1 : 0;
  });
  // Without at least one injected failure the checks inside the lambda would prove nothing about
  // the error paths.
  EXPECT_GT(failed, 0);
}

}  // namespace cproj_nearest_curves_test
