// Deformation through points and curves: the top sheet of a block raised at
// its centre with its four edges held, through-point targets, pairs of
// curves matched by chord length (either order), and a sheet without
// constraints copied.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "sheets/asc/asc_sheet_fixture.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"
#include "sheets/asc/asc.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// Drives the deformation of the block's flat top sheet from points and curves, and tests the steps
// that turn such input into pairs of source and target points. Points are moved onto the sheet and
// offset, curves are matched or projected and sampled, and the driver passes the constraints on
// and returns a new body. Most output arrays are allocated by the calls and freed here with
// SM_free, while a target array the caller supplies stays the caller's. Refused input is checked
// by return code and by what the outputs then hold.
class AscThroughPts : public asc_tests::AscSheetTest {
 protected:
  tag_t Line(Point3 a, Point3 b) { return fixtures::line_entity(part, &a.x, &b.x); }
  double tols[2] = {0.0254, 0.5};
};

TEST_F(AscThroughPts, RaisedCentreWithTheEdgesHeld) {
  const int sheet = TopSheet();
  // The four lines run head to tail round the boundary of the sheet at z = 40; passed as curves
  // without targets, they hold it in place.
  tag_t edges[4] = {Line({0, 0, 40}, {100, 0, 40}), Line({100, 0, 40}, {100, 60, 40}),
                    Line({100, 60, 40}, {0, 60, 40}), Line({0, 60, 40}, {0, 0, 40})};
  Vector3 up{0, 0, 1};
  Point3 centre{50, 30, 40};
  double offset = 5.0;
  // Null asks the call to allocate the targets; the test frees them once the value is checked.
  Point3* targets = nullptr;
  int body = 0;
  ASSERT_EQ(ASC_through_pts_and_curves_with_tvd(tols, 8, 7, 4, 0.0, sheet, nullptr, &up, 0, 1, &offset, &centre,
                                                true, &targets, 4, edges, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                                &body),
            0);
  made.push_back(body);
  ASSERT_NE(targets, nullptr);
  // The target is the point plus offset times the direction.
  EXPECT_DOUBLE_EQ(targets[0].z, 45.0);
  SM_free(targets);
  EXPECT_LE(DistanceTo(body, {50, 30, 45}), 0.0254);
  // The edges are checked at 21 stations each, 5 percent of the length apart, so that a bulge
  // between the corners is seen as well.
  double worst = 0.0;
  for (int i = 0; i <= 20; ++i) {
    const double s = i / 20.0;
    for (const Point3& p : {Point3{100 * s, 0, 40}, Point3{100 * s, 60, 40}, Point3{0, 60 * s, 40},
                            Point3{100, 60 * s, 40}})
      worst = std::max(worst, DistanceTo(body, p));
  }
  EXPECT_LE(worst, 0.0254);
  EXPECT_EQ(fixtures::check_body(body), "");
}

TEST_F(AscThroughPts, ThroughPointTargets) {
  const int sheet = TopSheet();
  Vector3 up{0, 0, 2};
  // Off the sheet, fired onto it along the direction; offsets along the
  // direction as given (not unitised).
  std::vector<Point3> pts = {{20, 20, 50}, {70, 40, 30}};
  const double offsets[2] = {1.0, -0.5};
  Point3* targets = nullptr;
  ASSERT_EQ(ASC_ask_source_and_target_discrete_pts(tols, sheet, false, 2, offsets, &up, pts.data(), &targets), 0);
  // The caller's points are overwritten with their feet on the sheet. One began above at z = 50
  // and one below at z = 30, so the firing has to work both ways along the direction.
  EXPECT_NEAR(pts[0].z, 40.0, 1e-6);
  EXPECT_NEAR(pts[1].z, 40.0, 1e-6);
  // The direction has length 2, so an offset of 1.0 moves by 2, from 40 to 42, and -0.5 moves by
  // -1, to 39. A unit direction would give 41 and 39.5.
  EXPECT_NEAR(targets[0].z, 42.0, 1e-6);
  EXPECT_NEAR(targets[1].z, 39.0, 1e-6);
  // Without a direction: the closest points, offsets along the normal.
  std::vector<Point3> near = {{20, 20, 43}};
  const double one = 3.0;
  Point3* t2 = nullptr;
  ASSERT_EQ(ASC_ask_source_and_target_discrete_pts(tols, sheet, true, 1, &one, nullptr, near.data(), &t2), 0);
  EXPECT_NEAR(near[0].z, 40.0, 1e-6);
  // Only the distance is checked, because the side to which the sheet's normal points is not
  // settled here.
  EXPECT_NEAR(std::fabs(t2[0].z - 40.0), 3.0, 1e-6);
  // Caller's targets without offsets stay as given.
  Point3 given[1] = {{1, 2, 3}};
  // A pointer that is not null stands for the caller's own array: the same pointer comes back with
  // its contents kept. It lies on the stack, so it must not be freed with the others below.
  Point3* gp = given;
  ASSERT_EQ(ASC_ask_source_and_target_discrete_pts(tols, sheet, false, 1, nullptr, &up, near.data(), &gp), 0);
  EXPECT_EQ(gp, given);
  EXPECT_EQ(given[0].z, 3.0);
  SM_free(targets);
  SM_free(t2);
}

TEST_F(AscThroughPts, CurvePairsMatchByChordLengthInEitherOrder) {
  const int sheet = TopSheet();
  const tag_t on = Line({10, 30, 40}, {90, 30, 40});
  const tag_t off = Line({90, 30, 43}, {10, 30, 43});  // runs the other way
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    // Either curve may come first in the pair; the one that lies on the sheet has to become the
    // source both times.
    const tag_t pairs[2] = {swapped ? off : on, swapped ? on : off};
    int n = 0;
    Point3 *s = nullptr, *t = nullptr;
    ASSERT_EQ(ASC_ask_source_target_pts_from_pairs_of_curves(tols, sheet, nullptr, 1, pairs, nullptr, &n, &s, &t), 0);
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(s[i].z, 40.0, 1e-6);
      EXPECT_NEAR(t[i].z, 43.0, 1e-6);
      // Equal x shows that the opposite sense was corrected. A quarter of the way along, the
      // source is at x = 30; without the correction the target would be at x = 70.
      EXPECT_NEAR(s[i].x, t[i].x, 1e-3) << i;
    }
    // The points run in the sense of the curve on the sheet, which starts at x = 10, whichever
    // curve was named first.
    EXPECT_NEAR(s[0].x, 10.0, 1e-6);
    SM_free(s);
    SM_free(t);
  }
}

TEST_F(AscThroughPts, NoConstraintCopiesAndNoSheetReturnsOne) {
  const int sheet = TopSheet();
  Vector3 up{0, 0, 1};
  // A marker that is compared but never dereferenced: with no sheet the call must return before it
  // touches the targets.
  Point3* targets = reinterpret_cast<Point3*>(0x1);
  int body = 0;
  EXPECT_EQ(ASC_through_pts_and_curves_with_tvd(tols, 4, 3, 2, 0.0, 0, nullptr, &up, 0, 0, nullptr, nullptr, true,
                                                &targets, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, &body),
            1);
  EXPECT_EQ(targets, reinterpret_cast<Point3*>(0x1));
  EXPECT_EQ(body, 0);
  // The marker must go before the valid call, which could otherwise take it for a real array.
  targets = nullptr;
  ASSERT_EQ(ASC_through_pts_and_curves_with_tvd(tols, 4, 3, 2, 0.0, sheet, nullptr, &up, 0, 0, nullptr, nullptr,
                                                true, &targets, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                                &body),
            0);
  made.push_back(body);
  // Even with nothing to deform, the result is a separate body that the caller owns, so releasing
  // it does not affect the input sheet.
  EXPECT_NE(body, sheet);
  EXPECT_LE(DistanceTo(body, {50, 30, 40}), 1e-9);
}

TEST_F(AscThroughPts, DisplacementVectorsFromTheBodyOrItsFacets) {
  const int sheet = TopSheet();
  int faceted = 0;
  ASSERT_EQ(ASC_ask_faceted_body(2, sheet, &faceted), 0);
  ASSERT_NE(faceted, 0);
  // One point lies 3 above the sheet and one 2 below it. The vectors run from the foot to the
  // point, giving +3 and -2, and the worst value is the greater length, 3.
  const Point3 pts[2] = {{10, 10, 43}, {60, 50, 38}};
  for (bool with_body : {true, false}) {
    SCOPED_TRACE(with_body);
    Point3* feet = nullptr;
    Vector3* vec = nullptr;
    double worst = 0;
    // With body 0 the feet must come from the facets alone; on a flat sheet both ways give the
    // same numbers.
    ASSERT_EQ(ASC_ask_displacement_vecs(nullptr, nullptr, with_body ? sheet : 0, faceted, 2, pts, &feet, &vec, &worst),
              0);
    EXPECT_NEAR(worst, 3.0, 1e-6);
    EXPECT_NEAR(feet[0].z, 40.0, 1e-6);
    EXPECT_NEAR(vec[0].z, 3.0, 1e-6);
    EXPECT_NEAR(vec[1].z, -2.0, 1e-6);
    SM_free(feet);
    SM_free(vec);
  }
  Point3* feet = nullptr;
  Vector3* vec = nullptr;
  double worst = 0;
  // Code 2 means that neither a body nor facets were given, code 1 that there are no points. The
  // output pointers are null after the refusal.
  EXPECT_EQ(ASC_ask_displacement_vecs(nullptr, nullptr, 0, 0, 2, pts, &feet, &vec, &worst), 2);
  EXPECT_EQ(ASC_ask_displacement_vecs(nullptr, nullptr, sheet, 0, 0, pts, &feet, &vec, &worst), 1);
  EXPECT_EQ(feet, nullptr);
}

TEST_F(AscThroughPts, CurvesProjectedOntoTheSheet) {
  const int sheet = TopSheet();
  const tag_t above = Line({10, 30, 50}, {90, 30, 50});
  // Starts as true so that the false result must have been written by the call.
  bool on = true;
  ASSERT_EQ(ASC_ask_is_curve_on_sheet(0.0254, 100, above, sheet, &on), 0);
  EXPECT_FALSE(on);
  EXPECT_EQ(ASC_ask_is_curve_on_sheet(0.0254, 1, above, sheet, &on), 1);
  const Vector3 down{0, 0, -1};
  tag_t projected = 0;
  curvsamp_s* sample = nullptr;
  ASSERT_EQ(ASC_ask_discrete_project_curve_on_sheet(tols, &down, above, sheet, &projected, &sample), 0);
  ASSERT_NE(sample, nullptr);
  // The field last is the highest index, not the count, hence the loop up to and including it.
  for (int i = 0; i <= sample->last; ++i) EXPECT_NEAR(sample->points[i].z, 40.0, 1e-6);
  ASSERT_EQ(ASC_ask_is_curve_on_sheet(0.0254, 30, projected, sheet, &on), 0);
  EXPECT_TRUE(on);
  // The projection hands over two results, the sample and the curve entity, and each has its own
  // release call.
  OPTCRV_curvsamp_free(sample, 0);
  EVM_free_wb_curve(&projected);
  // An offset curve that lies on the sheet: pairs offset along the direction.
  const tag_t on_sheet = Line({10, 20, 40}, {90, 20, 40});
  int n = 0;
  Point3 *s = nullptr, *t = nullptr;
  Vector3 *tan = nullptr, *nrm = nullptr;
  const Vector3 up{0, 0, 1};
  ASSERT_EQ(ASC_reduce_offset_curve_constraint_to_points_constraints(tols, on_sheet, sheet, &up, 4.0, 0, true, &n, &s,
                                                                     &t, &tan, &nrm),
            0);
  ASSERT_GT(n, 1);
  // No normals come back for this input, so only three arrays have to be freed.
  EXPECT_EQ(nrm, nullptr);
  EXPECT_NEAR(t[0].z - s[0].z, 4.0, 1e-6);
  // The line runs along x; its tangent may point either way, so only the size is checked.
  EXPECT_NEAR(std::fabs(tan[0].x), 1.0, 1e-6);
  SM_free(s);
  SM_free(t);
  SM_free(tan);
}

TEST_F(AscThroughPts, ATargetCurveOfNoLengthIsRefused) {
  const tag_t source = Line({10, 30, 40}, {90, 30, 40});
  // Both poles coincide, so the chord length is 0 and there is no share of it by which to match
  // points. The count, preset to 5, must come back as 0.
  const tag_t point = fixtures::bezier_entity({{50, 30, 45}, {50, 30, 45}});
  int n = 5;
  Point3 *t = nullptr, *s = nullptr;
  EXPECT_EQ(ASC_reduce_curve_constraint_to_points_constraints(tols, point, source, &n, &t, &s), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t, nullptr);
  // The release call takes the address of the tag, so a copy is passed because the tag itself is
  // const.
  tag_t dead = point;
  EVM_free_wb_curve(&dead);
}

TEST_F(AscThroughPts, CurveMeshLeavesTheCallersCurvesWhereTheyAre) {
  // The primaries lie at x = 0, z = 0 and at x = 50, z = 2, and the crosses join their ends, so
  // all four corners of the mesh meet.
  tag_t primaries[2] = {Line({0, 0, 0}, {0, 40, 0}), Line({50, 0, 2}, {50, 40, 2})};
  tag_t crosses[2] = {Line({0, 0, 0}, {50, 0, 2}), Line({0, 40, 0}, {50, 40, 2})};
  // Shown moved up by 100: the caller's curves stay.
  MTX4_s up{}, down{};
  Vorn::Math::RowMotion::identity().store(up.m);
  Vorn::Math::RowMotion::identity().store(down.m);
  // Element 14 is the z translation in this row layout; the second matrix undoes the first.
  up.m[14] = 100.0;
  down.m[14] = -100.0;
  int body = 0;
  ASSERT_EQ(ASC_interp_curve_mesh(2, primaries, 2, crosses, 0.0254, &up, &down, &body), 0);
  made.push_back(body);
  double p[3];
  fixtures::curve_at(primaries[1], 0.0, p);
  EXPECT_NEAR(p[2], 2.0, 1e-9);
  // The middle of the mesh lies half way between z = 0 and z = 2, at z = 1. Finding it there and
  // not at 101 shows that the body is built where the caller's curves are.
  EXPECT_LE(DistanceTo(body, {25, 20, 1}), 0.0254);
  EXPECT_EQ(fixtures::check_body(body), "");
  // Too few curves: a reported failure and no body.
  EXPECT_EQ(ASC_interp_curve_mesh(1, primaries, 2, crosses, 0.0254, nullptr, nullptr, &body), 1);
  EXPECT_EQ(body, 0);
}

TEST_F(AscThroughPts, EveryKernelCallOfTheDriverFailedInTurn) {
  // Points fired onto the sheet, then the deformation: every kernel call on
  // the way must succeed. (The on-sheet test of curves ignores a failed
  // range query by design, which would end the sweep early.)
  const int sheet = TopSheet();
  const int failed = fixtures::fail_each_kernel_call([&] {
    Vector3 up{0, 0, 1};
    Point3 pts[3] = {{50, 30, 47}, {10, 10, 41}, {90, 50, 41}};
    // Only the first point is raised, by 2; offsets of 0 hold the other two on the sheet.
    double offsets[3] = {2.0, 0.0, 0.0};
    Point3* targets = nullptr;
    int body = 0;
    const int rc = ASC_through_pts_and_curves_with_tvd(tols, 5, 4, 3, 0.0, sheet, nullptr, &up, 0, 3, offsets, pts,
                                                       false, &targets, 0, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                                       nullptr, &body);
    // Freed whether the call succeeds or fails, so targets must be null or a valid array in both
    // cases.
    SM_free(targets);
    if (rc == 0) Vorn::DeleteScratchEntity(body);
    else EXPECT_EQ(body, 0);
    return rc;
  });
  EXPECT_GT(failed, 3);
}

}  // namespace
