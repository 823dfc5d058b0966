/*
 * Builds the inputs of the curve tests and checks their results. Samples all pass through
 * make_sample with a SampleSpec, which fills in whatever the caller left empty, while B-curve
 * records are made from poles with weight 1 and clamped or given knots. To measure against a curve
 * entity, its tag is turned back into a record, evaluated and freed again. Samples and records
 * returned here belong to the caller, but CurveEntity and joined free the records passed to them.
 */
#include "curve_samples/numerics_fixture.h"

#include "foundry/errors.h"
#include "foundry/memory.h"
#include <string>
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"

namespace numtest {

CurveEntity::CurveEntity(OZ_CURVE_struct_s* curve) {
  OZ_CURVE_struct_s* b = EVC_convert_to_bcurve(curve, 0, nullptr);
  // Without a converted record the tag stays 0, which curve_distance answers with 1e19.
  if (b) tag = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(b->data), 0);
  // The conversion result is a record of its own, so it is freed in addition to the input.
  evcrvf(b);
  evcrvf(curve);
}

CurveEntity::~CurveEntity() { EVM_free_wb_curve(&tag); }

double curve_distance(tag_t curve, const Point3& p) {
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  // A huge distance instead of 0 makes a missing curve fail the closeness checks.
  if (!c) return 1e19;
  double t = 0.0, q[3];
  const bool ok = EVC_ask_closest_point(c, &p.x, 0, &t, q) == 0;
  evcrvf(c);
  if (!ok) return 1e19;
  return std::sqrt((q[0] - p.x) * (q[0] - p.x) + (q[1] - p.y) * (q[1] - p.y) + (q[2] - p.z) * (q[2] - p.z));
}

double largest_slot_distance(tag_t curve, const curvsamp_s* s) {
  double worst = 0.0;
  for (int i = s->first; i <= s->last; ++i) worst = std::max(worst, curve_distance(curve, s->points[i]));
  return worst;
}

curvsamp_s* make_sample(const SampleSpec& spec) {
  const int n = static_cast<int>(spec.points.size());
  curvsamp_s* s = nullptr;
  // Given first derivatives need an array to hold them, so order 0 is raised to 1 when d1 is
  // filled.
  const int order = spec.d1.empty() ? spec.deriv_order : std::max(1, spec.deriv_order);
  OPTCRV_curvsamp_init(order, spec.side_level, &s);
  // Capacity includes the spare slots, but last is set from n alone, so they stay outside the used
  // range.
  OPTCRV_curvsamp_allo(n + spec.extra, order, spec.side_level, spec.side_vectors, s);
  double ccl = 0.0;
  for (int i = 0; i < n; ++i) {
    s->points[i] = spec.points[i];
    if (i > 0) {
      const Point3& a = spec.points[i - 1];
      const Point3& b = spec.points[i];
      ccl += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }
    // Chord lengths add up from 0: the unit square gets 0, 1, 2, 3, 4.
    s->parms[i] = spec.parms.empty() ? ccl : spec.parms[i];
    s->breaks[i] = spec.codes.empty() ? (i == 0 || i == n - 1 ? 0 : 2) : spec.codes[i];
    if (s->d1) s->d1[i] = spec.d1.empty() ? Vector3{} : spec.d1[i];
    if (s->d2) s->d2[i] = Vector3{};
  }
  s->last = n - 1;
  return s;
}

curvsamp_s* make_sample(std::initializer_list<Point3> points) {
  SampleSpec spec;
  spec.points = points;
  return make_sample(spec);
}

curvsamp_s* unit_square() { return make_sample({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}); }

curvsamp_s* polyline_sample(const std::vector<Point3>& points, const std::vector<int>& codes) {
  SampleSpec spec;
  spec.points = points;
  spec.codes = codes;
  const int n = static_cast<int>(points.size());
  // Matches the knots bcurve gives for order 2, i / (n - 2 + 1). At least two points are needed,
  // or the divisor is 0.
  for (int i = 0; i < n; ++i) spec.parms.push_back(static_cast<double>(i) / (n - 1));
  return make_sample(spec);
}

curvsamp_s* circle_sample(double radius, int n) {
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    // The remainder brings i = n back to angle 0, so the last point equals the first exactly,
    // without rounding from sin(2 pi). The parameter below still runs on to 2 pi.
    const double a = 2 * kPi * (i % n) / n;
    spec.points.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
    spec.parms.push_back(2 * kPi * i / n);
  }
  return make_sample(spec);
}

OZ_CURVE_struct_s* line_curve(const Point3& a, const Point3& b) { return EVC_create_line(&a.x, &b.x); }

OZ_CURVE_struct_s* arc_curve(double radius, double a0, double a1) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return EVC_create_arc(c, x, y, radius, a0, a1);
}

OZ_CURVE_struct_s* bcurve(int order, const std::vector<Point3>& poles, const std::vector<double>& interior) {
  const int n = static_cast<int>(poles.size());
  std::vector<double> knots(order, 0.0);
  if (interior.empty()) {
    // Order 3 with five poles gets 1/3 and 2/3 between the clamped ends, 3 + 2 + 3 = 8 knots,
    // which is poles plus order.
    for (int i = 1; i <= n - order; ++i) knots.push_back(static_cast<double>(i) / (n - order + 1));
  } else {
    // The caller must supply poles minus order values here, repeated ones counted, or the total is
    // wrong.
    knots.insert(knots.end(), interior.begin(), interior.end());
  }
  for (int i = 0; i < order; ++i) knots.push_back(1.0);
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  std::copy(knots.begin(), knots.end(), k);
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n; ++i) {
    p[4 * i] = poles[i].x;
    p[4 * i + 1] = poles[i].y;
    p[4 * i + 2] = poles[i].z;
    p[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* d = BCEV_from_nurb(order, n, k, p);
  EXPECT_NE(d, nullptr) << "knot count " << knots.size() << " for " << n << " poles of order " << order;
  return EVC_create_bcurve(d);
}

// Nothing is added to the knots, so they must include the repeated end values and number poles
// plus order.
OZ_CURVE_struct_s* bcurve_knots(int order, const std::vector<Point3>& poles, const std::vector<double>& knots) {
  const int n = static_cast<int>(poles.size());
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  std::copy(knots.begin(), knots.end(), k);
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n; ++i) {
    p[4 * i] = poles[i].x;
    p[4 * i + 1] = poles[i].y;
    p[4 * i + 2] = poles[i].z;
    p[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* d = BCEV_from_nurb(order, n, k, p);
  EXPECT_NE(d, nullptr);
  return EVC_create_bcurve(d);
}

// last is the index of a used slot, hence the + 1 for the end of the range.
std::vector<int> codes_of(const curvsamp_s* s) { return std::vector<int>(s->breaks + s->first, s->breaks + s->last + 1); }

void expect_raise(const char* text, const std::function<void()>& call) {
  try {
    call();
    // Reached only when the call returns normally. Exceptions of other types are not caught here
    // and fail the test themselves.
    ADD_FAILURE() << "expected: " << text;
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OPTCRV_ERR);
    EXPECT_EQ(e.askText(), text);
    // Ends the handling after the code and text have been read from the exception.
    e.endHandling();
  }
}

bool logged_since(int mark, const char* text) {
  // The mark is a log count taken earlier, so older lines with the same text do not match.
  for (int i = mark; i < ERROR_ask_log_count(); ++i)
    if (std::string(ERROR_ask_log_line(i)).find(text) != std::string::npos) return true;
  return false;
}

OZ_CURVE_struct_s* joined(std::initializer_list<OZ_CURVE_struct_s*> pieces) {
  std::vector<BCURVE_DATA*> data;
  for (OZ_CURVE_struct_s* c : pieces) {
    OZ_CURVE_struct_s* b = EVC_convert_to_bcurve(c, 0, nullptr);
    // The join works on copies, so each piece and its conversion can be freed inside the loop; the
    // copies go after the join.
    data.push_back(BCEV_copy(static_cast<const BCURVE_DATA*>(b->data)));
    evcrvf(b);
    evcrvf(c);
  }
  BCURVE_DATA* j = bc_jnt_bcs(static_cast<int>(data.size()), data.data(), 1, 0, 1e-9);
  for (BCURVE_DATA* d : data) ev0952(d);
  EXPECT_NE(j, nullptr);
  return EVC_create_bcurve(j);
}

OZ_CURVE_struct_s* line_then_arc(double len, double radius) {
  // With x along -y, angle 0 lies at the origin, and y along +x makes the arc leave in the line's
  // direction. For radius 2 it ends at (2, 2, 0).
  const double c[3] = {0, radius, 0}, x[3] = {0, -1, 0}, y[3] = {1, 0, 0};
  return joined({line_curve({-len, 0, 0}, {0, 0, 0}), EVC_create_arc(c, x, y, radius, 0, kPi / 2)});
}

OZ_CURVE_struct_s* s_curve() { return bcurve(4, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}); }

void expect_point(const Point3& got, const Point3& want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

void expect_vec(const double* got, const double* want, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

}  // namespace numtest
