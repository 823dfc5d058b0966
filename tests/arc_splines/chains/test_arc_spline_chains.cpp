// Arc-spline chains: evaluation, editing and conversion to curves.

#include <cmath>

#include "arc_splines/arc_chain_fixture.h"
#include "document/part.h"
#include "document/update.h"
#include "ledger/ki.h"
#include "numerics/arcseg.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineChains = ArcSplineTest;

namespace {

// The hook chain wrapped in a 3D chain on the given section.
ARC_SPLINE_seg_chain_3d_s* hook_3d(const MTX4_s& section, int create_curve) {
  ARC_SPLINE_seg_chain_2d_s* c2 = hook_chain();
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_2d_to_3d_seg_chain(section.m, &c2, tols, create_curve, &c3);
  EXPECT_EQ(c2, nullptr);
  return c3;
}

void point_at(const ARC_SPLINE_seg_chain_3d_s* c, double s, double p[3], double t[3] = nullptr) {
  int idx, type, orient, st = -1;
  double angle, curv, centre[3], tt[3];
  ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(c, s, &idx, &type, &orient, &angle, &curv, centre, p, t ? t : tt, &st);
  ASSERT_EQ(st, 0);
}

}  // namespace

TEST_F(ArcSplineChains, EvaluationByArcLength) {
  Chain2 c(hook_chain());
  const double total = 15 + 2.5 * kPi, r2 = std::sqrt(0.5);
  struct Case {
    double s;
    int seg;
    double x, y, tx, ty, angle, curvature;
  } cases[] = {
      {0, 1, 0, 0, 1, 0, 0, 0},
      {-2, 1, -2, 0, 1, 0, 0, 0},  // before the start: the first segment extended
      {4, 1, 4, 0, 1, 0, 0, 0},
      {10 + 1.25 * kPi, 2, 10 + 5 * r2, 5 - 5 * r2, r2, r2, 45, 0.2},
      {total, 3, 15, 10, 0, 1, 90, 0},
      {total + 7, 3, 15, 10, 0, 1, 90, 0},  // beyond the end: the end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s);
    int idx = 0, type = 0, orient = 0, st = -1;
    double angle, curv, centre[2], p[2], t[2];
    ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(c.c, k.s, &idx, &type, &orient, &angle, &curv, centre, p, t, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(idx, k.seg);
    EXPECT_NEAR(p[0], k.x, 1e-12);
    EXPECT_NEAR(p[1], k.y, 1e-12);
    EXPECT_NEAR(t[0], k.tx, 1e-12);
    EXPECT_NEAR(t[1], k.ty, 1e-12);
    EXPECT_NEAR(angle, k.angle, 1e-9);
    EXPECT_NEAR(curv, k.curvature, 1e-12);
  }
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c.c), total, 1e-12);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_first_segs_2d(c.c, 2), 10 + 2.5 * kPi, 1e-12);
  EXPECT_EQ(ARC_SPLINE_ask_arcl_of_first_segs_2d(c.c, 0), 0.0);
  double a[2], at[2], b[2], bt[2], len = 0;
  int last = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c.c, a, at, b, bt, &last, &len);
  EXPECT_EQ(last, 3);
  EXPECT_NEAR(len, total, 1e-12);
  EXPECT_NEAR(b[1], 10, 1e-12);
  // Segment data: the arc's apex is the meeting point of its end tangents.
  int type, orient, st;
  double angles[2], length, curv, centre[2], p0[2], t0[2], p1[2], t1[2], apex[2];
  ARC_SPLINE_ask_ith_seg_2d_data(2, c.c, 1, &type, &orient, angles, &length, &curv, centre, p0, t0, p1, t1, apex, &st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(apex[0], 15, 1e-12);
  EXPECT_NEAR(apex[1], 0, 1e-12);
  EXPECT_NEAR(length, 2.5 * kPi, 1e-12);
  // A half circle has no apex, but its data without one is fine.
  Chain2 half(chain_of({arc(0, 0, 0, 180, 1, 1)}));
  ARC_SPLINE_ask_ith_seg_2d_data(1, half.c, 1, &type, &orient, angles, &length, &curv, centre, p0, t0, p1, t1, apex,
                                 &st);
  EXPECT_EQ(st, 3);
  ARC_SPLINE_ask_ith_seg_2d_data(1, half.c, 0, &type, &orient, angles, &length, &curv, centre, p0, t0, p1, t1, apex,
                                 &st);
  EXPECT_EQ(st, 0);
  // Status of a chain with nothing to select.
  ARC_SPLINE_seg_chain_2d_s* empty = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(2, &empty);
  Chain2 empty_owner(empty);
  int idx = 0;
  double angle, pt[2], tg[2];
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(empty, 1, &idx, &type, &orient, &angle, &curv, centre, pt, tg, &st);
  EXPECT_EQ(st, 4);
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(nullptr, 1, &idx, &type, &orient, &angle, &curv, centre, pt, tg, &st);
  EXPECT_EQ(st, 1);
  expect_raise("There is no section 2d geometry being input.", [] { ARC_SPLINE_ask_arcl_of_seg_chain_2d(nullptr); });
}

TEST_F(ArcSplineChains, ShortFirstSegmentIsPassedOver) {
  // A first segment below the match tolerance is chosen only when nothing
  // longer comes before s.
  Chain2 c(chain_of({straight(0, 0, 0.01, 0), straight(0.01, 0, 5, 0)}));
  int idx = 0, type, orient, st;
  double angle, curv, centre[2], p[2], t[2];
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(c.c, 0, &idx, &type, &orient, &angle, &curv, centre, p, t, &st);
  EXPECT_EQ(idx, 1);
  EXPECT_NEAR(p[0], 0, 1e-12);
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(c.c, 1, &idx, &type, &orient, &angle, &curv, centre, p, t, &st);
  EXPECT_EQ(idx, 2);
  EXPECT_NEAR(p[0], 1, 1e-12);
}

TEST_F(ArcSplineChains, DistancesAndTheirTieRule) {
  Chain2 c(hook_chain());
  struct Case {
    double x, y;
    double distance;
    int seg;
    double global;
  } cases[] = {
      {5, 3, 3, 1, 5},
      {10, 5, 5, 1, 10},  // the arc's centre: equally far from all three, the first wins
      {10 + 10 * std::sqrt(0.5), 5 - 10 * std::sqrt(0.5), 5, 2, 10 + 1.25 * kPi},
      {15, 8, 0, 3, 13 + 2.5 * kPi},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
    const double p[2] = {k.x, k.y};
    double foot[2], g = 0, l = 0;
    int seg = 0, where = 0, st = -1;
    const double d = ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(c.c, p, nullptr, foot, &seg, &g, &l, &where, &st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(d, k.distance, 1e-12);
    EXPECT_EQ(seg, k.seg);
    EXPECT_NEAR(g, k.global, 1e-12);
  }
  // The 3D distance of a lifted point is the distance of its projection.
  const double origin[3] = {1, 2, 3};
  const MTX4_s m = tilted_section(origin, 30);
  Chain3 c3(hook_3d(m, 0));
  const double p2[2] = {5, 3};
  double p3[3];
  ARC_SPLINE_transform_pt_vec_2d_to_3d(p2, nullptr, m.m, p3, nullptr);
  for (int j = 0; j < 3; ++j) p3[j] += 4 * m.m[8 + j];
  double foot3[3], g, l;
  int seg, where, st = -1;
  EXPECT_NEAR(ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(c3.c, p3, nullptr, foot3, &seg, &g, &l, &where, &st), 3, 1e-12);
  EXPECT_EQ(st, 0);
  const double want[3] = {m.m[12] + 5 * m.m[0], m.m[13] + 5 * m.m[1], m.m[14] + 5 * m.m[2]};
  EXPECT_VEC_NEAR(foot3, want, 1e-12);
  // Points past the ends (where code 1) do not count in the largest distance.
  const double pts[9] = {5, 1, 0, -20, 0, 0, 15, 30, 0};
  EXPECT_NEAR(ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(c.c, pts, 0, 2, nullptr, nullptr, &st), 1, 1e-12);
  EXPECT_EQ(st, 0);
}

TEST_F(ArcSplineChains, RigidMotionOfTheSectionMovesTheChain) {
  const double o1[3] = {0, 0, 0}, o2[3] = {7, -3, 2};
  const MTX4_s a = tilted_section(o1, 0), b = tilted_section(o2, 50);
  Chain3 ca(hook_3d(a, 0)), cb(hook_3d(b, 0));
  for (double s : {0.0, 3.0, 12.0, 20.0}) {
    double pa[3], pb[3], ta[3], tb[3];
    point_at(ca.c, s, pa, ta);
    point_at(cb.c, s, pb, tb);
    // pa is in section coordinates (a is the identity); b maps it to pb.
    double want[3], want_t[3];
    ARC_SPLINE_transform_pt_vec_2d_to_3d(pa, ta, b.m, want, want_t);
    EXPECT_VEC_NEAR(pb, want, 1e-12);
    EXPECT_VEC_NEAR(tb, want_t, 1e-12);
  }
}

TEST_F(ArcSplineChains, InsertingSegments) {
  Chain2 c(hook_chain(5));
  // Mode 2 after the run, mode 1 in front of it (the run moves up).
  ARC_SPLINE_1_seg_2d_s* tail = straight(15, 10, 15, 12);
  int st = -1;
  ARC_SPLINE_insert_in_seg_chain_2d(c.c, &tail, 2, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(tail, nullptr);
  ARC_SPLINE_1_seg_2d_s* head = straight(-3, 0, 0, 0);
  ARC_SPLINE_insert_in_seg_chain_2d(c.c, &head, 1, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(head, nullptr);
  expect_valid_chain(c.c);
  int type;
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c.c, &type), 5);
  EXPECT_NEAR(c->global_parms[4], 20 + 2.5 * kPi, 1e-12);
  // The chain is full now: mode 2 inserts nothing and says so; mode 1 raises.
  ARC_SPLINE_1_seg_2d_s* more = straight(15, 12, 15, 13);
  ARC_SPLINE_insert_in_seg_chain_2d(c.c, &more, 2, &st);
  EXPECT_EQ(st, 15);
  ASSERT_NE(more, nullptr);
  ARC_SPLINE_1_seg_2d_s* front = straight(-4, 0, -3, 0);
  expect_raise("Invalid place index.", [&] { ARC_SPLINE_insert_in_seg_chain_2d(c.c, &front, 1, &st); });
  EXPECT_NE(front, nullptr);
  ARC_SPLINE_free_1_seg_2d(&front);
  ARC_SPLINE_free_1_seg_2d(&more);
  // A segment that misses the end stays with the caller.
  Chain2 d(hook_chain(4));
  ARC_SPLINE_1_seg_2d_s* off = straight(15, 10.1, 15, 12);
  ARC_SPLINE_insert_in_seg_chain_2d(d.c, &off, 2, &st);
  EXPECT_EQ(st, 12);
  ASSERT_NE(off, nullptr);
  ARC_SPLINE_free_1_seg_2d(&off);
  // Into an empty chain: slot 0, whatever the mode.
  ARC_SPLINE_seg_chain_2d_s* e = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(3, &e);
  Chain2 e_owner(e);
  ARC_SPLINE_1_seg_2d_s* first = straight(5, 5, 6, 5);
  ARC_SPLINE_insert_in_seg_chain_2d(e, &first, 1, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(e->segs[0], nullptr);
  EXPECT_NEAR(e->global_parms[0], 1, 1e-12);
}

TEST_F(ArcSplineChains, AppendingAnArrayWithTooFewSlots) {
  ARC_SPLINE_seg_chain_2d_s* c = hook_chain(4);
  ARC_SPLINE_1_seg_2d_s* segs[2] = {straight(15, 10, 15, 11), straight(15, 11, 15, 12)};
  int st = -1;
  ARC_SPLINE_append_array_of_segs(2, segs, &c, &st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(segs[0], nullptr);
  EXPECT_EQ(segs[1], nullptr);
  // A null chain gets n slots.
  ARC_SPLINE_seg_chain_2d_s* fresh = nullptr;
  ARC_SPLINE_1_seg_2d_s* two[2] = {straight(0, 0, 1, 0), straight(1, 0, 2, 0)};
  ARC_SPLINE_append_array_of_segs(2, two, &fresh, &st);
  Chain2 owner(fresh);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fresh->slot_count, 2);
  expect_valid_chain(fresh);
}

TEST_F(ArcSplineChains, ReplacingAStretch) {
  auto five = [] {
    return chain_of({straight(0, 0, 1, 0), straight(1, 0, 2, 0), straight(2, 0, 3, 0), straight(3, 0, 4, 0),
                     straight(4, 0, 5, 0)});
  };
  Chain2 part(chain_of({straight(1, 0, 1.3, 0), arc(1.3, 0, 0, 0, 1, 1), straight(1.3, 0, 2, 0)}));
  struct Case {
    int first, last, count;
  } cases[] = {{1, 1, 7}, {1, 3, 4}, {0, 4, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first);
    Chain2 c(five());
    // The part runs from x = 1 to 2; stretch it to the replaced slots.
    Chain2 fit(chain_of({straight(k.first, 0, k.first + 0.3, 0), straight(k.first + 0.3, 0, k.last + 1, 0)}));
    const ARC_SPLINE_seg_chain_2d_s* use = k.first == 1 && k.last == 1 ? part.c : fit.c;
    int misfit = -1, st = -1;
    ARC_SPLINE_replace_part_in_seg_chain_2d(c.c, use, k.first, k.last, nullptr, &misfit, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(misfit, 0);
    int type;
    EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c.c, &type), k.count);
    expect_valid_chain(c.c);
    EXPECT_NEAR(c->global_parms[k.count - 1], 5, 1e-12);
    // The segments after the stretch keep their order.
    EXPECT_NEAR(c->segs[k.count - 1]->start_pt[0], k.last == 4 ? k.first + 0.3 : 4, 1e-12);
  }
  // A part that does not fit leaves the chain as it was.
  Chain2 c(five());
  int misfit = 0, st = 0;
  ARC_SPLINE_replace_part_in_seg_chain_2d(c.c, part.c, 2, 2, nullptr, &misfit, &st);
  EXPECT_EQ(misfit, 1);
  EXPECT_EQ(st, 9);
  int type;
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c.c, &type), 5);
  expect_raise("The input seg_chain_2d has less than needed segments.",
               [&] { ARC_SPLINE_replace_part_in_seg_chain_2d(c.c, part.c, 3, 7, nullptr, &misfit, &st); });
  EXPECT_EQ(st, 3);
}

TEST_F(ArcSplineChains, ConcatenatingAndJoiningStraights) {
  // A trailing straight and a leading straight within the angle become one
  // straight along the chord from a's last start to b's first end.
  ARC_SPLINE_seg_chain_2d_s* a = chain_of({straight(0, 0, 10, 0)});
  Chain2 b(chain_of({straight(10, 0, 20, 0.1), straight(20, 0.1, 30, 0.2)}));
  ARC_SPLINE_join_straight_ends_of_seg_chains_2d(1.0, &a, b.c);
  EXPECT_EQ(a, nullptr);  // its only segment was merged
  double p0[2], p1[2];
  ASSERT_EQ(ARC_SPLINE_ask_end_pts_of_1_seg_2d(b->segs[0], p0, nullptr, p1, nullptr), 0);
  EXPECT_NEAR(p0[0], 0, 1e-12);
  EXPECT_NEAR(p1[0], 20, 1e-12);
  EXPECT_NEAR(p1[1], 0.1, 1e-12);  // no gap to the next segment
  // Beyond the angle nothing changes.
  ARC_SPLINE_seg_chain_2d_s* steep = chain_of({straight(0, 0, 10, 0)});
  Chain2 up(chain_of({straight(10, 0, 10, 5)}));
  ARC_SPLINE_join_straight_ends_of_seg_chains_2d(1.0, &steep, up.c);
  Chain2 steep_owner(steep);
  ASSERT_NE(steep, nullptr);
  // Concatenation of two chains takes both.
  ARC_SPLINE_seg_chain_2d_s* chains[2] = {std::exchange(steep_owner.c, nullptr), std::exchange(up.c, nullptr)};
  ARC_SPLINE_seg_chain_2d_s* merged = nullptr;
  ARC_SPLINE_merge_array_of_seg_chains_2d(1.0, 2, chains, &merged);
  Chain2 m(merged);
  EXPECT_EQ(chains[0], nullptr);
  EXPECT_EQ(chains[1], nullptr);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(merged), 15, 1e-12);
}

TEST_F(ArcSplineChains, ThreeDChainsInOneSectionOnly) {
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 20), other = tilted_section(o, 21);
  ARC_SPLINE_seg_chain_3d_s* a = hook_3d(m, 0);
  ARC_SPLINE_seg_chain_3d_s* b = nullptr;
  ARC_SPLINE_seg_chain_2d_s* tail = chain_of({straight(15, 10, 15, 20)});
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_2d_to_3d_seg_chain(other.m, &tail, tols, 0, &b);
  ARC_SPLINE_seg_chain_3d_s* merged = nullptr;
  int st = -1;
  ARC_SPLINE_merge_seg_chain_3d(&a, &b, 0, &merged, &st);
  EXPECT_EQ(st, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  *b->sec_to_abs_mtx = m;
  ARC_SPLINE_merge_seg_chain_3d(&a, &b, 0, &merged, &st);
  Chain3 owner(merged);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(merged->curve_tag, 0u);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_3d(merged), 25 + 2.5 * kPi, 1e-12);
  // A copy gets a curve of its own.
  ARC_SPLINE_seg_chain_3d_s* copy = nullptr;
  ARC_SPLINE_copy_seg_chain_3d(merged, 0, &copy);
  Chain3 copy_owner(copy);
  EXPECT_NE(copy->curve_tag, 0u);
  EXPECT_NE(copy->curve_tag, merged->curve_tag);
  expect_valid_chain(copy->seg_chain_2d);
}

TEST_F(ArcSplineChains, MovingTheSectionOrigin) {
  struct Case {
    int units;  // 0 millimetres, 1 inches
    double off, in_plane;
    bool raises;
  } cases[] = {{0, 0.1, 0, true}, {0, 0.01, 0, false}, {1, 0.002, 0, true}, {1, 0.0005, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.units << " " << k.off);
    tag_t work = CONTEXT_ask_work_part(), other = 0;
    if (k.units == 1) {
      ASSERT_EQ(PART_create("arc spline inches", 1, &other), 0);
      ASSERT_EQ(CONTEXT_set_work_part(other), 0);
    }
    const double o[3] = {1, 2, 3};
    const MTX4_s m = tilted_section(o, 40);
    Chain3 c(hook_3d(m, 0));
    double before[4][3];
    for (int i = 0; i < 4; ++i) point_at(c.c, 6.0 * i, before[i]);
    const double p2[2] = {3, 4};
    double origin[3];
    ARC_SPLINE_transform_pt_vec_2d_to_3d(p2, nullptr, m.m, origin, nullptr);
    for (int j = 0; j < 3; ++j) origin[j] += k.off * m.m[8 + j];
    if (k.raises) {
      expect_raise("New origin is not in the section plane.", [&] { ARC_SPLINE_transl_seg_chain_3d(c.c, origin); });
    } else {
      ARC_SPLINE_transl_seg_chain_3d(c.c, origin);
      for (int i = 0; i < 4; ++i) {
        double after[3];
        point_at(c.c, 6.0 * i, after);
        EXPECT_VEC_NEAR(after, before[i], k.off * 1.01);
      }
      EXPECT_VEC_NEAR(c->sec_to_abs_mtx->m + 12, origin, 1e-15);
    }
    if (other) {
      ASSERT_EQ(CONTEXT_set_work_part(work), 0);
    }
  }
}

TEST_F(ArcSplineChains, ChainCurvesHaveTheChainsShape) {
  const double o[3] = {5, -1, 2};
  const MTX4_s m = tilted_section(o, 35);
  struct Case {
    const char* name;
    std::function<ARC_SPLINE_seg_chain_2d_s*()> make;
  } cases[] = {
      {"hook", [] { return hook_chain(); }},
      {"one straight", [] { return chain_of({straight(0, 0, 3, 4)}); }},
      {"arc of 270", [] { return chain_of({straight(-2, -1, 0, -1), arc(0, -1, 0, 270, 1, 1)}); }},
      {"clockwise", [] { return chain_of({arc(0, 0, 90, 200, 3, -1), straight(3 + 3 * std::cos(1.91986), -3 * std::sin(1.91986), 0, 0)}); }},
      {"full circle", [] { return chain_of({arc(0, 0, 0, 360, 2, 1)}); }},
      // End tangents too near parallel for an apex: the arcs still convert.
      {"half turn", [] { return chain_of({straight(-2, -1, 0, -1), arc(0, -1, 0, 180, 1, 1)}); }},
      {"near a half turn", [] { return chain_of({straight(-2, -1, 0, -1), arc(0, -1, 0, 179.8, 1, 1)}); }},
      {"slight turn of a wide arc", [] { return chain_of({straight(-2, 0, 0, 0), arc(0, 0, 0, 0.2, 1000, 1)}); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ARC_SPLINE_seg_chain_2d_s* c2 = k.make();
    if (std::string(k.name) == "clockwise") {
      // Close the arc's end straight onto the arc instead.
      ARC_SPLINE_free_1_seg_2d(&c2->segs[1]);
      int st;
      ARC_SPLINE_cre_global_parms_of_seg_chain_2d(c2, &st);
    }
    expect_valid_chain(c2);
    ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
    const double tols[2] = {0.0254, 0.0254};
    ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 0, &c3);
    Chain3 owner(c3);
    BCURVE_DATA* curve = nullptr;
    ARC_SPLINE_cre_bcurve_of_seg_chain_3d(c3, tols, &curve);
    expect_same_shape(curve, c3);
    ev0952(curve);
  }
  // The segment data of such an arc reports no apex and still hands out its
  // curve.
  {
    ARC_SPLINE_seg_chain_2d_s* c2 = chain_of({arc(0, -1, 0, 179.8, 1, 1)});
    ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
    const double tols[2] = {0.0254, 0.0254};
    ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 0, &c3);
    Chain3 owner(c3);
    BCURVE_DATA* curve = nullptr;
    int st = 0;
    double end[3];
    ARC_SPLINE_ask_ith_seg_3d_data(1, c3, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   end, nullptr, nullptr, &curve, &st);
    EXPECT_EQ(st, 5);
    expect_same_shape(curve, c3);
    ev0952(curve);
  }
  // Segments too short to count give no curve at all.
  Chain2 tiny(chain_of({straight(0, 0, 0.001, 0)}));
  ARC_SPLINE_seg_chain_3d_s* t3 = nullptr;
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_2d_to_3d_seg_chain(m.m, &tiny.c, tols, 1, &t3);
  Chain3 t_owner(t3);
  EXPECT_EQ(t3->curve_tag, 0u);
}

TEST_F(ArcSplineChains, SingleArcBCurvesFollowTheirArc) {
  // A circle of radius 2 about c in a tilted plane; the arc from angle 0 to
  // the central angle, its apex where the end tangents meet (beyond the
  // centre's far side for arcs above 180 degrees).
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 50);
  const double c[3] = {1, 2, 3}, r = 2;
  const double* e1 = m.m;
  const double* e2 = m.m + 4;
  auto on = [&](double phi, double radius, double* p) {
    for (int i = 0; i < 3; ++i) p[i] = c[i] + radius * (std::cos(phi) * e1[i] + std::sin(phi) * e2[i]);
  };
  for (const double central : {60.0, 135.0, 270.0, 350.0}) {
    SCOPED_TRACE(central);
    const double h = 0.5 * central * kPi / 180;
    double s[3], e[3], apex[3], mid[3];
    on(0, r, s);
    on(2 * h, r, e);
    on(h, r / std::cos(h), apex);
    on(h, r, mid);
    for (const int reverse : {0, 1}) {
      BCURVE_DATA* curve = nullptr;
      ARC_SPLINE_cre_bcurve_of_arc_seg_3d(s, apex, e, central, reverse, 0.0254, &curve);
      ASSERT_NE(curve, nullptr);
      const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
      double first[12], last[12];
      BCEV_evaluate(curve, 0, t0, first);
      BCEV_evaluate(curve, 0, t1, last);
      EXPECT_VEC_NEAR(first, reverse ? e : s, 1e-9);
      EXPECT_VEC_NEAR(last, reverse ? s : e, 1e-9);
      double nearest_mid = 1e19;
      for (int i = 0; i <= 400; ++i) {
        double p[12];
        ASSERT_EQ(BCEV_evaluate(curve, 0, t0 + (t1 - t0) * i / 400.0, p), 0);
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), r, 1e-9) << "point " << i;
        EXPECT_NEAR(fixtures::dot(d, m.m + 8), 0, 1e-9) << "point " << i;
        nearest_mid = std::min(nearest_mid, std::hypot(p[0] - mid[0], p[1] - mid[1], p[2] - mid[2]));
      }
      EXPECT_LT(nearest_mid, 2 * r * kPi / 400);  // the arc itself, not its complement
      ev0952(curve);
    }
  }
  // A chord shorter than the tolerance gives no curve.
  BCURVE_DATA* none = nullptr;
  const double p[3] = {0, 0, 0}, q[3] = {0.01, 0, 0}, a[3] = {0.005, 0.001, 0};
  ARC_SPLINE_cre_bcurve_of_arc_seg_3d(p, a, q, 10, 0, 0.0254, &none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ArcSplineChains, CurveTagsOfChainsAndSegments) {
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 10);
  Chain3 c(hook_3d(m, 0));
  const tag_t own = ARC_SPLINE_ask_tag_of_seg_chain_3d(c.c, 1);
  ASSERT_NE(own, 0u);
  EXPECT_EQ(ARC_SPLINE_ask_tag_of_seg_chain_3d(c.c, 1), own);
  const tag_t copy1 = ARC_SPLINE_ask_tag_of_seg_chain_3d(c.c, 0), copy2 = ARC_SPLINE_ask_tag_of_seg_chain_3d(c.c, 0);
  EXPECT_NE(copy1, own);
  EXPECT_NE(copy2, copy1);
  EXPECT_LT(curve_distance(copy1, Point3{m.m[12], m.m[13], m.m[14]}), 1e-9);
  tag_t copies[2] = {copy1, copy2};
  for (tag_t& t : copies) EVM_free_wb_curve(&t);
  // A loose segment: the caller keeps it; an array: handed back in place.
  ARC_SPLINE_1_seg_2d_s* s = arc(0, 0, 0, 120, 2, -1);
  const tag_t one = ARC_SPLINE_ask_tag_of_1_seg_2d(s, &m);
  EXPECT_NE(one, 0u);
  UPDATE_log_entity_to_delete(one);
  ARC_SPLINE_1_seg_2d_s* segs[2] = {straight(0, 0, 1, 0), straight(1, 0, 2, 0)};
  ARC_SPLINE_1_seg_2d_s* keep0 = segs[0];
  const tag_t two = ARC_SPLINE_ask_tag_of_array_1_seg_2d(2, segs, &m);
  EXPECT_NE(two, 0u);
  EXPECT_EQ(segs[0], keep0);
  UPDATE_log_entity_to_delete(two);
  ARC_SPLINE_free_1_seg_2d(&segs[0]);
  ARC_SPLINE_free_1_seg_2d(&segs[1]);
  ARC_SPLINE_free_1_seg_2d(&s);
  expect_raise("The section geometry is missing.", [] { ARC_SPLINE_ask_tag_of_seg_chain_3d(nullptr, 1); });
}

// A kernel call failing while the curve is made leaves the chain without a
// curve (the old one dropped) and raises nothing; asked for, the curve is
// made again, whole.
TEST_F(ArcSplineChains, KernelFailureWhileMakingTheCurve) {
  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 10);
  Chain3 c(hook_3d(m, 0));
  const long before = VXT_call_count();
  ARC_SPLINE_cre_tag_under_seg_chain_3d(0.0254, c.c);
  const long calls = VXT_call_count() - before;
  ASSERT_GT(calls, 0);
  ASSERT_NE(c->curve_tag, 0u);
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    const tag_t old = c->curve_tag;
    VXT_fail_call(static_cast<int>(k), 999);
    try {
      ARC_SPLINE_cre_tag_under_seg_chain_3d(0.0254, c.c);
    } catch (const Vorn::Error::Exception& e) {
      ADD_FAILURE() << e.askCode() << " " << e.askText();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    EXPECT_EQ(c->curve_tag, 0u);
    const tag_t made = ARC_SPLINE_ask_tag_of_seg_chain_3d(c.c, 1);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(made, c->curve_tag);
    EXPECT_NE(made, old);
    EXPECT_LT(chain_curve_deviation(c.c, made, 50), 1e-9);
  }
}

TEST_F(ArcSplineChains, ArcDataRoundTrips) {
  const double o[3] = {1, 1, 1};
  const MTX4_s m = tilted_section(o, 25);
  // Clockwise and across the x axis: start <= end with the same sweep.
  for (int orientation : {1, -1}) {
    ARC_SPLINE_1_seg_2d_s* s = arc(2, 0, 80, 100, 2, orientation);
    EVC_arc_data_s data;
    ARC_SPLINE_convert_arc_spline_to_arc_data(&m, s, &data);
    EXPECT_LE(data.start_angle, data.end_angle);
    EXPECT_NEAR(data.end_angle - data.start_angle, 100 * kPi / 180, 1e-12);
    EXPECT_EQ(data.full_circle, 0);
    EXPECT_NEAR(data.radius, 2, 1e-15);
    // Back to a segment of a fresh section at its start: same length.
    double origin[3] = {0, 0, 0}, y[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    MTX4_s section;
    ARC_SPLINE_1_seg_2d_s* back = nullptr;
    ARC_SPLINE_cre_arc_seg_from_arc_data(&data, 0, origin, y, n, 0, &section, &back);
    int st;
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_1_seg_2d(back, &st), 2 * 100 * kPi / 180, 1e-9);
    ARC_SPLINE_free_1_seg_2d(&back);
    ARC_SPLINE_free_1_seg_2d(&s);
  }
  // A full circle becomes a counter-clockwise full circle from the x axis.
  EVC_arc_data_s full{};
  full.full_circle = 1;
  full.start_angle = 0;
  full.end_angle = 2 * kPi;
  full.radius = 3;
  const double x[3] = {1, 0, 0}, yy[3] = {0, 1, 0};
  for (int j = 0; j < 3; ++j) full.x_axis[j] = x[j], full.y_axis[j] = yy[j];
  double origin[3] = {0, 0, 0}, y[3] = {0, 0, 0}, n[3] = {0, 0, 0};
  MTX4_s section;
  ARC_SPLINE_1_seg_2d_s* seg = nullptr;
  ARC_SPLINE_cre_arc_seg_from_arc_data(&full, 0, origin, y, n, 0, &section, &seg);
  EXPECT_EQ(seg->orientation, 1);
  int st;
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_1_seg_2d(seg, &st), 6 * kPi, 1e-12);
  const double want[3] = {3, 0, 0};
  EXPECT_VEC_NEAR(origin, want, 1e-12);
  ARC_SPLINE_free_1_seg_2d(&seg);
  // A line whose end is nearer to the origin is reversed in place.
  EVC_line_data_s line{{5, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
  double lo[3] = {0, 0, 0}, ly[3] = {0, 0, 0};
  const double ln[3] = {0, 0, 1};
  ARC_SPLINE_cre_strt_seg_from_line_data(&line, 1, lo, ly, ln, 1, &section, &seg);
  EXPECT_EQ(line.start[0], 1.0);
  EXPECT_EQ(line.direction[0], 1.0);
  EXPECT_NEAR(seg->radius_or_length, 4, 1e-12);
  ARC_SPLINE_free_1_seg_2d(&seg);
}

TEST_F(ArcSplineChains, AlternatingForm) {
  struct Case {
    const char* name;
    std::function<ARC_SPLINE_seg_chain_2d_s*()> make;
    const char* want;
  } cases[] = {
      {"one arc", [] { return chain_of({arc(0, 0, 0, 90, 5, 1)}); }, "sAs"},
      {"one rising straight", [] { return chain_of({straight(0, 0, 3, 4)}); }, "Sas"},
      {"two straights after an arc",
       [] { return chain_of({straight(-5, 0, 0, 0), arc(0, 0, 0, 90, 5, 1), straight(5, 5, 5, 8), straight(5, 8, 5, 9)}); },
       "SASaS"},
      {"hook", [] { return hook_chain(); }, "SAS"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ARC_SPLINE_seg_chain_2d_s* c = k.make();
    const ARC_SPLINE_1_seg_2d_s* first = c->segs[0];
    const double length = ARC_SPLINE_ask_arcl_of_seg_chain_2d(c);
    ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(5.0, 0, nullptr, &c);
    Chain2 owner(c);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(segment_letters(c), k.want);
    expect_valid_chain(c);
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c), length, 1e-12);
    const std::string name = k.name;
    if (name == "hook") {
      EXPECT_EQ(c->segs[0], first);  // already alternating: the same records
    } else if (name == "one rising straight") {
      EXPECT_EQ(c->segs[1]->orientation, 1);
    } else if (name == "two straights after an arc") {
      EXPECT_EQ(c->segs[3]->orientation, -1);  // opposite to the arc before
    }
  }
}

TEST_F(ArcSplineChains, AlternatingFormOfA3dChain) {
  // Straights only: the zero-sweep arcs turn as the 3D lookup's chord says,
  // by absolute z; a chain in a horizontal section gets -1 although its
  // section y rises.
  const double o[3] = {0, 0, 0};
  const MTX4_s flat = tilted_section(o, 0);
  const double tols[2] = {0.0254, 0.0254};
  struct Case {
    const char* name;
    std::function<ARC_SPLINE_seg_chain_2d_s*()> make;
    int arc_slot;
  } cases[] = {
      {"one rising straight", [] { return chain_of({straight(0, 0, 3, 4)}); }, 1},
      {"two rising straights", [] { return chain_of({straight(0, 0, 4, 3), straight(4, 3, 8, 6)}); }, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ARC_SPLINE_seg_chain_2d_s* c2 = k.make();
    int st = 0;
    ASSERT_EQ(ARC_SPLINE_ask_orientation_near_seg_2d(c2, 1, 10, &st), 1);  // the section's own chord
    ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
    ARC_SPLINE_2d_to_3d_seg_chain(flat.m, &c2, tols, 1, &c3);
    ARC_SPLINE_make_segs_alternating(5.0, 0, nullptr, &c3);
    Chain3 owner(c3);
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(c3->curve_tag, 0u);
    expect_valid_chain(c3->seg_chain_2d);
    const ARC_SPLINE_1_seg_2d_s* a = c3->seg_chain_2d->segs[k.arc_slot];
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->type, 1);
    EXPECT_EQ(a->orientation, -1);
  }
  // A chain in the form already keeps its records.
  ARC_SPLINE_seg_chain_2d_s* hook = hook_chain();
  const ARC_SPLINE_1_seg_2d_s* first = hook->segs[0];
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  ARC_SPLINE_2d_to_3d_seg_chain(flat.m, &hook, tols, 0, &c3);
  ARC_SPLINE_make_segs_alternating(5.0, 0, nullptr, &c3);
  Chain3 owner(c3);
  EXPECT_EQ(c3->seg_chain_2d->segs[0], first);
}

TEST_F(ArcSplineChains, AlternatingFormHandsTheChainBackOnFailure) {
  // A segment of an unknown type cannot be read: the caller keeps its chain,
  // its records and its curve.
  auto bad = [] {
    ARC_SPLINE_seg_chain_2d_s* c = chain_of({straight(0, 0, 5, 0), straight(5, 0, 10, 0), arc(10, 0, 0, 90, 5, 1)});
    c->segs[1]->type = 2;
    return c;
  };
  ARC_SPLINE_seg_chain_2d_s* c2 = bad();
  const std::vector<ARC_SPLINE_1_seg_2d_s*> before(c2->segs, c2->segs + c2->slot_count);
  ARC_SPLINE_seg_chain_2d_s* held = c2;
  EXPECT_EQ(fixtures::raised_code([&] { ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(5.0, 0, nullptr, &c2); }),
            670156);
  ASSERT_EQ(c2, held);
  EXPECT_EQ(std::vector<ARC_SPLINE_1_seg_2d_s*>(c2->segs, c2->segs + c2->slot_count), before);
  c2->segs[1]->type = 0;
  expect_valid_chain(c2);
  Chain2 owner2(c2);

  const double o[3] = {0, 0, 0};
  const MTX4_s m = tilted_section(o, 30);
  ARC_SPLINE_seg_chain_2d_s* b2 = bad();
  b2->segs[1]->type = 0;
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  ARC_SPLINE_2d_to_3d_seg_chain(m.m, &b2, tols, 1, &c3);
  Chain3 owner3(c3);
  const tag_t curve = c3->curve_tag;
  ASSERT_NE(curve, 0u);
  ARC_SPLINE_seg_chain_2d_s* inner = c3->seg_chain_2d;
  inner->segs[1]->type = 2;
  ARC_SPLINE_seg_chain_3d_s* held3 = c3;
  EXPECT_EQ(fixtures::raised_code([&] { ARC_SPLINE_make_segs_alternating(5.0, 0, nullptr, &owner3.c); }), 670156);
  ASSERT_EQ(owner3.c, held3);
  EXPECT_EQ(c3->seg_chain_2d, inner);
  EXPECT_EQ(c3->curve_tag, curve);
  inner->segs[1]->type = 0;
}

TEST_F(ArcSplineChains, OrientationLookupsAndDegenerateSegments) {
  // Straights only: the chord decides, by section y in 2D and by absolute z
  // in 3D (a chain in a horizontal section always gets -1).
  Chain2 c(chain_of({straight(0, 0, 5, 0), straight(5, 0, 10, 3)}, 4));
  int st = 0;
  EXPECT_EQ(ARC_SPLINE_ask_orientation_near_seg_2d(c.c, 1, 10, &st), 1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ARC_SPLINE_ask_orientation_near_seg_2d(c.c, 1, -1, &st), 0);
  const double o[3] = {0, 0, 0};
  MTX4_s flat = tilted_section(o, 0);
  ARC_SPLINE_seg_chain_2d_s* c2 = std::exchange(c.c, nullptr);
  const double tols[2] = {0.0254, 0.0254};
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  ARC_SPLINE_2d_to_3d_seg_chain(flat.m, &c2, tols, 0, &c3);
  Chain3 owner(c3);
  EXPECT_EQ(ARC_SPLINE_ask_orientation_near_seg_3d(c3, 1, 10, &st), -1);
  // A degenerate arc between the straights turns as the 3D lookup says.
  ARC_SPLINE_insert_1_degenerate_seg_3d(0.5, 0, 2, c3);
  ASSERT_EQ(c3->seg_chain_2d->segs[1]->type, 1);
  EXPECT_EQ(c3->seg_chain_2d->segs[1]->orientation, -1);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_3d(c3), 5 + std::hypot(5, 3), 1e-12);
  // Nearest arcs: backward, forward, ties forward.
  Chain2 arcs(chain_of({arc(0, 0, 0, 10, 5, -1), straight(5 * std::sin(kPi / 18), -5 + 5 * std::cos(kPi / 18), 9, -1),
                        straight(9, -1, 12, -1.5)}));
  EXPECT_EQ(ARC_SPLINE_ask_orientation_near_seg_2d(arcs.c, 3, -1, &st), -1);
  EXPECT_EQ(ARC_SPLINE_ask_orientation_near_seg_2d(arcs.c, 1, 1, &st), -1);
  expect_raise("Segment index is zero.", [&] { ARC_SPLINE_ask_orientation_near_seg_2d(arcs.c, 0, 0, &st); });
}
