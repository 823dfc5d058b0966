// Points projected onto planes, faces and bodies, and curves projected onto
// planes by every projection type: the closed-form images of lines, splines
// along a vector and toward a point, the segment of a planar spline, the
// pieces of a spline with collapsed spans, and what makes nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "cproj_test_support.h"
#include "curves/projected/cproj_plane.h"
#include "curves/projected/cproj_project.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"

namespace {

using cproj_test::Outputs;

const double kZ0[6] = {0, 0, 0, 0, 0, 1};

class CprojPlane : public cproj_test::BlockAndCylinder {
 protected:
  tag_t Point(std::initializer_list<double> p) {
    std::vector<double> v(p);
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(v.data(), &t), 0);
    return t;
  }
  // Cubic spline entity of the poles on a clamped uniform knot vector.
  static tag_t Spline(const std::vector<std::vector<double>>& poles) {
    const int n = static_cast<int>(poles.size()), k = 4;
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + k)));
    auto* h = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
    for (int i = 0; i < n + k; ++i) knots[i] = i < k ? 0.0 : (i >= n ? n - k + 1.0 : i - k + 1.0);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 3; ++c) h[4 * i + c] = poles[i][c];
      h[4 * i + 3] = 1.0;
    }
    BCURVE_DATA* data = BCEV_from_nurb(k, n, knots, h);
    EXPECT_NE(data, nullptr);
    const tag_t t = data ? k09evb(data) : 0;
    ev0952(data);
    return t;
  }
  static std::vector<double> Coordinates(tag_t point) {
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, p), 0);
    return {p[0], p[1], p[2]};
  }
};

TEST_F(CprojPlane, PointsOntoAPlaneByEveryType) {
  const tag_t p = Point({10, 20, 30});
  const tag_t toward = Point({20, 20, 60});
  const tag_t line = Line({0, 0, 60}, {0, 1, 60});  // along y at x = 0, z = 60
  const double slant[3] = {1, 0, -1}, up_slant[3] = {1, 0, 1};
  struct Case {
    const char* what;
    int type;
    const double* vector;
    int multiplicity;
    int count;
    std::vector<double> at;
  } cases[] = {
      {"normal", CPROJ_along_face_normals, nullptr, 1, 1, {10, 20, 0}},
      {"hidden normal", CPROJ_hidden_normal, nullptr, 1, 1, {10, 20, 0}},
      {"vector ahead", CPROJ_along_vector, slant, 1, 1, {40, 20, 0}},
      {"vector: the plane behind", CPROJ_along_vector, up_slant, 1, 0, {}},
      {"vector both ways", CPROJ_along_vector, up_slant, 2, 1, {-20, 20, 0}},
      {"toward a point", CPROJ_toward_point, nullptr, 1, 1, {0, 20, 0}},
      {"toward a line", CPROJ_toward_line, nullptr, 1, 1, {20, 20, 0}},
      {"at an angle: no point method", CPROJ_angle_to_vector, slant, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, c.vector, c.multiplicity);
    data.proj_entity = c.type == CPROJ_toward_point ? toward : line;
    Outputs out;
    int count = -1;
    CPROJ_create_points_plane(p, kZ0, &data, out.set(), &count);
    ASSERT_EQ(count, c.count);
    ASSERT_EQ(out.count(), c.count);
    if (c.count) {
      const std::vector<double> got = Coordinates(out.tags()[0]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.at[k], 1e-9);
    }
  }
  // A point in the plane stays where it is, whatever the direction.
  const tag_t in_plane = Point({5, 6, 0});
  CPROJ_data_s data = cproj_test::record(CPROJ_along_vector, slant);
  Outputs out;
  int count = 0;
  CPROJ_create_points_plane(in_plane, kZ0, &data, out.set(), &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Coordinates(out.tags()[0]), (std::vector<double>{5, 6, 0}));
}

TEST_F(CprojPlane, PointsOntoFacesAndBodies) {
  const double down[3] = {0, 0, -1}, up[3] = {0, 0, 1}, toward_axis[3] = {-1, 0, 0};
  const tag_t over = Point({50, 30, 100}), beside = Point({150, 30, 40}), off = Point({150, 30, 100});
  const tag_t below = Point({50, 30, -100});
  const tag_t by_cylinder = Point({330, 0, 20});
  struct Case {
    const char* what;
    tag_t point;
    int target;  // kernel face, or body when is_body
    bool is_body;
    int type;
    const double* vector;
    int multiplicity;
    std::vector<double> at;  // the images, three a point
  } cases[] = {
      {"normal onto the top", over, block.face("top"), false, CPROJ_along_face_normals, nullptr, 1, {50, 30, 40}},
      {"normal: the foot on the edge, off the normal", off, block.face("top"), false, CPROJ_along_face_normals,
       nullptr, 1, {}},
      {"normal: beside the face in its plane", beside, block.face("top"), false, CPROJ_along_face_normals, nullptr,
       1, {}},
      {"vector down", over, block.face("top"), false, CPROJ_along_vector, down, 1, {50, 30, 40}},
      {"vector up: behind", over, block.face("top"), false, CPROJ_along_vector, up, 1, {}},
      {"vector up both ways", over, block.face("top"), false, CPROJ_along_vector, up, 2, {50, 30, 40}},
      {"toward a point below", over, block.face("top"), false, CPROJ_toward_point, nullptr, 1, {50, 30, 40}},
      {"vector down through the block", over, block.body, true, CPROJ_along_vector, down, 1,
       {50, 30, 40, 50, 30, 0}},
      {"normal onto the block: the top and the bottom", over, block.body, true, CPROJ_along_face_normals, nullptr,
       1, {50, 30, 40, 50, 30, 0}},
      {"across the cylinder", by_cylinder, cylinder.body, true, CPROJ_along_vector, toward_axis, 1,
       {310, 0, 20, 290, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, c.vector, c.multiplicity);
    data.proj_entity = below;
    Outputs out;
    int count = -1;
    ASSERT_EQ(Vorn::Error::firewall(__FILE__, __LINE__, [&] {
                if (c.is_body)
                  CPROJ_create_points_body(c.point, static_cast<tag_t>(c.target), &data, out.set(), &count);
                else
                  CPROJ_create_points_face(c.point, c.target, &data, out.set(), &count);
              }),
              0);
    const int want = static_cast<int>(c.at.size() / 3);
    ASSERT_EQ(count, want);
    // Body faces come in the body's face order: compare as a set.
    std::vector<std::vector<double>> got, expected;
    for (tag_t t : out.tags()) got.push_back(Coordinates(t));
    for (int i = 0; i < want; ++i) expected.push_back({c.at[3 * i], c.at[3 * i + 1], c.at[3 * i + 2]});
    for (const std::vector<double>& e : expected) {
      bool found = false;
      for (const std::vector<double>& g : got)
        found = found || (std::fabs(g[0] - e[0]) < 1e-7 && std::fabs(g[1] - e[1]) < 1e-7 && std::fabs(g[2] - e[2]) < 1e-7);
      EXPECT_TRUE(found) << e[0] << ", " << e[1] << ", " << e[2];
    }
  }
  // The coordinates service appends three doubles a hit.
  double* coords = nullptr;
  int n = 0;
  const double p[3] = {50, 30, 100};
  CPROJ_point_data_vector_face(p, block.face("top"), up, 2, &coords, &n);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(coords[2], 40, 1e-9);
  SM_free(coords);
}

TEST_F(CprojPlane, CurvesOntoAPlaneByEveryType) {
  const double length = std::hypot(80.0, 40.0);
  const tag_t over = Line({10, 10, 50}, {90, 50, 50});
  const tag_t along_y = Line({10, 10, 30}, {10, 50, 30});
  const tag_t along_x = Line({0, 0, 50}, {100, 0, 50});
  const tag_t apex = Point({50, 30, -50}), high_apex = Point({50, 30, 100});
  const tag_t axis = Line({0, 0, 60}, {0, 1, 60});
  const double slant[3] = {1, 0, -1}, down[3] = {0, 0, -1}, sideways[3] = {1, 0, 0};
  const double quarter = std::numbers::pi / 4;
  struct Case {
    const char* what;
    tag_t curve;
    int type;
    const double* vector;
    double angle;
    std::vector<double> ref;
    int count;
    std::vector<double> start, end;  // ordered by x, then y
    double length;
  } cases[] = {
      {"normal", over, CPROJ_along_face_normals, nullptr, 0, {0, 0, 0}, 1, {10, 10, 0}, {90, 50, 0}, length},
      {"vector", over, CPROJ_along_vector, slant, 0, {0, 0, 0}, 1, {60, 10, 0}, {140, 50, 0}, length},
      {"toward a point: halfway", over, CPROJ_toward_point, nullptr, 0, {0, 0, 0}, 1, {30, 20, 0}, {70, 40, 0},
       length / 2},
      {"toward a point beyond the plane's far side: nothing", over, CPROJ_toward_point, nullptr, 0, {0, 0, 0}, 0,
       {}, {}, 0},
      {"toward a line", along_y, CPROJ_toward_line, nullptr, 0, {0, 0, 0}, 1, {20, 10, 0}, {20, 50, 0}, 40},
      {"at 45 degrees toward +y", along_x, CPROJ_angle_to_vector, down, quarter, {0, 100, 50}, 1, {0, 50, 0},
       {100, 50, 0}, 100},
      {"at 45 degrees toward -y", along_x, CPROJ_angle_to_vector, down, quarter, {0, -100, 50}, 1, {0, -50, 0},
       {100, -50, 0}, 100},
      {"a vector along the plane: nothing, not even at angle 0", over, CPROJ_along_vector, sideways, 0.4,
       {0, 0, 0}, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, c.vector);
    data.proj_entity = c.type != CPROJ_toward_point ? axis : c.count ? apex : high_apex;
    data.angle = c.angle;
    for (int k = 0; k < 3; ++k) data.ref_point[k] = c.ref[k];
    Outputs out;
    int count = -1;
    tag_t curve = c.curve;
    CPROJ_create_curves_plane(&curve, kZ0, &data.distance_tolerance, &data, out.set(), &count);
    ASSERT_EQ(count, c.count);
    ASSERT_EQ(out.count(), c.count);
    if (c.count == 0) {
      EXPECT_EQ(data.angle, 0.0) << "the fall-back ran at angle 0";
      continue;
    }
    const cproj_test::CurveFacts f = out.facts()[0];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(f.start[k], c.start[k], 1e-6);
      EXPECT_NEAR(f.end[k], c.end[k], 1e-6);
    }
    EXPECT_NEAR(f.length, c.length, 1e-4);
  }
}

// Toward a point, toward a line and at an angle the curve is cut by the
// plane from a temporary sheet that holds its rays: every kernel call
// failing in turn leaves no sheet, curve or list behind, and the cut comes
// once the calls succeed.
TEST_F(CprojPlane, SweptCutsWithTheirKernelCallsFailing) {
  const tag_t over = Line({10, 10, 50}, {90, 50, 50});
  const tag_t along_y = Line({10, 10, 30}, {10, 50, 30});
  const tag_t along_x = Line({0, 0, 50}, {100, 0, 50});
  const tag_t apex = Point({50, 30, -50});
  const tag_t axis = Line({0, 0, 60}, {0, 1, 60});
  const double down[3] = {0, 0, -1}, ref[3] = {0, 100, 50}, quarter = std::numbers::pi / 4;
  const struct {
    const char* what;
    std::function<void(Vorn::OM::Set*, int*)> run;
    double length;
  } cases[] = {
      {"toward a point", [&](Vorn::OM::Set* set, int* count) { CPROJ_to_point_plane(over, kZ0, apex, 0.01, set, count); },
       std::hypot(80.0, 40.0) / 2},
      {"toward a line",
       [&](Vorn::OM::Set* set, int* count) { CPROJ_to_line_plane(along_y, kZ0, axis, 0.01, set, count); }, 40},
      {"at an angle",
       [&](Vorn::OM::Set* set, int* count) {
         CPROJ_angle_plane(along_x, kZ0, down, &quarter, ref, 0.01, set, count);
       },
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> out;
    const int failed = fixtures::fail_each_kernel_call([&] {
      return cproj_test::run_for_code(
          [&](Vorn::OM::Set* set, int* count) {
            c.run(set, count);
            return 0;
          },
          &out);
    });
    EXPECT_GT(failed, 0) << "the cut goes through the kernel";
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(fixtures::curve_length(out[0]), c.length, 1e-3);
    UPDATE_log_entity_to_delete(out[0]);
  }
}

// At an angle a curve is cut from the sheet ruled between two copies swept
// at the angle: a half circle of radius 20 at height 50, tilted by
// atan(0.2) toward its centre (the reference point), lands on z = 0 as the
// half circle of radius 20 - 50 * 0.2 = 10; leaning away (the reference
// point beyond the arc's start) it lands at radius 30, within the
// tolerance.
TEST_F(CprojPlane, AtAnAngleTheSweptSheetIsCutByThePlane) {
  const double centre[3] = {0, 0, 50}, down[3] = {0, 0, -1};
  const tag_t arc = fixtures::arc_entity(part, centre, 20.0, 0.0, std::numbers::pi);
  const double tilt = std::atan(0.2);
  struct Case {
    const char* what;
    double ref[3];
    double radius;
  } cases[] = {{"toward the centre", {0, 0, 50}, 10.0}, {"away from it", {100, 0, 50}, 30.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(CPROJ_angle_to_vector, down);
    data.angle = tilt;
    for (int k = 0; k < 3; ++k) data.ref_point[k] = c.ref[k];
    Outputs out;
    int count = -1;
    tag_t curve = arc;
    CPROJ_create_curves_plane(&curve, kZ0, &data.distance_tolerance, &data, out.set(), &count);
    ASSERT_GE(count, 1);
    for (tag_t t : out.tags()) {
      for (int k = 0; k <= 40; ++k) {
        double p[3];
        fixtures::curve_at(t, k / 40.0, p);
        EXPECT_NEAR(p[2], 0.0, 1e-6);
        EXPECT_NEAR(std::hypot(p[0], p[1]), c.radius, data.distance_tolerance);
        EXPECT_GT(p[1], -1e-3);
      }
    }
    double length = 0.0;
    for (const cproj_test::CurveFacts& f : out.facts()) length += f.length;
    EXPECT_NEAR(length, std::numbers::pi * c.radius, 1e-2);
  }
  // At a right angle the rays never reach the plane: nothing is made.
  CPROJ_data_s flat = cproj_test::record(CPROJ_angle_to_vector, down);
  flat.angle = std::numbers::pi / 2;
  Outputs none;
  int count = -1;
  tag_t curve = arc;
  CPROJ_create_curves_plane(&curve, kZ0, &flat.distance_tolerance, &flat, none.set(), &count);
  EXPECT_EQ(count, 0);
}

TEST_F(CprojPlane, SplinesByTheirControlPoints) {
  const double down[3] = {0, 0, -1};
  // A space spline along a vector: its ends dropped straight down.
  const tag_t space = Spline({{0, 0, 10}, {10, 20, 30}, {30, -10, 20}, {40, 5, 50}});
  // A planar spline in y = 10 that holds the direction: a segment.
  const tag_t planar = Spline({{0, 10, 0}, {10, 10, 20}, {20, 10, 0}, {30, 10, 40}});
  // Four control points in a row above one another collapse one span.
  const tag_t folded =
      Spline({{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {20, 0, 10}, {20, 0, 20}, {20, 0, 30}, {30, 5, 30}, {40, 0, 30}});
  const double plane[6] = {0, 0, -1, 0, 0, 1};
  struct Case {
    const char* what;
    tag_t curve;
    int type;
    int count;
  } cases[] = {
      {"space spline along the vector", space, CPROJ_along_vector, 1},
      {"space spline toward a point", space, CPROJ_toward_point, 1},
      {"planar spline: a segment", planar, CPROJ_along_vector, 1},
      {"collapsed span: two pieces", folded, CPROJ_along_vector, 2},
  };
  const tag_t apex = Point({20, 0, -100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPROJ_data_s data = cproj_test::record(c.type, down);
    data.proj_entity = apex;
    Outputs out;
    int count = -1;
    tag_t curve = c.curve;
    CPROJ_create_curves_plane(&curve, plane, nullptr, &data, out.set(), &count);
    ASSERT_EQ(count, c.count);
    for (tag_t t : out.tags()) {
      const cproj_test::CurveFacts f = [&] {
        OZ_CURVE_struct_s* r = evcrvu(t);
        double lim[2];
        cproj_test::CurveFacts g{};
        evcrvp(r, lim);
        evcrve(r, 0, lim[0], g.start);
        evcrve(r, 0, lim[1], g.end);
        evcrvf(r);
        return g;
      }();
      EXPECT_NEAR(f.start[2], -1, 1e-9);
      EXPECT_NEAR(f.end[2], -1, 1e-9);
    }
    if (c.curve == space && c.type == CPROJ_along_vector) {
      const cproj_test::CurveFacts f = out.facts()[0];
      EXPECT_NEAR(f.start[0], 0, 1e-9);
      EXPECT_NEAR(f.start[1], 0, 1e-9);
      EXPECT_NEAR(f.end[0], 40, 1e-9);
      EXPECT_NEAR(f.end[1], 5, 1e-9);
    }
    if (c.curve == space && c.type == CPROJ_toward_point) {
      // Cut from the cone to (20, 0, -100): the start (0, 0, 10) lands a
      // tenth of the way, at (2, 0, -1), the end (40, 5, 50) at 51 / 150 of
      // it, (33.2, 3.3, -1); every point on the ray through its source.
      const cproj_test::CurveFacts f = out.facts()[0];
      const double tol = data.distance_tolerance;
      const bool forward = f.start[0] < f.end[0];
      const double* first = forward ? f.start : f.end;
      const double* last = forward ? f.end : f.start;
      EXPECT_NEAR(first[0], 2.0, tol);
      EXPECT_NEAR(first[1], 0.0, tol);
      EXPECT_NEAR(last[0], 33.2, tol);
      EXPECT_NEAR(last[1], 3.3, tol);
    }
    if (c.curve == planar) {
      EXPECT_EQ(RM_ask_entity_type(out.tags()[0]), RM_type_line);
      EXPECT_NEAR(out.facts()[0].length, 30, 1e-6);
    }
  }
  // The spline entities go with the part's deletions.
  for (tag_t t : {space, planar, folded}) UPDATE_log_entity_to_delete(t);
}

}  // namespace

// The parameter range at which the tilted lines from the box corners of a
// curve reach a plane, and the refusals.
TEST_F(CprojPlane, AngleExtentOfTheBoxCorners) {
  const tag_t rising = cproj_test::LoggedLine(part, {0, 0, 10}, {10, 0, 12});
  const double down[3] = {0, 0, -1}, ref[3] = {5, 0, 10}, origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const double quarter = std::numbers::pi / 4;
  double range[2] = {7, 7};
  int ok = -1;
  cproj_angvec_params_pln(rising, down, quarter, ref, origin, up, range, &ok);
  EXPECT_EQ(ok, 1);
  // One vector further down reaches one unit lower: the corners at heights
  // 10 and 12 meet z = 0 at 10 and 12.
  EXPECT_NEAR(range[0], 10.0, 1e-12);
  EXPECT_NEAR(range[1], 12.0, 1e-12);

  const double zero[3] = {0, 0, 0}, steep[3] = {1, 0, -1};
  const struct {
    const char* what;
    const double* vector;
    double angle;
    const double* normal;
  } refused[] = {{"a right angle", down, std::numbers::pi / 2, up},
                 {"no vector", zero, quarter, up},
                 {"a tilted line along the plane", down, quarter, steep}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    range[0] = range[1] = 7;
    ok = -1;
    cproj_angvec_params_pln(rising, r.vector, r.angle, ref, origin, r.normal, range, &ok);
    EXPECT_EQ(ok, 0);
    if (r.angle > 1.5) {
      EXPECT_EQ(range[0], 7.0) << "returns before the range is touched";
    }
  }
}
