// Parents and expressions of datum features, read from the transform
// parameters of the datum's method.

#include "datums/datum_parents.h"
#include "foundry/referenced.h"

#include <cstring>

#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "shapes/entity.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/TRANSFORM.h"

using Vorn::FEATURE_RECORD;

namespace {

// One reference of a datum: the attribute that holds it and the label shown beside it. A null
// attribute marks the end of a list, so a real row must have one.
struct Parent {
  const char* attribute;
  const char* text;
};

// Parents by class: the datum's parameter class, and for the plain datum
// plane also the class of its transform parameters.
struct ParentsEntry {
  // For the axis table this is compared with the class of the transform's method; for the plane
  // table it is compared with the class of the feature's own parameters.
  const char* parmsClass;
  // Null accepts whatever method the transform has. DATUM_axis_ui_parents does not look at this
  // field.
  const char* methodClass;
  // Slots left out of an initialiser are zeroed, and answer() stops at the first null attribute,
  // so a row with one or two parents needs no terminator. A row with three parents fills the
  // array, and the loop then ends by its length.
  Parent parents[3];
};

// The attributes named here are read from the method object. The frenet row lists just its curve,
// because answer() adds the second parent itself with a label that depends on what that parent is.
const ParentsEntry kAxisParents[] = {
    {"Vorn::THRU_EDGE_XFORM_PARMS", nullptr, {{"edge_ref", "Through edge"}}},
    {"Vorn::THRU_CYL_XFORM_PARMS", nullptr, {{"face_ref", "Through axis of face"}}},
    {"Vorn::TWO_POINTS_XFORM_PARMS", nullptr, {{"edge_ref1", "Through point"}, {"edge_ref2", "Through point"}}},
    {"Vorn::TWO_PLA_DAXIS_XFORM_PARMS", nullptr, {{"face_ref1", "Through face"}, {"face_ref2", "Through face"}}},
    {"Vorn::FRENET_DAXIS_XFORM_PARMS", nullptr, {{"gref", "Through curve"}}},
    {"Vorn::COORD_DAXIS_XFORM_PARMS", nullptr, {{"XY_dplane", "Through face"}}},
};

// The rows are searched from the top and the first match wins. Vorn::DATUM_PLANE_PARMS stands in
// three rows that differ in methodClass alone, so a row for that class with a null methodClass
// would hide the rows below it. The class is matched on the parameters, but the attributes are
// read from the transform's method.
const ParentsEntry kPlaneParents[] = {
    {"Vorn::DATUM_PLANE_PARMS", "Vorn::OFFSET_PLANE_XFORM_PARMS", {{"face_ref", "Offset plane"}}},
    {"Vorn::DATUM_PLANE_PARMS",
     "Vorn::THREE_POINTS_XFORM_PARMS",
     {{"edge_ref1", "Through point"}, {"edge_ref2", "Through point"}, {"edge_ref3", "Through point"}}},
    {"Vorn::DATUM_PLANE_PARMS",
     "Vorn::CENTER_PLANE_XFORM_PARMS",
     {{"face_ref1", "Center plane"}, {"face_ref2", "Parallel plane"}}},
    {"Vorn::CYL_ANGLE_DPLANE_PARMS", nullptr, {{"cyl_fref", "Through face axis"}, {"ang_fref", "Angle to plane"}}},
    {"Vorn::FRENET_DPLANE_PARMS", nullptr, {{"gref", "Through curve"}}},
    {"Vorn::EE_DPLANE_FTR_PARMS", nullptr, {{"edge1", "Through edge"}, {"edge2", "Through edge"}}},
    {"Vorn::PRL_PNT_DPLANE_FTR_PARMS", nullptr, {{"edge", "Through point"}, {"parallel_plane", "Offset plane"}}},
    {"Vorn::CYL_DATUM_PLANE_PARMS", nullptr, {{"face_ref", "Through face axis"}, {"direction_ref", "Normal to edge"}}},
    {"Vorn::EDGE_ANGLE_DPLANE_PARMS", nullptr, {{"edge_ref", "Through edge"}, {"face_ref", "Angle to plane"}}},
    {"Vorn::AXIS_ANGLE_DPLANE_PARMS", nullptr, {{"edge_ref", "Through axis"}, {"face_ref", "Angle to plane"}}},
    {"Vorn::TAN_TAN_DPLANE_PARMS", nullptr, {{"face_ref1", "Tangent to face"}, {"face_ref2", "Tangent to face"}}},
    {"Vorn::CYL_NORMAL_DPLANE_PARMS", nullptr, {{"cyl_fref", "Tangent to face"}, {"normal_fref", "Normal to plane"}}},
    {"Vorn::CYL_PARALLEL_DPLANE_PARMS", nullptr, {{"cyl_fref", "Tangent to face"}, {"para_fref", "Parallel to plane"}}},
    {"Vorn::TAN_PNT_DPLANE_PARMS", nullptr, {{"face_ref", "Tangent to face"}, {"edge_ref", "Through point"}}},
    {"Vorn::TAN_PAR_DPLANE_PARMS", nullptr, {{"tan_fref", "Tangent to face"}, {"para_fref", "Parallel to plane"}}},
    {"Vorn::TAN_NOR_DPLANE_PARMS", nullptr, {{"tan_fref", "Tangent to face"}, {"nor_fref", "Normal to plane"}}},
    {"Vorn::AXIS_AXIS_DPLANE_PARMS", nullptr, {{"axis1", "Through axis"}, {"axis2", "Through axis"}}},
    {"Vorn::EDGE_AXIS_DPLANE_PARMS", nullptr, {{"edge", "Through edge"}, {"axis", "Through axis"}}},
    {"Vorn::AXIS_CYL_DPLANE_PARMS", nullptr, {{"axis", "Through axis"}, {"cyl", "Through face axis"}}},
    {"Vorn::EDGE_CYL_DPLANE_PARMS", nullptr, {{"edge_ref", "Through edge"}, {"cyl_fref", "Through face axis"}}},
    {"Vorn::CYL_POINT_DPLANE_PARMS", nullptr, {{"edge_ref", "Through edge"}, {"cyl_fref", "Through face axis"}}},
    {"Vorn::AXIS_POINT_DPLANE_PARMS", nullptr, {{"axis", "Through axis"}, {"edge", "Through point"}}},
    {"Vorn::EDGE_POINT_DPLANE_PARMS", nullptr, {{"edge_ref1", "Through edge"}, {"edge_ref2", "Through point"}}},
    {"Vorn::AXIS_NORMAL_DPLANE_PARMS", nullptr, {{"axis", "Through axis"}, {"normal_plane", "Normal to plane"}}},
    {"Vorn::AXIS_PARA_DPLANE_PARMS", nullptr, {{"axis", "Through axis"}, {"parallel_plane", "Parallel to plane"}}},
    {"Vorn::EDGE_PARALLEL_DPLANE_PARMS", nullptr, {{"edge_ref", "Through edge"}, {"face_ref", "Parallel to plane"}}},
    {"Vorn::EDGE_NORMAL_DPLANE_PARMS", nullptr, {{"edge_ref", "Through edge"}, {"face_ref", "Normal to plane"}}},
    {"Vorn::CYL_CYL_DPLANE_PARMS", nullptr, {{"cyl_fref1", "Through face axis"}, {"cyl_fref2", "Through face axis"}}},
};

// Ties a datum class to the one expression it answers. As with the plane parents, the class is
// matched on the feature's parameters while the attribute is read from the method.
struct Expression {
  const char* parmsClass;
  const char* methodClass;  // null: any transform parameters
  const char* attribute;
  const char* name;
};

// DATUM_ask_exps returns at the first matching row, so a second row for the same class and method
// would not be reached.
const Expression kExpressions[] = {
    {"Vorn::DATUM_PLANE_PARMS", "Vorn::OFFSET_PLANE_XFORM_PARMS", "offset", "offset"},
    {"Vorn::FRENET_DPLANE_PARMS", nullptr, "curve_parameter", "curve parameter"},
    {"Vorn::EDGE_ANGLE_DPLANE_PARMS", nullptr, "angle", "angle"},
    {"Vorn::AXIS_ANGLE_DPLANE_PARMS", nullptr, "angle", "angle"},
    {"Vorn::CYL_ANGLE_DPLANE_PARMS", nullptr, "angle", "angle"},
};

// Compares class ids for equality, so an object of a derived class does not match its base's name.
// A null object or a null name answers false, which lets callers pass a method they have not
// tested.
bool is_named(const OM_object_t* object, const char* className) {
  return object && className && OM_ask_object_class(object) == OM_ask_class_id_of_name(className);
}

// Tag held by a reference attribute, tag-valued or pointer-valued.
tag_t reference_tag(OM_object_t* object, const char* attribute) {
  // The attribute is looked up in the object's own class, so one name can serve many classes. A
  // default-constructed id means the class has no such attribute, and the answer is then 0.
  const int classId = OM_ask_object_class(object);
  Vorn::OM::AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(classId, attribute, false);
  if (id == Vorn::OM::AttributeId()) return 0;
  // These three attributes are read directly as tags; the others are read as pointers and turned
  // into tags below. An attribute added to the tables that stores a tag must be named here too, or
  // it would be read as a pointer.
  if (std::strcmp(attribute, "gref") == 0 || std::strcmp(attribute, "direction_ref") == 0 ||
      std::strcmp(attribute, "line_face") == 0)
    return OM_ask_tag(object, id);
  // An unset pointer gives tag 0, the same answer as a missing attribute, so callers cannot tell
  // the two apart.
  OM_object_t* pointer = OM_ask_pointer(object, id);
  return pointer ? OM_ask_object_tag(pointer) : 0;
}

// The class test must come before the cast, since the object arrives as a plain OM pointer. Null
// and objects that are not transforms both give null, so the result of transform_of can be passed
// straight in.
OM_object_t* method_of(OM_object_t* transform) {
  if (!transform || !OM_is_subclass(OM_ask_object_class(transform), Vorn::TRANSFORM::ThisClassId)) return nullptr;
  return static_cast<Vorn::TRANSFORM*>(transform)->parms;
}

// Finds the transform by attribute name, so it works for any parameter class that has a
// transform_tag without knowing the class. It reads the class of parms first, so parms must not be
// null.
OM_object_t* transform_of(OM_object_t* parms) {
  Vorn::OM::AttributeId id =
      Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "transform_tag", false);
  if (id == Vorn::OM::AttributeId()) return nullptr;
  return OM_ask_pointer(parms, id);
}

// Writes the tag after the triple and cuts a long label to fit. strncpy adds no terminator when
// the text fills the space, so the last byte is set by hand.
void fill(CMCP_parent_select_c* entry, tag_t tag, const char* text) {
  CMCP_ask_triple_of_tag(tag, entry);
  entry->tag = tag;
  std::strncpy(entry->label, text, sizeof entry->label - 1);
  entry->label[sizeof entry->label - 1] = '\0';
}

// Text of the second parent of a frenet axis, by what it names.
const char* line_face_text(tag_t line_face) {
  // A reference object is replaced by the entity it points at, because the type queries below need
  // the entity; any other tag is taken as the entity itself.
  tag_t entity = line_face;
  OM_object_t* object = TAG_ask_pointer_of_tag(line_face);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::CM_reference::ThisClassId))
    entity = static_cast<Vorn::CM_reference*>(object)->wbEid;
  int type = SHAPES_ask_entity_type(entity), subtype = 0;
  // Types 196 and 197 are already decided by the first query. For the rest, this second query
  // overwrites type and supplies the subtype that case 70 needs.
  if (type != 196 && type != 197) RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  switch (type) {
    case 3: case 5: case 6: case 9: return "Perpendicular to curve";
    case 196: return "Perpendicular to datum axis";
    case 197: return "Perpendicular to datum plane";
    // Subtype 3 gives the edge text and 2 the face text. Any other subtype gives an empty label,
    // and the parent still gets its row.
    case 70: return subtype == 3 ? "Perpendicular to edge" : subtype == 2 ? "Perpendicular to face" : "";
    default: return "";
  }
}

// Builds the parent array for both entry points. The array has room entries, all initialised, of
// which the first count are filled. With no table entry the caller gets a null array and a count
// of 0.
int answer(const ParentsEntry* entry, OM_object_t* source, OM_object_t* method, int room, CMCP_parent_select_c** parents,
           int* count) {
  auto* array = static_cast<CMCP_parent_select_c*>(SM_alloc(room * sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select_array(array, room);
  int n = 0;
  if (entry) {
    for (const Parent& parent : entry->parents) {
      // The end of the list or a full array stops the loop, so the array is not overrun even if a
      // row names more parents than there is room for.
      if (!parent.attribute || n == room) break;
      tag_t tag = reference_tag(source, parent.attribute);
      // An optional second reference (the normal edge of a cylinder plane) shows only when set.
      if (tag == 0 && std::strcmp(parent.attribute, "direction_ref") == 0) continue;
      // A missing reference other than direction_ref still takes a row, with tag 0 and its label.
      // So a cylinder plane without its direction_ref answers one row, while a two-point axis with
      // an unset point still answers two.
      fill(&array[n++], tag, parent.text);
    }
    // Just the axis entry point passes a method here; the plane one passes null. For a frenet axis
    // the curve is row 0 and line_face, when set, becomes row 1, which uses up the room of 2.
    if (method && is_named(method, "Vorn::FRENET_DAXIS_XFORM_PARMS") && n < room) {
      tag_t line_face = reference_tag(method, "line_face");
      if (line_face) fill(&array[n++], line_face, line_face_text(line_face));
    }
  }
  *count = n;
  *parents = array;
  if (!entry) {
    // The array was initialised before this point, so the matching free call can release it with
    // its full length, not with the count.
    CMCP_free_cmcp_parent_select_array(array, room);
    *parents = nullptr;
  }
  return 0;
}

}  // namespace

extern "C" {

int DATUM_axis_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  // A feature whose parameters lead to no transform method is handed to the general FEATURE_PARMS
  // implementation instead of the table.
  OM_object_t* method = method_of(transform_of(record->parms));
  if (!method) return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  const ParentsEntry* found = nullptr;
  // The loop runs on after a match; that is harmless because no class name occurs twice in this
  // table.
  for (const ParentsEntry& entry : kAxisParents)
    if (is_named(method, entry.parmsClass)) found = &entry;
  // The method is passed twice: as the object whose attributes are read and as the one tested for
  // the frenet case. Two entries are enough for the axis rows.
  return answer(found, method, method, 2, parents, count);
}

int DATUM_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  OM_object_t* parms = record->parms;
  // Null parameters are caught here because transform_of reads their class at once.
  OM_object_t* method = parms ? method_of(transform_of(parms)) : nullptr;
  if (!method) return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  const ParentsEntry* found = nullptr;
  bool plain_plane = is_named(parms, "Vorn::DATUM_PLANE_PARMS");
  for (const ParentsEntry& entry : kPlaneParents) {
    if (!is_named(parms, entry.parmsClass)) continue;
    // For a plane with Vorn::CENTER_PLANE_XFORM_PARMS, the offset and three-point rows pass the
    // first test but fail this one, and the third row is taken.
    if (entry.methodClass && !is_named(method, entry.methodClass)) continue;
    found = &entry;
    break;
  }
  // Differs from the path through answer(): here the caller gets a non-null array with a count of
  // 0, whereas an unlisted class of another kind gets a null array.
  if (!found && plain_plane) {
    // A plain datum plane of another method answers an empty array.
    *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(3 * sizeof(CMCP_parent_select_c)));
    CMCP_init_cmcp_parent_select_array(*parents, 3);
    return 0;
  }
  return answer(found, method, nullptr, 3, parents, count);
}

// The outputs are cleared before any return and the result is 0 on each path, so the count is what
// tells the caller whether an expression was found. When it is 1, both arrays and the name string
// have been allocated with SM_alloc.
int DATUM_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  OM_object_t* parms = record ? record->parms : nullptr;
  OM_object_t* method = parms ? method_of(transform_of(parms)) : nullptr;
  if (!method) return 0;
  for (const Expression& entry : kExpressions) {
    if (!is_named(parms, entry.parmsClass)) continue;
    if (entry.methodClass && !is_named(method, entry.methodClass)) continue;
    Vorn::OM::AttributeId id =
        Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(method), entry.attribute, false);
    // A method class without the attribute ends the search with the outputs still null and zero;
    // nothing has been allocated yet.
    if (id == Vorn::OM::AttributeId()) return 0;
    *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*)));
    (*exps)[0] = Vorn::OM::AskPointerAs<Vorn::EXP_expression>(method, id);
    *names = static_cast<char**>(SM_alloc(sizeof(char*)));
    (*names)[0] = static_cast<char*>(SM_alloc(1024));
    // At most 1023 characters are copied, which leaves the last byte of the 1024 for the
    // terminator set below.
    std::strncpy((*names)[0], entry.name, 1023);
    (*names)[0][1023] = '\0';
    *count = 1;
    return 0;
  }
  return 0;
}

}  // extern "C"
