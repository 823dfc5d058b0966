// "Features.DatumBuilder" and "DatumConstraint" through their entry points
// and interfaces: what each slot records and reaches, the codes of every
// adapter, constraints in and out of a builder, records and their Dispose.

#include <cstring>
#include <functional>

#include "automation_fixture.h"
#include "automation/datums/datum_constraint_record.h"
#include "datums/datum_constr.h"
#include "document/exp.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "vorn/DATUM_BUILDER.h"

namespace automation_tests {
namespace {

using Vorn::JAM::ClassInitializer;
using Vorn::JAM::Features_DatumBuilder_Interface;

// Drives a datum builder and its constraint records through C entry points and through two
// interface tables that differ in whether a call is journaled. Callers pass the builder by tag and
// a constraint record by pointer; records a test obtains go into the fixture's list for disposal,
// apart from those it disposes of itself. Results are checked on three sides: the returned code,
// the builder's state, reached through the pointer resolved here, and the journal. Constraint
// types are numbered one lower in the builder than in a record, so 2 becomes 1, 3 becomes 2 and
// undefined becomes -1.
Vorn::DATUM_BUILDER* Builder(tag_t tag) { return Vorn::OM::TagAs<Vorn::DATUM_BUILDER>(tag); }

// Runs each row twice, first on the unjournaled table and then on the journaled one, and checks
// the effect both times. The rows build on each other: a setter comes before the getter that reads
// its value, and GetConstraints expects the one constraint SetConstraints left.
TEST_F(AutomationPart, EverySlotOfTheDatumBuilderRecordsAndReachesItsAdapter) {
  auto* journaled = static_cast<Features_DatumBuilder_Interface*>(
      ClassInitializer::GetJournalledInterface("Features.DatumBuilder"));
  auto* unjournaled = static_cast<Features_DatumBuilder_Interface*>(
      ClassInitializer::GetUnjournalledInterface("Features.DatumBuilder"));
  // The same calls are made through either table, so both have to report the same interface
  // signature.
  EXPECT_EQ(journaled->Signature(), unjournaled->Signature());
  JA_DATUM_CONSTRAINT_s* made = nullptr;
  int count = 0;
  JA_DATUM_CONSTRAINT_s** got = nullptr;
  char* name = nullptr;
  // Shared by the color and layer getters. Color uses 7 and layer 3, so a value left over from one
  // cannot pass as the result of the other.
  int value = 0;
  JA_DISPLAYABLE_OBJECT_object_font font{};
  JA_DISPLAYABLE_OBJECT_object_width width{};
  JA_DATUM_CONSTRAINT_s* one = Record();
  // Type 2 in the record is expected as 1 in the builder and as 2 again when the constraints are
  // read back.
  one->constraint_type = 2;
  // Has to follow the Record call above, which may journal a creation. The index checks at the end
  // of the test count from this point.
  JAMX_journal_clear();
  // The order is fixed not only by the setters and getters but also by the checks after the loop,
  // which address journal records by row number. A row inserted before the last one checked shifts
  // those indexes.
  const struct {
    // Used for the symbol lookup and as the label of failures; the call itself goes through the
    // interface slot.
    const char* entry;
    // A property's getter and setter share one name, such as "Color", and are told apart by the
    // kind.
    const char* journal_name;
    // 0 for a method, 1 for reading a property and 2 for writing one. DatumName shows the split:
    // it is read as a property, but written by the method SetDatumName.
    int kind;
    std::function<int(Features_DatumBuilder_Interface*)> call;
    // Tells whether the call had its effect, seen in the builder for a setter and in the captured
    // output for a getter.
    std::function<bool()> reached;
  } rows[] = {
      {"XJA_DATUM_BUILDER_create_constraint", "CreateConstraint", 0,
       [&](auto* i) { return i->create_constraint(builder, &made); },
       [&] { return made != nullptr && std::strcmp(made->arc_length_text, "0.0") == 0; }},
      {"XJA_DATUM_BUILDER_set_constraints", "SetConstraints", 0, [&](auto* i) { return i->set_constraints(builder, 1, &one); },
       [&] { return Builder(builder)->get_num_constraints() == 1 && Builder(builder)->get_constraint_type(0) == 1; }},
      {"XJA_DATUM_BUILDER_get_constraints", "GetConstraints", 0,
       [&](auto* i) { return i->get_constraints(builder, &count, &got); },
       [&] { return count == 1 && got[0]->constraint_type == 2; }},
      {"XJA_DATUM_BUILDER_set_datum_name", "SetDatumName", 0, [&](auto* i) { return i->set_datum_name(builder, "D1"); },
       [&] { return Builder(builder)->display_attributes_set; }},
      {"XJA_DATUM_BUILDER_get_datum_name", "DatumName", 1, [&](auto* i) { return i->get_datum_name(builder, &name); },
       [&] { return name != nullptr && std::strcmp(name, "D1") == 0; }},
      {"XJA_DATUM_BUILDER_set_color", "Color", 2, [&](auto* i) { return i->set_color(builder, 7); },
       [&] { return Builder(builder)->color == 7; }},
      {"XJA_DATUM_BUILDER_get_color", "Color", 1, [&](auto* i) { return i->get_color(builder, &value); },
       [&] { return value == 7; }},
      {"XJA_DATUM_BUILDER_set_layer", "Layer", 2, [&](auto* i) { return i->set_layer(builder, 3); },
       [&] { return Builder(builder)->layer == 3; }},
      {"XJA_DATUM_BUILDER_get_layer", "Layer", 1, [&](auto* i) { return i->get_layer(builder, &value); },
       [&] { return value == 3; }},
      {"XJA_DATUM_BUILDER_set_line_font", "LineFont", 2,
       [&](auto* i) { return i->set_line_font(builder, JA_DISPLAYABLE_OBJECT_object_font_phantom); },
       [&] { return Builder(builder)->line_font == 3; }},
      {"XJA_DATUM_BUILDER_get_line_font", "LineFont", 1, [&](auto* i) { return i->get_line_font(builder, &font); },
       [&] { return font == JA_DISPLAYABLE_OBJECT_object_font_phantom; }},
      {"XJA_DATUM_BUILDER_set_line_width", "LineWidth", 2,
       [&](auto* i) { return i->set_line_width(builder, JA_DISPLAYABLE_OBJECT_object_width_thin); },
       [&] { return Builder(builder)->line_width == 2; }},
      {"XJA_DATUM_BUILDER_get_line_width", "LineWidth", 1, [&](auto* i) { return i->get_line_width(builder, &width); },
       [&] { return width == JA_DISPLAYABLE_OBJECT_object_width_thin; }},
  };
  // What a call handed out: records to dispose of at tear-down, texts freed.
  auto keep = [&] {
    // Resetting the pointer matters as much as keeping the record: the next run can then only
    // succeed on a result of its own.
    if (made != nullptr) records.push_back(made), made = nullptr;
    if (got != nullptr) {
      // The records outlive the array they came in. They go to the fixture's list one by one and
      // only the array is freed.
      for (int i = 0; i < count; ++i) records.push_back(got[i]);
      SM_free(got), got = nullptr;
    }
    SM_free(name), name = nullptr;
  };
  for (const auto& row : rows) {
    // Shows that the C entry point is exported under this name, which the call through the table
    // would not reveal.
    EXPECT_NE(dlsym(RTLD_DEFAULT, row.entry), nullptr) << row.entry;
    const int before = JAMX_journal_count();
    EXPECT_EQ(row.call(unjournaled), 0) << row.entry;
    EXPECT_EQ(JAMX_journal_count(), before) << row.entry << ": the unjournaled slot records nothing";
    EXPECT_TRUE(row.reached()) << row.entry;
    // Clears the outputs between the two runs, so that the journaled call cannot pass on what the
    // unjournaled one returned.
    keep();
    EXPECT_EQ(row.call(journaled), 0) << row.entry;
    // Fatal, because the checks below read the newest record and would otherwise judge that of an
    // earlier row.
    ASSERT_EQ(JAMX_journal_count(), before + 1) << row.entry;
    EXPECT_EQ(Last().journal_name, row.journal_name) << row.entry;
    EXPECT_EQ(Last().kind, row.kind) << row.entry;
    // The builder was identified by its tag, so the record has an owner object that is not marked
    // as a pointer.
    EXPECT_TRUE(Last().has_this && !Last().this_is_ptr) << row.entry;
    EXPECT_TRUE(row.reached()) << row.entry;
    keep();
  }
  // The recorded arguments of a setter and of a getter's result.
  const auto& journal = Vorn::JAM::Journal();
  // Each row left exactly one record, so the journal index equals the row index: 4 is the getter
  // of the name, 5 the setter of the color, 10 the getter of the line font.
  EXPECT_EQ(journal[5].arguments[0].name, "color");
  EXPECT_EQ(journal[5].arguments[0].ints[0], 7);
  EXPECT_EQ(journal[10].arguments[0].type, "DisplayableObject.ObjectFont");
  // An enumeration is recorded as its integer. The phantom font is 3, the same number the setter's
  // row found in the builder.
  EXPECT_EQ(journal[10].arguments[0].ints[0], 3);
  EXPECT_EQ(journal[4].arguments[0].text, "D1");
}

TEST_F(AutomationPart, EveryAdapterAnswersItsCodes) {
  using DB = Features_DatumBuilder_Interface;
  auto* db = static_cast<DB*>(ClassInitializer::GetJournalledInterface("Features.DatumBuilder"));
  int n = 0, v = 0;
  char* text = nullptr;
  JA_DATUM_CONSTRAINT_s** array = nullptr;
  JA_DATUM_CONSTRAINT_s* r = nullptr;
  JA_DISPLAYABLE_OBJECT_object_font f{};
  JA_DISPLAYABLE_OBJECT_object_width w{};
  // A tag that is no datum builder: the block's face.
  const tag_t face = Face("top");
  // Two different ways to be wrong: 0 names no object at all, while the face is a valid object of
  // another class. Both must answer the same code.
  for (tag_t bad : {tag_t{0}, face}) {
    // The outputs have valid addresses, so the builder tag is what these calls fail on.
    // SetConstraints with count 0 and no array must report the bad tag as well.
    const std::function<int()> calls[] = {
        [&] { return db->get_constraints(bad, &n, &array); }, [&] { return db->set_constraints(bad, 0, nullptr); },
        [&] { return db->get_datum_name(bad, &text); },       [&] { return db->set_datum_name(bad, "x"); },
        [&] { return db->get_color(bad, &v); },               [&] { return db->set_color(bad, 1); },
        [&] { return db->get_layer(bad, &v); },               [&] { return db->set_layer(bad, 1); },
        [&] { return db->get_line_font(bad, &f); },           [&] { return db->set_line_font(bad, f); },
        [&] { return db->get_line_width(bad, &w); },          [&] { return db->set_line_width(bad, w); },
    };
    for (const auto& call : calls) EXPECT_EQ(call(), 3520011);
  }
  // The tag of CreateConstraint is not used.
  ASSERT_EQ(db->create_constraint(0, &r), 0);
  // The call made a real record in spite of tag 0, so it needs disposal like any other.
  records.push_back(r);
  // Every record adapter given no record.
  using DC = Vorn::JAM::DatumConstraint_Interface;
  auto* dc = static_cast<DC*>(ClassInitializer::GetJournalledInterface("DatumConstraint"));
  JA_DATUM_CONSTRAINT_type t{};
  JA_DATUM_CONSTRAINT_curve_option o{};
  JA_DATUM_CONSTRAINT_solution s{};
  tag_t g = 0;
  // Getters and setters alike, and dispose too, must notice the missing record before they read or
  // write a field.
  const std::function<int()> record_calls[] = {
      [&] { return dc->get_constraint_type(nullptr, &t); }, [&] { return dc->set_constraint_type(nullptr, t); },
      [&] { return dc->get_geometry(nullptr, &g); },        [&] { return dc->set_geometry(nullptr, 0); },
      [&] { return dc->get_arc_length_type(nullptr, &o); }, [&] { return dc->set_arc_length_type(nullptr, o); },
      [&] { return dc->get_arc_length(nullptr, &g); },      [&] { return dc->set_arc_length(nullptr, "1"); },
      [&] { return dc->get_alternate_solution(nullptr, &s); }, [&] { return dc->set_alternate_solution(nullptr, s); },
      [&] { return dc->dispose(nullptr); },
  };
  for (const auto& call : record_calls) EXPECT_EQ(call(), 3520011);
  // A call that returns early still has to close its journal entry. One left open would keep the
  // depth above 0.
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
  // Every failed call was closed with its code.
  for (const auto& rec : Vorn::JAM::Journal()) {
    // The one creation above succeeded, so its record is exempt from the error code.
    if (rec.journal_name != "CreateConstraint") {
      EXPECT_EQ(rec.code, 3520011) << rec.journal_name;
    }
  }
}

// The valid record comes first in the array with the null, so an adapter that writes while it
// checks would already have changed the builder when it reaches the null.
TEST_F(AutomationPart, SetConstraintsChecksEveryRecordBeforeItWrites) {
  JA_DATUM_CONSTRAINT_s* a = Record();
  // Stored in the builder as 2, the value that must survive each refused call below.
  a->constraint_type = 3;
  a->geometry = Face("top");
  ASSERT_EQ(XJA_DATUM_BUILDER_set_constraints(builder, 1, &a), 0);
  // The same valid record four times, so that only the count is wrong: a builder takes at most
  // three.
  JA_DATUM_CONSTRAINT_s* four[4] = {a, a, a, a};
  JA_DATUM_CONSTRAINT_s* with_null[2] = {a, nullptr};
  // Each row breaks one rule and answers the same code. A count of 1 with no array is refused too,
  // while the count of -1 comes with a valid array.
  const struct {
    const char* what;
    int count;
    JA_DATUM_CONSTRAINT_s* const* records;
  } rows[] = {{"above three", 4, four}, {"below 0", -1, four}, {"null record", 2, with_null}, {"null array", 1, nullptr}};
  for (const auto& row : rows) {
    EXPECT_EQ(XJA_DATUM_BUILDER_set_constraints(builder, row.count, row.records), 3520001) << row.what;
    EXPECT_EQ(Builder(builder)->get_num_constraints(), 1) << row.what;
    EXPECT_EQ(Builder(builder)->get_constraint_type(0), 2) << row.what;
    // The two unused slots must still be alike, so that a partial write to only one of them shows.
    // Which value they hold is left open.
    EXPECT_EQ(Builder(builder)->get_constraint_type(1), Builder(builder)->get_constraint_type(2)) << row.what;
  }
}

TEST_F(AutomationPart, ConstraintsOutOfAndIntoTheBuilder) {
  // Starts at -1 so that the 0 expected for an empty builder must have been written by the call.
  int count = -1;
  JA_DATUM_CONSTRAINT_s** got = nullptr;
  ASSERT_EQ(XJA_DATUM_BUILDER_get_constraints(builder, &count, &got), 0);
  EXPECT_EQ(count, 0);
  // Done even for an empty result, since the caller owns the array whatever the count is.
  SM_free(got);
  // A new record's fields, read through the entry points.
  JA_DATUM_CONSTRAINT_s* fresh = Record();
  JA_DATUM_CONSTRAINT_type type{};
  JA_DATUM_CONSTRAINT_curve_option option{};
  JA_DATUM_CONSTRAINT_solution solution{};
  // Starts at 99 for the same reason: a getter that writes nothing would not leave the expected 0.
  tag_t tag = 99;
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_get_constraint_type(fresh, &type), 0);
  EXPECT_EQ(type, JA_DATUM_CONSTRAINT_type_undefined);
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_get_geometry(fresh, &tag), 0);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_get_arc_length_type(fresh, &option), 0);
  EXPECT_EQ(option, JA_DATUM_CONSTRAINT_curve_option_distance);
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_get_alternate_solution(fresh, &solution), 0);
  EXPECT_EQ(solution, JA_DATUM_CONSTRAINT_solution_undefined);

  // Undefined reaches the builder as -1; a distance edits the expression the
  // slot takes; a parallel record's text is only copied.
  Vorn::EXP_expression* exp = Exp("10");
  const tag_t exp_tag = OM_ask_object_tag(exp);
  JA_DATUM_CONSTRAINT_s* distance = Record();
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_constraint_type(distance, JA_DATUM_CONSTRAINT_type_distance), 0);
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_geometry(distance, Face("top")), 0);
  // Assigned directly because the arc length setter takes a text, while the getter of the same
  // property answers the expression's tag.
  distance->arc_length = exp_tag;
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(distance, "25"), 0);
  JA_DATUM_CONSTRAINT_s* parallel = Record();
  parallel->constraint_type = JA_DATUM_CONSTRAINT_type_parallel;
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(parallel, "7"), 0);
  // The position in this array decides the slot: distance goes to 0, parallel to 1 and the
  // untouched record to 2.
  JA_DATUM_CONSTRAINT_s* three[3] = {distance, parallel, fresh};
  ASSERT_EQ(XJA_DATUM_BUILDER_set_constraints(builder, 3, three), 0);
  // The builder's internal data is read here, because expression tags, values and texts have to be
  // checked per slot.
  auto* data = Vorn::datum_builder_data(Builder(builder));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->constraint_data.num_csts, 3);
  // The tag is still the same, so the given expression was edited and not replaced by a new one.
  EXPECT_EQ(data->constraint_data.cst_data[0].exp_tag, exp_tag);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp_tag(exp_tag), 25.0);
  EXPECT_DOUBLE_EQ(data->constraint_data.cst_data[0].cst_value, 25.0);
  // The text arrives as it was given, kept as a string in the slot.
  EXPECT_STREQ(data->constraint_data.cst_data[1].cst_str, "7");
  EXPECT_EQ(data->constraint_data.cst_data[2].cst_type, -1);
  // Two records leave two constraints, whatever the builder had.
  ASSERT_EQ(XJA_DATUM_BUILDER_set_constraints(builder, 2, three), 0);
  // Down from three to two, so a call replaces the whole set and does not add to it.
  EXPECT_EQ(Builder(builder)->get_num_constraints(), 2);
  ASSERT_EQ(XJA_DATUM_BUILDER_get_constraints(builder, &count, &got), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(got[0]->constraint_type, JA_DATUM_CONSTRAINT_type_distance);
  EXPECT_EQ(got[0]->arc_length, exp_tag);
  // The text does not make the round trip. It was given as "25", yet the record read back has the
  // "0.0" of a new one, and the length is to be taken from the expression.
  EXPECT_STREQ(got[0]->arc_length_text, "0.0");
  // From here on the fixture's list is responsible for the records, so only the array is freed
  // next.
  records.insert(records.end(), got, got + count);
  SM_free(got);
}

TEST_F(AutomationPart, ArcLengthTextsThatDoNotFitAreRefused) {
  JA_DATUM_CONSTRAINT_s* r = Record();
  // 135 characters and the terminating null make 136 bytes; one character more is the shortest
  // text that is refused.
  const std::string fits(135, '9'), too_long(136, '9');
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(r, fits.c_str()), 0);
  EXPECT_EQ(r->arc_length_text, fits);
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(r, too_long.c_str()), 3520001);
  // A text that is too long is refused whole: the previous one stays and nothing is cut to fit.
  EXPECT_EQ(r->arc_length_text, fits);
  EXPECT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(r, nullptr), 3520001);
  // Reads the record of the call with the null text, so no other journaled call may come between
  // the two.
  EXPECT_EQ(Last().substitution, "Expression");
}

TEST_F(AutomationPart, DisposeRecordsTheDestructionBeforeTheFree) {
  // Not added to the fixture's list, because the test disposes of it; listing it as well would
  // dispose of it twice.
  JA_DATUM_CONSTRAINT_s* r = nullptr;
  ASSERT_EQ(XJA_DATUM_BUILDER_create_constraint(builder, &r), 0);
  // The journal identifies the new object by this number. It must be read before the next call,
  // which makes another record the newest.
  const int id = static_cast<int>(Last().arguments[0].ints[0]);
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(r, "3"), 0);
  // A later call on the same pointer is recorded under the number given at creation.
  EXPECT_EQ(Last().this_id, id);
  ASSERT_EQ(XJA_DATUM_CONSTRAINT_dispose(r), 0);
  EXPECT_EQ(Last().journal_name, "Dispose");
  // The record names the object as destroyed by its number, after which r must not be used.
  EXPECT_EQ(Last().destroyed, std::vector<int>{id});
  // The dispose function slot of both tables.
  using DC = Vorn::JAM::DatumConstraint_Interface;
  auto* j = static_cast<DC*>(ClassInitializer::GetJournalledInterface("DatumConstraint"));
  auto* u = static_cast<DC*>(ClassInitializer::GetUnjournalledInterface("DatumConstraint"));
  ASSERT_NE(j->GetDisposeFunction(), nullptr);
  ASSERT_NE(u->GetDisposeFunction(), nullptr);
  // The two tables need separate functions, since one has to write a journal record and the other
  // must not.
  EXPECT_NE(j->GetDisposeFunction(), u->GetDisposeFunction());
  // The unjournaled dispose frees without a record.
  const int before = JAMX_journal_count();
  JA_DATUM_CONSTRAINT_s* plain = nullptr;
  // Created through the unjournaled table as well, so neither end of this record's life appears in
  // the journal.
  ASSERT_EQ(static_cast<Features_DatumBuilder_Interface*>(ClassInitializer::GetUnjournalledInterface("Features.DatumBuilder"))
                ->create_constraint(builder, &plain),
            0);
  EXPECT_EQ(u->GetDisposeFunction()(plain), 0);
  EXPECT_EQ(JAMX_journal_count(), before);
  JA_DATUM_CONSTRAINT_s* again = Record();
  // Numbers are not reused. The allocator may hand out a freed address again, so a number tied to
  // the address alone could bring back the old one.
  EXPECT_NE(static_cast<int>(Last().arguments[0].ints[0]), id);
  (void)again;
}

TEST_F(AutomationPart, TheDatumNameIsAFreshCopyEachTime) {
  ASSERT_EQ(XJA_DATUM_BUILDER_set_datum_name(builder, "PLANE"), 0);
  char* first = nullptr;
  char* second = nullptr;
  ASSERT_EQ(XJA_DATUM_BUILDER_get_datum_name(builder, &first), 0);
  ASSERT_EQ(XJA_DATUM_BUILDER_get_datum_name(builder, &second), 0);
  // Both texts are alive at this point, so different addresses prove separate copies. Each of them
  // has to be freed by the caller.
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "PLANE");
  EXPECT_EQ(Last().arguments[0].text, "PLANE");  // the result as the call ended
  SM_free(first);
  SM_free(second);
}

TEST_F(AutomationPart, TheClassIsDeclaredOnceAtItsFirstCall) {
  int color = 0;
  ASSERT_EQ(XJA_DATUM_BUILDER_get_color(builder, &color), 0);
  // Repeated on purpose: the second call must find the class already declared and not declare it
  // again.
  ASSERT_EQ(XJA_DATUM_BUILDER_get_color(builder, &color), 0);
  EXPECT_TRUE(Vorn::JAM::IsDefined("Features.DatumBuilder"));
  EXPECT_STREQ(Vorn::JAM::BaseName(JAM_lookup_or_create_class("Features.DatumBuilder")), "Features.FeatureBuilder");
  // DatumConstraint was declared first, with its members once.
  EXPECT_EQ(Vorn::JAM::EnumMemberCount(JAM_lookup_or_create_enum("DatumConstraint.Type", 4)), 9);
  // Declaring the members a second time would raise these counts, which makes them a check on the
  // single declaration.
  EXPECT_EQ(Vorn::JAM::EnumMemberCount(JAM_lookup_or_create_enum("DatumConstraint.Solution", 4)), 8);
  EXPECT_EQ(Vorn::JAM::PropertyAccessorCount("DatumConstraint", false), 2);
  // Registered at load, before any call: both classes have their tables.
  EXPECT_TRUE(ClassInitializer::IsRegistered("Features.DatumBuilder"));
  EXPECT_TRUE(ClassInitializer::IsRegistered("DatumConstraint"));
  // Called when both classes are long registered and in use, so these functions must also cope
  // with coming late.
  XJA_DatumBuilder_force_load();
  XJA_DatumConstraint_force_load();
}

}  // namespace
}  // namespace automation_tests

#include "fixtures/kernel_faults.h"

namespace automation_tests {
namespace {

// Repeats one SetConstraints call while its kernel calls are made to fail, until an attempt goes
// through. Each failed attempt must return normally with a code and leave the builder and the
// expression fit for the next one.
TEST_F(AutomationPart, KernelFailuresDuringSetConstraintsComeBackAsCodes) {
  Vorn::EXP_expression* exp = Exp("10");
  JA_DATUM_CONSTRAINT_s* distance = Record();
  distance->constraint_type = JA_DATUM_CONSTRAINT_type_distance;
  distance->geometry = Face("top");
  distance->arc_length = OM_ask_object_tag(exp);
  // Written straight into the record; with its terminating null it takes 3 bytes, far below the
  // limit for this field.
  std::strcpy(distance->arc_length_text, "12");
  // Drops the record of the creation above, so that the journal holds one record per attempt.
  JAMX_journal_clear();
  const int failed = fixtures::fail_each_kernel_call([&] {
    return XJA_DATUM_BUILDER_set_constraints(builder, 1, &distance);
  });
  // Stores the number of failures in the test report, since the assertions below only use it
  // relative to the journal.
  RecordProperty("kernel_failures", failed);
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
  // Every attempt was journaled and closed with its code.
  ASSERT_EQ(JAMX_journal_count(), failed + 1);
  for (const auto& r : Vorn::JAM::Journal()) EXPECT_TRUE(r.closed);
  // The last attempt is the one without a failure, so it alone is required to end with 0.
  EXPECT_EQ(Vorn::JAM::Journal().back().code, 0);
  // The expression went from 10 to 12 in the end, so the failed attempts did not keep the final
  // one from writing it.
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp_tag(OM_ask_object_tag(exp)), 12.0);
}

}  // namespace
}  // namespace automation_tests
