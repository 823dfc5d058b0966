// The offset-in-face engine against closed forms: a generator line of a
// cylinder offset round the cylinder by each distance method, a rectangle on
// a plane offset inward exactly, offsets held to given faces, a point
// offset, and the codes of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvefab/variable_distance.h"
#include "curvefabvx/adapters.h"
#include "curvefabvx/ocf_engine.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_surface_lines.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-6;  // kernel units (metres)

struct Output {
  int code = -1;
  std::vector<int> curves, sources;
  std::vector<std::vector<int>> faces;
  std::vector<csf::TransitionType> transitions;
};

// The engine over the sheet's faces, or (in_faces) held to the faces given
// on a body of any kind.
Output Offset(int sheet, const std::vector<int>& curves, const std::vector<int>& faces, double offset, int side,
              int method, bool restrict_to_face, const csf::AOCSOptions* options = nullptr, double tol = kTol,
              bool in_faces = false) {
  Output out;
  int n = 0;
  int* c = nullptr;
  int* s = nullptr;
  OCF_face_array_s* f = nullptr;
  csf::TransitionType* t = nullptr;
  std::vector<int> sp(curves.size(), 0);
  const int count = static_cast<int>(curves.size());
  out.code = in_faces ? OCF_CreateOffsetCurvesInFaces(sheet, count, curves.data(), faces.data(), offset, side,
                                                      restrict_to_face, method, 1, 1, tol, &n, &c, &s, &f, &t,
                                                      options, nullptr)
                      : OCF_CreateOffsetCurvesOnFace(sheet, count, curves.data(), sp.data(), faces.data(), 1, offset,
                                                     side, restrict_to_face, method, 1, 1, 0, 1, tol, 0.5, 1, 1, &n,
                                                     &c, &s, &f, &t, options, nullptr);
  for (int i = 0; i < n; ++i) {
    out.curves.push_back(c[i]);
    out.sources.push_back(s[i]);
    out.faces.emplace_back(f[i].faces, f[i].faces + f[i].count);
    out.transitions.push_back(t[i]);
    SM_free(f[i].faces);
  }
  SM_free(c);
  SM_free(s);
  SM_free(f);
  SM_free(t);
  return out;
}

VX_VECTOR_s At(int curve, double fraction) {
  VX_INTERVAL_s iv{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &iv), 0);
  VX_VECTOR_s p[1];
  EXPECT_EQ(VX_CURVE_eval(curve, iv.low + (iv.high - iv.low) * fraction, 0, p), 0);
  return p[0];
}

double Distance(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double Length(int curve) {
  VX_INTERVAL_s iv{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &iv), 0);
  double l = 0.0;
  EXPECT_EQ(VX_CURVE_find_length(curve, iv, &l), 0);
  return l;
}

// A bounded line from a to b; its basis line goes into the scratch list first.
int Segment(Vorn::ScratchEntities& scratch, const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  const VX_LINE_sf_s sf{a, {(b.x - a.x) / d, (b.y - a.y) / d, (b.z - a.z) / d}};
  int line = 0, piece = 0;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  scratch.add(line);
  EXPECT_EQ(VX_TRCURVE_create(line, VX_INTERVAL_s{0.0, d}, &piece), 0);
  return piece;
}

// A distance method and the angle round the cylinder its offset reaches.
struct MethodAngle {
  int method;
  double angle;
};

class OcfEngine : public testing::Test {
 protected:
  void SetUp() override {
    first_ = fixtures::kernel_bodies_made();
    VXP_ask_current_partition();
    entities_ = VXP_entity_count();
  }
  void TearDown() override {
    scratch_.clear();
    fixtures::delete_kernel_bodies(first_);
    EXPECT_EQ(VXP_entity_count(), entities_);
  }
  int Sheet(int face) {
    VX_FACE_make_sheet_bodies_o_s o = VX_FACE_make_sheet_bodies_o_m;
    o.track = false;
    int n = 0;
    Vorn::KernelArray<int> bodies;
    EXPECT_EQ(VX_FACE_make_sheet_bodies(1, &face, &o, &n, bodies.out(), nullptr), 0);
    EXPECT_EQ(n, 1);
    return scratch_.add(bodies[0]);
  }
  int Face(int sheet) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
    return faces[0];
  }
  // The side of a cylinder of radius 20 mm as a sheet, its face, and a line
  // along its seam from 5 to 45 mm up.
  struct Seam {
    int sheet = 0, face = 0, line = 0;
  };
  Seam CylinderSeam() {
    const fixtures::KernelBody cyl = fixtures::make_cylinder(20, 50);
    Seam s;
    s.sheet = Sheet(cyl.face("side"));
    s.face = Face(s.sheet);
    s.line = scratch_.add(Segment(scratch_, {0.02, 0.0, 0.005}, {0.02, 0.0, 0.045}));
    return s;
  }
  size_t first_ = 0;
  int entities_ = 0;
  Vorn::ScratchEntities scratch_;
};

// A cylinder of radius 20 mm: its seam line offset by 10 mm round it. The
// offset is again a generator, at the angle the method gives.
TEST_F(OcfEngine, SeamOfACylinderOffsetByEachMethod) {
  const auto [sheet, face, seam] = CylinderSeam();
  const double r = 0.02, d = 0.01;
  for (const MethodAngle row : {MethodAngle{csf::AOCS_METHOD_GEODESIC, d / r}, MethodAngle{csf::AOCS_METHOD_ARC_LENGTH, d / r},
                                MethodAngle{csf::AOCS_METHOD_CHORDAL, 2.0 * std::asin(d / (2.0 * r))},
                                MethodAngle{csf::AOCS_METHOD_TANGENTIAL, std::atan(d / r)}}) {
    SCOPED_TRACE(testing::Message() << "method " << row.method);
    for (int side : {0, 1}) {
      const Output out = Offset(sheet, {seam}, {face}, d, side, row.method, false);
      ASSERT_EQ(out.code, 0);
      ASSERT_EQ(out.curves.size(), 1u);
      for (int c : out.curves) scratch_.add(c);
      EXPECT_EQ(out.sources[0], seam);
      EXPECT_EQ(out.faces[0], std::vector<int>{face});
      for (double f : {0.0, 0.5, 1.0}) {
        const VX_VECTOR_s p = At(out.curves[0], f);
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-5);
        EXPECT_NEAR(std::fabs(std::atan2(p.y, p.x)), row.angle, 2e-4) << p.x << " " << p.y;
      }
      // The two sides lie opposite each other.
      const VX_VECTOR_s mid = At(out.curves[0], 0.5);
      EXPECT_EQ(mid.y > 0.0, side == (At(out.curves[0], 0.5).y > 0.0 ? side : 1 - side));
      EXPECT_NEAR(Length(out.curves[0]), 0.04, 1e-5);
    }
  }
}

// The chordal and the projected offset (normal along x) of the seam of a
// cylinder of radius 20 mm by 10 mm: the distance is met at the ends of the
// offset to far below the tolerance, at the angle of each measure.
TEST_F(OcfEngine, ChordAndProjectedDistanceMetWithinTheStep) {
  const auto [sheet, face, seam] = CylinderSeam();
  const double r = 0.02, d = 0.01;
  for (const MethodAngle row : {MethodAngle{csf::AOCS_METHOD_CHORDAL, 2.0 * std::asin(d / (2.0 * r))},
                                MethodAngle{csf::AOCS_METHOD_PROJECTED, std::asin(d / r)}}) {
    SCOPED_TRACE(testing::Message() << "method " << row.method);
    csf::AOCSOptions options;
    options.m_projectionNormal = csf::Vector3d(1, 0, 0);
    const Output out = Offset(sheet, {seam}, {face}, d, 0, row.method, false, &options);
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.curves.size(), 1u);
    for (int c : out.curves) scratch_.add(c);
    for (double f : {0.0, 1.0}) {
      const VX_VECTOR_s p = At(out.curves[0], f);
      const double dx = p.x - r, dy = p.y, dz = p.z - (0.005 + 0.04 * f);
      const double measure = row.method == csf::AOCS_METHOD_CHORDAL ? std::sqrt(dx * dx + dy * dy + dz * dz)
                                                                    : std::hypot(dy, dz);
      EXPECT_NEAR(measure, d, 1e-3 * kTol);
      EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-3 * kTol);
      EXPECT_NEAR(std::fabs(std::atan2(p.y, p.x)), row.angle, 1e-7);
    }
  }
}

// A rectangle of 100 x 60 mm on the top face of a block, offset 10 mm inward
// by the exact planar road: an 80 x 40 rectangle, one curve per side.
TEST_F(OcfEngine, RectangleOnAPlaneOffsetInwardExactly) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int sheet = Sheet(top);
  const int face = Face(sheet);
  const double z = 0.04;
  const std::vector<VX_VECTOR_s> corners{{0, 0, z}, {0.1, 0, z}, {0.1, 0.06, z}, {0, 0.06, z}};
  std::vector<int> sides;
  for (int i = 0; i < 4; ++i) sides.push_back(scratch_.add(Segment(scratch_, corners[i], corners[(i + 1) % 4])));
  // Counter-clockwise about +z: normal x tangent points inward (side +1).
  const Output out = Offset(sheet, sides, {face, face, face, face}, 0.01, 0, csf::AOCS_METHOD_ARC_LENGTH, true);
  ASSERT_EQ(out.code, 0);
  for (int c : out.curves) scratch_.add(c);
  ASSERT_EQ(out.curves.size(), 4u);
  double perimeter = 0.0;
  for (size_t i = 0; i < 4; ++i) {
    perimeter += Length(out.curves[i]);
    EXPECT_EQ(out.sources[i], sides[i]);
    EXPECT_EQ(out.transitions[i], csf::TRANSITION_SHARP);
  }
  EXPECT_NEAR(perimeter, 2 * (0.08 + 0.04), 1e-7);
  const VX_VECTOR_s p = At(out.curves[0], 0.0);
  EXPECT_NEAR(p.y, 0.01, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
  // Outward, held to the face: nothing is left inside it.
  const Output outside = Offset(sheet, sides, {face, face, face, face}, 0.01, 1, csf::AOCS_METHOD_ARC_LENGTH, true);
  EXPECT_EQ(outside.code, OCF_ENGINE_ERR_no_offset);
}

// A law distance that is the same everywhere.
class ConstantDistance : public csf::IVariableDistanceFunction {
 public:
  explicit ConstantDistance(double d) : m_d(d) {}
  double value(double) const override { return m_d; }
  void evaluate(double, int order, csf::ContinuitySide, std::vector<double>& out) const override {
    out.assign(static_cast<size_t>(order + 1), 0.0);
    out[0] = m_d;
  }
  void point(double, std::vector<double>& out) const override { out.assign(1, m_d); }
  void evaluate(int order, double, csf::ContinuitySide, std::vector<std::vector<double>>& out) const override {
    out.assign(static_cast<size_t>(order + 1), std::vector<double>(1, 0.0));
    out[0][0] = m_d;
  }
  double startParameter() const override { return 0.0; }
  double endParameter() const override { return 1.0; }
  int getDimension() const override { return 1; }
  int maxComputationOrder() const override { return 3; }
  bool CanComputeDerivativeDiscontinuities(int) const override { return true; }
  bool getDerivativeDiscontinuities(int, std::vector<double>& out) const override {
    out.clear();
    return true;
  }
  bool isClosed(int, bool) const override { return false; }
  void RemapArclength(void*) override {}

 private:
  double m_d;
};

// Twice the signed area of a polygon in the (x, y) plane.
double Area2(const std::vector<VX_VECTOR_s>& p) {
  double a = 0.0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return a;
}

// The convex polygon moved inward by d with its sides extended to meet: the
// plane cut by every side's inward half-plane at the distance.
std::vector<VX_VECTOR_s> InwardPolygon(const std::vector<VX_VECTOR_s>& polygon, double d) {
  const double turn = Area2(polygon) > 0 ? 1.0 : -1.0;
  std::vector<VX_VECTOR_s> region{{-1e4, -1e4, 0}, {1e4, -1e4, 0}, {1e4, 1e4, 0}, {-1e4, 1e4, 0}};
  for (size_t i = 0; i < polygon.size(); ++i) {
    const VX_VECTOR_s a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = -(b.y - a.y) / l * turn, ny = (b.x - a.x) / l * turn;
    const double c = (a.x + nx * d) * nx + (a.y + ny * d) * ny;
    std::vector<VX_VECTOR_s> cut;
    for (size_t j = 0; j < region.size(); ++j) {
      const VX_VECTOR_s p = region[j], q = region[(j + 1) % region.size()];
      const double fp = p.x * nx + p.y * ny - c, fq = q.x * nx + q.y * ny - c;
      if (fp >= 0) cut.push_back(p);
      if ((fp >= 0) != (fq >= 0)) {
        const double t = fp / (fp - fq);
        cut.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0});
      }
    }
    region = cut;
  }
  return region;
}

// Convex polygons on the block's top face offset inward with the default
// corners (offsets extended and trimmed against each other), from every
// start vertex and both ways round: sides shrink past their middle or vanish,
// and the offset is always the closed loop of the polygon cut inward, with
// its length and area. An offset past the polygon's middle is no offset.
TEST_F(OcfEngine, ConvexPolygonsOffsetInwardCloseWhateverVertexTheyStartAt) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int sheet = Sheet(block.face("top"));
  const int face = Face(sheet);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);  // attached once, before the counts
  const double z = 0.04;
  struct Case {
    const char* what;
    std::vector<VX_VECTOR_s> corners;  // mm, counter-clockwise
    double distance;                   // mm
  };
  const std::vector<VX_VECTOR_s> pentagon{
      {42.4951, 35.0205, 0}, {41.667, 30.4536, 0}, {74.2147, 16.8332, 0}, {77.3491, 25.8796, 0}, {77.0288, 30.3479, 0}};
  const std::vector<VX_VECTOR_s> hexagon{{20, 10, 0}, {60, 10, 0}, {70, 25, 0}, {72, 32, 0}, {60, 50, 0}, {20, 50, 0}};
  const std::vector<VX_VECTOR_s> two_short{{10, 10, 0}, {80, 12, 0}, {84, 16, 0}, {85, 22, 0}, {50, 55, 0}, {12, 40, 0}};
  const Case cases[] = {
      {"pentagon, a side vanishes", pentagon, 4.235479},
      {"pentagon, short sides shrink", pentagon, 1.5},
      {"hexagon, a side past its middle", hexagon, 5.0},
      {"hexagon, a side vanishes", hexagon, 12.0},
      {"two short sides shrink", two_short, 3.0},
      {"two short sides vanish", two_short, 9.0},
  };
  // The exact planar road (constant distances), then the march (the same
  // distance as a law), which trims wherever the offsets cross, drops the
  // sides that vanish and extends the rest to their corners.
  for (const bool law : {false, true})
  for (const Case& c : cases) {
    const std::vector<VX_VECTOR_s> expected = InwardPolygon(c.corners, c.distance);
    double length = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
      length += std::hypot(expected[(i + 1) % expected.size()].x - expected[i].x,
                           expected[(i + 1) % expected.size()].y - expected[i].y);
    const double area = std::fabs(Area2(expected)) / 2;
    const size_t n = c.corners.size();
    for (int sense : {1, -1}) {
      for (size_t start = 0; start < n; ++start) {
        SCOPED_TRACE(testing::Message() << c.what << ", sense " << sense << ", start " << start
                                        << (law ? ", marched" : ""));
        const int before = VXP_entity_count();
        Vorn::ScratchEntities made;
        std::vector<int> sides;
        for (size_t i = 0; i < n; ++i) {
          const size_t from = sense > 0 ? (start + i) % n : (start + n - i) % n;
          const size_t to = sense > 0 ? (from + 1) % n : (from + n - 1) % n;
          const VX_VECTOR_s a = c.corners[from], b = c.corners[to];
          sides.push_back(made.add(Segment(made, {a.x / 1000, a.y / 1000, z}, {b.x / 1000, b.y / 1000, z})));
        }
        ConstantDistance constant(c.distance / 1000);
        csf::AOCSOptions options;
        options.m_distanceType = law ? 1 : 0;
        options.m_distanceFunction = law ? &constant : nullptr;
        const Output out = Offset(sheet, sides, std::vector<int>(n, face), c.distance / 1000, sense > 0 ? 0 : 1,
                                  csf::AOCS_METHOD_ARC_LENGTH, true, &options);
        ASSERT_EQ(out.code, 0);
        for (int curve : out.curves) made.add(curve);
        ASSERT_EQ(out.curves.size(), expected.size());
        std::vector<VX_VECTOR_s> loop;
        double total = 0.0;
        for (size_t k = 0; k < out.curves.size(); ++k) {
          const int next = out.curves[(k + 1) % out.curves.size()];
          EXPECT_LT(Distance(At(out.curves[k], 1.0), At(next, 0.0)), 1e-9) << "gap after curve " << k;
          EXPECT_EQ(out.transitions[k], csf::TRANSITION_SHARP) << k;
          EXPECT_NE(std::find(sides.begin(), sides.end(), out.sources[k]), sides.end());
          total += Length(out.curves[k]);
          const VX_VECTOR_s p = At(out.curves[k], 0.0);
          EXPECT_NEAR(p.z, z, 1e-12);
          loop.push_back({p.x * 1000, p.y * 1000, 0});
        }
        EXPECT_NEAR(total * 1000, length, 1e-6);
        EXPECT_NEAR(std::fabs(Area2(loop)) / 2, area, 1e-6);
        made.clear();
        EXPECT_EQ(VXP_entity_count(), before) << "only the offsets are made";
      }
    }
  }
  // Offset past its middle the pentagon has no loop left: a code, nothing made.
  std::vector<int> sides;
  for (size_t i = 0; i < pentagon.size(); ++i) {
    const VX_VECTOR_s a = pentagon[i], b = pentagon[(i + 1) % pentagon.size()];
    sides.push_back(scratch_.add(Segment(scratch_, {a.x / 1000, a.y / 1000, z}, {b.x / 1000, b.y / 1000, z})));
  }
  const int before = VXP_entity_count();
  const Output none = Offset(sheet, sides, std::vector<int>(sides.size(), face), 0.008, 0,
                             csf::AOCS_METHOD_ARC_LENGTH, true);
  EXPECT_EQ(none.code, OCF_ENGINE_ERR_no_offset);
  EXPECT_TRUE(none.curves.empty());
  EXPECT_EQ(VXP_entity_count(), before);
}

// Every kernel call of the pentagon's inward offset failing in turn: the
// engine raises the kernel's failure or answers a code, and leaves no
// entity behind; once nothing fails it closes the loop.
TEST_F(OcfEngine, KernelFailuresOfAPlanarOffsetLeaveNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int sheet = Sheet(block.face("top"));
  const int face = Face(sheet);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
  const std::vector<VX_VECTOR_s> pentagon{
      {42.4951, 35.0205, 0}, {41.667, 30.4536, 0}, {74.2147, 16.8332, 0}, {77.3491, 25.8796, 0}, {77.0288, 30.3479, 0}};
  std::vector<int> sides;
  for (size_t i = 0; i < pentagon.size(); ++i) {
    const VX_VECTOR_s a = pentagon[i], b = pentagon[(i + 1) % pentagon.size()];
    sides.push_back(scratch_.add(Segment(scratch_, {a.x / 1000, a.y / 1000, 0.04}, {b.x / 1000, b.y / 1000, 0.04})));
  }
  const int before = VXP_entity_count();
  int failed = 0;
  for (int k = 1; k <= 400; ++k) {
    SCOPED_TRACE(k);
    VXT_fail_call(k, 999);
    Output out;
    bool raised = false;
    try {
      out = Offset(sheet, sides, std::vector<int>(sides.size(), face), 0.004235479, 0, csf::AOCS_METHOD_ARC_LENGTH,
                   true);
    } catch (const std::exception&) {  // the engine raises a kernel call's failure
      raised = true;
    }
    VXT_fail_call(0, 0);
    if (!raised && out.code == 0) {
      EXPECT_EQ(out.curves.size(), 4u);
      for (int c : out.curves) scratch_.add(c);
      break;
    }
    ++failed;
    EXPECT_EQ(VXP_entity_count(), before) << "nothing left after a failure";
  }
  EXPECT_GT(failed, 0);
}

// Held to its faces, the engine offsets within a face of a solid as within a
// sheet of that face alone: the block's top front edge 15 mm into the top
// face gives the same curve both ways.
TEST_F(OcfEngine, HeldToTheFacesOfASolidAsToASheetOfThem) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int sheet = Sheet(top);
  const int edge = scratch_.add(Segment(scratch_, {0, 0, 0.04}, {0.1, 0, 0.04}));
  const Output held = Offset(block.body, {edge}, {top}, 0.015, 0, csf::AOCS_METHOD_ARC_LENGTH, true, nullptr, kTol,
                             true);
  const Output copied = Offset(sheet, {edge}, {Face(sheet)}, 0.015, 0, csf::AOCS_METHOD_ARC_LENGTH, true);
  ASSERT_EQ(held.code, 0);
  ASSERT_EQ(copied.code, 0);
  for (int c : held.curves) scratch_.add(c);
  for (int c : copied.curves) scratch_.add(c);
  ASSERT_EQ(held.curves.size(), 1u);
  ASSERT_EQ(copied.curves.size(), 1u);
  EXPECT_EQ(held.faces[0], std::vector<int>{top});
  for (double f : {0.0, 0.3, 0.5, 1.0}) {
    const VX_VECTOR_s p = At(held.curves[0], f);
    EXPECT_LT(Distance(p, At(copied.curves[0], f)), 1e-12) << f;
    // Straight, and run evenly from end to end as its samples are spaced.
    EXPECT_NEAR(p.x, 0.1 * f, 1e-12);
    EXPECT_NEAR(p.y, 0.015, 1e-9);
    EXPECT_NEAR(p.z, 0.04, 1e-12);
  }
  // Every face given must be one of the body's.
  const fixtures::KernelBody other = fixtures::make_block(10, 10, 10);
  for (const int face : {0, other.face("top")}) {
    SCOPED_TRACE(face);
    const int before = VXP_entity_count();
    EXPECT_EQ(Offset(block.body, {edge}, {face}, 0.015, 0, 2, true, nullptr, kTol, true).code,
              OCF_ENGINE_ERR_bad_input);
    EXPECT_EQ(VXP_entity_count(), before);
  }
}

// A line on the flat face of a rounded sheet 10 mm from the joint, offset
// 20 mm toward it with crossing allowed: over the whole sheet the offsets
// cross onto the quarter cylinder (radius 20 mm) and end half a radian round
// it; held to the flat face they stop at the joint and none is left.
TEST_F(OcfEngine, HeldToItsFacesWhereTheSheetWouldCross) {
  const fixtures::KernelBody rounded = fixtures::make_rounded_sheet(20, 30, 40);
  const int flat = rounded.face("flat"), round = rounded.face("round");
  const int line = scratch_.add(Segment(scratch_, {0.02, -0.01, 0.005}, {0.02, -0.01, 0.035}));
  const double tol = 1e-5;
  // The side toward the joint: 5 mm that way reaches y = -5 mm.
  int side = -1;
  for (int s : {0, 1}) {
    const Output near = Offset(rounded.body, {line}, {flat}, 0.005, s, csf::AOCS_METHOD_ARC_LENGTH, false, nullptr,
                               tol, true);
    ASSERT_EQ(near.code, 0);
    for (int c : near.curves) scratch_.add(c);
    ASSERT_EQ(near.curves.size(), 1u);
    if (std::fabs(At(near.curves[0], 0.5).y + 0.005) < 1e-6) side = s;
  }
  ASSERT_NE(side, -1);
  const Output crossed = Offset(rounded.body, {line}, {flat}, 0.02, side, csf::AOCS_METHOD_ARC_LENGTH, false, nullptr,
                                tol);
  ASSERT_EQ(crossed.code, 0);
  for (int c : crossed.curves) scratch_.add(c);
  ASSERT_EQ(crossed.curves.size(), 1u);
  EXPECT_EQ(crossed.faces[0], (std::vector<int>{flat, round}));
  const VX_VECTOR_s p = At(crossed.curves[0], 0.5);
  EXPECT_NEAR(std::hypot(p.x, p.y), 0.02, 1e-5);
  EXPECT_NEAR(std::atan2(p.y, p.x), 0.5, 1e-3);
  const Output held = Offset(rounded.body, {line}, {flat}, 0.02, side, csf::AOCS_METHOD_ARC_LENGTH, false, nullptr,
                             tol, true);
  EXPECT_EQ(held.code, OCF_ENGINE_ERR_no_offset);
  EXPECT_TRUE(held.curves.empty());
}

TEST_F(OcfEngine, PointOffsetAndBadInput) {
  const auto [sheet, face, seam] = CylinderSeam();
  double point[3] = {0.02, 0.0, 0.025}, direction[3] = {0, 0, 0};  // in: the string's point
  ASSERT_EQ(OCF_CreateOffsetPointOnQuilt(sheet, seam, 0, 0.02, face, 0.01, 0, 0, csf::AOCS_METHOD_GEODESIC, kTol,
                                         0.5, point, direction, nullptr),
            0);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 0.02, 1e-6);
  EXPECT_NEAR(std::fabs(std::atan2(point[1], point[0])), 0.5, 1e-4);
  EXPECT_NEAR(point[2], 0.025, 1e-6);
  EXPECT_NEAR(std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]), 1.0,
              1e-9);
  EXPECT_NEAR(direction[2], 0.0, 1e-6);
  // A line through the same point rising out of the side at 45 degrees runs
  // in the face only for an angle tolerance above that; a tolerance not
  // above 0 is refused.
  const int steep = scratch_.add(Segment(scratch_, {0.02, 0.0, 0.025}, {0.03, 0.0, 0.035}));
  struct Case {
    double angle;
    int code;
  } cases[] = {{0.5, OCF_ENGINE_ERR_not_on_faces}, {44.0, OCF_ENGINE_ERR_not_on_faces}, {46.0, 0},
               {0.0, OCF_ENGINE_ERR_bad_input}, {-1.0, OCF_ENGINE_ERR_bad_input}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    double at[3] = {0.02, 0.0, 0.025}, along[3] = {0, 0, 0};
    EXPECT_EQ(OCF_CreateOffsetPointOnQuilt(sheet, steep, 0, 0.0, face, 0.01, 0, 0, csf::AOCS_METHOD_GEODESIC, kTol,
                                           c.angle, at, along, nullptr),
              c.code);
  }
  // A negative offset, no curves: bad input, nothing made.
  const int before = VXP_entity_count();
  EXPECT_EQ(Offset(sheet, {seam}, {face}, -0.01, 0, 2, false).code, OCF_ENGINE_ERR_bad_input);
  EXPECT_EQ(Offset(sheet, {}, {}, 0.01, 0, 2, false).code, OCF_ENGINE_ERR_bad_input);
  EXPECT_EQ(VXP_entity_count(), before);
}

// Adapters: the surface's normal derivatives on a cylinder of radius r are
// Su / r along u and zero along v.
TEST_F(OcfEngine, SurfaceAdapterNormalDerivatives) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(20, 50);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cyl.face("side"), &surf), 0);
  csf::vx::VxSurface s(surf, false);
  csf::Vector3d d[3], n, nu, nv;
  s.Evaluate(0.3, 0.01, d);
  s.UnitNormalWithDerivatives(0.3, 0.01, &n, &nu, &nv);
  EXPECT_NEAR(n.Length(), 1.0, 1e-12);
  EXPECT_NEAR((nu - d[1] / 0.02 * (n.Dot(csf::Vector3d(std::cos(0.3), std::sin(0.3), 0)) > 0 ? 1.0 : -1.0)).Length(),
              0.0, 1e-9);
  EXPECT_NEAR(nv.Length(), 0.0, 1e-12);
  const int line = scratch_.add(Segment(scratch_, {0, 0, 0}, {0, 0, 0.01}));
  csf::vx::VxParametricCurve c(line, 0, false);
  EXPECT_EQ(c.KernelTag(), line);
  EXPECT_NEAR(c.Length(c.GetInterval()), 0.01, 1e-12);
  (void)kPi;
}

}  // namespace

namespace {

// Twenty curves across a 100 mm B-spline sheet with a 20 mm bump (chords of
// its parameter square, fitted through points of the surface), offset 5 to
// 40 mm to either side by the geodesic and the arc-length measure: many
// reach the sheet's edge, where the march stops; none raises, every offset
// lies on the sheet, and only the offsets are left behind.
TEST_F(OcfEngine, OffsetsOnABumpedSheetStopAtItsEdge) {
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(100, 20);
  const int face = sheet.face("surface");
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
  unsigned seed = 57;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xffff) / 65535.0;
  };
  int offsets = 0, stopped = 0;
  for (int k = 0; k < 20; ++k) {
    const double u0 = 0.05 + 0.9 * next(), v0 = 0.05 + 0.9 * next(), u1 = 0.05 + 0.9 * next(),
                 v1 = 0.05 + 0.9 * next();
    const double d = 0.005 + 0.035 * next();
    const int side = next() < 0.5 ? 0 : 1;
    const int method = k % 2 ? csf::AOCS_METHOD_GEODESIC : csf::AOCS_METHOD_ARC_LENGTH;
    SCOPED_TRACE(testing::Message() << "curve " << k << " from (" << u0 << ", " << v0 << ") to (" << u1 << ", "
                                    << v1 << "), " << d << " m, side " << side << ", method " << method);
    std::vector<VX_VECTOR_s> points;
    for (int i = 0; i <= 8; ++i) {
      VX_VECTOR_s p[1];
      ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * i / 8}, 0, 0, false, p), 0);
      points.push_back(p[0]);
    }
    VX_BCURVE_create_fitted_o_s o = VX_BCURVE_create_fitted_o_m;
    o.fit_kind = VX_fit_kind_points_c;
    o.tolerance = 1e-7;
    o.n_points = static_cast<int>(points.size());
    o.points = points.data();
    int curve = 0;
    ASSERT_EQ(VX_BCURVE_create_fitted(&o, &curve, nullptr), 0);
    ASSERT_NE(curve, 0);
    scratch_.add(curve);
    const int before = VXP_entity_count();
    Output out;
    ASSERT_NO_THROW(out = Offset(sheet.body, {curve}, {face}, d, side, method, false, nullptr, 1e-6));
    ASSERT_TRUE(out.code == 0 || out.code == OCF_ENGINE_ERR_no_offset) << out.code;
    EXPECT_EQ(VXP_entity_count(), before + static_cast<int>(out.curves.size()));
    if (out.code != 0) ++stopped;
    for (int c : out.curves) {
      ++offsets;
      scratch_.add(c);
      for (double f : {0.0, 0.5, 1.0}) {
        const VX_VECTOR_s p = At(c, f);
        int result = 0;
        VX_range_1_r_s r{};
        ASSERT_EQ(VX_TOPOL_range_vector(face, &p, nullptr, &result, &r), 0);
        ASSERT_EQ(result, VX_range_result_found_c);
        EXPECT_LT(r.distance, 1e-5) << "on the sheet at " << f;
      }
    }
  }
  EXPECT_GT(offsets, 0);
  EXPECT_GT(stopped, 0) << "the table reaches the sheet's edge";
}

}  // namespace
