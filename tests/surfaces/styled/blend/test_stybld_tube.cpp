// The tube between two rails: circles about rail 1 of the chord, the given
// radius or a law, and the sections that cannot be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "stybld_fixture.h"
#include "laws/modl_law_rd_ini.h"
#include "surfaces/styled/blend/stybld_tube.h"

namespace {

using stybld_test::BlendPart;

// A straight B-curve from a to b.
OZ_CURVE_struct_s* Line(const double a[3], const double b[3]) {
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1};
  const double h[8] = {a[0], a[1], a[2], 1, b[0], b[1], b[2], 1};
  std::copy(k, k + 4, knots);
  std::copy(h, h + 8, poles);
  return ev09p1(BCEV_from_nurb(2, 2, knots, poles));
}

// The linear law 3 + 2 s over s in [0, 1].
int LinearLaw() {
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1}, h[8] = {0, 3, 0, 1, 1, 5, 0, 1};
  std::copy(k, k + 4, knots);
  std::copy(h, h + 8, poles);
  OZ_CURVE_struct_s* curve = ev09p1(BCEV_from_nurb(2, 2, knots, poles));
  const int id = MODL_law_ev_u(2, curve, 0.0, 1.0);
  evcrvf(curve);
  return id;
}

// Every section of the surface is the full circle of radius r(x) about the
// axis y = cy, z = cz along x (x from 0 to length), in the plane of its
// station, starting and ending towards +y.
void ExpectTube(const BSURF_DATA* bs, double cy, double cz, double length, double (*r)(double)) {
  for (double v : {0.0, 0.3, 0.55, 1.0}) {
    double start[3];
    ASSERT_EQ(ev4300(bs, 0.0, v, 0, start), 0);
    const double radius = r(start[0] / length);
    double low_y = cy, high_z = cz, low_z = cz;
    for (int i = 0; i <= 40; ++i) {
      double p[3];
      ASSERT_EQ(ev4300(bs, i / 40.0, v, 0, p), 0);
      EXPECT_NEAR(p[0], start[0], 1e-3) << "a section leaves its station plane " << v;
      EXPECT_NEAR(std::hypot(p[1] - cy, p[2] - cz), radius, 1e-3 * radius) << i << " " << v;
      low_y = std::min(low_y, p[1]);
      high_z = std::max(high_z, p[2]);
      low_z = std::min(low_z, p[2]);
      if (i == 0 || i == 40) {
        EXPECT_NEAR(p[1], cy + radius, 1e-3 * radius) << "the circle starts and ends towards rail 2";
        EXPECT_NEAR(p[2], cz, 1e-3 * radius);
      }
    }
    EXPECT_NEAR(low_y, cy - radius, 0.01 * radius) << "not a full circle " << v;
    EXPECT_NEAR(high_z, cz + radius, 0.01 * radius) << v;
    EXPECT_NEAR(low_z, cz - radius, 0.01 * radius) << v;
  }
  double first[3], last[3];
  ASSERT_EQ(ev4300(bs, 0.0, 0.0, 0, first), 0);
  ASSERT_EQ(ev4300(bs, 0.0, 1.0, 0, last), 0);
  EXPECT_NEAR(std::fabs(last[0] - first[0]), length, 1e-3) << "the tube runs along the whole spine";
}

// Two rails 10 apart on the block's top: the tube about rail 1 has the
// chord, the given radius or the law's value as its radius.
TEST_F(BlendPart, TubeSectionsAreCirclesOfTheModesRadius) {
  const double a1[3] = {0, 20, 40}, b1[3] = {100, 20, 40}, a2[3] = {0, 30, 40}, b2[3] = {100, 30, 40};
  OZ_CURVE_struct_s* rail1 = Line(a1, b1);
  OZ_CURVE_struct_s* rail2 = Line(a2, b2);
  const int law = LinearLaw();
  const double tolerances[2] = {0.001, 0.5};
  const struct {
    const char* what;
    int mode;
    double radius;
    bool spine;
    double (*r)(double);
  } rows[] = {
      {"chord", 0, 0.0, false, [](double) { return 10.0; }},
      {"chord along a given spine", 0, 0.0, true, [](double) { return 10.0; }},
      {"given radius", 1, 4.0, false, [](double) { return 4.0; }},
      {"linear law", 2, 0.0, false, [](double s) { return 3.0 + 2.0 * s; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const int options[5] = {row.mode, 0, 0, law, 0};
    int error = -1;
    BSURF_DATA* bs = BSRF_tube_by_2_cvs(rail1, rail2, row.spine ? rail1 : nullptr, options, row.radius,
                                        tolerances, &error);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(error, 0);
    ExpectTube(bs, 20, 40, 100, row.r);
    ev4350(bs);
  }
  MODL_law_id_free(law);
  evcrvf(rail1);
  evcrvf(rail2);
}

// Coincident rail points, a dead law and bad arguments give null with the
// error.
TEST_F(BlendPart, TubeSectionErrors) {
  const double a1[3] = {0, 20, 40}, b1[3] = {100, 20, 40}, a2[3] = {0, 30, 40}, b2[3] = {100, 30, 40};
  OZ_CURVE_struct_s* rail1 = Line(a1, b1);
  OZ_CURVE_struct_s* rail2 = Line(a2, b2);
  OZ_CURVE_struct_s* same = Line(a1, b1);
  const int dead = LinearLaw();
  MODL_law_id_free(dead);
  const double tolerances[2] = {0.001, 0.5};
  const int chord[5] = {0, 0, 0, 0, 0}, by_dead_law[5] = {2, 0, 0, dead, 0}, bad_mode[5] = {3, 0, 0, 0, 0};
  const struct {
    const char* what;
    const OZ_CURVE_struct_s* rail2;
    const int* options;
    const double* tolerances;
    int error;
  } rows[] = {
      {"coincident rail points", same, chord, tolerances, STYBLD_ERR_tube},
      {"a law that is gone", rail2, by_dead_law, tolerances, STYBLD_ERR_tube},
      {"a mode out of range", rail2, bad_mode, tolerances, 2},
      {"no rail 2", nullptr, chord, tolerances, 2},
      {"no options", rail2, nullptr, tolerances, 2},
      {"no tolerances", rail2, chord, nullptr, 2},
  };
  for (const auto& row : rows) {
    int error = -1;
    EXPECT_EQ(BSRF_tube_by_2_cvs(rail1, row.rail2, nullptr, row.options, 1.0, row.tolerances, &error), nullptr)
        << row.what;
    EXPECT_EQ(error, row.error) << row.what;
  }
  EXPECT_EQ(BSRF_tube_by_2_cvs(rail1, rail2, nullptr, chord, 1.0, tolerances, nullptr), nullptr) << "no error";
  evcrvf(rail1);
  evcrvf(rail2);
  evcrvf(same);
}

// The piece of a kernel edge's curve over the edge, or null.
OZ_CURVE_struct_s* EdgeRail(int edge) {
  const double tolerances[2] = {0.001, 0.5};
  OZ_CURVE_struct_s* curve = nullptr;
  double interval[2] = {0, 0};
  int sense = 0;
  if (kfp_kv_edge_ev(edge, tolerances, &curve, interval, &sense) != 0) return nullptr;
  const Vorn::CurveRecord whole(curve);
  return kpart_cv(curve, interval[0], interval[1]);
}

// The tube between two edges of the block, with each kernel call of reading
// them failing in turn: a code, and nothing left behind.
TEST_F(BlendPart, TubeBetweenBlockEdgesUnderKernelFaults) {
  Block();
  const int front = block.kernel.edge("top front"), back = block.kernel.edge("top back");
  const double tolerances[2] = {0.001, 0.5};
  const int options[5] = {0, 0, 0, 0, 0};
  double radius = 0.0;
  const int failed = fixtures::fail_each_kernel_call([&] {
    OZ_CURVE_struct_s* rail1 = EdgeRail(front);
    OZ_CURVE_struct_s* rail2 = rail1 ? EdgeRail(back) : nullptr;
    int error = rail2 ? -1 : -2;
    BSURF_DATA* bs = rail2 ? BSRF_tube_by_2_cvs(rail1, rail2, nullptr, options, 0.0, tolerances, &error) : nullptr;
    if (bs) {
      // Half the widest span of the middle section from its start.
      double start[3], p[3];
      ev4300(bs, 0.0, 0.5, 0, start);
      for (int i = 1; i < 40; ++i) {
        ev4300(bs, i / 40.0, 0.5, 0, p);
        radius = std::max(radius, 0.5 * std::hypot(p[0] - start[0], p[1] - start[1], p[2] - start[2]));
      }
    }
    ev4350(bs);
    evcrvf(rail1);
    evcrvf(rail2);
    return error;
  });
  EXPECT_GT(failed, 0);
  EXPECT_NEAR(radius, 60.0, 0.1) << "the chord between the edges";
}

}  // namespace
