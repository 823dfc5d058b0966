// Equal arc-length projection onto a plane face and a cylinder: lines keep
// their lengths, the pierce point and its misses, the piecewise mapping of
// the older versions and every kernel call failing in turn.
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
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"

namespace {





// The tolerance given to the projection. The checks on ends and lengths allow five times as much,
// 0.05.
constexpr double kArcTol = 0.01;

struct P3 {
  double x, y, z;
};

class CprojArclength : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    // Everything gathered in made is logged for deletion before the base tear-down runs.
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(P3 a, P3 b) {
    const double p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
    const tag_t t = fixtures::line_entity(part, p, q);
    made.push_back(t);
    return t;
  }
  // Settings toward the point along the vector with the x direction.
  CPROJ_data_s Data(P3 point, P3 vector, P3 x, int version = CPROJ_latest_version()) {
    CPROJ_data_s d;
    CPROJ_init_data(&d);
    const double p[3] = {point.x, point.y, point.z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    made.push_back(t);
    // The settings hold the point only by its tag, so the point stays in the part until tear-down,
    // after any projection that uses it.
    d.proj_entity = t;
    d.proj_vec[0] = vector.x;
    d.proj_vec[1] = vector.y;
    d.proj_vec[2] = vector.z;
    d.xvec[0] = x.x;
    d.xvec[1] = x.y;
    d.xvec[2] = x.z;
    d.algorithm_version = version;
    return d;
  }
  // Projects one curve onto one face and answers the projection's code. The settings go in by
  // reference because the call may change them, and a caller can then look at xvec afterwards.
  int Run(tag_t curve, int face, CPROJ_data_s& d, std::vector<tag_t>* out) {
    const Vorn::TagSetHolder set;
    // Starting from -1 makes the comparison with n fail when the call leaves the count unset, even
    // if the set is empty. It holds for refused projections too, which have to report 0.
    int count = -1;
    const double tol = kArcTol;
    const int code = CPROJ_arclength(curve, static_cast<tag_t>(face), &d, &tol, set.get(), &count);
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(set.get(), &n, tags.out());
    out->assign(tags.get(), tags.get() + n);
    EXPECT_EQ(count, n);
    made.insert(made.end(), out->begin(), out->end());
    return code;
  }
  std::vector<tag_t> made;
};

// Accepts a curve that runs either way between a and b. A start within 0.05 of a in each
// coordinate is at most about 0.087 away, below the 0.1 used to pick the direction, so a start
// good enough to pass is matched with a. The two ends must lie well over 0.1 apart.
void ExpectArcEnds(tag_t curve, P3 a, P3 b, double length) {
  double s[3], e[3];
  fixtures::curve_at(curve, 0.0, s);
  fixtures::curve_at(curve, 1.0, e);
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  const bool forward = std::hypot(std::hypot(s[0] - pa[0], s[1] - pa[1]), s[2] - pa[2]) < 0.1;
  const double* first = forward ? pa : pb;
  const double* last = forward ? pb : pa;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[k], first[k], 5 * kArcTol) << "start " << k;
    EXPECT_NEAR(e[k], last[k], 5 * kArcTol) << "end " << k;
  }
  EXPECT_NEAR(fixtures::curve_length(curve), length, 5 * kArcTol);
}

// The ends of a 10 mm line wrapped about a radius of 20: each half of 5 turns through 5 / 20 =
// 0.25 radians, giving x = 4.948 and y = 19.378. Dropping the line straight down would leave x at
// 5 and an arc of about 10.11.
const double kS = 20.0 * std::sin(0.25), kC = 20.0 * std::cos(0.25);

struct ArcCase {
  const char* name;
  bool cylinder;  // else the block's top face
  P3 c0, c1;      // the input line
  P3 point, vector, x;
  P3 e0, e1;  // the result's ends
  double length;
};

// The second case repeats the first with x direction {1, 0, 5}. Taking out its part along {0, 0,
// -1} leaves {1, 0, 0}, so the expected ends are the same.
const ArcCase kArcCases[] = {
    {"a line on the plane", false, {30, 40, 100}, {70, 40, 100}, {50, 50, 100}, {0, 0, -1}, {1, 0, 0}, {30, 40, 50},
     {70, 40, 50}, 40.0},
    {"an x direction not across the vector is made so", false, {30, 40, 100}, {70, 40, 100}, {50, 50, 100},
     {0, 0, -1}, {1, 0, 5}, {30, 40, 50}, {70, 40, 50}, 40.0},
    {"across the axis: an arc of the same length", true, {-5, 50, 30}, {5, 50, 30}, {0, 50, 30}, {0, -1, 0},
     {1, 0, 0}, {-kS, kC, 30}, {kS, kC, 30}, 10.0},
    {"along the axis: a line", true, {0, 50, 20}, {0, 50, 40}, {0, 50, 30}, {0, -1, 0}, {1, 0, 0}, {0, 20, 20},
     {0, 20, 40}, 20.0},
};

TEST_F(CprojArclength, LinesKeepTheirLengths) {
  for (const ArcCase& c : kArcCases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody body = c.cylinder ? fixtures::make_cylinder(20, 60) : fixtures::make_block(100, 100, 50);
    const int face = body.face(c.cylinder ? "side" : "top");
    CPROJ_data_s d = Data(c.point, c.vector, c.x);
    std::vector<tag_t> out;
    EXPECT_EQ(Run(Line(c.c0, c.c1), face, d, &out), 0);
    ASSERT_EQ(out.size(), 1u);
    ExpectArcEnds(out[0], c.e0, c.e1, c.length);
    // The x direction is kept across the vector.
    const double dot = d.xvec[0] * d.proj_vec[0] + d.xvec[1] * d.proj_vec[1] + d.xvec[2] * d.proj_vec[2];
    // The second case goes in with a product of -5, so zero here shows that the call wrote the
    // corrected direction back into d.
    EXPECT_NEAR(dot, 0.0, 1e-12);
  }
}

TEST_F(CprojArclength, NoPiercePointIs670615) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  // The line through the point along the vector passes beside the block.
  CPROJ_data_s d = Data({150, 50, 100}, {0, 0, -1}, {1, 0, 0});
  std::vector<tag_t> out;
  // The pierce point is looked for at x = 150, while the top face ends at x = 100.
  EXPECT_EQ(Run(Line({130, 40, 100}, {170, 40, 100}), block.face("top"), d, &out), 670615);
  EXPECT_TRUE(out.empty());
}

// From y = 50 the line meets the side at y = 20 and y = -20, 30 and 70 away. The nearer one is
// expected whichever way the vector points.
TEST_F(CprojArclength, ThePiercePointIsTheNearestOnTheWholeLine) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 60);
  const int side = cylinder.face("side");
  struct {
    P3 point, vector;
    double y;
  } cases[] = {
      {{0, 50, 30}, {0, -1, 0}, 20.0},   // toward the face: the near side
      {{0, 50, 30}, {0, 1, 0}, 20.0},    // away from it: the line runs both ways
      {{0, -50, 30}, {0, -1, 0}, -20.0}, // from the other side
  };
  for (const auto& c : cases) {
    const double p[3] = {c.point.x, c.point.y, c.point.z}, v[3] = {c.vector.x, c.vector.y, c.vector.z};
    double pierce[3], uv[2];
    int status = -1;
    CPROJ_arclength_point(side, p, v, pierce, uv, &status);
    // pierce has no initial value, so its coordinates are read only once the status is 0.
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(pierce[0], 0.0, 1e-6);
    EXPECT_NEAR(pierce[1], c.y, 1e-6);
    EXPECT_NEAR(pierce[2], 30.0, 1e-6);
  }
  // At y = 50 and z = 100 a line along x clears the cylinder, which has radius 20 and height 60,
  // in both directions.
  const double p[3] = {0, 50, 100}, v[3] = {1, 0, 0};
  double pierce[3], uv[2];
  int status = -1;
  CPROJ_arclength_point(side, p, v, pierce, uv, &status);
  EXPECT_EQ(status, 670615);
}

// Versions 75 to 79 map the part of the curve over the face's extent; from 80
// on the curve is mapped whole.
TEST_F(CprojArclength, OlderVersionsMapThePiecesOverTheFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const int top = block.face("top");
  {
    CPROJ_data_s d = Data({50, 50, 100}, {0, 0, -1}, {1, 0, 0}, 77);
    std::vector<tag_t> out;
    EXPECT_EQ(Run(Line({-20, 40, 100}, {70, 40, 100}), top, d, &out), 0);
    ASSERT_EQ(out.size(), 1u);
    // The input is 90 long from x = -20, and the face begins at x = 0. The first 20 are dropped
    // and 70 remain.
    ExpectArcEnds(out[0], {0, 40, 50}, {70, 40, 50}, 70.0);
  }
  {
    CPROJ_data_s d = Data({50, 50, 100}, {0, 0, -1}, {1, 0, 0}, 80);
    std::vector<tag_t> inside;
    // This input lies wholly over the face, so its full length of 50 is expected.
    EXPECT_EQ(Run(Line({20, 40, 100}, {70, 40, 100}), top, d, &inside), 0);
    ASSERT_EQ(inside.size(), 1u);
    ExpectArcEnds(inside[0], {20, 40, 50}, {70, 40, 50}, 50.0);
  }
}

TEST_F(CprojArclength, KernelFailuresLeaveNothingBehind) {
  const fixtures::KernelBody block = fixtures::make_block(100, 100, 50);
  const int top = block.face("top");
  const tag_t curve = Line({30, 40, 100}, {70, 40, 100});
  CPROJ_data_s base = Data({50, 50, 100}, {0, 0, -1}, {1, 0, 0});
  std::vector<tag_t> out;
  const int failed = fixtures::fail_each_kernel_call([&] {
    // Each run starts from a fresh copy, because the projection may rewrite xvec in the settings
    // it is given.
    CPROJ_data_s d = base;
    const double tol = kArcTol;
    const int code = cproj_test::run_for_code(
        [&](Vorn::OM::Set* set, int* count) {
          return CPROJ_arclength(curve, static_cast<tag_t>(top), &d, &tol, set, count);
        },
        &out);
    // A kernel failure while piercing is the missing pierce point.
    if (code > 1) {
      EXPECT_EQ(code, 670615);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
  // run_for_code fills out only when it answers 0, so the curve found here comes from a run that
  // succeeded.
  ASSERT_EQ(out.size(), 1u);
  // These curves did not pass through Run, so they are added to made by hand to be deleted at
  // tear-down.
  made.insert(made.end(), out.begin(), out.end());
}

}  // namespace
