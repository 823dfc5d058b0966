#pragma once
// Shared pieces of the projected-curve tests: point and vector checks and
// curve entities of the work part logged for deletion at tear-down.

#include <gtest/gtest.h>

#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "foundry/types.h"

namespace cproj_test {

inline void ExpectPoint(const Vorn::Math::Point3& p, double x, double y, double z, double tol = 1e-7) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

inline void ExpectVector(const Vorn::Math::Vector3& v, double x, double y, double z, double tol = 1e-7) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A line of the part, deleted at tear-down.
inline tag_t LoggedLine(tag_t part, Vorn::Math::Point3 a, Vorn::Math::Point3 b) {
  const tag_t t = fixtures::line_entity(part, &a.x, &b.x);
  UPDATE_log_entity_to_delete(t);
  return t;
}

// An arc of the radius about the centre (in z = centre.z) between the angles
// in radians, deleted at tear-down.
inline tag_t LoggedArc(tag_t part, Vorn::Math::Point3 centre, double radius, double a0, double a1) {
  const tag_t t = fixtures::arc_entity(part, &centre.x, radius, a0, a1);
  UPDATE_log_entity_to_delete(t);
  return t;
}

}  // namespace cproj_test
