// The user-defined midsurface feature on the block with a mid sheet: its
// creation and update through the die module, edits and deletion links.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "instances/prom.h"
#include "ledger/undo.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/die_module.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_userdef.h"
#include "vorn/MIDSRF_userdef_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace midsurface_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::System::LibraryCallbackRegistrant;

// A die module that notes the midsurfaces it is asked to build.
struct BuildingDie : Vorn::Part::DieModuleRoot {
  int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
  // Notes the record and the curve count and answers 0, so creation goes on as if a midsurface had
  // been built. No body is made.
  int BuildUserDefinedMidsurface(Vorn::OM::Object* record, int n, const tag_t*) override {
    built.emplace_back(record, n);
    return 0;
  }
  // One entry per call, in call order, so back() is the latest build.
  std::vector<std::pair<Vorn::OM::Object*, int>> built;
};

// Gives each test a referenced solid and one referenced sheet, each held by its own root feature.
// No die module is registered here, so a test that needs one registers its own.
class UserDefined : public SheetsPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SheetsPart::SetUp());
    MIDSRF_userdef_init_method();
    MIDSRF_USERDEF_init_error_table();
    solid = Referenced(block.body, referenced.body_entity);
    // The block's mid sheet: a plane 100 x 60 at z = 20.
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    // Lengths are in metres: 0.02 is the z of 20, and the corners at 0.1 and 0.06 give the 100 x
    // 60.
    const VX_AXIS2_sf_s at{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}};
    ASSERT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
    made.push_back(sheet);
    ASSERT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(sheet), 0, &sheet_entity), 0);
    // The entity must exist first, since its tag goes into the reference.
    sheet_root = Referenced(sheet, sheet_entity);
  }
  void TearDown() override {
    // The die modules are locals of the test bodies and are already destroyed here, so the
    // registered pointer must go before the base tear-down can reach it.
    LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
    SheetsPart::TearDown();
  }
  // A root feature holding the body's reference.
  FEATURE_RECORD* Referenced(int body, tag_t entity) {
    FEATURE_RECORD* root = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // answers a value.
    EXPECT_EQ(FREC_create_frec(0, &root), 0);
    EXPECT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, entity);
    records.push_back(root->GetTag());
    return root;
  }
  // Makes a feature of thickness 40 from the solid and the one sheet. The caller must pass *record
  // as null, since it is read afterwards to decide whether there is a tag to keep.
  int Create(FEATURE_RECORD** record) {
    Vorn::EXP_expression* t = nullptr;
    EXP_create_const(CONTEXT_ask_work_part(), "40", &t);
    tag_t sheets[1] = {sheet_entity};
    const int code = MIDSRF_userdef_create_frec(referenced.body_entity, 1, sheets, t, record);
    // Put at the front, while Referenced appends: the feature then stands before the roots whose
    // bodies it uses.
    if (*record) records.insert(records.begin(), (*record)->GetTag());
    return code;
  }
  FEATURE_RECORD* solid = nullptr;
  FEATURE_RECORD* sheet_root = nullptr;
  int sheet = 0;
  tag_t sheet_entity = 0;
};

TEST_F(UserDefined, WithoutADieModuleNothingIsMade) {
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(Create(&record), MIDSRF_ERR_no_die_module);
  EXPECT_EQ(record, nullptr);
}

TEST_F(UserDefined, TheDieModuleBuildsFromTheSheetsBoundary) {
  BuildingDie die;
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(&record), 0);
  ASSERT_NE(record, nullptr);
  // Stops the test here if nothing was built, as back() on an empty vector is undefined.
  ASSERT_FALSE(die.built.empty());
  EXPECT_EQ(die.built.back().first, record);
  EXPECT_EQ(die.built.back().second, 1) << "one joined curve round the sheet's four edges";
  EXPECT_STREQ(FREC_ask_type(record), "MIDSRF_USER");
  EXPECT_EQ(MIDSRF_ask_type(record), MIDSRF_type_userdef);
  EXPECT_EQ(MIDSRF_ask_body_tag(record), referenced.body_entity);
  FEATURE_RECORD* found = nullptr;
  // Looks the other way, from the solid's entity to the feature that uses it.
  EXPECT_TRUE(MIDSRF_is_midsrf_by_userdef(referenced.body_entity, &found));
  EXPECT_EQ(found, record) << "the feature uses the solid's reference";
  tag_t* sheets = nullptr;
  EXPECT_EQ(MIDSRF_userdef_ask_def_sheet_bodies(FREC_ask_parms(record), &sheets), 1);
  ASSERT_NE(sheets, nullptr);
  EXPECT_EQ(sheets[0], sheet_entity);
  // The array belongs to the caller, which frees it.
  SM_free(sheets);
  // The same sheet again changes nothing; the thickness text is edited.
  tag_t same[1] = {sheet_entity};
  EXPECT_EQ(MIDSRF_userdef_edit_frec(record, 0, 1, same, "30"), 0);
  EXPECT_NEAR(EXP_ask_value_of_exp(MIDSRF_ask_thickness(FREC_ask_parms(record))), 30, 1e-12);
  // Deleting the only sheet takes the feature.
  Vorn::OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_set(deleted, sheet_root);
  // The answer is the record's own tag added to the set. The record itself lives on and is used
  // again below.
  FMI_invoke_process_delete_links(record, false, deleted);
  EXPECT_TRUE(OM_is_member_of_set(deleted, record->GetTag()));
  OM_delete_object(deleted);
  // Deleting the solid's root takes it too; with the links cut it lets go
  // of its references and boundary curves.
  deleted = OM_create_tag_set();
  // A fresh set, so the tag added by the first pass cannot satisfy the second check.
  OM_insert_into_set(deleted, solid);
  FMI_invoke_process_delete_links(record, true, deleted);
  EXPECT_TRUE(OM_is_member_of_set(deleted, record->GetTag()));
  OM_delete_object(deleted);
  auto* p = static_cast<Vorn::MIDSRF_userdef_parms*>(FREC_ask_parms(record));
  EXPECT_EQ(p->GetBoundaryCurves(nullptr), 0);
  EXPECT_EQ(p->ask_body(), 0u);
  EXPECT_EQ(MIDSRF_userdef_ask_def_sheet_bodies(p, nullptr), 0);
}

// Fails kernel call k for k = 1, 2, ... until a run ends before reaching it. If creation makes 5
// calls, runs 1 to 5 each meet the failure, run 6 counts 5 calls, fewer than 6, and ends the loop.
TEST_F(UserDefined, CreationAnswersEveryKernelFailure) {
  BuildingDie die;
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  // Made or refused, inside a mark rolled back after each run, the part and
  // kernel come back as they were.
  const std::string before = fixtures::dump_all();
  int runs = 0;
  // The bound only keeps the loop finite if the call count never falls below k.
  for (int k = 1; k <= 2000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "userdef"), 0);
    // Counted from after the mark is set, so k = 1 is the first call made by the work under test.
    const long start = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    FEATURE_RECORD* record = nullptr;
    Vorn::EXP_expression* t = nullptr;
    EXP_create_const(CONTEXT_ask_work_part(), "40", &t);
    tag_t sheets[1] = {sheet_entity};
    try {
      // Called directly and not through Create, which would keep a tag that the rollback takes
      // away. The returned code is not checked, as a refusal may also come as an exception.
      MIDSRF_userdef_create_frec(referenced.body_entity, 1, sheets, t, &record);
    } catch (const Vorn::Error::Exception& e) {  // a refusal answers its code
      e.endHandling();
      EXPECT_NE(e.askCode(), 0);
    }
    // Disarmed before the rollback, or a failure not yet reached could strike the undo's own
    // kernel calls.
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - start;
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
    ++runs;
    if (calls < k) break;
  }
  // Four runs or more mean that at least the first three calls were really reached and failed.
  EXPECT_GT(runs, 3);
}

TEST_F(UserDefined, APromotionIsACopyThatAnUndoTakesAway) {
  const int before = VXP_entity_count();
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Promote Body", nullptr);
  tag_t promotion = 0;
  // Starts at -1 so that a call which never writes the code fails the check for 0.
  int error = -1;
  PROM_create_promotion(sheet_entity, CONTEXT_ask_work_part(), &promotion, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(promotion, 0u);
  EXPECT_TRUE(PROM_is_object_a_promotion(promotion));
  EXPECT_EQ(PROM_find_base_of_prom(promotion), sheet_entity);
  EXPECT_EQ(PROM_find_prom_of_base(sheet_entity, 0), promotion);
  const int copy = static_cast<int>(ES_solid_ask_kernvex_tag(promotion));
  EXPECT_NE(copy, sheet);
  EXPECT_NEAR(Props(copy).amount, Props(sheet).amount, 1e-15);
  // The undo needs the mark, so the mark is deleted only afterwards.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Promote Body"), 0);
  UNDO_WB_delete_mark(mark, "Promote Body");
  EXPECT_FALSE(PROM_is_object_a_promotion(promotion));
  EXPECT_EQ(PROM_find_prom_of_base(sheet_entity, 0), 0u);
  EXPECT_EQ(VXP_entity_count(), before) << "the copy went with the undo";
  // Starts at 0 this time, so a nonzero code must come from the call. The old tag is still in
  // promotion, so the last check shows that a refusal clears it.
  error = 0;
  PROM_create_promotion(0, CONTEXT_ask_work_part(), &promotion, &error);
  EXPECT_NE(error, 0);
  EXPECT_EQ(promotion, 0u);
}

}  // namespace
}  // namespace midsurface_tests
