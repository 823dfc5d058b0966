#pragma once
// Measures of point sets of the free-form deformation helpers.
#ifdef __cplusplus
extern "C" {
#endif
// The largest distance of the n points (3 n doubles) from the chord of
// the first and the last; 0 for fewer than three points. A chord shorter
// than 1e-12 measures from the first point.
double FFD_ask_max_chordal_dev_of_sample(int n, const double* points);
#ifdef __cplusplus
}
#endif
