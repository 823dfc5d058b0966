// Expressions: formulas, dependants, cycles, undo, deletion, names.

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "doc_fixture.h"
#include "document/exp.h"
#include "document/update.h"
#include "ledger/undo.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

// One row of the table: a formula, the code both entry points must return for it, and the value
// expected when that code is 0. Rows with another code carry 0 as a value that is never compared.
struct FormulaCase {
  const char* text;
  int code;
  double value;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is named by its formula
// instead of a dump of the struct's bytes.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Formulas : public DocTest, public ::testing::WithParamInterface<FormulaCase> {};

// p = 4 and q = 2.5 exist in the part.
TEST_P(Formulas, EvaluateOrRefuse) {
  Exp("p", "4");
  Exp("q", "2.5");
  const FormulaCase& c = GetParam();
  // No row expects -123, so finding it unchanged after a refusal shows that the output argument
  // was not written.
  double v = -123.0;
  // The same text is evaluated on its own and then used to create an expression; both routes must
  // agree on the code and, on success, on the value.
  EXPECT_EQ(EXP_ask_value_of_exp_str(part, c.text, &v), c.code) << c.text;
  EXP_expression* e = nullptr;
  EXPECT_EQ(EXP_create_system_exp(part, c.text, &e), c.code) << c.text;
  if (c.code == 0) {
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(e), c.value) << c.text;
  } else {
    EXPECT_EQ(v, -123.0) << c.text;
    EXPECT_EQ(e, nullptr) << c.text;
  }
}

// With p = 4 and q = 2.5, p/(q*2) is 4/5 = 0.8. Equal operators group from the left: 2-3-4 is
// (2-3)-4 = -5, where grouping from the right would give 3. The non-finite rows have correct
// syntax and fail only on the result: 1/(p-4) divides by zero, and 1e308*10 overflows a double
// although both operands are finite.
INSTANTIATE_TEST_SUITE_P(
    Table, Formulas,
    ::testing::Values(FormulaCase{"2*3", 0, 6}, FormulaCase{"1+2*3", 0, 7}, FormulaCase{"(1+2)*3", 0, 9},
                      FormulaCase{"2-3-4", 0, -5}, FormulaCase{"8/2/2", 0, 2}, FormulaCase{"-(4)", 0, -4},
                      FormulaCase{"--2", 0, 2}, FormulaCase{"-2*-3", 0, 6}, FormulaCase{" 7 ", 0, 7},
                      FormulaCase{".5", 0, 0.5}, FormulaCase{"1.5e3", 0, 1500}, FormulaCase{"2E-3*2", 0, 0.004},
                      FormulaCase{"p+1", 0, 5}, FormulaCase{"-p*q", 0, -10}, FormulaCase{"p/(q*2)", 0, 0.8},
                      FormulaCase{"2*(", EXP_ERR_syntax, 0}, FormulaCase{"", EXP_ERR_syntax, 0},
                      FormulaCase{"3 4", EXP_ERR_syntax, 0}, FormulaCase{"1e", EXP_ERR_syntax, 0},
                      FormulaCase{"1+", EXP_ERR_syntax, 0}, FormulaCase{"(1))", EXP_ERR_syntax, 0},
                      FormulaCase{"p$", EXP_ERR_syntax, 0}, FormulaCase{"r+1", EXP_ERR_unknown_name, 0},
                      FormulaCase{"1/0", EXP_ERR_not_finite, 0}, FormulaCase{"1/(p-4)", EXP_ERR_not_finite, 0},
                      FormulaCase{"1e308*10", EXP_ERR_not_finite, 0}));

TEST_F(DocTest, DeepNestingIsRefusedNotOverflowed) {
  std::string text(100000, '(');
  double v = 0;
  EXPECT_EQ(EXP_ask_value_of_exp_str(part, text.c_str(), &v), EXP_ERR_syntax);
  // The open parentheses above are unbalanced and so wrong at any length, but a run of minus signs
  // before a number is valid syntax: the table accepts --2. Here only the depth can be the reason
  // for the refusal.
  std::string minus(100000, '-');
  minus += "1";
  EXPECT_EQ(EXP_ask_value_of_exp_str(part, minus.c_str(), &v), EXP_ERR_syntax);
}

TEST_F(DocTest, EditDrivesDependantsAndLogsThem) {
  EXP_expression* a = Exp("a", "4");
  EXP_expression* b = Exp("b", "a+1");
  // c depends on a both directly and through b, so b has to be recomputed before c. With a = 10, b
  // is 11 and c is 110; a stale b of 5 would give 50.
  EXP_expression* c = Exp("c", "b*a");
  EXP_expression* d = Exp("d", "7");
  ASSERT_EQ(EXP_edit_exp(part, a, "10"), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 11);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(c), 110);
  EXPECT_TRUE(UPDATE_is_object_logged(a));
  EXPECT_TRUE(UPDATE_is_object_logged(b));
  EXPECT_TRUE(UPDATE_is_object_logged(c));
  EXPECT_FALSE(UPDATE_is_object_logged(d));
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(a), "10");
  // A dependant can be repointed at another input.
  ASSERT_EQ(EXP_edit_exp_tag(part, b->GetTag(), "d*2"), 0);
  // b now reads d, so it stays at 7*2 = 14 while a changes; c still reads both and becomes 14*1.
  ASSERT_EQ(EXP_edit_exp(part, a, "1"), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 14);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(c), 14);
  // The generic edit takes any expression object; a non-expression is refused.
  ASSERT_EQ(EXP_generic_edit_exp(part, d, "(7)*2"), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 28);
  EXPECT_EQ(EXP_generic_edit_exp(part, nullptr, "1"), EXP_ERR_bad_exp);
  EXPECT_EQ(UPDATE_do_update(), 0);
}

// Every refused edit must leave texts, values and the update log as they were. The checks run
// after each row, so a half-applied edit shows up at the row that caused it.
TEST_F(DocTest, RefusedEditsChangeNothing) {
  EXP_expression* a = Exp("a", "1");
  EXP_expression* b = Exp("b", "a+1");
  EXP_expression* inv = Exp("inv", "1/a");
  struct Case {
    EXP_expression* target;
    const char* text;
    int code;
  } cases[] = {
      {a, "b", EXP_ERR_cycle},         // a -> b -> a
      {a, "a+1", EXP_ERR_cycle},       // itself
      {a, "0", EXP_ERR_not_finite},    // inv would divide by zero
      {a, "(", EXP_ERR_syntax},
      {b, "zz", EXP_ERR_unknown_name},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EXP_edit_exp(part, c.target, c.text), c.code) << c.text;
    EXPECT_STREQ(EXP_ask_exp_str_of_exp(a), "1");
    EXPECT_STREQ(EXP_ask_exp_str_of_exp(b), "a+1");
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 2);
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(inv), 1);
    EXPECT_FALSE(UPDATE_is_object_logged(a));
  }
  // The same edit to 3 is refused under the lock and accepted after it, so the lock alone makes
  // the difference.
  EXP_set_locked_persistent(a, true);
  EXPECT_EQ(EXP_edit_exp(part, a, "3"), EXP_ERR_locked);
  EXP_set_locked_persistent(a, false);
  EXPECT_EQ(EXP_edit_exp(part, a, "3"), 0);
  // An expression can be edited only through the part that owns it; the final value of 3 shows
  // that the edit through another part did not get through.
  tag_t other = MakePart(PART_units_millimetres);
  EXPECT_EQ(EXP_edit_exp(other, a, "4"), EXP_ERR_bad_part);
  EXPECT_EQ(EXP_edit_exp(part, nullptr, "4"), EXP_ERR_bad_exp);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(a), 3);
}

TEST_F(DocTest, UndoMarkRollsAnEditBackExactly) {
  EXP_expression* a = Exp("a", "2");
  EXP_expression* b = Exp("b", "a*3");
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "edit", nullptr);
  ASSERT_NE(mark, 0);
  ASSERT_EQ(EXP_edit_exp(part, a, "5"), 0);
  ASSERT_EQ(EXP_rename_exp(a, "len"), 0);
  EXP_expression* c = Exp("c", "b+1");
  // The tag is read while c still exists, because the roll-back removes c and the checks below
  // need its old tag.
  tag_t cTag = c->GetTag();
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(c), 16);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "edit"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "edit"), 0);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(a), "2");
  EXPECT_STREQ(EXP_ask_name_of_exp(a), "a");
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(b), "a*3");
  // Compared exactly, not within a tolerance: the roll-back must bring back the very same value.
  EXPECT_EQ(EXP_ask_value_of_exp(b), 6.0);
  EXPECT_FALSE(EXP_is_exp_valid(c));
  EXPECT_EQ(EXP_ask_value_of_exp_tag(cTag), 0.0);
  EXPECT_FALSE(UPDATE_is_object_logged(a));
  // The name is free again and edits after the roll-back propagate as before.
  double v = 0;
  EXPECT_EQ(EXP_ask_value_of_exp_str(part, "len", &v), EXP_ERR_unknown_name);
  EXP_expression* c2 = Exp("c", "b+1");
  ASSERT_EQ(EXP_edit_exp(part, a, "1"), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 3);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(c2), 4);
  // The new c has the old name but must not get the old tag, or a tag kept from before the
  // roll-back would silently refer to a different expression.
  EXPECT_NE(c2->GetTag(), cTag);
}

// Two kinds of use block a deletion: another formula, as b uses a, and an object's pointer
// attribute, as the node uses c. Deleting b or clearing the pointer lifts the block.
TEST_F(DocTest, DeleteInUseIsRefused) {
  EXP_expression* a = Exp("a", "2");
  EXP_expression* b = Exp("b", "a+1");
  doctest::MakeNode(1);
  Vorn::DT_NODE* user = doctest::MakeNode(2);
  EXP_expression* c = Exp("c", "3");
  OM_set_pointer(user, DT_NODE::expAttId, c);
  EXPECT_EQ(EXP_delete_exp(a), EXP_ERR_in_use);
  EXPECT_EQ(EXP_delete_exp(c), EXP_ERR_in_use);
  EXPECT_TRUE(EXP_is_exp_valid(a));
  EXPECT_EQ(EXP_delete_exp(b), 0);
  EXPECT_EQ(EXP_delete_exp(a), 0);
  OM_set_pointer(user, DT_NODE::expAttId, nullptr);
  EXPECT_EQ(EXP_delete_exp_tag(c->GetTag()), 0);
  EXPECT_EQ(EXP_delete_exp(a), EXP_ERR_bad_exp);
}

TEST_F(DocTest, RenameRewritesTheFormulasThatUseTheName) {
  EXP_expression* a = Exp("a", "2");
  Exp("ab", "1");
  // The rename must replace whole names only: both uses of a change, while ab, the number 1e2 and
  // the spacing stay. After a becomes 3 the result is 3*3 + 100 + 1 = 110.
  EXP_expression* b = Exp("b", "a*a + 1e2 + ab");
  ASSERT_EQ(EXP_rename_exp(a, "width"), 0);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(b), "width*width + 1e2 + ab");
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "width"), a);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "a"), nullptr);
  EXPECT_EQ(EXP_rename_exp(a, "ab"), EXP_ERR_name_taken);
  EXPECT_EQ(EXP_rename_exp(a, "9x"), EXP_ERR_bad_name);
  ASSERT_EQ(EXP_edit_exp(part, a, "3"), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(b), 110);
  EXP_expression* dup = nullptr;
  EXPECT_EQ(EXP_create_exp_with_name(part, "width", "1", nullptr, &dup), EXP_ERR_name_taken);
  EXPECT_EQ(dup, nullptr);
}

TEST_F(DocTest, SystemNamesAreFreshAndFlagsKept) {
  Exp("p0", "1");
  EXP_expression* s = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "5", &s), 0);
  EXPECT_STRNE(EXP_ask_name_of_exp(s), "p0");
  EXPECT_TRUE(EXP_is_system_exp(s));
  EXPECT_TRUE(EXP_is_number_type(s));
  EXPECT_TRUE(EXP_is_exp_visible(s));
  EXP_set_exp_visibility(s, false);
  EXPECT_FALSE(EXP_is_exp_visible(s));
  EXPECT_EQ(EXP_edit_hidden_exp(part, s, "p0*2"), 0);
  // The text 5 made this a number; the formula p0*2 ends that, even though its value is again a
  // plain 2.
  EXPECT_FALSE(EXP_is_number_type(s));
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(s), 2);
}

// System names count on from the part's counter past the names taken; names
// follow renames, deletions and roll-backs, also of an expression made and
// deleted between two lookups.
TEST_F(DocTest, NamesFollowRenamesDeletionsAndRollBacks) {
  auto named = [this](const char* name) { return EXP_generic_ask_exp_of_var(part, name); };
  // Returns the name the new expression was given, or an empty string if creation failed, so the
  // comparison fails instead of reading through null.
  auto system = [this]() {
    EXP_expression* s = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, "1", &s), 0);
    return std::string(s ? EXP_ask_name_of_exp(s) : "");
  };
  // Taking p1 beforehand makes the counter step over it: the first system name is p0, the next p2.
  Exp("p1", "0");
  EXPECT_EQ(system(), "p0");
  EXPECT_EQ(system(), "p2");
  EXP_expression* a = Exp("a", "1");
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "names", nullptr);
  ASSERT_EQ(EXP_rename_exp(a, "b"), 0);
  EXPECT_EQ(named("b"), a);
  EXPECT_EQ(named("a"), nullptr);
  EXPECT_EQ(system(), "p3");
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "names"), 0);
  EXPECT_EQ(named("a"), a);
  EXPECT_EQ(named("b"), nullptr);
  EXPECT_EQ(named("p3"), nullptr);
  // The roll-back removed the expression called p3, and the next system name is p3 again, not p4.
  EXPECT_EQ(system(), "p3");
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "names"), 0);

  EXP_expression* c = Exp("c", "2");
  mark = UNDO_WB_set_mark(UNDO_WB_invisible, "names", nullptr);
  ASSERT_EQ(EXP_delete_exp(c), 0);
  EXPECT_EQ(named("c"), nullptr);
  EXP_expression* again = Exp("c", "3");  // the name is free again
  EXPECT_EQ(named("c"), again);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "names"), 0);
  // The undo has to remove the second c and revive the first under the same name; the value 2
  // instead of 3 confirms which one came back.
  EXPECT_EQ(named("c"), c);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(c), 2);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "names"), 0);

  EXP_expression* d = Exp("d", "4");
  mark = UNDO_WB_set_mark(UNDO_WB_invisible, "names", nullptr);
  ASSERT_EQ(EXP_delete_exp(d), 0);
  // Nothing is ever called e. The call matters as a lookup made while d is deleted, after which
  // the roll-back must still make d findable.
  EXPECT_EQ(named("e"), nullptr);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "names"), 0);
  EXPECT_EQ(named("d"), d);
  EXP_expression* sum = Exp("sum", "a + c + d");
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(sum), 7);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "names"), 0);
}

TEST(ExpressionFormat, ReadsBackWithinTolerance) {
  const double values[] = {0.0, 1e-12, 1.0 / 3.0, 1e10, -2.5, 123.456, 0.1 + 0.2, -1e-300};
  for (double v : values) {
    const char* text = EXP_format_value(v);
    double back = std::strtod(text, nullptr);
    EXPECT_NEAR(back, v, 1e-10 * std::fabs(v) + 1e-300) << text;
    // Stricter than the check above, whose tolerance for -1e-300 is about as large as the value
    // itself and would let a result of 0 pass.
    EXPECT_EQ(back, v) << text;  // exact, in fact
  }
  EXPECT_STREQ(EXP_format_value(10.0), "10");
  EXPECT_STREQ(EXP_format_value(-2.5), "-2.5");
  // The shortest of 15 to 17 significant digits, as %.*g writes them.
  const struct {
    double value;
    const char* text;
  } texts[] = {{-0.0, "-0"},
               {0.1, "0.1"},
               {1.0 / 3.0, "0.3333333333333333"},
               {0.1 + 0.2, "0.30000000000000004"},
               {1e15, "1e+15"},
               {123456789012345.0, "123456789012345"},
               {1e-5, "1e-05"},
               {-1e-300, "-1e-300"},
               {INFINITY, "inf"}};
  // 0.1 + 0.2 needs all 17 digits, since fewer would read back as 0.3, a different double. With 15
  // digits %g turns to exponent form from 1e15 on, so 1e15 gives 1e+15 while 123456789012345 is
  // written out. Negative zero keeps its sign.
  for (const auto& t : texts) EXPECT_STREQ(EXP_format_value(t.value), t.text) << t.text;
}

}  // namespace
