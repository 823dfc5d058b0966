#pragma once
// Sweeping a wire along a vector in the list-based kernel interface (same
// conventions as ki.h).

extern "C" {

// Sweeps the edges of a wire body along the vector (kernel units) into a new
// sheet body: one ruled face per edge, from the edge to its copy moved by
// the vector, sewn where the edges meet. Outputs: a new tag list of the
// faces, a new tag list of the wire edges they came from (the k-th edge made
// the k-th face), the face count and a new tag list holding the sheet. The
// wire stays as it was. Lists and sheet the caller deletes; nothing is made
// on failure. Codes: 0; KI_ERROR_bad_position for a null argument;
// VX_ERROR_bad_value for a zero vector or a body without edges; the
// kernel's.
int KI_sweent(int wire, const double vector[3], int* faces, int* edges, int* n_faces, int* sheets);

}  // extern "C"
