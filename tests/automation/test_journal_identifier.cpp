// Journal identifiers of object-manager objects: a persistent object of a
// part is found again in the part read back from its file; a transient
// builder only in its own session. The property values and the
// case-insensitive comparison the owners use.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "automation_fixture.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/file.h"
#include "foundry/journal_identifier.h"
#include "foundry/property.h"
#include "foundry/str.h"

namespace automation_tests {
namespace {

using Vorn::OM::AskJournalIdentifierOfTag;
using Vorn::OM::FindByJournalIdentifier;

TEST(JournalIdentifier, APersistentObjectIsFoundInThePartReadBack) {
  tag_t part = 0;
  ASSERT_EQ(PART_create("journal_ids", PART_units_millimetres, &part), 0);
  EXP_expression_t* exp = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "5", &exp), 0);
  const tag_t object = OM_ask_object_tag(exp);
  const Vorn::UString id = AskJournalIdentifierOfTag(object);
  // The identifier names the part as journal_ids. The file written below has a different name, and
  // the identifier must still be resolved in what is read from it.
  EXPECT_NE(id.str().find("|F|journal_ids|"), std::string::npos) << id.str();
  EXPECT_EQ(AskJournalIdentifierOfTag(object), id);  // stable
  EXPECT_EQ(FindByJournalIdentifier(id, part), object);
  // The process id keeps test runs at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "/journal-id-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // Removed as soon as it is read, so a failing check further down leaves no file behind.
  std::remove(path.c_str());
  const std::vector<OM_object_t*> objects = Vorn::OM::FileObjects(file);
  ASSERT_FALSE(objects.empty());
  // The second argument says where to search, and any object of the part will do: here the first
  // one of the file, earlier the part itself. The original part is still open, so two objects
  // answer to this identifier and only this argument decides between them.
  const tag_t found = FindByJournalIdentifier(id, OM_ask_object_tag(objects.front()));
  EXPECT_NE(found, 0u);
  EXPECT_NE(found, object);  // the same object of the part read back
  EXPECT_EQ(AskJournalIdentifierOfTag(found), id);
  const int part_class = OM_ask_class_id_of_name("Vorn::PART_part");
  tag_t read_part = 0;
  // Reading gives a file, but PART_close needs the tag of a part, so the part object is picked out
  // by its class.
  for (OM_object_t* o : objects)
    if (OM_ask_object_class(o) == part_class) read_part = OM_ask_object_tag(o);
  ASSERT_NE(read_part, 0u);
  EXPECT_EQ(PART_close(read_part), 0);
  EXPECT_EQ(PART_close(part), 0);
}

TEST_F(AutomationPart, ATransientBuilderIsKnownOnlyToItsSession) {
  const Vorn::UString id = AskJournalIdentifierOfTag(builder);
  EXPECT_NE(id.str().find("|S|"), std::string::npos) << id.str();
  EXPECT_EQ(FindByJournalIdentifier(id, 0), builder);
  std::string other = id.str();
  // Adding 3 skips the characters of "|S|", so just the first character of the session field
  // changes and the rest stays well formed.
  other.replace(other.find("|S|") + 3, 1, "x");  // another session
  EXPECT_EQ(FindByJournalIdentifier(Vorn::UString(other), 0), 0u);
  // In turn: empty, too few fields, no number, a negative number, a letter that is neither F nor
  // S, and a number too large for 32 bits. Each has to give 0.
  for (const char* bad : {"", "a|b", "a|F|b|", "a|F|b|-1", "a|Q|b|1", "a|S|b|99999999999"})
    EXPECT_EQ(FindByJournalIdentifier(Vorn::UString(bad), part), 0u) << bad;
}

TEST(PropertyValues, EnumerationTablesAndComparison) {
  namespace P = Vorn::Property;
  // The blank after the first comma is not part of the name.
  const auto names = P::Enum::CreateStringVector("Solid, Dashed,Phantom");
  EXPECT_EQ(names, (std::vector<std::string>{"Solid", "Dashed", "Phantom"}));
  const P::EnumMap map = P::Enum::CreateEnumMap(names, {1, 2, 3});
  int v = 0;
  EXPECT_TRUE(map.ValueOf("Dashed", &v));
  EXPECT_EQ(v, 2);
  // Looking up a name in the map respects case, unlike STR_compare_i below, which also takes null
  // and an empty string as equal.
  EXPECT_FALSE(map.ValueOf("dashed", &v));
  EXPECT_TRUE(P::Enum::CreateEnumMap(names, {1, 2}).names.empty());  // counts disagree
  const struct {
    const char *a, *b;
    bool equal;
  } rows[] = {{"Color", "COLOR", true}, {"", nullptr, true}, {"Color", "Colour", false}, {"a", "ab", false}};
  for (const auto& r : rows) EXPECT_EQ(STR_compare_i(r.a, r.b) == 0, r.equal) << r.a;
}

}  // namespace
}  // namespace automation_tests
