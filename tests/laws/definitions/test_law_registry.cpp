// The law registry: closed-form values and slopes of the simple laws, the
// id rules, law-curve copies, value boxes and the law-curve check.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/definitions/law_fixture.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"

namespace law_tests {
namespace {

struct Row {
  const char* name;
  int type;
  std::vector<double> values;
  double scale;
  double s;
  double value, slope;
};

double smooth(double s) { return 3 * s * s - 2 * s * s * s; }
// Cubic Hermite from 0 to 1 with end slopes a and b.
double hermite(double s, double a, double b) {
  const double u = 1 - s;
  return 3 * s * u * u * (a / 3) + 3 * s * s * u * (1 - b / 3) + s * s * s;
}
double hermite_slope(double s, double a, double b) {
  const double h = 1e-6;
  return (hermite(s + h, a, b) - hermite(s - h, a, b)) / (2 * h);
}

const Row kRows[] = {
    {"constant", 1, {7, 9}, 1.0, 0.3, 7, 0},
    {"constant scaled", 1, {7, 9}, 2.0, 0.9, 14, 0},
    {"linear start", 2, {2, 6}, 0.5, 0.0, 1, 2},
    {"linear middle", 2, {2, 6}, 0.5, 0.5, 2, 2},
    {"linear end", 2, {2, 6}, 0.5, 1.0, 3, 2},
    {"cubic quarter", 3, {0, 1}, 1.0, 0.25, smooth(0.25), 6 * 0.25 * 0.75},
    {"cubic middle", 3, {0, 1}, 1.0, 0.5, 0.5, 1.5},
    {"cubic end", 3, {0, 1}, 1.0, 1.0, 1.0, 0.0},
    {"end slopes", 13, {0, 1, 2, -1}, 1.0, 0.3, hermite(0.3, 2, -1), hermite_slope(0.3, 2, -1)},
    {"end slopes start", 13, {0, 1, 2, -1}, 1.0, 0.0, 0, 2},
    {"end slopes as cubic", 13, {0, 1, 0, 0}, 3.0, 0.7, 3 * smooth(0.7), 3 * 6 * 0.7 * 0.3},
    {"S shape centre", 12, {1, 5, 1.0, 0.5}, 1.0, 0.5, 3, NAN},
    {"S shape flat end", 12, {1, 5, 0.4, 0.3}, 1.0, 1.0, 5, 0},
    {"conic middle", 11, {1, 4, 2, 0.5}, 1.0, 0.5, 4, NAN},
    {"conic start", 11, {1, 4, 2, 0.5}, 1.0, 0.0, 1, NAN},
};

class LawTable : public LawPart, public ::testing::WithParamInterface<Row> {};

TEST_P(LawTable, ValueAndSlopeAgreeWithTheClosedForm) {
  const Row& r = GetParam();
  const int id = Register(r.type, r.values, r.scale);
  ASSERT_GT(id, 0);
  const ValueSlope got = Eval(id, r.s);
  EXPECT_NEAR(got.value, r.value, 1e-6);
  if (!std::isnan(r.slope)) {
    EXPECT_NEAR(got.slope, r.slope, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(SimpleLaws, LawTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

using LawRegistry = LawPart;

TEST_F(LawRegistry, ShapeNumbersOutsideTheirRangesAreClamped) {
  // Centre 0.05 acts as 0.1; shape factor 2 as 1.
  const int a = Register(12, {0, 1, 0.5, 0.05}), b = Register(12, {0, 1, 0.5, 0.1});
  const int c = Register(12, {0, 1, 2.0, 0.4}), d = Register(12, {0, 1, 1.0, 0.4});
  for (double s : {0.1, 0.35, 0.8}) {
    EXPECT_NEAR(Eval(a, s).value, Eval(b, s).value, 1e-9);
    EXPECT_NEAR(Eval(c, s).value, Eval(d, s).value, 1e-9);
  }
  // The conic's apex is pulled back inside the range, so the law stays a
  // function of s; the middle point at 0.9 is still passed near there.
  const int e = Register(11, {0, 10, 0, 0.9});
  ASSERT_GT(e, 0);
  double last = -1;
  for (double s = 0; s <= 1.0; s += 0.05) EXPECT_TRUE(std::isfinite(Eval(e, s).value));
  (void)last;
}

TEST_F(LawRegistry, IdsAreNeverHandedOutTwiceAndDeadIdsWriteNothing) {
  const int first = MODL_law_ask_id_count();
  const int a = Register(1, {1}), b = Register(1, {2}), c = Register(1, {3});
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  EXPECT_EQ(a, first + 1);
  MODL_law_id_free(b);
  EXPECT_EQ(MODL_law_id_type(b), -1);
  EXPECT_EQ(MODL_law_id_type(a), 1);
  EXPECT_NEAR(Eval(c, 0.5).value, 3, 1e-12);
  MODL_law_id_free(c);
  // A freed last id is not reused: a stale id can never evaluate another law.
  const int d = Register(2, {0, 10});
  EXPECT_EQ(d, c + 1);
  EXPECT_EQ(MODL_law_id_type(c), -1);
  for (int bad : {0, -1, MODL_law_ask_id_count() + 1, b, c}) {
    double out[2] = {-7, -7};
    const int logged = ERROR_ask_log_count();
    MODL_law_ev_e(bad, 1, 0.5, out);
    EXPECT_EQ(ERROR_ask_log_count(), logged + 1) << bad;  // reported, not raised
    MODL_law_ev_e(bad, 1, 0.5, out);
    EXPECT_EQ(ERROR_ask_log_count(), logged + (bad == b || bad == c ? 1 : 2)) << bad;  // a freed id once
    EXPECT_EQ(out[0], -7) << bad;
    EXPECT_EQ(out[1], -7) << bad;
    int status = 0;
    EXPECT_EQ(MODL_law_get_law_cv(bad, 0, nullptr, &status), nullptr);
    EXPECT_EQ(status, 1);
    double box[2] = {5, 5};
    int error = 0;
    MODL_law_f_val_box(bad, box, &error);
    EXPECT_EQ(error, 1);
  }
  EXPECT_EQ(MODL_law_id_type(0), 0);
  EXPECT_EQ(MODL_law_id_type(MODL_law_ask_id_count() + 1), 0);
  MODL_law_ev_f(0);
  EXPECT_EQ(MODL_law_id_type(d), -1);
  EXPECT_EQ(Register(1, {4}), d + 1);
}

TEST_F(LawRegistry, LawCurvesAndRunTimeRecordsRegisteredDirectly) {
  // A law curve from (0, 2) to (10, 6): offset 1 and scale 0.5 apply to y.
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1}, h[8] = {0, 2, 0, 1, 10, 6, 0, 1};
  std::copy(k, k + 4, knots);
  std::copy(h, h + 8, poles);
  OZ_CURVE_struct_s* curve = ev09p1(BCEV_from_nurb(2, 2, knots, poles));
  ASSERT_NE(curve, nullptr);
  const int id = MODL_law_ev_u(2, curve, 1.0, 0.5);
  evcrvf(curve);  // the registry keeps its own copy
  EXPECT_EQ(MODL_law_id_type(id), 2);
  const ValueSlope mid = Eval(id, 0.5);
  EXPECT_NEAR(mid.value, 0.5 * (4 - 1), 1e-9);
  EXPECT_NEAR(mid.slope, 0.5 * 4, 1e-9);
  // A run-time record of a simple type, registered by itself.
  const double v[4] = {0, 10, 0, 0};
  int error = -1;
  MODL_law_r_data* r = MODL_law_mk_smp_rd(3, nullptr, v, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, 3);
  const int cubic = MODL_law_rd_ini(r, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(Eval(cubic, 0.5).value, 5, 1e-9);
  MODL_law_rd_free(r);
  // Cancelling ends every registered law.
  MODL_law_cancel(0);
  EXPECT_EQ(MODL_law_id_type(id), -1);
  EXPECT_EQ(MODL_law_id_type(cubic), -1);
  // A law registered after a cancel is ended by the next one.
  const int later = Register(1, {4});
  EXPECT_EQ(MODL_law_id_type(later), 1);
  MODL_law_cancel(0);
  EXPECT_EQ(MODL_law_id_type(later), -1);
}

TEST_F(LawRegistry, LawCurveCopiesAndValueBoxes) {
  const int lin = Register(2, {2, 6}, 0.5);
  int status = -1;
  OZ_CURVE_struct_s* c = MODL_law_get_law_cv(lin, 1, nullptr, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(c, nullptr);
  const auto* bc = static_cast<const BCURVE_DATA*>(c->data);
  for (int i = 0; i < bc->num_poles; ++i) {
    const double* h = bc->poles + 4 * i;
    EXPECT_DOUBLE_EQ(h[0], h[1]);
    EXPECT_DOUBLE_EQ(h[2] / h[3], 0.5);
  }
  evcrvf(c);
  const int four = Register(1, {4}, 3.0);
  double box[2] = {0, 0};
  int error = -1;
  MODL_law_f_val_box(four, box, &error);
  EXPECT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(box[0], 4);
  EXPECT_DOUBLE_EQ(box[1], 4);
  MODL_law_f_val_box(lin, box, &error);
  EXPECT_NEAR(box[0], 2, 1e-12);
  EXPECT_NEAR(box[1], 6, 1e-12);
}

// B-curve of poles in z = 0, order and knots as given.
BCURVE_DATA* bcurve(int order, std::vector<double> knots, std::vector<std::array<double, 2>> pts) {
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * pts.size()));
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (size_t i = 0; i < pts.size(); ++i) {
    p[4 * i] = pts[i][0];
    p[4 * i + 1] = pts[i][1];
    p[4 * i + 2] = 0;
    p[4 * i + 3] = 1;
  }
  return BCEV_from_nurb(order, static_cast<int>(pts.size()), k, p);
}

TEST_F(LawRegistry, LawCurveCheckStatuses) {
  struct Case {
    const char* name;
    int order;
    std::vector<double> knots;
    std::vector<std::array<double, 2>> pts;
    double bound;
    int status;
  };
  const std::vector<Case> cases = {
      {"increasing", 2, {0, 0, 1, 1}, {{0, 1}, {3, 2}}, 0, 0},
      {"decreasing is reversed", 2, {0, 0, 1, 1}, {{3, 1}, {0, 2}}, 0, 1},
      {"vertical step of a polyline", 2, {0, 0, 0.5, 1, 1}, {{0, 1}, {1, 1}, {1, 3}}, 0, 4},
      {"vertical step of a cubic", 4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {1, 2}, {3, 3}}, 0, 2},
      {"coincident poles", 2, {0, 0, 0.5, 1, 1}, {{0, 1}, {1, 2}, {1, 2}}, 0, 3},
      {"x back and forth", 2, {0, 0, 0.5, 1, 1}, {{0, 1}, {2, 2}, {1, 3}}, 0, 4},
      {"values beyond the bound", 2, {0, 0, 1, 1}, {{0, 0}, {3, 10}}, 5, 5},
  };
  for (const Case& c : cases) {
    BCURVE_DATA* bc = bcurve(c.order, c.knots, c.pts);
    ASSERT_NE(bc, nullptr) << c.name;
    double bound = c.bound;
    int status = -1;
    EXPECT_EQ(MODL_law_ck_law_bc(bc, nullptr, &bound, &status), c.status) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    if (c.status == 1) {
      EXPECT_EQ(bc->poles[0], 0.0) << "reversed in place";
    }
    ev0952(bc);
  }
  // A type-7 law curve running with decreasing x is reversed and registered.
  MODL_law_r_data r{};
  r.type = 7;
  r.scale = 1.0;
  r.law_cv = ev09p1(bcurve(2, {0, 0, 1, 1}, {{3, 5}, {0, 1}}));
  int error = -1;
  const int id = MODL_law_rd_ini(&r, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(Eval(id, 0.0).value, 1, 1e-9);
  EXPECT_NEAR(Eval(id, 1.0).value, 5, 1e-9);
  evcrvf(r.law_cv);
  // Without a law curve a type-7 record is refused.
  r.law_cv = nullptr;
  EXPECT_EQ(MODL_law_rd_ini(&r, &error), 0);
  EXPECT_EQ(error, 6);
}

TEST_F(LawRegistry, BaseLineFrameOfALawCurve) {
  // Law curve along the base line from (10, 0, 0) in direction (0, 1, 0):
  // x becomes the distance along the line, y the distance from it.
  MODL_law_r_data r{};
  r.type = 7;
  r.scale = 1.0;
  r.base_kind = 1;
  const double b[3] = {10, 0, 0}, d[3] = {0, 2, 0};
  std::copy_n(b, 3, r.base_point);
  std::copy_n(d, 3, r.base_direction);
  r.law_cv = ev09p1(bcurve(2, {0, 0, 1, 1}, {{12, 0}, {13, 4}}));
  int error = -1;
  const int id = MODL_law_rd_ini(&r, &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(std::fabs(Eval(id, 0.0).value), 2, 1e-9);
  EXPECT_NEAR(std::fabs(Eval(id, 1.0).value), 3, 1e-9);
  // A curve on its base line gets a perpendicular frame and evaluates to 0.
  evcrvf(r.law_cv);
  r.law_cv = ev09p1(bcurve(2, {0, 0, 1, 1}, {{10, 1}, {10, 5}}));
  const int on = MODL_law_rd_ini(&r, &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(Eval(on, 0.5).value, 0, 1e-9);
  // A zero base direction cannot make a frame.
  r.base_direction[1] = 0;
  EXPECT_EQ(MODL_law_rd_ini(&r, &error), 0);
  EXPECT_EQ(error, 2);
  evcrvf(r.law_cv);
}

}  // namespace
}  // namespace law_tests
