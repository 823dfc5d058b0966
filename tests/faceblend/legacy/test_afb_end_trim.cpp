// The segment utilities on the block blend's single segment: miter edge
// parameters, the blend-end trim points, the spine parameter where a
// section meets a holding line.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::ModlMath::AfbHelper;
using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;
using Vorn::ModlSurface::AFBUtility;

class AfbLegacyEndTrim : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    ASSERT_EQ(data->PopulateParmsData(r), 0);
    ASSERT_EQ(face->Create(&*data), 0);
    ASSERT_EQ(manager->CreateSegments(&*data, &*face), 0);
    ASSERT_EQ(manager->GetNumberOfSegments(), 1);
    s = manager->GetFirstSegment();
    ASSERT_EQ(VX_FACE_find_uvbox(s->GetProcedureFace(), &box), 0);
    loft = s->GetLoftDirection() == 1 ? 0 : 1;
  }
  // The procedure face's edge whose two ends lie at one loft bound.
  int EndEdge(bool high) {
    const double bound = box.param[loft + (high ? 2 : 0)];
    for (int e : AFBUtility::KernelList(VX_FACE_ask_edges, s->GetProcedureFace())) {
      double parms[2];
      s->SetStartProcedureMiterEdge(e);
      AFBUtility::FindMiterEdgeParameters(s, 0, data->GetG0Tolerance(), parms);
      s->SetStartProcedureMiterEdge(0);
      if (std::fabs(parms[0] - bound) < 1e-9 && std::fabs(parms[1] - bound) < 1e-9) return e;
    }
    return 0;
  }
  void TearDown() override {
    int sheet = 0;
    if (s && s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0)
      Vorn::DeleteScratchEntity(sheet);
    manager.reset();
    face.reset();
    data.reset();
    afbtest::AfbBlockBlend::TearDown();
  }
  std::optional<AFBFeatureData> data{std::in_place};
  std::optional<AFBProcedureFace> face{std::in_place};
  std::optional<AFBSegmentManager> manager{std::in_place};
  AFBSegment* s = nullptr;
  VX_UVBOX_s box{};
  int loft = 0;
};

// Without a miter edge both parameters are 0; the block's segment has none
// and its stored miter parameters are 0. Each end edge of the face projects
// to its loft bound, at both of its points.
TEST_F(AfbLegacyEndTrim, MiterEdgeParametersAreTheEdgeEndsAlongTheLoft) {
  double stored[4] = {1, 1, 1, 1}, parms[2] = {7, 7};
  s->GetMiterParms(stored);
  for (double v : stored) EXPECT_EQ(v, 0);
  AFBUtility::FindMiterEdgeParameters(s, 1, data->GetG0Tolerance(), parms);
  EXPECT_EQ(parms[0], 0);
  EXPECT_EQ(parms[1], 0);
  AFBUtility::FindMiterEdgeParameters(nullptr, 0, data->GetG0Tolerance(), parms);
  EXPECT_NE(EndEdge(false), 0);
  const int high = EndEdge(true);
  ASSERT_NE(high, 0);
  s->SetEndProcedureMiterEdge(high);
  AFBUtility::FindMiterEdgeParameters(s, 1, data->GetG0Tolerance(), parms);
  EXPECT_NEAR(parms[0], box.param[loft + 2], 1e-9);
  EXPECT_NEAR(parms[1], box.param[loft + 2], 1e-9);
  s->SetEndProcedureMiterEdge(0);
}

// One segment: the start points at the low loft bound, the end points at
// the high one, left and right on the two bounds across the loft; the left
// points lie on the left holding line.
TEST_F(AfbLegacyEndTrim, TheTrimPointsOfOneSegmentAreTheFaceCorners) {
  double a[2], b[2], c[2], d[2];
  AFBUtility::GetBlendEndTrimUvPointsFromVxFaces(s, s, data->GetG0Tolerance(), a, b, c, d);
  const int cross = 1 - loft;
  EXPECT_NEAR(a[loft], box.param[loft], 1e-9);
  EXPECT_NEAR(b[loft], box.param[loft], 1e-9);
  EXPECT_NEAR(c[loft], box.param[loft + 2], 1e-9);
  EXPECT_NEAR(d[loft], box.param[loft + 2], 1e-9);
  EXPECT_NEAR(a[cross], s->GetLeftTangentHoldingLineParm(), 1e-9);
  EXPECT_NEAR(c[cross], s->GetLeftTangentHoldingLineParm(), 1e-9);
  EXPECT_NEAR(b[cross], s->GetRightTangentHoldingLineParm(), 1e-9);
  EXPECT_NEAR(std::fabs(a[cross] - b[cross]), box.param[cross + 2] - box.param[cross], 1e-9);
  double z[2] = {5, 5};
  AFBUtility::GetBlendEndTrimUvPointsFromVxFaces(s, nullptr, 1e-5, z, b, c, d);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 0);
}

// A section across the blend at x = 30 meets the left holding line where
// the straight spine along the top front edge has the parameter 0.3; a
// holding line beside the section's plane gives the spine end on the side
// of the section.
TEST_F(AfbLegacyEndTrim, ASectionMeetsTheHoldingLineAtItsSpineParameter) {
  const double s0[3] = {0, 0, 40}, s1[3] = {100, 0, 40};
  Vorn::CurveRecord spine(EVC_create_line(s0, s1));
  ASSERT_NE(spine.get(), nullptr);
  double limits[2];
  ASSERT_EQ(evcrvp(spine.get(), limits), 0);
  const double at = box.param[loft] + 0.3 * (box.param[loft + 2] - box.param[loft]);
  Vorn::ScratchEntity section(AfbHelper::CreateIsoCurveFromVXFace(s->GetProcedureFace(), loft == 0, at, 1e-6));
  ASSERT_NE(section.get(), 0);
  std::vector<int> lines;
  s->GetLeftTangentHoldingLines(lines);
  const int holding = AfbHelper::GetVXCurveFromVXEdge(lines[0]);
  const double t = AFBUtility::SectionalPlaneLawCurveIntersection(s, section.get(), holding, spine.get(), 1e-5);
  EXPECT_NEAR(limits[0] + 0.3 * (limits[1] - limits[0]), t, 1e-6);
  EXPECT_EQ(AFBUtility::SectionalPlaneLawCurveIntersection(s, 0, holding, spine.get(), 1e-5), 0);
  EXPECT_EQ(AFBUtility::SectionalPlaneLawCurveIntersection(s, section.get(), holding, nullptr, 1e-5), 0);
  // A piece of the holding line beyond x = 60: no crossing with x = 30.
  const double h0[3] = {0.06, 0, 0.035}, h1[3] = {0.09, 0, 0.035};
  Vorn::ScratchEntity beyond(AfbHelper::CreateLineBCurve(h0, h1, 3));
  const double end = AFBUtility::SectionalPlaneLawCurveIntersection(nullptr, section.get(), beyond.get(),
                                                                    spine.get(), 1e-5);
  EXPECT_TRUE(end == limits[0] || end == limits[1]);
}

}  // namespace

namespace Vorn::ModlSurface {
struct AFBSegmentManagerProbe {
  static void Reparameterize(AFBSegmentManager& m, int K, const double R[2], bool reversed) {
    m.ReparameterizeProxySpine(nullptr, K, R, 1e-7, reversed);
  }
};
}  // namespace Vorn::ModlSurface

namespace {

// Three proxies of lengths 1, 1 and 2 share the range [0, 1] by length, in
// list order upwards, or downwards when the segments run against the spine.
TEST(AfbLegacySpineProxies, ProxiesShareTheRangeByLength) {
  const double R[2] = {0, 1};
  const struct {
    bool reversed;
    double want[3][2];
  } cases[] = {{false, {{0, 0.25}, {0.25, 0.5}, {0.5, 1}}}, {true, {{0.75, 1}, {0.5, 0.75}, {0, 0.5}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reversed);
    AFBSegmentManager manager;
    const double lengths[3] = {1, 1, 2};
    double x = 0;
    for (double l : lengths) {
      const double a[3] = {x, 0, 0}, b[3] = {x + l, 0, 0};
      auto* s = new AFBSegment;
      s->SetCenterRadiusSpineProxy(AfbHelper::CreateLineBCurve(a, b, 3));
      manager.AddSegment(s);
      x += l;
    }
    const double s0[3] = {0, 0, 0}, s1[3] = {4, 0, 0};
    Vorn::ScratchEntity spine(AfbHelper::CreateLineBCurve(s0, s1, 3));
    Vorn::ModlSurface::AFBSegmentManagerProbe::Reparameterize(manager, spine.get(), R, c.reversed);
    std::vector<AFBSegment*> all;
    manager.GetAllSegments(all);
    for (int i = 0; i < 3; ++i) {
      VX_INTERVAL_s range{};
      ASSERT_EQ(VX_CURVE_ask_interval(all[size_t(i)]->GetCenterRadiusSpineProxy(), &range), 0);
      EXPECT_NEAR(range.low, c.want[i][0], 1e-12);
      EXPECT_NEAR(range.high, c.want[i][1], 1e-12);
    }
  }
}

}  // namespace
