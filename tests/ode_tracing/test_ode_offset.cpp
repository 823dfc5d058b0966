// Planar offsets, loop removal and the singular-corner services of the txz
// analysis.

#include <cmath>
#include <vector>

#include "curves/offset/bc_remove_loops.h"
#include "document/module_roots.h"
#include "foundry/services.h"
#include "fixtures/curve_sample_fixtures.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_utils_offset.h"
#include "curve_samples/optcrv_utils_singular.h"
#include "reckon/entity.h"

using namespace sampletest;

namespace {

const double kOffsetTols[5] = {0.01, 0.5, 40.0, 0.05, 0.012};

double largest_distance_from_line(tag_t curve, double y, double z) {
  double worst = 0.0;
  for_points_of(curve, 20, [&](const double* e) { worst = std::fmax(worst, std::hypot(e[1] - y, e[2] - z)); });
  return worst;
}

// Largest error of the curve's distance from the L (0,0)-(50,0)-(50,50)
// against d.
double largest_error_from_ell(tag_t curve, double d) {
  double worst = 0.0;
  for_points_of(curve, 200, [&](const double* e) {
    const double to_first = e[0] <= 50.0 ? std::fabs(e[1]) : std::hypot(e[0] - 50.0, e[1]);
    const double to_second = e[1] >= 0.0 ? std::fabs(e[0] - 50.0) : std::hypot(e[0] - 50.0, e[1]);
    worst = std::fmax(worst, std::fabs(std::fmin(to_first, to_second) - d));
  });
  return worst;
}

// A machining module whose offset moves the curve's end points sideways.
struct FakeCam : Vorn::Part::CamModuleRoot {
  int calls = 0, status = 0, open = -1;
  int PlanarOffset(int, const tag_t*, const double start[3], const double end[3], const double*, const double*,
                   const double*, double distance, int side, int open_flag, int, const double*, int, int* count,
                   tag_t** result) override {
    ++calls;
    open = open_flag;
    if (status != 0) return status;
    const double d = side == 1 ? -distance : distance;
    const Point3 a{start[0], start[1] + d, start[2]}, b{end[0], end[1] + d, end[2]};
    CurveEntity made(line_curve(a, b));
    *count = 1;
    *result = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    (*result)[0] = std::exchange(made.tag, 0u);
    return 0;
  }
};

}  // namespace

class OdeOffset : public fixtures::MillimetrePart {};

TEST_F(OdeOffset, LawOffsetWithoutAMachiningModule) {
  CurveEntity edge(line_curve({0, 0, 40}, {100, 0, 40}));
  const Vector3 z{0, 0, 1};
  MadeCurve out;
  int failed = -1;
  OPTCRV_offset_curve_2d(0, edge.tag, &z, 5.0, kOffsetTols, &out.tag, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_NE(out.tag, 0u);
  // A positive offset goes to the side of tangent x normal: -y here.
  EXPECT_LT(largest_distance_from_line(out.tag, -5.0, 40.0), 1e-3);
  MadeCurve back;
  OPTCRV_offset_curve_2d(1, edge.tag, &z, -5.0, kOffsetTols, &back.tag, &failed);
  EXPECT_LT(largest_distance_from_line(back.tag, 5.0, 40.0), 1e-3);
  MadeCurve copy;
  OPTCRV_offset_curve_2d(1, edge.tag, &z, 1e-12, kOffsetTols, &copy.tag, &failed);
  ASSERT_NE(copy.tag, 0u);
  EXPECT_NE(copy.tag, edge.tag);
  EXPECT_LT(largest_distance_from_line(copy.tag, 0.0, 40.0), 1e-9);
}

// The law offset (with the method's flags) of the L (0,0)-(50,0)-(50,50) by
// d; 0 after a failure.
tag_t offset_of_ell(int method, double d) {
  CurveEntity ell(bcurve(2, {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}}));
  const Vector3 z{0, 0, 1};
  tag_t out = 0;
  int failed = -1;
  OPTCRV_offset_curve_2d(method, ell.tag, &z, d, kOffsetTols, &out, &failed);
  EXPECT_EQ(failed, 0);
  return out;
}

// The convex side's offset turns round the corner, the concave side's
// crossing loop is cut out; both stay at the distance.
TEST_F(OdeOffset, LawOffsetAcrossACorner) {
  for (const double d : {5.0, -5.0}) {
    SCOPED_TRACE(d);
    MadeCurve out{offset_of_ell(1, d)};
    ASSERT_NE(out.tag, 0u);
    EXPECT_LT(largest_error_from_ell(out.tag, 5.0), 0.02);
  }
}

// The refit (method + 100) of the L's offsets. Inside, the legs stay
// straight and meet in a sharp corner where the offset lines cross. Outside,
// the legs' ends fall on the rounded turn, where the sample is not flat, so
// no straight is marked there: the interpolation of the reduced sample keeps
// only the distance within the fit tolerance.
TEST_F(OdeOffset, RefitKeepsStraightsAndCorners) {
  for (const double d : {-5.0, 5.0}) {
    SCOPED_TRACE(d);
    MadeCurve out{offset_of_ell(101, d)};
    ASSERT_NE(out.tag, 0u);
    EXPECT_LT(largest_error_from_ell(out.tag, 5.0), kOffsetTols[3]);
    if (d > 0.0) continue;
    double off_legs = 0.0, to_corner = 1e300;
    for_points_of(out.tag, 2000, [&](const double* e) {
      if (e[0] < 44.9) off_legs = std::fmax(off_legs, std::fabs(e[1] - 5.0));
      if (e[1] > 5.1) off_legs = std::fmax(off_legs, std::fabs(e[0] - 45.0));
      to_corner = std::fmin(to_corner, std::hypot(e[0] - 45.0, e[1] - 5.0));
    });
    EXPECT_LT(off_legs, 1e-3);
    EXPECT_LT(to_corner, 0.01);
  }
}

TEST_F(OdeOffset, TheMachiningModuleOffsetsFirst) {
  FakeCam cam;
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface("cam", "module_root", &cam);
  CurveEntity edge(line_curve({0, 0, 0}, {100, 0, 0}));
  const Vector3 z{0, 0, 1};
  {
    MadeCurve out;
    int failed = -1;
    OPTCRV_offset_curve_2d(0, edge.tag, &z, 3.0, kOffsetTols, &out.tag, &failed);
    EXPECT_EQ(cam.calls, 1);
    EXPECT_EQ(cam.open, 1);
    EXPECT_LT(largest_distance_from_line(out.tag, -3.0, 0.0), 1e-9);
  }
  {
    cam.status = 4;  // the module fails: the law offset takes over
    MadeCurve out;
    int failed = -1;
    OPTCRV_offset_curve_2d(0, edge.tag, &z, 3.0, kOffsetTols, &out.tag, &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_LT(largest_distance_from_line(out.tag, -3.0, 0.0), 1e-3);
  }
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("cam", "module_root");
}

TEST_F(OdeOffset, LoopsAreCutOut) {
  // A cubic whose control polygon crosses itself makes a loop.
  CurveEntity looped(bcurve(4, {{0, 0, 0}, {30, 10, 0}, {-10, 10, 0}, {20, 0, 0}}));
  MadeCurve clean;
  int status = -1;
  bc_remove_loops(looped.tag, &clean.tag, 1e-6, &status);
  EXPECT_EQ(status, 1);
  ASSERT_NE(clean.tag, 0u);
  // The cleaned curve stays below the crossing: it never reaches y = 5.
  double top = 0.0;
  for_points_of(clean.tag, 50, [&](const double* e) { top = std::fmax(top, e[1]); });
  EXPECT_LT(top, 5.0);
  EXPECT_GT(top, 1.0);
  CurveEntity straight(line_curve({0, 0, 0}, {10, 0, 0}));
  MadeCurve none;
  bc_remove_loops(straight.tag, &none.tag, 1e-6, &status);
  EXPECT_EQ(status, -1);  // a line spans no plane of its own
  EXPECT_EQ(none.tag, 0u);
}

TEST_F(OdeOffset, SingularCornersAndNonSingularPoints) {
  // In the xz plane: along x, straight up, along x again.
  const std::vector<Point3> pts = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0, 5}, {10, 0, 10}, {15, 0, 10}, {20, 0, 10}};
  CurveOwner curve(bcurve(2, pts, {1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6}));
  SampleSpec spec;
  spec.points = pts;
  spec.parms = {0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1};
  spec.codes = {0, 2, 0, 2, 0, 2, 0};
  spec.deriv_order = 1;
  spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
  SampleOwner s(make_sample(spec));
  struct Case {
    int slot;
    bool vertical;
    int moved_to;
  } cases[] = {{4, true, 5},   // the incoming tangent is vertical: to the right
               {2, true, 1},   // the outgoing tangent is vertical: to the left
               {3, true, 3},   // no corner
               {4, false, 4},  // not in a vertical plane
               {9, true, 9}};
  for (const Case& c : cases) {
    int slot = c.slot, changed = -1;
    EXPECT_EQ(OPTCRV_adjust_slot_if_singular_corner(1.0, 0, nullptr, 0, c.vertical, curve.get(), s.s, &slot, &changed),
              0);
    EXPECT_EQ(slot, c.moved_to) << c.slot;
    EXPECT_EQ(changed, c.moved_to != c.slot ? 1 : 0) << c.slot;
  }
  const double tols[3] = {0.01, 0.5, 1.0};
  const PLN3_s xz{{0, 0, 0}, {0, 1, 0}}, flat{{0, 0, 0}, {0, 0, 1}};
  bool found = false, met = false;
  int slot = -1;
  double t = -1;
  Point3 p;
  Vector3 tan;
  // From the vertical part: the first slot past it.
  ASSERT_EQ(OPTCRV_ask_non_singular_pt_on_curve(1, tols, 0, &flat, -1, curve.get(), s.s, 3, 6, &found, &met, &slot, &t,
                                                &p, &tan),
            0);
  EXPECT_TRUE(found);
  EXPECT_EQ(slot, 5);
  // A range that stays vertical gives its first slot and the chord.
  ASSERT_EQ(OPTCRV_ask_non_singular_pt_on_curve(1, tols, 0, &flat, -1, curve.get(), s.s, 3, 4, &found, &met, &slot, &t,
                                                &p, &tan),
            0);
  EXPECT_FALSE(found);
  EXPECT_EQ(slot, 3);
  EXPECT_NEAR(tan.z, 1.0, 1e-12);
  // In the vertical plane with request 2 the scan runs to the last regular slot.
  ASSERT_EQ(OPTCRV_ask_non_singular_pt_on_curve(1, tols, 0, &xz, 2, curve.get(), s.s, 0, 6, &found, &met, &slot, &t,
                                                &p, &tan),
            0);
  EXPECT_TRUE(found);
  EXPECT_FALSE(met);
  EXPECT_EQ(slot, 6);
  EXPECT_EQ(OPTCRV_ask_non_singular_pt_on_curve(1, tols, 0, &xz, 2, nullptr, s.s, 0, 6, &found, &met, &slot, &t, &p,
                                                &tan),
            1);
}
