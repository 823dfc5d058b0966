// Approximation of planar curves by arc splines through line and arc
// simplification, with the chain simplification and adjustment it uses.

#include <cmath>

#include "arc_chain_fixture.h"
#include "arc_spline_approx.h"
#include "arc_spline_simplify.h"
#include "numerics/layouts.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

using namespace numtest;
using namespace arctest;

using ArcSplineApprox = ArcSplineTest;

namespace {

// True when the call raises (internal errors carry no code).
template <class Call>
bool raises(Call&& call) {
  // Only Vorn::Error::Exception counts as a raise; an exception of another type leaves the helper
  // and fails the test.
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    return true;
  }
  return false;
}

double approx_end_gap(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

// Each row gives the segments, arcs and changed value expected after one pass, with settings[0] =
// 0.1 and settings[1] = 2.5. A second straight turned by atan(0.1 / 5), about 1.15 degrees, is
// merged; at atan(1 / 5), about 11.3 degrees, both stay. The short one turns by 45 degrees but is
// only about 0.07 long, so it is merged all the same. The second arc starts where the first ends
// and is merged in spite of radius 5.2 against 5; turning the other way at an equal radius keeps
// the two apart.
TEST_F(ArcSplineApprox, PairwisePassMergesNeighboursOfOneShape) {
  const double settings[4] = {0.1, 2.5, 1e-6, 0.5};
  struct Case {
    const char* name;
    std::function<ARC_SPLINE_seg_chain_2d_s*()> make;
    int segments, arcs, changed;
  } cases[] = {
      {"one segment", [] { return chain_of({straight(0, 0, 5, 0)}); }, 1, 0, 0},
      {"straights within the angle", [] { return chain_of({straight(0, 0, 5, 0), straight(5, 0, 10, 0.1)}); }, 1, 0, 1},
      {"straights beyond the angle", [] { return chain_of({straight(0, 0, 5, 0), straight(5, 0, 10, 1)}); }, 2, 0, 0},
      {"short straight beside a long one", [] { return chain_of({straight(0, 0, 5, 0), straight(5, 0, 5.05, 0.05)}); }, 1, 0, 1},
      {"arcs of one radius", [] { return chain_of({arc(0, 0, 0, 30, 5, 1), arc(5 * std::sin(kPi / 6), 5 - 5 * std::cos(kPi / 6), 30, 30, 5.2, 1)}); }, 1, 1, 1},
      {"arcs turning both ways", [] { return chain_of({arc(0, 0, 0, 30, 5, 1), arc(5 * std::sin(kPi / 6), 5 - 5 * std::cos(kPi / 6), 30, 30, 5, -1)}); }, 2, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ARC_SPLINE_seg_chain_2d_s* c = k.make();
    // Length and end points are taken before the pass, since it may change the chain they are
    // measured on. Both tangents go into the same t, because the test reads neither.
    const double length = ARC_SPLINE_ask_arcl_of_seg_chain_2d(c);
    double s0[2], e0[2], t[2], len;
    int last;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, s0, t, e0, t, &last, &len);
    int changed = 0, segments = 0, arcs = 0;
    ARC_SPLINE_simplify_seg_pairs_2d(settings, &c, &changed, &segments, &arcs);
    // The owner takes the chain only after the pass, which gets the address of c and so can put
    // another chain in its place; an owner set earlier could hold the old pointer.
    Chain2 owner(c);
    // A merged pair runs from the first one's start to the second one's end.
    double s1[2], e1[2];
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, s1, t, e1, t, &last, &len);
    EXPECT_NEAR(approx_end_gap(s0, s1), 0, 1e-9);
    EXPECT_NEAR(approx_end_gap(e0, e1), 0, 1e-9);
    EXPECT_EQ(segments, k.segments);
    EXPECT_EQ(arcs, k.arcs);
    EXPECT_EQ(changed, k.changed);
    // A merge may change the length a little: the straights of 5 and about 0.07 become one of
    // about 5.05, some 0.4 percent shorter.
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c), length, 0.05 * length);
    int type;
    // The index returned is one past the last filled slot, so it equals the number of segments: 1
    // for a chain with segs[0] alone.
    EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), k.segments);
  }
  ARC_SPLINE_seg_chain_2d_s* empty = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(2, &empty);
  int changed, segments, arcs;
  EXPECT_TRUE(raises([&] { ARC_SPLINE_simplify_seg_pairs_2d(settings, &empty, &changed, &segments, &arcs); }));
  ARC_SPLINE_free_seg_chain_2d(&empty);
}

TEST_F(ArcSplineApprox, AdjustmentAndShortSegments) {
  // An arc of 0.5 degrees and radius 10 is rather a straight.
  Chain2 c(chain_of({straight(-5, 0, 0, 0), arc(0, 0, 0, 0.5, 10, 1)}));
  const double settings[5] = {0.0254, 1.0, 1e-6, 1.0, 0.0};
  int flag = 0;
  ARC_SPLINE_adjust_seg_chain_2d(c.c, settings, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(c->segs[1]->type, 0);
  // A straight keeps its length in radius_or_length, here about 0.087 (10 times 0.5 degrees in
  // radians), and global_parms adds the lengths up: 5 for the first segment, then this one.
  EXPECT_NEAR(c->global_parms[1], 5 + c->segs[1]->radius_or_length, 1e-12);
  // Empty slots are not counted as short.
  Chain2 gaps(chain_of({straight(0, 0, 5, 0)}, 4));
  int count = -1, slot = -2;
  double shortest = 0;
  // True means that no segment is shorter than the limit. The one of length 5 passes a limit of 1;
  // against 6 it counts as short, so the answer is false and the count 1.
  EXPECT_TRUE(ARC_SPLINE_count_short_segs_2d(gaps.c, 1.0, &count, &shortest, &slot));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(slot, 0);
  EXPECT_FALSE(ARC_SPLINE_count_short_segs_2d(gaps.c, 6.0, &count, &shortest, &slot));
  EXPECT_EQ(count, 1);
}

TEST_F(ArcSplineApprox, MethodZeroOnPlanarCurves) {
  struct Case {
    const char* name;
    std::function<OZ_CURVE_struct_s*()> make;
    double tol;
  } cases[] = {
      {"line", [] { return line_curve(Point3{1, 2, 3}, Point3{11, 2, 3}); }, 0.01},
      {"quarter circle", [] { return arc_curve(10, 0, kPi / 2); }, 0.01},
      {"planar spline", [] { return bcurve(4, {Point3{0, 0, 5}, Point3{10, 20, 5}, Point3{30, -10, 5}, Point3{45, 10, 5}, Point3{60, 0, 5}}); }, 0.05},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CurveEntity curve(k.make());
    ASSERT_NE(curve.tag, 0u);
    // The normal goes in as zero and comes back filled from the curve's own plane; for the line it
    // is set by hand further down.
    Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 0};
    Vorn::Math::Point3 origin{0, 0, 0};
    const double tols[5] = {0.0254, 0.5, 15, 0.5, 0.05};
    Chain3 owner;
    if (std::string(k.name) == "line") {
      // A straight line spans no plane: without a normal it is refused.
      EXPECT_TRUE(raises([&] {
        ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve.tag, &x, &normal, &origin, k.tol, 0, 0, 0.5, 0, tols, 1,
                                                       &owner.c);
      }));
      // The refused call leaves the owner empty, so the same owner can take the chain of the
      // second call without losing one.
      EXPECT_EQ(owner.c, nullptr);
      normal = Vorn::Math::Vector3{0, 0, 1};
      origin = Vorn::Math::Point3{1, 2, 3};
    }
    ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve.tag, &x, &normal, &origin, k.tol, 0, 0, 0.5, 0, tols, 1,
                                                   &owner.c);
    ASSERT_NE(owner.c, nullptr);
    ARC_SPLINE_seg_chain_3d_s* c = owner.c;
    EXPECT_NE(c->curve_tag, 0u);
    int type;
    EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_3d(c, &type) % 2, 1);  // alternating: odd count
    EXPECT_LT(chain_curve_deviation(c, curve.tag, 100), 2 * k.tol);
    // The plane fixes its normal only up to the sign, so either direction along z is accepted.
    EXPECT_NEAR(std::fabs(normal.z), 1, 1e-9);
  }
}

TEST_F(ArcSplineApprox, MethodZeroStaysWithinTheSimplificationTolerance) {
  // A wavy spline whose similar arcs would merge into a mono-arc farther
  // than the tolerance from it.
  CurveEntity curve(bcurve(4, {Point3{10, 10, 40}, Point3{30, 55, 40}, Point3{55, 5, 40}, Point3{75, 50, 40},
                               Point3{90, 20, 40}},
                           {0.5}));
  ASSERT_NE(curve.tag, 0u);
  Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 1};
  Vorn::Math::Point3 origin{10, 10, 40};
  const double tols[5] = {0.0254, 0.5, 15, 0.5, 0.05};
  Chain3 owner;
  ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve.tag, &x, &normal, &origin, 0.25, 0, 0, 1.0, 0, tols, 1,
                                                 &owner.c);
  ASSERT_NE(owner.c, nullptr);
  // Here the bound is the tolerance itself, 0.25 plus slack for rounding, where the test above
  // allows twice the tolerance.
  EXPECT_LE(chain_curve_deviation(owner.c, curve.tag, 100), 0.25 + 1e-6);
}

// The record in section coordinates: every point moves as the section
// matrix maps it, the curve keeps its shape and direction.
TEST_F(ArcSplineApprox, CurveCarriedIntoTheSectionPlane) {
  CurveEntity curve(bcurve(4, {Point3{10, 10, 40}, Point3{30, 55, 40}, Point3{55, 5, 40}, Point3{75, 50, 40}}));
  const double origin[3] = {5, -3, 12};
  const MTX4_s to_section = tilted_section(origin, 35);
  OZ_CURVE_struct_s* moved = ARC_SPLINE_ask_planar_curve_in_plane(curve.tag, &to_section);
  ASSERT_NE(moved, nullptr);
  CurveOwner own(moved);
  OZ_CURVE_struct_s* source = evcrvu(curve.tag);
  CurveOwner own_source(source);
  double lim[2], mlim[2];
  evcrvp(source, lim);
  evcrvp(moved, mlim);
  for (int i = 0; i <= 8; ++i) {
    double p[3], q[3], expect[3];
    // Both curves are read at the same fraction of their own limits, so their parameter ranges may
    // differ, but a reversed curve or a changed pace along it would show.
    evcrve(source, 0, lim[0] + (lim[1] - lim[0]) * i / 8, p);
    evcrve(moved, 0, mlim[0] + (mlim[1] - mlim[0]) * i / 8, q);
    Vorn::Math::RowMotion::of(to_section.m).apply_point(p, expect);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], expect[k], 1e-9);
  }
  EXPECT_EQ(ARC_SPLINE_ask_planar_curve_in_plane(0, &to_section), nullptr);
}
