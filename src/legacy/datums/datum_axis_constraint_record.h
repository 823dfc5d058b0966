/*
 * Holds one constraint of a datum axis as plain data, with adapters that read and write it one
 * field at a time. The caller allocates the record, fills it through the setters and ends with
 * dispose, after which the pointer must not be used. The position along a curve is kept twice, as
 * an expression tag and as text: the getter answers the tag, while the setter takes text.
 */
#pragma once
// The record of the older build's automation class "DatumAxisConstraint":
// one constraint of a datum axis. Callers allocate it with the memory
// service (SM_alloc family); its Dispose frees it.

#include "brenfold_export.h"
#include "foundry/om.h"

// Includes the terminating zero, so the longest text is 135 characters.
constexpr int JA_DATUM_AXIS_CONSTRAINT_TEXT_BYTES = 136;

typedef enum JA_DATUM_AXIS_CONSTRAINT_curve_option : int {
  JA_DATUM_AXIS_CONSTRAINT_curve_option_distance = 0,
  JA_DATUM_AXIS_CONSTRAINT_curve_option_percent = 1,
} JA_DATUM_AXIS_CONSTRAINT_curve_option;

// Each opposite solution is its base number plus 3: tangent 1 and 4, normal 2 and 5, binormal 3
// and 6. The numbers are stored in records, so they must stay as they are.
typedef enum JA_DATUM_AXIS_CONSTRAINT_solution : int {
  JA_DATUM_AXIS_CONSTRAINT_solution_undefined = 0,
  JA_DATUM_AXIS_CONSTRAINT_solution_tangent = 1,
  JA_DATUM_AXIS_CONSTRAINT_solution_normal = 2,
  JA_DATUM_AXIS_CONSTRAINT_solution_binormal = 3,
  JA_DATUM_AXIS_CONSTRAINT_solution_opposite_tangent = 4,
  JA_DATUM_AXIS_CONSTRAINT_solution_opposite_normal = 5,
  JA_DATUM_AXIS_CONSTRAINT_solution_opposite_binormal = 6,
  JA_DATUM_AXIS_CONSTRAINT_solution_project = 7,
} JA_DATUM_AXIS_CONSTRAINT_solution;

typedef enum JA_DATUM_AXIS_CONSTRAINT_type : int {
  JA_DATUM_AXIS_CONSTRAINT_type_undefined = 0,
  JA_DATUM_AXIS_CONSTRAINT_type_coincident = 1,
  JA_DATUM_AXIS_CONSTRAINT_type_parallel = 2,
  JA_DATUM_AXIS_CONSTRAINT_type_perpendicular = 3,
  JA_DATUM_AXIS_CONSTRAINT_type_center = 4,
  JA_DATUM_AXIS_CONSTRAINT_type_tangent = 5,
  JA_DATUM_AXIS_CONSTRAINT_type_distance = 6,
  JA_DATUM_AXIS_CONSTRAINT_type_angle = 7,
  JA_DATUM_AXIS_CONSTRAINT_type_frenet = 8,
} JA_DATUM_AXIS_CONSTRAINT_type;

// Has no constructor, so allocating the memory sets no defaults by itself. Enumerated values are
// kept as int, which lets a number outside the enumeration be stored and read back unchanged.
struct JA_DATUM_AXIS_CONSTRAINT_s {
  int constraint_type;    // JA_DATUM_AXIS_CONSTRAINT_type, stored as given
  tag_t geometry;
  int arc_length_type;    // JA_DATUM_AXIS_CONSTRAINT_curve_option
  tag_t arc_length;       // the position's expression, or 0
  // Zero-terminated and independent of arc_length; writing one does not update the other.
  char arc_length_text[JA_DATUM_AXIS_CONSTRAINT_TEXT_BYTES];
  int alternate_solution; // JA_DATUM_AXIS_CONSTRAINT_solution
};

// Adapters: the fields of one record. Values are stored as given; a null
// record answers 3520011 and a text longer than the field holds 3520001,
// the record unchanged.
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_get_constraint_type(JA_DATUM_AXIS_CONSTRAINT_s* object, JA_DATUM_AXIS_CONSTRAINT_type* type);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_set_constraint_type(JA_DATUM_AXIS_CONSTRAINT_s* object, JA_DATUM_AXIS_CONSTRAINT_type type);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_get_geometry(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t* geometry);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_set_geometry(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t geometry);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_get_arc_length_type(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                               JA_DATUM_AXIS_CONSTRAINT_curve_option* option);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_set_arc_length_type(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                               JA_DATUM_AXIS_CONSTRAINT_curve_option option);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_get_arc_length(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t* exp);
// Takes the text, not an expression tag, so get_arc_length does not return what was set here.
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(JA_DATUM_AXIS_CONSTRAINT_s* object, const char* length);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_get_alternate_solution(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                                  JA_DATUM_AXIS_CONSTRAINT_solution* solution);
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_set_alternate_solution(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                                  JA_DATUM_AXIS_CONSTRAINT_solution solution);
// For memory of the SM_alloc family only; a record on the stack or from new must not be passed.
BRENFOLD_API int JAX_DATUM_AXIS_CONSTRAINT_dispose(JA_DATUM_AXIS_CONSTRAINT_s* object);
