#pragma once
// Arc-spline chains: tangent-continuous runs of circular arcs and straights
// in a section plane. Records and their release, segment getters, the
// section coordinate system and its maps, chain editing, evaluation and
// conversion to curves.
//
// Segment indices are 1-based (segment i lives in slot i - 1). Lengths are
// part units, angles degrees. Section matrices are MTX4_s row-vector motions:
// rows x, y, normal, origin. Records handed out belong to the caller, who
// frees them with the free functions here. Raising functions raise 670156.
// Every function is exported, so that the toolkit's callers and tests reach
// them.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/arcseg.h"
#include "numerics/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

typedef struct ARC_SPLINE_seg_chain_2d_s {
  unsigned int reserved;
  int slot_count;
  double* global_parms;  // arc length to the end of each segment of the run, -1 elsewhere
  ARC_SPLINE_1_seg_2d_s** segs;
} ARC_SPLINE_seg_chain_2d_s;

typedef struct ARC_SPLINE_seg_chain_3d_s {
  MTX4_s* sec_to_abs_mtx;
  ARC_SPLINE_seg_chain_2d_s* seg_chain_2d;
  tag_t curve_tag;  // owned: freeing or replacing logs it for deletion
} ARC_SPLINE_seg_chain_3d_s;

// Records -------------------------------------------------------------------

BRENFOLD_API void ARC_SPLINE_allo_1_seg_2d(ARC_SPLINE_1_seg_2d_s** seg);
BRENFOLD_API void ARC_SPLINE_free_1_seg_2d(ARC_SPLINE_1_seg_2d_s** seg);
BRENFOLD_API void ARC_SPLINE_clone_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* source, ARC_SPLINE_1_seg_2d_s** seg);
BRENFOLD_API void ARC_SPLINE_allo_seg_chain_2d(int n, ARC_SPLINE_seg_chain_2d_s** chain);
BRENFOLD_API void ARC_SPLINE_free_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s** chain);
BRENFOLD_API void ARC_SPLINE_allo_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** chain);
BRENFOLD_API void ARC_SPLINE_free_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** chain);

// Getters: null for an index outside the slots or an empty slot (type -1).
BRENFOLD_API ARC_SPLINE_1_seg_2d_s* ARC_SPLINE_ask_ith_seg_ptr_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain,
                                                                 int* type);
// i <= 0: 0, status untouched; i above the slots: 0 and status 1.
BRENFOLD_API double ARC_SPLINE_ask_ith_global_parm_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* status);
// Index of the last occupied slot (0 when none) and its type (-1 when none).
BRENFOLD_API int ARC_SPLINE_ask_last_seg_index_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int* type);
BRENFOLD_API int ARC_SPLINE_ask_last_seg_index_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int* type);
// Status 0, 1 i <= 0, 2 i above the slots, 3 empty slot.
BRENFOLD_API void ARC_SPLINE_ask_ith_seg_angles_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, double angles[2], int* status);
// Status 1 null chain, 2 the 2D getter failed.
BRENFOLD_API void ARC_SPLINE_ask_ith_seg_angles_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, double angles[2],
                                                   int* status);
// Radius (1e19 on failure); status 1 i <= 0, 2 i above, 3 empty, 4 straight.
BRENFOLD_API double ARC_SPLINE_ask_ith_seg_radius_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* type, int* status);
// Status 1 null chain, 2 the 2D getter failed.
BRENFOLD_API double ARC_SPLINE_ask_ith_seg_radius_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, int* type,
                                                     int* status);
// -2 for a null chain, an index outside the slots or an empty slot.
BRENFOLD_API int ARC_SPLINE_ask_ith_seg_type_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain);
BRENFOLD_API int ARC_SPLINE_ask_ith_seg_type_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain);
BRENFOLD_API int ARC_SPLINE_ask_ith_seg_orientation_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain);
BRENFOLD_API int ARC_SPLINE_ask_ith_seg_orientation_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain);
// Status 1 null chain, 2 i <= 0, 3 i above, 4 arc radius below 1e-10, 5 other
// type (0 returned); an empty slot gives 0 with status 0.
BRENFOLD_API double ARC_SPLINE_ask_arcl_of_ith_seg_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* status);
// Raises for an index outside the slots, an empty slot or another type.
BRENFOLD_API double ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(int i, const ARC_SPLINE_seg_chain_2d_s* chain);

// Section systems -----------------------------------------------------------

// M rows x, y, z, origin (fourth column 0, 0, 0, 1) and its inverse.
BRENFOLD_API void OPTCRV_sec_to_abs_matrices(const double origin[3], const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3], double to_absolute[16], double to_section[16]);
// Right-handed section system at origin: z the normal as given, y the y
// direction made perpendicular to it, x = y x z; a y direction of squared
// length at most 1e-20 takes any perpendicular of the normal as x.
BRENFOLD_API void ARC_SPLINE_cre_local_csys(Vorn::Math::Point3 origin, Vorn::Math::Vector3 y_direction,
                                            Vorn::Math::Vector3 normal, MTX4_s* to_absolute, MTX4_s* to_section);
BRENFOLD_API void ARC_SPLINE_ask_local_axes(const double y_direction[3], const double normal[3], double x_axis[3],
                               double y_axis[3]);
// Either input may be null. Points map homogeneously; vectors through the
// upper 3x3, unitised when the input was unit within 1e-10.
BRENFOLD_API void ARC_SPLINE_transform_pt_vec_3d_to_2d(const double point[3], const double vector[3],
                                                       const double to_section[16], double point2d[2],
                                                       double vector2d[2]);
BRENFOLD_API void ARC_SPLINE_transform_pt_vec_2d_to_3d(const double point2d[2], const double vector2d[2],
                                                       const double to_absolute[16], double point[3],
                                                       double vector[3]);

// Editing -------------------------------------------------------------------

// Status 0, 1 null chain, 2 no slots, 4 first segment's length failed, 5 a
// later one's.
BRENFOLD_API void ARC_SPLINE_cre_global_parms_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, int* status);
// Mode 1 in front of the run, 2 after it; the chain takes the segment and
// nulls *seg. Status 0 done, 1 null chain, 2 no slots, 3 length failed, 4-11
// end points failed, 6/9/12 the segment misses the chain's end, 13/14 the
// global parameters failed, 15 mode 2 on a chain whose run ends at the last
// slot (nothing inserted).
BRENFOLD_API void ARC_SPLINE_insert_in_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, ARC_SPLINE_1_seg_2d_s** seg,
                                                    int mode, int* status);
// Drops the chain's curve, then the 2D insert; its failure gives status 2.
BRENFOLD_API void ARC_SPLINE_insert_in_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, ARC_SPLINE_1_seg_2d_s** seg, int mode,
                                       int* status);
// Appends every non-null entry (taken); a null chain gets n slots. Status 2
// too few free slots, 3 an append failed: then every segment left in the
// array and the chain are freed.
BRENFOLD_API void ARC_SPLINE_append_array_of_segs(int n, ARC_SPLINE_1_seg_2d_s** segs, ARC_SPLINE_seg_chain_2d_s** chain,
                                     int* status);
BRENFOLD_API void ARC_SPLINE_grow_seg_chain_2d(int n, ARC_SPLINE_seg_chain_2d_s* chain);
BRENFOLD_API void ARC_SPLINE_copy_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int min_slots,
                                  ARC_SPLINE_seg_chain_2d_s** copy);
BRENFOLD_API void ARC_SPLINE_copy_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int min_slots,
                                               ARC_SPLINE_seg_chain_3d_s** copy);
// Takes *chain_2d into a new 3D chain; create_curve 1 makes its curve.
BRENFOLD_API void ARC_SPLINE_2d_to_3d_seg_chain(const double to_absolute[16], ARC_SPLINE_seg_chain_2d_s** chain_2d,
                                                const double tols[2], int create_curve,
                                                ARC_SPLINE_seg_chain_3d_s** chain_3d);
// Status 1 a chain without a run, 2/3 an append from a/b failed. On success
// both inputs are freed.
BRENFOLD_API void ARC_SPLINE_merge_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s** a, ARC_SPLINE_seg_chain_2d_s** b, int min_slots,
                                   ARC_SPLINE_seg_chain_2d_s** merged, int* status);
BRENFOLD_API void ARC_SPLINE_join_straight_ends_of_seg_chains_2d(double max_angle, ARC_SPLINE_seg_chain_2d_s** a,
                                                    ARC_SPLINE_seg_chain_2d_s* b);
BRENFOLD_API void ARC_SPLINE_merge_array_of_seg_chains_2d(double max_angle, int n, ARC_SPLINE_seg_chain_2d_s** chains,
                                             ARC_SPLINE_seg_chain_2d_s** merged);
// Status 1 the 2D merge failed, 2 the section matrices differ (nothing
// changed).
BRENFOLD_API void ARC_SPLINE_merge_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** a, ARC_SPLINE_seg_chain_3d_s** b,
                                                int min_slots, ARC_SPLINE_seg_chain_3d_s** merged, int* status);
// Replaces slots first..last (0-based) by clones of part's segments.
BRENFOLD_API void ARC_SPLINE_replace_part_in_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const ARC_SPLINE_seg_chain_2d_s* part,
                                             int first, int last, const double* tols, int* misfit, int* status);
// Re-bases the section on a new origin in its plane; the chain stays put.
BRENFOLD_API void ARC_SPLINE_transl_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, const double origin[3]);
BRENFOLD_API tag_t ARC_SPLINE_ask_tag_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const MTX4_s* to_absolute);
BRENFOLD_API tag_t ARC_SPLINE_ask_tag_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* to_absolute);
BRENFOLD_API tag_t ARC_SPLINE_ask_tag_of_array_1_seg_2d(int n, ARC_SPLINE_1_seg_2d_s** segs,
                                                        const MTX4_s* to_absolute);

// Alternating form ----------------------------------------------------------

// Orientation of segment i when it is an arc, else of the nearest arc before
// (mode -1), after (1) or either (0, 10: ties go forward); mode 10 falls back
// to the chord (+1 when the end lies higher in y) with status 1.
BRENFOLD_API int ARC_SPLINE_ask_orientation_near_seg_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int i, int mode,
                                                        int* status);
// The same on a 3D chain's 2D chain; the chord fallback compares the
// absolute z of the chain's ends.
BRENFOLD_API int ARC_SPLINE_ask_orientation_near_seg_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int i, int mode,
                                                        int* status);
// A zero-sweep arc (curvature above 1e-10) or zero-length straight in front
// of segment i, or appended for i = -1.
BRENFOLD_API void ARC_SPLINE_insert_1_degenerate_seg_2d(double curvature, int orientation, int i,
                                                        ARC_SPLINE_seg_chain_2d_s* chain);
// The same on a 3D chain (its orientation from the 3D lookup); appending
// drops the chain's curve.
BRENFOLD_API void ARC_SPLINE_insert_1_degenerate_seg_3d(double curvature, int orientation, int i,
                                                        ARC_SPLINE_seg_chain_3d_s* chain);
// Replaces the chain by straight, arc, ..., arc, straight with degenerate
// segments added; a failure raises and leaves the caller's chain as it was.
BRENFOLD_API void ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(double radius, int min_count, const double* unused,
                                                                   ARC_SPLINE_seg_chain_2d_s** chain);
// The same for a 3D chain: a new chain without a curve replaces it.
BRENFOLD_API void ARC_SPLINE_make_segs_alternating(double radius, int min_count, const double* unused,
                                                   ARC_SPLINE_seg_chain_3d_s** chain);

// Evaluation ----------------------------------------------------------------

// Status 0, 1 i < 1, 2 i above, 3 empty, zero radius or no apex, 5 type.
BRENFOLD_API void ARC_SPLINE_ask_ith_seg_2d_data(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int want_apex, int* type,
                                    int* orientation, double angles[2], double* length, double* curvature,
                                    double centre[2], double start[2], double start_tangent[2], double end[2],
                                    double end_tangent[2], double apex[2], int* status);
// Status 1 i <= 0, 2 i above, 3 empty, 4 zero radius, 5 no apex, 6 type. want 1
// also hands out the segment's B-curve (ev0952), made from the arc in pieces
// of at most 90 degrees, so an arc without apex (status 5) still gets it.
BRENFOLD_API void ARC_SPLINE_ask_ith_seg_3d_data(int i, const ARC_SPLINE_seg_chain_3d_s* chain, int want,
                                                 int* type, int* orientation, double angles[2], double* length,
                                                 double* curvature, double centre[3], double start[3],
                                                 double start_tangent[3], double end[3], double end_tangent[3],
                                                 double apex[3], BCURVE_DATA** bcurve, int* status);
BRENFOLD_API void ARC_SPLINE_ask_ith_stop_pt_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, double* length, double end[2],
                                   int* status);
BRENFOLD_API void ARC_SPLINE_ask_ith_stop_pt_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, double* length,
                                                double end[3], int* status);
// Status 1 null chain, 2 zero radius, 3 type, 4 nothing selectable, 5 segment
// data, 6 arc evaluation.
BRENFOLD_API void ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(const ARC_SPLINE_seg_chain_2d_s* chain, double s, int* seg_index,
                                              int* type, int* orientation, double* angle, double* curvature,
                                              double centre[2], double point[2], double tangent[2], int* status);
BRENFOLD_API void ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(const ARC_SPLINE_seg_chain_3d_s* chain, double s, int* seg_index,
                                              int* type, int* orientation, double* angle, double* curvature,
                                              double centre[3], double point[3], double tangent[3], int* status);
BRENFOLD_API void ARC_SPLINE_ask_end_pts_of_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, double start[2],
                                            double start_tangent[2], double end[2], double end_tangent[2],
                                            int* last_seg, double* length);
BRENFOLD_API void ARC_SPLINE_ask_end_pts_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, double start[3],
                                                         double start_tangent[3], double end[3],
                                                         double end_tangent[3], int* last_seg, double* length);
BRENFOLD_API double ARC_SPLINE_ask_arcl_of_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain);
BRENFOLD_API double ARC_SPLINE_ask_arcl_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain);
BRENFOLD_API double ARC_SPLINE_ask_arcl_of_first_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int k);
// Status 1 null chain, 2 no segment (1e19), 3 a segment distance failed, 4
// global parameter, 5 arc-length conversion.
BRENFOLD_API double ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, const double point[2],
                                              const double* tols, double foot[2], int* seg_index,
                                              double* global_parm, double* local_parm, int* where, int* status);
BRENFOLD_API double ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain,
                                                           const double point[3], const double* tols,
                                                           double foot[3], int* seg_index, double* global_parm,
                                                           double* local_parm, int* where, int* status);
BRENFOLD_API double ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, const double* points,
                                                   int from, int to, const double* to_section, const double* tols,
                                                   int* status);

// Conversion to curves ------------------------------------------------------

BRENFOLD_API void OPTCRV_cre_bcurve_of_strt_seg(Vorn::Math::Point3 start, Vorn::Math::Point3 end, double tol,
                                                BCURVE_DATA** bcurve);
BRENFOLD_API void ARC_SPLINE_cre_bcurve_of_arc_seg_3d(const double start[3], const double apex[3],
                                                      const double end[3], double central_angle, int reverse,
                                                      double tol, BCURVE_DATA** bcurve);
BRENFOLD_API void ARC_SPLINE_convert_arc_spline_to_arc_data(const MTX4_s* to_absolute,
                                                            const ARC_SPLINE_1_seg_2d_s* seg, EVC_arc_data_s* arc);
BRENFOLD_API void ARC_SPLINE_cre_strt_seg_from_line_data(EVC_line_data_s* line, int keep_origin, double origin[3],
                                            double y_direction[3], const double normal[3], int nearer_end_first,
                                            MTX4_s* to_absolute, ARC_SPLINE_1_seg_2d_s** seg);
BRENFOLD_API void ARC_SPLINE_cre_arc_seg_from_arc_data(const EVC_arc_data_s* arc, int keep_origin, double origin[3],
                                          double y_direction[3], double normal[3], int reorient, MTX4_s* to_absolute,
                                          ARC_SPLINE_1_seg_2d_s** seg);
BRENFOLD_API void ARC_SPLINE_cre_bcurve_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, const double tols[2],
                                           BCURVE_DATA** bcurve);
BRENFOLD_API void ARC_SPLINE_cre_tag_under_seg_chain_3d(double tol, ARC_SPLINE_seg_chain_3d_s* chain);
// Mode 1 the chain's own curve, else a copy for the caller.
BRENFOLD_API tag_t ARC_SPLINE_ask_tag_of_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, int mode);

}  // extern "C"
