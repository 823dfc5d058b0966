// Swept-sheet projections onto a block and a cylinder: toward a point,
// toward a line and at an angle to a vector, with closed-form ends and
// lengths; the boundary points of the sheet to a line; the failures; every
// kernel call failing in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cproj_test_support.h"
#include "curve_entity_fixtures.h"
#include "curves/projected/cproj_project.h"
#include "curves/projected/cproj_swept.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "vector_checks.h"

namespace {

using fixtures::curve_at;
using fixtures::curve_length;
using fixtures::line_entity;

constexpr double kTol = 0.01;

struct Point3d {
  double x, y, z;
};

class CprojSwept : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }

  tag_t Line(Point3d a, Point3d b) {
    const double p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
    const tag_t t = line_entity(CONTEXT_ask_work_part(), p, q);
    made.push_back(t);
    return t;
  }
  tag_t Point(Point3d a) {
    const double p[3] = {a.x, a.y, a.z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    made.push_back(t);
    return t;
  }

  // Runs a projection into a new set: the curves it made, in order.
  std::vector<tag_t> Run(const std::function<void(Vorn::OM::Set*, int*)>& projection) {
    const Vorn::TagSetHolder set;
    int count = -1;
    projection(set.get(), &count);
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(set.get(), &n, tags.out());
    std::vector<tag_t> out(tags.get(), tags.get() + n);
    EXPECT_EQ(count, n);
    made.insert(made.end(), out.begin(), out.end());
    return out;
  }

  std::vector<tag_t> made;
};

void ExpectEnds(tag_t curve, Point3d a, Point3d b, double length) {
  double s[3], e[3];
  curve_at(curve, 0.0, s);
  curve_at(curve, 1.0, e);
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  // Either sense: the sheet's cut runs as the kernel gives it.
  const bool forward = std::hypot(std::hypot(s[0] - pa[0], s[1] - pa[1]), s[2] - pa[2]) < 1e-2;
  const double* first = forward ? pa : pb;
  const double* last = forward ? pb : pa;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[k], first[k], 2 * kTol) << "start " << k;
    EXPECT_NEAR(e[k], last[k], 2 * kTol) << "end " << k;
  }
  EXPECT_NEAR(curve_length(curve), length, 4 * kTol);
}

// --- toward a point and toward a line -----------------------------------------

struct TowardCase {
  const char* name;
  bool cylinder;    // else the block's top face
  bool to_line;     // else toward the point
  Point3d c0, c1;   // the input line
  Point3d p0, p1;   // the point (p0), or the line p0 to p1
  Point3d e0, e1;   // the projected curve's ends
  double length;
};

const double kArcEnd = 20.0 / std::sqrt(2600.0);  // the cylinder's radius over |(50, 10)|

const TowardCase kTowardCases[] = {
    // The ray to the point crosses z = 50 halfway.
    {"point onto the top", false, false, {10, 20, 100}, {90, 20, 100}, {50, 50, 0}, {}, {30, 35, 50}, {70, 35, 50},
     40.0},
    // Perpendiculars from the line y = 50, z = 0 reach z = 50 halfway.
    {"line onto the top", false, true, {10, 20, 100}, {90, 20, 100}, {0, 50, 0}, {100, 50, 0}, {10, 35, 50},
     {90, 35, 50}, 80.0},
    // Rays to the axis point meet the side at the radius: an arc (away from
    // the seam on +x).
    {"point onto the cylinder", true, false, {-10, 50, 30}, {10, 50, 30}, {0, 0, 30}, {},
     {-10 * kArcEnd, 50 * kArcEnd, 30}, {10 * kArcEnd, 50 * kArcEnd, 30}, 40.0 * std::atan(0.2)},
    // Perpendiculars from the axis are the same rays.
    {"line onto the cylinder", true, true, {-10, 50, 30}, {10, 50, 30}, {0, 0, -10}, {0, 0, 70},
     {-10 * kArcEnd, 50 * kArcEnd, 30}, {10 * kArcEnd, 50 * kArcEnd, 30}, 40.0 * std::atan(0.2)},
};

TEST_F(CprojSwept, TowardAPointAndALineGiveTheClosedForms) {
  for (const TowardCase& c : kTowardCases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody body = c.cylinder ? fixtures::make_cylinder(20, 60) : fixtures::make_block(100, 100, 50);
    const int face = body.face(c.cylinder ? "side" : "top");
    const tag_t curve = Line(c.c0, c.c1);
    const tag_t target = c.to_line ? Line(c.p0, c.p1) : Point(c.p0);
    const std::vector<tag_t> out = Run([&](Vorn::OM::Set* set, int* count) {
      if (c.to_line)
        CPROJ_to_line_face(curve, face, target, kTol, set, count);
      else
        CPROJ_to_point_face(curve, face, target, kTol, set, count);
    });
    ASSERT_EQ(out.size(), 1u);
    ExpectEnds(out[0], c.e0, c.e1, c.length);
  }
}

// A spline toward a point: its plane is parallel to the face, so every
// point goes halfway to the point, and the refit follows the curve.
TEST_F(CprojSwept, ASplineTowardAPointShrinksAboutIt) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const tag_t spline = fixtures::bezier_entity({{10, 10, 100}, {40, 90, 100}, {70, -20, 100}, {90, 60, 100}});
  made.push_back(spline);
  const std::vector<tag_t> out = Run([&](Vorn::OM::Set* set, int* count) {
    CPROJ_to_point_face(spline, block.face("top"), Point({50, 50, 0}), kTol, set, count);
  });
  ASSERT_EQ(out.size(), 1u);
  const Vorn::CurveRecord result(evcrvu(out[0]));
  ASSERT_TRUE(result);
  for (double u : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    SCOPED_TRACE(u);
    double p[3];
    curve_at(spline, u, p);
    const double expected[3] = {50 + 0.5 * (p[0] - 50), 50 + 0.5 * (p[1] - 50), 50};
    double t = 0.0, q[3];
    ASSERT_EQ(EVC_ask_closest_point(result.get(), expected, 1, &t, q), 0);
    EXPECT_LT(std::hypot(std::hypot(q[0] - expected[0], q[1] - expected[1]), q[2] - expected[2]), 2 * kTol);
  }
}

// --- at an angle -----------------------------------------------------------------

struct AngleCase {
  const char* name;
  double angle;       // radians
  Point3d reference;  // the side the tilt leans to
  double y;           // of the projected line on the top (none when negative)
};

const AngleCase kAngleCases[] = {
    {"no tilt", 0.0, {50, 80, 100}, 20.0},
    {"tilt toward +y", std::atan(0.2), {50, 80, 100}, 30.0},
    {"the same tilt, reference on -y", std::atan(0.2), {50, -40, 100}, 10.0},
    {"a negative tilt leans away from the reference", -std::atan(0.2), {50, 80, 100}, 10.0},
    {"a tilt that leaves the face", std::atan(1.0), {50, -40, 100}, -1.0},
};

TEST_F(CprojSwept, AtAnAngleLeansTowardTheReferencePoint) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const double down[3] = {0, 0, -2};  // any length
  for (const AngleCase& c : kAngleCases) {
    SCOPED_TRACE(c.name);
    const tag_t curve = Line({10, 20, 100}, {90, 20, 100});
    const double ref[3] = {c.reference.x, c.reference.y, c.reference.z};
    const std::vector<tag_t> out = Run([&](Vorn::OM::Set* set, int* count) {
      CPROJ_angle_face(curve, block.face("top"), down, &c.angle, ref, kTol, set, count);
    });
    if (c.y < 0.0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    ExpectEnds(out[0], {10, c.y, 50}, {90, c.y, 50}, 80.0);
  }
}

TEST_F(CprojSwept, AtNoAngleALineAlongTheVectorGivesNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const tag_t curve = Line({50, 50, 100}, {50, 50, 120});
  const double down[3] = {0, 0, -1}, ref[3] = {0, 0, 0}, angle = 0.0;
  const std::vector<tag_t> out = Run([&](Vorn::OM::Set* set, int* count) {
    CPROJ_angle_face(curve, block.face("top"), down, &angle, ref, kTol, set, count);
  });
  EXPECT_TRUE(out.empty());
}

TEST_F(CprojSwept, AFaceBehindTheCurveGivesNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const tag_t curve = Line({10, 20, 100}, {90, 20, 100});
  const double up[3] = {0, 0, 1}, ref[3] = {0, 0, 0}, angle = 0.0;
  const std::vector<tag_t> out = Run([&](Vorn::OM::Set* set, int* count) {
    CPROJ_angle_face(curve, block.face("top"), up, &angle, ref, kTol, set, count);
  });
  EXPECT_TRUE(out.empty());
}

// --- the sheet to a line -------------------------------------------------------------

TEST_F(CprojSwept, BoundaryPointsRunNearTheLineAndBeyondTheCurve) {
  const tag_t curve = Line({3, 0, 4}, {3, 5, 4});
  const Vorn::CurveRecord record(evcrvu(curve));
  CPROJ_inner_curve_s inner{{0, 0, 0}, {10, 0, 0}, 0, 0.1, record.get()};
  double p[3];
  ASSERT_EQ(cproj_inner_curve_point(&inner, 0.0, p), 0);
  // In the half-plane through the line and (3, 0, 4): at 0.1 from the line.
  EXPECT_NEAR(p[0], 3.0, 1e-12);
  EXPECT_NEAR(std::hypot(p[1], p[2]), 0.1, 1e-12);
  EXPECT_NEAR(p[2] / 0.1, 1.0, 1e-12);
  inner.side = 1;
  ASSERT_EQ(cproj_inner_curve_point(&inner, 0.0, p), 0);
  EXPECT_NEAR(p[0], 3.0, 1e-12);
  EXPECT_NEAR(p[1], 0.0, 1e-12);
  EXPECT_NEAR(p[2], 8.0, 1e-12);

  // The callback: the last point exactly at the end; end derivatives only.
  double pts[9], ders[6] = {};
  int status = -1;
  double range[2];
  evcrvp(record.get(), range);
  EXPECT_EQ(cproj_inner_curve_points(&inner, range, 3, 1, pts, ders, &status), 0);
  EXPECT_EQ(status, 0);
  double end[3];
  cproj_inner_curve_point(&inner, range[1], end);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pts[6 + k], end[k]);
  // Outer points of a line parallel to the axis move along it.
  const double along = (ders[0] * ders[0] + ders[1] * ders[1] + ders[2] * ders[2]);
  EXPECT_GT(along, 0.0);
  EXPECT_NEAR(ders[3], ders[0], 1e-6);

  // A curve point on the line: no frame.
  const tag_t crossing = Line({5, 0, 0}, {5, 0, 10});
  const Vorn::CurveRecord on_line(evcrvu(crossing));
  CPROJ_inner_curve_s bad{{0, 0, 0}, {10, 0, 0}, 0, 0.1, on_line.get()};
  double range2[2];
  evcrvp(on_line.get(), range2);
  EXPECT_EQ(cproj_inner_curve_point(&bad, range2[0], p), 1800000);
  EXPECT_EQ(cproj_inner_curve_points(&bad, range2, 4, 0, pts, nullptr, &status), 1800000);
  EXPECT_EQ(status, 1800000);
}

TEST_F(CprojSwept, ACurveThroughTheLineFailsWithItsCode) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const tag_t curve = Line({50, 50, 0}, {50, 50, 100});
  const tag_t line = Line({0, 50, 0}, {100, 50, 0});
  const Vorn::TagSetHolder set;
  const std::string before = fixtures::dump_all();
  int count = -1;
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { CPROJ_to_line_face(curve, block.face("top"), line, kTol, set.get(), &count); },
      {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  EXPECT_EQ(code, 1800000);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(OM_sizeof_set(set.get()), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// --- kernel failures --------------------------------------------------------------------

// Every kernel call of each projection failing in turn: nothing is left
// (no sheet, no curve, no list or pool block) and the failure's code (or
// the empty result) comes back; then the projection succeeds.
TEST_F(CprojSwept, KernelFailuresLeaveNothingBehind) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const int top = block.face("top");
  const tag_t curve = Line({10, 20, 100}, {90, 20, 100});
  const tag_t point = Point({50, 50, 0});
  const tag_t line = Line({0, 50, 0}, {100, 50, 0});
  const double down[3] = {0, 0, -1}, ref[3] = {50, 80, 100}, angle = std::atan(0.2);
  // The sheet toward a line raises its own code when a kernel failure
  // stops a boundary curve or the loft.
  const struct {
    std::function<void(Vorn::OM::Set*, int*)> run;
    bool own_code;
  } projections[] = {
      {[&](Vorn::OM::Set* set, int* count) { CPROJ_to_point_face(curve, top, point, kTol, set, count); }, false},
      {[&](Vorn::OM::Set* set, int* count) { CPROJ_to_line_face(curve, top, line, kTol, set, count); }, true},
      {[&](Vorn::OM::Set* set, int* count) { CPROJ_angle_face(curve, top, down, &angle, ref, kTol, set, count); },
       false},
  };
  for (const auto& [projection, own_code] : projections) {
    std::vector<tag_t> out;
    const int failed = fixtures::fail_each_kernel_call([&] {
      const int code = cproj_test::run_for_code(
          [&](Vorn::OM::Set* set, int* count) {
            projection(set, count);
            return 0;
          },
          &out);
      if (code > 1 && !(own_code && code == 1800000)) {
        EXPECT_EQ(code, 820000 + fixtures::kInjectedKernelFailure);
      }
      return code;
    });
    EXPECT_GT(failed, 0);
    ASSERT_EQ(out.size(), 1u);
    made.insert(made.end(), out.begin(), out.end());
  }
}

}  // namespace

namespace {

// An inch part: lengths in and out in inches over a kernel in metres.
TEST_F(CprojSwept, AnInchPartProjectsInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("cproj inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_inches), 0);
  {
    const fixtures::KernelBody block = fixtures::make_block(4, 2, 1, fixtures::kInch);
    const int top = block.face("top");
    const double tol = 0.001;
    const tag_t curve = Line({1, 0.5, 2}, {3, 0.5, 2});
    // Toward a point: the top halfway down.
    const std::vector<tag_t> toward = Run([&](Vorn::OM::Set* set, int* count) {
      CPROJ_to_point_face(curve, top, Point({2, 1, 0}), tol, set, count);
    });
    ASSERT_EQ(toward.size(), 1u);
    ExpectEnds(toward[0], {1.5, 0.75, 1}, {2.5, 0.75, 1}, 1.0);
    // By arc length: the line laid on the top keeps its 2 in.
    CPROJ_data_s d;
    CPROJ_init_data(&d);
    d.proj_entity = Point({2, 1, 2});
    d.proj_vec[2] = -1.0;
    d.xvec[0] = 1.0;
    const std::vector<tag_t> laid = Run([&](Vorn::OM::Set* set, int* count) {
      EXPECT_EQ(CPROJ_arclength(curve, static_cast<tag_t>(top), &d, &tol, set, count), 0);
    });
    ASSERT_EQ(laid.size(), 1u);
    ExpectEnds(laid[0], {1, 0.5, 1}, {3, 0.5, 1}, 2.0);
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    made.clear();
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_units_millimetres), 0);
}

}  // namespace
