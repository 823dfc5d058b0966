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
// A point inside the face near the middle of its parameter box and the unit
// normal there (the face's sense applied): the middle itself when the kernel
// classifies it as inside, else a classified inside point near it, clear of
// the boundary it fell across. Codes: 0; VXP_ERR_no_face; VXP_ERR_no_solution
// (no inside point found, or the kernel could not classify).
int VXP_FACE_GetMidFaceNormal(int face, double point[3], double normal[3]);
}
