// The library's dynamic symbol table: class identifiers, static class
// identifier references and attribute identifiers of every class, except
// the two classes whose class identifier alone is exported; and nothing
// exported that the public headers do not mark as the system's.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// What the public headers mark as exported: classes (with everything they
// hold, nested classes too), functions and data, by qualified name. Names
// declared in extern "C" blocks are exported unqualified.
struct Marked {
  std::set<std::string> classes, functions, data;
};

std::string WithoutComments(const std::string& text) {
  static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
  return std::regex_replace(text, comments, " ");
}

void ScanHeader(const std::string& text, Marked& marked) {
  // Scopes: a namespace name, "C" for extern "C", "" for any other brace.
  std::vector<std::string> scopes;
  auto qualified = [&](const std::string& name) {
    std::string q;
    for (const std::string& s : scopes) {
      if (s == "C") return name;
      if (!s.empty()) q += s + "::";
    }
    return q + name;
  };
  static const std::regex token(
      R"(namespace\s+([\w:]+)\s*\{|extern\s+"C"\s*\{|(?:class|struct)\s+BRENFOLD_API\s+(\w+)|)"
      R"(BRENFOLD_API\s+extern\s+[\w:<>\s\*&]*?(\w+)\s*;|BRENFOLD_API\s[^;{(]*?(operator\s*\S+?|\w+)\s*\(|\{|\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string all = m.str();
    if (m[1].matched) {
      scopes.push_back(m[1]);
    } else if (all.rfind("extern", 0) == 0 && all.back() == '{') {
      scopes.push_back("C");
    } else if (m[2].matched) {
      marked.classes.insert(qualified(m[2]));
    } else if (m[3].matched) {
      marked.data.insert(qualified(m[3]));
    } else if (m[4].matched) {
      marked.functions.insert(qualified(m[4]));
    } else if (all == "{") {
      scopes.push_back("");
    } else if (all == "}" && !scopes.empty()) {
      scopes.pop_back();
    }
  }
}

Marked MarkedInPublicHeaders() {
  Marked marked;
  std::stringstream dirs(BRENFOLD_PUBLIC_HEADERS);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      ScanHeader(WithoutComments(text.str()), marked);
    }
  }
  return marked;
}

// The qualified name of a demangled symbol (without parameters), and whether
// it names a function.
std::string QualifiedName(const std::string& symbol, bool* function) {
  int depth = 0;
  for (size_t i = 0; i < symbol.size(); ++i) {
    char c = symbol[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // "()" is the call operator's name unless it is an empty parameter list.
    const bool callOperator = symbol.compare(i, 2, "()") == 0 && i >= 8 && symbol.compare(i - 8, 8, "operator") == 0;
    if (c == '(' && depth == 0 && !callOperator) {
      *function = true;
      return symbol.substr(0, i);
    }
  }
  *function = false;
  return symbol;
}

// True when some leading part of the name is an exported class.
bool InMarkedClass(const std::string& name, const Marked& marked) {
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 2))
    if (marked.classes.count(name.substr(0, at))) return true;
  return false;
}

TEST(CatalogueExports, NothingIsExportedThatThePublicHeadersDoNotMark) {
  const Marked marked = MarkedInPublicHeaders();
  ASSERT_GT(marked.classes.size(), 200u);
  ASSERT_GT(marked.functions.size(), 200u);
  std::vector<std::string> unmarked;
  for (const std::string& symbol : ExportedNames()) {
    if (symbol.rfind("__odr_asan.", 0) == 0) continue;  // the address sanitizer's own, one per exported variable
    // Classes with virtual bases also export their VTT and construction vtables.
    static const char* const kPrefixes[] = {"vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ",
                                            "construction vtable for "};
    bool classData = false;
    for (const char* prefix : kPrefixes)
      if (symbol.rfind(prefix, 0) == 0) {
        std::string cls = symbol.substr(std::strlen(prefix));
        if (const size_t in = cls.find("-in-"); in != std::string::npos) cls = cls.substr(in + 4);
        classData = true;
        if (!marked.classes.count(cls) && !InMarkedClass(cls, marked)) unmarked.push_back(symbol);
      }
    if (classData) continue;
    // A class that also derives from an interface exports thunks of its members.
    std::string plain = symbol;
    for (const char* thunk : {"non-virtual thunk to ", "virtual thunk to "})
      if (plain.rfind(thunk, 0) == 0) plain = plain.substr(std::strlen(thunk));
    bool function = false;
    const std::string name = QualifiedName(plain, &function);
    if (InMarkedClass(name, marked)) continue;
    // C names come without their parameters.
    if (!marked.functions.count(name) && (function || !marked.data.count(name))) unmarked.push_back(symbol);
  }
  // Standard-library names here are unique symbols that some C++20 templates
  // instantiate (a vector range insert, std::reverse or an iterator
  // comparison on vector iterators): the same on raw pointers exports nothing.
  EXPECT_TRUE(unmarked.empty()) << unmarked.size() << " exported beyond the system's exports, the first: "
                                << unmarked.front();
  // The test hook of the section-cut strategy is not among them.
  EXPECT_EQ(ExportedNames().count("ModlIntersectionStrategy_fail_next_construction"), 0u);
}

}  // namespace
}  // namespace catalogue
