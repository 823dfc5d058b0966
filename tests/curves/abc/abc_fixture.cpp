/*
 * Builds recipes for curve solves and prepares the part that the line and arc tests run in. A
 * recipe is allocated and zeroed, then goes through both init calls before its kinds and support
 * plane are set, so these settings are not overwritten. Constraints are added to it afterwards,
 * and the destructor cleans it up. SetUp installs the solver and keeps an XY datum plane in xy for
 * use as a support plane.
 */
#include "abc/abc_fixture.h"

#include <cstring>

#include "document/es.h"
#include "foundry/memory.h"
#include "shapes/curve_abc.h"
#include "shapes/dplane.h"

namespace abc_tests {

RecipeHolder::RecipeHolder(unsigned curve_kind, unsigned arc_kind, tag_t support_plane) {
  recipe = static_cast<CURVE_ABC_create_data_s*>(SM_alloc(sizeof(CURVE_ABC_create_data_s)));
  std::memset(recipe, 0, sizeof *recipe);
  ABC_init_recipe_data(recipe);
  ABC_common_init_recipe_data(recipe);
  recipe->curve_kind = curve_kind;
  recipe->arc_kind = arc_kind;
  recipe->support_plane = support_plane;
}

RecipeHolder::~RecipeHolder() { ABC_clean_recipe_data(recipe); }

CURVE_ABC_constraint_s* RecipeHolder::Add(int kind, tag_t object, int slot, double value) {
  CURVE_ABC_constraint_s* c = ABC_add_constraint(recipe, kind, object, slot);
  c->value = value;
  // The value is kept as a number and as text, and both are set here so that they agree.
  ABC_convert_real_2_string(value, c->value_text);
  return c;
}

CURVE_ABC_constraint_s* RecipeHolder::AddLocation(int slot, double x, double y, double z) {
  CURVE_ABC_constraint_s* c = Add(ABC_CONSTR_POINT, 0, slot);
  c->location[0] = x, c->location[1] = y, c->location[2] = z;
  return c;
}

void AbcPart::SetUp() {
  ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
  CURVE_ABC_set_solver(ABC_get_solved_geom);
  xy = XyPlane();
}

void AbcPart::TearDown() {
  // Runs what the test left pending while the part's fixture is still set up.
  UPDATE_do_update();
  MillimetrePart::TearDown();
}

tag_t AbcPart::Point(double x, double y, double z) {
  const double p[3] = {x, y, z};
  tag_t t = 0;
  EXPECT_EQ(ES_create_point(p, &t), 0);
  return t;
}

tag_t AbcPart::Plane(const double origin[3], const double frame[9]) {
  tag_t t = DPLANE_create_doubles(part, 1, origin, frame);
  EXPECT_NE(t, 0u);
  return t;
}

tag_t AbcPart::XyPlane() {
  const double o[3] = {0, 0, 0};
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return Plane(o, m);
}

}  // namespace abc_tests
