// The older constructed-surface parameters as a feature's parameters.

#include <gtest/gtest.h>

#include "docshape/ss_parms.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/om.h"

namespace {

using ConstructedSurfaceParms = fixtures::MillimetrePart;

TEST_F(ConstructedSurfaceParms, HoldTheirConstructionAndCurves) {
  // The class id is asserted first because the record on the next lines is created from it.
  ASSERT_NE(Vorn::SS_PARMSClassId, 0);
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::SS_PARMSClassId, &record), 0);
  auto* p = dynamic_cast<Vorn::SS_PARMS*>(FREC_ask_parms(record));
  ASSERT_NE(p, nullptr);
  using S = Vorn::SS_PARMS;
  // A new parameter object reads type 0, so the 2 read back further down can only come from the
  // write.
  EXPECT_EQ(OM_ask_int(p, S::typeAttId), 0);
  OM_set_int(p, S::typeAttId, 2);
  OM_set_int(p, S::subtypeAttId, 2);
  OM_set_int(p, S::rho_methodAttId, 1);
  // The length is set before the elements, since indexes 0 and 1 need slots to go into.
  OM_set_array_length(p, S::curvesAttId, 2);
  OM_set_tag_elem(p, S::curvesAttId, 0, 11);
  OM_set_tag_elem(p, S::curvesAttId, 1, 12);
  EXPECT_EQ(OM_ask_int(p, S::typeAttId), 2);
  EXPECT_EQ(OM_ask_int(p, S::subtypeAttId), 2);
  EXPECT_EQ(OM_vask_array_length(p, S::curvesAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(p, S::curvesAttId, 1), 12u);
  // No length was given to this array, so it reads as empty although curves holds two.
  EXPECT_EQ(OM_vask_array_length(p, S::face_refsAttId), 0);
  EXPECT_EQ(p->ss1tol, nullptr);
}

}  // namespace
