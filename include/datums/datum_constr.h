#pragma once
// Constraint data of constraint-based datum planes and axes: the plain record
// that travels between the constraint objects of a datum's parameters, the
// datum sizing and the builders, and the geometry helpers around it.
//
// The record holds no pointers and owns nothing: copy it whole. Points and
// vectors are three doubles, matrices nine doubles row by row (X, Y, Z).

#include <cstddef>

#include "brenfold_export.h"
#include "document/so.h"
#include "foundry/types.h"

namespace Vorn {
class DATUM_PARMS;
class FEATURE_RECORD;
class CONSTR_PARMS;
namespace OM {
class Object;
}
}  // namespace Vorn

extern "C" {

// Constraint kinds; any other value reads as undefined.
enum CONSTR_MNGMT_CONSTR_TYPE {
  CONSTR_MNGMT_CONSTR_UNDEFINED = -1,
  CONSTR_MNGMT_CONSTR_COINCIDENT = 0,
  CONSTR_MNGMT_CONSTR_PARALLEL = 1,
  CONSTR_MNGMT_CONSTR_PERPENDICULAR = 2,
  CONSTR_MNGMT_CONSTR_CENTER = 3,
  CONSTR_MNGMT_CONSTR_TANGENT = 4,
  CONSTR_MNGMT_CONSTR_DISTANCE = 5,
  CONSTR_MNGMT_CONSTR_ANGLE = 6,
  CONSTR_MNGMT_CONSTR_FRENET = 7,
  CONSTR_MNGMT_NUM_CONSTRAINTS = 8
};

// Geometry classes, one bit each.
enum CONSTR_MNGMT_GEOM_CLASS {
  CONSTR_MNGMT_GEOM_POINT = 1,
  CONSTR_MNGMT_GEOM_LINEAR = 2,
  CONSTR_MNGMT_GEOM_AXIS = 4,
  CONSTR_MNGMT_GEOM_FACE = 8,
  CONSTR_MNGMT_GEOM_DIRECTION = 16,
  CONSTR_MNGMT_GEOM_CURVE = 32,
  CONSTR_MNGMT_GEOM_PLANAR_CURVE = 64,
  CONSTR_MNGMT_GEOM_PLANE = 256,
  CONSTR_MNGMT_GEOM_CSYS = 512,
  CONSTR_MNGMT_GEOM_SECTION = 1024
};

enum { CONSTR_MNGMT_MAX_SLOTS = 3, CONSTR_MNGMT_STR_LEN = 1024 };

// A datum plane method of a constraint set (32-bit).
typedef int JA_PLANE_method_type;

// One constraint slot: a geometry and its constraint.
typedef struct CONSTR_MNGMT_cst_data_t {
  tag_t geom_tag;                      // 0: none
  int geom_type;                       // class bit, 0 unclassified
  int cst_type;                        // CONSTR_MNGMT_CONSTR_TYPE
  int cst_attribute;                   // alternate solution, reverse side, frenet type, ...
  int frenet_parm_type;                // 0 arc length, else percentage
  double cst_value;                    // dimension value
  char cst_str[CONSTR_MNGMT_STR_LEN];  // text of the value's expression
  tag_t exp_tag;                       // expression of a dimension constraint
  int attr2;                           // what point, rotation sense, reversed section
  int frenet_subtype;
  tag_t face_tag;  // face of a collector a tangent constraint used
} CONSTR_MNGMT_cst_data_t;

// Offset of an offset plane.
typedef struct CONSTR_MNGMT_offset_data_t {
  bool offset_allowed;
  tag_t offset_exp;
  double offset_value;
  char offset_str[CONSTR_MNGMT_STR_LEN];
  bool offset_reversed;
} CONSTR_MNGMT_offset_data_t;

typedef struct CONSTR_MNGMT_data_t {
  int num_geom;
  int num_csts;
  CONSTR_MNGMT_cst_data_t cst_data[CONSTR_MNGMT_MAX_SLOTS];
  bool flip;
  bool within_modeling;
  double resized_distance_at_start;
  double resized_distance_at_end;
  double old_origin[3];
  double old_normal[3];
  double old_matrix[9];
  double old_axis_start[3];  // an axis's current end points
  double old_axis_end[3];
  double root_point[3];
  double direction[3];
  double root_matrix[9];
  double axis_start[3];  // evaluated axis end points
  double axis_end[3];
  int mode;  // 0 fresh, 1 axis re-solved while copied, 2 read from a stored datum
  int wb_version;
  int algo_version;
  JA_PLANE_method_type method_type;
  CONSTR_MNGMT_offset_data_t offset_data;
  int status;
  bool kept_existing_frame;
  bool solve_dumb_point;
} CONSTR_MNGMT_data_t;

// The plane object of the geometry library fills this record byte for byte:
// both sides assert the layout.
static_assert(sizeof(CONSTR_MNGMT_cst_data_t) == 1072, "constraint slot layout");
static_assert(sizeof(CONSTR_MNGMT_offset_data_t) == 1048, "offset record layout");
static_assert(sizeof(CONSTR_MNGMT_data_t) == 4656, "constraint record layout");
static_assert(offsetof(CONSTR_MNGMT_data_t, cst_data) == 8, "constraint record layout");
static_assert(offsetof(CONSTR_MNGMT_data_t, root_point) == 3416, "constraint record layout");
static_assert(offsetof(CONSTR_MNGMT_data_t, root_matrix) == 3464, "constraint record layout");
static_assert(offsetof(CONSTR_MNGMT_data_t, method_type) == 3596, "constraint record layout");
static_assert(offsetof(CONSTR_MNGMT_data_t, offset_data) == 3600, "constraint record layout");

// Creation data of one datum being defined through a builder; owned by the
// builder (persistent pool), zero-filled at creation.
typedef struct DATUM_CONSTRAINT_ui_data_s {
  CONSTR_MNGMT_data_t constraint_data;
  int creation_method;  // 0 by constraints, 1 point and direction, 2 two points, 3 on a curve, 4 fixed
  int fixed_type;
  tag_t datum_tag;  // preview or edited datum entity
  Vorn::FEATURE_RECORD* frec;
  int entity_color;
  double wcs_origin[3];
  double wcs_x_axis[3];
  double wcs_y_axis[3];
  double wcs_z_axis[3];
} DATUM_CONSTRAINT_ui_data_s;

// Resets the record: slots without geometry of undefined kind and value text
// "0.0", counts, flags and versions zero, matrices the identity, status -1,
// within_modeling true. Returns 0.
BRENFOLD_API int CONSTR_MNGMT_init_data(CONSTR_MNGMT_data_t* data);

// --- constraint objects and the record -----------------------------------
// Reads count constraint objects into a reset record. Dimension values are
// the stored ones with use_stored_value, else evaluated.
BRENFOLD_API void CONSTR_get_constraint_data(int count, Vorn::CONSTR_PARMS** objects, CONSTR_MNGMT_data_t* data,
                                             bool use_stored_value);
// Creates the constraint objects of the record (at most three, in objects),
// their number in count, with attributes and expressions but no geometry.
// Raises 670437 for an undefined kind and the expression service's code when
// an expression cannot be made.
BRENFOLD_API void CONSTR_set_constraint_data(CONSTR_MNGMT_data_t* data, int* count, Vorn::CONSTR_PARMS** objects);
// Stores the slot geometry into the objects made by CONSTR_set_constraint_data;
// with work_part_only, geometry of another part is left out.
BRENFOLD_API void CONSTR_set_geom_tags(CONSTR_MNGMT_data_t* data, int count, Vorn::CONSTR_PARMS** objects,
                                       bool work_part_only);
// On the old constraint objects before new ones are made from the record: the
// expression of a dimension constraint whose kind the record keeps is handed
// to the record's slots of that kind; other dimension expressions are deleted.
BRENFOLD_API void CONSTR_delete_or_reuse_expressions(int count, Vorn::CONSTR_PARMS** old_objects,
                                                     CONSTR_MNGMT_data_t* data);
// Negates a number expression (a near-zero value stays) or wraps a formula as "-(...)".
BRENFOLD_API void CONSTR_MNGMT_negate_exp(tag_t expression);
// False for the methods without an offset.
BRENFOLD_API bool CONSTR_MNGMT_isOffsetAllowed(int method_type);
// Offset expression and flip of a constraint datum plane's parameters or of
// a smart plane object's definition (PLANE_parms and its subclasses, whose
// method type is their own; a plain PLANE_parms allows any offset).
BRENFOLD_API void CONSTR_MNGMT_get_offset_and_flip(Vorn::OM::Object* parms, CONSTR_MNGMT_offset_data_t* out);
// Creates, edits or removes the offset expression from text (or takes
// offset_exp) and sets the flip when given, on the same objects. error
// (optional) receives the expression service's code; without it a failure
// raises.
BRENFOLD_API void CONSTR_MNGMT_set_offset_and_flip(Vorn::OM::Object* parms, const char* text, tag_t offset_exp,
                                                   const bool* flip, int* error, bool* changed);

// --- datum parameters and the record ---------------------------------------
// Fills the record from the parameters' constraints; for a datum plane also
// the entity's frame. Mode 2, flip, versions, method and offset data.
BRENFOLD_API void DATUM_CONSTR_get_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data,
                                                   bool use_stored_value);
// Replaces the constraints of constraint-based datum parameters by those of
// the record and sets dir_type, type and the plane's offset. Other classes:
// nothing.
BRENFOLD_API void DATUM_CONSTR_set_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data);
// Alive, or a promotion that is not asleep.
BRENFOLD_API bool DATUM_CONSTR_check_geom(tag_t geometry);
// Applies the record's resized distances to the axis when either is above
// 1e-10, then refreshes its display points. Nothing for entity 0.
BRENFOLD_API void DATUM_CONSTR_set_resized_data(tag_t axis, CONSTR_MNGMT_data_t* data);

// --- smart points ----------------------------------------------------------
// A smart point at the curve's normalised parameter, or at a face's
// normalised (u, v), made through the journaled "ScalarCollection" and
// "PointCollection" in the work part; a refused step raises its code.
BRENFOLD_API tag_t DATUM_CONSTR_create_smart_point_on_curve(tag_t curve, double parameter);
BRENFOLD_API tag_t DATUM_CONSTR_create_smart_point_on_surface(tag_t face, const double uv[2], bool flag,
                                                              SO_update_option_t option);
// A work-part point at an occurrence point's place, logged for deletion at
// the next update (0 when none is made); any other tag as it is.
BRENFOLD_API tag_t DATUM_CONSTR_create_SO_point_in_context(tag_t point);
// The source point of a point extracted from another point; else the point.
BRENFOLD_API tag_t DATUM_CONSTR_ask_ui_point_parent(tag_t point);

// Parameters of an axis (plane) on a point and a direction.
BRENFOLD_API bool DATUM_is_daxis_axis_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_is_dplane_axis_frec(Vorn::FEATURE_RECORD* record);

// --- geometry helpers ------------------------------------------------------
// 1 when p1 or p2 coincides with p0 or the directions p0->p1, p0->p2 are
// parallel within 1e-10.
BRENFOLD_API int are_three_points_collinear(const double p0[3], const double p1[3], const double p2[3]);
// unit(unit(p1 - p0) x unit(p2 - p0)); returns the status of the last
// unitising (non-zero: the normal is not a unit vector).
BRENFOLD_API int ask_normal_of_three_points(const double p0[3], const double p1[3], const double p2[3],
                                            double normal[3]);
}  // extern "C"

namespace Vorn::Math {
struct Point3;
struct Vector3;
}  // namespace Vorn::Math

// Foot of the perpendicular from the point onto the line.
BRENFOLD_API void project_point_on_line(Vorn::Math::Point3* base, Vorn::Math::Vector3* unit_direction,
                                        Vorn::Math::Point3* point, Vorn::Math::Point3* out);

// End points (part units) and unit direction of a linear geometry: a datum
// axis, a line, a direction, a straight edge or edge reference, the axis of a
// cylindrical, conical or toroidal face (spanning the face). kind 3001 for a
// line, the surface class for a face axis. err: 0; 670305 no object; 670297
// unsupported entity; 670306 face without an axis; 670077 no kernel face;
// 671387 no kernel entity; 670309 unsupported edge.
BRENFOLD_API void CONSTR_MNGMT__get_linear_geometry(tag_t geometry, bool use_references, Vorn::Math::Point3* start,
                                                    Vorn::Math::Point3* end, Vorn::Math::Vector3* direction, int* kind,
                                                    int* err);
BRENFOLD_API void CONSTR_MNGMT__get_linear_geometry(tag_t geometry, Vorn::Math::Point3* start, Vorn::Math::Point3* end,
                                                    Vorn::Math::Vector3* direction, int* kind, int* err);
// Point and direction of a face that can define a datum plane (planar: its
// origin and normal; otherwise the point and reference direction of its frame)
// or of an object that can define a datum axis (its start and unit
// direction); (0, 0, 0) for anything else. Only the
// outputs given are written; with neither, or a tag 0, only err = 0. err: 0 or
// the face or line query's error (the outputs then hold what was read).
BRENFOLD_API void CONSTR_MNGMT__askObjectData(tag_t tag, Vorn::Math::Point3* point, Vorn::Math::Vector3* direction,
                                             int* err, bool planar);
