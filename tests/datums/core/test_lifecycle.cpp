// Deleting, copying, deriving and repairing datum features through the
// feature core, on a millimetre work part.

#include <cmath>

#include "core_fixture.h"
#include "datums/datum_axis_calc.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "fixtures/vector_checks.h"
#include "foundry/containers.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "test_constants.h"
#include "vorn/TRANSFORM.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;
using Vorn::Math::Point3;

namespace {

using test_constants::kIdentity;
// Closure motions act on row vectors: a quarter turn about z, then 10 mm
// along x in the fourth row; (x, y, z) goes to (10 - y, x, z).
const double kTurnShift[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};


// A tag that no longer leads to an object counts as dead. Entities may be deleted late, so the
// tests run UPDATE_do_delete_no_update before asking this about a plane.
bool Alive(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; }

// The plane turned by kTurnShift: X along y, Y along -x, the normal kept.
void ExpectTurnedFrame(tag_t plane, const char* what) {
  SCOPED_TRACE(what);
  double matrix[9], normal[3];
  DPLANE_ask_matrix(plane, matrix);
  DPLANE_ask_direction(plane, normal);
  // The parentheses around the points are needed: without them the preprocessor would split the
  // macro arguments at the commas inside the braces.
  EXPECT_VEC_NEAR(matrix, (Point3{0, 1, 0}), 1e-9) << "X row";
  EXPECT_VEC_NEAR(matrix + 3, (Point3{-1, 0, 0}), 1e-9) << "Y row";
  EXPECT_VEC_NEAR(matrix + 6, (Point3{0, 0, 1}), 1e-9) << "Z row";
  EXPECT_VEC_NEAR(normal, (Point3{0, 0, 1}), 1e-9) << "normal";
}

class DatumLifecycle : public DatumPart {
 protected:
  // The base comes first because it creates the part. The pick points are cleared because they are
  // kept outside the fixture and could come from an earlier test.
  void SetUp() override {
    DatumPart::SetUp();
    DATUM_init_method();
    CMCP_clear_object_pick_points();
  }

  // A transform of the method class, placed on the parameters' transform_tag.
  tag_t Place(FEATURE_RECORD* record, OM_object_t* method, Vorn::OM::AttributeId transformAtt) {
    // The caller hands over the method object and must not use it afterwards. The attribute is a
    // parameter because plane and axis parameters are different classes, each with its own
    // transform_tag.
    tag_t transform = 0;
    int error = 0;
    create_transform(17, method, nullptr, &transform, &error);
    EXPECT_EQ(error, 0);
    OM_delete_object(method);  // the transform keeps its own copy
    OM_set_pointer(FREC_ask_parms(record), transformAtt, TAG_ask_pointer_of_tag(transform));
    return transform;
  }

  // Offset plane 5 mm above a fixed parent plane, through its face reference.
  FEATURE_RECORD* OffsetPlaneOn(FEATURE_RECORD* parent, tag_t* transform) {
    // The 5 mm is in the origin of the entity; the method object is given only its face reference.
    // That reference is what ties the new plane to its parent in the deletion tests.
    const double o[3] = {0, 0, 5};
    FEATURE_RECORD* record = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
    FREC_set_subtype(record, 1);
    OM_object_t* offset = OM_create_object(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
    OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, FREF_create_dplane_fref(parent));
    *transform = Place(record, offset, Vorn::DATUM_PLANE_PARMS::transform_tagAttId);
    return record;
  }
};

}  // namespace

TEST_F(DatumLifecycle, DeleteReleasesTheTransformAndTheBody) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* parent = FixedPlane(o, kIdentity);
  tag_t transform = 0;
  FEATURE_RECORD* record = OffsetPlaneOn(parent, &transform);
  const tag_t plane = FREC_ask_body_eid_p(record);
  // Listed by hand, so that the check after the deletion has something to find missing.
  CM_part_add_datum_plane(nullptr, plane);
  // A reference to the datum itself exists when it is deleted, and the deletion has to succeed all
  // the same.
  FREF_create_dplane_fref(record);

  EXPECT_EQ(CM_delete_frec(record), 0);
  EXPECT_FALSE(Alive(transform));
  EXPECT_FALSE(CM_part_has_datum_plane(nullptr, plane));
  // The transform is already gone after CM_delete_frec. The plane is asked about only after this
  // call, which carries out the deletions still waiting.
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(Alive(plane));
  EXPECT_TRUE(Alive(OM_ask_object_tag(parent))) << "the parent stays";
}

TEST_F(DatumLifecycle, DeleteThatCannotReleaseItsTransformKeepsTheDatum) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* record = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  const tag_t plane = FREC_ask_body_eid_p(record);
  // Something that is no transform where the transform belongs.
  FEATURE_RECORD* stranger = FixedPlane(o, kIdentity);
  // The stranger is a complete feature record, so the deletion fails on the kind of object it
  // finds and not on a null pointer.
  OM_set_pointer(FREC_ask_parms(record), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, stranger);
  EXPECT_EQ(CM_delete_frec(record), FEATBASE_ERR_not_transform);
  EXPECT_TRUE(Alive(OM_ask_object_tag(record)));
  // The failed deletion must leave the record whole, with its body still attached.
  EXPECT_EQ(FREC_ask_body_eid_p(record), plane);
  // Running the waiting deletions shows that the plane was not queued for deletion before the
  // error stopped the work.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(Alive(plane));
}

TEST_F(DatumLifecycle, DeletingAParentTakesTheDatumPlacedOnIt) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* parent = FixedPlane(o, kIdentity);
  tag_t transform = 0;
  FEATURE_RECORD* child = OffsetPlaneOn(parent, &transform);
  // The tag is taken while the child still exists. Its pointer is no longer usable after the
  // deletion, whereas a tag can still be looked up.
  const tag_t childTag = OM_ask_object_tag(child);
  EXPECT_EQ(CM_delete_frec(parent), 0);
  EXPECT_FALSE(Alive(childTag));
  EXPECT_FALSE(Alive(transform));
}

TEST_F(DatumLifecycle, DeleteLinksClaimRelativeDatumsOnly) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* parent = FixedPlane(o, kIdentity);
  tag_t transform = 0;
  FEATURE_RECORD* relative = OffsetPlaneOn(parent, &transform);
  // A fixed datum holding the same transform is never claimed.
  FEATURE_RECORD* fixed = FixedPlane(o, kIdentity);
  // Sharing the transform gives the fixed datum the same link to the parent as the relative one,
  // so only the kind of datum can account for the different answers.
  OM_set_pointer(FREC_ask_parms(fixed), Vorn::ABS_DPLANE_PARMS::transform_tagAttId, TAG_ask_pointer_of_tag(transform));
  // Only this reference goes into the deleted set, not the parent itself, so a claim has to come
  // through what the transform refers to.
  const tag_t parentRef = OM_ask_object_tag(FREF_create_dplane_fref(parent));

  struct Row {
    FEATURE_RECORD* record;
    bool claimed;
  };
  for (const Row& row : {Row{fixed, false}, Row{relative, true}}) {
    // Each row gets a fresh set, so a record claimed in one cannot affect the other.
    Vorn::OM::Set* deleted = OM_create_tag_set();
    OM_insert_into_tag_set(deleted, parentRef);
    EXPECT_EQ(DATUM_process_delete_links(row.record, false, deleted), 0);
    EXPECT_EQ(static_cast<bool>(OM_is_member_of_set(deleted, OM_ask_object_tag(row.record))), row.claimed);
    OM_delete_object(deleted);
  }
  // Without the deleting flag the transform is only looked at.
  EXPECT_TRUE(Alive(transform));
}

TEST_F(DatumLifecycle, CopyBuildsANewEntityOrReusesThePatternOne) {
  const double o[3] = {1, 2, 3};
  FEATURE_RECORD* source = FixedPlane(o, kIdentity);
  // Switched off in the source so that finding it on in the copy shows that copying sets it and
  // does not just carry it over.
  static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(source))->set_resize_during_update(false);
  const tag_t sourcePlane = FREC_ask_body_eid_p(source);

  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  const tag_t copied = FREC_ask_body_eid_p(copy);
  ASSERT_NE(copied, 0u);
  // The copy must have its own plane at the same place; a shared entity would tie the two features
  // together.
  EXPECT_NE(copied, sourcePlane);
  double point[3];
  DPLANE_ask_point(copied, point);
  EXPECT_VEC_NEAR(point, (Point3{1, 2, 3}), 1e-9) << "copied plane";
  EXPECT_TRUE(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(copy))->ask_resize_during_update());
  EXPECT_TRUE(CM_part_has_datum_plane(nullptr, copied));

  // A pattern's copy takes the entity the pattern mapped the source body to.
  const double elsewhere[3] = {50, 0, 0};
  FEATURE_RECORD* other = FixedPlane(elsewhere, kIdentity);
  const tag_t mappedPlane = FREC_ask_body_eid_p(other);
  Vorn::CMCP_closure pattern;
  // DATUM_copy is called directly here, so the test prepares what it needs: the source in the
  // closure, a bare record with its type, and the mark that a pattern made it.
  pattern.SetSource(source);
  // The key is the body of the source and the value is the plane to use in its place. That plane
  // is at (50, 0, 0), clearly a different entity.
  OM_insert_into_tag_map(pattern.TagMap(), sourcePlane, mappedPlane);
  FEATURE_RECORD* instance = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &instance), 0);
  FREC_set_type(instance, "ABSOLUTE_DATUM_PLANE");
  Vorn::ModlFeature::SetDerivedOrOutputFeatureOfTQ75Pattern(instance, true);
  EXPECT_EQ(DATUM_copy(source, &pattern, instance), 0);
  EXPECT_EQ(FREC_ask_body_eid_p(instance), mappedPlane);
}

TEST_F(DatumLifecycle, CopyWithATransformListMovesByTheClosureMotion) {
  ABS_DPLANE_init_method();  // fixed planes are movable by the user
  const double o[3] = {1, 2, 3};
  FEATURE_RECORD* source = FixedPlane(o, kIdentity);
  const tag_t sourcePlane = FREC_ask_body_eid_p(source);
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &copy), 0);
  FREC_set_type(copy, FREC_ask_type(source));
  // The entry is left as created, with no motion set on it. The list makes this a copy with
  // transforms, while the motion comes from the closure.
  OM_object_t* transform = OM_create_object(Vorn::TRANSFORMClassId);
  OM_set_array_length(copy, FEATURE_RECORD::rpo_transformsAttId, 1);
  OM_set_pointers(copy, FEATURE_RECORD::rpo_transformsAttId, 0, 1, &transform);
  Vorn::CMCP_closure closure;
  closure.SetSource(source);
  closure.SetMotion(kTurnShift);

  ASSERT_EQ(DATUM_copy(source, &closure, copy), 0);
  const tag_t copied = FREC_ask_body_eid_p(copy);
  ASSERT_NE(copied, sourcePlane);
  double point[3];
  DPLANE_ask_point(copied, point);
  // With the motion (10 - y, x, z), the point (1, 2, 3) goes to (8, 1, 3).
  EXPECT_VEC_NEAR(point, (Point3{8, 1, 3}), 1e-9) << "copy moved";
  ExpectTurnedFrame(copied, "copy turned");
  // A fixed plane also stores its geometry in its parameters. They have to move with the entity,
  // or the two would disagree.
  EXPECT_VEC_NEAR(static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(copy))->point, (Point3{8, 1, 3}), 1e-9)
      << "copy's parameters";
  DPLANE_ask_point(sourcePlane, point);
  EXPECT_VEC_NEAR(point, (Point3{1, 2, 3}), 1e-9) << "the source stays";
}

TEST_F(DatumLifecycle, CopyFailuresPassThroughUnchanged) {
  FEATURE_RECORD* bare = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &bare), 0);
  FREC_set_type(bare, "DATUM_PLANE");
  Vorn::CMCP_closure closure;
  closure.SetSource(bare);
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &copy), 0);
  FREC_set_type(copy, "DATUM_PLANE");
  // The source has only a type and no parameters, and the copy returns that error as it stands.
  // The zero body below shows that no plane was attached on the way.
  EXPECT_EQ(DATUM_copy(bare, &closure, copy), FEATBASE_ERR_no_parms);
  EXPECT_EQ(FREC_ask_body_eid_p(copy), 0u);

  // A relative plane without a method gives no plane to build.
  const double o[3] = {0, 0, 0};
  // This record has parameters and a body but was never given a transform, so the copy gets
  // further than the bare one and fails with a different code.
  FEATURE_RECORD* unplaced = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  Vorn::CMCP_closure again;
  again.SetSource(unplaced);
  FEATURE_RECORD* second = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &second), 0);
  FREC_set_type(second, "DATUM_PLANE");
  EXPECT_EQ(DATUM_copy(unplaced, &again, second), 670437);
  EXPECT_EQ(FREC_ask_body_eid_p(second), 0u);
}

TEST_F(DatumLifecycle, CopiedEdgeAxisRunsAwayFromThePickedEnd) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(40, 20, 10));
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  ASSERT_NE(edge, nullptr);
  const double s[3] = {0, 0, 10}, e[3] = {40, 0, 10};
  FEATURE_RECORD* source = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  FREC_set_subtype(source, 1);
  OM_object_t* through = OM_create_object(Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(through, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, edge);
  Place(source, through, Vorn::DATUM_AXIS_PARMS::transform_tagAttId);
  // The source starts with direction type 1, the value against which the rows below are to be
  // read.
  OM_set_short(FREC_ask_parms(source), Vorn::DATUM_PARMS::dir_typeAttId, 1);
  double first[3], second[3];
  int error = -1;
  // The ends are calculated and not typed in, so that first and second follow the order the datum
  // code uses for this edge. The error starts at -1, so the zero must have been written by the
  // call.
  calculate_edg_daxis_data(source, first, second, &error);
  ASSERT_EQ(error, 0);

  const tag_t edgeTag = OM_ask_object_tag(edge);
  struct Row {
    const char* what;
    const double* pick;  // null: no pick point
    short dir_type;
  };
  // Only a pick at the first end changes the type, from 1 to 2. A pick at the second end and no
  // pick at all both leave the 1 of the source.
  const Row rows[] = {{"near the first end", first, 2}, {"near the second end", second, 1}, {"no pick", nullptr, 1}};
  for (const Row& row : rows) {
    // Pick points outlast a copy. Without this the last row, which sets none, would still find the
    // one from the row before.
    CMCP_clear_object_pick_points();
    if (row.pick) CMCP_set_object_pick_point(edgeTag, edgeTag, row.pick, 1, 0);
    Vorn::CMCP_closure closure;
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0) << row.what;
    EXPECT_EQ(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(copy))->GetDirType(), row.dir_type) << row.what;
    EXPECT_NE(FREC_ask_body_eid_p(copy), 0u) << row.what;
  }
}

TEST_F(DatumLifecycle, DeriveOfAPatternMovesAFixedDatumOntoTheInstanceEntity) {
  const double o[3] = {1, 2, 3};
  FEATURE_RECORD* source = FixedPlane(o, kIdentity);
  // The pattern's instance: its own record, entity and datum reference.
  const double far[3] = {100, 100, 100};
  FEATURE_RECORD* derived = FixedPlane(far, kIdentity);
  const tag_t instancePlane = FREC_ask_body_eid_p(derived);
  Vorn::FACE_REFERENCE* instanceRef = FREF_create_dplane_fref(derived);
  Vorn::CMCP_closure closure;
  closure.SetSource(source);
  closure.SetMotion(kTurnShift);

  // Not made by a pattern: nothing happens.
  EXPECT_EQ(DATUM_derive(source, derived, &closure), 0);
  double point[3];
  DPLANE_ask_point(instancePlane, point);
  EXPECT_VEC_NEAR(point, (Point3{100, 100, 100}), 1e-9) << "ordinary derive";

  Vorn::ModlFeature::SetDerivedOrOutputFeatureOfTQ75Pattern(derived, true);
  // The same derive step, now reached through the method registered for the parameter class of the
  // source.
  EXPECT_EQ(FMI_invoke_derive_as_class(source, OM_ask_object_class(FREC_ask_parms(source)), derived, &closure), 0);
  EXPECT_EQ(FREC_ask_body_eid_p(derived), instancePlane);
  DPLANE_ask_point(instancePlane, point);
  // The result comes from the source: (1, 2, 3) goes to (8, 1, 3). Moving the instance's own point
  // would have given (-90, 100, 100).
  EXPECT_VEC_NEAR(point, (Point3{8, 1, 3}), 1e-9) << "the source plane moved by the motion";
  ExpectTurnedFrame(instancePlane, "the source plane turned by the motion");
  // The map ties the source body to the instance's plane, so a later copy through this closure can
  // find what replaced it.
  EXPECT_EQ(OM_lookup_in_tag_map(closure.TagMap(), FREC_ask_body_eid_p(source)), instancePlane);
  EXPECT_EQ(ASSO_ask_wb_eid_of_fref(instanceRef), instancePlane);
}

TEST_F(DatumLifecycle, DeriveRebindsAReferenceThatPointedElsewhere) {
  const double o[3] = {1, 2, 3}, far[3] = {100, 100, 100};
  FEATURE_RECORD* source = FixedPlane(o, kIdentity);
  FEATURE_RECORD* derived = FixedPlane(far, kIdentity);
  const tag_t body = FREC_ask_body_eid_p(derived);
  Vorn::FACE_REFERENCE* reference = FREF_create_dplane_fref(derived);
  // The entity of a third fixed plane, unrelated to the source and the instance apart from lying
  // where the source does.
  const tag_t stray = FREC_ask_body_eid_p(FixedPlane(o, kIdentity));
  ASSO_set_wb_eid_of_fref(reference, stray);
  Vorn::ModlFeature::SetDerivedOrOutputFeatureOfTQ75Pattern(derived, true);
  Vorn::CMCP_closure closure;
  closure.SetSource(source);
  closure.SetMotion(kTurnShift);

  EXPECT_EQ(DATUM_derive(source, derived, &closure), 0);
  // The reference comes back to the body of its own record, and the map below names that body too,
  // not the stray one.
  EXPECT_EQ(ASSO_ask_wb_eid_of_fref(reference), body);
  EXPECT_EQ(OM_lookup_in_tag_map(closure.TagMap(), FREC_ask_body_eid_p(source)), body);
  double point[3];
  DPLANE_ask_point(body, point);
  // Here the instance's own point is moved: (100, 100, 100) goes to (10 - 100, 100, 100). With the
  // reference in order, as in the test before, the source's place is used instead.
  EXPECT_VEC_NEAR(point, (Point3{-90, 100, 100}), 1e-9) << "the instance keeps its own place and moves";
  ExpectTurnedFrame(body, "the instance turned");
  // The stray plane is asked about only after the waiting deletions have been carried out.
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(Alive(stray)) << "the entity the reference left is deleted";
}

TEST_F(DatumLifecycle, RepairTurnsACurvelessFrenetAxisFixed) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 30, 0};
  FEATURE_RECORD* record = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  FREC_set_subtype(record, 5);
  // The method object is placed just as created, with no curve set on it, which is the damage to
  // be repaired.
  const tag_t transform = Place(record, OM_create_object(Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId),
                                Vorn::DATUM_AXIS_PARMS::transform_tagAttId);
  EXPECT_EQ(DATUM_fix_corruption(record), 0);
  // The parameters are fetched after the repair because it replaces them with an object of another
  // class. The class is asserted before the cast, which would not check it.
  OM_object_t* parms = FREC_ask_parms(record);
  ASSERT_EQ(OM_ask_object_class(parms), Vorn::ABS_DAXIS_PARMS::ThisClassId);
  auto* fixed = static_cast<Vorn::ABS_DAXIS_PARMS*>(parms);
  EXPECT_VEC_NEAR(fixed->origin, (Point3{0, 0, 0}), 1e-9) << "origin";
  // The axis was 30 long, but the second point is (0, 1, 0): the direction is kept and the length
  // is not.
  EXPECT_VEC_NEAR(fixed->point, (Point3{0, 1, 0}), 1e-9) << "origin plus the unit direction";
  EXPECT_FALSE(Alive(transform));

  // A two-edge plane takes its edges from its transform parameters.
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(40, 20, 10));
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* plane = Plane(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  OM_object_t* edges = OM_create_object(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  // The edges are set only on the method object. The feature's own edge1 and edge2 are left unset,
  // so finding them filled below is the work of the repair.
  OM_set_pointer(edges, Vorn::EE_DPLANE_XFORM_PARMS::edge1AttId, block.edge("top front"));
  OM_set_pointer(edges, Vorn::EE_DPLANE_XFORM_PARMS::edge2AttId, block.edge("bottom back"));
  Place(plane, edges, Vorn::EE_DPLANE_FTR_PARMS::transform_tagAttId);
  EXPECT_EQ(DATUM_fix_corruption(plane), 0);
  auto* ee = static_cast<Vorn::EE_DPLANE_FTR_PARMS*>(FREC_ask_parms(plane));
  EXPECT_EQ(ee->edge1, static_cast<OM_object_t*>(block.edge("top front")));
  EXPECT_EQ(ee->edge2, static_cast<OM_object_t*>(block.edge("bottom back")));
}
