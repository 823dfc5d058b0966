#pragma once
// Curves in a section plane: the one-sided section of faces by a plane and
// the fillet arc of a radius between two curves of the plane. Part units.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/sweep_frames.h"  // BSRF_get_a_mtx

#ifdef __cplusplus
extern "C" {
#endif

// The section of the faces by the plane through point with the unit normal
// normal, as far as size from point: the section is traced over the faces
// (a body stands for its faces) from the foot of the start point in both
// directions within the plane until it leaves the faces or the size; its
// points are interpolated by one cubic B-curve. The start point is point in
// mode 0 and start in mode 2 (frame is accepted as callers pass it; its
// third row is the plane normal in mode 2). The curve runs along
// normal x N, N the faces' normal at the foot. option_1 (1) and option_2 (0)
// are accepted as callers pass them; tolerance (part units, null: 0.01)
// is the distance within which a traced point is on the faces.
// *count and *curves (a new array of new records, SM_free the array, evcrvf
// each record) receive the sections: one here. Returns 0; 1 for bad input;
// 2 when the start point has no foot on the faces or the trace gives fewer
// than two points.
int BSRF_cre_half_int_crv(const double normal[3], const double point[3], int mode, const double start[3],
                          const double frame[9], double size, int face_count, const tag_t* faces, int option_1,
                          int option_2, const double* tolerance, int* count, OZ_CURVE_struct_s*** curves);

// The fillet arc of radius radii[0] (= radii[1]) tangent to the two curves
// of the section plane through guess with the unit normal: its centre is
// found from guess (a point on the side of both curves where the arc lies)
// by alternating the feet of the centre on both curves and moving it within
// the plane to radius from each. count (2), sides (3 values), shape (0.5),
// option (1) and mode (-1) are accepted as callers pass them. record (9
// doubles) receives the centre, the foot on the first curve and the foot on
// the second; *arc (may be null) the arc from the first foot to the second
// about the centre (ev0952). Returns 0; 1 for bad input; 2 when a foot
// cannot be found or the centre does not settle within 50 steps; 3 for two
// curves parallel at the feet (no single centre).
int BSRF_cre_blend_bcurv(const double guess[3], const double normal[3], int count,
                         const OZ_CURVE_struct_s* const curves[2], const double radii[2], const double sides[3],
                         double shape, int option, double tolerance, int mode, double record[9], BCURVE_DATA** arc);

#ifdef __cplusplus
}
#endif
