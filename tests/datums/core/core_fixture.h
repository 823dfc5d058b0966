#pragma once
// A millimetre work part with fixed and relative datum features whose
// parents the test chooses.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "featurebase/feature_record.h"

namespace datum_tests {

// Parents answered for the datum classes, and a record whose parents query
// raises instead.
extern std::map<Vorn::FEATURE_RECORD*, std::vector<OM_object_t*>> g_parents;
extern std::map<Vorn::FEATURE_RECORD*, int> g_parent_queries;
extern Vorn::FEATURE_RECORD* g_raise_for;

class DatumPart : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Included record of the class and type string with a plane (axis) body entity.
  Vorn::FEATURE_RECORD* Plane(int classId, const char* type, const double origin[3], const double matrix[9]);
  Vorn::FEATURE_RECORD* Axis(int classId, const char* type, const double start[3], const double end[3]);
  // Fixed datums with their parameters filled in as the entity.
  Vorn::FEATURE_RECORD* FixedPlane(const double origin[3], const double matrix[9]);
  Vorn::FEATURE_RECORD* FixedAxis(const double start[3], const double end[3]);
  // A body feature whose top target is the given kernel body.
  Vorn::FEATURE_RECORD* BodyFeature(int body);

  tag_t part = 0;
};

// The origin, where the tests place their datums.
inline constexpr double kOrigin[3] = {0, 0, 0};

}  // namespace datum_tests
