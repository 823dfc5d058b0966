// The platform's pieces for the combined projection: the exact projection
// of two planar curves (a top and a front view, views that share no extent,
// parallel views) and the sweep of a wire into a sheet.
#include <gtest/gtest.h>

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
