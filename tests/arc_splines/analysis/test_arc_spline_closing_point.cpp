// Closing points of closed curves moved to extreme points.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_closing.h"
#include "arc_splines/arc_spline_curves.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "foundry/memory.h"
#include "fixtures/kernel_faults.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;
using namespace arctest;

namespace {

using ArcSplineClosingPoint = ArcSplineTest;

struct ClosedSampled {
  CurveEntity entity;
  SampleOwner s;
  double tols[6] = {0.01, 0.5};
  // Sampled to the distance tolerance tol.
  explicit ClosedSampled(OZ_CURVE_struct_s* curve, double tol = 0.01) : entity(curve) {
    tols[0] = tol;
    OPTCRV_ask_tols(6, tols);
    CurveOwner rec(evcrvu(entity.tag));
    OPTCRV_ask_discrete_curv_with_post_process(rec.get(), 0, 1, 1, 1, 1, tols, s.out());
    if (s.s && s->geom) s->geom->curve = nullptr;
  }
  Point3 start() const {
    CurveOwner rec(evcrvu(entity.tag));
    double range[2], e[3];
    evcrvp(rec.get(), range);
    evcrve(rec.get(), 0, range[0], e);
    return {e[0], e[1], e[2]};
  }
};

// A house: a square with a roof, counter-clockwise, closing at (0, 0).
OZ_CURVE_struct_s* house() {
  return bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 16, 0}, {0, 10, 0}, {0, 0, 0}});
}

// The house clockwise.
OZ_CURVE_struct_s* house_cw() {
  return bcurve(2, {{0, 0, 0}, {0, 10, 0}, {5, 16, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
}

// A tall box with a dent in its top, counter-clockwise from the middle of
// its bottom: its longest part on the hull runs across the closing point,
// and its bowed sides are the pieces between corners with the most slots.
OZ_CURVE_struct_s* dented_box_ccw() {
  return bcurve(2, {{0, -20, 0}, {4, -20, 0}, {4.6, -10, 0}, {4.8, 0, 0}, {4.6, 10, 0}, {4, 20, 0}, {1, 20, 0},
                    {0, 17, 0}, {-1, 20, 0}, {-4, 20, 0}, {-4.6, 10, 0}, {-4.8, 0, 0}, {-4.6, -10, 0}, {-4, -20, 0},
                    {0, -20, 0}});
}

// A closed curve with a dent in its top, clockwise.
OZ_CURVE_struct_s* dented_cw() {
  return bcurve(4, {{10, 0, 0}, {10, -8, 0}, {-10, -8, 0}, {-10, 0, 0}, {-10, 8, 0}, {-4, 8, 0}, {0, 2, 0},
                    {4, 8, 0}, {10, 8, 0}, {10, 0, 0}});
}

bool near(const Point3& a, double x, double y) { return std::hypot(a.x - x, a.y - y) < 0.05; }

// A circle of radius R tilted by 60 degrees about x, clockwise seen from +z:
// its shadow on z = 0 is the ellipse of half axes a = R along x and b = R/2
// along y, whose curvature at (x, y) is 1 / (a^2 b^2 (x^2/a^4 + y^2/b^4)^1.5),
// least (1 / 2R) at the ends of its minor axis; the circle's own is 1/R.
constexpr double kTiltedR = 10;
OZ_CURVE_struct_s* tilted_circle() {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, -0.5, std::sqrt(0.75)};
  return EVC_create_arc(c, x, y, kTiltedR, -kPi, kPi);
}
double shadow_curvature(const Point3& p) {
  const double a = kTiltedR, b = kTiltedR / 2;
  return 1 / (a * a * b * b * std::pow(p.x * p.x / (a * a * a * a) + p.y * p.y / (b * b * b * b), 1.5));
}

struct Extreme {
  int slot = -2, corner = -1, status = -1;
  double centre[3], cv[3], k = 0;
};

// The range search over the whole sample, criterion 1.
Extreme flattest_part(const ClosedSampled& x, OZ_CURVE_struct_s* rec, int project, tag_t plane = 0,
                      void* projection = nullptr) {
  const double tols[3] = {0.0254, 0.5, 15.0};
  Extreme r;
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, x.entity.tag, rec, x.s.s, project, 1, 0, plane, projection,
                                             x.s->first, x.s->last, &r.slot, &r.corner, r.centre, r.cv, &r.k,
                                             &r.status);
  return r;
}

// The whole-curve search without corners, straights or gulfs.
Extreme flattest_whole(const ClosedSampled& x, OZ_CURVE_struct_s* rec, int project) {
  const double tols[3] = {0.0254, 0.5, 15.0};
  Extreme r;
  ARC_SPLINE_ask_min_curvature_of_curve(tols, x.entity.tag, rec, x.s.s, project, 0, 1, 0, 0, nullptr, 0, nullptr,
                                        &r.slot, &r.corner, r.centre, r.cv, &r.k, &r.status);
  return r;
}

}  // namespace

TEST_F(ArcSplineClosingPoint, ClosingPointMovesToAnExtreme) {
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    int use_corners;
    int moved;
    std::vector<std::pair<double, double>> starts;  // any of these
  } cases[] = {
      {"the roof's apex is the sharpest corner", house(), 1, 1, {{5, 16}}},
      {"the middle of the longest piece on the hull", house(), 0, 1, {{5, 0}}},
      {"clockwise: the middle of a longest straight", house_cw(), 0, 1, {{5, 0}, {0, 5}, {10, 5}}},
      {"a circle keeps its closing point on the hull", arc_curve(10, 0, 2 * kPi), 1, 0, {{10, 0}}},
      {"without corners a circle restarts opposite", arc_curve(10, 0, 2 * kPi), 0, 1, {{-10, 0}}},
      {"an open curve stays", arc_curve(10, 0, kPi), 0, 0, {{10, 0}}},
      {"the longest piece of a part across the closing point", dented_box_ccw(), 0, 1, {{4.8, 0}, {-4.8, 0}}},
  };
  for (const Case& c : cases) {
    ClosedSampled x(c.curve);
    tag_t t = x.entity.tag;
    int moved = -1;
    const double pair[2] = {0.01, 0.01};
    ARC_SPLINE_make_closing_pt_an_extreme_pt(&t, x.s.s, c.use_corners, pair, &moved);
    EXPECT_EQ(moved, c.moved) << c.name;
    EXPECT_EQ(t, x.entity.tag) << c.name;  // the entity keeps its tag
    const Point3 p = x.start();
    bool any = false;
    for (const auto& q : c.starts) any = any || std::hypot(p.x - q.first, p.y - q.second) < 0.2;
    EXPECT_TRUE(any) << c.name << ": starts at " << p.x << ", " << p.y;
    // Still closed and the same shape: its far point is where it was.
    CurveOwner rec(evcrvu(x.entity.tag));
    double range[2], a[3], b[3];
    evcrvp(rec.get(), range);
    evcrve(rec.get(), 0, range[0], a);
    evcrve(rec.get(), 0, range[1], b);
    if (c.moved) { EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1]), 1e-6) << c.name; }
  }
  int moved = -1;
  tag_t none = 0;
  const double pair[2] = {0.01, 0.01};
  expect_raise("The curve is missing.", [&] { ARC_SPLINE_make_closing_pt_an_extreme_pt(&none, nullptr, 0, pair, &moved); });
}

TEST_F(ArcSplineClosingPoint, ExtremeCornersAndCurvatures) {
  ClosedSampled h(house());
  const double tols[3] = {0.0254, 0.5, 15.0};
  int n_hull = 0, n_gulfs = 0, *hull = nullptr, *gulfs = nullptr, corner = -2;
  ARC_SPLINE_ask_extreme_corner(0, h.entity.tag, h.s.s, nullptr, tols, &n_hull, &hull, &n_gulfs, &gulfs, &corner);
  ASSERT_GE(corner, 0);
  EXPECT_TRUE(near(h.s->points[corner], 5, 16));
  EXPECT_GT(n_hull, 0);  // computed on the way
  // Every corner of the house has its normal along z: the search stops at
  // the first.
  int tilted = -2;
  ARC_SPLINE_ask_extreme_corner(1, h.entity.tag, h.s.s, nullptr, tols, &n_hull, &hull, &n_gulfs, &gulfs, &tilted);
  EXPECT_GE(tilted, 0);
  expect_raise("The input value of output_request is not recognizable.", [&] {
    ARC_SPLINE_ask_extreme_corner(3, h.entity.tag, h.s.s, nullptr, tols, &n_hull, &hull, &n_gulfs, &gulfs, &tilted);
  });
  SM_free(hull);
  SM_free(gulfs);
  // Seen from +z a clockwise loop turns negatively on its hull. Over its
  // dent the greatest concave curvature is at the bottom.
  ClosedSampled d(dented_cw());
  CurveOwner rec(evcrvu(d.entity.tag));
  int lo = -1, hi = -1;
  for (int i = 0; i <= d.s->last; ++i)
    if (d.s->points[i].y > 5 && std::fabs(d.s->points[i].x) < 4) {
      if (lo < 0) lo = i;
      hi = i;
    }
  ASSERT_LT(lo, hi);
  int slot = -1, at_corner = -1, status = -1;
  double centre[3], cv[3], k = 0;
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, d.entity.tag, rec.get(), d.s.s, 0, 2, 0, 0, nullptr, lo, hi, &slot,
                                             &at_corner, centre, cv, &k, &status);
  EXPECT_EQ(status, 0);
  ASSERT_GE(slot, 0);
  EXPECT_LT(std::fabs(d.s->points[slot].x), 1.0);
  EXPECT_GT(k, 0.0);
  // Criterion 1 over the bottom side: its flattest slot, near the middle.
  int b0 = -1, b1 = -1;
  for (int i = 0; i <= d.s->last; ++i)
    if (d.s->points[i].y < -5) {
      if (b0 < 0) b0 = i;
      b1 = i;
    }
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, d.entity.tag, rec.get(), d.s.s, 0, 1, 0, 0, nullptr, b0, b1, &slot,
                                             &at_corner, centre, cv, &k, &status);
  EXPECT_EQ(status, 0);
  ASSERT_GE(slot, 0);
  EXPECT_LT(std::fabs(d.s->points[slot].x), 3.0);
  EXPECT_LE(k, OPTCRV_ask_flatness_tol_from_cu(rec.get(), 10.0));
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, d.entity.tag, rec.get(), d.s.s, 0, 3, 0, 0, nullptr, lo, hi, &slot,
                                             &at_corner, centre, cv, &k, &status);
  EXPECT_EQ(status, 1);
}

// Projected onto z = 0 the tilted circle's flattest point is an end of the
// ellipse's minor axis, over a slot range and over the whole curve, with a
// plane and record made here or the caller's; unprojected every slot turns
// alike.
TEST_F(ArcSplineClosingPoint, FlattestPointOfTheProjection) {
  ClosedSampled x(tilted_circle());
  CurveOwner rec(evcrvu(x.entity.tag));
  double least = 1e300;
  for (int i = x.s->first; i <= x.s->last; ++i) least = std::min(least, shadow_curvature(x.s->points[i]));
  ASSERT_NEAR(least, 1 / (2 * kTiltedR), 1e-3);
  const Extreme part = flattest_part(x, rec.get(), 1);
  ASSERT_EQ(part.status, 0);
  ASSERT_GE(part.slot, 0);
  EXPECT_EQ(part.corner, 0);
  EXPECT_NEAR(part.k, -shadow_curvature(x.s->points[part.slot]), 1e-9);
  EXPECT_NEAR(part.k, -least, 1e-9);
  EXPECT_NEAR(std::fabs(x.s->points[part.slot].y), kTiltedR / 2, 0.05);
  const Extreme whole = flattest_whole(x, rec.get(), 1);
  ASSERT_EQ(whole.status, 0);
  EXPECT_EQ(whole.slot, part.slot);
  EXPECT_EQ(whole.k, part.k);
  // The caller's plane and record are used and left to the caller: on the
  // plane z = -y the shadow along z is the ellipse of half axes R along x
  // and R / sqrt 2 across, least curved at the same slots.
  const double origin[3] = {0, 0, 0}, across[3] = {0, 1, 1}, z[3] = {0, 0, 1}, no_x[3] = {0, 0, 0};
  const double box[6] = {-100, -100, -100, 100, 100, 100};
  int sheet = 0;
  ASSERT_EQ(GEN_VXTPAD_create_kv_plane(origin, across, no_x, 'u', box, &sheet), 0);
  const double tols[3] = {0.0254, 0.5, 15.0};
  OPTCRV_proj_curve_s* record =
      OPTCRV_fillin_proj_curve(2, 1, sheet, x.entity.tag, nullptr, x.s->parms[x.s->first], z, nullptr, tols);
  const Extreme given = flattest_part(x, rec.get(), 1, static_cast<tag_t>(sheet), record);
  EXPECT_EQ(given.status, 0);
  ASSERT_GE(given.slot, 0);
  EXPECT_NEAR(std::fabs(x.s->points[given.slot].y), kTiltedR / 2, 0.05);
  const Point3& q = x.s->points[given.slot];
  const double a = kTiltedR, b = kTiltedR / std::sqrt(2.0), y = std::sqrt(2.0) * q.y;
  EXPECT_NEAR(given.k, -1 / (a * a * b * b * std::pow(q.x * q.x / (a * a * a * a) + y * y / (b * b * b * b), 1.5)),
              1e-9);
  SM_free(record);
  EXPECT_EQ(VX_ENTITY_delete(1, &sheet), 0);
  // Unprojected: the circle's own curvature, as the neighbourhood's circle
  // estimates it.
  const Extreme plain = flattest_part(x, rec.get(), 0);
  ASSERT_EQ(plain.status, 0);
  EXPECT_NEAR(plain.k, -1 / kTiltedR, 1e-3);
}

// Each kernel call of a projected search fails in turn: the failure comes
// back as status 1 and a report or is absorbed with the same answer; the
// plane and record made here go either way (the fixture counts). The first
// call makes the one plane of the search, before any slot is visited.
TEST_F(ArcSplineClosingPoint, KernelFailuresOfAProjectedSearch) {
  ClosedSampled x(tilted_circle(), 0.5);
  CurveOwner rec(evcrvu(x.entity.tag));
  for (const bool whole : {false, true}) {
    auto search = [&] { return whole ? flattest_whole(x, rec.get(), 1) : flattest_part(x, rec.get(), 1); };
    Extreme good;
    const long calls = fixtures::count_kernel_calls([&] { good = search(); });
    ASSERT_EQ(good.status, 0);
    ASSERT_GT(calls, 2);
    int failures = 0, mark = 0;
    Extreme r;
    fixtures::fail_every_kernel_call(
        calls, 7, [&](long) { mark = ERROR_ask_log_count(); }, [&] { r = search(); },
        [&](long k) {
          if (r.status == 0) {
            EXPECT_EQ(r.slot, good.slot) << whole;
            EXPECT_EQ(r.k, good.k) << whole;
            return;
          }
          ++failures;
          EXPECT_EQ(r.status, 1) << whole;
          EXPECT_GT(ERROR_ask_log_count(), mark) << whole;
          const bool in_range = logged_since(mark, "The call to ARC_SPLINE_ask_min_curvature_of_curve_part failed.");
          const bool at_slot = logged_since(mark, "The 1st call to ARC_SPLINE_ask_signed_curvature_of_curve failed.");
          if (whole) {
            EXPECT_EQ(r.slot, -1);
            if (k == 1) {
              EXPECT_TRUE(logged_since(mark, "VX_BODY_create_sheet_planar failed."));
              EXPECT_FALSE(in_range);
            } else {
              EXPECT_TRUE(in_range);
            }
          } else if (k == 1) {
            EXPECT_TRUE(logged_since(mark, "The 1st call to GEN_VXTPAD_create_kv_plane failed."));
            EXPECT_FALSE(at_slot);
          } else {
            EXPECT_TRUE(at_slot);
          }
        });
    EXPECT_GT(failures, 1) << whole;
  }
}
