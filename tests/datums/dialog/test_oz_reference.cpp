// Open-interface reference selection: classification of picks and the
// bounds of the caller's arrays.

#include <cstring>
#include <string>
#include <vector>

#include "datums/datum_oz_reference.h"
#include "dialog_fixture.h"
#include "docutil/px.h"
#include "featureapp/edge_points.h"
#include "featurebase/host_features.h"
#include "vorn/DATUM_PLANE_PARMS.h"

namespace dialog {
namespace {

using Vorn::CM_reference;

// The caller's arrays of one relative datum.
struct Picks {
  // Carries over between Pick calls on the same object: a second accepted pick takes it from 1 to
  // 2. It is also an input, and a value outside 0 to 2 is refused before anything is stored.
  int count = 0;
  unsigned int body = 0;
  int request = 0;
  // The -1 start value lets a test tell an entry that was not written from one that was.
  int face_types[3] = {-1, -1, -1};
  unsigned int unused[3] = {0, 0, 0};
  // Room for three points of x, y and z. The -1 values show whether a point was written, as the
  // curved edge checks at the end of EdgesAsPoints need.
  double points[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int kinds[3] = {0, 0, 0};
  CM_reference* references[3] = {nullptr, nullptr, nullptr};
  int states[3] = {0, 0, 0};
  char text[3][32] = {};
  // These point into this object's own text, so a copied Picks would still have its descriptions
  // written to the original's buffers. The tests therefore use each Picks where it was declared.
  char* descriptions[3] = {text[0], text[1], text[2]};
  char* message = nullptr;
  // Starts at -1 so that an expected 0 proves the call has written it.
  int error = -1;

  // A refused pick still returns 0; the refusal shows only in error, so tests have to check both.
  // The arrays and count persist, which makes repeated calls act as first, second and later picks
  // of one datum.
  int Pick(tag_t object, int choice = 0, int take_point = 0, double* pick = nullptr) {
    double no_pick[3] = {0, 0, 0};
    // Without a pick position the origin is passed. That suits selections which do not depend on
    // where the object was picked, but an automatic end or mid point needs a real position.
    return oz_get_datum_reference(object, &count, &body, pick ? pick : no_pick, choice, take_point, &request,
                                  face_types, unused, points, kinds, references, states, &message, descriptions,
                                  &error);
  }
};

class OzReferenceTest : public DialogTest {
 protected:
  // The solid entity of a kernel face or edge of a fixture.
  static tag_t Entity(int kernel) {
    const tag_t entity = pxlook(kernel);
    // EXPECT and not ASSERT, because the fatal gtest macros return without a value and so cannot
    // be used in a function that returns a tag.
    EXPECT_NE(entity, 0u);
    return entity;
  }

  // A relative datum plane feature with its entity (origin, normal z).
  Vorn::FEATURE_RECORD* DatumPlane(tag_t* entity) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_PLANE_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, "DATUM_PLANE");
    const double origin[3] = {0, 0, 70}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    *entity = DPLANE_create_doubles(OM_ask_object_tag(record), 0, origin, frame);
    EXPECT_NE(*entity, 0u);
    // Stores the plane as the record's body. The tests pass either the entity or the record's own
    // tag to a pick, and both have to lead to the same plane.
    FREC_set_body_eid(record, *entity);
    return record;
  }
};

// Every row starts with a fresh Picks, so its result is expected in slot 0 with a count of 1. Kind
// and description are checked separately because they do not map one to one: cylinder and torus
// share "Through face axis" but have kinds 5 and 7.
TEST_F(OzReferenceTest, ClassifiesEachKindOfPick) {
  const auto ball = fixtures::reference_body(fixtures::make_sphere(10));
  const auto ring = fixtures::reference_body(fixtures::make_torus(30, 5));
  const auto cone = fixtures::reference_body(fixtures::make_cone(20, 0.3, 30));
  tag_t plane = 0, axis = 0;
  Vorn::FEATURE_RECORD* plane_record = DatumPlane(&plane);
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 10};
  Vorn::FEATURE_RECORD* axis_record = nullptr;
  // One axis serves two rows, picked once as an entity and once as a feature; both must give this
  // same reference.
  CM_reference* axis_ref = DatumAxis(a0, a1, &axis, &axis_record);
  struct Case {
    const char* name;
    tag_t object;
    CM_reference* reference;  // null: any
    int kind;
    const char* description;
    const char* message;
    // Only the four curved faces expect a value here. Edges, planar faces and datums must leave
    // the caller's entry at -1.
    int face_type;  // -1: not written
    // Zero for the datum rows, which belong to no solid body.
    tag_t body;
  } cases[] = {
      {"linear edge", Entity(block.kernel.edge("top front")), block.edge("top front"), 2, "Through edge",
       "Edge Selected", -1, block.body_entity},
      {"planar face", Entity(block.kernel.face("top")), block.face("top"), 3, "Offset to plane",
       "Planar face Selected", -1, block.body_entity},
      {"cylindrical face", Entity(cyl.kernel.face("side")), cyl.face("side"), 5, "Through face axis",
       "Cyl/Rev face Selected", 4002, cyl.body_entity},
      {"conical face", Entity(cone.kernel.face("surface")), cone.face("surface"), 5, "Through face axis",
       "Cyl/Rev face Selected", 4003, cone.body_entity},
      {"spherical face", Entity(ball.kernel.face("surface")), ball.face("surface"), 6, "Tangent to face",
       "Spherical face Selected", 4004, ball.body_entity},
      {"toroidal face", Entity(ring.kernel.face("surface")), ring.face("surface"), 7, "Through face axis",
       "Cyl/Rev face Selected", 4005, ring.body_entity},
      {"datum plane", plane, FREF_ask_fref_of_dplane(plane), 3, "Offset to plane", "Datum Plane Selected", -1, 0},
      {"datum axis", axis, axis_ref, 4, "Through axis", "Datum Axis Selected", -1, 0},
      {"datum plane feature", OM_ask_object_tag(plane_record), nullptr, 3, "Offset to plane",
       "Datum Plane Selected", -1, 0},
      {"datum axis feature", OM_ask_object_tag(axis_record), axis_ref, 4, "Through axis", "Datum Axis Selected", -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picks p;
    EXPECT_EQ(p.Pick(c.object), 0);
    EXPECT_EQ(p.error, 0);
    // Fatal, since slot 0 means nothing for this row unless the pick was accepted.
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.kinds[0], c.kind);
    ASSERT_NE(p.references[0], nullptr);
    // The datum plane feature row gives no reference to compare; DatumFeatureStandsForItsPlane
    // makes that comparison instead.
    if (c.reference) {
      EXPECT_EQ(p.references[0], c.reference);
    }
    EXPECT_STREQ(p.text[0], c.description);
    ASSERT_NE(p.message, nullptr);
    EXPECT_STREQ(p.message, c.message);
    EXPECT_EQ(p.face_types[0], c.face_type);
    EXPECT_EQ(p.body, c.body);
  }
}

// The picked body becomes the work part's current target through its body
// reference; a body without one leaves the part without a current body.
TEST_F(OzReferenceTest, PickedBodyBecomesTheCurrentTarget) {
  const tag_t part = CONTEXT_ask_work_part();
  {
    // Has to run before the body reference below exists: the pick reports the block's body, yet
    // the part still has no current one.
    Picks p;
    ASSERT_EQ(p.Pick(Entity(block.kernel.face("top"))), 0);
    EXPECT_EQ(p.body, block.body_entity);
    EXPECT_EQ(BREF_ask_current_bref(part), nullptr);
  }
  Vorn::FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  // The body reference needs both identities of the block. The kernel body is what the current
  // target query returns at the end, while the entity set next is what the pick reports as its
  // body.
  BREF_set_kvtag_of_bref(bref, block.kernel.body);
  BREF_set_wbeid_of_bref(bref, block.body_entity);
  // A fresh Picks, because the same face picked again in the first one would count as a repeat.
  Picks p;
  ASSERT_EQ(p.Pick(Entity(block.kernel.face("top"))), 0);
  EXPECT_EQ(p.body, block.body_entity);
  EXPECT_EQ(BREF_ask_current_bref(part), bref);
  EXPECT_EQ(BREF_ask_current_target(part), block.kernel.body);
}

TEST_F(OzReferenceTest, DatumFeatureStandsForItsPlane) {
  tag_t plane = 0;
  Vorn::FEATURE_RECORD* record = DatumPlane(&plane);
  // Two separate sets of arrays; in a single one the second pick would be refused as the same
  // datum plane twice.
  Picks by_entity, by_feature;
  by_entity.Pick(plane);
  by_feature.Pick(OM_ask_object_tag(record));
  ASSERT_EQ(by_feature.count, 1);
  EXPECT_EQ(by_feature.references[0], by_entity.references[0]);
}

TEST_F(OzReferenceTest, SecondPicksAndRepeats) {
  tag_t plane = 0, axis = 0;
  DatumPlane(&plane);
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 10};
  DatumAxis(a0, a1, &axis);
  const tag_t top = Entity(block.kernel.face("top"));
  const tag_t front = Entity(block.kernel.face("front"));
  const tag_t edge = Entity(block.kernel.edge("top front"));

  // Two different planar faces in one Picks: the first is offered as an offset, the second as an
  // angle, so the description depends on the picks before it.
  Picks planes;
  planes.Pick(top);
  planes.Pick(front);
  ASSERT_EQ(planes.count, 2);
  EXPECT_STREQ(planes.text[0], "Offset to plane");
  EXPECT_STREQ(planes.text[1], "Angle to plane");

  // The error depends on the kind of object. A repeated edge has no code of its own here but
  // reports DATUM_ERR_no_edge_point, the same code a curved edge gets in EdgesAsPoints.
  struct Case {
    const char* name;
    tag_t object;
    int error;
  } cases[] = {
      {"face twice", top, DATUM_OZ_ERR_face_twice},
      {"edge twice", edge, DATUM_ERR_no_edge_point},
      {"datum plane twice", plane, DATUM_OZ_ERR_dplane_twice},
      {"datum axis twice", axis, DATUM_OZ_ERR_daxis_twice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picks p;
    ASSERT_EQ(p.Pick(c.object), 0);
    ASSERT_EQ(p.count, 1);
    // Replaces the body stored by the first pick with a marker. A repeat that wrote the same body
    // again would otherwise go unnoticed.
    p.body = 777;
    EXPECT_EQ(p.Pick(c.object), 0);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.count, 1) << "count unchanged";
    EXPECT_EQ(p.body, 777u) << "body unchanged";
    // The refused pick must not leave a half-filled second slot behind the unchanged count.
    EXPECT_EQ(p.kinds[1], 0);
    EXPECT_EQ(p.references[1], nullptr);
  }
}

TEST_F(OzReferenceTest, EdgesAsPoints) {
  const tag_t edge = Entity(block.kernel.edge("top front"));
  Picks mid;
  // No position is given, so the mid point has to come from the choice and take_point arguments
  // and not from where the edge was picked.
  EXPECT_EQ(mid.Pick(edge, 1, 1), 0);
  ASSERT_EQ(mid.count, 1);
  EXPECT_EQ(mid.kinds[0], 1);
  EXPECT_EQ(mid.states[0], DATUM_POINT_mid);
  const double middle[3] = {50, 0, 40};
  EXPECT_VEC_NEAR(mid.points, middle, 1e-9);
  // The request is written back as well: it went in as 0 and comes out as -1.
  EXPECT_EQ(mid.request, -1);
  EXPECT_STREQ(mid.text[0], "Through point");
  EXPECT_STREQ(mid.message, "Point Selected");

  // The request alone makes a point; automatic choice near an end.
  double ends[6];
  // The start fills elements 0 to 2 and the end elements 3 to 5, hence ends + 3 below.
  ASSERT_EQ(edge_end_points(block.kernel.edge("top front"), ends), 2);
  // 5 units along x from the end point. The expected result is the end point itself, not this
  // position.
  double pick[3] = {ends[3] - 5, ends[4], ends[5]};
  Picks automatic;
  // With choice and take_point both 0, this alone turns the edge into kind 1, a point; without it
  // the same edge is kind 2 in ClassifiesEachKindOfPick.
  automatic.request = 1;
  EXPECT_EQ(automatic.Pick(edge, 0, 0, pick), 0);
  ASSERT_EQ(automatic.count, 1);
  EXPECT_EQ(automatic.kinds[0], 1);
  EXPECT_EQ(automatic.states[0], DATUM_POINT_end);
  EXPECT_VEC_NEAR(automatic.points, ends + 3, 1e-9);

  // A curved edge is no edge selection, and has no mid point.
  const tag_t circle = Entity(cyl.kernel.edge("top circle"));
  Picks curved, curved_mid;
  EXPECT_EQ(curved.Pick(circle), 0);
  EXPECT_EQ(curved.error, DATUM_ERR_no_edge_point);
  EXPECT_EQ(curved.count, 0);
  EXPECT_EQ(curved_mid.Pick(circle, 1, 1), 0);
  EXPECT_EQ(curved_mid.error, DATUM_ERR_no_edge_point);
  EXPECT_EQ(curved_mid.count, 0);
  // Get_point fills its point with the pick when a mid point on this circle fails, as
  // EdgesWithoutEndPoints shows. Here the caller's array must keep its -1.
  EXPECT_EQ(curved_mid.points[0], -1) << "no point written";
}

TEST_F(OzReferenceTest, CountOutsideTheArraysIsRefused) {
  const tag_t top = Entity(block.kernel.face("top"));
  // The arrays have three slots, so 3 is the first count with no room left, 4 lies beyond that and
  // -1 lies before the first slot.
  for (int start : {3, 4, -1}) {
    SCOPED_TRACE(start);
    Picks p;
    p.count = start;
    // A marker value: the refused call must not replace it with the block's body.
    p.body = 5;
    EXPECT_EQ(p.Pick(top), 0);
    EXPECT_EQ(p.error, DATUM_OZ_ERR_too_many);
    EXPECT_EQ(p.count, start);
    EXPECT_EQ(p.body, 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.references[i], nullptr);
  }
}

// After a first pick of kind 5, another face of the same body is refused, even though the top is a
// different face from the side.
TEST_F(OzReferenceTest, SameBodyAsAFirstCylindricalFace) {
  Picks p;
  ASSERT_EQ(p.Pick(Entity(cyl.kernel.face("side"))), 0);
  ASSERT_EQ(p.kinds[0], 5);
  ASSERT_EQ(p.body, cyl.body_entity);
  EXPECT_EQ(p.Pick(Entity(cyl.kernel.face("top"))), 0);
  EXPECT_EQ(p.error, DATUM_OZ_ERR_same_body);
  EXPECT_EQ(p.count, 1);
  // Another body is fine.
  EXPECT_EQ(p.Pick(Entity(block.kernel.face("top"))), 0);
  // The earlier refusal does not stick: the error is set back to 0, and the new pick takes the
  // slot the refused one left free, giving a count of 2.
  EXPECT_EQ(p.error, 0);
  EXPECT_EQ(p.count, 2);
  // The body follows the latest accepted pick, so it moves from the cylinder to the block.
  EXPECT_EQ(p.body, block.body_entity);
}

}  // namespace
}  // namespace dialog
