#pragma once
// The common perpendicular of two straight lines.

#ifdef __cplusplus
extern "C" {
#endif

// Distance of the lines p1 + t d1 and p2 + t d2 (unit directions) and the
// ends of their common perpendicular: foot1 = p1 + t1 d1 on the first line,
// foot2 = p2 + t2 d2 on the second. The lines are parallel when |d1 x d2|
// is not above 1e-10; then foot1 = p1 (t1 = 0), foot2 is its foot on the
// second line, and coincident tells whether the distance is within
// tolerances[0] (false for lines that are not parallel). Any output but the
// distance may be null.
double FACETOPS_ask_dist_of_two_straight_lines(const double p1[3], const double d1[3], const double p2[3],
                                               const double d2[3], const double* tolerances, double foot1[3],
                                               double* t1, double foot2[3], double* t2, bool* parallel,
                                               bool* coincident);

#ifdef __cplusplus
}
#endif
