#pragma once
// Sheets of copied faces for features that work on a copy of their input
// faces (thickening): the copy with its entity pairs, sewing of such sheets,
// and entity maps carried through a kernel operation's tracking.

#include <map>

#include "vxengine/vx_types.h"

extern "C" {

// One sheet body of copies of the faces in the kernel-interface tag list
// (connected faces of one body; the inputs stay). The pairs come as
// parallel arrays of input and copy entities (SM_alloc, the caller frees
// them): edges, faces, vertices, each input once. flag is the part's own
// and not read. Codes: 0; 1 for an empty list, faces of several bodies or
// faces that make more than one sheet (nothing made); the kernel's.
int ASSO_create_sheet_from_faces(int list, int flag, int* sheet, int* n_edges, int** input_edges,
                                 int** copy_edges, int* n_faces, int** input_faces, int** copy_faces,
                                 int* n_vertices, int** input_vertices, int** copy_vertices);

// Sews sheets with the options (the kernel's sewing record) at the
// tolerance (kernel units); the sewn and left-over bodies come as arrays
// (SM_alloc, the caller frees them). The inputs are consumed. Codes: 0; the
// kernel's.
int ASSO_sew_sheet_bodies(int n_sheets, const int* sheets, const VX_BODY_sew_bodies_o_s* options, double tolerance,
                          int* n_sewn, int** sewn, int* n_unsewn, int** unsewn);

}  // extern "C"

// The three entity maps (input or copy entity -> related entity) carried
// through a kernel operation: for each tracking record, every product
// becomes related to what each original is related to (and to the
// original), so that lookups of an input entity find the new entities.
void ASSO_UpdateEntityMapWithKernvexTrackingInfo(const VX_TOPOL_track_r_s* tracking,
                                                 std::multimap<int, int>* faces, std::multimap<int, int>* edges,
                                                 std::multimap<int, int>* vertices);
