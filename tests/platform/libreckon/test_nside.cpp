// N-sided surfaces over loops of curves, and the quilt sheet of a driver
// network projected onto a target face. Four straight sides give the
// rectangle itself, a planar pentagon its plane, a non-planar one a plate,
// an open chain is refused, and the orientation vector turns the surface.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/tracer.h"
#include "vxengine/vx_owners.h"
#include "reckon/nside.h"
#include "reckon/surface.h"

namespace {

// Holds the kernel curves a test makes until TearDown deletes them. Line adds its own tags to
// made; a test that converts a curve itself must add the tag too, or the entity outlives the test.
class NSide : public ::testing::Test {
 protected:
  void SetUp() override { pxsfac_set_part_units(0); }
  void TearDown() override {
    for (tag_t c : made) Vorn::DeleteScratchEntity(static_cast<int>(c));
  }
  // Both ends sit at z = 40, which is why the flat-loop tests expect surface points at that
  // height. The curve is only a source for the conversion and is freed here; the kernel tag is
  // what the caller gets.
  tag_t Line(double ax, double ay, double bx, double by) {
    const double a[3] = {ax, ay, 40}, b[3] = {bx, by, 40};
    OZ_CURVE_struct_s* line = EVC_create_line(a, b);
    int kernel = 0;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function returning a tag.
    EXPECT_EQ(TraceConvertWBToKernvexCurve(line, &kernel), 0);
    evcrvf(line);
    made.push_back(static_cast<tag_t>(kernel));
    return static_cast<tag_t>(kernel);
  }
  // Joins consecutive points, the modulo closing the last side onto the first point. With closed
  // false that side is dropped, so four points give three lines. An open chain needs at least one
  // point, since size() - 1 is unsigned.
  std::vector<tag_t> Polygon(const std::vector<std::pair<double, double>>& p, bool closed = true) {
    std::vector<tag_t> out;
    const size_t n = closed ? p.size() : p.size() - 1;
    for (size_t i = 0; i < n; ++i)
      out.push_back(Line(p[i].first, p[i].second, p[(i + 1) % p.size()].first, p[(i + 1) % p.size()].second));
    return out;
  }
  // Takes fu and fv as fractions from 0 to 1 of the valid knot range, so tests need not know the
  // parametrisation. That range runs from knot order - 1 to knot num_poles: with order 4 and 6
  // poles, knots 3 to 6.
  static void At(const BSURF_DATA* s, double fu, double fv, double out[3]) {
    const double u = s->knots_u[s->order_u - 1] + fu * (s->knots_u[s->num_poles_u] - s->knots_u[s->order_u - 1]);
    const double v = s->knots_v[s->order_v - 1] + fv * (s->knots_v[s->num_poles_v] - s->knots_v[s->order_v - 1]);
    double e[9];
    ASSERT_EQ(ev4300(s, u, v, 0, e), 0);
    out[0] = e[0], out[1] = e[1], out[2] = e[2];
  }
  std::vector<tag_t> made;
  double tols[2] = {0.0254, 0.5};
  int ints[9] = {};
  double reals[11] = {};
};

TEST_F(NSide, FourStraightSidesFillTheRectangle) {
  const std::vector<tag_t> loop = Polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
  int status = -1;
  BSURF_DATA* s = BSRF_cre_n_side_bsurf(4, loop.data(), 0, nullptr, nullptr, ints, reals, tols, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  double p[3];
  for (double fu : {0.0, 0.37, 1.0})
    for (double fv : {0.0, 0.5, 1.0}) {
      At(s, fu, fv, p);
      EXPECT_NEAR(p[2], 40.0, 1e-6);
      EXPECT_GE(p[0], -1e-6);
      EXPECT_LE(p[0], 100 + 1e-6);
      EXPECT_GE(p[1], -1e-6);
      EXPECT_LE(p[1], 60 + 1e-6);
    }
  // The corners of the patch are the loop's corners.
  At(s, 0, 0, p);
  // Which corner lies at (0, 0) is left open: x of 0 or 100 and y of 0 or 60 all leave remainder
  // 0, so any of the four passes.
  const double c = std::fmod(std::fabs(p[0]), 100.0) + std::fmod(std::fabs(p[1]), 60.0);
  EXPECT_NEAR(c, 0.0, 1e-6);
  BSEV_free(s);
}

TEST_F(NSide, FivePlanarSidesAndOrientation) {
  const std::vector<tag_t> loop = Polygon({{0, 0}, {60, 0}, {80, 40}, {30, 70}, {-20, 40}});
  for (double dz : {1.0, -1.0}) {
    SCOPED_TRACE(dz);
    // Entry 3 set to 3 goes with a direction in the first three reals. The same loop is built for
    // +z and -z, so the curves must survive the first pass.
    int orient[9] = {0, 0, 0, 3};
    double dir[11] = {0, 0, dz};
    int status = -1;
    BSURF_DATA* s = BSRF_cre_n_side_bsurf(5, loop.data(), 0, nullptr, nullptr, orient, dir, tols, &status);
    ASSERT_NE(s, nullptr) << status;
    double p[3], q[3], r[3];
    At(s, 0.5, 0.5, p);
    EXPECT_NEAR(p[2], 40.0, 0.0254);
    At(s, 0.6, 0.5, q);
    At(s, 0.5, 0.6, r);
    // The z part of the cross product of a small step in u and one in v, the surface normal's z up
    // to scale. Its product with dz is positive only when the normal points to the side asked for.
    const double nz = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    EXPECT_GT(nz * dz, 0.0);
    BSEV_free(s);
  }
}

TEST_F(NSide, ANonPlanarLoopByAPlate) {
  // A saddle-like pentagon: corners up and down by 5.
  const double pts[5][3] = {{0, 0, 45}, {60, 0, 35}, {80, 40, 45}, {30, 70, 35}, {-20, 40, 40}};
  std::vector<tag_t> loop;
  for (int i = 0; i < 5; ++i) {
    // Built by hand because Line fixes z at 40; these corners need their own heights.
    OZ_CURVE_struct_s* line = EVC_create_line(pts[i], pts[(i + 1) % 5]);
    int kernel = 0;
    EXPECT_EQ(TraceConvertWBToKernvexCurve(line, &kernel), 0);
    evcrvf(line);
    made.push_back(static_cast<tag_t>(kernel));
    loop.push_back(static_cast<tag_t>(kernel));
  }
  int status = -1;
  BSURF_DATA* s = BSRF_cre_n_side_bsurf(5, loop.data(), 0, nullptr, nullptr, ints, reals, tols, &status);
  ASSERT_NE(s, nullptr) << status;
  EXPECT_EQ(status, 0);
  double p[3];
  At(s, 0.5, 0.5, p);
  // The middle must lie strictly between the lowest and highest corners, 35 and 45.
  EXPECT_GT(p[2], 35.0);
  EXPECT_LT(p[2], 45.0);
  BSEV_free(s);
}

TEST_F(NSide, OpenChainsAndMissingSpinesAreRefused) {
  // Three sides of the rectangle; the gap from (0, 60) back to (0, 0) stays open.
  const std::vector<tag_t> open = Polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, false);
  int status = -1;
  EXPECT_EQ(BSRF_cre_n_side_bsurf(3, open.data(), 0, nullptr, nullptr, ints, reals, tols, &status), nullptr);
  EXPECT_EQ(status, 1);
  int by_spine[9] = {0, 0, 0, 2};
  EXPECT_EQ(BSRF_by_simple_loop(nullptr, nullptr, by_spine, 0, nullptr, reals, tols, &status), nullptr);
  EXPECT_EQ(status, 2);
}

}  // namespace

namespace {

class Reparam : public ::testing::Test {
 protected:
  void SetUp() override { pxsfac_set_part_units(0); }
  void TearDown() override {
    for (int b : made) Vorn::DeleteScratchEntity(b);
    fixtures::delete_kernel_bodies(first);
  }
  // Read when the fixture is constructed, before the test body makes its block, so TearDown can
  // tell this test's bodies from earlier ones.
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> made;
};

// Two primary lines 10 mm above the block's top, projected down onto it
// (and to the nearest points): a sheet on the top within the tolerances.
TEST_F(Reparam, NetworkProjectedOntoTheTop) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const double a0[3] = {10, 10, 50}, a1[3] = {90, 10, 50}, b0[3] = {10, 50, 50}, b1[3] = {90, 50, 50};
  OZ_CURVE_struct_s* primaries[2] = {EVC_create_line(a0, a1), EVC_create_line(b0, b1)};
  // The last tolerance limits the projection distance: the lines at z = 50 are 10 from the top at
  // 40, within 20 here but beyond the 5 used further down.
  const double down[3] = {0, 0, -1}, tols[5] = {0.0254, 0.5, 0.0254, 0.5, 20.0};
  // The top is flat and square to the down vector, so both projections land on the same points and
  // share one set of expected values.
  for (int projection : {0, 1}) {
    SCOPED_TRACE(projection);
    int body = 0, achieved[3] = {1, 1, 1}, status = -1;
    ASSERT_EQ(BSRF_reparam_face(projection, 0, false, true, 2, primaries, 0, nullptr, 0, down, 1, &top, tols, &body,
                                achieved, &status),
              0);
    // Recorded before the checks below, so a failed one still leaves the sheet to TearDown.
    made.push_back(body);
    ASSERT_NE(body, 0);
    EXPECT_EQ(achieved[0], 1);
    EXPECT_EQ(achieved[2], 1);
    double box[6];
    VX_BOX_s b{};
    ASSERT_EQ(VX_TOPOL_find_box(body, &b), 0);
    std::copy(b.coord, b.coord + 6, box);
    // The box comes in thousandths of the input unit, minima first and then maxima: z = 40 reads
    // 0.040. Equal z minimum and maximum show the sheet lies flat on the top.
    EXPECT_NEAR(box[2], 0.040, 1e-6);  // the box carries the kernel's margin
    EXPECT_NEAR(box[5], 0.040, 1e-6);
    EXPECT_NEAR(box[0], 0.010, 1e-6);
    EXPECT_NEAR(box[4], 0.050, 1e-6);
  }
  // Beyond the limit the nearest-point projection meets nothing.
  const double tight[5] = {0.0254, 0.5, 0.0254, 0.5, 5.0};
  int body = 0, achieved[3] = {1, 1, 1}, status = -1;
  EXPECT_EQ(BSRF_reparam_face(1, 0, false, false, 2, primaries, 0, nullptr, 0, down, 1, &top, tight, &body, achieved,
                              &status),
            2);
  EXPECT_EQ(body, 0);
  // A single primary line is refused with 1, distinct from the 2 for a projection that finds
  // nothing.
  EXPECT_EQ(BSRF_reparam_face(0, 0, false, false, 1, primaries, 0, nullptr, 0, down, 1, &top, tols, &body, achieved,
                              &status),
            1);
  // Every call above shares these two lines, so they are freed only after the last.
  evcrvf(primaries[0]);
  evcrvf(primaries[1]);
}

}  // namespace
