#pragma once
// Orientation and centre queries of placement objects: the 3x3 matrix
// (rows X, Y, Z) of a transform, datum plane, plane or of an entity whose
// library registered a reader, and the centre of a datum plane's display
// rectangle.

#include "foundry/types.h"

extern "C" {

typedef int (*MATRIX_reader_fn_t)(tag_t object, double matrix[9]);
// The reader of a class's objects (and its subclasses'); null removes it.
void MATRIX_register_reader(int class_id, MATRIX_reader_fn_t reader);

// Codes: 0; SHAPES_ERR_null_argument; SHAPES_ERR_bad_value for an object
// without an orientation (matrix untouched).
int MATRIX_ask_matrix(tag_t object, double matrix[9]);

// The mean of the four corners. Codes: 0; SHAPES_ERR_not_dplane,
// SHAPES_ERR_null_argument (point untouched).
int DPLANE_ask_center_point(tag_t plane, double point[3]);
}
