// The first-generation kernel blend sheet on the block's top-front blend of
// radius 5: the options it passes, its procedure faces and queries, and its
// failures rolled back.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "afb_create_faults.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace Vorn::ModlSurface {
struct AFBProcedureFaceProbe {
  static int Load(AFBProcedureFace& f, AFBFeatureData* d, VX_FACE_make_blend_o_s* o) {
    return f.LoadVXBlendOptions(d, nullptr, o);
  }
  static int Size(AFBProcedureFace& f, AFBFeatureData* d, VX_FACE_make_blend_o_s* o) {
    return f.SetVXBlendParameterAndSize(d, o);
  }
  static void Switch(const AFBProcedureFace& f, const std::vector<int>& l, const std::vector<int>& r, int walls[2],
                     std::vector<int>& ll, std::vector<int>& rl) {
    f.SwitchTangentHoldingLines(l, r, walls, ll, rl);
  }
  static void Missing(const AFBProcedureFace& f, int face, int lines[2]) {
    const int miters[2] = {0, 0};
    f.FindMissingTangentHoldingLines(face, miters, lines);
  }
};
}  // namespace Vorn::ModlSurface

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Probe = Vorn::ModlSurface::AFBProcedureFaceProbe;

class AfbLegacyBlock : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
  }
  // Law arrays a probe load left in the options.
  static void FreeLaws(VX_FACE_make_blend_o_s& o) {
    SM_free(o.size_laws[0].vertex);
    SM_free(o.size_laws[0].knot_mult);
    SM_free(o.size_laws[0].knot);
    o.size_laws[0] = o.size_laws[1] = VX_LAW_sf_s{};
  }
  // The feature data of the record, loaded.
  void Load(AFBFeatureData& data) { ASSERT_EQ(data.PopulateParmsData(r), 0); }
  static int FacesOf(int body) {
    return int(Vorn::ModlSurface::AFBUtility::KernelList(VX_BODY_ask_faces, body).size());
  }
};

// The quarter cylinder of radius 5 about (x, 5, 35) as one procedure face
// whose track names a left and a right wall face; the user's block is left
// alone and the blend body goes with the object.
TEST_F(AfbLegacyBlock, TheBlockBlendIsOneQuarterCylinderOnCopiedWalls) {
  const std::string before = fixtures::dump_all();
  {
    AFBFeatureData data;
    Load(data);
    AFBProcedureFace face;
    ASSERT_EQ(face.Create(&data), 0);
    ASSERT_EQ(face.GetNumProcedureFaces(), 1);
    const int blend = face.ProcedureFaces()[0];
    int body = 0;
    ASSERT_EQ(VX_FACE_ask_body(blend, &body), 0);
    EXPECT_NE(body, block.kernel.body);
    EXPECT_EQ(FacesOf(block.kernel.body), 6);
    for (int i = 0; i <= 10; ++i) {
      const VX_VECTOR_s axis{0.01 * i, 0.005, 0.035};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(blend, &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, data.GetG0Tolerance()) << i;
    }
    std::vector<int> left, right;
    data.GetLeftWallFaces(left);
    data.GetRightWallFaces(right);
    int walls[2] = {0, 0};
    face.FindMissingWallFacesFromVXTrackData(blend, left, right, walls);
    EXPECT_EQ(walls[0], left[0]);
    EXPECT_EQ(walls[1], right[0]);
    int kept[2] = {7, 0};
    face.FindMissingWallFacesFromVXTrackData(blend, left, right, kept);
    EXPECT_EQ(kept[0], 7);
    EXPECT_EQ(kept[1], right[0]);
    int out[2] = {-1, -1};
    face.GetAdjacentProcedureFace(blend, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // The arcs at x = 0 and x = 100 close the blend; both ends are found.
    std::vector<int> start, end;
    face.FindEndLaminaEdges(start, end);
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    VX_VECTOR_s a0{}, m0{}, e0{}, a1{}, m1{}, e1{};
    Vorn::ModlMath::AfbHelper::FindSeedpointsFromVxEdge(start[0], a0, m0, e0);
    Vorn::ModlMath::AfbHelper::FindSeedpointsFromVxEdge(end[0], a1, m1, e1);
    EXPECT_NE(std::round(m0.x * 1000), std::round(m1.x * 1000));
    // The holding lines are iso lines of the face; the end arcs are not holding lines.
    std::vector<int> edges = Vorn::ModlSurface::AFBUtility::KernelList(VX_FACE_ask_edges, blend);
    const int line = face.GetOneEdgeFromTangentHoldingLines(blend, edges);
    EXPECT_NE(line, 0);
    EXPECT_EQ(face.TrackOf(line).size(), 1u);
    EXPECT_EQ(face.GetOneEdgeFromTangentHoldingLines(blend, {0}), 0);
    EXPECT_EQ(face.GetMiterFlag(0, left, right, 1), 0);
    int count = -1;
    int* copied = nullptr;
    face.GetProcedureFaces(&count, &copied);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(copied[0], blend);
    SM_free(copied);
  }
  EXPECT_EQ(FacesOf(block.kernel.body), 6);
}

// The holding lines of the block blend: one edge on the top, one on the
// front, each resting on its own wall; lists that both hold lines stay.
TEST_F(AfbLegacyBlock, HoldingLinesRestOnTheirWalls) {
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  ASSERT_EQ(face.Create(&data), 0);
  ASSERT_EQ(face.GetNumProcedureFaces(), 1);
  const int blend = face.ProcedureFaces()[0];
  std::vector<int> left, right;
  data.GetLeftWallFaces(left);
  data.GetRightWallFaces(right);
  std::vector<int> leftLines, rightLines;
  int walls[2] = {0, 0};
  face.GetTangentHoldingLines(left, right, blend, leftLines, rightLines, walls);
  ASSERT_EQ(leftLines.size(), 1u);
  ASSERT_EQ(rightLines.size(), 1u);
  EXPECT_EQ(walls[0], left[0]);
  EXPECT_EQ(walls[1], right[0]);
  // The top's line runs at z = 40, the front's at y = 0 (kernel lengths).
  VX_VECTOR_s a{}, m{}, e{};
  Vorn::ModlMath::AfbHelper::FindSeedpointsFromVxEdge(leftLines[0], a, m, e);
  EXPECT_NEAR(m.z, 0.04, 1e-9);
  EXPECT_NEAR(m.y, 0.005, 1e-9);
  Vorn::ModlMath::AfbHelper::FindSeedpointsFromVxEdge(rightLines[0], a, m, e);
  EXPECT_NEAR(m.y, 0.0, 1e-9);
  EXPECT_NEAR(m.z, 0.035, 1e-9);
  EXPECT_EQ(face.GetWallFaceFromTangentHoldingLine(leftLines[0], rightLines[0], 0, left, right), left[0]);
  EXPECT_EQ(face.GetWallFaceFromTangentHoldingLine(0, rightLines[0], 0, left, right), 0);

  std::vector<int> keptLeft{11}, keptRight{12};
  int keptWalls[2] = {13, 14};
  face.GetTangentHoldingLines(left, right, blend, keptLeft, keptRight, keptWalls);
  EXPECT_EQ(keptLeft, std::vector<int>{11});
  EXPECT_EQ(keptRight, std::vector<int>{12});
  EXPECT_EQ(keptWalls[0], 13);
  EXPECT_EQ(keptWalls[1], 14);

  // With no line at all the first iso edge is taken, then the one of the
  // same status at the other end of the face's range.
  int missing[2] = {0, 0};
  Probe::Missing(face, blend, missing);
  ASSERT_NE(missing[0], 0);
  ASSERT_NE(missing[1], 0);
  const std::vector<int> found{missing[0], missing[1]}, lines{leftLines[0], rightLines[0]};
  EXPECT_TRUE(std::is_permutation(found.begin(), found.end(), lines.begin()));
  std::vector<int> cullLeft{leftLines[0], 0}, cullRight{rightLines[0]};
  face.CullTangentHoldingLines(blend, cullLeft, cullRight);
  EXPECT_EQ(cullLeft, std::vector<int>{leftLines[0]});
  EXPECT_EQ(cullRight, std::vector<int>{rightLines[0]});
}

// Which side the lines go to, by the wall faces found for them: L1, L2 on
// the left, R1 on the right, X on neither.
TEST(AfbLegacyLines, SwitchingPutsEachSideOnItsWalls) {
  enum { L1 = 101, L2 = 102, R1 = 201, X = 301 };
  const std::vector<int> left{L1, L2}, right{R1};
  const struct {
    int w0, w1;
    std::vector<int> ll, rl;
    int out0, out1;
    std::vector<int> outLl, outRl;
  } cases[] = {
      {L1, R1, {1}, {2}, L1, R1, {1}, {2}},       // both right
      {0, 0, {1}, {2}, 0, 0, {1}, {2}},           // nothing known
      {0, L1, {1}, {2}, L1, L1, {2}, {1}},        // the right lines are the left ones
      {L1, L1, {1}, {2, 1}, L1, 0, {1, 2}, {}},   // both on one left face: joined
      {L1, L2, {1}, {2}, L1, 0, {1}, {}},         // two left faces: the right side goes
      {L1, X, {1}, {2}, L1, 0, {1}, {}},
      {R1, L1, {1}, {2}, L1, R1, {2}, {1}},       // swapped
      {R1, R1, {1}, {2}, 0, R1, {}, {1, 2}},      // both on the right face: joined right
      {R1, X, {1}, {2}, 0, R1, {}, {1}},
      {X, R1, {1}, {2}, 0, R1, {}, {2}},          // the left on no wall
  };
  AFBProcedureFace face;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w0 << " " << c.w1);
    int walls[2] = {c.w0, c.w1};
    std::vector<int> ll = c.ll, rl = c.rl;
    Probe::Switch(face, left, right, walls, ll, rl);
    EXPECT_EQ(walls[0], c.out0);
    EXPECT_EQ(walls[1], c.out1);
    EXPECT_EQ(ll, c.outLl);
    EXPECT_EQ(rl, c.outRl);
  }
}

// Unsewn, the procedure faces are those of the sheet body the kernel gives.
TEST_F(AfbLegacyBlock, AnUnsewnBlendIsASheetOfItsOwn) {
  p->SetSewAllFaces(false);
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  ASSERT_EQ(face.Create(&data), 0);
  ASSERT_EQ(face.GetNumProcedureFaces(), 1);
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(face.ProcedureFaces()[0], &body), 0);
  EXPECT_EQ(FacesOf(body), 1);
}

// The options: trim and alignment tables, the walls, the chord blend's
// sections and the tolerance floor; a bad trim or alignment raises before
// any mark is set.
TEST_F(AfbLegacyBlock, OptionsFollowTheFeatureData) {
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  VX_FACE_make_blend_o_s o{};
  using namespace Vorn::ModlSurface;
  const struct {
    int trim, token;
  } trims[] = {{0, 17402}, {1, 17420}, {2, 17421}, {3, 17401}};
  for (const auto& t : trims) {
    data.SetTrimBlendOption(AFB_trim_options(t.trim));
    ASSERT_EQ(Probe::Load(face, &data, &o), 0);
    EXPECT_EQ(o.trim, t.token) << t.trim;
  }
  const struct {
    int alignment, token;
  } alignments[] = {{0, 18490}, {1, 18491}, {2, 18491}};
  for (const auto& a : alignments) {
    data.SetSectionAlignment(AFB_section_alignment_type(a.alignment));
    EXPECT_EQ(Probe::Load(face, &data, &o), 0);
    EXPECT_EQ(o.xsection, a.token) << a.alignment;
  }
  data.SetSectionAlignment(AFB_section_alignment_rolling_ball);
  const int marks = UNDO_WB_ask_mark_count();
  for (int bad : {4, -1}) {
    data.SetTrimBlendOption(AFB_trim_options(bad));
    try {
      Probe::Load(face, &data, &o);
      ADD_FAILURE() << "no error for trim " << bad;
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("Unexpected blend trim option " + std::to_string(bad)), std::string::npos);
      e.endHandling();
    }
  }
  data.SetTrimBlendOption(AFB_trim_option_0);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  const struct {
    bool sew, preview;
    int walls;
  } walls[] = {{true, false, 17404}, {true, true, 18480}, {false, false, 18480}};
  for (const auto& w : walls) {
    data.SetSewAllFaces(w.sew);
    data.SetIsPreview(w.preview);
    ASSERT_EQ(Probe::Load(face, &data, &o), 0);
    EXPECT_EQ(o.walls, w.walls) << w.sew << w.preview;
    // A preview's sheet goes into the session's first partition.
    EXPECT_EQ(o.partition, w.preview ? UNDO_KV_ask_default_partition() : 0) << w.sew << w.preview;
  }
  data.SetIsPreview(false);
  // A chord blend's sections are across the ball whatever the alignment.
  data.SetTangentLineMethod(AFB_tangent_line_chord_length);
  data.SetSectionAlignment(AFB_section_alignment_spine);
  ASSERT_EQ(Probe::Load(face, &data, &o), 0);
  EXPECT_EQ(o.xsection, 18490);
  data.SetTangentLineMethod(AFB_tangent_line_radius);
  data.SetSectionAlignment(AFB_section_alignment_rolling_ball);

  double precision = 0;
  ASSERT_EQ(VX_SESSION_ask_precision(&precision), 0);
  const double length = EQ_ask_length_tolerance();
  for (double g0 : {precision - length - 1e-9, precision - length, 1e-3}) {
    data.SetG0Tolerance(g0);
    ASSERT_EQ(Probe::Load(face, &data, &o), 0);
    EXPECT_EQ(o.tolerance, g0 >= precision - length ? g0 : precision + length) << g0;
    FreeLaws(o);
  }
  EXPECT_EQ(o.sharp_edges, 22201);
  EXPECT_EQ(o.update, 23341);
  EXPECT_EQ(o.end_mode, 24091);
  EXPECT_EQ(o.overflow, 24131);
  EXPECT_TRUE(o.smooth_across);
  EXPECT_TRUE(o.angle_set);
  EXPECT_NEAR(o.angle, 179.9 * 0.01745329251994328, 1e-15);
  EXPECT_EQ(o.rib_control.kind, 21020);
}

// An alignment out of its table stops Create before the kernel is reached.
TEST_F(AfbLegacyBlock, ABadAlignmentRaisesBeforeAnyMark) {
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  data.SetSectionAlignment(Vorn::ModlSurface::AFB_section_alignment_type(5));
  const int marks = UNDO_WB_ask_mark_count();
  try {
    face.Create(&data);
    ADD_FAILURE() << "no error for alignment 5";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unexpected cross section option 5"), std::string::npos);
    e.endHandling();
  }
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  EXPECT_EQ(face.GetNumProcedureFaces(), 0);
}

// The radius: constant below the part-unit tolerance (two equal radii),
// varying at it (a law spine needed), the codes of a missing law, and the
// law registered for the call freed by its id alone.
TEST_F(AfbLegacyBlock, TheRadiusLawSetsTheSize) {
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  // A law of the data's own stays registered across the call.
  int kept = 0;
  ASSERT_EQ(Vorn::ModlSurface::AFBUtility::CreateLawIdFromParms(data.GetBaseRadiusLawParms(), nullptr, &kept), 0);
  const int ids = MODL_law_ask_id_count();
  ASSERT_EQ(Probe::Size(face, &data, &o), 0);
  EXPECT_NE(MODL_law_id_type(kept), -1);
  MODL_law_id_free(kept);
  EXPECT_DOUBLE_EQ(o.left_size, 5 * pxsfac[0]);
  EXPECT_DOUBLE_EQ(o.right_size, 5 * pxsfac[0]);
  EXPECT_EQ(o.size_laws[0].vertex, nullptr);
  EXPECT_GT(MODL_law_ask_id_count(), ids);
  EXPECT_EQ(MODL_law_id_type(MODL_law_ask_id_count()), -1);  // the call's law is gone

  // Below the tolerance a law is two equal radii; at it, a law over the
  // spine; without a spine the law cannot be registered.
  const double tol = data.GetG0Tolerance() * pxsfac[1];
  Vorn::MODL_law* own = data.GetBaseRadiusLawParms();
  OZ_CURVE_struct_s* spine = data.GetLawSpine();
  ASSERT_NE(spine, nullptr);
  const struct {
    double spread;
    bool spine, law;
    int code;
  } laws[] = {{tol * 0.5, true, false, 0}, {tol, true, true, 0}, {tol, false, false, 4015008}};
  for (const auto& l : laws) {
    SCOPED_TRACE(testing::Message() << l.spread << " " << l.spine);
    double high = 5 + l.spread;
    while (high - 5 < l.spread) high = std::nextafter(high, 10.0);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", high);
    Vorn::EXP_expression* exps[2] = {Exp("5"), Exp(text)};
    const double values[2] = {5, high};
    int error = 0;
    Vorn::MODL_law* law = MODL_law_mk_smp_pm(2, exps, values, &error);
    ASSERT_EQ(error, 0);
    data.SetBaseRadiusLawParms(law);
    data.SetLawSpine(l.spine ? spine : nullptr);
    o = VX_FACE_make_blend_o_s{};
    VX_FACE_make_blend_o_init(&o);
    EXPECT_EQ(Probe::Size(face, &data, &o), l.code);
    EXPECT_EQ(o.size_laws[0].vertex != nullptr, l.law);
    if (l.code == 0 && !l.law) {
      EXPECT_DOUBLE_EQ(o.left_size, 5 * pxsfac[0]);
      EXPECT_EQ(o.left_size, o.right_size);
    }
    if (l.law) {
      EXPECT_EQ(o.size_laws[1].vertex, o.size_laws[0].vertex);
      EXPECT_NE(o.spine, 0);
    }
    FreeLaws(o);
    OM_delete_object(law);
  }
  data.SetLawSpine(spine);
  data.SetBaseRadiusLawParms(nullptr);
  // Neither law nor id; a dead id.
  EXPECT_EQ(Probe::Size(face, &data, &o), 671129);
  data.SetBaseRadiusLawId(ids + 1000);
  EXPECT_EQ(Probe::Size(face, &data, &o), 671128);
  data.SetBaseRadiusLawId(0);
  data.SetBaseRadiusLawParms(own);
}

// An error without a code raised at any kernel call of the blend is no
// success: Create answers a code or passes the error on, and the part is
// back where it was.
TEST_F(AfbLegacyBlock, AnErrorWithoutCodeIsNoSuccess) {
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
  long calls = 0;
  {
    AFBFeatureData data;
    Load(data);
    AFBProcedureFace face;
    calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(face.Create(&data), 0); });
  }
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
  const std::string before = fixtures::dump_all();
  int ended = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
    fixtures::kernel_faults_detail::g_raise_code = 0;
    fixtures::kernel_faults_detail::g_raise_fired = false;
    VXP_set_error_handler(fixtures::kernel_faults_detail::raise_at_injected);
    int status = -1;
    const int blocks = SM_ask_block_count();
    {
      AFBFeatureData data;
      if (data.PopulateParmsData(r) == 0) {
        AFBProcedureFace face;
        VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
        try {
          status = face.Create(&data);
        } catch (const Vorn::Error::Exception& e) {
          status = -2;
          e.endHandling();
        }
        VXT_fail_call(0, 0);
      }
    }
    KI_install_error_handler();
    if (SM_ask_block_count() != blocks) ADD_FAILURE() << "blocks " << SM_ask_block_count() - blocks;
    if (fixtures::kernel_faults_detail::g_raise_fired && status != -2) {
      EXPECT_NE(status, 0);
      ++ended;
    }
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  EXPECT_GT(ended, 0);
}

// Every kernel call of Create failed in turn, answered and raised as
// 820000 + n: a code, the part, kernel and pool where they were, no mark
// left. The data is loaded before each run.
TEST_F(AfbLegacyBlock, EveryKernelFailureLeavesThePartAsItWas) { afbtest::ExpectEveryCreateFailureContained(r); }

}  // namespace
