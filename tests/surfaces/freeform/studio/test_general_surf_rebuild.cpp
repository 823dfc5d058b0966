// The boundary curve rebuild of the studio surface: the shortcut, the
// re-approximation on a reference's knots, the degree raise, knots added for
// end conditions, tangent and curvature conditions to planar and round
// constraint sheets, joined inputs and the failures.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "surfaces/freeform/studio/studio.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::dot;
using Vorn::Math::length;

struct P3 {
  double x, y, z;
};

// A polynomial B-curve on [0, 1] from its knots and poles (part units).
BCURVE_DATA* Curve(int order, std::vector<double> knots, std::vector<P3> poles) {
  // The number of knots must be the number of poles plus the order: a cubic of order 4 with five
  // poles takes nine. The arrays are handed to the new curve and not freed here.
  const int n = static_cast<int>(poles.size());
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * poles.size()));
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (int i = 0; i < n; ++i) {
    p[4 * i] = poles[static_cast<size_t>(i)].x;
    p[4 * i + 1] = poles[static_cast<size_t>(i)].y;
    p[4 * i + 2] = poles[static_cast<size_t>(i)].z;
    // A weight of 1 on every pole keeps the curve polynomial.
    p[4 * i + 3] = 1;
  }
  return BCEV_from_nurb(order, n, k, p);
}

std::vector<double> At(const BCURVE_DATA* c, int order, double t) {
  // Here order is the number of derivatives wanted, not the curve's order. The point starts at
  // element 0, the first derivative at 3 and the second at 6.
  std::vector<double> out(static_cast<size_t>(3 * (order + 1)));
  BCEV_evaluate(c, order, t, out.data());
  return out;
}

double Distance(const double* a, const double* b) { return Vorn::Math::distance(a, b); }

class StudioRebuild : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // The version is a global setting, and some tests lower it. It is set here and again in
    // TearDown so that no test depends on the one before.
    GENSURF_set_algorithm_version(90);
  }
  void TearDown() override {
    for (int sheet : sheets) VX_ENTITY_delete(1, &sheet);
    GENSURF_set_algorithm_version(90);
    fixtures::MillimetrePart::TearDown();
  }
  // A sheet body of one face of a kernel body.
  int SheetOf(int face) {
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    // Kept in the list so that TearDown deletes the sheet even when a test ends early.
    sheets.push_back(sheet);
    return sheet;
  }
  BCURVE_DATA* Rebuild(std::vector<BCURVE_DATA*> inputs, std::vector<double> joins, const BCURVE_DATA* reference,
                       int c0, int c1, int f0, int f1, int* error) {
    // c0 and f0 belong to the start, c1 and f1 to the end, with 0 for a free end. There is one
    // join fewer than inputs. The tests free their inputs only when null comes back, as a
    // successful rebuild takes them over.
    const int continuity[2] = {c0, c1}, constraints[2] = {f0, f1};
    return GENSURF_rebuild_boundary_curve(static_cast<int>(inputs.size()), inputs.data(), joins.data(), reference,
                                          continuity, constraints, error);
  }
  std::vector<int> sheets;
};

// One cubic span with four poles. Its first derivative at the start is three times the step from
// the first pole to the second, which gives the speeds used in the tests below.
const std::vector<double> kCubicSpan = {0, 0, 0, 0, 1, 1, 1, 1};

TEST_F(StudioRebuild, InputOnTheReferenceKnotsIsCopied) {
  BCURVE_DATA* reference = Curve(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  // The interior knot is off by 0.00005, which is within the tolerance, so the knots count as
  // equal and the shortcut applies.
  BCURVE_DATA* input = Curve(4, {0, 0, 0, 0, 0.50005, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {3, 2, 0}, {4, 0, 0}});
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 0, 0, 0, 0, &error);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(error, 0);
  // Compared exactly, because a copied knot has gone through no arithmetic.
  EXPECT_EQ(out->knots[4], 0.50005) << "the input's own knots, not the reference's";
  // The z value of the third pole, which must come through unchanged.
  EXPECT_EQ(out->poles[4 * 2 + 2], 1.0);
  ev0952(out);
  ev0952(reference);
}

TEST_F(StudioRebuild, InputOffTheReferenceKnotsIsReapproximated) {
  // An input whose interior knot differs by more than the tolerance: the
  // result takes the reference's knots and passes through the input at
  // the Greville abscissae.
  BCURVE_DATA* reference = Curve(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  BCURVE_DATA* input = Curve(4, {0, 0, 0, 0, 0.6, 1, 1, 1, 1}, {{0, 0, 0}, {10, 20, 0}, {20, 30, 10}, {30, 20, 0}, {40, 0, 0}});
  // The rebuild takes the input over, so the comparison needs a copy made beforehand.
  BCURVE_DATA* keep = BCEV_copy(input);
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 0, 0, 0, 0, &error);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(out->num_poles, 5);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(out->knots[i], reference->knots[i], 1e-15);
  // Each value is the mean of three neighbouring knots: (0 + 0 + 0.5) / 3 is 1/6, (0 + 0.5 + 1) /
  // 3 is 0.5 and (0.5 + 1 + 1) / 3 is 5/6. Five values fix the five poles.
  for (double g : {0.0, 1.0 / 6, 0.5, 5.0 / 6, 1.0})
    EXPECT_LT(Distance(At(out, 0, g).data(), At(keep, 0, g).data()), 1e-9) << "at " << g;
  ev0952(out);
  ev0952(keep);
  ev0952(reference);
}

TEST_F(StudioRebuild, SingleQuadraticSpanIsRaisedFromVersion90) {
  struct Row {
    // Version 90 raises the quadratic to a cubic, while 89 keeps order 3.
    int version, order;
  } rows[] = {{90, 4}, {89, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    GENSURF_set_algorithm_version(r.version);
    BCURVE_DATA* reference = Curve(3, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {20, 20, 0}, {40, 0, 0}});
    // The extra knot at 0.5 is missing from the reference, so the shortcut cannot apply and the
    // curve is approximated anew.
    BCURVE_DATA* input = Curve(3, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {10, 10, 0}, {30, 10, 0}, {40, 0, 0}});
    int error = -1;
    BCURVE_DATA* out = Rebuild({input}, {}, reference, 0, 0, 0, 0, &error);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->order, r.order);
    // As many poles as the order means a single span, so the degree is raised without adding a
    // knot.
    EXPECT_EQ(out->num_poles, r.order);
    ev0952(out);
    ev0952(reference);
  }
}

TEST_F(StudioRebuild, TangentToAPlaneAtBothEnds) {
  // The block's top face (z = 40) holds both ends; the input leaves it at
  // an angle. The rebuilt end tangents lie in the plane with the input's
  // speed, and a one-span cubic needs no extra knot for G1 at both ends.
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = SheetOf(block.face("top"));
  BCURVE_DATA* reference = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 30, 40}, {60, 30, 40}, {90, 30, 40}});
  // The input starts with the derivative 3 * (20, 10, 10) = (60, 30, 30) and a speed of about
  // 73.5. The result must point along (60, 30, 0) at that same speed, so the projected vector is
  // lengthened and not used as it is.
  BCURVE_DATA* input = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 40, 50}, {60, 20, 50}, {90, 30, 40}});
  BCURVE_DATA* keep = BCEV_copy(input);
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 1, 1, top, top, &error);
  ASSERT_NE(out, nullptr) << error;
  // Two end points and two end tangents are four conditions, just enough for the four poles of one
  // cubic span.
  EXPECT_EQ(out->num_poles, 4);
  for (double t : {0.0, 1.0}) {
    SCOPED_TRACE(t);
    const std::vector<double> a = At(out, 1, t), b = At(keep, 1, t);
    EXPECT_LT(Distance(a.data(), b.data()), 1e-9);
    EXPECT_NEAR(a[5], 0.0, 1e-9) << "tangent in the plane";
    EXPECT_NEAR(length(&a[3]), length(&b[3]), 1e-9) << "the input's speed";
    // The direction is the input's, projected.
    const double projected[3] = {b[3], b[4], 0};
    // A cosine of 1 also rules out a tangent that lies in the plane but points backwards.
    EXPECT_NEAR(dot(&a[3], projected) / (length(&a[3]) * length(projected)), 1.0, 1e-12);
  }
  ev0952(out);
  ev0952(keep);
  ev0952(reference);
}

TEST_F(StudioRebuild, CurvatureToARoundSheetAtBothEnds) {
  // A quarter cylinder of radius 50 about z; the input runs around it from
  // 30 to 60 degrees, rising. G2 at both ends of a one-span cubic adds two
  // knots, the first near the start.
  fixtures::KernelBody round = fixtures::make_rounded_sheet(50, 20, 40);
  // Gives a point on the cylinder from an angle in degrees and a height, so all poles lie at
  // radius 50.
  const auto on = [](double degrees, double z) {
    const double a = degrees * M_PI / 180;
    return P3{50 * std::cos(a), 50 * std::sin(a), z};
  };
  BCURVE_DATA* reference = Curve(4, kCubicSpan, {on(30, 10), on(40, 10), on(50, 10), on(60, 10)});
  BCURVE_DATA* input = Curve(4, kCubicSpan, {on(30, 10), on(40, 13), on(50, 15), on(60, 16)});
  BCURVE_DATA* keep = BCEV_copy(input);
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 2, 2, round.body, round.body, &error);
  ASSERT_NE(out, nullptr) << error;
  // Point, first and second derivative at both ends make six conditions, two more than a single
  // cubic span can meet. Two knots are added, and each brings one pole.
  ASSERT_EQ(out->num_poles, 6);
  // The first four knots are the zeros at the start, so the added ones stand at 4 and 5.
  EXPECT_NEAR(out->knots[4], 0.25, 1e-15);
  EXPECT_NEAR(out->knots[5], 0.75, 1e-15);
  for (double t : {0.0, 1.0}) {
    SCOPED_TRACE(t);
    const std::vector<double> a = At(out, 2, t), b = At(keep, 2, t);
    // The unit vector away from the axis. The end point lies at radius 50, so dividing by 50 is
    // enough, and z plays no part.
    const double radial[3] = {b[0] / 50, b[1] / 50, 0};
    const double speed = length(&b[3]);
    EXPECT_LT(Distance(a.data(), b.data()), 1e-9);
    EXPECT_NEAR(dot(&a[3], radial), 0.0, 1e-9) << "tangent to the cylinder";
    EXPECT_NEAR(length(&a[3]), speed, 1e-9);
    // Normal part of the second derivative: the square of the speed around
    // the axis over R, toward the axis.
    const double around = a[3] * a[3] + a[4] * a[4];
    // Differentiating x² + y² = R² twice gives this value for any curve that follows the cylinder.
    // The rise along z adds nothing, as the cylinder is straight in that direction. The tolerance
    // is relative to the expected value.
    EXPECT_NEAR(dot(&a[6], radial), -around / 50.0, 1e-6 * around / 50.0);
  }
  ev0952(out);
  ev0952(keep);
  ev0952(reference);
}

TEST_F(StudioRebuild, TangentFromTheReferenceWhenTheInputLeavesAlongTheNormal) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = SheetOf(block.face("top"));
  BCURVE_DATA* reference = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 30, 40}, {60, 30, 40}, {90, 30, 40}});
  // The first two poles differ only in z, so the tangent projected onto the plane vanishes and
  // leaves no direction to follow.
  BCURVE_DATA* input = Curve(4, kCubicSpan, {{10, 30, 40}, {10, 30, 60}, {60, 30, 60}, {90, 30, 40}});
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 1, 0, top, 0, &error);
  ASSERT_NE(out, nullptr) << error;
  const std::vector<double> a = At(out, 1, 0.0);
  EXPECT_NEAR(a[4], 0.0, 1e-9);
  EXPECT_NEAR(a[5], 0.0, 1e-9);
  // The input's first step is 20 long, which gives a speed of 3 * 20 = 60. The direction is x,
  // where the reference starts out.
  EXPECT_NEAR(a[3], 60.0, 1e-9) << "along the reference with the input's speed";
  ev0952(out);
  ev0952(reference);
}

TEST_F(StudioRebuild, ZeroStartSpeedGivesNoCurvatureFromVersion42) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = SheetOf(block.face("top"));
  GENSURF_set_algorithm_version(42);
  BCURVE_DATA* reference = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 30, 40}, {60, 30, 40}, {90, 30, 40}});
  // The first two poles coincide, so the speed at the start is 0. The second derivative of the
  // input there is 6 * (50, 10, 0) = (300, 60, 0), and it must not be carried over.
  BCURVE_DATA* input = Curve(4, kCubicSpan, {{10, 30, 40}, {10, 30, 40}, {60, 40, 40}, {90, 30, 40}});
  int error = -1;
  BCURVE_DATA* out = Rebuild({input}, {}, reference, 2, 0, top, 0, &error);
  ASSERT_NE(out, nullptr) << error;
  const std::vector<double> a = At(out, 2, 0.0);
  // Elements 3 to 8 are the first and second derivatives, and all of them vanish.
  for (int i = 3; i < 9; ++i) EXPECT_NEAR(a[static_cast<size_t>(i)], 0.0, 1e-9);
  ev0952(out);
  ev0952(reference);
}

TEST_F(StudioRebuild, JoinedInputsMeetTheRebuiltCurve) {
  // Pieces of one line, joined at 0.3 (and 0.6): the result is the line,
  // passing through the joints.
  BCURVE_DATA* reference = Curve(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  struct Row {
    std::vector<double> joins;
  } rows[] = {{{0.3}}, {{0.3, 0.6}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.joins.size());
    std::vector<BCURVE_DATA*> pieces;
    double from = 0;
    // There is one piece more than there are joins. With joins at 0.3 and 0.6 the pieces run from
    // x = 0 to 30, 30 to 60 and 60 to 100.
    for (size_t i = 0; i <= r.joins.size(); ++i) {
      const double to = i < r.joins.size() ? r.joins[i] * 100 : 100;
      // Each piece has its own range from 0 to 1. Its length matches its share of the joined
      // range, so x is 100 times the parameter along the whole curve.
      pieces.push_back(Curve(2, {0, 0, 1, 1}, {{from, 5, 0}, {to, 5, 0}}));
      from = to;
    }
    int error = -1;
    BCURVE_DATA* out = Rebuild(pieces, r.joins, reference, 0, 0, 0, 0, &error);
    ASSERT_NE(out, nullptr) << error;
    for (double j : r.joins) {
      const std::vector<double> p = At(out, 0, j);
      // The reference lies on y = 0 and ends at x = 4, so these values can come only from the
      // inputs.
      EXPECT_NEAR(p[0], 100 * j, 1e-9);
      EXPECT_NEAR(p[1], 5, 1e-9);
    }
    ev0952(out);
  }
  ev0952(reference);
}

TEST_F(StudioRebuild, FailuresLeaveTheInputs) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // A valid kernel entity of the wrong kind: an end condition needs a sheet.
  const int edge = block.edge("top front");
  BCURVE_DATA* open = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 30, 40}, {60, 30, 40}, {90, 30, 40}});
  // A periodic reference: a closed uniform cubic with its wrapped poles.
  BCURVE_DATA* periodic = Curve(4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}});
  ASSERT_NE(periodic, nullptr);
  // The flag is set by hand on the finished curve, and it is what makes the reference periodic for
  // the rebuild.
  periodic->periodic = 1;
  struct Row {
    const char* what;
    const BCURVE_DATA* reference;
    int c0, f0, answer;
  } rows[] = {
      {"continuity on a periodic reference", periodic, 1, block.body, GENSURF_ERR_periodic_continuity},
      {"a constraint that is no sheet", open, 1, edge, GENSURF_ERR_end_condition},
      {"no constraint", open, 2, 0, GENSURF_ERR_end_condition},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Built anew for each row and freed at its end, because a failed rebuild leaves it with the
    // caller.
    BCURVE_DATA* input = Curve(4, kCubicSpan, {{10, 30, 40}, {30, 40, 50}, {60, 20, 50}, {90, 30, 40}});
    // Starts at 0, so the expected code must have been written by the failing call.
    int error = 0;
    EXPECT_EQ(Rebuild({input}, {}, r.reference, r.c0, 0, r.f0, 0, &error), nullptr);
    EXPECT_EQ(error, r.answer);
    EXPECT_EQ(input->num_poles, 4) << "the input is the caller's";
    ev0952(input);
  }
  ev0952(open);
  ev0952(periodic);
}

TEST_F(StudioRebuild, EveryKernelFailureIsAFailedEndCondition) {
  fixtures::KernelBody round = fixtures::make_rounded_sheet(50, 20, 40);
  // The first pole lies at 30 degrees on the radius of 50 and the last at 60 degrees, as 50 * cos
  // 30° is about 43.3. Both ends therefore lie on the sheet to within rounding.
  BCURVE_DATA* reference = Curve(4, kCubicSpan, {{43.3, 25, 10}, {35, 35, 10}, {30, 40, 10}, {25, 43.3, 10}});
  const int failed = fixtures::fail_each_kernel_call([&] {
    // Built inside the function because each run uses its input up: a success takes it over, and a
    // failure frees it below. The reference is only read and serves all runs.
    BCURVE_DATA* input = Curve(4, kCubicSpan, {{43.3, 25, 10}, {35, 35, 12}, {30, 40, 13}, {25, 43.3, 14}});
    int error = -1;
    BCURVE_DATA* out = Rebuild({input}, {}, reference, 2, 1, round.body, round.body, &error);
    if (!out) {
      // Whichever kernel call fails, the caller sees this one code and no curve.
      EXPECT_EQ(error, GENSURF_ERR_end_condition);
      ev0952(input);
      return error;
    }
    ev0952(out);
    return 0;
  });
  // Shows that the rebuild did reach the kernel. With no failing call the checks above would never
  // have run.
  EXPECT_GT(failed, 0);
  ev0952(reference);
}

}  // namespace
