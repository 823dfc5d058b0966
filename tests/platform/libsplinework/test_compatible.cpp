// Curves made compatible stay the curves they were: one degree, one range,
// one knot vector; a curve's kernel law.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundry/memory.h"
#include "splinework/compatible.h"

namespace {

using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::KnotVector;

// An evaluation that fails is reported here and gives an empty vector instead of a read past the
// end of out.
std::vector<double> PointAt(const BSplineCurve& c, double t) {
  std::vector<std::vector<double>> out;
  EXPECT_TRUE(c.evaluate(0, t, 0, out));
  return out.empty() ? std::vector<double>{} : out[0];
}

// The line has degree 1 over [0, 1], the arch degree 2 over [0, 2] with an inner knot at 1. Both
// must come out with degree 2 over [0, 1], and the arch's inner knot, moved to 0.5, must appear in
// the line as well.
TEST(CompatibleCurves, OneDegreeRangeAndKnotsSameShapes) {
  const BSplineCurve line(KnotVector(1, {0, 0, 1, 1}), ControlPolygon({{0, 0}, {4, 2}}));
  const BSplineCurve arch(KnotVector(2, {0, 0, 0, 1, 2, 2, 2}), ControlPolygon({{0, 0}, {1, 3}, {3, 3}, {4, 0}}));
  std::vector<BSplineCurve*> out;
  ASSERT_TRUE(Vorn::ModlMath::MakeBSplineCurvesCompatible({&line, &arch}, out));
  ASSERT_EQ(out.size(), 2u);
  // The curves are returned as raw pointers that the caller owns, so they are taken over before
  // the checks.
  std::unique_ptr<BSplineCurve> a(out[0]), b(out[1]);
  EXPECT_EQ(a->getDegree(), 2);
  EXPECT_EQ(b->getDegree(), 2);
  EXPECT_EQ(a->getKnotVector().getKnots(), b->getKnotVector().getKnots());
  EXPECT_EQ(a->getNumCp(), b->getNumCp());
  double s = 0, e = 0;
  b->GetInterval(s, e);
  EXPECT_DOUBLE_EQ(s, 0.0);
  EXPECT_DOUBLE_EQ(e, 1.0);  // the first curve's range
  for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    const std::vector<double> p = PointAt(*a, t), q = PointAt(line, t);
    EXPECT_NEAR(p[0], q[0], 1e-12);
    EXPECT_NEAR(p[1], q[1], 1e-12);
    // Halving the arch's range changes its parameter but not its shape: the new curve at 0.2 must
    // give the old one's point at 0.4.
    const std::vector<double> r = PointAt(*b, t), w = PointAt(arch, 2 * t);
    EXPECT_NEAR(r[0], w[0], 1e-12);
    EXPECT_NEAR(r[1], w[1], 1e-12);
  }
  std::vector<BSplineCurve*> none;
  EXPECT_FALSE(Vorn::ModlMath::MakeBSplineCurvesCompatible({}, none));
}

TEST(CompatibleCurves, AKernelLawOfTheFirstCoordinate) {
  // The control points have a single coordinate, which becomes the value of the law at each
  // vertex.
  const BSplineCurve c(KnotVector(2, {0, 0, 0, 0.5, 1, 1, 1}), ControlPolygon({{5}, {6}, {8}, {10}}));
  VX_LAW_sf_s* law = Vorn::ModlMath::BSplineCurveUtility::CreateVxLawFromBSplineCurve(c);
  ASSERT_NE(law, nullptr);
  EXPECT_EQ(law->degree, 2);
  ASSERT_EQ(law->n_vertices, 4);
  EXPECT_EQ(law->vertex[3], 10.0);
  // The law lists each distinct knot once with its multiplicity. The knots 0, 0.5 and 1 count 3 +
  // 1 + 3 = 7, which is the 4 vertices plus the degree plus one.
  ASSERT_EQ(law->n_knots, 3);
  EXPECT_EQ(law->knot_mult[0], 3);
  EXPECT_EQ(law->knot_mult[1], 1);
  EXPECT_EQ(law->knot[1], 0.5);
  // The caller owns the law and its three arrays. The arrays are freed first, since their pointers
  // are read from the struct.
  SM_free(law->vertex);
  SM_free(law->knot);
  SM_free(law->knot_mult);
  SM_free(law);
}

}  // namespace
