#pragma once
// Rotations as 4x4 matrices in the MTX4_s convention (numerics/mtx4.h).

#ifdef __cplusplus
extern "C" {
#endif

// The rotation by the angle (degrees, right-handed about the axis) about the
// axis through the point (null: the origin), as sixteen doubles for row
// vectors (p' = [p, 1] m, the translation in m12..m14). Returns 0, or 1 (m
// the identity) for an axis of zero length.
int MTX4_rotation(double angle_degrees, const double point[3], const double axis[3], double m[16]);

#ifdef __cplusplus
}
#endif
