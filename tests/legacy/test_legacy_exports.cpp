// The older build's library exports its own adapters under their decorated
// (C++) names, with their signatures; the classes of the older frame their
// plain entry points and load anchors, their wrappers and adapters
// decorated, and no interface tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "automation/ja_legacy_export_table.h"

namespace {

// Exported symbols of the library, undecorated and decorated.
std::set<std::string> Exported(const char* options) {
  std::set<std::string> names;
  const std::string command = std::string(BRENFOLD_NM) + " -D --defined-only " + options + " '" + BRENFOLD_LIBRARY + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t type = text.find(' ');
    if (type == std::string::npos || text.size() < type + 3) continue;
    names.insert(text.substr(type + 3));
  }
  return names;
}

TEST(LegacyExports, DatumAxisConstraintAdaptersAreDecorated) {
  const std::set<std::string> plain = Exported("-C");
  const std::set<std::string> raw = Exported("");
  ASSERT_FALSE(plain.empty());
  const char* const suffixes[] = {"get_constraint_type", "set_constraint_type", "get_geometry", "set_geometry",
                                  "get_arc_length_type", "set_arc_length_type", "get_arc_length", "set_arc_length",
                                  "get_alternate_solution", "set_alternate_solution", "dispose"};
  for (const char* suffix : suffixes) {
    const std::string name = std::string("JAX_DATUM_AXIS_CONSTRAINT_") + suffix;
    EXPECT_EQ(raw.count(name), 0u) << name << " is exported undecorated";
    bool found = false;
    for (const std::string& s : plain) found = found || s.rfind(name + "(JA_DATUM_AXIS_CONSTRAINT_s*", 0) == 0;
    EXPECT_TRUE(found) << name;
  }
  EXPECT_EQ(plain.count("JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(JA_DATUM_AXIS_CONSTRAINT_s*, char const*)"), 1u);
}

TEST(LegacyExports, TheOlderFrameExportsEntryPointsWrappersAndAdapters) {
  const std::set<std::string> plain = Exported("-C");
  const std::set<std::string> raw = Exported("");
  ASSERT_FALSE(raw.empty());
  // Decorated names start with the function's name and its parameter list.
  auto decorated = [&](const std::string& name) {
    if (raw.count(name) != 0) return false;
    for (const std::string& s : plain)
      if (s.rfind(name + "(", 0) == 0) return true;
    return false;
  };
  int entries = 0;
  for (const auto& c : legacy_automation_exports::kClasses) {
    SCOPED_TRACE(c.journal_class);
    EXPECT_EQ(raw.count(c.anchor), 1u);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(raw.count(c.entries[i]), 1u) << c.entries[i];
      EXPECT_TRUE(decorated(c.wrappers[i])) << c.wrappers[i];
      EXPECT_TRUE(decorated(c.adapters[i])) << c.adapters[i];
      ++entries;
    }
    const std::string name = std::string(c.journal_class);
    for (const std::string& s : plain)
      EXPECT_TRUE(s.find(name + "_JournalledImpl") == std::string::npos &&
                  s.find(name + "_UnjournalledImpl") == std::string::npos)
          << s;
  }
  EXPECT_EQ(entries, 11 + 25 + 27);  // DatumAxisConstraint, Features.AOCSBuilder, Features.SketchOnPathBuilder
  for (const char* anchor :
       {"XJA_DatumAxisConstraint_force_load", "XJA_AOCSBuilder_force_load", "XJA_SketchOnPathBuilder_force_load"})
    EXPECT_EQ(raw.count(anchor), 1u) << anchor;
}

TEST(LegacyExports, TheThreeOffsetsAreCFunctions) {
  const std::set<std::string> raw = Exported("");
  for (const char* name : {"OFFCRV_toolpath_2d", "OFFCRV_toolpath_3d", "OFFCRV_2d_old"})
    EXPECT_EQ(raw.count(name), 1u) << name;
}

}  // namespace
