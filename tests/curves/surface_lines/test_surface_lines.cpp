// Surface lines: the work sheet of the engine, planar marching across flat
// and sewn sheets, the start analysis, kernel faults during a run (nothing
// left behind) and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datum_fixtures.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surface_line_test_utils.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "teardown_check.h"
#include "toolbox/toolbox.h"
#include "vorn/ModlCurve/SurfaceLineMarchingAngleCurvature.h"
#include "vorn/ModlCurve/SurfaceLineMarchingPlanar.h"
#include "vorn/ModlCurve/SurfaceLinePressureLines.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using namespace Vorn::ModlCurve;

using surface_line_test::Ends;

class SurfaceLines : public fixtures::MillimetrePart {
 protected:
  SurfaceLineMarchingPlanar* Planar(std::vector<int> faces, Vector3 flow, const Point3* at, double offset) {
    Point3 point = at ? *at : Point3{};
    return SurfaceLineMarchingPlanarFactory::Create(1, 0.01, 1.0, static_cast<int>(faces.size()), faces.data(),
                                                   &flow, at ? &point : nullptr, 0, offset, 0.0, 1.0, true, 0.0);
  }
  // Distance from a point (part units) to the curve.
  static double DistanceTo(tag_t curve, const double p[3]) {
    OZ_CURVE_struct_s* c = evcrvu(curve);
    double t = 0, q[3] = {0, 0, 0};
    EXPECT_EQ(EVC_ask_closest_point(c, p, 1, &t, q), 0);
    evcrvf(c);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  }
  // A second block next to the one at the origin, touching it at x = 100.
  static fixtures::KernelBody RightBlock() {
    fixtures::Placement right;
    right.origin[0] = 100;
    return fixtures::make_block(100, 60, 40, fixtures::kMillimetre, right);
  }
  static Ends EndsOf(tag_t curve) { return surface_line_test::EndsOf(curve); }
  static void Delete(std::vector<tag_t>& curves) { EXPECT_EQ(surface_line_test::DeleteCurves(curves), 0); }
  static int RaisedCode(const std::function<void()>& f) {
    try {
      f();
    } catch (const Vorn::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
};

// A straight line across the top face, from boundary to boundary; the work
// bodies are gone afterwards.
TEST_F(SurfaceLines, PlanarMarchAcrossAFlatFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::Holdings before = fixtures::holdings();
  const Point3 at{50, 30, 40};
  for (const Vector3& flow : {Vector3{1, 0, 0}, Vector3{0, 1, 0}}) {
    SurfaceLineMarchingPlanar* line = Planar({block.face("top")}, flow, &at, 10.0);
    std::vector<tag_t> curves;
    line->CreateSurfaceLineCurve(curves);
    ASSERT_EQ(curves.size(), 1u);
    const Ends e = EndsOf(curves[0]);
    const bool alongX = flow.x != 0.0;
    EXPECT_NEAR(e.length, alongX ? 100.0 : 60.0, 1e-3);
    const double lo[3] = {alongX ? 0.0 : 50.0, alongX ? 30.0 : 0.0, 40.0};
    const double hi[3] = {alongX ? 100.0 : 50.0, alongX ? 30.0 : 60.0, 40.0};
    EXPECT_VEC_NEAR(e.start, lo, 1e-3);
    EXPECT_VEC_NEAR(e.end, hi, 1e-3);
    EXPECT_EQ(line->GetSplinePoints1Length(), 0);  // emptied by the clean-up
    EXPECT_EQ(line->GetSurfaceLineSurfaceNoHoles(), 0u);
    EXPECT_EQ(PROGRESS_ask_open(), -1);
    OM_delete_object(line);
    Delete(curves);
    EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
  }
}

// Faces of two bodies are made into two sheets and sewn: the line crosses both.
TEST_F(SurfaceLines, PlanarMarchAcrossSewnFacesOfTwoBodies) {
  const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody b = RightBlock();
  const Point3 at{60, 20, 40};
  SurfaceLineMarchingPlanar* line = Planar({a.face("top"), b.face("top")}, Vector3{1, 0, 0}, &at, 15.0);
  std::vector<tag_t> curves;
  line->CreateSurfaceLineCurve(curves);
  ASSERT_EQ(curves.size(), 1u);
  const Ends e = EndsOf(curves[0]);
  EXPECT_NEAR(e.length, 200.0, 1e-3);
  EXPECT_NEAR(e.start[0], 0.0, 1e-3);
  EXPECT_NEAR(e.end[0], 200.0, 1e-3);
  EXPECT_NEAR(e.end[1], 20.0, 1e-3);
  OM_delete_object(line);
  Delete(curves);
}

// Parallel sections of a bump: each section's deepest point lies on the
// ridge, so the line runs over the top of the bump from edge to edge.
TEST_F(SurfaceLines, PlanarMarchOverABumpFollowsTheDeepestPoints) {
  const double bump = 20.0, top = 0.5625 * bump;  // a bicubic patch reaches 9/16 of its raised poles
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(100, bump);
  const Point3 at{50, 50, top};
  SurfaceLineMarchingPlanar* line = Planar({sheet.face("surface")}, Vector3{1, 0, 0}, &at, 10.0);
  std::vector<tag_t> curves;
  line->CreateSurfaceLineCurve(curves);
  ASSERT_EQ(curves.size(), 1u);
  const Ends e = EndsOf(curves[0]);
  const double lo[3] = {0, 50, 0}, hi[3] = {100, 50, 0}, apex[3] = {50, 50, top}, side[3] = {20, 50, 0.48 * 0.75 * bump};
  EXPECT_VEC_NEAR(e.start, lo, 1e-2);
  EXPECT_VEC_NEAR(e.end, hi, 1e-2);
  EXPECT_LT(DistanceTo(curves[0], apex), 0.05);
  EXPECT_LT(DistanceTo(curves[0], side), 0.2);
  EXPECT_NEAR(line->GetMaximumChordDepth(), top * 1e-3, 1e-5);  // kernel units
  OM_delete_object(line);
  Delete(curves);
}

// Rolled planes on the bump: the start sweep and the rolling keep the
// deepest sections, so the line passes over the top and ends on the edge.
TEST_F(SurfaceLines, AngleCurvatureMarchOverABump) {
  const double bump = 20.0, top = 0.5625 * bump;
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(100, bump);
  const Point3 at{50, 50, top};
  Vector3 flow{1, 0, 0};
  int face = sheet.face("surface");
  Point3 point = at;
  SurfaceLineMarchingAngleCurvature* line = SurfaceLineMarchingAngleCurvatureFactory::Create(
      1, 0.01, 5.0, 1, &face, &flow, &point, 0, 20.0, 10.0, 1.0, true, 0.0);
  std::vector<tag_t> curves;
  line->CreateSurfaceLineCurve(curves);
  ASSERT_EQ(curves.size(), 1u);
  const double apex[3] = {50, 50, top};
  EXPECT_LT(DistanceTo(curves[0], apex), 0.5);
  const Ends e = EndsOf(curves[0]);
  for (const double* p : {e.start, e.end}) {
    const bool onEdge = std::fabs(p[0]) < 0.05 || std::fabs(p[0] - 100) < 0.05 || std::fabs(p[1]) < 0.05 ||
                        std::fabs(p[1] - 100) < 0.05;
    EXPECT_TRUE(onEdge) << p[0] << " " << p[1];
  }
  EXPECT_GT(e.length, 99.0);
  OM_delete_object(line);
  Delete(curves);
}

// A start plane that cannot cut the sheet: the flow along the face normal
// makes the start plane the face's own plane.
TEST_F(SurfaceLines, InvalidStartingLocation) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::Holdings before = fixtures::holdings();
  Vector3 flow{0, 0, 1};
  int face = block.face("top");
  Point3 point{50, 30, 40};
  SurfaceLineMarchingAngleCurvature* line = SurfaceLineMarchingAngleCurvatureFactory::Create(
      1, 0.01, 5.0, 1, &face, &flow, &point, 0, 10.0, 10.0, 3.0, true, 0.0);
  std::vector<tag_t> curves;
  EXPECT_EQ(RaisedCode([&] { line->CreateSurfaceLineCurve(curves); }), 672179);
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
  OM_delete_object(line);
}

// Without an evaluation point the start is the sheet's centroid.
TEST_F(SurfaceLines, StartAtTheCentroidWithoutAnEvaluationPoint) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  SurfaceLineMarchingPlanar* line = Planar({block.face("top")}, Vector3{0, 1, 0}, nullptr, 7.0);
  std::vector<tag_t> curves;
  line->CreateSurfaceLineCurve(curves);
  ASSERT_EQ(curves.size(), 1u);
  const Ends e = EndsOf(curves[0]);
  EXPECT_NEAR(e.start[0], 50.0, 1e-3);
  EXPECT_NEAR(e.length, 60.0, 1e-3);
  OM_delete_object(line);
  Delete(curves);
}

// Nothing to march: no faces, a step below the tolerance.
TEST_F(SurfaceLines, NoCurveWithoutFacesOrStep) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const Point3 at{50, 30, 40};
  for (const auto& [faces, offset] : std::vector<std::pair<std::vector<int>, double>>{
           {{}, 10.0}, {{0}, 10.0}, {{block.face("top")}, 0.001}}) {
    SurfaceLineMarchingPlanar* line = Planar(faces, Vector3{1, 0, 0}, &at, offset);
    std::vector<tag_t> curves{99u};
    line->CreateSurfaceLineCurve(curves);
    EXPECT_TRUE(curves.empty());
    OM_delete_object(line);
  }
}

// A start point off the sheet cannot start the march; the abort flag ends a
// run with 66. Either way nothing is left behind.
TEST_F(SurfaceLines, AbortAndFailuresLeaveNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::Holdings before = fixtures::holdings();
  const Point3 at{50, 30, 40};
  SurfaceLineMarchingPlanar* line = Planar({block.face("top")}, Vector3{1, 0, 0}, &at, 10.0);
  std::vector<tag_t> curves;
  TBX_TEST_set_abort_pending(true);
  EXPECT_EQ(RaisedCode([&] { line->CreateSurfaceLineCurve(curves); }), 66);
  EXPECT_FALSE(ABORT_ask_flag_status());
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(PROGRESS_ask_open(), -1);
  EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
  OM_delete_object(line);
}

// Every kernel call of a run failing in turn: a failure that ends the run
// comes back as its code, a swallowed one leaves a run that still finishes;
// either way no work body and no curve of a failed run are left.
TEST_F(SurfaceLines, KernelFaultsLeaveNoBodyBehind) {
  const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody b = RightBlock();
  const Point3 at{50, 30, 40};
  const fixtures::Holdings before = fixtures::holdings();
  // One face (imprints, chords, the B-curve); faces of two bodies (sheet
  // making and sewing).
  const struct {
    std::vector<int> faces;
    double offset;
  } cases[] = {{{a.face("top")}, 20.0}, {{a.face("top"), b.face("top")}, 60.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.faces.size() << " face(s)");
    SurfaceLineMarchingPlanar* line = nullptr;
    std::vector<tag_t> curves;
    auto finish = [&] {
      OM_delete_object(std::exchange(line, nullptr));
      Delete(curves);
    };
    line = Planar(c.faces, Vector3{1, 0, 0}, &at, c.offset);
    const long calls =
        fixtures::count_kernel_calls([&] { EXPECT_EQ(RaisedCode([&] { line->CreateSurfaceLineCurve(curves); }), 0); });
    EXPECT_FALSE(curves.empty());
    finish();
    int raised = 0, code = 0;
    fixtures::fail_every_kernel_call(
        calls, 999, [&](long) { line = Planar(c.faces, Vector3{1, 0, 0}, &at, c.offset); },
        [&] { code = RaisedCode([&] { line->CreateSurfaceLineCurve(curves); }); },
        [&](long) {
          if (code != 0) {
            ++raised;
            EXPECT_TRUE(curves.empty());
          }
          finish();
          EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
          EXPECT_EQ(PROGRESS_ask_open(), -1);
        });
    EXPECT_GT(raised, 0);
  }
}

// The kernel calls of the steps of a planar run that report a failure and go
// on (the holes, the sewing, the chord planes and their cuts, the end points).
const char* const kStepCalls[] = {"VX_LOOP_ask_type",      "VX_BODY_sew_bodies",  "VX_PLANE_create",
                                  "VX_BODY_imprint_plane", "VX_GEOM_range_local", "VX_LINE_create",
                                  "VX_GEOM_range_array"};
int g_stepRaise = 0;
int g_stepRaises = 0;
const char* g_lastStep = "";
std::set<std::string> g_stepsRaised;
// The injected failure of a step's call raises the chosen code; that of any
// other call raises the kernel error, as the host's handler does.
void RaiseInAStep(const VX_ERROR_s* error) {
  if (!error || error->code == 0) return;
  for (const char* name : kStepCalls)
    if (error->code == fixtures::kInjectedKernelFailure && error->function && std::strcmp(error->function, name) == 0) {
      g_stepsRaised.insert(name);
      g_lastStep = name;
      ++g_stepRaises;
      ERROR_raise(__FILE__, __LINE__, g_stepRaise, "raised in a step");
    }
  ERROR_raise(__FILE__, __LINE__, 820000 + error->code, "kernel error");
}

// An internal error (code 0), a severe error or a user abort raised inside a
// step that reports a failure and goes on is no failure of that step: it
// reaches the caller, and the run takes back its curves and work bodies, at
// every call of those steps in a run over two bodies.
TEST_F(SurfaceLines, InternalAndSevereErrorsInAStepReachTheCaller) {
  const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody b = RightBlock();
  const Point3 at{60, 20, 40};
  const fixtures::Holdings before = fixtures::holdings();
  auto make = [&] { return Planar({a.face("top"), b.face("top")}, Vector3{1, 0, 0}, &at, 60.0); };
  SurfaceLineMarchingPlanar* line = make();
  std::vector<tag_t> curves;
  const long calls = fixtures::count_kernel_calls([&] { line->CreateSurfaceLineCurve(curves); });
  OM_delete_object(line);
  Delete(curves);
  for (int code : {0, 7, 66, 903}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    g_stepRaise = code;
    g_stepsRaised.clear();
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k);
      line = make();
      const fixtures::Holdings start = fixtures::holdings();
      const int earlier = g_stepRaises;
      bool passed = false;
      VXP_set_error_handler(RaiseInAStep);
      VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
      try {
        line->CreateSurfaceLineCurve(curves);
      } catch (const Vorn::Error::Exception& e) {
        passed = g_stepRaises == earlier || e.askCode() == code;
        e.endHandling();
      }
      VXT_fail_call(0, 0);
      KI_install_error_handler();
      if (g_stepRaises > earlier) {
        EXPECT_TRUE(passed) << g_lastStep << ": the raised error ended inside";
        EXPECT_TRUE(curves.empty());
      }
      OM_delete_object(line);
      Delete(curves);
      EXPECT_EQ(fixtures::holdings().kernel_entities, start.kernel_entities)
          << (g_stepRaises > earlier ? g_lastStep : "a kernel error") << " raised";
    }
    EXPECT_EQ(g_stepsRaised.size(), std::size(kStepCalls));
  }
  EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
}

TEST(SurfaceLineUtilsTest, AbortStatusAndTags) {
  using namespace Vorn::ModlCurve::SurfaceLineUtils;
  TBX_TEST_set_abort_pending(true);
  EXPECT_EQ(CheckAbortStatus(5), 5);
  EXPECT_TRUE(ABORT_ask_flag_status());
  EXPECT_EQ(CheckAbortStatus(0), 66);
  EXPECT_FALSE(ABORT_ask_flag_status());
  EXPECT_EQ(CheckAbortStatus(0), 0);
  unsigned zero = 0;
  DeleteTqTag(&zero);
  EXPECT_EQ(zero, 0u);
  DeleteTqTag(nullptr);
  EXPECT_FALSE(IsTqTagAlive(0));
  EXPECT_TRUE(IsTqTagAlive(7));
  Vorn::UString text;
  ConvertDoubleLanguageSpecific(2.5, &text);
  EXPECT_FALSE(text.empty());
}

// The face under a point: the first lookup of a run takes the nearest face at
// any distance, later ones refuse a face farther than the tolerance; a face
// found leaves the list.
TEST_F(SurfaceLines, FaceUnderAPoint) {
  using namespace Vorn::ModlCurve::SurfaceLineUtils;
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<int> faces = {block.face("top"), block.face("bottom")};
  Point3 above{0.05, 0.03, 0.05}, found;  // kernel units: 10 mm above the top face
  bool first = false;
  EXPECT_EQ(GetFaceThatIsNormalAtLocation(&above, faces, &first, 1e-5, &found), 0);
  first = true;
  EXPECT_EQ(GetFaceThatIsNormalAtLocation(&above, faces, &first, 1e-5, &found), block.face("top"));
  EXPECT_FALSE(first);
  EXPECT_NEAR(found.z, 0.04, 1e-9);
  EXPECT_EQ(faces, std::vector<int>{block.face("bottom")});
  // A kernel failure raised on the way is reported and finds nothing; a user
  // abort, a severe error and an internal error go on to the caller.
  std::vector<int> both = {block.face("top"), block.face("bottom")};
  first = true;
  const int logged = ERROR_ask_log_count();
  VXT_fail_call(1, fixtures::kInjectedKernelFailure);
  EXPECT_EQ(GetFaceThatIsNormalAtLocation(&above, both, &first, 1e-5, &found), 0);
  VXT_fail_call(0, 0);
  EXPECT_GT(ERROR_ask_log_count(), logged);
  EXPECT_TRUE(first);
  EXPECT_EQ(both.size(), 2u);
  for (int code : {66, 903, 7, 0}) {
    EXPECT_EQ(fixtures::raise_at_each_kernel_call(code, [&] {
                std::vector<int> list = both;
                bool start = true;
                Point3 at;
                GetFaceThatIsNormalAtLocation(&above, list, &start, 1e-5, &at);
              }),
              1);
  }
}

TEST_F(SurfaceLines, OuterLaminarEdgesOfASheet) {
  using namespace Vorn::ModlCurve::SurfaceLineUtils;
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int top = block.face("top"), sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  for (int mode : {0, 1, 2, 3}) {
    int n = 0;
    int* edges = nullptr;
    AskOuterLaminarEdges(sheet, mode, &n, &edges);
    EXPECT_EQ(n, mode == 3 ? 0 : 4) << "mode " << mode;  // one loop: mode 3 wants exactly two
    SM_free(edges);
  }
  VX_ENTITY_delete(1, &sheet);
}

}  // namespace
