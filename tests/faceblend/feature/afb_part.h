#pragma once
// A millimetre part with the face blend family registered, and its records
// deleted at tear-down.

#include <gtest/gtest.h>

#include <vector>

#include "datum_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/referenced.h"
#include "vorn/ModlFeature/AFBParms.h"

namespace afbtest {

class AfbPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    Vorn::ModlFeature::AFBParms::InitMethod();
  }
  void TearDown() override {
    for (Vorn::FEATURE_RECORD* r : records) CM_delete_frec(r);
    fixtures::MillimetrePart::TearDown();
  }
  // A new face blend record's parameters; the record in *out when asked.
  Vorn::ModlFeature::AFBParms* Parms(Vorn::FEATURE_RECORD** out = nullptr) {
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::ModlFeature::AFBParms::ThisClassId, &r), 0);
    records.push_back(r);
    if (out) *out = r;
    return r ? Vorn::OM::ObjectAs<Vorn::ModlFeature::AFBParms>(FREC_ask_parms(r)) : nullptr;
  }
  std::vector<Vorn::FEATURE_RECORD*> records;
};

}  // namespace afbtest
