// The face blend's update beyond the radius law: the chord length twin of
// the block blend and kernel failures raised by the host's handler.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "afb_block_blend.h"
#include "document/update.h"
#include "faceblend/afb_feature_data.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"

namespace {

using afbtest::AfbBlockBlend;

// A chord of 5 sqrt(2) between square walls spans the quarter circle of
// radius 5: the same block as the radius blend.
TEST_F(AfbBlockBlend, TheChordTwinRoundsTheSameEdge) {
  p->SetTangentLineMethod(1);
  Vorn::EXP_expression* exps[1] = {Exp("7.0710678118654752")};
  const double values[1] = {5 * M_SQRT2};
  int error = 0;
  p->SetChordLengthLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  ASSERT_EQ(error, 0);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectRoundedBlock();
}

// Each kernel failure raised as 820000 + n instead of answered: the update
// ends with a code and its mark takes the part back.
TEST_F(AfbBlockBlend, EveryRaisedKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p, true);
  if (HasFatalFailure()) return;
  ExpectRoundedBlock();
}

// Vector alignment: the law spine is the straight line across both walls
// along the direction; without a direction entity there is none.
TEST_F(AfbBlockBlend, AVectorAlignedBlendRunsAlongTheDirection) {
  const double origin[3] = {0, 0, 0}, along[3] = {1, 0, 0};
  const tag_t direction = DIRR_create_doubles(0, 1, origin, along);
  ASSERT_NE(direction, 0u);
  p->SetSectionAlignmentMethod(2);
  p->SetSmartVector(direction);
  {
    Vorn::ModlSurface::AFBFeatureData data(r);
    const OZ_CURVE_struct_s* spine = data.GetLawSpine();
    ASSERT_NE(spine, nullptr);
    double limits[2], a[3], b[3];
    ASSERT_EQ(evcrvp(spine, limits), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[0], a), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[1], b), 0);
    EXPECT_NEAR(b[1] - a[1], 0, 1e-9);
    EXPECT_NEAR(b[2] - a[2], 0, 1e-9);
    EXPECT_GE(b[0] - a[0], 100 - 1e-6);
    EXPECT_NE(data.GetVXLawSpine(), 0);
  }
  p->SetSmartVector(0);
  Vorn::ModlSurface::AFBFeatureData none(r);
  EXPECT_EQ(none.GetLawSpine(), nullptr);
  tag_t made = direction;
  UPDATE_delete_objects_immediately(1, &made);
}

}  // namespace
