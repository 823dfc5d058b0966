#pragma once
// Approximation of planar curves by arc splines. Curves are tags of the
// work part (part units); the section is a right-handed system at origin
// with the normal as z and x from the x direction.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Normal of a planar curve (within 0.001) turned against the x direction
// by the start derivative, origin its start; *planar 0 otherwise.
BRENFOLD_API void ARC_SPLINE_find_plane_of_curve(tag_t curve, const double* x_dir, int* planar, double origin[3],
                                                 double normal[3]);
// The section system of a curve (a zero normal is found); 1 when made.
BRENFOLD_API int ARC_SPLINE_ask_planar_curve_csys(tag_t curve, const double* x_dir, double normal[3],
                                                  double origin[3], MTX4_s* to_absolute, MTX4_s* to_section);
// The curve's record carried into section coordinates by the
// absolute-to-section matrix; the caller frees it (evcrvf). Null when the
// curve cannot be read.
BRENFOLD_API OZ_CURVE_struct_s* ARC_SPLINE_ask_planar_curve_in_plane(tag_t curve, const MTX4_s* to_section);
// Alternating form with degenerate pairs added up to count segments,
// inserted after the segment at place (the last when place is outside).
BRENFOLD_API void ARC_SPLINE_make_segs_alternating_to_count(int count, double radius, int place,
                                                            const double* unused, ARC_SPLINE_seg_chain_3d_s** chain);
// The curve simplified into lines and arcs within simplify_tol, ordered
// into one chain starting at the end nearer the origin, arcs that are
// rather straights made straights, runs of similar arcs merged and the
// chain made alternating (to alt_count segments when alternate is 1); its
// curve is made when create_curve is 1. *out stays null when a segment is
// shorter than tolerances[0]. A non-planar curve raises an internal error.
BRENFOLD_API void ARC_SPLINE_approx_curve_by_arc_spline_method_0(
    tag_t curve, const Vorn::Math::Vector3* x_dir, Vorn::Math::Vector3* normal, Vorn::Math::Point3* origin,
    double simplify_tol, int alternate, int alt_count, double min_radius, int alt_mode, const double* tolerances,
    int create_curve, ARC_SPLINE_seg_chain_3d_s** out);

// The discrete method: the curve sampled in its section (mode 2 cleans it
// first when clean_curve is set), split at its breaks, each smooth domain
// covered by bi-arcs and tri-arcs, the chain adjusted and simplified; the
// 3D chain gets its curve. A zero normal is found from the curve (the
// origin then its start); a non-planar curve is an internal error. Other
// failures raise 670156. *fit_flag: the reason of the last rejected fit.
BRENFOLD_API void ARC_SPLINE_approx_curve_by_arc_spline_3d(tag_t curve, const Vorn::Math::Vector3* x_dir,
                                                           Vorn::Math::Vector3* normal, Vorn::Math::Point3* origin,
                                                           int clean_curve, int single_fit, double fit_tol,
                                                           double min_radius, double draft_angle,
                                                           const double* tolerances, int unused, int* fit_flag,
                                                           ARC_SPLINE_seg_chain_3d_s** out);
// The 2D chain of a section sample: breaks doubled on a copy, the split
// approximation (670156 when it fails), arcs that are rather straights made
// straights, neighbours merged.
BRENFOLD_API void ARC_SPLINE_approx_planar_curve_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int single_fit,
                                                    const double* tols, const double* shape, int* fit_flag,
                                                    ARC_SPLINE_seg_chain_2d_s** out);
// The sample split at its coincident slot pairs, each domain approximated
// and the chains joined (straight ends within tols[1] degrees merged). A
// failure is reported: *failed 1 and the chain built so far.
BRENFOLD_API void ARC_SPLINE__approx_curve_by_arc_spline_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                            int single_fit, const double* tols, const double* shape,
                                                            int* fit_flag, ARC_SPLINE_seg_chain_2d_s** out,
                                                            int* failed);

}  // extern "C"
