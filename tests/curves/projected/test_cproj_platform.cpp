// The platform's pieces for the combined projection: the exact projection
// of two planar curves (a top and a front view, views that share no extent,
// parallel views) and the sweep of a wire into a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "ledger/ki_sweep.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/exact_cproj.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace {

class ExactCproj : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  Vorn::CurveRecord Record(const double a[3], const double b[3]) {
    const tag_t t = fixtures::line_entity(part, a, b);
    made.push_back(t);
    return Vorn::CurveRecord(evcrvu(t));
  }
  std::vector<tag_t> made;
};

// Points of a cut at count + 1 even steps of its parameter range.
std::vector<std::array<double, 3>> Samples(const BCURVE_DATA* cut, int count) {
  const double t0 = cut->knots[cut->order - 1], t1 = cut->knots[cut->num_poles];
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i <= count; ++i) {
    double p[12];
    EXPECT_EQ(BCEV_evaluate(cut, 0, t0 + (t1 - t0) * i / count, p), 0);
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

TEST_F(ExactCproj, ATopAndAFrontViewGiveTheSpaceCurve) {
  const double a0[3] = {0, 0, 0}, a1[3] = {100, 50, 0};   // seen along z
  const double b0[3] = {-20, 0, 0}, b1[3] = {100, 0, 30};  // seen along y, wider in x
  const Vorn::CurveRecord top = Record(a0, a1), front = Record(b0, b1);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // d2 x d1, d2 = y, d1 = z
  const Vorn::BCurveData cut(bc_exact_cproj(top.get(), front.get(), rows, 1, 1e-6, 1));
  ASSERT_TRUE(cut);
  double s[12], e[12];
  ASSERT_EQ(BCEV_evaluate(cut.get(), 0, cut->knots[cut->order - 1], s), 0);
  ASSERT_EQ(BCEV_evaluate(cut.get(), 0, cut->knots[cut->num_poles], e), 0);
  // Over the common extent x in [0, 100]: z = 30 (x + 20) / 120.
  const double* lo = s[0] < e[0] ? s : e;
  const double* hi = s[0] < e[0] ? e : s;
  EXPECT_NEAR(lo[0], 0.0, 1e-6);
  EXPECT_NEAR(lo[1], 0.0, 1e-6);
  EXPECT_NEAR(lo[2], 5.0, 1e-6);
  EXPECT_NEAR(hi[0], 100.0, 1e-6);
  EXPECT_NEAR(hi[1], 50.0, 1e-6);
  EXPECT_NEAR(hi[2], 30.0, 1e-6);
}

// An arc seen from the top against a slanted front line: the part of the
// ellipse over the arc's sweep (half, three quarters, the whole), one curve
// on both views whether the geometry library cuts it whole or in pieces.
TEST_F(ExactCproj, ACutInSeveralPiecesIsOneCurve) {
  const double centre[3] = {0, 0, 0}, pi = 3.14159265358979323846;
  const double f0[3] = {-20, 0, -10}, f1[3] = {20, 0, 10};  // z = x / 2, seen along y
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Vorn::CurveRecord front = Record(f0, f1);
  struct Case {
    const char* what;
    double sweep;
  } cases[] = {{"half circle", pi}, {"three quarters", 1.5 * pi}, {"full circle", 2 * pi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t arc = fixtures::arc_entity(part, centre, 10.0, 0.0, c.sweep);
    made.push_back(arc);
    const Vorn::CurveRecord top(evcrvu(arc));
    const Vorn::BCurveData cut(bc_exact_cproj(top.get(), front.get(), rows, 1, 1e-6, 1));
    ASSERT_TRUE(cut);
    const std::vector<std::array<double, 3>> points = Samples(cut.get(), 200);
    double length = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
      const std::array<double, 3>& p = points[i];
      EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4) << "on the top view's circle at " << i;
      EXPECT_NEAR(p[2], 0.5 * p[0], 1e-4) << "on the front view's plane at " << i;
      EXPECT_GT(p[1], -1e-4 - (c.sweep > pi ? 10.0 : 0.0));
      if (i > 0) {
        const std::array<double, 3>& q = points[i - 1];
        length += std::hypot(std::hypot(p[0] - q[0], p[1] - q[1]), p[2] - q[2]);
      }
    }
    // The ellipse of semi-axes 10 sqrt(1.25) and 10, over the arc's sweep.
    double expected = 0.0;
    for (int i = 0; i < 20000; ++i) {
      const double a = c.sweep * (i + 0.5) / 20000;
      expected += c.sweep / 20000 * 10.0 * std::sqrt(1.0 + 0.25 * std::sin(a) * std::sin(a));
    }
    EXPECT_NEAR(length, expected, 1e-2);
  }
}

// A top view with kinks (a polyline spline of three spans) against a
// slanted front line: one curve through the kinks.
TEST_F(ExactCproj, PiecesOfACutAreJoined) {
  const int n = 4, k = 2;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + k)));
  auto* h = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  const double knot[6] = {0, 0, 1, 2, 3, 3};
  const double poles[4][3] = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}};
  for (int i = 0; i < n + k; ++i) knots[i] = knot[i];
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) h[4 * i + c] = poles[i][c];
    h[4 * i + 3] = 1.0;
  }
  const Vorn::BCurveData zigzag(BCEV_from_nurb(k, n, knots, h));
  ASSERT_TRUE(zigzag);
  const Vorn::CurveRecord top(ev09p1(BCEV_copy(zigzag.get())));
  const double f0[3] = {-5, 0, 0}, f1[3] = {35, 0, 20};  // z = (x + 5) / 2
  const Vorn::CurveRecord front = Record(f0, f1);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Vorn::BCurveData cut(bc_exact_cproj(top.get(), front.get(), rows, 1, 1e-6, 1));
  ASSERT_TRUE(cut);
  double lo = 1e9, hi = -1e9;
  for (const std::array<double, 3>& p : Samples(cut.get(), 300)) {
    const double x = p[0], zig = std::fmod(x, 20.0) <= 10.0 ? std::fmod(x, 20.0) : 20.0 - std::fmod(x, 20.0);
    EXPECT_NEAR(p[1], zig, 1e-4) << "on the top view at x = " << x;
    EXPECT_NEAR(p[2], 0.5 * (x + 5), 1e-4) << "on the front view at x = " << x;
    lo = std::min(lo, x), hi = std::max(hi, x);
  }
  EXPECT_NEAR(lo, 0.0, 1e-6);
  EXPECT_NEAR(hi, 30.0, 1e-6);
}

// Two half circles, seen from the top (y >= 0) and from the front
// (z >= 0): the half ellipse y = z of two cylinders meeting at right angles,
// whose ends are where the cylinders touch; one curve through it.
TEST_F(ExactCproj, TwoHalfCirclesGiveTheHalfEllipse) {
  const double centre[3] = {0, 0, 0}, pi = 3.14159265358979323846;
  const tag_t upper = fixtures::arc_entity(part, centre, 10.0, 0.0, pi);
  made.push_back(upper);
  // The front half circle in y = 0: the top one turned about x.
  const double m[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const tag_t standing = fixtures::arc_entity(part, centre, 10.0, 0.0, pi, m);
  made.push_back(standing);
  const Vorn::CurveRecord top(evcrvu(upper)), front(evcrvu(standing));
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Vorn::BCurveData cut(bc_exact_cproj(top.get(), front.get(), rows, 1, 1e-6, 1));
  ASSERT_TRUE(cut);
  double lo = 1e9, hi = -1e9;
  for (const std::array<double, 3>& p : Samples(cut.get(), 200)) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4) << p[0];
    EXPECT_NEAR(std::hypot(p[0], p[2]), 10.0, 1e-4) << p[0];
    EXPECT_NEAR(p[1], p[2], 1e-4) << p[0];
    lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
  }
  EXPECT_NEAR(lo, -10.0, 1e-4);
  EXPECT_NEAR(hi, 10.0, 1e-4);
}

TEST_F(ExactCproj, ViewsWithoutACommonExtentOrDirectionGiveNone) {
  const double a0[3] = {0, 0, 0}, a1[3] = {100, 50, 0};
  const double b0[3] = {200, 0, 0}, b1[3] = {300, 0, 30};
  const Vorn::CurveRecord top = Record(a0, a1), apart = Record(b0, b1);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(bc_exact_cproj(top.get(), apart.get(), rows, 1, 1e-6, 1), nullptr);
  // Parallel views: d2 x d1 is zero.
  const double parallel[9] = {0, 0, 0, 0, 0, 1, 0, 0, 1};
  EXPECT_EQ(bc_exact_cproj(top.get(), top.get(), parallel, 1, 1e-6, 1), nullptr);
  EXPECT_EQ(bc_exact_cproj(top.get(), nullptr, rows, 1, 1e-6, 1), nullptr);
  // Two full circles, from the top and from the front: two ellipses that
  // cross, several curves, so no one exact curve; nor another option or mode.
  const double centre[3] = {0, 0, 0}, pi = 3.14159265358979323846, standing[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const tag_t circles[2] = {fixtures::arc_entity(part, centre, 10.0, 0.0, 2 * pi),
                            fixtures::arc_entity(part, centre, 10.0, 0.0, 2 * pi, standing)};
  made.insert(made.end(), circles, circles + 2);
  const Vorn::CurveRecord round(evcrvu(circles[0])), upright(evcrvu(circles[1]));
  EXPECT_EQ(bc_exact_cproj(round.get(), upright.get(), rows, 1, 1e-6, 1), nullptr);
  const double f0[3] = {-20, 0, -10}, f1[3] = {20, 0, 10};
  const Vorn::CurveRecord slanted = Record(f0, f1);
  EXPECT_EQ(bc_exact_cproj(round.get(), slanted.get(), rows, 2, 1e-6, 1), nullptr);
  EXPECT_EQ(bc_exact_cproj(round.get(), slanted.get(), rows, 1, 1e-6, 0), nullptr);
}

}  // namespace

namespace {

// A wire of block edges swept along a vector: one face per edge, each named
// with its edge, sewn into one sheet; nothing is left when it fails.
class WireSweep : public fixtures::MillimetrePart {};

TEST_F(WireSweep, EachEdgeGivesItsFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 50);
  struct {
    const char* name;
    std::vector<std::string> edges;
  } cases[] = {{"one edge", {"top front"}}, {"two edges meeting", {"top front", "top right"}}};
  const double down[3] = {0, 0, -0.02};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> picked;
    for (const std::string& e : c.edges) picked.push_back(block.edge(e));
    const VX_EDGE_make_wire_body_o_s options = VX_EDGE_make_wire_body_o_m;
    int wire = 0;
    ASSERT_EQ(VX_EDGE_make_wire_body(static_cast<int>(picked.size()), picked.data(), &options, &wire), 0);
    const Vorn::ScratchEntity wire_owner(wire);
    int faces = 0, edges = 0, n = 0, sheets = 0;
    ASSERT_EQ(KI_sweent(wire, down, &faces, &edges, &n, &sheets), 0);
    EXPECT_EQ(n, static_cast<int>(c.edges.size()));
    int sheet = 0;
    ASSERT_EQ(KI_gttgli(sheets, 1, 1, &sheet), 0);
    const Vorn::ScratchEntity sheet_owner(sheet);
    int body_faces = 0;
    Vorn::KernelArray<int> all;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &body_faces, all.out()), 0);
    EXPECT_EQ(body_faces, n);
    for (int k = 1; k <= n; ++k) {
      int face = 0, edge = 0;
      ASSERT_EQ(KI_gttgli(faces, k, 1, &face), 0);
      ASSERT_EQ(KI_gttgli(edges, k, 1, &edge), 0);
      // The face reaches from its edge (z = 0.05) down by the vector.
      double fbox[6], ebox[6];
      ASSERT_EQ(KI_enbxen(face, fbox), 0);
      ASSERT_EQ(KI_enbxen(edge, ebox), 0);
      // Boxes are widened by the kernel's precision.
      EXPECT_NEAR(fbox[2], 0.03, 1e-6);
      EXPECT_NEAR(fbox[5], 0.05, 1e-6);
      for (int i : {0, 1}) {
        EXPECT_NEAR(fbox[i], ebox[i], 1e-6);
        EXPECT_NEAR(fbox[3 + i], ebox[3 + i], 1e-6);
      }
    }
    for (int l : {faces, edges, sheets}) KI_delist(l);
  }
  const int edge = block.edge("top front");
  const VX_EDGE_make_wire_body_o_s options = VX_EDGE_make_wire_body_o_m;
  int wire = 0;
  ASSERT_EQ(VX_EDGE_make_wire_body(1, &edge, &options, &wire), 0);
  const Vorn::ScratchEntity wire_owner(wire);
  const std::string before = fixtures::dump_all();
  int faces = 0, edges = 0, n = 0, sheets = 0;
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(Vorn::Error::KernelCode([&] { return KI_sweent(wire, zero, &faces, &edges, &n, &sheets); }),
            VX_ERROR_bad_value);
  EXPECT_EQ(faces, 0);
  EXPECT_EQ(fixtures::dump_all(), before);
}

TEST_F(WireSweep, KernelFailuresLeaveNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 50);
  const int picked[2] = {block.edge("top front"), block.edge("top right")};
  const VX_EDGE_make_wire_body_o_s options = VX_EDGE_make_wire_body_o_m;
  int wire = 0;
  ASSERT_EQ(VX_EDGE_make_wire_body(2, picked, &options, &wire), 0);
  const Vorn::ScratchEntity wire_owner(wire);
  const double down[3] = {0, 0, -0.02};
  int faces = 0, edges = 0, n = 0, sheets = 0;
  const int failed = fixtures::fail_each_kernel_call(
      [&] { return Vorn::Error::KernelCode([&] { return KI_sweent(wire, down, &faces, &edges, &n, &sheets); }); });
  EXPECT_GT(failed, 0);
  EXPECT_EQ(n, 2);
  int sheet = 0;
  ASSERT_EQ(KI_gttgli(sheets, 1, 1, &sheet), 0);
  Vorn::DeleteScratchEntity(sheet);
  for (int l : {faces, edges, sheets}) KI_delist(l);
}

}  // namespace
