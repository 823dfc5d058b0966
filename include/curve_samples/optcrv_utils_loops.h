#pragma once
// Curves from chains of kernel edges (with a ladder of fallbacks), exact
// closure and start points of closed curves, and the laminar loops of
// sheets: listed, sized, sorted with the outer loop last, nearest a point,
// and made into curves.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"
extern "C" {
// One sleeping curve through the edges: method 0 through the kernel
// interface, 1 converted and joined by smooth bridging, 2 converted and
// combined (closed set: the edges form a loop). Returns 0, or non-zero after
// a reported failure (670156 "Unrecognizable input value for the input
// method.", "Error converting kv edge to WB tag. error = %d").
BRENFOLD_API int OPTCRV_cre_curve_from_edges_0(int method, int n, const int* edges, int closed, double tol,
                                               tag_t* curve);
// The curve through the edges by method 0, then 1, then 0 with the
// tolerance raised up to 144 times; a closed one made exactly closed,
// oriented (mode below 100 is the tracing mode; 100 added: the edges form a
// loop) and started at the foot of start (may be null); an open one run
// from the end nearer start. Returns 0, the tracing step's status, or 1
// after a reported failure ("The edges could not be combinded into single
// curve.  Check for gap between edges.").
BRENFOLD_API int OPTCRV_cre_curve_from_edges(int n, const int* edges, const double* start, int mode, double tol,
                                             tag_t* curve);
// A closed curve restarted at parameter *t (mode 1) or at the foot of
// point (mode 0, *t returned); new_start the start afterwards. Curves too
// short or not closed stay. Returns 0, or 1 after a reported failure.
BRENFOLD_API int OPTCRV_reparameterize_closed_curve(double tol, tag_t* curve, int mode, double* t, double point[3],
                                                    double new_start[3]);
// The end (at_end) or start of the curve moved onto the point in place; a
// conic is first replaced by a B-curve (the tag changes, the old one logged
// for deletion); a periodic curve stays.
BRENFOLD_API void OPTCRV_match_endpoint(tag_t* curve, bool at_end, const double point[3]);

// Every laminar edge of the body, loop after loop (SM_free). Returns 0, or
// 1 after a reported failure.
BRENFOLD_API int OPTCRV_ask_laminar_edges_of_sheet(int body, int* n, int** edges);
// Frees the loops' edge arrays and the array; count 0, array null.
BRENFOLD_API void OPTCRV_free_loops(int* n, VX_EDGE_array_s** loops);
// The kernel loop of the loop's edges and its type (5412 outer; 5419 when
// none is found).
BRENFOLD_API void OPTCRV_ask_loop_from_its_edges(const VX_EDGE_array_s* loop, int* loop_tag, int* type);
BRENFOLD_API void OPTCRV_sort_loops_on_box_size(int n, VX_EDGE_array_s* loops, double* sizes);
// Of two outer loops of nearly equal size last, the one of the larger
// edge length goes last.
BRENFOLD_API void OPTCRV_order_winding_outer_loops(int n, VX_EDGE_array_s* loops, double* sizes);
// The loop's size in part units: by its curve's box (curve set, within
// tol, retried with larger tolerances) or by its kernel loop's box.
// Returns 0, or non-zero after a reported failure.
BRENFOLD_API int OPTCRV_ask_box_size_of_loop(const VX_EDGE_array_s* loops, int index, bool curve, double tol,
                                             double* size);
// The body's loops, sorted by box size ('b') with the outer loop last.
// Returns 0, or non-zero after a reported failure (loops freed).
BRENFOLD_API int OPTCRV_extract_and_sort_loops_of_body(int body, char criterion, double tol, int* n,
                                                       VX_EDGE_array_s** loops);
// The loop and edge nearest the point (part units), stopping at a loop
// nearer than tol.
BRENFOLD_API void OPTCRV_ask_loop_of_sheet_closest_to_pt(const double point[3], int n, const VX_EDGE_array_s* loops,
                                                         double tol, int* edge, double foot[3], double tangent[3],
                                                         double* t, int* loop_index, int* edge_index,
                                                         double* distance, bool* sense, int* failed);
// The sheet's sorted loops and the index of the loop nearest the point
// (with use_point) or of the largest. Returns 0, or 1 after a reported
// failure.
BRENFOLD_API int OPTCRV_ask_loop_of_kv_sheet(int sheet, const double point[3], bool use_point, int* index, int* n,
                                             VX_EDGE_array_s** loops);
// The loop as one closed curve (tracing mode; negative: 2).
BRENFOLD_API int OPTCRV_extract_curve_of_loop(const VX_EDGE_array_s* loop, int mode, double tol, tag_t* curve);
}  // extern "C"
