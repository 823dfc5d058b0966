#pragma once
// C enumerations of automation classes of other libraries that the
// library's automation units name (the same member values as their journal
// enumerations, which the manager's catalogue declares).

extern "C" {

// "DisplayableObject.ObjectFont"
typedef enum JA_DISPLAYABLE_OBJECT_object_font : int {
  JA_DISPLAYABLE_OBJECT_object_font_solid = 1,
  JA_DISPLAYABLE_OBJECT_object_font_dashed = 2,
  JA_DISPLAYABLE_OBJECT_object_font_phantom = 3,
  JA_DISPLAYABLE_OBJECT_object_font_centerline = 4,
  JA_DISPLAYABLE_OBJECT_object_font_dotted = 5,
  JA_DISPLAYABLE_OBJECT_object_font_long_dashed = 6,
  JA_DISPLAYABLE_OBJECT_object_font_dotted_dashed = 7,
} JA_DISPLAYABLE_OBJECT_object_font;

// "DisplayableObject.ObjectWidth"
typedef enum JA_DISPLAYABLE_OBJECT_object_width : int {
  JA_DISPLAYABLE_OBJECT_object_width_normal = 0,
  JA_DISPLAYABLE_OBJECT_object_width_thick = 1,
  JA_DISPLAYABLE_OBJECT_object_width_thin = 2,
} JA_DISPLAYABLE_OBJECT_object_width;

// "Sense"
typedef enum JA_TYPE_sense : int {
  JA_TYPE_sense_forward = 0,
  JA_TYPE_sense_reverse = 1,
} JA_TYPE_sense;

// "Sketch.PlaneOption"
typedef enum JA_SKETCH_plane_option : int {
  JA_SKETCH_plane_option_inferred = 0,
  JA_SKETCH_plane_option_existing_plane = 1,
  JA_SKETCH_plane_option_new_plane = 2,
  JA_SKETCH_plane_option_new_csys = 3,
} JA_SKETCH_plane_option;

// "AxisOrientation"
typedef enum JA_TYPE_axis_orientation : int {
  JA_TYPE_axis_orientation_horizontal = 0,
  JA_TYPE_axis_orientation_vertical = 1,
} JA_TYPE_axis_orientation;

// "GeometricUtilities.Continuity.ContinuityTypes"
typedef enum JA_CONTINUITY_continuity_types : int {
  JA_CONTINUITY_continuity_types_g0 = 0,
  JA_CONTINUITY_continuity_types_g1 = 1,
  JA_CONTINUITY_continuity_types_g2 = 2,
  JA_CONTINUITY_continuity_types_g3 = 3,
  JA_CONTINUITY_continuity_types_free = 4,
} JA_CONTINUITY_continuity_types;

// "CurveParameterType"
typedef enum JA_TYPE_curve_parameter_type : int {
  JA_TYPE_curve_parameter_type_arc_length = 0,
  JA_TYPE_curve_parameter_type_percent_arc_length = 1,
  JA_TYPE_curve_parameter_type_through_point = 2,
} JA_TYPE_curve_parameter_type;

}  // extern "C"
