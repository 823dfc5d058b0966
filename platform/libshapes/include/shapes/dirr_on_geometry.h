#pragma once
// Smart directions taken on a curve or a face: the tangent or principal
// normal of a curve at a parameter or at the point nearest a given point,
// and an iso-parametric, normal or sectional direction of a face at a point.
// Curves are curve entities, edges or edge references; faces are face
// entities or face references.

#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

// On a curve at a normalised parameter (0 start, 1 end of its range); type 0
// tangent, 1 principal normal; flip reverses it. The parameter is held by a
// scalar (which may follow an expression) when `scalar` is set; `parameter`
// is then the value it gave at the last evaluation.
extern int DIRR_on_curve_parmsClassId;
class DIRR_on_curve_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR_on_curve_parms"; }
  static OM::AttributeId curveAttId, parameterAttId, typeAttId, flipAttId, scalarAttId;
  tag_t curve = 0;
  double parameter = 0.0;
  int type = 0;
  logical flip = 0;
  tag_t scalar = 0;
  tag_t GetCurve() const { return curve; }
  int GetType() const { return type; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR_on_curve_parms); }

 protected:
  DIRR_on_curve_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// On a curve at the curve point nearest a point; the parameter follows it.
extern int DIRR_on_curve_at_point_parmsClassId;
class DIRR_on_curve_at_point_parms : public DIRR_on_curve_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR_on_curve_at_point_parms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR_on_curve_at_point_parms); }

 protected:
  DIRR_on_curve_at_point_parms(int memoryType, void* context) : DIRR_on_curve_parms(memoryType, context) {}
};

// At a point on the curve it lies on.
extern int DirectionOnParentCurveAtPointParmsClassId;
class DirectionOnParentCurveAtPointParms : public DIRR_on_curve_at_point_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DirectionOnParentCurveAtPointParms"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DirectionOnParentCurveAtPointParms); }

 protected:
  DirectionOnParentCurveAtPointParms(int memoryType, void* context)
      : DIRR_on_curve_at_point_parms(memoryType, context) {}
};

// On a face at surface parameters (u, v); type 0 iso U (along the u
// parameter), 1 iso V, 2 normal, 3 sectional (in the face's tangent plane,
// perpendicular to the section direction); flip reverses it. u and v are
// held by scalars when `u` and `v` are set; `uv` is then what they gave at
// the last evaluation.
extern int DIRR_on_surf_parmsClassId;
class DIRR_on_surf_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR_on_surf_parms"; }
  static OM::AttributeId faceAttId, uvAttId, typeAttId, sectionAttId, flipAttId, uAttId, vAttId;
  tag_t face = 0;
  double uv[2] = {0.0, 0.0};
  int type = 0;
  tag_t section = 0;
  logical flip = 0;
  tag_t u = 0, v = 0;
  tag_t GetFace() const { return face; }
  int GetType() const { return type; }
  tag_t GetSectionDirection() const { return section; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR_on_surf_parms); }

 protected:
  DIRR_on_surf_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// On a face at the surface point nearest a point; (u, v) follow it.
extern int DirectionOnSurfaceAtPointParmsClassId;
class DirectionOnSurfaceAtPointParms : public DIRR_on_surf_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DirectionOnSurfaceAtPointParms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetAtPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DirectionOnSurfaceAtPointParms); }

 protected:
  DirectionOnSurfaceAtPointParms(int memoryType, void* context) : DIRR_on_surf_parms(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum DIRR_on_type_e {
  DIRR_ON_CURVE_tangent = 0,
  DIRR_ON_CURVE_normal = 1,
  DIRR_ON_SURF_iso_u = 0,
  DIRR_ON_SURF_iso_v = 1,
  DIRR_ON_SURF_normal = 2,
  DIRR_ON_SURF_sectional = 3,
};

// Creators give the new smart direction in the part of owner (0: the work
// part), or 0 (nothing made) when the inputs give no direction now. The
// parameter of DIRR_create_on_curve and the u and v of
// DIRR_create_on_surface are scalars (SCALAR_create_double or _exp): their
// values are normalised parameters (0 start, 1 end of the range).
tag_t DIRR_create_on_curve(tag_t owner, int update_option, tag_t curve, tag_t parameter, int type, logical flip);
tag_t DIRR_create_on_curve_at_point(tag_t owner, int update_option, tag_t curve, tag_t point, int type,
                                    logical flip);
// The tangent (tangent true) or normal of the curve that point lies on (its
// first parent that is a curve or edge), at the point.
tag_t DIRR_create_direction_from_point_on_curve(tag_t owner, tag_t point, int update_option, logical tangent,
                                                logical flip);
// A direction of the face at the point; section is a direction, datum axis
// or planar object whose normal sets the sectional direction's plane.
tag_t DIRR_create_on_surface_at_point(tag_t owner, int update_option, tag_t face, tag_t point, int type,
                                      tag_t section, logical flip);
// The normal of face at point; face 0: the point's first parent that is a face.
tag_t DIRR_create_on_surf_at_point(tag_t point, tag_t face, int update_option);
tag_t DIRR_create_on_surface(tag_t owner, int update_option, tag_t face, tag_t u, tag_t v, int type, tag_t section,
                             logical flip);
// The surface type of an on-surface direction; -1 for any other tag.
int DIRR_ask_on_surface_type(tag_t direction);
// The expression behind the parameter of a direction on a curve; 0 when its
// parameter is a plain value, or for any other tag.
tag_t DIRR_ask_curve_u_param_exp(tag_t direction);
// The expressions behind u and v of a direction on a surface (each 0 when a
// plain value). Codes: 0; SHAPES_ERR_wrong_definition for a tag that is no
// direction on a surface (outputs untouched); SHAPES_ERR_null_argument.
int DIRR_ask_surf_uv_param_exp(tag_t direction, tag_t* u, tag_t* v);
}
