// Curves and surfaces against closed forms.

#include <functional>
#include <string>

#include "vx_test_util.h"
#include "vxengine/vx_offset_in_face.h"

using namespace vxtest;

namespace {

// A tilted frame so that no closed form holds by accident of the world axes.
const VX_VECTOR_s kLoc{0.01, -0.02, 0.03};
// The components 0.6 and 0.8 give unit length exactly enough for the kernel, 0.36 + 0.64 = 1, and
// the zero x keeps it perpendicular to kX. A change that breaks the unit length makes the creation
// calls fail, as the non-unit axis row further down shows.
const VX_VECTOR_s kZ{0.0, 0.6, 0.8};
const VX_VECTOR_s kX{1.0, 0.0, 0.0};
// The kernel is handed just kZ and kX and derives this direction itself, so kY has to be
// recomputed by hand when either of them changes: (0.6*0 - 0.8*0, 0.8*1 - 0*0, 0*0 - 0.6*1) = (0,
// 0.8, -0.6).
const VX_VECTOR_s kY{0.0, 0.8, -0.6};  // Z x X

// Maps local coordinates of the tilted frame to world space, so a closed form can be written as if
// the surface sat at the origin. For example at(0, 0, 1) is kLoc + kZ = (0.01, 0.58, 0.83).
VX_VECTOR_s at(double a, double b, double c) {  // L + a X + b Y + c Z
  return {kLoc.x + a * kX.x + b * kY.x + c * kZ.x, kLoc.y + a * kX.y + b * kY.y + c * kZ.y,
          kLoc.z + a * kX.z + b * kY.z + c * kZ.z};
}

// One row of the parameterised test. make returns the tag of a new surface that the test must
// delete; closed_form has to use the same u and v as the kernel, because derivatives are compared
// as well as points.
struct SurfaceCase {
  std::string name;
  // Creation is deferred to the running test; the rows themselves are built when the tests are
  // registered.
  std::function<int()> make;
  std::function<VX_VECTOR_s(double, double)> closed_form;
  VX_UV_s uv;
};

std::vector<SurfaceCase> surface_cases() {
  // The lambdas below capture these by value because they are called long after this function has
  // returned. R is larger than r, so the torus has a hole and its normal is defined all over.
  const double r = 0.02, R = 0.05, a = 0.3;
  VX_AXIS2_sf_s b{kLoc, kZ, kX};
  return {
      {"plane",
       [=] {
         VX_PLANE_sf_s s{b};
         int t = 0;
         EXPECT_EQ(VX_PLANE_create(&s, &t), 0);
         return t;
       },
       [=](double u, double v) { return at(u, v, 0); }, {0.013, -0.007}},
      {"cylinder",
       [=] {
         VX_CYL_sf_s s{b, r};
         int t = 0;
         EXPECT_EQ(VX_CYL_create(&s, &t), 0);
         return t;
       },
       [=](double u, double v) { return at(r * std::cos(u), r * std::sin(u), v); }, {1.1, 0.04}},
      {"cone",
       [=] {
         VX_CONE_sf_s s{b, r, a};
         int t = 0;
         EXPECT_EQ(VX_CONE_create(&s, &t), 0);
         return t;
       },
       [=](double u, double v) {
         // v is measured along the slanted side, not along the axis. With v = 0.1 and a = 0.3 the
         // radius is 0.02 + 0.1 * 0.2955 = 0.0496 and the height 0.1 * 0.9553 = 0.0955; at v = 0
         // the radius is r.
         double rr = r + v * std::sin(a);
         return at(rr * std::cos(u), rr * std::sin(u), v * std::cos(a));
       },
       {2.5, 0.1}},
      {"sphere",
       [=] {
         VX_SPHERE_sf_s s{b, r};
         int t = 0;
         EXPECT_EQ(VX_SPHERE_create(&s, &t), 0);
         return t;
       },
       [=](double u, double v) {
         // v is the latitude from the equator, so cos(v) shrinks the circle of latitude and
         // reaches zero at the poles. The row's v = 0.7 stays well away from them, where Su would
         // vanish.
         return at(r * std::cos(v) * std::cos(u), r * std::cos(v) * std::sin(u), r * std::sin(v));
       },
       {4.0, 0.7}},
      {"torus",
       [=] {
         VX_TORUS_sf_s s{b, R, r};
         int t = 0;
         EXPECT_EQ(VX_TORUS_create(&s, &t), 0);
         return t;
       },
       [=](double u, double v) {
         // v runs round the tube, starting on its outer side. The row's v = 2.2 has a negative
         // cosine, so rr is about 0.05 - 0.0118 = 0.0382 and the point lies on the inner half of
         // the ring.
         double rr = R + r * std::cos(v);
         return at(rr * std::cos(u), rr * std::sin(u), r * std::sin(v));
       },
       {0.4, 2.2}},
  };
}

class Surfaces : public ::testing::TestWithParam<SurfaceCase> {};

// Runs one surface through a round trip: evaluate at uv, compare with the closed form, then hand
// the evaluated point back to the kernel to recover its parameters.
TEST_P(Surfaces, EvaluateNormalAndParameterise) {
  const SurfaceCase& c = GetParam();
  int s = c.make();
  ASSERT_NE(s, 0);
  // With one derivative in each direction the test reads the point, Su and Sv from the first three
  // entries; the rest is spare room.
  VX_VECTOR_s res[6], n;
  ASSERT_EQ(VX_SURF_eval_with_normal(s, c.uv, 1, 1, false, res, &n), 0);
  EXPECT_VEC_NEAR(res[0], c.closed_form(c.uv.u, c.uv.v), 1e-12);
  // Su and Sv by central differences of the closed form; the normal is their unit cross product.
  const double h = 1e-6;
  // A central difference has an error of order h squared, about 1e-12 here, and rounding adds
  // roughly 1e-11 at these sizes. Both are far below the 1e-7 allowed when the derivatives are
  // compared.
  VX_VECTOR_s pu = c.closed_form(c.uv.u + h, c.uv.v), mu = c.closed_form(c.uv.u - h, c.uv.v);
  VX_VECTOR_s pv = c.closed_form(c.uv.u, c.uv.v + h), mv = c.closed_form(c.uv.u, c.uv.v - h);
  VX_VECTOR_s su{(pu.x - mu.x) / (2 * h), (pu.y - mu.y) / (2 * h), (pu.z - mu.z) / (2 * h)};
  VX_VECTOR_s sv{(pv.x - mv.x) / (2 * h), (pv.y - mv.y) / (2 * h), (pv.z - mv.z) / (2 * h)};
  EXPECT_VEC_NEAR(res[1], su, 1e-7);
  EXPECT_VEC_NEAR(res[2], sv, 1e-7);
  // Unit length together with the two zero dot products fixes the normal up to its sign. The sign
  // itself is compared in the cylinder test on second derivatives.
  EXPECT_NEAR(norm(n), 1.0, 1e-12);
  EXPECT_NEAR(n.x * su.x + n.y * su.y + n.z * su.z, 0.0, 1e-7);
  EXPECT_NEAR(n.x * sv.x + n.y * sv.y + n.z * sv.z, 0.0, 1e-7);
  VX_UV_s uv{};
  ASSERT_EQ(VX_SURF_parameterise_vector(s, &res[0], &uv), 0);
  // The points are compared instead of the parameters, so an angle that comes back a full turn
  // away from c.uv still passes.
  EXPECT_VEC_NEAR(c.closed_form(uv.u, uv.v), res[0], 1e-10);
  // A point off the surface by far more than the precision.
  VX_VECTOR_s off{res[0].x + 1e-3 * n.x, res[0].y + 1e-3 * n.y, res[0].z + 1e-3 * n.z};
  EXPECT_EQ(VX_SURF_parameterise_vector(s, &off, &uv), VX_ERROR_not_on_surf);
  remove(s);
}

// The row's name becomes part of the test name, so names in surface_cases must be unique and use
// only letters, digits and underscores. The prefix puts these runs in a suite called
// Elementary/Surfaces, apart from the plain Surfaces tests.
INSTANTIATE_TEST_SUITE_P(Elementary, Surfaces, ::testing::ValuesIn(surface_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Surfaces, AskGivesBackTheBasis) {
  VX_AXIS2_sf_s b{kLoc, kZ, kX};
  VX_CONE_sf_s c{b, 0.02, 0.3};
  int cone = 0;
  ASSERT_EQ(VX_CONE_create(&c, &cone), 0);
  // Cleared first, so that a field the ask call failed to fill would show up as zero in the
  // comparisons.
  VX_CONE_sf_s back{};
  ASSERT_EQ(VX_CONE_ask(cone, &back), 0);
  EXPECT_VEC_NEAR(back.basis_set.location, kLoc, 1e-15);
  EXPECT_VEC_NEAR(back.basis_set.axis, kZ, 1e-15);
  EXPECT_VEC_NEAR(back.basis_set.ref_direction, kX, 1e-15);
  EXPECT_DOUBLE_EQ(back.radius, 0.02);
  EXPECT_DOUBLE_EQ(back.semi_angle, 0.3);
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(cone, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_cone);
  // Asking a cone as a cylinder is a class error.
  VX_CYL_sf_s wrong{};
  EXPECT_EQ(VX_CYL_ask(cone, &wrong), VX_ERROR_wrong_class);
  remove(cone);
}

TEST(Surfaces, SecondDerivativesInTriangularOrder) {
  const double r = 0.03, u = 0.7, v = 0.2;
  VX_CYL_sf_s c{frame(), r};
  int cyl = 0;
  ASSERT_EQ(VX_CYL_create(&c, &cyl), 0);
  VX_VECTOR_s res[6], n;
  // The true flag asks for the triangular set, derivatives of total order up to 2. That makes 1 +
  // 2 + 3 = 6 vectors, exactly the size of res.
  ASSERT_EQ(VX_SURF_eval_with_normal(cyl, VX_UV_s{u, v}, 2, 2, true, res, &n), 0);
  // P, Su, Suu, Sv, Suv, Svv
  EXPECT_VEC_NEAR(res[0], (VX_VECTOR_s{r * std::cos(u), r * std::sin(u), v}), 1e-14);
  EXPECT_VEC_NEAR(res[1], (VX_VECTOR_s{-r * std::sin(u), r * std::cos(u), 0}), 1e-14);
  EXPECT_VEC_NEAR(res[2], (VX_VECTOR_s{-r * std::cos(u), -r * std::sin(u), 0}), 1e-14);
  EXPECT_VEC_NEAR(res[3], (VX_VECTOR_s{0, 0, 1}), 1e-14);
  // Sv is the constant axis direction, so differentiating it again by u or by v gives zero.
  EXPECT_VEC_NEAR(res[4], (VX_VECTOR_s{0, 0, 0}), 1e-14);
  EXPECT_VEC_NEAR(res[5], (VX_VECTOR_s{0, 0, 0}), 1e-14);
  // Here the sense of the normal counts too: Su x Sv = (r cos u, r sin u, 0), which points away
  // from the axis.
  EXPECT_VEC_NEAR(n, (VX_VECTOR_s{std::cos(u), std::sin(u), 0}), 1e-14);
  remove(cyl);
}

TEST(Surfaces, ParamsAndIsoCurves) {
  VX_SPHERE_sf_s s{frame(), 0.01};
  int sphere = 0;
  ASSERT_EQ(VX_SPHERE_create(&s, &sphere), 0);
  // Entry 0 describes u, the longitude, and entry 1 describes v, the latitude.
  VX_PARAM_sf_s p[2];
  ASSERT_EQ(VX_SURF_ask_params(sphere, p), 0);
  EXPECT_EQ(p[0].periodic, VX_PARAM_periodic_yes_c);
  EXPECT_EQ(p[1].periodic, VX_PARAM_periodic_no_c);
  EXPECT_NEAR(p[0].range.high - p[0].range.low, 2 * M_PI, 1e-14);
  // The poles: v degenerates at both ends.
  EXPECT_EQ(p[1].s_bound, VX_PARAM_bound_degenerate_c);
  EXPECT_EQ(p[1].e_bound, VX_PARAM_bound_degenerate_c);
  EXPECT_EQ(p[0].s_bound, VX_PARAM_bound_bounded_c);

  // The v-iso at the equator is a circle of the sphere's radius; the u-iso a meridian.
  int eq = 0, mer = 0, cls = 0;
  ASSERT_EQ(VX_SURF_make_curve_v_isoparam(sphere, 0.0, &eq), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(eq, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_circle);
  double len = 0;
  // The circle is measured over its own full interval, so the length must come out as one whole
  // circumference, about 0.0628.
  VX_INTERVAL_s iv{};
  ASSERT_EQ(VX_CURVE_ask_interval(eq, &iv), 0);
  ASSERT_EQ(VX_CURVE_find_length(eq, iv, &len), 0);
  EXPECT_NEAR(len, 2 * M_PI * 0.01, 1e-12);
  ASSERT_EQ(VX_SURF_make_curve_u_isoparam(sphere, 1.0, &mer), 0);
  ASSERT_EQ(VX_CURVE_ask_interval(mer, &iv), 0);
  // The meridian keeps the sphere's v as its parameter, so it is a half circle from pole to pole
  // and not a closed one.
  EXPECT_NEAR(iv.low, -M_PI / 2, 1e-14);
  EXPECT_NEAR(iv.high, M_PI / 2, 1e-14);
  // Outside the box in a non-periodic direction there is no iso curve.
  int none = 0;
  // The latitude ends at pi/2, about 1.571, so 2.0 lies past the pole. The tag must also stay 0
  // after the error.
  EXPECT_EQ(VX_SURF_make_curve_v_isoparam(sphere, 2.0, &none), VX_ERROR_param_out_of_range);
  EXPECT_EQ(none, 0);
  int del[3] = {eq, mer, sphere};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

// Single geometry deletion: free geometry only.
TEST(Surfaces, DeleteSingleFreeGeometry) {
  VX_SPHERE_sf_s s{frame(), 0.01};
  int sphere = 0, point = 0, body = 0;
  ASSERT_EQ(VX_SPHERE_create(&s, &sphere), 0);
  // This local hides the helper function of the same name for the rest of the test.
  const VX_VECTOR_s at{1, 2, 3};
  ASSERT_EQ(VX_POINT_create(&at, &point), 0);
  EXPECT_EQ(VX_GEOM_delete_single(sphere), 0);
  EXPECT_EQ(VX_GEOM_delete_single(point), 0);
  logical alive = true;
  // Asking about a deleted tag is not an error: the call returns 0 and gives its answer through
  // the flag. The flag starts as true so that an untouched output would fail the check.
  EXPECT_EQ(VX_ENTITY_is(sphere, &alive), 0);
  EXPECT_FALSE(alive);
  EXPECT_EQ(VX_GEOM_delete_single(sphere), VX_ERROR_not_an_entity);
  const VX_AXIS2_sf_s basis = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &basis, &body), 0);
  int n = 0, *faces = nullptr, surf = 0;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  ASSERT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
  // The surface belongs to a face of the block, so it is refused, while the free sphere and point
  // above were accepted. The body in the next call fails for another reason: it is not geometry at
  // all.
  EXPECT_EQ(VX_GEOM_delete_single(surf), VX_ERROR_attached_geom);
  EXPECT_EQ(VX_GEOM_delete_single(body), VX_ERROR_wrong_class);
  VX_MEMORY_free(faces);
  EXPECT_EQ(VX_ENTITY_delete(1, &body), 0);
}

TEST(Surfaces, IntersectLineThroughCylinder) {
  const double r = 0.02;
  VX_CYL_sf_s c{frame(), r};
  int cyl = 0, line = 0;
  ASSERT_EQ(VX_CYL_create(&c, &cyl), 0);
  // The line crosses the axis at height 0.05, starting 0.1 before it. It meets the wall at x =
  // -0.02 and x = 0.02, which are the line parameters 0.08 and 0.12, both inside the interval 0 to
  // 0.2.
  VX_LINE_sf_s l{{-0.1, 0.0, 0.05}, {1, 0, 0}};
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  int n = 0;
  VX_VECTOR_s* pts = nullptr;
  VX_UV_s* uvs = nullptr;
  double* ts = nullptr;
  int* kinds = nullptr;
  ASSERT_EQ(VX_SURF_intersect_curve(cyl, line, VX_INTERVAL_s{0.0, 0.2}, &n, &pts, &uvs, &ts, &kinds), 0);
  ASSERT_EQ(n, 2);
  for (int i = 0; i < n; ++i) {
    // The absolute value accepts the two hits in either order; the parameter check below then ties
    // ts[i] to the side that was actually returned.
    EXPECT_NEAR(std::fabs(pts[i].x), r, 1e-10);
    EXPECT_NEAR(pts[i].z, 0.05, 1e-12);
    EXPECT_NEAR(ts[i], 0.1 + pts[i].x, 1e-10);  // the line runs from x = -0.1
    EXPECT_NEAR(uvs[i].v, 0.05, 1e-10);
    EXPECT_EQ(kinds[i], VX_intersect_transverse_c);
  }
  // The four result arrays are separate allocations handed to the caller, and each one is released
  // through the kernel's own free function.
  VX_MEMORY_free(pts);
  VX_MEMORY_free(uvs);
  VX_MEMORY_free(ts);
  VX_MEMORY_free(kinds);
  int del[2] = {cyl, line};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

// Lines meeting across, at an end, overlapping and missing each other, each
// within the intervals given.
TEST(Curves, IntersectCurveWithCurve) {
  struct Case {
    const char* name;
    VX_LINE_sf_s b;
    VX_INTERVAL_s b_bounds;
    // Compared as a set, since the order of the returned points is not part of what is tested. An
    // empty list means the lines must not meet within their bounds.
    std::vector<VX_VECTOR_s> expected;
  };
  const VX_LINE_sf_s a{{0.0, 0.0, 0.0}, {1, 0, 0}};
  const VX_INTERVAL_s a_bounds{0.0, 0.1};
  // The crossing line starts at y = -0.05 and reaches line a at its own parameter 0.05: inside
  // bounds of 0 to 0.1, outside 0 to 0.03. The skew line passes 0.001 above. The overlap is shared
  // from x = 0.05 to 0.1, and its two ends are the expected points.
  const Case cases[] = {
      {"crossing", {{0.04, -0.05, 0.0}, {0, 1, 0}}, {0.0, 0.1}, {{0.04, 0.0, 0.0}}},
      {"crossing outside the interval", {{0.04, -0.05, 0.0}, {0, 1, 0}}, {0.0, 0.03}, {}},
      {"meeting at an end", {{0.1, 0.0, 0.0}, {0, 0, 1}}, {0.0, 0.1}, {{0.1, 0.0, 0.0}}},
      {"skew, apart", {{0.04, -0.05, 0.001}, {0, 1, 0}}, {0.0, 0.1}, {}},
      {"overlap", {{0.05, 0.0, 0.0}, {1, 0, 0}}, {0.0, 0.1}, {{0.1, 0.0, 0.0}, {0.05, 0.0, 0.0}}},
  };
  int la = 0;
  ASSERT_EQ(VX_LINE_create(&a, &la), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int lb = 0;
    ASSERT_EQ(VX_LINE_create(&c.b, &lb), 0);
    // Starts at -1 so that a call which succeeds without setting the count fails even in the rows
    // that expect no points.
    int n = -1;
    VX_VECTOR_s* pts = nullptr;
    double *t1 = nullptr, *t2 = nullptr;
    ASSERT_EQ(VX_CURVE_intersect_curve(la, a_bounds, lb, c.b_bounds, &n, &pts, &t1, &t2), 0);
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    for (int i = 0; i < n; ++i) {
      bool listed = false;
      for (const VX_VECTOR_s& e : c.expected)
        listed = listed || (std::fabs(pts[i].x - e.x) + std::fabs(pts[i].y - e.y) + std::fabs(pts[i].z - e.z) < 1e-9);
      EXPECT_TRUE(listed) << pts[i].x << " " << pts[i].y << " " << pts[i].z;
      EXPECT_NEAR(t1[i], pts[i].x, 1e-9);  // line a runs along x from the origin
      // Both directions are unit vectors, so a parameter is a distance from the line's position.
      // Rebuilding the point from t2 shows that the two parameters describe the same place.
      EXPECT_NEAR(pts[i].x, c.b.position.x + t2[i] * c.b.direction.x, 1e-9);
      EXPECT_NEAR(pts[i].y, c.b.position.y + t2[i] * c.b.direction.y, 1e-9);
      EXPECT_NEAR(pts[i].z, c.b.position.z + t2[i] * c.b.direction.z, 1e-9);
    }
    VX_MEMORY_free(pts);
    VX_MEMORY_free(t1);
    VX_MEMORY_free(t2);
    EXPECT_EQ(VX_ENTITY_delete(1, &lb), 0);
  }
  EXPECT_EQ(VX_ENTITY_delete(1, &la), 0);
  int n = 0;
  // The tag la has just been deleted and the output pointers are null. The check accepts whichever
  // error code the kernel reports first.
  EXPECT_NE(VX_CURVE_intersect_curve(la, a_bounds, la, a_bounds, &n, nullptr, nullptr, nullptr), 0);
}

// Quarter circle of radius r as a rational quadratic B-curve.
int quarter_circle(double r) {
  // The middle weight of a rational quadratic arc is the cosine of half its angle: cos 45 degrees
  // for a quarter circle. Another weight gives a different conic through the same ends.
  const double w = std::sqrt(0.5);
  // Poles are stored as (x w, y w, z w, w), so the corner pole (r, r, 0) becomes (r w, r w, 0, w).
  // At t = 0.5, x is (0.25 r + 0.5 r w) / (0.5 + 0.5 w) = 0.7071 r, the 45 degree point of the
  // circle.
  double v[12] = {r, 0, 0, 1, r * w, r * w, 0, w, 0, r, 0, 1};
  // The multiplicities must sum to vertices + degree + 1, here 3 + 2 + 1 = 6. Three at each end
  // also makes the curve start and finish on its end poles.
  int mult[2] = {3, 3};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{2, 3, 4, true, v, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_unset_c, false, false,
                    VX_self_int_unset_c};
  int c = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &c), 0);
  return c;
}

TEST(Curves, RationalBcurveRoundTripAndLength) {
  const double r = 0.04;
  int c = quarter_circle(r);
  ASSERT_NE(c, 0);
  VX_VECTOR_s p[2];
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    ASSERT_EQ(VX_CURVE_eval(c, t, 1, p), 0);
    EXPECT_NEAR(norm(p[0]), r, 1e-14);
    EXPECT_NEAR(p[0].x * p[1].x + p[0].y * p[1].y, 0.0, 1e-12);  // tangent perpendicular to the radius
  }
  double len = 0;
  ASSERT_EQ(VX_CURVE_find_length(c, VX_INTERVAL_s{0, 1}, &len), 0);
  EXPECT_NEAR(len, M_PI * r / 2, 1e-12);
  VX_BCURVE_sf_s back{};
  ASSERT_EQ(VX_BCURVE_ask(c, &back), 0);
  EXPECT_EQ(back.degree, 2);
  EXPECT_EQ(back.n_vertices, 3);
  EXPECT_EQ(back.vertex_dim, 4);
  EXPECT_TRUE(back.is_rational);
  // Homogeneous vertices, the weight last.
  EXPECT_NEAR(back.vertex[4], r * std::sqrt(0.5), 1e-15);
  // At four doubles per vertex, the middle vertex occupies indices 4 to 7, so this is its weight.
  EXPECT_NEAR(back.vertex[7], std::sqrt(0.5), 1e-15);
  // The ask call allocates these three arrays for the caller, so they have to be freed as well as
  // the curve.
  VX_MEMORY_free(back.vertex);
  VX_MEMORY_free(back.knot_mult);
  VX_MEMORY_free(back.knot);
  remove(c);
}

TEST(Curves, HelixLikeSplineLength) {
  // One turn of a helix of radius r and pitch c, interpolated: length sqrt((2 pi r)^2 + c^2).
  const double r = 0.02, c = 0.01;
  // 121 points leave 120 gaps of 3 degrees, with both ends of the turn included.
  const int n = 121;
  std::vector<VX_VECTOR_s> pts;
  std::vector<double> ts;
  for (int i = 0; i < n; ++i) {
    double t = 2 * M_PI * i / (n - 1);
    pts.push_back({r * std::cos(t), r * std::sin(t), c * t / (2 * M_PI)});
    ts.push_back(t);
  }
  int curve = 0, fault = 0;
  ASSERT_EQ(VX_BCURVE_create_spline(n, pts.data(), ts.data(), nullptr, &curve, &fault), 0);
  EXPECT_EQ(fault, VX_BCURVE_fault_no_fault_c);
  double len = 0;
  ASSERT_EQ(VX_CURVE_find_length(curve, VX_INTERVAL_s{0, 2 * M_PI}, &len), 0);
  double exact = std::sqrt(std::pow(2 * M_PI * r, 2) + c * c);
  // The tolerance is relative because a spline only approximates a helix between its points. The
  // exact length is sqrt(0.12566^2 + 0.01^2), about 0.1261.
  EXPECT_NEAR(len, exact, 1e-7 * exact);
  VX_VECTOR_s p[1];
  ASSERT_EQ(VX_CURVE_eval(curve, ts[37], 0, p), 0);
  EXPECT_VEC_NEAR(p[0], pts[37], 1e-12);  // interpolates its points
  remove(curve);
}

TEST(Curves, MakeBcurveOfCircleIsExact) {
  int sphere = 0, eq = 0, bc = 0;
  VX_SPHERE_sf_s s{frame(), 0.01};
  ASSERT_EQ(VX_SPHERE_create(&s, &sphere), 0);
  ASSERT_EQ(VX_SURF_make_curve_v_isoparam(sphere, 0.3, &eq), 0);
  logical exact = false;
  // The circle of latitude is cut to an arc from 0.5 to 2.0. Such an arc has an exact rational
  // form, so the 1e-8 tolerance should not be used up and the exact flag must be set.
  ASSERT_EQ(VX_CURVE_make_bcurve(eq, VX_INTERVAL_s{0.5, 2.0}, false, false, 1e-8, &bc, &exact), 0);
  EXPECT_TRUE(exact);
  VX_INTERVAL_s iv{};
  ASSERT_EQ(VX_CURVE_ask_interval(bc, &iv), 0);
  VX_VECTOR_s a[1], b[1];
  for (int k = 0; k <= 4; ++k) {
    // The sample parameters come from the new curve's own interval, so nothing is assumed about
    // its matching 0.5 to 2.0.
    double t = iv.low + (iv.high - iv.low) * k / 4;
    ASSERT_EQ(VX_CURVE_eval(bc, t, 0, a), 0);
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(sphere, &a[0], &uv), 0);
    // A constant latitude of 0.3 shows that the samples lie on the original circle; a sample off
    // the sphere would already have failed in the parameterise call.
    EXPECT_NEAR(uv.v, 0.3, 1e-10);
    (void)b;
  }
  int del[3] = {bc, eq, sphere};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

// Points fitted with and without asking for the deviation: the same curve or
// none either way, every point within ten times the tolerance of it.
TEST(Curves, PointsFitWithAndWithoutItsDeviation) {
  constexpr double kTol = 1e-6;
  struct Row {
    const char* name;
    std::function<VX_VECTOR_s(double)> at;  // over [0, 1]
    // The last row sets both degrees to 1, so a piecewise linear curve has to follow the arc; the
    // other rows leave both at 0.
    int min_degree, max_degree;
  };
  const Row rows[] = {
      {"arc", [](double s) { return VX_VECTOR_s{0.02 * std::cos(2.5 * s), 0.02 * std::sin(2.5 * s), 0.0}; }, 0, 0},
      {"wave", [](double s) { return VX_VECTOR_s{0.05 * s, 0.004 * std::sin(12.0 * s), 0.001 * s}; }, 0, 0},
      {"hairpin",
       [](double s) {
         const double a = 3.0 * s;
         return VX_VECTOR_s{0.01 * std::sin(a), 0.002 * (1.0 - std::cos(a)), 0.0};
       },
       0, 0},
      {"arc in lines", [](double s) { return VX_VECTOR_s{0.02 * std::cos(2.5 * s), 0.02 * std::sin(2.5 * s), 0.0}; },
       1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<VX_VECTOR_s> points;
    // The power bunches the points towards the start: the first gap in s is about 0.016 and the
    // last about 0.054.
    for (int i = 0; i <= 24; ++i) points.push_back(row.at(std::pow(i / 24.0, 1.3)));  // unevenly spaced
    VX_BCURVE_create_fitted_o_s o = VX_BCURVE_create_fitted_o_m;
    o.fit_kind = VX_fit_kind_points_c;
    o.tolerance = kTol;
    o.min_degree = row.min_degree;
    o.max_degree = row.max_degree;
    o.n_points = static_cast<int>(points.size());
    // The options hold a bare pointer into the vector, so points must stay alive and unchanged
    // until both fits are done.
    o.points = points.data();
    int with = 0, without = 0;
    // If the fit left this at -1, the distance check at the end of the row would fail, since no
    // distance is that small.
    double deviation = -1.0;
    ASSERT_EQ(VX_BCURVE_create_fitted(&o, &with, &deviation), 0);
    ASSERT_EQ(VX_BCURVE_create_fitted(&o, &without, nullptr), 0);
    EXPECT_EQ(with != 0, without != 0);
    // A call can return 0 and still give no curve. The row then ends here, but a curve made by
    // just one of the two calls still has to be deleted.
    if (!with || !without) {
      if (with) remove(with);
      if (without) remove(without);
      continue;
    }
    EXPECT_LE(deviation, 10 * kTol);
    VX_INTERVAL_s a{}, b{};
    ASSERT_EQ(VX_CURVE_ask_interval(with, &a), 0);
    ASSERT_EQ(VX_CURVE_ask_interval(without, &b), 0);
    // Exact equality is deliberate: asking for the deviation must not change the fit in any bit,
    // so the intervals and the sampled points below have to be identical.
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
    for (int k = 0; k <= 8; ++k) {
      VX_VECTOR_s p[1], q[1];
      ASSERT_EQ(VX_CURVE_eval(with, a.low + (a.high - a.low) * k / 8, 0, p), 0);
      ASSERT_EQ(VX_CURVE_eval(without, a.low + (a.high - a.low) * k / 8, 0, q), 0);
      EXPECT_EQ(dist(p[0], q[0]), 0.0);
    }
    for (const VX_VECTOR_s& p : points) {
      int result = 0;
      VX_range_1_r_s r{};
      ASSERT_EQ(VX_GEOM_range_vector(without, &p, nullptr, &result, &r), 0);
      // The deviation reported for one curve is held against distances measured on the other,
      // which checks the reported figure too. The 1e-12 allows for rounding in the distance
      // search.
      EXPECT_LE(r.distance, deviation + 1e-12);
    }
    remove(with);
    remove(without);
  }
}

TEST(Curves, LineTangentAndParam) {
  VX_LINE_sf_s l{{0.1, 0.2, 0.3}, {0, 1, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  VX_VECTOR_s p, t;
  ASSERT_EQ(VX_CURVE_eval_with_tangent(line, 0.05, &p, &t), 0);
  EXPECT_VEC_NEAR(p, (VX_VECTOR_s{0.1, 0.25, 0.3}), 1e-15);
  EXPECT_VEC_NEAR(t, (VX_VECTOR_s{0, 1, 0}), 1e-15);
  VX_PARAM_sf_s par{};
  ASSERT_EQ(VX_CURVE_ask_param(line, &par), 0);
  EXPECT_EQ(par.periodic, VX_PARAM_periodic_no_c);
  EXPECT_LT(par.range.low, -1.0);  // unbounded lines get a finite stored interval
  EXPECT_GT(par.range.high, 1.0);
  VX_LINE_sf_s back{};
  ASSERT_EQ(VX_LINE_ask(line, &back), 0);
  EXPECT_VEC_NEAR(back.position, l.position, 1e-15);
  remove(line);
}

// Each row: a call and the code it must give.
struct ErrorCase {
  std::string name;
  // The calls capture the test's locals by reference, so the rows are valid only while that test
  // is running.
  std::function<int()> call;
  int code;
};

TEST(GeometryErrors, Codes) {
  int line = 0, plane = 0, dead = 0;
  VX_LINE_sf_s l{{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  VX_PLANE_sf_s ps{frame()};
  ASSERT_EQ(VX_PLANE_create(&ps, &plane), 0);
  ASSERT_EQ(VX_LINE_create(&l, &dead), 0);
  // Created and then deleted to get a tag that was once valid, which is a different case from the
  // null tag 0.
  remove(dead);
  VX_VECTOR_s p[3];
  VX_UV_s uv{};
  const std::vector<ErrorCase> cases = {
      {"dead tag", [&] { return VX_CURVE_eval(dead, 0.0, 0, p); }, VX_ERROR_not_an_entity},
      {"null tag", [&] { return VX_CURVE_eval(0, 0.0, 0, p); }, VX_ERROR_not_an_entity},
      {"surface as curve", [&] { return VX_CURVE_eval(plane, 0.0, 0, p); }, VX_ERROR_wrong_class},
      {"curve as surface", [&] { return VX_SURF_eval(line, uv, 0, 0, false, p); }, VX_ERROR_wrong_class},
      {"beyond the interval", [&] { return VX_CURVE_eval(line, 1e6, 0, p); }, VX_ERROR_param_out_of_range},
      {"null output", [&] { return VX_CURVE_eval(line, 0.0, 0, nullptr); }, VX_ERROR_bad_value},
      {"negative derivatives", [&] { return VX_CURVE_eval(line, 0.0, -1, p); }, VX_ERROR_bad_value},
      {"non-unit axis",
       [&] {
         // The axis has length 2. The kernel must refuse it instead of normalising it.
         VX_PLANE_sf_s b{frame({0, 0, 0}, {0, 0, 2})};
         int t = 0;
         return VX_PLANE_create(&b, &t);
       },
       VX_ERROR_not_a_unit_vector},
      {"reference along the axis",
       [&] {
         // A reference direction parallel to the axis has no part perpendicular to it, so it
         // cannot fix where u = 0 lies.
         VX_CYL_sf_s b{frame({0, 0, 0}, {0, 0, 1}, {0, 0, 1}), 1.0};
         int t = 0;
         return VX_CYL_create(&b, &t);
       },
       VX_ERROR_bad_value},
      {"zero radius",
       [&] {
         VX_SPHERE_sf_s b{frame(), 0.0};
         int t = 0;
         return VX_SPHERE_create(&b, &t);
       },
       VX_ERROR_bad_value},
      {"bad knot sum",
       [&] {
         double v[6] = {0, 0, 0, 1, 0, 0};
         // The multiplicities sum to 2, while two vertices of degree 1 need 2 + 1 + 1 = 4.
         int mult[2] = {1, 1};
         double k[2] = {0, 1};
         VX_BCURVE_sf_s sf{1, 2, 3, false, v, 0, 2, mult, k, 0, false, false, 0};
         int t = 0;
         return VX_BCURVE_create(&sf, &t);
       },
       VX_ERROR_bad_value},
      {"attached geometry cannot be deleted alone",
       [&] {
         fixtures::KernelBody b = fixtures::make_block(10, 10, 10);
         int s = 0;
         EXPECT_EQ(VX_FACE_ask_surf(b.face("top"), &s), 0);
         int t[1] = {s};
         // The code is kept so that the block can be removed before the row returns its result.
         int code = VX_ENTITY_delete(1, t);
         remove(b.body);
         return code;
       },
       VX_ERROR_attached_geom},
  };
  ASSERT_FALSE(cases.empty());
  for (const ErrorCase& c : cases) EXPECT_EQ(c.call(), c.code) << c.name;
  // A zero reference direction means "choose one".
  VX_PLANE_sf_s z{frame({0, 0, 0}, {0, 0, 1}, {0, 0, 0})};
  int chosen = 0;
  ASSERT_EQ(VX_PLANE_create(&z, &chosen), 0);
  VX_PLANE_sf_s back{};
  ASSERT_EQ(VX_PLANE_ask(chosen, &back), 0);
  // The normal is the z axis, so a z component of zero means the chosen direction lies in the
  // plane.
  EXPECT_NEAR(back.basis_set.ref_direction.z, 0.0, 1e-15);
  EXPECT_NEAR(norm(back.basis_set.ref_direction), 1.0, 1e-15);
  int del[3] = {line, plane, chosen};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

}  // namespace

namespace {

TEST(Curves, SplineWithEndDerivativeConditions) {
  // Values of a law on [0, 1] with a zero slope at the start and a given one at the end.
  const int n = 5;
  VX_VECTOR_s pts[n] = {{0.0, 0, 0}, {0.2, 0, 0}, {0.5, 0, 0}, {0.4, 0, 0}, {0.7, 0, 0}};
  double ts[n] = {0.0, 0.2, 0.5, 0.7, 1.0};
  // Indices into pts saying where a derivative is imposed; d runs parallel to it. Both arrays are
  // used through pointers in the options, so they must outlive the loop.
  int idx[2] = {0, n - 1};
  VX_VECTOR_s d[2] = {{0, 0, 0}, {1.5, 0.5, 0}};
  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  o.n_derivs = 2;
  o.deriv_indices = idx;
  o.derivs = d;
  for (int degree : {2, 3}) {
    o.degree = degree;
    int curve = 0, fault = 0;
    ASSERT_EQ(VX_BCURVE_create_spline(n, pts, ts, &o, &curve, &fault), 0) << degree;
    EXPECT_EQ(fault, VX_BCURVE_fault_no_fault_c);
    VX_VECTOR_s p[2];
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(VX_CURVE_eval(curve, ts[i], 0, p), 0);
      EXPECT_VEC_NEAR(p[0], pts[i], 1e-12);
    }
    ASSERT_EQ(VX_CURVE_eval(curve, 0.0, 1, p), 0);
    EXPECT_LT(norm(p[1]), 1e-12);
    ASSERT_EQ(VX_CURVE_eval(curve, 1.0, 1, p), 0);
    // The points all have y = 0, yet the end slope has a y part of 0.5. It can only come from the
    // imposed condition, not from the shape of the data.
    EXPECT_VEC_NEAR(p[1], d[1], 1e-10);
    VX_BCURVE_sf_s sf{};
    ASSERT_EQ(VX_BCURVE_ask(curve, &sf), 0);
    EXPECT_EQ(sf.degree, degree);
    EXPECT_EQ(sf.n_vertices, n + 2);  // one control point per condition
    VX_MEMORY_free(sf.vertex);
    VX_MEMORY_free(sf.knot_mult);
    VX_MEMORY_free(sf.knot);
    remove(curve);
  }
  // Parameters must increase.
  double bad[n] = {0.0, 0.2, 0.2, 0.7, 1.0};
  int curve = 0;
  EXPECT_EQ(VX_BCURVE_create_spline(n, pts, bad, nullptr, &curve, nullptr), VX_ERROR_bad_value);
}

TEST(Curves, PeriodicSplineClosesSmoothly) {
  const int n = 8;
  std::vector<VX_VECTOR_s> pts;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    // The points are 45 degrees apart and stop one step short of the full turn. The closing point
    // is not repeated, because the periodic option closes the curve.
    pts.push_back({0.01 * std::cos(a), 0.02 * std::sin(a), 0.0});
  }
  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  o.is_periodic = true;
  int curve = 0;
  ASSERT_EQ(VX_BCURVE_create_spline(n, pts.data(), nullptr, &o, &curve, nullptr), 0);
  VX_PARAM_sf_s par{};
  ASSERT_EQ(VX_CURVE_ask_param(curve, &par), 0);
  EXPECT_EQ(par.periodic, VX_PARAM_periodic_yes_c);
  VX_VECTOR_s a[2], b[2];
  ASSERT_EQ(VX_CURVE_eval(curve, par.range.low, 1, a), 0);
  // The two ends of the range are the same place on a closed curve, so position and first
  // derivative are evaluated at both and must agree. The derivative has the looser tolerance.
  ASSERT_EQ(VX_CURVE_eval(curve, par.range.high, 1, b), 0);
  EXPECT_VEC_NEAR(a[0], b[0], 1e-14);
  EXPECT_VEC_NEAR(a[1], b[1], 1e-10);
  remove(curve);
}

TEST(Curves, PeriodicSplineThroughGivenParameters) {
  // Points of an ellipse at uneven parameters over the period [0, 4).
  const double t[6] = {0.0, 0.5, 1.5, 2.0, 3.0, 3.5};
  std::vector<VX_VECTOR_s> pts;
  // The angle is ti * pi / 2, so a parameter of 4 is a full turn and matches the period end set
  // below. The last point, at 3.5, is at 315 degrees.
  for (double ti : t) pts.push_back({0.01 * std::cos(ti * M_PI / 2), 0.02 * std::sin(ti * M_PI / 2), 0.0});
  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  o.is_periodic = true;
  o.period_end = 4.0;
  int curve = 0;
  ASSERT_EQ(VX_BCURVE_create_spline(6, pts.data(), t, &o, &curve, nullptr), 0);
  for (int i = 0; i < 6; ++i) {
    VX_VECTOR_s p[1];
    ASSERT_EQ(VX_CURVE_eval(curve, t[i], 0, p), 0);
    EXPECT_VEC_NEAR(p[0], pts[i], 1e-12);
  }
  VX_VECTOR_s a[2], b[2];
  ASSERT_EQ(VX_CURVE_eval(curve, 0.0, 1, a), 0);
  ASSERT_EQ(VX_CURVE_eval(curve, 4.0, 1, b), 0);
  EXPECT_VEC_NEAR(a[0], b[0], 1e-12);
  EXPECT_VEC_NEAR(a[1], b[1], 1e-9);
  remove(curve);
  // Without a period end the period closes one mean gap (0.7) after the last parameter.
  o.period_end = 0.0;
  ASSERT_EQ(VX_BCURVE_create_spline(6, pts.data(), t, &o, &curve, nullptr), 0);
  VX_PARAM_sf_s par{};
  ASSERT_EQ(VX_CURVE_ask_param(curve, &par), 0);
  EXPECT_NEAR(par.range.high - par.range.low, 4.2, 1e-12);
  remove(curve);
  // Parameters that do not increase are refused.
  const double twice[6] = {0.0, 0.5, 0.5, 2.0, 3.0, 3.5};
  EXPECT_EQ(VX_BCURVE_create_spline(6, pts.data(), twice, &o, &curve, nullptr), VX_ERROR_bad_value);
}

}  // namespace

// Points of an open, curved B-surface (bicubic, two spans along u, poles
// spaced unevenly) parameterise back to where they were evaluated: inside,
// on each boundary, at corners and on the sample lines the search starts
// from; a point off it is refused.
TEST(BSurface, PointsOnAnOpenSurfaceParameteriseBack) {
  std::vector<double> vertex;
  const double xs[5] = {0.0, 0.01, 0.035, 0.06, 0.1};
  for (int iu = 0; iu < 5; ++iu)
    for (int iv = 0; iv < 4; ++iv) {
      // The y values 0, 0.0022, 0.0089 and 0.02 grow quadratically, so equal steps in v are
      // unequal steps in space.
      const double y = 0.02 * iv * iv / 9.0;
      // The v index runs fastest in the pole array, four poles for each u row, which gives 5 * 4 *
      // 3 = 60 numbers.
      vertex.insert(vertex.end(), {xs[iu], y, 0.01 * std::sin(1.3 * iu + 0.7 * iv)});
    }
  // Each sum must be poles + degree + 1: 4 + 1 + 4 = 9 for the five poles in u and 4 + 4 = 8 for
  // the four in v. The single knot at 0.4 is where the two u spans join.
  int u_mult[3] = {4, 1, 4}, v_mult[2] = {4, 4};
  double u_knots[3] = {0.0, 0.4, 1.0}, v_knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{3, 3, 5, 4, 3, false, vertex.data(), VX_BSURF_form_unset_c, 3, 2, u_mult, v_mult, u_knots,
                   v_knots, VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int s = 0;
  ASSERT_EQ(VX_BSURF_create(&sf, &s), 0);
  // The row with u = 0.4 sits on the interior knot, and the last one lies just inside a corner,
  // where a search could easily stop on the boundary.
  const VX_UV_s cases[] = {{0.37, 0.61}, {0.5, 0.5}, {0.0, 0.3}, {1.0, 0.8}, {0.7, 0.0},
                           {0.2, 1.0},   {0.0, 0.0}, {1.0, 1.0}, {0.4, 0.25}, {0.999, 0.001}};
  for (const VX_UV_s& at : cases) {
    SCOPED_TRACE(testing::Message() << at.u << ", " << at.v);
    VX_VECTOR_s p[1];
    ASSERT_EQ(VX_SURF_eval(s, at, 0, 0, false, p), 0);
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(s, &p[0], &uv), 0);
    // The surface is open and the parameters are compared directly, so no shift by a period could
    // excuse a difference. The 1e-10 check on the point is the stricter one in space.
    EXPECT_NEAR(uv.u, at.u, 1e-7);
    EXPECT_NEAR(uv.v, at.v, 1e-7);
    VX_VECTOR_s back[1];
    ASSERT_EQ(VX_SURF_eval(s, uv, 0, 0, false, back), 0);
    EXPECT_VEC_NEAR(back[0], p[0], 1e-10);
  }
  VX_VECTOR_s q[1];
  ASSERT_EQ(VX_SURF_eval(s, VX_UV_s{0.3, 0.3}, 0, 0, false, q), 0);
  // The shift is along z and not along the normal, so the true distance to the sloping surface is
  // somewhat less than 1e-4, but still far beyond the precision.
  const VX_VECTOR_s off{q[0].x, q[0].y, q[0].z + 1e-4};
  VX_UV_s uv{};
  EXPECT_EQ(VX_SURF_parameterise_vector(s, &off, &uv), VX_ERROR_not_on_surf);
  remove(s);
}
