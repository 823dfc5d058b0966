#pragma once
// Points: entities of type 2 (coordinates in part units). A smart point owns
// a definition naming its parents; the update recomputes it after them.
// Curve parameters are normalised over the curve's range (t = t0 + (t1 -
// t0) u), face parameters over the face's parameter box, both in [0, 1];
// angles are degrees, from the arc's X axis towards its Y axis.

#include "document/exp.h"
#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/smart.h"

namespace Vorn {

extern int POINTClassId, POINT_three_scalars_parmsClassId, POINT_csys_3_scalars_parmsClassId,
    POINT_offset_parmsClassId, POINT_on_curve_parmsClassId, POINT_on_surface_parmsClassId,
    POINT_extract_parmsClassId, POINT_quadrant_point_parmsClassId, POINT_center_of_conic_parmsClassId,
    POINT_two_curves_parmsClassId, POINT_surface_curve_parmsClassId, POINT_on_arc_at_angle_parmsClassId,
    POINT_along_curve_parmsClassId;

class POINT : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::POINT"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(POINT); }

 protected:
  POINT(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

#define VORN_POINT_DEFINITION(Name)                                          \
 public:                                                                     \
  static int& ThisClassId;                                                   \
  static const char* ThisClassName() { return "Vorn::" #Name; }              \
  static OM::Object* Create(void* memory, int type, void* context);          \
  static size_t Size(void*) { return sizeof(Name); }                         \
                                                                             \
 protected:                                                                  \
  Name(int memoryType, void* context) : OM::SubObject(memoryType, context) {} \
                                                                             \
 public:

// (x, y, z) of three scalars, absolute.
class POINT_three_scalars_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_three_scalars_parms)
  static OM::AttributeId xAttId, yAttId, zAttId;
  tag_t x, y, z;
};
// (x, y, z) of three scalars in a coordinate system (or an xform).
class POINT_csys_3_scalars_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_csys_3_scalars_parms)
  static OM::AttributeId csysAttId, xAttId, yAttId, zAttId;
  tag_t csys, x, y, z;
};
// A base point moved by an offset.
class POINT_offset_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_offset_parms)
  static OM::AttributeId pointAttId, offsetAttId;
  tag_t point, offset;
};
// A curve at a normalised parameter scalar.
class POINT_on_curve_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_on_curve_parms)
  static OM::AttributeId curveAttId, parameterAttId;
  tag_t curve, parameter;
};
// A face at normalised parameter scalars u, v.
class POINT_on_surface_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_on_surface_parms)
  static OM::AttributeId faceAttId, uAttId, vAttId;
  tag_t face, u, v;
};
// A source point moved by an xform (0: as it is).
class POINT_extract_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_extract_parms)
  static OM::AttributeId pointAttId, xformAttId;
  tag_t point, xform;
};
// Quadrant 0 to 3 of an arc: at 0, 90, 180, 270 degrees.
class POINT_quadrant_point_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_quadrant_point_parms)
  static OM::AttributeId curveAttId, quadrantAttId;
  tag_t curve;
  int quadrant;
};
// Centre of an arc, ellipse or hyperbola.
class POINT_center_of_conic_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_center_of_conic_parms)
  static OM::AttributeId conicAttId;
  tag_t conic;
};
// Where two curves meet, nearest to a help point.
class POINT_two_curves_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_two_curves_parms)
  static OM::AttributeId curve0AttId, curve1AttId, helpAttId;
  tag_t curve0, curve1;
  double help[3];
};
// Where a curve meets a face, nearest to a help point.
class POINT_surface_curve_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_surface_curve_parms)
  static OM::AttributeId faceAttId, curveAttId, helpAttId;
  tag_t face, curve;
  double help[3];
};
// An arc's point at an angle scalar.
class POINT_on_arc_at_angle_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_on_arc_at_angle_parms)
  static OM::AttributeId arcAttId, angleAttId;
  tag_t arc, angle;
};
// The curve's point at an arc length (distance scalar, negative towards the
// curve's start) from the curve point nearest to a base point.
class POINT_along_curve_parms : public OM::SubObject {
  VORN_POINT_DEFINITION(POINT_along_curve_parms)
  static OM::AttributeId pointAttId, curveAttId, distanceAttId;
  tag_t point, curve, distance;
};

#undef VORN_POINT_DEFINITION

}  // namespace Vorn

extern "C" {

// Creators: a new point in the part of owner (0: the work part), evaluated
// once; 0 (nothing made) when a parent is of the wrong kind or the
// construction has no point now. Curves: line, arc, conic and spline
// entities, solid edge entities and edge references; faces: solid face
// entities and face references; help points may be null (the middle of the
// first curve).
tag_t POINT_create_three_scalars(tag_t owner, int update_option, const tag_t scalars[3]);
tag_t POINT_create_csys_3_scalars(tag_t owner, int update_option, tag_t csys, const tag_t scalars[3]);
tag_t POINT_create_offset(tag_t owner, int update_option, tag_t point, tag_t offset);
tag_t POINT_create_on_curve(tag_t owner, int update_option, tag_t curve, tag_t parameter);
tag_t POINT_create_on_surf(tag_t owner, int update_option, tag_t face, tag_t u, tag_t v);
tag_t POINT_create_extract(tag_t owner, int update_option, tag_t source, tag_t xform);
tag_t POINT_create_quadrant(tag_t owner, int update_option, tag_t arc, int quadrant);
tag_t POINT_create_center_of_conic(tag_t owner, int update_option, tag_t conic);
tag_t POINT_create_two_curves(tag_t owner, int update_option, tag_t curve0, tag_t curve1, const double help[3]);
tag_t POINT_create_surface_curve(tag_t owner, int update_option, tag_t face, tag_t curve, const double help[3]);
tag_t POINT_create_on_arc_at_angle(tag_t owner, int update_option, tag_t arc, tag_t angle);
tag_t POINT_create_along_curve(tag_t owner, int update_option, tag_t point, tag_t curve, tag_t distance);

// Redefines a point entity in place as the source point moved by the xform
// (the flag is not read). Codes: 0; SHAPES_ERR_not_point; the evaluation's
// code (the point as it was).
int POINT_extract_set_definition(tag_t point, int update_option, tag_t source, tag_t xform, logical flag);
// Writes the coordinates without logging the point for the update (the
// caller queues it). Codes: 0; SHAPES_ERR_not_point; SHAPES_ERR_not_finite.
int POINT__set_coordinates(tag_t point, const double coords[3]);

logical POINT_is_point(tag_t tag);  // a live entity of type 2
logical POINT_is_on_curve(tag_t point);
logical POINT_is_on_surface(tag_t point);
logical POINT_is_extracted_point(tag_t point);

// On a curve: the curve (0 otherwise) and the normalised parameter.
tag_t POINT_on_curve_ask_curve(tag_t point);
// Codes: 0; SHAPES_ERR_wrong_definition; SHAPES_ERR_null_argument; SHAPES_ERR_not_scalar.
int POINT_ask_curve_u_value(tag_t point, double* u);
// The expression of the parameter scalar; 0 for a plain parameter or another point.
tag_t POINT_on_curve_ask_scalar_exp(tag_t point);
// On a surface: the face (0 otherwise), the normalised parameters and their
// expressions (0 for plain scalars). Codes as POINT_ask_curve_u_value.
tag_t POINT_ask_surface_parms(tag_t point);
int POINT_ask_surface_uv_values(tag_t point, double* u, double* v);
int POINT_ask_uv_param_exp(tag_t point, tag_t* u, tag_t* v);
// Of three scalars, absolute or in a coordinate system: the system (0 when
// absolute) and the three scalars. Codes: 0; SHAPES_ERR_wrong_definition.
int POINT_ask_csys_and_scalars(tag_t point, tag_t* csys, tag_t scalars[3]);
// Expression of coordinate i (0 to 2) of a three-scalar point; 0 when that
// scalar is plain, or for another point.
tag_t POINT_ask_exp(tag_t point, int i);
// Appends the expressions of the point's scalars and their names ("X", "Y",
// "Z"; "Curve parameter"; "U parameter", "V parameter"; "Angle";
// "Distance"; an offset's "Offset X" ... or "Offset distance"), each name
// after the prefix and a space when a prefix is given, to the caller's
// arrays (grown with SM_realloc; the caller frees the arrays and names).
// Codes: 0; SHAPES_ERR_not_point; SHAPES_ERR_null_argument.
int POINT_ask_exps(tag_t point, const char* prefix, Vorn::EXP_expression*** expressions, char*** names, int* count);

}  // extern "C"
