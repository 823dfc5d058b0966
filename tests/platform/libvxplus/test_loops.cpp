// Loops of kernel curves with their tracking records and joined companion.

#include <gtest/gtest.h>

#include <vector>

#include "vxplus/loops.h"

namespace {

using namespace Vorn::VXPlus;

TEST(VxplusLoops, CurvesInOrderWithTrackingAndCompanion) {
  const int curves[3] = {11, 12, 13};
  Loop* loop = LoopFactory::CreateFromCurves(3, curves, true);
  ASSERT_NE(loop, nullptr);
  std::vector<int> out;
  loop->GetEntities(out);
  EXPECT_EQ(out, (std::vector<int>{11, 12, 13}));
  EXPECT_TRUE(loop->IsClosed());
  EXPECT_EQ(loop->GetLoopTrackingInfo(), nullptr);
  // No curves gives a null pointer, not an empty loop, so callers must test the result.
  EXPECT_EQ(LoopFactory::CreateFromCurves(0, curves, false), nullptr);

  const int faces[2] = {101, 102}, start[1] = {201}, end[2] = {202, 203};
  // The second curve has no record. Null records are dropped when the three are collected, so the
  // count is 2 and index 1 holds the record of curve 13. An index into the tracking is therefore
  // not an index into the loop's curves; a record has to be matched by its Curve().
  CurveTrackingInfo* records[3] = {CurveTrackingInfoFactory::Create(2, faces, 1, start, 2, end, 11), nullptr,
                                   CurveTrackingInfoFactory::Create(1, faces, 0, nullptr, 0, nullptr, 13)};
  // The loop takes over the tracking here, and so must not share it with another owner.
  loop->SetLoopTrackingInfo(LoopTrackingInfoFactory::Create(3, records));
  const LoopTrackingInfo* info = loop->GetLoopTrackingInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->Count(), 2);
  EXPECT_EQ(info->Get(0)->Faces(), (std::vector<int>{101, 102}));
  EXPECT_EQ(info->Get(0)->StartEdges(), (std::vector<int>{201}));
  EXPECT_EQ(info->Get(0)->EndEdges(), (std::vector<int>{202, 203}));
  EXPECT_EQ(info->Get(1)->Curve(), 13);
  EXPECT_TRUE(info->Get(1)->StartEdges().empty());
  // An index past the last record gives null.
  EXPECT_EQ(info->Get(2), nullptr);

  const int joined[1] = {20};
  loop->SetJoinedLoop(LoopFactory::CreateFromCurves(1, joined, true));
  ASSERT_NE(loop->GetJoinedLoop(), nullptr);
  EXPECT_EQ(loop->GetJoinedLoop()->Count(), 1);
  delete loop;  // its tracking and companion go with it
}

}  // namespace
