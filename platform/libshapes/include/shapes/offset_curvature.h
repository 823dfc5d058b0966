#pragma once
// Curvature (G2) and flow (G3) objects of a curve or a face: smart entities
// (SHAPES_type_curvature) holding a base point and a vector, part units.
//   curve curvature: the curvature vector (towards the centre, length the
//     curvature) at the point; flow: the curvature's rate by arc length
//     times the principal normal.
//   face curvature: the normal curvature of the face along a tangent-plane
//     direction times the face normal; flow: its derivative by arc length
//     along that direction, times the normal.
// A flow class derives from the curvature class of the same geometry.

#include "foundry/om.h"
#include "foundry/types.h"

extern "C" {
enum { SHAPES_type_curvature = 229 };
}

namespace Vorn {

// On a curve at a normalised parameter (0 start, 1 end).
extern int OFFSET_curve_cvtr_parmsClassId;
class OFFSET_curve_cvtr_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_curve_cvtr_parms"; }
  static OM::AttributeId curveAttId, parameterAttId;
  tag_t curve = 0;
  double parameter = 0.0;
  tag_t GetCurve() const { return curve; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_curve_cvtr_parms); }

 protected:
  OFFSET_curve_cvtr_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

extern int OFFSET_curve_dcvtr_parmsClassId;
class OFFSET_curve_dcvtr_parms : public OFFSET_curve_cvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_curve_dcvtr_parms"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_curve_dcvtr_parms); }

 protected:
  OFFSET_curve_dcvtr_parms(int memoryType, void* context) : OFFSET_curve_cvtr_parms(memoryType, context) {}
};

// At the curve point nearest a point; the parameter follows it.
extern int OffsetCurveCurvatureAtPointParmsClassId;
class OffsetCurveCurvatureAtPointParms : public OFFSET_curve_cvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OffsetCurveCurvatureAtPointParms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetAtPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OffsetCurveCurvatureAtPointParms); }

 protected:
  OffsetCurveCurvatureAtPointParms(int memoryType, void* context) : OFFSET_curve_cvtr_parms(memoryType, context) {}
};

extern int OffsetCurveDCurvatureAtPointParmsClassId;
class OffsetCurveDCurvatureAtPointParms : public OFFSET_curve_dcvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OffsetCurveDCurvatureAtPointParms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetAtPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OffsetCurveDCurvatureAtPointParms); }

 protected:
  OffsetCurveDCurvatureAtPointParms(int memoryType, void* context) : OFFSET_curve_dcvtr_parms(memoryType, context) {}
};

// On a face at (u, v); direction type 0 iso U (along u), 1 iso V, 2
// sectional (perpendicular to the section direction).
extern int OFFSET_surf_cvtr_parmsClassId;
class OFFSET_surf_cvtr_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_surf_cvtr_parms"; }
  static OM::AttributeId faceAttId, uvAttId, directionTypeAttId, sectionAttId;
  tag_t face = 0;
  double uv[2] = {0.0, 0.0};
  int directionType = 0;
  tag_t section = 0;
  tag_t GetFace() const { return face; }
  int GetDirectionType() const { return directionType; }
  tag_t GetSectionDirection() const { return section; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_surf_cvtr_parms); }

 protected:
  OFFSET_surf_cvtr_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

extern int OFFSET_surf_dcvtr_parmsClassId;
class OFFSET_surf_dcvtr_parms : public OFFSET_surf_cvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_surf_dcvtr_parms"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_surf_dcvtr_parms); }

 protected:
  OFFSET_surf_dcvtr_parms(int memoryType, void* context) : OFFSET_surf_cvtr_parms(memoryType, context) {}
};

// At the surface point nearest a point; (u, v) follow it.
extern int OffsetSurfaceCurvatureAtPointParmsClassId;
class OffsetSurfaceCurvatureAtPointParms : public OFFSET_surf_cvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OffsetSurfaceCurvatureAtPointParms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetAtPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OffsetSurfaceCurvatureAtPointParms); }

 protected:
  OffsetSurfaceCurvatureAtPointParms(int memoryType, void* context) : OFFSET_surf_cvtr_parms(memoryType, context) {}
};

extern int OffsetSurfaceDCurvatureAtPointParmsClassId;
class OffsetSurfaceDCurvatureAtPointParms : public OFFSET_surf_dcvtr_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OffsetSurfaceDCurvatureAtPointParms"; }
  static OM::AttributeId pointAttId;
  tag_t point = 0;
  tag_t GetAtPoint() const { return point; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OffsetSurfaceDCurvatureAtPointParms); }

 protected:
  OffsetSurfaceDCurvatureAtPointParms(int memoryType, void* context)
      : OFFSET_surf_dcvtr_parms(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// Creators give the new smart object in the part of owner (0: the work part),
// a flow object when flow is true, or 0 (nothing made) when the inputs give
// no value now (no curve or face, a point that cannot be read).
tag_t OFFSET_create_curve_cvtr(tag_t owner, int update_option, tag_t curve, double parameter, logical flow);
tag_t OFFSET_create_curve_cvtr_at_point(tag_t owner, int update_option, tag_t curve, tag_t point, logical flow);
tag_t OFFSET_create_surf_cvtr_at_point(tag_t owner, int update_option, tag_t face, tag_t point,
                                       int direction_type, tag_t section, logical flow);
logical OFFSET_is_cvtr(tag_t tag);
// Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type for an entity that is none.
int OFFSET_ask_cvtr(tag_t object, double point[3], double vector[3]);
}
