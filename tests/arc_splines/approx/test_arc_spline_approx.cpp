// Approximation of planar curves by arc splines through line and arc
// simplification, with the chain simplification and adjustment it uses.

#include <cmath>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_simplify.h"
#include "numerics/layouts.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineApprox = ArcSplineTest;

namespace {

// True when the call raises (internal errors carry no code).
template <class Call>
bool raises(Call&& call) {
  // Only Vorn exceptions count as a raise; any other type passes through and ends the test. A
  // caught one is closed with endHandling before true is returned, so later checks start with no
  // error pending.
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    return true;
  }
  return false;
}

// Measures in x and y only, as the ends of 2d chains are given as two coordinates.
double approx_end_gap(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

TEST_F(ArcSplineApprox, PairwisePassMergesNeighboursOfOneShape) {
  const double settings[4] = {0.1, 2.5, 1e-6, 0.5};
  // The second straight turns by atan(0.1 / 5), about 1.1 degrees, in the merging case and by
  // atan(1 / 5), about 11.3 degrees, in the other, either side of the 2.5 in settings. The short
  // one turns by 45 degrees and is still merged, being only 0.07 long, under the 0.1 there.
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
    // Length and ends are taken before the call, which gets the chain by address and may change
    // it.
    const double length = ARC_SPLINE_ask_arcl_of_seg_chain_2d(c);
    double s0[2], e0[2], t[2], len;
    int last;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, s0, t, e0, t, &last, &len);
    int changed = 0, segments = 0, arcs = 0;
    ARC_SPLINE_simplify_seg_pairs_2d(settings, &c, &changed, &segments, &arcs);
    // Ownership is taken only now: an owner set up before the call would keep the old pointer if
    // the call put another chain into c.
    Chain2 owner(c);
    // A merged pair runs from the first one's start to the second one's end.
    double s1[2], e1[2];
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, s1, t, e1, t, &last, &len);
    EXPECT_NEAR(approx_end_gap(s0, s1), 0, 1e-9);
    EXPECT_NEAR(approx_end_gap(e0, e1), 0, 1e-9);
    EXPECT_EQ(segments, k.segments);
    EXPECT_EQ(arcs, k.arcs);
    EXPECT_EQ(changed, k.changed);
    // Merging may shorten the path a little, hence a relative bound. The short straight case goes
    // from 5 + 0.071 to a chord of about 5.050, a loss of 0.02 where 0.25 is allowed.
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c), length, 0.05 * length);
    int type;
    // The value returned is the number of segments, 1 for a single one, so it serves as the
    // exclusive bound of a loop over segs.
    EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), k.segments);
  }
  ARC_SPLINE_seg_chain_2d_s* empty = nullptr;
  // Two slots are allocated and none is filled. The refused chain stays with the caller, so it is
  // freed by hand below.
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
  // Type 0 is a straight, 1 an arc. On conversion radius_or_length changes from the radius 10 to
  // the length, about 0.087, and the running length in global_parms has to follow: 5 + 0.087 at
  // the second segment.
  EXPECT_EQ(c->segs[1]->type, 0);
  EXPECT_NEAR(c->global_parms[1], 5 + c->segs[1]->radius_or_length, 1e-12);
  // Empty slots are not counted as short.
  Chain2 gaps(chain_of({straight(0, 0, 5, 0)}, 4));
  int count = -1, slot = -2;
  double shortest = 0;
  // The result is true when no segment is shorter than the limit. The one straight is 5 long:
  // limit 1 counts none, limit 6 counts it and gives false. The slot reported is that of the
  // shortest segment even when the count is 0.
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
    // The normal is both input and output: zero asks the call to find the plane from the curve,
    // and the check on normal.z at the end of the loop reads what it wrote back.
    Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 0};
    Vorn::Math::Point3 origin{0, 0, 0};
    const double tols[5] = {0.0254, 0.5, 15, 0.5, 0.05};
    Chain3 owner;
    if (std::string(k.name) == "line") {
      // A straight line spans no plane: without a normal it is refused.
      EXPECT_TRUE(raises([&] {
        // The refusal must leave the output null, since the same owner receives the chain of the
        // second call.
        ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve.tag, &x, &normal, &origin, k.tol, 0, 0, 0.5, 0, tols, 1,
                                                       &owner.c);
      }));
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
    // A chain that starts and ends with a straight and alternates with arcs has 1, 3, 5 and so on
    // segments.
    EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_3d(c, &type) % 2, 1);  // alternating: odd count
    // The simplifier's pieces lie within the tolerance; merging runs of
    // similar arcs keeps to it.
    EXPECT_LE(chain_curve_deviation(c, curve.tag, 100), k.tol + 1e-6);
    // Either direction of the normal is accepted, as a plane found from the curve has no preferred
    // side.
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
  // Here the plane is given, through the first pole at z = 40, so the deviation checked below does
  // not depend on finding one.
  Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 1};
  Vorn::Math::Point3 origin{10, 10, 40};
  const double tols[5] = {0.0254, 0.5, 15, 0.5, 0.05};
  Chain3 owner;
  ARC_SPLINE_approx_curve_by_arc_spline_method_0(curve.tag, &x, &normal, &origin, 0.25, 0, 0, 1.0, 0, tols, 1,
                                                 &owner.c);
  ASSERT_NE(owner.c, nullptr);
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
  // Each record is evaluated over its own parameter range and points are paired by equal fractions
  // of it, so i = 4 compares the two middles. A reversed curve would fail at the ends.
  evcrvp(source, lim);
  evcrvp(moved, mlim);
  for (int i = 0; i <= 8; ++i) {
    double p[3], q[3], expect[3];
    evcrve(source, 0, lim[0] + (lim[1] - lim[0]) * i / 8, p);
    evcrve(moved, 0, mlim[0] + (mlim[1] - mlim[0]) * i / 8, q);
    Vorn::Math::RowMotion::of(to_section.m).apply_point(p, expect);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], expect[k], 1e-9);
  }
  // Tag 0 gives null rather than an error, so callers have to test the result.
  EXPECT_EQ(ARC_SPLINE_ask_planar_curve_in_plane(0, &to_section), nullptr);
}

TEST_F(ArcSplineApprox, AlternatingFormExtendedToACount) {
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 30);
  const double tols[2] = {0.0254, 0.0254};
  // In the wanted strings the capitals are the segments the chain had and the small letters the
  // inserted ones. The hook has 3, so a count of 7 inserts 4, that is two pairs; a count of 1 is
  // below what is there and leaves it as it was.
  struct Case {
    const char* name;
    std::function<ARC_SPLINE_seg_chain_2d_s*()> make;
    int count, place;
    const char* want;
  } cases[] = {
      {"pairs after the straight at place 1", [] { return hook_chain(); }, 7, 1, "SAsasaS"},
      {"pairs after the arc at place 2", [] { return hook_chain(); }, 5, 2, "SAsaS"},
      {"place outside: appended at the end", [] { return hook_chain(); }, 5, 9, "SASas"},
      {"one straight made alternating first", [] { return chain_of({straight(0, 0, 3, 4)}); }, 5, -1, "Sasas"},
      {"more segments than the count", [] { return hook_chain(); }, 1, 1, "SAS"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ARC_SPLINE_seg_chain_2d_s* c2 = k.make();
    const double length = ARC_SPLINE_ask_arcl_of_seg_chain_2d(c2);
    ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
    ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 1, &c3);
    ARC_SPLINE_make_segs_alternating_to_count(k.count, 5.0, k.place, nullptr, &c3);
    Chain3 owner(c3);
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(segment_letters(c3->seg_chain_2d), k.want);
    // The conversion to 3d made a curve for the chain, and it is dropped here in each case, even
    // where no segment was added. A caller needing the curve has to create it again.
    EXPECT_EQ(c3->curve_tag, 0u);
    expect_valid_chain(c3->seg_chain_2d);
    // The length is unchanged, so the inserted segments have none of their own.
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_3d(c3), length, 1e-12);
    // Inserted arcs turn against the hook's left arc before them.
    if (std::string(k.name).rfind("pairs", 0) == 0)
      for (int s = 2; s < k.count; ++s)
        if (c3->seg_chain_2d->segs[s]->type == 1) { EXPECT_EQ(c3->seg_chain_2d->segs[s]->orientation, -1) << s; }
  }
}

TEST_F(ArcSplineApprox, AlternatingCountKeepsTheChainOnFailure) {
  // An odd number of segments to insert raises; the caller keeps its chain,
  // its records and its curve.
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 30);
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_seg_chain_2d_s* c2 = hook_chain();
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 1, &c3);
  Chain3 owner(c3);
  ARC_SPLINE_seg_chain_2d_s* inner = c3->seg_chain_2d;
  // Copies the pointers, not the segments: the comparison after the failure shows that the same
  // records still sit in the same slots.
  const std::vector<ARC_SPLINE_1_seg_2d_s*> before(inner->segs, inner->segs + inner->slot_count);
  const tag_t curve = c3->curve_tag;
  ASSERT_NE(curve, 0u);
  // Going from 3 segments to 6 would insert 3, which cannot be made up of straight and arc pairs.
  // The owner's own pointer is passed, so a chain replaced or cleared before the raise would show.
  expect_raise("The numbder of segments to be inserted is odd while expected even.",
               [&] { ARC_SPLINE_make_segs_alternating_to_count(6, 5.0, 1, nullptr, &owner.c); });
  ASSERT_EQ(owner.c, c3);
  EXPECT_EQ(c3->seg_chain_2d, inner);
  EXPECT_EQ(std::vector<ARC_SPLINE_1_seg_2d_s*>(inner->segs, inner->segs + inner->slot_count), before);
  EXPECT_EQ(c3->curve_tag, curve);
}

namespace {

// Two left arcs of radii 5 and 5.2 turning 30 degrees each, then two
// straights along the end tangent.
ARC_SPLINE_seg_chain_2d_s* run_chain() {
  // Each segment starts at the end point and direction of the one before, which keeps the chain
  // joined and smooth: the first arc ends at (2.5, 0.67) heading 30 degrees, the second heads 60
  // degrees at its end, and straights of length 3 and 2 go on along t.
  ARC_SPLINE_1_seg_2d_s* a = arc(0, 0, 0, 30, 5, 1);
  double p[2], t[2];
  ARC_SPLINE_ask_end_pts_of_1_seg_2d(a, nullptr, nullptr, p, nullptr);
  ARC_SPLINE_1_seg_2d_s* b = arc(p[0], p[1], 30, 30, 5.2, 1);
  ARC_SPLINE_ask_end_pts_of_1_seg_2d(b, nullptr, nullptr, p, t);
  ARC_SPLINE_1_seg_2d_s* s = straight(p[0], p[1], p[0] + 3 * t[0], p[1] + 3 * t[1]);
  ARC_SPLINE_1_seg_2d_s* u = straight(p[0] + 3 * t[0], p[1] + 3 * t[1], p[0] + 5 * t[0], p[1] + 5 * t[1]);
  return chain_of({a, b, s, u});
}

}  // namespace

TEST_F(ArcSplineApprox, RunsOfSimilarArcsBecomeOneMonoArc) {
  const double run[6] = {0.0254, 2.4, 1e-6, 0.5, 0.0, 0.8};
  Chain2 c(run_chain());
  double s0[2], e0[2], t[2], len;
  int last = 0, type = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, s0, t, e0, t, &last, &len);
  int run_last = -1, count = 0;
  // The run is searched from slot 0 and its last slot is inclusive: 1 means the arcs in slots 0
  // and 1.
  ARC_SPLINE_ask_run_of_similar_segs_2d(c.c, 0, run, &run_last, &count);
  EXPECT_EQ(run_last, 1);  // the straight ends the run
  // The chain is passed by plain pointer and edited in place, so the owner stays valid; its
  // segments may be replaced, so pointers to them should not be kept across the call.
  ARC_SPLINE_merge_runs_of_similar_arcs_2d(run, c.c);
  expect_valid_chain(c.c);
  double s1[2], e1[2];
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, s1, t, e1, t, &last, &len);
  EXPECT_NEAR(approx_end_gap(s0, s1), 0, 1e-9);
  EXPECT_NEAR(approx_end_gap(e0, e1), 0, 1e-9);
  int arcs = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(c.c, &type);
  // Arcs with equal start and end angles turn by nothing and are left out of the count; only the
  // merged arc may remain.
  for (int k = 0; k < n; ++k) arcs += c->segs[k]->type == 1 && c->segs[k]->end_angle != c->segs[k]->start_angle;
  EXPECT_EQ(arcs, 1);
  EXPECT_LT(n, 4);
}

TEST_F(ArcSplineApprox, FailedReplacementOfARunIsAnInternalError) {
  // A segment past the run that cannot be measured makes the replacement
  // fail after the fit: no misfit, so the merge raises instead of going on.
  const double run[6] = {0.0254, 2.4, 1e-6, 0.5, 0.0, 0.8};
  Chain2 c(run_chain());
  ARC_SPLINE_1_seg_2d_s* bad = c->segs[3];
  // Neither a straight (0) nor an arc (1). Slot 3 lies outside the run in slots 0 and 1, so
  // finding the run and fitting its arc are not disturbed.
  bad->type = 2;
  try {
    ARC_SPLINE_merge_runs_of_similar_arcs_2d(run, c.c);
    ADD_FAILURE() << "no error";
  } catch (const Vorn::Error::Exception& e) {
    // Code 0 marks an internal error, so the text is what tells this failure from others.
    EXPECT_EQ(e.askCode(), 0);
    EXPECT_EQ(e.askText(), "The call to ARC_SPLINE_replace_part_in_seg_chain_2d failed.");
    e.endHandling();
  }
  // The type is put back before c goes out of scope, so that the chain is released with a segment
  // of a known type.
  bad->type = 0;
}
