#pragma once
// A millimetre work part with the datum feature methods registered.

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "featurebase/feature_record.h"
#include "fixtures/vector_checks.h"

namespace fixed_tests {

inline const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Rows X, Y, Z of a frame whose normal is +X.
inline const double kNormalX[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};

using fixtures::ExpectNear;

class FixedPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;

  // Records of the work part (history order).
  int RecordCount() const;
  // A record of the parameter class and type with a plane (axis) body entity,
  // included in the history, with no method calculation behind it.
  Vorn::FEATURE_RECORD* RecordWithPlane(int classId, const char* type, const double origin[3], const double matrix[9]);
  Vorn::FEATURE_RECORD* RecordWithAxis(int classId, const char* type, const double start[3], const double end[3]);
};

}  // namespace fixed_tests
