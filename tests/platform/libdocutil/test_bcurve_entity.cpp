// Curve entities of B-curve data read back field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "docutil/bcurve_entity.h"
#include "docutil/bcurve_read.h"
#include "docutil/curve_entity.h"
#include "datum_fixtures.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "kernel_faults.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

struct DataFree {
  void operator()(BCURVE_DATA* d) const { ev0952(d); }
};
using Data = std::unique_ptr<BCURVE_DATA, DataFree>;

// B-curve of the given order on the control polygon of a square of side 20 mm
// about (5, 5, 3), its knot spans 1, 2, 1, 3 over and over, the second corner
// weighted 2 when rational: periodic with its first order - 1 poles repeated
// last, or open over the four poles.
Data SquareCurve(int order, bool periodic, bool rational) {
  const double corners[4][3] = {{-5, -5, 3}, {15, -5, 3}, {15, 15, 3}, {-5, 15, 3}};
  const double spans[4] = {1, 2, 1, 3};
  const int n = periodic ? 4 + order - 1 : 4;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  knots[0] = -2;
  for (int i = 1; i < n + order; ++i) knots[i] = knots[i - 1] + spans[i % 4];
  for (int i = 0; i < n; ++i) {
    const double w = rational && i % 4 == 1 ? 2.0 : 1.0;
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = w * corners[i % 4][k];
    poles[4 * i + 3] = w;
  }
  BCURVE_DATA* d = BCEV_from_nurb(order, n, knots, poles);
  if (d) d->periodic = periodic ? 1 : 0;
  return Data(d);
}

// The greatest distance between the two curves at samples of the first's range.
double Apart(const BCURVE_DATA* a, const BCURVE_DATA* b) {
  const double lo = a->knots[a->order - 1], hi = a->knots[a->num_poles];
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    const double t = lo + (hi - lo) * i / 40;
    double p[3], q[3];
    EXPECT_EQ(BCEV_evaluate(a, 0, t, p), 0);
    EXPECT_EQ(BCEV_evaluate(b, 0, t, q), 0);
    worst = std::fmax(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  }
  return worst;
}

class BcurveEntity : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }
  void TearDown() override {
    for (tag_t curve : made) {
      if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0)) {
        int kernel = static_cast<int>(e->kernelTag);
        VX_ENTITY_delete(1, &kernel);
      }
      UPDATE_log_entity_to_delete(curve);
    }
    fixtures::MillimetrePart::TearDown();
  }
  // A curve entity of the data, deleted with the test.
  tag_t Make(const BCURVE_DATA* data) {
    const tag_t curve = k0990c(data);
    if (curve) made.push_back(curve);
    return curve;
  }
  std::vector<tag_t> made;
};

// A periodic record makes a periodic curve entity, which reads back as the
// same periodic curve over the same range and makes the same entity again.
TEST_F(BcurveEntity, PeriodicRecordsReadBackPeriodic) {
  for (int order : {2, 3, 4}) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool periodic = kind < 2, rational = kind % 2 == 1;
      SCOPED_TRACE(testing::Message() << "order " << order << (periodic ? " periodic" : " open")
                                      << (rational ? " rational" : ""));
      const Data given = SquareCurve(order, periodic, rational);
      ASSERT_NE(given, nullptr);
      const tag_t curve = Make(given.get());
      ASSERT_NE(curve, 0u);
      int poles = 0, got_order = 0, flag = -1;
      ASSERT_EQ(es0911(curve, &poles, &got_order, &flag), 0);
      EXPECT_EQ(flag, periodic ? 1 : 0);
      EXPECT_EQ(got_order, order);
      const Data read(es0950(curve));
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->periodic, periodic ? 1 : 0);
      EXPECT_EQ(read->num_poles, poles);
      EXPECT_NEAR(read->knots[read->order - 1], given->knots[order - 1], 1e-12);
      EXPECT_NEAR(read->knots[read->num_poles], given->knots[given->num_poles], 1e-12);
      EXPECT_LT(Apart(given.get(), read.get()), 1e-9);
      const tag_t again = Make(read.get());
      ASSERT_NE(again, 0u);
      const Data reread(es0950(again));
      ASSERT_NE(reread, nullptr);
      EXPECT_EQ(reread->periodic, read->periodic);
      EXPECT_LT(Apart(given.get(), reread.get()), 1e-9);
    }
  }
}

// A kernel failure while a periodic entity is read gives no data or raises
// the kernel's error, whichever call fails: never the curve as an open one.
TEST_F(BcurveEntity, KernelFailuresNeverReadAPeriodicCurveAsOpen) {
  const Data given = SquareCurve(4, true, false);
  const tag_t curve = Make(given.get());
  ASSERT_NE(curve, 0u);
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    const long calls = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    Data read;
    try {
      read.reset(es0950(curve));
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 820000 + fixtures::kInjectedKernelFailure);
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    const bool fired = VXT_call_count() - calls >= k;
    if (read) {
      EXPECT_EQ(read->periodic, 1);
      EXPECT_LT(Apart(given.get(), read.get()), 1e-9);
    }
    if (!fired) {
      EXPECT_NE(read, nullptr);
      return;
    }
  }
  ADD_FAILURE() << "never read to the end";
}

}  // namespace
