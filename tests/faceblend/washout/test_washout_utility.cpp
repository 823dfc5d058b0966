// The nearest point of a face's boundary on a block's top face.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

using Vorn::ModlMath::AfbWashoutUtility;

class WashoutUtility : public fixtures::MillimetrePart {};

TEST_F(WashoutUtility, NearestBoundaryPointsOfTheTopFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  VX_VECTOR_s nearest{};
  int boundary = -1;
  double distance = 0;
  // Above the face, nearest to its front edge.
  ASSERT_TRUE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({0.05, 0.02, 0.05}, top, nearest, boundary, distance));
  EXPECT_EQ(boundary, block.edge("top front"));
  EXPECT_NEAR(nearest.x, 0.05, 1e-9);
  EXPECT_NEAR(nearest.y, 0.0, 1e-9);
  EXPECT_NEAR(nearest.z, 0.04, 1e-9);
  EXPECT_NEAR(distance, std::hypot(0.02, 0.01), 1e-9);
  // Beyond a corner: the vertex there.
  ASSERT_TRUE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({-0.01, -0.01, 0.05}, top, nearest, boundary, distance));
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(boundary, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_vertex);
  EXPECT_NEAR(distance, std::sqrt(3e-4), 1e-9);
}

TEST_F(WashoutUtility, NoFaceOrAFailingKernelAnswersFalseWithThePresets) {
  VX_VECTOR_s nearest{1, 2, 3};
  int boundary = 7;
  double distance = 0;
  EXPECT_FALSE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({0, 0, 0}, 0, nearest, boundary, distance));
  EXPECT_EQ(nearest.x, 0.0);
  EXPECT_EQ(boundary, 0);
  EXPECT_EQ(distance, 1e10);
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int blocks = SM_ask_block_count();
  auto query = [&] {
    return AfbWashoutUtility::GetClosestPointOnFaceBoundary({0.05, 0.02, 0.05}, top, nearest, boundary, distance);
  };
  VXP_set_error_handler(nullptr);
  const long calls = fixtures::count_kernel_calls([&] { query(); });
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] {
    EXPECT_FALSE(query());
    EXPECT_EQ(distance, 1e10);
  }, [&](long) { EXPECT_EQ(SM_ask_block_count(), blocks); });
  KI_install_error_handler();
}

}  // namespace
