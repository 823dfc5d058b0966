// The optimisation factors record: registered, both factors 0 when made,
// every change undone by an undo mark set before it.

#include <gtest/gtest.h>

#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "shapeutil/optimization_data.h"

namespace {

using Vorn::ModlUtils::OptimizationData;

TEST(OptimizationData, FactorsStartAtZeroAndGoBackToAMark) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("factors", PART_units_millimetres, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  // The class has to be registered before an object can be created from its id; looking the name
  // up must lead to the same id.
  ASSERT_NE(OptimizationDataClassId, 0);
  EXPECT_EQ(OM_ask_class_id_of_name("Vorn::ModlUtils::OptimizationData"), OptimizationDataClassId);
  OM_object_t* o = CM_create_object(OptimizationDataClassId);
  ASSERT_NE(o, nullptr);
  auto* data = static_cast<OptimizationData*>(o);
  EXPECT_EQ(data->GetDistanceToleranceFactor(), 0.0);
  EXPECT_EQ(data->GetAngleToleranceFactor(), 0.0);
  // The mark is set after the object is created, so the undo takes back the two factors and leaves
  // the object alive for the reads that follow.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "factors", nullptr);
  ASSERT_NE(mark, 0);
  data->SetDistanceToleranceFactor(2.0);
  data->SetAngleToleranceFactor(3.0);
  // Reading the attributes by id shows that the setters write into the object's recorded
  // attributes, the ones the undo restores.
  EXPECT_EQ(OM_ask_real(o, OptimizationData::m_distanceToleranceFactorAttId), 2.0);
  EXPECT_EQ(OM_ask_real(o, OptimizationData::m_angleToleranceFactorAttId), 3.0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "factors"), 0);
  EXPECT_EQ(data->GetDistanceToleranceFactor(), 0.0);
  EXPECT_EQ(data->GetAngleToleranceFactor(), 0.0);
  // Undoing to a mark does not remove it, so it is still there to be deleted.
  EXPECT_EQ(UNDO_WB_delete_mark(mark, "factors"), 0);
  OM_delete_object(o);
}

}  // namespace
