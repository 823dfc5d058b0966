#pragma once
// Entities of the geometry library: entity types and error codes shared by
// the datum plane, datum axis and transform families.

#include "foundry/types.h"

extern "C" {

enum SHAPES_entity_type_e {
  SHAPES_type_plane = 46,
  SHAPES_type_xform = 128,  // transforms; no other entity type uses 128
  SHAPES_type_datum_axis = 196,
  SHAPES_type_datum_plane = 197,
};

enum SHAPES_error_e {
  SHAPES_ERR_not_dplane = 1700001,     // tag is not a live datum plane entity
  SHAPES_ERR_not_daxis = 1700002,      // tag is not a live datum axis entity
  SHAPES_ERR_not_xform = 1700003,      // tag is not a live transform
  SHAPES_ERR_null_argument = 1700004,  // a required array is null
  SHAPES_ERR_not_unit = 1700005,       // a direction is not of unit length
  SHAPES_ERR_not_orthonormal = 1700006,  // a frame's rows are not orthonormal
  SHAPES_ERR_degenerate = 1700007,     // coincident points, zero or parallel directions, bad scale
  SHAPES_ERR_not_finite = 1700008,     // a coordinate is NaN or infinite
  SHAPES_ERR_bad_value = 1700009,      // a flag or index out of its range
  SHAPES_ERR_not_plane = 1700010,      // tag is not a live plane object
  SHAPES_ERR_not_csys = 1700011,       // tag is not a live coordinate system
};

// Entity type of a geometry-library entity: 46 plane, 128 transform, 196 datum
// axis, 197 datum plane; -1 for anything else (including 0 and dead tags).
int SHAPES_ask_entity_type(tag_t entity);
}
