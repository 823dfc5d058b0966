// The washout at the end of a blend whose walls become tangent beyond it
// (the saddle beside the plane): located where the wall angle says, the
// patch surface through its four curves, the patcher closing the end, its
// refusals and the kernel failures of its own steps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/es.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "faceblend/washout/afb_washout_patch.h"
#include "faceblend/washout/afb_washout_patcher.h"
#include "kernel_faults.h"
#include "saddle_blend_fixture.h"
#include "second_process.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {
// Reaches the patch's private steps.
struct AfbWashoutPatchProbe {
  static void Tolerances(const AfbWashoutPatch& p, double t[3]) {
    t[0] = p.tolerance->GetG0Tol(), t[1] = p.tolerance->GetG1Tol(), t[2] = p.tolerance->GetG2Tol();
  }
  static void Tcm(const AfbWashoutPatch& p, int sheets[4], int degrees[2], int continuity[4], double tol[5]) {
    p.PrepareDataForTCM(sheets, degrees, continuity, tol);
  }
  static int G1(const AfbWashoutPatch& p, int curve) { return p.ApproximateCurveWithG1EndConditions(curve); }
};
}  // namespace Vorn::ModlMath

namespace washoutpatchertest {
namespace {

using namespace Vorn::ModlMath;
using Vorn::Math::Point3;
using Vorn::ScratchEntity;

constexpr double kMm = 1000;  // kernel metres to mm

VX_VECTOR_s At(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

VX_INTERVAL_s IntervalOf(int curve) {
  VX_INTERVAL_s i{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  return i;
}

// The x (mm) where the blend sheet ends nearer the tangency.
double BlendEndX(int body) {
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
  return box.coord[0] * kMm;
}

class SaddleWashoutPatch : public washouttest::SaddleBlend {
 protected:
  void SetUp() override {
    SaddleBlend::SetUp();
    output.SetUDegree(3);
    output.SetVDegree(3);
  }
  int Patch(AfbWashoutPatcher& patcher) {
    start = end = -1;
    startWalls.clear(), endWalls.clear(), replaced.clear(), derived.clear();
    return patcher.PatchWashouts(&chains, &orientation, start, startWalls, end, endWalls, replaced, derived);
  }
  AfbOutputOptions output;
  AfbWashoutOption startOption, endOption;
  int start = -1, end = -1;
  std::vector<int> startWalls, endWalls;
  AfbWashoutPatcher::FacePairs replaced, derived;
};

// Found automatically at the end nearer the origin: the spine runs from the
// 30 degree position (x = 57.735 mm) through the tangency at the origin;
// the washout runs from the blend's end to the tangency, its wall points the
// blend's half width off the crease. The far end has no tangency.
TEST_F(SaddleWashoutPatch, TheWashoutLiesBetweenTheBlendEndAndTheTangency) {
  endOption.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutLocator locator(&walls, &endOption, &orientation, &tolerance, &chains);
  ASSERT_EQ(locator.Locate(analyzer.get(), false), 0);
  ScratchEntity spine(locator.GetWashoutSpine());
  ASSERT_TRUE(spine);
  const VX_INTERVAL_s i = IntervalOf(spine.get());
  const VX_VECTOR_s first = At(spine.get(), i.low);
  EXPECT_NEAR(first.x * kMm, 100 * std::tan(30 * M_PI / 180), 0.01);
  EXPECT_NEAR(first.y * kMm, 0, 1e-6);
  EXPECT_LT(At(spine.get(), i.high).x, 0) << "on past the tangency";
  Point3 points[2];
  locator.GetWashoutPoints(points);
  EXPECT_NEAR(std::hypot(points[1].x, points[1].y, points[1].z) * kMm, 0, 1e-3) << "the tangency";
  EXPECT_NEAR(points[0].x * kMm, BlendEndX(sheetBody), 0.05) << "the blend's end";
  EXPECT_NEAR(std::hypot(points[0].y, points[0].z) * kMm, 0, 1e-6);
  double r[2] = {0, 0};
  locator.GetWashoutRelativePositions(r);
  EXPECT_NEAR(r[1], 1, 1e-9);
  CurvePointGeomInfo contacts[2];
  locator.GetContactPointGeomInfos(contacts[0], contacts[1]);
  Point3 wall[2];
  locator.GetWashoutWallPoints(wall[0], wall[1]);
  const double halfWidth = 0.5 * std::fabs(contacts[1].m_point[1] - contacts[0].m_point[1]) * kMm;
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    EXPECT_NEAR(contacts[side].m_point[0] * kMm, BlendEndX(sheetBody), 0.05);
    EXPECT_NEAR(wall[side].x * kMm, 0, 1e-3);
    EXPECT_NEAR(std::fabs(wall[side].y) * kMm, halfWidth, 0.02);
  }
  EXPECT_LT(wall[0].y, 0) << "the left wall is the plane, y < 0";
  EXPECT_FALSE(locator.IsEndOnTrimLimit());

  AfbWashoutOption far;
  far.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutLocator other(&walls, &far, &orientation, &tolerance, &chains);
  EXPECT_EQ(other.Locate(analyzer.get(), true), 0);
  EXPECT_EQ(other.GetWashoutSpine(), 0);
}

// The patch surface meets its four corners (the contacts at the blend's end,
// the wall points at the tangency) and leaves the plane tangentially along
// its left side; the default nodes give the patch's own defaults.
TEST_F(SaddleWashoutPatch, ThePatchSurfaceSpansTheWashout) {
  endOption.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutLocator locator(&walls, &endOption, &orientation, &tolerance, &chains);
  ASSERT_EQ(locator.Locate(analyzer.get(), false), 0);
  ScratchEntity spine(locator.GetWashoutSpine());
  AfbWashoutPatch patch(&walls, faces, &tolerance, &continuity, &output, 90);
  ScratchEntity surface(patch.MakeSurface(&locator, false));
  ASSERT_TRUE(surface);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_SURF_ask_uvbox(surface.get(), &box), 0);
  CurvePointGeomInfo contacts[2];
  locator.GetContactPointGeomInfos(contacts[0], contacts[1]);
  Point3 wall[2];
  locator.GetWashoutWallPoints(wall[0], wall[1]);
  // u low: the left (plane) side, v low: the blend's end.
  const struct {
    int u, v;
    double x, y, z;
  } corners[] = {{0, 1, contacts[0].m_point[0], contacts[0].m_point[1], contacts[0].m_point[2]},
                 {2, 1, contacts[1].m_point[0], contacts[1].m_point[1], contacts[1].m_point[2]},
                 {0, 3, wall[0].x, wall[0].y, wall[0].z},
                 {2, 3, wall[1].x, wall[1].y, wall[1].z}};
  for (const auto& c : corners) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    VX_VECTOR_s p[1];
    ASSERT_EQ(VX_SURF_eval(surface.get(), VX_UV_s{box.param[c.u], box.param[c.v]}, 0, 0, false, p), 0);
    EXPECT_NEAR(std::hypot(p[0].x - c.x, p[0].y - c.y, p[0].z - c.z) * kMm, 0, 0.01);
  }
  for (double f : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(f);
    VX_VECTOR_s p[1], n{};
    const double v = box.param[1] + f * (box.param[3] - box.param[1]);
    ASSERT_EQ(VX_SURF_eval_with_normal(surface.get(), VX_UV_s{box.param[0], v}, 0, 0, false, p, &n), 0);
    EXPECT_NEAR(p[0].z * kMm, 0, 0.01) << "on the plane";
    EXPECT_LT(std::acos(std::min(1.0, std::fabs(n.z))) * 180 / M_PI, 0.5) << "tangent to the plane";
  }
  std::vector<int> left, right;
  patch.AskLeftWallFaces(left);
  patch.AskRightWallFaces(right);
  EXPECT_EQ(left, std::vector<int>{plane.face("surface")});
  EXPECT_EQ(right, std::vector<int>{saddle.face("surface")});
}

TEST_F(SaddleWashoutPatch, NoLocatorOrADeadWallGivesNoSurface) {
  AfbWashoutPatch patch(&walls, faces, nullptr, nullptr, nullptr, 90);
  EXPECT_EQ(patch.MakeSurface(nullptr, true), 0);
  AfbWashoutLocator locator(&walls, &endOption, &orientation, &tolerance, &chains);
  EXPECT_EQ(patch.MakeSurface(&locator, false), 0) << "nothing located: no cross curve";
  AfbWalls dead;
  dead.SetLeftWalls({plane.face("surface")});
  dead.SetRightWalls({987654});
  AfbWashoutPatch other(&dead, faces, nullptr, nullptr, nullptr, 90);
  EXPECT_EQ(other.MakeSurface(&locator, false), 0);
}

// The patch's own copies of the nodes: the defaults without them, G1 in
// degrees, continuity at most 2 to the walls (none sewn for 0), 1 to the
// blend and 0 at the washout's far side.
TEST_F(SaddleWashoutPatch, ThePatchTakesItsOwnCopiesOfTheOptions) {
  AfbTolerance tol;
  tol.SetG0Tol(2e-6);
  tol.SetG1Tol(0.01);
  tol.SetG2Tol(0.25);
  AfbContinuity cont;
  cont.SetLeftContinuity(0);
  cont.SetRightContinuity(3);
  AfbOutputOptions degrees;
  degrees.SetUDegree(5);
  degrees.SetVDegree(4);
  const struct {
    const AfbTolerance* tolerance;
    const AfbContinuity* continuity;
    const AfbOutputOptions* options;
    double tol[3];
    int continuities[4], degrees[2];
  } cases[] = {{nullptr, nullptr, nullptr, {1e-5, 0.1, 0.5}, {1, 1, 1, 0}, {3, 3}},
               {&tol, &cont, &degrees, {2e-6, 0.01 * 180 / M_PI, 0.25}, {0, 2, 1, 0}, {5, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees[0]);
    AfbWashoutPatch patch(&walls, faces, c.tolerance, c.continuity, c.options, 90);
    double t[3];
    AfbWashoutPatchProbe::Tolerances(patch, t);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], c.tol[k], 1e-12);
    int sheets[4], d[2], cs[4];
    double tolerances[5];
    AfbWashoutPatchProbe::Tcm(patch, sheets, d, cs, tolerances);
    Vorn::ScratchEntities made;
    for (int s : sheets) made.add(s);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cs[k], c.continuities[k]) << k;
    EXPECT_EQ(d[0], c.degrees[0]);
    EXPECT_EQ(d[1], c.degrees[1]);
    EXPECT_EQ(sheets[0] != 0, c.continuities[0] > 0) << "a left sheet only with continuity";
    EXPECT_NE(sheets[1], 0);
    EXPECT_NE(sheets[2], 0) << "the blend's sheet";
    EXPECT_EQ(sheets[3], 0);
    EXPECT_EQ(tolerances[0], tolerances[3]);
    EXPECT_EQ(tolerances[0], tolerances[4]);
    EXPECT_NEAR(tolerances[1], c.tol[1], 1e-12);
  }
}

// A cross curve without smooth junctions becomes the cubic Bezier through
// its ends with its end tangents and handles a third of the chord long.
TEST_F(SaddleWashoutPatch, TheG1ApproximationIsTheBezierOfTheEndTangents) {
  double vertices[9] = {0, 0, 0, 0.05, 0.05, 0, 0.1, 0, 0};
  int mult[2] = {3, 3};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{2, 3, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int arc = 0;
  ASSERT_EQ(VX_BCURVE_create(&sf, &arc), 0);
  ScratchEntity parabola(arc);
  AfbWashoutPatch patch(&walls, faces, nullptr, nullptr, nullptr, 90);
  ScratchEntity bezier(AfbWashoutPatchProbe::G1(patch, arc));
  ASSERT_TRUE(bezier);
  const VX_INTERVAL_s i = IntervalOf(bezier.get());
  const double h = 0.1 / 3 / std::sqrt(2.0);
  const struct {
    double f, x, y;
  } points[] = {{0, 0, 0}, {0.5, 0.05, 0.75 * h}, {1, 0.1, 0}};
  for (const auto& p : points) {
    const VX_VECTOR_s q = At(bezier.get(), i.low + p.f * (i.high - i.low));
    EXPECT_NEAR(q.x, p.x, 1e-12);
    EXPECT_NEAR(q.y, p.y, 1e-12);
  }
  EXPECT_EQ(AfbWashoutPatchProbe::G1(patch, 0), 0);
}

// Both ends closed where asked: the end's washout face knitted onto the
// blend sheet, the results handed back; nothing asked, nothing done.
TEST_F(SaddleWashoutPatch, ThePatcherClosesTheBlendEnd) {
  endOption.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                            analyzer.get());
  const int marks = fixtures::open_kernel_marks();
  ASSERT_EQ(Patch(patcher), 0);
  EXPECT_EQ(fixtures::open_kernel_marks(), marks);
  EXPECT_EQ(start, 0);
  ASSERT_NE(end, 0);
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(end, &body), 0);
  EXPECT_EQ(body, sheetBody) << "knitted onto the blend";
  EXPECT_EQ(fixtures::body_face_count(sheetBody), 2);
  EXPECT_EQ(fixtures::check_body(sheetBody), "");
  EXPECT_TRUE(startWalls.empty());
  EXPECT_EQ(endWalls, (std::vector<int>{plane.face("surface"), saddle.face("surface")}));
  EXPECT_TRUE(replaced.empty());
  const AfbWashoutResult none = patcher.AskStartWashoutResult(), made = patcher.AskEndWashoutResult();
  EXPECT_EQ(none.spineCurve, 0);
  EXPECT_TRUE(none.startPointUsed);
  ScratchEntity spine(made.spineCurve);
  ASSERT_TRUE(spine);
  EXPECT_TRUE(made.startPointUsed);
  double r0 = 0, r1 = 0;
  made.GetWashoutRelativePositions(r0, r1);
  EXPECT_NEAR(r1, 1, 1e-9);
  Point3 p0, p1;
  made.GetWashoutPoints(p0, p1);
  EXPECT_NEAR(std::hypot(p1.x, p1.y, p1.z) * kMm, 0, 1e-3);
}

constexpr const char* kSavedSheetEnv = "BRENFOLD_WASHOUT_SHEET";

// The blend sheet with its washout face saved with its part and read in a
// new process (the file's name carries the sheet's area in mm^2).
TEST_F(SaddleWashoutPatch, TheClosedBlendReadsBackInANewProcess) {
  tag_t entity = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(sheetBody), 0, &entity), 0);
  endOption.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                            analyzer.get());
  ASSERT_EQ(Patch(patcher), 0);
  ScratchEntity spine(patcher.AskEndWashoutResult().spineCurve);
  ASSERT_EQ(fixtures::body_face_count(sheetBody), 2);
  char folder[] = "/tmp/washout_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path =
      std::string(folder) + "/" + std::to_string(fixtures::body_amount_mm(sheetBody)) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("SaddleWashoutReadBack.*", kSavedSheetEnv, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

TEST(SaddleWashoutReadBack, InANewProcess) {
  const char* path = std::getenv(kSavedSheetEnv);
  if (!path) GTEST_SKIP() << "run by SaddleWashoutPatch.TheClosedBlendReadsBackInANewProcess";
  const double area = std::stod(std::filesystem::path(path).stem().string());
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  int bodies = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const tag_t tag = OM_ask_object_tag(o);
    if (!ES_solid_is_a_body(tag)) continue;
    const int body = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
    ++bodies;
    EXPECT_EQ(fixtures::body_face_count(body), 2) << "the blend face and the washout face";
    EXPECT_NEAR(fixtures::body_amount_mm(body), area, 1e-3 * area);
    EXPECT_EQ(fixtures::check_body(body), "");
  }
  EXPECT_EQ(bodies, 1);
}

TEST_F(SaddleWashoutPatch, NoWashoutAskedLeavesEverythingAsItWas) {
  AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                            analyzer.get());
  const std::string before = fixtures::dump_all();
  const int marks = fixtures::open_kernel_marks();
  EXPECT_EQ(Patch(patcher), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(fixtures::open_kernel_marks(), marks);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_TRUE(endWalls.empty());
  for (const AfbWashoutResult& r : {patcher.AskStartWashoutResult(), patcher.AskEndWashoutResult()}) {
    EXPECT_EQ(r.spineCurve, 0);
    EXPECT_TRUE(r.startPointUsed);
    EXPECT_EQ(r.startPosition, 0);
    EXPECT_EQ(r.endPosition, 0);
  }
}

// A user washout at relative positions out of range: the locator's code,
// nothing left behind, both spines 0.
TEST_F(SaddleWashoutPatch, TheLocatorsRefusalEndsThePatch) {
  endOption.SetCreateWashout(AfbWashoutOption::Given);
  endOption.SetIsRelativeInput(true);
  const double r[2] = {-1.5, 1};
  endOption.SetWashoutRelativePositions(r);
  AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                            analyzer.get());
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(Patch(patcher), 4015001);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(patcher.AskEndWashoutResult().spineCurve, 0);
}

// The patcher's own steps after the surface (the sheet of the surface, its
// face and boundary edge, the merge, the last checks, the mark), each kernel
// call failed in turn: a code, the kernel back where it was, no spine.
TEST_F(SaddleWashoutPatch, EveryKernelFailureOfThePatchersOwnStepsRollsBack) {
  endOption.SetCreateWashout(AfbWashoutOption::Found);
  const std::string before = fixtures::dump_all();
  long total = 0, located = 0;
  {
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    // The calls before the patch surface's sheet: the mark, both locations
    // and the surface (the locator's and the surface's own runs cover them).
    AfbWashoutLocator locator(&walls, &endOption, &orientation, &tolerance, &chains);
    AfbWashoutLocator startLocator(&walls, &startOption, &orientation, &tolerance, &chains);
    located = fixtures::count_kernel_calls([&] {
      ASSERT_EQ(locator.Locate(analyzer.get(), false), 0);
      AfbWashoutPatch patch(&walls, faces, &tolerance, &continuity, &output, 90);
      ASSERT_NE(patch.MakeSurface(&locator, false), 0);
    });
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                              analyzer.get());
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    total = fixtures::count_kernel_calls([&] { ASSERT_EQ(Patch(patcher), 0); });
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    ASSERT_EQ(fixtures::dump_all(), before);
  }
  const long first = located + 1;  // the mark create comes first, then the locations
  int failures = 0;
  for (long k : [&] {
         std::vector<long> ks{1};
         for (long c = first; c <= total; ++c) ks.push_back(c);
         return ks;
       }()) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &output, &startOption, &endOption,
                              analyzer.get());
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    const int marks = fixtures::open_kernel_marks();
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    const int code = Patch(patcher);
    VXT_fail_call(0, 0);
    EXPECT_EQ(fixtures::open_kernel_marks(), marks);
    // A failure the merge passes over (the knit) still closes the end.
    if (code != 0) {
      ++failures;
      EXPECT_TRUE(code >= 4015360 && code <= 4015363) << code;
      EXPECT_EQ(patcher.AskEndWashoutResult().spineCurve, 0);
      EXPECT_EQ(fixtures::dump_all(), before);
    }
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    ASSERT_EQ(fixtures::dump_all(), before);
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace washoutpatchertest
