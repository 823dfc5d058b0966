// Records, equation counts and the face-domain tests of the tracer.

#include <cmath>

#include "foundry/errors.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "vxengine/vx.h"

using namespace sampletest;
using Vorn::Math::Point2;

namespace {

// Runs call and turns a raised Vorn exception into its code, or gives 0 if nothing is raised. The
// code is read before endHandling, after which e is not touched. Other exception types pass
// through.
int raised_code(void (*call)()) {
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {
    const int code = e.askCode();
    e.endHandling();
    return code;
  }
  return 0;
}

}  // namespace

// Types 0 to 2 integrate three values, while among the types from 1000 on the number depends on
// the type.
TEST(OdeRecords, EquationCountsByType) {
  struct Case {
    int type, eqs;
  } cases[] = {{0, 3}, {1, 3}, {2, 3}, {1000, 4}, {1001, 2}, {1003, 2}, {1007, 2}};
  for (const Case& c : cases) EXPECT_EQ(OPTCRV_ask_n_ode_eqs(c.type), c.eqs) << c.type;
  // These values sit just outside the two accepted groups: -1 and 3 around 0 to 2, 999 and 1008
  // around 1000 to 1007.
  for (int bad : {-1, 3, 999, 1008}) {
    // raised_code takes a plain function pointer, to which only a lambda without captures
    // converts. A static local can be read without a capture.
    static int type;
    type = bad;
    EXPECT_EQ(raised_code([] { OPTCRV_ask_n_ode_eqs(type); }), 670156) << bad;
  }
}

// Checks the step coefficients by the relations between them rather than against a second copy of
// the numbers.
TEST(OdeRecords, DefiningDataHoldsTheFehlbergPair) {
  OPTCRV_ode_defining_data_s r;
  OPTCRV_init_ode_defining_data(&r);
  EXPECT_EQ(r.trajectory_type, -1);
  EXPECT_EQ(r.domain, -1);
  EXPECT_DOUBLE_EQ(r.t_end, 1.0);
  // Each row of a sums to its abscissa; both weight sets sum to 1; the error
  // weights are their difference.
  double b4 = 0.0, b5 = 0.0;
  for (int m = 0; m < 6; ++m) {
    double row = 0.0;
    // All six columns are summed, so the entries a stage does not use must add nothing. The third
    // row, for example, is 3/32 + 9/32 = 3/8, its abscissa.
    for (int j = 0; j < 6; ++j) row += r.rk_a[m][j];
    EXPECT_NEAR(row, r.rk_c[m], 1e-15) << m;
    b4 += r.rk_b4[m];
    b5 += r.rk_b5[m];
    // The sign matters to this check: the error weights are the fifth-order set minus the
    // fourth-order set.
    EXPECT_NEAR(r.rk_err[m], r.rk_b5[m] - r.rk_b4[m], 1e-15) << m;
  }
  EXPECT_NEAR(b4, 1.0, 1e-15);
  EXPECT_NEAR(b5, 1.0, 1e-15);
}

// Negation turns what has a direction, namely the orientation, the reference direction and the
// reference vectors, and leaves alone what is a location, namely the parameter and the point.
TEST(OdeRecords, NegatingTwiceRestoresAndKeepsTheReference) {
  OPTCRV_direction_info_s d{};
  d.orientation = -10;
  d.ref_param[0] = 0.25;
  d.ref_pt[1] = 3.0;
  d.ref_dir[0] = 0.6;
  d.ref_vector[9] = -2.0;
  OPTCRV_direction_info_s n = d;
  OPTCRV_negate_direction_info(&n);
  EXPECT_EQ(n.orientation, 10);
  EXPECT_DOUBLE_EQ(n.ref_dir[0], -0.6);
  // Index 9 shows that the negation reaches well beyond the first three numbers of the array.
  EXPECT_DOUBLE_EQ(n.ref_vector[9], 2.0);
  EXPECT_DOUBLE_EQ(n.ref_param[0], 0.25);
  EXPECT_DOUBLE_EQ(n.ref_pt[1], 3.0);
  OPTCRV_negate_direction_info(&n);
  // A byte comparison also covers the fields not set above. It is stricter than ==, since a zero
  // left as -0.0 would compare equal but differ in its sign bit.
  EXPECT_EQ(std::memcmp(&n, &d, sizeof(d)), 0);

  OPTCRV_init_data_s i;
  OPTCRV_init_init_data(&i);
  EXPECT_EQ(i.boundary_edge, -1);
  EXPECT_DOUBLE_EQ(i.h_min, 1e-5);
  i.init_values[2] = 4.0;
  i.init_uv[0] = 1.5;
  // The same rule for the start data: the start values change sign, the start position in uv does
  // not.
  OPTCRV_negate_init_data(&i);
  EXPECT_DOUBLE_EQ(i.init_values[2], -4.0);
  EXPECT_DOUBLE_EQ(i.init_uv[0], 1.5);
}

TEST(OdeDomain, PositionsAgainstARectangle) {
  // The box and the surface range are equal here, so a periodic u has period 1 and the box spans
  // all of it.
  const double box[4] = {0.0, 0.0, 1.0, 2.0}, surf[4] = {0.0, 0.0, 1.0, 2.0}, tol = 1e-3;
  // position is -1 inside, 0 within tol of a side and 1 outside; reduced_u is the u expected back
  // after the call.
  struct Case {
    double u, v;
    bool periodic_u;
    int position;
    double reduced_u;
  } cases[] = {
      {0.5, 1.0, false, -1, 0.5},         // inside
      {0.5, tol / 2, false, 0, 0.5},      // on the lower side
      {0.5, 2 * tol, false, -1, 0.5},     // just inside
      {0.5, 2.0 + 2 * tol, false, 1, 0.5},  // beyond the upper side
      {-2 * tol, 1.0, false, 1, -2 * tol},
      {1.3, 1.0, true, -1, 0.3},          // mapped back into the period
      {-0.25, 1.0, true, -1, 0.75},
      {1.0, 1.0, true, -1, 0.0},          // a periodic direction has no side
  };
  for (const Case& c : cases) {
    // The call rewrites uv in place, so each case works on its own copy.
    double uv[2] = {c.u, c.v};
    EXPECT_EQ(OPTCRV_position_point_wrt_rectangle(tol, box, c.periodic_u, false, surf, c.periodic_u, false, uv),
              c.position)
        << c.u << ", " << c.v;
    // In a periodic direction u is moved by whole periods, as 1.3 - 1 = 0.3 and -0.25 + 1 = 0.75.
    // Without periodicity an outside value such as -0.002 comes back unchanged.
    EXPECT_NEAR(uv[0], c.reduced_u, 1e-12);
  }
}

TEST(OdeDomain, SideOfTheStartEdge) {
  // Counter-clockwise and closed by repeating the first corner, so five points make the edges 0 to
  // 3, and 4 is the first invalid edge number.
  const Point2 square[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // The unusable inputs all carry the offset (0, -0.1), which gives -1 on a valid edge 0. Their
  // expected 1 is thus the fallback answer and not a computed side.
  struct Case {
    int edge, n;
    const Point2* pts;
    double du, dv;
    int side;
  } cases[] = {
      {0, 5, square, 0.0, 0.1, 1},    // into the square from its lower edge
      {0, 5, square, 0.0, -0.1, -1},  // out of it
      {1, 5, square, -0.1, 0.0, 1},
      {3, 5, square, -0.1, 0.0, -1},
      {-1, 5, square, 0.0, -0.1, 1},  // no edge
      {4, 5, square, 0.0, -0.1, 1},   // past the last edge
      {0, 3, square, 0.0, -0.1, 1},   // too few points
      {0, 5, nullptr, 0.0, -0.1, 1},
  };
  for (const Case& c : cases) {
    const double at[4][2] = {{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}};
    // Edges -1 and 4 have no midpoint in the table, so they borrow that of edge 0; the invalid
    // number itself is still passed on in start.
    const int e = c.edge >= 0 && c.edge < 4 ? c.edge : 0;
    const OPTCRV_ode_start_position_s start{c.edge, {at[e][0], at[e][1]}};
    const double offset[2] = {c.du, c.dv};
    int side = 0;
    OPTCRV__ask_side_of_domain_edge(&start, c.n, c.pts, offset, &side);
    EXPECT_EQ(side, c.side) << "edge " << c.edge << " n " << c.n;
  }
}

class OdeFaceDomain : public fixtures::MillimetrePart {};

TEST_F(OdeFaceDomain, RectangleAndPositionsOnFaces) {
  const auto block = fixtures::make_block(100, 60, 40);
  const tag_t top = static_cast<tag_t>(block.face("top"));
  VX_UVBOX_s b{};
  ASSERT_EQ(VX_FACE_find_uvbox(static_cast<int>(top), &b), 0);
  Point2 rect[5];
  ASSERT_EQ(OPTCRV_create_rectangle_for_box_domain_of_face(top, rect), 0);
  // The corners run counter-clockwise from the lower left and end on the first one again. param
  // holds the lower u and v, then the upper u and v.
  const double expect[5][2] = {{b.param[0], b.param[1]}, {b.param[2], b.param[1]}, {b.param[2], b.param[3]},
                               {b.param[0], b.param[3]}, {b.param[0], b.param[1]}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(rect[i].x, expect[i][0]) << i;
    EXPECT_DOUBLE_EQ(rect[i].y, expect[i][1]) << i;
  }
  int n = 0;
  Point2* poly = nullptr;
  ASSERT_EQ(OPTCRV_create_domain_polygon_of_face(top, &n, &poly), 0);
  EXPECT_EQ(n, 5);
  // The polygon belongs to the caller and must be freed before the next call, which sets poly to
  // null.
  SM_free(poly);
  EXPECT_EQ(OPTCRV_create_domain_polygon_of_face(0, &n, &poly), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(poly, nullptr);

  // A cylinder side is periodic in u: a parameter a third of a period past
  // the box comes back inside; past the v range it is outside.
  const auto cyl = fixtures::make_cylinder(10, 30);
  const tag_t side = static_cast<tag_t>(cyl.face("side"));
  ASSERT_EQ(VX_FACE_find_uvbox(static_cast<int>(side), &b), 0);
  const double period = b.param[2] - b.param[0], vmid = 0.5 * (b.param[1] + b.param[3]);
  // The box spans a full turn, so 0.3 of a period past its upper end must come back as 0.3 of a
  // period past its lower end.
  double uv[2] = {b.param[2] + 0.3 * period, vmid};
  EXPECT_EQ(OPTCRV_position_point_wrt_face(1e-8, side, uv), OPTCRV_POS_INSIDE);
  EXPECT_NEAR(uv[0], b.param[0] + 0.3 * period, 1e-9);
  // With a tolerance of 1e-8, 2e-8 beyond the upper v is outside, while 5e-9 beyond it, tested
  // next, still counts as on the boundary.
  double beyond[2] = {b.param[0] + 0.1, b.param[3] + 2e-8};
  EXPECT_EQ(OPTCRV_position_point_wrt_face(1e-8, side, beyond), OPTCRV_POS_OUTSIDE);
  double on[2] = {b.param[0] + 0.1, b.param[3] + 5e-9};
  EXPECT_EQ(OPTCRV_position_point_wrt_face(1e-8, side, on), OPTCRV_POS_BOUNDARY);
  double any[2] = {0.0, 0.0};
  EXPECT_EQ(OPTCRV_position_point_wrt_face(1e-8, 0, any), OPTCRV_POS_FAILED);

  // Leaving the top face through its lower side turns the orientation.
  double at[2] = {0.5 * (b.param[0] + b.param[2]), b.param[1]};
  // b held the cylinder's box until now, so the point has to be taken from it after this call: the
  // middle of the top face's lower side.
  ASSERT_EQ(VX_FACE_find_uvbox(static_cast<int>(top), &b), 0);
  at[0] = 0.5 * (b.param[0] + b.param[2]);
  at[1] = b.param[1];
  const double down[2] = {0.0, -1.0}, up[2] = {0.0, 1.0};
  int orientation = 0;
  // The direction down points out of the face at this side and gives -1; up points into it and
  // gives 1.
  OPTCRV__ask_direction_at_boundary_pt(top, at, 1e-3, down, &orientation);
  EXPECT_EQ(orientation, -1);
  OPTCRV__ask_direction_at_boundary_pt(top, at, 1e-3, up, &orientation);
  EXPECT_EQ(orientation, 1);
}
