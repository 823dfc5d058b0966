/*
 * Exercises the attribute tables, the rule values of instances, the error raising and the links
 * between instances and records. A table row joins an attribute name to a token, a kind and a pair
 * of accessors; asking for the attributes fills in the tokens, and a get or set then finds its row
 * by token. Rule values form a tree owned by their instance, which callers look into without
 * taking it over. The test functions share the token table, so a name one of them has tokenised
 * may already be known to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink.h"

namespace {

using namespace Vorn;

// A parameter object of a test class: a point and a flag behind a table.
struct Parms {
  double point[3] = {0, 0, 0};
  bool suppressed = false;
};

int getPoint(void* object, IM::InstanceValue* value) {
  auto* p = dynamic_cast<IM::PointInstanceValue*>(value);
  // dynamic_cast gives null both for a null value and for a value of another kind, so this one
  // test refuses both.
  if (p == nullptr) return KLINK_ERR_bad_value;
  p->Set(static_cast<Parms*>(object)->point);
  return 0;
}
int setPoint(void* object, IM::InstanceValue* value) {
  auto* p = dynamic_cast<IM::PointInstanceValue*>(value);
  if (p == nullptr) return KLINK_ERR_bad_value;
  for (int i = 0; i < 3; ++i) static_cast<Parms*>(object)->point[i] = p->Value()[i];
  return 0;
}
int getSuppressed(void* object, IM::InstanceValue* value) {
  static_cast<IM::BooleanInstanceValue*>(value)->Set(static_cast<Parms*>(object)->suppressed);
  return 0;
}

TEST(Kelp, TokensAreStableAndAskNeverMakesOne) {
  const unsigned a = DFK_get_token("Thru_Point");
  EXPECT_NE(a, 0u);
  EXPECT_EQ(DFK_get_token("Thru_Point"), a);
  EXPECT_EQ(DFK_ask_token("Thru_Point"), a);
  EXPECT_NE(DFK_get_token("Direction"), a);
  // Asking gives 0 for an unknown name and does not register it; only DFK_get_token makes a token.
  EXPECT_EQ(DFK_ask_token("never tokenised here"), 0u);
}

TEST(Kelp, TableResolvesTokensAndDispatchesToItsRows) {
  // The rows keep the addresses of these variables, and the library writes the tokens through
  // them. They are static so that they live as long as the rows.
  static unsigned pointToken = 0, suppressToken = 0;
  static KLINK_attribute_t rows[] = {{"Thru_Point", &pointToken, KLINK_KIND_point, &getPoint, &setPoint},
                                     {"Suppress?", &suppressToken, KLINK_KIND_boolean, &getSuppressed, nullptr}};
  KLINK_class_t table = {0, 2, rows};
  EXPECT_EQ(pointToken, 0u);
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  // The first request resolves the names: pointToken is 0 before it and equals tokens[0] after it.
  KLINK_ask_attributes(&table, &count, &tokens, &kinds);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(tokens[0], DFK_ask_token("Thru_Point"));
  EXPECT_EQ(pointToken, tokens[0]);
  EXPECT_EQ(kinds[1], KLINK_KIND_boolean);
  // A second table appends after what the caller holds, as a base class's
  // attributes are added to a table's.
  static unsigned colorToken = 0;
  static KLINK_attribute_t base[] = {{"Color", &colorToken, KLINK_KIND_integer, nullptr, nullptr}};
  KLINK_class_t baseTable = {0, 1, base};
  // Count and arrays go in as well as out. The two entries already held keep their places and the
  // new row becomes the third, at index 2.
  KLINK_ask_attributes(&baseTable, &count, &tokens, &kinds);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(tokens[0], pointToken);
  EXPECT_EQ(tokens[1], suppressToken);
  EXPECT_EQ(tokens[2], DFK_ask_token("Color"));
  EXPECT_EQ(kinds[2], KLINK_KIND_integer);
  // Base attributes first, then the table: the table's rows come after them.
  int n = 1;
  // The arrays passed in come from SM_alloc, because the call may replace them with larger ones,
  // and the caller frees the result with SM_free.
  unsigned* t = static_cast<unsigned*>(SM_alloc(sizeof(unsigned)));
  int* k = static_cast<int*>(SM_alloc(sizeof(int)));
  t[0] = 99u;
  k[0] = KLINK_KIND_list;
  KLINK_ask_attributes(&table, &n, &t, &k);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(t[0], 99u);
  EXPECT_EQ(t[1], pointToken);
  EXPECT_EQ(k[2], KLINK_KIND_boolean);
  // An empty table leaves the arrays as they are.
  KLINK_class_t empty = {0, 0, nullptr};
  KLINK_ask_attributes(&empty, &n, &t, &k);
  EXPECT_EQ(n, 3);
  SM_free(t);
  SM_free(k);
  SM_free(tokens);
  SM_free(kinds);

  Parms parms;
  const double p[3] = {1, 2, 3};
  IM::PointInstanceValue* value = IM::PointInstanceValue::Create(p);
  logical handled = false;
  EXPECT_EQ(KLINK_set_attribute_value(&table, &parms, pointToken, value, &handled), 0);
  EXPECT_TRUE(handled);
  EXPECT_EQ(parms.point[2], 3.0);
  // The value object still holds 1 from the set, so reading 9 back proves that the getter copied
  // from the object.
  parms.point[0] = 9;
  EXPECT_EQ(KLINK_ask_attribute_value(&table, &parms, pointToken, value, &handled), 0);
  EXPECT_EQ(value->Value()[0], 9.0);

  // Not a row: not handled, left to the caller; a read-only row refuses a set;
  // something that is not a rule value is refused.
  EXPECT_EQ(KLINK_ask_attribute_value(&table, &parms, DFK_get_token("Color"), value, &handled), 0);
  EXPECT_FALSE(handled);
  IM::BooleanInstanceValue* flag = IM::BooleanInstanceValue::Create(true);
  EXPECT_EQ(KLINK_set_attribute_value(&table, &parms, suppressToken, flag, &handled), KLINK_ERR_read_only);
  // A refused set still counts as handled, which tells a read-only row apart from a token that is
  // not in the table.
  EXPECT_TRUE(handled);
  EXPECT_FALSE(parms.suppressed);
  EXPECT_EQ(KLINK_ask_attribute_value(&table, &parms, pointToken, nullptr, &handled), KLINK_ERR_bad_value);
  OM_delete_object(value);
  OM_delete_object(flag);
}

TEST(Kelp, InstanceRulesListsAndErrors) {
  IM::Instance* instance = IM::Instance::Create("wb_relative_datum_plane");
  EXPECT_EQ(instance->ClassToken(), DFK_ask_token("wb_relative_datum_plane"));
  // The tree built here is a list holding one constraint, itself a list of three items: the name
  // "Offset", the object 41 and the number 5.
  IM::ListInstanceValue* constraint = IM::ListInstanceValue::Create();
  constraint->Append(IM::NameInstanceValue::Create("Offset"));
  const tag_t face[] = {41};
  constraint->Append(IM::ObjectInstanceValue::Create(1, face));
  constraint->Append(IM::NumberInstanceValue::Create(5.0));
  IM::ListInstanceValue* list = IM::ListInstanceValue::Create();
  list->Append(constraint);
  instance->SetRuleValue("Constraints", list);

  IM::InstanceValue* value = nullptr;
  logical owned = true;
  ASSERT_EQ(KLINK_ask_value_of_rule(instance, DFK_ask_token("Constraints"), &value, &owned), 0);
  EXPECT_EQ(value, list);
  // The value is the instance's own list and not a copy, so owned comes back false and the caller
  // must not delete it.
  EXPECT_FALSE(owned);
  EXPECT_EQ(KLINK_ask_value_of_rule(instance, DFK_get_token("Reverse_Direction"), &value, &owned), KLINK_ERR_no_rule);
  // A failed lookup clears the output, so the pointer from the earlier call does not linger.
  EXPECT_EQ(value, nullptr);

  int count = 0;
  IM::InstanceValue** items = nullptr;
  ASSERT_EQ(KLINK_explode_list(list, &count, &items), 0);
  ASSERT_EQ(count, 1);
  IM::InstanceValue** inner = nullptr;
  ASSERT_EQ(KLINK_explode_list(items[0], &count, &inner), 0);
  ASSERT_EQ(count, 3);
  const char* name = nullptr;
  ASSERT_EQ(KLINK_ask_name_of_rule(inner[0], &name), 0);
  EXPECT_STREQ(name, "Offset");
  tag_t* tags = nullptr;
  int tagCount = 0;
  ASSERT_EQ(KLINK_ask_tags_of_rule(inner[1], &tagCount, &tags), 0);
  ASSERT_EQ(tagCount, 1);
  EXPECT_EQ(tags[0], 41u);
  EXPECT_EQ(KLINK_ask_tags_of_rule(inner[0], &tagCount, &tags), KLINK_ERR_bad_value);
  // A number is not a list, so it is refused rather than treated as a list of one item.
  EXPECT_EQ(KLINK_explode_list(inner[2], &count, &items), KLINK_ERR_bad_value);
  SM_free(tags);
  SM_free(inner);

  try {
    KLINK_error_raise_on_value(instance, DFK_ask_token("Constraints"), "Insufficient data for constraints");
    // Reached only if the call returns, which it must not do.
    FAIL() << "no raise";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), KLINK_ERR_rule);
    EXPECT_EQ(e.askText(), "Insufficient data for constraints");
  }
  EXPECT_EQ(KLINK_TEST_ask_calls().back().text, "Insufficient data for constraints");
  // The text is formatted from its arguments, and a '%' in an argument stays text.
  try {
    // The argument holds a "%s" of its own. Formatting the finished text a second time would look
    // for an argument that was not passed, so the expected text keeps "Guide%s" unchanged.
    KLINK_error_raise_on_value(instance, DFK_ask_token("Profile"), "Unrecognized name '%s' (%d)", "Guide%s", 3);
    FAIL() << "no raise";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), KLINK_ERR_rule);
    EXPECT_EQ(e.askText(), "Unrecognized name 'Guide%s' (3)");
  }
  EXPECT_EQ(KLINK_TEST_ask_calls().back().tokens.back(), DFK_ask_token("Profile"));
  OM_delete_object(instance);  // takes its rule values and their items with it
}

TEST(Kelp, LinksAreFoundByTheirRecordUntilDeleted) {
  IM::Instance* instance = IM::Instance::Create("wb_datum_plane");
  IM::Instance* other = IM::Instance::Create("wb_datum_plane");
  IM::Instance* record = IM::Instance::Create("a record stands in");
  EXPECT_EQ(KLINK_ask_klink_of_object(record), nullptr);
  // Without a link on the record there is nothing to return, and the call does not make one.
  EXPECT_EQ(KLINK_create_wb_feature(record, instance), nullptr);
  KLINK_dplane_feat* link = KLINK_dplane_featFactory::klink_dplane_feat(instance, record);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->ask_instance(), instance);
  EXPECT_EQ(KLINK_ask_klink_of_object(record), link);
  // With a link in place, the call returns that link for the instance it was made with, and null
  // for another instance of the same class.
  EXPECT_EQ(KLINK_create_wb_feature(record, instance), link);
  EXPECT_EQ(KLINK_create_wb_feature(record, other), nullptr);

  EXPECT_EQ(KLINK_TETHRA_ask_file_name(link), nullptr);  // no source given
  KLINK_TEST_set_link_source(link, "bracket.prt", "DATUM_PLANE(3)", "A/B", "A/C");
  // Paths count from 1: index 2 gives the second path set above, and 3 is beyond the last and
  // gives null. The text belongs to the caller.
  char* path = KLINK_TETHRA_ask_path(link, 2);
  EXPECT_STREQ(path, "A/C");
  SM_free(path);
  EXPECT_EQ(KLINK_TETHRA_ask_path(link, 3), nullptr);

  OM_delete_object(link);
  EXPECT_EQ(KLINK_ask_klink_of_object(record), nullptr);
  // Deleting the link left the instance and the record alive, so they are deleted here on their
  // own.
  for (IM::Instance* i : {instance, other, record}) OM_delete_object(i);
}

}  // namespace
