// Curves brought into a plane, their least-squares planes and B-curve edits
// in place.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_planar_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/bcurve.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"

using namespace sampletest;
using ArcSplinePlanarCurves = fixtures::MillimetrePart;

namespace {

// Holds the results of one in-plane call and releases them at scope exit, so a failed ASSERT that
// leaves the test early does not leak them. The members start null or 0, and the destructor hands
// them on without a check, which is the state after a failed call. Use a new object for each
// successful call, since a second one would overwrite handles still to be freed, and don't copy
// it, because both copies would free the same handles.
struct PlanarOut {
  curvsamp_s* sample = nullptr;
  OZ_CURVE_struct_s* evaluator = nullptr;
  tag_t fitted = 0;
  MTX4_s to_absolute{}, to_section{};
  ~PlanarOut() {
    OPTCRV_curvsamp_free(sample, 0);
    evcrvf(evaluator);
    EVM_free_wb_curve(&fitted);
  }
};

// Builds the six-entry tolerance array and lets OPTCRV_ask_tols work on it in place. The count
// passed must match the vector's length, as the callee sees a bare pointer. Tests read entry 0
// back as their distance bound.
std::vector<double> planar_tols(double t0 = 0.01) {
  std::vector<double> t = {t0, 0.5, 0, 0, 0, 0};
  OPTCRV_ask_tols(6, t.data());
  return t;
}

// Reads and writes three doubles starting at x, so it relies on x, y and z lying next to each
// other in Point3. The matrix decides the direction: with to_absolute, a point in plane
// coordinates goes back to world space.
Point3 planar_map(const MTX4_s& m, const Point3& p) {
  Point3 out;
  Vorn::Math::RowMotion::of(m.m).apply_point(&p.x, &out.x);
  return out;
}

// Gives -1 when no evaluator can be made. The type is copied out before the evaluator is released.
// The value 9 is the one whose data the tests read as BCURVE_DATA.
int planar_type(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  const int type = c ? c->type : -1;
  evcrvf(c);
  return type;
}

// Evaluates the position at the start or end of the parameter range. The evaluator is used
// unchecked, so the tag must name a real curve. With derivative order 0, three doubles are enough
// for the result.
Point3 planar_end(tag_t curve, bool at_end) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double range[2], e[3];
  evcrvp(c, range);
  evcrve(c, 0, range[at_end ? 1 : 0], e);
  evcrvf(c);
  return {e[0], e[1], e[2]};
}

// A wave lying in the plane z = x / 2 through the origin.
OZ_CURVE_struct_s* tilted_wave() {
  std::vector<Point3> poles;
  for (int i = 0; i <= 6; ++i) {
    // The y values swing between -1 and 2 to give the wave, while z stays half of x: i = 3 gives
    // the pole (6, 2, 3). As every pole lies in the plane, so does the whole curve.
    const double x = 2.0 * i, y = (i % 2) ? 2.0 : -1.0;
    poles.push_back({x, y, 0.5 * x});
  }
  return bcurve(4, poles);
}

}  // namespace

// The given frame coincides with the world axes, so both matrices must be the exact identity and
// the sample must lie on the original curve. Base mode 0 asks for no fit, hence a zero fitted tag.
TEST_F(ArcSplinePlanarCurves, DiscreteCurveInTheWorldPlaneIsSampledUnchanged) {
  CurveEntity curve(bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {10, 0, 0}}));
  const std::vector<double> t = planar_tols();
  const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  PlanarOut out;
  ASSERT_EQ(ARC_SPLINE_ask_discrete_curve_in_plane_2(curve.tag, origin, y, z, 0, 0, 3, t.data(), &out.sample,
                                                     &out.evaluator, &out.fitted, &out.to_absolute, &out.to_section),
            0);
  for (int i = 0; i < 16; ++i) {
    // In a flat 4x4 array the diagonal sits at indices 0, 5, 10 and 15, the multiples of 5.
    EXPECT_EQ(out.to_absolute.m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    EXPECT_EQ(out.to_section.m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
  }
  EXPECT_EQ(out.fitted, 0u);
  ASSERT_NE(out.sample, nullptr);
  ASSERT_NE(out.evaluator, nullptr);
  // The last index is inclusive. Evaluating at a sample's own parameter must return that sample's
  // point, which ties the evaluator to the sample.
  for (int i = out.sample->first; i <= out.sample->last; ++i) {
    double e[3];
    evcrve(out.evaluator, 0, out.sample->parms[i], e);
    EXPECT_VEC_NEAR(e, &out.sample->points[i].x, 1e-7);
    EXPECT_LT(curve_distance(curve.tag, out.sample->points[i]), 1e-7);
  }
}

// Base mode 0 gives only the sample; 1100 is the re-sample flag over base
// mode 100, which fits; 101 the offset fit over base mode 1.
TEST_F(ArcSplinePlanarCurves, DiscreteCurveInATiltedPlaneByMode) {
  CurveEntity curve(tilted_wave());
  const std::vector<double> t = planar_tols();
  const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0};
  // The normal of z = x / 2 is (-0.5, 0, 1) divided by its length, the root of 0.25 + 1. It is
  // perpendicular to the in-plane directions (1, 0, 0.5) and (0, 1, 0).
  const double z[3] = {-0.5 / std::sqrt(1.25), 0, 1 / std::sqrt(1.25)};
  const struct {
    int mode;
    bool fits;
    // Marks the modes in which the returned evaluator must reproduce the sample points at their
    // parameters. Mode 1 fits a curve but is not held to this.
    bool resampled;
  } cases[] = {{0, false, false}, {1, true, false}, {1100, true, true}, {101, true, true}};
  for (const auto& c : cases) {
    PlanarOut out;
    ASSERT_EQ(ARC_SPLINE_ask_discrete_curve_in_plane_2(curve.tag, origin, y, z, 3, c.mode, 3, t.data(), &out.sample,
                                                       &out.evaluator, &out.fitted, &out.to_absolute,
                                                       &out.to_section),
              0)
        << c.mode;
    ASSERT_NE(out.sample, nullptr);
    EXPECT_EQ(out.fitted != 0, c.fits) << c.mode;
    for (int i = out.sample->first; i <= out.sample->last; ++i) {
      const Point3& p = out.sample->points[i];
      // Sample points come back in plane coordinates, so z is the distance from the plane. They
      // must go through to_absolute before being measured against the original curve.
      EXPECT_NEAR(p.z, 0.0, 1e-6) << c.mode;
      EXPECT_LT(curve_distance(curve.tag, planar_map(out.to_absolute, p)), 5 * t[0]) << c.mode;
      if (c.resampled) {
        double e[3];
        evcrve(out.evaluator, 0, out.sample->parms[i], e);
        EXPECT_VEC_NEAR(e, &p.x, 1e-7);
      }
    }
    if (c.fits) {
      // The fitted curve lies in plane coordinates, on the curve mapped back.
      EXPECT_EQ(planar_type(out.fitted), 9);
      for (double u : {0.1, 0.5, 0.9}) {
        double range[2], e[3];
        evcrvp(out.evaluator, range);
        evcrve(out.evaluator, 0, range[0] + u * range[1], e);
        EXPECT_NEAR(e[2], 0.0, 1e-6);
        EXPECT_LT(curve_distance(curve.tag, planar_map(out.to_absolute, {e[0], e[1], e[2]})), 5 * t[0]);
      }
    }
  }
}

// A curve leaving the plane is flattened onto it and fitted there.
TEST_F(ArcSplinePlanarCurves, DiscreteCurveOffThePlaneIsFlattened) {
  // The poles have z values 0, 2, 4 and 1, so this curve cannot lie in the requested world XY
  // plane.
  CurveEntity curve(bcurve(4, {{0, 0, 0}, {3, 2, 2}, {6, -1, 4}, {10, 0, 1}}));
  const std::vector<double> t = planar_tols();
  const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  PlanarOut out;
  ASSERT_EQ(ARC_SPLINE_ask_discrete_curve_in_plane_2(curve.tag, origin, y, z, 0, 1, 3, t.data(), &out.sample,
                                                     &out.evaluator, &out.fitted, &out.to_absolute, &out.to_section),
            0);
  ASSERT_NE(out.fitted, 0u);
  // Flattening sets z to exactly zero, so no tolerance is allowed here. The end pole (10, 0, 1)
  // accordingly becomes the fitted end (10, 0, 0).
  for (int i = out.sample->first; i <= out.sample->last; ++i) EXPECT_EQ(out.sample->points[i].z, 0.0);
  EXPECT_VEC_NEAR(planar_end(out.fitted, false), (Point3{0, 0, 0}), 1e-6);
  EXPECT_VEC_NEAR(planar_end(out.fitted, true), (Point3{10, 0, 0}), 1e-6);
}

// A zero curve tag is reported in two ways: the _2 form returns an error code and leaves the
// outputs empty, while the other form raises an error that names the _2 call.
TEST_F(ArcSplinePlanarCurves, DiscreteCurveInPlaneFailures) {
  const std::vector<double> t = planar_tols();
  const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  PlanarOut out;
  EXPECT_EQ(ARC_SPLINE_ask_discrete_curve_in_plane_2(0, origin, y, z, 0, 1, 3, t.data(), &out.sample,
                                                     &out.evaluator, &out.fitted, &out.to_absolute, &out.to_section),
            OPTCRV_ERR);
  EXPECT_EQ(out.sample, nullptr);
  EXPECT_EQ(out.evaluator, nullptr);
  EXPECT_EQ(out.fitted, 0u);
  expect_raise("The call to ARC_SPLINE_ask_discrete_curve_in_plane_2 failed.", [&] {
    ARC_SPLINE_ask_discrete_curve_in_plane(0, origin, y, z, 0, 1, t.data(), &out.sample, &out.evaluator,
                                           &out.fitted, &out.to_absolute, &out.to_section);
  });
}

TEST_F(ArcSplinePlanarCurves, LeastSquaresPlaneOfCurves) {
  const std::vector<double> t = planar_tols();
  CurveOwner wave(tilted_wave());
  CurveOwner line(line_curve({0, 0, 0}, {5, 5, 0}));
  CurveOwner bent(bcurve(4, {{0, 0, 0}, {3, 2, 2}, {6, -1, 4}, {10, 0, 1}}));
  const struct {
    OZ_CURVE_struct_s* curve;
    // Expected classification: 1 for a curve in one definite plane, 2 for a straight line, which
    // lies in infinitely many planes, and 0 for a curve that leaves its best plane.
    int planar;
  } cases[] = {{wave.get(), 1}, {line.get(), 2}, {bent.get(), 0}};
  for (const auto& c : cases) {
    SampleOwner sample;
    PLN3_s plane{};
    int planar = -1;
    double deviations[3];
    ASSERT_EQ(ARC_SPLINE_cre_lsfit_plane_of_curve(c.curve, t.data(), sample.out(), &plane, &planar, deviations), 0);
    EXPECT_EQ(planar, c.planar);
    ASSERT_NE(sample.s, nullptr);
    if (c.planar == 1) {
      const double n = 1 / std::sqrt(1.25);
      // A plane's normal may point either way, so x and z are compared by absolute value, about
      // 0.447 and 0.894. The line is left out of this check because its plane is not unique.
      EXPECT_NEAR(std::fabs(plane.normal[0]), 0.5 * n, 1e-6);
      EXPECT_NEAR(plane.normal[1], 0.0, 1e-6);
      EXPECT_NEAR(std::fabs(plane.normal[2]), n, 1e-6);
    }
  }
  SampleOwner none;
  PLN3_s plane{};
  int planar = -1;
  double deviations[3];
  // A null curve gives return value 1 and no sample.
  EXPECT_EQ(ARC_SPLINE_cre_lsfit_plane_of_curve(nullptr, t.data(), none.out(), &plane, &planar, deviations), 1);
  EXPECT_EQ(none.s, nullptr);
}

TEST_F(ArcSplinePlanarCurves, CurveProjectedIntoItsLeastSquaresPlane) {
  CurveEntity curve(tilted_wave());
  const std::vector<double> t = planar_tols();
  const Point3 start = planar_end(curve.tag, false), end = planar_end(curve.tag, true);
  for (int orient : {0, 1}) {
    double x_dir[3] = {0, 0, 0};
    tag_t fitted = 0;
    int planar = -1;
    PLN3_s plane{};
    MTX4_s to_absolute{}, to_section{};
    // The reference lies one unit beyond the end point, (12, -1, 6), and over 14 units from the
    // start, (0, -1, 0). With orient set, the fitted curve must therefore run backwards.
    const double reference[3] = {end.x + 1, end.y, end.z};
    ASSERT_EQ(ARC_SPLINE_project_curve_in_its_lsfit_plane(curve.tag, orient, reference, x_dir, 0, 0, t.data(),
                                                          &fitted, &planar, &plane, &to_absolute, &to_section),
              0)
        << orient;
    ASSERT_NE(fitted, 0u);
    EXPECT_EQ(planar, 1);
    // Read from the end nearer the reference point when oriented.
    EXPECT_VEC_NEAR(planar_end(fitted, false), orient ? end : start, 1e-5);
    EXPECT_VEC_NEAR(planar_end(fitted, true), orient ? start : end, 1e-5);
    // The x direction went in as zeros, so a unit vector perpendicular to the plane normal shows
    // that the call filled it in.
    EXPECT_NEAR(std::hypot(std::hypot(x_dir[0], x_dir[1]), x_dir[2]), 1.0, 1e-9);
    EXPECT_NEAR(x_dir[0] * plane.normal[0] + x_dir[1] * plane.normal[1] + x_dir[2] * plane.normal[2], 0.0, 1e-9);
    for (double u : {0.2, 0.5, 0.8}) {
      OZ_CURVE_struct_s* c = evcrvu(fitted);
      double range[2], e[3];
      evcrvp(c, range);
      evcrve(c, 0, range[0] + u * range[1], e);
      evcrvf(c);
      // Unlike the in-plane sampling, this fitted curve is already in world coordinates and is
      // compared with the original without mapping.
      EXPECT_LT(curve_distance(curve.tag, {e[0], e[1], e[2]}), 5 * t[0]);
    }
    // No owner object holds this tag, so it is freed by hand before the next pass overwrites it.
    EVM_free_wb_curve(&fitted);
  }
  // The given curve itself is left as it was.
  EXPECT_VEC_NEAR(planar_end(curve.tag, false), start, 1e-12);
  double x_dir[3] = {0, 0, 0};
  // Starting from a non-zero value makes the later check meaningful: the failing call itself must
  // have reset the tag to 0.
  tag_t fitted = 7;
  int planar = -1;
  PLN3_s plane{};
  MTX4_s to_absolute{}, to_section{};
  EXPECT_EQ(ARC_SPLINE_project_curve_in_its_lsfit_plane(0, 0, nullptr, x_dir, 0, 0, t.data(), &fitted, &planar, &plane,
                                                        &to_absolute, &to_section),
            2);
  EXPECT_EQ(fitted, 0u);
}

TEST_F(ArcSplinePlanarCurves, CurvesConvertedToBCurvesInPlace) {
  const std::vector<double> t = planar_tols();
  const double ends[6] = {0, 0, 0, 10, 4, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  const int line_type = planar_type(line);
  // The conversion is tested only if the line does not already count as a B-curve.
  ASSERT_NE(line_type, 9);
  int former = -1;
  ASSERT_EQ(ARC_SPLINE_convert_to_bcurve(t.data(), line, &former), 0);
  // The former type is reported through the last argument, while the tag stays the same and now
  // leads to B-curve data.
  EXPECT_EQ(former, line_type);
  EXPECT_EQ(planar_type(line), 9);
  EXPECT_VEC_NEAR(planar_end(line, false), (Point3{0, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(planar_end(line, true), (Point3{10, 4, 0}), 1e-9);
  // The entity keeps its new data once the update has cleared away what
  // was made on the way.
  UPDATE_do_update();
  EXPECT_EQ(planar_type(line), 9);
  EXPECT_VEC_NEAR(planar_end(line, true), (Point3{10, 4, 0}), 1e-9);
  // A B-curve stays as it is.
  CurveEntity b(bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {10, 0, 0}}));
  OZ_CURVE_struct_s* before = evcrvu(b.tag);
  former = -1;
  ASSERT_EQ(ARC_SPLINE_convert_to_bcurve(t.data(), b.tag, &former), 0);
  EXPECT_EQ(former, 9);
  OZ_CURVE_struct_s* after = evcrvu(b.tag);
  const auto* p = static_cast<const BCURVE_DATA*>(before->data);
  const auto* q = static_cast<const BCURVE_DATA*>(after->data);
  ASSERT_EQ(p->num_poles, q->num_poles);
  // Each pole takes four doubles, x, y, z and weight. Exact equality is required, since a refit
  // within tolerance would also count as a change.
  for (int i = 0; i < 4 * p->num_poles; ++i) EXPECT_EQ(p->poles[i], q->poles[i]);
  evcrvf(before);
  evcrvf(after);
  // Taken before the failing call, so that the search covers only messages logged from here on.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(ARC_SPLINE_convert_to_bcurve(t.data(), 0, &former), 1);
  EXPECT_TRUE(logged_since(mark, "The input curve is missing."));
  // The spline entity takes its kernel curve with it.
  UPDATE_log_entity_to_delete(line);
  UPDATE_do_update();
}

TEST_F(ArcSplinePlanarCurves, BCurveControlPointsMovedOntoXy) {
  CurveEntity b(bcurve(4, {{0, 0, 1}, {3, 2, 5}, {6, -1, -2}, {10, 0, 3}}));
  ARC_SPLINE_adjust_bc_control_pts_on_xy(b.tag);
  OZ_CURVE_struct_s* c = evcrvu(b.tag);
  ASSERT_EQ(c->type, 9);
  const auto* data = static_cast<const BCURVE_DATA*>(c->data);
  const double xs[4] = {0, 3, 6, 10};
  for (int i = 0; i < data->num_poles; ++i) {
    EXPECT_EQ(data->poles[4 * i + 2], 0.0);
    // Poles are stored multiplied by their weight, so x must be divided by it before comparing. A
    // z of zero needs no division.
    EXPECT_NEAR(data->poles[4 * i] / data->poles[4 * i + 3], xs[i], 1e-12);
  }
  evcrvf(c);
  // Other curve types are left alone.
  const double ends[6] = {0, 0, 1, 10, 4, 2};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  const int type = planar_type(line);
  ARC_SPLINE_adjust_bc_control_pts_on_xy(line);
  EXPECT_EQ(planar_type(line), type);
  EXPECT_VEC_NEAR(planar_end(line, true), (Point3{10, 4, 2}), 1e-12);
  expect_raise("The input curve is missing.", [] { ARC_SPLINE_adjust_bc_control_pts_on_xy(0); });
}

namespace {

// Angle in degrees between the tangents just before and just after the
// curve point nearest p.
double planar_kink_at(tag_t curve, const Point3& p) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double t = 0, q[3], a[6], b[6];
  EVC_ask_closest_point(c, &p.x, 0, &t, q);
  evcrve(c, 1, t - 1e-6, a);
  evcrve(c, 1, t + 1e-6, b);
  evcrvf(c);
  const double d = (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]) / (std::hypot(a[3], a[4], a[5]) * std::hypot(b[3], b[4], b[5]));
  // Rounding can push the cosine of parallel tangents slightly above 1, where acos would give NaN,
  // so it is clamped first.
  return std::acos(std::clamp(d, -1.0, 1.0)) * 180.0 / M_PI;
}

}  // namespace

// A polyline kink below the corner angle is one the curve does not honour;
// a right angle is a corner; end points limit the smoothing to their span.
TEST_F(ArcSplinePlanarCurves, BCurvesSmoothedAtCornersTheyDoNotHonour) {
  const double t[2] = {0.01, 0.5};
  const Point3 kink{10, 0, 0};
  // Two points on the second leg, its middle and its end. The span between them excludes the kink
  // at x = 10, so the kink must survive.
  const double after_kink[6] = {15, 0.75, 0, 20, 1.5, 0};
  const struct {
    std::vector<Point3> poles;
    const double* ends;
    // Runs the same kink on a curve that k09evb makes from the B-curve data, in place of the one
    // owned by CurveEntity.
    bool part_entity;
    bool smoothed;
  } cases[] = {
      {{{0, 0, 0}, kink, {20, 1.5, 0}}, nullptr, false, true},
      {{{0, 0, 0}, kink, {20, 1.5, 0}}, nullptr, true, true},
      {{{0, 0, 0}, kink, {20, 1.5, 0}}, after_kink, false, false},
      {{{0, 0, 0}, kink, {10, 10, 0}}, nullptr, false, false},
  };
  for (const auto& c : cases) {
    CurveEntity free_curve(bcurve(2, c.poles));
    tag_t curve = free_curve.tag;
    if (c.part_entity) {
      OZ_CURVE_struct_s* b = evcrvu(free_curve.tag);
      curve = k09evb(static_cast<const BCURVE_DATA*>(b->data));
      evcrvf(b);
      ASSERT_NE(curve, 0u);
    }
    const double before = planar_kink_at(curve, kink);
    // Guards against a test that passes on a curve with no kink. The shallow case turns by
    // atan(0.15), about 8.5 degrees, and the corner by 90.
    ASSERT_GT(before, 5.0);
    // Zero is returned even when there is nothing to smooth, so success has to be judged from the
    // angle.
    EXPECT_EQ(ARC_SPLINE_smooth_not_honored_corners_of_bcurve(t, c.ends, curve), 0);
    const double now = planar_kink_at(curve, kink);
    if (c.smoothed) {
      EXPECT_LT(now, 0.5) << c.part_entity;
      // Smoothing may cut the corner only within the distance tolerance, and the curve's end
      // points must not move.
      EXPECT_LT(curve_distance(curve, kink), 0.01);
      EXPECT_VEC_NEAR(planar_end(curve, false), c.poles.front(), 1e-6);
      EXPECT_VEC_NEAR(planar_end(curve, true), c.poles.back(), 1e-6);
    } else {
      EXPECT_NEAR(now, before, 1e-9);
    }
    // free_curve does not own this second curve, so it is logged for deletion here and removed by
    // the single update after the loop.
    if (c.part_entity) UPDATE_log_entity_to_delete(curve);
  }
  UPDATE_do_update();
  // Other curve types are left as they are.
  const double ends[6] = {0, 0, 0, 10, 4, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  const int type = planar_type(line);
  EXPECT_EQ(ARC_SPLINE_smooth_not_honored_corners_of_bcurve(t, nullptr, line), 0);
  EXPECT_EQ(planar_type(line), type);
}
