// Curves on faces: the stretches of a curve in a face found in the face's
// parameter space, points of elementary surfaces parameterised in closed
// form, and a face cut by surfaces.

#include "foundry/memory.h"
#include "vxengine/vx_face_curves.h"
#include "vxengine/vx_face_surf.h"

#include "vx_test_util.h"

using namespace vxtest;

namespace {

std::vector<VX_INTERVAL_s> Stretches(int face, int curve, VX_INTERVAL_s interval, int* code) {
  int n = 0;
  VX_INTERVAL_s* found = nullptr;
  *code = VX_FACE_find_curve_stretches(face, curve, interval, &n, &found);
  std::vector<VX_INTERVAL_s> out(found, found + n);
  VX_MEMORY_free(found);
  return out;
}

int Line(VX_VECTOR_s at, VX_VECTOR_s direction) {
  const VX_LINE_sf_s sf{at, direction};
  int line = 0;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  return line;
}

// A line across a block's top reaching beyond it on both sides: one stretch,
// from edge to edge; a line above the top has no image on its surface; a
// line through the middle of a cylinder's top disc gives the diameter.
TEST(FaceCurves, StretchesOfLinesInFaces) {
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int across = Line({-0.05, 0.03, 0.04}, {1, 0, 0});
  int code = -1;
  std::vector<VX_INTERVAL_s> in = Stretches(block.face("top"), across, {0.0, 0.2}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].low, 0.05, 1e-9);
  EXPECT_NEAR(in[0].high, 0.15, 1e-9);
  in = Stretches(block.face("top"), across, {0.0, 0.04}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(in.empty()) << "before the face";
  EXPECT_EQ(VX_FACE_find_curve_stretches(block.face("top"), across, {0.1, 0.1}, nullptr, nullptr), VX_ERROR_bad_value);

  // Along the front edge (its boundary counts), and across a corner from
  // the left edge to the front one.
  const int along = Line({-0.05, 0.0, 0.04}, {1, 0, 0});
  in = Stretches(block.face("top"), along, {0.0, 0.2}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].low, 0.05, 1e-9);
  EXPECT_NEAR(in[0].high, 0.15, 1e-9);
  const double h = std::sqrt(0.5);
  const int corner = Line({-0.01, 0.03, 0.04}, {h, -h, 0});
  in = Stretches(block.face("top"), corner, {0.0, 0.1}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].low, 0.01 / h, 1e-9);
  EXPECT_NEAR(in[0].high, 0.03 / h, 1e-9);
  remove(along);
  remove(corner);

  const int above = Line({-0.05, 0.03, 0.05}, {1, 0, 0});
  Stretches(block.face("top"), above, {0.0, 0.2}, &code);
  EXPECT_EQ(code, VX_ERROR_not_on_surf);

  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  const int diameter = Line({-0.02, 0.0, 0.03}, {1, 0, 0});
  in = Stretches(cylinder.face("top"), diameter, {0.0, 0.04}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].high - in[0].low, 0.02, 1e-9);
  for (int t : {across, above, diameter}) remove(t);
  fixtures::delete_kernel_bodies(first_body);
}

// Points of a cylinder and a plane are parameterised exactly, periodic
// parameters in the surface's box; a point off the surface is refused.
TEST(FaceCurves, ElementaryParametersInClosedForm) {
  const VX_CYL_sf_s c{frame(), 0.01};
  int cyl = 0;
  ASSERT_EQ(VX_CYL_create(&c, &cyl), 0);
  for (double angle : {0.0, 1.0, 3.0, 6.0}) {
    const VX_VECTOR_s p{0.01 * std::cos(angle), 0.01 * std::sin(angle), 0.02};
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(cyl, &p, &uv), 0);
    EXPECT_NEAR(uv.u, angle, 1e-12);
    EXPECT_NEAR(uv.v, 0.02, 1e-12);
  }
  const VX_VECTOR_s off{0.02, 0.0, 0.0};
  VX_UV_s uv{};
  EXPECT_EQ(VX_SURF_parameterise_vector(cyl, &off, &uv), VX_ERROR_not_on_surf);
  remove(cyl);
}

}  // namespace

namespace {

struct Cuts {
  int code = -1;
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> ranges;
};

Cuts CutFace(int face, int surf) {
  Cuts out;
  int n = 0;
  int* curves = nullptr;
  VX_INTERVAL_s* ranges = nullptr;
  const VX_FACE_intersect_surf_o_s options = VX_FACE_intersect_surf_o_m;
  out.code = VX_FACE_intersect_surf(face, surf, &options, &n, &curves, &ranges);
  out.curves.assign(curves, curves + n);
  out.ranges.assign(ranges, ranges + n);
  VX_MEMORY_free(curves);
  VX_MEMORY_free(ranges);
  return out;
}

VX_VECTOR_s PointOf(int curve, double t) {
  VX_VECTOR_s p[1];
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, p), 0);
  return p[0];
}

}  // namespace

// The block's top face (z 0.04 over [0, 0.1] x [0, 0.06]) cut by surfaces:
// an unbounded plane across it gives the one line from edge to edge, a
// cylinder about the corner's vertical edge the quarter circle inside the
// face, a plane above it nothing; its own plane (met over the whole face)
// is cut by the section and fails nothing.
TEST(FaceCurves, AFaceCutBySurfacesKeepsThePiecesInIt) {
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  std::vector<int> made;
  auto plane = [&](VX_VECTOR_s at, VX_VECTOR_s normal) {
    VX_PLANE_sf_s sf{};
    sf.basis_set = frame(at, normal, {0, 0, 0});
    int p = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &p), 0);
    made.push_back(p);
    return p;
  };
  Cuts across = CutFace(top, plane({0.03, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(across.code, 0);
  ASSERT_EQ(across.curves.size(), 1u);
  const VX_VECTOR_s a = PointOf(across.curves[0], across.ranges[0].low);
  const VX_VECTOR_s b = PointOf(across.curves[0], across.ranges[0].high);
  EXPECT_NEAR(a.x, 0.03, 1e-9);
  EXPECT_NEAR(std::fabs(b.y - a.y), 0.06, 1e-9) << "from edge to edge";
  EXPECT_NEAR(std::min(a.y, b.y), 0.0, 1e-9);

  VX_CYL_sf_s cyl_sf{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 0.02};
  int cyl = 0;
  ASSERT_EQ(VX_CYL_create(&cyl_sf, &cyl), 0);
  made.push_back(cyl);
  Cuts round = CutFace(top, cyl);
  ASSERT_EQ(round.code, 0);
  ASSERT_EQ(round.curves.size(), 1u) << "the quarter in the face only";
  for (int k = 0; k <= 4; ++k) {
    const VX_INTERVAL_s& r = round.ranges[0];
    const VX_VECTOR_s p = PointOf(round.curves[0], r.low + (r.high - r.low) * k / 4);
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.02, 1e-9);
    EXPECT_GT(p.x, -1e-9);
    EXPECT_GT(p.y, -1e-9);
    EXPECT_NEAR(p.z, 0.04, 1e-9);
  }

  Cuts above = CutFace(top, plane({0, 0, 0.05}, {0, 0, 1}));
  EXPECT_EQ(above.code, 0);
  EXPECT_TRUE(above.curves.empty());
  Cuts own = CutFace(top, plane({0, 0, 0.04}, {0, 0, 1}));
  EXPECT_EQ(own.code, 0);

  for (const Cuts* c : {&across, &round, &above, &own}) made.insert(made.end(), c->curves.begin(), c->curves.end());
  for (int t : made) remove(t);
  fixtures::delete_kernel_bodies(first_body);
}

namespace {

// A rational B-surface tube: full circles (nine poles) about the axis from
// `at` along `axis` (unit, `ref` a unit normal to it), of radius r0 at the
// start and r1 at the end of the length; the circles run along u, or along v
// when transposed.
int Tube(VX_VECTOR_s at, VX_VECTOR_s axis, VX_VECTOR_s ref, double length, double r0, double r1, bool transposed) {
  const VX_VECTOR_s side{axis.y * ref.z - axis.z * ref.y, axis.z * ref.x - axis.x * ref.z,
                         axis.x * ref.y - axis.y * ref.x};
  const double h = std::sqrt(0.5);
  std::vector<double> vertex;
  auto pole = [&](int k, int end) {
    const double angle = k * 3.14159265358979323846 / 4, r = (end ? r1 : r0) * (k % 2 ? std::sqrt(2.0) : 1.0);
    const double w = k % 2 ? h : 1.0, c = std::cos(angle) * r, s = std::sin(angle) * r;
    const double a = end ? length : 0.0;
    vertex.insert(vertex.end(), {w * (at.x + a * axis.x + c * ref.x + s * side.x),
                                 w * (at.y + a * axis.y + c * ref.y + s * side.y),
                                 w * (at.z + a * axis.z + c * ref.z + s * side.z), w});
  };
  if (transposed) {
    for (int end : {0, 1})
      for (int k = 0; k <= 8; ++k) pole(k, end);
  } else {
    for (int k = 0; k <= 8; ++k)
      for (int end : {0, 1}) pole(k, end);
  }
  double circle_knots[5] = {0, 0.25, 0.5, 0.75, 1}, line_knots[2] = {0, 1};
  int circle_mult[5] = {3, 2, 2, 2, 3}, line_mult[2] = {2, 2};
  VX_BSURF_sf_s sf{};
  sf.u_degree = transposed ? 1 : 2;
  sf.v_degree = transposed ? 2 : 1;
  sf.n_u_vertices = transposed ? 2 : 9;
  sf.n_v_vertices = transposed ? 9 : 2;
  sf.vertex_dim = 4;
  sf.is_rational = true;
  sf.vertex = vertex.data();
  sf.form = VX_BSURF_form_unset_c;
  sf.n_u_knots = transposed ? 2 : 5;
  sf.n_v_knots = transposed ? 5 : 2;
  sf.u_knot_mult = transposed ? line_mult : circle_mult;
  sf.v_knot_mult = transposed ? circle_mult : line_mult;
  sf.u_knot = transposed ? line_knots : circle_knots;
  sf.v_knot = transposed ? circle_knots : line_knots;
  int surf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  return surf;
}

}  // namespace

// B-surface tubes cutting the block's faces (top z 0.04 over [0, 0.1] x
// [0, 0.06], front y 0 over [0, 0.1] x [0, 0.04]): a tube about the top
// front edge cuts each face in the one line at its radius, the face's or the
// tube's length whichever is shorter, with its circles along either
// direction; tubes that are no cylinder, or meet the top at an angle, give
// curves on both the face and the tube all the same.
TEST(FaceCurves, TubesCutFacesWhereTheyMeetThem) {
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const VX_VECTOR_s x{1, 0, 0}, y{0, 1, 0};
  const double r = 0.005, c45 = std::sqrt(0.5);
  struct Case {
    const char* what;
    const char* face;
    VX_VECTOR_s at, axis, ref;
    double length, r1;
    bool transposed;
    // A straight cut: its constant coordinates (y, z) and its x range.
    bool straight;
    double y, z, x0, x1;
  } cases[] = {
      {"edge tube on the top", "top", {-0.01, 0, 0.04}, x, y, 0.12, r, false, true, r, 0.04, 0.0, 0.1},
      {"edge tube along v on the top", "top", {-0.01, 0, 0.04}, x, y, 0.12, r, true, true, r, 0.04, 0.0, 0.1},
      {"short edge tube on the top", "top", {0.02, 0, 0.04}, x, y, 0.05, r, false, true, r, 0.04, 0.02, 0.07},
      {"edge tube on the front", "front", {0.11, 0, 0.04}, {-1, 0, 0}, y, 0.12, r, false, true, 0.0, 0.04 - r, 0.0,
       0.1},
      {"widening tube on the top", "top", {0.0, 0, 0.04}, x, y, 0.1, 2 * r, false, false, 0, 0, 0, 0},
      {"tilted tube on the top", "top", {0.05 - 0.02 * c45, 0.03, 0.04 - 0.02 * c45}, {c45, 0, c45}, y, 0.04, r,
       false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int tube = Tube(c.at, c.axis, c.ref, c.length, r, c.r1, c.transposed);
    Cuts cut = CutFace(block.face(c.face), tube);
    ASSERT_EQ(cut.code, 0);
    if (c.straight)
      ASSERT_EQ(cut.curves.size(), 1u);
    else
      ASSERT_GE(cut.curves.size(), 1u);
    for (size_t i = 0; i < cut.curves.size(); ++i) {
      const VX_INTERVAL_s& range = cut.ranges[i];
      const VX_VECTOR_s a = PointOf(cut.curves[i], range.low), b = PointOf(cut.curves[i], range.high);
      if (c.straight) {
        EXPECT_NEAR(std::min(a.x, b.x), c.x0, 1e-9);
        EXPECT_NEAR(std::max(a.x, b.x), c.x1, 1e-9);
      }
      for (int k = 0; k <= 8; ++k) {
        const VX_VECTOR_s p = PointOf(cut.curves[i], range.low + (range.high - range.low) * k / 8);
        if (c.straight) {
          EXPECT_NEAR(p.y, c.y, 1e-9);
          EXPECT_NEAR(p.z, c.z, 1e-9);
        }
        // On the tube: at its radius there from its axis.
        const VX_VECTOR_s rel{p.x - c.at.x, p.y - c.at.y, p.z - c.at.z};
        const double along = rel.x * c.axis.x + rel.y * c.axis.y + rel.z * c.axis.z;
        const VX_VECTOR_s off{rel.x - along * c.axis.x, rel.y - along * c.axis.y, rel.z - along * c.axis.z};
        EXPECT_NEAR(norm(off), r + (c.r1 - r) * along / c.length, 1e-6) << k;
        if (!std::strcmp(c.face, "top")) {
          EXPECT_NEAR(p.z, 0.04, 1e-7) << k;
        }
      }
    }
    for (int t : cut.curves) remove(t);
    remove(tube);
  }
  fixtures::delete_kernel_bodies(first_body);
}
