#pragma once
// A sheet through a cloud of points: a plate surface that passes through
// them, approximated by a B-surface and bounded by the points' extent.

extern "C" {

// The sheet (kernel body) through the n points (part units, three doubles
// each), seen in the frame (rows x, y, z; the sheet spreads across z).
// extra is accepted as null; degree_u and degree_v the plate's degree and
// iterations, the three flags accepted. *max_dev and *mean_dev the largest
// and mean distance of the points from the sheet (part units); *fail 0 with
// *sheet, else 1 (too few points, no plate, no B-surface) and *sheet 0.
int CLOUD_create_sheet_from_points(int n, const double* points, const double frame[9], const void* extra,
                                   int degree_u, int degree_v, int flag_1, int flag_2, int flag_3, double* max_dev,
                                   double* mean_dev, int* fail, int* sheet);

}  // extern "C"
