#pragma once
// Corner arrays of a face pair and the exact mid sheets of plane, cylinder
// and cone pairs. Corner points are part lengths; what goes to the kernel is
// scaled by the part-to-kernel factor.

#include "brenfold_export.h"

extern "C" {

// Five rows {x, y, z, u, v}: the parameter box's corners (u_lo v_lo, u_hi
// v_lo, u_hi v_hi, u_lo v_hi) and its centre, with the surface point there.
typedef struct midsrf_corners_s {
  double row[5][5];
} midsrf_corners_t;

// Both faces' corner arrays, side 2's corners reordered to match side 1's:
// 0, or the code of a failure.
BRENFOLD_API int midsrf_build_corner_arrays(int face1, int surface1, int face2, int surface2,
                                            midsrf_corners_t* corners1, midsrf_corners_t* corners2);
BRENFOLD_API void midsrf_init_corner_params(const double u_range1[2], const double v_range1[2],
                                            const double u_range2[2], const double v_range2[2],
                                            midsrf_corners_t* corners1, midsrf_corners_t* corners2);
BRENFOLD_API void midsrf_align_corners(midsrf_corners_t* corners1, midsrf_corners_t* corners2, int face1, int face2,
                                       int surface1, int surface2);
// match[i]: the corner of the second set nearest corner i of the first, pairs
// taken closest first.
BRENFOLD_API void midsrf_match_corners(const double points1[4][3], const double points2[4][3], int n, int match[4]);
BRENFOLD_API void midsrf_find_closest_corner_pair(const double points1[4][3], const double points2[4][3], int n,
                                                  int used1[], int used2[], int* i, int* j);
// 1 an ordinary face; 2 to 4 a face round a full period (3, 4: reaching
// degenerate ends); 5 a face spanning both periods.
BRENFOLD_API int midsrf_classify_face_period(int face);
// The exact mid sheet of two plane, cylinder or cone faces, else 0 (the
// tolerances are not read).
BRENFOLD_API void MIDSRF_cre_analytic_body(double distance_tolerance, double angle_tolerance, int face1, int face2,
                                           int* sheet);
BRENFOLD_API int midsrf_cre_pln(int surface1, int surface2, const midsrf_corners_t* corners1,
                                const midsrf_corners_t* corners2);
BRENFOLD_API int midsrf_cre_cyl(int surface1, int surface2, const midsrf_corners_t* corners1,
                                const midsrf_corners_t* corners2);
// The point of segment ab at distance r from the line (c, d).
BRENFOLD_API void midsrf_point_at_radius(const double a[3], const double b[3], const double c[3], const double d[3],
                                         double r, double out[3]);
BRENFOLD_API double midsrf_point_segment_distance(const double a[3], const double b[3], const double p[3]);

}  // extern "C"
