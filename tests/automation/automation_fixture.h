#pragma once
// A millimetre part with a block and a datum plane builder, the journal
// cleared before and after, and every constraint record the test made
// disposed of at tear-down.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/DatumConstraint_Interface.h"
#include "automation/Features_DatumBuilder_Interface.h"
#include "datums/datum_builders.h"
#include "fixtures/constr_fixtures.h"
#include "foundry/om.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"

namespace automation_tests {

// An exported entry point of the library, found as a host finds it.
template <class Fn>
Fn Entry(const char* name) {
  void* symbol = dlsym(RTLD_DEFAULT, name);
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<Fn>(symbol);
}

class AutomationPart : public fixtures::ConstraintBlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    JAMX_journal_clear();
    JAMX_claim_code(0);
    ASSERT_EQ(DATUM_create_plane_builder(part, 0, &builder), 0);
    ASSERT_NE(builder, 0u);
    JAMX_run_initialisation("Features.DatumBuilder", builder, true);
  }
  void TearDown() override {
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    auto* unjournaled = static_cast<Vorn::JAM::DatumConstraint_Interface*>(
        Vorn::JAM::ClassInitializer::GetUnjournalledInterface("DatumConstraint"));
    for (JA_DATUM_CONSTRAINT_s* r : records) unjournaled->dispose(r);
    JAMX_journal_clear();
    OM_delete_object(TAG_ask_pointer_of_tag(builder));
    ConstraintBlockPart::TearDown();
  }
  // A record through the entry point, disposed of at tear-down.
  JA_DATUM_CONSTRAINT_s* Record() {
    JA_DATUM_CONSTRAINT_s* r = nullptr;
    EXPECT_EQ(XJA_DATUM_BUILDER_create_constraint(builder, &r), 0);
    records.push_back(r);
    return r;
  }
  const Vorn::JAM::CallRecord& Last() { return Vorn::JAM::Journal().back(); }

  tag_t builder = 0;
  std::vector<JA_DATUM_CONSTRAINT_s*> records;
};

}  // namespace automation_tests
