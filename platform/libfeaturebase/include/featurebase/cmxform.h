#pragma once
// Classification of a 4 x 4 transform (row-major, p -> M (p, 1)).

extern "C" {

enum CMXFORM_kind_e {
  CMXFORM_identity = 0,
  CMXFORM_uniform_scale = 1,  // linear part s I, s > 0 and not 1, any translation
  CMXFORM_rigid = 2,          // rotation (proper) and translation
  CMXFORM_mirror = 3,         // improper orthogonal linear part
  CMXFORM_general = 4,        // anything else, a projective last row included
};

// The kind of the transform and, for a uniform scale, its factor (1
// otherwise). tolerance bounds the deviations (1e-10 when not positive).
int CMXFORM_decompose_mtx4(const double matrix[16], double tolerance, double* scale);

}  // extern "C"
