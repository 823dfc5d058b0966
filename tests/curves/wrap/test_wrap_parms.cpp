// The wrap and unwrap parameter classes: names, kind, journal class,
// tolerance, and the inquiries of a record's outputs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "curves/wrap/wrap_curves.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

namespace {

// Creates bare wrap and unwrap records, fills their parameter objects by hand and compares what
// the class methods, the WRAP functions and the registered FMI methods report about them. The
// tests get their parameter objects through Parms, which also notes the record so that TearDown
// can delete it before the base class takes down the part. Output, face and curve lists run in
// parallel by index and are often filled with made-up tags, so the tests empty them again before
// the records go.
class WrapParms : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    // Parms notes a record even when its creation failed, so an entry may be null and is skipped.
    for (Vorn::FEATURE_RECORD* r : records)
      if (r) CM_delete_frec(r);
    fixtures::MillimetrePart::TearDown();
  }
  // The class id must be that of the wrap or the unwrap class, or the cast is invalid. A failed
  // creation is reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value; callers test the result for null themselves. The parameter object belongs to the record
  // and is not freed separately.
  Vorn::WRAP_UNWRAP_feature_parms* Parms(int class_id, Vorn::FEATURE_RECORD** record) {
    EXPECT_EQ(CM_create_frec(class_id, record), 0);
    records.push_back(*record);
    return static_cast<Vorn::WRAP_UNWRAP_feature_parms*>(FREC_ask_parms(*record));
  }
  std::vector<Vorn::FEATURE_RECORD*> records;
};

TEST_F(WrapParms, TheTwoKindsTellThemselvesApart) {
  const struct {
    int class_id;
    const char* prefix;
    int type;
  } kinds[] = {{Vorn::WRAP_feature_parms::ThisClassId, "Wrap Curve", 0},
               {Vorn::UNWRAP_feature_parms::ThisClassId, "Unwrap Curve", 1}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.prefix);
    Vorn::FEATURE_RECORD* record = nullptr;
    Vorn::WRAP_UNWRAP_feature_parms* p = Parms(k.class_id, &record);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(WRAP_frec_is_a_wrap(record));
    EXPECT_EQ(p->GetType(), k.type);
    char* prefix = p->ask_name_prefix();
    EXPECT_STREQ(prefix, k.prefix);
    // The name is handed over to the caller, who frees it with SM_free; the journal name below
    // follows the same rule.
    SM_free(prefix);
    char* journal = p->ask_journal_class_name();
    EXPECT_STREQ(journal, "Features.WrapUnwrap");
    SM_free(journal);
    double tol = -1;
    // With nowhere to write the value the method answers false; after the update, the call with a
    // place for it answers true.
    EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
    EXPECT_TRUE(p->update_distance_tolerance(0.025));
    EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
    // Exact equality holds because the value comes back just as it was stored, with no arithmetic
    // on the way.
    EXPECT_EQ(tol, 0.025);
    EXPECT_EQ(p->ask_cut_line_angle(), nullptr);
  }
  EXPECT_FALSE(WRAP_frec_is_a_wrap(nullptr));
}

TEST_F(WrapParms, OutputCurvesComeBackAsACopy) {
  Vorn::FEATURE_RECORD* record = nullptr;
  Vorn::WRAP_UNWRAP_feature_parms* p = Parms(Vorn::WRAP_feature_parms::ThisClassId, &record);
  ASSERT_NE(p, nullptr);
  int count = -1;
  // The count of -1 and this invalid address are marks: finding 0 and null afterwards proves that
  // the call writes both results even when there are no outputs.
  tag_t* curves = reinterpret_cast<tag_t*>(1);
  EXPECT_EQ(WRAP_ask_output_curves(record, &count, &curves), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(curves, nullptr);
  // The count sizes the list, so it comes before the elements are set by index.
  p->SetOutputCurveCount(2);
  p->SetOutputCurve(0, 11);
  p->SetOutputCurve(1, 12);
  EXPECT_EQ(WRAP_ask_output_curves(record, &count, &curves), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(curves[0], 11u);
  EXPECT_EQ(curves[1], 12u);
  // Overwriting the returned array must not reach the record, whose first element is still 11; the
  // array is the caller's to free.
  curves[0] = 99;
  EXPECT_EQ(OM_ask_tag_elem(p, Vorn::WRAP_UNWRAP_feature_parms::output_curvesAttId, 0), 11u);
  SM_free(curves);
  // Deleting a feature takes its outputs with it, and 11 and 12 are not curves made by this test,
  // so the list is emptied before TearDown.
  p->SetOutputCurveCount(0);
}

}  // namespace

namespace {

TEST_F(WrapParms, RemovingTheParametersLeavesTheOutputsAsPlainCurves) {
  Vorn::FEATURE_RECORD* record = nullptr;
  Vorn::WRAP_UNWRAP_feature_parms* p = Parms(Vorn::UNWRAP_feature_parms::ThisClassId, &record);
  ASSERT_NE(p, nullptr);
  const double a[3] = {0, 0, 0}, b[3] = {5, 0, 0}, c[3] = {0, 3, 0};
  const tag_t linked = fixtures::line_entity(part, a, b), plain = fixtures::line_entity(part, a, c);
  // The first line gets a link to the feature and the second does not, so the removal has to cope
  // with outputs of both sorts.
  ASSERT_EQ(es_dcurve_create_link_rec(linked, CM_ask_eid_of_object(record)), 0);
  p->SetOutputCurveCount(2);
  p->SetWhichFaceCount(2);
  p->SetWhichCurveCount(2);
  p->SetOutputCurve(0, linked);
  p->SetOutputCurve(1, plain);
  EXPECT_EQ(WRAP_remove_parms(record), 0);
  using P = Vorn::WRAP_UNWRAP_feature_parms;
  // The three lists must shrink together, since the check reports lists of different lengths as
  // inconsistent.
  EXPECT_EQ(OM_vask_array_length(p, P::output_curvesAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, P::which_faceAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, P::which_curveAttId), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(linked), 0);
  EXPECT_EQ(fixtures::curve_length(linked), 5.0) << "the curve stays";
  EXPECT_EQ(WRAP_remove_parms(nullptr), 0);

  // Element removal keeps the rest in order.
  p->SetWhichCurveCount(3);
  for (int i = 0; i < 3; ++i) p->SetWhichCurve(i, 21 + i);
  // The arguments are a start index and a number of elements: from 21, 22, 23 this takes out 22,
  // so index 1 then holds 23. The later call with 0 and 2 removes the remaining two.
  p->RemoveWhichCurveElems(1, 1);
  ASSERT_EQ(OM_vask_array_length(p, P::which_curveAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(p, P::which_curveAttId, 1), 23u);
  p->RemoveWhichCurveElems(0, 2);
}

}  // namespace

namespace {

TEST_F(WrapParms, RegisteredMethodsNameCheckAndListTheOutputs) {
  // Registers the methods that the FMI_invoke calls below look up, so it has to run before them.
  WRAP_init_method();
  Vorn::FEATURE_RECORD* wrap = nullptr;
  Vorn::FEATURE_RECORD* unwrap = nullptr;
  Vorn::WRAP_UNWRAP_feature_parms* p = Parms(Vorn::WRAP_feature_parms::ThisClassId, &wrap);
  ASSERT_NE(Parms(Vorn::UNWRAP_feature_parms::ThisClassId, &unwrap), nullptr);
  ASSERT_NE(p, nullptr);
  for (auto [record, want] : {std::pair{wrap, "WRAP"}, std::pair{unwrap, "UNWRAP"}}) {
    char* name = nullptr;
    ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
    EXPECT_STREQ(name, want);
    SM_free(name);
  }

  // Outputs whose face and curve tags name no input (the record has none,
  // neither in lists nor in collectors): one message each, and the check
  // goes on.
  p->SetOutputCurveCount(1);
  p->SetWhichFaceCount(1);
  p->SetWhichCurveCount(1);
  // The tags 31, 32 and 33 differ so that a message text shows which list its number came from.
  p->SetOutputCurve(0, 31);
  p->SetWhichFace(0, 32);
  p->SetWhichCurve(0, 33);
  {
    // A new control for each check keeps earlier messages out of the counts.
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(wrap, &control), WRAP_ERR_check_failed);
    ASSERT_EQ(control.messages.size(), 2u);
    EXPECT_NE(control.messages[0].text.find("input face tag 32 not found"), std::string::npos);
    EXPECT_NE(control.messages[1].text.find("input curve tag 33 not found"), std::string::npos);
  }
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(wrap, &children), 0);
  ASSERT_NE(children, nullptr);
  EXPECT_TRUE(OM_is_member_of_set(children, 31));
  // The set of children is made for the caller, who deletes it.
  OM_delete_object(children);

  // With a wrap face stored, an output naming another face is reported and
  // one naming it passes (its curve is still no input).
  const fixtures::ReferencedBody body = fixtures::reference_body(fixtures::make_cylinder(10, 20));
  Vorn::FACE_REFERENCE* side = body.face("side");
  ASSERT_NE(side, nullptr);
  p->SetWrapFaceCount(1);
  p->SetWrapFace(0, side);
  {
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(wrap, &control), WRAP_ERR_check_failed);
    ASSERT_EQ(control.messages.size(), 2u);
    EXPECT_NE(control.messages[0].text.find("input face tag 32 not found"), std::string::npos)
        << control.messages[0].text;
  }
  // The face list holds the tag of the face reference, not that of the kernel face. Once it
  // matches the stored wrap face, the face message goes and the count drops from 2 to 1.
  p->SetWhichFace(0, side->GetTag());
  {
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(wrap, &control), WRAP_ERR_check_failed);
    ASSERT_EQ(control.messages.size(), 1u);
    EXPECT_NE(control.messages[0].text.find("input curve tag 33 not found"), std::string::npos);
  }
  // The reference comes from body, which goes out of scope before TearDown deletes the record, so
  // the record lets go of it here.
  p->SetWrapFaceCount(0);

  // Lists of different lengths: only the inconsistency is reported.
  p->SetWhichCurveCount(2);
  {
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(wrap, &control), WRAP_ERR_check_failed);
    // The lengths are now 1, 1 and 2. Curve tag 33 still names no input, yet there is a single
    // message, so the check stops before it looks at the entries.
    ASSERT_EQ(control.messages.size(), 1u);
    EXPECT_NE(control.messages[0].text.find("inconsistent WRAP index lengths"), std::string::npos);
  }
  p->SetOutputCurveCount(0);
  p->SetWhichFaceCount(0);
  p->SetWhichCurveCount(0);
}

}  // namespace
