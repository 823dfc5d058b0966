#pragma once
// Datum plane entities: an origin, a unit normal and an orthonormal frame of
// three rows X, Y, Z (nine doubles row by row, Z the normal), shown as the
// rectangle of four corners c0..c3 (c0 to c1 along X, c0 to c3 along Y).
// Lengths are in part units. Every write is logged for undo; a refused call
// writes nothing. A datum plane is an entity record (type 197, subtype 0) of
// the work part; a copy of another plane is a smart object whose definition
// is a DPLANE_extract_parms.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace Vorn {

extern int DPLANEClassId;

class DPLANE : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DPLANE"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, pointAttId, directionAttId, matrixAttId, cornersAttId,
      fixedAttId, displayScaleFactorAttId, scalingWithZoomAttId, isDatumCsysPlaneAttId;
  // The definition is the entity's smart-object definition.
  static inline OM::AttributeId& parmsAttId = RM_displayable_entity::soParmsAttId;

  tag_t owner;       // part or feature record the entity was made for
  int updateOption;  // as given at creation
  double point[3];
  double direction[3];
  double matrix[9];
  double corners[12];
  logical fixed;
  // A plane of a datum coordinate system (see DAXIS).
  double displayScaleFactor;
  logical scalingWithZoom;
  logical isDatumCsysPlane;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DPLANE); }

 protected:
  DPLANE(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

// Definition of a plane copied from another: the source and an optional
// transform whose matrix moves the copy.
extern int DPLANE_extract_parmsClassId;
class DPLANE_extract_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DPLANE_extract_parms"; }
  static OM::AttributeId dplaneAttId, xformAttId;
  tag_t dplane;
  tag_t xform;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DPLANE_extract_parms); }

 protected:
  DPLANE_extract_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New plane in the work part through origin with the frame's rows (X, Y, Z);
// the normal is Z. The corners start at the origin (no display size yet).
// Returns 0, making nothing, without a work part, when an array is null, a
// value is not finite or the frame is not orthonormal (rows unit and mutually
// perpendicular within 1e-7).
tag_t DPLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]);
logical DPLANE_is_dplane(tag_t entity);

// Askers copy into caller arrays. Codes: 0; SHAPES_ERR_not_dplane,
// SHAPES_ERR_null_argument (outputs untouched).
int DPLANE_ask_point(tag_t plane, double point[3]);
int DPLANE_ask_direction(tag_t plane, double direction[3]);
int DPLANE_ask_matrix(tag_t plane, double matrix[9]);
int DPLANE_ask_end_points(tag_t plane, double c0[3], double c1[3], double c2[3], double c3[3]);
int DPLANE_ask_fixed_flag(tag_t plane, logical* fixed);

// Codes: 0; SHAPES_ERR_not_dplane, SHAPES_ERR_null_argument, SHAPES_ERR_not_finite.
int DPLANE_set_point(tag_t plane, const double point[3]);
// A unit normal (within 1e-7). The frame follows: a reversed normal negates
// rows Y and Z; another normal turns the frame by the smallest rotation that
// takes Z onto it. Also SHAPES_ERR_not_unit.
int DPLANE_set_direction(tag_t plane, const double direction[3]);
// An orthonormal frame; its Z row becomes the normal. Also SHAPES_ERR_not_orthonormal.
int DPLANE_set_matrix(tag_t plane, const double matrix[9]);
int DPLANE_set_end_points(tag_t plane, const double c0[3], const double c1[3], const double c2[3],
                          const double c3[3]);
int DPLANE_set_fixed_flag(tag_t plane, logical fixed);
int DPLANE_set_datum_csys_data(tag_t plane, logical scaling_with_zoom, logical is_datum_csys_plane, double scale);
logical DPLANE_is_datum_csys_plane(tag_t plane);
logical DPLANE_ask_scaling_with_zoom(tag_t plane);
double DPLANE_ask_display_scale_factor(tag_t plane);  // 1 for a tag that is no plane

// Makes the plane a copy of source moved by the matrix of xform (0: not
// moved), replacing any earlier definition, and copies point, normal, frame
// and corners at once; the plane becomes a smart object (SO_evaluate
// recomputes it, SO_ask_parent_tags answers source and xform). The last
// argument is reserved. Codes: 0;
// SHAPES_ERR_not_dplane (plane or source), SHAPES_ERR_not_xform (a non-zero
// xform that is not one), SHAPES_ERR_bad_value (source is the plane itself);
// nothing written.
int DPLANE_extract_set_definition(tag_t plane, int update_option, tag_t source, tag_t xform, int reserved);
// Recomputes a copied plane from its source; nothing for a free plane.
// Codes as above, SHAPES_ERR_not_dplane also for a deleted source.
int DPLANE_evaluate(tag_t plane);
OM_object_t* DPLANE_ask_parms(tag_t plane);  // the owned definition, null when none
}
