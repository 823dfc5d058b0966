#pragma once
// A millimetre work part with datum references and transforms whose
// parameter objects the test fills in.

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "vorn/TRANSFORM.h"

namespace transform_tests {

class TransformPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Included datum records of the parameter class with a plane (axis) entity.
  Vorn::FEATURE_RECORD* Plane(int classId, const char* type, const double origin[3], const double frame[9]);
  Vorn::FEATURE_RECORD* Axis(int classId, const char* type, const double start[3], const double end[3]);
  // References to new datum planes and axes.
  Vorn::FACE_REFERENCE* PlaneRef(const double origin[3], const double frame[9]);
  Vorn::EDGE_REFERENCE* AxisRef(const double start[3], const double end[3]);
  // A transform owning a new parameter object of the class (none for 0).
  Vorn::TRANSFORM* Transform(int parmsClassId);
};

// Attribute of the object's class by name; the test fails when there is none.
Vorn::OM::AttributeId Att(const OM_object_t* object, const char* name);

// Class identifier of a registered class; the test fails when there is none.
int ClassId(const char* name);

// Datum placements of the tests: the origin, the identity frame and a point
// above the origin.
inline constexpr double kOrigin[3] = {0, 0, 0};
inline constexpr double kFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr double kUp[3] = {0, 0, 10};

}  // namespace transform_tests
