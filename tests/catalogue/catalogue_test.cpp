// The registered classes against the class catalogue: schemas, classes,
// attribute records and totals, and the host's report of them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_support.h"

namespace catalogue {
namespace {

// In these words 0x1 marks the abstract kinds, 0x200 the sub-objects and 0x1000 the transient
// ones, so "abstract transient" is 0x1001. An unknown kind gives all bits set, which equals none
// of the listed words; 0 would pass for a persistent tagged object.
unsigned KindFlags(const std::string& kind) {
  static const std::map<std::string, unsigned> kinds = {
      {"persistent tagged object", 0x0}, {"persistent sub-object", 0x200}, {"abstract sub-object", 0x201},
      {"transient", 0x1000},             {"abstract transient", 0x1001},   {"transient sub-object", 0x1200}};
  auto it = kinds.find(kind);
  return it == kinds.end() ? 0xFFFFFFFFu : it->second;
}

// "210" or "transient 17".
unsigned ClassNumber(const std::string& text) {
  // The high bit keeps transient numbers apart from persistent ones: "transient 17" becomes
  // 0x80000011, while "210" stays 210. Attribute numbers are written the same way and also come
  // through here.
  if (text.rfind("transient ", 0) == 0) return 0x80000000u + std::stoul(text.substr(10));
  return std::stoul(text);
}

// Cuts at commas and trims spaces: "Vorn::A, Vorn::B" gives two names and "-" gives none. Each
// item needs a character other than a space, as substr throws when none is found.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  if (text == "-") return items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t b = item.find_first_not_of(' ');
    size_t e = item.find_last_not_of(' ');
    items.push_back(item.substr(b, e - b + 1));
  }
  return items;
}

// Type word with its extent as the catalogue writes it.
std::string TypeText(const Vorn::OM::ClassAttributeStruct& a) {
  static const std::map<unsigned, std::string> words = {
      {0, "logical"}, {2, "short"}, {3, "int"},     {4, "pointer"},      {6, "double"},     {7, "byte"},
      {9, "tag"},     {13, "string"}, {15, "raw pointer"}, {16, "text"}, {17, "kernel tag"}};
  auto it = words.find(TypeCode(a));
  std::string text = it == words.end() ? "code " + std::to_string(TypeCode(a)) : it->second;
  unsigned count = Count(a);
  // Strings and texts are listed without an extent, so a count other than 0 or 0xFFFF adds a "?"
  // that makes the mismatch visible.
  if (TypeCode(a) == 13 || TypeCode(a) == 16) return count == 0 || count == 0xFFFF ? text : text + "?";
  // Dimensions are looked at before the count. An array with extents {-1, 3} has count 2 and must
  // read "double[][3]"; the count alone would give "double[2]".
  if (a.dimensions != nullptr) {
    if (count != 2 || a.dimensions[0] != -1) return text + "[bad dimensions]";
    return text + "[][" + std::to_string(a.dimensions[1]) + "]";
  }
  // 0xFFFF marks a variable length and is tested before the fixed counts, or "tag[]" would read
  // "tag[65535]".
  if (count == 0xFFFF) return text + "[]";
  if (count != 0) return text + "[" + std::to_string(count) + "]";
  return text;
}

// Joins the named bits with the hexadecimal number after "ref": "variable, two-way, ref 0x1200000"
// gives 0x200 | 0x4000 | 0x1200000 = 0x1204200. A word missing from the map sets the high bit
// instead of being dropped, and "-" gives 0.
unsigned FlagBits(const std::string& text) {
  static const std::map<std::string, unsigned> words = {{"transient", 0x1},    {"variable", 0x200},
                                                        {"two-way", 0x4000},   {"optional", 0x8000},
                                                        {"owned", 0x10000},    {"text", 0x10000000}};
  unsigned bits = 0;
  for (const std::string& item : SplitList(text)) {
    if (item.rfind("ref ", 0) == 0) {
      bits |= std::stoul(item.substr(4), nullptr, 16);
      continue;
    }
    auto it = words.find(item);
    bits |= it == words.end() ? 0x80000000u : it->second;
  }
  return bits;
}

// Lists the top-level entries only: codes 2184 and 2185 read "2184, 2185", and a nonzero second
// part follows its code after a slash. Deeper entries are not spelled out, they just add
// "(nested)" once at the end, so their structure needs a test of its own.
std::string UnitsText(const Vorn::OM::UnitsBlock* units) {
  if (units == nullptr) return "-";
  std::string text;
  bool nested = false;
  for (int64_t i = 0; i < units->count; ++i) {
    if (i) text += ", ";
    text += std::to_string(units->entries[i].code);
    if (units->entries[i].second != 0) text += "/" + std::to_string(units->entries[i].second);
    nested = nested || units->entries[i].count != 0;
  }
  return nested ? text + " (nested)" : text;
}

// Compares the value block with "default 0, min 0, max 3".
void ExpectValues(const Vorn::OM::ClassAttributeStruct& a, const std::string& text) {
  unsigned expectedBits = 0;
  double expected[3] = {0, 0, 0};
  for (const std::string& item : SplitList(text)) {
    std::string key = item.substr(0, item.find(' '));
    // The number starts one past the key, so an item must be a key, one space and a number.
    double value = std::strtod(item.c_str() + key.size() + 1, nullptr);
    int slot = key == "default" ? 0 : key == "min" ? 1 : key == "max" ? 2 : -1;
    ASSERT_GE(slot, 0) << item;
    // Bit n stands for slot n: "default 0, min 0, max 3" gives bits 7, and "default 0" alone gives
    // 1. The bits tell a listed 0 from a value that is not listed.
    expectedBits |= 1u << slot;
    expected[slot] = value;
  }
  // The low half of the word holds the value bits; the high half counts the referenced classes and
  // is read by the attribute test.
  EXPECT_EQ(a.valueBitsAndRefCount & 0xFFFFu, expectedBits);
  if (expectedBits == 0) {
    EXPECT_EQ(a.valueBlock, nullptr);
    return;
  }
  // A failed ASSERT leaves this function only; the calling test goes on with its remaining checks.
  ASSERT_NE(a.valueBlock, nullptr);
  for (int slot = 0; slot < 3; ++slot) {
    if (!(expectedBits & (1u << slot))) continue;
    // The block has the attribute's own type, doubles for code 6 and 32-bit integers otherwise. A
    // slot keeps its place when others are unset, so max is at index 2 even without a min.
    double actual = TypeCode(a) == 6 ? static_cast<const double*>(a.valueBlock)[slot]
                                     : static_cast<const int32_t*>(a.valueBlock)[slot];
    EXPECT_DOUBLE_EQ(actual, expected[slot]) << "value slot " << slot;
  }
}

TEST(CatalogueTotals, MatchTheCatalogue) {
  std::set<std::string> schemas;
  int classes = 0, withoutAttributes = 0, withConstructor = 0;
  unsigned attributes = 0;
  std::map<unsigned, int> kinds;
  for (const ClassRow& row : ClassRows()) {
    OM_class_info_t info{};
    ASSERT_TRUE(ClassInfo(row.name, &info)) << row.name << " is not registered";
    ++classes;
    schemas.insert(info.schema);
    attributes += info.attributeCount;
    if (info.attributeCount == 0) ++withoutAttributes;
    if (info.hasClassConstructor) ++withConstructor;
    kinds[info.flags]++;
  }
  EXPECT_EQ(classes, 285);
  EXPECT_EQ(schemas.size(), 69u);
  EXPECT_EQ(attributes, 1528u);
  EXPECT_EQ(withoutAttributes, 59);
  EXPECT_EQ(withConstructor, 37);
  // The six counts add up to the 285 classes above, so a new class changes both. Comparing whole
  // maps also fails on a flag word that is not listed.
  std::map<unsigned, int> expectedKinds = {{0x200, 224}, {0x1000, 48}, {0x1001, 4},
                                           {0x1200, 4},  {0x0, 3},     {0x201, 2}};
  EXPECT_EQ(kinds, expectedKinds);

  // Transient class numbers follow the schema's transient attributes.
  OM_class_info_t builder{}, axisBuilder{};
  ASSERT_TRUE(ClassInfo("Vorn::DATUM_BUILDER", &builder));
  ASSERT_TRUE(ClassInfo("Vorn::DATUM_AXIS_BUILDER", &axisBuilder));
  // The high bit marks a transient number: these two are "transient 7" and "transient 22" in the
  // catalogue's writing.
  EXPECT_EQ(builder.number, 0x80000007u);
  EXPECT_EQ(axisBuilder.number, 0x80000016u);
}

TEST(CatalogueSchemas, EverySchemaHasItsVersionAndExactlyItsClasses) {
  std::map<std::string, std::pair<unsigned, int>> registered;  // version, classes
  // Walks everything registered, not just the catalogue's rows, so an extra class in a listed
  // schema raises that schema's count and fails. Schemas that are not listed, such as those of the
  // platform libraries, are collected but not compared.
  for (int i = 0; i < OM_ask_class_count(); ++i) {
    OM_class_info_t info{};
    ASSERT_EQ(OM_ask_class_info(OM_ask_nth_class(i), &info), 0);
    auto& s = registered[info.schema];
    s.first = info.schemaVersion;
    s.second++;
  }
  ASSERT_EQ(SchemaRows().size(), 69u);
  for (const SchemaRow& row : SchemaRows()) {
    SCOPED_TRACE(row.name);
    auto it = registered.find(row.name);
    ASSERT_NE(it, registered.end()) << "schema not registered";
    EXPECT_EQ(it->second.first, row.version);
    EXPECT_EQ(it->second.second, row.classes);
  }
}

TEST(CatalogueClasses, EveryClassIsRegisteredAsListed) {
  ASSERT_EQ(ClassRows().size(), 285u);
  for (const ClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.name);
    OM_class_info_t info{};
    ASSERT_TRUE(ClassInfo(row.name, &info));
    EXPECT_STREQ(info.schema, row.schema);
    EXPECT_EQ(info.number, ClassNumber(row.number));
    EXPECT_EQ(info.flags, KindFlags(row.kind));
    EXPECT_STREQ(info.baseName, row.base);
    // The base is registered by name; a zero parent id means that the name led to no class, and
    // AllAttributes would end its climb there.
    EXPECT_NE(info.parentClassId, 0) << "base not resolved";
    if (std::strcmp(row.former, "-") == 0) {
      EXPECT_EQ(info.formerNameCount, 0u);
    } else {
      ASSERT_EQ(info.formerNameCount, 1u);
      EXPECT_STREQ(info.formerNames[0], row.former);
    }
    EXPECT_EQ(info.attributeCount, static_cast<unsigned>(row.attributes));
    // Holds both ways: a class without attributes has a null table, and one with attributes must
    // have a table.
    EXPECT_EQ(info.attributeCount == 0, info.attributes == nullptr);
    EXPECT_EQ(info.hasSizeCallback, (info.flags & 0x1u) == 0) << "abstract classes have no size callback";
    // Checked one way only: a class without an edit dialog may still have a class constructor.
    if (row.editDialog) {
      EXPECT_TRUE(info.hasClassConstructor);
    }
  }
}

TEST(CatalogueAttributes, SampleOfEverySchemaIsRecordedAsListed) {
  std::set<std::string> sampledSchemas;
  for (const AttributeRow& row : AttributeRows()) {
    SCOPED_TRACE(std::string(row.className) + "::" + row.name);
    OM_class_info_t info{};
    ASSERT_TRUE(ClassInfo(row.className, &info));
    sampledSchemas.insert(info.schema);
    const Vorn::OM::ClassAttributeStruct* a = nullptr;
    // Searches the class's own table, not its bases', so a row must name the class that declares
    // the attribute.
    for (unsigned i = 0; i < info.attributeCount; ++i)
      if (std::strcmp(info.attributes[i].name, row.name) == 0) a = &info.attributes[i];
    ASSERT_NE(a, nullptr) << "attribute not in the table";

    std::string number = row.number;
    // A "holder" number is built from the number of the class itself: for class 210 it is
    // 0xC0000000 + 210 = 0xC00000D2.
    unsigned expectedNumber = number == "holder" ? 0xC0000000u + info.number : ClassNumber(number);
    EXPECT_EQ(a->number, expectedNumber);
    EXPECT_EQ(TypeText(*a), row.type);
    EXPECT_EQ(a->flags, FlagBits(row.flags)) << std::hex << a->flags;
    ExpectValues(*a, row.values);
    std::vector<std::string> refs;
    // The reference count sits in the high 16 bits. The names are compared in order, so the row
    // must list them as they were registered.
    for (unsigned i = 0; i < (a->valueBitsAndRefCount >> 16); ++i) refs.push_back(a->referenced[i]);
    EXPECT_EQ(refs, SplitList(row.refs));
    EXPECT_EQ(UnitsText(a->units), row.units);
    EXPECT_EQ(a->memberPosition == -1, (a->flags & 0x8000u) != 0) << "optional attributes are not members";
    EXPECT_EQ(*a->classId, OM_ask_class_id_of_name(row.className));
    EXPECT_TRUE(a->attributeId->IsValid());
  }
  // Schemas without attributes have nothing to sample.
  int schemasWithAttributes = 0;
  // Counts the listed schemas in which some class has attributes. A new schema with attributes
  // therefore needs at least one sample row, or the comparison below fails.
  for (const SchemaRow& s : SchemaRows()) {
    bool any = false;
    for (const ClassRow& c : ClassRows()) any = any || (std::strcmp(c.schema, s.name) == 0 && c.attributes > 0);
    schemasWithAttributes += any;
  }
  EXPECT_EQ(static_cast<int>(sampledSchemas.size()), schemasWithAttributes);
}

TEST(CatalogueAttributes, NestedUnitsAndTwoDimensionalArraysKeepTheirStructure) {
  OM_class_info_t info{};
  ASSERT_TRUE(ClassInfo("Vorn::PDATUM_point_state", &info));
  const Vorn::OM::ClassAttributeStruct* plane = nullptr;
  for (unsigned i = 0; i < info.attributeCount; ++i)
    if (std::strcmp(info.attributes[i].name, "sketch_plane") == 0) plane = &info.attributes[i];
  ASSERT_NE(plane, nullptr);
  // 2185 holding one entry (0, 2) that holds a 2184 entry.
  ASSERT_NE(plane->units, nullptr);
  ASSERT_EQ(plane->units->count, 1);
  const Vorn::OM::UnitEntry& top = plane->units->entries[0];
  EXPECT_EQ(top.code, 2185);
  EXPECT_EQ(top.second, 0);
  ASSERT_EQ(top.count, 1);
  EXPECT_EQ(top.nested[0].code, 0);
  EXPECT_EQ(top.nested[0].second, 2);
  ASSERT_EQ(top.nested[0].count, 1);
  EXPECT_EQ(top.nested[0].nested[0].code, 2184);
  EXPECT_EQ(top.nested[0].nested[0].count, 0);

  // Every two-dimensional array has count 2 and the extents {-1, k}.
  int arrays = 0;
  // Goes through every class, as the sample rows need not include each two-dimensional array.
  // TypeText relies on the same shape and writes "[bad dimensions]" for another.
  for (const ClassRow& row : ClassRows()) {
    OM_class_info_t c{};
    ASSERT_TRUE(ClassInfo(row.name, &c));
    for (unsigned i = 0; i < c.attributeCount; ++i) {
      const Vorn::OM::ClassAttributeStruct& a = c.attributes[i];
      if (a.dimensions == nullptr) continue;
      ++arrays;
      EXPECT_EQ(Count(a), 2u) << row.name << "::" << a.name;
      EXPECT_EQ(a.dimensions[0], -1) << row.name << "::" << a.name;
      EXPECT_TRUE(a.dimensions[1] == 3 || a.dimensions[1] == 2) << row.name << "::" << a.name;
    }
  }
  EXPECT_EQ(arrays, 10);
}

// Error output is joined to the normal output, so a failure message shown by the caller includes
// it. Text is appended to what output already holds. The result is the exit code, or -1 when the
// pipe cannot be opened or the shell does not exit normally.
int RunProgram(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  // Called after the output has been read to its end; closing earlier could cut off a program that
  // is still writing. It waits for the process and gives a status that must be decoded.
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The host runs as a separate process and its printed totals must agree with the numbers in
// CatalogueTotals, so a change to the catalogue has to be made in both tests. The texts include
// spacing and line ends, which makes the report's wording part of the check.
TEST(CatalogueHost, ReportsTheCatalogueTotals) {
  std::string output;
  ASSERT_EQ(RunProgram(BRENFOLD_HOST, &output), 0) << output;
  for (const char* expected :
       {" by the platform libraries and 285 by the library\n",
        "  the library's: 69 schemas, 1528 attributes, 59 classes without attributes, 37 with a class constructor\n",
        "  the library's by kind: 3 persistent tagged, 224 persistent sub-object, 2 abstract sub-object, 48 transient, "
        "4 abstract transient, 4 transient sub-object\n"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

}  // namespace
}  // namespace catalogue
