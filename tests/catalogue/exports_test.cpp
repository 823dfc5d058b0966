// The library's dynamic symbol table: class identifiers, static class
// identifier references and attribute identifiers of every class, except
// the two classes whose class identifier alone is exported.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "catalogue_support.h"

namespace catalogue {
namespace {

// Demangled names of the defined dynamic symbols.
std::set<std::string> ExportedNames() {
  std::set<std::string> names;
  for (const std::string& text :
       CommandLines(std::string(BRENFOLD_NM) + " -DC --defined-only '" + BRENFOLD_LIBRARY + "'")) {
    // "<address> <kind> <name>"
    size_t first = text.find(' ');
    size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second != std::string::npos) names.insert(text.substr(second + 1));
  }
  return names;
}

bool ClassIdOnly(const std::string& name) {
  return name == "Vorn::ModlUtils::TINManager" || name == "Vorn::ModlUtils::FaceTINContainer";
}

TEST(CatalogueExports, EveryClassExportsItsIdentifiers) {
  std::set<std::string> exported = ExportedNames();
  ASSERT_FALSE(exported.empty()) << "no symbols read from " << BRENFOLD_LIBRARY;
  int classes = 0, attributes = 0, exceptions = 0;
  for (const ClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.name);
    std::string name = row.name;
    ++classes;
    EXPECT_TRUE(exported.count(name + "ClassId"));
    OM_class_info_t info{};
    ASSERT_TRUE(ClassInfo(row.name, &info));
    bool full = !ClassIdOnly(name);
    exceptions += !full;
    EXPECT_EQ(exported.count(name + "::ThisClassId"), full ? 1u : 0u);
    for (unsigned i = 0; i < info.attributeCount; ++i) {
      ++attributes;
      EXPECT_EQ(exported.count(name + "::" + info.attributes[i].name + "AttId"), full ? 1u : 0u)
          << info.attributes[i].name;
    }
  }
  EXPECT_EQ(classes, 285);
  EXPECT_EQ(attributes, 1528);
  EXPECT_EQ(exceptions, 2);
}

}  // namespace
}  // namespace catalogue
