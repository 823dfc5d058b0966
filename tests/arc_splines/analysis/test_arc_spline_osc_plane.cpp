// Approximate osculating planes from neighbourhoods of sample points.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_osc.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/curve_frame.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;
using namespace arctest;

namespace {

using ArcSplineOscPlane = ArcSplineTest;

struct OscSampled {
  CurveOwner curve;
  SampleOwner s;
  double tols[6] = {0.01, 0.5};
  explicit OscSampled(OZ_CURVE_struct_s* c) : curve(c) {
    OPTCRV_ask_tols(6, tols);
    OPTCRV_ask_discrete_curv_with_post_process(curve.get(), 0, 1, 1, 1, 1, tols, s.out());
  }
};

struct Osc {
  double parms[3], triad[9], centre[3], curvature = -1;
  PLN3_s plane;
};

// A curve entity with the record read from it and its sample, for the
// projections, which evaluate the entity.
struct OscEntity {
  CurveEntity entity;
  CurveOwner curve;
  SampleOwner s;
  double range[2] = {0, 0};
  explicit OscEntity(OZ_CURVE_struct_s* c) : entity(c), curve(evcrvu(entity.tag)) {
    double tols[6] = {0.01, 0.5};
    OPTCRV_ask_tols(6, tols);
    OPTCRV_ask_discrete_curv_with_post_process(curve.get(), 0, 1, 1, 1, 1, tols, s.out());
    evcrvp(curve.get(), range);
  }
  // The parameter at the fraction f of the range.
  double at(double f) const { return range[0] + f * (range[1] - range[0]); }
};

struct Signed {
  EVM_curv_eval_data_s eval;
  double centre[3], normal[3], cv[3], k = 0;
  bool perpendicular = true, parallel = true;
  int status = -1;
};

// The signed curvature at t seen along view, of the projection with project.
Signed signed_at(const OscEntity& x, double t, const double view[3], int project, tag_t* plane = nullptr,
                 void** projection = nullptr) {
  const double tols[3] = {0.01, 0.5, 15.0};
  Signed r;
  ARC_SPLINE_ask_signed_curvature_of_curve(tols, x.entity.tag, x.curve.get(), x.s.s, project, nullptr, view, plane,
                                           projection, t, &r.eval, r.centre, r.normal, r.cv, &r.k, &r.perpendicular,
                                           &r.parallel, &r.status);
  return r;
}

}  // namespace

TEST_F(ArcSplineOscPlane, CircleOfANeighbourhood) {
  OscSampled x(arc_curve(10, 0, kPi));
  ASSERT_GT(x.s->last, 6);
  const double z[3] = {0, 0, 1};
  struct Case {
    const char* name;
    int slot;      // -1: a point between slots 3 and 4
    int kind, size;
  } cases[] = {
      {"slot, short neighbourhood", 3, 1, 5},
      {"slot, every slot", 3, -1, 5},
      {"point between slots", -1, 1, 5},
      {"largest neighbourhood", 3, 1, 100},
  };
  for (const Case& c : cases) {
    Osc o;
    double point[3];
    int slot = c.slot;
    if (slot < 0) {
      double e[6];
      evcrve(x.curve.get(), 0, 0.5 * (x.s->parms[3] + x.s->parms[4]), e);
      point[0] = e[0], point[1] = e[1], point[2] = e[2];
    }
    ARC_SPLINE_ask_osc_plane_of_neighborhood(x.curve.get(), 0, z, c.size, c.kind, x.tols, x.s.s, point, &slot, o.parms,
                                             o.triad, &o.plane, o.centre, &o.curvature, nullptr);
    EXPECT_NEAR(o.curvature, 0.1, 1e-3) << c.name;
    EXPECT_NEAR(std::fabs(o.plane.normal[2]), 1.0, 1e-9) << c.name;
    EXPECT_NEAR(std::hypot(o.centre[0], o.centre[1]), 0.0, 0.05) << c.name;
    EXPECT_TRUE(slot == 3 || slot == 4) << c.name;
    EXPECT_LT(o.parms[0], o.parms[1]) << c.name;
    EXPECT_LT(o.parms[1], o.parms[2]) << c.name;
    // The triad lies on the circle, its middle at the point.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(std::hypot(o.triad[3 * k] - o.centre[0], o.triad[3 * k + 1] - o.centre[1]), 10.0, 0.05) << c.name;
  }
  // Sizes from 58 up give the same 30 slots a side.
  Osc a, b;
  double p[3];
  int s1 = 10, s2 = 10;
  ARC_SPLINE_ask_osc_plane_of_neighborhood(x.curve.get(), 0, z, 58, -1, x.tols, x.s.s, p, &s1, a.parms, a.triad,
                                           &a.plane, a.centre, &a.curvature, nullptr);
  ARC_SPLINE_ask_osc_plane_of_neighborhood(x.curve.get(), 0, z, 100, -1, x.tols, x.s.s, p, &s2, b.parms, b.triad,
                                           &b.plane, b.centre, &b.curvature, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.parms[k], b.parms[k]);
  EXPECT_EQ(a.curvature, b.curvature);
}

TEST_F(ArcSplineOscPlane, StraightStretchesSearchBeside) {
  // On the line of a line continued by a quarter circle the search to the
  // right finds the arc; a straight two-point sample is flat.
  OscSampled x(line_then_arc(10, 5));
  int slot = 1, flat = -1, found_slot = -2, found = -1;
  char mark = '?';
  Osc o;
  double point[3];
  ASSERT_EQ(ARC_SPLINE_ask_approx_osculating_plane_2('r', x.curve.get(), 5, 1, x.tols, x.s.s, 0, 0, point, &slot,
                                                     &o.plane, o.parms, o.centre, &o.curvature, &flat, &mark,
                                                     &found_slot, &found),
            0);
  EXPECT_EQ(found, 1);
  EXPECT_GT(found_slot, slot);
  EXPECT_GT(x.s->points[found_slot].x, -2.0);
  EXPECT_NEAR(std::fabs(o.plane.normal[2]), 1.0, 1e-6);
  EXPECT_EQ(flat, 0);
  OscSampled line(line_curve({0, 0, 0}, {10, 5, 0}));
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {10, 5, 0}};
  spec.d1 = {{2, 1, 0}, {2, 1, 0}};
  SampleOwner two(make_sample(spec));
  slot = -1;
  double q[3] = {5, 2.5, 0};
  ASSERT_EQ(ARC_SPLINE_ask_approx_osculating_plane_2('b', line.curve.get(), 5, 1, line.tols, two.s, 0, 0, q, &slot,
                                                     &o.plane, o.parms, o.centre, &o.curvature, &flat, &mark,
                                                     &found_slot, &found),
            0);
  EXPECT_EQ(flat, 1);
  EXPECT_EQ(slot, 0);
  EXPECT_NEAR(o.plane.normal[0] * 2 + o.plane.normal[1], 0.0, 1e-12);
  EXPECT_NEAR(o.parms[1], 0.5 * (two->parms[0] + two->parms[1]), 1e-12);
  // Every slot of a straight sample: flat over the whole range.
  slot = 2;
  ASSERT_EQ(ARC_SPLINE_ask_approx_osculating_plane_2('b', line.curve.get(), 5, 1, line.tols, line.s.s, 0, 0, q, &slot,
                                                     &o.plane, o.parms, o.centre, &o.curvature, &flat, &mark,
                                                     &found_slot, &found),
            0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(o.curvature, 0.0);
}

TEST_F(ArcSplineOscPlane, MissingInput) {
  OscSampled x(arc_curve(10, 0, kPi));
  Osc o;
  double point[3] = {0, 0, 0};
  int slot = 2;
  expect_raise("The curve geometry is not available.", [&] {
    ARC_SPLINE_ask_osc_plane_of_neighborhood(nullptr, 0, nullptr, 5, 1, x.tols, x.s.s, point, &slot, o.parms, o.triad,
                                             &o.plane, o.centre, &o.curvature, nullptr);
  });
  expect_raise("The discrete curve is not available.", [&] {
    ARC_SPLINE_ask_osc_plane_of_neighborhood(x.curve.get(), 0, nullptr, 5, 1, x.tols, nullptr, point, &slot, o.parms,
                                             o.triad, &o.plane, o.centre, &o.curvature, nullptr);
  });
  // The search variant reports and answers 1.
  const int mark = ERROR_ask_log_count();
  int flat, found_slot, found;
  char side;
  EXPECT_EQ(ARC_SPLINE_ask_approx_osculating_plane_2('b', nullptr, 5, 1, x.tols, x.s.s, 0, 0, point, &slot, &o.plane,
                                                     o.parms, o.centre, &o.curvature, &flat, &side, &found_slot, &found),
            1);
  EXPECT_TRUE(logged_since(mark, "The curve geometry is not available."));
}

TEST_F(ArcSplineOscPlane, CurvatureSignedByTheViewVector) {
  // An S: its first lobe turns clockwise seen from +z, its second
  // counter-clockwise; seen from -z the other way round.
  OscEntity x(bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}));
  const double tols[3] = {0.01, 0.5, 15.0};
  struct Case {
    double t, view_z;
    int sign;
  } cases[] = {{0.2, 1, -1}, {0.8, 1, 1}, {0.2, -1, 1}, {0.8, -1, -1}};
  for (const Case& c : cases) {
    const double view[3] = {0, 0, c.view_z};
    for (const int project : {0, 1}) {
      const Signed r = signed_at(x, x.at(c.t), view, project);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.k > 0 ? 1 : -1, c.sign) << c.t << " " << c.view_z << " " << project;
      EXPECT_FALSE(r.perpendicular);
      EXPECT_FALSE(r.parallel);
      // In the plane of view the projection changes nothing: the circle fit
      // without, the curve's own curvature with it.
      if (project)
        EXPECT_NEAR(std::fabs(r.k), EVM_eval_curv_curvature(&r.eval), 1e-9) << c.t;
      else
        EXPECT_NEAR(std::fabs(r.k), EVM_eval_curv_curvature(&r.eval), 0.2 * std::fabs(r.k)) << c.t;
    }
  }
  // A missing curve is reported through the status.
  EVM_curv_eval_data_s eval;
  double centre[3], normal[3], cv[3], k = 0;
  bool perpendicular, parallel;
  int status = 0;
  const double view[3] = {0, 0, 1};
  ARC_SPLINE_ask_signed_curvature_of_curve(tols, 0, nullptr, x.s.s, 0, nullptr, view, nullptr, nullptr, 0.5, &eval,
                                           centre, normal, cv, &k, &perpendicular, &parallel, &status);
  EXPECT_EQ(status, 1);
}

// Projected along the view vector onto the section plane, a space curve
// shows the curvature of its shadow: the twisted cubic L (t, t^2, t^3) seen
// along z is the parabola y = x^2 / L, along y the cubic z = x^3 / L^2; a
// circle of radius R tilted by 60 degrees about x, seen along z, is the
// ellipse of half axes R and R/2.
TEST_F(ArcSplineOscPlane, CurvatureOfTheProjectionOntoTheSectionPlane) {
  const double L = 10, R = 10;
  OscEntity cubic(bcurve(4, {{0, 0, 0}, {L / 3, 0, 0}, {2 * L / 3, L / 3, 0}, {L, L, L}}));
  const double c[3] = {0, 0, 0}, x_axis[3] = {1, 0, 0}, tilted[3] = {0, 0.5, std::sqrt(0.75)};
  OscEntity circle(EVC_create_arc(c, x_axis, tilted, R, -kPi, kPi));
  const double along_z[3] = {0, 0, 1}, along_y[3] = {0, 1, 0};
  const struct Case {
    const char* name;
    const OscEntity* x;
    double f;
    const double* view;
    double point[3], curvature;
  } cases[] = {
      {"cubic at t = 0.3 along z", &cubic, 0.3, along_z, {3, 0.9, 0.27}, 0.2 / std::pow(1 + 4 * 0.09, 1.5)},
      {"cubic at t = 0.6 along z", &cubic, 0.6, along_z, {6, 3.6, 2.16}, 0.2 / std::pow(1 + 4 * 0.36, 1.5)},
      // Seen along +y the cubic turns clockwise.
      {"cubic at t = 0.5 along y", &cubic, 0.5, along_y, {5, 2.5, 1.25}, -0.3 / std::pow(1 + 9 * 0.0625, 1.5)},
      {"circle at 0 degrees", &circle, 0.5, along_z, {R, 0, 0}, R / (0.25 * R * R)},
      {"circle at 90 degrees", &circle, 0.75, along_z, {0, 0.5 * R, R * std::sqrt(0.75)}, 0.5 * R / (R * R)},
  };
  for (const Case& k : cases) {
    const Signed plain = signed_at(*k.x, k.x->at(k.f), k.view, 0);
    const Signed shadow = signed_at(*k.x, k.x->at(k.f), k.view, 1);
    ASSERT_EQ(shadow.status, 0) << k.name;
    ASSERT_EQ(plain.status, 0) << k.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shadow.eval.point[i], k.point[i], 1e-9) << k.name;
    EXPECT_NEAR(shadow.k, k.curvature, 1e-9) << k.name;
    // Unprojected: the space curve's own curvature, as the neighbourhood's
    // circle estimates it, with the same sign.
    const double own = EVM_eval_curv_curvature(&plain.eval);
    EXPECT_NEAR(plain.k, (k.curvature > 0 ? 1 : -1) * own, 0.1 * own) << k.name;
    EXPECT_GT(std::fabs(own - std::fabs(shadow.k)), 0.01) << k.name;
  }
  // Looking along the tangent: the shadow is a point, its curvature 0.
  const double tangent[3] = {0, 0.5, std::sqrt(0.75)};
  const Signed plain = signed_at(circle, circle.at(0.5), tangent, 0);
  const Signed shadow = signed_at(circle, circle.at(0.5), tangent, 1);
  ASSERT_EQ(shadow.status, 0);
  EXPECT_TRUE(shadow.parallel);
  EXPECT_EQ(shadow.k, 0.0);
  EXPECT_NEAR(std::fabs(plain.k), 1 / R, 1e-3);
}

// A kernel plane made in the caller's slot stays there for the next calls
// and is the caller's to delete; a record made here is freed here.
TEST_F(ArcSplineOscPlane, ProjectionPlaneInTheCallersSlot) {
  OscEntity x(bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 5}, {30, 0, 5}}));
  const double view[3] = {0, 0, 1};
  tag_t plane = 0;
  void* projection = nullptr;
  const Signed first = signed_at(x, x.at(0.3), view, 1, &plane, &projection);
  ASSERT_EQ(first.status, 0);
  ASSERT_NE(plane, 0u);
  EXPECT_EQ(projection, nullptr);
  const tag_t kept = plane;
  const Signed again = signed_at(x, x.at(0.3), view, 1, &plane, &projection);
  EXPECT_EQ(plane, kept);
  EXPECT_EQ(again.k, first.k);
  int sheet = static_cast<int>(plane);
  EXPECT_EQ(VX_ENTITY_delete(1, &sheet), 0);
}

// Every kernel call of a projected signed curvature fails in turn: the
// failure is reported through the status with its step's text (the
// projection's own when its reading of the curve fails), or absorbed with
// the same answer; nothing made is left behind (the fixture counts).
TEST_F(ArcSplineOscPlane, KernelFailuresOfTheProjection) {
  OscEntity x(bcurve(4, {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 30, 30}}));
  const double view[3] = {0, 0, 1};
  const long start = VXT_call_count();
  const Signed good = signed_at(x, x.at(0.4), view, 1);
  const long calls = VXT_call_count() - start;
  ASSERT_EQ(good.status, 0);
  ASSERT_GT(calls, 1);
  bool plane_failed = false, projection_failed = false;
  for (long k = 1; k <= calls; ++k) {
    const int mark = ERROR_ask_log_count();
    VXT_fail_call(static_cast<int>(k), 7);
    const Signed r = signed_at(x, x.at(0.4), view, 1);
    VXT_fail_call(0, 0);
    if (r.status == 0) {
      EXPECT_EQ(r.k, good.k) << k;
      continue;
    }
    EXPECT_EQ(r.status, 1) << k;
    const bool plane_text = logged_since(mark, "The 1st call to GEN_VXTPAD_create_kv_plane failed.");
    const bool projection_text = logged_since(mark, "The 1st call to OPTCRV_wb_proj_point_sheet failed.");
    const bool reading_text = logged_since(mark, "The curve evaluation failed.");
    EXPECT_TRUE(plane_text || projection_text || reading_text) << k;
    if (k == 1) {
      EXPECT_TRUE(plane_text);
    }
    plane_failed |= plane_text;
    projection_failed |= projection_text;
  }
  EXPECT_TRUE(plane_failed);
  EXPECT_TRUE(projection_failed);
}

TEST_F(ArcSplineOscPlane, SurveyOfAWholeCurve) {
  const double tols[3] = {0.01, 0.5, 15.0};
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, up[3] = {0, 0, 1};
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    bool flat_in_xy;
  } cases[] = {
      {"a half circle in xy", arc_curve(10, 0, kPi), true},
      {"a half circle standing up", EVC_create_arc(c, x, up, 10, 0, kPi), false},
  };
  for (const Case& k : cases) {
    // Projected onto z = 0 or not, the survey reads the same planes.
    const OscEntity e(k.curve);
    std::vector<int> plain_codes;
    for (const int project : {0, 1}) {
      SampleOwner s;
      double *cv = nullptr, *normals = nullptr;
      int* codes = nullptr;
      int longest[2] = {-5, -5}, best = -5;
      ASSERT_EQ(ARC_SPLINE_ask_sample_of_osc_planes_of_curve(tols, 1, e.entity.tag, e.curve.get(), project, s.out(),
                                                             &cv, &normals, &codes, longest, &best),
                0)
          << k.name << " " << project;
      ASSERT_NE(s.s, nullptr);
      int twos = 0;
      for (int i = s->first; i <= s->last; ++i) {
        if (k.flat_in_xy) {
          EXPECT_EQ(codes[i], 0) << k.name << " " << i;
          EXPECT_NEAR(std::fabs(normals[3 * i + 2]), 1.0, 1e-6) << i;
          EXPECT_NEAR(std::hypot(cv[3 * i], cv[3 * i + 1]), 10.0, 0.05) << i;  // towards the centre
        } else {
          EXPECT_GE(codes[i], 1) << k.name << " " << i;
          twos += codes[i] == 2;
        }
      }
      if (k.flat_in_xy) {
        EXPECT_EQ(longest[0], s->first);
        EXPECT_EQ(longest[1], s->last);
        EXPECT_GE(best, s->first);
      } else {
        EXPECT_EQ(longest[0], -1);
        EXPECT_EQ(best, -1);
        EXPECT_GE(twos, 1);  // the ends run up and down
      }
      std::vector<int> got(codes + s->first, codes + s->last + 1);
      if (project)
        EXPECT_EQ(got, plain_codes) << k.name;
      else
        plain_codes = got;
      SM_free(cv);
      SM_free(normals);
      SM_free(codes);
    }
  }
  // The section plane of a projected survey fails: reported, nothing kept.
  {
    const OscEntity e(arc_curve(10, 0, kPi));
    SampleOwner s;
    double *cv = nullptr, *normals = nullptr;
    int* codes = nullptr;
    int longest[2], best;
    const int mark = ERROR_ask_log_count();
    VXT_fail_call(1, 7);
    EXPECT_EQ(ARC_SPLINE_ask_sample_of_osc_planes_of_curve(tols, 1, e.entity.tag, e.curve.get(), 1, s.out(), &cv,
                                                           &normals, &codes, longest, &best),
              1);
    VXT_fail_call(0, 0);
    EXPECT_TRUE(logged_since(mark, "The 1st call to GEN_VXTPAD_create_kv_plane failed."));
    EXPECT_EQ(cv, nullptr);
    EXPECT_EQ(codes, nullptr);
    EXPECT_EQ(s.s, nullptr);
  }
  // Failures come back as 1 with nothing allocated.
  curvsamp_s* none = nullptr;
  double *cv = nullptr, *normals = nullptr;
  int* codes = nullptr;
  int longest[2], best;
  EXPECT_EQ(ARC_SPLINE_ask_sample_of_osc_planes_of_curve(tols, 1, 0, nullptr, 0, &none, &cv, &normals, &codes, longest,
                                                         &best),
            1);
  EXPECT_EQ(cv, nullptr);
  EXPECT_EQ(none, nullptr);
}
