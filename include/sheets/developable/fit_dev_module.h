#pragma once
// The developable-sheet module's own operations, shared by its files (and
// reached by its tests). Lengths in kernel units unless said otherwise.

#include "sheets/developable/fit_dev.h"
#include "tessel/facet.h"

extern "C" {

// Simple developable geometry ------------------------------------------------

// The record in its own frame (handle at the origin; a plane's normal along
// z and reference along x, a cylinder or cone's axis along x and reference
// along y) and that frame, local to world.
BRENFOLD_API void FIT_DEV__localize_simple_developable_geom(LSFIT_simple_developable_geom_s* geom,
                                                            MTX4_s* local_to_world);
// 2 sin(angle) / chord (angle in degrees), 0 for a chord below 1e-10: the
// curvature of the circle on which the chord subtends twice the angle.
BRENFOLD_API double FIT_DEV__ask_curvature_from_chord(double angle, double chord);
// Whether a patch of radius r over the angular range (degrees) between the
// axis points p (6 doubles) is flatter than a circle on which its chord
// diagonal subtends twice beta (degrees).
BRENFOLD_API bool FIT_DEV__is_simple_developable_nearly_flat(double radius, const double angle_range[2],
                                                            const double points[6], double beta);

// Sheet faceting and planarity ------------------------------------------------

// Faceting parameters of a body at a resolution (FIT_DEV_resolution_t; any
// other value as normal): the distance tolerance half the box diagonal
// times the resolution's factor (pxsfac[0] * 0.25e-10 for a box of no
// size), triangles with vertex normals. Raises when the box fails.
BRENFOLD_API void FIT_DEV__ask_faceting_parms_of_body(tag_t body, int resolution,
                                                      Vorn::Facet::Parameters* parameters);
// Centroids, unit normals and (weighted) Shepard weights of the facets of
// area above 0.5 size_tol^2, in new zero-filled arrays of max(vertices,
// facets) entries the caller frees with SM_free.
BRENFOLD_API int FIT_DEV__ask_normals_of_facets(bool weighted, const double* size_tol, tag_t facet_body, int* n,
                                                Vorn::Math::Point3** centroids, Vorn::Math::Vector3** normals,
                                                double** weights);
// Plane of a sheet from the facet normals: the centroid of the facet
// centroids and the (weighted) sum of the normals; deviations {largest,
// mean} angle in degrees. With *facet_body 0 the sheet is faceted here and
// the facet body and arrays are handed back for the caller to release;
// otherwise the given facet data are used.
BRENFOLD_API int FIT_DEV__plane_to_sheet_based_on_normals(tag_t sheet, const double* size_tol, bool weighted,
                                                          tag_t* facet_body, int* n, Vorn::Math::Point3** centroids,
                                                          Vorn::Math::Vector3** normals, double** weights,
                                                          double point[3], double normal[3], double deviations[2]);
// Least-squares plane of the facet centroids; deviations {largest, mean}
// distance. Fewer than three facets take the normals plane. The same reuse
// of facet data.
BRENFOLD_API int FIT_DEV__plane_to_sheet_based_on_points(tag_t sheet, const double* size_tol, tag_t* facet_body,
                                                         int* n, Vorn::Math::Point3** centroids,
                                                         Vorn::Math::Vector3** normals, double point[3],
                                                         double normal[3], double deviations[2]);

// Rulings and discrete striction ----------------------------------------------

// Striction of the current ruling (p1, d1) against the next, and of the
// previous against the current; outputs as FIT_DEV_ask_discrete_striction_1's.
BRENFOLD_API int FIT_DEV__ask_discrete_striction_1_forward(const double* tol, const double p1[3], const double d1[3],
                                                           double length, const double p2[3], const double d2[3],
                                                           bool* parallel, Vorn::Math::Point3* point, double* t,
                                                           double* angle, double* distance, double* ratio,
                                                           bool* inside);
BRENFOLD_API int FIT_DEV__ask_discrete_striction_1_backward(const double* tol, const double p0[3], const double d0[3],
                                                            const double p1[3], const double d1[3], double length,
                                                            bool* parallel, Vorn::Math::Point3* point, double* t,
                                                            double* angle, double* distance, double* ratio,
                                                            bool* inside);

// Segments and debug bodies ---------------------------------------------------

// b = the ends of the edge (part units), oriented to a's first end. Raises
// when the edge cannot be sampled.
BRENFOLD_API bool FIT_DEV__orient_edge_ends_to_segment(double tolerance, const Vorn::Math::Point3 a[2], tag_t edge,
                                                       Vorn::Math::Point3 b[2]);
// Whether a and b coincide in either orientation (b oriented to a).
BRENFOLD_API bool FIT_DEV__segments_coincide(double tolerance, const Vorn::Math::Point3 a[2],
                                             Vorn::Math::Point3 b[2], bool* reversed);
// Writes the body as "debug_<number><suffix>" into this process's private
// debug folder, replacing an earlier file of that name there; body 0 writes
// nothing.
BRENFOLD_API void FIT_DEV__export_debug_body(const char* suffix, int number, tag_t body);
// That folder ("" when it could not be made).
BRENFOLD_API const char* FIT_DEV__ask_debug_folder(void);

// Editing ----------------------------------------------------------------------

BRENFOLD_API int FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(double tolerance,
                                                                  const LSFIT_simple_developable_geom_s* geom,
                                                                  double uf, double vf, double uv[2], double* radius,
                                                                  double foot[3], PLN3_s* plane, MTX4_s* frame,
                                                                  MTX4_s* inverse);
// The point turned half a turn about the line (2 F - p, F its foot) and
// its distance from the line.
BRENFOLD_API void FIT_DEV__rotate_pt_half_turn_about_line(const double point[3], const double line_point[3],
                                                          const double direction[3], double tolerance,
                                                          double* distance, double image[3]);
// The point mirrored in the plane and its signed distance from it.
BRENFOLD_API void FIT_DEV__mirror_pt_in_plane(const double point[3], const double plane_point[3],
                                              const double normal[3], double* distance, double image[3]);

// The ends of the part of the line that covers the box's corners, the one
// of the smaller line parameter first.
BRENFOLD_API void FIT_DEV__extent_of_box_along_line(double tolerance, const double line_point[3],
                                                    const double direction[3], const double second[3],
                                                    const double box[6], double points[6]);

// Sections ---------------------------------------------------------------------

BRENFOLD_API int FIT_DEV__cut_planar_section_in_sheet(const double tolerances[3], tag_t sheet,
                                                      const LSFIT_simple_developable_geom_s* geom, double uf,
                                                      double vf, double uv[2], double* radius, double foot[3],
                                                      tag_t* curve, curvsamp_s** sample, OZ_CURVE_struct_s** record,
                                                      MTX4_s* frame, MTX4_s* inverse);
// y = a x^2 + c through the sample's points in least squares (method 0 by
// the singular value decomposition, else LU): coefficients {a, 0, c}, focal
// value 0.25 / a (0 for |a| not above 1e-8), the end points at the smallest
// and largest x and their unit tangents (x, y pairs). 1 for a null sample.
BRENFOLD_API int FIT_DEV__fit_parabola_to_pts(int method, const curvsamp_s* sample, double coefficients[3],
                                              double* focal, double ends[4], double tangents[4]);

}  // extern "C"
