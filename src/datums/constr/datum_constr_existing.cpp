// Constraint data of datums made by the older methods: a table from the
// older parameter class (and the class of its transform's parameters) to
// the geometries, kinds and expressions of the constraints.

#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "document/es.h"
#include "document/exp.h"
#include "foundry/om.h"
#include "shapes/dirr.h"
#include "datums/constr/datum_constr_existing.h"
#include "vorn/DATUM_PARMS.h"

namespace {

using Vorn::OM::ClassRegistrant;

// Short names keep the table rows below readable. The enum is unscoped so that its values convert
// to the int `kind` of a Geometry without a cast.
enum Kind {
  C = CONSTR_MNGMT_CONSTR_COINCIDENT,
  Pa = CONSTR_MNGMT_CONSTR_PARALLEL,
  Pe = CONSTR_MNGMT_CONSTR_PERPENDICULAR,
  Ce = CONSTR_MNGMT_CONSTR_CENTER,
  T = CONSTR_MNGMT_CONSTR_TANGENT,
  D = CONSTR_MNGMT_CONSTR_DISTANCE,
  A = CONSTR_MNGMT_CONSTR_ANGLE,
  F = CONSTR_MNGMT_CONSTR_FRENET,
};

// One geometry: its attribute, its kind, and the attribute whose number
// (plus bias) becomes its cst_attribute. Attributes are read from the
// transform's parameters, or from the older object itself when `own`.
struct Geometry {
  // Null ends the row's list: fill_from_row stops at the first null attribute, so real geometries
  // must come before the fillers.
  const char* attribute;
  int kind;
  // Null leaves cst_attribute as CONSTR_MNGMT_init_data set it.
  const char* number = nullptr;
  // Shifts the numbering of the older attribute: with -1, a stored which_plane of 1 becomes
  // cst_attribute 0 and 2 becomes 1.
  int bias = 0;
  bool own = false;
  // An empty optional geometry also ends the list, so it has to be the last one in its row;
  // anything after it would be dropped too.
  bool optional = false;  // left out when the attribute holds nothing
};

// The expression a slot takes.
struct Expression {
  // Index into the constraints filled from the same row, in geometry order; -1 means the row has
  // no expression. An index at or beyond the number of filled constraints is ignored.
  int slot = -1;
  const char* attribute = nullptr;
  bool own = false;
};

// One conversion. A row matches on the older class and, where given, on the class of the
// transform's parameters; rows are tried from the top and the first match is taken.
struct Row {
  const char* older;      // exact class of the older parameters
  // A subclass of this class matches as well, unlike `older`, which must be the very class.
  const char* transform;  // class of its transform's parameters, null for any
  Geometry geometry[3];
  Expression expression;
};

// Filler for unused geometry places; its kind of 0 is never read because the null attribute stops
// the loop first.
constexpr Geometry kNone{nullptr, 0};

// Order matters where an older class has several rows: the one with a null transform accepts any
// parameters, so it must follow the specific ones. For DATUM_PLANE_PARMS that last row has no
// geometry, so an unlisted transform still converts, with zero constraints. In the angle rows the
// expression goes to slot 1, the constraint on the second face, not to the coincident first one.
const Row kExistingPlaneRows[] = {
    {"Vorn::DATUM_PLANE_PARMS", "Vorn::OFFSET_PLANE_XFORM_PARMS", {{"face_ref", D}, kNone, kNone}, {0, "offset"}},
    {"Vorn::DATUM_PLANE_PARMS",
     "Vorn::THREE_POINTS_XFORM_PARMS",
     {{"edge_ref1", C, "what_point1"}, {"edge_ref2", C, "what_point2"}, {"edge_ref3", C, "what_point3"}},
     {}},
    {"Vorn::DATUM_PLANE_PARMS", "Vorn::CENTER_PLANE_XFORM_PARMS", {{"face_ref1", Ce}, {"face_ref2", Ce}, kNone}, {}},
    {"Vorn::DATUM_PLANE_PARMS", nullptr, {kNone, kNone, kNone}, {}},
    {"Vorn::AXIS_AXIS_DPLANE_PARMS", nullptr, {{"axis1", C}, {"axis2", C}, kNone}, {}},
    {"Vorn::CYL_CYL_DPLANE_PARMS", nullptr, {{"cyl_fref1", C}, {"cyl_fref2", C}, kNone}, {}},
    {"Vorn::EE_DPLANE_FTR_PARMS", nullptr, {{"edge1", C}, {"edge2", C}, kNone}, {}},
    {"Vorn::AXIS_CYL_DPLANE_PARMS", nullptr, {{"axis", C}, {"cyl", C}, kNone}, {}},
    {"Vorn::EDGE_AXIS_DPLANE_PARMS", nullptr, {{"edge", C}, {"axis", C}, kNone}, {}},
    {"Vorn::EDGE_CYL_DPLANE_PARMS", nullptr, {{"edge_ref", C}, {"cyl_fref", C}, kNone}, {}},
    {"Vorn::AXIS_NORMAL_DPLANE_PARMS", nullptr, {{"axis", C}, {"normal_plane", Pe}, kNone}, {}},
    {"Vorn::CYL_NORMAL_DPLANE_PARMS", nullptr, {{"cyl_fref", C}, {"normal_fref", Pe}, kNone}, {}},
    {"Vorn::EDGE_NORMAL_DPLANE_PARMS", nullptr, {{"edge_ref", C}, {"face_ref", Pe}, kNone}, {}},
    {"Vorn::AXIS_PARA_DPLANE_PARMS", nullptr, {{"axis", C}, {"parallel_plane", Pa}, kNone}, {}},
    {"Vorn::CYL_PARALLEL_DPLANE_PARMS", nullptr, {{"cyl_fref", C}, {"para_fref", Pa}, kNone}, {}},
    {"Vorn::EDGE_PARALLEL_DPLANE_PARMS", nullptr, {{"edge_ref", C}, {"face_ref", Pa}, kNone}, {}},
    {"Vorn::AXIS_POINT_DPLANE_PARMS", nullptr, {{"axis", C}, {"edge", C, "what_point"}, kNone}, {}},
    {"Vorn::EDGE_POINT_DPLANE_PARMS", nullptr, {{"edge_ref1", C}, {"edge_ref2", C, "what_point"}, kNone}, {}},
    {"Vorn::PRL_PNT_DPLANE_FTR_PARMS", nullptr, {{"edge", C, "what_point"}, {"parallel_plane", Pa}, kNone}, {}},
    {"Vorn::CYL_POINT_DPLANE_PARMS", nullptr, {{"edge_ref", C, "what_point"}, {"cyl_fref", C}, kNone}, {}},
    {"Vorn::CYL_DATUM_PLANE_PARMS", nullptr, {{"face_ref", C}, {"direction_ref", Pe}, kNone}, {}},
    {"Vorn::TAN_NOR_DPLANE_PARMS", nullptr, {{"tan_fref", T, "which_plane", -1}, {"nor_fref", Pe}, kNone}, {}},
    {"Vorn::TAN_PAR_DPLANE_PARMS", nullptr, {{"tan_fref", T, "which_plane", -1}, {"para_fref", Pa}, kNone}, {}},
    {"Vorn::TAN_PNT_DPLANE_PARMS",
     nullptr,
     {{"face_ref", T, "which_plane", -1}, {"edge_ref", C, "which_plane"}, kNone},
     {}},
    {"Vorn::TAN_TAN_DPLANE_PARMS", nullptr, {{"face_ref1", T}, {"face_ref2", T}, kNone}, {}},
    {"Vorn::CYL_ANGLE_DPLANE_PARMS", nullptr, {{"cyl_fref", C}, {"ang_fref", A}, kNone}, {1, "angle", true}},
    {"Vorn::EDGE_ANGLE_DPLANE_PARMS", nullptr, {{"edge_ref", C}, {"face_ref", A}, kNone}, {1, "angle", true}},
    {"Vorn::AXIS_ANGLE_DPLANE_PARMS", nullptr, {{"edge_ref", C}, {"face_ref", A}, kNone}, {1, "angle", true}},
    {"Vorn::FRENET_DPLANE_PARMS",
     nullptr,
     {{"gref", F, "frenet_type", 0, true}, kNone, kNone},
     {0, "curve_parameter", true}},
};

// Same ordering rule as for planes: the DATUM_AXIS_PARMS row with a null transform comes after its
// specific rows. ABS_DAXIS_PARMS is listed without geometry so that a fixed axis counts as
// converted, with no constraints.
const Row kExistingAxisRows[] = {
    {"Vorn::DATUM_AXIS_PARMS", "Vorn::THRU_CYL_XFORM_PARMS", {{"face_ref", C}, kNone, kNone}, {}},
    {"Vorn::DATUM_AXIS_PARMS", "Vorn::THRU_EDGE_XFORM_PARMS", {{"edge_ref", C, "which_end"}, kNone, kNone}, {}},
    {"Vorn::DATUM_AXIS_PARMS",
     "Vorn::TWO_POINTS_XFORM_PARMS",
     {{"edge_ref1", C, "what_point1"}, {"edge_ref2", C, "what_point2"}, kNone},
     {}},
    {"Vorn::DATUM_AXIS_PARMS", "Vorn::TWO_PLA_DAXIS_XFORM_PARMS", {{"face_ref1", C}, {"face_ref2", C}, kNone}, {}},
    {"Vorn::DATUM_AXIS_PARMS",
     "Vorn::FRENET_DAXIS_XFORM_PARMS",
     {{"gref", F, "frenet_type"}, {"line_face", Pe, nullptr, 0, false, true}, kNone},
     {0, "curve_parameter"}},
    {"Vorn::DATUM_AXIS_PARMS", "Vorn::COORD_DAXIS_XFORM_PARMS", {{"XY_dplane", C, "which_axis"}, kNone, kNone}, {}},
    {"Vorn::DATUM_AXIS_PARMS", nullptr, {kNone, kNone, kNone}, {}},
    {"Vorn::ABS_DAXIS_PARMS", nullptr, {kNone, kNone, kNone}, {}},
};

// A null object or a name without a class id matches nothing, so callers may pass transform
// parameters that were not found.
bool is_class(const OM_object_t* object, const char* name, bool exact) {
  const int id = OM_ask_class_id_of_name(name);
  if (object == nullptr || id == 0) return false;
  const int cls = OM_ask_object_class(object);
  return exact ? cls == id : OM_is_subclass(cls, id) != 0;
}

// The name is looked up in the object's actual class, so asking for an attribute the class lacks
// is a normal case. Callers must test IsValid before reading.
Vorn::OM::AttributeId attribute_of(const OM_object_t* object, const char* name) {
  return object ? ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, false)
                : Vorn::OM::AttributeId();
}

// The parameters of the older datum's transform: its transform's, else
// the method parameters it owns.
OM_object_t* transform_parms(const OM_object_t* older) {
  const Vorn::OM::AttributeId transform = attribute_of(older, "transform_tag");
  if (transform.IsValid())
    if (OM_object_t* t = OM_ask_pointer(older, transform)) {
      const Vorn::OM::AttributeId parms = attribute_of(t, "parms");
      if (parms.IsValid())
        if (OM_object_t* p = OM_ask_pointer(t, parms)) return p;
    }
  // Reached when any link of the transform path is absent or null. Both names are tried for planes
  // and axes alike, since a class without the attribute just yields an invalid id.
  for (const char* name : {"datum_plane_parms", "datum_axis_parms"}) {
    const Vorn::OM::AttributeId owned = attribute_of(older, name);
    if (owned.IsValid())
      if (OM_object_t* p = OM_ask_pointer(older, owned)) return p;
  }
  // Not a failure: row_of can still match the rows that name no transform class.
  return nullptr;
}

// A reference attribute as a tag, whether it holds a pointer or a tag; the
// transform's parameters first, then the older object itself.
tag_t tag_attribute(const OM_object_t* transform, const OM_object_t* older, const char* name, bool own) {
  // With `own` both passes look at the older object, so the transform's parameters are never
  // consulted. Otherwise the older object serves when the transform is null or its class lacks the
  // attribute.
  for (const OM_object_t* o : {own ? older : transform, older}) {
    const Vorn::OM::AttributeId id = attribute_of(o, name);
    if (!id.IsValid()) continue;
    // These three attributes hold a tag directly; the others hold a pointer, which has to be
    // turned into its object's tag. A new table attribute that stores a tag must be added here.
    if (std::strcmp(name, "gref") == 0 || std::strcmp(name, "direction_ref") == 0 ||
        std::strcmp(name, "line_face") == 0)
      return OM_ask_tag(o, id);
    OM_object_t* p = OM_ask_pointer(o, id);
    // The first object that has the attribute decides, even when it holds nothing: an empty
    // reference gives NULL_TAG without trying the older object.
    return p ? OM_ask_object_tag(p) : NULL_TAG;
  }
  return NULL_TAG;
}

// Searches in the same order as tag_attribute and gives 0 when neither object has the attribute.
int number_attribute(const OM_object_t* transform, const OM_object_t* older, const char* name, bool own) {
  for (const OM_object_t* o : {own ? older : transform, older}) {
    const Vorn::OM::AttributeId id = attribute_of(o, name);
    if (!id.IsValid()) continue;
    // frenet_type is stored as a short, the other numbers as int, and each must be read with the
    // call for its stored type.
    return std::strcmp(name, "frenet_type") == 0 ? OM_ask_short(o, id) : OM_ask_int(o, id);
  }
  return 0;
}

const Row* row_of(const OM_object_t* older, const OM_object_t* transform, bool plane) {
  const Row* rows = plane ? kExistingPlaneRows : kExistingAxisRows;
  const size_t count = plane ? sizeof kExistingPlaneRows / sizeof *kExistingPlaneRows : sizeof kExistingAxisRows / sizeof *kExistingAxisRows;
  for (size_t i = 0; i < count; ++i) {
    if (!is_class(older, rows[i].older, true)) continue;
    // A null transform fails is_class, so it can only match a row whose transform is null.
    if (rows[i].transform == nullptr || is_class(transform, rows[i].transform, false)) return &rows[i];
  }
  return nullptr;
}

// Turns the row's geometries into consecutive constraints, then attaches the expression to one of
// them. For an offset plane, face_ref becomes constraint 0 of kind distance, n is 1, and slot 0
// receives the tag and value of "offset".
void fill_from_row(const Row& row, const OM_object_t* older, const OM_object_t* transform,
                   CONSTR_MNGMT_data_t* data) {
  int n = 0;
  for (const Geometry& g : row.geometry) {
    if (g.attribute == nullptr) break;
    const tag_t tag = tag_attribute(transform, older, g.attribute, g.own);
    if (tag == NULL_TAG && g.optional) break;
    // A required geometry takes its place even when its tag is NULL_TAG, so the slots of later
    // geometries and of the expression do not shift.
    CONSTR_MNGMT_cst_data_t& s = data->cst_data[n++];
    s.geom_tag = tag;
    s.cst_type = g.kind;
    if (g.number != nullptr) s.cst_attribute = number_attribute(transform, older, g.number, g.own) + g.bias;
  }
  data->num_geom = data->num_csts = n;
  if (row.expression.slot >= 0 && row.expression.slot < n) {
    CONSTR_MNGMT_cst_data_t& s = data->cst_data[row.expression.slot];
    s.exp_tag = tag_attribute(transform, older, row.expression.attribute, row.expression.own);
    // The slot keeps the expression as it stands.
    s.cst_str[0] = '\0';
    if (s.exp_tag != NULL_TAG) s.cst_value = EXP_ask_value_of_exp_tag(s.exp_tag);
  }
}

// Tangent sides of a plane tangent to two faces by its older plane choice.
void tangent_sides(int which, CONSTR_MNGMT_data_t* data) {
  // Indexed by the older choice less one: 1 gives sides 0 and 0, 2 gives 0 and 1, 3 gives 1 and 0,
  // 4 gives 1 and 1. Any other choice is treated as 1.
  static const int kSides[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  const int* s = which >= 1 && which <= 4 ? kSides[which - 1] : kSides[0];
  data->cst_data[0].cst_attribute = s[0];
  data->cst_data[1].cst_attribute = s[1];
}

// A fixed plane becomes a point with a direction through it along its normal.
bool fixed_plane(const OM_object_t* older, CONSTR_MNGMT_data_t* data) {
  const Vorn::OM::AttributeId point_id = attribute_of(older, "point");
  const Vorn::OM::AttributeId matrix_id = attribute_of(older, "matrix");
  if (!point_id.IsValid() || !matrix_id.IsValid()) return false;
  double p[3], normal[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = OM_ask_real_elem(older, point_id, i);
    // Elements 6 to 8 are the third row of the matrix stored row by row, which is the plane's
    // normal.
    normal[i] = OM_ask_real_elem(older, matrix_id, 6 + i);
  }
  tag_t point = NULL_TAG;
  if (ES_create_point(p, &point) != 0 || point == NULL_TAG) return false;
  const tag_t direction = DIRR_create_doubles(point, 1, p, normal);
  if (direction == NULL_TAG) return false;
  // The data is filled only after both objects exist, so a false return leaves it as it was. The
  // plane is coincident with the point and perpendicular to the direction.
  data->num_geom = data->num_csts = 2;
  data->cst_data[0].geom_tag = point;
  data->cst_data[0].cst_type = C;
  data->cst_data[1].geom_tag = direction;
  data->cst_data[1].cst_type = Pe;
  return true;
}

}  // namespace

namespace datum_constr_existing {

// Constraint data of an older datum written into target; false (nothing
// written) for a class without a conversion.
bool init_from_existing(Vorn::DATUM_PARMS* target, const OM_object_t* older, bool plane) {
  // Must come first: the reads below use attribute ids of DATUM_PARMS, which are meaningful only
  // for an object of that class or derived from it.
  if (older == nullptr || !is_class(older, "Vorn::DATUM_PARMS", false)) return false;
  CONSTR_MNGMT_data_t data;
  // Gives every field a starting value, since the rows set only the ones they name.
  CONSTR_MNGMT_init_data(&data);
  data.flip = OM_ask_short(older, Vorn::DATUM_PARMS::dir_typeAttId) == 2;
  if (plane) data.algo_version = OM_ask_byte(older, Vorn::DATUM_PARMS::algo_versionAttId);
  // A fixed plane has no table row and would be refused by row_of, so it is handled before the
  // lookup.
  if (plane && is_class(older, "Vorn::ABS_DPLANE_PARMS", true)) {
    if (!fixed_plane(older, &data)) return false;
  } else {
    const OM_object_t* transform = transform_parms(older);
    const Row* row = row_of(older, transform, plane);
    if (row == nullptr) return false;
    fill_from_row(*row, older, transform, &data);
    // The table row gives the two faces no number, because a single which_plane sets both sides.
    // This has to follow fill_from_row, which creates the two constraints it writes to.
    if (is_class(older, "Vorn::TAN_TAN_DPLANE_PARMS", true))
      tangent_sides(number_attribute(transform, older, "which_plane", false), &data);
  }
  // The target is first touched here, after every early return, which is what keeps it unchanged
  // when the result is false.
  DATUM_CONSTR_set_constraint_data(target, &data);
  return true;
}

}  // namespace datum_constr_existing
