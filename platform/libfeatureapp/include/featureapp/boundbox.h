#pragma once
// Kernel blocks of bounding boxes.

extern "C" {

// A kernel solid block (the caller deletes it) in the frame of the matrix
// (rows: X, Y, Z axes; origin the frame's origin, read for its frame only):
// from the corner (part units), sizes along X, Y and Z, each enlarged by its
// margin on both sides. Returns 0, 1 for a bad value (a size or margin not
// positive, a frame that is not orthonormal), or the kernel's code.
int BOUNDBOX_create_boundary_kv_block(const double origin[3], const double corner[3], const double matrix[9],
                                      const double sizes[3], const double margins[3], int* body);

}  // extern "C"
