#pragma once
// Entity types and error codes of the smart scalars, offsets and points.

#include "foundry/types.h"

extern "C" {

enum SHAPES_smart_type_e {
  SHAPES_type_scalar = 214,  // scalars; no other entity type uses 214
  SHAPES_type_offset = 215,  // offsets; no other entity type uses 215
};

enum SHAPES_smart_error_e {
  SHAPES_ERR_not_scalar = 1700101,      // tag is not a live scalar
  SHAPES_ERR_not_offset = 1700102,      // tag is not a live offset
  SHAPES_ERR_not_point = 1700103,       // tag is not a live point entity
  SHAPES_ERR_bad_expression = 1700104,  // an expression is dead, not numeric or not finite
  SHAPES_ERR_no_curve = 1700105,        // a parent gives no curve
  SHAPES_ERR_no_surface = 1700106,      // a parent gives no surface
  SHAPES_ERR_no_solution = 1700107,     // the construction has no point (curves do not meet, off the range)
  SHAPES_ERR_has_expression = 1700108,  // the scalar follows an expression: its value is not written
  SHAPES_ERR_wrong_definition = 1700109,  // the object's definition is of another kind
};

}  // extern "C"
