// String expressions of one string literal, their edits and undo; groups
// of objects with unique membership.

#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/group.h"
#include "foundry/memory.h"
#include "ledger/undo.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

// Exercises string expressions and object groups. The string tests create and edit expressions
// from quoted literals and read them back through a helper that copies the value, frees the
// original and substitutes a marker text when there is no value. The group test gives two groups a
// common point and checks which one keeps it once membership is made unique.
std::string ValueOf(EXP_string* e) {
  char* v = EXP_ask_string_value(e);
  std::string out = v ? v : "<none>";
  SM_free(v);
  return out;
}

TEST_F(DocTest, StringLiteralsReadTheirEscapesAndNothingElse) {
  struct Row {
    const char* formula;
    int code;
    const char* value;
  };
  // A formula must be exactly one closed literal, with blanks allowed around it. In the last row
  // the backslash escapes the final quote, so the literal never closes.
  const Row rows[] = {
      {"\"plain\"", 0, "plain"},
      {"  \"with blanks\"  ", 0, "with blanks"},
      {"\"a \\\"quote\\\"\"", 0, "a \"quote\""},
      {"\"back\\\\slash\"", 0, "back\\slash"},
      {"\"line\\nnext\\ttab\"", 0, "line\nnext\ttab"},
      {"\"\"", 0, ""},
      {"\"open", EXP_ERR_syntax, nullptr},
      {"\"a\" + \"b\"", EXP_ERR_syntax, nullptr},
      {"\"a\" b", EXP_ERR_syntax, nullptr},
      {"\"bad \\q escape\"", EXP_ERR_syntax, nullptr},
      {"unquoted", EXP_ERR_syntax, nullptr},
      {"\"ends in a backslash\\\"", EXP_ERR_syntax, nullptr},
  };
  ASSERT_GT(sizeof rows, 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.formula);
    EXP_string* e = nullptr;
    EXPECT_EQ(EXP_create_string_exp(part, row.formula, &e), row.code);
    // A refused formula must leave the pointer null as well as return its code.
    EXPECT_EQ(e != nullptr, row.code == 0);
    if (e) {
      EXPECT_EQ(ValueOf(e), row.value);
    }
  }
}

TEST_F(DocTest, AStringEditIsCheckedAndUndone) {
  EXP_string* e = nullptr;
  ASSERT_EQ(EXP_create_string_exp(part, "\"one\"", &e), 0);
  // The edit is checked before it takes effect: a bad formula leaves the old value in place.
  EXPECT_EQ(EXP_generic_edit_exp(part, e, "\"one\" + x"), EXP_ERR_syntax);
  EXPECT_EQ(ValueOf(e), "one");
  int error = 0;
  const int mark = UNDO_WB_set_mark(UNDO_WB_invisible, "edit", &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(EXP_generic_edit_exp(part, e, "\"two\""), 0);
  EXPECT_EQ(ValueOf(e), "two");
  UNDO_WB_undo_to_mark(mark, "edit");
  UNDO_WB_delete_mark(mark, "edit");
  EXPECT_EQ(ValueOf(e), "one");
  EXP_expression* number = Exp("n", "3");
  // A number expression has no string value, so the helper answers with its marker text.
  EXPECT_EQ(ValueOf(reinterpret_cast<EXP_string*>(number)), "<none>");
}

TEST_F(DocTest, UniqueMembershipTakesMembersFromOtherGroups) {
  std::vector<tag_t> points(3);
  for (int i = 0; i < 3; ++i) {
    const double p[3] = {double(i), 0, 0};
    ASSERT_EQ(ES_create_point_in_part(part, p, &points[i]), 0);
  }
  tag_t first = 0, second = 0;
  ASSERT_EQ(GROUP_create(3, points.data(), &first), 0);
  ASSERT_EQ(GROUP_set_unique_membership(first, true), 0);
  const tag_t some[3] = {points[1], 0, points[1]};
  // The first group already has unique membership, yet the second can still be created with one of
  // its points.
  ASSERT_EQ(GROUP_create(3, some, &second), 0);
  int n = 0;
  tag_t* members = nullptr;
  ASSERT_EQ(GROUP_ask_members(second, &n, &members), 0);
  EXPECT_EQ(n, 1);  // the null tag and the repeat are left out
  SM_free(members);
  // Turning uniqueness on pulls points[1] out of the first group, which keeps points[0] and
  // points[2] in their order.
  ASSERT_EQ(GROUP_set_unique_membership(second, true), 0);
  ASSERT_EQ(GROUP_ask_members(first, &n, &members), 0);
  EXPECT_EQ(std::vector<tag_t>(members, members + n), (std::vector<tag_t>{points[0], points[2]}));
  SM_free(members);
  tag_t* groups = GROUP_ask_groups_of_object(points[1], &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(groups[0], second);
  SM_free(groups);
  // A point is not a group, so the call is refused.
  EXPECT_EQ(GROUP_set_unique_membership(points[0], true), GROUP_ERR_not_group);
}

}  // namespace
