#pragma once
// Tangent planes of revolved faces.
//
// Each solver writes up to four planes, each as a point on the plane (a
// tangency point) and a unit normal pointing away from the first face's axis,
// into caller arrays of twelve doubles. The order of the solutions is fixed so
// that a stored solution index keeps selecting the same plane when the faces
// move a little.

#ifdef __cplusplus
extern "C" {
#endif

// Common tangent planes of a cylinder and a cylinder (code 1) or of a cylinder
// and a sphere (code 2). Face blocks of seven doubles: a point on the axis (the
// centre for a sphere), the axis direction (for a sphere with code 2 its
// first slot may hold the radius and the slots are not read), the radius.
//
// Parallel cylinder axes, or a sphere: seen along the first axis the faces
// are two circles, and the planes are their common tangents: solutions 1 and
// 2 the outer tangents (both circles on the same side), 3 and 4 the inner
// ones (between the circles); in each pair the first has the normal turned
// counter-clockwise about the first axis from the direction towards the
// second circle. Touching circles merge a pair into one solution.
// Crossing cylinder axes: the planes with the normal along the common
// perpendicular that touch both, if any.
//
// *status: 1 success (*count >= 1); 2 no common tangent plane (one circle
// inside the other); 3 no finite set of planes: zero axis or radius, crossing
// axes with no common plane, coincident faces, or a code other than 1 or 2.
// Only *count and *status are written on failure (*count = 0).
void v6049(const double first[7], int code, const double second[7], int* count, double points[12],
           double normals[12], int* status);

// Planes through point tangent to a cylinder (type 1) or a cone (type 2).
// Face block of eight doubles: a point C on the axis, the axis direction A,
// the radius at C, and for a cone its half-angle (radians, in (0, pi/2)); the
// cone widens along A. The tangency points lie on the line of contact: for a
// cylinder at the height of the given point, for a cone at the foot of the
// given point on the generator.
// Solutions: two when the point lies outside the face, the first with the
// contact turned counter-clockwise about A from the point's side; one when it
// lies on the face (within the length tolerance).
// *status: 1 success; 2 no plane (the point inside the face, on the axis or
// at the apex, a zero axis, a radius not positive for a cylinder or negative
// for a cone, a half-angle out of range, or another type).
void v6057(const double point[3], int type, const double face[8], int* count, double points[12],
           double normals[12], int* status);

#ifdef __cplusplus
}
#endif
