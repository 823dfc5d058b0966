#pragma once
// Distances of facet bodies: the nearest points of two meshes (or of a mesh
// and a point) and their farthest points, each mesh optionally moved by a
// 4 x 4 matrix. Results in part units: the distance, then the point on the
// first and the point on the second (seven doubles).

#include "foundry/types.h"

extern "C" {

// Whether the tag is a facet body.
logical FACET_is_body(tag_t tag);
// The facet body is up to date with its kernel body without running the
// update; meshes here are made whole and kept, so this checks the body.
// Codes: 0; FACET_ERR_not_body.
int FACET_ensure_body_up_to_date_no_update(tag_t facet_body);
// Minimum distance of two facet bodies; *accuracy (may be null) receives
// the larger facet tolerance of the two. Codes: 0; FACET_ERR_not_body.
int FACET_measure_distance(tag_t body1, tag_t body2, double result[7], double* accuracy);
// The same with each body moved by its matrix (null: in place; row vector
// times matrix, translation in elements 12 to 14, part units). A side
// without a body (0) is the point already in result (elements 1..3 or
// 4..6). False when neither side has a body or a body is no facet body.
logical FACET_measure_distance_with_transform(tag_t body1, tag_t body2, double result[7], const double* matrix1,
                                              const double* matrix2);
// The largest distance, with the same conventions.
logical FACET_measure_max_distance_with_transform(tag_t body1, tag_t body2, double result[7], const double* matrix1,
                                                  const double* matrix2);

}  // extern "C"
