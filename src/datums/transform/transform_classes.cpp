// Per-method transform parameter classes: their parents, navigator folders and
// driving expressions, and the navigator and deletion hooks built on them.

#include "datums/transform/transform_classes.h"

#include <cstring>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "featurebase/references.h"
#include "foundry/services.h"
#include "vorn/ANGL_EDGE_PARMS.h"
#include "vorn/AXIS_ROTA_PARMS.h"
#include "vorn/AXIS_TRAN_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/HORZ_DIST_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PARA_DIST_PARMS.h"
#include "vorn/PARA_EDGE_PARMS.h"
#include "vorn/PERP_DIST_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"
#include "vorn/VERT_DIST_PARMS.h"

namespace Vorn {
namespace Datums {
namespace {

// Each macro expands to the initializer of one TransformFolder, with its arguments as the
// reference attributes. At most three fit. Those left out become null by aggregate initialization,
// and the loops over refs take the first null as the end.
#define COINCIDENT(...) {"Coincident", "constraint_coincident", {__VA_ARGS__}}
#define POINT_ON_CURVE(...) {"Point On Curve", "constraint_point_on_curve", {__VA_ARGS__}}
#define PARALLEL(...) {"Parallel", "constraint_parallel", {__VA_ARGS__}}
#define PERPENDICULAR(...) {"Perpendicular", "constraint_perpendicular", {__VA_ARGS__}}
#define TANGENT(...) {"Tangent", "constraint_tangent", {__VA_ARGS__}}
#define ANGLE(...) {"Angle", "constraint_constant_angle", {__VA_ARGS__}}

// One row per parameter class: class id, parents, edge-only flag and folders. The address of the
// id is stored and read at lookup, so the rows don't depend on the id's value when the table is
// built. Names must match attributes of the class, since they are resolved at run time. A folder
// may show a reference that is not a parent, such as line_face or direction_ref. A row with empty
// folders still reports its parents. A new row with folders also needs a TRANSFORM_FOLDERS line
// below.
const TransformMethodClass kMethods[] = {
    // Datum axes.
    {&THRU_EDGE_XFORM_PARMSClassId, {"edge_ref"}, false, {COINCIDENT("edge_ref")}},
    {&TWO_POINTS_XFORM_PARMSClassId, {"edge_ref1", "edge_ref2"}, false, {POINT_ON_CURVE("edge_ref1", "edge_ref2")}},
    {&THRU_CYL_XFORM_PARMSClassId, {"face_ref"}, false, {COINCIDENT("face_ref")}},
    {&TWO_PLA_DAXIS_XFORM_PARMSClassId, {"face_ref1", "face_ref2"}, false, {COINCIDENT("face_ref1", "face_ref2")}},
    {&FRENET_DAXIS_XFORM_PARMSClassId, {"gref"}, true, {POINT_ON_CURVE("gref"), PERPENDICULAR("line_face")}},
    {&COORD_DAXIS_XFORM_PARMSClassId, {}, false, {}},
    // General datum plane.
    {&OFFSET_PLANE_XFORM_PARMSClassId, {"face_ref"}, false, {{"Offset", "offsetdim", {"face_ref"}}}},
    {&THREE_POINTS_XFORM_PARMSClassId, {"edge_ref1", "edge_ref2", "edge_ref3"}, false,
     {POINT_ON_CURVE("edge_ref1", "edge_ref2", "edge_ref3")}},
    {&CENTER_PLANE_XFORM_PARMSClassId, {"face_ref1", "face_ref2"}, false,
     {PARALLEL("face_ref1"), {"Center", "plane_center", {"face_ref2"}}}},
    // Legacy relative datum planes.
    {&EE_DPLANE_XFORM_PARMSClassId, {"edge1", "edge2"}, false, {COINCIDENT("edge1", "edge2")}},
    {&PRL_PNT_DPLANE_XFORM_PARMSClassId, {"edge", "parallel_plane"}, false,
     {PARALLEL("parallel_plane"), POINT_ON_CURVE("edge")}},
    {&CYL_DPLANE_XFORM_PARMSClassId, {"face_ref"}, false, {COINCIDENT("face_ref"), PERPENDICULAR("direction_ref")}},
    {&EDGE_ANG_DPLANE_XFORM_PARMSClassId, {"edge_ref", "face_ref"}, false, {COINCIDENT("edge_ref"), ANGLE("face_ref")}},
    {&AXI_ANG_DPLANE_XFORM_PARMSClassId, {"edge_ref", "face_ref"}, false, {COINCIDENT("edge_ref"), ANGLE("face_ref")}},
    {&CYL_ANG_DPLANE_XFORM_PARMSClassId, {"cyl_fref", "ang_fref"}, false, {COINCIDENT("cyl_fref"), ANGLE("ang_fref")}},
    {&TAN_TAN_DPLANE_XFORM_PARMSClassId, {"face_ref1", "face_ref2"}, false, {TANGENT("face_ref1", "face_ref2")}},
    {&TAN_PNT_DPLANE_XFORM_PARMSClassId, {"edge_ref", "face_ref"}, false,
     {TANGENT("face_ref"), POINT_ON_CURVE("edge_ref")}},
    {&TAN_PAR_DPLANE_XFORM_PARMSClassId, {"tan_fref", "para_fref"}, false, {TANGENT("tan_fref"), PARALLEL("para_fref")}},
    {&TAN_NOR_DPLANE_XFORM_PARMSClassId, {"tan_fref", "nor_fref"}, false,
     {TANGENT("tan_fref"), PERPENDICULAR("nor_fref")}},
    {&AXI_AXI_DPLANE_XFORM_PARMSClassId, {"axis1", "axis2"}, false, {COINCIDENT("axis1", "axis2")}},
    {&EDG_AXI_DPLANE_XFORM_PARMSClassId, {"edge", "axis"}, false, {COINCIDENT("edge", "axis")}},
    {&AXI_CYL_DPLANE_XFORM_PARMSClassId, {"axis", "cyl"}, false, {COINCIDENT("axis", "cyl")}},
    {&AXI_POI_DPLANE_XFORM_PARMSClassId, {"axis", "edge"}, false, {COINCIDENT("axis"), POINT_ON_CURVE("edge")}},
    {&AXI_NOR_DPLANE_XFORM_PARMSClassId, {"axis", "normal_plane"}, false,
     {COINCIDENT("axis"), PERPENDICULAR("normal_plane")}},
    {&AXI_PAR_DPLANE_XFORM_PARMSClassId, {"axis", "parallel_plane"}, false, {}},
    {&CYL_CYL_DPLANE_XFORM_PARMSClassId, {"cyl_fref1", "cyl_fref2"}, false, {COINCIDENT("cyl_fref1", "cyl_fref2")}},
    {&CYL_POI_DPLANE_XFORM_PARMSClassId, {"cyl_fref", "edge_ref"}, false, {}},
    {&CYL_NOR_DPLANE_XFORM_PARMSClassId, {"cyl_fref", "normal_fref"}, false, {}},
    {&CYL_PAR_DPLANE_XFORM_PARMSClassId, {"cyl_fref", "para_fref"}, false, {}},
    {&EDG_CYL_DPLANE_XFORM_PARMSClassId, {"cyl_fref", "edge_ref"}, false, {COINCIDENT("cyl_fref", "edge_ref")}},
    {&EDG_POI_DPLANE_XFORM_PARMSClassId, {"edge_ref1", "edge_ref2"}, false,
     {COINCIDENT("edge_ref1"), POINT_ON_CURVE("edge_ref2")}},
    {&EDG_NOR_DPLANE_XFORM_PARMSClassId, {"edge_ref", "face_ref"}, false,
     {COINCIDENT("edge_ref"), PERPENDICULAR("face_ref")}},
    {&EDG_PAR_DPLANE_XFORM_PARMSClassId, {"edge_ref", "face_ref"}, false, {}},
    {&FRENET_DPLANE_XFORM_PARMSClassId, {"gref"}, true, {POINT_ON_CURVE("gref")}},
};

#undef COINCIDENT
#undef POINT_ON_CURVE
#undef PARALLEL
#undef PERPENDICULAR
#undef TANGENT
#undef ANGLE

// Ties a parameter class to its expression slots. As in kMethods, the id is held by address and
// read when a lookup compares it.
struct ClassSlots {
  const int* classId;
  bool subclasses;  // the entry serves the class's subclasses too
  ExpressionSlots slots;
};

// The slot order is the order of the array that TRANSFORM_ask_parms fills and TRANSFORM_set_parms
// reads, so reordering slots changes what callers see. For AXIS_ROTA_PARMS, entries 0 to 2 are the
// point, 3 to 5 the axis and 6 the angle. The leading count must equal the number of slots listed,
// because the loops run on it and not on a null end mark.
const ClassSlots kExpressions[] = {
    {&AXIS_TRAN_PARMSClassId, false, {4, {{"axis", 0}, {"axis", 1}, {"axis", 2}, {"distance", -1}}}},
    {&AXIS_ROTA_PARMSClassId,
     false,
     {7, {{"point", 0}, {"point", 1}, {"point", 2}, {"axis", 0}, {"axis", 1}, {"axis", 2}, {"angle", -1}}}},
    {&DIM_CONSTRAINT_PARMSClassId, true, {1, {{"param", -1}}}},
    {&FRENET_DAXIS_XFORM_PARMSClassId, false, {1, {{"curve_parameter", -1}}}},
    {&FRENET_DPLANE_XFORM_PARMSClassId, false, {1, {{"curve_parameter", -1}}}},
    {&OFFSET_PLANE_XFORM_PARMSClassId, false, {1, {{"offset", -1}}}},
    {&EDGE_ANG_DPLANE_XFORM_PARMSClassId, false, {1, {{"angle", -1}}}},
    {&AXI_ANG_DPLANE_XFORM_PARMSClassId, false, {1, {{"angle", -1}}}},
    {&CYL_ANG_DPLANE_XFORM_PARMSClassId, false, {1, {{"angle", -1}}}},
};

// Tag-valued references of the parameter classes.
bool IsTagReference(const char* attribute) {
  // The decision is made by name and not by asking the attribute for its type. A further
  // tag-valued attribute used in the tables must be added here, or ReferencedObject would read it
  // as a pointer.
  return std::strcmp(attribute, "gref") == 0 || std::strcmp(attribute, "direction_ref") == 0 ||
         std::strcmp(attribute, "line_face") == 0;
}

OM::AttributeId AttributeOf(const OM_object_t* object, const char* name) {
  // The name is resolved against the object's actual class, so one name such as face_ref serves
  // many classes. The object must not be null. Callers test the id with IsValid before they use
  // it.
  return OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, false);
}

// With object checking on, a folder object must be of its declared kind: a
// reference for a pointer attribute, a methodic object for a tag.
bool OfDeclaredKind(const OM_object_t* object, const char* attribute) {
  // At level 0 or below every object passes, so the kind test influences the folders only while
  // checking is switched on.
  if (MACH__checking_level <= 0) return true;
  int base = IsTagReference(attribute) ? OM::MethodicObjectClassId : CM_reference::ThisClassId;
  return OM_is_subclass(OM_ask_object_class(object), base);
}

}  // namespace

bool IsDimensionClass(int classId) {
  // Zero is refused first so that "no class" cannot match a class id that is itself zero.
  return classId != 0 &&
         (classId == PARA_EDGE_PARMS::ThisClassId || classId == ANGL_EDGE_PARMS::ThisClassId ||
          classId == HORZ_DIST_PARMS::ThisClassId || classId == VERT_DIST_PARMS::ThisClassId ||
          classId == PARA_DIST_PARMS::ThisClassId || classId == PERP_DIST_PARMS::ThisClassId);
}

bool HasPickedSense(int classId) {
  // Of the six dimension classes, PARA_DIST_PARMS and ANGL_EDGE_PARMS are the two that give false.
  return classId != 0 && (classId == HORZ_DIST_PARMS::ThisClassId || classId == VERT_DIST_PARMS::ThisClassId ||
                          classId == PERP_DIST_PARMS::ThisClassId || classId == PARA_EDGE_PARMS::ThisClassId);
}

// The result points into the static table. It stays valid for the whole run and must not be freed.
const TransformMethodClass* MethodClassOf(int classId) {
  if (classId == 0) return nullptr;
  // Only an equal id matches. A subclass of a listed class gets no parents and no folders unless
  // it has a row of its own.
  for (const TransformMethodClass& m : kMethods)
    if (*m.classId == classId) return &m;
  return nullptr;
}

const ExpressionSlots* ExpressionSlotsOf(int classId) {
  if (classId == 0) return nullptr;
  // The first match wins. Only the DIM_CONSTRAINT_PARMS row accepts subclasses, so a class derived
  // from it gets the single "param" slot without a row of its own.
  for (const ClassSlots& c : kExpressions)
    if (*c.classId == classId || (c.subclasses && OM_is_subclass(classId, *c.classId))) return &c.slots;
  return nullptr;
}

EXP_expression* AskExpression(OM_object_t* parms, const ExpressionSlot& slot) {
  OM::AttributeId id = AttributeOf(parms, slot.attribute);
  // Null therefore has two meanings for the caller: the class has no such attribute, or the
  // attribute holds no expression.
  if (!id.IsValid()) return nullptr;
  // A negative index reads the attribute as a single pointer, any other index reads one array
  // element. {"distance", -1} reads distance itself, {"axis", 2} the third element of axis.
  OM_object_t* exp = slot.index < 0 ? OM_ask_pointer(parms, id) : OM_ask_pointer_elem(parms, id, slot.index);
  return static_cast<EXP_expression*>(exp);
}

void SetExpression(OM_object_t* parms, const ExpressionSlot& slot, EXP_expression* exp) {
  OM::AttributeId id = AttributeOf(parms, slot.attribute);
  // An attribute the class doesn't have is ignored without a report, so the caller cannot tell
  // that nothing was written.
  if (!id.IsValid()) return;
  // The same index rule as in AskExpression, so a slot is written where it is read.
  if (slot.index < 0) OM::SetReferencedObject(parms, id, static_cast<OM::Object*>(exp));
  else OM::SetReferencedObject(parms, id, slot.index, static_cast<OM::Object*>(exp));
}

OM_object_t* ReferencedObject(OM_object_t* object, const char* attribute) {
  OM::AttributeId id = AttributeOf(object, attribute);
  if (!id.IsValid()) return nullptr;
  // The kind must be settled before the read: a tag is an identifier that first has to be turned
  // into an object, while the other attributes hold the pointer directly.
  if (IsTagReference(attribute)) return TAG_ask_pointer_of_tag(OM_ask_tag(object, id));
  return OM_ask_pointer(object, id);
}

// Works from the table row of the object's exact class. Null parameters and classes without a row
// add nothing to the navigator.
void ShowTransformFolders(OM_object_t* parms, OM::Object* navigator) {
  if (parms == nullptr) return;
  const TransformMethodClass* method = MethodClassOf(OM_ask_object_class(parms));
  if (method == nullptr) return;
  for (const TransformFolder& folder : method->folders) {
    // Folders fill the array from the front, so an unnamed one marks the end. For a row with empty
    // folders the loop stops at once.
    if (folder.name == nullptr) break;
    // Three places match the size of refs, so count cannot run past the array.
    OM::Object* objects[3] = {};
    int count = 0;
    bool complete = true;
    for (const char* attribute : folder.refs) {
      if (attribute == nullptr) break;
      OM_object_t* object = ReferencedObject(parms, attribute);
      // The null test must come first, since OfDeclaredKind reads the class of the object.
      if (object == nullptr || !OfDeclaredKind(object, attribute)) {
        complete = false;
        break;
      }
      objects[count++] = object;
    }
    // Only this folder is dropped and the next one is still tried. If face_ref2 of a
    // CENTER_PLANE_XFORM_PARMS is unset, "Parallel" appears and "Center" does not. If edge_ref2 of
    // a TWO_POINTS_XFORM_PARMS is unset, its only folder is left out although edge_ref1 was
    // already collected.
    if (!complete || count == 0) continue;
    // The folder is created only after all its references have been collected, so an incomplete
    // one never leaves an empty folder behind.
    PARTNAV_folder_t id = PARTNAV_create_folder(navigator, 0, folder.name, folder.icon);
    PARTNAV_add_objects_to_folder(navigator, id, count, objects);
  }
}

void ShowTransformNavigator(OM_object_t* transform, OM::Object* navigator) {
  // The request goes to the transform, whose own hook passes it on to its parameter object. The
  // hooks defined below then lead to ShowTransformFolders.
  if (TRANSFORM* t = TransformOf(transform)) t->get_navigator_substructure(navigator);
}

}  // namespace Datums
}  // namespace Vorn

// ---- Navigator hooks of the parameter classes with folders ------------------

#define TRANSFORM_FOLDERS(Class)                                                 \
  void Vorn::Class::implement_get_navigator_substructure(Vorn::OM::Object* nav) { \
    Vorn::Datums::ShowTransformFolders(this, nav);                               \
  }

// Each line defines the navigator hook of one class, and the set must agree with the rows of
// kMethods that have folders. COORD_DAXIS, AXI_PAR, CYL_POI, CYL_NOR, CYL_PAR and EDG_PAR have
// rows without folders and so no line here.
TRANSFORM_FOLDERS(THRU_EDGE_XFORM_PARMS)
TRANSFORM_FOLDERS(THRU_CYL_XFORM_PARMS)
TRANSFORM_FOLDERS(TWO_POINTS_XFORM_PARMS)
TRANSFORM_FOLDERS(TWO_PLA_DAXIS_XFORM_PARMS)
TRANSFORM_FOLDERS(FRENET_DAXIS_XFORM_PARMS)
TRANSFORM_FOLDERS(OFFSET_PLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(THREE_POINTS_XFORM_PARMS)
TRANSFORM_FOLDERS(CENTER_PLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EE_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(PRL_PNT_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(CYL_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EDGE_ANG_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(AXI_ANG_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(CYL_ANG_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(TAN_TAN_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(TAN_PNT_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(TAN_PAR_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(TAN_NOR_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(AXI_AXI_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EDG_AXI_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(AXI_CYL_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(AXI_POI_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(AXI_NOR_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(CYL_CYL_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EDG_CYL_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EDG_POI_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(EDG_NOR_DPLANE_XFORM_PARMS)
TRANSFORM_FOLDERS(FRENET_DPLANE_XFORM_PARMS)

#undef TRANSFORM_FOLDERS

// ---- Deletion of the curve of an on-curve datum ------------------------------

namespace {

// The curve named by gref may go once the transform owning the parameters is
// referenced by nothing.
void AllowCurveDelete(OM_object_t* parms, Vorn::OM::MethodicObject* owner, Vorn::OM::MethodicObject* object,
                      tag_t gref, logical* allowed) {
  // This function can only grant permission. On every other path *allowed keeps its value, so a
  // refusal or an earlier answer is left to the caller. A call made for another owner is not
  // answered here.
  if (allowed == nullptr || owner != parms || object == nullptr || gref == 0) return;
  // The permission covers just the object that gref names. Other objects referenced by the same
  // parameters, such as the one in line_face, are not decided here.
  if (TAG_ask_pointer_of_tag(gref) != object) return;
  OM_object_t* top = OM_ask_top_object(parms);
  // The parameters must sit inside a transform. If they are their own top object, or belong to
  // something else, there is no transform whose references could be counted.
  if (top == nullptr || top == parms || !OM_is_subclass(OM_ask_object_class(top), Vorn::TRANSFORM::ThisClassId))
    return;
  // The count is taken on the transform and not on the parameters. With even one top object still
  // referencing it, *allowed is left as it was.
  if (OM_count_referencing_top_objects(top, 0) == 0) *allowed = true;
}

}  // namespace

// TRANSFORM::implement_allow_delete forwards here with the parameter object as owner, which is
// what AllowCurveDelete expects. The attribute is not needed, because the object is compared with
// the one gref names.
void Vorn::FRENET_DAXIS_XFORM_PARMS::implement_allow_delete(Vorn::OM::MethodicObject* owner, Vorn::OM::AttributeId,
                                                            Vorn::OM::MethodicObject* object, logical* allowed) {
  AllowCurveDelete(this, owner, object, gref, allowed);
}

// The plane follows the same rule as the axis. Both rows in kMethods have gref as their sole
// parent, so a change to the rule belongs in AllowCurveDelete, where it reaches both.
void Vorn::FRENET_DPLANE_XFORM_PARMS::implement_allow_delete(Vorn::OM::MethodicObject* owner, Vorn::OM::AttributeId,
                                                             Vorn::OM::MethodicObject* object, logical* allowed) {
  AllowCurveDelete(this, owner, object, gref, allowed);
}
