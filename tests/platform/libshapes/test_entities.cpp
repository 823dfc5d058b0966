// Datum planes, datum axes and plane objects as entity records of their part.

#include <gtest/gtest.h>

#include <vector>

#include "teardown_check.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/xform.h"
#include "shapes_checks.h"
#include "test_constants.h"

using namespace shapestest;

namespace {

// Shapes entities are looked at from the document side: entity type and state, cycling through a
// part, smart object definitions, deletion and undo. The fixture gives each test a fresh work
// part, creation happens in that work part, and the general document calls must then agree with
// the shapes calls about the same tag. Copies and defined transforms add a second path, in which
// changing a parent alters the result once the dependent object is evaluated. Marks and the delete
// step check that entities leave the part's lists together with their records.
const double kEntityOrigin[3] = {1.0, 2.0, 3.0};
// Lies 5 above the entity origin along Z, so it serves both as the far end of an axis and as the
// origin of a second plane.
const double kEnd[3] = {1.0, 2.0, 8.0};
using test_constants::kIdentity;

// Each test works in a part of its own, so the part's entity lists hold only
// what the test made.
class EntityPart : public ::testing::Test {
 protected:
  // Remembers the earlier work part before replacing it, so that it can be put back afterwards.
  void SetUp() override {
    previous = CONTEXT_ask_work_part();
    ASSERT_EQ(PART_create("entities", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  // Pending deletions are carried out while the test's part is still current. The earlier work
  // part comes back next, and the final check runs after both.
  void TearDown() override {
    UPDATE_do_delete_no_update();
    CONTEXT_set_work_part(previous);
    check.expect_back();
  }
  fixtures::TearDownCheck check;
  // Walks the part's list of one type until a null tag ends it. It names the part explicitly, so
  // it does not depend on which part is current.
  std::vector<tag_t> Cycle(int type) const {
    std::vector<tag_t> out;
    for (tag_t t = RM_cycle_entities_by_type(part, type); t; t = RM_next_entity_of_type(part, type, t))
      out.push_back(t);
    return out;
  }
  tag_t previous = 0;
  tag_t part = 0;
};

TEST_F(EntityPart, NewEntitiesAnswerTheirTypesInTheWorkPart) {
  // The entities are made while the table is filled, so the loop afterwards only asks questions of
  // them.
  const struct {
    const char* what;
    tag_t tag;
    int type;
  } cases[] = {
      {"datum plane", DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity), RM_type_datum_plane},
      {"datum axis", DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd), RM_type_datum_axis},
      {"plane object", PLANE_create_doubles(part, 1, kEntityOrigin, kIdentity), RM_type_plane},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.tag, NULL_TAG);
    EXPECT_TRUE(RM_is_entity(c.tag));
    EXPECT_TRUE(RM_is_entity_displayable(c.tag));
    EXPECT_EQ(RM_ask_entity_type(c.tag), c.type);
    EXPECT_EQ(ES_ask_entity_type(c.tag), c.type);
    EXPECT_EQ(SHAPES_ask_entity_type(c.tag), c.type);
    EXPECT_EQ(RM_ask_entity_subtype(c.tag), 0);
    // Starting at -1 shows that the subtype 0 is an answer and not a leftover.
    int type = -1, subtype = -1;
    EXPECT_EQ(RM_ask_entity_type_and_subtype(c.tag, &type, &subtype), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(subtype, 0);
    EXPECT_TRUE(RM_ask_alive_state(c.tag));
    EXPECT_EQ(RM_ask_sleep_state(c.tag), 0);
    EXPECT_FALSE(RM_ask_condemned_state(c.tag));
    EXPECT_EQ(PART_ask_part_of_object(c.tag), part);
    EXPECT_FALSE(SO_is_so(c.tag));
  }
  // A transform is an entity record of the work part too, of its own type.
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t xform = XFORM_create_doubles(part, 1, kEntityOrigin, x, y, 1.0);
  ASSERT_NE(xform, NULL_TAG);
  EXPECT_TRUE(RM_is_entity(xform));
  EXPECT_TRUE(RM_is_entity_displayable(xform));
  EXPECT_EQ(RM_ask_entity_type(xform), SHAPES_type_xform);
  EXPECT_EQ(SHAPES_ask_entity_type(xform), SHAPES_type_xform);
  EXPECT_EQ(PART_ask_part_of_object(xform), part);
  EXPECT_FALSE(SO_is_so(xform));  // a fixed placement has no definition
}

TEST_F(EntityPart, DefinedTransformsAreSmartObjects) {
  const double zero[3] = {0, 0, 0}, nx[3] = {1, 0, 0}, ny[3] = {0, 1, 0};
  // Planes x = 0, y = 0 and z = 0: frames whose Z rows are the normals.
  const double fx[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, fy[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  tag_t px = DPLANE_create_doubles(part, 1, zero, fx), py = DPLANE_create_doubles(part, 1, zero, fy);
  tag_t pz = DPLANE_create_doubles(part, 1, zero, kIdentity);
  // The three planes meet at the origin, which fixes the placement. The tags stay on as parents of
  // the definition.
  tag_t xform = XFORM_three_planes_parms_create(part, 1, px, py, pz);
  ASSERT_NE(xform, NULL_TAG);
  EXPECT_TRUE(SO_is_so(xform));
  EXPECT_TRUE(SO_is_subclass(xform, Vorn::XFORM_three_planes_parmsClassId));
  EXPECT_EQ(SO_ask_update_option(xform), 1);
  int count = 0;
  tag_t* parents = nullptr;
  ASSERT_EQ(SO_ask_parent_tags(xform, 0, &count, &parents), 0);
  // The parents come back in the order they were passed. The array belongs to the caller and is
  // released with SM_free.
  EXPECT_EQ(std::vector<tag_t>(parents, parents + count), (std::vector<tag_t>{px, py, pz}));
  SM_free(parents);
  // A moved plane moves the origin when the smart object is evaluated.
  const double lifted[3] = {0, 0, 4};
  ASSERT_EQ(DPLANE_set_point(pz, lifted), 0);
  // Planes x = 0, y = 0 and z = 4 meet at (0, 0, 4), so the new origin equals the lifted point.
  ASSERT_EQ(SO_evaluate(xform), 0);
  double origin[3];
  ASSERT_EQ(XFORM_ask_point(xform, origin), 0);
  EXPECT_VEC_NEAR(origin, lifted, 1e-12);

  // A placement kept as a definition moves with SO_transform; deleting the
  // definition leaves a dumb xform with its last placement.
  tag_t fixed = XFORM_from_absolute_parms_create(part, 2, kEntityOrigin, nx, ny, 1.0);
  EXPECT_EQ(SO_ask_update_option(fixed), 2);
  const double shift[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Adds 10 to x, taking the origin from (1, 2, 3) to (11, 2, 3). The result is read without an
  // evaluate in between.
  ASSERT_EQ(SO_transform(fixed, shift), 0);
  ASSERT_EQ(XFORM_ask_point(fixed, origin), 0);
  const double moved[3] = {kEntityOrigin[0] + 10, kEntityOrigin[1], kEntityOrigin[2]};
  EXPECT_VEC_NEAR(origin, moved, 1e-12);
  ASSERT_EQ(SO_delete_parms(fixed), 0);
  EXPECT_FALSE(SO_is_so(fixed));
  EXPECT_TRUE(XFORM_is_xform(fixed));
  EXPECT_EQ(RM_ask_got_dumb_state(fixed), 1);
  ASSERT_EQ(XFORM_ask_point(fixed, origin), 0);
  EXPECT_VEC_NEAR(origin, moved, 1e-12);
  // Evaluating a transform that has no definition left is not an error.
  EXPECT_EQ(XFORM_evaluate(fixed), 0);
}

// Origin and normal as the entity services read them, checked against the datum plane's own answers.
void ExpectServicesSeePlane(tag_t plane, const double* origin, const double* matrix) {
  // The normal is compared with the last row of the frame. Tolerance 0 and exact equality mean the
  // entity services must return the stored numbers, not recomputed ones.
  double o[3] = {}, n[3] = {}, m[9] = {};
  ASSERT_EQ(ES_ask_plane_data(plane, o, n), 0);
  ASSERT_EQ(ES_ask_matrix_values_of_entity(plane, m), 0);
  EXPECT_VEC_NEAR(o, origin, 0);
  EXPECT_VEC_NEAR(n, matrix + 6, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], matrix[i]) << i;
}

TEST_F(EntityPart, EntityServicesReadPlaneGeometry) {
  const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  tag_t object = PLANE_create_doubles(part, 1, kEntityOrigin, turned);
  ASSERT_NE(object, NULL_TAG);
  ExpectServicesSeePlane(object, kEntityOrigin, turned);

  tag_t plane = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  ASSERT_NE(plane, NULL_TAG);
  ExpectServicesSeePlane(plane, kEntityOrigin, kIdentity);
  double point[3], matrix[9];
  {
    // The services are asked again after each kind of change and once more after the undo, so
    // geometry they kept from an earlier state would show up.
    Mark mark;
    const double flipped[3] = {0, 0, -1};
    ASSERT_EQ(DPLANE_set_point(plane, kEnd), 0);
    ASSERT_EQ(DPLANE_set_direction(plane, flipped), 0);
    // Setting a direction fixes the normal but leaves the turn of X and Y to the library. The
    // frame is therefore read from the plane instead of being written out here.
    ASSERT_EQ(DPLANE_ask_point(plane, point), 0);
    ASSERT_EQ(DPLANE_ask_matrix(plane, matrix), 0);
    ExpectServicesSeePlane(plane, point, matrix);
    ASSERT_EQ(DPLANE_set_matrix(plane, turned), 0);
    // Replacing the matrix leaves the origin where the earlier set point put it.
    ExpectServicesSeePlane(plane, kEnd, turned);
    ASSERT_EQ(mark.Undo(), 0);
  }
  ExpectServicesSeePlane(plane, kEntityOrigin, kIdentity);

  // A copy carries its moved geometry to the services too.
  const double shift[3] = {0, 0, 10}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t xform = XFORM_create_doubles(part, 1, shift, x, y, 1.0);
  tag_t copy = DPLANE_create_doubles(part, 1, kEnd, turned);
  // The copy starts elsewhere and turned, and the definition replaces both: the source origin (1,
  // 2, 3) shifted by 10 along Z gives (1, 2, 13), with the source's own frame.
  ASSERT_EQ(DPLANE_extract_set_definition(copy, 1, plane, xform, 0), 0);
  const double moved[3] = {1, 2, 13};
  ExpectServicesSeePlane(copy, moved, kIdentity);
}

TEST_F(EntityPart, NothingIsMadeWithoutAWorkPart) {
  {
    // A work part whose creation is rolled back leaves no work part.
    Mark mark;
    // The part is created after the mark, so the undo removes it while it is the work part. That
    // leaves no work part at all.
    tag_t gone = 0;
    ASSERT_EQ(PART_create("gone", PART_units_millimetres, &gone), 0);
    ASSERT_EQ(CONTEXT_set_work_part(gone), 0);
    ASSERT_EQ(mark.Undo(), 0);
  }
  ASSERT_EQ(CONTEXT_ask_work_part(), NULL_TAG);
  // Passing a valid part tag does not help; without a current work part each of these creators
  // must return a null tag.
  EXPECT_EQ(DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity), NULL_TAG);
  EXPECT_EQ(DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd), NULL_TAG);
  EXPECT_EQ(PLANE_create_doubles(part, 1, kEntityOrigin, kIdentity), NULL_TAG);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_EQ(XFORM_create_doubles(part, 1, kEntityOrigin, x, y, 1.0), NULL_TAG);
  EXPECT_EQ(XFORM_from_absolute_parms_create(part, 1, kEntityOrigin, x, y, 1.0), NULL_TAG);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  // Empty lists show that the refused calls did not leave entities behind in the part they were
  // given.
  EXPECT_TRUE(Cycle(SHAPES_type_xform).empty());
  EXPECT_TRUE(Cycle(RM_type_datum_plane).empty());
  EXPECT_TRUE(Cycle(RM_type_datum_axis).empty());
  EXPECT_TRUE(Cycle(RM_type_plane).empty());
}

TEST_F(EntityPart, StatesAndDisplayDataWorkOnDatumEntities) {
  tag_t plane = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  tag_t axis = DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd);
  tag_t kept = DPLANE_create_doubles(part, 1, kEnd, kIdentity);
  ASSERT_NE(plane, NULL_TAG);
  ASSERT_NE(axis, NULL_TAG);
  ASSERT_NE(kept, NULL_TAG);

  // Sleep is a reversible state: the axis can be put to sleep and woken without touching its other
  // data.
  RM_set_sleep_state(axis, true);
  EXPECT_EQ(RM_ask_sleep_state(axis), 1);
  RM_set_sleep_state(axis, false);
  EXPECT_EQ(RM_ask_sleep_state(axis), 0);

  ASSERT_EQ(ES_change_color_font_width(plane, 6, 2, 3), 0);
  // The three items asked for return colour, font and width in the order in which they were set,
  // 6, 2 and 3.
  const int items[3] = {1, 2, 3};
  int values[3] = {};
  ASSERT_EQ(RM_ask_display_data(plane, 3, items, values), 0);
  EXPECT_EQ(values[0], 6);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);

  // Condemned entities go at the end of the update unless uncondemned, and so
  // do entities logged for deletion; transforms are entities like the rest.
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t keptXform = XFORM_create_doubles(part, 0, kEntityOrigin, x, y, 1.0);
  tag_t condemnedXform = XFORM_create_doubles(part, 0, kEntityOrigin, x, y, 1.0);
  tag_t loggedXform = XFORM_create_doubles(part, 0, kEntityOrigin, x, y, 1.0);
  // Condemning marks an entity and does not remove it yet, which is why the state can still be
  // asked, and withdrawn, before the delete step.
  RM_condemn_entity(plane);
  RM_condemn_entity_quick(axis);
  RM_condemn_entity(kept);
  RM_condemn_entity(keptXform);
  RM_condemn_entity(condemnedXform);
  EXPECT_TRUE(RM_ask_condemned_state(plane));
  RM_uncondemn_entity(kept);
  RM_uncondemn_entity(keptXform);
  EXPECT_FALSE(RM_ask_condemned_state(kept));
  // Logging is the second way to deletion and is tracked apart from condemning.
  UPDATE_log_entity_to_delete(loggedXform);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(loggedXform));
  // Both kinds of pending deletion are carried out here. The condemned plane, axis and transform
  // go, as does the logged transform, while the two uncondemned entities stay.
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(DPLANE_is_dplane(plane));
  EXPECT_FALSE(DAXIS_is_daxis(axis));
  EXPECT_EQ(RM_ask_entity_type(plane), -1);
  EXPECT_TRUE(DPLANE_is_dplane(kept));
  EXPECT_TRUE(XFORM_is_xform(keptXform));
  EXPECT_FALSE(XFORM_is_xform(condemnedXform));
  EXPECT_FALSE(XFORM_is_xform(loggedXform));
  // The part's lists must agree with the tags: one plane and one transform are left, and the axis
  // list is empty.
  EXPECT_EQ(Cycle(SHAPES_type_xform), std::vector<tag_t>{keptXform});
  EXPECT_EQ(Cycle(RM_type_datum_plane), std::vector<tag_t>{kept});
  EXPECT_TRUE(Cycle(RM_type_datum_axis).empty());
}

TEST_F(EntityPart, CyclingFindsEachTypeInCreationOrder) {
  tag_t p0 = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  tag_t a0 = DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd);
  tag_t o0 = PLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  tag_t p1 = DPLANE_create_doubles(part, 1, kEnd, kIdentity);
  // The axis and the plane object made between the two planes must neither appear in this list nor
  // break its order.
  EXPECT_EQ(Cycle(RM_type_datum_plane), (std::vector<tag_t>{p0, p1}));
  EXPECT_EQ(Cycle(RM_type_datum_axis), std::vector<tag_t>{a0});
  EXPECT_EQ(Cycle(RM_type_plane), std::vector<tag_t>{o0});

  std::vector<tag_t> viaServices;
  // A null tag starts this cycle, and a null tag with return code 0 ends it.
  tag_t t = 0;
  while (ES_cycle_entities_by_type(part, RM_type_datum_plane, &t) == 0 && t) viaServices.push_back(t);
  EXPECT_EQ(viaServices, (std::vector<tag_t>{p0, p1}));

  // Another part's planes are not this part's.
  tag_t other = 0;
  ASSERT_EQ(PART_create("other", PART_units_millimetres, &other), 0);
  ASSERT_EQ(CONTEXT_set_work_part(other), 0);
  tag_t elsewhere = DPLANE_create_doubles(other, 1, kEntityOrigin, kIdentity);
  ASSERT_NE(elsewhere, NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(elsewhere), other);
  // The work part is now the other part, yet the list asked for by part still holds just its own
  // two planes.
  EXPECT_EQ(Cycle(RM_type_datum_plane), (std::vector<tag_t>{p0, p1}));
}

TEST_F(EntityPart, UndoOfCreationTakesTheEntitiesOutOfThePart) {
  tag_t before = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  ASSERT_NE(before, NULL_TAG);
  tag_t plane = 0, axis = 0, object = 0, copy = 0;
  {
    Mark mark;
    plane = DPLANE_create_doubles(part, 1, kEnd, kIdentity);
    axis = DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd);
    object = PLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
    copy = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
    // Gives the copy a definition with an older plane as its parent, so the undo has to take apart
    // a link that reaches outside the mark.
    ASSERT_EQ(DPLANE_extract_set_definition(copy, 1, before, NULL_TAG, 0), 0);
    RM_set_sleep_state(before, true);
    // The plane from before the mark, the new plane and the copy make three.
    ASSERT_EQ(Cycle(RM_type_datum_plane).size(), 3u);
    ASSERT_EQ(mark.Undo(), 0);
  }
  for (tag_t t : {plane, axis, object, copy}) {
    EXPECT_FALSE(RM_is_entity(t));
    EXPECT_EQ(RM_ask_entity_type(t), -1);
  }
  EXPECT_EQ(Cycle(RM_type_datum_plane), std::vector<tag_t>{before});
  EXPECT_TRUE(Cycle(RM_type_datum_axis).empty());
  EXPECT_TRUE(Cycle(RM_type_plane).empty());
  // The older plane was put to sleep inside the mark, so its state has to be restored although the
  // entity itself survives.
  EXPECT_EQ(RM_ask_sleep_state(before), 0);
}

TEST_F(EntityPart, CopiesAreSmartObjectsOfTheDocumentServices) {
  tag_t source = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  tag_t copy = DPLANE_create_doubles(part, 1, kEntityOrigin, kIdentity);
  tag_t axisSource = DAXIS_create_doubles(part, 1, kEntityOrigin, kEnd);
  // Made with its ends swapped, so that matching its source later can only come from the
  // definition.
  tag_t axisCopy = DAXIS_create_doubles(part, 1, kEnd, kEntityOrigin);
  const double shift[3] = {0, 0, 10}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t xform = XFORM_create_doubles(part, 1, shift, x, y, 1.0);
  // The second argument is the update option, 3 here, which the smart object must give back below.
  ASSERT_EQ(DPLANE_extract_set_definition(copy, 3, source, xform, 0), 0);
  // Without a transform the axis copy has a single parent, the source, while the plane copy lists
  // its source first and then the transform.
  ASSERT_EQ(DAXIS_extract_set_definition(axisCopy, 1, axisSource, NULL_TAG, 0), 0);

  EXPECT_TRUE(SO_is_so(copy));
  EXPECT_TRUE(SO_is_subclass(copy, Vorn::DPLANE_extract_parmsClassId));
  EXPECT_EQ(SO_ask_parms(copy), DPLANE_ask_parms(copy));
  EXPECT_EQ(SO_ask_parms(axisCopy), DAXIS_ask_parms(axisCopy));
  EXPECT_EQ(SO_ask_update_option(copy), 3);

  const struct {
    tag_t so;
    std::vector<tag_t> parents;
  } cases[] = {{copy, {source, xform}}, {axisCopy, {axisSource}}};
  for (const auto& c : cases) {
    int n = 0;
    tag_t* parents = nullptr;
    ASSERT_EQ(SO_ask_parent_tags(c.so, 0, &n, &parents), 0);
    EXPECT_EQ(std::vector<tag_t>(parents, parents + n), c.parents);
    SM_free(parents);
  }

  // Evaluating through the document services follows a moved source.
  const double moved[3] = {4, 5, 6};
  ASSERT_EQ(DPLANE_set_point(source, moved), 0);
  ASSERT_EQ(DAXIS_set_end_points(axisSource, moved, kEnd), 0);
  // Moving the sources is followed by an explicit evaluate, which recomputes each copy from its
  // parents.
  EXPECT_EQ(SO_evaluate(copy), 0);
  EXPECT_EQ(SO_evaluate(axisCopy), 0);
  double point[3];
  ASSERT_EQ(DPLANE_ask_point(copy, point), 0);
  // The moved source (4, 5, 6) plus the transform's shift of 10 along Z.
  const double expected[3] = {4, 5, 16};
  EXPECT_VEC_NEAR(point, expected, 1e-12);
  ASSERT_EQ(DAXIS_ask_point(axisCopy, point), 0);
  EXPECT_VEC_NEAR(point, moved, 1e-12);

  // Dropping the definition leaves a dumb plane that no longer follows.
  ASSERT_EQ(SO_delete_parms(copy), 0);
  EXPECT_FALSE(SO_is_so(copy));
  // The definition is gone from the shapes side too, not just from the document services.
  EXPECT_EQ(DPLANE_ask_parms(copy), nullptr);
  EXPECT_EQ(RM_ask_got_dumb_state(copy), 1);
  // A plane that still followed would go to (1, 2, 13). Evaluating the dumb copy succeeds but
  // changes nothing, so it stays at (4, 5, 16).
  ASSERT_EQ(DPLANE_set_point(source, kEntityOrigin), 0);
  EXPECT_EQ(DPLANE_evaluate(copy), 0);
  ASSERT_EQ(DPLANE_ask_point(copy, point), 0);
  EXPECT_VEC_NEAR(point, expected, 1e-12);
}

}  // namespace
