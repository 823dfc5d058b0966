#pragma once
// Relations of planes and lines given by points and normals.

#ifdef __cplusplus
extern "C" {
#endif

// *flag 1 when the two normals are parallel (either sense; the sine of the
// angle at most 1e-9) or one is zero, else 0.
void h090(const double n1[3], const double n2[3], int* flag);

// *flag 1 when the line direction d does not meet the plane of normal n: d
// perpendicular to n (cosine of the angle at most 1e-9) or a zero vector;
// else 0.
void h091(const double n[3], const double d[3], int* flag);

// Line where the plane (p1, n1) meets the plane (p2, n2). *status:
//   2  the planes meet in a line: point, the point of the line nearest to
//      p1, and unit direction n1 x n2 written;
//   1  the planes coincide (parallel, each origin within 1e-9 relative of the
//      other plane); outputs untouched;
//   3  parallel distinct planes; outputs untouched;
//   0  a zero or non-finite normal; outputs untouched.
void h634(const double p1[3], const double n1[3], const double p2[3], const double n2[3], int* status,
          double point[3], double direction[3]);

#ifdef __cplusplus
}
#endif
