#pragma once
// Kernel edges as point data and nearest-edge questions: edges sampled with
// unit tangents, the distance to a kernel curve, the closest edge of an
// array or laminar edge of a sheet, and the straightness of an edge.
//
// Units codes: 'u' gives sample points in part units, anything else kernel
// units; parameters are kernel curve parameters, tangents unit vectors along
// the curve's own direction.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// n samples strictly inside the edge's interval at even steps. *status 0;
// 1 no edge, n < 1 or no kernel entity; 2 the edge query failed; 3 no curve.
BRENFOLD_API void OPTCRV_interior_sample_kv_edge_with_tangents(int edge, char units, int n, double* parms,
                                                               double* points, double* tangents, int* status);
// n samples with both ends (start, interior, end; one sample: the
// midpoint); *sense 1 when the edge runs with its curve. *status 0; 1 as
// above; 3 the one-sample interior sampler failed; 4 the interior sampler
// failed; 6 the edge query failed; 7 no curve.
BRENFOLD_API void OPTCRV_sample_kv_edge_with_tangents(int edge, char units, int n, double* parms, double* points,
                                                      double* tangents, unsigned char* sense, int* status);
// Distance (kernel units) from the point to the curve with the nearest
// parameter, point and unit tangent; 1e19 and *fail 1 when no nearest point
// is found. Raises 670156 "VX_CURVE_ask_interval failed.", "VX_CURVE_eval
// failed." for a broken curve.
BRENFOLD_API double OPTCRV_ask_dist_pt_to_kv_curve(const double point[3], int curve, double* t, double foot[3],
                                                   double tangent[3], int* fail);
// The edge of the array nearest the point (part units), the earlier on a
// tie; the search ends at an edge within stop; a foot within stop of an end
// vertex snaps to it (*interior 0). *index -1 and *distance 1e19 when none.
BRENFOLD_API void OPTCRV_ask_edge_of_array_closest_to_pt(const double point[3], int n, const int* edges, double stop,
                                                         double foot[3], double tangent[3], double* t, int* index,
                                                         double* distance, bool* interior, int* fail);
// The laminar edge of the body nearest the point (with want_curve its curve
// entity). Returns 0, or 1 after a reported failure (no laminar edge among
// them).
BRENFOLD_API int OPTCRV_ask_laminar_edge_closest_to_pt(bool want_curve, double tol, int body, const double point[3],
                                                       int* edge, tag_t* curve, double foot[3], double tangent[3],
                                                       double* distance, bool* interior);
// Whether the edge is straight by the span test with n interior points
// (1 to 28) and the evaluation mode; the span test's counts, flags and
// largest deviation; *same_sense 0 when the edge runs against its curve.
// False and *fail 1 after a reported failure.
BRENFOLD_API bool OPTCRV_ask_is_kv_edge_flat(int edge, const double* tols, int n, int mode, int* zero_count,
                                             bool* start_flat, bool* end_flat, bool* within_limit,
                                             double* deviation, bool* chord_flat, unsigned char* same_sense,
                                             int* fail);
}  // extern "C"
