// The first-generation run on the block: the blend sheet of the top and
// front of radius 5 with its origination, the run's codes, and the update
// of a record stored at version 89.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "featurebase/cmerr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBUtility;

class AfbLegacyDriver : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
  }
  void FailEveryCallOfTheRun(int share);
};

// One segment, one sheet of one face: the quarter cylinder's area, and the
// face originates from the top (left) and the front (right).
TEST_F(AfbLegacyDriver, TheBlockBlendIsOneSheetOfTheQuarterCylinder) {
  for (int trim : {3, 0}) {
    SCOPED_TRACE(trim);
    AFBFeatureData data;
    ASSERT_EQ(data.PopulateParmsData(r), 0);
    data.SetTrimBlendOption(Vorn::ModlSurface::AFB_trim_options(trim));
    std::vector<int> bodies;
    ASSERT_EQ(AFBUtility::CreateAFBBody(&data, bodies), 0);
    ASSERT_EQ(bodies.size(), 1u);
    Vorn::ScratchEntity sheet(bodies[0]);
    const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, bodies[0]);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(afbtest::Amount(faces[0]), 7.85398e-4, 2e-8);
    Vorn::ModlSurface::AFBBlendFaceOrigination origination;
    data.GetBlendFaceOrigination(origination);
    ASSERT_EQ(origination.size(), 1u);
    EXPECT_EQ(origination[0].first, faces[0]);
    ASSERT_EQ(origination[0].second.size(), 2u);
    EXPECT_EQ(origination[0].second[0], block.face("top")->GetTag());
    EXPECT_EQ(origination[0].second[1], block.face("front")->GetTag());
  }
}

// A tolerance the loft cannot meet: the surface does not converge, which
// is a warning; the sheet is kept.
TEST_F(AfbLegacyDriver, ASurfaceThatDoesNotConvergeIsAWarning) {
  AFBFeatureData data;
  ASSERT_EQ(data.PopulateParmsData(r), 0);
  data.SetTrimBlendOption(Vorn::ModlSurface::AFB_trim_options(3));
  data.SetSectionShape(Vorn::ModlSurface::AFB_cross_section_center_law);
  data.SetLeftContinuity(2);
  data.SetG0Tolerance(1e-12);
  std::vector<int> bodies;
  EXPECT_EQ(AFBUtility::CreateAFBBody(&data, bodies), 4015318);
  Vorn::ScratchEntities sheets;
  for (int b : bodies) sheets.add(b);
  EXPECT_EQ(bodies.size(), 1u);
}

// Kernel failures of the run, answered and raised: a code or the raised
// error passed on, no mark of the run left open, and rolled back to the
// caller's mark the part as before with the pool. Every call of the
// share's half fails in turn (the run's last calls hand the sheets over).
void AfbLegacyDriver::FailEveryCallOfTheRun(int share) {
  p->SetTrimBlendOption(0);
  // Each run has data of its own (the data holds the walls' copies); the
  // failure is armed for the run alone.
  const auto run = [&](bool raising, long k) {
    AFBFeatureData data;
    EXPECT_EQ(data.PopulateParmsData(r), 0);
    std::vector<int> bodies;
    int code = -1;
    const long before = VXT_call_count();
    if (k) VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    try {
      code = AFBUtility::CreateAFBBody(&data, bodies);
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_TRUE(raising);
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - before;
    if (code == 0) VX_ENTITY_delete(int(bodies.size()), bodies.data());
    return calls;
  };
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
  const long calls = run(false, 0);
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
  // A run of a few hundred calls: the loft evaluates its surface here.
  EXPECT_LT(calls, 1000);
  const std::string before = fixtures::dump_all();
  const int blocks = SM_ask_block_count(), marks = UNDO_WB_ask_mark_count();
  const long first = share == 0 ? 1 : calls / 2 + 1, last = share == 0 ? calls / 2 : calls;
  for (bool raising : {false, true}) {
    SCOPED_TRACE(raising);
    for (long k = first; k <= last; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k);
      ASSERT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
      if (!raising) VXP_set_error_handler(nullptr);
      run(raising, k);
      KI_install_error_handler();
      EXPECT_EQ(UNDO_WB_ask_mark_count(), marks + 1) << "a mark of the run was left open";
      ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
      EXPECT_EQ(SM_ask_block_count(), blocks);
      EXPECT_EQ(fixtures::dump_all(), before);
    }
  }
}

TEST_F(AfbLegacyDriver, EveryKernelFailureInTheFirstHalfOfTheRunIsContained) { FailEveryCallOfTheRun(0); }
TEST_F(AfbLegacyDriver, EveryKernelFailureInTheSecondHalfOfTheRunIsContained) { FailEveryCallOfTheRun(1); }

// A radius law from 5 to 10 along the walls: the version-89 sheet follows
// it, its distance from the walls' corner line r (sqrt 2 - 1) for the
// radius r at x = 0 to 100 by quarters.
TEST_F(AfbLegacyDriver, ARadiusLawFromFiveToTenIsFollowed) {
  p->SetSewAllFaces(false);
  Vorn::EXP_expression* exps[2] = {Exp("5"), Exp("10")};
  const double values[2] = {5, 10};
  int error = 0;
  p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(2, exps, values, &error));
  ASSERT_EQ(error, 0);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->Count(), 1);
  const int face = faces->Target(0)->OutputKernelEntity();
  Vorn::ScratchEntity sheet;
  VX_FACE_ask_body(face, sheet.out());
  std::vector<double> radii;
  for (double x : {0.0, 25.0, 50.0, 75.0, 100.0}) {
    const VX_VECTOR_s corner{x * 1e-3, 0, 0.04};
    int result = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_TOPOL_range_vector(face, &corner, nullptr, &result, &range), 0);
    radii.push_back(range.distance * 1e3 / (std::sqrt(2.0) - 1));
  }
  const bool rising = radii[0] < radii[4];
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(radii[size_t(k)], rising ? 5 + 1.25 * k : 10 - 1.25 * k, 0.05) << k;
}

TEST_F(AfbLegacyDriver, NoDataIsACode) {
  std::vector<int> bodies;
  EXPECT_EQ(AFBUtility::CreateAFBBody(nullptr, bodies), 4015322);
  EXPECT_TRUE(bodies.empty());
}

// A sheet blend stored at version 89 updates through the first-generation
// run, twice: one labelled blend face, the quarter cylinder.
TEST_F(AfbLegacyDriver, AVersion89SheetRecordUpdates) {
  p->SetSewAllFaces(false);
  Vorn::ScratchEntities sheets;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->Count(), 1);
    EXPECT_NEAR(afbtest::Amount(faces->Target(0)->OutputKernelEntity()), 7.85398e-4, 2e-8);
    int sheet = 0;
    VX_FACE_ask_body(faces->Target(0)->OutputKernelEntity(), &sheet);
    sheets.add(sheet);
  }
  EXPECT_NEAR(afbtest::Amount(block.kernel.body), 2.4e-4, 1e-12);
}

// Sewn into the block at version 89, for each trim: the edge rounded with
// the quarter cylinder (within the G0 tolerance), the blend face on the
// block labelled from the top and front, and the part holding only what
// the rounding adds: no sheet or copied wall beside the block.
TEST_F(AfbLegacyDriver, ASewnVersion89BlendRoundsTheBlock) {
  for (int trim : {0, 3}) {
    SCOPED_TRACE(trim);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "sewn"), 0);
    const int before = VXP_entity_count();
    p->SetTrimBlendOption(trim);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    EXPECT_NEAR(afbtest::Amount(block.kernel.body), 2.39463495e-4, 1e-10);
    EXPECT_EQ(AFBUtility::KernelList(VX_BODY_ask_faces, block.kernel.body).size(), 7u);
    Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->Count(), 1);
    const int blend = faces->Target(0)->OutputKernelEntity();
    int body = 0;
    ASSERT_EQ(VX_FACE_ask_body(blend, &body), 0);
    EXPECT_EQ(body, block.kernel.body);
    EXPECT_NEAR(afbtest::Amount(blend), 7.85398e-4, 2e-8);
    for (double x : {0.0, 0.025, 0.05, 0.075, 0.1}) {
      const VX_VECTOR_s axis{x, 0.005, 0.035};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(blend, &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, 1e-5) << x;
    }
    const std::vector<tag_t> sources = faces->Target(0)->Origination(0)->SourceTags();
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("top")->GetTag()), sources.end());
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("front")->GetTag()), sources.end());
    // One face with its loop and surface, three edges with their curves and
    // two vertices more.
    EXPECT_EQ(VXP_entity_count(), before + 11) << "entities left beside the block";
    ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "sewn"), 0);
  }
}

}  // namespace

namespace {

// Loading the parameters with each kernel call failing in turn, answered and
// raised: whatever it answers, the data leaves nothing on the part when it
// goes (the spine, the kernel law spine and any piece made before the
// failure). The block's edges are given their curves first, which the
// kernel makes the first time an edge is asked for one.
TEST_F(AfbLegacyDriver, ALoadThatFailsLeavesNothingOnThePart) {
  for (int edge : AFBUtility::KernelList(VX_BODY_ask_edges, block.kernel.body))
    Vorn::ModlMath::AfbHelper::GetVXCurveFromVXEdge(edge);
  const auto load = [&] {
    AFBFeatureData data;
    try {
      data.PopulateParmsData(r);
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
    }
  };
  const long calls = fixtures::count_kernel_calls(load);
  ASSERT_GT(calls, 0);
  const int entities = VXP_entity_count(), blocks = SM_ask_block_count();
  for (bool raising : {false, true}) {
    SCOPED_TRACE(raising);
    if (!raising) VXP_set_error_handler(nullptr);
    fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, load, [&](long) {
      EXPECT_EQ(VXP_entity_count(), entities);
      EXPECT_EQ(SM_ask_block_count(), blocks);
    });
    KI_install_error_handler();
  }
}

// The walls made again on the same data (a second procedure face): the first
// copies go, so only one set of copies is alive and the data takes it.
TEST_F(AfbLegacyDriver, WallsMadeTwiceKeepOneSetOfCopies) {
  p->SetSewAllFaces(false);
  const int before = VXP_entity_count();
  {
    AFBFeatureData data;
    ASSERT_EQ(data.PopulateParmsData(r), 0);
    data.SetUseBodyCopy(true);
    ASSERT_EQ(data.CreateVXBlendSurfaceData(), 0);
    const int once = VXP_entity_count();
    std::vector<int> copies;
    data.GetLeftWallFaces(copies);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(data.CreateVXBlendSurfaceData(), 0);
    EXPECT_EQ(VXP_entity_count(), once);
    logical alive = true;
    EXPECT_EQ(VX_ENTITY_is(copies[0], &alive), 0);
    EXPECT_FALSE(alive) << "the first copy is still there";
  }
  EXPECT_EQ(VXP_entity_count(), before);
}

}  // namespace
