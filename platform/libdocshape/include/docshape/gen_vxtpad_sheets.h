#pragma once
// Sheet helpers of the part modeller: planar sheets over a box, nearest
// face, sheet normal, projection of a point onto a sheet along a direction,
// boxes of edges, the debug output of bodies, and the progress bar of long
// runs.

#include "foundry/types.h"

extern "C" {

// The face of the sheet nearest to the point (part units). Returns 0 with
// *face, or 1 (*face 0) when there is none.
int GEN_VXTPAD_find_closest_face(int sheet, const double point[3], int* face);

// Unit normal of the sheet (face sense applied) at the foot of the point on
// its nearest face, kernel units. Returns 0, or 1 (normal zero).
int GEN_VXTPAD_get_sheet_normal(int sheet, const double point[3], double normal[3]);

// The hit of the line through the point along the direction (either way)
// with the sheet nearest to the point, kernel units; tolerance (part units)
// is the distance within which a hit on a face's boundary still counts.
// Returns true with result set, false (result untouched) when the line
// misses the sheet.
bool GEN_VXTPAD_project_pt_to_sheet(const double point[3], int sheet, const double direction[3], double tolerance,
                                    double result[3]);

// A planar sheet through the point with the normal: the rectangle, its sides
// along the x direction (made square to the normal; a zero one: any direction
// across it) and across it, that covers the box (kernel units: x, y, z low,
// then high) seen along the normal. The units letter tells the point's
// units: 'u' part units, 'p' kernel units. Returns 0 with *plane the sheet
// body (the caller deletes it), else *plane 0 and 1 for a zero normal, an x
// direction along it, another letter or a box that leaves no area across
// the normal, or the kernel's error number.
int GEN_VXTPAD_create_kv_plane(const double point[3], const double normal[3], const double x_direction[3], char units,
                               const double box[6], int* plane);

// A planar sheet through the point with the normal covering the box seen
// along the normal (part units: point, then box low x y z, high x y z); as
// GEN_VXTPAD_create_kv_plane. The caller deletes the sheet.
int GEN_VXTPAD_sheet_from_plane(const double point[3], const double normal[3], const double box[6], int* sheet);
// The curves embedded in the planar sheet along the vector: one new free
// kernel curve each (embedded[i], the caller deletes it), the curve
// projected onto the sheet's plane along the vector. Returns 0, or 1 with every entry 0 (none is left) when
// a curve cannot be projected (a vector in the plane, a tag without curve)
// or its image folds back on itself (a tangent along the vector inside the
// curve: the image has a cusp there and is no curve of the sheet).
// tolerance (part units) is accepted as callers pass it.
int GEN_VXTPAD_curves_in_sheet(int sheet, int count, const tag_t* curves, const double vector[3], double tolerance,
                               tag_t* embedded);

// Box of the edges (x, y, z low, then high), kernel units. Returns 0, or 1
// (box zero) when an edge has no box.
int GEN_VXTPAD_get_edges_box(int n_edges, const int* edges, double box[6]);

// Debug output of a kernel body under a name: this host writes no debug
// bodies, so nothing is written.
void GEN_VXTPAD__output_kernvex_body(int body, const char* name);

// Progress bar: open (any open bar is closed first) over a step count gives
// its id; update sets the steps done; close ends it (-1 and unknown ids are
// ignored). The queries serve tests: the open bar (-1 when none), its
// caption (null when none) and its steps done.
int PROGRESS_open(const char* caption, int steps);
void PROGRESS_update(int id, int done);
void PROGRESS_close(int id);
int PROGRESS_ask_open(void);
const char* PROGRESS_ask_caption(void);
int PROGRESS_ask_done(void);

}  // extern "C"
