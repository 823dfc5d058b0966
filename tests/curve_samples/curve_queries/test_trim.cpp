// Trimming curve entities and samples, curve boxes, planes and bounded
// sheets.

#include "numerics/scale.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_trim.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

using namespace sampletest;
using CurveTrimming = fixtures::MillimetrePart;

namespace {

// Both ends of a curve in two forms: the parameter values in t and the points the curve takes
// there.
struct Limits {
  double t[2];
  Point3 start, end;
};

// The evaluator writes through the address of x, so Point3 has to keep x, y and z as three
// consecutive doubles. The points come from evaluating at the limits just read, so they match t.
Limits limits_of(tag_t tag) {
  CurveOwner c(evcrvu(tag));
  Limits l{};
  EVC_ask_curve_limits(c.get(), l.t);
  evcrve(c.get(), 0, l.t[0], &l.start.x);
  evcrve(c.get(), 0, l.t[1], &l.end.x);
  return l;
}

double dist(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Take a point with this before the entity is trimmed: the trimming tests change the curve behind
// the same tag, and later calls evaluate the trimmed curve.
Point3 point_at(tag_t tag, double t) {
  CurveOwner c(evcrvu(tag));
  Point3 p;
  evcrve(c.get(), 0, t, &p.x);
  return p;
}

double length_of(tag_t tag) {
  const Limits l = limits_of(tag);
  return OPTCRV_ask_approx_arc_length_of_curve(tag, l.t[0], l.t[1], 400);
}

// The angle from a to b counter-clockwise about the origin, in (0, 2 pi].
double ccw_angle(const Point3& a, const Point3& b) {
  // The raw difference may be zero or negative, and full turns are added until it is positive.
  // From 288 to 72 degrees, atan2 gives 72 - (-72) = 144 degrees at once; from 60 to 30 degrees,
  // -30 becomes 330. Coincident points count as a full turn, not as zero.
  double d = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
  while (d <= 0) d += 2 * kPi;
  return d;
}

// The radius of 5 is fixed here, so these points lie only on the rings the tests build with
// arc_curve(5, 0, 2 * kPi).
Point3 on_circle(double degrees) { return {5 * std::cos(degrees * kPi / 180), 5 * std::sin(degrees * kPi / 180), 0}; }

// Deletes its entity at the end of the scope unless the tag is still 0. Each tag belongs in one
// Body only, since every destructor with a nonzero tag deletes it.
struct Body {
  int tag = 0;
  ~Body() {
    if (tag) VX_ENTITY_delete(1, &tag);
  }
};

// A sample of the curve entity at n + 1 even parameters, with tangents.
curvsamp_s* sample_of(tag_t tag, int n) {
  // n must be at least 1, because the step divides by it. The derivatives go in as evaluated,
  // without being scaled to unit length.
  CurveOwner c(evcrvu(tag));
  double lim[2];
  EVC_ask_curve_limits(c.get(), lim);
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    // The span is multiplied by i before the division, which keeps the arithmetic in doubles; i /
    // n in brackets would be an integer division and give 0 for every slot but the last.
    const double t = lim[0] + (lim[1] - lim[0]) * i / n;
    // With derivative order 1 the evaluator fills six doubles: the position in e[0] to e[2], the
    // first derivative in e[3] to e[5].
    double e[6];
    evcrve(c.get(), 1, t, e);
    spec.points.push_back({e[0], e[1], e[2]});
    spec.d1.push_back({e[3], e[4], e[5]});
    spec.parms.push_back(t);
  }
  return make_sample(spec);
}

}  // namespace

TEST_F(CurveTrimming, TrimmingBCurvesToParameters) {
  CurveEntity open(bcurve(4, {{0, 0, 0}, {2, 3, 0}, {5, -1, 1}, {8, 2, 0}, {10, 0, 0}}));
  // The expected ends are evaluated before the trim, which replaces the curve under open.tag.
  const Point3 a = point_at(open.tag, 0.2), b = point_at(open.tag, 0.7);
  const double range[2] = {0.2, 0.7};
  OPTCRV_trim_bcurve(&open.tag, range, 0.01);
  const Limits l = limits_of(open.tag);
  EXPECT_VEC_NEAR(l.start, a, 1e-9);
  EXPECT_VEC_NEAR(l.end, b, 1e-9);
  // On an open curve there is no seam to run across, so a falling range is an error.
  const double falling[2] = {0.6, 0.3};
  expect_raise("Invalid trimming values.", [&] { OPTCRV_trim_bcurve(&open.tag, falling, 0.01); });
  tag_t none = 0;
  expect_raise("There is no bcurve.", [&] { OPTCRV_trim_bcurve(&none, range, 0.01); });

  // Closed: a falling range runs across the seam, values below the start
  // are taken a period on.
  for (double first : {0.8, -0.2}) {
    CurveEntity ring(arc_curve(5, 0, 2 * kPi));
    const Limits c = limits_of(ring.tag);
    const double span = c.t[1] - c.t[0];
    // The first value is 0.8 of the span, or -0.2, which is the same place one period lower. That
    // is why the expected start below uses 0.8 in both rounds.
    const double across[2] = {c.t[0] + first * span, c.t[0] + 0.2 * span};
    const Point3 from = point_at(ring.tag, c.t[0] + 0.8 * span), to = point_at(ring.tag, across[1]);
    OPTCRV_trim_bcurve(&ring.tag, across, 0.01);
    const Limits t = limits_of(ring.tag);
    EXPECT_VEC_NEAR(t.start, from, 1e-6);
    EXPECT_VEC_NEAR(t.end, to, 1e-6);
    EXPECT_NEAR(length_of(ring.tag), 5 * ccw_angle(from, to), 1e-3) << first;
    // The piece has to pass through 0 degrees, where the ring closes. This tells it from the
    // complementary arc, which has the same two ends.
    EXPECT_LT(curve_distance(ring.tag, on_circle(0)), 1e-6);
  }
  // The end parameter as first value is the seam: the start.
  CurveEntity ring(arc_curve(5, 0, 2 * kPi));
  const Limits c = limits_of(ring.tag);
  // The first value is the upper limit and the second a quarter of the span above the lower one.
  // Read as the seam, the upper limit leaves the first quarter of the parameter range.
  const double from_seam[2] = {c.t[1], c.t[0] + 0.25 * (c.t[1] - c.t[0])};
  const Point3 to = point_at(ring.tag, from_seam[1]);
  OPTCRV_trim_bcurve(&ring.tag, from_seam, 0.01);
  EXPECT_NEAR(length_of(ring.tag), 5 * ccw_angle(on_circle(0), to), 1e-3);
}

TEST_F(CurveTrimming, TrimmingCurvesToTwoPoints) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  const double tols[2] = {0.01, 0.01};
  // p1 and p2 go into the trim, start and end are the ends expected of the piece. In the first
  // case p1 lies 1 off the line, so it also shows that points are dropped onto the curve: (3, 1,
  // 0) becomes (3, 0, 0).
  struct Case {
    Point3 p1, p2, start, end;
  } cases[] = {
      {{3, 1, 0}, {7, 0, 0}, {3, 0, 0}, {7, 0, 0}},
      {{7, 0, 0}, {3, -1, 0}, {3, 0, 0}, {7, 0, 0}},        // open: in the curve's direction
      {{4, 0, 0}, {4, 0.001, 0}, {4, 0, 0}, {4.01, 0, 0}},  // one tolerance from the point
      {{10, 0, 0}, {10, 0, 0}, {9.99, 0, 0}, {10, 0, 0}},   // ... back from the end
  };
  for (const Case& c : cases) {
    // Starting from tag 0 shows that the call delivered an entity, and the holder then owns the
    // piece for this round.
    CurveEntity piece(tag_t{0});
    OPTCRV_trim_curve_to_pts(line.tag, &c.p1.x, &c.p2.x, tols, &piece.tag);
    ASSERT_NE(piece.tag, 0u);
    EXPECT_NE(piece.tag, line.tag);
    const Limits l = limits_of(piece.tag);
    EXPECT_VEC_NEAR(l.start, c.start, 1e-7);
    EXPECT_VEC_NEAR(l.end, c.end, 1e-7);
  }
  EXPECT_VEC_NEAR(limits_of(line.tag).end, (Point3{10, 0, 0}), 1e-9);  // the given curve stays
  CurveEntity copy(tag_t{0});
  // Two null points mean no trimming: the result is the full length of 10. One null point alone is
  // an error, as the raise below shows.
  OPTCRV_trim_curve_to_pts(line.tag, nullptr, nullptr, tols, &copy.tag);
  EXPECT_NEAR(length_of(copy.tag), 10.0, 1e-9);
  const double p[3] = {1, 0, 0};
  tag_t none = 0;
  expect_raise("One trimming point is not input.", [&] { OPTCRV_trim_curve_to_pts(line.tag, p, nullptr, tols, &none); });

  // Closed: from the first point to the second, across the seam.
  CurveEntity ring(arc_curve(5, 0, 2 * kPi));
  // From 300 to 60 degrees counter-clockwise is 120 degrees, a third of the circle's length of 10
  // pi. The other way round would be 240 degrees.
  const Point3 p1 = on_circle(300), p2 = on_circle(60);
  CurveEntity arc(tag_t{0});
  OPTCRV_trim_curve_to_pts(ring.tag, &p1.x, &p2.x, tols, &arc.tag);
  EXPECT_NEAR(length_of(arc.tag), 2 * kPi * 5 / 3, 1e-3);
  EXPECT_LT(curve_distance(arc.tag, on_circle(0)), 1e-6);
}

TEST_F(CurveTrimming, BoxesOfCurvesAndInPlanes) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 5, 2}));
  double box[6], kernel[6];
  OPTCRV_ask_box_of_curve(line.tag, 1.0, 'x', box);
  // The line's own box is (0, 0, 0) to (10, 5, 2), and the margin of 1 widens it on all six sides.
  // Minima come first, then maxima.
  const double want[6] = {-1, -1, -1, 11, 6, 3};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], want[k], 1e-9) << k;
  OPTCRV_ask_box_of_curve(line.tag, 1.0, 'p', kernel);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(kernel[k], want[k] * pxsfac[0], 1e-12) << k;

  // A quarter turn about z: x' = y, y' = -x.
  MTX4_s turn{{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  double b2[4];
  OPTCRV_3d_box_to_2d_box(&turn, want, 0.5, b2);
  // The result is ordered min x', min y', max x', max y'. Here x' = y runs from -1 to 6 and y' =
  // -x from -11 to 1, and the margin of 0.5 then gives -1.5 to 6.5 and -11.5 to 1.5. The z range
  // has no part in it.
  const double flat[4] = {-1.5, -11.5, 6.5, 1.5};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(b2[k], flat[k], 1e-12) << k;
}

TEST_F(CurveTrimming, BoundedPlanesCoverTheirBoxes) {
  const MTX4_s identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  const double box[6] = {0, 0, 0, 4, 3, 1};
  const double values[2] = {-2.5, 7.25};
  for (int type : {0, 12}) {
    Body sheet;
    OPTCRV_trim_sec_plane(&identity, &identity, box, nullptr, type, values, 0.5, &sheet.tag);
    ASSERT_NE(sheet.tag, 0);
    double got[6];
    OPTCRV_ask_kv_entity_box_in_req_units(static_cast<tag_t>(sheet.tag), 'p', got);
    // Type 12 takes the x limits from values, while type 0 takes them from the box, 0 to 4, with 1
    // added at each side. The y limits come from the box for both types: 0 to 3 becomes -1 to 4.
    EXPECT_NEAR(got[0], type == 12 ? -2.5 : -1.0, 1e-6) << type;
    EXPECT_NEAR(got[3], type == 12 ? 7.25 : 5.0, 1e-6) << type;
    EXPECT_NEAR(got[1], -1.0, 1e-6);
    EXPECT_NEAR(got[4], 4.0, 1e-6);
  }
  int body = 0;
  expect_raise("Neither bounding box is input.",
               [&] { OPTCRV_trim_sec_plane(&identity, &identity, nullptr, nullptr, 0, values, 0.5, &body); });

  // A kernel plane at a point in part units.
  const double at[3] = {1, 2, 3}, up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  const int plane = static_cast<int>(OPTCRV_ask_kv_plane(at, up, zero));
  ASSERT_NE(plane, 0);
  VX_PLANE_sf_s sf;
  ASSERT_EQ(VX_PLANE_ask(plane, &sf), 0);
  // The point went in as part units and the kernel holds it scaled, so its z of 3 has to be
  // multiplied by pxsfac[0]. The axis is a direction and stays unscaled.
  EXPECT_NEAR(sf.basis_set.location.z, 3 * pxsfac[0], 1e-12);
  EXPECT_NEAR(sf.basis_set.axis.z, 1.0, 1e-12);
  Body p;
  p.tag = plane;

  // A sheet under a curve, at the curve's height, covering it.
  CurveEntity line(line_curve({0, 0, 5}, {10, 4, 5}));
  tag_t sheet = 0;
  const double over[3] = {5, 2, 5};
  ASSERT_EQ(OPTCRV_create_trim_kv_plane_2(over, up, 1, line.tag, 0, &sheet), 0);
  Body s;
  s.tag = static_cast<int>(sheet);
  double got[6];
  OPTCRV_ask_kv_entity_box_in_req_units(sheet, 'x', got);
  // Only covering is required in x and y, so these checks are inequalities and leave the margin
  // open. The height is exact because the normal is z and both ends of the line have z = 5.
  EXPECT_LT(got[0], 0.0);
  EXPECT_GT(got[3], 10.0);
  EXPECT_LT(got[1], 0.0);
  EXPECT_GT(got[4], 4.0);
  EXPECT_NEAR(got[2], 5.0, 1e-6);
}

TEST_F(CurveTrimming, TrimmingSamplesWithTheirCurves) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleOwner s(sample_of(line.tag, 10));
  const double tols[2] = {0.01, 0.5};
  struct Case {
    double x1, x2;
    std::vector<double> xs;
  } cases[] = {
      {2, 6, {2, 3, 4, 5, 6}},             // on slots: the range copied
      {2.5, 6.5, {2.5, 3, 4, 5, 6, 6.5}},  // between slots: inserted
      {0.004, 10, {0.004, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // the first slot moved to the point
  };
  for (const Case& c : cases) {
    // The points are not const because the call writes the trimmed ends back into them, as the
    // check of p1[0] below shows. Declaring them inside the loop gives each case fresh input.
    double p1[3] = {c.x1, 0, 0}, p2[3] = {c.x2, 0, 0};
    CurveEntity cut(tag_t{0});
    SampleOwner t;
    OPTCRV_curvsamp_trim_to_pts(line.tag, s.s, p1, p2, tols, &cut.tag, t.out());
    ASSERT_NE(cut.tag, 0u);
    // last is the index of the last slot, so the number of slots is last + 1. From 2.5 to 6.5 the
    // slots 3, 4, 5 and 6 stay and two are inserted, which makes six.
    ASSERT_EQ(t->last + 1, static_cast<int>(c.xs.size())) << c.x1;
    for (int i = 0; i <= t->last; ++i) EXPECT_NEAR(t->points[i].x, c.xs[i], 1e-9) << c.x1 << " " << i;
    const Limits l = limits_of(cut.tag);
    // The end parameters must equal the limits of the trimmed curve exactly, not just within a
    // tolerance.
    EXPECT_EQ(t->parms[0], l.t[0]);
    EXPECT_EQ(t->parms[t->last], l.t[1]);
    EXPECT_EQ(t->breaks[0], 0);
    EXPECT_EQ(t->breaks[t->last], 0);
    EXPECT_EQ(p1[0], l.start.x);
    EXPECT_LT(largest_slot_distance(cut.tag, t.s), 1e-9);
  }
  EXPECT_EQ(s->last, 10);  // the given sample stays

  // Closed, across the seam: the seam slot once.
  CurveEntity ring(arc_curve(5, 0, 2 * kPi));
  // Twelve steps of 30 degrees give 13 slots, the first and last both at 0 degrees. If the trim
  // copied both, the result would have seven slots instead of six.
  SampleOwner r(sample_of(ring.tag, 12));
  double p1[3], p2[3];
  const Point3 a = on_circle(270), b = on_circle(60);
  std::copy(&a.x, &a.x + 3, p1);
  std::copy(&b.x, &b.x + 3, p2);
  CurveEntity arc(tag_t{0});
  SampleOwner t;
  OPTCRV_curvsamp_trim_to_pts(ring.tag, r.s, p1, p2, tols, &arc.tag, t.out());
  ASSERT_EQ(t->last, 5);  // 270, 300, 330, 0, 30, 60
  // Neighbours 30 degrees apart on radius 5 are about 2.59 apart, whereas a doubled seam slot
  // would give a distance of 0.
  for (int i = 0; i < t->last; ++i) EXPECT_GT(dist(t->points[i], t->points[i + 1]), 1.0) << i;
  EXPECT_VEC_NEAR(t->points[3], on_circle(0), 1e-9);

  SampleSpec spec;
  spec.points = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  spec.deriv_order = 2;
  SampleOwner second(make_sample(spec));
  double q1[3] = {1, 0, 0}, q2[3] = {4, 0, 0};
  tag_t given = line.tag;
  curvsamp_s* none = nullptr;
  expect_raise("The function does not currently handle derivatives of order > 1.",
               [&] { OPTCRV_curvsamp_trim_to_pts(line.tag, second.s, q1, q2, tols, &given, &none); });
  // This sample still has derivatives of order 2, yet the missing point is what gets reported, so
  // the points are checked before the derivative order.
  expect_raise("One trimming point is not input.",
               [&] { OPTCRV_curvsamp_trim_to_pts(line.tag, second.s, q1, nullptr, tols, &given, &none); });
}

TEST_F(CurveTrimming, TrimmedSamplesKeepTheCornersOfTheCurve) {
  CurveEntity bent(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {5, 5, 0})}));
  SampleOwner s(sample_of(bent.tag, 10));
  ASSERT_NEAR(s->points[5].x, 5.0, 1e-9);
  s->breaks[5] = 0;
  s->points[5].y = 0.004;  // off the corner within the tolerance
  const double tols[2] = {0.01, 0.5};
  double p1[3] = {1, 0, 0}, p2[3] = {5, 4, 0};
  CurveEntity cut(tag_t{0});
  SampleOwner t;
  OPTCRV_curvsamp_trim_to_pts(bent.tag, s.s, p1, p2, tols, &cut.tag, t.out());
  // Slots 1 to 9 of the given sample remain, nine in all, and the corner moves from slot 5 to slot
  // 4.
  ASSERT_EQ(t->last, 8);
  // The given slot was at y = 0.004, so finding y = 0 shows that the corner point is taken from
  // the curve and not copied from the sample.
  EXPECT_VEC_NEAR(t->points[4], (Point3{5, 0, 0}), 1e-9);
  EXPECT_EQ(t->breaks[4], 0);
}
