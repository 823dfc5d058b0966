#pragma once
// Holes of sheet bodies filled by new faces. A hole is a closed loop of free
// edges (each on one face of the sheet) other than the sheet's boundary: the
// loop of largest extent, or every loop as large when several are (the rims
// of a tube). The face that fills a hole runs through its edges tangent to
// the faces beside them, and is sewn into the sheet.
// The faces beside a hole must lie on planes, cylinders or B-surfaces.

#include "vxengine/vx_types.h"

extern "C" {

// The holes of a sheet, each a run of *counts edges in loop order in *edges
// (caller-freed arrays, null when there are none). VX_ERROR_not_sheet for a
// body that is no sheet.
int VX_SHEET_ask_holes(int sheet, int* n_holes, int** counts, int** edges);
// Fills the hole the edges bound (free edges of the sheet, in any order,
// closing one loop) with a face made tangent to the faces beside them and
// sewn into the sheet, which keeps its tag (its other faces theirs). Codes:
// 0 with *face the new face; VX_ERROR_bad_value (null arrays, an edge of
// another body or not free); VX_ERROR_not_sheet; VX_ERROR_open_loop (the
// edges close no loop); VX_ERROR_wrong_class (a face beside the hole on a
// surface other than a plane, cylinder or B-surface); VX_ERROR_general_failure
// (no face could be made or sewn in). The sheet is unchanged on failure.
int VX_SHEET_fill_hole(int sheet, int n_edges, const int* edges, int* face);
// Fills every hole of the sheet at once (VX_SHEET_ask_holes); the new faces
// in *faces (caller-freed, one per hole in the holes' order). Codes as
// VX_SHEET_fill_hole; none filled on failure.
int VX_SHEET_fill_holes(int sheet, int* n_faces, int** faces);

}  // extern "C"
