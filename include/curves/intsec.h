#pragma once
// Intersection curves of planes with bodies as curve entities.
#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"
extern "C" {
// With limits 0: each kernel curve of the tag list (n results) becomes a
// new B-curve entity (part units) added to the set; *count their number.
// Returns 0, or 1 (nothing added) for limits other than 0. tol and the point
// arrays are accepted as callers pass them.
BRENFOLD_API int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1,
                                      const double* p2, const double* p3, Vorn::OM::Set* set, int* count);
// The plane (point and normal in kernel units) cut with every face of the
// body inside a kernel mark that is rolled back, so the body stays as it
// was; the cut curves become new B-curve entities in the set (output kind 0;
// face references and transforms are not supported: flags 0). Returns 0, or
// 1 (nothing added) for a body without faces, a zero normal or another
// output kind.
BRENFOLD_API int INTSEC_body_plane(int face_refs, int body, const double point[3], const double normal[3],
                                   int transform_flag, const double* transform, double kv_tol, double tol,
                                   int output_kind, Vorn::OM::Set* set, int* count);

// True, with *index the 1-based position of the first element equal to tag;
// false with *index 0 when none is.
BRENFOLD_API logical INTSEC_entity_in_array(tag_t tag, int count, const tag_t* tags, int* index);

// Planes normal to a curve (or an edge) at points spaced along it
// (CRV_create_pts_and_tans): each a 12-real plane record (origin, then the
// rows x axis, y axis, normal) appended to the work list plane_list.
// *num_points: the points asked for, then made; *count: the planes
// appended. ratio is read only by spacing method 2. An asleep curve gives
// none. display: each plane is shown temporarily.
BRENFOLD_API void INTSEC_perp_to_curve(const tag_t* curve, const int* direction, const int* space_method,
                                       int* num_points, const double* start_pct, const double* end_pct,
                                       const double* ratio, const double* chord_tol, const double* increment,
                                       logical display, const int* plane_list, int* count);
}  // extern "C"
