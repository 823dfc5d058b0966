// Joining chains of curves: the result codes, the senses and joint states of
// the chain record, the joint parameters, the join of every chain a set of
// curves forms, and kernel failures inside the joins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "fixtures/curve_sample_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"

using sampletest::CurveEntity;
using sampletest::Point3;

namespace {

const double kTols[2] = {0.01, 0.5};

class CrvJoin : public fixtures::MillimetrePart {
 protected:
  tag_t Line(const Point3& a, const Point3& b) {
    const double ends[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // A free B-curve entity of the record, deleted at tear-down.
  tag_t Spline(OZ_CURVE_struct_s* record) {
    CurveEntity e(record);
    EXPECT_NE(e.tag, 0u);
    return m_splines.emplace_back(std::exchange(e.tag, 0u));
  }
  // A curve entity of the part the test made, deleted at tear-down.
  static tag_t Keep(tag_t curve) {
    if (curve) UPDATE_log_entity_to_delete(curve);
    return curve;
  }
  void TearDown() override {
    for (tag_t& t : m_splines) EVM_free_wb_curve(&t);
    fixtures::MillimetrePart::TearDown();
  }

 private:
  std::vector<tag_t> m_splines;
};

struct Ends {
  Point3 start, end;
  double length;
};

Ends ends_of(tag_t curve) {
  Ends e{};
  Vorn::CurveRecord c(evcrvu(curve));
  if (!c) {
    ADD_FAILURE() << "no curve " << curve;
    return e;
  }
  double lim[2];
  EXPECT_EQ(evcrvp(c.get(), lim), 0);
  EXPECT_EQ(evcrve(c.get(), 0, lim[0], &e.start.x), 0);
  EXPECT_EQ(evcrve(c.get(), 0, lim[1], &e.end.x), 0);
  EXPECT_EQ(ev_crv_length(c.get(), lim, &e.length), 0);
  return e;
}

double dist(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The chain record of the tags, freed at scope exit.
struct Chain {
  JOIN_CURVES_HEADER* header = static_cast<JOIN_CURVES_HEADER*>(SM_calloc(1, sizeof(JOIN_CURVES_HEADER)));
  int status = -7;
  Chain(const std::vector<tag_t>& tags, const double* tols = kTols) {
    CRV_JOIN_allocate(static_cast<int>(tags.size()), tols, tags.data(), header, &status);
  }
  ~Chain() { CRV_JOIN_free(header); }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  int sense(int i) const { return header->entries[i]->sense; }
  int joint(int i) const { return header->entries[i]->joint_status; }
};

}  // namespace

// Every result code of the join, for each join type: the joined curve runs
// from the chain's first free end to its last and keeps the chain's length.
TEST_F(CrvJoin, ResultCodesOfEveryType) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  const tag_t up = Line({10, 0, 0}, {10, 10, 0});
  const tag_t ahead = Line({10, 0, 0}, {20, 0, 0});
  const tag_t back = Line({20, 0, 0}, {10, 0, 0});
  const tag_t apart = Line({10.02, 0, 0}, {20, 0, 0});
  // The middle curve meets both neighbours at its start.
  const tag_t left = Line({-10, 0, 0}, {0, 0, 0}), stem = Line({0, 0, 0}, {0, 10, 0});
  const tag_t right = Line({0, 0, 0}, {10, 0, 0});
  struct Case {
    const char* name;
    std::vector<tag_t> tags;
    int code, not_smooth;
    Point3 start, end;
    double length;
  } cases[] = {
      {"corner", {a, up}, 0, 1, {0, 0, 0}, {10, 10, 0}, 20},
      {"collinear", {a, ahead}, 0, 0, {0, 0, 0}, {20, 0, 0}, 20},
      {"second reversed", {a, back}, 0, 0, {0, 0, 0}, {20, 0, 0}, 20},
      {"first reversed", {back, a}, 0, 0, {20, 0, 0}, {0, 0, 0}, 20},
      {"gap of twice the tolerance", {a, apart}, 5, 0, {}, {}, 0},
      {"inconsistent sense", {left, stem, right}, 3, 0, {}, {}, 0},
      {"no curves", {}, 4, 0, {}, {}, 0},
  };
  for (int type = 1; type <= 3; ++type) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.name << ", type " << type);
      tag_t curve = 77;
      int not_smooth = -1;
      const int code = CRV_JOIN_create_joined_curve(static_cast<int>(k.tags.size()), k.tags.data(), type, kTols,
                                                    &curve, &not_smooth);
      EXPECT_EQ(code, k.code);
      EXPECT_EQ(not_smooth, k.not_smooth);
      if (k.code != 0) {
        EXPECT_EQ(curve, 0u);
        continue;
      }
      ASSERT_NE(Keep(curve), 0u);
      const Ends e = ends_of(curve);
      EXPECT_LT(dist(e.start, k.start), 1e-9);
      EXPECT_LT(dist(e.end, k.end), 1e-9);
      EXPECT_NEAR(e.length, k.length, 1e-6);
    }
  }
}

// A type other than 1, 2 or 3 is refused before anything is loaded: a dead
// tag does not turn it into a load failure.
TEST_F(CrvJoin, UnknownTypeLoadsNothing) {
  const tag_t dead[2] = {0, 987654};
  for (int type : {0, 4, -1}) {
    tag_t curve = 5;
    int not_smooth = 1;
    EXPECT_EQ(CRV_JOIN_create_joined_curve(2, dead, type, kTols, &curve, &not_smooth), 9);
    EXPECT_EQ(curve, 0u);
    EXPECT_EQ(not_smooth, 0);
  }
  EXPECT_EQ(CRV_JOIN_create_joined_curve(2, dead, 1, kTols, nullptr, nullptr), 2) << "no place for the curve";
}

// A curve that is only a point fails the curve check when there is more than
// one curve; a curve that cannot be loaded is a load failure.
TEST_F(CrvJoin, CurveCheckAndLoadFailures) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  const tag_t point = Spline(sampletest::bcurve_knots(2, {{10, 0, 0}, {10, 0, 0}}, {0, 0, 1, 1}));
  tag_t curve = 0;
  const tag_t with_point[2] = {a, point};
  EXPECT_EQ(CRV_JOIN_create_joined_curve(2, with_point, 1, kTols, &curve, nullptr), 1);
  EXPECT_EQ(curve, 0u);
  const tag_t with_dead[2] = {a, 987654};
  EXPECT_EQ(CRV_JOIN_create_joined_curve(2, with_dead, 2, kTols, &curve, nullptr), 2);
  EXPECT_EQ(CRV_JOIN_create_joined_curve(1, &point, 2, kTols, &curve, nullptr), 10)
      << "one curve is not checked";
}

// One curve goes to the routine alone: a polyline spline is rebuilt as a
// cubic by type 1 and has a tangent break (not smooth); type 2 makes nothing
// of a curve that already is a spline.
TEST_F(CrvJoin, SingleCurve) {
  const tag_t polyline = Spline(sampletest::bcurve_knots(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {0, 0, 1, 2, 2}));
  tag_t curve = 0;
  int not_smooth = -1;
  ASSERT_EQ(CRV_JOIN_create_joined_curve(1, &polyline, 1, kTols, &curve, &not_smooth), 0);
  Keep(curve);
  EXPECT_EQ(not_smooth, 1);
  const Ends e = ends_of(curve);
  EXPECT_NEAR(e.length, 20.0, 1e-6);
  EXPECT_EQ(CRV_JOIN_create_joined_curve(1, &polyline, 2, kTols, &curve, &not_smooth), 10);
  EXPECT_EQ(curve, 0u);
  const tag_t line = Line({0, 0, 0}, {5, 0, 0});
  ASSERT_EQ(CRV_JOIN_create_joined_curve(1, &line, 3, kTols, &curve, &not_smooth), 0);
  Keep(curve);
  EXPECT_EQ(not_smooth, 0);
  EXPECT_NEAR(ends_of(curve).length, 5.0, 1e-9);
}

// The chain record: senses from the nearest pair of ends, joint states from
// the gap and the angle, the largest order, the joint points.
TEST_F(CrvJoin, ChainRecord) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  const tag_t back = Line({20, 0, 0}, {10, 0, 0});
  const tag_t bent = Line({20, 0, 0}, {30, 0.1, 0});  // 0.57 degrees off the x axis
  {
    Chain chain({a, back, bent});
    ASSERT_EQ(chain.status, 0);
    EXPECT_EQ(chain.header->n_curves, 3);
    EXPECT_EQ(chain.header->max_order, 4);
    EXPECT_EQ(chain.header->n_points, 4);
    EXPECT_EQ(chain.sense(0), 1);
    EXPECT_EQ(chain.sense(1), -1);
    EXPECT_EQ(chain.sense(2), 1);
    EXPECT_EQ(chain.joint(0), 1);
    EXPECT_EQ(chain.joint(1), 0) << "a corner above half a degree";
    EXPECT_EQ(chain.joint(2), -1) << "the last curve has no joint";
    EXPECT_DOUBLE_EQ(chain.header->points[2][0], 20.0);
    EXPECT_DOUBLE_EQ(chain.header->points[3][0], 20.0);
    const double wide[2] = {0.01, 1.0};
    Chain smooth({a, back, bent}, wide);
    EXPECT_EQ(smooth.joint(1), 1);
  }
  // A quintic spline raises the largest order.
  const tag_t quintic =
      Spline(sampletest::bcurve(6, {{10, 0, 0}, {12, 1, 0}, {14, 0, 0}, {16, 1, 0}, {18, 0, 0}, {20, 1, 0}}));
  Chain chain({a, quintic});
  ASSERT_EQ(chain.status, 0);
  EXPECT_EQ(chain.header->max_order, 6);
  EXPECT_EQ(chain.header->entries[1]->spline_count, 0);
  Chain none({});
  EXPECT_EQ(none.status, 4);
  CRV_JOIN_free(nullptr);
}

// Start points nearer than the natural pair: from curve-fit version 75 the
// natural order wins while it lies within the tolerance.
TEST_F(CrvJoin, NaturalOrderFromVersion75) {
  const tag_t a = Line({0, 0, 0}, {0.4, 0, 0});
  const tag_t b = Line({0.15, 0.3, 0}, {0.15, 10, 0});
  const double tols[2] = {0.5, 0.5};
  const int kept = BSRF_crvfit_qur_vers();
  struct Case {
    int version, first_sense;
  } cases[] = {{74, -1}, {75, 1}, {90, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    BSRF_crvfit_version(k.version);
    Chain chain({a, b}, tols);
    EXPECT_EQ(chain.status, 0);
    EXPECT_EQ(chain.sense(0), k.first_sense);
    EXPECT_EQ(chain.sense(1), 1);
  }
  BSRF_crvfit_version(kept);
  // The version raise of the v17 variant is put back after the call.
  BSRF_crvfit_version(1);
  tag_t curve = 0;
  const tag_t pair[2] = {a, b};
  EXPECT_EQ(CRV_JOIN_cre_v17_joined_cv(2, pair, 7, tols, &curve, nullptr), 9);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), 1);
  BSRF_crvfit_version(kept);
}

// The data form: the joint parameters are knots of the joined curve where it
// passes through the joints; the flags carry the corner.
TEST_F(CrvJoin, JoinedDataWithJointParameters) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  const tag_t up = Line({10, 0, 0}, {10, 10, 0});
  const tag_t top = Line({0, 10, 0}, {10, 10, 0});  // reversed in the chain
  const tag_t chain[3] = {a, up, top};
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    double* params = nullptr;
    int flags = -1, code = -1;
    BCURVE_DATA* data = CRV_JOIN_create_joined_curve_1(3, chain, type, kTols, &params, &flags, &code);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(flags, 1);
    ASSERT_NE(params, nullptr);
    const Point3 joints[2] = {{10, 0, 0}, {10, 10, 0}};
    for (int k = 0; k < 2; ++k) {
      Point3 at{};
      ASSERT_EQ(BCEV_evaluate(data, 0, params[k], &at.x), 0);
      EXPECT_LT(dist(at, joints[k]), 1e-6) << "joint " << k;
      bool is_knot = false;
      for (int i = 0; i < data->num_poles + data->order; ++i) is_knot |= data->knots[i] == params[k];
      EXPECT_TRUE(is_knot);
    }
    SM_free(params);
    ev0952(data);
  }
  const tag_t apart = Line({10.02, 0, 0}, {20, 0, 0});
  const tag_t gap[2] = {a, apart};
  double* params = reinterpret_cast<double*>(8);
  int flags = -1, code = -1;
  EXPECT_EQ(CRV_JOIN_create_joined_curve_1(2, gap, 2, kTols, &params, &flags, &code), nullptr);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(params, nullptr);
  EXPECT_EQ(CRV_JOIN_create_joined_curve_1(2, gap, 4, kTols, &params, &flags, &code), nullptr);
  EXPECT_EQ(code, 9);
}

// Every chain of a set joined: an open chain of two lines in any order and a
// lone line (copied, since a join makes nothing of it); no curves, no chain.
TEST_F(CrvJoin, AutoJoinChains) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  const tag_t far = Line({0, 50, 0}, {10, 50, 0});
  const tag_t b = Line({10, 0, 0}, {10, 10, 0});
  const tag_t tags[3] = {a, far, b};
  int count = -1;
  tag_t* curves = nullptr;
  ASSERT_EQ(CRV_JOIN_auto_join_curves(3, tags, 2, kTols, &count, &curves), 0);
  ASSERT_EQ(count, 2);
  std::vector<double> lengths;
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(Keep(curves[i]), 0u);
    EXPECT_NE(curves[i], far) << "a copy, not the input";
    lengths.push_back(ends_of(curves[i]).length);
  }
  std::sort(lengths.begin(), lengths.end());
  EXPECT_NEAR(lengths[0], 10.0, 1e-9);
  EXPECT_NEAR(lengths[1], 20.0, 1e-9);
  SM_free(curves);
  EXPECT_EQ(CRV_JOIN_auto_v17_join_cvs(0, tags, 2, kTols, &count, &curves), 3);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(curves, nullptr);
}

// Each kernel call of a join fails in turn, for every join type on a chain
// whose arc type 1 must approximate: the join answers a code, makes no
// curve, and leaves no pool block, object or kernel entity behind.
TEST_F(CrvJoin, KernelFailuresLeaveNothing) {
  const tag_t line = Line({10, -5, 0}, {10, 0, 0});
  const tag_t arc = Spline(sampletest::arc_curve(10.0, 0.0, 1.5));
  const tag_t chain[2] = {line, arc};
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    tag_t curve = 0;
    const long calls = fixtures::count_kernel_calls([&] {
      ASSERT_EQ(CRV_JOIN_create_joined_curve(2, chain, type, kTols, &curve, nullptr), 0);
    });
    const double length = ends_of(curve).length;
    Keep(curve);
    UPDATE_do_delete_no_update();
    EXPECT_GT(calls, 0);
    fixtures::Holdings before{};
    int code = 0, failed = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { before = fixtures::holdings(); },
        [&] { code = CRV_JOIN_create_joined_curve(2, chain, type, kTols, &curve, nullptr); },
        [&](long) {
          if (code == 0) {
            // A call whose failure the join can do without: the curve is whole.
            EXPECT_NEAR(ends_of(curve).length, length, 1e-9);
            Keep(curve);  // the failed call was not needed
            UPDATE_do_delete_no_update();
          } else {
            ++failed;
            EXPECT_EQ(curve, 0u);
            EXPECT_TRUE(code == 1 || code == 2 || code == 6) << code;
          }
          const fixtures::Holdings after = fixtures::holdings();
          EXPECT_EQ(after.pool_blocks, before.pool_blocks);
          EXPECT_EQ(after.transient_objects, before.transient_objects);
          EXPECT_EQ(after.kernel_entities, before.kernel_entities);
          EXPECT_EQ(after.lists, before.lists);
        });
    EXPECT_GT(failed, 0) << "of " << calls;
  }
}

// In an inch part the tolerances and the joined curve are in inches: a gap
// of 0.005 in closes at 0.01 in, one of 0.02 in does not, for every type.
TEST_F(CrvJoin, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("inch join", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_inches), 0);
  auto line = [&](double x0, double x1, double y1) {
    const double ends[6] = {x0, 0, 0, x1, y1, 0};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(inch, ends, &t), 0);
    return t;
  };
  const tag_t a = line(0, 4, 0), near = line(4.005, 4.005, 3), far = line(4.02, 4.02, 3);
  const double tols[2] = {0.01, 0.5};
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    tag_t curve = 0;
    int not_smooth = 0;
    const tag_t joinable[2] = {a, near}, apart[2] = {a, far};
    ASSERT_EQ(CRV_JOIN_create_joined_curve(2, joinable, type, tols, &curve, &not_smooth), 0);
    EXPECT_EQ(not_smooth, 1);
    const Ends e = ends_of(Keep(curve));
    EXPECT_LT(dist(e.start, {0, 0, 0}), 1e-9);
    EXPECT_LT(dist(e.end, {4.005, 3, 0}), 1e-9);
    EXPECT_NEAR(e.length, 7.0025, 1e-5) << "the gap is closed at the middle of the joint";
    EXPECT_EQ(CRV_JOIN_create_joined_curve(2, apart, type, tols, &curve, nullptr), 5);
  }
  UPDATE_do_delete_no_update();
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_millimetres), 0);
}
