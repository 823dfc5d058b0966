// Samples from arrays, combined and reversed samples, inserted slots, breaks
// at points and artificial breaks.

#include <functional>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_assembly.h"
#include "reckon/entity.h"

using namespace sampletest;
using SampleAssembly = fixtures::MillimetrePart;

namespace {


template <class T>
T* pool_copy(std::initializer_list<T> values) {
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * values.size()));
  std::copy(values.begin(), values.end(), p);
  return p;
}

// Slots at (x, 0, 0) for the given xs, parameters x, codes 2 inside and 0
// at the ends (or as given), with unit tangents along x.
curvsamp_s* along_x(std::initializer_list<double> xs, std::vector<int> codes = {}, int extra = 0) {
  SampleSpec spec;
  for (double x : xs) {
    spec.points.push_back({x, 0, 0});
    spec.parms.push_back(x);
    spec.d1.push_back({1, 0, 0});
  }
  spec.codes = std::move(codes);
  spec.deriv_order = 2;
  spec.extra = extra;
  return make_sample(spec);
}


}  // namespace

TEST_F(SampleAssembly, SimpleSamplesFromArraysTakeOrCopyAndGetParametersAndCodes) {
  // Copied arrays stay the caller's.
  Point3* points = pool_copy<Point3>({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});
  OPTCRV_simple_curvsamp_s* simple = nullptr;
  OPTCRV_simple_curvsamp_from_arrays(0, 3, &points, nullptr, nullptr, &simple);
  ASSERT_NE(points, nullptr);
  EXPECT_NE(simple->points, points);
  EXPECT_EQ(simple->last, 2);
  EXPECT_EQ(simple->parms, nullptr);
  SampleOwner s;
  OPTCRV_curvsamp_from_simple(1, &simple, s.out());
  EXPECT_EQ(simple, nullptr);
  EXPECT_EQ(s->deriv_order, 0);
  EXPECT_EQ(s->side_level, 0);
  ASSERT_EQ(s->last, 2);
  EXPECT_DOUBLE_EQ(s->parms[1], 5.0);
  EXPECT_DOUBLE_EQ(s->parms[2], 17.0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0}));
  SM_free(points);

  // Taken arrays are nulled; codes given are kept.
  points = pool_copy<Point3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  double* parms = pool_copy<double>({0.0, 0.25, 1.0});
  int* codes = pool_copy<int>({1, 0, 1});
  OPTCRV_simple_curvsamp_from_arrays(1, 3, &points, &parms, &codes, &simple);
  EXPECT_TRUE(!points && !parms && !codes);
  SampleOwner kept;
  OPTCRV_curvsamp_from_simple(0, &simple, kept.out());
  ASSERT_NE(simple, nullptr);
  EXPECT_DOUBLE_EQ(kept->parms[1], 0.25);
  EXPECT_EQ(codes_of(kept.s), (std::vector<int>{1, 0, 1}));
  OPTCRV_simple_curvsamp_free(&simple);

  // A closed polygon of more than three points is regular at both ends; a
  // closed triangle of three slots is not taken as closed.
  for (int n : {4, 3}) {
    std::vector<Point3> ring = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    if (n == 3) ring = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    Point3* p = ring.data();
    OPTCRV_simple_curvsamp_from_arrays(0, n, &p, nullptr, nullptr, &simple);
    SampleOwner closed;
    OPTCRV_curvsamp_from_simple(1, &simple, closed.out());
    EXPECT_EQ(closed->breaks[0], n == 4 ? 2 : 0) << n;
    EXPECT_EQ(closed->breaks[n - 1], n == 4 ? 2 : 0) << n;
  }

  expect_raise("The input xyz_pts_ptr is NULL.",
               [&] { OPTCRV_simple_curvsamp_from_arrays(0, 3, nullptr, nullptr, nullptr, &simple); });
  OPTCRV_simple_curvsamp_s* none = nullptr;
  curvsamp_s* nothing = nullptr;
  expect_raise("The input structure is NULL.", [&] { OPTCRV_curvsamp_from_simple(0, &none, &nothing); });
}

TEST_F(SampleAssembly, CombiningJoinsComponentsEndToStart) {
  // One component comes back as it is, re-parametrised when asked.
  curvsamp_s* one[1] = {along_x({0, 2, 5})};
  one[0]->parms[1] = 1.0;
  SampleOwner single;
  const double gap = 0.01;
  OPTCRV_curvsamp_combine(1, one, nullptr, 1, &gap, single.out());
  EXPECT_EQ(one[0], nullptr);
  EXPECT_DOUBLE_EQ(single->parms[1], 2.0);

  // Three components; the middle one shorter than the join distance only
  // moves the junction slot, which becomes a corner; the corner junction
  // with the last keeps both coincident slots.
  curvsamp_s* parts[3] = {along_x({0, 1, 2}), along_x({2, 2.001}), along_x({2.001, 3, 4})};
  SampleOwner joined;
  OPTCRV_curvsamp_combine_components(3, parts, nullptr, 0, &gap, joined.out());
  EXPECT_TRUE(!parts[0] && !parts[1] && !parts[2]);
  ASSERT_EQ(joined->last, 5);
  const double xs[6] = {0, 1, 2.001, 2.001, 3, 4};
  for (int i = 0; i <= 5; ++i) EXPECT_NEAR(joined->points[i].x, xs[i], 1e-12) << i;
  EXPECT_EQ(codes_of(joined.s), (std::vector<int>{0, 2, 0, 0, 2, 0}));

  // Junction codes come from the code list when given.
  curvsamp_s* pair[2] = {along_x({0, 1, 2}), along_x({2, 3, 4})};
  const int soft[1] = {1};
  SampleOwner coded;
  OPTCRV_curvsamp_combine(2, pair, soft, 0, &gap, coded.out());
  ASSERT_EQ(coded->last, 4);
  EXPECT_EQ(coded->breaks[2], 1);

  SampleOwner none;
  expect_raise("The number of discrete components is less than one.",
               [&] { OPTCRV_curvsamp_combine(0, pair, nullptr, 0, &gap, none.out()); });
  curvsamp_s* holes[2] = {along_x({0, 1}), nullptr};
  expect_raise("One of the input discrete components is NULL.",
               [&] { OPTCRV_curvsamp_combine(2, holes, nullptr, 0, &gap, none.out()); });
  OPTCRV_curvsamp_free(holes[0], 0);
}

TEST_F(SampleAssembly, ReversingMirrorsParametersOrFollowsTheCurve) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}};
  spec.parms = {0, 2, 5};
  spec.codes = {0, 1, 2};
  spec.d1 = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  for (int i = 0; i < 3; ++i) s->side_info_1[i] = s->side_info_2[i] = Vector3{0, 0, 1};
  ASSERT_EQ(OPTCRV_curvsamp_reverse(0, s.s, 2), 0);
  const double parms[3] = {0, 3, 5};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s->parms[i], parms[i]) << i;
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{2, 1, 0}));
  EXPECT_VEC_NEAR(s->points[0], (Point3{5, 0, 0}), 1e-9);
  const double d1[3] = {-1, 0, -1};
  EXPECT_VEC_NEAR(&s->d1[0].x, d1, 1e-9);
  EXPECT_EQ(s->side_info_1[0].z, 1.0);
  EXPECT_EQ(s->side_info_2[0].z, -1.0);

  // Along the curve entity (running the new way): the ends take its range,
  // inner slots the found parameters and the curve's tangents.
  CurveEntity ahead(line_curve({0, 0, 0}, {5, 0, 0}));
  s->geom->curve_tag = ahead.tag;
  ASSERT_EQ(OPTCRV_curvsamp_reverse(1, s.s, 0), 0);
  s->geom->curve_tag = 0;
  EXPECT_VEC_NEAR(s->points[0], (Point3{0, 0, 0}), 1e-9);
  CurveOwner record(evcrvu(ahead.tag));
  double lim[2];
  evcrvp(record.get(), lim);
  EXPECT_DOUBLE_EQ(s->parms[0], lim[0]);
  EXPECT_DOUBLE_EQ(s->parms[2], lim[1]);
  EXPECT_NEAR(s->parms[1], lim[0] + 0.4 * (lim[1] - lim[0]), 1e-9);
  EXPECT_GT(s->d1[1].x, 0.0);
  EXPECT_NEAR(s->d1[1].y, 0.0, 1e-12);

  SampleOwner lone(make_sample({{1, 2, 3}}));
  EXPECT_EQ(OPTCRV_curvsamp_reverse(0, lone.s, 0), 0);
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_curvsamp_reverse(0, nullptr, 0), 1);
  EXPECT_TRUE(logged_since(mark, "The input discretization is not there."));
}

TEST_F(SampleAssembly, InsertingASlotOfAnotherSample) {
  SampleOwner to(along_x({0, 1, 2}));
  SampleOwner from(along_x({7, 8}));
  OPTCRV_curvsamp_insert_slot(0, 1, from.s, 3, to.s);  // last + 1 appends
  ASSERT_EQ(to->last, 3);
  EXPECT_EQ(to->points[3].x, 8.0);
  OPTCRV_curvsamp_insert_slot(1, 0, from.s, 1, to.s);
  ASSERT_EQ(to->last, 4);
  const double xs[5] = {0, 7, 1, 2, 8};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(to->points[i].x, xs[i]) << i;
  EXPECT_DOUBLE_EQ(to->parms[2], 13.0);  // re-parametrised by chord length

  expect_raise("The original and the insert structure are identical.",
               [&] { OPTCRV_curvsamp_insert_slot(0, 0, to.s, 0, to.s); });
  expect_raise("The original slot index is out of limits.",
               [&] { OPTCRV_curvsamp_insert_slot(0, 2, from.s, 0, to.s); });
  expect_raise("The inserted slot index is out of limits.",
               [&] { OPTCRV_curvsamp_insert_slot(0, 0, from.s, 6, to.s); });
}

TEST_F(SampleAssembly, InsertingCurvePointsAtParameters) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  double lim[2];
  evcrvp(line.get(), lim);
  ASSERT_DOUBLE_EQ(lim[0], 0.0);
  ASSERT_DOUBLE_EQ(lim[1], 1.0);  // x = 10 t
  struct Case {
    double t;
    std::vector<int> codes;
    int status, slot;
  } cases[] = {
      {4.0, {0, 2, 2, 0}, 1, 2},   // far from both slots: a new slot
      {2.0, {0, 2, 2, 0}, -1, 1},  // on an interior slot: overwritten
      {2.0, {0, 0, 2, 0}, 0, 1},   // on a corner: kept
      {0.0, {0, 2, 2, 0}, 0, 0},   // before the first parameter: the end slot
      {12.0, {0, 2, 2, 0}, 0, 3},  // after the last
  };
  for (const Case& c : cases) {
    SampleOwner s(along_x({0, 2, 6, 10}, c.codes));
    for (int i = 0; i <= 3; ++i) s->parms[i] /= 10;
    s->points[1].y = 0.001;  // moved back onto the curve when overwritten
    int status, slot;
    OPTCRV_curvsamp_insert_by_parm(line.get(), c.t / 10, 0.01, s.s, &status, &slot);
    EXPECT_EQ(status, c.status) << c.t;
    EXPECT_EQ(slot, c.slot) << c.t;
    EXPECT_EQ(s->last, c.status == 1 ? 4 : 3) << c.t;
    if (c.status == 1) {
      EXPECT_VEC_NEAR(s->points[2], (Point3{4, 0, 0}), 1e-9);
      EXPECT_EQ(s->breaks[2], 2);
    }
    EXPECT_EQ(s->points[1].y, c.status == -1 ? 0.0 : 0.001) << c.t;
  }
}

TEST_F(SampleAssembly, PlacingEvaluatedPointsByPosition) {
  SampleOwner s(along_x({0, 2, 6, 10}, {0, 1, 2, 0}));
  evalcurv_s e{};
  e.t = 4.0;
  e.point[0] = 4.0;
  e.d1[0] = 1.0;
  int status, slot;
  OPTCRV_curvsamp_insert_eval_pt(&e, 1, nullptr, 1, nullptr, 0.01, s.s, &status, &slot);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 1, 1, 2, 0}));
  // On slot 1 (code 1): a code of 2 is above it and changes nothing; 0 overwrites.
  e.point[0] = 2.0;
  e.t = 2.5;
  OPTCRV_curvsamp_insert_eval_pt(&e, 2, nullptr, 1, nullptr, 0.01, s.s, &status, &slot);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slot, 1);
  OPTCRV_curvsamp_insert_eval_pt(&e, 0, nullptr, 1, nullptr, 0.01, s.s, &status, &slot);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(s->breaks[1], 0);
  EXPECT_EQ(s->parms[1], 2.5);
  // An end slot is never overwritten.
  e.point[0] = 10.0;
  OPTCRV_curvsamp_insert_eval_pt(&e, 0, nullptr, 1, nullptr, 0.01, s.s, &status, &slot);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slot, 4);
}

TEST_F(SampleAssembly, WritingTheClosestCurvePointIntoItsSlot) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  CurveOwner record(evcrvu(line.tag));
  double lim[2];
  evcrvp(record.get(), lim);
  auto parm = [&](double x) { return lim[0] + x / 10 * (lim[1] - lim[0]); };
  SampleSpec spec;
  for (double x : {0.0, 2.0, 6.0, 10.0}) {
    spec.points.push_back({x, 0, 0});
    spec.parms.push_back(parm(x) + 1e-3);  // written back exactly
    spec.d1.push_back({0, 1, 0});
  }
  spec.codes = {0, 2, 1, 0};
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  const double extra[6] = {0, 0, 1, 0, 1, 0};
  // By closest point, onto slot 2 with the smaller of the two codes.
  double p[3] = {6.0, 3.0, 0}, t = 0;
  int on_slot, slot, placed;
  ASSERT_EQ(OPTCRV_curvsamp_insert_eval_at_closest_slot(line.tag, 1, extra, 2, 0, 0.01, p, &t, s.s, &on_slot, &slot,
                                                        &placed),
            0);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(on_slot, 1);
  EXPECT_EQ(placed, 1);
  EXPECT_NEAR(p[1], 0.0, 1e-9);
  EXPECT_NEAR(t, parm(6), 1e-9);
  EXPECT_EQ(s->parms[2], t);
  EXPECT_EQ(s->breaks[2], 1);
  EXPECT_GT(s->d1[2].x, 0.0);
  EXPECT_NEAR(s->d1[2].y, 0.0, 1e-12);
  EXPECT_EQ(s->side_info_2[2].y, 1.0);
  // At a parameter on slot 1 (code 2): min code 3 refuses the write.
  t = parm(2);
  ASSERT_EQ(OPTCRV_curvsamp_insert_eval_at_closest_slot(line.tag, 3, nullptr, 2, 1, 0.01, p, &t, s.s, &on_slot, &slot,
                                                        &placed),
            0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(placed, 0);
  EXPECT_NEAR(p[0], 2.0, 1e-9);
  EXPECT_EQ(s->d1[1].y, 1.0);
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_curvsamp_insert_eval_at_closest_slot(0, 0, nullptr, 2, 0, 0.01, p, &t, s.s, &on_slot, &slot, &placed),
            1);
  EXPECT_GT(ERROR_ask_log_count(), mark);
}

TEST_F(SampleAssembly, BreaksAtPointsLowerSlotsOrInsertNewOnes) {
  SampleOwner s(along_x({0, 1, 2, 3, 4, 5}));
  const Point3 at[3] = {
      {2.00005, 0, 0},  // on slot 2
      {3.4, 0, 0},      // between 3 and 4: inserted
      {0.5, 0, 0},      // in the first span: skipped
  };
  int at_slots = -1;
  ASSERT_EQ(OPTCRV_curvsamp_insert_breaks_at_3d_pts(1e-4, 3, at, 1, s.s, &at_slots), 0);
  EXPECT_EQ(at_slots, 1);
  ASSERT_EQ(s->last, 6);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 1, 2, 1, 2, 0}));
  EXPECT_NEAR(s->points[4].x, 3.4, 1e-12);
  EXPECT_NEAR(s->parms[4], 3.4, 1e-12);
  EXPECT_NEAR(s->d1[4].x, 1.0, 1e-9);  // slope of the parabola through slots 2, 3 and the point
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_curvsamp_insert_breaks_at_3d_pts(1e-4, 1, at, 1, nullptr, &at_slots), 1);
  EXPECT_TRUE(logged_since(mark, "Invalid input."));
}

TEST_F(SampleAssembly, ArtificialBreaksSpreadAlongTheSample) {
  struct Case {
    int gap, slots;
    std::vector<int> marked;
  } cases[] = {
      {4, 11, {3, 6, 8}},  // the last stretch is halved
      {4, 3 + 1, {}},      // gap beyond the sample
      {3, 7, {2, 4}},      // ends exactly: 2 + 2 = 4, then 4 + 2 = 6
      {1, 5, {1, 2, 3}},   // at least 2
  };
  for (const Case& c : cases) {
    SampleSpec spec;
    for (int i = 0; i < c.slots; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
    spec.codes.assign(c.slots, 1);  // cleared first
    SampleOwner s(make_sample(spec));
    OPTCRV_curvsamp_insert_artificial_breaks(c.gap, 0, s.s);
    std::vector<int> marked;
    for (int i = 1; i + 1 < c.slots; ++i)
      if (s->breaks[i] == 0) marked.push_back(i);
    if (c.gap <= c.slots - 1) {
      EXPECT_EQ(marked, c.marked) << c.gap << " " << c.slots;
    } else {
      EXPECT_EQ(codes_of(s.s), std::vector<int>(c.slots, 1));
    }
  }

  // Between existing breaks only: 0 .. 6 and 6 .. 12, gaps 2 to 3.
  SampleSpec spec;
  for (int i = 0; i <= 12; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
  spec.codes.assign(13, 2);
  spec.codes[0] = spec.codes[12] = 0;
  spec.codes[6] = 1;
  SampleOwner s(make_sample(spec));
  ASSERT_EQ(OPTCRV_curvsamp_insert_artificial_breaks_3(2, 3, 0, s.s), 0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0, 2, 0, 2, 1, 2, 0, 2, 0, 2, 0}));
  const int range[2] = {6, 12};
  OPTCRV_curvsamp_insert_artificial_breaks_2(0, range, 5, 2, 1, s.s);  // max raised to the min of 5
  EXPECT_EQ(s->breaks[9], 1);
  expect_raise("Invalid input.", [] { OPTCRV_curvsamp_insert_artificial_breaks(4, 0, nullptr); });
  expect_raise("Invalid input.", [&] { OPTCRV_curvsamp_insert_artificial_breaks_2(1, range, 2, 4, 0, nullptr); });
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_curvsamp_insert_artificial_breaks_3(2, 4, 0, nullptr), 1);
  EXPECT_TRUE(logged_since(mark, "Invalid input."));
}
