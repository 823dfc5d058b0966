// The B-curve fit of a sample: pieces at repeated breaks, closed samples,
// the cubic backup, and the refit after a break reset.

#include <functional>

#include "foundry/errors.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

using namespace sampletest;

namespace {

class FitTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    tols[0] = 0.01;
    tols[1] = 0.5;
    OPTCRV_ask_tols(5, tols);
  }
  void TearDown() override {
    EVM_TEST_clear_reqs();
    fixtures::MillimetrePart::TearDown();
  }
  double tols[5];
};

// A wave with unit tangents, codes 2 inside and 0 at the ends.
curvsamp_s* wave_sample(int n) {
  SampleSpec spec;
  for (int i = 0; i < n; ++i) {
    const double x = 1.5 * i;
    spec.points.push_back({x, 3 * std::sin(x / 3), 0});
    const double dy = std::cos(x / 3), l = std::sqrt(1 + dy * dy);
    spec.d1.push_back({1 / l, dy / l, 0});
  }
  return make_sample(spec);
}

// Points along the polygon's edges with unit tangents; every inner vertex
// twice, as a corner pair.
curvsamp_s* polyline(const std::vector<Point3>& corners, int per_edge) {
  SampleSpec spec;
  for (size_t e = 0; e + 1 < corners.size(); ++e) {
    const Point3 &a = corners[e], &b = corners[e + 1];
    const double l = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    const Vector3 u{(b.x - a.x) / l, (b.y - a.y) / l, (b.z - a.z) / l};
    for (int i = 0; i <= per_edge; ++i) {
      const double f = static_cast<double>(i) / per_edge;
      spec.points.push_back({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)});
      spec.d1.push_back(u);
      spec.codes.push_back(i == 0 || i == per_edge ? 0 : 2);
    }
  }
  return make_sample(spec);
}


int order_of(tag_t tag) {
  CurveOwner c(evcrvu(tag));
  return c.get() && c.get()->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(c.get()->data)->order : 0;
}

double polygon_error(tag_t tag, const curvsamp_s* s) {
  CurveOwner c(evcrvu(tag));
  double error = -1;
  int segment;
  EXPECT_EQ(OPTCRV_ask_error_of_fitting_pts(3, c.get(), s->last + 1, s->points, &error, &segment), 0);
  return error;
}

bool is_closed(tag_t tag) {
  double e[6];
  OPTCRV_extract_end_pts_of_curve(tag, e);
  return std::fabs(e[0] - e[3]) + std::fabs(e[1] - e[4]) + std::fabs(e[2] - e[5]) < 1e-6;
}


}  // namespace

TEST_F(FitTest, FitsPassEverySlotByTheirMethodAndDegree) {
  SampleOwner s(wave_sample(12));
  const std::vector<int> codes = codes_of(s.s);
  struct Case {
    int code, order;
    double within;
  } cases[] = {
      {3, 4, 1e-6},                  // interpolation
      {1003, 4, 2 * 1.2 * 0.01},     // least squares within twice the deviation tolerance
      {5, 6, 1e-6},                  // the cubic raised to degree 5
      {103, 4, 1e-6},                // refined, the switch off
  };
  for (const Case& c : cases) {
    CurveEntity curve(tag_t{0});
    OPTCRV_curvsamp_fit_bcurve(s.s, tols, c.code, &curve.tag);
    ASSERT_NE(curve.tag, 0u) << c.code;
    EXPECT_EQ(order_of(curve.tag), c.order) << c.code;
    EXPECT_LT(largest_slot_distance(curve.tag, s.s), c.within + 1e-9) << c.code;
    EXPECT_EQ(codes_of(s.s), codes) << c.code;
  }
}

TEST_F(FitTest, RepeatedBreaksCutThePiecesThatAreJoinedAgain) {
  // An open L: two straight pieces with a corner.
  SampleOwner l(polyline({{0, 0, 0}, {6, 0, 0}, {6, 4, 1}}, 4));
  CurveEntity open(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(l.s, tols, 3, &open.tag);
  ASSERT_NE(open.tag, 0u);
  EXPECT_LT(polygon_error(open.tag, l.s), 1e-6);
  EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(open.tag, 0), 1);
  EXPECT_FALSE(is_closed(open.tag));

  // A closed square of four pieces joined by the closed-curve combination.
  SampleOwner square(polyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}, 3));
  CurveEntity loop(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(square.s, tols, 3, &loop.tag);
  ASSERT_NE(loop.tag, 0u);
  EXPECT_LT(polygon_error(loop.tag, square.s), 1e-6);
  EXPECT_TRUE(is_closed(loop.tag));
  EXPECT_GE(OPTCRV_count_c0_and_c1_knots(loop.tag, 0), 3);
}

TEST_F(FitTest, AClosedSampleIsFittedInTwoLeastSquaresPieces) {
  SampleOwner ring(circle_sample(5, 16));
  for (int i = 0; i <= 16; ++i) ring->breaks[i] = 2;
  const std::vector<int> codes = codes_of(ring.s);
  CurveEntity curve(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(ring.s, tols, 1003, &curve.tag);
  ASSERT_NE(curve.tag, 0u);
  EXPECT_TRUE(is_closed(curve.tag));
  EXPECT_LT(largest_slot_distance(curve.tag, ring.s), 2 * tols[4] + 1e-9);
  // Joined at the soft break of the middle slot (-1, 0, 0).
  EXPECT_LT(curve_distance(curve.tag, {-5, 0, 0}), 1e-9);
  EXPECT_EQ(codes_of(ring.s), codes);  // the fit works on a copy
}

TEST_F(FitTest, FailedFitsAndBackups) {
  // The last two slots coincide: no interpolation goes through them.
  SampleOwner s(wave_sample(8));
  s->points[7] = s->points[6];
  expect_raise("The 2nd call to OPTCRV__backup_when_non_cubic_fit_fails failed.",
               [&] {
                 tag_t t = 0;
                 OPTCRV_curvsamp_fit_bcurve(s.s, tols, 3, &t);
               });
  expect_raise("The 2nd call to OPTCRV__backup_when_non_cubic_fit_fails failed.",
               [&] {
                 tag_t t = 0;
                 OPTCRV_curvsamp_fit_bcurve(s.s, tols, 5, &t);
               });
  // Without tangents the piece fit reports and the fit fails.
  SampleOwner bare(make_sample({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}));
  const int mark = ERROR_ask_log_count();
  expect_raise("The 2nd call to OPTCRV__backup_when_non_cubic_fit_fails failed.",
               [&] {
                 tag_t t = 0;
                 OPTCRV_curvsamp_fit_bcurve(bare.s, tols, 3, &t);
               });
  EXPECT_TRUE(logged_since(mark, "Tangent vectors are missing."));

  // The backup leaves cubic and lower fits alone and raises a cubic's degree.
  SampleOwner w(wave_sample(6));
  int options[5] = {0, 1, 0, 0, 3};
  const double fit_tols[3] = {tols[2], tols[3], 2 * tols[4]};
  tag_t kept = 77;
  bool improved = true;
  EXPECT_EQ(OPTCRV__backup_when_non_cubic_fit_fails(0, w.s, options, fit_tols, &kept, &improved), 0);
  EXPECT_EQ(kept, 77u);
  options[4] = 7;
  CurveEntity raised(tag_t{0});
  ASSERT_EQ(OPTCRV__backup_when_non_cubic_fit_fails(0, w.s, options, fit_tols, &raised.tag, &improved), 0);
  EXPECT_EQ(order_of(raised.tag), 8);
  EXPECT_LT(largest_slot_distance(raised.tag, w.s), 1e-6);
}

TEST_F(FitTest, TheRefinedFitKeepsAGoodFirstCurve) {
  EVM_TEST_set_logical_req(false, true);
  SampleOwner s(wave_sample(12));
  const std::vector<int> codes = codes_of(s.s);
  CurveEntity curve(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(s.s, tols, 103, &curve.tag);
  ASSERT_NE(curve.tag, 0u);
  EXPECT_LT(largest_slot_distance(curve.tag, s.s), 1e-6);
  EXPECT_EQ(codes_of(s.s), codes);
}

TEST_F(FitTest, TheRefinedFitMovesBreaksWhereTheFirstCurveStrays) {
  // A long straight run into a tight turn: the first interpolation swings
  // far off the straight spans next to the turn.
  SampleSpec spec;
  for (int i = 0; i <= 6; ++i) {
    spec.points.push_back({10.0 * i, 0, 0});
    spec.d1.push_back({1, 0, 0});
  }
  for (int i = 1; i <= 3; ++i) {
    const double a = kPi / 2 * i / 3;
    spec.points.push_back({60 + std::sin(a), 1 - std::cos(a), 0});
    spec.d1.push_back({std::cos(a), std::sin(a), 0});
  }
  for (int i = 1; i <= 6; ++i) {
    spec.points.push_back({61, 1 + 10.0 * i, 0});
    spec.d1.push_back({0, 1, 0});
  }
  SampleOwner s(make_sample(spec));
  const std::vector<int> codes = codes_of(s.s);
  tols[0] = 0.001;
  OPTCRV_ask_tols(5, tols);
  CurveEntity plain(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(s.s, tols, 3, &plain.tag);
  const double plain_error = polygon_error(plain.tag, s.s);
  ASSERT_GT(plain_error, 400 * tols[0]);

  EVM_TEST_set_logical_req(false, true);
  CurveEntity refined(tag_t{0});
  OPTCRV_curvsamp_fit_bcurve(s.s, tols, 103, &refined.tag);
  ASSERT_NE(refined.tag, 0u);
  EXPECT_NE(codes_of(s.s), codes);
  EXPECT_LT(polygon_error(refined.tag, s.s), plain_error);
  EXPECT_LT(largest_slot_distance(refined.tag, s.s), 2 * tols[4] + 1e-6);
}
