#pragma once
// The geometric toolkit of face pairs and midsurfaces: the constant-offset
// test of two faces, face sampling, point and parameter conversions, bounds
// tests, boxes and small vector routines. Faces and bodies are kernel tags,
// lengths kernel lengths; angles are degrees unless said.
//
// Boxes are six doubles: xmin, ymin, zmin, xmax, ymax, zmax.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// True when the face lies at constant offset from the targets (the smaller
// of a face and one target is sampled): *half is half the mean distance,
// the tolerance relative to the distance measured.
BRENFOLD_API bool FACEPAIR_DEF_are_faces_constant_offset(int face, int n_targets, const int* targets,
                                                         double tolerance, double* half);
// Parameters of the face point nearest the point (1 done, 0 failed); a point
// on the seam of a face ending at 2 pi maps to 2 pi.
BRENFOLD_API int FACEPAIR_DEF_XYZtoUV(int face, const double point[3], double uv[2]);
BRENFOLD_API int FACEPAIR_DEF_UVtoXYZ(int face, const double uv[2], double point[3]);
// The face normal (the surface's, reversed when the face runs against it).
BRENFOLD_API bool FACEPAIR_DEF_evalute_face_normal(int face, const double uv[2], double normal[3]);
// Nearest point of the face's surface (or of a surface given itself), and of
// the face itself.
BRENFOLD_API bool FACEPAIR_DEF_project_onto_surface(int face, const double point[3], double nearest[3]);
BRENFOLD_API bool FACEPAIR_DEF_find_closest_point_on_face(int face, const double point[3], double nearest[3]);
// A point of the face from a grid of its inset parameter box: 0 with the
// point, else a failure status and the point untouched.
BRENFOLD_API int FACEPAIR_DEF_find_point_on_face(int face, double point[3]);
// n parameter pairs of the face from its facets (*pairs a new array of n
// new pairs; a given array is freed first). 0 done, 1 no facets.
BRENFOLD_API int FACEPAIR_DEF_get_face_uv(int face, int n, double*** pairs);
// n points and unit normals from the face's facets (new arrays of 3n, the
// caller frees): 0 done, 1 faceting failed (count 0).
BRENFOLD_API int FACEPAIR_DEF_sample_face_facets(double tolerance, double second_limit, int face, int n, int* count,
                                                 double** points, double** normals);
// The sheets of the midsurface's face pairs (a new array).
BRENFOLD_API void FACEPAIR_DEF_get_midsurface_bodies(Vorn::FEATURE_RECORD* midsurface, int* count, int** bodies);
// Cone or cylinder: the axis point and unit direction at the large end, the
// radius there, the half angle (radians).
BRENFOLD_API bool FACEPAIR_DEF_is_face_conical(int face, double point[3], double axis[3], double* radius,
                                               double* half_angle);
// 1 when the face lies outside the pair of sides (rays along its normal
// meet neither side as a wall between them would); 0 inside or when the face
// is faulty. The second form compares the face's centre with the sides' box.
BRENFOLD_API int FACEPAIR_DEF_check_face_bounds(LL_tag_s* side1, LL_tag_s* side2, int face);
BRENFOLD_API int FACEPAIR_DEF_check_face_bounds_v2(LL_tag_s* side1, LL_tag_s* side2, int face);
// The part of the sheet inside the face's body (the piece nearest the face
// when there are several); *result the given sheet when there is none or it
// is faulty. The kernel status.
BRENFOLD_API int FACEPAIR_DEF_intersect_sheet_with_body(int sheet, int face, int* result);
// Box of the two faces (either may be 0), or of the first face's body.
BRENFOLD_API void FACEPAIR_DEF_find_bounding_box(int face1, int face2, double low[3], double high[3], int whole_body);
BRENFOLD_API void FACEPAIR_DEF_init_box(double box[6]);
BRENFOLD_API void FACEPAIR_DEF_extend_box(const double box[6], double grown[6]);
BRENFOLD_API bool FACEPAIR_DEF_boxes_overlap(const double first[6], const double second[6], double gap);

// Small components zeroed, optionally unitized; a vector no longer than 1e-10
// is left as it is.
BRENFOLD_API void norm(double* x, double* y, double* z, bool unitize);
// Degrees in [0, 180].
BRENFOLD_API double FACEPAIR_DEF_angle_between_vectors(double ax, double ay, double az, double bx, double by,
                                                       double bz);
// Degrees in [-180, 180], negative when a x b points against the axis.
BRENFOLD_API double FACEPAIR_DEF_signed_angle_around_vector(double ax, double ay, double az, double bx, double by,
                                                            double bz, double nx, double ny, double nz);
// The point rotated about the line through q along dir, right-handed.
BRENFOLD_API void FACEPAIR_DEF_rotate_around_vector(double angle, double qx, double qy, double qz, double dx, double dy,
                                                    double dz, double px, double py, double pz, double* x, double* y,
                                                    double* z);
// The line's meeting with the plane; false when nearly parallel.
BRENFOLD_API bool FACEPAIR_DEF_project_onto_plane(double lx, double ly, double lz, double dx, double dy, double dz,
                                                  double px, double py, double pz, double nx, double ny, double nz,
                                                  double* x, double* y, double* z);
BRENFOLD_API bool FACEPAIR_DEF_find_plane_plane_intersection(const double p[3], const double m[3], const double q[3],
                                                             const double k[3], double point[3], double direction[3]);
// Foot of the point on the line through a and b.
BRENFOLD_API void FACEPAIR_DEF_project_on_line(const double point[3], const double a[3], const double b[3],
                                               double foot[3]);
// Meeting of line p0 p1 with line p2 p3 (the midpoint of their closest points
// when skew).
BRENFOLD_API bool FACEPAIR_DEF_find_line_line_intersection(const double p0[3], const double p1[3], const double p2[3],
                                                           const double p3[3], double result[3]);
BRENFOLD_API bool FACEPAIR_DEF_find_circle_center(const double a[3], const double b[3], const double c[3],
                                                  double centre[3]);

}  // extern "C"
