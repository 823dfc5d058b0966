// Curve analysis for tracing and the tracer along curves: components
// between corners and their flags, traces of closed curves, start outside,
// side vectors of components and the solution at a location.

#include <cmath>

#include "fixtures/curve_sample_fixtures.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"

using namespace sampletest;

namespace {

// Each call to the curve analysis in these tests takes these three values; the traces get their
// own shorter tolerance arrays.
const double kCurveTols[3] = {0.01, 0.5, 2.0};

// Owns the analysis record, so a test that an ASSERT ends early still releases it. Do not copy an
// Info: both copies would free the same record.
struct Info {
  OPTCRV_global_info_of_curve_s* g = nullptr;
  ~Info() { OPTCRV_free_global_info_of_curve(&g); }
};

// Fixes the arguments the tests do not vary and returns the analysis code, 0 for success. Pass an
// Info whose g is still null, since its destructor frees only the pointer held at the end.
int analyse(tag_t curve, Info* info, int want_singularities = 0, int mode = 0) {
  return OPTCRV_ask_global_info_of_curve(2.0, kCurveTols, curve, 0, nullptr, nullptr, -1, nullptr, 1,
                                         want_singularities, mode, 0, &info->g);
}

// Owns an array of n samples as the component trace hands it over. The samples are freed before
// the array that holds their pointers, and the test on s keeps the loop off a missing array.
struct Traced {
  int n = 0;
  curvsamp_s** s = nullptr;
  ~Traced() {
    for (int i = 0; i < n && s; ++i) OPTCRV_curvsamp_free(s[i], 0);
    SM_free(s);
  }
};

}  // namespace

class OdeCurve : public fixtures::MillimetrePart {};

TEST_F(OdeCurve, ComponentsBetweenCornersAndTheirFlags) {
  // Empty poles select the arc instead of a polyline. The loop below reads flags and planarity
  // once per component, so both need at least comps entries.
  struct Case {
    const char* name;
    std::vector<Point3> poles;
    int comps;
    std::vector<int> flags;
    std::vector<int> planarity;
  } cases[] = {
      {"a planar arc without corners", {}, 1, {0}, {1}},
      {"an L in the xy plane", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 2, {0, 0}, {1, 1}},
      {"an L standing in the xz plane", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 2, {0, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order 2 with three poles and the single knot 0.5 gives two straight legs whose corner is the
    // middle pole.
    CurveEntity curve(c.poles.empty() ? arc_curve(10.0, 0.0, 2.0) : bcurve(2, c.poles, {0.5}));
    Info info;
    ASSERT_EQ(analyse(curve.tag, &info), 0);
    ASSERT_EQ(info.g->n_comps, c.comps);
    // Only the leg running along z differs: it is expected to have flag 3 and planarity 2, while
    // the x leg of the same curve keeps 0 and 1.
    for (int i = 0; i < c.comps; ++i) {
      EXPECT_EQ(info.g->comp_singularity_flags[i], c.flags[i]) << i;
      EXPECT_EQ(info.g->comp_planarity[i], c.planarity[i]) << i;
    }
    // Neighbours share their boundary slot; the shared slot belongs to the earlier one.
    EXPECT_EQ(info.g->comps[0], 0);
    // comps holds a first and a last slot per component, at 2i and 2i + 1. The final entry is
    // therefore comps[1] for one component and comps[3] for two.
    EXPECT_EQ(info.g->comps[2 * c.comps - 1], info.g->discrete_curve->last);
    if (c.comps == 2) {
      EXPECT_EQ(info.g->comps[1], info.g->comps[2]);
      int position = 0;
      EXPECT_EQ(OPTCRV_ask_global_info_comp_at_slot(info.g, info.g->comps[1], &position), 0);
      EXPECT_EQ(position, 2);
      // The curve is open, so component 0 has a neighbour on the right only; -1 stands for none.
      EXPECT_EQ(OPTCRV__ask_adjacent_comp(info.g, 0, 'r'), 1);
      EXPECT_EQ(OPTCRV__ask_adjacent_comp(info.g, 0, 'l'), -1);
    }
    const bool vertical[3] = {false, false, true};
    // The table puts flag 3 only in the last place, so looking at the last flag is enough to know
    // the expected answer.
    EXPECT_EQ(OPTCRV_ask_if_global_info_has_sing_comp(vertical, info.g), c.flags.back() == 3);
  }
}

TEST_F(OdeCurve, BadRequestsGiveNoRecord) {
  CurveEntity curve(arc_curve(10.0, 0.0, 2.0));
  // One Info serves all the calls, which works because the refused ones come first and the only
  // call that yields a record comes last.
  Info info;
  EXPECT_EQ(analyse(curve.tag, &info, 1, 3), 1);  // an unknown split with singularities asked
  EXPECT_EQ(info.g, nullptr);
  // Called directly because analyse fixes the ninth argument at 1 and the twelfth at 0; here they
  // are 0 and 1, and the request is refused.
  EXPECT_EQ(OPTCRV_ask_global_info_of_curve(2.0, kCurveTols, curve.tag, 0, nullptr, nullptr, -1, nullptr, 0, 0, 0, 1,
                                            &info.g),
            1);
  EXPECT_EQ(info.g, nullptr);
  EXPECT_EQ(analyse(0, &info), 1);
  // Without singularities the mode is not examined beyond the tens.
  EXPECT_EQ(analyse(curve.tag, &info, 0, 13), 0);
  // Mode 13 has the tens digit 1, which shows up as the lowest bit of flags. Its units digit 3 is
  // the one refused above when singularities were asked.
  EXPECT_EQ(info.g->flags & 1u, 1u);
}

TEST_F(OdeCurve, CircleTracedOnItsWholeRangeIsClosed) {
  CurveEntity curve(arc_curve(10.0, 0.0, 2.0 * kPi));
  Info info;
  ASSERT_EQ(analyse(curve.tag, &info), 0);
  OPTCRV_init_data_s init;
  // The defaults must be filled in before the fields below are set, or they would overwrite them.
  OPTCRV_init_init_data(&init);
  init.parm_range[0] = init.parm_range[1] = 0.0;  // the whole curve
  init.h_init = 0.05;
  init.h_max = 0.2;
  init.init_values[2] = 1.0;  // the binormal stays
  OPTCRV_direction_info_s dir{};
  dir.orientation = 1;
  OPTCRV_stopping_criterion_s crit{0, 0.0};
  const double tols[2] = {0.01, 0.5};
  const samplmts_s limits{178.0, 0.012, 40.0};
  SampleOwner s;
  // Neither expected result is -99, so a status that is never written fails the check.
  int status = -99;
  OPTCRV_ode_trajectory_on_curve(2, curve.tag, info.g->discrete_curve, &init, &dir, &crit, tols, &limits, s.out(),
                                 &status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(s.s, nullptr);
  const int f = s->first, l = s->last;
  EXPECT_GT(l - f, 10);
  // The closed trace keeps separate first and last slots that coincide in space, so code walking
  // the slots meets the seam point twice.
  EXPECT_VEC_NEAR(s->points[l], s->points[f], 1e-9);
  EXPECT_EQ(s->breaks[f], 2);
  EXPECT_EQ(s->breaks[l], 2);
  for (int i = f; i <= l; ++i) {
    // The start vector (0, 0, 1) is normal to the plane of the circle, so transport must leave it
    // unchanged at each slot, while the points stay at radius 10.
    EXPECT_NEAR(s->side_info_1[i].z, 1.0, 1e-6) << i;
    EXPECT_NEAR(std::hypot(s->points[i].x, s->points[i].y), 10.0, 1e-6) << i;
  }

  // A start beyond the interval gives one point.
  init.parm_range[0] = 0.0;
  init.parm_range[1] = 1.0;
  init.init_parm = 1.5;
  dir.orientation = 1;
  SampleOwner one;
  OPTCRV_ode_trajectory_on_curve(2, curve.tag, info.g->discrete_curve, &init, &dir, &crit, tols, &limits, one.out(),
                                 &status);
  // The start 1.5 lies outside [0, 1]. The status is nonzero, yet a sample with one slot comes
  // back, so the caller has to free it in this case too.
  EXPECT_EQ(status, -30);
  ASSERT_NE(one.s, nullptr);
  EXPECT_EQ(one->last - one->first, 0);
}

TEST_F(OdeCurve, SideVectorsOfComponentsAndTheSolutionAtALocation) {
  CurveEntity curve(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {0.5}));
  Info info;
  ASSERT_EQ(analyse(curve.tag, &info), 0);
  ASSERT_EQ(info.g->n_comps, 2);
  Traced traced;
  // A unit vector perpendicular to the first leg, so it can be taken over as the side vector there
  // without being turned.
  const Vector3 incoming{0, -1, 0};
  ASSERT_EQ(OPTCRV_ode_trajectories_of_curve_comps(2, info.g, &incoming, &traced.n, &traced.s), 0);
  ASSERT_EQ(traced.n, 2);
  for (int c = 0; c < 2; ++c) {
    const curvsamp_s* s = traced.s[c];
    ASSERT_NE(s, nullptr);
    for (int i = s->first; i <= s->last; ++i) {
      // Each side vector must lie in the plane of the L, have unit length and be perpendicular to
      // the curve's derivative at its slot, on both legs.
      const Vector3& v = s->side_info_1[i];
      EXPECT_NEAR(v.z, 0.0, 1e-9);
      EXPECT_NEAR(std::hypot(v.x, v.y), 1.0, 1e-9);
      EXPECT_NEAR(v.x * s->d1[i].x + v.y * s->d1[i].y, 0.0, 1e-6);
    }
  }
  // The first component runs along x with the incoming side (0, -1, 0).
  EXPECT_NEAR(traced.s[0]->side_info_1[0].y, -1.0, 1e-9);
  // At the shared slot the earlier component answers; just past it, the later.
  const int shared = info.g->comps[1];
  double t = 0.0;
  Point3 p;
  Vector3 n, v;
  int comp = -1, st = -1;
  // With a valid slot given, t is an output: it receives the parameter of the corner, which the
  // next query builds on.
  ASSERT_EQ(OPTCRV_ask_ode_solution_at_location_2(2, info.g, traced.s, false, 0.0, shared, &t, &comp, &st, &p, &n, &v),
            0);
  EXPECT_EQ(comp, 0);
  EXPECT_VEC_NEAR(p, (Point3{10, 0, 0}), 1e-6);
  t += 1e-3;
  // Slot -1 means that t is the input. It now lies 1e-3 past the corner, so the second component
  // has to answer.
  ASSERT_EQ(OPTCRV_ask_ode_solution_at_location_2(2, info.g, traced.s, false, 0.0, -1, &t, &comp, &st, &p, &n, &v), 0);
  EXPECT_EQ(comp, 1);
  // A slot one past the last is refused even though t holds a usable parameter.
  EXPECT_EQ(OPTCRV_ask_ode_solution_at_location(2, info.g, traced.s, false, 0.0, info.g->discrete_curve->last + 1, &t,
                                                &p, &n, &v),
            1);
}
