// The trim curve parameters: names and icon by trim kind, the rule-language
// class, the distance tolerance, and the attributes as stored.

#include <gtest/gtest.h>

#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/TRCRV_parms.h"

using Vorn::TRCRV_parms;

namespace {

class TrimCurveParms : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    if (record) CM_delete_frec(record);
    fixtures::MillimetrePart::TearDown();
  }
  TRCRV_parms* Parms() {
    EXPECT_EQ(CM_create_frec(TRCRV_parms::ThisClassId, &record), 0);
    return static_cast<TRCRV_parms*>(FREC_ask_parms(record));
  }
  Vorn::FEATURE_RECORD* record = nullptr;
};

TEST_F(TrimCurveParms, NamesAndIconByKind) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  for (int kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    OM_set_int(p, TRCRV_parms::typeAttId, kind);
    const bool length = kind == 1 || kind == 2 || kind >= 6;
    Vorn::PoolArray<char> prefix(p->ask_name_prefix());
    EXPECT_STREQ(prefix.get(), length ? "Curve Length" : "Trim Curve");
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, length ? "arclength" : "trimcurve");
  }
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.TrimCurve");
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_trim");
}

TEST_F(TrimCurveParms, DistanceToleranceAndStoredSlots) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  double tol = -1.0;
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_EQ(tol, 0.0);
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.02);
  // Three region point slots, empty ones 0; no length expression at first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->region_point[i], 0u);
  EXPECT_EQ(p->arc_length, nullptr);
}

}  // namespace
