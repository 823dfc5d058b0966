// Positioning dimensions: parent replacement on copy, notification filtering
// and deletion; display dimensions of offset and angle datum planes.

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_dimensions.h"
#include "datums/datum_removal.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/datum_services.h"
#include "featurebase/dimensions.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "markup/annotation.h"
#include "toolbox/toolbox.h"
#include "datums/transform.h"
#include "transform_fixture.h"
#include "vorn/ANGL_EDGE_PARMS.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/HORZ_DIST_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PARA_DIST_PARMS.h"
#include "vorn/PARA_EDGE_PARMS.h"
#include "vorn/PERP_DIST_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/VERT_DIST_PARMS.h"

using namespace transform_tests;
using Vorn::DIM_CONSTRAINT_PARMS;

namespace {


// EXPECT_EQ doesn't stop the test, so a refused creation is recorded as a failure and the caller
// still receives the local tag, which starts at 0.
tag_t Entity(int type, int subtype = 0) {
  tag_t entity = 0;
  EXPECT_EQ(RM_create_entity(type, subtype, &entity), 0);
  return entity;
}

tag_t Tag(const OM_object_t* object) { return OM_ask_object_tag(object); }

// The association index counts from 1, while the object array given to ANN_TEST_create_dimension
// counts from 0, so objects[k] is read back here as index 1 + k.
tag_t Assoc(tag_t annotation, int index) {
  tag_t object = 0;
  EXPECT_EQ(ANN_ASSOC_ask_assoc_obj(annotation, index, &object), 0);
  return object;
}

// Dimension parameters of the class with both sides filled in.
class Dimension {
 public:
  // The three arrays run in parallel: index 0 and index 1 are the two sides of the dimension, and
  // a side is given by a reference, by a wireframe tag or by neither. toolFirst makes side 0 the
  // tool and so side 1 the target; with false the target is side 0.
  Dimension(int classId, OM_object_t* ref0, OM_object_t* ref1, tag_t wire0, tag_t wire1, bool toolFirst)
      : parms(static_cast<DIM_CONSTRAINT_PARMS*>(OM_create_object(classId))) {
    // Each array gets its length before its elements are stored, because the element setters
    // address existing slots.
    OM_set_array_length(parms, DIM_CONSTRAINT_PARMS::edge_refAttId, 2);
    OM_set_pointer_elem(parms, DIM_CONSTRAINT_PARMS::edge_refAttId, 0, ref0);
    OM_set_pointer_elem(parms, DIM_CONSTRAINT_PARMS::edge_refAttId, 1, ref1);
    OM_set_array_length(parms, DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 2);
    OM_set_tag_elem(parms, DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 0, wire0);
    OM_set_tag_elem(parms, DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 1, wire1);
    OM_set_array_length(parms, DIM_CONSTRAINT_PARMS::is_tool_refAttId, 2);
    // Only element 0 of is_tool_ref is written; the tests tell the target side from this one flag.
    OM_set_int_elem(parms, DIM_CONSTRAINT_PARMS::is_tool_refAttId, 0, toolFirst ? 1 : 0);
  }
  OM_object_t* Ref(int i) const { return OM_ask_pointer_elem(parms, DIM_CONSTRAINT_PARMS::edge_refAttId, i); }
  tag_t Wire(int i) const { return OM_ask_tag_elem(parms, DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, i); }
  // The attribute is looked up by name because not every dimension class has it. A class without
  // reverse_sense reads as not reversed, so one check serves rows of both sorts.
  bool Reversed() const {
    Vorn::OM::AttributeId id =
        Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "reverse_sense", false);
    return id.IsValid() && OM_ask_logical(parms, id);
  }
  // Created by the constructor and not deleted by this class, so the object outlives the Dimension
  // that filled it in.
  DIM_CONSTRAINT_PARMS* parms;
};

}  // namespace

// The map holds one pair of lines that the dimension doesn't use, so both sides, the target
// wireframe, both associations and the sense must come out as they went in.
TEST_F(TransformPart, MapWithoutTheParentsChangesNothing) {
  Vorn::EDGE_REFERENCE* target = AxisRef(kOrigin, kUp);
  tag_t tool = Entity(RM_type_line);
  tag_t annotation = Entity(RM_type_line);
  // Side 0, the target, is given by a reference and side 1, the tool, by a wireframe tag, so one
  // dimension covers both ways of naming a parent.
  Dimension d(Vorn::HORZ_DIST_PARMS::ThisClassId, target, nullptr, 0, tool, false);
  OM_set_tag(d.parms, DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
  tag_t assoc[2] = {Tag(target), tool};
  ANN_TEST_create_dimension(annotation, 2, assoc, 0);
  // A pick stored for a replacement the map does not make is not consulted.
  CMCP_set_object_pick_point(Tag(target), Tag(AxisRef(kOrigin, kUp)), kOrigin, 1, 0);

  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, Entity(RM_type_line), Entity(RM_type_line));
  // Read before the call, so the check compares the sense with its own earlier value and doesn't
  // assume a starting state.
  const bool before = d.Reversed();
  EXPECT_EQ(d.parms->replace_parents(map), 0);
  EXPECT_EQ(d.Ref(0), target);
  EXPECT_EQ(d.Ref(1), nullptr);
  EXPECT_EQ(d.Wire(0), 0u);
  EXPECT_EQ(d.Wire(1), tool);
  EXPECT_EQ(d.parms->target_wireframe, 0u);
  EXPECT_EQ(Assoc(annotation, 1), Tag(target));
  EXPECT_EQ(Assoc(annotation, 2), tool);
  EXPECT_EQ(d.Reversed(), before);
  OM_delete_object(map);
}

// Replaces target and tool in one call and follows three results: the stored references, the
// annotation's association and the sense. In these rows the sense flips only when a pick with
// status 1 is stored and the class has a reverse_sense attribute.
TEST_F(TransformPart, ReplacementMovesReferencesAnnotationAndSense) {
  struct Row {
    const char* what;
    int classId;
    bool toolFirst;  // is_tool_ref[0]: the target is side 1
    // Status 1 turns the sense in the classes that have one; status 2 is stored as well but leaves
    // the sense alone.
    int pickStatus;  // 0: no stored pick
    bool flips;
  };
  const Row rows[] = {
      {"horizontal, picked side", Vorn::HORZ_DIST_PARMS::ThisClassId, false, 1, true},
      {"vertical, picked side", Vorn::VERT_DIST_PARMS::ThisClassId, false, 1, true},
      {"perpendicular, target on side 1", Vorn::PERP_DIST_PARMS::ThisClassId, true, 1, true},
      {"parallel edge, other status", Vorn::PARA_EDGE_PARMS::ThisClassId, false, 2, false},
      {"parallel edge, no pick", Vorn::PARA_EDGE_PARMS::ThisClassId, false, 0, false},
      {"parallel distance has no sense", Vorn::PARA_DIST_PARMS::ThisClassId, false, 1, false},
      {"angle edge has no sense", Vorn::ANGL_EDGE_PARMS::ThisClassId, true, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Picks live outside the dimension, so they are cleared for each row; the row with status 0
    // depends on finding none.
    CMCP_clear_object_pick_points();
    Vorn::EDGE_REFERENCE* oldTarget = AxisRef(kOrigin, kUp);
    Vorn::EDGE_REFERENCE* newTarget = AxisRef(kOrigin, kUp);
    Vorn::EDGE_REFERENCE* oldTool = AxisRef(kOrigin, kUp);
    Vorn::EDGE_REFERENCE* newTool = AxisRef(kOrigin, kUp);
    // k is the target's side. With toolFirst true, k is 1: refs[1] is the old target, refs[0] the
    // old tool, and the annotation's target is association 2.
    const int k = row.toolFirst ? 1 : 0;
    OM_object_t* refs[2];
    refs[k] = oldTarget;
    refs[1 - k] = oldTool;
    Dimension d(row.classId, refs[0], refs[1], 0, 0, row.toolFirst);
    tag_t annotation = Entity(RM_type_line);
    OM_set_tag(d.parms, DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
    // The annotation's target (index 1 + k) is an edge entity that the copy replaces.
    tag_t oldEdge = Entity(RM_type_solid, RM_solid_edge), newEdge = Entity(RM_type_solid, RM_solid_edge);
    tag_t objects[2] = {0, 0};
    // The tool's association stays 0, and the check on index 2 - k expects it to be 0 still: that
    // is index 2 when k is 0 and index 1 when k is 1.
    objects[k] = oldEdge;
    ANN_TEST_create_dimension(annotation, 2, objects, 0);
    // The pick is stored under the old and the new target together, the same pair that goes into
    // the map below.
    if (row.pickStatus) CMCP_set_object_pick_point(Tag(oldTarget), Tag(newTarget), kOrigin, row.pickStatus, 0);

    Vorn::OM_tag_map* map = OM_create_tag_map();
    // Keys are the old tags and values the new ones. The edge pair is needed besides the two
    // reference pairs because the annotation points at the edge entity and not at the reference
    // object.
    OM_insert_into_tag_map(map, Tag(oldTarget), Tag(newTarget));
    OM_insert_into_tag_map(map, Tag(oldTool), Tag(newTool));
    OM_insert_into_tag_map(map, oldEdge, newEdge);
    EXPECT_EQ(d.parms->replace_parents(map), 0);
    EXPECT_EQ(d.Ref(k), newTarget);
    EXPECT_EQ(d.Ref(1 - k), newTool);
    EXPECT_EQ(Assoc(annotation, 1 + k), newEdge);
    EXPECT_EQ(Assoc(annotation, 2 - k), 0u);
    // The rows that must not flip expect false, so the sense is taken to start as not reversed and
    // a flip reads as true.
    EXPECT_EQ(d.Reversed(), row.flips);
    OM_delete_object(map);
  }
}

// Separates two results of a wireframe replacement. The stored tag takes whatever the map gives,
// while the annotation and target_wireframe follow only when the new entity is a point, line, arc,
// conic or spline.
TEST_F(TransformPart, WireframeTargetMovesOnlyOntoWireframe) {
  struct Row {
    int newType;
    bool moves;
  };
  const Row rows[] = {{RM_type_point, true}, {RM_type_line, true}, {RM_type_arc, true}, {RM_type_conic, true},
                      {RM_type_spline, true}, {4, false}, {RM_type_plane, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.newType);
    tag_t oldWire = Entity(RM_type_line), newWire = Entity(row.newType);
    tag_t annotation = Entity(RM_type_line);
    // No references are given, and the wire sits on side 0 with toolFirst false, so the replaced
    // wire is the target.
    Dimension d(Vorn::PARA_DIST_PARMS::ThisClassId, nullptr, nullptr, oldWire, 0, false);
    OM_set_tag(d.parms, DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
    ANN_TEST_create_dimension(annotation, 1, &oldWire, 0);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, oldWire, newWire);
    EXPECT_EQ(d.parms->replace_parents(map), 0);
    EXPECT_EQ(d.Wire(0), newWire);  // the stored side follows the map in every case
    // Association 1 is also moved by the same-kind rule when the kinds agree.
    EXPECT_EQ(Assoc(annotation, 1), row.moves ? newWire : oldWire);
    // target_wireframe records the new tag only for a wireframe type; for the last two rows it
    // stays 0 although Wire(0) has already changed.
    EXPECT_EQ(d.parms->target_wireframe, row.moves ? newWire : 0u);
    OM_delete_object(map);
  }
  // A replacement of another kind leaves the association alone.
  tag_t edge = Entity(RM_type_solid, RM_solid_edge), face = Entity(RM_type_solid, RM_solid_face);
  tag_t annotation = Entity(RM_type_line);
  // The target is a reference that the map doesn't contain, so the only entry that could apply is
  // the one for the annotation's edge.
  Dimension d(Vorn::PARA_DIST_PARMS::ThisClassId, AxisRef(kOrigin, kUp), nullptr, 0, 0, false);
  OM_set_tag(d.parms, DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
  ANN_TEST_create_dimension(annotation, 1, &edge, 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, edge, face);
  d.parms->replace_parents(map);
  EXPECT_EQ(Assoc(annotation, 1), edge);
  OM_delete_object(map);
}

// notify_on_update answers through its last argument: a major change of the tool reference turns
// it to false, while a change of the target or a change that isn't major leaves it true.
TEST_F(TransformPart, ToolSideChangeDoesNotPropagate) {
  Vorn::EDGE_REFERENCE* a = AxisRef(kOrigin, kUp);
  Vorn::EDGE_REFERENCE* b = AxisRef(kOrigin, kUp);
  // Swapping the flag exchanges the roles of the same two references, which shows that the answer
  // follows is_tool_ref and not the position in edge_ref.
  for (bool toolFirst : {false, true}) {
    SCOPED_TRACE(toolFirst);
    Dimension d(Vorn::PERP_DIST_PARMS::ThisClassId, a, b, 0, 0, toolFirst);
    OM_object_t* tool = toolFirst ? a : b;
    OM_object_t* target = toolFirst ? b : a;
    auto notify = [&](OM_object_t* changed, Vorn::OM::ChangedFlags flags) {
      // Starts as true, so a false result can only have been written by the call.
      logical result = true;
      d.parms->notify_on_update(d.parms, DIM_CONSTRAINT_PARMS::edge_refAttId,
                                static_cast<Vorn::OM::MethodicObject*>(changed), flags, &result);
      return result;
    };
    EXPECT_FALSE(notify(tool, 0x2));
    EXPECT_TRUE(notify(target, 0x2));
    EXPECT_TRUE(notify(tool, 0x100));  // not a major change
  }
}

// Goes through the transform rather than the parameters: the deletion removes the annotation
// stored in dim_eid and leaves the transform in place. An annotation that isn't stored there, or
// parameters of the plain base class, leave it untouched.
TEST_F(TransformPart, DeletingAPositioningDimensionDropsItsAnnotation) {
  struct Row {
    int classId;
    bool withAnnotation;
    bool deleted;
  };
  const Row rows[] = {
      {Vorn::HORZ_DIST_PARMS::ThisClassId, true, true},  {Vorn::PARA_DIST_PARMS::ThisClassId, true, true},
      {Vorn::ANGL_EDGE_PARMS::ThisClassId, true, true},  {Vorn::PARA_DIST_PARMS::ThisClassId, false, false},
      {Vorn::DIM_CONSTRAINT_PARMS::ThisClassId, true, false},  // not one of the six
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(OM_ask_class_name(row.classId));
    Vorn::TRANSFORM* transform = Transform(row.classId);
    tag_t annotation = Entity(RM_type_line);
    Vorn::EXP_expression* exp = Exp("25");
    // The annotation has no associated objects but is driven by the expression, so the tests below
    // can tell whether that link was cut.
    ANN_TEST_create_dimension(annotation, 0, nullptr, Tag(exp));
    // Without this the annotation still exists, but the parameters don't name it, so the deletion
    // has nothing to act on.
    if (row.withAnnotation) OM_set_tag(transform->parms, DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
    void* slot = transform;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int error = -1;
    delete_simp_dist_transform(&slot, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(slot, transform);  // the transform itself is the caller's
    EXPECT_EQ(ANN_TEST_exists(annotation), !row.deleted);
    EXPECT_EQ(UPDATE_is_entity_logged_to_delete(annotation), row.deleted);
    if (!row.deleted) {
      // An annotation that survives must also keep its driving expression; a deletion that stopped
      // halfway would show here.
      EXPECT_EQ(ANN_ask_dimension(annotation)->GetDrivenExpression(), Tag(exp));
      continue;
    }
    // The annotation no longer exists at this point, so the detaching is read from the recorded
    // calls: a SetDrivenExpression whose last tag is 0 clears the link.
    bool detached = false;
    for (const auto& call : ANN_TEST_ask_calls())
      if (call.name.find("SetDrivenExpression") != std::string::npos && !call.tags.empty() && call.tags.back() == 0)
        detached = true;
    EXPECT_TRUE(detached);
  }
}

// can_replace_references answers false for the dimension's reference whichever object is asked:
// the parameters, the transform that holds them, or a transform with no parameters. The second
// half reads the param attribute, which gives null until an expression is stored.
TEST_F(TransformPart, ReferencesOwnedByTheDimensionAreReplaceable) {
  Dimension d(Vorn::HORZ_DIST_PARMS::ThisClassId, AxisRef(kOrigin, kUp), nullptr, 0, 0, false);
  Vorn::TRANSFORM* transform = Transform(0);
  // Attaches the parameters to the transform as its sub-object, so the next question reaches a
  // transform that has them.
  Vorn::OM::SetReferencedSubObject(transform, Vorn::TRANSFORM::parmsAttId, d.parms);
  EXPECT_FALSE(d.parms->can_replace_references(d.Ref(0), DIM_CONSTRAINT_PARMS::edge_refAttId));
  EXPECT_FALSE(transform->can_replace_references(d.Ref(0), DIM_CONSTRAINT_PARMS::edge_refAttId));
  EXPECT_FALSE(Transform(0)->can_replace_references(d.Ref(0), DIM_CONSTRAINT_PARMS::edge_refAttId));
  EXPECT_EQ(d.parms->GetParamExp(), nullptr);
  Vorn::EXP_expression* exp = Exp("3");
  OM_set_pointer(d.parms, DIM_CONSTRAINT_PARMS::paramAttId, exp);
  EXPECT_EQ(d.parms->GetParamExp(), exp);
}

namespace {

// The creation functions hand dimensions back as void pointers; the cast is unchecked, so pass
// only slots that they have filled.
Vorn::DIMENSION* Made(void* dimension) { return static_cast<Vorn::DIMENSION*>(dimension); }

}  // namespace

// The dimension is found through a chain that the test builds by hand: the plane's parameters hold
// the transform, whose parameters hold the face and the offset expression. The return value counts
// the dimensions stored in dims.
TEST_F(TransformPart, OffsetPlaneDimensionRunsAlongTheFaceNormal) {
  const double base[3] = {10, 20, 30};
  // Three rows of three: elements 6 to 8 are the normal, here (0, -1, 0).
  const double tilted[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal -y
  Vorn::FACE_REFERENCE* face = PlaneRef(base, tilted);
  Vorn::FEATURE_RECORD* plane = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", base, tilted);
  Vorn::TRANSFORM* transform = Transform(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
  auto* offset = static_cast<Vorn::OFFSET_PLANE_XFORM_PARMS*>(transform->parms);
  Vorn::EXP_expression* distance = Exp("15");
  OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, face);
  OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::offsetAttId, distance);
  OM_set_pointer(FREC_ask_parms(plane), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);

  void* dims[1] = {};
  int ifail = -1;
  ASSERT_EQ(create_dplane_dimensions(plane, nullptr, dims, &ifail), 1);
  EXPECT_EQ(ifail, 0);
  Vorn::DIMENSION* d = Made(dims[0]);
  ASSERT_NE(d, nullptr);
  // Offset dimensions carry kind 1, and the angle dimensions further down carry kind 0.
  EXPECT_EQ(d->kind, 1);
  EXPECT_STREQ(OM_ask_string(d, Vorn::DIMENSION::nameAttId), "Offset");
  EXPECT_EQ(d->exp_tag, Tag(distance));
  EXPECT_EQ(d->status, 0);
  // The first point lies on the face plane, the second 15 mm along its normal.
  EXPECT_NEAR(d->point1[1], 20, 1e-9);
  // With the normal (0, -1, 0) and the offset 15, the expected difference is (0, -15, 0).
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d->point2[i] - d->point1[i], 15 * tilted[6 + i], 1e-9) << i;
}

// Two grades of failure: a missing face still yields one dimension, with status 2 and a code,
// whereas a missing or unsuitable transform yields none and leaves the slot null.
TEST_F(TransformPart, OffsetPlaneDimensionWithoutItsFaceOrTransform) {
  Vorn::FEATURE_RECORD* plane = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kFrame);
  Vorn::TRANSFORM* transform = Transform(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(transform->parms, Vorn::OFFSET_PLANE_XFORM_PARMS::offsetAttId, Exp("5"));
  OM_set_pointer(FREC_ask_parms(plane), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);

  // No face: shown as unattached.
  void* dims[1] = {};
  int ifail = -1;
  EXPECT_EQ(create_dplane_dimensions(plane, nullptr, dims, &ifail), 1);
  EXPECT_EQ(ifail, 674604);
  ASSERT_NE(dims[0], nullptr);
  EXPECT_EQ(Made(dims[0])->status, 2);

  // The transform removed from the plane's parameters: no dimension, a code.
  delete_xform_in_datum_parms(plane);
  // The parameters must survive the removal of their transform with their class unchanged, since
  // the steps below attach other transforms to them.
  ASSERT_EQ(FREC_ask_parms(plane)->GetClassId(), Vorn::DATUM_PLANE_PARMS::ThisClassId);
  // The slot still holds the dimension from the case above, so without this the null check below
  // would fail.
  dims[0] = nullptr;
  // Starts at 0 this time, because a nonzero code is expected and must come from the call.
  ifail = 0;
  EXPECT_EQ(create_dplane_dimensions(plane, nullptr, dims, &ifail), 0);
  EXPECT_NE(ifail, 0);
  EXPECT_EQ(dims[0], nullptr);

  // A plane of another method has no offset to show either.
  Vorn::TRANSFORM* points = Transform(Vorn::THREE_POINTS_XFORM_PARMS::ThisClassId);
  OM_set_pointer(FREC_ask_parms(plane), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, points);
  EXPECT_EQ(create_dplane_dimensions(plane, nullptr, dims, &ifail), 0);
  EXPECT_EQ(dims[0], nullptr);

  // The transform deleted outright.
  Vorn::TRANSFORM* gone = Transform(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(FREC_ask_parms(plane), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, gone);
  // The deletion takes the address of a pointer; a local copy is passed, so the plane's parameters
  // aren't changed by hand and the next call meets them as the deletion left them.
  void* slot = gone;
  delete_null_transform(&slot, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(create_dplane_dimensions(plane, nullptr, dims, &ifail), 0);
  EXPECT_NE(ifail, 0);
  EXPECT_EQ(dims[0], nullptr);
}

// The first point is the middle of the line, the second lies one unit from it in the face, and the
// third is the second leg turned about the line by the angle.
TEST_F(TransformPart, AnglePlaneDimensionTurnsTheSecondLegByTheAngle) {
  // Line along x in the plane z = 0: X = line, Z = face normal, Y = Z x X.
  const double start[3] = {0, 0, 0}, end[3] = {20, 0, 0};
  Vorn::EDGE_REFERENCE* line = AxisRef(start, end);
  Vorn::FACE_REFERENCE* face = PlaneRef(kOrigin, kFrame);
  struct Row {
    // Text, because it becomes the right-hand side of an expression; the values are degrees.
    const char* angle;
    double third[3];  // relative to the origin
  };
  // The second leg points along (0, -1, 0) and turns towards the normal (0, 0, 1), so the third is
  // cos(angle) times the one plus sin(angle) times the other. For 30 this gives (0, -0.866, 0.5).
  const Row rows[] = {{"90", {0, 0, 1}}, {"0", {0, -1, 0}}, {"30", {0, -std::cos(M_PI / 6), 0.5}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    Vorn::FEATURE_RECORD* plane = Plane(Vorn::EDGE_ANGLE_DPLANE_PARMS::ThisClassId, "EDGE_ANGLE_DATUM_PLANE",
                                        kOrigin, kFrame);
    Vorn::TRANSFORM* transform = Transform(Vorn::EDGE_ANG_DPLANE_XFORM_PARMS::ThisClassId);
    Vorn::EXP_expression* angle = Exp(row.angle);
    OM_set_pointer(transform->parms, Vorn::EDGE_ANG_DPLANE_XFORM_PARMS::angleAttId, angle);
    OM_set_pointer(transform->parms, Vorn::EDGE_ANG_DPLANE_XFORM_PARMS::edge_refAttId, line);
    OM_set_pointer(transform->parms, Vorn::EDGE_ANG_DPLANE_XFORM_PARMS::face_refAttId, face);
    OM_set_pointer(FREC_ask_parms(plane), Vorn::EDGE_ANGLE_DPLANE_PARMS::transform_tagAttId, transform);

    void* dims[1] = {};
    int ifail = -1;
    ASSERT_EQ(create_ang_dplane_dimensions(plane, nullptr, dims, &ifail), 1);
    ASSERT_EQ(ifail, 0);
    Vorn::DIMENSION* d = Made(dims[0]);
    EXPECT_EQ(d->kind, 0);
    EXPECT_STREQ(OM_ask_string(d, Vorn::DIMENSION::nameAttId), "Angle");
    EXPECT_EQ(d->exp_tag, Tag(angle));
    EXPECT_NEAR(d->point1[0], 10, 1e-9);  // the middle of the line
    for (int i = 0; i < 3; ++i) {
      // The same in every row, (0, -1, 0), as the angle moves only the third point.
      EXPECT_NEAR(d->point2[i] - d->point1[i], i == 1 ? -1 : 0, 1e-9) << i;
      EXPECT_NEAR(d->point3[i] - d->point1[i], row.third[i], 1e-9) << i;
    }
  }
}

// Two failures that differ in what they return: parameters of another class give result 0 yet
// still fill the slot, while a lost axis gives result 1, status 2 and a message to the user.
TEST_F(TransformPart, AnglePlaneDimensionFailures) {
  // Another parameter class: no references, a failure code, result 0.
  Vorn::FEATURE_RECORD* other = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kFrame);
  void* dims[1] = {};
  int ifail = 0;
  EXPECT_EQ(create_ang_dplane_dimensions(other, nullptr, dims, &ifail), 0);
  EXPECT_NE(ifail, 0);
  // A result of 0 doesn't mean an empty slot here: a dimension exists, but no expression is tied
  // to it.
  ASSERT_NE(dims[0], nullptr);
  EXPECT_EQ(Made(dims[0])->exp_tag, 0u);

  // The axis datum behind the line is gone: shown as unattached with a warning.
  const double end[3] = {20, 0, 0};
  Vorn::FEATURE_RECORD* axis = Axis(OM_ask_class_id_of_name("Vorn::DATUM_AXIS_PARMS"), "DATUM_AXIS", kOrigin, end);
  Vorn::EDGE_REFERENCE* line = EREF_create_daxis_eref(axis);
  // Read before the axis is deleted, as the deletion below works on the entity tag.
  tag_t axisEntity = axis->body_eid;
  Vorn::FEATURE_RECORD* plane =
      Plane(Vorn::AXIS_ANGLE_DPLANE_PARMS::ThisClassId, "AXIS_ANGLE_DATUM_PLANE", kOrigin, kFrame);
  Vorn::TRANSFORM* transform = Transform(Vorn::AXI_ANG_DPLANE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(transform->parms, Vorn::AXI_ANG_DPLANE_XFORM_PARMS::angleAttId, Exp("45"));
  OM_set_pointer(transform->parms, Vorn::AXI_ANG_DPLANE_XFORM_PARMS::edge_refAttId, line);
  OM_set_pointer(transform->parms, Vorn::AXI_ANG_DPLANE_XFORM_PARMS::face_refAttId, PlaneRef(kOrigin, kFrame));
  OM_set_pointer(FREC_ask_parms(plane), Vorn::AXIS_ANGLE_DPLANE_PARMS::transform_tagAttId, transform);
  // The deletion comes after the transform has been given its line, so the parameters keep a
  // reference whose axis datum no longer exists.
  UPDATE_delete_objects_immediately(1, &axisEntity);
  // Empties the recorded toolbox calls, so the last one read below belongs to this dimension.
  TBX_TEST_reset();
  ifail = 0;
  EXPECT_EQ(create_ang_dplane_dimensions(plane, nullptr, dims, &ifail), 1);
  // Either code is accepted for the lost line.
  EXPECT_TRUE(ifail == 670305 || ifail == 670269) << ifail;
  EXPECT_EQ(Made(dims[0])->status, 2);
  // Must stop the test when nothing was recorded, because back() on an empty container is
  // undefined.
  ASSERT_FALSE(TBX_TEST_ask_calls().empty());
  EXPECT_EQ(TBX_TEST_ask_calls().back().text,
            "Unable to display dimension due to missing target face/edge. OK to continue.");
}
