#pragma once
// Free-form deformation of sheets by a trivariate B-spline volume, and the
// records of its transition region. Lengths in part units; the sheet and the
// points are in the deformation's local coordinates (every coordinate of the
// region non-negative, z the deformation direction).

#include "foundry/types.h"
#include "numerics/types.h"

extern "C" {

// Transition region of a local deformation: inside the inner boundary the
// displacement applies whole, beyond the outer one nothing moves.
typedef struct EVM_trivariate_local_morphing_data_s {
  double distance_tol;
  double second_tol;
  double coarse_tol;  // 1.2 x distance
  int region_kind;    // 0 boxes, 1 curves
  double inner_box[6];
  double outer_box[6];
  int inner_curve;  // kernel curve of the inner boundary (the caller's)
  int inner_count;
  Vorn::Math::Point3* inner_points;  // taken over; freed with the record
  int outer_curve;
  int outer_count;
  Vorn::Math::Point3* outer_points;
  int function_kind;
  double function_parameter;
  // Box kind: the inner box's corners ordered by x, then y, then z, and the
  // vectors from each to the outer box's matching corner.
  double vertices[8][3];
  double vectors[8][3];
  // The inner box's twelve edges: their end corners (indices into
  // vertices), unit directions and lengths.
  int edge_start[12];
  int edge_end[12];
  double edge_dirs[12][3];
  double edge_lengths[12];
} EVM_trivariate_local_morphing_data_s;

// The volume a deformation built: a clamped B-spline lattice over the box
// carrying displacement vectors, its blend value and transition region.
typedef struct EVM_trivariate_def_s {
  int counts[3];     // poles along x, y, z
  int orders[3];
  double* knots[3];  // counts[i] + orders[i] values each
  double* poles;     // displacements, x fastest: 3 (i + counts[0] (j + counts[1] k))
  double box[6];
  double blend;
  double local_to_world[16];
  double world_to_local[16];
  int has_region;
  EVM_trivariate_local_morphing_data_s region;  // copy without the point arrays' ownership
  Vorn::Math::Point3* inner_points;             // own copies of the region's boundary samples
  Vorn::Math::Point3* outer_points;
} EVM_trivariate_def_s;

// Clears the record (all zero, no arrays).
void EVM_init_trivariate_local_morphing_data(EVM_trivariate_local_morphing_data_s* data);
// Frees the point arrays the record took over and clears it; the kernel
// curves stay (their maker deletes them). Null is ignored.
void EVM_free_trivariate_local_morphing_data(EVM_trivariate_local_morphing_data_s* data);
// Frees a definition made by FFD_deform_sheet. Null is ignored.
void EVM_free_trivariate_def(EVM_trivariate_def_s* definition);

// Deforms the local sheet so that each source point moves by its vector:
// a lattice of control_x by control_y by control_z displacements (at least
// order poles each; degree 3 when degree is -1 or more than a count allows)
// over the body's box grown by margin cells, solved by least squares of
// minimum norm, scaled by blend and damped by the transition region (null
// for none). The faces become B-surfaces of degree 3 or more whose poles
// the field moves, knots inserted until the moved surface follows the field
// within the distance tolerance at the sources and over the face. The
// matrices are kept in the definition. Returns 0 with a new local body and
// a definition (both the caller's); 1 bad input, 2 a face that is not a
// whole surface patch, 3 a kernel failure, 4 no solution of the lattice.
int FFD_deform_sheet(int control_x, int degree, int control_y, int control_z, double blend, double margin,
                     const MTX4_s* local_to_world, const MTX4_s* world_to_local, int body,
                     const EVM_trivariate_local_morphing_data_s* data, int n, const Vorn::Math::Point3* sources,
                     const Vorn::Math::Vector3* vectors, int* new_body, EVM_trivariate_def_s** definition);

// The displacement of the definition at a local point (blend and
// transition included).
void FFD_eval_trivariate_def(const EVM_trivariate_def_s* definition, const double point[3], double displacement[3]);

// Largest distance between a moved source (source plus the displacement,
// less it when reversed) and its target over the pairs first..last;
// deviations (may be null) receives each pair's, indexed from first. Ties
// go to the pair whose source is nearest the reference point. Returns 0, or
// 1 for a bad range or no definition.
int FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(int first, int last, const Vorn::Math::Point3* sources,
                                                         const Vorn::Math::Point3* targets,
                                                         const EVM_trivariate_def_s* definition, bool reversed,
                                                         double* deviations, double* max_deviation, int* index,
                                                         const double reference[3]);

}  // extern "C"
