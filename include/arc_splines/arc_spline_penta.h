#pragma once
// Penta-arcs: straight l1, arc r2, straight l3 along the wall direction (the
// inclination angle in degrees), arc r4, straight l5, tangent-continuous in
// the section plane. A radius below 1e-10, a length below -1e-10 and an
// angle below -180 count as not given. tols: [0] distance tolerance, [2] the
// minimum radius, also the radius of an arc whose radius is not given.
// Chains handed out belong to the caller.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"

extern "C" {

// From p0 along t0: l1, the arc r2 turning onto the wall, l3, then the arc r4
// turning the other way until the straight to p5 leaves it. *created 0 (no
// chain) when p5 lies inside the r4 circle. Raises 670156 "The straight
// segment length is not input as expected." for a negative l3; any later
// failure is reported and gives status 1 and no chain.
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_from_1234_2d(const double p0[2], const double t0[2], double l1,
                                                        const double p5[2], const double* tols, double r2, double a3,
                                                        double l3, double r4, int* created,
                                                        ARC_SPLINE_seg_chain_2d_s** chain, int* status);
// The same in the section of origin, y direction and normal; the chain gets
// its curve.
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_from_1234_3d(Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, double l1,
                                                        Vorn::Math::Point3 p5, Vorn::Math::Vector3 y_dir,
                                                        Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
                                                        const double* tols, double r2, double a3, double l3,
                                                        double r4, int* created, ARC_SPLINE_seg_chain_3d_s** chain,
                                                        int* status);
// The penta-arc from (p0, t0) to (p5, t5) whose middle straight runs at the
// wall angle: with both end lengths given one radius is given and the other
// follows; with one end length free the construction starts from the arc at
// the given end (its radius given) and the free straight takes what
// remains. *feasibility 1, or negative for the failed test: per group (both
// lengths and r4 sought -1, r2 sought -7, l5 free -13, l1 free -19) the
// corner tests base and base - 1, the length base - 3, the radius base - 2,
// the middle straight base - 4, the end straight base - 5. Raises 670156
// "Invalid input: The inclination wall angle is not input.", "Invalid
// input:Both input lengths l1 and l5 are negative."; later failures are
// reported (feasibility 0 for invalid input; failure 1 or 2 an arc, else 3).
BRENFOLD_API void ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(const double p0[2], const double t0[2], double l1,
                                                              const double p5[2], const double t5[2], double l5,
                                                              const double* tols, double r2, double wall, double l3,
                                                              double r4, int* feasibility,
                                                              ARC_SPLINE_seg_chain_2d_s** chain, int* failure);
// Replaces slots first..last (0-based, straights at both ends) by the
// convex mono-arc of the radius between the first straight's start and the
// last one's end. *result 1 replaced, 0 no mono-arc, -flag the mono-arc's
// flag. Raises 670156 "Input seg_chain_2d is null." (status 1), "The input
// seg_chain_2d has less than needed segments." (3); later failures are
// reported with status 4 to 9.
BRENFOLD_API void ARC_SPLINE_fit_mono_arc_to_curve_part_2d(ARC_SPLINE_seg_chain_2d_s* chain, int first, int last,
                                                           const double* tols, double radius, int* result,
                                                           int* status);
// The same on a 3D chain, whose curve is made again after a replacement.
BRENFOLD_API void ARC_SPLINE_fit_mono_arc_to_curve_part_3d(ARC_SPLINE_seg_chain_3d_s* chain, int first, int last,
                                                           const double* tols, double radius, int* result,
                                                           int* status);

// Penta-arcs fitted to end data: end straights of lengths l1 and l5 (fixed
// when given, else shortened from l1_max and l5_max by tols[4] a pass) around
// the tri-arc with the prescribed r2, angle, l3 and r4 between their inner
// ends; without it, unless keep_end_straights, the tri-arc between the end
// points. tols: [0] distance, [1] angle, [2] minimum radius, [3] wall
// clearance, [4] length step. *created 0 when nothing was solved.
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_2d(const double p0[2], const double t0[2], double l1_max,
                                                              const double p5[2], const double t5[2], double l5_max,
                                                              int keep_end_straights, double l1, double l5,
                                                              const double* tols, double r2, double angle, double l3,
                                                              double r4, int* created,
                                                              ARC_SPLINE_seg_chain_2d_s** chain, int* failure);
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_3d(
    Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, double l1_max, Vorn::Math::Point3 p5, Vorn::Math::Vector3 t5,
    double l5_max, Vorn::Math::Vector3 x_dir, Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
    int keep_end_straights, double l1, double l5, const double* tols, double r2, double angle, double l3, double r4,
    int* created, ARC_SPLINE_seg_chain_3d_s** chain, int* failure);
// Refits slots first..last (0-based, straights at both ends) of the chain
// by a penta-arc; without r2 and r4 the radius of the arc after the first
// straight and, without angle and l3, the inclination of the straight after
// it are kept. Raises 670156 with failure 1 to 8; *created 0 and the chain
// unchanged when nothing was solved.
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_curve_part_2d(ARC_SPLINE_seg_chain_2d_s* chain, int first, int last,
                                                            int unused, double l1, double l5, const double* tols,
                                                            double r2, double angle, double l3, double r4,
                                                            int* created, int* failure);
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_curve_part_3d(ARC_SPLINE_seg_chain_3d_s* chain, int first, int last,
                                                            int unused, double l1, double l5, const double* tols,
                                                            double r2, double angle, double l3, double r4,
                                                            int* created, int* failure);

// Penta-arcs that keep the wall angle: optimization_flag 1000 a + 100 b +
// 10 c + d enables the tri-arc fallback (a), the radius search (b) and the
// end-length search (c) after the first try; d says which end straights
// change (0 both, 1 the first, 2 the second). Failures are reported:
// *failure 4, nothing created.
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_2d(const double p0[2], const double t0[2], double l1,
                                                                     const double p5[2], const double t5[2], double l5,
                                                                     int optimization_flag, const double* tols,
                                                                     double r2, double angle, double l3, double r4,
                                                                     int* created, ARC_SPLINE_seg_chain_2d_s** chain,
                                                                     int* failure);
// Penta-arcs that keep the middle straight's length l3 (required):
// optimization_flag 1000 a + e, e 0, 1, 2 or 12 (12 also searches the first
// end length).
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(const double p0[2], const double t0[2], double l1,
                                                                     const double p5[2], const double t5[2], double l5,
                                                                     int optimization_flag, const double* tols,
                                                                     double r2, double angle, double l3, double r4,
                                                                     int* created, ARC_SPLINE_seg_chain_2d_s** chain,
                                                                     int* failure);
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_3d(
    Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, double l1, Vorn::Math::Point3 p5, Vorn::Math::Vector3 t5, double l5,
    int optimization_flag, Vorn::Math::Vector3 x_dir, Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
    const double* tols, double r2, double angle, double l3, double r4, int* created, ARC_SPLINE_seg_chain_3d_s** chain,
    int* failure);
BRENFOLD_API void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_3d(
    Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, double l1, Vorn::Math::Point3 p5, Vorn::Math::Vector3 t5, double l5,
    int optimization_flag, Vorn::Math::Vector3 x_dir, Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
    const double* tols, double r2, double angle, double l3, double r4, int* created, ARC_SPLINE_seg_chain_3d_s** chain,
    int* failure);

}  // extern "C"
