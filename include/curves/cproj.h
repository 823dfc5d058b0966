#pragma once
// Projection of points and curves onto a plane along its normal or a
// direction. Planes are six values: a point of the plane, then its normal.

#include "brenfold_export.h"
#include "foundry/containers.h"

extern "C" {

typedef struct CPROJ_data_s {
  int version;              // algorithm version
  int projection_kind;      // 1 along the plane normal
  double distance_tolerance;
  double angle_tolerance;   // degrees
  double vector[3];         // projection direction of kinds other than 1
  double second_vector[3];
  double reference_point[3];
  char value_text[132];     // formatted zero value
  // Refit of the projected curves: the feature's out_quintic_type (3 least
  // squares) and its fit options, limits already by fit method (the degree
  // in both degree fields, 999 segments for method 1).
  int refit_kind;
  int fit_method;
  int align_shape;
  int minimum_degree;
  int maximum_degree;
  int segments;
  int advanced_fit;
} CPROJ_data_s;

BRENFOLD_API int CPROJ_latest_version(void);
BRENFOLD_API void CPROJ_init_data(CPROJ_data_s* data);

// The intersection of the line through point along direction with the
// plane; status 1 when the point lies in the plane or (mode 2, or the
// intersection ahead along the direction), else 0. Output and point may be
// the same array.
BRENFOLD_API void CPROJ_point_vec_plane(const double point[3], const double plane[6], const double direction[3],
                                        int mode, double out[3], int* status);

// A new point entity at the projection of a point object; status 1 when made.
BRENFOLD_API void CPROJ_create_points_plane(tag_t point, const double plane[6], const CPROJ_data_s* data,
                                            Vorn::OM::Set* set, int* status);
// New curve entities of the curve projected along the plane normal: a line
// for a line, an arc for an arc in a parallel plane, otherwise a B-curve
// through points of the projected curve within the distance tolerance.
// Status 1 when a curve was made and put into the set, else 0.
BRENFOLD_API void CPROJ_create_curves_plane(const tag_t* curve, const double plane[6], const double tolerances[2],
                                            const CPROJ_data_s* data, Vorn::OM::Set* set, int* status);

}  // extern "C"
