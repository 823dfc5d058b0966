// The offset curve parameters: registration, a new object's values, names
// and tolerance, the rule class's attributes by method, the values they
// report and set, the input entity check and list comparison, the owned
// references, navigator folders, labeling scheme, and the attributes written
// and read back in a new process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/offset/offset_curves.h"
#include "document/exp.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/class_table_fixtures.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/rule_value_fixtures.h"
#include "fixtures/second_process.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "shapes/dirr.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::OFFCRV_feature_parms;
using Vorn::IM::Instance;
using Vorn::IM::InstanceValue;

namespace {

using fixtures::rule_error_raised_by;
using fixtures::rule_objects;

// Fixture for one millimetre part holding offset curve records. The first record made becomes the
// owner that Profile, Direction and Drive work with, so a test calls Parms before them. What the
// helpers create is registered here and freed in TearDown, except profiles, which a test hands to
// a parms object.
class OffsetCurveParms : public fixtures::MillimetrePart {
 protected:
  // Order matters: rule values go first, including an instance that Drive gave to the link, then
  // the link while its record still exists, then the records. Pending deletes are run before the
  // base class closes the part they belong to.
  void TearDown() override {
    // Each registered value is deleted once here. Values appended to a list or handed to an
    // instance by SetRuleValue are not registered by these tests.
    for (Vorn::OM::Object* o : values) OM_delete_object(o);
    if (link) OM_delete_object(link);
    for (Vorn::FEATURE_RECORD* r : records) CM_delete_frec(r);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // Uses EXPECT, since a gtest ASSERT cannot return from a function with a result. A failed
  // creation therefore gives null, and each caller asserts on the pointer before using it.
  OFFCRV_feature_parms* Parms() {
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(CM_create_frec(OFFCRV_feature_parms::ThisClassId, &r), 0);
    if (!r) return nullptr;
    records.push_back(r);
    // Only the first call sets record. With two objects, as in the copy test, the second is
    // reached through records[1].
    if (!record) record = r;
    return static_cast<OFFCRV_feature_parms*>(FREC_ask_parms(r));
  }
  // Builds a profile with one item in the runtime form, converts it to a persistent object and
  // frees the runtime form. The curves keep the order given; reversed only sets direction -1
  // instead of 1. The result is not registered for tear-down, so callers attach it to a parms
  // object.
  Vorn::CM_profile* Profile(const std::vector<tag_t>& curves, bool reversed = false) {
    CMP_RT_s rt{};
    // The one item lives inside rt itself, so items has to point at it before init is told that
    // there is one item to set up.
    rt.items = &rt.storage;
    CMP_RT_init(&rt, 1);
    CMP_RT_replace_rm_entities(&rt, 0, static_cast<int>(curves.size()), curves.data(), record);
    CMP_RT_set_direction(&rt, 0, reversed ? -1 : 1);
    Vorn::CM_profile* made = nullptr;
    EXPECT_EQ(CMP_RT_to_om(&rt, nullptr, record, &made), 0);
    CMP_RT_free(&rt);
    return made;
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return fixtures::line_entity(part, a, b);
  }
  // Creates the direction from the origin, against the first record if there is one and otherwise
  // against the part, so its owner depends on whether Parms was called earlier.
  tag_t Direction(double x, double y, double z) {
    const double o[3] = {0, 0, 0}, v[3] = {x, y, z};
    return DIRR_create_doubles(record ? record->GetTag() : part, 0, o, v);
  }
  // A rule value kept until tear-down.
  template <class T>
  T* Keep(T* value) {
    // Returns the pointer it was given, so a creation can be registered inside a larger
    // expression. Registering the same object twice would delete it twice.
    values.push_back(value);
    return value;
  }
  // Drives the first record by an instance of the class given.
  Instance* Drive(const char* class_name) {
    // The instance goes through Keep, but the link is held in a single member that this call
    // overwrites. A test therefore drives its record once, and deletes any link it made by hand
    // beforehand.
    Instance* instance = Keep(Instance::Create(class_name));
    link = Vorn::KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(instance, record);
    return instance;
  }
  // Starts from an empty name and returns a copy of the text, so the result does not depend on how
  // long the value object lives.
  std::string NameOf(OFFCRV_feature_parms* p, const char* rule) {
    auto* v = Keep(Vorn::IM::NameInstanceValue::Create(""));
    EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token(rule), v), 0) << rule;
    return v->Text();
  }
  // The starting value -99 separates a rule that reports 0 from one that leaves the value
  // untouched.
  double NumberOf(OFFCRV_feature_parms* p, const char* rule) {
    auto* v = Keep(Vorn::IM::NumberInstanceValue::Create(-99.0));
    EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token(rule), v), 0) << rule;
    return v->Value();
  }
  // The list stays alive until tear-down, so a test may go on inspecting its items after the call.
  Vorn::IM::ListInstanceValue* ListOf(OFFCRV_feature_parms* p, const char* rule) {
    auto* v = Keep(Vorn::IM::ListInstanceValue::Create());
    EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token(rule), v), 0) << rule;
    return v;
  }

  // Gives the output list and its two index lists n entries.
  void OutputLengths(OFFCRV_feature_parms* p, int n) {
    // The three arrays run in parallel: entry i of each describes the same output curve, so they
    // are always resized together here. Tests that fill them call this again with 0 before
    // tear-down.
    for (auto a : {OFFCRV_feature_parms::offset_curvesAttId, OFFCRV_feature_parms::first_indexAttId,
                   OFFCRV_feature_parms::last_indexAttId})
      OM_set_array_length(p, a, n);
  }

  // The first record created, null until Parms has succeeded once.
  Vorn::FEATURE_RECORD* record = nullptr;
  std::vector<Vorn::FEATURE_RECORD*> records;
  std::vector<Vorn::OM::Object*> values;
  // Deleted by TearDown when set. Some tests assign it directly, using a null instance, to get a
  // link that no rule drives.
  Vorn::KLINK_feat* link = nullptr;
};

// Needs no part or record, only the class table, so it does not use the fixture. The current and
// the former name must both lead to the same class id.
TEST(OffsetCurveParmsClass, RegisteredWithItsNumbersSchemaAndAttributes) {
  const int id = OM_ask_class_id_of_name("Vorn::OFFCRV_feature_parms");
  ASSERT_NE(id, 0);
  EXPECT_EQ(id, Vorn::OFFCRV_feature_parmsClassId);
  EXPECT_EQ(OM_ask_class_id_of_name("OFFCRV_feature_parms"), id) << "former name";
  OM_class_info_t info{};
  ASSERT_EQ(OM_ask_class_info(id, &info), 0);
  EXPECT_STREQ(info.schema, "Vorn::CURVES");
  EXPECT_EQ(info.number, 6000u);
  EXPECT_STREQ(info.baseName, "Vorn::FEATURE_CURVE_PARMS");
  ASSERT_EQ(info.formerNameCount, 1u);
  EXPECT_STREQ(info.formerNames[0], "OFFCRV_feature_parms");
  // The columns are name, number, array length and the class pointed to. Rows are in table order,
  // which the flag checks below rely on when they index entries 2, 3 and 9. Wrapping the helper in
  // ASSERT_NO_FATAL_FAILURE stops the test before those are read if the table does not match.
  ASSERT_NO_FATAL_FAILURE(fixtures::expect_attribute_table(info, {
      {"offset_tolerance", 6007, 0, nullptr},
      {"string_tol", 6009, 0, nullptr},
      {"input_curves", 6001, 0, "Vorn::CM_profile"},
      {"distance", 6004, 0, "Vorn::EXP_expression"},
      {"draft_height", 6005, 0, "Vorn::EXP_expression"},
      {"draft_angle", 6006, 0, "Vorn::EXP_expression"},
      {"offset_curves", 6010, fixtures::kVariableCount, nullptr},
      {"first_index", 6012, fixtures::kVariableCount, nullptr},
      {"last_index", 6013, fixtures::kVariableCount, nullptr},
      {"law", 6017, 0, "Vorn::MODL_law"},
      {"offset_value", 6020, 0, "Vorn::EXP_expression"},
      {"offset_method", 6002, 0, nullptr},
      {"trim_method", 6003, 0, nullptr},
      {"side_direction", 6008, 0, nullptr},
      {"offset_curve_direction", 6011, 0, nullptr},
      {"offset_direction", 6014, 0, nullptr},
      {"version_mask", 6015, 0, nullptr},
      {"reference_direction", 6016, 0, nullptr},
      {"out_quintic_type", 6018, 0, nullptr},
      {"rough_offset", 6019, 0, nullptr},
      {"axis_vector", 6021, 0, nullptr},
  }));
  // Owned sub-objects and references are flagged apart.
  EXPECT_NE(info.attributes[2].flags, info.attributes[3].flags);
  // Entries 2 and 9 are input_curves and law, which share their flags; entry 3 is the distance
  // expression, which differs from them.
  EXPECT_EQ(info.attributes[2].flags, info.attributes[9].flags);
}

// Covers an object straight after creation, then its tolerance accessors, then the four expression
// slots.
TEST_F(OffsetCurveParms, NewObjectNamesToleranceAndExpressions) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const int ints[] = {p->offset_method, p->trim_method, p->side_direction, p->offset_curve_direction,
                      p->version_mask, p->out_quintic_type, p->rough_offset};
  // Zero is itself a meaningful option: offset_method 0 is reported as Distance_Method and
  // side_direction 0 as None in the names test further down.
  for (int v : ints) EXPECT_EQ(v, 0);
  EXPECT_EQ(p->offset_tolerance, 0.0);
  EXPECT_EQ(p->string_tol, 0.0);
  EXPECT_EQ(p->GetInputCurves(), nullptr);
  EXPECT_EQ(p->law, nullptr);
  const tag_t tags[] = {p->offset_direction, p->reference_direction, p->axis_vector};
  for (tag_t t : tags) EXPECT_EQ(t, 0u);
  for (auto a : {OFFCRV_feature_parms::offset_curvesAttId, OFFCRV_feature_parms::first_indexAttId,
                 OFFCRV_feature_parms::last_indexAttId})
    EXPECT_EQ(OM_vask_array_length(p, a), 0) << "no outputs";
  EXPECT_EQ(p->ask_distance(), nullptr);
  EXPECT_EQ(p->ask_offset_value(), nullptr);

  // Both strings are received in PoolArray holders, so they are released with the scope and need
  // no explicit free.
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.OffsetCurve");
  Vorn::PoolArray<char> prefix(p->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Offset Curve");

  double tol = -1.0;
  // A null output pointer is answered with false instead of being written through, while a valid
  // one succeeds even when the stored tolerance is still 0.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_EQ(tol, 0.0);
  // The setter must reach the stored attribute, so the result is checked through the accessor and
  // again on the member itself.
  EXPECT_TRUE(p->update_distance_tolerance(0.0254));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.0254);
  EXPECT_DOUBLE_EQ(p->offset_tolerance, 0.0254);

  // Each slot answers its own attribute.
  Vorn::EXP_expression* e[4] = {Exp("5"), Exp("6"), Exp("7"), Exp("8")};
  // Four different expressions are stored at once and compared by address. With 5, 6, 7 and 8 in
  // separate slots, an accessor that read a neighbouring attribute would return the wrong pointer.
  OM_set_pointer(p, OFFCRV_feature_parms::distanceAttId, e[0]);
  OM_set_pointer(p, OFFCRV_feature_parms::draft_heightAttId, e[1]);
  OM_set_pointer(p, OFFCRV_feature_parms::draft_angleAttId, e[2]);
  OM_set_pointer(p, OFFCRV_feature_parms::offset_valueAttId, e[3]);
  EXPECT_EQ(p->ask_distance(), e[0]);
  EXPECT_EQ(p->ask_draft_height(), e[1]);
  EXPECT_EQ(p->ask_draft_angle(), e[2]);
  EXPECT_EQ(p->ask_offset_value(), e[3]);
  // Detaches the expressions, so the record is deleted at tear-down without still pointing at
  // them.
  for (auto a : {OFFCRV_feature_parms::distanceAttId, OFFCRV_feature_parms::draft_heightAttId,
                 OFFCRV_feature_parms::draft_angleAttId, OFFCRV_feature_parms::offset_valueAttId})
    OM_set_pointer(p, a, nullptr);
}

// Measures the base class's own attribute list first, then requires each other method to put ten
// rows in front of exactly that list.
TEST_F(OffsetCurveParms, RuleClassAndAttributesByMethod) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // Method 2 is the law offset. It has no rule class name of its own, and its attribute list is
  // the base list, which makes it the reference for the counts below.
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 2);
  EXPECT_EQ(p->ask_kbe_class_name(), nullptr) << "the law method answers as the base";
  int base = 0;
  Vorn::PoolArray<unsigned> base_tokens;
  Vorn::PoolArray<int> base_kinds;
  p->ask_kbe_attributes(&base, base_tokens.out(), base_kinds.out());

  // The order is part of the check: row i must match token i and kind i of the reported list.
  const std::vector<std::pair<const char*, int>> rows = {
      {"String_To_Offset", KLINK_KIND_list},   {"Offset_Side", KLINK_KIND_name},
      {"Offset_Method", KLINK_KIND_name},      {"Offset_Type", KLINK_KIND_name},
      {"Offset_Distance", KLINK_KIND_number},  {"Draft_Angle", KLINK_KIND_number},
      {"Offset_Axis_Vector", KLINK_KIND_list}, {"Trim_Option", KLINK_KIND_name},
      {"Offset_Plane_Orientation", KLINK_KIND_list}, {"Tolerances", KLINK_KIND_list},
  };
  // Methods 0, 1 and 3 are distance, draft and axial. All of them use the same rule class and the
  // same ten rows, even where a row has no meaning for the method.
  for (int method : {0, 1, 3}) {
    SCOPED_TRACE(method);
    OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, method);
    EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_offset");
    int n = 0;
    Vorn::PoolArray<unsigned> tokens;
    Vorn::PoolArray<int> kinds;
    p->ask_kbe_attributes(&n, tokens.out(), kinds.out());
    // Must be an ASSERT, because the loops below index up to base + 9 and would run past a shorter
    // list.
    ASSERT_EQ(n, base + 10);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(tokens[i], DFK_get_token(rows[i].first)) << rows[i].first;
      EXPECT_EQ(kinds[i], rows[i].second) << rows[i].first;
    }
    // The base tokens follow the ten rows unchanged. If the base reported 3 attributes, they would
    // be found at indexes 10, 11 and 12.
    for (int i = 0; i < base; ++i) EXPECT_EQ(tokens[10 + i], base_tokens[i]);
  }
  // The link's own list: the table alone, and nothing for the law method.
  link = Vorn::KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(nullptr, record);
  int n = 0;
  Vorn::PoolArray<unsigned> tokens;
  Vorn::PoolArray<int> kinds;
  // Called through the link, the count is 10 and not base + 10: this function adds no base
  // attributes.
  OFFCRV_feature_parms_ask_kbe_attributes(link, &n, tokens.out(), kinds.out());
  EXPECT_EQ(n, 10);
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 2);
  int none = 0;
  Vorn::PoolArray<unsigned> no_tokens;
  Vorn::PoolArray<int> no_kinds;
  OFFCRV_feature_parms_ask_kbe_attributes(link, &none, no_tokens.out(), no_kinds.out());
  // A null link is accepted and also yields no attributes.
  OFFCRV_feature_parms_ask_kbe_attributes(nullptr, &none, no_tokens.out(), no_kinds.out());
  EXPECT_EQ(none, 0);
}

// A law offset has no rules in the offset class, so linking the two is an error. Reading and
// setting hand the code back as their return value, whereas asking for the list raises it as a
// rule error.
TEST_F(OffsetCurveParms, ALawOffsetDrivenByTheOffsetClassIsRefused) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 2);
  Drive("wb_curve_offset");
  auto* v = Keep(Vorn::IM::NameInstanceValue::Create(""));
  EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token("Offset_Side"), v), OFFCRV_ERR_law_instance);
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Offset_Side"), v), OFFCRV_ERR_law_instance);
  // Runs the callable and returns the code and token of the rule error it raised. Other tests rely
  // on code 0 meaning that nothing was raised.
  const auto raised = rule_error_raised_by([&] {
    int n = 0;
    Vorn::PoolArray<unsigned> tokens;
    Vorn::PoolArray<int> kinds;
    p->ask_kbe_attributes(&n, tokens.out(), kinds.out());
  });
  EXPECT_EQ(raised.code, OFFCRV_ERR_law_instance);
}

// The reference count is taken with the law method before any link exists. Then method 0, which
// would normally add ten rows, is driven by a different rule class and must fall back to that same
// count.
TEST_F(OffsetCurveParms, AnInstanceOfAnotherClassLeavesOnlyTheBaseAttributes) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  int base = 0;
  {
    OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 2);
    Vorn::PoolArray<unsigned> tokens;
    Vorn::PoolArray<int> kinds;
    p->ask_kbe_attributes(&base, tokens.out(), kinds.out());
  }
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 0);
  Drive("wb_curve_trim");
  int n = 0;
  Vorn::PoolArray<unsigned> tokens;
  Vorn::PoolArray<int> kinds;
  p->ask_kbe_attributes(&n, tokens.out(), kinds.out());
  EXPECT_EQ(n, base);
}

// Each row stores one raw integer and reads back the rule name it is reported under.
TEST_F(OffsetCurveParms, NamesReportedForEachStoredOption) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  struct Row {
    const char* rule;
    Vorn::OM::AttributeId attribute;
    int value;
    const char* name;
  };
  // All rows work on one object, so earlier values persist. The method rows end with 0, which
  // leaves the distance method active for the type and trim rows. Method 2 is absent because it
  // answers through the base. The value 4 shows that an unlisted rough_offset reads as None.
  const Row rows[] = {
      {"Offset_Side", OFFCRV_feature_parms::side_directionAttId, 1, "Forward"},
      {"Offset_Side", OFFCRV_feature_parms::side_directionAttId, -1, "Reverse"},
      {"Offset_Side", OFFCRV_feature_parms::side_directionAttId, 0, "None"},
      {"Offset_Method", OFFCRV_feature_parms::offset_methodAttId, 1, "Draft_Method"},
      {"Offset_Method", OFFCRV_feature_parms::offset_methodAttId, 3, "Axial_Method"},
      {"Offset_Method", OFFCRV_feature_parms::offset_methodAttId, 0, "Distance_Method"},
      {"Offset_Type", OFFCRV_feature_parms::rough_offsetAttId, 0, "General_Offset"},
      {"Offset_Type", OFFCRV_feature_parms::rough_offsetAttId, 1, "Rough_Offset"},
      {"Offset_Type", OFFCRV_feature_parms::rough_offsetAttId, 4, "None"},
      {"Trim_Option", OFFCRV_feature_parms::trim_methodAttId, 1, "Extended_Tangents"},
      {"Trim_Option", OFFCRV_feature_parms::trim_methodAttId, 2, "Fillet"},
      {"Trim_Option", OFFCRV_feature_parms::trim_methodAttId, 0, "None"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.rule << " " << r.value);
    OM_set_int(p, r.attribute, r.value);
    EXPECT_EQ(NameOf(p, r.rule), r.name);
  }
}

// All four expressions and the axis are set from the start, so what is reported depends only on
// offset_method.
TEST_F(OffsetCurveParms, NumbersAndDirectionsFollowTheMethod) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  OM_set_pointer(p, OFFCRV_feature_parms::distanceAttId, Exp("5"));
  OM_set_pointer(p, OFFCRV_feature_parms::draft_heightAttId, Exp("6"));
  OM_set_pointer(p, OFFCRV_feature_parms::draft_angleAttId, Exp("30"));
  OM_set_pointer(p, OFFCRV_feature_parms::offset_valueAttId, Exp("8"));
  const tag_t axis = Direction(0, 0, 1);
  OM_set_tag(p, OFFCRV_feature_parms::axis_vectorAttId, axis);
  struct Row {
    int method;
    double distance, angle;
    int axes;
  };
  // Offset_Distance comes from a different expression for each method: method 0 reads distance
  // (5), method 1 reads draft_height (6) and method 3 reads offset_value (8). Only method 1
  // reports the angle 30, and only method 3 lists the axis, although both are stored throughout.
  const Row rows[] = {{0, 5, 0, 0}, {1, 6, 30, 0}, {3, 8, 0, 1}, {2, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.method);
    OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, r.method);
    if (r.method == 2) {
      // The law method reports through the base, which knows none of these.
      auto* v = Keep(Vorn::IM::NumberInstanceValue::Create(-99.0));
      // The return code is not examined here; the untouched -99 is what shows that the base wrote
      // nothing.
      p->ask_kbe_attribute_value(DFK_get_token("Offset_Distance"), v);
      EXPECT_EQ(v->Value(), -99.0);
      continue;
    }
    EXPECT_DOUBLE_EQ(NumberOf(p, "Offset_Distance"), r.distance);
    EXPECT_DOUBLE_EQ(NumberOf(p, "Draft_Angle"), r.angle);
    // An axis that does not apply to the method gives an empty list, not an error, so the reading
    // itself must succeed for each of these methods.
    auto* axes = ListOf(p, "Offset_Axis_Vector");
    ASSERT_EQ(axes->Count(), r.axes);
    if (r.axes) {
      auto* v = dynamic_cast<Vorn::IM::VectorInstanceValue*>(axes->Item(0));
      ASSERT_NE(v, nullptr);
      EXPECT_NEAR(v->Value()[2], 1.0, 1e-12);
    }
  }
  // A missing expression reads 0.
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 0);
  // NumberOf starts at -99, so the 0 expected below must have been written by the call. This also
  // detaches the distance expression, which is why the cleanup at the end names only the other
  // three.
  OM_set_pointer(p, OFFCRV_feature_parms::distanceAttId, nullptr);
  EXPECT_EQ(NumberOf(p, "Offset_Distance"), 0.0);

  // With offset_direction unset the list is empty; once a direction is stored it holds one vector.
  EXPECT_EQ(ListOf(p, "Offset_Plane_Orientation")->Count(), 0);
  OM_set_tag(p, OFFCRV_feature_parms::offset_directionAttId, Direction(1, 0, 0));
  auto* plane = ListOf(p, "Offset_Plane_Orientation");
  ASSERT_EQ(plane->Count(), 1);
  auto* pv = dynamic_cast<Vorn::IM::VectorInstanceValue*>(plane->Item(0));
  ASSERT_NE(pv, nullptr);
  EXPECT_NEAR(pv->Value()[0], 1.0, 1e-12);

  // The tolerance rule is a list even though it carries the single value offset_tolerance.
  OM_set_real(p, OFFCRV_feature_parms::offset_toleranceAttId, 0.01);
  auto* tols = ListOf(p, "Tolerances");
  ASSERT_EQ(tols->Count(), 1);
  auto* t = dynamic_cast<Vorn::IM::NumberInstanceValue*>(tols->Item(0));
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->Value(), 0.01);
  // Detaches the remaining expressions before the record is deleted.
  for (auto a : {OFFCRV_feature_parms::draft_heightAttId, OFFCRV_feature_parms::draft_angleAttId,
                 OFFCRV_feature_parms::offset_valueAttId})
    OM_set_pointer(p, a, nullptr);
}

// With no profile attached the list is empty and the call still succeeds. With one attached, the
// entities come back in the order in which the profile was given them.
TEST_F(OffsetCurveParms, StringToOffsetReportsTheProfilesEntities) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ListOf(p, "String_To_Offset")->Count(), 0);
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, Profile({a, b}));
  EXPECT_EQ(fixtures::rule_tags(ListOf(p, "String_To_Offset")), (std::vector<tag_t>{a, b}));
}

// Covers the rules that are written from the value passed in, in contrast to the option rules
// below, which are read from the instance.
TEST_F(OffsetCurveParms, SideAndToleranceSetters) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const unsigned side = DFK_get_token("Offset_Side");
  EXPECT_EQ(p->set_kbe_attribute_value(side, Keep(Vorn::IM::NameInstanceValue::Create("Reverse"))), 0);
  EXPECT_EQ(p->side_direction, -1);
  EXPECT_EQ(p->set_kbe_attribute_value(side, Keep(Vorn::IM::NameInstanceValue::Create("Forward"))), 0);
  EXPECT_EQ(p->side_direction, 1);
  // An unknown name raises an error on the same token and must leave the side at the value set
  // just before, which is 1.
  auto raised = rule_error_raised_by(
      [&] { p->set_kbe_attribute_value(side, Keep(Vorn::IM::NameInstanceValue::Create("Sideways"))); });
  EXPECT_EQ(raised.code, OFFCRV_ERR_rule_input);
  EXPECT_EQ(raised.token, side);
  EXPECT_EQ(p->side_direction, 1);

  const unsigned tolerances = DFK_get_token("Tolerances");
  struct Row {
    double given;
    int code;
    double stored;
  };
  // Small values are raised to a floor of 1e-10: both 0 and 5e-11 are stored as 1e-10, and -1e-10
  // is still accepted. Below that the value is refused, so -2e-10 raises an error and the 0.02
  // stored by the previous row remains. The rows therefore depend on their order.
  const Row rows[] = {{0.0, 0, 1e-10},   {5e-11, 0, 1e-10}, {-1e-10, 0, 1e-10},
                      {0.02, 0, 0.02},   {-2e-10, OFFCRV_ERR_tolerance, 0.02}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.given);
    auto* list = Keep(Vorn::IM::ListInstanceValue::Create());
    list->Append(Vorn::IM::NumberInstanceValue::Create(r.given));
    raised = rule_error_raised_by([&] { EXPECT_EQ(p->set_kbe_attribute_value(tolerances, list), 0); });
    EXPECT_EQ(raised.code, r.code);
    EXPECT_DOUBLE_EQ(p->offset_tolerance, r.stored);
  }
  // An empty list is a count error from the link layer, not a tolerance error, and it is raised on
  // the same token.
  raised = rule_error_raised_by(
      [&] { p->set_kbe_attribute_value(tolerances, Keep(Vorn::IM::ListInstanceValue::Create())); });
  EXPECT_EQ(raised.code, KLINK_ERR_value_count);
  EXPECT_EQ(raised.token, tolerances);
}

// Setting one option makes the object read method, type and trim together from the linked
// instance, because they are only valid in certain combinations. The value passed to the call is
// not what gets stored.
TEST_F(OffsetCurveParms, OptionsSetFromTheInstanceWithTheirCombinationRules) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const unsigned method = DFK_get_token("Offset_Method");
  // An empty name, which is no valid method. The calls below still succeed, since the choice is
  // taken from the instance.
  auto* any = Keep(Vorn::IM::NameInstanceValue::Create(""));
  // Without an instance nothing changes.
  EXPECT_EQ(p->set_kbe_attribute_value(method, any), 0);
  EXPECT_EQ(p->offset_method, 0);

  Instance* instance = Drive("wb_curve_offset");
  const double up[3] = {0, 0, 1};
  // The axial method requires an axis, so one is supplied up front; otherwise the axial rows would
  // fail on the axis and not on the combination being tested.
  instance->SetRuleValue("Offset_Axis_Vector", Vorn::IM::VectorInstanceValue::Create(up));
  struct Row {
    const char* method;
    const char* type;
    const char* trim;
    int code;
    const char* on;  // the rule the error is raised on
    int stored[3];   // method, rough, trim after the call
  };
  // Rows run in order on one object. A forbidden combination leaves all three values alone: after
  // the axial row, the next three failures still show 3, 0, 0. An unknown type name is found
  // later, once the method has been stored, so the Smooth row changes the method from 3 to 0 while
  // still raising its error.
  const Row rows[] = {
      {"Draft_Method", "Rough_Offset", "Fillet", 0, nullptr, {1, 1, 2}},
      {"Axial_Method", "General_Offset", "None", 0, nullptr, {3, 0, 0}},
      {"Axial_Method", "Rough_Offset", "Fillet", OFFCRV_ERR_rule_input, "Offset_Type", {3, 0, 0}},
      {"Distance_Method", "Rough_Offset", "None", OFFCRV_ERR_rule_input, "Trim_Option", {3, 0, 0}},
      {"Law_Method", "General_Offset", "None", OFFCRV_ERR_rule_input, "Offset_Method", {3, 0, 0}},
      {"Distance_Method", "Smooth", "None", OFFCRV_ERR_rule_input, "Offset_Type", {0, 0, 0}},
      {"Distance_Method", "General_Offset", "Round", OFFCRV_ERR_rule_input, "Trim_Option", {0, 0, 0}},
      {"Distance_Method", "General_Offset", "Extended_Tangents", 0, nullptr, {0, 0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.method << " " << r.type << " " << r.trim);
    instance->SetRuleValue("Offset_Method", Vorn::IM::NameInstanceValue::Create(r.method));
    instance->SetRuleValue("Offset_Type", Vorn::IM::NameInstanceValue::Create(r.type));
    instance->SetRuleValue("Trim_Option", Vorn::IM::NameInstanceValue::Create(r.trim));
    // The argument is the same in each row; only the rule values placed on the instance change the
    // outcome.
    const auto raised = rule_error_raised_by([&] { p->set_kbe_attribute_value(method, any); });
    EXPECT_EQ(raised.code, r.code);
    if (r.on) {
      EXPECT_EQ(raised.token, DFK_get_token(r.on));
    }
    EXPECT_EQ(p->offset_method, r.stored[0]);
    EXPECT_EQ(p->rough_offset, r.stored[1]);
    EXPECT_EQ(p->trim_method, r.stored[2]);
  }
}

// The options edit also writes the method's expressions and axis.
TEST_F(OffsetCurveParms, AnOptionsEditKeepsOnlyTheMethodsExpressionsAndAxis) {
  // One object is taken through distance, draft, axial and back to distance, checking at each
  // change which expressions and axis are created, edited or dropped.
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  Instance* instance = Drive("wb_curve_offset");
  // The edit is triggered through the distance token here, while the previous test used
  // Offset_Method. Either one leads to the options being read from the instance.
  const unsigned distance = DFK_get_token("Offset_Distance");
  // The 0 passed in is not stored: the first edit yields 2.5, which comes from the instance.
  auto* any = Keep(Vorn::IM::NumberInstanceValue::Create(0));
  // Sets five rules on the instance but does not call the object, and leaves Offset_Axis_Vector to
  // the caller, so the axis can be varied separately below.
  auto options = [&](const char* method, double d, double angle) {
    instance->SetRuleValue("Offset_Method", Vorn::IM::NameInstanceValue::Create(method));
    instance->SetRuleValue("Offset_Type", Vorn::IM::NameInstanceValue::Create("General_Offset"));
    instance->SetRuleValue("Trim_Option", Vorn::IM::NameInstanceValue::Create("Fillet"));
    instance->SetRuleValue("Offset_Distance", Vorn::IM::NumberInstanceValue::Create(d));
    instance->SetRuleValue("Draft_Angle", Vorn::IM::NumberInstanceValue::Create(angle));
  };
  // A missing expression gives -1, which none of the expected values equals, so the comparison
  // fails instead of evaluating a null pointer.
  auto value = [](Vorn::EXP_expression* e) { return e ? EXP_ask_value_of_exp(e) : -1.0; };

  options("Distance_Method", 2.5, 0);
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  // The address is kept so that the second edit can be shown to change this expression to 4.25 in
  // place, without replacing it.
  Vorn::EXP_expression* d = p->ask_distance();
  EXPECT_DOUBLE_EQ(value(d), 2.5);
  options("Distance_Method", 4.25, 0);
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  EXPECT_EQ(p->ask_distance(), d) << "the same method edits its expression";
  EXPECT_DOUBLE_EQ(value(p->ask_distance()), 4.25);

  // Offset_Distance now feeds draft_height (6) and Draft_Angle feeds draft_angle (12.5), while the
  // expression of the previous method is removed.
  options("Draft_Method", 6, 12.5);
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  EXPECT_EQ(p->ask_distance(), nullptr);
  EXPECT_DOUBLE_EQ(value(p->ask_draft_height()), 6.0);
  EXPECT_DOUBLE_EQ(value(p->ask_draft_angle()), 12.5);
  EXPECT_EQ(p->axis_vector, 0u);

  // The axial method needs an axis: none, a point and a zero vector fail.
  options("Axial_Method", 3, 0);
  struct Bad {
    InstanceValue* axis;
    int code;
  };
  const double zero[3] = {0, 0, 0}, point[3] = {1, 2, 3};
  // An empty list fails on the number of values; a point is the wrong kind of value, and a zero
  // vector has no direction, so both of those are input errors.
  const Bad bad[] = {{Vorn::IM::ListInstanceValue::Create(), KLINK_ERR_value_count},
                     {Vorn::IM::PointInstanceValue::Create(point), OFFCRV_ERR_rule_input},
                     {Vorn::IM::VectorInstanceValue::Create(zero), OFFCRV_ERR_rule_input}};
  for (const Bad& b : bad) {
    instance->SetRuleValue("Offset_Axis_Vector", b.axis);
    const auto raised = rule_error_raised_by([&] { p->set_kbe_attribute_value(distance, any); });
    EXPECT_EQ(raised.code, b.code);
    EXPECT_EQ(raised.token, DFK_get_token("Offset_Axis_Vector"));
    // No axis object may be left behind by a failed attempt.
    EXPECT_EQ(p->axis_vector, 0u);
  }
  // The length is deliberately not 1: a vector of (0, 0, 4) must read back with z equal to 1,
  // since only the direction counts.
  const double up[3] = {0, 0, 4};
  instance->SetRuleValue("Offset_Axis_Vector", Vorn::IM::VectorInstanceValue::Create(up));
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  EXPECT_DOUBLE_EQ(value(p->ask_offset_value()), 3.0);
  EXPECT_EQ(p->ask_draft_height(), nullptr);
  EXPECT_EQ(p->ask_draft_angle(), nullptr);
  // Kept to show that the next edit turns the same object towards x and does not create a second
  // one.
  const tag_t axis = p->axis_vector;
  ASSERT_NE(axis, 0u);
  double v[3] = {0, 0, 0};
  ASSERT_EQ(DIRR_ask_direction(axis, v), 0);
  EXPECT_NEAR(v[2], 1.0, 1e-12);
  const double side[3] = {1, 0, 0};
  instance->SetRuleValue("Offset_Axis_Vector", Vorn::IM::VectorInstanceValue::Create(side));
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  EXPECT_EQ(p->axis_vector, axis) << "an existing axis is turned";
  ASSERT_EQ(DIRR_ask_direction(axis, v), 0);
  EXPECT_NEAR(v[0], 1.0, 1e-12);

  // Leaving the axial method removes both its axis and its expression, and the distance expression
  // is created again with the new value 1.
  options("Distance_Method", 1, 0);
  ASSERT_EQ(p->set_kbe_attribute_value(distance, any), 0);
  EXPECT_EQ(p->axis_vector, 0u) << "another method drops the axis";
  EXPECT_EQ(p->ask_offset_value(), nullptr);
  EXPECT_DOUBLE_EQ(value(p->ask_distance()), 1.0);
  // Runs the deletes still pending from these edits before tear-down starts to free the instance,
  // the link and the record.
  UPDATE_do_delete_no_update();
}

// Checks the return code for each kind of entity and, separately, when the output argument is
// written.
TEST_F(OffsetCurveParms, InputEntitiesCheckedByKind) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const tag_t line = Line(0, 0, 10, 0);
  const double c[3] = {0, 0, 0};
  const tag_t arc = fixtures::arc_entity(part, c, 5.0, 0.0, 1.0);
  const tag_t feature = record->GetTag();
  const tag_t direction = Direction(0, 0, 1);
  struct Row {
    std::vector<tag_t> entities;
    int code;
    tag_t first;
  };
  // The output is decided by the first entity once that entity is accepted: a curve gives its own
  // tag and a feature gives 0. In the fourth row the line is accepted and reported before the
  // direction is refused. If the first entity is refused, or there are no entities, the output is
  // not touched and 77 remains.
  const std::vector<Row> rows = {
      {{line, arc}, 0, line},
      {{arc}, 0, arc},
      {{feature, line}, 0, 0},
      {{line, direction}, OFFCRV_ERR_bad_input, line},
      {{direction}, OFFCRV_ERR_bad_input, 77},
      {{0}, OFFCRV_ERR_bad_input, 77},
      {{}, 0, 77},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entities.size());
    // Reset for each row to a value that is not expected from the function, so an untouched output
    // can be told apart from one set to 0.
    tag_t first = 77;
    EXPECT_EQ(OFFCRV_feature_parms_check_input_eids(static_cast<int>(r.entities.size()), r.entities.data(), &first),
              r.code);
    EXPECT_EQ(first, r.first);
  }
}

// Covers the equality test for string lists, followed by the rule text lookup.
TEST_F(OffsetCurveParms, StringListsCompareAsSets) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const tag_t a = Line(0, 0, 1, 0), b = Line(1, 0, 1, 1), c = Line(1, 1, 0, 1);
  const unsigned string = DFK_get_token("String_To_Offset");
  struct Row {
    std::vector<tag_t> x, y;
    bool equal;
  };
  // Order is ignored, but equal length with one-way membership is not enough. For {a, b} against
  // {a, a}, each item of the second is in the first, yet b is not matched; the pair is tried both
  // ways round so that a check in one direction only would fail.
  const std::vector<Row> rows = {
      {{a, b}, {b, a}, true},   {{a, b}, {a}, false},      {{a, b}, {a, c}, false},
      {{a, b}, {a, a}, false},  {{a, a}, {a, b}, false},   {{}, {}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x.size() << " " << r.y.size());
    InstanceValue* x = Keep(rule_objects(r.x));
    InstanceValue* y = Keep(rule_objects(r.y));
    // The comparison works from the token and the two values, so no link is needed.
    EXPECT_EQ(OFFCRV_feature_parms_is_equal(nullptr, string, x, y), r.equal);
  }
  InstanceValue* x = Keep(rule_objects({a}));
  // The same object is passed twice and still compares as unequal, because the function handles no
  // attribute except String_To_Offset.
  EXPECT_FALSE(OFFCRV_feature_parms_is_equal(nullptr, DFK_get_token("Offset_Side"), x, x)) << "only the string";

  // No rule wrote the expressions: no rule text.
  OM_set_pointer(p, OFFCRV_feature_parms::distanceAttId, Exp("4"));
  link = Vorn::KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(nullptr, record);
  // Null is the answer for an expression that no rule wrote, for an attribute that is not an
  // expression, and for a missing link.
  EXPECT_EQ(OFFCRV_feature_parms_ask_rule_text(link, DFK_get_token("Offset_Distance")), nullptr);
  EXPECT_EQ(OFFCRV_feature_parms_ask_rule_text(link, string), nullptr);
  EXPECT_EQ(OFFCRV_feature_parms_ask_rule_text(nullptr, string), nullptr);
  OM_set_pointer(p, OFFCRV_feature_parms::distanceAttId, nullptr);
}

// Only the profile attached to this object qualifies. An unrelated object and a null pointer are
// both refused, even when asked about the same attribute.
TEST_F(OffsetCurveParms, OnlyOwnedObjectsCanHaveTheirReferencesReplaced) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  Vorn::CM_profile* profile = Profile({Line(0, 0, 1, 0)});
  Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, profile);
  EXPECT_TRUE(p->can_replace_references(profile, OFFCRV_feature_parms::input_curvesAttId));
  OFFCRV_feature_parms* other = Parms();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(p->can_replace_references(other, OFFCRV_feature_parms::input_curvesAttId));
  EXPECT_FALSE(p->can_replace_references(nullptr, OFFCRV_feature_parms::input_curvesAttId));
}

// Returns pointers into the navigator's recorded folder list, so they are good only until that
// list is next reset or added to.
std::vector<const Vorn::Navigator::Folder*> FoldersOf(const void* node) {
  std::vector<const Vorn::Navigator::Folder*> out;
  for (const auto& f : PARTNAV_TEST_ask_folders())
    if (f.node == node) out.push_back(&f);
  return out;
}

TEST_F(OffsetCurveParms, NavigatorFoldersForTheStringAndTheAxis) {
  // The recorded folders outlive a single test, so they are cleared here and again at the end.
  PARTNAV_TEST_reset();
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // With neither a profile nor an axis there is nothing to show, and no empty folder may be made.
  p->get_navigator_substructure(record);
  EXPECT_TRUE(FoldersOf(record).empty());

  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, Profile({a, b}));
  const tag_t axis = Direction(0, 0, 1);
  OM_set_tag(p, OFFCRV_feature_parms::axis_vectorAttId, axis);
  p->get_navigator_substructure(record);
  // Collected only after the folders are built. The size is asserted next because the checks index
  // both entries, the input string first and the axis second.
  const std::vector<const Vorn::Navigator::Folder*> folders = FoldersOf(record);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0]->name, "Input String");
  EXPECT_EQ(folders[0]->icon, "insect");
  EXPECT_EQ(folders[0]->tags, (std::vector<tag_t>{a, b}));
  EXPECT_EQ(folders[1]->name, "Axis Vector");
  EXPECT_EQ(folders[1]->icon, "vector");
  EXPECT_EQ(folders[1]->tags, (std::vector<tag_t>{axis}));
  PARTNAV_TEST_reset();
}

// Each output curve is one entry, whose parents are the input curves recorded for it in
// first_index and last_index.
TEST_F(OffsetCurveParms, LabelingSchemeOneEntryPerOutputCurve) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // The scheme is passed as a pointer to a pointer, but an existing object is filled in place: the
  // entries are read from the local object afterwards.
  Vorn::PEM_ls empty;
  Vorn::PEM_ls* scheme = &empty;
  EXPECT_EQ(p->ask_labeling_scheme(&scheme), 0);
  EXPECT_TRUE(empty.Entries().empty());

  const tag_t in1 = Line(0, 0, 10, 0), in2 = Line(10, 0, 10, 10);
  const tag_t out1 = Line(0, 1, 9, 1), out2 = Line(9, 1, 9, 10);
  OutputLengths(p, 2);
  OM_set_tag_elem(p, OFFCRV_feature_parms::offset_curvesAttId, 0, out1);
  OM_set_tag_elem(p, OFFCRV_feature_parms::offset_curvesAttId, 1, out2);
  // The first output has no last_index set, so it gets the single parent in1. The second has both
  // ends set, so its parents are in1 and in2, in that order.
  OM_set_tag_elem(p, OFFCRV_feature_parms::first_indexAttId, 0, in1);
  OM_set_tag_elem(p, OFFCRV_feature_parms::first_indexAttId, 1, in1);
  OM_set_tag_elem(p, OFFCRV_feature_parms::last_indexAttId, 1, in2);
  Vorn::PEM_ls filled;
  scheme = &filled;
  EXPECT_EQ(p->ask_labeling_scheme(&scheme), 0);
  ASSERT_EQ(filled.Entries().size(), 2u);
  EXPECT_EQ(filled.Entries()[0].entity, out1);
  EXPECT_EQ(filled.Entries()[0].parents, (std::vector<tag_t>{in1}));
  EXPECT_EQ(filled.Entries()[1].entity, out2);
  EXPECT_EQ(filled.Entries()[1].parents, (std::vector<tag_t>{in1, in2}));
  // Empties the parallel arrays so that the record is deleted without references to the curves.
  OutputLengths(p, 0);
}

// Compares an unlinked record, where the recreate modes must do nothing, with a linked one, and
// checks which link create_klink returns in each case.
TEST_F(OffsetCurveParms, RecreateModesActOnlyForALinkedFeature) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // The call log is shared, so it is cleared before each series whose calls are examined.
  KLINK_TEST_clear_calls();
  for (int mode = 0; mode <= 3; ++mode) p->process_output_during_recreate(mode);
  EXPECT_TRUE(KLINK_TEST_ask_calls().empty());
  // Without a link the record gets an offset curve link of its own.
  Vorn::OM::Object* own = p->create_klink(nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(OM_ask_object_class(own), Vorn::KLINK_offset_curve_feat::ThisClassId);
  EXPECT_EQ(p->create_klink(nullptr), own) << "asked again, the same link";
  // This link is not held by the fixture, so it is deleted by hand, and before Drive attaches
  // another link to the same record.
  OM_delete_object(own);

  Drive("wb_curve_offset");
  // An existing link is returned as it is, even though Drive made it through the intersect curve
  // factory and not as an offset curve link.
  EXPECT_EQ(p->create_klink(nullptr), link) << "the record's own link";
  KLINK_TEST_clear_calls();
  for (int mode = 0; mode <= 3; ++mode) p->process_output_during_recreate(mode);
  std::vector<std::string> names;
  std::string adopted;
  for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls()) {
    // Other calls are ignored. Over all four modes together, the cleaning and the adopting must
    // each happen exactly once, with the cleaning first.
    if (c.name == "KLINK_clean_feature_children_links" || c.name == "KLINK_adopt_feature_children")
      names.push_back(c.name);
    if (c.name == "KLINK_adopt_feature_children") adopted = c.text;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KLINK_clean_feature_children_links", "KLINK_adopt_feature_children"}));
  EXPECT_EQ(adopted, "Output_Curve");
}

// A copy's outputs: ends with ends, inner curves by position, both maps.
TEST_F(OffsetCurveParms, OutputsOfACopyMapToItsOutputs) {
  // The object p belongs to records[0] and q to records[1]. The order of these two calls fixes
  // which one is the original and which one the copy below.
  OFFCRV_feature_parms* p = Parms();
  OFFCRV_feature_parms* q = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  // Refills one object's output list with n new unit lines at height y. Originals use y = 0 and
  // copies use y = 5, so no tag is shared. Only offset_curves is resized, as the mapping is tested
  // without the index lists.
  auto outputs = [&](OFFCRV_feature_parms* parms, int n, double y) {
    std::vector<tag_t> out;
    OM_set_array_length(parms, OFFCRV_feature_parms::offset_curvesAttId, n);
    for (int i = 0; i < n; ++i) {
      out.push_back(Line(i, y, i + 1, y));
      OM_set_tag_elem(parms, OFFCRV_feature_parms::offset_curvesAttId, i, out.back());
    }
    return out;
  };
  struct Row {
    int from, to;
    std::vector<std::pair<int, int>> pairs;  // old index -> new index
  };
  // For 4 to 3, the first curves pair up, old 3 pairs with new 2, and old 1 with new 1; old 2 has
  // no partner and stays unmapped. A single old curve pairs with the first new one, not the last.
  // With no old curves, both maps must end up empty.
  const Row rows[] = {
      {4, 3, {{0, 0}, {3, 2}, {1, 1}}}, {1, 3, {{0, 0}}}, {3, 3, {{0, 0}, {2, 2}, {1, 1}}}, {0, 2, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
    const std::vector<tag_t> a = outputs(p, r.from, 0), b = outputs(q, r.to, 5);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    Vorn::OM_tag_map* reverse = OM_create_tag_map();
    // A wrong entry is placed in each map beforehand. The call must discard it, which the row with
    // no old curves shows: the reverse map has to drop from one entry to none.
    const tag_t stale = Line(0, 9, 1, 9);
    // There is no old curve to use as a key in the row that starts from nothing. New curves exist
    // in each row, so the reverse map needs no such guard.
    if (!a.empty()) OM_insert_into_tag_map(map, a[0], stale);
    OM_insert_into_tag_map(reverse, b[0], stale);
    p->SetOutputCurveMap(records[0], map, reverse, records[1]);
    EXPECT_EQ(OM_sizeof_tag_map(map), static_cast<int>(r.pairs.size()));
    EXPECT_EQ(OM_sizeof_tag_map(reverse), static_cast<int>(r.pairs.size()));
    // Each pair is looked up in both directions, so the two maps must be exact inverses of each
    // other.
    for (const auto& [o, n] : r.pairs) {
      EXPECT_EQ(OM_lookup_in_tag_map(map, a[o]), b[n]);
      EXPECT_EQ(OM_lookup_in_tag_map(reverse, b[n]), a[o]);
    }
    OM_delete_object(map);
    OM_delete_object(reverse);
  }

  // A copy whose string runs the other way resets the pairs' pick points.
  const std::vector<tag_t> a = outputs(p, 2, 0), b = outputs(q, 2, 5);
  // Both profiles hold a line between the same points; only the direction setting differs, so that
  // alone accounts for the pick points expected below.
  Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, Profile({Line(0, 0, 1, 1)}));
  Vorn::CM_profile* flipped = Profile({Line(0, 0, 1, 1)}, true);
  Vorn::OM::SetReferencedSubObject(q, OFFCRV_feature_parms::input_curvesAttId, flipped);
  // The rest depends on this bit being set for a reversed profile, so the test is skipped when it
  // is not.
  if (!(flipped->flags & 2)) GTEST_SKIP() << "a reversed profile is not flagged";
  // Pick points are kept outside the fixture, so they are cleared both before and after use.
  CMCP_clear_object_pick_points();
  Vorn::OM_tag_map* map = OM_create_tag_map();
  // The reverse map may be null when only one direction is wanted.
  p->SetOutputCurveMap(records[0], map, nullptr, records[1]);
  EXPECT_EQ(OM_lookup_in_tag_map(map, a[1]), b[1]);
  // All outputs start from values other than those expected: the point must change from 7 to 0,
  // the side from 0 to 1 and the flag from 9 to 0.
  double point[3] = {7, 7, 7};
  int side = 0, flag = 9;
  EXPECT_TRUE(CMCP_ask_object_pick_point(a[0], b[0], point, &side, &flag));
  EXPECT_EQ(side, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(point[0], 0.0);
  OM_delete_object(map);
  CMCP_clear_object_pick_points();
  // Both output lists are emptied before tear-down deletes the two records.
  for (OFFCRV_feature_parms* parms : {p, q}) OM_set_array_length(parms, OFFCRV_feature_parms::offset_curvesAttId, 0);
}

// Names the environment variable that carries the file path to the second process. Whether it is
// set decides if the reading test runs or skips.
const char* const kOffcrvReadBackFile = "OFFCRV_PARMS_READ_BACK_FILE";

// The reading half of the round trip. The expected values repeat those stored by
// WrittenAndReadBackInANewProcess, so a change to one test needs the same change in the other. In
// an ordinary run it skips.
TEST(OffsetCurveParmsReadBack, InANewProcess) {
  const char* path = std::getenv(kOffcrvReadBackFile);
  if (!path) GTEST_SKIP() << "run by OffsetCurveParms.WrittenAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, OFFCRV_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<OFFCRV_feature_parms*>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->offset_method, 1);
  EXPECT_EQ(p->trim_method, 2);
  EXPECT_EQ(p->side_direction, -1);
  EXPECT_EQ(p->offset_curve_direction, 1);
  EXPECT_EQ(p->version_mask, 254);
  EXPECT_EQ(p->out_quintic_type, 1);
  EXPECT_EQ(p->rough_offset, 1);
  EXPECT_DOUBLE_EQ(p->offset_tolerance, 0.0254);
  EXPECT_DOUBLE_EQ(p->string_tol, 0.001);
  // Asserted first, since the values are evaluated straight from these pointers below.
  ASSERT_NE(p->ask_draft_height(), nullptr);
  ASSERT_NE(p->ask_draft_angle(), nullptr);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(p->ask_draft_height()), 6.0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(p->ask_draft_angle()), 15.0);
  EXPECT_EQ(p->ask_distance(), nullptr);
  // Collects the input curves from the restored profile. A missing profile gives an empty list, so
  // the size check below fails cleanly without touching a null pointer.
  const std::vector<tag_t> inputs = [&] {
    std::vector<tag_t> out;
    const int n = p->GetInputCurves() ? OM_vask_array_length(p->GetInputCurves(), Vorn::CM_profile::grefAttId) : 0;
    for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p->GetInputCurves(), Vorn::CM_profile::grefAttId, i));
    return out;
  }();
  ASSERT_EQ(inputs.size(), 2u);
  ASSERT_EQ(OM_vask_array_length(p, OFFCRV_feature_parms::offset_curvesAttId), 1);
  // The index lists are compared with the curves restored from the same file, as the tags used by
  // the writing process are not known here.
  EXPECT_EQ(OM_ask_tag_elem(p, OFFCRV_feature_parms::first_indexAttId, 0), inputs[0]);
  EXPECT_EQ(OM_ask_tag_elem(p, OFFCRV_feature_parms::last_indexAttId, 0), inputs[1]);
  double v[3] = {0, 0, 0};
  ASSERT_NE(p->reference_direction, 0u);
  ASSERT_EQ(DIRR_ask_direction(p->reference_direction, v), 0);
  EXPECT_NEAR(v[2], 1.0, 1e-12);
}

// The writing half: fills the object with values other than the defaults, saves the part, and lets
// a second process check them. A value left at 0 could not show whether it had been saved.
TEST_F(OffsetCurveParms, WrittenAndReadBackInANewProcess) {
  OFFCRV_feature_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10), out = Line(0, 1, 9, 1);
  // The profile is reversed, yet the reader still expects a before b, because the direction does
  // not reorder the stored curves.
  Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, Profile({a, b}, true));
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, 1);
  OM_set_int(p, OFFCRV_feature_parms::trim_methodAttId, 2);
  OM_set_int(p, OFFCRV_feature_parms::side_directionAttId, -1);
  OM_set_int(p, OFFCRV_feature_parms::offset_curve_directionAttId, 1);
  OM_set_int(p, OFFCRV_feature_parms::version_maskAttId, 254);
  OM_set_int(p, OFFCRV_feature_parms::out_quintic_typeAttId, 1);
  OM_set_int(p, OFFCRV_feature_parms::rough_offsetAttId, 1);
  OM_set_real(p, OFFCRV_feature_parms::offset_toleranceAttId, 0.0254);
  OM_set_real(p, OFFCRV_feature_parms::string_tolAttId, 0.001);
  OM_set_pointer(p, OFFCRV_feature_parms::draft_heightAttId, Exp("6"));
  OM_set_pointer(p, OFFCRV_feature_parms::draft_angleAttId, Exp("15"));
  OM_set_tag(p, OFFCRV_feature_parms::reference_directionAttId, Direction(0, 0, 1));
  OutputLengths(p, 1);
  // One output whose first and last parents differ, so that the reader would notice if the two
  // index lists were swapped.
  OM_set_tag_elem(p, OFFCRV_feature_parms::offset_curvesAttId, 0, out);
  OM_set_tag_elem(p, OFFCRV_feature_parms::first_indexAttId, 0, a);
  OM_set_tag_elem(p, OFFCRV_feature_parms::last_indexAttId, 0, b);
  // The record is included in the part before the file is written, and the reader then finds the
  // feature by its class id.
  ASSERT_EQ(CM_include_frec(record, false), 0);
  // The process id keeps test runs going on at the same time from writing to the same file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("offcrv_parms_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  // Runs only the reading test, with the path in its environment. A separate process has none of
  // the writer's objects in memory, so whatever it sees came from the file.
  const int status = fixtures::run_tests_in_second_process("OffsetCurveParmsReadBack.InANewProcess",
                                                           kOffcrvReadBackFile, path.string());
  // Removed before the status is examined, so the file is gone even when the reading process
  // failed.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
  // Outputs and expressions are detached only now, after the file has been written with them in
  // place.
  OutputLengths(p, 0);
  for (auto att : {OFFCRV_feature_parms::draft_heightAttId, OFFCRV_feature_parms::draft_angleAttId})
    OM_set_pointer(p, att, nullptr);
}

}  // namespace
