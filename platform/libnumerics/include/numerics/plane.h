#pragma once
// Planes as six doubles (PLN3_s: a point on the plane, then its unit normal)
// and the plane through three points.

#ifdef __cplusplus
extern "C" {
#endif

// The two planes are the same point set: normals parallel within ang_tol (the
// sine of the angle allowed) and each origin within dist_tol of the other
// plane. Orientation is not compared, so a plane equals its reverse.
bool PLN3_is_equal(const double plane1[6], const double plane2[6], double dist_tol, double ang_tol);

// The point lies within tol of the plane. A plane with a zero normal holds no point.
bool PLN3_is_point_on_plane(const double plane[6], const double point[3], double tol);

// Intersection of the line through point along dir with the plane through
// origin with the given normal (neither dir nor normal need unit length).
// *answer:
//   2  one intersection point, written to out (the point itself when it lies
//      in the plane and the line crosses it);
//   3  the line lies in the plane (dir parallel to it, the point within the
//      length tolerance of it); out = point;
//   1  dir parallel to the plane with the point off it; out untouched;
//   0  no line or no plane (zero or non-finite dir or normal); out untouched.
// out may be the same storage as point.
void h635(const double point[3], const double dir[3], const double origin[3], const double normal[3], int* answer,
          double out[3]);

// Plane through three points. On success *status = 1, origin = first point,
// frame rows X = unit(second - first), Z = unit((second - first) x
// (third - first)), Y = Z x X. *status = 2 (frame and origin untouched) when
// two points coincide (squared distance <= 1e-20) or the points are collinear
// (the sine of the angle at the first point <= 1e-10).
void v6043(const double first[3], const double second[3], const double third[3], double frame[9],
           double origin[3], int* status);

// Least-squares plane of n points (3 n doubles), through their centroid:
// 2 when the points lie within tol of their least-squares line (or there are
// none), 0 when a point lies farther than tol from the plane, else 1 and
// normal = its unit normal, with the sense of (farthest - first) x (off-line -
// first), the point farthest from the first and the point farthest from their
// line. normal is written only for 1.
int PLN3_fit_points(int n, const double* points, double tol, double normal[3]);

#ifdef __cplusplus
}
#endif
