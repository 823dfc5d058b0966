#pragma once
// Free-form utilities of the contact checks: relative curvature deviations
// and the heap sort that carries companion indices.

extern "C" {

// Deviation of two curvatures relative to the larger of them:
// |k1 - k2| / max(|k1|, |k2|); when both are at most threshold (two flat
// sections) the plain difference |k1 - k2|. Never negative; 0 for equal
// values.
double FFU_compute_relative_G2G3_deviation(double k1, double k2, double threshold);

// The same for two vectors (3 doubles each): |v1 - v2| relative to the
// longer of them, the plain length of the difference when both are at most
// threshold long.
double FFU_compute_relative_G2G3_deviation_vectors(const double v1[3], const double v2[3], double threshold);

// Sorts count values ascending in place, carrying indices[i] with values[i]
// (indices may be null). Heap sort: equal values keep no particular order.
void FFU_heap_sort(int count, double* values, int* indices);
void FFU_heap_sort_double_int(int count, double* values, int* indices);
}
