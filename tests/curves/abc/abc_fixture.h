#pragma once
// A millimetre work part with the solver of smart lines and arcs installed,
// a recipe builder over it and point and plane helpers.

#include <gtest/gtest.h>

#include "curves/abc/abc_curves.h"
#include "datum_fixtures.h"

namespace abc_tests {

// Owns a recipe made the way dialogs make one.
struct RecipeHolder {
  CURVE_ABC_create_data_s* recipe = nullptr;
  RecipeHolder(unsigned curve_kind, unsigned arc_kind, tag_t support_plane);
  ~RecipeHolder();
  RecipeHolder(const RecipeHolder&) = delete;
  RecipeHolder& operator=(const RecipeHolder&) = delete;
  CURVE_ABC_create_data_s* operator->() const { return recipe; }
  CURVE_ABC_constraint_s* Add(int kind, tag_t object, int slot, double value = 0.0);
  CURVE_ABC_constraint_s* AddLocation(int slot, double x, double y, double z);
};

class AbcPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
  void TearDown() override;

  tag_t Point(double x, double y, double z);
  // A fixed datum plane through origin with the frame rows (X, Y, Z).
  tag_t Plane(const double origin[3], const double frame[9]);
  tag_t XyPlane();

  tag_t xy = 0;
};

void ExpectNear(const double* actual, const double* expected, int n, double tol = 1e-9);

}  // namespace abc_tests
