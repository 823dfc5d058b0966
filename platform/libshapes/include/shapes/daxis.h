#pragma once
// Datum axis entities: a segment from a start to an end point (part units);
// the axis point is the start and its direction runs to the end. Display
// points extend the segment by the resized distances beyond its two ends.
// Every write is logged for undo; a refused call writes nothing. A datum axis
// is an entity record (type 196, subtype 0) of the work part; a copy of
// another axis is a smart object whose definition is a DAXIS_extract_parms.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace Vorn {

extern int DAXISClassId;

class DAXIS : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DAXIS"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, endPointsAttId, displayPointsAttId, resizedStartAttId,
      resizedEndAttId, fixedAttId, axisIndexAttId, sopAiAxisAttId, displayScaleFactorAttId, scalingWithZoomAttId,
      isDatumCsysAxisAttId;
  // The definition is the entity's smart-object definition.
  static inline OM::AttributeId& parmsAttId = RM_displayable_entity::soParmsAttId;

  tag_t owner;
  int updateOption;
  double endPoints[6];      // start, end
  double displayPoints[6];  // start, end as displayed
  double resizedStart;
  double resizedEnd;
  logical fixed;
  int axisIndex;  // 0 unset, 1 X, 2 Y, 3 Z of its coordinate system or frame
  logical sopAiAxis;
  // An axis of a datum coordinate system: its display follows the
  // system's scale (and the view's zoom when scaling with zoom).
  double displayScaleFactor;
  logical scalingWithZoom;
  logical isDatumCsysAxis;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DAXIS); }

 protected:
  DAXIS(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

extern int DAXIS_extract_parmsClassId;
class DAXIS_extract_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DAXIS_extract_parms"; }
  static OM::AttributeId daxisAttId, xformAttId;
  tag_t daxis;
  tag_t xform;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DAXIS_extract_parms); }

 protected:
  DAXIS_extract_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New axis in the work part from start to end. Returns 0, making nothing,
// without a work part, for null arrays, values that are not finite, or points
// that coincide (squared distance at most 1e-20).
tag_t DAXIS_create_doubles(tag_t owner, int update_option, const double start[3], const double end[3]);
logical DAXIS_is_daxis(tag_t entity);

// Codes of every call: 0; SHAPES_ERR_not_daxis, SHAPES_ERR_null_argument.
int DAXIS_ask_end_points(tag_t axis, double start[3], double end[3]);
int DAXIS_ask_point(tag_t axis, double point[3]);          // the start
int DAXIS_ask_direction(tag_t axis, double direction[3]);  // unit, start to end
int DAXIS_ask_display_points(tag_t axis, double start[3], double end[3]);
// Also SHAPES_ERR_not_finite, SHAPES_ERR_degenerate (coincident points).
// The display points follow.
int DAXIS_set_end_points(tag_t axis, const double start[3], const double end[3]);
// Applies a 4x4 row-major matrix (translation in the fourth column) to both
// end points. Also SHAPES_ERR_degenerate when they would coincide.
int DAXIS_transform(tag_t axis, const double matrix[16]);

// Distances the display reaches beyond the start and the end. They take
// effect on the display points at DAXIS_update_display_points. Also
// SHAPES_ERR_not_finite.
int DAXIS_set_resized_distance_at_start(tag_t axis, double distance);
int DAXIS_set_resized_distance_at_end(tag_t axis, double distance);
int DAXIS_ask_resized_distance_at_start(tag_t axis, double* distance);
int DAXIS_ask_resized_distance_at_end(tag_t axis, double* distance);
int DAXIS_update_display_points(tag_t axis);

int DAXIS_set_fixed_flag(tag_t axis, logical fixed);
int DAXIS_ask_fixed_flag(tag_t axis, logical* fixed);
// Also SHAPES_ERR_bad_value for an index outside 0..3.
int DAXIS_set_axis_index(tag_t axis, int index);
int DAXIS_ask_axis_index(tag_t axis, int* index);
int DAXIS_set_sop_ai_axis(tag_t axis, logical flag);
// The same as DAXIS_set_end_points; the form used for axes kept across updates.
int DAXIS__set_end_points(tag_t axis, const double start[3], const double end[3]);
// Datum coordinate system data: scaling with the view's zoom, being an axis
// of one, and the display scale (1 until set).
int DAXIS_set_datum_csys_data(tag_t axis, logical scaling_with_zoom, logical is_datum_csys_axis, double scale);
logical DAXIS_is_datum_csys_axis(tag_t axis);
logical DAXIS_ask_scaling_with_zoom(tag_t axis);
double DAXIS_ask_display_scale_factor(tag_t axis);  // 1 for a tag that is no axis
int DAXIS_ask_sop_ai_axis(tag_t axis, logical* flag);

// Makes the axis a copy of source (end points and resized distances) moved by
// the matrix of xform (0: not moved). Codes as DPLANE_extract_set_definition
// with SHAPES_ERR_not_daxis for the axes.
int DAXIS_extract_set_definition(tag_t axis, int update_option, tag_t source, tag_t xform, int reserved);
int DAXIS_evaluate(tag_t axis);
OM_object_t* DAXIS_ask_parms(tag_t axis);
}
