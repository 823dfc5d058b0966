#pragma once
// Transforms: a placement given by an origin, orthonormal X and Y directions
// (Z = X x Y) and a positive uniform scale. As a 4x4 row-major matrix the
// columns of the upper-left 3x3 are s X, s Y, s Z and the fourth column is
// the origin: a point p of the local frame maps to origin + s (px X + py Y + pz Z).
// An xform is a displayable entity of the work part (SHAPES_type_xform): it is
// condemned, revived and logged for deletion like any entity. One defined
// from other objects is a smart object whose definition is one of the
// XFORM_*_parms classes (SO_ask_parms, SO_evaluate, SO_ask_parent_tags,
// SO_transform); one made from doubles has none.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace Vorn {

class OM_tag_map;
class FEATURE_RECORD;
class EXP_expression;

extern int XFORMClassId;
extern int XFORM_point_two_dirs_parmsClassId, XFORM_point_xy_dirs_parmsClassId, XFORM_point_zx_dirs_parmsClassId,
    XFORM_point_zy_dirs_parmsClassId, XFORM_three_points_parmsClassId, XFORM_three_planes_parmsClassId,
    XFORM_offset_xform_parmsClassId, XFORM_dynamic_offset_parmsClassId, XFORM_from_absolute_parmsClassId;

class XFORM : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, originAttId, xDirectionAttId, yDirectionAttId, scaleAttId;
  // The definition is the entity's smart-object definition (null for a fixed placement).
  static inline OM::AttributeId& parmsAttId = RM_displayable_entity::soParmsAttId;

  tag_t owner;
  int updateOption;
  double origin[3];
  double xDirection[3];
  double yDirection[3];
  double scale;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM); }

 protected:
  XFORM(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

// Definition parameters; referenced objects are tags.
class XFORM_point_two_dirs_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_point_two_dirs_parms"; }
  static OM::AttributeId pointAttId, direction0AttId, direction1AttId;
  tag_t point, direction0, direction1;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_point_two_dirs_parms); }

 protected:
  XFORM_point_two_dirs_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// The two directions name X and Y, Z and X, or Z and Y.
#define SHAPES_XFORM_TWO_DIRS_LEAF(Name)                                                                  \
  class Name : public XFORM_point_two_dirs_parms {                                                        \
   public:                                                                                                \
    static int& ThisClassId;                                                                              \
    static const char* ThisClassName() { return "Vorn::" #Name; }                                        \
    static OM::Object* Create(void* memory, int type, void* context);                                     \
    static size_t Size(void*) { return sizeof(Name); }                                                    \
                                                                                                          \
   protected:                                                                                             \
    Name(int memoryType, void* context) : XFORM_point_two_dirs_parms(memoryType, context) {}             \
  };
SHAPES_XFORM_TWO_DIRS_LEAF(XFORM_point_xy_dirs_parms)
SHAPES_XFORM_TWO_DIRS_LEAF(XFORM_point_zx_dirs_parms)
SHAPES_XFORM_TWO_DIRS_LEAF(XFORM_point_zy_dirs_parms)
#undef SHAPES_XFORM_TWO_DIRS_LEAF

class XFORM_three_points_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_three_points_parms"; }
  static OM::AttributeId point0AttId, point1AttId, point2AttId;
  tag_t point0, point1, point2;  // origin, a point on X, a point towards Y
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_three_points_parms); }

 protected:
  XFORM_three_points_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class XFORM_three_planes_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_three_planes_parms"; }
  static OM::AttributeId plane0AttId, plane1AttId, plane2AttId;
  tag_t plane0, plane1, plane2;  // their normals give X, Y, Z; the origin is their common point
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_three_planes_parms); }

 protected:
  XFORM_three_planes_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Offset of a reference placement: the coordinate system csys moved, in its
// own frame, by the scalar offsets and then by the placement of the offset
// xform (matrix = csys x T(offset) x Rx(a0) x Ry(a1) x Rz(a2) x scale x
// xform). offset is an offset entity (part units), the angles are scalars in
// degrees about the moved frame's X, Y and Z, scale a scalar; each may be 0
// (none). point0 and point1 are the definition's reference points.
class XFORM_offset_xform_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_offset_xform_parms"; }
  static OM::AttributeId csysAttId, point0AttId, point1AttId, xformAttId, offsetAttId, angle0AttId, angle1AttId,
      angle2AttId, scaleAttId;
  tag_t csys, point0, point1, xform;
  tag_t offset, angle0, angle1, angle2, scale;
  // Moving a definition between a part module and its part: a single part
  // keeps its references (expatriate); repatriating takes over the
  // references of the source xform's offset definition through the map.
  void ModifyParmsForPartModuleExpatriate(OM_tag_map* map, FEATURE_RECORD* record);
  void ModifyParmsForPartModuleRepatriate(tag_t source_xform, OM_tag_map* map);
  // The expressions of the scalar offsets ("X", "Y", "Z" of a three-scalar
  // offset, "Angle X", "Angle Y", "Angle Z"), in that order, for the
  // scalars that follow one; an offset by an xform alone has none.
  int AskExpressions(EXP_expression*** expressions, char*** names, int* count);
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_offset_xform_parms); }

 protected:
  XFORM_offset_xform_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class XFORM_dynamic_offset_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_dynamic_offset_parms"; }
  static OM::AttributeId xformAttId, offsetAttId;
  tag_t xform;
  double offset[16];  // placement relative to the referenced xform, row-major
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_dynamic_offset_parms); }

 protected:
  XFORM_dynamic_offset_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// A placement given in absolute coordinates, kept with the xform's own values.
class XFORM_from_absolute_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XFORM_from_absolute_parms"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XFORM_from_absolute_parms); }

 protected:
  XFORM_from_absolute_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New xform at origin with X along x_direction and Y along the part of
// y_direction perpendicular to it (neither needs unit length). Returns 0,
// making nothing, without a work part, for null arrays, values that are not
// finite, a zero or parallel pair of directions, or a scale not above 0.
tag_t XFORM_create_doubles(tag_t owner, int update_option, const double origin[3], const double x_direction[3],
                           const double y_direction[3], double scale);
logical XFORM_is_xform(tag_t tag);

// Codes of the askers: 0; SHAPES_ERR_not_xform, SHAPES_ERR_null_argument.
int XFORM_ask_xform(tag_t xform, double matrix[16]);
int XFORM_ask_point(tag_t xform, double point[3]);
int XFORM_ask_x_direction(tag_t xform, double direction[3]);
int XFORM_ask_y_direction(tag_t xform, double direction[3]);
int XFORM_ask_z_direction(tag_t xform, double direction[3]);
int XFORM_ask_scale(tag_t xform, double* scale);

// Applies a 4x4 row-major matrix (translation in the fourth column) whose
// upper-left 3x3 is a rotation times a positive uniform scale: the placement
// becomes matrix x placement. Also SHAPES_ERR_not_finite and
// SHAPES_ERR_not_orthonormal (shear, mirror or zero scale), writing nothing.
int XFORM_transform(tag_t xform, const double matrix[16]);

// Xforms defined by other objects: smart objects with the update option,
// evaluated at once and again by XFORM_evaluate or SO_evaluate. All return 0,
// making nothing, when the definition cannot be evaluated.
//
// Three planes (datum planes or plane objects): X is the first plane's
// normal, Y the second's made perpendicular to X, Z = X x Y; the origin is
// the planes' common point. Refused when a tag is no plane, or the normals
// are parallel or do not span space (|n0 . (n1 x n2)| at most 1e-7).
tag_t XFORM_three_planes_parms_create(tag_t owner, int update_option, tag_t plane0, tag_t plane1, tag_t plane2);
// The placement of another xform followed by offset (4x4 row-major, a
// rotation times a positive uniform scale, translation in the fourth column):
// matrix = xform's matrix x offset.
tag_t XFORM_dynamic_offset_parms_create(tag_t owner, int update_option, tag_t xform, const double offset[16]);
// A fixed placement kept as a definition: as XFORM_create_doubles. Its
// placement is its free data: SO_transform moves it as XFORM_transform does.
tag_t XFORM_from_absolute_parms_create(tag_t owner, int update_option, const double origin[3],
                                       const double x_direction[3], const double y_direction[3], double scale);
// The placement of a coordinate system (any entity of type 45) moved in its
// own frame by the scalar offsets (offset: an offset entity; angles: three
// scalars in degrees, the array or any of them may be 0; scale: a scalar, 0
// for 1) and then by the placement of offset_xform (0: none). Returns 0,
// making nothing, for a tag of the wrong kind or a scale not above 0.
tag_t XFORM_create_offset_xform(tag_t owner, int update_option, tag_t csys, tag_t point0, tag_t offset,
                                const tag_t angles[3], tag_t scale, tag_t point1, tag_t offset_xform);
// Redefines the xform as csys moved by offset_xform and evaluates it. Codes:
// 0; SHAPES_ERR_not_xform; SHAPES_ERR_not_csys; nothing changed on failure.
int XFORM_offset_xform_set_definition(tag_t xform, int update_option, tag_t csys, tag_t offset_xform,
                                      logical delay_aware);

// Recomputes the placement from the definition; nothing for an xform
// without one or with a from-absolute one. Codes: 0; SHAPES_ERR_not_xform
// (also for a gone base xform); SHAPES_ERR_not_dplane (a plane of the
// definition is gone);
// SHAPES_ERR_degenerate (the planes no longer meet in one point); the
// placement is left as it was on failure.
int XFORM_evaluate(tag_t xform);

// Positioned and assembly-context placements do not arise in a single part:
// these answer false for every tag.
logical XFORM_is_pilo_xform(tag_t xform);
logical XFORM_is_moved_pilo(tag_t xform);
logical XFORM_is_smart_assy_context_xform(tag_t xform);
}

namespace Vorn {

// A placement on a plane: Z the plane's normal (a datum plane, or a planar
// face given as its solid entity), X the direction of an axis made
// perpendicular to it, the origin the point projected onto the plane.
extern int XformPlaneXaxisPointParmsClassId;
class XformPlaneXaxisPointParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::XformPlaneXaxisPointParms"; }
  static OM::AttributeId planeAttId, xAxisAttId, pointAttId;
  tag_t plane, xAxis, point;

  tag_t GetPlane() const { return plane; }
  tag_t GetXAxis() const { return xAxis; }
  tag_t GetPoint() const { return point; }
  void SetPlane(tag_t value) { OM_set_tag(this, planeAttId, value); }

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(XformPlaneXaxisPointParms); }

 protected:
  XformPlaneXaxisPointParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {
// 0, making nothing, when the plane, axis or point cannot be read or the
// axis lies along the plane's normal.
tag_t XFORM_plane_xaxis_point_create(tag_t owner, int update_option, tag_t plane, tag_t x_axis, tag_t point);
}
