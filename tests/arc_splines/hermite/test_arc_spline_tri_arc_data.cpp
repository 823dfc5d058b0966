// Tri-arcs with prescribed radii, straight length or section angle, in the
// plane and in a section, and the feasible section angles behind them.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineTriArcData = ArcSplineTest;

namespace {

// Joins two points with given tangents by a tri-arc, an arc, a straight and an arc, and checks the
// chain that comes back. Most tests share one plane problem with a known answer, solve it from
// different prescribed values or in a tilted section, and compare ends and lengths. The others
// check the range of section angles that problem allows, and what happens when the end arcs shrink
// to nothing. The chain comes back through a pointer, so the tests look at the created count
// before they read it.
const double kTadTols[3] = {0.001, 0.5, 1.0};
const double kTadMin[2] = {0.5, 5.0};
const double kTadSlope = std::atan(0.75) * 180 / kPi;
const double kTadArc = std::atan(0.75);  // the arcs' sweep in radians at radius 1

// From (0, 4) along x to (6, 0) along x.
const double kP0[2] = {0, 4}, kT0[2] = {1, 0}, kP1[2] = {6, 0}, kT1[2] = {1, 0};

// Slots may be null and are skipped, so the result can be shorter than slot_count. The length
// query counts from 1 and takes the slot's own position, hence k + 1 even after a gap.
std::vector<double> tad_lengths(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::vector<double> out;
  for (int k = 0; k < c->slot_count; ++k)
    if (c->segs[k]) out.push_back(ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(k + 1, c));
  return out;
}

// The defaults fit the shared problem run forwards; a reversed or different problem must pass its
// own ends. Tangents, last index and length are fetched because the call returns them, but are not
// checked here.
void tad_expect_ends(const ARC_SPLINE_seg_chain_2d_s* c, const double* p0 = kP0, const double* p1 = kP1) {
  double a[2], at[2], b[2], bt[2], len;
  int last;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, a, at, b, bt, &last, &len);
  EXPECT_NEAR(a[0], p0[0], 1e-9);
  EXPECT_NEAR(a[1], p0[1], 1e-9);
  EXPECT_NEAR(b[0], p1[0], 1e-9);
  EXPECT_NEAR(b[1], p1[1], 1e-9);
}

}  // namespace

TEST_F(ArcSplineTriArcData, PrescribedValuesGiveTheClosedForm) {
  // Unit radii, or one unit radius with the straight of length 6 or the
  // angle 36.87 degrees: all the same tri-arc.
  struct Case {
    const char* name;
    // A radius or length of -1 and an angle of -360 mean the value is left open; each row fixes
    // two of the four.
    double r0, r1, angle, length;
    bool reversed;
  } cases[] = {
      {"both radii", 1, 1, -360, -1, false},
      {"start radius and length", 1, -1, -360, 6, false},
      {"end radius and angle", -1, 1, kTadSlope, -1, false},
      // Run backwards, from (6, 0) to (0, 4) along -x.
      {"reversed, both radii", 1, 1, -360, -1, true},
  };
  for (const Case& c : cases) {
    // Swapping the ends and turning both tangents round gives the same curve walked backwards. Its
    // two arcs are equal, so the expected lengths need no reordering.
    const double q0[2] = {kP1[0], kP1[1]}, q1[2] = {kP0[0], kP0[1]}, back[2] = {-1, 0};
    const double* P0 = c.reversed ? q0 : kP0;
    const double* T0 = c.reversed ? back : kT0;
    const double* P1 = c.reversed ? q1 : kP1;
    const double* T1 = c.reversed ? back : kT1;
    // The starting values are ones the checks below reject, so a call that leaves created or
    // failure unset cannot pass.
    int convex, s0, s1, created = 0, flag = -1, failure = -1, degenerate[3];
    char side;
    double range0[2], range1[2];
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_ask_tri_arc_with_data_2d(P0, T0, P1, T1, c.r0, c.r1, c.angle, c.length, kTadTols, kTadMin, &convex,
                                        &side, range0, range1, &s0, &s1, &created, &flag, degenerate, &chain,
                                        &failure);
    // Built after the call has set the pointer and before the first ASSERT, which leaves the test
    // at once when it fails.
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0) << c.name;
    ASSERT_GT(created, 0) << c.name;
    EXPECT_EQ(convex, 0) << c.name;
    expect_valid_chain(chain);
    tad_expect_ends(chain, P0, P1);
    const std::vector<double> got = tad_lengths(chain);
    // Stops here unless there are three lengths, since the lines below index the vector.
    ASSERT_EQ(got.size(), 3u) << c.name;
    EXPECT_NEAR(got[0], kTadArc, 1e-7) << c.name;
    EXPECT_NEAR(got[1], 6, 1e-7) << c.name;
    EXPECT_NEAR(got[2], kTadArc, 1e-7) << c.name;
  }
}

TEST_F(ArcSplineTriArcData, RadiiAreClampedIntoTheirRanges) {
  int convex, s0, s1, created = 0, flag = -1, failure = -1, degenerate[3];
  char side;
  double range0[2], range1[2];
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  ARC_SPLINE_ask_tri_arc_with_data_2d(kP0, kT0, kP1, kT1, 0.1, 1, -360, -1, kTadTols, kTadMin, &convex, &side, range0,
                                      range1, &s0, &s1, &created, &flag, degenerate, &chain, &failure);
  Chain2 owner(chain);
  ASSERT_GT(created, 0);
  expect_valid_chain(chain);
  tad_expect_ends(chain);
  // The requested start radius 0.1 lies below the minimum 0.5, so the arc must take the lower end
  // of the reported range instead.
  EXPECT_NEAR(chain->segs[0]->radius_or_length, range0[0], 1e-9);
  EXPECT_GE(chain->segs[0]->radius_or_length, kTadMin[0]);
}

TEST_F(ArcSplineTriArcData, TriArcInATiltedSection) {
  const double origin[3] = {1, 2, -3};
  const MTX4_s m = tilted_section(origin, 25);
  const auto motion = Vorn::Math::RowMotion::of(m.m);
  // The motion carries section coordinates into space: points are turned and shifted, directions
  // only turned. Both helpers write three doubles from x on, so x, y and z must lie next to each
  // other.
  auto point = [&](const double* p) {
    const double v[3] = {p[0], p[1], 0};
    Point3 out;
    motion.apply_point(v, &out.x);
    return out;
  };
  auto vec = [&](double x, double y, double z) {
    const double v[3] = {x, y, z};
    Vector3 out;
    motion.apply_vector(v, &out.x);
    return out;
  };
  int convex, s0, s1, arcs, created = 0, flag = -1, failure = -1, degenerate[3];
  char side;
  double range0[2], range1[2];
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  ARC_SPLINE_cre_tri_arc_3d(point(kP0), vec(1, 0, 0), point(kP1), vec(1, 0, 0), 1, 1, -360, -1, vec(1, 0, 0),
                            vec(0, 0, 1), Point3{origin[0], origin[1], origin[2]}, 0, kTadTols, kTadMin, &convex,
                            &side, range0, range1, &s0, &s1, &arcs, &flag, degenerate, &created, &chain, &failure);
  Chain3 owner(chain);
  EXPECT_EQ(failure, 0);
  ASSERT_GT(created, 0);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(chain->curve_tag, 0u);
  // A rigid motion keeps lengths, so the plane answer still holds: 6 + 2 * 0.6435, about 7.287.
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain), 6 + 2 * kTadArc, 1e-7);
  double a[3], at[3], b[3], bt[3], len;
  int last;
  ARC_SPLINE_ask_end_pts_of_seg_chain_3d(chain, a, at, b, bt, &last, &len);
  EXPECT_VEC_NEAR(a, point(kP0), 1e-9);
  EXPECT_VEC_NEAR(b, point(kP1), 1e-9);
}

TEST_F(ArcSplineTriArcData, FeasibleSectionAnglesFormOneRun) {
  ARC_SPLINE_section_problem_s p;
  const double n[3] = {0, 0, 1}, h[3] = {0, 1, 0}, a[3] = {0, 4, 0}, t[3] = {1, 0, 0}, e[3] = {6, 0, 0};
  for (int k = 0; k < 3; ++k) {
    p.normal[k] = n[k], p.axis_hint[k] = h[k], p.start[k] = a[k], p.start_tangent[k] = t[k];
    p.end[k] = e[k], p.end_tangent[k] = t[k];
  }
  // With -1 in all of these nothing is prescribed, and the section angle is free to be sampled.
  p.start_radius = p.end_radius = p.section_angle = p.join1 = p.join2 = p.straight_length = -1;
  p.straight_projection = -1;
  // The values are given by position, so their order must follow the struct. The third is the
  // cosine of half a degree, and the last two bound the angle at -85 and 85.
  const ARC_SPLINE_section_solver_settings_s S{0.001, 0.5, std::cos(0.5 * kPi / 180), 0, 0.5, 5, 0.5, 0.001, -85, 85};
  ARC_SPLINE_section_class_s cls;
  double* samples = nullptr;
  int found = 0, ss, es;
  double r1[2], r2[2], interval[2], ends[4], result[3];
  // 171 samples from -85 to 85 with both ends included are exactly one degree apart.
  ARC_SPLINE_ask_feasible_section_angles(&S, &p, 171, 0, &cls, &samples, &found, r1, r2, interval, &ss, &es, ends,
                                         result);
  ASSERT_GT(found, 0);
  ASSERT_NE(samples, nullptr);
  // Going down from y = 4 to y = 0 the straight falls: negative angles only.
  EXPECT_LE(interval[1], 0.0);
  EXPECT_LE(interval[0], interval[1]);
  // Each sample takes six doubles, with the angle at index 4. Steps of one degree throughout mean
  // no angle inside the run was left out.
  for (int k = 1; k < found; ++k) EXPECT_NEAR(samples[6 * k + 4] - samples[6 * (k - 1) + 4], 1.0, 1e-9);
  EXPECT_GE(result[0], 0.5);
  EXPECT_GE(result[1], 0.5);
  // The suggested angle is the middle of the feasible interval; the two entries before it are held
  // to the minimum radius 0.5.
  EXPECT_NEAR(result[2], 0.5 * (interval[0] + interval[1]), 1e-9);
  SM_free(samples);
}

// Data on which the solved tri-arc's two end arcs come out shorter than the
// tolerance. With the chord within the angle tolerance of both tangents the
// tri-arc becomes the straight from p0 to p1; on stretches of a sampled
// wave whose chord lies 0.6 and 1 degree off t0 there is none (flag 10).
// Once the straight was rebuilt from p0 along t0 whatever the chord, and
// stopped short of the last arc or turned at it.
TEST_F(ArcSplineTriArcData, VanishedEndArcsKeepTheChainWhole) {
  const double tols[3] = {0.0254, 0.5, 101.6};
  const double rmin[2] = {0.5, 0.0};
  // Both tangents in the first two rows lie 0.2 degrees off a chord along x, inside the 0.5 degree
  // tolerance, so the straight may replace the tri-arc.
  const double a = 0.2 * kPi / 180;
  struct Case {
    const char* name;
    double p0[2], t0[2], p1[2], t1[2], r0, r1;
    bool straight;  // else no tri-arc
  } cases[] = {
      {"rising s", {0, 0}, {std::cos(a), std::sin(a)}, {4.5, 0}, {std::cos(a), std::sin(a)}, -1, 94, true},
      {"shallow turn", {0, 0}, {std::cos(a), std::sin(a)}, {4.5, 0}, {std::cos(a), -std::sin(a)}, -1, 94, true},
      {"wave, 0.6 degrees off",
       {146.1894200073701, -17.803345341208658},
       {0.86410536994518317, 0.50331094726013881},
       {147.5537817139539, -16.989194496625835},
       {0.86245022126730775, 0.50614189298651402},
       -1,
       107.99504719064751,
       false},
      {"wave, 1 degree off",
       {127.61383816005798, -1.7556557481917232},
       {0.81493895150422568, 0.57954681029334754},
       {131.24425503986592, 0.928375482207217},
       {0.81808491167665021, 0.5750974502525702},
       -1,
       94.020467903649717,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int convex, s0, s1, created = 0, flag = -1, failure = -1, degenerate[3];
    char side;
    double range0[2], range1[2];
    ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
    ARC_SPLINE_ask_tri_arc_with_data_2d(k.p0, k.t0, k.p1, k.t1, k.r0, k.r1, -360, -1, tols, rmin, &convex, &side,
                                        range0, range1, &s0, &s1, &created, &flag, degenerate, &chain, &failure);
    Chain2 owner(chain);
    EXPECT_EQ(failure, 0);
    // Having no tri-arc is a regular answer: failure stays 0 and the flag tells why. In the 0.6
    // degree row the chord is only about 0.42 degrees off t1, so one tangent out of tolerance is
    // enough. The chain is null here, so the checks below must be skipped.
    if (!k.straight) {
      EXPECT_EQ(flag, 10);
      EXPECT_EQ(created, 0);
      EXPECT_EQ(chain, nullptr);
      continue;
    }
    ASSERT_GT(created, 0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(degenerate[0], 1);
    EXPECT_EQ(degenerate[2], 1);
    expect_valid_chain(chain);
    tad_expect_ends(chain, k.p0, k.p1);
    double s[2], st[2], e[2], et[2], len;
    int last;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(chain, s, st, e, et, &last, &len);
    // The cross product of two unit tangents is the sine of the angle between them, so the
    // tolerance is turned into a sine too, about 0.0087. A tangent 0.2 degrees off gives about
    // 0.0035.
    const double sine = std::sin(tols[1] * kPi / 180);
    EXPECT_LE(std::fabs(st[0] * k.t0[1] - st[1] * k.t0[0]), sine);
    EXPECT_LE(std::fabs(et[0] * k.t1[1] - et[1] * k.t1[0]), sine);
    const std::vector<double> got = tad_lengths(chain);
    // The vanished arcs keep their slots with length zero, so there are still three lengths and
    // the straight stays at index 1.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], 0, 1e-12);
    // The straight has to span the whole chord, 4.5 in both rows that get here, leaving no gap
    // before the last arc.
    EXPECT_NEAR(got[1], std::hypot(k.p1[0] - k.p0[0], k.p1[1] - k.p0[1]), 1e-9);
    EXPECT_NEAR(got[2], 0, 1e-12);
  }
}
