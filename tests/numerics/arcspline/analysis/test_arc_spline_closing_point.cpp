// Closing points of closed curves moved to extreme points.

#include <cmath>
#include <vector>

#include "arc_chain_fixture.h"
#include "arc_spline_closing.h"
#include "arc_spline_curves.h"
#include "foundry/memory.h"
#include "optcrv_formulas.h"
#include "optcrv_sampler.h"
#include "optcrv_tols.h"
#include "reckon/entity.h"

using namespace numtest;
using namespace arctest;

namespace {

using ArcSplineClosingPoint = ArcSplineTest;

// Owns a test curve as an entity together with its sample, so that a test can change the entity
// through its tag and then read back where it starts. The sample is taken once, in the
// constructor, and does not follow later changes to the entity.
struct ClosedSampled {
  CurveEntity entity;
  SampleOwner s;
  double tols[6] = {0.01, 0.5};
  explicit ClosedSampled(OZ_CURVE_struct_s* curve) : entity(curve) {
    OPTCRV_ask_tols(6, tols);
    CurveOwner rec(evcrvu(entity.tag));
    OPTCRV_ask_discrete_curv_with_post_process(rec.get(), 0, 1, 1, 1, 1, tols, s.out());
    // rec ends with the constructor while the sample lives on, so the sample must not keep a
    // pointer to that curve record.
    if (s.s && s->geom) s->geom->curve = nullptr;
  }
  // Unpacks the entity afresh on each call, so it sees a closing point moved since construction.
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
  // The path turns by about 100 degrees at the apex, 90 at the two bottom corners and 40 at the
  // eaves, which makes the apex the sharpest. The base and both walls are 10 long, the roof sides
  // about 7.8.
  return bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 16, 0}, {0, 10, 0}, {0, 0, 0}});
}

// The house clockwise.
OZ_CURVE_struct_s* house_cw() {
  return bcurve(2, {{0, 0, 0}, {0, 10, 0}, {5, 16, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
}

// A closed curve with a dent in its top, clockwise.
OZ_CURVE_struct_s* dented_cw() {
  // The control point at (0, 2) between two at y = 8 pulls the top down around x = 0. The curve
  // closes at (10, 0), away from both the dent and the bottom side, so neither is split across the
  // ends of the sample.
  return bcurve(4, {{10, 0, 0}, {10, -8, 0}, {-10, -8, 0}, {-10, 0, 0}, {-10, 8, 0}, {-4, 8, 0}, {0, 2, 0},
                    {4, 8, 0}, {10, 8, 0}, {10, 0, 0}});
}

bool near(const Point3& a, double x, double y) { return std::hypot(a.x - x, a.y - y) < 0.05; }

}  // namespace

TEST_F(ArcSplineClosingPoint, ClosingPointMovesToAnExtreme) {
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    int use_corners;
    int moved;
    // Several starts are listed where pieces tie: the clockwise house has three straights of
    // length 10, and the middle of any of them is accepted.
    std::vector<std::pair<double, double>> starts;  // any of these
  } cases[] = {
      {"the roof's apex is the sharpest corner", house(), 1, 1, {{5, 16}}},
      {"the middle of the longest piece on the hull", house(), 0, 1, {{5, 0}}},
      {"clockwise: the middle of a longest straight", house_cw(), 0, 1, {{5, 0}, {0, 5}, {10, 5}}},
      {"a circle keeps its closing point on the hull", arc_curve(10, 0, 2 * kPi), 1, 0, {{10, 0}}},
      {"without corners a circle restarts opposite", arc_curve(10, 0, 2 * kPi), 0, 1, {{-10, 0}}},
      {"an open curve stays", arc_curve(10, 0, kPi), 0, 0, {{10, 0}}},
  };
  for (const Case& c : cases) {
    ClosedSampled x(c.curve);
    // A copy goes in by address, so a tag replaced by the call would differ from the entity's own.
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
    // Checked only for moved curves, because the open half circle rightly has its ends 20 apart.
    if (c.moved) EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1]), 1e-6) << c.name;
  }
  int moved = -1;
  tag_t none = 0;
  const double pair[2] = {0.01, 0.01};
  // Both the curve and the sample are missing here, and the message raised is the one about the
  // curve.
  expect_raise("The curve is missing.", [&] { ARC_SPLINE_make_closing_pt_an_extreme_pt(&none, nullptr, 0, pair, &moved); });
}

TEST_F(ArcSplineClosingPoint, ExtremeCornersAndCurvatures) {
  ClosedSampled h(house());
  const double tols[3] = {0.0254, 0.5, 15.0};
  // The hull and gulf arrays start out null and are filled by the first search. The later calls
  // get the same variables, and the test frees the arrays once, after the last call.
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
  // Finds the slots over the dent. Only the first and last match count, so slots between them
  // belong to the range even if they fail the condition. The clockwise curve runs along its top
  // from left to right, hence lo is on the left.
  for (int i = 0; i <= d.s->last; ++i)
    if (d.s->points[i].y > 5 && std::fabs(d.s->points[i].x) < 4) {
      if (lo < 0) lo = i;
      hi = i;
    }
  ASSERT_LT(lo, hi);
  int slot = -1, at_corner = -1, status = -1;
  double centre[3], cv[3], k = 0;
  // The 2 after the first 0 is the criterion, and lo and hi bound the slots searched. slot starts
  // at -1, so the check below fails if no slot is written.
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, d.entity.tag, rec.get(), d.s.s, 0, 2, 0, 0, nullptr, lo, hi, &slot,
                                             &at_corner, centre, cv, &k, &status);
  EXPECT_EQ(status, 0);
  ASSERT_GE(slot, 0);
  // The control points are symmetric about x = 0, so the bottom of the dent lies there; the margin
  // allows for the spacing of the slots.
  EXPECT_LT(std::fabs(d.s->points[slot].x), 1.0);
  EXPECT_GT(k, 0.0);
  // Criterion 1 over the bottom side: its flattest slot, near the middle.
  int b0 = -1, b1 = -1;
  // The same scan for the bottom side, where the points with y below -5 form one run.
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
  // The limit is derived from the curve itself, so the slot found must count as flat for a curve
  // of this size.
  EXPECT_LE(k, OPTCRV_ask_flatness_tol_from_cu(rec.get(), 10.0));
  // An unknown criterion comes back as status 1, whereas the corner search above raises an error
  // for an unknown request.
  ARC_SPLINE_ask_min_curvature_of_curve_part(tols, d.entity.tag, rec.get(), d.s.s, 0, 3, 0, 0, nullptr, lo, hi, &slot,
                                             &at_corner, centre, cv, &k, &status);
  EXPECT_EQ(status, 1);
}
