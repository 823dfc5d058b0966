// The library's automation exports against the table of all 37 automation
// classes, written out here by hand: each class's entry points by common
// part and count (numbered ones included), and its load anchor. A class
// whose methods have no description yet is listed as pending; wrappers are
// never exported, and an adapter only where it is a platform interface.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "automation/ja_export_table.h"

namespace {

struct Row {
  const char* journal_class;
  const char* prefix;  // common part after XJA_ or X<n>JA_; null: declaration only
  int count;           // entry points, numbered ones included
  int numbered;
  const char* anchor;
};

// journal class, entry point common part, count, numbered count, load anchor
const Row kTable[] = {
    {"DatumCollection", "DATUM_COLLECTION_", 4, 0, "DatumCollection"},  // 3 and XJA_DatumCollection_enumerate
    {"DatumConstraint", "DATUM_CONSTRAINT_", 11, 0, "DatumConstraint"},
    {"Features.AOCS", nullptr, 0, 0, "AOCS"},
    {"Features.DatumAxisBuilder", "DATUM_AXIS_BUILDER_", 40, 3, "DatumAxisBuilder"},
    {"Features.DatumAxisFeature", "DATUM_AXIS_", 1, 0, "DatumAxisFeature"},
    {"Features.DatumBuilder", "DATUM_BUILDER_", 13, 0, "DatumBuilder"},
    {"Features.DatumFeature", nullptr, 0, 0, "DatumFeature"},
    {"Features.DatumPlaneBuilder", "DPLANE_BUILDER_", 14, 3, "DatumPlaneBuilder"},
    {"Features.DatumPlaneFeature", "DATUM_PLANE_FEATURE_", 1, 0, "DatumPlaneFeature"},
    {"Features.EditDimensionBuilder", "EDIT_DIMENSION_BUILDER_", 4, 0, "EditDimensionBuilder"},
    {"Features.GeometricConstraintData", "GEOMETRIC_CONSTRAINT_DATA_", 18, 0, "GeometricConstraintData"},
    {"Features.GeometricConstraintDataManager", "GEOMETRIC_CONSTRAINT_DATA_MANAGER_", 11, 2,
     "GeometricConstraintDataManager"},
    {"Features.GeometricConstraintDataSetManager", "GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_", 9, 2,
     "GeometricConstraintDataSetManager"},
    {"Features.OvercrownBuilder", "OVERCROWN_BUILDER_", 35, 0, "OvercrownBuilder"},
    {"Features.ResizePlane", nullptr, 0, 0, "ResizePlane"},
    {"Features.ResizePlaneBuilder", "RESIZE_PLANE_BUILDER_", 5, 0, "ResizePlaneBuilder"},
    {"Features.WrapBuilder", "WRAP_BUILDER_", 14, 0, "WrapBuilder"},
    {"Features.WrapUnwrap", nullptr, 0, 0, "WrapUnwrap"},
    {"GenericMeasure", "GENERIC_MEASURE_", 3, 0, "GenericMeasure"},
    {"GeometricAnalysis.DupinBuilder", "DUPIN_BUILDER_", 9, 0, "DupinBuilder"},
    {"GeometricUtilities.CurveShapingBuilder", "CURVE_SHAPING_BUIDLER_", 30, 0, "CurveShapingBuilder"},
    {"Measure", nullptr, 0, 0, "Measure"},
    {"MeasureAngle", "MEASURE_ANGLE_", 3, 0, "MeasureAngle"},
    {"MeasureAngleBuilder", "MEASURE_ANGLE_BUILDER_", 24, 0, "MeasureAngleBuilder"},
    {"MeasureBodies", "MEASURE_BODIES_", 11, 0, "MeasureBodies"},
    {"MeasureBodyBuilder", "MEASURE_BODY_BUILDER_", 1, 0, "MeasureBodyBuilder"},
    {"MeasureBuilder", "MEASURE_BUILDER_", 6, 0, "MeasureBuilder"},
    {"MeasureDistance", "MEASURE_DISTANCE_", 3, 0, "MeasureDistance"},
    {"MeasureDistanceBuilder", "MEASURE_DISTANCE_BUILDER_", 12, 0, "MeasureDistanceBuilder"},
    {"MeasureFaceBuilder", "MEASURE_FACE_BUILDER_", 1, 0, "MeasureFaceBuilder"},
    {"MeasureFaces", "MEASURE_FACES_", 6, 0, "MeasureFaces"},
    {"MeasureLength", "MEASURE_LENGTH_", 3, 0, "MeasureLength"},
    {"MeasureManager", "MEASURE_MANAGER_", 48, 35, "MeasureManager"},
    {"SingleMeasure", "SINGLE_MEASURE_", 1, 0, "SingleMeasure"},
    {"SketchAlongPathBuilder", "SKETCH_ALONG_PATH_BUILDER_", 17, 0, "SketchAlongPathBuilder"},
    {"SketchInPlaceBuilder", "SKETCH_IN_PLACE_BUILDER_", 19, 0, "SketchInPlaceBuilder"},
    {"SketchIntersectionPointBuilder", "SKETCH_INTERSECTION_POINT_BUILDER_", 3, 0, "SketchIntersectionPointBuilder"},
};

// Classes whose description has not landed yet; each share that describes
// a class takes it off, and the last one empties the list.
const std::set<std::string> kPending = {};

std::set<std::string> Exported() {
  std::set<std::string> names;
  const std::string command = std::string(BRENFOLD_NM) + " -DC --defined-only '" + BRENFOLD_LIBRARY + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t first = text.find(' ');
    const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second != std::string::npos) names.insert(text.substr(second + 1));
  }
  return names;
}

const automation_exports::ExportedClass* Described(const char* journal_class) {
  for (const auto& c : automation_exports::kClasses)
    if (std::string(c.journal_class) == journal_class) return &c;
  return nullptr;
}

TEST(AutomationExports, TheTableOfTheAutomationClasses) {
  int total = 0, with_methods = 0;
  for (const Row& r : kTable) {
    total += r.count;
    with_methods += r.prefix != nullptr;
  }
  EXPECT_EQ(sizeof kTable / sizeof kTable[0], 37u);
  EXPECT_EQ(with_methods, 32);
  EXPECT_EQ(total, 380);
}

TEST(AutomationExports, EveryDescribedClassExportsItsEntryPointsAndAnchor) {
  const std::set<std::string> exported = Exported();
  ASSERT_FALSE(exported.empty());
  std::set<std::string> pending;
  for (const Row& r : kTable) {
    const auto* described = Described(r.journal_class);
    if (described == nullptr) {
      pending.insert(r.journal_class);
      continue;
    }
    SCOPED_TRACE(r.journal_class);
    EXPECT_EQ(exported.count(std::string("XJA_") + r.anchor + "_force_load"), 1u);
    EXPECT_STREQ(described->anchor, (std::string("XJA_") + r.anchor + "_force_load").c_str());
    if (r.prefix == nullptr) {  // declared only: no entry points
      EXPECT_EQ(described->count, 0);
      continue;
    }
    const std::regex entry(std::string("^X([0-9]*)JA_") + r.prefix + "[A-Za-z0-9_]+$");
    int count = 0, numbered = 0;
    for (const std::string& name : exported) {
      std::smatch m;
      // Longer prefixes of other classes share the start of this one.
      if (!std::regex_match(name, m, entry) || name.find("_force_load") != std::string::npos) continue;
      bool other = false;
      for (const Row& o : kTable)
        if (o.prefix != nullptr && std::string(o.prefix).size() > std::string(r.prefix).size() &&
            std::string(o.prefix).rfind(r.prefix, 0) == 0 && name.find(o.prefix) != std::string::npos)
          other = true;
      if (other) continue;
      ++count;
      numbered += !m[1].str().empty();
    }
    // A collection's enumerate step is exported beside its journaled methods.
    const int enumerate = static_cast<int>(exported.count(std::string("XJA_") + r.anchor + "_enumerate"));
    EXPECT_EQ(count + enumerate, r.count);
    EXPECT_EQ(numbered, r.numbered);
    EXPECT_EQ(described->count + enumerate, r.count);
    for (int i = 0; i < described->count; ++i) EXPECT_EQ(exported.count(described->entries[i]), 1u) << described->entries[i];
  }
  // The classes still to be described are exactly the pending ones.
  EXPECT_EQ(pending, kPending);
  for (const auto& c : automation_exports::kClasses) {
    bool listed = false;
    for (const Row& r : kTable) listed = listed || std::string(r.journal_class) == c.journal_class;
    EXPECT_TRUE(listed) << c.journal_class << " is no automation class of the table";
  }
}

TEST(AutomationExports, NoWrapperAndOnlyAPlatformAdapterIsExported) {
  const std::set<std::string> exported = Exported();
  for (const std::string& name : exported) {
    EXPECT_NE(name.rfind("JA_", 0), 0u) << name;
    // The axis builder's path evaluation is a platform interface of
    // include/datums/datum_builders.h, which the datum library calls; the
    // measurement adapters are the measure family's own exports.
    if (name.rfind("JAX_", 0) == 0) {
      const bool measure = name.rfind("JAX_MEASURE_", 0) == 0 || name.rfind("JAX_GENERIC_MEASURE_", 0) == 0 ||
                           name.rfind("JAX_SINGLE_MEASURE_", 0) == 0;
      EXPECT_TRUE(measure || name == "JAX_DATUM_AXIS_BUILDER_evaluate_path") << name;
    }
  }
}

}  // namespace
