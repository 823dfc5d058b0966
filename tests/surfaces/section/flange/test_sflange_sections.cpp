// The flange's cross-sections on the block's top face (100 x 60 x 40 mm,
// z = 40): the guide line, the section record of the radius arc and of the
// flange start in closed form, the sections of the faces, the fits in every
// fit mode, the joining of section pieces, the section-surface maker
// sweeping the section callback into a quarter cylinder and into a radius
// with its flange line, and failures that
// leave the kernel and the pools as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/section_surface.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "teardown_check.h"
#include "vxengine/vx_testing.h"

namespace {

using sampletest::bcurve;
using Vorn::Math::Point3;

// A straight B-curve over [0, 1].
OZ_CURVE_struct_s* Line(Point3 a, Point3 b) { return bcurve(2, {a, b}); }

BCURVE_DATA* LineData(Point3 a, Point3 b) {
  OZ_CURVE_struct_s* c = Line(a, b);
  int error = 0;
  BCURVE_DATA* data = em0960(c, 1, &error);
  evcrvf(c);
  return data;
}

void ExpectPoint(const double* got, Point3 want, double tol, const char* what) {
  EXPECT_NEAR(got[0], want.x, tol) << what;
  EXPECT_NEAR(got[1], want.y, tol) << what;
  EXPECT_NEAR(got[2], want.z, tol) << what;
}

// The quarter circle of radius 3 about the origin in z = 0 from (3, 0, 0)
// to (0, 3, 0), one rational span.
BCURVE_DATA* QuarterArc() {
  const double w = std::sqrt(0.5);
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(12 * sizeof(double)));
  const double k[6] = {0, 0, 0, 1, 1, 1}, p[12] = {3, 0, 0, 1, 3 * w, 3 * w, 0, w, 0, 3, 0, 1};
  std::copy(k, k + 6, knots);
  std::copy(p, p + 12, poles);
  return BCEV_from_nurb(3, 3, knots, poles);
}

Point3 CurveAt(const OZ_CURVE_struct_s* c, double t) {
  double e[3];
  EXPECT_EQ(evcrve(c, 0, t, e), 0);
  return {e[0], e[1], e[2]};
}

Point3 BcurveAt(const BCURVE_DATA* c, double t) {
  double e[12];
  EXPECT_EQ(BCEV_evaluate(c, 0, t, e), 0);
  return {e[0], e[1], e[2]};
}

class SflangeSections : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    SFLANGE_init_api_data(0, &d);
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
    d->radius = 3.0;
    d->ref_dir = 0;
  }
  void TearDown() override {
    SFLANGE_init_api_data(1, &d);
    block = {};
    fixtures::MillimetrePart::TearDown();
  }
  // The top face as the only base face and the middle line y = 30 of the top
  // face as control curve.
  void OnTop() {
    d->base_face_count = 1;
    d->base_faces = static_cast<int*>(SM_alloc(sizeof(int)));
    d->base_faces[0] = block.face("top");
    d->curves[0] = Line({0, 30, 40}, {100, 30, 40});
    d->curve_count = 1;
  }
  void RefTop() {
    d->ref_face_count = 1;
    d->ref_faces = static_cast<int*>(SM_alloc(sizeof(int)));
    d->ref_faces[0] = block.face("top");
  }

  fixtures::KernelBody block;
  SFLANGE_data_t* d = nullptr;
};

TEST_F(SflangeSections, GuideLineClosedForm) {
  // The face section: the top face cut by x = 50, running along -y.
  OZ_CURVE_struct_s* section = Line({50, 60, 40}, {50, 0, 40});
  const double T[3] = {1, 0, 0}, U[3] = {50, 30, 40};
  const struct {
    int flip_side, flip_dir;
    Point3 point, start, end;
    double side;
  } rows[] = {
      {0, 0, {50, 27, 43}, {50, 30, 40}, {50, 30, 52}, -1},
      {1, 0, {50, 33, 43}, {50, 30, 40}, {50, 30, 52}, 1},
      {0, 1, {50, 27, 37}, {50, 30, 28}, {50, 30, 40}, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "flip side " << row.flip_side << " flip dir " << row.flip_dir);
    double N[3] = {0, 0, 2}, sides[3] = {1, 1, 1}, point[3];
    int error = -1;
    Vorn::CurveRecord line(SFLANGE_guide_line(section, 0, row.flip_side, row.flip_dir, T, N, U, 3.0, 0.0, sides,
                                              point, &error));
    ASSERT_TRUE(line);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(sides[1], row.side);
    ExpectPoint(N, {0, 0, 1}, 1e-12, "unit normal");
    ExpectPoint(point, row.point, 1e-9, "point");
    const Point3 a = CurveAt(line.get(), 0.0), b = CurveAt(line.get(), 1.0);
    ExpectPoint(&a.x, row.start, 1e-9, "start");
    ExpectPoint(&b.x, row.end, 1e-9, "end");
  }
  double N[3] = {1, 0, 0}, sides[3], point[3];
  int error = 0;
  EXPECT_EQ(SFLANGE_guide_line(section, 0, 0, 0, T, N, U, 3.0, 0.0, sides, point, &error), nullptr);
  EXPECT_EQ(error, 1) << "a normal along the tangent gives no frame";
  evcrvf(section);
}

// The radius pass's record at stations all along the line: the arc's
// centre and its touch point are where they are in closed form, at every
// station alike. Stations scattered by a few parts in a hundred million
// (an inexact cut of the traced face section, the fillet settled a step
// late) make the sweep of the sections ask for ever more stations.
TEST_F(SflangeSections, SectionRecordAlikeAtEveryStation) {
  OnTop();
  const double T[3] = {1, 0, 0};
  for (int i = 0; i <= 40; ++i) {
    SCOPED_TRACE(testing::Message() << "station " << i);
    const double x = 100.0 * (i + 0.37) / 41.3, S[3] = {x, 30, 40};
    double record[SFLANGE_SEC_size];
    int orientation = -1, error = -1;
    SFLANGE_section_points(d, x / 100.0, T, S, S, 1, d->distance_tol, record, &orientation, nullptr, &error);
    ASSERT_EQ(error, 0);
    ExpectPoint(record + SFLANGE_SEC_centre, {x, 27, 43}, 1e-10, "centre");
    ExpectPoint(record + SFLANGE_SEC_touch, {x, 27, 40}, 1e-10, "touch");
  }
}

// The radius arc at the middle of the control curve: it touches the top face
// 3 mm to the side (the side the flip side says), its centre 3 mm above;
// then the flange start of the surface pass turned 90 degrees about the
// centre, with the length 15.
TEST_F(SflangeSections, SectionRecordOnTheBlock) {
  OnTop();
  const double T[3] = {1, 0, 0}, S[3] = {50, 30, 40};
  const struct {
    int flip_side;
    Point3 centre, touch, side;
  } rows[] = {
      {0, {50, 27, 43}, {50, 27, 40}, {50, 30, 43}},
      {1, {50, 33, 43}, {50, 33, 40}, {50, 30, 43}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "flip side " << row.flip_side);
    d->flip_side = row.flip_side;
    double record[SFLANGE_SEC_size];
    int orientation = -1, error = -1;
    OZ_CURVE_struct_s* face_section = nullptr;
    SFLANGE_section_points(d, 0.5, T, S, S, 1, d->distance_tol, record, &orientation, &face_section, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(orientation, row.flip_side);
    EXPECT_EQ(d->section_side, row.flip_side);
    ExpectPoint(record + SFLANGE_SEC_centre, row.centre, 1e-4, "centre");
    ExpectPoint(record + SFLANGE_SEC_touch, row.touch, 1e-4, "touch");
    ExpectPoint(record + SFLANGE_SEC_side, row.side, 1e-4, "side");
    ExpectPoint(record + SFLANGE_SEC_start, row.side, 1e-4, "start: no angle in the radius pass");
    EXPECT_EQ(record[SFLANGE_SEC_radius], 3.0);
    EXPECT_EQ(record[SFLANGE_SEC_angle], 0.0);
    EXPECT_EQ(record[SFLANGE_SEC_length], 0.0);
    // The face section lies in x = 50 on the top face.
    ASSERT_NE(face_section, nullptr);
    for (double t : {0.0, 0.5, 1.0}) {
      const Point3 p = CurveAt(face_section, t);
      EXPECT_NEAR(p.x, 50, 1e-9);
      EXPECT_NEAR(p.z, 40, 1e-9);
    }
    evcrvf(face_section);
  }
  // The surface pass from the radius curves' points.
  d->flip_side = 0;
  d->section_side = 0;
  d->surface_pass = 1;
  d->angle = 90;
  d->length = 15;
  const double Q[9] = {50, 27, 43, 50, 27, 40, 50, 30, 43};
  double record[SFLANGE_SEC_size];
  int orientation = -1, error = -1;
  SFLANGE_section_points(d, 0.5, T, S, Q, 3, d->distance_tol, record, &orientation, nullptr, &error);
  ASSERT_EQ(error, 0);
  ExpectPoint(record + SFLANGE_SEC_centre, {50, 27, 43}, 1e-12, "centre");
  ExpectPoint(record + SFLANGE_SEC_side, {50, 30, 43}, 1e-12, "side");
  ExpectPoint(record + SFLANGE_SEC_start, {50, 27, 46}, 1e-12, "flange start at 90 degrees");
  EXPECT_EQ(record[SFLANGE_SEC_radius], 3.0);
  EXPECT_EQ(record[SFLANGE_SEC_angle], 90.0);
  EXPECT_EQ(record[SFLANGE_SEC_length], 15.0);
}

// Section points that are not there are never read: beside a parent the
// radius pass needs the centre and base curves' points (code 1 without);
// the surface pass of reference directions 2 and 3 takes the silhouette's
// point only when there is one.
TEST_F(SflangeSections, MissingSectionPoints) {
  const double T[3] = {1, 0, 0}, S[3] = {50, 30, 40};
  double record[SFLANGE_SEC_size];
  int orientation = 0, error = 0;
  d->flange_type = 1;
  const double beside[9] = {50, 40, 40, 50, 30, 40, 50, 27, 43};
  SFLANGE_section_points(d, 0.5, T, S, beside, 3, 0.01, record, &orientation, nullptr, &error);
  EXPECT_EQ(error, 1) << "three points beside a parent";
  const double four[12] = {50, 40, 40, 50, 30, 40, 50, 27, 43, 50, 27, 40};
  SFLANGE_section_points(d, 0.5, T, S, four, 4, 0.01, record, &orientation, nullptr, &error);
  ASSERT_EQ(error, 0);
  ExpectPoint(record + SFLANGE_SEC_centre, {50, 27, 43}, 1e-12, "centre from the third point");
  ExpectPoint(record + SFLANGE_SEC_touch, {50, 27, 40}, 1e-12, "touch from the fourth point");
  ExpectPoint(record + SFLANGE_SEC_side, {50, 30, 43}, 1e-12, "side towards the first point");

  d->flange_type = 0;
  d->surface_pass = 1;
  d->ref_dir = 2;
  const double Q[12] = {50, 27, 43, 50, 27, 40, 50, 30, 43, 50, 29, 45};
  SFLANGE_section_points(d, 0.5, T, S, Q, 3, 0.01, record, &orientation, nullptr, &error);
  ASSERT_EQ(error, 0);
  ExpectPoint(record + SFLANGE_SEC_side, {50, 30, 43}, 0, "no silhouette: the flange-side edge");
  SFLANGE_section_points(d, 0.5, T, S, Q, 4, 0.01, record, &orientation, nullptr, &error);
  ASSERT_EQ(error, 0);
  ExpectPoint(record + SFLANGE_SEC_side, {50, 29, 45}, 0, "the silhouette's point");
  ExpectPoint(record + SFLANGE_SEC_start, {50, 30, 43}, 0, "start");
  SFLANGE_section_points(d, 0.5, T, S, Q, 0, 0.01, record, &orientation, nullptr, &error);
  EXPECT_EQ(error, 1) << "no points";
}

// The centre of the circle of radius R through the base and flange edges'
// points, away from the third curve's point, or the base point itself.
TEST_F(SflangeSections, ArcCentreFitPointTable) {
  const struct {
    const char* what;
    double radius;
    Point3 p1;
    Point3 expected;
  } rows[] = {
      {"through both points", 5.0, {0, 3, -1}, {0, 3, 4}},
      {"chord of the diameter", 3.0, {0, 3, -1}, {0, 0, 0}},
      {"chord beyond the diameter", 2.9, {0, 3, -1}, {0, 0, 0}},
      {"third point on the chord", 5.0, {0, 3, 0}, {0, 0, 0}},
      {"third point above", 5.0, {0, 3, 1}, {0, 3, -4}},
  };
  d->fit_mode = SFLANGE_FIT_arc_centre;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    d->radius = row.radius;
    for (OZ_CURVE_struct_s*& c : d->curves) {
      evcrvf(c);
      c = nullptr;
    }
    d->curves[0] = Line({0, 0, 0}, {100, 0, 0});
    d->curves[1] = Line(row.p1, {row.p1.x + 100, row.p1.y, row.p1.z});
    d->curves[2] = Line({0, 6, 0}, {100, 6, 0});
    for (double x : {0.0, 0.5}) {
      double p[3], t[3];
      ASSERT_EQ(SFLANGE_eval_fit_point(d, x, p, t), 0);
      ExpectPoint(p, {row.expected.x + 100 * x, row.expected.y, row.expected.z}, 1e-12, "point");
      ExpectPoint(t, {100, 0, 0}, 1e-9, "tangent of the first curve");
    }
  }
}

// Fits through the points of each mode: the curve's points at 0, 0.5 and 1
// in closed form.
TEST_F(SflangeSections, FitsInEveryMode) {
  OnTop();
  auto expect_line = [](BCURVE_DATA* c, Point3 a, Point3 b, double tol, const char* what) {
    ASSERT_NE(c, nullptr) << what;
    for (double t : {0.0, 0.5, 1.0}) {
      const Point3 p = BcurveAt(c, t);
      ExpectPoint(&p.x, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)}, tol, what);
    }
    ev0952(c);
  };
  int error = -1;
  // 1, 2, 3: the arc centre, the touch line and the flange-side edge.
  const struct {
    int mode;
    Point3 a, b;
  } sections[] = {{1, {0, 27, 43}, {100, 27, 43}}, {2, {0, 27, 40}, {100, 27, 40}}, {3, {0, 30, 43}, {100, 30, 43}}};
  for (const auto& row : sections) {
    BCURVE_DATA* c = SFLANGE_fit_section_curve(d, row.mode, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(d->fit_mode, row.mode);
    expect_line(c, row.a, row.b, 1e-3, "section fit");
  }
  EXPECT_EQ(d->used_range[0], 0.0);
  EXPECT_EQ(d->used_range[1], 1.0);
  // 4: no point, no curve.
  EXPECT_EQ(SFLANGE_fit_section_curve(d, SFLANGE_FIT_none, &error), nullptr);
  EXPECT_EQ(error, 8);

  // -2 through the radius curves in place of the control curves, which come back.
  OZ_CURVE_struct_s* control = d->curves[0];
  d->apex_curve = LineData({0, 0, 0}, {100, 0, 0});
  d->start_curve = LineData({0, 3, -1}, {100, 3, -1});
  d->end_curve = LineData({0, 6, 0}, {100, 6, 0});
  d->radius = 5.0;
  expect_line(SFLANGE_fit_section_curve(d, SFLANGE_FIT_arc_centre, &error), {0, 3, 4}, {100, 3, 4}, 1e-6,
              "arc centres");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(d->curves[0], control);
  EXPECT_EQ(d->curves[1], nullptr);

  // -1 beside a parent: offset from the first curve by the parent's radius
  // and the gap, towards the second (away with the flip side).
  d->curves[1] = Line({0, 10, 0}, {100, 10, 0});
  d->curve_count = 2;
  d->parent_radius = 5;
  d->gap = 2;
  evcrvf(d->curves[0]);
  d->curves[0] = Line({0, 0, 0}, {100, 0, 0});
  for (int flip : {0, 1}) {
    d->flip_side = flip;
    const double y = flip ? -7 : 7;
    expect_line(SFLANGE_fit_section_curve(d, SFLANGE_FIT_parent_offset, &error), {0, y, 0}, {100, y, 0}, 1e-6,
                "offset beside the parent");
    EXPECT_EQ(error, 0);
  }
  d->flip_side = 0;

  // -3: the flange start on the reference face, R from the centre along the
  // face's section, from the flange-side edge's point off it.
  RefTop();
  ev0952(d->start_curve);
  ev0952(d->apex_curve);
  ev0952(d->end_curve);
  d->start_curve = LineData({0, 27, 43}, {100, 27, 43});
  d->apex_curve = LineData({0, 27, 40}, {100, 27, 40});
  d->end_curve = LineData({0, 29, 43}, {100, 29, 43});
  d->radius = 3.0;
  expect_line(SFLANGE_fit_section_curve(d, SFLANGE_FIT_flange_start, &error), {0, 30, 43}, {100, 30, 43}, 1e-3,
              "flange start");
  EXPECT_EQ(error, 0);
}

TEST_F(SflangeSections, FitRangesAndErrors) {
  int error = 0;
  EXPECT_EQ(SFLANGE_fit_section_curve(d, 1, &error), nullptr);
  EXPECT_EQ(error, 6) << "no control curve";
  OnTop();
  d->distance_tol = 0.0;
  EXPECT_EQ(SFLANGE_fit_section_curve(d, 1, &error), nullptr);
  EXPECT_EQ(error, 7) << "no distance tolerance";
  d->distance_tol = 0.01;
  // A spine twice as long as the control curve: the fit runs over the part
  // of the spine the curve covers.
  d->spine_curve = Line({0, 30, 40}, {200, 30, 40});
  BCURVE_DATA* centres = SFLANGE_fit_section_curve(d, 1, &error);
  ASSERT_NE(centres, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(d->used_range[0], 0.0, 1e-9);
  EXPECT_NEAR(d->used_range[1], 0.5, 1e-9);
  const Point3 a = BcurveAt(centres, 0.0), b = BcurveAt(centres, 1.0);
  ExpectPoint(&a.x, {0, 27, 43}, 1e-3, "first centre");
  ExpectPoint(&b.x, {100, 27, 43}, 1e-3, "last centre");
  ev0952(centres);
  // No face section without base faces: the fit fails.
  evcrvf(d->spine_curve);
  d->spine_curve = nullptr;
  SM_free(d->base_faces);
  d->base_faces = nullptr;
  d->base_face_count = 0;
  EXPECT_EQ(SFLANGE_fit_section_curve(d, 2, &error), nullptr);
  EXPECT_EQ(error, 8);
  double n[3] = {1, 0, 0}, p[3] = {50, 30, 40}, dir[3] = {0, 0, 1}, tol = 0.01;
  EXPECT_EQ(SFLANGE_face_section_curve(d, n, p, 3, 0, dir, 0, &tol, &error), nullptr);
  EXPECT_EQ(error, 1);
  evcrvf(d->curves[0]);
  OnTop();
  const double far[3] = {500, 30, 40};
  EXPECT_EQ(SFLANGE_face_section_curve(d, n, far, 3, 0, dir, 0, &tol, &error), nullptr);
  EXPECT_EQ(error, 2) << "a plane that misses the faces";
}

// Every kernel call of a section failing in turn: a code, never a raised
// error, and the kernel and the objects as they were; a raised error at any
// call (a user abort) passes to the caller.
TEST_F(SflangeSections, EachKernelCallOfASectionFailingInTurn) {
  OnTop();
  const double T[3] = {1, 0, 0}, S[3] = {50, 30, 40};
  double record[SFLANGE_SEC_size];
  int orientation = 0;
  const fixtures::Holdings start = fixtures::holdings();
  auto section = [&] {
    int error = -1;
    SFLANGE_section_points(d, 0.5, T, S, S, 1, 0.01, record, &orientation, nullptr, &error);
    return error;
  };
  EXPECT_GT(fixtures::fail_each_kernel_call(section), 0);
  EXPECT_GT(fixtures::raise_at_each_kernel_call(66, [&] { section(); }), 0);
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  EXPECT_EQ(fixtures::holdings().lists, start.lists);
}

TEST_F(SflangeSections, JoiningSectionPieces) {
  const double xt[6] = {3, 0, 0, 0, 0, 1}, values[2] = {3, 3}, record[SFLANGE_SEC_size] = {};
  int error = -1;
  BCURVE_DATA* pieces[4] = {LineData({0, 0, 0}, {3, 0, 0}), nullptr, nullptr, nullptr};
  BCURVE_DATA* arc = pieces[0];
  EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, xt, values, record, 0, &error), arc) << "the arc alone";
  EXPECT_EQ(pieces[0], nullptr);
  pieces[0] = arc;
  pieces[1] = LineData({3, 0, 0}, {3, 5, 0});
  BCURVE_DATA* joined = SFLANGE_join_section(d, nullptr, pieces, xt, values, record, 0, &error);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(error, 0);
  const Point3 a = BcurveAt(joined, 0.0), b = BcurveAt(joined, 1.0);
  ExpectPoint(&a.x, {0, 0, 0}, 1e-12, "joined start");
  ExpectPoint(&b.x, {3, 5, 0}, 1e-12, "joined end");
  ev0952(joined);
  // The flange line alone of output type 2 in the surface pass.
  d->output_type = 2;
  d->surface_pass = 1;
  BCURVE_DATA* line = pieces[1];
  EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, xt, values, record, 0, &error), line);
  ev0952(line);
  pieces[1] = nullptr;
  d->output_type = 0;
  d->surface_pass = 0;
  // A base blend wanted: dropped with X at the arc's start; refused (code 1)
  // in the middle, where it would be made, without base faces to meet.
  d->base_cont = 1;
  d->base_scale = 50;
  const double at_start[6] = {0.1, 0, 0, 0, 0, 1};
  EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, at_start, values, record, 0, &error), arc);
  EXPECT_EQ(error, 0);
  pieces[0] = arc;
  const double middle[6] = {1.5, 0, 0, 0, 0, 1};
  EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, middle, values, record, 0, &error), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(pieces[0], arc) << "the pieces stay the caller's";
  ev0952(arc);
  pieces[0] = nullptr;
  EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, xt, values, record, 0, &error), nullptr);
  EXPECT_EQ(error, 1) << "no arc";

  // A flange blend of continuity 1 at the quarter arc's middle: the arc kept
  // to 1 - 0.5 (0.475) of its range, a G1 bridge, the line from the point
  // the bridge reaches.
  d->base_cont = d->base_scale = 0;
  d->flange_cont = 1;
  d->flange_scale = 50;
  pieces[0] = QuarterArc();
  pieces[1] = LineData({0, 3, 0}, {-10, 3, 0});
  const Point3 mid = BcurveAt(pieces[0], 0.5), kept_end = BcurveAt(pieces[0], 0.7625);
  const double x_mid[6] = {mid.x, mid.y, mid.z, 0, 0, 1};
  BCURVE_DATA* blended = SFLANGE_join_section(d, nullptr, pieces, x_mid, values, record, 0, &error);
  ASSERT_NE(blended, nullptr);
  EXPECT_EQ(error, 0);
  const Point3 s0 = BcurveAt(blended, 0.0), s1 = BcurveAt(blended, 1.0);
  ExpectPoint(&s0.x, {3, 0, 0}, 1e-9, "blended start");
  ExpectPoint(&s1.x, {-10, 3, 0}, 1e-9, "blended end");
  const Point3 kept = BcurveAt(pieces[0], pieces[0]->knots[pieces[0]->num_poles]);
  ExpectPoint(&kept.x, kept_end, 1e-9, "the arc kept to its blend");
  const Point3 reached = BcurveAt(pieces[2], pieces[2]->knots[pieces[2]->order - 1]);
  EXPECT_NEAR(reached.y, 3.0, 1e-9) << "the bridge ends on the line";
  EXPECT_NEAR(reached.x, 0.0, 0.01) << "beyond the arc's kept end";
  for (BCURVE_DATA*& piece : pieces) {
    ev0952(piece);
    piece = nullptr;
  }
  ev0952(blended);
}

BCURVE_DATA* FailingSection(void* record, double, const double*, const double*, int, const double*, int* error) {
  *error = *static_cast<int*>(record);
  return nullptr;
}

// The radius section swept along the middle line of the top face: a quarter
// cylinder about y = 27, z = 43 of radius 3, from the touch line (u = 0) to
// the flange side (u = 1), v along the line; with the spine cut at its
// middle knot, the same.
TEST_F(SflangeSections, SweptRadiusSectionIsAQuarterCylinder) {
  OnTop();
  OZ_CURVE_struct_s* plain = Line({0, 30, 40}, {100, 30, 40});
  OZ_CURVE_struct_s* knotted = bcurve(2, {{0, 30, 40}, {50, 30, 40}, {100, 30, 40}});
  const double tolerances[3] = {0.02, 0.5, 0.5};
  const BSRF_sec_options_t options{{0, 0}, 0, 11, 11, 90};
  const int pair[2] = {3, 0};
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut at the spine's knot" : "one piece");
    double range[2] = {1.0, 1.0};
    int status = -1;
    const OZ_CURVE_struct_s* spine = cut ? knotted : plain;
    BSURF_DATA* bs = cut ? BSRF_cre_m_sec_bsurf(d, SFLANGE_section_cb, spine, 1, &d->curves[0], tolerances, &options,
                                                pair, range, &status)
                         : BSRF_cre_sec_bsurf(d, SFLANGE_section_cb, spine, 1, &d->curves[0], tolerances, &options, pair,
                                              range, &status);
    ASSERT_NE(bs, nullptr) << status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 1.0);
    for (double u : {0.0, 0.3, 0.7, 1.0}) {
      for (double v : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        double p[3];
        ASSERT_EQ(ev4300(bs, u, v, 0, p), 0);
        EXPECT_NEAR(std::hypot(p[1] - 27, p[2] - 43), 3.0, 1e-3) << u << " " << v;
        EXPECT_NEAR(p[0], 100 * v, 0.02) << u << " " << v;
        EXPECT_GE(p[1], 27 - 1e-3);
        EXPECT_LE(p[2], 43 + 1e-3);
      }
      double a[3], b[3];
      ASSERT_EQ(ev4300(bs, 0.0, u, 0, a), 0);
      ASSERT_EQ(ev4300(bs, 1.0, u, 0, b), 0);
      ExpectPoint(a, {100 * u, 27, 40}, 0.02, "touch line");
      ExpectPoint(b, {100 * u, 30, 43}, 0.02, "flange side");
    }
    // The tube normal near a point of the surface is radial.
    ev4350(d->tube_surface);
    d->tube_surface = bs;
    const double c = std::sqrt(4.5), near[3] = {40, 27 + c + 0.1, 43 - c - 0.1};
    double n[3];
    ASSERT_EQ(SFLANGE_tube_normal_near(d, near, 0.4, n), 0);
    EXPECT_NEAR(std::fabs(n[1] - n[2]) / std::sqrt(2.0), 1.0, 1e-3);
    EXPECT_NEAR(n[0], 0.0, 1e-3);
  }
  ev4350(d->tube_surface);
  d->tube_surface = nullptr;
  double n[3];
  EXPECT_EQ(SFLANGE_tube_normal_near(d, n, 0.5, n), 1) << "no tube";
  // The callback's failures end the sweep with their statuses.
  const struct {
    int error, status;
  } failures[] = {{23, 23}, {2, 5}, {0, 4}};
  for (const auto& row : failures) {
    int error = row.error, status = -1;
    EXPECT_EQ(BSRF_cre_sec_bsurf(&error, FailingSection, plain, 0, nullptr, tolerances, &options, pair, nullptr,
                                 &status),
              nullptr);
    EXPECT_EQ(status, row.status) << row.error;
  }
  int status = -1;
  EXPECT_EQ(BSRF_cre_sec_bsurf(d, nullptr, plain, 0, nullptr, tolerances, &options, pair, nullptr, &status), nullptr);
  EXPECT_EQ(status, 2) << "no callback";
  OZ_CURVE_struct_s* point = Line({1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(BSRF_cre_sec_bsurf(d, SFLANGE_section_cb, point, 0, nullptr, tolerances, &options, pair, nullptr, &status),
            nullptr);
  EXPECT_EQ(status, 1) << "a spine of no length";
  evcrvf(point);
  evcrvf(plain);
  evcrvf(knotted);
}

// The surface pass over the quarter cylinder's centre, touch and side lines
// with a flange angle of 90 and a length of 15: the arc runs from the touch
// line over the side (y = 30) to the top of the circle (z = 46), and the
// flange line goes on along its end tangent to y = 12; output type 2 gives
// the line alone. The callback's failures leave nothing behind.
TEST_F(SflangeSections, SectionCallbackAddsTheFlangeLine) {
  d->surface_pass = 1;
  d->angle = 90;
  d->length = 15;
  d->curves[0] = Line({0, 27, 43}, {100, 27, 43});
  d->curves[1] = Line({0, 27, 40}, {100, 27, 40});
  d->curves[2] = Line({0, 30, 43}, {100, 30, 43});
  d->curve_count = 3;
  OZ_CURVE_struct_s* spine = Line({0, 27, 43}, {100, 27, 43});
  const double tolerances[3] = {0.02, 0.5, 0.5};
  const BSRF_sec_options_t options{{0, 0}, 0, 11, 11, 90};
  const int pair[2] = {3, 0};
  for (int output : {0, 2}) {
    SCOPED_TRACE(output);
    d->output_type = output;
    int status = -1;
    BSURF_DATA* bs = BSRF_cre_sec_bsurf(d, SFLANGE_section_cb, spine, 3, &d->curves[0], tolerances, &options, pair,
                                        nullptr, &status);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(status, 0);
    for (double v : {0.0, 0.4, 1.0}) {
      double a[3], b[3];
      ASSERT_EQ(ev4300(bs, 0.0, v, 0, a), 0);
      ASSERT_EQ(ev4300(bs, 1.0, v, 0, b), 0);
      ExpectPoint(a, output ? Point3{100 * v, 27, 46} : Point3{100 * v, 27, 40}, 0.02, "section start");
      ExpectPoint(b, {100 * v, 12, 46}, 0.02, "flange line end");
      double widest = 0.0;
      for (int i = 0; i <= 40; ++i) {
        double p[3];
        ASSERT_EQ(ev4300(bs, i / 40.0, v, 0, p), 0);
        EXPECT_NEAR(p[0], 100 * v, 0.02);
        // On the circle, or on the line beside its top.
        const double off_circle = std::fabs(std::hypot(p[1] - 27, p[2] - 43) - 3.0);
        const double off_line = p[1] <= 27 + 0.02 ? std::fabs(p[2] - 46) : 1.0;
        EXPECT_LT(std::min(off_circle, off_line), 0.02) << i;
        EXPECT_GE(p[1], 12 - 0.02);
        widest = std::max(widest, p[1]);
      }
      EXPECT_NEAR(widest, output ? 27.0 : 30.0, 0.02) << "the arc passes the flange side";
    }
    ev4350(bs);
  }
  // Failures: too few section points, and on the reference side no
  // flange-side end curve to turn the line by.
  d->output_type = 0;
  const double S[3] = {50, 27, 43}, T[3] = {1, 0, 0}, Q[9] = {50, 27, 43, 50, 27, 40, 50, 30, 43};
  const struct {
    int ref_dir, count;
  } failures[] = {{0, 2}, {2, 3}, {3, 3}};
  for (const auto& row : failures) {
    d->ref_dir = row.ref_dir;
    int error = 0;
    EXPECT_EQ(SFLANGE_section_cb(d, 0.5, S, T, row.count, Q, &error), nullptr);
    EXPECT_EQ(error, 1) << row.ref_dir << " " << row.count;
  }
  evcrvf(spine);
}

}  // namespace
