#pragma once
// Free-form utilities of the contact checks: relative curvature deviations
// and the heap sort that carries companion indices; the section curvature
// of a wall.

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

// Curvature vector at a point of a wall of the wall's section by the plane
// through the point spanned by the tangent and the unit normal, from the
// wall's first and second derivatives there: k n, with k the normal
// curvature in the tangent's direction within the tangent plane, signed
// towards n. Returns 0, or 1 (curvature zero) when the tangent runs along
// the normal or su and sv are parallel.
int FFU_compute_plane_cut_wall_curvature(const double su[3], const double sv[3], const double suu[3],
                                         const double suv[3], const double svv[3], const double normal[3],
                                         const double tangent[3], double curvature[3]);

// Sorts count values ascending in place, carrying indices[i] with values[i]
// (indices may be null). Heap sort: equal values keep no particular order.
void FFU_heap_sort(int count, double* values, int* indices);
void FFU_heap_sort_double_int(int count, double* values, int* indices);
}
