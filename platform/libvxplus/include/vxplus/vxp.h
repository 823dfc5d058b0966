#pragma once
// Kernel helpers above the kernel interface, in kernel units: nearest points
// and normals of faces; the algorithm version of the running update is in
// vxplus/algorithm_version.h.

#include "vxplus/algorithm_version.h"

extern "C" {

enum VXP_error_e {
  VXP_ERR_no_face = 1760001,     // not a live face, or its surface cannot be evaluated
  VXP_ERR_no_solution = 1760002  // the search found no point
};

// Nearest point of the face itself to point, its boundary included: where the
// surface's foot lies outside the face, the nearest point of its edges and
// vertices; distance its distance. Codes: 0; VXP_ERR_no_face;
// VXP_ERR_no_solution.
int VXP_FACE_closest_point(int face, const double point[3], double closest[3], double* distance);
// Unit normal of the face (its sense applied) at the parameters of the face's
// nearest point to point (point itself when it lies on the face).
// Codes: 0; VXP_ERR_no_face; VXP_ERR_no_solution.
int VXP_FACE_evaluate_normal(int face, const double point[3], double normal[3]);
// Point at the middle of the face's parameter box and the normal there.
int VXP_FACE_GetMidFaceNormal(int face, double point[3], double normal[3]);
}
