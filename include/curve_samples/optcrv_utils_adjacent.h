#pragma once
// Faces adjacent to a reference curve carried as a 3D polygon, and the
// sheet of the faces adjacent to a curve.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
typedef struct OPTCRV_3d_polygon_s {
  char units;  // 'u' part units, else kernel units
  int count;
  Vorn::Math::Point3* points;
} OPTCRV_3d_polygon_s;

// First and last index of the points in the box; -1, -1 for none.
BRENFOLD_API void OPTCRV_ask_polygon_part_in_box_3d(const OPTCRV_3d_polygon_s* polygon, const double box[6],
                                                   int* first, int* last);
// The first segment (i, i + 1) that reaches into the box grown by tols[0];
// -1 for none.
BRENFOLD_API void OPTCRV_ask_polygon_edge_in_box_3d(const double tols[2], const OPTCRV_3d_polygon_s* polygon,
                                                   const double box[6], int* index);
// *adjacent 1 when a vertex of the face, or the face itself, comes within
// tols[1] (part units) of the polygon. Returns 0, or 1 for a face 0, a null
// polygon or after a reported failure.
BRENFOLD_API int OPTCRV_ask_if_face_is_adjacent_to_ref_curve(int face, const OPTCRV_3d_polygon_s* polygon,
                                                            const double* tols, int* adjacent);
// The faces adjacent to the curve (a new array, SM_free) and, with
// make_sheet 1, one sheet of them (faces of several bodies sewn). tols: [0]
// distance, [1] adjacency distance. Returns 0, or 1 for null input or after
// a reported failure (nothing handed out).
BRENFOLD_API int OPTCRV_extract_adjacent_sheet_to_curve_on_sheet(int n, const int* faces, OZ_CURVE_struct_s* curve,
                                                                 const double* tols, int make_sheet, int* n_adjacent,
                                                                 int** adjacent, int* sheet);
}  // extern "C"
