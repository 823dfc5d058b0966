// Arc-spline records, getters, section systems and their maps.

#include <array>
#include <cmath>
#include <cstring>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_decomposition.h"
#include "arc_splines/arc_spline_scalar.h"
#include "arc_splines/arc_spline_simplify.h"
#include "foundry/memory.h"
#include "numerics/arcseg.h"
#include "numerics/lsfit.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineRecords = ArcSplineTest;

// The record is checked twice, through its fields and through its raw bytes, so moving or resizing
// a field breaks this test even when the makers and getters still agree with each other.
TEST_F(ArcSplineRecords, SegmentMakersAndTheRecordLayout) {
  ARC_SPLINE_1_seg_2d_s s;
  const double p[2] = {0, 0}, t[2] = {1, 0};
  double e[2], et[2];
  // Starting at (0,0) along +x with radius 1 and orientation 1, the centre is (0,1). A quarter
  // turn then ends at (1,1) with the tangent (0,1).
  ASSERT_EQ(ARC_SPLINE_cre_arc_seg_2d(p, t, 90, 1, 1, &s, e, et), 0);
  EXPECT_NEAR(e[0], 1, 1e-12);
  EXPECT_NEAR(e[1], 1, 1e-12);
  EXPECT_NEAR(et[0], 0, 1e-12);
  EXPECT_NEAR(et[1], 1, 1e-12);
  EXPECT_NEAR(s.end_angle - s.start_angle, 90, 1e-12);
  // The offsets are a contract: a 4-byte type at 0, a 4-byte orientation at 4 and the 8-byte
  // radius at 72. memcpy reads them without relying on alignment or on the field names.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
  int type, orientation;
  double radius;
  std::memcpy(&type, bytes + 0, 4);
  std::memcpy(&orientation, bytes + 4, 4);
  std::memcpy(&radius, bytes + 72, 8);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(radius, 1.0);
  // Clockwise: the centre on the right, the end below.
  ASSERT_EQ(ARC_SPLINE_cre_arc_seg_2d(p, t, 90, 2, -1, &s, e, et), 0);
  // With orientation -1 the centre lies on the right of the start tangent, at (0,-2) for radius 2,
  // so the quarter turn ends at (2,-2).
  EXPECT_NEAR(s.center[1], -2, 1e-12);
  EXPECT_NEAR(e[0], 2, 1e-12);
  EXPECT_NEAR(e[1], -2, 1e-12);
  EXPECT_EQ(ARC_SPLINE_ask_radius_of_1_seg_2d(&s), 2.0);
  const double q[2] = {3, 4};
  ASSERT_EQ(ARC_SPLINE_cre_strt_seg_2d(p, q, nullptr, &s), 0);
  // A straight keeps its length in radius_or_length, so the radius getter has to look at the type.
  // It answers 1e19 here, not the stored 5 of the 3-4-5 chord.
  EXPECT_EQ(ARC_SPLINE_ask_radius_of_1_seg_2d(&s), 1e19);
  int st = -1;
  EXPECT_DOUBLE_EQ(ARC_SPLINE_ask_arcl_of_1_seg_2d(&s, &st), 5.0);
  EXPECT_EQ(st, 0);
  // Bad arcs are refused.
  EXPECT_NE(ARC_SPLINE_cre_arc_seg_2d(p, t, 90, 0, 1, &s, nullptr, nullptr), 0);
  // 400 degrees is more than one turn and is refused. A turn of exactly 360 is legal, as the full
  // circle test below uses it.
  EXPECT_NE(ARC_SPLINE_cre_arc_seg_2d(p, t, 400, 1, 1, &s, nullptr, nullptr), 0);
}

TEST_F(ArcSplineRecords, CentralAnglesFromInclinations) {
  // The central angle is the turn from start to end in the sense of the orientation, brought into
  // range by adding 360 when negative: from 350 to 20 counterclockwise, 20 - 350 = -330 becomes
  // 30. It is not a plain modulo, because 0 to 360 stays 360 while 45 to 45 gives 0.
  struct Case {
    double start, end;
    int orientation;
    double central;
  } cases[] = {
      {10, 100, 1, 90}, {350, 20, 1, 30}, {100, 10, -1, 90}, {20, 350, -1, 30}, {0, 360, 1, 360}, {90, -270, -1, 360},
      {45, 45, 1, 0},
  };
  for (const Case& c : cases) {
    // The function rewrites the end angle in place, so it gets a copy of the case's value.
    // Afterwards end is start + orientation * central: the 20 of the case (350, 20, 1) comes back
    // as 380, and the 350 of (20, 350, -1) as -10.
    double end = c.end;
    EXPECT_NEAR(ARC_SPLINE_ask_central_angle_from_inclination_angles(c.start, &end, c.orientation), c.central, 1e-9)
        << c.start << " " << c.end << " " << c.orientation;
    EXPECT_NEAR(end, c.start + c.orientation * c.central, 1e-9);
  }
}

TEST_F(ArcSplineRecords, FreshChainAndGetterStatuses) {
  ARC_SPLINE_seg_chain_2d_s* fresh = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(3, &fresh);
  Chain2 owner(fresh);
  int type = 5;
  // Segment indices count from 1, so a last index of 0 means an empty chain. The type is then set
  // to -1, which overwrites the 5 put there before the call.
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(fresh, &type), 0);
  EXPECT_EQ(type, -1);
  // The loop goes one index beyond each end of the three slots. An index out of range and an empty
  // slot give the same -2, so the type getter cannot tell them apart.
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(ARC_SPLINE_ask_ith_seg_type_2d(i, fresh), -2);
    EXPECT_EQ(ARC_SPLINE_ask_ith_seg_orientation_2d(i, fresh), -2);
  }
  // -1.0 marks a global parameter that has not been computed yet. Zero could not serve as the
  // mark, since it is a valid parameter at the chain start.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fresh->global_parms[k], -1.0);

  Chain2 hook(hook_chain(4));
  // The status codes are specific to each getter and must not be mixed. Index 4 holds no segment,
  // which is status 3 for angles and radius but 0 for the arc length. Index 5 gives 2, 2 and 3.
  struct Case {
    int i;
    int angle_status, radius_status, arcl_status, type;
  } cases[] = {
      {0, 1, 1, 2, -2}, {1, 0, 4, 0, 0}, {2, 0, 0, 0, 1}, {4, 3, 3, 0, -2}, {5, 2, 2, 3, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    double angles[2];
    int st = -1, t = 0;
    ARC_SPLINE_ask_ith_seg_angles_2d(c.i, hook.c, angles, &st);
    EXPECT_EQ(st, c.angle_status);
    const double r = ARC_SPLINE_ask_ith_seg_radius_2d(c.i, hook.c, &t, &st);
    EXPECT_EQ(st, c.radius_status);
    // Any nonzero status comes with the radius 1e19. That includes status 4 for the straight at
    // index 1, so for the radius a nonzero status need not mean a bad index.
    EXPECT_EQ(r, c.radius_status == 0 ? 5.0 : 1e19);
    ARC_SPLINE_ask_arcl_of_ith_seg_2d(c.i, hook.c, &st);
    EXPECT_EQ(st, c.arcl_status);
    EXPECT_EQ(ARC_SPLINE_ask_ith_seg_type_2d(c.i, hook.c), c.type);
  }
  int st = 0;
  // The second segment is a quarter turn of radius 5, and 5 * pi / 2 = 2.5 * pi.
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_ith_seg_2d(2, hook.c, &st), 2.5 * kPi, 1e-12);
  ARC_SPLINE_ask_arcl_of_ith_seg_2d(1, nullptr, &st);
  EXPECT_EQ(st, 1);
  // The global parameter getter: 0 at i = 0 with the status untouched.
  st = 7;
  EXPECT_EQ(ARC_SPLINE_ask_ith_global_parm_2d(0, hook.c, &st), 0.0);
  EXPECT_EQ(st, 7);
  // Index 9 also returns 0.0, the same value as the chain start, so only the status separates the
  // two. As index 0 leaves the status alone, a caller has to set it before the call.
  EXPECT_EQ(ARC_SPLINE_ask_ith_global_parm_2d(9, hook.c, &st), 0.0);
  EXPECT_EQ(st, 1);
  // This variant has no status argument and raises instead. It is also stricter: index 4, which
  // the status variant accepts with status 0, raises here.
  expect_raise("The input value off seg_index is invalid.", [&] { ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(0, hook.c); });
  expect_raise("The requested segent does not exist.", [&] { ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(4, hook.c); });
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(3, hook.c), 5.0, 1e-12);

  // 3D variants: a straight's radius reports status 2; null chains status 1.
  ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
  ARC_SPLINE_allo_seg_chain_3d(&c3);
  Chain3 owner3(c3);
  // The 2D chain passes to the 3D record and hook.c is cleared in the same step, leaving one
  // holder for the chain. hook.c must not be used as a chain after this.
  c3->seg_chain_2d = std::exchange(hook.c, nullptr);
  int t = 0;
  // The 3D getter reports status 2 for the same straight for which the 2D getter reports 4, so
  // code that moves between the two has to translate the status.
  EXPECT_EQ(ARC_SPLINE_ask_ith_seg_radius_3d(1, c3, &t, &st), 1e19);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(t, 0);
  ARC_SPLINE_ask_ith_seg_radius_3d(1, nullptr, &t, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_3d(c3, &t), 3);
  EXPECT_EQ(t, 0);
  // Exported getters that need a chain raise on a null one.
  expect_raise("There is no section 2d geometry being input.", [&] { ARC_SPLINE_ask_last_seg_index_2d(nullptr, &t); });
  // Freeing through a null pointer or a pointer holding null does nothing.
  ARC_SPLINE_seg_chain_2d_s* none = nullptr;
  ARC_SPLINE_free_seg_chain_2d(&none);
  ARC_SPLINE_free_seg_chain_2d(nullptr);
  ARC_SPLINE_free_seg_chain_3d(nullptr);
}

TEST_F(ArcSplineRecords, FullCircleLength) {
  Chain2 c(chain_of({arc(0, 0, 0, 360, 2, 1)}));
  int st = -1;
  // Radius 2 over 360 degrees gives 2 * 2 * pi = 4 * pi. A length taken from an angle reduced
  // modulo 360 would be 0.
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_ith_seg_2d(1, c.c, &st), 4 * kPi, 1e-12);
  EXPECT_EQ(st, 0);
}

TEST_F(ArcSplineRecords, SectionSystemFollowsTheYHint) {
  struct Case {
    double y[3], n[3];
  } cases[] = {
      {{0, 1, 0}, {0, 0, 1}},
      {{1, 1, 5}, {0, 0, 1}},
      {{0, 0, 0}, {0, 0, 1}},  // no hint: any perpendicular, still right-handed
      {{3, 0, 1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    MTX4_s m, inv;
    ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{1, 2, 3}, Vorn::Math::Vector3{c.y[0], c.y[1], c.y[2]},
                              Vorn::Math::Vector3{c.n[0], c.n[1], c.n[2]}, &m, &inv);
    // The axes lie in the matrix with a stride of four values: x from 0, y from 4, z from 8. For
    // the first case, y = (0,1,0) and z = (0,0,1) give x = y x z = (1,0,0).
    const double* x = m.m;
    const double* y = m.m + 4;
    const double* z = m.m + 8;
    EXPECT_VEC_NEAR(z, c.n, 1e-15);
    double xy[3] = {y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
    EXPECT_VEC_NEAR(x, xy, 1e-12);  // x = y x z
    EXPECT_NEAR(fixtures::dot(x, x), 1, 1e-12);
    EXPECT_NEAR(fixtures::dot(x, y), 0, 1e-12);
    // The zero hint is left out because its dot product with any axis is 0 and could not pass a
    // strict comparison.
    if (fixtures::dot(c.y, c.y) > 0) {
      EXPECT_GT(fixtures::dot(y, c.y), 0);  // y leans on the hint
    }
    // 2D -> 3D -> 2D.
    const double p2[2] = {0.5, -2}, v2[2] = {0.6, 0.8};
    double p3[3], v3[3], q2[2], w2[2];
    // The way out uses m and the way back uses inv. The origin (1,2,3) is not zero, so an inverse
    // with a wrong translation would show up in q2.
    ARC_SPLINE_transform_pt_vec_2d_to_3d(p2, v2, m.m, p3, v3);
    ARC_SPLINE_transform_pt_vec_3d_to_2d(p3, v3, inv.m, q2, w2);
    EXPECT_NEAR(q2[0], 0.5, 1e-12);
    EXPECT_NEAR(q2[1], -2, 1e-12);
    EXPECT_NEAR(w2[0], 0.6, 1e-12);
    EXPECT_NEAR(w2[1], 0.8, 1e-12);
  }
  // A point off the plane keeps only its in-plane coordinates.
  MTX4_s m, inv;
  ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{0, 0, 0}, Vorn::Math::Vector3{0, 1, 0}, Vorn::Math::Vector3{0, 0, 1},
                            &m, &inv);
  const double lifted[3] = {4, 5, 6};
  double q[2];
  // The vector input and output may both be null when only a point is mapped. Here the axes match
  // the world axes, so (4,5,6) becomes (4,5).
  ARC_SPLINE_transform_pt_vec_3d_to_2d(lifted, nullptr, inv.m, q, nullptr);
  EXPECT_NEAR(q[0], 4, 1e-12);
  EXPECT_NEAR(q[1], 5, 1e-12);
}

TEST_F(ArcSplineRecords, LeastSquaresCircleAndSeamCount) {
  // Twelve points on a circle of radius 3 tilted 30 degrees.
  std::vector<double> pts;
  const double tilt = kPi / 6;
  for (int i = 0; i < 12; ++i) {
    // The points are evenly spaced, so their centroid is the circle's centre. The centroid check
    // below depends on this; an uneven spacing would move the centroid but not the fitted centre.
    const double a = 2 * kPi * i / 12 + 0.3;
    const double x = 3 * std::cos(a), y = 3 * std::sin(a);
    // The circle is turned about the x axis through its centre (1,2,3), so y is shared between the
    // second and third coordinates by the cosine and sine of the tilt and the radius stays 3.
    pts.insert(pts.end(), {1 + x, 2 + y * std::cos(tilt), 3 + y * std::sin(tilt)});
  }
  double centre[3], radius = 0, dev[3];
  int st = -1;
  LSFIT_circle_to_points_3d(pts.data(), 12, centre, &radius, &st, dev);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(radius, 3, 1e-9);
  const double want[3] = {1, 2, 3};
  EXPECT_VEC_NEAR(centre, want, 1e-9);
  EXPECT_LT(dev[2], 1e-9);
  double c[3];
  LSFIT_ask_pts_centroid_3d(pts.data(), 12, c);
  EXPECT_VEC_NEAR(c, want, 1e-12);
  // Collinear points give no circle.
  const double line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  LSFIT_circle_to_points_3d(line, 3, centre, &radius, &st, dev);
  EXPECT_EQ(st, 1);
  // Seam counts: clamped cubic 0; uniform unclamped periodic cubic 3.
  const double clamped[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  // A knot vector has as many values as poles plus order: 6 + 4 = 10 here and 7 + 4 = 11 below.
  // The clamped start knot is repeated four times, the full order, while the uniform knots are all
  // simple.
  EXPECT_EQ(em0928(6, 4, clamped), 0);
  const double periodic[11] = {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(em0928(7, 4, periodic), 3);
}

TEST_F(ArcSplineRecords, NullRecordsRaiseTheirCode) {
  const MTX4_s m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  int type = 0, st = 0, idx = 0, where = 0;
  double angles[2], v = 0, p3[3], q3[3], t3[3];
  ARC_SPLINE_1_seg_2d_s* none = nullptr;
  // Each call passes good arguments except for the null or empty one under test where the
  // arguments matter, so that the raise comes from that one. New entries should keep to this.
  const std::function<void()> calls[] = {
      [&] { ARC_SPLINE_ask_last_seg_index_2d(nullptr, &type); },
      [&] { ARC_SPLINE_ask_last_seg_index_3d(nullptr, &type); },
      [&] { ARC_SPLINE_ask_arcl_of_seg_chain_2d(nullptr); },
      [&] { ARC_SPLINE_ask_arcl_of_seg_chain_3d(nullptr); },
      [&] {
        ARC_SPLINE_ask_ith_seg_3d_data(1, nullptr, 0, &type, &type, angles, &v, &v, p3, p3, p3, p3, p3, p3, nullptr,
                                       &st);
      },
      [&] { ARC_SPLINE_ask_end_pts_of_seg_chain_3d(nullptr, p3, t3, q3, t3, &idx, &v); },
      [&] { ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(nullptr, 0, &idx, &type, &type, &v, &v, p3, p3, t3, &st); },
      [&] {
        ARC_SPLINE_seg_chain_3d_s* out = nullptr;
        ARC_SPLINE_copy_seg_chain_3d(nullptr, 0, &out);
      },
      [&] {
        ARC_SPLINE_seg_chain_3d_s *a = nullptr, *b = nullptr, *out = nullptr;
        ARC_SPLINE_merge_seg_chain_3d(&a, &b, 0, &out, &st);
      },
      [&] { ARC_SPLINE_transl_seg_chain_3d(nullptr, p3); },
      [&] { ARC_SPLINE_cre_tag_under_seg_chain_3d(0.0254, nullptr); },
      [&] { ARC_SPLINE_ask_tag_of_seg_chain_3d(nullptr, 1); },
      [&] { ARC_SPLINE_ask_tag_of_1_seg_2d(nullptr, &m); },
      [&] { ARC_SPLINE_ask_tag_of_array_1_seg_2d(0, nullptr, &m); },
      [&] {
        EVC_arc_data_s arc;
        ARC_SPLINE_convert_arc_spline_to_arc_data(&m, nullptr, &arc);
      },
      [&] {
        Chain2 c(hook_chain(4));
        // The chain is valid and the segment is null, which raises. A null chain in the same
        // function is reported by status 1 instead, as checked after the loop.
        ARC_SPLINE_insert_in_seg_chain_2d(c.c, &none, 2, &st);
      },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* c = nullptr;
        ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(1.0, 0, nullptr, &c);
      },
      [&] { ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, -1, nullptr); },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* fresh = nullptr;
        ARC_SPLINE_allo_seg_chain_2d(2, &fresh);
        Chain2 owner(fresh);
        ARC_SPLINE_seg_chain_2d_s* copy = nullptr;
        // A chain that was allocated but holds no segments raises the same code as a null one.
        ARC_SPLINE_copy_seg_chain_2d(fresh, 0, &copy);  // an empty chain
      },
      // Getters that need a chain, maps that need a matrix.
      [&] { ARC_SPLINE_ask_ith_global_parm_2d(1, nullptr, &st); },
      [&] { ARC_SPLINE_ask_ith_seg_angles_2d(1, nullptr, angles, &st); },
      [&] { ARC_SPLINE_ask_ith_seg_radius_2d(1, nullptr, &type, &st); },
      [&] {
        double q2[2];
        ARC_SPLINE_transform_pt_vec_3d_to_2d(p3, nullptr, nullptr, q2, nullptr);
      },
      [&] { ARC_SPLINE_transform_pt_vec_2d_to_3d(angles, nullptr, nullptr, p3, nullptr); },
      // Editing without the chain slot, the segments or the tolerances.
      [&] {
        ARC_SPLINE_1_seg_2d_s* segs[1] = {straight(0, 0, 1, 0)};
        try {
          // When this call raises it has not taken over the segment, so the handler frees it. The
          // rethrow is needed for the raise to reach the code check.
          ARC_SPLINE_append_array_of_segs(1, segs, nullptr, &st);
        } catch (...) {
          ARC_SPLINE_free_1_seg_2d(&segs[0]);
          throw;
        }
      },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* c = nullptr;
        ARC_SPLINE_append_array_of_segs(2, nullptr, &c, &st);
      },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* c2 = hook_chain();
        ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
        try {
          ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, nullptr, 1, &c3);
        } catch (...) {
          ARC_SPLINE_free_seg_chain_2d(&c2);
          throw;
        }
      },
      [&] {
        ARC_SPLINE_seg_chain_2d_s* c2 = hook_chain();
        ARC_SPLINE_seg_chain_3d_s* c3 = nullptr;
        const double tols[2] = {0.0254, 0.0254};
        // With valid tolerances the conversion succeeds and the 2D chain goes into the 3D one, so
        // there is no separate free as in the failing call above. The raise comes from the null
        // argument of the curve maker.
        ARC_SPLINE_2d_to_3d_seg_chain(m.m, &c2, tols, 0, &c3);
        Chain3 owner(c3);
        BCURVE_DATA* curve = nullptr;
        ARC_SPLINE_cre_bcurve_of_seg_chain_3d(c3, nullptr, &curve);
      },
      [&] {
        ARC_SPLINE_seg_chain_3d_s *a = nullptr, *b = nullptr, *out = nullptr;
        ARC_SPLINE_allo_seg_chain_3d(&a);
        ARC_SPLINE_allo_seg_chain_3d(&b);
        Chain3 oa(a), ob(b);
        SM_free(b->sec_to_abs_mtx);
        // The pointer is cleared after the free so that neither the merge nor the later cleanup
        // sees a stale matrix. The merge then meets two chains of which only b lacks its matrix.
        b->sec_to_abs_mtx = nullptr;
        ARC_SPLINE_merge_seg_chain_3d(&oa.c, &ob.c, 0, &out, &st);
      },
      // Adjustment without its parameters.
      [&] {
        Chain2 c(hook_chain());
        int flag = 1;
        ARC_SPLINE_adjust_seg_chain_2d(c.c, nullptr, &flag);
      },
      [&] {
        Chain2 c(hook_chain());
        int flag = 1;
        ARC_SPLINE_adjust_straights_of_seg_chain_2d(c.c, nullptr, &flag);
      },
  };
  int k = 0;
  for (const auto& call : calls) EXPECT_EQ(fixtures::raised_code(call), 670156) << "call " << k++;
  // Functions with a status report a null chain instead.
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(nullptr, &st);
  EXPECT_EQ(st, 1);
  ARC_SPLINE_insert_in_seg_chain_2d(nullptr, &none, 2, &st);
  EXPECT_EQ(st, 1);
  double foot[3], g, l;
  ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(nullptr, p3, nullptr, foot, &idx, &g, &l, &where, &st);
  EXPECT_EQ(st, 1);
}

TEST_F(ArcSplineRecords, DecompositionRecords) {
  ARC_SPLINE_extreme_decomposition_comps_s* d = nullptr;
  ARC_SPLINE_alloc_extreme_decomposition(0, &d);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->capacity, 0);
  EXPECT_EQ(d->parts, nullptr);
  EXPECT_EQ(d->end_code, 12);
  EXPECT_EQ(d->whole_convex, 0);
  EXPECT_EQ(d->hull.n_gulfs, -1);
  // A record without parts may be passed in again to receive them. Once parts exist, a further
  // call raises instead of replacing them.
  ARC_SPLINE_alloc_extreme_decomposition(3, &d);
  ASSERT_EQ(d->capacity, 3);
  // The defaults mark slots not yet filled: -1 for the end slot and the extreme, -2 for the
  // convexity. The level starts at 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->parts[i].end_slot, -1);
    EXPECT_EQ(d->parts[i].extreme, -1);
    EXPECT_EQ(d->parts[i].convexity, -2);
    EXPECT_EQ(d->parts[i].level, 0);
  }
  ARC_SPLINE_decomposition_comp_s* parts = d->parts;
  expect_raise("The input structure has the field comps_array already allocated.",
               [&] { ARC_SPLINE_alloc_extreme_decomposition(2, &d); });
  // The refused call has to leave the old array and its capacity in place; the copy below still
  // works on these parts.
  EXPECT_EQ(d->parts, parts);
  EXPECT_EQ(d->capacity, 3);
  d->parts[1].start_slot = 7;
  ARC_SPLINE_copy_decomposition_comp(&d->parts[1], &d->parts[2]);
  EXPECT_EQ(d->parts[2].start_slot, 7);
  expect_raise("One of the input pointers is null.", [&] { ARC_SPLINE_copy_decomposition_comp(nullptr, d->parts); });
  ARC_SPLINE_free_extreme_decomposition(&d);
  EXPECT_EQ(d, nullptr);
  // The first free set d to null, and a second free through the same pointer is harmless.
  ARC_SPLINE_free_extreme_decomposition(&d);
}

TEST_F(ArcSplineRecords, ScalarEquationSolver) {
  // Coefficients run from the constant term upwards, and the first member of the polynomial record
  // is the degree, so an array needs one value more than the degree.
  double c[3] = {-2, 0, 1};  // x^2 - 2
  ARC_SPLINE_scalar_poly_s poly{2, 0.0, c};
  // The first member selects what the pointer refers to: 1 for a polynomial, 2 for the curve-based
  // function used further down. The two must agree, since the pointer itself carries no type.
  ARC_SPLINE_scalar_function1_s f{1, &poly};
  const double range[2] = {0, 2};
  for (int method : {1, 2, 3, 4}) {
    double root = -1;
    int st = -9;
    ARC_SPLINE_scalar_eqt_solver(&f, range, 1e-9, 0, 0, 200, method, 0, &root, &st);
    EXPECT_EQ(st, 0) << method;
    EXPECT_NEAR(root, std::sqrt(2.0), 1e-8) << method;
  }
  // Each row breaks one condition. For x^2 - 2 the values at 2 and 3 are 2 and 7, so there is no
  // sign change. Three halvings of [0,2] leave a width of 0.25, far above 1e-9. At the guess 0 the
  // derivative 2x is 0, so Newton has no step; status -1 is therefore not a plain failure like the
  // positive ones.
  struct Case {
    const char* name;
    double lo, hi, tol, guess;
    int use_guess, limit, method, normalise, status;
  } cases[] = {
      {"reversed interval", 2, 0, 1e-9, 0, 0, 0, 1, 0, 1},
      {"tolerance below 1e-10", 0, 2, 1e-12, 0, 0, 0, 1, 0, 1},
      {"same sign at both ends", 2, 3, 1e-9, 0, 0, 0, 1, 0, 5},
      {"unknown method", 0, 2, 1e-9, 0, 0, 0, 7, 0, 11},
      {"bisection out of iterations", 0, 2, 1e-9, 0, 0, 3, 1, 0, 6},
      {"Newton from a flat start falls back", 0, 2, 1e-9, 0, 1, 20, 3, 0, -1},
      {"a root at an end", std::sqrt(2.0), 3, 1e-9, 0, 0, 0, 2, 0, 0},
  };
  for (const Case& k : cases) {
    double root = -1;
    int st = -9;
    const double r[2] = {k.lo, k.hi};
    ARC_SPLINE_scalar_eqt_solver(&f, r, k.tol, k.guess, k.use_guess, k.limit, k.method, k.normalise, &root, &st);
    EXPECT_EQ(st, k.status) << k.name;
  }
  // Normalising a zero polynomial; an unknown kind.
  double zeros[2] = {0, 0};
  ARC_SPLINE_scalar_poly_s zero{1, 0.0, zeros};
  ARC_SPLINE_scalar_function1_s fz{1, &zero}, bad{3, &poly};
  double root = 0;
  int st = 0;
  // Normalising is switched on here, and with all coefficients zero there is nothing to scale by,
  // which has its own status 2.
  ARC_SPLINE_scalar_eqt_solver(&fz, range, 1e-9, 0, 0, 0, 1, 1, &root, &st);
  EXPECT_EQ(st, 2);
  ARC_SPLINE_scalar_eqt_solver(&bad, range, 1e-9, 0, 0, 0, 1, 0, &root, &st);
  EXPECT_EQ(st, 4);
  // The curve-based function of a line: f(t) = (s - T) . (C(t) - r) = 3 - t.
  OZ_CURVE_struct_s* line = EVC_create_line(std::array<double, 3>{0, 0, 0}.data(), std::array<double, 3>{10, 0, 0}.data());
  Vorn::Math::Point3 r{3, 0, 0};
  Vorn::Math::Vector3 s{0, 0, 0};
  // With the line's unit tangent T = (1,0,0), s = 0 and r = (3,0,0), the product is -(t - 3),
  // which changes sign at t = 3 inside the line.
  ARC_SPLINE_scalar_curve_fn_s cf{line, &r, &s};
  ARC_SPLINE_scalar_function1_s g{2, &cf};
  double lim[2];
  // The search range comes from the curve itself, so the test does not depend on how the line is
  // parametrised. For the same reason the root is turned back into a point before it is compared.
  evcrvp(line, lim);
  for (int method : {3, 4}) {
    ARC_SPLINE_scalar_eqt_solver(&g, lim, 1e-9, 0, 0, 50, method, 0, &root, &st);
    EXPECT_EQ(st, 0);
    double p[3];
    evcrve(line, 0, root, p);
    EXPECT_NEAR(p[0], 3, 1e-7);
  }
  evcrvf(line);
}

namespace {
// A curve whose evaluation raises the code chosen for the run.
int g_scalar_raise = 0;
// The arguments are ignored; the code to raise comes from g_scalar_raise, which has to be set
// before each solver run.
void RaisingCurve(void*, const double*, void*, int, double*, double*) {
  ERROR_raise(__FILE__, __LINE__, g_scalar_raise, "evaluation interrupted");
}
}  // namespace

// An evaluation that raises is a failed evaluation (status 4); a user abort,
// a severe error and an internal error go on to the caller.
TEST_F(ArcSplineRecords, ScalarSolverOnARaisingCurve) {
  OZ_CURVE_struct_s* curve = EVC_create_callback_curve(nullptr, RaisingCurve, 0.0, 1.0, 0);
  ASSERT_NE(curve, nullptr);
  Vorn::Math::Point3 r{0, 0, 0};
  Vorn::Math::Vector3 s{0, 0, 0};
  ARC_SPLINE_scalar_curve_fn_s cf{curve, &r, &s};
  ARC_SPLINE_scalar_function1_s g{2, &cf};
  const double range[2] = {0, 1};
  struct Case {
    int raised;
    bool passes;
  };
  // Only 670156 is turned into a status. Code 0 is in the list because it has to pass on as well,
  // although it could be mistaken for no error.
  for (const Case& c : {Case{670156, false}, Case{66, true}, Case{903, true}, Case{7, true}, Case{0, true}}) {
    SCOPED_TRACE(c.raised);
    g_scalar_raise = c.raised;
    double root = -1;
    // raised starts at -1 rather than 0, since 0 is one of the codes raised and has to be told
    // apart from no exception.
    int st = -9, raised = -1;
    try {
      ARC_SPLINE_scalar_eqt_solver(&g, range, 1e-9, 0, 0, 50, 4, 0, &root, &st);
    } catch (const Vorn::Error::Exception& e) {
      raised = e.askCode();
      e.endHandling();
    }
    EXPECT_EQ(raised, c.passes ? c.raised : -1);
    if (!c.passes) {
      EXPECT_EQ(st, 4);
    }
    // The root keeps its starting value whether the failure came back as a status or as an
    // exception, so a caller must not read it as a result.
    EXPECT_EQ(root, -1);
  }
  evcrvf(curve);
}
