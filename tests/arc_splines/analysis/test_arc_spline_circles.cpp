// Osculating-circle triads, far-end tangents of chord arcs, spans meeting a
// tangent circle, inflections, and splicing decomposition parts.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_decomposition.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineCircles = ArcSplineTest;

namespace {

// Reads three coordinates from each argument, so a six-number plane array can be passed for its
// point alone.
double circles_dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The value initialisation zeroes all entries, and indices 0, 5, 10 and 15 are the diagonal of the
// 4 by 4 array. Curve coordinates and section coordinates are then the same, so xy in one is xy in
// the other.
MTX4_s identity_section() {
  MTX4_s m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0;
  return m;
}

}  // namespace

TEST_F(ArcSplineCircles, TriadFitsTheOsculatingCircle) {
  const double tols[2] = {0.01, 0.5};
  // Three coordinates of the point O followed by the plane's normal. With curvature 0.5 the circle
  // has radius 1 / 0.5 = 2, and with the tangent along x its centre comes to lie at (1, 4, 0),
  // straight above O = (1, 2, 0).
  const double plane[6] = {1, 2, 0, 0, 0, 1};
  const double tangent[3] = {1, 0, 0};
  struct Case {
    const char* name;
    double centre[3], middle[3], left[3], right[3];
  } cases[] = {
      // A tilted, shifted triad whose centre is off the circle's.
      {"shifted", {1.3, 4.1, 0.2}, {1.1, 2.05, 0}, {0.2, 2.4, 0.1}, {2.0, 2.5, 0}},
      // The middle point already on the circle: the side points still move.
      {"middle on the circle", {1, 4, 0}, {1, 2, 0}, {0.5, 2.7, 0}, {1.5, 2.9, 0}},
  };
  for (const Case& c : cases) {
    // The fit moves all four points in place, so each case works on copies and the table stays as
    // written.
    double centre[3], middle[3], left[3], right[3];
    std::copy(c.centre, c.centre + 3, centre);
    std::copy(c.middle, c.middle + 3, middle);
    std::copy(c.left, c.left + 3, left);
    std::copy(c.right, c.right + 3, right);
    ASSERT_EQ(ARC_SPLINE__adj_pts_triad_wrt_osc(tols, 1, 0, 0.5, plane, tangent, middle, left, right, centre), 0)
        << c.name;
    EXPECT_NEAR(circles_dist(middle, plane), 0, 1e-12) << c.name;
    // Some of the inputs lie off the plane, at z = 0.2 or 0.1; all four results must lie in it.
    for (const double* p : {middle, left, right, centre}) EXPECT_NEAR(p[2], 0, 1e-9) << c.name;
    for (const double* p : {middle, left, right}) EXPECT_NEAR(circles_dist(p, centre), 2.0, 1e-9) << c.name;
    // The circle is tangent to the given direction at O, the triad in order.
    EXPECT_NEAR(centre[0] - plane[0], 0, 1e-9) << c.name;
    EXPECT_LT(left[0], plane[0]) << c.name;
    EXPECT_GT(right[0], plane[0]) << c.name;
  }
  // A side point at the centre is a reported failure.
  double centre[3] = {1, 4, 0}, middle[3] = {1, 2, 0}, left[3] = {1, 4, 0}, right[3] = {2, 2.2, 0};
  const int mark = ERROR_ask_log_count();
  // The left point equals the centre (1, 4, 0), so there is no direction from the centre along
  // which to move it onto the circle. The call returns 1 and logs the reason instead of raising.
  EXPECT_EQ(ARC_SPLINE__adj_pts_triad_wrt_osc(tols, 1, 0, 0.5, plane, tangent, middle, left, right, centre), 1);
  EXPECT_TRUE(logged_since(mark, "The left point coincides with the center of curvature."));
}

// With curvature 0 there is no circle of finite radius, and the side points go onto the tangent
// line through O. The left point is the right one reflected in O, whatever distance it had before.
TEST_F(ArcSplineCircles, StraightTriadAtAnOpenStartMirrorsTheRightPoint) {
  const double tols[2] = {0.01, 0.5};
  const double plane[6] = {0, 0, 0, 0, 0, 1};
  const double tangent[3] = {1, 0, 0};
  double centre[3] = {0, 0, 0}, middle[3] = {0, 0, 0}, left[3] = {-1, 0, 0.3}, right[3] = {1, 0, 0.3};
  ASSERT_EQ(ARC_SPLINE__adj_pts_triad_wrt_osc(tols, 0, 1, 0.0, plane, tangent, middle, left, right, centre), 0);
  // The right point starts at x = 1 and ends at 0.12, so its distance from O is not kept, and its
  // height of 0.3 above the plane is dropped.
  EXPECT_NEAR(right[0], 0.12, 1e-12);
  EXPECT_NEAR(right[2], 0, 1e-12);
  EXPECT_NEAR(left[0], -0.12, 1e-12);
  EXPECT_NEAR(left[1], 0, 1e-12);
}

TEST_F(ArcSplineCircles, TangentAtTheFarEndOfAChordArc) {
  const double tols[2] = {0.01, 0.5};
  double t[3];
  ARC_SPLINE_1_seg_2d_s arc{};
  // The arc leaves the origin along x and ends at (1, 1), which puts its centre at (0, 1): a
  // quarter circle of radius 1 that arrives along +y.
  const double p[3] = {0, 0, 0}, d[3] = {1, 0, 0}, q[3] = {1, 1, 0};
  ASSERT_EQ(ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(p, d, q, tols, nullptr, nullptr, t, &arc), 1);
  const double up[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(t, up, 1e-12);
  EXPECT_EQ(arc.type, 1);
  EXPECT_NEAR(arc.radius_or_length, 1.0, 1e-12);
  // Both chords are parallel to the start direction. Ahead, the span is straight and the start
  // tangent comes back unchanged; behind, no arc leaves along d and ends there, and the call
  // returns 0.
  const double ahead[3] = {2, 0, 0}, behind[3] = {-2, 0, 0};
  ASSERT_EQ(ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(p, d, ahead, tols, nullptr, nullptr, t, &arc), 1);
  EXPECT_VEC_NEAR(t, d, 1e-12);
  EXPECT_EQ(ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(p, d, behind, tols, nullptr, nullptr, t, &arc), 0);

  // The same arc placed in a tilted section: the tangent moves with it.
  const double origin[3] = {3, -1, 2};
  const MTX4_s to_abs = tilted_section(origin, 40);
  MTX4_s to_sec;
  // The two matrices passed below must be inverses of each other: one brings the input into the
  // section, the other takes the tangent back out.
  ASSERT_EQ(MTX4_invert(to_abs.m, to_sec.m), 0);
  const auto motion = Vorn::Math::RowMotion::of(to_abs.m);
  double P[3], D[3], Q[3], want[3];
  // Positions and directions are moved by different calls, because the shift of the origin applies
  // to p and q but must not enter d or the expected tangent.
  motion.apply_point(p, P);
  motion.apply_vector(d, D);
  motion.apply_point(q, Q);
  motion.apply_vector(up, want);
  ASSERT_EQ(ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(P, D, Q, tols, &to_sec, &to_abs, t, &arc), 1);
  EXPECT_VEC_NEAR(t, want, 1e-9);
}

TEST_F(ArcSplineCircles, SpansMeetingATangentCircle) {
  // y = x^2 / 2 from x = -3 to 3; the circle of radius 2.2 tangent at the
  // vertex (slot 6) holds the slots with |x| < 2.5 but the vertex.
  SampleSpec spec;
  for (int i = 0; i <= 12; ++i) {
    const double x = -3 + 0.5 * i;
    spec.points.push_back({x, 0.5 * x * x, 0});
    spec.d1.push_back({1, x, 0});
  }
  spec.side_vectors = 1;
  SampleOwner s(make_sample(spec));
  // Each slot is given curvature 1, which is the parabola's own value at the vertex only;
  // elsewhere it is 1 / (1 + x^2)^1.5.
  for (int i = 0; i <= 12; ++i) s->side_info_1[i] = {0, 1, 1};
  const int range[2] = {0, 12};
  int first_inside = -1, last_entering = -1, contact[2];
  EXPECT_EQ(ARC_SPLINE_ask_spans_meeting_tangent_circle(s.s, range, 6, 1, 2.2, 0, &first_inside, &last_entering,
                                                        contact),
            1);
  // The circle's centre is (0, 2.2). Slot 10 at (2, 2) is about 2.01 from it and so inside; slot
  // 11 at (2.5, 3.125) is about 2.67 away and outside. The crossings therefore lie between slots
  // 10 and 11 and, by symmetry, between 1 and 2. The contacts name the outer slots 1 and 11, the
  // other two outputs the inner slots 2 and 10.
  EXPECT_EQ(contact[0], 1);
  EXPECT_EQ(contact[1], 11);
  EXPECT_EQ(first_inside, 2);
  EXPECT_EQ(last_entering, 10);
  // A circle turning the other way meets nothing after the vertex.
  first_inside = last_entering = -1;
  const int after[2] = {6, 12};
  EXPECT_EQ(ARC_SPLINE_ask_spans_meeting_tangent_circle(s.s, after, 6, 1, 2.2, -1, &first_inside, &last_entering,
                                                        contact),
            0);
  // No contact shows both as a return value of 0 and as -1 in the first entry.
  EXPECT_EQ(contact[0], -1);
  // A range whose start exceeds its end runs across the closing point, which needs a closed curve;
  // this one has its ends at x = -3 and x = 3. Slot 9 lies within the wrapped range 8 .. 12, 0 ..
  // 2, so the tangency check is not what raises. In the second range slot 6 is just past the end.
  const int wrapped[2] = {8, 2}, outside[2] = {0, 5};
  expect_raise("The curve is not closed as expected in this case.", [&] {
    ARC_SPLINE_ask_spans_meeting_tangent_circle(s.s, wrapped, 9, 1, 2.2, 0, &first_inside, &last_entering, contact);
  });
  expect_raise("The specified index of the tangency point is outside limit indices.", [&] {
    ARC_SPLINE_ask_spans_meeting_tangent_circle(s.s, outside, 6, 1, 2.2, 0, &first_inside, &last_entering, contact);
  });
}

TEST_F(ArcSplineCircles, InflectionsBetweenTheRangeEnds) {
  const MTX4_s plane = identity_section();
  CurveOwner s(s_curve());
  double limits[2];
  evcrvp(s.get(), limits);
  const double mid = 0.5 * (limits[0] + limits[1]);
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    double range[2];
    std::vector<double> parms;
  };
  CurveOwner line(line_curve({0, 0, 0}, {3, 1, 0}));
  double line_limits[2];
  evcrvp(line.get(), line_limits);
  // An end within 0.0254 mm of the inflection replaces it.
  const double near_end = mid + 0.005 * (limits[1] - limits[0]);
  const Case cases[] = {
      {"S curve", s.get(), {limits[0], limits[1]}, {limits[0], mid, limits[1]}},
      {"straight", line.get(), {line_limits[0], line_limits[1]}, {line_limits[0], line_limits[1]}},
      {"end at the inflection", s.get(), {limits[0], near_end}, {limits[0], near_end}},
  };
  for (const Case& c : cases) {
    int count = 0;
    double* records = nullptr;
    ARC_SPLINE_ask_inflection_pts(c.curve, c.range, &plane, &count, &records);
    // The ends of the range are records too, so a curve without inflections gives two.
    ASSERT_EQ(count, int(c.parms.size())) << c.name;
    for (int k = 0; k < count; ++k) {
      // A record is four doubles, the parameter followed by the point at that parameter, hence the
      // stride of 4 and the offset of 1 below.
      EXPECT_NEAR(records[4 * k], c.parms[k], 1e-9) << c.name << " " << k;
      double e[3];
      evcrve(c.curve, 0, records[4 * k], e);
      EXPECT_VEC_NEAR(records + 4 * k + 1, e, 1e-9);
    }
    // The array is allocated by the call and owned by the caller, to be freed once per call.
    SM_free(records);
  }
  // Without a plane matrix the curve is read in the xy plane.
  int count = 0;
  double* records = nullptr;
  ARC_SPLINE_ask_inflection_pts(s.get(), limits, nullptr, &count, &records);
  ASSERT_EQ(count, 3);
  EXPECT_NEAR(records[4], mid, 1e-9);
  SM_free(records);
}

TEST_F(ArcSplineCircles, SpliceReplacesThePartOfTheSubRange) {
  ARC_SPLINE_extreme_decomposition_comps_s* d = nullptr;
  ARC_SPLINE_alloc_extreme_decomposition(3, &d);
  const int ends[4] = {0, 3, 6, 9};
  for (int k = 0; k < 3; ++k) {
    d->parts[k].start_slot = ends[k];
    d->parts[k].end_slot = ends[k + 1];
    // The middle part, slots 3 to 6, is the only one not marked extreme, so it is the only one
    // that a splice may replace.
    d->parts[k].extreme = k == 1 ? 0 : 1;
    d->parts[k].convexity = k == 1 ? -2 : 1;
  }
  d->count = 3;
  auto sub_of = [](int from, int to, int n) {
    ARC_SPLINE_extreme_decomposition_comps_s* sub = nullptr;
    ARC_SPLINE_alloc_extreme_decomposition(n, &sub);
    sub->start_slot = from;
    sub->end_slot = to;
    for (int k = 0; k < n; ++k) {
      sub->parts[k].start_slot = from + k;
      // All parts but the last are one slot long and the last one takes the rest: from 3 to 6 with
      // n = 2 gives 3 .. 4 and 4 .. 6.
      sub->parts[k].end_slot = k == n - 1 ? to : from + k + 1;
      sub->parts[k].convexity = k % 2 ? -1 : 1;
    }
    sub->count = n;
    return sub;
  };
  // A range that is no part raises and leaves everything to the caller.
  ARC_SPLINE_extreme_decomposition_comps_s* bad = sub_of(2, 6, 2);
  // The range 2 .. 6 ends where a part ends but starts inside another, so it matches none.
  expect_raise("The component is invalid.", [&] { ARC_SPLINE_splice_sub_decomposition(d, &bad); });
  ARC_SPLINE_free_extreme_decomposition(&bad);
  EXPECT_EQ(d->count, 3);
  // A part on the hull keeps itself.
  ARC_SPLINE_extreme_decomposition_comps_s* hull = sub_of(0, 3, 2);
  ARC_SPLINE_splice_sub_decomposition(d, &hull);
  // The sub-decomposition is consumed and its pointer cleared even though no part was replaced, so
  // the caller must not free it.
  EXPECT_EQ(hull, nullptr);
  EXPECT_EQ(d->count, 3);

  ARC_SPLINE_extreme_decomposition_comps_s* sub = sub_of(3, 6, 2);
  ARC_SPLINE_splice_sub_decomposition(d, &sub);
  EXPECT_EQ(sub, nullptr);
  ASSERT_EQ(d->count, 4);
  // One part out and two in makes four, more than the three allocated at first, so the array has
  // grown.
  EXPECT_EQ(d->capacity, 4);
  // The entries for 3 and 4 come from the sub-decomposition with convexities 1 and -1, replacing
  // the single -2; the parts starting at 0 and 6 keep theirs, the latter moved up by one index.
  const int starts[4] = {0, 3, 4, 6}, convexities[4] = {1, 1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(d->parts[k].start_slot, starts[k]) << k;
    EXPECT_EQ(d->parts[k].convexity, convexities[k]) << k;
  }
  // Without the evaluator's switch the first-span split leaves the parts.
  ARC_SPLINE_split_off_first_span_of_comp(-1, d);
  EXPECT_EQ(d->count, 4);
  ARC_SPLINE_free_extreme_decomposition(&d);
}
