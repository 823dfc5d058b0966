#pragma once
// A millimetre part for projected curve feature tests: lines, planes, the
// settings of a vector projection, features made and deleted at tear-down,
// and the outputs and parameters of a feature.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "vorn/CPROJ_feature_parms.h"

namespace cproj_test {

inline std::vector<tag_t> FeatureOutputs(Vorn::FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(record, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

inline Vorn::CPROJ_feature_parms* FeatureParms(Vorn::FEATURE_RECORD* record) {
  return static_cast<Vorn::CPROJ_feature_parms*>(FREC_ask_parms(record));
}

// The origins the feature's label table records, one per labelled output.
inline std::vector<CPROJ_origination_s> FeatureOrigins(Vorn::FEATURE_RECORD* record) {
  std::vector<CPROJ_origination_s> origins;
  CPROJ_get_origination_data(record, origins);
  return origins;
}

// The parents CPROJ_ask_proj_curve_parents gives an output: {face, input}.
inline std::pair<tag_t, tag_t> FeatureParentsOf(Vorn::FEATURE_RECORD* record, tag_t curve) {
  tag_t face = 0, input = 0, third = 0;
  CPROJ_ask_proj_curve_parents(record, curve, &face, &input, &third);
  return {face, input};
}

// Projected curve features in the part.
inline int FeatureCount(tag_t part) {
  int n = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)))) {
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (p && OM_is_subclass(p->GetClassId(), Vorn::CPROJ_feature_parms::ThisClassId)) ++n;
  }
  return n;
}

// Writes the part to a temporary file named after stem and runs the test in
// a second process with the file's path in the environment variable; the
// file is removed afterwards. Answers the process's status.
inline int ReadBackInSecondProcess(tag_t part, const std::string& stem, const char* test, const char* variable) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()) + ".prt");
  EXPECT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process(test, variable, path.string());
  std::filesystem::remove(path);
  return status;
}

class FeatureFixture : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CPROJ_init_method();
  }
  void TearDown() override {
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // The line from (0, y, 10) to (50, y, 10).
  tag_t LineAt(double y) { return Line(0, y, 10, 50, y, 10); }
  // The plane z = height.
  tag_t PlaneZ(double height) {
    const double origin[3] = {0, 0, height}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t plane = 0;
    EXPECT_EQ(ES_create_plane(part, origin, matrix, &plane), 0);
    return plane;
  }
  static CPROJ_data_s Along(double x, double y, double z) {
    CPROJ_data_s data;
    CPROJ_init_data(&data);
    data.projection_type = CPROJ_along_vector;
    data.proj_vec[0] = x;
    data.proj_vec[1] = y;
    data.proj_vec[2] = z;
    return data;
  }
  // A feature deleted at tear-down; null (and a failure) when refused.
  Vorn::FEATURE_RECORD* Create(std::vector<tag_t> curves, std::vector<tag_t> targets, CPROJ_data_s data) {
    double tolerance = 0.01;
    Vorn::FEATURE_RECORD* made = nullptr;
    int code = -1;
    CPROJ_create_feature(static_cast<int>(curves.size()), curves.data(), 0, static_cast<int>(targets.size()),
                         targets.data(), 0, 0, &tolerance, &data, &made, &code);
    EXPECT_EQ(code, 0);
    if (code == 0 && made) Keep(made);
    return code == 0 ? made : nullptr;
  }
  void Keep(Vorn::FEATURE_RECORD* record) { m_features.push_back(record->GetTag()); }

 private:
  std::vector<tag_t> m_features;
};

}  // namespace cproj_test
