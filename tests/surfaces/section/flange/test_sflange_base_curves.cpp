// The base curves of a flange beside a parent on the block's top face: the
// offset point, the centre and apex curves of constant radii in closed form,
// a given spine, and every kernel call failing in turn with the base sheet
// left as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "reckon/bcurve_ops.h"
#include "sflange_beside_fixture.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

class SflangeBaseCurves : public fixtures::MillimetrePart {};

using sampletest::line_curve;

using flangetest::Beside;

double StartOf(const BCURVE_DATA* c) { return c->knots[c->order - 1]; }
double EndOf(const BCURVE_DATA* c) { return c->knots[c->num_poles]; }

TEST_F(SflangeBaseCurves, OffsetPoint) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  const struct {
    const char* what;
    int flip_side;
    double x, expected_y;
  } rows[] = {
      {"towards slot 1 by gap and radii", 0, 0.0, 5 - 10},
      {"flipped away from it", 1, 0.5, 5 + 10},
  };
  for (const auto& row : rows) {
    b.d->flip_side = row.flip_side;
    double p[3];
    SFLANGE_offset_point(b.d, row.x, p);
    EXPECT_NEAR(p[0], -10 + 120 * row.x, 1e-9) << row.what;
    EXPECT_NEAR(p[1], row.expected_y, 1e-9) << row.what;
  }
  evcrvf(b.d->curves[1]);
  b.d->curves[1] = line_curve({-10, 5, 45}, {110, 5, 45});
  double p[3];
  SFLANGE_offset_point(b.d, 0.25, p);
  EXPECT_NEAR(p[1], 5, 1e-12) << "slots that meet give slot 0's point";
}

// The tube of radius 10 about the parent's centre line meets the face
// offset by 3 (z = 43) at y = 5 + sqrt(96); the other meeting lies off the face.
TEST_F(SflangeBaseCurves, ConstantRadiusCentreAndApexInClosedForm) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  const std::string before = fixtures::dump_all();
  int error = -1;
  ASSERT_EQ(SFLANGE_compute_base_curves(b.d, &error), 0);
  EXPECT_EQ(error, 0);
  ASSERT_NE(b.d->start_curve, nullptr);
  ASSERT_NE(b.d->apex_curve, nullptr);
  const double y = 5 + std::sqrt(96.0);
  for (const BCURVE_DATA* c : {b.d->start_curve, b.d->apex_curve}) {
    const double z = c == b.d->start_curve ? 43 : 40;
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
      double p[3];
      ASSERT_EQ(BCEV_evaluate(c, 0, StartOf(c) + f * (EndOf(c) - StartOf(c)), p), 0);
      EXPECT_NEAR(p[1], y, 0.01) << f;
      EXPECT_NEAR(p[2], z, 0.01) << f;
      if (f == 0.0) {
        EXPECT_NEAR(p[0], 0, 0.01) << "runs with slot 0";
      }
      if (f == 1.0) {
        EXPECT_NEAR(p[0], 100, 0.01);
      }
    }
  }
  EXPECT_EQ(fixtures::dump_all(), before) << "the base sheet as it was, nothing left";
  // A parent far from the face: the tube meets nothing.
  evcrvf(b.d->curves[0]);
  b.d->curves[0] = line_curve({-10, 5, 145}, {110, 5, 145});
  EXPECT_EQ(SFLANGE_compute_base_curves(b.d, &error), SFLANGE_ERR_no_parent_edge);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// A parent in the middle of the face (centre curve along y = 30, flange
// side towards y = 25): the tube of radius 10 meets the offset face on both
// sides of it, and the centre curve is the flange's own side's.
TEST_F(SflangeBaseCurves, TubeMeetingTheFaceOnBothSides) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  evcrvf(b.d->curves[0]);
  evcrvf(b.d->curves[1]);
  b.d->curves[0] = line_curve({-10, 30, 45}, {110, 30, 45});
  b.d->curves[1] = line_curve({-10, 25, 45}, {110, 25, 45});
  const std::string before = fixtures::dump_all();
  const struct {
    int flip_side;
    double y;
  } rows[] = {{0, 30 - std::sqrt(96.0)}, {1, 30 + std::sqrt(96.0)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flip_side);
    b.d->flip_side = row.flip_side;
    int error = -1;
    ASSERT_EQ(SFLANGE_compute_base_curves(b.d, &error), 0);
    for (const BCURVE_DATA* c : {b.d->start_curve, b.d->apex_curve}) {
      ASSERT_NE(c, nullptr);
      for (double f : {0.0, 0.5, 1.0}) {
        double p[3];
        ASSERT_EQ(BCEV_evaluate(c, 0, StartOf(c) + f * (EndOf(c) - StartOf(c)), p), 0);
        EXPECT_NEAR(p[1], row.y, 0.01) << f;
      }
    }
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

TEST_F(SflangeBaseCurves, SpineAndVaryingRadius) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  b.d->flange_type = 2;
  b.d->extend = 1;
  b.d->spine_curve = line_curve({0, 30, 40}, {100, 30, 40});
  int error = -1;
  ASSERT_EQ(SFLANGE_compute_base_curves(b.d, &error), 0);
  ASSERT_NE(b.d->end_curve, nullptr);
  EXPECT_EQ(b.d->start_curve, nullptr) << "no tube on a given spine";
  double p[3];
  ASSERT_EQ(BCEV_evaluate(b.d->end_curve, 0, StartOf(b.d->end_curve), p), 0);
  EXPECT_NEAR(p[0], -12, 1e-6) << "the spine extended by four radii";

  b.d->flange_type = 0;
  EXPECT_EQ(SFLANGE_compute_base_curves(b.d, &error), 0) << "nothing for a flange on its own curve";
}

// R(t) = 3 + 3 t along slot 0 (x = -10 + 120 t): the traced centre lies R(t)
// above the face and gap + parent radius + R(t) = 7 + R(t) from slot 0.
TEST_F(SflangeBaseCurves, TracedVaryingRadius) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  const std::string before = fixtures::dump_all();
  const double values[2] = {3, 6};
  int made = 0;
  b.d->radius_law_id = SFLANGE_register_constant_law(2, values, &made);
  ASSERT_NE(b.d->radius_law_id, 0);
  int error = -1;
  ASSERT_EQ(SFLANGE_compute_base_curves(b.d, &error), 0);
  ASSERT_NE(b.d->start_curve, nullptr);
  ASSERT_NE(b.d->apex_curve, nullptr);
  const BCURVE_DATA* c = b.d->start_curve;
  double ends[2][3];
  ASSERT_EQ(BCEV_evaluate(c, 0, StartOf(c), ends[0]), 0);
  ASSERT_EQ(BCEV_evaluate(c, 0, EndOf(c), ends[1]), 0);
  // Stored against the trace's order, lengthened past the face's edges.
  EXPECT_GT(ends[0][0], 102);
  EXPECT_LT(ends[1][0], -2);
  for (double f : {0.2, 0.35, 0.5, 0.65, 0.8}) {
    double p[3];
    ASSERT_EQ(BCEV_evaluate(c, 0, StartOf(c) + f * (EndOf(c) - StartOf(c)), p), 0);
    const double r = 3 + 3 * (p[0] + 10) / 120;
    EXPECT_NEAR(p[2] - 40, r, 0.02) << f;
    EXPECT_NEAR(std::hypot(p[1] - 5, p[2] - 45), 7 + r, 0.02) << f;
    double q[3];
    ASSERT_EQ(BCEV_evaluate(b.d->apex_curve, 0, StartOf(b.d->apex_curve) +
                                                    f * (EndOf(b.d->apex_curve) - StartOf(b.d->apex_curve)), q), 0);
    EXPECT_NEAR(q[2], 40, 1e-6) << "the apex curve lies on the face";
  }
  EXPECT_EQ(b.d->parent_radius_law_id, 0) << "the parent's constant law is gone again";
  EXPECT_EQ(fixtures::dump_all(), before) << "the offsets of the start search rolled back";
  // A radius too large for any start circle to meet the offset face.
  const double huge[2] = {300, 300.5};
  MODL_law_id_free(b.d->radius_law_id);
  b.d->radius_law_id = SFLANGE_register_constant_law(2, huge, &made);
  b.d->gap = 500;
  EXPECT_EQ(SFLANGE_compute_base_curves(b.d, &error), 1) << "no start point, nothing traced";
  MODL_law_id_free(b.d->radius_law_id);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// Each kernel call failing in turn (the offset and the imprint among them):
// a code or the curves, never a raised error, and the part as it was.
TEST_F(SflangeBaseCurves, EachKernelCallFailingInTurn) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Beside b(block);
  EXPECT_GT(flangetest::FailEachBaseCurveCall(b.d), 0);
}

}  // namespace
