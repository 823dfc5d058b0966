#pragma once
// Extreme and convexity decompositions of a planar sample (points in xy).
// The extreme decomposition cuts the sample at the ends of its gulfs, level
// by level; the convexity decomposition merges its parts into components of
// one sign. Tolerance vectors: [0] distance, [4] hull depth. Failures raise
// 670156.

#include "arc_splines/arc_spline_decomposition.h"
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Parts of the slot range limits (equal limits: the whole sample) at the
// level: each on the hull (extreme 1) or a gulf (0), with its sign. A range
// short of the whole sample is trimmed from the curve entity. *out is a new
// record for the caller (no parts and whole_convex 2 without a gulf).
BRENFOLD_API void ARC_SPLINE_ask_extreme_decomposition_of_curve(tag_t curve, curvsamp_s* sample,
                                                               const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                               const int limits[2], int level, int max_level,
                                                               const double* tols,
                                                               ARC_SPLINE_extreme_decomposition_comps_s** out);
// Sign of a part of the extreme decomposition: -2 for a gulf, +1 on the hull
// of a closed sample, else from its gulf's side and its span.
BRENFOLD_API int ARC_SPLINE_ask_convexity_of_extreme_part(int i1, int i2, curvsamp_s* sample,
                                                          const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                          int closed, const double* tols, int extreme, int n_gulfs,
                                                          const int gulfs[2], int level);
// Marks a part of an open sample ending at a hull vertex at the sample's
// first ('f') or last ('l') slot, else 'n'; an end whose span does not show
// the expected side gets the end tangent that does (its length kept).
BRENFOLD_API void ARC_SPLINE_check_end_part_at_hull_vertex(int i1, int i2, const double* tols,
                                                           const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                           int expected_side, curvsamp_s* sample, char* mark);
// Extreme decomposition whose gulf parts are decomposed again up to
// max_level; *deepest the last level that changed it.
BRENFOLD_API void ARC_SPLINE_ask_multilevel_extreme_decomposition(tag_t curve, curvsamp_s* sample,
                                                                  const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                                  const int limits[2], int max_level,
                                                                  const double* tols,
                                                                  ARC_SPLINE_extreme_decomposition_comps_s** out,
                                                                  int* deepest);
// Convexity components of the slot range: a new record for the caller.
BRENFOLD_API void ARC_SPLINE_ask_convexity_decomposition_of_curve(
    tag_t curve, curvsamp_s* sample, const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull, const int limits[2],
    int max_level, const double* tols, ARC_SPLINE_extreme_decomposition_comps_s** out);
// Convexity components out of an extreme decomposition (which stays the
// caller's).
BRENFOLD_API void ARC_SPLINE_convexity_decomposition_from_extreme(const ARC_SPLINE_extreme_decomposition_comps_s* extreme,
                                                                  const double* tols,
                                                                  ARC_SPLINE_extreme_decomposition_comps_s** out);

// The component starting at extreme part a: *last the last part it takes,
// *one_sign 1 when its span keeps the sign, *split 1 with *split_slot and
// the sides when it must be cut.
BRENFOLD_API void ARC_SPLINE_ask_next_convexity_comp(const double* tols, int a,
                                                     const ARC_SPLINE_extreme_decomposition_comps_s* extreme,
                                                     ARC_SPLINE_decomposition_comp_s* comp, int* last, int* one_sign,
                                                     int* split, int* split_slot, int* split_side,
                                                     int* straight_side);
// Cuts part a at slot k (strictly inside it) into two parts.
BRENFOLD_API void ARC_SPLINE_split_decomposition_comp(const double* tols, int a, int k, int split_side,
                                                      int straight_side,
                                                      ARC_SPLINE_extreme_decomposition_comps_s* decomposition);
// Mixed components become -2; straight ones get chord tangents.
BRENFOLD_API void ARC_SPLINE_settle_convexity_decomposition(const double* tols,
                                                            ARC_SPLINE_extreme_decomposition_comps_s* decomposition);
// 'l' or 'r' when the mixed part k belongs to its previous or next part,
// else 'n'. x the minimum radius.
BRENFOLD_API char ARC_SPLINE_ask_merge_side_of_mixed_part(const double* tols, double x,
                                                          const ARC_SPLINE_extreme_decomposition_comps_s* decomposition,
                                                          int k);
// Whether v as the start (side 'l') or end tangent of part k changes its
// span sign.
BRENFOLD_API bool ARC_SPLINE_ask_tangent_changes_comp_convexity(
    const double* tols, const ARC_SPLINE_extreme_decomposition_comps_s* decomposition, int k, char side,
    const double v[3]);
// A slot at which part k splits into a straight piece and a piece of its
// sign (-1 when none); *straight_side 0 the end piece, 1 the start piece.
BRENFOLD_API void ARC_SPLINE_ask_straight_split_of_comp(const double* tols, int k,
                                                        const ARC_SPLINE_extreme_decomposition_comps_s* decomposition,
                                                        int* split_slot, int* straight_side);
BRENFOLD_API bool ARC_SPLINE_ask_can_comp_be_straight(const double* tols,
                                                      const ARC_SPLINE_extreme_decomposition_comps_s* decomposition,
                                                      int k);
// False for a turning part or one right after previous_k.
BRENFOLD_API bool ARC_SPLINE_ask_is_comp_straightenable(const double* tols, int k, int previous_k,
                                                        const ARC_SPLINE_extreme_decomposition_comps_s* decomposition);

}  // extern "C"

extern "C" {

// The component holding the discrete parameter x (slot plus fraction; a
// fraction within 1e-10 of 1 counts as the next slot): its index (-1 none),
// *at_end 1 at its start slot, 2 at its end slot (x on a slot), else 0, and
// its sign; without parts *at_end 0 and the record's whole-convex code.
// Raises 670156 "Missing input.".
BRENFOLD_API void ARC_SPLINE_ask_comp_at_discrete_parm(const ARC_SPLINE_extreme_decomposition_comps_s* decomposition,
                                                       double x, int* at_end, int* comp, int* convexity);
// The point's closest point on the sample polygon in xy: its polygon
// parameter, the curve parameter there (slot parameters interpolated) and
// the point and unit tangent (of the curve when given, else of the polygon).
// Returns 0, or 1 after a reported failure.
BRENFOLD_API int ARC_SPLINE_correspond_3d_pt_to_proj_xy(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                        const double point[3], double* polygon_parm, double* parm,
                                                        double point_and_tangent[6]);
// The component at the point's projection (as above). Returns 0, or 1 after
// a reported failure.
BRENFOLD_API int ARC_SPLINE_ask_convexity_comp_at_discrete_parm_3d(
    OZ_CURVE_struct_s* curve, curvsamp_s* sample, const ARC_SPLINE_extreme_decomposition_comps_s* decomposition,
    const double point[3], int* at_end, int* comp, int* convexity);
// Whether points i .. j (3 doubles each) lie in one component: that
// component and its sign (-1, -2 otherwise). *failed 1 after a reported
// failure.
BRENFOLD_API bool ARC_SPLINE_ask_are_points_from_single_convexity_comp_3d(
    OZ_CURVE_struct_s* curve, curvsamp_s* sample, const ARC_SPLINE_extreme_decomposition_comps_s* decomposition, int i,
    int j, const double* points, int* comp, int* convexity, int* failed);

}  // extern "C"
