// Reading a thicken back, editing it (every refusal before the first
// write), updating it, the plain-value creation, the feature methods'
// registrations, and every kernel call of a creation failing in turn.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/exp.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "thicken_fixture.h"
#include "vorn/THICKEN_SHEET_new_parms.h"

namespace thicken_tests {
namespace {

class ThickenEdits : public ThickenPart {
 protected:
  Vorn::FEATURE_RECORD* Made(THICKEN_SHEET_s* request) {
    unsigned made = 0;
    EXPECT_EQ(THICKEN_SHEET_construct(request, &made), THICKEN_SHEET_ok);
    if (made) features.push_back(made);
    return static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(made));
  }
  THICKEN_SHEET_s ReadBack(Vorn::FEATURE_RECORD* record) {
    THICKEN_SHEET_s data;
    std::memset(&data, 0, sizeof data);
    THICKEN_SHEET_get_data(OM_ask_object_tag(record), &data);
    return data;
  }
};

TEST_F(ThickenEdits, ReadBackEditAndUpdate) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0", 0.4);
  Vorn::FEATURE_RECORD* record = Made(&request);
  ASSERT_NE(record, nullptr);
  auto* parms = static_cast<Vorn::THICKEN_SHEET_new_parms*>(FREC_ask_parms(record));
  EXPECT_EQ(parms->label_version, 105);
  EXPECT_STREQ(FREC_ask_type(record), "THICKEN_SHEET");
  THICKEN_SHEET_s data = ReadBack(record);
  EXPECT_STREQ(data.first_offset, "5");
  EXPECT_STREQ(data.second_offset, "0");
  EXPECT_EQ(data.boolean_type, 0) << "a feature that made its own body reads as a new body";
  EXPECT_DOUBLE_EQ(data.tolerance, 0.4);
  EXPECT_NE(data.face_collector, 0u);
  const tag_t collector = parms->face_collector;

  // Refusals change nothing: the tolerance against the new offsets, a
  // target that is no body.
  std::strcpy(data.second_offset, "4");
  EXPECT_EQ(THICKEN_SHEET_reconstruct(record, &data), THICKEN_ERR_bad_tolerance);
  std::strcpy(data.second_offset, "0");
  data.boolean_type = 1;
  data.target_body = collector;
  data.face_collector = 0;
  EXPECT_EQ(THICKEN_SHEET_reconstruct(record, &data), THICKEN_ERR_not_a_body);
  const THICKEN_SHEET_s after = ReadBack(record);
  EXPECT_STREQ(after.second_offset, "0");
  EXPECT_EQ(after.face_collector, collector);
  EXPECT_EQ(parms->face_collector, collector);

  // The first offset to 10: the update makes the body twice as thick.
  data = ReadBack(record);
  std::strcpy(data.first_offset, "10");
  ASSERT_EQ(THICKEN_SHEET_reconstruct(record, &data), 0);
  ASSERT_EQ(UPDATE_do_update_no_message(), 0);
  EXPECT_NEAR(Amount(BodyOf(OM_ask_object_tag(record))), 60000, 1e-2);
  EXPECT_STREQ(ReadBack(record).first_offset, "10");
  Release(&request);
}

// A formula longer than the request's field is never cut: the read-back
// leaves the texts empty and names the expressions, which an edit keeps.
TEST_F(ThickenEdits, LongFormulasAreHandedOverAsExpressions) {
  std::string formula = "5";
  while (formula.size() < THICKEN_SHEET_text_size + 50) formula += "+0";
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "", "0");
  request.first_exp = Exp(formula.c_str());
  request.second_exp = Exp("0");
  Vorn::FEATURE_RECORD* record = Made(&request);
  ASSERT_NE(record, nullptr);
  THICKEN_SHEET_s data = ReadBack(record);
  EXPECT_STREQ(data.first_offset, "");
  EXPECT_STREQ(data.second_offset, "");
  ASSERT_NE(data.first_exp, nullptr);
  EXPECT_EQ(std::string(EXP_ask_exp_str_of_exp(data.first_exp)), formula);
  EXPECT_EQ(THICKEN_SHEET_reconstruct(record, &data), 0);
  EXPECT_EQ(std::string(EXP_ask_exp_str_of_exp(data.first_exp)), formula) << "kept";
  EXPECT_NEAR(Amount(BodyOf(OM_ask_object_tag(record))), 30000, 1e-2);
  Release(&request);
}

TEST_F(ThickenEdits, PlainValueCreationAndNoTarget) {
  const Sheet sheet = TopSheet();
  bool no_target = true;
  unsigned body = 0, feature = 0;
  ASSERT_EQ(THICKEN_SHEET_create(sheet.entity, "5", "0", 0, &no_target, &body, &feature), 0);
  features.push_back(feature);
  EXPECT_FALSE(no_target);
  EXPECT_NE(body, 0u);
  EXPECT_NEAR(Amount(BodyOf(feature)), 30000, 1e-2);
  // A Boolean asked for with no body in the part: nothing made.
  Vorn::BREF* current = BREF_ask_current_bref(0);
  BREF_set_current_bref(nullptr);
  unsigned none = 1;
  EXPECT_EQ(THICKEN_SHEET_create(sheet.entity, "5", "0", 2, &no_target, &body, &none), 0);
  EXPECT_TRUE(no_target);
  EXPECT_EQ(none, 0u);
  BREF_set_current_bref(current);
  // Texts that fill their field are refused before anything is made.
  const std::string long_text(THICKEN_SHEET_text_size, '1');
  EXPECT_EQ(THICKEN_SHEET_create(sheet.entity, long_text.c_str(), "0", 0, &no_target, &body, &none),
            THICKEN_SHEET_bad_offset);
}

TEST_F(ThickenEdits, ToleranceAccessorsAndNames) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0", 0.3);
  Vorn::FEATURE_RECORD* record = Made(&request);
  ASSERT_NE(record, nullptr);
  double tolerance = 0;
  int stored = 0;
  THICKEN_SHEET_get_tolerance(record, &tolerance, &stored);
  EXPECT_DOUBLE_EQ(tolerance, 0.3);
  EXPECT_EQ(stored, 1);
  THICKEN_SHEET_set_tolerance(record, 0.2);
  THICKEN_SHEET_get_tolerance(record, &tolerance, &stored);
  EXPECT_DOUBLE_EQ(tolerance, 0.2);
  THICKEN_SHEET_get_tolerance(root, &tolerance, &stored);
  EXPECT_EQ(stored, 0) << "another class answers the system tolerance";
  THICKEN_SHEET_set_tolerance(root, 0.7);
  char* name = nullptr;
  ASSERT_EQ(THICKEN_SHEET_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "THICKEN_SHEET");
  SM_free(name);
  THICKEN_SHEET_delete_parms(nullptr);
  int count = 0;
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::THICKEN_SHEET_feature_parmsClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "First Offset");
  EXPECT_STREQ(names[1], "Second Offset");
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  EXPECT_EQ(THICKEN_SHEET__AskSheetBodyEidOfFeature(record), sheet.entity);
  Release(&request);
}

// label_version: 0 converts to 1 (reference labels found) or 2, an edit
// turns 1 into 3 and 2 into 4; below 5 the legacy path thickens the same
// body with its own labels.
TEST_F(ThickenEdits, LabelGenerationsAndTheLegacyPath) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0");
  Vorn::FEATURE_RECORD* record = Made(&request);
  ASSERT_NE(record, nullptr);
  auto* parms = static_cast<Vorn::THICKEN_SHEET_new_parms*>(FREC_ask_parms(record));
  struct Row {
    int before, converted, edited;
  };
  for (const Row& row : {Row{0, -1, -1}, Row{1, 1, 3}, Row{2, 2, 4}, Row{105, 105, 105}}) {
    SCOPED_TRACE(row.before);
    OM_set_int(parms, Vorn::THICKEN_SHEET_new_parms::label_versionAttId, row.before);
    ASSERT_EQ(FMI_invoke_part_convert(record, 0), 0);
    if (row.converted < 0) {
      EXPECT_TRUE(parms->label_version == 1 || parms->label_version == 2) << parms->label_version;
      continue;
    }
    EXPECT_EQ(parms->label_version, row.converted);
    THICKEN_SHEET_s data;
    std::memset(&data, 0, sizeof data);
    THICKEN_SHEET_get_data(OM_ask_object_tag(record), &data);
    ASSERT_EQ(THICKEN_SHEET_reconstruct(record, &data), 0);
    EXPECT_EQ(parms->label_version, row.edited);
    ASSERT_EQ(UPDATE_do_update_no_message(), 0);
    EXPECT_NEAR(Amount(BodyOf(OM_ask_object_tag(record))), 30000, 1e-2) << "either path makes the same body";
    EXPECT_EQ(FaceCount(BodyOf(OM_ask_object_tag(record))), 6);
  }
  Release(&request);
}

// An older record names its whole sheet body by a body reference; the
// part conversion turns it into a collector of that body's faces.
TEST_F(ThickenEdits, OldRecordsWithASheetBodyConvertToACollector) {
  const Sheet sheet = TopSheet();
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::THICKEN_SHEET_feature_parmsClassId, &record), 0);
  features.push_back(OM_ask_object_tag(record));
  auto* p = static_cast<Vorn::THICKEN_SHEET_feature_parms*>(FREC_ask_parms(record));
  Vorn::BREF* bref = BREF_create_bref();
  BREF_set_kvtag_of_bref(bref, sheet.body);
  BREF_set_wbeid_of_bref(bref, sheet.entity);
  OM_set_pointer(p, Vorn::THICKEN_SHEET_feature_parms::sheet_brefAttId, bref);
  EXPECT_EQ(THICKEN_SHEET__AskSheetBodyEidOfFeature(record), sheet.entity);
  ASSERT_EQ(FMI_invoke_part_convert(record, 0), 0);
  EXPECT_NE(p->face_collector, 0u);
  EXPECT_EQ(OM_ask_pointer(p, Vorn::THICKEN_SHEET_feature_parms::sheet_brefAttId), nullptr);
  EXPECT_EQ(THICKEN_SHEET__AskSheetBodyEidOfFeature(record), sheet.entity) << "now through the collector's body rule";
  OM_delete_object(bref);
}

// Each kernel call of a creation failing in turn: a code, and the part and
// the kernel back where they were, the failed-entity list and the lists
// cleared.
TEST_F(ThickenEdits, EveryKernelCallOfACreationFailingInTurn) {
  const Sheet sheet = TopSheet();
  const int lists = KI_ask_list_count();
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type ? "united" : "new body");
    unsigned made = 0, body = 0;
    bool no_target = false;
    const int failed = fixtures::fail_each_kernel_call(
        [&] { return THICKEN_SHEET_create(sheet.entity, "5", "0", type, &no_target, &body, &made); });
    EXPECT_GT(failed, 0);
    if (made) features.push_back(made);
    EXPECT_EQ(THICKEN_SHEET_ask_failed_entities(), 0);
    EXPECT_EQ(KI_ask_list_count(), lists);
  }
}

}  // namespace
}  // namespace thicken_tests
