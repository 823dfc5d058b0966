/*
 * Builds small arc-spline chains for tests, judges finished ones and cleans up the kernel curves a
 * test leaves behind. Segment builders return raw records, which the chain builder places in slots
 * and gives cumulative arc lengths, so the caller then frees the chain and not its segments. One
 * check walks a 2D chain segment by segment for gaps, kinks and length bookkeeping. Two others
 * compare a 3D chain with a curve by sampling both and measuring in both directions, since one
 * direction alone would miss a curve that runs on past the chain.
 */
#include "arc_splines/arc_chain_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "numerics/arcseg.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace arctest {

void ArcSplineTest::TearDown() {
  // Kernel tags are collected before the deletion below, while the spline entities can still be
  // cycled and asked for them.
  std::vector<int> kernel;
  for (tag_t e = 0; ES_cycle_entities_by_type(part, RM_type_spline, &e) == 0 && e != 0;)
    if (Vorn::RM_entity* r = RM_ask_entity_of_tag(e, 0))
      if (r->kernelTag) kernel.push_back(static_cast<int>(r->kernelTag));
  UPDATE_do_delete_no_update();
  for (int k : kernel) {
    // The deletion above may already have taken some of these curves, so each tag is tested before
    // it is deleted.
    logical alive = false;
    if (VX_ENTITY_is(k, &alive) == 0 && alive) VX_ENTITY_delete(1, &k);
  }
  fixtures::MillimetrePart::TearDown();
}

ARC_SPLINE_1_seg_2d_s* straight(double x0, double y0, double x1, double y1) {
  ARC_SPLINE_1_seg_2d_s* s = nullptr;
  ARC_SPLINE_allo_1_seg_2d(&s);
  const double a[2] = {x0, y0}, b[2] = {x1, y1};
  EXPECT_EQ(ARC_SPLINE_cre_strt_seg_2d(a, b, nullptr, s), 0);
  return s;
}

// Angles are in degrees: start_angle is the heading at (x0, y0), not a polar angle about the
// centre. With orientation 1, heading 0, central 90 and radius 5 from (10, 0), the arc ends at
// (15, 5).
ARC_SPLINE_1_seg_2d_s* arc(double x0, double y0, double start_angle, double central, double radius, int orientation) {
  ARC_SPLINE_1_seg_2d_s* s = nullptr;
  ARC_SPLINE_allo_1_seg_2d(&s);
  const double p[2] = {x0, y0};
  double t[2];
  ARC_SPLINE_ask_tan_2d_from_inclination_angle(start_angle, t);
  EXPECT_EQ(ARC_SPLINE_cre_arc_seg_2d(p, t, central, radius, orientation, s, nullptr, nullptr), 0);
  return s;
}

ARC_SPLINE_seg_chain_2d_s* chain_of(std::vector<ARC_SPLINE_1_seg_2d_s*> segs, int slots) {
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  const int n = static_cast<int>(segs.size());
  // A slots value below the segment count is raised to it, so the default 0 gives an exactly full
  // chain; hook_chain(5) leaves two slots for insertions.
  ARC_SPLINE_allo_seg_chain_2d(std::max(n, slots), &c);
  for (int k = 0; k < n; ++k) c->segs[k] = segs[k];
  int status = -1;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(c, &status);
  EXPECT_EQ(status, 0);
  return c;
}

ARC_SPLINE_seg_chain_2d_s* hook_chain(int slots) {
  return chain_of({straight(0, 0, 10, 0), arc(10, 0, 0, 90, 5, 1), straight(15, 5, 15, 10)}, slots);
}

MTX4_s tilted_section(const double origin[3], double degrees) {
  const double a = degrees * sampletest::kPi / 180.0, c = std::cos(a), s = std::sin(a), k = 1.0 / std::sqrt(3.0);
  const double u[3] = {k, k, k};
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Entry of the cross-product matrix of u: off the diagonal, 3 - i - j is the remaining axis,
      // so row 0, column 1 takes -u[2].
      const double cross = i == j ? 0.0 : ((j == (i + 1) % 3) ? -u[3 - i - j] : u[3 - i - j]);
      r[3 * i + j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j] + s * cross;
    }
  MTX4_s m{};
  // Row-vector convention: the rows are the images of the axes.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[4 * i + j] = r[3 * j + i];
  for (int j = 0; j < 3; ++j) m.m[12 + j] = origin[j];
  m.m[15] = 1.0;
  return m;
}

void expect_valid_chain(const ARC_SPLINE_seg_chain_2d_s* chain) {
  ASSERT_NE(chain, nullptr);
  const double tol = OPTCRV_convert_mm_to_part_units(0.0254);
  double sum = 0.0, prev_end[2] = {0, 0}, prev_tan[2] = {0, 0};
  bool have_prev = false;
  for (int k = 0; k < chain->slot_count; ++k) {
    const ARC_SPLINE_1_seg_2d_s* s = chain->segs[k];
    // Empty slots are skipped without resetting the previous end, so segments on either side of
    // one must still join.
    if (!s) continue;
    double p0[2], t0[2], p1[2], t1[2];
    ASSERT_EQ(ARC_SPLINE_ask_end_pts_of_1_seg_2d(s, p0, t0, p1, t1), 0) << "slot " << k;
    if (have_prev) {
      EXPECT_LE(std::hypot(p0[0] - prev_end[0], p0[1] - prev_end[1]), tol) << "gap before slot " << k;
      // For unit tangents this cross product is the sine of the turn. It is also zero for a full
      // reversal, which the dot product below rules out.
      EXPECT_NEAR(prev_tan[0] * t0[1] - prev_tan[1] * t0[0], 0.0, 1e-9) << "kink before slot " << k;
      EXPECT_GT(prev_tan[0] * t0[0] + prev_tan[1] * t0[1], 0.0) << "cusp before slot " << k;
    }
    int st = 0;
    sum += ARC_SPLINE_ask_arcl_of_1_seg_2d(s, &st);
    // A slot's global parameter is the arc length at its segment's end: 10, 10 + 2.5 pi and 15 +
    // 2.5 pi for the hook chain.
    EXPECT_NEAR(chain->global_parms[k], sum, 1e-9) << "global parameter of slot " << k;
    prev_end[0] = p1[0], prev_end[1] = p1[1], prev_tan[0] = t1[0], prev_tan[1] = t1[1];
    have_prev = true;
  }
}

void expect_same_shape(const BCURVE_DATA* curve, const ARC_SPLINE_seg_chain_3d_s* chain, double tol) {
  ASSERT_NE(curve, nullptr);
  // The valid parameter range of a B-curve runs from knot order - 1 to knot num_poles; with order
  // 4 and 4 poles, knots 3 and 4.
  const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
  const double length = ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain);
  for (int i = 0; i <= 200; ++i) {
    double out[12];
    ASSERT_EQ(BCEV_evaluate(curve, 0, t0 + (t1 - t0) * i / 200.0, out), 0);
    int idx = 0, where = 0, st = 0;
    double foot[3], g = 0, l = 0;
    const double d = ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(chain, out, nullptr, foot, &idx, &g, &l, &where, &st);
    ASSERT_EQ(st, 0);
    EXPECT_LT(d, tol) << "curve point " << i << " off the chain";
  }
  // Chain points at arc lengths, against the curve's end points and its
  // point set (a fine polyline of the curve).
  std::vector<std::array<double, 3>> poly;
  for (int i = 0; i <= 4000; ++i) {
    double out[12];
    BCEV_evaluate(curve, 0, t0 + (t1 - t0) * i / 4000.0, out);
    poly.push_back({out[0], out[1], out[2]});
  }
  for (int i = 0; i <= 50; ++i) {
    int idx = 0, type = 0, orient = 0, st = 0;
    double angle = 0, curv = 0, c[3], p[3], t[3];
    ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, length * i / 50.0, &idx, &type, &orient, &angle, &curv, c, p, t,
                                             &st);
    ASSERT_EQ(st, 0);
    double best = 1e19;
    for (const auto& q : poly) best = std::min(best, std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
    // A point on the curve can still lie between two polyline points, so the bound is at least two
    // average steps: about 0.011 for a length of 22.85. A tight tol therefore binds only in the
    // curve-to-chain loop above.
    EXPECT_LT(best, std::max(tol, 2.0 * length / 4000.0)) << "chain point " << i << " off the curve";
  }
}

double chain_curve_deviation(const ARC_SPLINE_seg_chain_3d_s* chain, tag_t curve, int samples) {
  const double length = ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain);
  double worst = 0;
  // samples must be at least 1, as it divides the length here and the parameter range below.
  for (int i = 0; i <= samples; ++i) {
    int idx, type, orient, st;
    double angle, curv, c[3], p[3], t[3];
    ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, length * i / samples, &idx, &type, &orient, &angle, &curv, c, p, t,
                                             &st);
    worst = std::max(worst, sampletest::curve_distance(curve, Vorn::Math::Point3{p[0], p[1], p[2]}));
  }
  OZ_CURVE_struct_s* rec = evcrvu(curve);
  double l[2];
  evcrvp(rec, l);
  for (int i = 0; i <= samples; ++i) {
    double p[3];
    evcrve(rec, 0, l[0] + (l[1] - l[0]) * i / samples, p);
    int seg, where, st;
    double foot[3], g, lp;
    worst =
        std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(chain, p, nullptr, foot, &seg, &g, &lp, &where, &st));
  }
  evcrvf(rec);
  return worst;
}

std::string segment_letters(const ARC_SPLINE_seg_chain_2d_s* chain) {
  std::string t;
  for (int k = 0; k < chain->slot_count; ++k)
    if (const ARC_SPLINE_1_seg_2d_s* s = chain->segs[k]) {
      // Extent is compared exactly: only a length of precisely 0, or equal start and end angles,
      // gives a small letter. Empty slots add no letter.
      if (s->type == 0) t += s->radius_or_length == 0 ? 's' : 'S';
      else t += s->end_angle == s->start_angle ? 'a' : 'A';
    }
  return t;
}

}  // namespace arctest
