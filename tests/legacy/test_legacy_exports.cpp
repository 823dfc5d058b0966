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
      if (c.plain[i])
        EXPECT_EQ(raw.count(c.adapters[i]), 1u) << c.adapters[i];
      else
        EXPECT_TRUE(decorated(c.adapters[i])) << c.adapters[i];
      ++entries;
    }
    const std::string name = std::string(c.journal_class);
    for (const std::string& s : plain)
      EXPECT_TRUE(s.find(name + "_JournalledImpl") == std::string::npos &&
                  s.find(name + "_UnjournalledImpl") == std::string::npos)
          << s;
  }
  // Every plain XJA_ name the library exports is an entry point or an anchor
  // of the table, or the datum collection's enumeration, written by hand.
  int exported = 0;
  for (const std::string& s : raw)
    if (s.find("JA_") != std::string::npos && s[0] == 'X' && s.find("_force_load") == std::string::npos &&
        s != "XJA_DatumCollection_enumerate")
      ++exported;
  EXPECT_EQ(exported, entries);
  for (const char* anchor :
       {"XJA_DatumAxisConstraint_force_load", "XJA_AOCSBuilder_force_load", "XJA_SketchOnPathBuilder_force_load"})
    EXPECT_EQ(raw.count(anchor), 1u) << anchor;
}

// The classes of the older build: its own three, the older constraint data
// class of 16 operations, and none of the classes it has not.
TEST(LegacyExports, TheOlderBuildHasItsOwnClassList) {
  std::set<std::string> classes;
  int own = 0;
  for (const auto& c : legacy_automation_exports::kClasses) {
    classes.insert(c.journal_class);
    const std::string name = c.journal_class;
    const int expected = name == "DatumAxisConstraint"            ? 11
                         : name == "Features.AOCSBuilder"         ? 25
                         : name == "Features.SketchOnPathBuilder" ? 27
                                                                  : -1;
    if (expected > 0) {
      EXPECT_EQ(c.count, expected) << name;
      ++own;
    }
    if (name == "Features.GeometricConstraintData") {
      EXPECT_EQ(c.count, 16);
    }
  }
  EXPECT_EQ(own, 3);
  for (const char* kept : {"Features.DatumPlaneBuilder", "Features.DatumAxisBuilder", "DatumCollection",
                           "DatumConstraint", "Features.GeometricConstraintData",
                           "Features.GeometricConstraintDataManager", "Features.GeometricConstraintDataSetManager",
                           "Features.OvercrownBuilder", "MeasureManager", "SketchInPlaceBuilder"})
    EXPECT_EQ(classes.count(kept), 1u) << kept;
  for (const char* left : {"Features.WrapBuilder", "Features.ResizePlaneBuilder", "Features.EditDimensionBuilder",
                           "GeometricAnalysis.DupinBuilder", "GeometricUtilities.CurveShapingBuilder"})
    EXPECT_EQ(classes.count(left), 0u) << left;
  const std::set<std::string> raw = Exported("");
  const std::set<std::string> plain = Exported("-C");
  for (const std::string& s : raw)
    for (const char* prefix : {"XJA_WRAP_BUILDER_", "XJA_RESIZE_PLANE_BUILDER_", "XJA_EDIT_DIMENSION_BUILDER_",
                               "XJA_DUPIN_BUILDER_", "XJA_CURVE_SHAPING_BUIDLER_"})
      EXPECT_NE(s.rfind(prefix, 0), 0u) << s;
  EXPECT_EQ(raw.count("XJA_GEOMETRIC_CONSTRAINT_DATA_get_can_infer_constraint_from_attachment_parent"), 0u);
  for (const std::string& s : plain) EXPECT_EQ(s.find("PropertyOwner"), std::string::npos) << s;
  // The creation helpers without a part, exported decorated.
  EXPECT_EQ(plain.count("JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(Vorn::ModlUtilsJA::GeometricConstraintData**)"), 1u);
  EXPECT_EQ(plain.count(
                "JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(Vorn::ModlUtilsJA::GeometricConstraintDataManager**)"),
            1u);
}

TEST(LegacyExports, TheThreeOffsetsAreCFunctions) {
  const std::set<std::string> raw = Exported("");
  for (const char* name : {"OFFCRV_toolpath_2d", "OFFCRV_toolpath_3d", "OFFCRV_2d_old"})
    EXPECT_EQ(raw.count(name), 1u) << name;
}

}  // namespace
