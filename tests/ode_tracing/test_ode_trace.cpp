// Traces on planes, cylinders and B-spline faces: the surface-line entry,
// closure, start outside, criteria, the point limit, kernel faults and bad
// input.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "ledger/undo.h"
#include "fixtures/curve_sample_fixtures.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;

namespace {

// Checks the trajectory solver at two levels. Through trace() a test works in millimetres: a face,
// a start point and a direction go in, a curve tag comes out, and points_of() samples that curve
// for the geometric checks. The lower level works in metres: face_record() describes the face, the
// start and direction data are set by hand or by the prepare call, and only then does the solver
// run, giving a curve sample and a status. That status tells a normal end from closure, a start
// outside or the point limit, which the upper level does not report here.
const double kTols[3] = {0.01, 0.5, 1e-10};

double dist(const Point3& a, const Point3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
int slot_count(const curvsamp_s* s) { return s->last - s->first + 1; }

// Points of a curve entity at equal parameter steps, part units.
std::vector<Point3> points_of(tag_t curve, int n = 41) {
  std::vector<Point3> out;
  OZ_CURVE_struct_s* c = evcrvu(curve);
  // An empty list is the only sign of failure, so front() and back() may be read just when it is
  // not empty.
  if (!c) return out;
  double lim[2];
  evcrvp(c, lim);
  for (int i = 0; i < n; ++i) {
    double e[3];
    // Dividing by n - 1 puts the first and last samples on the two limits, as the end point checks
    // need, so n must be at least 2. With n = 41, sample 20 lies at the middle parameter.
    evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / (n - 1), e);
    out.push_back({e[0], e[1], e[2]});
  }
  evcrvf(c);
  return out;
}

// The problem record of a face trajectory in kernel units, its domain the
// face's box rectangle.
void face_record(tag_t face, int type, Vorn::Math::Point2 rect[5], OPTCRV_ode_defining_data_s* r) {
  // The defaults go in first, since they would overwrite the fields set below. A failed ASSERT
  // returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  OPTCRV_init_ode_defining_data(r);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(static_cast<int>(face), &surf), 0);
  ASSERT_EQ(OPTCRV_create_rectangle_for_box_domain_of_face(face, rect), 0);
  r->trajectory_type = type;
  r->domain = 2;
  r->face = face;
  r->surface = static_cast<tag_t>(surf);
  r->n_domain_pts = 5;
  // The record points at the caller's array and holds no copy: rect has to outlive r, which is why
  // the fixture below keeps both as members.
  r->domain_pts = rect;
  // In metres: 1e-5 is 0.01 mm, the same distance tolerance that kTols gives in millimetres.
  r->dist_tol = 1e-5;
  r->sing_tol = 1e-10;
  r->abs_tol = 1e-5;
  r->rel_tol = 1e-8;
}

// Owns a traced curve and frees it on scope exit, also after a failed ASSERT. The destructor runs
// with tag 0 too when no curve was made. Do not copy it: both copies would free the same tag.
struct Line {
  tag_t tag = 0;
  ~Line() { EVM_free_wb_curve(&tag); }
};

// Returns the entry's own code, 0 for success and 1 for failure in these tests. The start is given
// as a point in space; the uv pair is a fixed zero.
int trace(int type, tag_t face, const double start[3], const double dir[3], tag_t* curve, int flag = 3,
          const double* highlight = nullptr) {
  const double uv[2] = {0, 0};
  return OPTCRV_ode_trajectory_on_surface_2(kTols, type, face, highlight, 2.0, flag, start, dir, uv, curve);
}

}  // namespace

class OdeTrace : public fixtures::MillimetrePart {};

// The start is the middle of the face, yet the curve must reach both x = 0 and x = 100, so one
// call traces both ways from the start.
TEST_F(OdeTrace, GeodesicAcrossAPlaneIsTheStraightChord) {
  const auto block = fixtures::make_block(100, 60, 40);
  const double start[3] = {50, 30, 40}, dir[3] = {1, 0, 0};
  Line line;
  ASSERT_EQ(trace(1000, block.face("top"), start, dir, &line.tag), 0);
  ASSERT_NE(line.tag, 0u);
  const auto pts = points_of(line.tag);
  ASSERT_FALSE(pts.empty());
  for (const Point3& p : pts) {
    EXPECT_NEAR(p.y, 30.0, 0.02);
    EXPECT_NEAR(p.z, 40.0, 0.02);
  }
  // Sorting the two ends keeps the test independent of the sense in which the curve runs.
  const double lo = std::min(pts.front().x, pts.back().x), hi = std::max(pts.front().x, pts.back().x);
  EXPECT_NEAR(lo, 0.0, 0.05);
  EXPECT_NEAR(hi, 100.0, 0.05);
}

TEST_F(OdeTrace, PrincipalLinesOfACylinder) {
  const auto cyl = fixtures::make_cylinder(10, 30);
  const double start[3] = {10, 0, 15}, dir[3] = {0, 1, 0};
  // The maximum-curvature line is the circle through the point, closed.
  Line circle;
  ASSERT_EQ(trace(1002, cyl.face("side"), start, dir, &circle.tag), 0);
  ASSERT_NE(circle.tag, 0u);
  // 73 samples make 72 steps, so sample 36 falls at the middle parameter, opposite the start if
  // the parameter runs evenly.
  const auto c = points_of(circle.tag, 73);
  for (const Point3& p : c) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 0.02);
    EXPECT_NEAR(p.z, 15.0, 0.02);
  }
  EXPECT_LT(dist(c.front(), c.back()), 0.05);
  // Coinciding ends alone would also fit a curve shrunk to a point. A farthest sample at the
  // diameter, 2 * 10 = 20, shows that the curve really goes round.
  double far = 0.0;
  for (const Point3& p : c) far = std::max(far, dist(p, c.front()));
  EXPECT_NEAR(far, 20.0, 0.05);
  // The minimum-curvature line is the ruling from the bottom to the top.
  Line ruling;
  // The direction still points along y, across the ruling: the trajectory type selects the line
  // here, not the direction.
  ASSERT_EQ(trace(1001, cyl.face("side"), start, dir, &ruling.tag), 0);
  const auto r = points_of(ruling.tag);
  ASSERT_FALSE(r.empty());
  for (const Point3& p : r) {
    EXPECT_NEAR(p.x, 10.0, 0.02);
    EXPECT_NEAR(p.y, 0.0, 0.02);
  }
  EXPECT_NEAR(std::min(r.front().z, r.back().z), 0.0, 0.05);
  EXPECT_NEAR(std::max(r.front().z, r.back().z), 30.0, 0.05);
}

// With a fine distance tolerance the steps are far longer than it: the
// circle still closes on its start after one turn.
TEST_F(OdeTrace, FineToleranceCircleClosesAfterOneTurn) {
  const auto cyl = fixtures::make_cylinder(20, 30);
  const double start[3] = {20, 0, 15}, dir[3] = {0, 1, 0}, uv[2] = {0, 0};
  const double tols[3] = {1e-5, 0.5, 1e-6};
  Line circle;
  ASSERT_EQ(OPTCRV_ode_trajectory_on_surface_2(tols, 1002, cyl.face("side"), nullptr, 2.0, 3, start, dir, uv,
                                               &circle.tag),
            0);
  ASSERT_NE(circle.tag, 0u);
  // Chords fall short of the arc, so the count matters. Evenly spaced, 720 chords of half a degree
  // lose about 0.0004 mm of the 125.66 mm circumference, well inside the 0.01 allowed; 72 chords
  // would lose about 0.04 and fail. A second turn would double the length.
  const auto c = points_of(circle.tag, 721);
  double length = 0.0;
  for (size_t i = 1; i < c.size(); ++i) length += dist(c[i - 1], c[i]);
  EXPECT_NEAR(length, 2 * M_PI * 20, 0.01);
  for (const Point3& p : c) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 20.0, 1e-3);
    EXPECT_NEAR(p.z, 15.0, 1e-3);
  }
  EXPECT_LT(dist(c.front(), c.back()), 1e-3);
}

// Steps that reach past the B-surface's parameter box are cut back to the
// face boundary, as on analytic faces: both ends lie on the boundary.
TEST_F(OdeTrace, GeodesicOnABSplineFaceRunsToTheBoundary) {
  const auto sheet = fixtures::make_bspline_sheet(100, 10);
  const double start[3] = {30, 50, 5}, dir[3] = {1, 0.3, 0};
  Line line;
  ASSERT_EQ(trace(1000, sheet.face("surface"), start, dir, &line.tag), 0);
  ASSERT_NE(line.tag, 0u);
  const auto pts = points_of(line.tag);
  // Takes the smallest distance to the four side lines of the 0 to 100 square in x and y; height
  // is left to the distance check below.
  auto on_boundary = [](const Point3& p) {
    return std::min({std::fabs(p.x), std::fabs(p.x - 100), std::fabs(p.y), std::fabs(p.y - 100)}) < 1e-3;
  };
  EXPECT_TRUE(on_boundary(pts.front()));
  EXPECT_TRUE(on_boundary(pts.back()));
  // Every point lies on the sheet.
  for (const Point3& p : pts) {
    // The curve is sampled in millimetres while the kernel measures in metres, hence the factor.
    // The limit of 2e-5 below is therefore 0.02 mm.
    const VX_VECTOR_s v{p.x * 0.001, p.y * 0.001, p.z * 0.001};
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_TOPOL_range_vector(sheet.face("surface"), &v, &options, &result, &range), 0);
    EXPECT_LT(range.distance, 2e-5);
  }
}

// A geodesic on the top face of a block prepared by hand, in kernel units.
class OdePlaneTrace : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // The body and face name come from virtual methods, so a derived fixture reuses this whole
    // setup on another face. The base SetUp has to come first, because the part must exist before
    // the body is made.
    block = make_body();
    face = static_cast<tag_t>(block.face(face_name()));
    ASSERT_NO_FATAL_FAILURE(face_record(face, 1000, rect, &r));
    OPTCRV_init_init_data(&init);
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre of the box whichever
    // way the rectangle runs.
    init.init_uv[0] = 0.5 * (rect[0].x + rect[2].x);
    init.init_uv[1] = 0.5 * (rect[0].y + rect[2].y);
    // Steps are in metres: start at 2.3 mm and stay between 0.01 and 10 mm.
    init.h_init = 0.0023;
    init.h_min = 1e-5;
    init.h_max = 0.01;
    OPTCRV_init_direction_info(&dir);
    dir.orientation = 1;
    dir.ref_dir[0] = 1.0;
  }
  void TearDown() override {
    // The sample goes before the base fixture is torn down; exchange leaves the owner with null,
    // so the pointer is not released twice.
    OPTCRV_curvsamp_free(std::exchange(sample.s, nullptr), 0);
    fixtures::MillimetrePart::TearDown();
  }
  // Traces from the current init and dir members and returns the solver's status. A test may
  // change those members and run again, but each run frees the previous sample, so indices and
  // pointers taken from it must be read anew.
  int run(OPTCRV_stopping_criterion_s crit = {0, 0.0}) {
    OPTCRV_curvsamp_free(std::exchange(sample.s, nullptr), 0);
    const double tols[2] = {1e-5, 0.5};
    const samplmts_s limits{178.0, 1.2e-5, 4e-3};
    int status = 0;
    OPTCRV_ode_trajectory_on_surface(&r, &init, &dir, &crit, tols, &limits, sample.out(), &status);
    return status;
  }
  // Override together with face_name(): the name must belong to a face of the body made here.
  virtual fixtures::KernelBody make_body() const { return fixtures::make_block(100, 60, 40); }
  virtual const char* face_name() const { return "top"; }
  fixtures::KernelBody block;
  tag_t face = 0;
  Vorn::Math::Point2 rect[5];
  OPTCRV_ode_defining_data_s r{};
  OPTCRV_init_data_s init{};
  OPTCRV_direction_info_s dir{};
  SampleOwner sample;
};

TEST_F(OdePlaneTrace, LeavesTheFaceOnItsExactBoundary) {
  EXPECT_EQ(run(), 0);
  ASSERT_NE(sample.s, nullptr);
  const int l = sample->last;
  EXPECT_NEAR(sample->uv[l][0], rect[1].x, 1e-9);
  EXPECT_EQ(sample->side_status[l], 1);
  // This open trace has kind 12; the closed circle in the last test has kind 13.
  EXPECT_EQ(sample->geom->kind, 12);
  // Parameters grow with the points.
  for (int i = 1; i <= l; ++i) EXPECT_GT(sample->parms[i], sample->parms[i - 1]);
  // Backwards from the same start the geodesic ends on the other side.
  OPTCRV_negate_direction_info(&dir);
  EXPECT_EQ(run(), 0);
  EXPECT_NEAR(sample->uv[sample->last][0], rect[0].x, 1e-9);
}

// The same start and direction in the middle of a B-sheet whose box is its
// face: steps past the box are cut back onto its edge, in both directions.
class OdeSheetTrace : public OdePlaneTrace {
 protected:
  fixtures::KernelBody make_body() const override { return fixtures::make_bspline_sheet(100, 10); }
  const char* face_name() const override { return "surface"; }
};

TEST_F(OdeSheetTrace, EndsOnTheBoxEdge) {
  // The order of the two ends is tied to the negation at the bottom of the loop: the first pass
  // runs towards +x and the second back towards -x. Swapping them would compare each run with the
  // wrong edge.
  for (const double end : {std::max(rect[0].x, rect[2].x), std::min(rect[0].x, rect[2].x)}) {
    SCOPED_TRACE(end);
    EXPECT_EQ(run(), 0);
    ASSERT_NE(sample.s, nullptr);
    const int l = sample->last;
    EXPECT_NEAR(sample->uv[l][0], end, 1e-9);
    EXPECT_EQ(sample->side_status[l], 1);
    // The end point is the surface's own point there.
    VX_VECTOR_s p{};
    ASSERT_EQ(VX_SURF_eval(static_cast<int>(r.surface), VX_UV_s{sample->uv[l][0], sample->uv[l][1]}, 0, 0, false, &p), 0);
    // Cutting a step back must move the point as well as its uv. A point left at the uncut step
    // would disagree with the surface evaluated at the cut uv.
    EXPECT_LT(std::hypot(p.x - sample->points[l].x, p.y - sample->points[l].y, p.z - sample->points[l].z), 1e-8);
    OPTCRV_negate_direction_info(&dir);
  }
}

TEST_F(OdePlaneTrace, StartOutsideGivesOnePoint) {
  init.init_uv[0] = rect[1].x + 0.01;
  // The solver does not move such a start: it reports -30 and still hands out a sample holding one
  // point. The surface entry behaves differently and pulls the start onto the boundary, as a later
  // test shows.
  EXPECT_EQ(run(), -30);
  ASSERT_NE(sample.s, nullptr);
  EXPECT_EQ(slot_count(sample.s), 1);
}

TEST_F(OdePlaneTrace, LengthCriterionStopsAfterReachingIt) {
  // Criterion 2 limits the length, here to 0.01 m. It is tested at whole points: the trace ends on
  // the first point at or past the limit, so the length without the last step must still be below
  // it.
  EXPECT_EQ(run({2, 0.01}), 0);
  ASSERT_NE(sample.s, nullptr);
  double length = 0.0, before = 0.0;
  for (int i = 1; i <= sample->last; ++i) {
    before = length;
    length += dist(sample->points[i - 1], sample->points[i]);
  }
  EXPECT_GE(length, 0.01);
  EXPECT_LT(before, 0.01);
  // The edge is 50 mm from the start, so an end well short of it shows that the criterion stopped
  // the trace and not the boundary.
  EXPECT_LT(sample->uv[sample->last][0], rect[1].x - 1e-3);
}

TEST_F(OdePlaneTrace, PointLimitKeepsFourThousandPoints) {
  // Steps above the distance tolerance, so that no joint of the blocks merges points.
  init.init_uv[0] = rect[0].x + 0.01;
  init.h_init = init.h_min = init.h_max = 2e-5;
  EXPECT_EQ(run(), -7);
  ASSERT_NE(sample.s, nullptr);
  EXPECT_EQ(slot_count(sample.s), OPTCRV_ODE_MAX_POINTS);
}

TEST_F(OdeTrace, KernelFaultsFailCleanly) {
  const auto block = fixtures::make_block(100, 60, 40);
  const double start[3] = {50, 30, 40}, dir[3] = {1, 0, 0};
  // A clean run gives the number of calls to fail in turn. Line lives inside the lambda, so its
  // release belongs to the counted run as well.
  const long calls = fixtures::count_kernel_calls([&] {
    Line line;
    ASSERT_EQ(trace(1000, block.face("top"), start, dir, &line.tag), 0);
  });
  ASSERT_GT(calls, 10);
  // Shared by the three lambdas below: the first records the state, the second stores the result,
  // the third compares them.
  int failed = 0, rc = 0, alive = 0, blocks = 0, mark_error = 0;
  UNDO_WB_mark_t mark{};
  fixtures::fail_every_kernel_call(
      calls, 999,
      [&](long) {
        // The mark precedes the work, so the roll-back below removes whatever a faulty run leaves
        // and each round starts from the same state.
        mark = UNDO_WB_set_mark(UNDO_WB_visible, "fault", &mark_error);
        alive = VXP_entity_count();
        blocks = SM_ask_block_count();
      },
      [&] {
        // Line ends with this lambda, so a successful curve is already released when the counts
        // are compared.
        Line line;
        rc = trace(1000, block.face("top"), start, dir, &line.tag);
        if (rc == 1) {
          EXPECT_EQ(line.tag, 0u);
        }
      },
      [&](long) {
        ASSERT_EQ(mark_error, 0);
        EXPECT_TRUE(rc == 0 || rc == 1);
        // No pool block stays behind, whatever the result; a failure leaves
        // no entity either. A refused deletion of a temporary that the trace
        // absorbs is left to the roll-back.
        EXPECT_EQ(SM_ask_block_count(), blocks);
        // Checked before the roll-back, which would restore the entity count and hide a leftover.
        if (rc == 1) {
          EXPECT_EQ(VXP_entity_count(), alive);
        }
        UNDO_WB_undo_to_mark(mark, "fault");
        UNDO_WB_delete_mark(mark, "fault");
        EXPECT_EQ(VXP_entity_count(), alive);
        // rc is 0 or 1 here, so the sum counts the failed runs. The final check wants at least
        // one, or the faults would not have reached the trace.
        failed += rc;
      });
  EXPECT_GT(failed, 0);
}

TEST_F(OdeTrace, BadInputFailsWithoutACurve) {
  const auto block = fixtures::make_block(100, 60, 40);
  const double start[3] = {50, 30, 40}, dir[3] = {1, 0, 0};
  struct Case {
    const char* name;
    int type;
    int face;
    int flag;
  } cases[] = {{"no face", 1000, 0, 3},
               {"type below the table", 999, block.face("top"), 3},
               {"type above the table", 1008, block.face("top"), 3},
               {"unknown start flag", 1001, block.face("top"), 1}};
  for (const Case& c : cases) {
    // A nonzero start value shows that the entry itself clears the output on failure.
    tag_t curve = 7;
    EXPECT_EQ(trace(c.type, static_cast<tag_t>(c.face), start, dir, &curve, c.flag), 1) << c.name;
    EXPECT_EQ(curve, 0u) << c.name;
  }
}

TEST_F(OdeTrace, StartOutsideTheFaceIsPulledOntoItsBoundary) {
  const auto block = fixtures::make_block(100, 60, 40);
  // The start lies 1 mm in front of the face, whose y range is 0 to 60; the curve must still span
  // all of that range.
  const double start[3] = {50, -1, 40}, dir[3] = {0, 1, 0};
  Line line;
  ASSERT_EQ(trace(1000, block.face("top"), start, dir, &line.tag), 0);
  ASSERT_NE(line.tag, 0u);
  const auto pts = points_of(line.tag);
  for (const Point3& p : pts) EXPECT_NEAR(p.x, 50.0, 0.02);
  EXPECT_NEAR(std::min(pts.front().y, pts.back().y), 0.0, 0.05);
  EXPECT_NEAR(std::max(pts.front().y, pts.back().y), 60.0, 0.05);
}

TEST_F(OdeTrace, CurvatureLineAroundACylinderClosesAcrossThePeriod) {
  const auto cyl = fixtures::make_cylinder(10, 30);
  const tag_t side = static_cast<tag_t>(cyl.face("side"));
  OPTCRV_ode_defining_data_s r;
  Vorn::Math::Point2 rect[5];
  ASSERT_NO_FATAL_FAILURE(face_record(side, 1002, rect, &r));
  // The lower level takes metres: radius 10 mm is 0.01 and half the height is 0.015.
  const double start[3] = {0.01, 0, 0.015}, dir[3] = {0, 1, 0}, uv0[2] = {0, 0};
  OPTCRV_init_data_s init;
  OPTCRV_direction_info_s info;
  double point[3], tangent[3], uv_dir[2];
  int position = -9;
  // Turns the start point and direction into init and info, which the solver needs, so it has to
  // succeed before the trace.
  ASSERT_EQ(OPTCRV_prepare_to_trace_ode_trajectory_on_surface(&r, 0.002, 3, start, dir, uv0, &init, &info, point,
                                                             tangent, uv_dir, &position),
            0);
  OPTCRV_stopping_criterion_s crit{0, 0.0};
  const double tols[2] = {1e-5, 0.5};
  const samplmts_s limits{178.0, 1.2e-5, 4e-3};
  SampleOwner s;
  int status = 0;
  OPTCRV_ode_trajectory_on_surface(&r, &init, &info, &crit, tols, &limits, s.out(), &status);
  // Closure has its own status, -40, and is not a failure: the sample is complete.
  EXPECT_EQ(status, -40);
  ASSERT_NE(s.s, nullptr);
  const int f = s->first, l = s->last;
  // The tolerance is far below the step size: the last point must coincide with the first,
  // although its u is left a period or more away.
  EXPECT_VEC_NEAR(s->points[l], s->points[f], 1e-12);
  EXPECT_EQ(s->geom->kind, 13);
  // The last u is the traced one, up to a step past a period from the start.
  const double turned = std::fabs(s->uv[l][0] - s->uv[f][0]), period = rect[1].x - rect[0].x;
  EXPECT_GE(turned, period);
  // 0.2 in u is 2 mm of arc on this 10 mm radius.
  EXPECT_LT(turned, period + 0.2);
  EXPECT_EQ(s->breaks[f], s->breaks[l]);
  // Cleared before the bad call, so that the null check after it shows that no sample was made.
  OPTCRV_curvsamp_free(std::exchange(s.s, nullptr), 0);

  // Bad records and flags fail without a sample.
  OPTCRV_ode_trajectory_on_surface(nullptr, &init, &info, &crit, tols, &limits, s.out(), &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(s.s, nullptr);
  EXPECT_EQ(OPTCRV_prepare_to_trace_ode_trajectory_on_surface(nullptr, 0.002, 3, start, dir, uv0, &init, &info, point,
                                                             tangent, uv_dir, &position),
            1);
  // The record is otherwise usable, so the refusal comes from start flag 1 with this type, the
  // pair the bad input table also uses.
  r.trajectory_type = 1001;
  EXPECT_EQ(OPTCRV_prepare_to_trace_ode_trajectory_on_surface(&r, 0.002, 1, start, dir, uv0, &init, &info, point,
                                                             tangent, uv_dir, &position),
            1);
}
