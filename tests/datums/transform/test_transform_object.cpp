// The transform object: update, change notification, deletion questions,
// navigator folders and journal name; the parameter classes' own hooks and
// the legacy method classes of datum planes.

#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/lists.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "datums/transform.h"
#include "transform_fixture.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_PARA_DPLANE_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_PARALLEL_DPLANE_PARMS.h"
#include "vorn/CYL_POINT_DPLANE_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TRANSFORM_PARMS.h"
#include "feature_fixtures.h"

using namespace transform_tests;

namespace {

// Other bits count as major too: 0x4 is used that way further down. Only 0x100 stands for a change
// that is not major.
constexpr Vorn::OM::ChangedFlags kMajor = 0x1;
constexpr Vorn::OM::ChangedFlags kMinor = 0x100;


// An unchecked downcast that gives access to the virtual hooks; the object passed must really be a
// MethodicObject.
Vorn::OM::MethodicObject* M(OM_object_t* object) { return static_cast<Vorn::OM::MethodicObject*>(object); }

// A folder reduced to what the tests compare: its name, its icon and the number of objects in it,
// not which objects they are.
struct Shown {
  std::string name, icon;
  size_t objects;
  bool operator==(const Shown& o) const { return name == o.name && icon == o.icon && objects == o.objects; }
};

// Keeps the recorded order, so the expected lists below must name their folders in the order in
// which they were added.
std::vector<Shown> Folders() {
  std::vector<Shown> out;
  for (const auto& f : PARTNAV_TEST_ask_folders()) out.push_back({f.name, f.icon, f.objects.size()});
  return out;
}

}  // namespace

// The name comes back as allocated memory that the caller releases with SM_free. A transform
// without parameters answers null for them.
TEST_F(TransformPart, JournalNameAndParameterObject) {
  Vorn::TRANSFORM* transform = Transform(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  char* name = transform->ask_journal_class_name();
  EXPECT_STREQ(name, "PositioningDimension");
  SM_free(name);
  EXPECT_EQ(transform->ask_parms(), transform->parms);
  EXPECT_EQ(Transform(0)->ask_parms(), nullptr);
  EXPECT_EQ(transform->update().Value(), 1);
}

// The answer passes through result: a minor change leaves it as it was, a major change of an
// outside object takes the parameters' answer, and a change of the transform's own matrix ends as
// false without asking them.
TEST_F(TransformPart, NotificationIsForwardedOnlyForMajorChangesOfOutsideObjects) {
  // The linked-face parameters refuse propagation for a change of their second face.
  Vorn::TRANSFORM* transform = Transform(Vorn::LINK_FACE_PARMS::ThisClassId);
  auto* parms = static_cast<Vorn::LINK_FACE_PARMS*>(transform->parms);
  Vorn::FACE_REFERENCE* second = PlaneRef(kOrigin, kFrame);
  Vorn::FACE_REFERENCE* first = PlaneRef(kOrigin, kFrame);
  OM_set_pointer(parms, Vorn::LINK_FACE_PARMS::face_ref2AttId, second);
  OM_set_pointer(parms, Vorn::LINK_FACE_PARMS::face_ref1AttId, first);

  struct Row {
    const char* what;
    // Null stands for the transform's own matrix, which the loop fills in.
    OM_object_t* changed;
    Vorn::OM::ChangedFlags flags;
    // In the three major rows this is the opposite of the expected value, so the call must write
    // its answer; in the minor row the two agree, since the value has to stay untouched.
    logical initial;
    logical expected;
  };
  const Row rows[] = {
      {"minor change: ignored, not forwarded", second, kMinor, true, true},
      {"major change of the second face: forwarded, refused", second, kMajor, true, false},
      {"major change of another reference", first, 0x4, false, true},
      {"major change of the transform's own matrix: skipped", nullptr, kMajor, true, false},
  };
  // Runs before the loop because the last row passes transform->matrix as the changed object.
  create_null_transform(transform, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    logical result = row.initial;
    OM_object_t* changed = row.changed ? row.changed : transform->matrix;
    transform->notify_on_update(M(parms), Vorn::LINK_FACE_PARMS::face_ref2AttId, M(changed), row.flags, &result);
    EXPECT_EQ(result, row.expected);
  }
  // Without parameters the answer is the transform's own.
  Vorn::TRANSFORM* bare = Transform(0);
  // Starts as false, so the true below must come from the transform itself.
  logical result = false;
  bare->notify_on_update(M(bare), Vorn::TRANSFORM::parmsAttId, M(second), kMajor, &result);
  EXPECT_EQ(result, true);
}

// Logging is seen on the transform itself. The minor change has to be tried first, because the
// major one logs the transform and the negative check could no longer hold.
TEST_F(TransformPart, MajorChangeLogsTheDependants) {
  Vorn::TRANSFORM* transform = Transform(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  transform->ask_more_dependents(kMinor, nullptr, nullptr);
  EXPECT_FALSE(UPDATE_is_object_logged(transform));
  transform->ask_more_dependents(kMajor, nullptr, nullptr);
  EXPECT_TRUE(UPDATE_is_object_logged(transform));
}

// The object manager allows a deletion unless an answer refuses it; the
// on-curve parameters and the transform never refuse.
TEST_F(TransformPart, DeletionQuestionsReachTheParameters) {
  // Asks both on-curve parameter classes, first with the transform unused and then with a datum
  // plane holding it.
  for (int classId : {Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId, Vorn::FRENET_DPLANE_XFORM_PARMS::ThisClassId}) {
    SCOPED_TRACE(OM_ask_class_name(classId));
    Vorn::TRANSFORM* transform = Transform(classId);
    OM_object_t* parms = transform->parms;
    Vorn::EDGE_REFERENCE* curve = AxisRef(kOrigin, kUp);
    // gref stores the tag of the curve and not a pointer to it, hence OM_set_tag and, further
    // down, the case of a tag that has lost its object.
    Vorn::OM::AttributeId gref = Att(parms, "gref");
    OM_set_tag(parms, gref, OM_ask_object_tag(curve));
    Vorn::FEATURE_RECORD* datum = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kFrame);
    for (bool used : {false, true}) {
      // Only the second pass ties the transform to the datum, so use by a feature is shown not to
      // change the answer.
      if (used) OM_set_pointer(FREC_ask_parms(datum), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);
      // The question is put with each of the two as owner, as the reference may be reported from
      // the parameters or from the transform.
      for (OM_object_t* owner : {parms, static_cast<OM_object_t*>(transform)}) {
        // Starts as false, so the permission has to be written by the call and can't be left over.
        logical allowed = false;
        transform->allow_delete(M(owner), gref, M(curve), &allowed);
        EXPECT_TRUE(allowed);
      }
    }
    // A curve tag naming nothing any more is no trouble.
    tag_t dead = OM_ask_object_tag(AxisRef(kOrigin, kUp));
    OM_delete_object(TAG_ask_pointer_of_tag(dead));
    OM_set_tag(parms, gref, dead);
    logical allowed = false;
    // This time the parameters are asked directly and not through the transform.
    M(parms)->allow_delete(M(parms), gref, M(curve), &allowed);
    EXPECT_TRUE(allowed);
  }
}

// The map names only a, so edge1 moves to c while edge2, which has no entry, keeps b.
TEST_F(TransformPart, ReplaceParentsMapsTheReferences) {
  Vorn::TRANSFORM* transform = Transform(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  auto* parms = static_cast<Vorn::EE_DPLANE_XFORM_PARMS*>(transform->parms);
  Vorn::EDGE_REFERENCE* a = AxisRef(kOrigin, kUp);
  Vorn::EDGE_REFERENCE* b = AxisRef(kOrigin, kUp);
  Vorn::EDGE_REFERENCE* c = AxisRef(kOrigin, kUp);
  OM_set_pointer(parms, Vorn::EE_DPLANE_XFORM_PARMS::edge1AttId, a);
  OM_set_pointer(parms, Vorn::EE_DPLANE_XFORM_PARMS::edge2AttId, b);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, OM_ask_object_tag(a), OM_ask_object_tag(c));
  EXPECT_EQ(static_cast<Vorn::TRANSFORM_PARMS*>(transform->parms)->replace_parents(map), 0);
  EXPECT_EQ(parms->edge1, c);
  EXPECT_EQ(parms->edge2, b);
  OM_delete_object(map);
}

// Fills whichever references a parameter class has, hangs the transform on a legacy plane and
// compares the folders with the row. The plane's class is the same throughout, so the differences
// between rows come from the transform's parameters.
TEST_F(TransformPart, NavigatorFoldersComeThroughTheLegacyClassAndTheTransform) {
  struct Row {
    const char* parms;
    // An empty list means that the class shows no folders even with its references filled in.
    std::vector<Shown> folders;
  };
  const Row rows[] = {
      {"Vorn::THRU_EDGE_XFORM_PARMS", {{"Coincident", "constraint_coincident", 1}}},
      {"Vorn::TWO_POINTS_XFORM_PARMS", {{"Point On Curve", "constraint_point_on_curve", 2}}},
      {"Vorn::FRENET_DAXIS_XFORM_PARMS",
       {{"Point On Curve", "constraint_point_on_curve", 1}, {"Perpendicular", "constraint_perpendicular", 1}}},
      {"Vorn::OFFSET_PLANE_XFORM_PARMS", {{"Offset", "offsetdim", 1}}},
      {"Vorn::THREE_POINTS_XFORM_PARMS", {{"Point On Curve", "constraint_point_on_curve", 3}}},
      {"Vorn::CENTER_PLANE_XFORM_PARMS",
       {{"Parallel", "constraint_parallel", 1}, {"Center", "plane_center", 1}}},
      {"Vorn::PRL_PNT_DPLANE_XFORM_PARMS",
       {{"Parallel", "constraint_parallel", 1}, {"Point On Curve", "constraint_point_on_curve", 1}}},
      {"Vorn::CYL_DPLANE_XFORM_PARMS",
       {{"Coincident", "constraint_coincident", 1}, {"Perpendicular", "constraint_perpendicular", 1}}},
      {"Vorn::EDGE_ANG_DPLANE_XFORM_PARMS",
       {{"Coincident", "constraint_coincident", 1}, {"Angle", "constraint_constant_angle", 1}}},
      {"Vorn::TAN_TAN_DPLANE_XFORM_PARMS", {{"Tangent", "constraint_tangent", 2}}},
      {"Vorn::TAN_PNT_DPLANE_XFORM_PARMS",
       {{"Tangent", "constraint_tangent", 1}, {"Point On Curve", "constraint_point_on_curve", 1}}},
      {"Vorn::TAN_NOR_DPLANE_XFORM_PARMS",
       {{"Tangent", "constraint_tangent", 1}, {"Perpendicular", "constraint_perpendicular", 1}}},
      {"Vorn::AXI_AXI_DPLANE_XFORM_PARMS", {{"Coincident", "constraint_coincident", 2}}},
      {"Vorn::EDG_POI_DPLANE_XFORM_PARMS",
       {{"Coincident", "constraint_coincident", 1}, {"Point On Curve", "constraint_point_on_curve", 1}}},
      {"Vorn::FRENET_DPLANE_XFORM_PARMS", {{"Point On Curve", "constraint_point_on_curve", 1}}},
      {"Vorn::AXI_PAR_DPLANE_XFORM_PARMS", {}},
      {"Vorn::CYL_POI_DPLANE_XFORM_PARMS", {}},
      {"Vorn::EDG_PAR_DPLANE_XFORM_PARMS", {}},
      {"Vorn::COORD_DAXIS_XFORM_PARMS", {}},
  };
  // The attribute names used across the classes in the table. A new row whose references have
  // other names needs them added here, or its references stay empty.
  const char* const refs[] = {"edge_ref", "edge_ref1", "edge_ref2", "edge_ref3", "face_ref", "face_ref1",
                              "face_ref2", "edge", "parallel_plane", "axis1", "axis2", "tan_fref", "nor_fref",
                              "cyl_fref", "axis", "XY_dplane", "gref", "line_face", "direction_ref"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parms);
    Vorn::TRANSFORM* transform = Transform(ClassId(row.parms));
    OM_object_t* parms = transform->parms;
    for (const char* name : refs) {
      // Most names don't exist in a given class; an invalid id skips them.
      Vorn::OM::AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), name, false);
      if (!id.IsValid()) continue;
      // These three attributes hold tags, the others pointers, and each sort needs its own setter.
      const bool tag = !std::strcmp(name, "gref") || !std::strcmp(name, "line_face") || !std::strcmp(name, "direction_ref");
      // The sort of reference is told from the name: tan_fref, parallel_plane and XY_dplane get a
      // plane, edge_ref1 and axis2 an axis.
      const bool face = std::strstr(name, "face") || std::strstr(name, "fref") || std::strstr(name, "plane");
      // line_face contains "face" but is given an axis reference, so it is taken out here. The
      // cast gives both branches of the conditional one common type.
      OM_object_t* value = face && std::strcmp(name, "line_face") ? static_cast<OM_object_t*>(PlaneRef(kOrigin, kFrame))
                                                                  : AxisRef(kOrigin, kUp);
      if (tag) OM_set_tag(parms, id, OM_ask_object_tag(value));
      else OM_set_pointer(parms, id, value);
    }
    // A legacy plane holding the transform shows the transform's folders.
    Vorn::FEATURE_RECORD* datum = Plane(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "EDGE_EDGE_DATUM_PLANE", kOrigin, kFrame);
    OM_object_t* legacy = FREC_ask_parms(datum);
    OM_set_pointer(legacy, Vorn::EE_DPLANE_FTR_PARMS::transform_tagAttId, transform);
    // Clears the recorded folders right before the call, so that those from earlier rows don't add
    // up.
    PARTNAV_TEST_reset();
    M(legacy)->get_navigator_substructure(datum);
    EXPECT_EQ(Folders(), row.folders);
  }
}

// Fills only the first of two or three references and expects no folder at all, not one with fewer
// objects.
TEST_F(TransformPart, FolderOfSeveralReferencesNeedsAllOfThem) {
  const char* const classes[] = {"Vorn::AXI_AXI_DPLANE_XFORM_PARMS", "Vorn::TWO_POINTS_XFORM_PARMS",
                                 "Vorn::THREE_POINTS_XFORM_PARMS", "Vorn::EE_DPLANE_XFORM_PARMS"};
  for (const char* name : classes) {
    SCOPED_TRACE(name);
    Vorn::TRANSFORM* transform = Transform(ClassId(name));
    OM_object_t* parms = transform->parms;
    // The first reference is named differently by class: axis1 for AXI_AXI, edge1 for EE and
    // edge_ref1 for the two point classes.
    const char* first = std::strstr(name, "AXI_AXI") ? "axis1" : std::strstr(name, "Vorn::EE_") ? "edge1" : "edge_ref1";
    OM_set_pointer(parms, Att(parms, first), AxisRef(kOrigin, kUp));
    PARTNAV_TEST_reset();
    // Asks the transform directly, so no legacy plane class can be the cause of an empty result.
    M(transform)->get_navigator_substructure(transform);
    EXPECT_TRUE(PARTNAV_TEST_ask_folders().empty());
  }
  // The five legacy classes without substructure show nothing, whatever their transform holds.
  for (int classId : {Vorn::AXIS_PARA_DPLANE_PARMS::ThisClassId, Vorn::CYL_NORMAL_DPLANE_PARMS::ThisClassId,
                      Vorn::CYL_PARALLEL_DPLANE_PARMS::ThisClassId, Vorn::CYL_POINT_DPLANE_PARMS::ThisClassId,
                      Vorn::EDGE_PARALLEL_DPLANE_PARMS::ThisClassId}) {
    Vorn::TRANSFORM* transform = Transform(Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId);
    // With its edge set, this transform gives a Coincident folder in the test above, so the
    // emptiness below comes from the legacy class.
    OM_set_pointer(transform->parms, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, AxisRef(kOrigin, kUp));
    Vorn::FEATURE_RECORD* datum = Plane(classId, "DATUM_PLANE", kOrigin, kFrame);
    // Looked up by name because the loop runs over several classes and has no single attribute
    // constant to use.
    OM_set_pointer(FREC_ask_parms(datum), Att(FREC_ask_parms(datum), "transform_tag"), transform);
    PARTNAV_TEST_reset();
    M(FREC_ask_parms(datum))->get_navigator_substructure(datum);
    EXPECT_TRUE(PARTNAV_TEST_ask_folders().empty()) << OM_ask_class_name(classId);
  }
}

// The first part checks that every legacy class gives the same name prefix; the second that
// classes with a cylinder or tangent face give the body of that face, and 0 as long as the face is
// not set.
TEST_F(TransformPart, LegacyPlaneClassesNameAndTargetBody) {
  const char* const legacy[] = {
      "Vorn::EE_DPLANE_FTR_PARMS", "Vorn::PRL_PNT_DPLANE_FTR_PARMS", "Vorn::EDGE_NORMAL_DPLANE_PARMS",
      "Vorn::EDGE_PARALLEL_DPLANE_PARMS", "Vorn::EDGE_POINT_DPLANE_PARMS", "Vorn::EDGE_AXIS_DPLANE_PARMS",
      "Vorn::AXIS_AXIS_DPLANE_PARMS", "Vorn::AXIS_POINT_DPLANE_PARMS", "Vorn::AXIS_NORMAL_DPLANE_PARMS",
      "Vorn::AXIS_PARA_DPLANE_PARMS", "Vorn::EDGE_ANGLE_DPLANE_PARMS", "Vorn::AXIS_ANGLE_DPLANE_PARMS",
      "Vorn::CYL_ANGLE_DPLANE_PARMS", "Vorn::CYL_DATUM_PLANE_PARMS", "Vorn::CYL_CYL_DPLANE_PARMS",
      "Vorn::CYL_POINT_DPLANE_PARMS", "Vorn::CYL_NORMAL_DPLANE_PARMS", "Vorn::CYL_PARALLEL_DPLANE_PARMS",
      "Vorn::AXIS_CYL_DPLANE_PARMS", "Vorn::EDGE_CYL_DPLANE_PARMS", "Vorn::TAN_TAN_DPLANE_PARMS",
      "Vorn::TAN_PNT_DPLANE_PARMS", "Vorn::TAN_PAR_DPLANE_PARMS", "Vorn::TAN_NOR_DPLANE_PARMS",
      "Vorn::FRENET_DPLANE_PARMS"};
  // Taken as a baseline, since the count may already be above 0. An equal count afterwards shows
  // that each prefix was memory that SM_free accepts.
  const int badFrees = SM_ask_bad_free_count();
  for (const char* name : legacy) {
    auto* parms = static_cast<Vorn::FEATURE_PARMS*>(OM_create_object(ClassId(name)));
    char* prefix = parms->ask_name_prefix();
    EXPECT_STREQ(prefix, "Datum Plane") << name;
    SM_free(prefix);
  }
  EXPECT_EQ(SM_ask_bad_free_count(), badFrees);

  // The body of the cylinder or tangent face; the other classes answer 0.
  fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  Vorn::FACE_REFERENCE* side = cylinder.face("side");
  struct Row {
    const char* parms;
    // The attribute holding the face differs from class to class, so each row names its own.
    const char* face;
  };
  const Row rows[] = {
      {"Vorn::AXIS_CYL_DPLANE_PARMS", "cyl"},    {"Vorn::CYL_ANGLE_DPLANE_PARMS", "cyl_fref"},
      {"Vorn::CYL_CYL_DPLANE_PARMS", "cyl_fref1"}, {"Vorn::CYL_DATUM_PLANE_PARMS", "face_ref"},
      {"Vorn::EDGE_CYL_DPLANE_PARMS", "cyl_fref"}, {"Vorn::TAN_NOR_DPLANE_PARMS", "tan_fref"},
      {"Vorn::TAN_PAR_DPLANE_PARMS", "tan_fref"},  {"Vorn::TAN_PNT_DPLANE_PARMS", "face_ref"},
      {"Vorn::TAN_TAN_DPLANE_PARMS", "face_ref1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parms);
    auto* parms = static_cast<Vorn::DATUM_PARMS*>(OM_create_object(ClassId(row.parms)));
    // Asked before the face is stored, so the body found afterwards can only come from that
    // reference.
    EXPECT_EQ(parms->ask_cyl_target_body(), 0u);
    OM_set_pointer(parms, Att(parms, row.face), side);
    EXPECT_EQ(parms->ask_cyl_target_body(), static_cast<tag_t>(cylinder.kernel.body));
  }
  auto* plain = static_cast<Vorn::DATUM_PARMS*>(OM_create_object(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId));
  EXPECT_EQ(plain->ask_cyl_target_body(), 0u);
}

// An expression is stored where an edge reference belongs. With checking at 0 it is counted like a
// reference and gives one folder; with checking at 1 it is left out and no folder appears.
TEST_F(TransformPart, ObjectCheckingLeavesOutReferencesOfAnotherKind) {
  Vorn::TRANSFORM* transform = Transform(Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(transform->parms, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, Exp("1"));
  // The level is global, so it is saved here and put back at the end; otherwise tests that run
  // later would inherit the last value. The EXPECT in the loop doesn't leave the function, so the
  // restoring line is still reached when a check fails.
  const int level = MACH__checking_level;
  for (int checking : {0, 1}) {
    MACH__checking_level = checking;
    PARTNAV_TEST_reset();
    M(transform)->get_navigator_substructure(transform);
    EXPECT_EQ(PARTNAV_TEST_ask_folders().size(), checking ? 0u : 1u) << checking;
  }
  MACH__checking_level = level;
}
