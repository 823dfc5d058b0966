#pragma once
// Faces and sheets cut by an infinite plane, the cuts as curve entities.
// Points and normals in part units.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// Copies the count faces and companion values into the lists (room for
// count + 1), appends the terminator 16101 and a new real list of the six
// box values (the caller deletes it with KI_delist), and returns 1.
BRENFOLD_API int OPTCRV_cre_ki_face_and_box_lists(int count, const int* faces, const int* companions,
                                                  const double box[6], int* length, int* face_list,
                                                  int* companion_list);
// The cuts of the plane with every face, overlaps between neighbouring
// faces removed: *curves a new array (SM_free; null when none).
BRENFOLD_API void OPTCRV_pl_faces_intsec(int n, const int* faces, const double point[3], const double normal[3],
                                         double tol, int* n_curves, tag_t** curves);
// The cuts of the plane with the sheet: method 0 through the section
// service, 1 face by face; joined by joining (a method of
// OPTCRV_join_curves) when above 0. Every curve is condemned. tols as
// OPTCRV_join_curves reads them; [0] the distance. Raises 670156
// "Unrecognizable plane-sheet intersection method.", "The called function
// VX_BODY_ask_faces failed.".
BRENFOLD_API void OPTCRV_pl_sheet_intsec(int sheet, const double point[3], const double normal[3], int method,
                                         int joining, const double* tols, int* n_curves, tag_t** curves);
}  // extern "C"
