#pragma once
// A millimetre part for projected curve feature tests: lines, planes, the
// settings of a vector projection, features made and deleted at tear-down,
// and the outputs and parameters of a feature.

#include <gtest/gtest.h>

#include <vector>

#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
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
