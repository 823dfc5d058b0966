// Support planes: the plane-constraint list, planes made from it, and the
// inference from curve constraints.

#include <cmath>
#include <vector>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "shapes/curve_entities.h"
#include "presets/presets.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_extract.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "shapes/scalar.h"

namespace abc_tests {
namespace {

// Checks how a support plane is chosen for a curve recipe: which objects land in the
// plane-constraint list, which plane is built from them, and when none is made. Most tests fill a
// RecipeHolder with constraints, run ABC_infer_plane and read the results from the recipe, while
// others call a single inference rule or plane builder directly. The curve constraints and the
// plane-constraint list are separate lists on the recipe, and the helpers below read one or the
// other. Several tests go on to solve the curve or to replace the plane, since both depend on the
// state the inference left behind.
class SupportPlane : public AbcPart {
 protected:
  // Some tests change the preview colour preset, which is not part of the recipe. Resetting it
  // here keeps the change from reaching the tests that follow.
  void TearDown() override {
    PRESETS_reset();
    AbcPart::TearDown();
  }
};

int Entries(const CURVE_ABC_create_data_s* r) { return LL_PTR_count(r->plane_data->constraints); }

// The objects of the plane-constraint list, in order.
std::vector<tag_t> EntryObjects(const CURVE_ABC_create_data_s* r) {
  std::vector<tag_t> out;
  // A recipe without a list gives an empty vector, the same as an empty list.
  for (LL_ptr_element_t* e = r->plane_data->constraints ? r->plane_data->constraints->head : nullptr; e; e = e->next)
    out.push_back(static_cast<const CURVE_ABC_constraint_s*>(e->value)->object);
  return out;
}

// Looks at the curve constraints, not at the plane-constraint list. The first constraint with the
// slot decides, and a slot without a constraint also gives false.
bool Projected(const CURVE_ABC_create_data_s* r, int slot) {
  for (LL_ptr_element_t* e = r->constraints->head; e; e = e->next) {
    const auto* c = static_cast<const CURVE_ABC_constraint_s*>(e->value);
    if (c->slot == slot) return c->project;
  }
  return false;
}

// Points of the part marked kept out of the journal and alive only for dialogs.
int UiOnlyPoints(tag_t part) {
  int n = 0;
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_point); t; t = RM_next_entity_of_type(part, RM_type_point, t)) {
    const auto* e = static_cast<const Vorn::RM_entity*>(TAG_ask_pointer_of_tag(t));
    // A point counts when both options are present and both are switched on; having the option
    // alone is not enough.
    if (e->HasNoJournalOption() && e->IsNoJournal() && e->HasOnlyUIAliveOption() && e->IsOnlyUIAlive()) ++n;
  }
  return n;
}

TEST_F(SupportPlane, OffsetPointsForCondemnedCopiesAreMarkedForDialogsOnly) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  ASSERT_NE(line, 0u);
  for (const bool condemned : {false, true}) {
    // The part may already hold marked points, from the fixture or the previous pass, so the test
    // compares the count before and after.
    const int before = UiOnlyPoints(part);
    RecipeHolder r(1, 0, 0);
    r->condemned_copies = condemned;
    // A straight line fixes no plane by itself, so the inference has to add a point beside it.
    // That extra point is the one whose marks are counted.
    r.Add(ABC_CONSTR_TANGENT, line, 0);
    ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
    ASSERT_NE(r->support_plane, 0u);
    EXPECT_EQ(UiOnlyPoints(part) - before, condemned ? 1 : 0) << "condemned copies " << condemned;
  }
  // A temporary point for a dialog carries both marks.
  tag_t temp = 0;
  const double at[3] = {1, 2, 3};
  const int before = UiOnlyPoints(part);
  ABC_ES_create_point_in_part_condemn(part, at, &temp, true);
  ASSERT_NE(temp, 0u);
  EXPECT_TRUE(RM_ask_condemned_state(temp));
  EXPECT_EQ(UiOnlyPoints(part) - before, 1);
  // The test made this temporary point itself, so it also hands it over for deletion.
  UPDATE_log_entity_to_delete(temp);
}

TEST_F(SupportPlane, ThreePointsMakeAPlaneAndAnotherReplacesIt) {
  RecipeHolder r(1, 0, 0);
  r.Add(ABC_CONSTR_POINT, Point(0, 0, 1), 0);
  r.Add(ABC_CONSTR_POINT, Point(1, 0, 1), 1);
  r.Add(ABC_CONSTR_POINT, Point(0, 1, 1), 2);
  // Set before the inference, because the plane is expected to take its colour from the preset
  // when it is made.
  cdUIsetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, 42);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  const tag_t first = r->plane_object;
  ASSERT_NE(first, 0u);
  EXPECT_EQ(r->support_plane, first);
  EXPECT_EQ(Entries(r.recipe), 3);
  // The last element is the z part of the plane's normal. The three points lie at z = 1, so the
  // normal is along Z, but its sense is not fixed, hence the absolute value.
  EXPECT_NEAR(std::fabs(r->plane_frame[8]), 1.0, 1e-12);
  EXPECT_NEAR(r->plane_values[2], 1.0, 1e-12);
  int colour = 0;
  ES_ask_entity_color(first, &colour);
  EXPECT_EQ(colour, 42);
  // A second plane hides the first and keeps it once for the clean-up.
  ABC_SUPPORT_PLANE_create_plane(r.recipe);
  ABC_SUPPORT_PLANE_create_plane(r.recipe);
  // Three planes have now been made and two of them replaced. A set size of 2 shows that the
  // second replacement did not add the first plane again.
  EXPECT_NE(r->plane_object, first);
  EXPECT_EQ(SO_ask_visibility_option(first), 0);
  EXPECT_TRUE(OM_is_member_of_set(r->temporary_objects, first));
  EXPECT_EQ(OM_sizeof_set(r->temporary_objects), 2);
  // And the arc solves on it.
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // The points form a right triangle with legs of 1, so the circle's diameter is the hypotenuse
  // sqrt(2) and its radius sqrt(2) / 2 = sqrt(0.5).
  EXPECT_NEAR(r->geometry[5], std::sqrt(0.5), 1e-9);
}

TEST_F(SupportPlane, ThreeCollinearPointsGiveNoPlane) {
  RecipeHolder r(1, 0, 0);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 1, 1, 0);
  r.AddLocation(2, 2, 2, 0);
  // Finding no plane is not an error: the call returns 0, so a caller has to look at the plane
  // object to know whether there is one. The points (0, 0), (1, 1) and (2, 2) share the diagonal.
  EXPECT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  EXPECT_EQ(r->plane_object, 0u);
}

TEST_F(SupportPlane, AFreePointGivesThePlaneNormalToTheViewAxis) {
  RecipeHolder r(0, 0, 0);
  r.AddLocation(0, 3, 4, 5);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  ASSERT_NE(r->plane_object, 0u);
  EXPECT_TRUE(r->plane_data->is_default);
  // The single location is the one entry, and the view axis supplies the normal that a point can't
  // give.
  EXPECT_EQ(r->plane_data->count, 1u);
  double m[9];
  DPLANE_ask_matrix(r->plane_object, m);
  EXPECT_NEAR(std::fabs(m[8]), 1.0, 1e-12);
  // The plane passes through the location (3, 4, 5), so its origin has z = 5.
  EXPECT_NEAR(r->plane_values[2], 5.0, 1e-12);
}

TEST_F(SupportPlane, TwoPointsGiveAPlaneThroughThem) {
  RecipeHolder r(0, 0, 0);
  r.Add(ABC_CONSTR_POINT, Point(0, 0, 0), 0);
  // The ends differ in z, 0 against 10, so a plane normal to Z could not hold both. Solving then
  // has to return the two points unchanged.
  r.Add(ABC_CONSTR_POINT, Point(10, 0, 10), 1);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  ASSERT_NE(r->support_plane, 0u);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {0, 0, 0, 10, 0, 10};
  ExpectNear(r->geometry, expected, 6);
}

TEST_F(SupportPlane, APointOnALineGivesThePlaneThroughThatLine) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  ASSERT_NE(line, 0u);
  auto onLine = [&](double u) {
    return POINT_create_on_curve(part, 1, line, SCALAR_create_double(part, 1, u, 0));
  };
  // On the segment of length 10 the parameters give (3, 0, 0) and (7, 0, 0); the free point (5, 3,
  // 2) is clear of the line, so line and point fix a plane.
  const tag_t a = onLine(0.3), b = onLine(0.7), free = Point(5, 3, 2);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  {
    // First on the line, second off it: the line and the second point.
    RecipeHolder r(0, 0, 0);
    r.Add(ABC_CONSTR_POINT, a, 0);
    r.Add(ABC_CONSTR_POINT, free, 1);
    ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
    // The line takes the place of the point that lies on it, and the order of the slots is kept.
    EXPECT_EQ(EntryObjects(r.recipe), (std::vector<tag_t>{line, free}));
    EXPECT_FALSE(Projected(r.recipe, 1));
  }
  {
    // Second on the line: the first point and the line.
    RecipeHolder r(0, 0, 0);
    r.Add(ABC_CONSTR_POINT, free, 0);
    r.Add(ABC_CONSTR_POINT, b, 1);
    ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
    EXPECT_EQ(EntryObjects(r.recipe), (std::vector<tag_t>{free, line}));
  }
  {
    // Both on it: the line and a point beside it, never the line alone.
    RecipeHolder r(0, 0, 0);
    r.Add(ABC_CONSTR_POINT, a, 0);
    r.Add(ABC_CONSTR_POINT, b, 1);
    ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
    const std::vector<tag_t> objects = EntryObjects(r.recipe);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], line);
    // The second curve point lies on the line too and would add nothing to it, so a different
    // object must fill the second entry.
    EXPECT_NE(objects[1], b);
    // In this case the second point's constraint is marked for projection, unlike in the first
    // case, where the free point was itself used for the plane.
    EXPECT_TRUE(Projected(r.recipe, 1));
    EXPECT_NE(r->plane_object, 0u);
  }
}

TEST_F(SupportPlane, ANormalToADatumAxisRecordsTheLineAlongTheAxis) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 10, 0};
  const tag_t axis = DAXIS_create_doubles(part, 1, s, e);
  ASSERT_NE(axis, 0u);
  RecipeHolder r(0, 0, 0);
  r.Add(ABC_CONSTR_NORMAL, axis, 0);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  const std::vector<tag_t> objects = EntryObjects(r.recipe);
  ASSERT_EQ(objects.size(), 2u);
  // The dynamic cast yields null for another kind of definition, so the assertion below checks the
  // line's type as well as its presence.
  auto* along = dynamic_cast<Vorn::WireFrame::LineDatumAxisParms*>(SO_ask_parms(objects[0]));
  ASSERT_NE(along, nullptr);
  // The line refers to the axis by tag, so the link to the axis is kept and not just a copy of its
  // ends.
  EXPECT_EQ(along->daxis, axis);
}

TEST_F(SupportPlane, ARuleThatRecordsNothingLeavesTheList) {
  RecipeHolder r(1, 0, 0);
  r.Add(ABC_CONSTR_POINT, Point(0, 0, 1), 0);
  r.Add(ABC_CONSTR_POINT, Point(1, 0, 1), 1);
  r.Add(ABC_CONSTR_POINT, Point(0, 1, 1), 2);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  const std::vector<tag_t> before = EntryObjects(r.recipe);
  ASSERT_EQ(before.size(), 3u);
  // A point on a straight tangent object, then a tangent to a curve that is
  // neither straight nor planar: success, and the list stays.
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  // Measured from the first point, the others are at (3, 1, 2), (6, 0, -1) and (9, 2, 3). Their
  // determinant is 3, not 0, so the four points share no plane.
  std::vector<tag_t> pts = {Point(0, 5, 0), Point(3, 6, 2), Point(6, 5, -1), Point(9, 7, 3)};
  const tag_t spatial = BCURVE_create_general(part, 1, 4, pts.data(), nullptr, nullptr, false);
  ASSERT_NE(spatial, 0u);
  // These constraints live on the stack and are passed straight to the rule; they are never added
  // to the recipe.
  CURVE_ABC_constraint_s p{}, t1{}, t2{};
  ABC_init_constraint(&p);
  ABC_init_constraint(&t1);
  ABC_init_constraint(&t2);
  p.type = ABC_CONSTR_POINT;
  // At x = 4 the point is on the segment, which runs along the x axis from 0 to 10, so point and
  // line together give no plane.
  p.location[0] = 4;
  t1.type = t2.type = ABC_CONSTR_TANGENT;
  t1.object = line;
  t2.object = spatial;
  t1.slot = 1;
  t2.slot = 2;
  CURVE_ABC_constraint_s* three[3] = {&p, &t1, &t2};
  // True does not mean that something was recorded. The earlier three entries have to survive, so
  // the rule must not clear the list before it knows it has replacements.
  EXPECT_TRUE(ABC_SUPPORT_PLANE_infer_with_three_constr(r.recipe, three));
  EXPECT_EQ(EntryObjects(r.recipe), before);
}

TEST_F(SupportPlane, EntriesAtAUsedPositionReplaceIt) {
  RecipeHolder r(0, 0, 0);
  const tag_t a = Point(0, 0, 0), b = Point(1, 0, 0), c = Point(0, 1, 0);
  // The temporary array lives until the call has finished, so the pointer to its data is good for
  // the call but must not be kept.
  ASSERT_TRUE(ABC_SUPPORT_PLANE_infer_with_point_direction(r.recipe, a, std::array<double, 3>{0, 0, 1}.data()));
  EXPECT_EQ(Entries(r.recipe), 2);
  CURVE_ABC_constraint_s* k[3] = {nullptr, nullptr, nullptr};
  RecipeHolder q(1, 0, 0);
  k[0] = q.Add(ABC_CONSTR_POINT, a, 0);
  k[1] = q.Add(ABC_CONSTR_POINT, b, 1);
  k[2] = q.Add(ABC_CONSTR_POINT, c, 2);
  ASSERT_TRUE(ABC_SUPPORT_PLANE_infer_with_three_constr(q.recipe, k));
  EXPECT_EQ(Entries(q.recipe), 3);
  // The pointer from Add still refers to the recipe's constraint. Moving the third point from (0,
  // 1, 0) to (0, 0, 1) swings the plane from z = 0 to y = 0, and the second run must leave three
  // entries, not six.
  k[2]->object = Point(0, 0, 1);
  ASSERT_TRUE(ABC_SUPPORT_PLANE_infer_with_three_constr(q.recipe, k));
  EXPECT_EQ(Entries(q.recipe), 3);
}

// Works on plain numbers, so it needs no part and no fixture.
TEST(SupportPlaneFrames, DirectionsAlongTheAxes) {
  struct Case {
    double v[3];
    double rows[9];
  };
  // The rows are the frame's X, Y and Z axes and form a right-handed set. For the x direction the
  // Y row is (-1, 0, 0), opposite to the input, so the sense of Y is not always that of the
  // direction.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    double frame[9];
    ABC_SUPPORT_PLANE_ask_direction_frame(c.v, 0.01, frame);
    ExpectNear(frame, c.rows, 9);
  }
  // A general direction: Y along it, Z towards the work Z axis, orthonormal.
  const double v[3] = {1, 2, 3};
  double f[9];
  ABC_SUPPORT_PLANE_ask_direction_frame(v, 0.01, f);
  const double len = std::sqrt(14.0);
  const double y[3] = {1 / len, 2 / len, 3 / len};
  ExpectNear(f + 3, y, 3);
  // Y and Z must be perpendicular. The length used above is sqrt(1 + 4 + 9) = sqrt(14).
  EXPECT_NEAR(f[3] * f[6] + f[4] * f[7] + f[5] * f[8], 0.0, 1e-12);
}

TEST_F(SupportPlane, PreselectedPlaneKeepsItsColourAndProjectsEverything) {
  cdUIsetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, 42);
  RecipeHolder r(0, 0, 0);
  ASSERT_TRUE(ABC_process_presel_face_for_support_plane(r.recipe, xy));
  EXPECT_EQ(r->plane_mode, 4u);
  EXPECT_TRUE(r->project_all);
  int colour = -1;
  ES_ask_entity_color(r->plane_object, &colour);
  // The plane was there before the recipe, so the preview colour must not be painted over it.
  EXPECT_NE(colour, 42);
  // A point is no plane or face, and the call turns it down by returning false.
  EXPECT_FALSE(ABC_process_presel_face_for_support_plane(r.recipe, Point(0, 0, 0)));
}

TEST_F(SupportPlane, TheTwoDimensionalCaseWithoutMemberOrFlagMakesNothing) {
  RecipeHolder r(0, 0, 0);
  EXPECT_EQ(AbcSupportPlaneCreatePlanefor2DCase(r.recipe), 0u);
  // The flag alone is enough to get a plane from the same recipe that gave 0 a moment ago.
  r->plane_2d_flag = true;
  const tag_t plane = AbcSupportPlaneCreatePlanefor2DCase(r.recipe);
  ASSERT_NE(plane, 0u);
  // The plane is made hidden, so it does not show up in the part.
  EXPECT_EQ(SO_ask_visibility_option(plane), 0);
}

}  // namespace
}  // namespace abc_tests
