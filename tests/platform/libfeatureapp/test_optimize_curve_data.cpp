// The curve optimiser: which neighbours merge, what a merge leaves, tiny
// curves, oriented chains, and the one holder of the process.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/update.h"
#include "featureapp/optimize_curve_data.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

using Vorn::ModlUtils::OptimizeCurveData;

namespace {

class CurveOptimiser : public fixtures::MillimetrePart {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double ends[6] = {x0, y0, 0, x1, y1, 0};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    m_lines.push_back(line);
    return line;
  }
  // Merged lines hold kernel curves: every line goes with the test.
  void TearDown() override {
    for (tag_t line : m_lines) UPDATE_log_entity_to_delete(line);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  static double Length(tag_t curve) {
    Vorn::CurveRecord c(evcrvu(curve));
    double lim[2], length = -1.0;
    if (!c || evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
    return length;
  }

 private:
  std::vector<tag_t> m_lines;
};

// Merges where two curves meet in line, whichever way each runs; corners,
// gaps above the tolerance and a third curve at the joint stop a merge.
TEST_F(CurveOptimiser, MergesNeighboursInLine) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> lines;  // x0 y0 x1 y1
    std::vector<bool> retired;
    double first_length;
  } cases[] = {
      {"in line, then a corner", {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 20, 10}}, {false, true, false}, 20},
      {"the second reversed", {{0, 0, 10, 0}, {20, 0, 10, 0}}, {false, true}, 20},
      {"the first reversed", {{10, 0, 0, 0}, {10, 0, 20, 0}}, {false, true}, 20},
      {"a bend of 0.3 degrees", {{0, 0, 10, 0}, {10, 0, 20, 0.05}}, {false, true}, -1},
      {"a corner only", {{0, 0, 10, 0}, {10, 0, 10, 10}}, {false, false}, 10},
      {"a gap of 0.05", {{0, 0, 10, 0}, {10.05, 0, 20, 0}}, {false, false}, 10},
      {"a third curve at the joint", {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 0, 10, 10}}, {false, false, false}, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OptimizeCurveData data(0.01, 1.0, 0.5, 1.0);
    std::vector<tag_t> curves;
    for (const std::vector<double>& l : k.lines) {
      curves.push_back(Line(l[0], l[1], l[2], l[3]));
      data.InsertCurve(curves.back(), 0);
    }
    int expected = 0;
    for (size_t i = 0; i < curves.size(); ++i) {
      EXPECT_EQ(data.RetiredCurves().count(curves[i]), 0u);
      expected += k.retired[i];
    }
    EXPECT_EQ(data.OptimizeCurve(), expected);
    for (size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(data.RetiredCurves().count(curves[i]) == 1, k.retired[i]) << i;
    if (k.first_length > 0) {
      EXPECT_NEAR(Length(curves[0]), k.first_length, 1e-6) << "the first keeps its tag and takes the merge";
    }
    EXPECT_EQ(data.Curves().size(), curves.size() - expected);
  }
}

// Tiny curves go unless asked to stay; a curve a step failed on stays as it
// is; an oriented chain merges consecutive curves only, and closes when told.
TEST_F(CurveOptimiser, TinyFixedAndOrientedCurves) {
  const tag_t a = Line(0, 0, 10, 0), tiny = Line(30, 0, 30.005, 0);
  for (bool skip : {true, false}) {
    OptimizeCurveData data(0.01, 1.0, 0.5, 1.0);
    data.SetSkipTinyCurves(skip);
    data.InsertCurve(a, 0);
    data.InsertCurve(tiny, 0);
    EXPECT_EQ(data.OptimizeCurve(), skip ? 1 : 0);
    EXPECT_EQ(data.RetiredCurves().count(tiny), skip ? 1u : 0u);
  }
  const tag_t b = Line(10, 0, 20, 0), c = Line(20, 0, 30, 0);
  {
    OptimizeCurveData data(0.01, 1.0, 0.5, 1.0);
    const tag_t curves[2] = {b, c};
    const int statuses[2] = {0, 3};
    data.InsertCurvesAndGenerateTopologicalConnectionInfo(2, curves, nullptr, statuses);
    EXPECT_EQ(data.OptimizeCurve(), 0) << "the failed curve is not merged";
  }
  {
    OptimizeCurveData data(0.01, 1.0, 0.5, 1.0);
    const tag_t order[3] = {b, c, a};  // a meets b but is not next to it
    data.SetTopolConnectionForOrientedcurves(3, order, false);
    EXPECT_EQ(data.OptimizeCurve(), 1);
    EXPECT_EQ(data.RetiredCurves(), std::set<tag_t>{c}) << "b and c merged into b";
    EXPECT_NEAR(Length(b), 20.0, 1e-6);
    EXPECT_NEAR(Length(a), 10.0, 1e-9);
  }
}

TEST_F(CurveOptimiser, OneHolderAtATime) {
  OptimizeCurveDataHolder::DeleteInstance();
  EXPECT_EQ(OptimizeCurveDataHolder::GetInstance(), nullptr);
  EXPECT_EQ(OptimizeCurveDataHolder::CreateInstance(0.01, 0.0, 0.5, 1.0), nullptr);
  OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::CreateInstance(0.01, 1.0, 0.5, 1.0);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(OptimizeCurveDataHolder::GetInstance(), holder);
  holder->GetOptimizeCurveData()->InsertCurve(Line(0, 0, 1, 0), 0);
  EXPECT_EQ(holder->GetOptimizeCurveData()->Curves().size(), 1u);
  OptimizeCurveDataHolder::DeleteInstance();
  OptimizeCurveDataHolder::DeleteInstance();
  EXPECT_EQ(OptimizeCurveDataHolder::GetInstance(), nullptr);
}

}  // namespace
