// Segments of the first-generation face blend: the block blend's single
// segment, the chain walk over miter edges, the end trim test, the wall
// locators and what the manager frees.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;

class AfbLegacySegments : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
  }
  void FailEveryCallOfTheBuild(int share);
};

// One face, no neighbours: no miter edges or kinds, the face's holding
// lines and walls, a loft along the block's edge, and an end trim allowed.
TEST_F(AfbLegacySegments, TheBlockBlendIsOneOpenSegment) {
  AFBFeatureData data;
  ASSERT_EQ(data.PopulateParmsData(r), 0);
  data.SetSectionShape(Vorn::ModlSurface::AFB_cross_section_center_law);
  data.SetLeftContinuity(2);
  AFBProcedureFace face;
  ASSERT_EQ(face.Create(&data), 0);
  AFBSegmentManager manager;
  ASSERT_EQ(manager.CreateSegments(&data, &face), 0);
  ASSERT_EQ(manager.GetNumberOfSegments(), 1);
  AFBSegment* s = manager.GetFirstSegment();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, manager.GetLastSegment());
  EXPECT_EQ(manager.GetNextSegment(s), nullptr);
  EXPECT_EQ(manager.GetPreviousSegment(s), nullptr);
  EXPECT_TRUE(manager.IsBlendFaceEndTrimAllowable());
  EXPECT_EQ(s->GetProcedureFace(), face.ProcedureFaces()[0]);
  EXPECT_EQ(s->GetStartProcedureMiterEdge(), 0);
  EXPECT_EQ(s->GetEndProcedureMiterEdge(), 0);
  EXPECT_EQ(s->GetStartMiterFlag(), 0);
  EXPECT_EQ(s->GetEndMiterFlag(), 0);
  EXPECT_FALSE(s->GetReverseParametrerizationStatus());
  std::vector<int> left, right, leftLines, rightLines;
  data.GetLeftWallFaces(left);
  data.GetRightWallFaces(right);
  s->GetLeftTangentHoldingLines(leftLines);
  s->GetRightTangentHoldingLines(rightLines);
  ASSERT_EQ(leftLines.size(), 1u);
  ASSERT_EQ(rightLines.size(), 1u);
  EXPECT_EQ(s->GetLeftWallFace(), left[0]);
  EXPECT_EQ(s->GetRightWallFace(), right[0]);
  // The holding lines are iso lines across the loft: their parameters are
  // the two bounds of the cross coordinate.
  int status = 0;
  Vorn::ModlMath::AfbHelper::GetIsoStatusForVxCurve(s->GetProcedureFace(), leftLines[0], data.GetG0Tolerance(),
                                                    &status);
  ASSERT_NE(status, 0);
  EXPECT_EQ(s->GetLoftDirection(), status == 1 ? 2 : 1);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(s->GetProcedureFace(), &box), 0);
  const int k = status == 1 ? 0 : 1;
  const std::vector<double> bounds{box.param[k], box.param[k + 2]};
  std::vector<double> parms{s->GetLeftTangentHoldingLineParm(), s->GetRightTangentHoldingLineParm()};
  std::sort(parms.begin(), parms.end());
  EXPECT_NEAR(parms[0], bounds[0], 1e-9);
  EXPECT_NEAR(parms[1], bounds[1], 1e-9);
  // The locators find points of the walls: a point of the top
  // lands on the top.
  ASSERT_NE(s->GetLeftWallLocator(), nullptr);
  double u = -1, v = -1;
  int on = -1;
  EXPECT_EQ(s->LeftWallFaceLocate({0.05, 0.02, 0.04}, 0, u, v, on), 0);
  EXPECT_EQ(on, left[0]);
  EXPECT_EQ(s->RightWallFaceLocate({0.05, 0.0, 0.02}, 0, u, v, on), 0);
  EXPECT_EQ(on, right[0]);

  // The face itself as the accelerated face: its two boundary edges of
  // constant u and the iso curves along them, each as long as the block.
  int edges[2] = {-1, -1}, curves[2] = {-1, -1};
  ASSERT_NE(s->GetAcceleratedFace(), 0);
  int sheet = 0;
  ASSERT_EQ(VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet), 0);
  Vorn::ScratchEntity accelerated(sheet);
  s->SetAcceleratedFace(0);
  s->QueryAcceleratedTangentHoldingLines(1e-6, edges, curves);
  EXPECT_EQ(edges[0], 0);
  EXPECT_EQ(curves[0], 0);
  s->SetAcceleratedFace(s->GetProcedureFace());
  s->QueryAcceleratedTangentHoldingLines(1e-6, edges, curves);
  ASSERT_NE(edges[0], 0);
  ASSERT_NE(edges[1], 0);
  EXPECT_NE(edges[0], edges[1]);
  for (int c : curves) {
    ASSERT_NE(c, 0);
    EXPECT_NEAR(Vorn::ModlMath::AfbHelper::FindCurveLength(c), Vorn::ModlMath::AfbHelper::FindEdgeLength(edges[0]),
                1e-6);
    Vorn::DeleteScratchEntity(c);
  }
  s->SetAcceleratedFace(0);
}

// A bilinear patch over the unit square.
BSURF_DATA* Plane() {
  const int header[6] = {2, 2, 2, 2, 0, 0};
  auto* ku = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1};
  std::copy(k, k + 4, ku);
  std::copy(k, k + 4, kv);
  auto** rows = static_cast<double**>(SM_alloc(2 * sizeof(double*)));
  for (int j = 0; j < 2; ++j) {
    rows[j] = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    const double row[8] = {0, double(j), 0, 1, 1, double(j), 0, 1};
    std::copy(row, row + 8, rows[j]);
  }
  return ev43p0(header, ku, kv, rows);
}

// Kernel failures of the segment build, answered and raised: the build
// answers 0 or passes the error on, and with the accelerated sheets deleted
// the pool and kernel are as before. Every call of the share's half fails
// in turn (the build's last calls hand the made sheets over).
void AfbLegacySegments::FailEveryCallOfTheBuild(int share) {
  AFBFeatureData data;
  ASSERT_EQ(data.PopulateParmsData(r), 0);
  data.SetSectionShape(Vorn::ModlSurface::AFB_cross_section_center_law);
  data.SetLeftContinuity(2);
  AFBProcedureFace face;
  ASSERT_EQ(face.Create(&data), 0);
  const auto build = [&](bool raising) {
    AFBSegmentManager manager;
    try {
      EXPECT_EQ(manager.CreateSegments(&data, &face), 0);
      EXPECT_EQ(manager.GetNumberOfSegments(), 1);
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_TRUE(raising);
      e.endHandling();
    }
    // The failure is armed for the build alone, not for the clean-up.
    VXT_fail_call(0, 0);
    std::vector<AFBSegment*> all;
    manager.GetAllSegments(all);
    for (AFBSegment* s : all) {
      int sheet = 0;
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0)
        Vorn::DeleteScratchEntity(sheet);
    }
  };
  // Every edge of the procedure body asked for its curve once: an edge
  // without one is given one the first time.
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(face.ProcedureFaces()[0], &body), 0);
  for (int edge : Vorn::ModlSurface::AFBUtility::KernelList(VX_BODY_ask_edges, body))
    Vorn::ModlMath::AfbHelper::GetVXCurveFromVXEdge(edge);
  const long calls = fixtures::count_kernel_calls([&] { build(false); });
  // A build of a few hundred calls: the loft evaluates its surface here.
  EXPECT_LT(calls, 1000);
  const int blocks = SM_ask_block_count();
  const long first = share == 0 ? 1 : calls / 2 + 1, last = share == 0 ? calls / 2 : calls;
  for (bool raising : {false, true}) {
    SCOPED_TRACE(raising);
    for (long k = first; k <= last; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k);
      if (!raising) VXP_set_error_handler(nullptr);
      const int entities = VXP_entity_count();
      VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
      build(raising);
      VXT_fail_call(0, 0);
      KI_install_error_handler();
      EXPECT_EQ(SM_ask_block_count(), blocks);
      EXPECT_EQ(VXP_entity_count(), entities);
    }
  }
}

TEST_F(AfbLegacySegments, EveryKernelFailureInTheFirstHalfOfTheBuildIsContained) { FailEveryCallOfTheBuild(0); }
TEST_F(AfbLegacySegments, EveryKernelFailureInTheSecondHalfOfTheBuildIsContained) { FailEveryCallOfTheBuild(1); }

// Segments wired by miter edge tags alone (no faces): an open chain of
// three, a closed ring, a lone segment, removal and null arguments.
TEST(AfbLegacySegmentChain, NeighboursFollowSharedMiterEdges) {
  auto make = [](int start, int end) {
    auto* s = new AFBSegment;
    s->SetStartProcedureMiterEdge(start);
    s->SetEndProcedureMiterEdge(end);
    return s;
  };
  {
    AFBSegmentManager open;
    AFBSegment* c = make(12, 0);
    AFBSegment* a = make(0, 11);
    AFBSegment* b = make(11, 12);
    for (AFBSegment* s : {c, a, b}) open.AddSegment(s);
    open.AddSegment(nullptr);
    EXPECT_EQ(open.GetNumberOfSegments(), 3);
    EXPECT_EQ(open.GetFirstSegment(), a);
    EXPECT_EQ(open.GetLastSegment(), c);
    EXPECT_EQ(open.GetNextSegment(a), b);
    EXPECT_EQ(open.GetNextSegment(b), c);
    EXPECT_EQ(open.GetNextSegment(c), nullptr);
    EXPECT_EQ(open.GetPreviousSegment(b), a);
    EXPECT_EQ(open.GetPreviousSegment(a), nullptr);
    EXPECT_EQ(open.GetNextSegment(nullptr), nullptr);
    open.RemoveSegment(b);
    EXPECT_EQ(open.GetNumberOfSegments(), 2);
    EXPECT_EQ(open.GetNextSegment(a), nullptr);
    delete b;
  }
  {
    AFBSegmentManager ring;
    AFBSegment* a = make(21, 22);
    AFBSegment* b = make(22, 21);
    ring.AddSegment(a);
    ring.AddSegment(b);
    EXPECT_EQ(ring.GetFirstSegment(), a);
    EXPECT_EQ(ring.GetLastSegment(), b);
    EXPECT_EQ(ring.GetNextSegment(b), a);
    EXPECT_FALSE(ring.IsBlendFaceEndTrimAllowable());
  }
  {
    AFBSegmentManager lone;
    AFBSegment* a = make(0, 0);
    lone.AddSegment(a);
    AFBSegment other;
    EXPECT_EQ(lone.GetNextSegment(a), nullptr);
    EXPECT_EQ(lone.GetNextSegment(&other), nullptr);
    EXPECT_TRUE(lone.IsBlendFaceEndTrimAllowable());
  }
  AFBSegmentManager empty;
  EXPECT_EQ(empty.GetFirstSegment(), nullptr);
  EXPECT_FALSE(empty.IsBlendFaceEndTrimAllowable());
}

// A holding line with a zero entry gets no locator; locating then answers 1.
TEST(AfbLegacySegmentChain, AZeroHoldingLineGivesNoLocator) {
  AFBSegment s;
  s.SetLeftWallFace(5);
  s.SetLeftTangentHoldingLines({0});
  s.CreateWallLocator();
  EXPECT_EQ(s.GetLeftWallLocator(), nullptr);
  double u = 1, v = 1;
  int face = 1;
  EXPECT_EQ(s.LeftWallFaceLocate({0, 0, 0}, 0, u, v, face), 1);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(face, 0);
}

// The manager deletes a miter curve two segments share once, and the
// minimum-radius findings reach the data only when it checks them.
TEST_F(AfbLegacySegments, TheManagerFreesWhatItHolds) {
  {
    AFBSegmentManager manager;
    auto* a = new AFBSegment;
    auto* b = new AFBSegment;
    a->SetEndProcedureMiterEdge(31);
    b->SetStartProcedureMiterEdge(31);
    const double p0[3] = {0, 0, 0}, p1[3] = {0.01, 0, 0};
    const int curve = Vorn::ModlMath::AfbHelper::CreateLineBCurve(p0, p1, 3);
    ASSERT_NE(curve, 0);
    a->SetEndAcceleratedMiterCurve(curve);
    b->SetStartAcceleratedMiterCurve(curve);
    a->SetMinimumRadiusViolationPoints({{1, 2, 3}});
    a->SetMinimumRadiusViolationValues({4});
    b->SetMinimumRadiusViolationPoints({{5, 6, 7}});
    b->SetMinimumRadiusViolationValues({8});
    a->SetAcceleratedSurface(Plane());  // freed with the manager
    manager.AddSegment(a);
    manager.AddSegment(b);
    AFBFeatureData data;
    data.SetCheckMinimumRadius(false);
    manager.ExtractCheckMinimumRadiusData(&data);
    std::vector<Vorn::Math::Point3> points;
    data.GetMinimumRadiusViolationPoints(points);
    EXPECT_TRUE(points.empty());
    data.SetCheckMinimumRadius(true);
    manager.ExtractCheckMinimumRadiusData(&data);
    data.GetMinimumRadiusViolationPoints(points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 5);
    std::vector<double> values;
    data.GetMinimumRadiusViolationValues(values);
    EXPECT_EQ(values, (std::vector<double>{4, 8}));
  }
  // The tear-down check finds the curve gone and nothing deleted twice.
}

}  // namespace
