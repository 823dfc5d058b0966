// The flange's base faces trimmed along a curve: the side away from the
// reference curve kept, copies when asked, short curves lengthened, every
// failure leaving the bodies as they were; every kernel call failing in turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

using sampletest::line_curve;

class SflangeTrim : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top");
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
    Faces();
    // The faces' surfaces get their tags when first asked: before any dump.
    int surf = 0;
    ASSERT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
    ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
    left = line_curve({0, 0, 40}, {0, 60, 40});
    right = line_curve({100, 0, 40}, {100, 60, 40});
  }
  void TearDown() override {
    evcrvf(left);
    evcrvf(right);
    VX_MEMORY_free(faces);
    int bodies[2] = {sheet, block.body};
    VX_ENTITY_delete(2, bodies);
    MillimetrePart::TearDown();
  }
  // The sheet's faces as they are now.
  void Faces() {
    VX_MEMORY_free(faces);
    faces = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &n_faces, &faces), 0);
  }
  static double Area(int body) {
    VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s props{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props), 0);
    return props.amount * 1e6;
  }
  // The trim of the sheet's faces; the bodies it answers in *out.
  int Trim(const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* reference, int copy, int extend,
           std::vector<int>* out = nullptr) {
    int* bodies = nullptr;
    int n = -1;
    const int code = SFLANGE_trim_base_faces(faces, n_faces, curve, reference, copy, extend, &tol, &bodies, &n);
    if (code != 0) {
      EXPECT_EQ(bodies, nullptr);
      EXPECT_EQ(n, 0);
    }
    if (out) out->assign(bodies, bodies + n);
    SM_free(bodies);
    return code;
  }

  fixtures::KernelBody block;
  int sheet = 0;
  int n_faces = 0;
  int* faces = nullptr;
  OZ_CURVE_struct_s* left = nullptr;
  OZ_CURVE_struct_s* right = nullptr;
  double tol = 0.01;
};

TEST_F(SflangeTrim, KeepsTheSideAwayFromTheReference) {
  OZ_CURVE_struct_s* across = line_curve({30, 0, 40}, {30, 60, 40});
  const std::string before = fixtures::dump_all();
  // A copy trimmed away from the right edge: the original stays whole.
  std::vector<int> bodies;
  ASSERT_EQ(Trim(across, right, 1, 0, &bodies), 0);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0], sheet);
  EXPECT_NEAR(Area(bodies[0]), 30 * 60, 1e-3);
  EXPECT_NEAR(Area(sheet), 100 * 60, 1e-3);
  VX_ENTITY_delete(1, bodies.data());
  EXPECT_EQ(fixtures::dump_all(), before) << "the copy was all the trim made";
  // The sheet itself, away from the left edge.
  ASSERT_EQ(Trim(across, left, 0, 0, &bodies), 0);
  ASSERT_EQ(bodies, std::vector<int>{sheet});
  EXPECT_NEAR(Area(sheet), 70 * 60, 1e-3);
  evcrvf(across);
}

TEST_F(SflangeTrim, ShortCurvesLengthenedWhenAsked) {
  // The far end stops inside the face, 10 mm before the right edge and 10 mm
  // above the front one: lengthened by its largest edge distance it runs past
  // the face, which the clipped imprint takes as reaching the edge.
  OZ_CURVE_struct_s* inside = line_curve({0, 10, 40}, {90, 10, 40});
  OZ_CURVE_struct_s* below = line_curve({0, 0, 40}, {100, 0, 40});
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(Trim(inside, below, 0, 0), SFLANGE_TRIM_short_curve);
  EXPECT_EQ(fixtures::dump_all(), before);
  ASSERT_EQ(Trim(inside, below, 0, 1), 0);
  EXPECT_NEAR(Area(sheet), 100 * 50, 1e-3);
  Faces();
  // Ends beyond the face need no extension.
  OZ_CURVE_struct_s* beyond = line_curve({50, -10, 40}, {50, 70, 40});
  ASSERT_EQ(Trim(beyond, left, 0, 0), 0);
  EXPECT_NEAR(Area(sheet), 50 * 50, 1e-3);
  evcrvf(inside);
  evcrvf(below);
  evcrvf(beyond);
}

TEST_F(SflangeTrim, FailuresLeaveTheBodiesAsTheyWere) {
  OZ_CURVE_struct_s* across = line_curve({30, 0, 40}, {30, 60, 40});
  OZ_CURVE_struct_s* aside = line_curve({30, -40, 40}, {30, -20, 40});
  const int top = block.face("top");
  // The solid's top face: the cut closes no region, the trim is refused for
  // its gaps (shown, both ends), and the copies go.
  DSS_TEMP_TEST_reset();
  const std::string before = fixtures::dump_all();
  int* bodies = nullptr;
  int n = -1;
  for (int copy : {0, 1}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(SFLANGE_trim_base_faces(&top, 1, across, left, copy, 0, &tol, &bodies, &n), SFLANGE_TRIM_failed);
    EXPECT_EQ(bodies, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  const auto& shown = DSS_TEMP_TEST_ask_items();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, "kernvex");
  EXPECT_EQ(shown[0].color, 4);
  VX_ERROR_s last{};
  VX_ERROR_ask_last(&last);
  EXPECT_EQ(last.code, 0) << "the kernel's last error is cleared";
  // One body by table: codes and the body as it was.
  const struct {
    const char* what;
    int body;
    const OZ_CURVE_struct_s* curve;
    int code;
  } rows[] = {
      {"no curve", sheet, nullptr, SFLANGE_TRIM_no_geometry},
      {"a curve beside the body imprints nothing", sheet, aside, 0},
      {"the solid's cut closes no region", block.body, across, SFLANGE_TRIM_refused},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(SFLANGE_trim_body_by_curve(row.body, row.curve, left, tol), row.code);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  EXPECT_EQ(SFLANGE_trim_base_faces(faces, n_faces, nullptr, left, 0, 1, &tol, &bodies, &n),
            SFLANGE_TRIM_short_curve);
  evcrvf(across);
  evcrvf(aside);
  DSS_TEMP_TEST_reset();
}

TEST_F(SflangeTrim, EveryKernelCallFailingInTurn) {
  OZ_CURVE_struct_s* inside = line_curve({0, 10, 40}, {90, 10, 40});
  OZ_CURVE_struct_s* below = line_curve({0, 0, 40}, {100, 0, 40});
  const std::string before = fixtures::dump_all();
  int code = 0;
  std::vector<int> bodies;
  const auto run = [&] { code = Trim(inside, below, 1, 1, &bodies); };
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_EQ(code, 0);
  VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
  ASSERT_EQ(fixtures::dump_all(), before);
  int failed = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, run, [&](long) {
    if (code == 0) {
      EXPECT_EQ(bodies.size(), 1u);
      VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
    } else {
      ++failed;
    }
    EXPECT_EQ(fixtures::dump_all(), before);
    VX_ERROR_clear_last();
  });
  EXPECT_GT(failed, 0);
  evcrvf(inside);
  evcrvf(below);
  DSS_TEMP_TEST_reset();
}

}  // namespace
