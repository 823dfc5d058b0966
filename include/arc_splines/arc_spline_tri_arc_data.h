#pragma once
// Tri-arcs (arc, straight, arc) with prescribed radii, section angle (the
// inclination of the straight, degrees) or straight length, posed as section
// problems. A radius below 1e-10, an angle below -180 and a length below
// -1e-10 count as not given. tols: [0] distance, [1] angle tolerance in
// degrees, [2] (the straight-like repair) the angle of a straight-like arc.
// min_radius: the minimum radius and the wall clearance angle in degrees.
// R records: distance tolerance, angle tolerance, minimum radius, clearance.

#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_section.h"
#include "brenfold_export.h"

extern "C" {

// The section tri-arc in the plane of the in-plane axis a and the normal b
// at origin; with an angle or a length given and flag non-zero the exact
// problem is searched, then the feasible section angles give the radii.
// *status the solver's positive status, else 0 or its negative code.
BRENFOLD_API void ARC_SPLINE_cre_section_tri_arc_3d(Vorn::Math::Vector3 a, Vorn::Math::Vector3 b,
                                                    Vorn::Math::Point3 origin, Vorn::Math::Point3 p0,
                                                    Vorn::Math::Vector3 t0, Vorn::Math::Point3 p1,
                                                    Vorn::Math::Vector3 t1, double r0, double r1, double angle,
                                                    double length, int flag, const double* R, int* status,
                                                    ARC_SPLINE_section_solution_s* solution,
                                                    ARC_SPLINE_seg_chain_3d_s** chain);
// The same, with the straight-like repair of the result.
BRENFOLD_API void ARC_SPLINE_cre_section_tri_arc_adjusted_3d(Vorn::Math::Vector3 a, Vorn::Math::Vector3 b,
                                                             Vorn::Math::Point3 origin, Vorn::Math::Point3 p0,
                                                             Vorn::Math::Vector3 t0, Vorn::Math::Point3 p1,
                                                             Vorn::Math::Vector3 t1, double r0, double r1,
                                                             double angle, double length, int flag, const double* R,
                                                             int* status, ARC_SPLINE_seg_chain_3d_s** chain);
// Steps the given angle (inside its range) or length up and down until the
// section solves; S6: distance tolerance, angle tolerance, minimum radius,
// clearance, angle step, length step. Empty ranges take the defaults.
BRENFOLD_API void ARC_SPLINE_search_section_tri_arc(Vorn::Math::Vector3 a, Vorn::Math::Vector3 b,
                                                    Vorn::Math::Point3 origin, Vorn::Math::Point3 p0,
                                                    Vorn::Math::Vector3 t0, Vorn::Math::Point3 p1,
                                                    Vorn::Math::Vector3 t1, double r0, double r1,
                                                    const double angle_range[2], const double length_range[2],
                                                    const double* S6, double* angle, double* length, int* status,
                                                    ARC_SPLINE_section_solution_s* solution,
                                                    ARC_SPLINE_seg_chain_3d_s** chain);
// Replaces a convex tri-arc that misses its end data (or, in mode 2, has a
// straight-like end arc) by the maximal mono-arc as arc, straight, arc.
BRENFOLD_API void ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_2d(
    const double p0[2], const double t0[2], const double p1[2], const double t1[2], const double* tols, int mode,
    const double* min_radius, int* convex, char* side, double range0[2], double range1[2], int* s0, int* s1,
    int* arc_count, int* flag, int degenerate[3], ARC_SPLINE_seg_chain_2d_s** chain, int* changed);
BRENFOLD_API void ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_3d(
    Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, Vorn::Math::Point3 p1, Vorn::Math::Vector3 t1, const double* tols,
    int mode, const double* min_radius, int* convex, char* side, double range0[2], double range1[2], int* s0,
    int* s1, int* arc_count, int* flag, int degenerate[3], ARC_SPLINE_seg_chain_3d_s* chain, int* changed);
// The planar tri-arc with prescribed data: radii clamped into their ranges;
// *created the solver's status (0: none, flag 10); failure codes 1 to 8.
BRENFOLD_API void ARC_SPLINE_cre_tri_arc_with_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                                      const double t1[2], double r0, double r1, double angle,
                                                      double length, const double* tols, const double* min_radius,
                                                      int* convex, char* side, double range0[2], double range1[2],
                                                      int* s0, int* s1, int* created, int* flag, int degenerate[3],
                                                      ARC_SPLINE_seg_chain_2d_s** chain, int* failure);
BRENFOLD_API void ARC_SPLINE_ask_tri_arc_with_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                                      const double t1[2], double r0, double r1, double angle,
                                                      double length, const double* tols, const double* min_radius,
                                                      int* convex, char* side, double range0[2], double range1[2],
                                                      int* s0, int* s1, int* created, int* flag, int degenerate[3],
                                                      ARC_SPLINE_seg_chain_2d_s** chain, int* failure);
// The tri-arc in the section of origin, x direction and normal: with mode 0
// or fewer than two radii the prescribed-data tri-arc, else the tri-arc of
// both radii; completed to three segments, with its curve.
BRENFOLD_API void ARC_SPLINE_cre_tri_arc_3d(Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, Vorn::Math::Point3 p1,
                                            Vorn::Math::Vector3 t1, double r0, double r1, double angle, double length,
                                            Vorn::Math::Vector3 x_dir, Vorn::Math::Vector3 normal,
                                            Vorn::Math::Point3 origin, int mode, const double* tols,
                                            const double* min_radius, int* convex, char* side, double range0[2],
                                            double range1[2], int* s0, int* s1, int* arc_count, int* flag,
                                            int degenerate[3], int* created, ARC_SPLINE_seg_chain_3d_s** chain,
                                            int* failure);

}  // extern "C"
