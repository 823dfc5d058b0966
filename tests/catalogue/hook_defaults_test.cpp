// The weak hook defaults left in the linked library against the list of
// classes whose home is not built yet: every listed class still uses one,
// and no other class has any.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "catalogue_support.h"

namespace catalogue {
namespace {

// Classes named in the list, comments and blank lines skipped.
std::set<std::string> ListedClasses() {
  std::set<std::string> names;
  std::ifstream in(BRENFOLD_HOOK_DEFAULTS);
  EXPECT_TRUE(in.good()) << "cannot read " << BRENFOLD_HOOK_DEFAULTS;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    names.insert(line.substr(first, line.find_last_not_of(" \t") + 1 - first));
  }
  return names;
}

// Classes of the functions whose definition in the library is a generated
// default: the ones left in the defaults' own section.
std::set<std::string> ClassesUsingDefaults() {
  std::set<std::string> names;
  for (const std::string& text : CommandLines(std::string(BRENFOLD_OBJDUMP) + " -t -C '" + BRENFOLD_LIBRARY + "'")) {
    // "<address> <flags> brenfold_hook_defaults\t<size> <name>(<parameters>)"
    size_t section = text.find(" brenfold_hook_defaults\t");
    if (section == std::string::npos) continue;
    size_t name = text.find("Vorn::", section);
    size_t open = text.find('(', name);
    if (name == std::string::npos || open == std::string::npos) continue;
    std::string function = text.substr(name, open - name);
    names.insert(function.substr(0, function.rfind("::")));
  }
  return names;
}

TEST(HookDefaults, OnlyListedClassesUseThemAndEveryListedClassStillDoes) {
  const std::set<std::string> listed = ListedClasses();
  const std::set<std::string> used = ClassesUsingDefaults();
  // Once every home is built the list is empty, and so is the section.
  ASSERT_EQ(listed.empty(), used.empty()) << BRENFOLD_HOOK_DEFAULTS << " against " << BRENFOLD_LIBRARY;
  for (const std::string& name : listed)
    EXPECT_TRUE(used.count(name)) << name << " has all its parts defined in src/: take it off the list";
  for (const std::string& name : used) EXPECT_TRUE(listed.count(name)) << name << " uses defaults but is not listed";
}

}  // namespace
}  // namespace catalogue
