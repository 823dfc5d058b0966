// Datum axes through a point along a direction: smart directions and axis
// objects of the geometry library, the feature made of them, its size, its
// parents and what it does when they go.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_methods.h"
#include "datums/solver_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "visual/display.h"
#include "vorn/DATUM_daxis_axis_parms.h"
#include "vorn/DATUM_dplane_axis_parms.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "shapes/axis.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_axis_queries.h"
#include "shapes/dplane.h"

namespace {

using Vorn::FEATURE_RECORD;
using solver_tests::Point;

// GoogleTest runs SetUpTestSuite once, before the first test of the suite, so whatever the three
// init calls set up is shared by its tests and not redone for each. The part that the tests build
// in comes from the base fixture.
class PointDirectionDatums : public solver_tests::MillimetreUnitsPart {
 protected:
  static void SetUpTestSuite() {
    DATUM_init_method();
    DATUM_daxis_axis_init_method();
    DATUM_dplane_axis_init_method();
  }
};

// The datum axis is 10 long but the direction reads back as (0, 0, 1): a direction is a unit
// vector, whatever the length of the line it was taken from.
TEST_F(PointDirectionDatums, SmartDirectionsFollowWhatTheyAreMadeOf) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  const tag_t axis = DAXIS_create_doubles(part, 1, s, e);
  const tag_t along = DIRR_create_line(part, 1, axis, false);
  ASSERT_NE(along, NULL_TAG);
  EXPECT_TRUE(DIRR_is_dirr(along));
  // Being a smart object as well is what lets SO_evaluate below bring the direction up to date
  // after its line has changed.
  EXPECT_TRUE(SO_is_so(along));
  double v[3];
  ASSERT_EQ(DIRR_ask_direction(along, v), 0);
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(v, up, 1e-9);

  // The datum axis turns; the direction follows when evaluated.
  const double e2[3] = {10, 0, 0};
  // The line now runs from the origin to (10, 0, 0), so the evaluated direction has to be (1, 0,
  // 0), again without the length of 10. The evaluation sits between the edit and the reading;
  // nothing is asked of the direction before it.
  ASSERT_EQ(DAXIS_set_end_points(axis, s, e2), 0);
  ASSERT_EQ(SO_evaluate(along), 0);
  DIRR_ask_direction(along, v);
  EXPECT_VEC_NEAR(v, x, 1e-9);
  // The flip shows in the next reading without an evaluation in between: (1, 0, 0) becomes (-1, 0,
  // 0).
  ASSERT_EQ(DIRR_flip_direction(along), 0);
  DIRR_ask_direction(along, v);
  const double minus_x[3] = {-1, 0, 0};
  EXPECT_VEC_NEAR(v, minus_x, 1e-9);

  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double o[3] = {0, 0, 5};
  const tag_t plane = DPLANE_create_doubles(part, 1, o, frame);
  // The identity frame has its normal along (0, 0, 1). The last argument is true here, unlike in
  // the calls for lines, and the direction comes out against the normal, as (0, 0, -1).
  const tag_t normal = DIRR_create_plane(part, 1, plane, true);
  ASSERT_NE(normal, NULL_TAG);
  DIRR_ask_direction(normal, v);
  EXPECT_VEC_NEAR(v, down, 1e-9);

  // Nothing linear or planar: no direction, nothing made.
  EXPECT_EQ(DIRR_create_line(part, 1, Point(1, 2, 3), false), NULL_TAG);
  // The same axis gave a direction through DIRR_create_line above, so it is the wrong kind of
  // object for a plane and not a bad object. Both functions answer such input, and a null tag,
  // with NULL_TAG.
  EXPECT_EQ(DIRR_create_plane(part, 1, axis, false), NULL_TAG);
  EXPECT_EQ(DIRR_create_line(part, 1, NULL_TAG, false), NULL_TAG);
}

TEST_F(PointDirectionDatums, SmartDirectionsOfObjects) {
  // Wraps a kernel face or edge in an entity of the part, since the function under test takes
  // tags. The callers pass subtype 3 for the edge and 2 for faces. The check is an EXPECT because
  // the bare return inside ASSERT does not compile in a lambda that returns a value.
  auto solid = [&](int kernel, int subtype) {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &entity), 0);
    return entity;
  };
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
  // The cylinder and the sphere share this placement, which only shifts them to x = 50 and leaves
  // their axis along z.
  fixtures::Placement at;
  at.origin[0] = 50;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 30, fixtures::kMillimetre, at);
  const fixtures::KernelBody sphere = fixtures::make_sphere(10, fixtures::kMillimetre, at);
  // A torus lying with its axis along y: the direction is that axis.
  fixtures::Placement lying;
  lying.origin[2] = 40;
  // Setting one component and clearing another goes together: it turns the axis to (0, 1, 0) and
  // the reference to (0, 0, 1), both still of unit length and at right angles to each other. The
  // placement of the revolved body below is turned in the same way, with its axis along x.
  lying.axis[1] = 1, lying.axis[2] = 0;
  lying.ref[0] = 0, lying.ref[2] = 1;
  const fixtures::KernelBody torus = fixtures::make_torus(12, 3, fixtures::kMillimetre, lying);
  fixtures::Placement tilted;
  tilted.origin[0] = -40;
  tilted.axis[0] = 1, tilted.axis[2] = 0;
  tilted.ref[0] = 0, tilted.ref[2] = 1;
  const fixtures::KernelBody revolved = fixtures::make_revolved(4, 10, fixtures::kMillimetre, tilted);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // One object and the line its direction must lie on. The pointer refers to the unit vectors
  // declared just above, which outlive the table.
  struct Case {
    const char* what;
    tag_t object;
    const double* along;
  } cases[] = {{"straight edge", solid(block.edge("top front"), 3), x},
               {"planar face", solid(block.face("top"), 2), z},
               {"cylinder axis", solid(cylinder.face("side"), 2), z},
               {"torus axis", solid(torus.face("surface"), 2), y},
               {"revolved axis", solid(revolved.face("surface"), 2), x}};
  for (const Case& c : cases) {
    tag_t direction = 7;
    CONSTR_MNGMT_get_smart_direction_of_object(c.object, NULL_TAG, &direction);
    ASSERT_NE(direction, NULL_TAG) << c.what;
    EXPECT_TRUE(SO_is_so(direction)) << c.what;
    double v[3];
    DIRR_ask_direction(direction, v);
    // Either sense along the line is accepted: against z, both (0, 0, 1) and (0, 0, -1) give an
    // absolute dot product of 1, while a direction at right angles gives 0.
    EXPECT_NEAR(std::fabs(fixtures::dot(v, c.along)), 1, 1e-9) << c.what;
  }
  // A sphere: its normal at the point, a direction fixed there.
  tag_t direction = 0;
  // The sphere is centred at (50, 0, 0) with radius 10, so the point (50, 0, 30) lies off its
  // surface, straight above the centre. The normal towards it is (0, 0, 30) made unit, which is z.
  // Here the sense counts too, so the vectors are compared and not just their dot product.
  CONSTR_MNGMT_get_smart_direction_of_object(solid(sphere.face("surface"), 2), Point(50, 0, 30), &direction);
  ASSERT_NE(direction, NULL_TAG);
  double v[3];
  DIRR_ask_direction(direction, v);
  EXPECT_VEC_NEAR(v, z, 1e-9);
  // No entity: no direction.
  direction = 7;
  // The output holds 7 on entry, so reading NULL_TAG afterwards shows that the call writes its
  // result even when there is nothing to make a direction from.
  CONSTR_MNGMT_get_smart_direction_of_object(NULL_TAG, NULL_TAG, &direction);
  EXPECT_EQ(direction, NULL_TAG);
}

// One record is carried through creation, sizing, a change of point and a copy. The steps depend
// on each other: the checks after the change and on the copy expect the new point, so they cannot
// be moved ahead of it.
TEST_F(PointDirectionDatums, AxisFeatureThroughAPointAlongADirection) {
  const tag_t point = Point(10, 20, 30);
  // The direction is given with length 2, so the (0, 1, 0) expected from the axis also shows that
  // the length is dropped.
  const double p[3] = {0, 0, 0}, y[3] = {0, 2, 0};
  const tag_t direction = DIRR_create_doubles(part, 1, p, y);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(DATUM_daxis_axis_create_frec(point, direction, &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_AXIS");
  EXPECT_TRUE(DATUM_is_daxis_axis_frec(record));
  const tag_t entity = FREC_ask_body_eid_p(record);
  double s[3], e[3], d[3];
  // Only the start and the direction are checked here. The end depends on a length that this test
  // has not set yet.
  ASSERT_EQ(DAXIS_ask_end_points(entity, s, e), 0);
  DAXIS_ask_direction(entity, d);
  const double at[3] = {10, 20, 30}, along_y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(s, at, 1e-9);
  EXPECT_VEC_NEAR(d, along_y, 1e-9);

  tag_t got_point = 0, got_direction = 0;
  DATUM_ask_point_and_direction(record, &got_point, &got_direction);
  // The tags themselves come back, so the feature refers to the given point and direction and not
  // to duplicates of them.
  EXPECT_EQ(got_point, point);
  EXPECT_EQ(got_direction, direction);
  EXPECT_FALSE(DATUM_has_deleted_parents(record));
  EXPECT_EQ(DATUM_is_axis_moveable(record), 1);

  // A length of its own, shown at once, and back to the model's size.
  DISP_TEST_clear_calls();
  DATUM_edit_point_dirr_daxis_size(record, 25);
  // This has to be an ASSERT: calling back() on an empty list of calls would be undefined
  // behaviour.
  ASSERT_FALSE(DISP_TEST_ask_calls().empty());
  EXPECT_EQ(DISP_TEST_ask_calls().back().name, "ds1196a");
  EXPECT_EQ(DISP_TEST_ask_calls().back().tags, std::vector<tag_t>{entity});
  double length = 0;
  DATUM_ask_point_dirr_daxis_size(record, &length);
  EXPECT_NEAR(length, 25, 1e-9);
  DAXIS_ask_end_points(entity, s, e);
  // The end lies 25 along y from the start at (10, 20, 30): 20 + 25 = 45, with x and z unchanged.
  const double end25[3] = {10, 45, 30};
  EXPECT_VEC_NEAR(e, end25, 1e-9);
  // Zero is not kept as a length; it gives up the 25 set above. The size that takes its place is
  // not fixed by this test, so it is only required to be positive.
  DATUM_edit_point_dirr_daxis_size(record, 0);
  DATUM_ask_point_dirr_daxis_size(record, &length);
  EXPECT_GT(length, 0);

  // UI parents: the point, then the direction.
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(parents[0].tag, point);
  EXPECT_STREQ(parents[0].label, "Reference for Starting Point");
  EXPECT_EQ(parents[1].tag, direction);
  EXPECT_STREQ(parents[1].label, "Reference for Direction");
  // Each entry has its own triples array, and the pointers to them live in the parents array. They
  // are freed first because they could not be reached once that array is gone.
  for (int i = 0; i < count; ++i) SM_free(parents[i].triples);
  SM_free(parents);

  // A new point in the old one's place; the update moves the axis there.
  const tag_t origin = Point(0, 0, 0);
  ASSERT_EQ(DATUM_replace_point(record, origin), 0);
  DATUM_ask_point_and_direction(record, &got_point, &got_direction);
  EXPECT_EQ(got_point, origin);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The entity tag is the one read before the change, so the update has moved the existing axis
  // from (10, 20, 30) to the origin and has not put another in its place.
  DAXIS_ask_end_points(entity, s, e);
  const double zero[3] = {0, 0, 0};
  EXPECT_VEC_NEAR(s, zero, 1e-9);
  Vorn::OM::Set* set = OM_create_tag_set();
  tag_t axis_object = 0;
  {
    // The block gives this array its own scope, apart from the UI parents already freed above.
    tag_t* parents = nullptr;
    int n = 0;
    axis_object = static_cast<Vorn::DATUM_daxis_axis_parms*>(record->parms)->axis;
    ASSERT_EQ(SO_ask_parent_tags(axis_object, 4, &n, &parents), 0);
    EXPECT_EQ(n, 2);
    SM_free(parents);
  }
  // Together with the count of two, finding the new point and the direction in the set proves that
  // the old point is no longer a parent. The set also makes the check independent of their order.
  ASSERT_EQ(SO_ask_parents(axis_object, 4, set), 0);
  EXPECT_TRUE(OM_is_member_of_set(set, origin));
  EXPECT_TRUE(OM_is_member_of_set(set, direction));
  OM_delete_object(set);

  char* name = nullptr;
  FMI_invoke_ask_name(record, &name);
  EXPECT_STREQ(name, "DATUM_AXIS");
  SM_free(name);

  // Pasted: an axis of its own through the same point and direction.
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  const tag_t copied = FREC_ask_body_eid_p(copy);
  ASSERT_NE(copied, NULL_TAG);
  // The entity is new while the parents below are the same tags, so the original and its copy
  // follow one point and one direction.
  EXPECT_NE(copied, entity);
  DATUM_ask_point_and_direction(copy, &got_point, &got_direction);
  EXPECT_EQ(got_point, origin);
  EXPECT_EQ(got_direction, direction);
  ASSERT_EQ(DAXIS_ask_end_points(copied, s, e), 0);
  EXPECT_VEC_NEAR(s, zero, 1e-9);
}

TEST_F(PointDirectionDatums, RefusedInputMakesNothing) {
  const tag_t point = Point(1, 2, 3);
  // The pointer starts as a non-null value that is never dereferenced, so the null found after the
  // first refusal must have been written by the call.
  FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
  const tag_t not_linear = Point(4, 5, 6);
  // The pairs are a point where the direction belongs, a point with no direction, and no point at
  // all. They share one error code, so a caller cannot tell from it which input was refused.
  for (const auto& pair : {std::pair<tag_t, tag_t>{point, not_linear}, {not_linear, NULL_TAG}, {NULL_TAG, point}}) {
    EXPECT_EQ(DATUM_daxis_axis_create_frec(pair.first, pair.second, &record), 670122);
    EXPECT_EQ(record, nullptr);
  }
  EXPECT_EQ(AXIS_create_point_dir(part, 1, point, not_linear), NULL_TAG);
}

// A plane through the point normal to the direction: the update leaves an
// unmoved plane as it shows and only regenerates it, and moves and sizes a
// moved one; a dumb parent stops the update except in mode 3.
TEST_F(PointDirectionDatums, PlaneThroughAPointNormalToADirection) {
  const tag_t point = Point(10, 20, 30);
  const double p[3] = {0, 0, 0}, z[3] = {0, 0, 3};
  const tag_t direction = DIRR_create_doubles(part, 1, p, z);
  const tag_t axis = AXIS_create_point_dir(part, 1, point, direction);
  ASSERT_NE(axis, 0u);
  const double at[3] = {10, 20, 30}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* record =
      fixtures::datum_plane_record(Vorn::DATUM_dplane_axis_parms::ThisClassId, "DATUM_PLANE", at, identity);
  ASSERT_NE(record, nullptr);
  // The fixture is given only an origin and a frame, so the axis object is put on the parameters
  // by hand. It has to be there before the calls below that reach the point and the direction
  // through the record.
  OM_set_tag(record->parms, Vorn::DATUM_dplane_axis_parms::axisAttId, axis);
  EXPECT_TRUE(DATUM_is_dplane_axis_frec(record));
  const tag_t plane = FREC_ask_body_eid_p(record);
  // A 4 by 4 square at z = 30 that lies in the plane but does not contain (10, 20, 30). Had the
  // update sized the plane anew around its point, these corners would hardly survive.
  const double c0[3] = {0, 0, 30}, c1[3] = {4, 0, 30}, c2[3] = {4, 4, 30}, c3[3] = {0, 4, 30};
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);

  DISP_TEST_clear_calls();
  int tool = 0;
  ASSERT_EQ(FMI_invoke_create_body(record, 2, &tool), 0);
  double c[12];
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  // The twelve doubles are four corners of three, so c + 6 is the third, (4, 4, 30). The tolerance
  // is far tighter than elsewhere because the corner should be left alone, not worked out again.
  EXPECT_VEC_NEAR(c + 6, c2, 1e-12);
  bool regenerated = false;
  // The whole list is searched, as the regeneration need not be the only display call or the last
  // one.
  for (const auto& call : DISP_TEST_ask_calls())
    regenerated |= call.name == "DSS_REGEN_regen_object" && call.tags == std::vector<tag_t>{plane};
  EXPECT_TRUE(regenerated);

  // The point moves: the plane follows, sized anew.
  ASSERT_EQ(DATUM_replace_point(record, Point(0, 0, 50)), 0);
  ASSERT_EQ(FMI_invoke_create_body(record, 2, &tool), 0);
  double o[3], n[3];
  DPLANE_ask_point(plane, o);
  DPLANE_ask_direction(plane, n);
  const double moved[3] = {0, 0, 50}, up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(o, moved, 1e-9);
  EXPECT_VEC_NEAR(n, up, 1e-9);
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  // Only the z of each corner, at indices 2, 5, 8 and 11, is settled by the new point; x and y
  // depend on the size that the update chose.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[3 * k + 2], 50, 1e-9) << k;

  tag_t got_point = 0, got_direction = 0;
  // The new point was passed as a temporary, so its tag is fetched from the record before its
  // state can be changed.
  DATUM_ask_point_and_direction(record, &got_point, &got_direction);
  EXPECT_EQ(got_direction, direction);
  EXPECT_EQ(FMI_invoke_apply_feature(record, 1, 0, 0, nullptr), 0);
  RM_set_got_dumb_state(got_point, true);
  // The same call returned 0 just before, so the state of the point is all that can have caused
  // the error.
  EXPECT_EQ(FMI_invoke_apply_feature(record, 1, 0, 0, nullptr), 671361);
  EXPECT_EQ(FMI_invoke_apply_feature(record, 3, 0, 0, nullptr), 0);
  RM_set_got_dumb_state(got_point, false);

  char* name = nullptr;
  FMI_invoke_ask_name(record, &name);
  EXPECT_STREQ(name, "DATUM_PLANE");
  SM_free(name);
}

// Deleting the plane logs the part's datum lists for undo before taking the
// plane out of them, whether it is listed there or not; an undo lists it
// again.
TEST_F(PointDirectionDatums, DeletingThePlaneLogsTheDatumListsForUndo) {
  const double p[3] = {0, 0, 0}, z[3] = {0, 0, 1}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t axis = AXIS_create_point_dir(part, 1, Point(0, 0, 0), DIRR_create_doubles(part, 1, p, z));
  // Each pass makes its own record and plane, as deletion uses them up; the axis object serves
  // both.
  for (bool listed : {false, true}) {
    FEATURE_RECORD* record =
        fixtures::datum_plane_record(Vorn::DATUM_dplane_axis_parms::ThisClassId, "DATUM_PLANE", p, identity);
    ASSERT_NE(record, nullptr);
    OM_set_tag(record->parms, Vorn::DATUM_dplane_axis_parms::axisAttId, axis);
    const tag_t plane = FREC_ask_body_eid_p(record);
    if (listed) CM_part_add_datum_plane(nullptr, plane);
    Vorn::CM_root_object* root = Vorn::CM_root_object::Ask();
    ASSERT_NE(root, nullptr);
    Vorn::OM::Object* lists = root->AskPointerField(6);
    ASSERT_NE(lists, nullptr);
    int mark = 0;
    ASSERT_EQ(OM_journal_set_mark(&mark), 0);
    // The flag must be clear before the deletion, or finding it set afterwards would prove nothing
    // about what the deletion logged.
    ASSERT_EQ(lists->GetOmFlags() & Vorn::OM::ObjectFlagLogged, 0u);
    ASSERT_EQ(FMI_invoke_delete(record), 0);
    EXPECT_NE(lists->GetOmFlags() & Vorn::OM::ObjectFlagLogged, 0u) << listed;
    EXPECT_FALSE(CM_part_has_datum_plane(nullptr, plane));
    ASSERT_EQ(OM_journal_goto_mark(mark), 0);
    // Going back to the mark must restore the state from before the deletion, which for the
    // unlisted plane means staying unlisted.
    EXPECT_EQ(CM_part_has_datum_plane(nullptr, plane), listed);
    ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  }
}

}  // namespace
