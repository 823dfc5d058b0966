#pragma once
// Curves imprinted on kernel bodies and faces, along the face normals or
// along a direction, and refitted into curves. Tolerances are kernel units;
// edge arrays are the caller's to free (SM_free). A curve that misses, or
// that the kernel cannot imprint here, gives nothing; a degenerate curve
// raises 1800001.

#include "curves/projected/cproj.h"
#include "foundry/om.h"

extern "C" {

enum {
  CPROJ_ERR_degenerate_curve = 1800001,  // "Curve is degenerate."
  CPROJ_ERR_bad_entity = 1800000,        // the step's own failure
};

// The face references of the faces of the body reference's kernel body
// (SM_alloc array, caller frees; null and 0 when none).
BRENFOLD_API void CPROJ_get_frefs_of_bref(OM_object_t* bref, int* count, tag_t** frefs);
// Curve tags of the inputs: points, lines, arcs, conics, splines and
// sketches expanded, other entities skipped (SM_alloc array, caller frees).
BRENFOLD_API void CPROJ_expand_all_curves(const tag_t* inputs, int n_inputs, int* count, tag_t** curves);

// Imprints of the curve on a kernel body: the new edges.
BRENFOLD_API void CPROJ_normal_body(tag_t curve, int body, double tolerance, int** edges, int* count);
BRENFOLD_API void CPROJ_vector_body(tag_t curve, int body, const double direction[3], int** edges, int* count);
BRENFOLD_API void CPROJ_vector_body_new(tag_t curve, int body, double tolerance, const double direction[3],
                                        int** edges, int* count, bool both_ways);

// Projections onto one kernel face; new curves go into the set.
BRENFOLD_API void CPROJ_normal_face(tag_t curve, int face, double tolerance, Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_vector_face(tag_t curve, int face, const double direction[3], double tolerance,
                                    Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_vector_face_new(tag_t curve, int face, const double direction[3], double tolerance,
                                        Vorn::OM::Set* set, int* count, bool both_ways);
// The oldest along-vector path; tolerance points to {distance, angle}.
BRENFOLD_API void CPROJ_vector_face_old(const tag_t* curve, const int* face, const double direction[3],
                                        const double tolerance[2], Vorn::OM::Set* set, int* count);

}  // extern "C"
