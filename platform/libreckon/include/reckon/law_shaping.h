#pragma once
// Faces shaped by a law, the die module's global shaping: each face as a
// B-surface (degree 3 or more) whose poles the law moves, knots inserted
// until the moved surface meets the law within the tolerance at sample
// points, the faces rebuilt and sewn. Points and lengths in part units.

#include "foundry/types.h"

// The law. Kinds: 0 a region raised by the height inward from its boundary,
// 1 the control surface less the base surface at each point's projection
// on the base, 3 the height at the reference point falling to 0 at the
// farthest boundary of the faces. Shapes 0 and 3 follow
// height x (3s^2 - 2s^3) of s = 1 - r, r the normalised distance from the
// centre (kind 3) or the boundary (kind 0) across the direction.
// Operations: 0 along the direction (kind 1: the full difference), 1 along
// the stretch direction, 2 along the surface normal.
typedef struct RECKON_law_shape_s {
  int kind;
  int operation;
  double direction[3];          // unit; kinds 0 and 3
  double stretch_direction[3];  // unit; operation 1
  double height;
  double reference[3];        // kind 3
  int n_boundary;             // kind 0: a closed polygon of the region
  const double* boundary;     // 3 n_boundary values
  int base_face, control_face;  // kind 1: kernel faces
  double distance_tol;
  int reverse_normal;  // operation 2: along the reversed normals
} RECKON_law_shape_s;

enum RECKON_law_shape_error_e {
  RECKON_ERR_law_shape_input = 1,    // no faces, or a law it cannot evaluate
  RECKON_ERR_law_shape_kernel = 3,   // the kernel failed to rebuild or sew
};

extern "C" {

// The shaped faces as one new body (*body): a sheet, sewn from one sheet per
// face. A face that cannot be shaped is kept as it was and sets
// outcome[0] and outcome[2]; outcome[1] is set when nothing was shaped.
// Codes: 0; RECKON_ERR_law_shape_input; RECKON_ERR_law_shape_kernel
// (nothing made).
int RECKON_shape_faces_by_law(int n_faces, const int* faces, const RECKON_law_shape_s* law, int* body,
                              int outcome[3]);

}  // extern "C"
