// Penta-arcs from four given values and from the wall angle, lifted into a
// section, and the mono-arc that replaces a penta-arc's inner part.

#include <cmath>
#include <functional>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_penta.h"
#include "arc_splines/arc_spline_simplify.h"
#include "numerics/layouts.h"

using namespace sampletest;
using namespace arctest;

using ArcSplinePenta = ArcSplineTest;

namespace {

// The last entry is the minimum radius, 0.8. The infeasible wall angle cases below run against it
// with an arc that would need radius 0.5, while the radii of 1 and above in the other cases stay
// clear of it.
const double kPentaTols[3] = {0.001, 0.5, 0.8};

// Empty slots are skipped, so the result lists the used segments in chain order. A segment of
// length zero still occupies its slot and is reported as 0, which the case with an empty last
// straight relies on. The length query counts segments from 1, hence k + 1 for slot k.
std::vector<double> seg_lengths(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::vector<double> out;
  for (int k = 0; k < c->slot_count; ++k)
    if (c->segs[k]) out.push_back(ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(k + 1, c));
  return out;
}

// The size is asserted first because the loop indexes both vectors by the wanted count. A failed
// ASSERT returns from this helper only, so the calling test carries on with its next check.
void expect_lengths(const ARC_SPLINE_seg_chain_2d_s* c, const std::vector<double>& want, const char* name) {
  const std::vector<double> got = seg_lengths(c);
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << name << " segment " << k + 1;
}

// Compares the end positions only. The end tangents and the length are fetched because the query
// returns them together, but they are not checked here.
void expect_ends(const ARC_SPLINE_seg_chain_2d_s* c, const double p0[2], const double p5[2], const char* name) {
  double a[2], at[2], b[2], bt[2], len;
  int last;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, a, at, b, bt, &last, &len);
  EXPECT_NEAR(a[0], p0[0], 1e-9) << name;
  EXPECT_NEAR(a[1], p0[1], 1e-9) << name;
  EXPECT_NEAR(b[0], p5[0], 1e-9) << name;
  EXPECT_NEAR(b[1], p5[1], 1e-9) << name;
}

}  // namespace

// With these values the path runs (0,0) to (2,0), turns left about (2,1) to (3,1), climbs to (3,4)
// and turns right about (4,4). For the end (6,5) the arc is left at its top (4,5) after a quarter
// turn, with 2 to go. The end (5,4) lies on the circle opposite the wall, so the arc makes a half
// turn of length pi.
TEST_F(ArcSplinePenta, FromFourGivenValues) {
  // l1 2, a quarter turn of radius 1 onto the wall at 90 degrees, l3 3, then
  // the radius 1 turning right until the straight to the end leaves it.
  const double p0[2] = {0, 0}, t0[2] = {1, 0};
  struct Case {
    const char* name;
    double p5[2];
    std::vector<double> lengths;
  } cases[] = {
      {"tangent from the end", {6, 5}, {2, kPi / 2, 3, kPi / 2, 2}},
      // The end on the r4 circle: the arc runs to it, the last straight is empty.
      {"end on the circle", {5, 4}, {2, kPi / 2, 3, kPi, 0}},
  };
  for (const Case& c : cases) {
    int created = -1, status = -1;
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_fit_penta_arc_from_1234_2d(p0, t0, 2, c.p5, kPentaTols, 1, 90, 3, 1, &created, &chain, &status);
    // The owner takes the chain before the first ASSERT, because a failed ASSERT leaves the test
    // at once.
    Chain2 owner(chain);
    EXPECT_EQ(status, 0) << c.name;
    ASSERT_EQ(created, 1) << c.name;
    expect_valid_chain(chain);
    expect_ends(chain, p0, c.p5, c.name);
    expect_lengths(chain, c.lengths, c.name);
  }
  // An end inside the r4 circle: nothing is made.
  int created = -1, status = -1;
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  // The second arc turns about (4,4) with radius 1 and this point is only 0.5 from that centre, so
  // no tangent line of the circle reaches it. That counts as an answer, not an error: created is 0
  // and the status stays 0.
  const double inside[2] = {4, 4.5};
  ARC_SPLINE_fit_penta_arc_from_1234_2d(p0, t0, 2, inside, kPentaTols, 1, 90, 3, 1, &created, &chain, &status);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(chain, nullptr);
  // A negative middle length raises, unlike the unreachable end above, which merely returns
  // created 0. Here l3 is one of the four required values and can't be left open.
  expect_raise("The straight segment length is not input as expected.", [&] {
    ARC_SPLINE_fit_penta_arc_from_1234_2d(p0, t0, 2, inside, kPentaTols, 1, 90, -1, 1, &created, &chain, &status);
  });
}

TEST_F(ArcSplinePenta, FromFourGivenValuesInATiltedSection) {
  // The same construction placed by a rigid motion follows it.
  const Point3 origin{3, -1, 2};
  const MTX4_s to_abs = tilted_section(&origin.x, 35);
  // Row r of the matrix starts at element 4 * r and holds the section's axis r in absolute
  // coordinates: 0 and 1 span the plane, 2 is the normal.
  auto row = [&](int r) { return Vector3{to_abs.m[4 * r], to_abs.m[4 * r + 1], to_abs.m[4 * r + 2]}; };
  // Maps section coordinates to space as origin + x * row 0 + y * row 1, so place(6, 5) is the end
  // point of the first planar case.
  auto place = [&](double x, double y) {
    return Point3{origin.x + x * to_abs.m[0] + y * to_abs.m[4], origin.y + x * to_abs.m[1] + y * to_abs.m[5],
                  origin.z + x * to_abs.m[2] + y * to_abs.m[6]};
  };
  const Point3 p0 = place(0, 0), p5 = place(6, 5);
  int created = -1, status = -1;
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  ARC_SPLINE_fit_penta_arc_from_1234_3d(p0, row(0), 2, p5, row(1), row(2), origin, kPentaTols, 1, 90, 3, 1, &created,
                                        &chain, &status);
  Chain3 owner(chain);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(created, 1);
  ASSERT_NE(chain->curve_tag, 0u);
  // A rigid motion changes no lengths, so the flat chain inside the 3D one must show the same five
  // values as the planar test.
  expect_lengths(chain->seg_chain_2d, {2, kPi / 2, 3, kPi / 2, 2}, "tilted");
  double a[3], at[3], b[3], bt[3], len;
  int last;
  ARC_SPLINE_ask_end_pts_of_seg_chain_3d(chain, a, at, b, bt, &last, &len);
  EXPECT_VEC_NEAR(a, p0, 1e-9);
  EXPECT_VEC_NEAR(b, p5, 1e-9);
  // The curve made under the chain follows it.
  for (double s : {0.5, 2.7, 4.0, 7.5, 9.9}) {
    int idx, type, orient, st;
    double angle, curv, c[3], p[3], t[3];
    // The segments end at arc lengths 2, 3.57, 6.57, 8.14 and 10.14, so the five sample values
    // fall one into each: first straight, first arc, wall, second arc, last straight. A curve that
    // strays from the chain in just one segment is therefore noticed.
    ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, s, &idx, &type, &orient, &angle, &curv, c, p, t, &st);
    EXPECT_LT(curve_distance(chain->curve_tag, Point3{p[0], p[1], p[2]}), 1e-6) << s;
  }
}

// With a wall at 90 degrees the sizes add up along the axes: l1 + r2 + r4 + l5 = 6 across and r2 +
// l3 + r4 = 7 up. The path is (0,0), (1,0), (2,1), (2,4), (5,7), (6,7). Whichever one of the four
// values in a row is left open, the first sum gives it back, for example r4 = 6 - 1 - 1 - 1 = 3,
// and the second then gives l3 = 3.
TEST_F(ArcSplinePenta, FromTheWallAngleEveryInputGroupGivesTheClosedForm) {
  // Start (0,0) along x, wall at 90 degrees, end (6,7) along x: radius 1
  // onto the wall, l3 3, radius 3 off it, end straights 1 each.
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p5[2] = {6, 7}, t5[2] = {1, 0};
  const std::vector<double> lengths = {1, kPi / 2, 3, 3 * kPi / 2, 1};
  // A value of -1 marks the quantity to be found. Each row leaves exactly one of these four open,
  // and the middle length is passed as -1 in every call.
  struct Case {
    const char* name;
    double l1, l5, r2, r4;
  } cases[] = {
      {"both lengths, r4 sought", 1, 1, 1, -1},
      {"both lengths, r2 sought", 1, 1, -1, 3},
      {"l5 free", 1, -1, 1, 3},
      {"l1 free", -1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    int feasibility = 0, failure = -1;
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, c.l1, p5, t5, c.l5, kPentaTols, c.r2, 90, -1, c.r4,
                                                &feasibility, &chain, &failure);
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0) << c.name;
    ASSERT_EQ(feasibility, 1) << c.name;
    ASSERT_NE(chain, nullptr) << c.name;
    expect_valid_chain(chain);
    expect_ends(chain, p0, p5, c.name);
    expect_lengths(chain, lengths, c.name);
  }
}

// Separates two kinds of refusal. Data that is well formed but has no solution gives a negative
// feasibility code with failure 0, and the code tells which condition broke. Input that is itself
// contradictory or incomplete gives a failure code or raises.
TEST_F(ArcSplinePenta, FromTheWallAngleInfeasibleAndInvalid) {
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, t5[2] = {1, 0};
  // The sums across and up explain the rows. In the first, r4 = 6 - 1 - 3.5 - 1 = 0.5; the second
  // mirrors it for r2, with a code of its own. In the third the first arc already ends at height
  // 1, above the end line at 0.5. In the fourth the second arc must start at 2.5 - 2 = 0.5, also
  // below height 1, so l3 would be -0.5.
  struct Case {
    const char* name;
    double p5[2], l1, l5, r2, r4;
    int feasibility;
  } cases[] = {
      // The second arc would need radius 0.5, below the minimum 0.8.
      {"radius too small", {6, 7}, 1, 3.5, 1, -1, -3},
      {"radius too small, reversed", {6, 7}, 3.5, 1, -1, 1, -9},
      // The end line runs below the first arc's join: the corner lies behind.
      {"corner behind the wall", {6, 0.5}, 1, 1, 1, -1, -2},
      // The second arc of radius 2 starts below the first one's end.
      {"middle straight against the wall", {6, 2.5}, 1, -1, 1, 2, -17},
  };
  for (const Case& c : cases) {
    int feasibility = 0, failure = -1;
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, c.l1, c.p5, t5, c.l5, kPentaTols, c.r2, 90, -1, c.r4,
                                                &feasibility, &chain, &failure);
    EXPECT_EQ(feasibility, c.feasibility) << c.name;
    EXPECT_EQ(failure, 0) << c.name;
    EXPECT_EQ(chain, nullptr) << c.name;
  }
  const double p5[2] = {6, 7};
  int feasibility = 0, failure = 0;
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  // Both radii with both lengths over-determine the wall: reported, no chain.
  const int mark = ERROR_ask_log_count();
  // The numbers agree with each other, since 1 + 1 + 3 + 1 = 6, yet the call is refused: the
  // number of given values decides, not whether they fit. This error is logged and returned as
  // failure 3, whereas the two calls after it raise.
  ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, 1, p5, t5, 1, kPentaTols, 1, 90, -1, 3, &feasibility, &chain,
                                              &failure);
  EXPECT_EQ(feasibility, 0);
  EXPECT_EQ(failure, 3);
  EXPECT_EQ(chain, nullptr);
  EXPECT_TRUE(logged_since(mark, "Invalid input: Two from r2, r4, l3 are invalid."));
  // An angle of -360 stands for one that is not given; -1 can't serve as the marker here because
  // it is a possible angle.
  expect_raise("Invalid input: The inclination wall angle is not input.", [&] {
    ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, 1, p5, t5, 1, kPentaTols, 1, -360, -1, -1, &feasibility,
                                                &chain, &failure);
  });
  expect_raise("Invalid input:Both input lengths l1 and l5 are negative.", [&] {
    ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, -1, p5, t5, -1, kPentaTols, 1, 90, -1, -1, &feasibility,
                                                &chain, &failure);
  });
}

TEST_F(ArcSplinePenta, MonoArcReplacesTheInnerPart) {
  // A U-turn: straight, quarter, wall straight, quarter, straight back.
  auto u_turn = [] {
    // The path is (0,0), (1,0), (2,1), (2,3), (1,4), (0,4): it leaves along x and comes back
    // against x, 4 higher.
    return chain_of({straight(0, 0, 1, 0), arc(1, 0, 0, 90, 1, 1), straight(2, 1, 2, 3), arc(2, 3, 90, 90, 1, 1),
                     straight(1, 4, 0, 4)});
  };
  const double tols[3] = {0.001, 0.5, 0.5};
  Chain2 c(u_turn());
  int result = 0, status = -1;
  // The fit works on the chain in place, over slots 0 to 4, which here is the whole chain. Radius
  // 2 is half the distance between the parallel end lines, so a half circle about (0,2) joins
  // (0,0) to (0,4) and leaves no length for the end straights.
  ARC_SPLINE_fit_mono_arc_to_curve_part_2d(c.c, 0, 4, tols, 2.0, &result, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(result, 1);
  expect_valid_chain(c.c);
  const double a[2] = {0, 0}, b[2] = {0, 4};
  expect_ends(c.c, a, b, "mono-arc");
  bool radius_two = false;
  for (int k = 0; k < c->slot_count; ++k)
    if (c->segs[k] && c->segs[k]->type == 1) radius_two = std::fabs(c->segs[k]->radius_or_length - 2.0) < 1e-9;
  EXPECT_TRUE(radius_two);

  // An arc at an end of the stretch is refused and reported.
  Chain2 d(u_turn());
  const int mark = ERROR_ask_log_count();
  // Slot 1 holds the first quarter turn, so the stretch starts with an arc. The variable result
  // still holds 1 from the successful fit, so reading 0 afterwards shows that the refusal writes
  // it.
  ARC_SPLINE_fit_mono_arc_to_curve_part_2d(d.c, 1, 4, tols, 2.0, &result, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(logged_since(mark, "The first and last segments of penta_arc are not of straight type."));
  // A refusal must leave the chain as it was, because the caller's only copy is the one being
  // edited.
  expect_lengths(d.c, {1, kPi / 2, 2, kPi / 2, 1}, "refused");
  expect_raise("The input seg_chain_2d has less than needed segments.",
               [&] { ARC_SPLINE_fit_mono_arc_to_curve_part_2d(d.c, 0, 5, tols, 2.0, &result, &status); });
  expect_raise("Input seg_chain_2d is null.",
               [&] { ARC_SPLINE_fit_mono_arc_to_curve_part_2d(nullptr, 0, 4, tols, 2.0, &result, &status); });
}

TEST_F(ArcSplinePenta, AdjustmentRefitsSteepStraights) {
  // Up a wall at 85 degrees between two horizontal straights.
  auto wall = [] {
    // The wall is built from the computed end of the first arc: the straight follows the arc's end
    // tangent for 3, and the second arc turns back by the same 85 degrees. This keeps the joints
    // continuous in position and direction and makes the last straight horizontal again.
    ARC_SPLINE_1_seg_2d_s* a1 = arc(2, 0, 0, 85, 1, 1);
    double e1[2], d1[2];
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(a1, nullptr, nullptr, e1, d1);
    const double top[2] = {e1[0] + 3 * d1[0], e1[1] + 3 * d1[1]};
    ARC_SPLINE_1_seg_2d_s* a2 = arc(top[0], top[1], 85, 85, 1, -1);
    double e2[2];
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(a2, nullptr, nullptr, e2, nullptr);
    return chain_of({straight(0, 0, 2, 0), a1, straight(e1[0], e1[1], top[0], top[1]), a2,
                     straight(e2[0], e2[1], e2[0] + 2, e2[1])});
  };
  // The last entry is the limit angle measured from the vertical: 10 allows straights up to 90 -
  // 10 = 80 degrees, so the wall at 85 is too steep and has to be refitted.
  const double settings[5] = {0.001, 0.5, 0.001, 0.5, 10};
  Chain2 c(wall());
  double a[2], at[2], b[2], bt[2], len;
  int last;
  // The ends are read before the adjustment, since it changes this chain in place and the refit
  // has to keep them.
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, a, at, b, bt, &last, &len);
  // The flag goes in as the mode and comes out as the result. The unrefitted runs below also end
  // with 1, so a 1 doesn't tell that anything was changed.
  int flag = 1;
  ARC_SPLINE_adjust_seg_chain_2d(c.c, settings, &flag);
  EXPECT_EQ(flag, 1);
  expect_valid_chain(c.c);
  expect_ends(c.c, a, b, "refitted");
  // Every straight now stands at most 80 degrees steep.
  int straights = 0;
  for (int k = 0; k < c->slot_count; ++k) {
    const ARC_SPLINE_1_seg_2d_s* s = c->segs[k];
    // Straights of practically no length are passed over, because their direction says nothing
    // about the steepness of the path.
    if (!s || s->type != 0 || s->radius_or_length < 1e-9) continue;
    ++straights;
    // Directions above 180 degrees are turned into negative ones, for example 350 into -10, so
    // that the absolute value measures steepness for falling straights as well.
    double incl = s->start_angle > 180 ? s->start_angle - 360 : s->start_angle;
    EXPECT_LE(std::fabs(incl), 80 + 1e-6) << "slot " << k;
  }
  // Without this count the loop would also pass on a chain that has no straights left to check.
  EXPECT_GE(straights, 3);

  // Without a limit angle, or with mode 0, nothing is refitted.
  for (const double limit : {0.0, 10.0}) {
    Chain2 d(wall());
    const double off[5] = {0.001, 0.5, 0.001, 0.5, limit};
    // Each run switches off just one of the two conditions: limit 0 goes with mode 1, and limit 10
    // with mode 0.
    int f = limit > 0 ? 0 : 1;
    ARC_SPLINE_adjust_seg_chain_2d(d.c, off, &f);
    EXPECT_EQ(f, 1);
    // The temporary chain lives until the end of the full expression, long enough for its lengths
    // to be read for the comparison.
    expect_lengths(d.c, seg_lengths(Chain2(wall()).c), "unrefitted");
  }
}

namespace {

const double kFitTols[5] = {0.001, 0.5, 0.5, 5, 0.2};

// Gives the signed inclination of a straight, in degrees: directions above 180 come out negative,
// so 300 becomes -60.
double straight_incl(const ARC_SPLINE_1_seg_2d_s* s) {
  return s->start_angle > 180 ? s->start_angle - 360 : s->start_angle;
}

}  // namespace

// With both end straights at 1, the 60 degree wall and r2 = 1 leave two equations, solved by r4 of
// about 6.86 and a middle straight of about 2.39. In the other case climbing 6 at 60 degrees takes
// at least 6 / tan 60 = 3.46 across, even without arcs. With the last straight at 1, the first can
// then be at most about 5.54, far below its maximum of 8.
TEST_F(ArcSplinePenta, FittedToHermiteData) {
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p5[2] = {10, 6}, t5[2] = {1, 0};
  struct Case {
    const char* name;
    double l1_max, l1;
    bool first_fixed;
  } cases[] = {
      {"end straights fixed", 8, 1, true},
      // A first straight of 8 leaves no room for the 60 degree wall: it shrinks.
      {"first straight shrinks", 8, -1, false},
  };
  for (const Case& c : cases) {
    int created = 0, failure = -1;
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_fit_penta_arc_to_hermite_data_2d(p0, t0, c.l1_max, p5, t5, 1, 1, c.l1, 1, kFitTols, 1, 60, -1, -1,
                                                &created, &chain, &failure);
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0) << c.name;
    ASSERT_GT(created, 0) << c.name;
    expect_valid_chain(chain);
    expect_ends(chain, p0, p5, c.name);
    const std::vector<double> lengths = seg_lengths(chain);
    ASSERT_EQ(lengths.size(), 5u) << c.name;
    if (c.first_fixed) { EXPECT_NEAR(lengths[0], 1, 1e-9) << c.name; }
    else EXPECT_LT(lengths[0], 8) << c.name;
    EXPECT_NEAR(lengths[4], 1, 1e-9) << c.name;
    EXPECT_NEAR(straight_incl(chain->segs[2]), 60, 1e-6) << c.name;
  }
}

// The flag is read digit by digit, and its digits select which tries are made. The two functions
// differ in what they hold on to: the first the wall angle, here 90 with the middle length open,
// the second the middle length, here 4 with the angle open.
TEST_F(ArcSplinePenta, KeepTheWallAngleOrTheMiddleLength) {
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p5[2] = {6, 7}, t5[2] = {1, 0};
  int created = 0, failure = -1;
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  // Both end straights kept (units 0): the first try is the closed form.
  ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_2d(p0, t0, 1, p5, t5, 1, 1110, kFitTols, 1, 90, -1, -1, &created,
                                                     &chain, &failure);
  {
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0);
    ASSERT_EQ(created, 1);
    expect_valid_chain(chain);
    expect_lengths(chain, {1, kPi / 2, 3, 3 * kPi / 2, 1}, "keep a");
  }
  // Keep l without the thousands digit makes no try at all.
  const double q5[2] = {10, 6};
  for (const int flag : {0, 1, 2}) {
    // The pointer is cleared before each call because the earlier owner has already released its
    // chain; only then does the null check speak about this call.
    chain = nullptr;
    ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(p0, t0, 1, q5, t5, 1, flag, kFitTols, 1, -360, 4, -1, &created,
                                                       &chain, &failure);
    EXPECT_EQ(created, 0) << flag;
    EXPECT_EQ(chain, nullptr) << flag;
  }
  // Its fallback frees the angle; the tri-arc's search may move the length.
  chain = nullptr;
  ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(p0, t0, 1, q5, t5, 1, 1000, kFitTols, 1, -360, 4, -1, &created,
                                                     &chain, &failure);
  {
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0);
    ASSERT_GT(created, 0);
    expect_valid_chain(chain);
    expect_ends(chain, p0, q5, "keep l");
    // Only a positive length is required, not the 4 that was asked for, because the fallback may
    // give that length up.
    EXPECT_GT(seg_lengths(chain)[2], 0);
  }
  // Without l3: reported, failure 4.
  const int mark = ERROR_ask_log_count();
  chain = nullptr;
  // The same message that makes the fit from four given values raise is only logged here, and the
  // caller sees failure 4 and no chain.
  ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(p0, t0, 1, q5, t5, 1, 1000, kFitTols, 1, -360, -1, -1, &created,
                                                     &chain, &failure);
  EXPECT_EQ(failure, 4);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(chain, nullptr);
  EXPECT_TRUE(logged_since(mark, "The straight segment length is not input as expected."));
}

TEST_F(ArcSplinePenta, KeepTheWallAngleInATiltedSection) {
  const Point3 origin{1, 1, 1};
  const MTX4_s m = tilted_section(&origin.x, 70);
  const auto motion = Vorn::Math::RowMotion::of(m.m);
  // Points and directions go through different maps: a point takes the translation of the section,
  // a direction only its rotation. Sending a tangent through the point map would add the origin to
  // it.
  auto place = [&](double x, double y) {
    const double v[3] = {x, y, 0};
    Point3 out;
    motion.apply_point(v, &out.x);
    return out;
  };
  auto along = [&](double x, double y, double z) {
    const double v[3] = {x, y, z};
    Vector3 out;
    motion.apply_vector(v, &out.x);
    return out;
  };
  int created = 0, failure = -1;
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_3d(place(0, 0), along(1, 0, 0), 1, place(6, 7), along(1, 0, 0), 1,
                                                     1110, along(1, 0, 0), along(0, 0, 1), origin, kFitTols, 1, 90,
                                                     -1, -1, &created, &chain, &failure);
  Chain3 owner(chain);
  ASSERT_EQ(created, 1);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(chain->curve_tag, 0u);
  // The planar closed form again: 1 + pi/2 + 3 + 3 pi/2 + 1 = 5 + 2 pi.
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain), 5 + 2 * kPi, 1e-9);
  // The section's x axis is the x direction given, its normal the normal.
  const Vector3 x = along(1, 0, 0), n = along(0, 0, 1);
  // The matrix keeps one axis per row with four elements to a row, so the x axis starts at element
  // 0 and the normal at element 8.
  EXPECT_VEC_NEAR(chain->sec_to_abs_mtx->m, &x.x, 1e-12);
  EXPECT_VEC_NEAR(chain->sec_to_abs_mtx->m + 8, &n.x, 1e-12);
}

TEST_F(ArcSplinePenta, FittedToTheInnerPartOfAChain) {
  // Up a wall at 85 degrees between two straights of length 2: without an
  // angle or a middle length the refit keeps the wall of the chain's third
  // segment, with or without a given first radius.
  auto wall = [] {
    ARC_SPLINE_1_seg_2d_s* a1 = arc(2, 0, 0, 85, 1, 1);
    double e1[2], d1[2];
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(a1, nullptr, nullptr, e1, d1);
    const double top[2] = {e1[0] + 3 * d1[0], e1[1] + 3 * d1[1]};
    ARC_SPLINE_1_seg_2d_s* a2 = arc(top[0], top[1], 85, 85, 1, -1);
    double e2[2];
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(a2, nullptr, nullptr, e2, nullptr);
    return chain_of({straight(0, 0, 2, 0), a1, straight(e1[0], e1[1], top[0], top[1]), a2,
                     straight(e2[0], e2[1], e2[0] + 2, e2[1])});
  };
  // The value -1 leaves the first radius to the fit, while 0.6 prescribes one that differs from
  // the chain's own radius of 1, so the result shows whether it was used.
  for (const double r2 : {-1.0, 0.6}) {
    SCOPED_TRACE(r2);
    Chain2 c(wall());
    double a[2], at[2], b[2], bt[2], len;
    int last;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, a, at, b, bt, &last, &len);
    int created = 0, failure = -1;
    ARC_SPLINE_fit_penta_arc_to_curve_part_2d(c.c, 0, 4, 0, -1, -1, kFitTols, r2, -360, -1, -1, &created, &failure);
    EXPECT_EQ(failure, 0);
    ASSERT_GT(created, 0);
    expect_valid_chain(c.c);
    expect_ends(c.c, a, b, "refitted");
    int type = 0;
    // The index query counts from 1, so 5 means slots 0 to 4. That has to hold before slots 1 and
    // 2 are read as the first arc and the wall.
    ASSERT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c.c, &type), 5);
    ASSERT_EQ(c->segs[2]->type, 0);
    EXPECT_NEAR(straight_incl(c->segs[2]), 85, 1e-6);
    if (r2 > 0) {
      EXPECT_NEAR(c->segs[1]->radius_or_length, 0.6, 1e-9);
    }
  }
  // The segment after the first arc must then be a straight.
  Chain2 bent(chain_of({straight(0, 0, 2, 0), arc(2, 0, 0, 45, 1, 1), arc(2 + std::sin(kPi / 4), 1 - std::cos(kPi / 4),
                                                                       45, 45, 1, 1),
                        straight(3, 1, 3, 3)}));
  int created = 0, failure = -1;
  expect_raise("seg_3 is not a straight, as expected.", [&] {
    ARC_SPLINE_fit_penta_arc_to_curve_part_2d(bent.c, 0, 3, 0, -1, -1, kFitTols, 0.6, -360, -1, -1, &created, &failure);
  });
  // The failure code is written before the error is raised, so a caller that catches it can still
  // read the cause.
  EXPECT_EQ(failure, 6);
}

// Each call gets usable geometry and a null only in place of its tolerances, so the tolerances are
// what is refused. All of them must raise the same code, the internal step and start value helpers
// included.
TEST_F(ArcSplinePenta, NullTolerancesRaiseTheirCode) {
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p5[2] = {6, 7}, t5[2] = {1, 0};
  int created = 0, failure = 0, status = 0, feasibility = 0, result = 0;
  ARC_SPLINE_seg_chain_2d_s* out = nullptr;
  ARC_SPLINE_seg_chain_3d_s* out3 = nullptr;
  const Point3 o{0, 0, 0};
  const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const std::function<void()> calls[] = {
      [&] { ARC_SPLINE_fit_penta_arc_from_1234_2d(p0, t0, 1, p5, nullptr, 1, 90, 3, 1, &created, &out, &status); },
      [&] {
        ARC_SPLINE_fit_penta_arc_from_1234_3d(o, x, 1, Point3{6, 7, 0}, y, z, o, nullptr, 1, 90, 3, 1, &created, &out3,
                                              &status);
      },
      [&] {
        ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, 1, p5, t5, 1, nullptr, 1, 90, -1, -1, &feasibility, &out,
                                                    &failure);
      },
      [&] {
        // Functions that take an existing chain get one built inside the call, so no call depends
        // on what another did to its chain.
        Chain2 c(hook_chain());
        ARC_SPLINE_fit_mono_arc_to_curve_part_2d(c.c, 0, 2, nullptr, -1, &result, &status);
      },
      [&] {
        ARC_SPLINE_fit_penta_arc_to_hermite_data_2d(p0, t0, 1, p5, t5, 1, 1, 1, 1, nullptr, 1, 90, -1, -1, &created,
                                                    &out, &failure);
      },
      [&] {
        ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_2d(p0, t0, 1, p5, t5, 1, 1110, nullptr, 1, 90, -1, -1,
                                                           &created, &out, &failure);
      },
      [&] {
        ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(p0, t0, 1, p5, t5, 1, 1000, nullptr, 1, -360, 4, -1,
                                                           &created, &out, &failure);
      },
      [&] {
        ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_3d(o, x, 1, Point3{6, 7, 0}, x, 1, 1110, x, z, o, nullptr, 1,
                                                           90, -1, -1, &created, &out3, &failure);
      },
      [&] {
        Chain2 c(hook_chain());
        ARC_SPLINE_fit_penta_arc_to_curve_part_2d(c.c, 0, 2, 0, -1, -1, nullptr, 1, 90, -1, -1, &created, &failure);
      },
      [&] {
        double v1 = 1, v2 = 1, angle = 0;
        int clamp = 0;
        ARC_SPLINE__step_values_for_convex_tri_arc(nullptr, 0, 5, 0, 90, 0, 0, 0, 1, 1, 1, &v1, &v2, &angle, &clamp);
      },
      [&] {
        const double range[2] = {1, 5};
        double r0, r1, angles[3], lr, rr, a, step;
        int ls, rs, u, count;
        ARC_SPLINE__ask_init_values_for_convex_tri_arc(nullptr, 'r', range, range, 0.25, &r0, &r1, angles, &lr, &rr,
                                                       &a, &ls, &rs, &u, &step, &count, &status);
      },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* c = hook_chain();
        Chain2 owner(c);
        int changed = 0, segments = 0, arcs = 0;
        ARC_SPLINE_simplify_seg_pairs_in_place_2d(nullptr, c, &changed, &segments, &arcs);
      },
      [&] {
        Chain2 c(hook_chain());
        ARC_SPLINE_merge_runs_of_similar_arcs_2d(nullptr, c.c);
      },
  };
  int k = 0;
  for (const auto& call : calls) EXPECT_EQ(fixtures::raised_code(call), 670156) << "call " << k++;
  // The output pointers are shared by the calls above and started as null, so the refused calls
  // must not leave a chain in them.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(out3, nullptr);
}
