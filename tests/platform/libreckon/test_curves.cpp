#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/foot_search.h"
#include "reckon/pps.h"
#include "reckon/spine_limits.h"

namespace {

using CurvePtr = std::unique_ptr<OZ_CURVE_struct_s, void (*)(OZ_CURVE_struct_s*)>;
CurvePtr own(OZ_CURVE_struct_s* c) { return CurvePtr(c, evcrvf); }

OZ_CURVE_struct_s* point_record(const double* p) {
  auto* data = static_cast<double*>(SM_alloc(3 * sizeof(double)));
  for (int i = 0; i < 3; ++i) data[i] = p[i];
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_calloc(1, sizeof(OZ_CURVE_struct_s)));
  *c = OZ_CURVE_struct_s{data, OZ_CURVE_POINT, {0.0, 1.0}, 0};
  return c;
}

// An arc record as other code fills it: radius 2, a unit X axis and a Y axis
// that is neither unit nor square to it.
OZ_CURVE_struct_s* loose_arc_record(const double* centre) {
  auto* data = static_cast<EVC_arc_s*>(SM_alloc(sizeof(EVC_arc_s)));
  *data = EVC_arc_s{0.0, kPi, {centre[0], centre[1], centre[2]}, 2.0, {1, 0, 0}, {0.5, 0.5, 0}};
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_calloc(1, sizeof(OZ_CURVE_struct_s)));
  *c = OZ_CURVE_struct_s{data, OZ_CURVE_ARC, {0.0, kPi}, 0};
  return c;
}

struct CurveCase {
  const char* name;
  std::function<OZ_CURVE_struct_s*()> make;
  int shape;
  double t;
  double p[3], d1[3], d2[3];
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

const double O[3] = {1, 2, 3}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Y3[3] = {0, 3, 0};

std::vector<CurveCase> curve_cases() {
  const double c = std::cos(0.7), s = std::sin(0.7), ch = std::cosh(0.5), sh = std::sinh(0.5);
  return {
      {"line", [] { const double e[3] = {3, 2, 7}; return EVC_create_line(O, e); }, EVC_TYPE_LINE, 0.25,
       {1.5, 2, 4}, {2, 0, 4}, {0, 0, 0}},
      // Axes scaled by any length are read by direction only.
      {"arc", [] { return EVC_create_arc(O, X, Y3, 2.0, 0.0, kPi); }, EVC_TYPE_ARC, 0.7,
       {1 + 2 * c, 2 + 2 * s, 3}, {-2 * s, 2 * c, 0}, {-2 * c, -2 * s, 0}},
      {"loose_arc", [] { return loose_arc_record(O); }, EVC_TYPE_ARC, 0.7,
       {1 + 2 * c, 2 + 2 * s, 3}, {-2 * s, 2 * c, 0}, {-2 * c, -2 * s, 0}},
      {"ellipse", [] { return EVC_create_conic(EVC_CONIC_ELLIPSE, O, X, Y, 3, 1, 0, 2 * kPi); }, EVC_TYPE_ELLIPSE, 0.7,
       {1 + 3 * c, 2 + s, 3}, {-3 * s, c, 0}, {-3 * c, -s, 0}},
      {"parabola", [] { return EVC_create_conic(EVC_CONIC_PARABOLA, O, X, Y, 0.5, 0, -2, 2); }, EVC_TYPE_PARABOLA,
       1.5,
       {1 + 1.125, 3.5, 3}, {1.5, 1, 0}, {1, 0, 0}},
      {"hyperbola", [] { return EVC_create_conic(EVC_CONIC_HYPERBOLA, O, X, Y, 2, 1, -1, 1); }, EVC_TYPE_HYPERBOLA,
       0.5,
       {1 + 2 * ch, 2 + sh, 3}, {2 * sh, ch, 0}, {2 * ch, sh, 0}},
      // A point record as library code builds it: three doubles, kind 2.
      {"point", [] { return point_record(O); }, EVC_TYPE_POINT, 0.4, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
  };
}

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, PointAndDerivativesMatchClosedForm) {
  const CurveCase& k = GetParam();
  CurvePtr c = own(k.make());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(EVC_ask_curve_type(c.get()), k.shape);
  double e[12];
  ASSERT_EQ(evcrve(c.get(), 3, k.t, e), 0);
  EXPECT_VEC_NEAR(e, k.p, 1e-14) << "point";
  EXPECT_VEC_NEAR(e + 3, k.d1, 1e-14) << "first derivative";
  EXPECT_VEC_NEAR(e + 6, k.d2, 1e-14) << "second derivative";
  // The third derivative agrees with a central difference of the second.
  const double h = 1e-5;
  double a[9], b[9];
  ASSERT_EQ(evcrve(c.get(), 2, k.t + h, a), 0);
  ASSERT_EQ(evcrve(c.get(), 2, k.t - h, b), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[9 + i], (a[6 + i] - b[6 + i]) / (2 * h), 1e-8);
  // Order 0 writes the point only.
  double p[6] = {0, 0, 0, 42, 42, 42};
  ASSERT_EQ(evcrve(c.get(), 0, k.t, p), 0);
  EXPECT_EQ(p[3], 42);
}

INSTANTIATE_TEST_SUITE_P(Types, CurveEvaluation, ::testing::ValuesIn(curve_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveRecords, LimitsPeriodicityAndRejectedInput) {
  CurvePtr arc = own(EVC_create_arc(O, X, Y, 1.0, 0.5, 2.0));
  double lim[2];
  ASSERT_EQ(evcrvp(arc.get(), lim), 0);
  EXPECT_EQ(lim[0], 0.5);
  EXPECT_EQ(lim[1], 2.0);
  EXPECT_EQ(arc->range[1], 1.5);  // start and length
  EXPECT_FALSE(EVC_is_curve_periodic(arc.get()));
  CurvePtr circle = own(EVC_create_arc(O, X, Y, 1.0, 0.0, 2 * kPi));
  EXPECT_TRUE(EVC_is_curve_periodic(circle.get()));
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(EVC_create_line(O, O), nullptr);
  EXPECT_EQ(EVC_create_arc(O, X, X, 1.0, 0, 1), nullptr);
  EXPECT_EQ(EVC_create_arc(O, X, Y, 0.0, 0, 1), nullptr);
  EXPECT_EQ(EVC_create_arc(O, zero, Y, 1.0, 0, 1), nullptr);
  EXPECT_EQ(EVC_create_conic(7, O, X, Y, 1, 1, 0, 1), nullptr);
  EXPECT_EQ(EVC_create_conic(EVC_CONIC_ELLIPSE, O, X, Y, 1, 0, 0, 1), nullptr);
  double e[12];
  EXPECT_EQ(evcrve(nullptr, 0, 0, e), 1);
  EXPECT_EQ(evcrve(arc.get(), 4, 0, e), 1);
  OZ_CURVE_struct_s bad = *arc;
  bad.type = 77;
  EXPECT_EQ(evcrve(&bad, 0, 0, e), 1);
  EXPECT_EQ(EVC_ask_curve_type(&bad), 0);
  evcrvf(nullptr);
}

// Records, their copies, moved copies and B-curve forms each go with one
// free, and nothing freed is not a block.
TEST(CurveRecords, EachGoesWithItsFree) {
  const int blocks = SM_ask_block_count(), bad = SM_ask_bad_free_count();
  for (const CurveCase& c : curve_cases()) {
    SCOPED_TRACE(c.name);
    OZ_CURVE_struct_s* record = c.make();
    ASSERT_NE(record, nullptr);
    OZ_CURVE_struct_s* copy = ev_copy_curve(record);
    ASSERT_NE(copy, nullptr);
    evcrvf(record);  // the copy keeps its own data
    double p[3];
    ASSERT_EQ(evcrve(copy, 0, c.t, p), 0);
    EXPECT_VEC_NEAR(p, c.p, 1e-12);
    const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, t[3] = {1, 1, 1};
    if (OZ_CURVE_struct_s* moved = evcrvx(copy, m, t)) evcrvf(moved);
    int error = 0;
    if (BCURVE_DATA* b = em0960(copy, 1, &error)) ev0952(b);
    evcrvf(copy);
  }
  EXPECT_EQ(SM_ask_block_count(), blocks);
  EXPECT_EQ(SM_ask_bad_free_count(), bad);
}

// A copy's record and its own data block can lie next to each other, just
// where a record made in one block keeps its data: both blocks still go.
// (Blocks are taken until the allocator puts one there; a sanitizer's
// allocator never does, and then the last pair is used.)
TEST(CurveRecords, CopiedDataBesideItsRecordIsFreed) {
  constexpr size_t kBeside = (sizeof(OZ_CURVE_struct_s) + 15) / 16 * 16;
  CurvePtr arc = own(EVC_create_arc(O, X, Y, 1.0, 0.0, 1.0));
  ASSERT_NE(arc, nullptr);
  const int blocks = SM_ask_block_count();
  std::vector<void*> spare;
  OZ_CURVE_struct_s* record = nullptr;
  void* data = nullptr;
  for (int attempt = 0; attempt < 64; ++attempt) {
    if (record) spare.push_back(record), spare.push_back(data);
    record = static_cast<OZ_CURVE_struct_s*>(SM_alloc(sizeof(OZ_CURVE_struct_s)));
    data = SM_alloc(sizeof(EVC_arc_s));
    if (data == reinterpret_cast<unsigned char*>(record) + kBeside) break;
  }
  std::memcpy(data, arc->data, sizeof(EVC_arc_s));
  *record = *arc;
  record->data = data;
  double p[3];
  EXPECT_EQ(evcrve(record, 0, 0.5, p), 0);
  evcrvf(record);
  for (void* b : spare) SM_free(b);
  EXPECT_EQ(SM_ask_block_count(), blocks);
}

void straight(void*, const double* t, void*, int, double point[3], double derivative[3]) {
  const double p[3] = {*t, 2 * *t, 0}, d[3] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) point[i] = p[i], derivative[i] = d[i];
}

// A pool mark frees callback curves without the evaluator knowing: neither
// the addresses their blocks had nor blocks made there later are taken for
// callback curves, round after round; curves made since are, and evaluate.
TEST(CallbackCurves, BlocksFreedByAMarkAndReallocatedAreNotTakenForThem) {
  const int blocks = SM_ask_block_count(), bad = SM_ask_bad_free_count();
  const auto is_callback = [](void* data) {
    OZ_CURVE_struct_s r{data, OZ_CURVE_ISO, {0.0, 1.0}, 0};
    return EVC_is_callback_curve(&r);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int mark = SM_set_mark();
    std::vector<void*> freed;
    for (int i = 0; i < 100; ++i) {
      OZ_CURVE_struct_s* c = EVC_create_callback_curve(nullptr, straight, 0, 1, 0);
      ASSERT_TRUE(EVC_is_callback_curve(c));
      freed.push_back(c->data);
    }
    SM_free_to_mark(mark);
    for (void* inner : freed) EXPECT_FALSE(is_callback(inner));
    // Blocks of the inner block's size, wherever the pool puts them.
    std::vector<void*> later;
    for (int i = 0; i < 100; ++i) {
      later.push_back(SM_alloc(sizeof(EVC_callback_curve_s)));
      EXPECT_FALSE(is_callback(later.back()));
    }
    for (void* l : later) SM_free(l);
  }
  OZ_CURVE_struct_s* c = EVC_create_callback_curve(nullptr, straight, 0, 1, 0);
  EXPECT_TRUE(EVC_is_callback_curve(c));
  double p[3];
  ASSERT_EQ(evcrve(c, 0, 0.5, p), 0);
  const double want[3] = {0.5, 1, 0};
  EXPECT_VEC_NEAR(p, want, 1e-15);
  evcrvf(c);
  EXPECT_EQ(SM_ask_block_count(), blocks);
  EXPECT_EQ(SM_ask_bad_free_count(), bad);
}

TEST(CurveRecords, ConicKindStoredAsIntegerIsRead) {
  CurvePtr c = own(EVC_create_conic(EVC_CONIC_HYPERBOLA, O, X, Y, 2, 1, -1, 1));
  auto* k = static_cast<EVC_conic_s*>(c->data);
  const int32_t kind = EVC_CONIC_HYPERBOLA;
  std::memset(&k->kind, 0, sizeof(k->kind));
  std::memcpy(&k->kind, &kind, sizeof(kind));
  EXPECT_EQ(EVC_ask_curve_type(c.get()), EVC_TYPE_HYPERBOLA);
}

TEST(CurveRecords, ShapeClassesStayWithinTheCallersNumbering) {
  // Every record kind the evaluator makes answers a class from 1 to 8; the
  // free-form kinds share the two top classes.
  struct Case {
    const char* what;
    int type;
    int shape;
  };
  const Case cases[] = {
      {"point", OZ_CURVE_POINT, 1}, {"line", OZ_CURVE_LINE, 2},     {"line, second kind", OZ_CURVE_LINE_2, 2},
      {"arc", OZ_CURVE_ARC, 3},     {"B-curve", OZ_CURVE_BCURVE, 7}, {"isoparametric", OZ_CURVE_ISO, 7},
      {"kernel", OZ_CURVE_KERNEL, 8},
  };
  double block[16] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OZ_CURVE_struct_s r{block, c.type, {0.0, 1.0}, 0};
    EXPECT_EQ(EVC_ask_curve_type(&r), c.shape);
    EXPECT_GE(EVC_ask_curve_type(&r), 1);
    EXPECT_LE(EVC_ask_curve_type(&r), 8);
  }
}

TEST(ArcRecord, DirectEvaluation) {
  EVC_arc_s arc = {0, kPi, {0, 0, 0}, 2, {2, 0, 0}, {0, 2, 0}};
  double p[3], d[3];
  ev0500(&arc, kPi / 2, p, d);
  const double wp[3] = {0, 2, 0}, wd[3] = {-2, 0, 0};
  EXPECT_VEC_NEAR(p, wp, 1e-15);
  EXPECT_VEC_NEAR(d, wd, 1e-15);
  ev0500(&arc, 0, p, nullptr);
  EXPECT_DOUBLE_EQ(p[0], 2);
}

TEST(ArcLength, ClosedFormsAndReversedRange) {
  CurvePtr line = own(EVC_create_line(X, Y));
  CurvePtr arc = own(EVC_create_arc(O, X, Y, 3.0, 0.0, kPi));
  CurvePtr para = own(EVC_create_conic(EVC_CONIC_PARABOLA, O, X, Y, 0.25, 0, 0, 1));  // x = t^2
  struct Case {
    const OZ_CURVE_struct_s* c;
    double a, b, want;
  };
  const double para_len = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;  // y = t, x = t^2
  const std::vector<Case> cases = {
      {line.get(), 0, 1, std::sqrt(2.0)}, {arc.get(), 0.5, 2.0, 4.5},  {arc.get(), 2.0, 0.5, 4.5},
      {para.get(), 0, 1, para_len},       {arc.get(), 1.0, 1.0, 0.0},
  };
  for (const Case& k : cases) {
    double len = -1;
    const double r[2] = {k.a, k.b};
    ASSERT_EQ(ev_crv_length(k.c, r, &len), 0);
    EXPECT_NEAR(len, k.want, 1e-12 * (1 + k.want));
  }
  double len;
  const double r[2] = {0, 1};
  EXPECT_EQ(ev_crv_length(nullptr, r, &len), 1);
}

TEST(ClosestPoint, InteriorEndAndAcrossSpans) {
  CurvePtr arc = own(EVC_create_arc(O, X, Y, 2.0, 0.0, kPi));
  CurvePtr line = own(EVC_create_line(O, X));
  CurvePtr ellipse = own(EVC_create_conic(EVC_CONIC_ELLIPSE, O, X, Y, 3, 1, 0, 2 * kPi));
  struct Case {
    const OZ_CURVE_struct_s* c;
    double p[3];
    double t;
  };
  const std::vector<Case> cases = {
      {arc.get(), {1 + 5 * std::cos(1.0), 2 + 5 * std::sin(1.0), 9}, 1.0},
      {arc.get(), {1, 2, 0}, 0.0},     // the centre: every point is as near; the first one wins
      {arc.get(), {1, -5, 3}, kPi},    // below the arc: nearest is an end (tie broken by order)
      {line.get(), {1, -2, -3}, 1.0},  // beyond the end of the line: clamped
      {line.get(), {2, 1, 1.5}, 0.5},  // (1,2,3) to (1,0,0): foot in the middle
      {ellipse.get(), {1, 2 + 3, 3}, kPi / 2},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    double t = -1, q[3];
    ASSERT_EQ(EVC_ask_closest_point(cases[i].c, cases[i].p, 1, &t, q), 0);
    double e[3];
    evcrve(cases[i].c, 0, cases[i].t, e);
    const double dq = std::hypot(q[0] - cases[i].p[0], q[1] - cases[i].p[1], q[2] - cases[i].p[2]);
    const double de = std::hypot(e[0] - cases[i].p[0], e[1] - cases[i].p[1], e[2] - cases[i].p[2]);
    EXPECT_NEAR(dq, de, 1e-10) << i;
    if (i != 1 && i != 2) {
      EXPECT_NEAR(t, cases[i].t, 1e-7) << i;
    }
  }
}

TEST(FootSearch, SettlesOnTheFootNearItsStartOnEitherSide) {
  // Inside a circle of radius 5 the point has two feet: the nearest at 0
  // and the farthest at pi. The search finds the one its start leads to.
  const double centre[3] = {0, 0, 0}, p[3] = {1, 0, 0};
  CurvePtr circle = own(EVC_create_arc(centre, X, Y, 5.0, 0.0, 2 * kPi));
  struct Case {
    double start, t;
  };
  for (const Case& c : {Case{0.2, 0.0}, Case{kPi - 0.2, kPi}, Case{kPi, kPi}}) {
    double t = -1, foot[3];
    int status = 0;
    ASSERT_EQ(em015a(circle.get(), p, c.start, &t, foot, nullptr, &status), 0);
    EXPECT_EQ(status, 1) << c.start;
    EXPECT_NEAR(t, c.t, 1e-9) << c.start;
    const double expected[3] = {5 * std::cos(c.t), 5 * std::sin(c.t), 0};
    EXPECT_VEC_NEAR(foot, expected, 1e-9);
  }
}

// B-curves along the segment from (1, 2, 3) to (4, -2, 3): some whose point
// moves linearly with the parameter (a segment on an offset domain, an even
// cubic, equal weights, a quadratic with its poles at its Greville points)
// and some whose poles lie on the line unevenly (the point moves along it
// at a varying speed). The feet and plane cuts are the nearest point of the
// curve and the crossing whatever the parameterisation.
TEST(FootSearch, FeetAndCutsOfCurvesAlongALine) {
  const double a[3] = {1, 2, 3}, ab[3] = {3, -4, 0};
  auto along = [&](std::initializer_list<double> fractions, double w = 1.0) {
    std::vector<double> poles;
    for (double f : fractions) {
      for (int c = 0; c < 3; ++c) poles.push_back(w * (a[c] + f * ab[c]));
      poles.push_back(w);
    }
    auto* p = static_cast<double*>(SM_alloc(poles.size() * sizeof(double)));
    std::copy(poles.begin(), poles.end(), p);
    return p;
  };
  struct Case {
    const char* name;
    BCURVE_DATA* data;
  };
  const Case cases[] = {
      {"segment", BCEV_from_nurb(2, 2, sm_array({2, 2, 5, 5}), along({0, 1}))},
      {"even cubic", BCEV_from_nurb(4, 4, sm_array({0, 0, 0, 0, 1, 1, 1, 1}), along({0, 1.0 / 3, 2.0 / 3, 1}))},
      {"equal weights", BCEV_from_nurb(4, 4, sm_array({0, 0, 0, 0, 1, 1, 1, 1}), along({0, 1.0 / 3, 2.0 / 3, 1}, 2.0))},
      {"greville quadratic", BCEV_from_nurb(3, 4, sm_array({0, 0, 0, 1, 3, 3, 3}), along({0, 1.0 / 6, 2.0 / 3, 1}))},
      {"uneven cubic", BCEV_from_nurb(4, 4, sm_array({0, 0, 0, 0, 1, 1, 1, 1}), along({0, 0.1, 0.9, 1}))},
      {"uneven quadratic", BCEV_from_nurb(3, 4, sm_array({0, 0, 0, 1, 3, 3, 3}), along({0, 0.5, 0.6, 1}))},
  };
  // Points whose feet are at a fifth, in the middle, at nine tenths and
  // beyond either end of the segment.
  struct Point {
    double at;     // fraction along the segment of the point's projection
    double off;    // distance from the line, across it in z
  };
  const Point points[] = {{0.2, 1.5}, {0.5, 0.0}, {0.9, -2.0}, {-0.4, 1.0}, {1.3, 0.5}};
  for (const Case& c : cases) {
    ASSERT_NE(c.data, nullptr) << c.name;
    CurvePtr curve = own(ev09p1(c.data));
    for (const Point& pt : points) {
      const double f = std::clamp(pt.at, 0.0, 1.0);
      const double p[3] = {a[0] + pt.at * ab[0], a[1] + pt.at * ab[1], a[2] + pt.off};
      const double foot[3] = {a[0] + f * ab[0], a[1] + f * ab[1], a[2]};
      double r[7];
      ASSERT_EQ(em015c(curve.get(), p, r), 0) << c.name;
      EXPECT_VEC_NEAR(r + 1, foot, 1e-9) << c.name << " at " << pt.at;
      double e[6];
      ASSERT_EQ(evcrve(curve.get(), 1, r[0], e), 0);
      EXPECT_VEC_NEAR(e, r + 1, 1e-12) << c.name;
      EXPECT_VEC_NEAR(e + 3, r + 4, 1e-12) << c.name;
    }
    // The plane through the point at 0.7 of the segment normal to it, and
    // one tilted about z: the cut lies there, after a start before it and
    // not after a start past it.
    for (const double tilt : {0.0, 0.6}) {
      const double n[3] = {(0.6 + tilt * 0.8) / std::hypot(1.0, tilt), (-0.8 + tilt * 0.6) / std::hypot(1.0, tilt), 0};
      const double x[3] = {a[0] + 0.7 * ab[0], a[1] + 0.7 * ab[1], a[2]};
      const double plane[4] = {n[0], n[1], n[2], n[0] * x[0] + n[1] * x[1] + n[2] * x[2]};
      double limits[2], cut[4];
      ASSERT_EQ(evcrvp(curve.get(), limits), 0);
      ASSERT_EQ(em7011(curve.get(), plane, limits[0], cut), 0) << c.name;
      EXPECT_VEC_NEAR(cut + 1, x, 1e-9) << c.name << " tilt " << tilt;
      double e[3];
      ASSERT_EQ(evcrve(curve.get(), 0, cut[0], e), 0);
      EXPECT_VEC_NEAR(e, x, 1e-9) << c.name;
      EXPECT_EQ(em7011(curve.get(), plane, 0.5 * (cut[0] + limits[1]), cut), 2) << c.name;
    }
  }
}

TEST(PointArrays, PolylineEvaluationAndItsBreaks) {
  // A run along x that kinks at point 2 into a 45-degree line.
  const double pts[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 1, 0, 4, 2, 0};
  const double params[5] = {0, 1, 2, 3, 4};
  const int codes[5] = {0, 2, 0, 2, 0};
  struct Case {
    const int* codes;
    int side;
    double t;
    double p[3], d1[3];
  };
  const Case cases[] = {
      {codes, -1, 2.0, {2, 0, 0}, {1, 0, 0}},    // the piece before the break
      {codes, 1, 2.0, {2, 0, 0}, {1, 1, 0}},     // the piece after it
      {codes, 1, 3.5, {3.5, 1.5, 0}, {1, 1, 0}},
      {codes, 1, 0.5, {0.5, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    EVM_curv_eval_data_s r;
    ASSERT_EQ(PPS_eval_ptarray(5, pts, params, c.codes, 0, 2, c.side, c.t, &r), 0);
    EXPECT_EQ(r.t, c.t);
    EXPECT_VEC_NEAR(r.point, c.p, 1e-12) << "point";
    EXPECT_VEC_NEAR(r.d1, c.d1, 1e-12) << "tangent";
  }
  // Without breaks the parabola of the three nearest points: y = x^2.
  const double sq[12] = {0, 0, 0, 1, 1, 0, 2, 4, 0, 3, 9, 0};
  EVM_curv_eval_data_s r;
  // Chord-length parameters without params: point 1 lies at sqrt(2).
  ASSERT_EQ(PPS_eval_ptarray(4, sq, nullptr, nullptr, 0, 2, 1, std::sqrt(2.0), &r), 0);
  const double one[3] = {1, 1, 0};
  EXPECT_VEC_NEAR(r.point, one, 1e-12) << "chord-length parameter";
  ASSERT_EQ(PPS_eval_ptarray(4, sq, params, nullptr, 0, 2, 1, 1.5, &r), 0);
  const double p[3] = {1.5, 2.25, 0}, d1[3] = {1, 3, 0}, d2[3] = {0, 2, 0};
  EXPECT_VEC_NEAR(r.point, p, 1e-12) << "parabola";
  EXPECT_VEC_NEAR(r.d1, d1, 1e-12) << "parabola tangent";
  EXPECT_VEC_NEAR(r.d2, d2, 1e-12) << "parabola second";
  const double back[4] = {0, 2, 1, 3};
  EXPECT_EQ(PPS_eval_ptarray(4, sq, back, nullptr, 0, 2, 1, 1.5, &r), 1);
  EXPECT_EQ(PPS_eval_ptarray(1, sq, nullptr, nullptr, 0, 2, 1, 1.5, &r), 1);
}

TEST(PointArrays, VectorFieldsTurnOrBlend) {
  const double v[6] = {1, 0, 0, 0, 2, 0}, params[2] = {0, 1};
  double value[3], d[3];
  ASSERT_EQ(PPS_eval_discrete_vector_field(2, v, params, 0, 0.5, value, d), 0);
  const double lin[3] = {0.5, 1, 0}, dlin[3] = {-1, 2, 0};
  EXPECT_VEC_NEAR(value, lin, 1e-12) << "linear";
  EXPECT_VEC_NEAR(d, dlin, 1e-12) << "linear rate";
  // Great circle: a quarter turn while the length grows from 1 to 2.
  ASSERT_EQ(PPS_eval_discrete_vector_field(2, v, params, 1, 0.5, value, d), 0);
  const double h = std::sqrt(0.5);
  const double turned[3] = {1.5 * h, 1.5 * h, 0};
  const double rate[3] = {h - 1.5 * kPi / 2 * h, h + 1.5 * kPi / 2 * h, 0};
  EXPECT_VEC_NEAR(value, turned, 1e-12) << "turned";
  EXPECT_VEC_NEAR(d, rate, 1e-9) << "turn rate";
  const double same[2] = {1, 1};
  EXPECT_EQ(PPS_eval_discrete_vector_field(2, v, same, 0, 0.5, value, d), 1);
}

TEST(CurveBoxes, ExtremesBetweenSamplesOfCirclesAndLines) {
  const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CurvePtr circle = own(EVC_create_arc(o, x, y, 5.0, 0.3, 0.3 + 2 * kPi));
  int count = -1;
  double box[12], extents[3];
  ASSERT_EQ(BoxCurve(circle.get(), nullptr, &count, box, extents), 0);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(extents[0], 5.0, 1e-6);
  EXPECT_NEAR(extents[1], 5.0, 1e-6);
  EXPECT_NEAR(extents[2], 0.0, 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(box[k], o[k], 1e-6) << k;
  // Over a range of half the circle: the upper half, 10 wide and 5 high.
  double lim[2];
  ASSERT_EQ(evcrvp(circle.get(), lim), 0);
  const double per_radian = (lim[1] - lim[0]) / (2 * kPi);  // angles 0 to pi
  const double upper[2] = {lim[0] - 0.3 * per_radian, lim[0] + (kPi - 0.3) * per_radian};
  ASSERT_EQ(BoxCurve(circle.get(), upper, &count, box, extents), 0);
  EXPECT_NEAR(extents[0], 5.0, 1e-6);
  EXPECT_NEAR(extents[1], 2.5, 1e-6);
  const double e[3] = {4.0, 0.0, 0.0}, f[3] = {0.0, 4.0, 0.0};
  CurvePtr line = own(EVC_create_line(e, f));
  ASSERT_EQ(BoxCurve(line.get(), nullptr, &count, box, extents), 0);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(extents[0], std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(box[0], 2.0, 1e-12);
  EXPECT_EQ(BoxCurve(nullptr, nullptr, &count, box, extents), 1);
  EXPECT_EQ(count, 0);
}

}  // namespace

TEST(ArcLengthRepar, ParameterAtArcLengthRoundTrips) {
  // A helix-like B-curve would do; an ellipse arc has a non-uniform speed.
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  OZ_CURVE_struct_s* e = EVC_create_conic(EVC_CONIC_ELLIPSE, c, x, y, 4.0, 1.0, 0.2, 2.9);
  ASSERT_NE(e, nullptr);
  EV_arclrepar_s r{};
  ASSERT_EQ(ev_fill_arclrepar(e, e->range[0], e->range[1], &r), 0);
  double whole = 0.0;
  const double lim[2] = {0.2, 2.9};
  ASSERT_EQ(ev_crv_length(e, lim, &whole), 0);
  EXPECT_NEAR(r.total, whole, 1e-10 * whole);
  for (double f : {0.0, 0.1, 0.37, 0.5, 0.93, 1.0}) {
    double t = -1;
    ASSERT_EQ(ev_cv_par_by_arcl(e, &r, f * r.total, &t), 0) << f;
    const double part[2] = {0.2, t};
    double len = 0.0;
    ASSERT_EQ(ev_crv_length(e, part, &len), 0);
    EXPECT_NEAR(len, f * r.total, 1e-9 * r.total) << f;
  }
  double t = 0;
  EXPECT_EQ(ev_cv_par_by_arcl(e, &r, -0.01, &t), 1);
  EXPECT_EQ(ev_cv_par_by_arcl(e, &r, r.total * 1.01, &t), 1);
  SM_free(r.params);
  SM_free(r.lengths);
  EXPECT_EQ(ev_fill_arclrepar(e, 1.0, 0.0, &r), 1);
  EXPECT_EQ(r.params, nullptr);
  evcrvf(e);
}

// Rows of points at equal arc length: each point lies at its share of the
// length (measured from the start by the adaptive rule), on an ellipse arc
// and on a wavy B-curve of uneven knots, for rows of a few points per table
// step and of many (the searches of a row go on from the point before).
TEST(ArcLengthRepar, RowsAtEqualArcLength) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  std::vector<double> poles;
  for (int i = 0; i < 9; ++i) {
    const double p[4] = {10.0 * i, i % 2 ? 6.0 : -3.0, i % 3 ? 1.0 : 0.0, 1.0};
    poles.insert(poles.end(), p, p + 4);
  }
  auto* owned = static_cast<double*>(SM_alloc(poles.size() * sizeof(double)));
  std::copy(poles.begin(), poles.end(), owned);
  OZ_CURVE_struct_s* curves[2] = {
      EVC_create_conic(EVC_CONIC_ELLIPSE, c, x, y, 4.0, 1.0, 0.2, 2.9),
      ev09p1(BCEV_from_nurb(4, 9, sm_array({0, 0, 0, 0, 0.05, 0.1, 0.4, 0.45, 0.9, 1, 1, 1, 1}), owned))};
  for (OZ_CURVE_struct_s* curve : curves) {
    ASSERT_NE(curve, nullptr);
    double lim[2];
    ASSERT_EQ(evcrvp(curve, lim), 0);
    EV_arclrepar_s r{};
    ASSERT_EQ(ev_fill_arclrepar(curve, lim[0], lim[1] - lim[0], &r), 0);
    for (int k : {2, 7, 400}) {
      SCOPED_TRACE(k);
      std::vector<double> row(3 * static_cast<size_t>(k));
      ASSERT_EQ(eval_by_arcl(curve, &r, k, row.data()), 0);
      for (int j = 0; j < k; ++j) {
        double t = 0, p[3];
        ASSERT_EQ(EVC_ask_closest_point(curve, &row[3 * j], 0, &t, p), 0);
        EXPECT_LT(std::hypot(p[0] - row[3 * j], p[1] - row[3 * j + 1], p[2] - row[3 * j + 2]), 1e-9);
        const double part[2] = {lim[0], t};
        double len = 0.0;
        ASSERT_EQ(ev_crv_length(curve, part, &len), 0);
        EXPECT_NEAR(len, r.total * j / (k - 1), 1e-11 * r.total) << j;
      }
    }
    SM_free(r.params);
    SM_free(r.lengths);
    evcrvf(curve);
  }
}

// The curve-record owner frees the record with its data at scope exit and
// keeps a released one.
TEST(CurveRecordOwner, FreesTheRecordAndItsData) {
  const int blocks = SM_ask_block_count();
  OZ_CURVE_struct_s* kept = nullptr;
  {
    const double e[3] = {1, 0, 0};
    Vorn::CurveRecord line(EVC_create_line(O, e));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type, OZ_CURVE_LINE);
    Vorn::CurveRecord other(EVC_create_arc(O, X, Y, 1.0, 0.0, 1.0));
    kept = other.release();
    line.reset(EVC_create_line(e, O));
  }
  ASSERT_NE(kept, nullptr);
  evcrvf(kept);
  EXPECT_EQ(SM_ask_block_count(), blocks);
}
