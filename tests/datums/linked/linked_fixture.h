#pragma once
// Linked datum planes and axes in a millimetre part: a source datum, a copy
// that follows it, and the parameter objects and records around the copy.

#include <gtest/gtest.h>

#include "fixtures/vector_checks.h"
#include "foundry/types.h"
#include "teardown_check.h"

namespace Vorn {
class DATUM_extract_parms;
class FEATURE_RECORD;
}

namespace linkedtest {

// Placement of the source datums of the tests, the z direction, and the
// ends of an axis along it.
inline constexpr double kOrigin[3] = {10, 20, 30};
inline constexpr double kZ[3] = {0, 0, 1};
inline constexpr double kStart[3] = {0, 0, 0}, kEnd[3] = {0, 0, 10};

// Each test works in a millimetre work part of its own, inside an undo mark
// that is rolled back after the tear-down check; the part closes after that.
class LinkedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plane through origin with the given unit normal, its frame built from it.
  static tag_t Plane(const double origin[3], const double normal[3]);
  static tag_t Axis(const double start[3], const double end[3]);
  // Transform that moves by offset without turning.
  static tag_t Translation(const double offset[3]);
  // Copy of source (plane or axis) moved by xform (0: not moved).
  static tag_t LinkedCopy(tag_t source, tag_t xform = NULL_TAG);
  // New parameter object of the class, not owned, naming datum.
  static Vorn::DATUM_extract_parms* Parms(int classId, tag_t datum);
  static void Delete(Vorn::DATUM_extract_parms* parms);
  static unsigned State(const Vorn::DATUM_extract_parms* parms);

 private:
  fixtures::TearDownCheck m_check;
  int m_mark = 0;
};

// Linked datum features, with their feature methods registered.
class LinkedFeatureTest : public LinkedTest {
 protected:
  static void SetUpTestSuite();
  static Vorn::DATUM_extract_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
  // A constraint datum plane feature in the history whose body is entity.
  static Vorn::FEATURE_RECORD* ConstraintPlane(tag_t entity);
};

}  // namespace linkedtest
