#pragma once
// The flange's curve services on kernel bodies: edges read back as one
// B-curve, curves lengthened along their end tangents, the distances of a
// curve's ends to the edges of faces, and the smooth patch test. Part units.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/section/flange/sflange_data.h"

extern "C" {

// The n edges (from the kernel-interface list by position 1 to n when list
// is set, else the array) joined from the end nearest to the reference point
// into one B-curve running with the spine (the joined curve itself without
// a spine), a curve with more than two C0 breaks remade as a piecewise cubic
// (the joined curve kept when that fails). Null for n < 1, or with *error 3
// (an edge that gives no curve, or edges that do not join within the
// tolerance) or the spine-limit status. The spine range found stays local:
// nothing outside the call is written.
BRENFOLD_API BCURVE_DATA* SFLANGE_edges_to_bcurve(int n, int list, const int* edges, const OZ_CURVE_struct_s* spine,
                                                  const double reference[3], const double* tolerance, int* error);
// The record lengthened by straight pieces along its end tangents, the
// lengths at start and end; 0 with *curve replaced by a B-curve record, or
// the extension's status with *curve as it was.
BRENFOLD_API int SFLANGE_extend_curve_linear(OZ_CURVE_struct_s** curve, double start_length, double end_length,
                                             const double* tolerance);
// The B-curve in the slot lengthened by four times the radius at both ends
// (from version 62 not at all when it is closed or its ends lie within the
// distance tolerance); the slot is left as it is when the extension is not
// above the tolerance or fails.
BRENFOLD_API void SFLANGE_extend_curve_both_ends(const SFLANGE_data_t* data, BCURVE_DATA** slot);
// For each end of the curve: the largest distance to an edge of the face
// nearest to it, and the flag that some edge lies within the tolerance.
// A closed curve (ends within the tolerance) sets both flags and answers the
// ends' distance. Returns the start distance.
BRENFOLD_API double SFLANGE_ends_on_face_edges(const int* faces, int count, const OZ_CURVE_struct_s* curve,
                                               double tolerance, int* start_on_edge, int* end_on_edge,
                                               double* start_distance, double* end_distance);
// 0 when the faces (face objects or kernel faces) form one patch joined by
// edges smooth within the angle (degrees), faces of several bodies sewn
// (sewing tolerance, part units) for the test; else 1. Fewer than two faces
// give 0.
BRENFOLD_API int SFLANGE_check_g1_faces(int count, const tag_t* faces, double tolerance, double angle);

}  // extern "C"
