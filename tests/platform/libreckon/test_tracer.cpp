// The curve tracer on the top face of a block: a driving curve above the
// face traced onto it by the nearest-point corrector (and by a correction
// of the caller's), ending at the face's edges; a correction that always
// fails stalls the trace; the 2 x 2 solver.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/tracer.h"
#include "vxengine/vx.h"

namespace {

// Traces a straight line that runs 10 mm above a block's top face and checks the result against
// the line's own formula. A test builds the block, TraceLists wraps the line and the face as the
// tracer's inputs, and the tracer evaluates the line through PointAbove. Positions are scaled by
// pxsfac[0] on the way in and by pxsfac[1] on the way back, so the checks are in millimetres. The
// solver test stands apart and needs no block.
struct TracerOnBlock : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
  void TearDown() override {
    int body = block.body;
    if (body) VX_ENTITY_delete(1, &body);
  }
  fixtures::KernelBody block;
};

// The driving curve's point at t in kernel units, 10 mm above the face.
int PointAbove(void* data, BSRF_TracePoint_t* p) {
  double e[6];
  if (evcrve(static_cast<const OZ_CURVE_struct_s*>(data), 1, p->t[0], e) != 0) return 1;
  // evcrve leaves the position in e[0] to e[2] and the derivative in e[3] to e[5]. The position is
  // scaled; the tangent is left as evaluated.
  for (int c = 0; c < 3; ++c) p->point[c] = e[c] * pxsfac[0], p->tangent[c] = e[3 + c];
  return 0;
}

int NeverCorrects(void*, BSRF_TracePoint_t*, double*) { return 2; }

struct TraceLists {
  BSRF_TraceList_t* lists[3] = {nullptr, nullptr, nullptr};
  OZ_CURVE_struct_s* drive = nullptr;
  TraceLists(int face, const double a[3], const double b[3]) {
    drive = EVC_create_line(a, b);
    BSRF_TraceBspline_t* s = nullptr;
    EXPECT_EQ(BSRF_TraceMakeBsplineFromWBedge(drive, &s), 0);
    // The line goes in twice and the face once, which matches the two t values and the one uv pair
    // given to BSRF_TraceMakePoint.
    lists[0] = BSRF_TraceMakeBsplineList(s, nullptr);
    EXPECT_EQ(BSRF_TraceMakeBsplineFromWBedge(drive, &s), 0);
    lists[1] = BSRF_TraceMakeBsplineList(s, nullptr);
    EXPECT_EQ(BSRF_TraceMakeBsplineFromWBface(face, 1, &s), 0);
    lists[2] = BSRF_TraceMakeBsplineList(s, nullptr);
  }
  ~TraceLists() {
    for (BSRF_TraceList_t* l : lists) BSRF_TraceListFree(l);
    evcrvf(drive);
  }
  BSRF_TraceBspline_t* const* seeds() {
    // Static, so the returned pointer outlives the call; the next call overwrites the same three
    // entries.
    static BSRF_TraceBspline_t* s[3];
    for (int i = 0; i < 3; ++i) s[i] = BSRF_TraceListItem(lists[i], 0);
    return s;
  }
};

TEST_F(TracerOnBlock, TracesTheFootOfTheDrivingCurveToTheFaceEdges) {
  block = fixtures::make_block(100, 60, 40);
  // The line passes x = 0 at t = 20/140 = 0.143 and x = 100 at t = 0.857, so both ends of the
  // trace must come from the face's edges and not from the ends of the line.
  const double a[3] = {-20, 10, 50}, b[3] = {120, 50, 50};
  TraceLists s(block.face("top"), a, b);
  BSRF_TraceParms_t parms;
  BSRF_TraceSetDefaultParms(&parms);
  BSRF_Trace_t* tracer = BSRF_TraceInit(s.lists, 3, PointAbove, nullptr, nullptr, nullptr, s.drive, &parms);
  ASSERT_NE(tracer, nullptr);
  // Start at the middle, face parameters guessed at the origin.
  const double t[2] = {0.5, 0.5}, uv[2] = {0, 0};
  BSRF_TracePoint_t* start = BSRF_TraceMakePoint(tracer, s.seeds(), 3, t, uv);
  BSRF_TraceCurve_t* traced = nullptr;
  ASSERT_EQ(BSRF_TraceFromPoint(tracer, start, nullptr, nullptr, &traced), 0);
  ASSERT_NE(traced, nullptr);
  ASSERT_GT(traced->n_points, 10);
  EXPECT_EQ(traced->next, nullptr);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(block.face("top"), &surf), 0);
  double first_x = 1e9, last_x = -1e9, previous = -1e9;
  for (int i = 0; i < traced->n_points; ++i) {
    const BSRF_TracePoint_t& p = traced->points[i];
    EXPECT_GT(p.t[0], previous) << "in the driving curve's order";
    previous = p.t[0];
    VX_VECTOR_s q;
    // Evaluating the surface at uv shows that the face parameters were corrected too: the guess
    // was the origin, while t = 0.5 lies over (50, 30).
    ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{p.uv[0], p.uv[1]}, 0, 0, false, &q), 0);
    const double x = q.x * pxsfac[1], y = q.y * pxsfac[1];
    EXPECT_NEAR(x, -20 + 140 * p.t[0], 1e-6) << i;
    EXPECT_NEAR(y, 10 + 40 * p.t[0], 1e-6) << i;
    EXPECT_NEAR(q.z * pxsfac[1], 40, 1e-6) << i;
    first_x = std::min(first_x, x);
    last_x = std::max(last_x, x);
  }
  EXPECT_NEAR(first_x, 0, 0.01) << "ends at the face's left edge";
  EXPECT_NEAR(last_x, 100, 0.01) << "and at its right edge";
  BSRF_TraceFree(tracer);
}

TEST_F(TracerOnBlock, ACorrectionThatNeverConvergesStalls) {
  block = fixtures::make_block(100, 60, 40);
  // This line stays within the face, its middle over (50, 30), so the failure comes from the
  // correction and not from a start off the face.
  const double a[3] = {10, 10, 50}, b[3] = {90, 50, 50};
  TraceLists s(block.face("top"), a, b);
  BSRF_TraceParms_t parms;
  BSRF_TraceSetDefaultParms(&parms);
  BSRF_Trace_t* tracer = BSRF_TraceInit(s.lists, 3, PointAbove, NeverCorrects, nullptr, nullptr, s.drive, &parms);
  const double t[2] = {0.5, 0.5}, uv[2] = {0.05, 0.03};
  BSRF_TracePoint_t* start = BSRF_TraceMakePoint(tracer, s.seeds(), 3, t, uv);
  BSRF_TraceCurve_t* traced = nullptr;
  EXPECT_EQ(BSRF_TraceFromPoint(tracer, start, nullptr, nullptr, &traced), BSRF_TRACE_no_start);
  EXPECT_EQ(traced, nullptr);
  EXPECT_EQ(BSRF_TraceFromPoint(tracer, nullptr, nullptr, nullptr, &traced), BSRF_TRACE_bad_input);
  BSRF_TraceFree(tracer);
  EXPECT_EQ(BSRF_TraceInit(s.lists, 2, PointAbove, nullptr, nullptr, nullptr, nullptr, &parms), nullptr);
}

TEST(TracerSolver, TwoByTwo) {
  double x[2] = {7, 7};
  // Two rows of coefficients and right side: 2x + y = 5 and x + 3y = 10 give x = 1, y = 3.
  const double solvable[6] = {2, 1, 5, 1, 3, 10};
  ASSERT_EQ(BSRF_TraceSolveLinearSystem2(solvable, x), 0);
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 3, 1e-12);
  // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0, and x must keep the
  // 1 and 3 solved above.
  const double singular[6] = {1, 2, 3, 2, 4, 6};
  EXPECT_EQ(BSRF_TraceSolveLinearSystem2(singular, x), 1);
  EXPECT_NEAR(x[0], 1, 1e-12) << "untouched";
}

}  // namespace
