// The surface refit service on the shared rebuild record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "docshape/refit.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"

namespace {

// The 208-byte record written at its offsets.
struct Record {
  alignas(8) unsigned char bytes[208] = {};
  REBUILD_data_s* get() { return reinterpret_cast<REBUILD_data_s*>(bytes); }
  void set_int(int offset, int v) { std::memcpy(bytes + offset, &v, sizeof v); }
  void set_double(int offset, double v) { std::memcpy(bytes + offset, &v, sizeof v); }
  int int_at(int offset) const {
    int v = 0;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
  }
};

double* array(std::initializer_list<double> values) {
  auto* p = static_cast<double*>(SM_alloc(values.size() * sizeof(double)));
  size_t i = 0;
  for (double v : values) p[i++] = v;
  return p;
}

// A quarter cylinder of radius 1 (rational in u), 2 long in v.
BSURF_DATA* quarter_cylinder() {
  const double w = std::sqrt(0.5);
  return BSEV_from_nurb(3, 2, 3, 2, array({0, 0, 0, 1, 1, 1}), array({0, 0, 1, 1}),
                        array({1, 0, 0, 1, 1, 0, 2, 1, w, w, 0, w, w, w, 2 * w, w, 0, 1, 0, 1, 0, 1, 2, 1}));
}

double deviation(const BSURF_DATA* a, const BSURF_DATA* b) {
  double worst = 0.0;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      double p[3], q[3];
      EXPECT_EQ(ev4300(a, i / 20.0, j / 20.0, 0, p), 0);
      EXPECT_EQ(ev4300(b, i / 20.0, j / 20.0, 0, q), 0);
      worst = std::fmax(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    }
  return worst;
}

TEST(Refit, DegreesSegmentsAndTolerances) {
  fixtures::TearDownCheck check;
  BSURF_DATA* cyl = quarter_cylinder();
  ASSERT_NE(cyl, nullptr);
  Record r;
  // u: the fewest segments at degree 3 within 1e-5; v: kept.
  r.set_int(24, 1);
  r.set_int(32, 3);
  r.set_int(120, 30);
  r.set_double(64, 1e-5);
  int status = -1;
  BSURF_DATA* fitted = MODL_refit_sec_bsurf(cyl, r.get(), 1, &status);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(MODL_refit_get_rb_status(), 0);
  EXPECT_EQ(fitted->order_u, 4);
  EXPECT_EQ(fitted->order_v, 2);
  EXPECT_GT(fitted->num_poles_u, 4);
  EXPECT_LT(deviation(cyl, fitted), 1e-5);
  ev4350(fitted);
  // Degree 3 with one segment cannot keep 1e-9: the surface comes with status 1.
  r.set_int(24, 2);
  r.set_int(36, 1);
  r.set_double(64, 1e-9);
  fitted = MODL_refit_bsurf(cyl, r.get(), 0, &status);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fitted->num_poles_u, 4);
  EXPECT_LT(deviation(cyl, fitted), 1e-2);  // a cubic span on the rational arc's parameters
  ev4350(fitted);
  // The flipped record moves the u settings to v.
  Record flipped;
  MODL_refit_flip_rb_data(flipped.get(), r.get());
  EXPECT_EQ(flipped.int_at(24), 0);
  EXPECT_EQ(flipped.int_at(28), 2);
  EXPECT_EQ(flipped.int_at(40), 3);
  EXPECT_EQ(flipped.int_at(44), 1);
  EXPECT_EQ(flipped.int_at(124), 30);
  fitted = MODL_refit_split_rb_bs(cyl, flipped.get(), 0, &status);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->order_v, 4);
  EXPECT_EQ(fitted->num_poles_v, 4);
  ev4350(fitted);
  // Refusals.
  EXPECT_EQ(MODL_refit_bsurf(nullptr, r.get(), 0, &status), nullptr);
  EXPECT_EQ(status, 2);
  r.set_int(32, 30);
  EXPECT_EQ(MODL_refit_bsurf(cyl, r.get(), 0, &status), nullptr);
  EXPECT_EQ(status, 2);
  // The record counted its refits: three made (the null surface is no
  // refit), one outside its tolerance with its deviation, one that failed;
  // the flipped record counted its own.
  EXPECT_EQ(r.int_at(128), 3);
  EXPECT_EQ(r.int_at(132), 1);
  double worst = 0;
  std::memcpy(&worst, r.bytes + 136, sizeof worst);
  EXPECT_GT(worst, 1e-9);
  EXPECT_LT(worst, 1e-2);
  EXPECT_EQ(r.int_at(152), 1);
  EXPECT_EQ(flipped.int_at(128), 1);
  EXPECT_EQ(flipped.int_at(132), 1);  // at 1e-9 too
  ev4350(cyl);
  check.expect_back();
}

}  // namespace
