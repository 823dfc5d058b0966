// The trim curve in the rule language: a feature made from a rule instance,
// read and edited through its attributes, and the refused instances.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/rule_value_fixtures.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "shapes/dplane.h"
#include "vorn/TRCRV_parms.h"

using fixtures::rule_error_raised_by;
using fixtures::rule_objects;
using fixtures::rule_tags;
using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;
using Vorn::IM::Instance;
using Vorn::IM::InstanceValue;

namespace trim_kbe_tests {

// Makes a new name value at each call. The ones passed to SetRuleValue are not deleted by these
// tests, while those given to set_kbe_attribute_value are deleted by the test that made them.
InstanceValue* Name(const char* text) { return Vorn::IM::NameInstanceValue::Create(text); }

// Shared ground for the tests: a millimetre part, builders for input curves and rule instances,
// and two lists of what was made so that TearDown can remove it.
class TrimKbe : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from here, so the trim method is not initialised
    // without a part.
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    TRCRV_init_method();
  }
  // The order matters: features go first because they refer to the input curves, then the curves
  // are logged and deleted, and the base class goes last because all of them live in its part.
  void TearDown() override {
    for (FEATURE_RECORD* f : made)
      if (TAG_ask_pointer_of_tag(f->GetTag())) CM_delete_frec(f);
    // Zero tags and entities that have already gone are skipped, so a test that stops halfway can
    // still be torn down.
    for (tag_t t : entities)
      if (t && RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    // The loop above only logs the entities; this call carries out the deletion.
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
  // Both ends have z = 0, so lines that cross in x and y really meet. The tag is recorded for
  // TearDown, and callers need not delete it.
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    entities.push_back(fixtures::line_entity(part, a, b));
    return entities.back();
  }
  // Only the inputs, the trim region and the extend region vary; the other names are fixed, and
  // the first test reads several of them back. A missing bound is passed as an empty list rather
  // than left unset. The caller deletes the instance.
  Instance* TrimInstance(const std::vector<tag_t>& string, const std::vector<tag_t>& bound1,
                         const std::vector<tag_t>& bound2, const char* trim, const char* extend) {
    Instance* instance = Instance::Create("wb_curve_trim");
    instance->SetRuleValue("String_To_Trim", rule_objects(string));
    instance->SetRuleValue("Boundary1_String", rule_objects(bound1));
    instance->SetRuleValue("Boundary2_String", rule_objects(bound2));
    instance->SetRuleValue("Region_To_Trim_Curve", Name(trim));
    instance->SetRuleValue("Region_To_Extend_Curve", Name(extend));
    instance->SetRuleValue("Region_To_Trim_Boundary1", Name("Trim_Start"));
    instance->SetRuleValue("Region_To_Trim_Boundary2", Name("Trim_Start"));
    instance->SetRuleValue("Spline_Extension", Name("Extension_Natural"));
    instance->SetRuleValue("Intersection_Method", Name("Shortest_3D_Distance"));
    return instance;
  }
  // Takes the same path as the rule language: instance to link, link to feature. The link is
  // temporary and is deleted on success and on a raise alike; the instance stays with the caller.
  FEATURE_RECORD* CreateFrom(Instance* instance) {
    auto* link = Vorn::KLINK_trim_curve_featFactory::klink_trim_curve_feat(instance, nullptr);
    FEATURE_RECORD* record = nullptr;
    try {
      record = TRCRV_parms_create_trcrv_feat_for_klink(link);
    } catch (...) {  // the caller's raise check: the link goes first
      OM_delete_object(link);
      throw;
    }
    OM_delete_object(link);
    // Only a real feature is kept for TearDown. After a raise this line is not reached, so a
    // refused instance adds nothing to the list.
    if (record) made.push_back(record);
    return record;
  }
  // The attribute call fills a value supplied by the caller. The check is an EXPECT because a
  // gtest ASSERT cannot be used in a function that returns a string.
  std::string NameOf(TRCRV_parms* p, const char* attribute) {
    auto* v = Vorn::IM::NameInstanceValue::Create("");
    EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token(attribute), v), 0);
    // The text is copied before the value holding it is deleted.
    const std::string text = v->Text();
    OM_delete_object(v);
    return text;
  }
  std::vector<FEATURE_RECORD*> made;
  std::vector<tag_t> entities;
};

// A line between two crossing lines, the part inside kept: made from an
// instance, read back through the attributes and edited to linear growth.
TEST_F(TrimKbe, CreatedFromAnInstanceAndReadThroughItsAttributes) {
  // The bounds cross the line at x = 20 and x = 70, so trimming the outside of 0 to 100 must leave
  // one piece, 20 to 70.
  const tag_t line = Line(0, 0, 100, 0), b1 = Line(20, -10, 20, 10), b2 = Line(70, -10, 70, 10);
  Instance* instance = TrimInstance({line}, {b1}, {b2}, "Trim_Outside", "Extend_Start");
  FEATURE_RECORD* record = CreateFrom(instance);
  ASSERT_NE(record, nullptr);
  auto* p = static_cast<TRCRV_parms*>(FREC_ask_parms(record));
  ASSERT_EQ(OM_vask_array_length(p, TRCRV_parms::trim_output_stringAttId), 1);
  double a[3], b[3];
  // Parameters 0 and 1 are the two ends of the output, so the checks also fix its direction: it
  // starts at 20 and ends at 70, like the input line.
  fixtures::curve_at(OM_ask_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0), 0.0, a);
  fixtures::curve_at(OM_ask_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0), 1.0, b);
  EXPECT_NEAR(a[0], 20, 1e-6);
  EXPECT_NEAR(b[0], 70, 1e-6);
  EXPECT_FALSE(TRCRV_process_mult_int()) << "the registry goes with the creation";

  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  // The call allocates both arrays and the caller frees them with SM_free. Entries with the same
  // index belong together, and the order is part of what is tested.
  TRCRV_parms_ask_kbe_attributes(&count, &tokens, &kinds);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(tokens[0], DFK_get_token("Boundary1_String"));
  EXPECT_EQ(kinds[9], KLINK_KIND_vector);
  SM_free(tokens);
  SM_free(kinds);

  EXPECT_EQ(NameOf(p, "Region_To_Trim_Curve"), "Trim_Outside");
  EXPECT_EQ(NameOf(p, "Region_To_Extend_Curve"), "Extend_Start");
  EXPECT_EQ(NameOf(p, "Region_To_Trim_Boundary1"), "Trim_Start");
  EXPECT_EQ(NameOf(p, "Spline_Extension"), "Extension_Natural");
  EXPECT_EQ(NameOf(p, "Intersection_Method"), "Shortest_3D_Distance");
  auto* strings = Vorn::IM::ListInstanceValue::Create();
  ASSERT_EQ(p->ask_kbe_attribute_value(DFK_get_token("String_To_Trim"), strings), 0);
  // The attribute gives back the original input line, not the trimmed output curve.
  EXPECT_EQ(rule_tags(strings), std::vector<tag_t>{line});
  OM_delete_object(strings);
  auto* help = Vorn::IM::ListInstanceValue::Create();
  // The instance set no help points, yet two come back, matching the two places where the bounds
  // cut the line.
  ASSERT_EQ(p->ask_kbe_attribute_value(DFK_get_token("Intersection_Help_Points"), help), 0);
  EXPECT_EQ(help->Count(), 2) << "the trim locations";
  OM_delete_object(help);

  InstanceValue* linear = Name("Extension_Linear");
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Spline_Extension"), linear), 0);
  // The name is stored as a number in the parms: Extension_Linear becomes 1.
  EXPECT_EQ(p->string_ext, 1);
  InstanceValue* bad = Name("Extension_Sideways");
  // An unknown name raises instead of returning a status, so the call is wrapped to catch the code
  // and text.
  const fixtures::RaisedRuleError r =
      rule_error_raised_by([&] { p->set_kbe_attribute_value(DFK_get_token("Spline_Extension"), bad); });
  EXPECT_EQ(r.code, 671322);
  EXPECT_NE(r.text.find("Illegeal Spline_Extension Input"), std::string::npos) << r.text;
  // Still 1 from the accepted edit, which shows that the refused name did not overwrite the stored
  // setting.
  EXPECT_EQ(p->string_ext, 1);
  for (InstanceValue* v : {linear, bad}) OM_delete_object(v);
  OM_delete_object(instance);
}

// Refused instances raise their codes and make no feature.
TEST_F(TrimKbe, RefusedInstancesMakeNothing) {
  const tag_t line = Line(0, 0, 100, 0), b1 = Line(20, -10, 20, 10);
  double at[3] = {1, 2, 0}, bt[3] = {3, 4, 0};
  tag_t p1 = 0, p2 = 0;
  ASSERT_EQ(ES_create_point(at, &p1), 0);
  ASSERT_EQ(ES_create_point(bt, &p2), 0);
  entities.push_back(p1);
  entities.push_back(p2);
  // One refused input per row. The second bound is empty in each, and text needs only to occur
  // somewhere in the raised message.
  struct Case {
    const char* what;
    std::vector<tag_t> string, bound1;
    const char* trim;
    int code;
    const char* text;
  } cases[] = {
      {"no bound", {line}, {}, "Trim_Start", TRCRV_ERR_no_bound, "Unable to create CURVE TRIM"},
      {"no string", {}, {b1}, "Trim_Start", KLINK_ERR_value_count, "Need atleast one input in the String_To_Trim list"},
      {"two points as a bound", {line}, {p1, p2}, "Trim_Start", 671322,
       "Unable to create CURVE TRIM: Illegeal Boundary1_String"},
      {"a bound inside the string", {line, b1}, {b1}, "Trim_Start", TRCRV_ERR_bound_in_string,
       "Unable to create CURVE TRIM"},
      {"a bad region name", {line}, {b1}, "Trim_Sideways", 671322, "Illegeal Region_To_Trim_Curve Input"},
  };
  // Counted once before the loop, so a feature left by any row would also show in the rows after
  // it.
  const int before = fixtures::feature_count(part, TRCRV_parms::ThisClassId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance* instance = TrimInstance(c.string, c.bound1, {}, c.trim, "Extend_Start");
    const fixtures::RaisedRuleError r = rule_error_raised_by([&] { CreateFrom(instance); });
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.text.find(c.text), std::string::npos) << r.text;
    EXPECT_EQ(fixtures::feature_count(part, TRCRV_parms::ThisClassId), before);
    // The registry must be gone after a failure too, or its state would carry over into the next
    // creation.
    EXPECT_FALSE(TRCRV_process_mult_int());
    OM_delete_object(instance);
  }
}

// Two equally near crossings of a bounding arc: the creation runs once more
// with the first candidate as help point and succeeds.
TEST_F(TrimKbe, AmbiguousCrossingsRetriedWithTheFirstCandidate) {
  const tag_t line = Line(0, 0, 100, 0);
  const double centre[3] = {50, -10, 0};
  // The upper half circle of radius 20 has its centre 10 below the line, so it crosses at x = 50 ±
  // √(400 − 100), about 32.7 and 67.3. These lie at 30 and 150 degrees, both on the arc and
  // symmetric about x = 50.
  const tag_t arc = fixtures::arc_entity(part, centre, 20, 0, 3.141592653589793);
  entities.push_back(arc);
  Instance* instance = TrimInstance({line}, {arc}, {}, "Trim_Start", "Extend_Start");
  FEATURE_RECORD* record = CreateFrom(instance);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(TRCRV_process_mult_int());
  // Exactly one feature, so the first attempt leaves none behind beside the retried one.
  EXPECT_EQ(fixtures::feature_count(part, TRCRV_parms::ThisClassId), 1);
  OM_delete_object(instance);
}

}  // namespace trim_kbe_tests
