#pragma once
// The sheet deformation library: trivariate deformation of sheets so that
// source points reach targets, its local frames, transition regions and
// point services; curves related to the normal planes of a spine.
// Tolerance arrays: [0] distance, [1] angle in degrees. Lengths in part
// units; boxes xmin, ymin, zmin, xmax, ymax, zmax; MTX4_s row-vector
// matrices (rows 0-2 the local axes in world, row 3 the origin). Failures
// raise 670156 with a text naming the failed step; arrays returned are the
// caller's (SM_free).

#include <vector>

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "foundry/memory.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "reckon/curve.h"
#include "reckon/ffd_volume.h"
#include "reckon/scalar_spline.h"

namespace Vorn::Asc {
using Values = std::vector<double, Memory::SMAlloc<double>>;
using Indices = std::vector<int, Memory::SMAlloc<int>>;
}  // namespace Vorn::Asc

extern "C" {

// Maps the curve onto the spine: it is cut by the normal planes at the
// spine's sample points (sampled here when sample is null), the ends pinned
// by the placement of the curve's end points. ranges receive {first curve
// parameter, last curve parameter, first spine parameter, last spine
// parameter}; unless ranges_only, *law receives the cubic-spline law of the
// curve parameter by the spine parameter (the caller's). make_flow first
// reverses the spine record in place when it runs against the curve (the
// given sample is then not used). Returns 0, or 1 for too few
// cuts, a failed interpolation or a reported failure.
BRENFOLD_API int ASC_map_curve_to_spine(const double* tolerances, int make_flow, OZ_CURVE_struct_s* curve,
                                        OZ_CURVE_struct_s* spine, curvsamp_s* sample, int ranges_only,
                                        double ranges[4], EVM_scalar_cubic_spline_s** law);

// Places the point among the curve's normal planes at its sample's points:
// *segment -1 before the first plane, k between the planes of slots k and
// k + 1, n beyond the last (n the sample's last slot), with the signed
// distances to the planes that bound it, the foot plane, the foot and its
// parameter; *status 0 once placed. Returns 0, or 1 after a reported failure.
BRENFOLD_API int ASC_place_xyz_pt_wrt_planes_normal_to_curve(const double* tolerances, tag_t curve_tag,
                                                             OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                             const double point[3], int* segment, double* first,
                                                             double* second, PLN3_s* plane, double foot[3],
                                                             double* parameter, int* status);

// 12 when the point lies within tolerance of both ends of the curve (the
// record, else the entity's), 2 the end only, 1 the start only, 0 neither;
// limits, start and end receive the curve's limits and end points (each may
// be null). Raises 670156 without a record or an entity.
BRENFOLD_API int ASC_is_pt_at_end_of_curve(OZ_CURVE_struct_s* curve, tag_t curve_tag, const double point[3],
                                           double tolerance, double limits[2], double start[3], double end[3]);

// Reverses the curve when it runs against the reference: three of five
// points at equal parameter steps (the start, middle and end of an open
// curve; a quarter, half and three quarters of a closed one) are placed on
// the reference, given as an entity (preferred) or a record. The curve is
// the entity (reversed keeping its tag; its record is loaded when not given)
// or, without a tag, the record itself (reversed in place). Returns 0, or 1
// after a reported failure (nothing reversed).
BRENFOLD_API int ASC_make_curve_flow_as_other(const double* tolerances, OZ_CURVE_struct_s* reference_record,
                                              OZ_CURVE_struct_s* curve_record, tag_t reference, tag_t curve);

// The first value and each value farther than tolerance + 1e-10 from the
// last kept one, with their indices. Returns 0.
BRENFOLD_API int ASC_sift_array_of_values(double tolerance, const Vorn::Asc::Values& values,
                                          const Vorn::Asc::Indices& indices, Vorn::Asc::Values* kept_values,
                                          Vorn::Asc::Indices* kept_indices);

// Trivariate deformation ------------------------------------------------------

// Deforms the sheet so that the sources move onto the targets (see the
// parameters in order): volume controls, the deviation index pair (the check
// runs when both are >= 0), outlier exclusion, the sheet, a symmetry plane
// (null for none), tolerances, direction, mode ('s' keeps the sign of
// target - source), scale, relaxation, the pairs (rewritten into local
// coordinates on success only), the transition parameter, curves and offset.
// *body is a new sheet in world coordinates. Returns 0; 1 for a sheet of 0;
// else the failed step's code (2 to 9) after a reported failure.
BRENFOLD_API int ASC_deform_sheet_by_trivariate_volume(
    int control_1, int* index_pair, bool exclude_outliers, int sheet, PLN3_s* plane, int control_2, int control_3,
    double* tolerances, Vorn::Math::Vector3* direction, char mode, double scale, double relaxation, int n,
    Vorn::Math::Point3* sources, Vorn::Math::Point3* targets, int unused, double transition_parameter,
    tag_t inner_curve, tag_t outer_curve, double transition_offset, int* body, double* max_deviation,
    int* max_index);

// The local frame of a deformation: z the direction (or the sheet's largest
// view), origin the minimum corner of the region box (sheet, curves, 0.5 mm
// margin; symmetric about the plane when one is given). Local copies of the
// sheet and curves, both matrices, the centre and direction in local
// coordinates and the local region box (from the origin). Returns 0, or 1
// for a sheet of 0; raises on a failed copy or view.
BRENFOLD_API int ASC_ask_local_csys_of_sheet_deformation(
    const double* tolerances, int sheet, const PLN3_s* plane, const Vorn::Math::Vector3* direction,
    const Vorn::Math::Vector3* hint, double offset, tag_t inner_curve, tag_t outer_curve, tag_t* local_inner,
    tag_t* local_outer, int* local_sheet, MTX4_s* local_to_world, MTX4_s* world_to_local,
    Vorn::Math::Point3* centre, Vorn::Math::Vector3* local_direction, double box[6]);

// Transition regions ------------------------------------------------------------

// Whether a closed curve reduces to a box in its own frame (tolerances:
// distance, angle, largest deviation from the box, corner angle). Returns 0,
// or 1 after a reported failure.
BRENFOLD_API int ASC_ask_is_transition_region_curve_reducible_to_box(
    const double* tolerances, const Vorn::Math::Vector3* direction, tag_t curve, bool* is_box, double box[6],
    double centre[3], Vorn::Math::Vector3 axes[3], double half_extents[3], double extras[3], int* kind,
    double* max_deviation, bool* has_corners);
// Admissibility of a pair of transition curves: *status 1, 0 admissible;
// -1 to -4 not (see the docs). Returns 0, or 1 for no curves; raises.
BRENFOLD_API int ASC_ask_are_transition_region_curves_reducible_to_boxes(
    const double* tolerances, const Vorn::Math::Vector3* direction, tag_t inner_curve, tag_t outer_curve,
    double offset, bool* inner_is_box, bool* outer_is_box, double inner_box[6], double outer_box[6],
    double centre[3], Vorn::Math::Vector3 axes[3], int* status);
// Prisms along the local z through the region of the two boxes' x and y
// half extents about the centre (mapped by the matrix when given).
BRENFOLD_API void ASC_ask_transition_region_boxes_from_non_aligned(const double centre[3], const double inner_box[6],
                                                                  const double outer_box[6],
                                                                  const MTX4_s* world_to_local,
                                                                  const double region_box[6],
                                                                  double local_inner[6], double local_outer[6]);

// The planar boundary curves of a region in the plane normal to the
// direction (the missing one the other offset), lifted to the body's middle
// by *matrix, and the admissibility analysis (tolerances of four entries).
// Returns 0; 1 for no curves; the error's code after a reported failure.
BRENFOLD_API int ASC_cre_offset_boundary_of_transition_region(
    const double* tolerances, int body, const Vorn::Math::Vector3* direction, tag_t inner_curve, tag_t outer_curve,
    double offset, tag_t* planar_inner, tag_t* planar_outer, bool* inner_is_box, bool* outer_is_box,
    double inner_box[6], double outer_box[6], double centre[3], Vorn::Math::Vector3 axes[3], MTX4_s* matrix,
    int* status);

// Point services -------------------------------------------------------------------

// Facets the body at the resolution (1 to 5). Returns 0, or 1 (body 0).
BRENFOLD_API int ASC_ask_faceted_body(int resolution, int body, int* faceted);
// Distance and closest point of a point to a faceted body. Returns 0 or 1.
BRENFOLD_API int ASC_ask_dist_of_pt_from_faceted_body(int faceted, const Vorn::Math::Point3* point,
                                                      double* distance, Vorn::Math::Point3* closest,
                                                      double* accuracy);
// Closest points on the body (or else the faceted body) and point - closest
// vectors. Returns 0; 1 no points, 2 no body; 1 after a reported failure.
BRENFOLD_API int ASC_ask_displacement_vecs(const double* tolerances, const Vorn::Math::Vector3* direction, int body,
                                           int faceted, int n, const Vorn::Math::Point3* points,
                                           Vorn::Math::Point3** closest, Vorn::Math::Vector3** vectors,
                                           double* max_distance);
// New points point - vector. Returns 0, or 1 (null) for bad input.
BRENFOLD_API int ASC_ask_discrete_compensated_body(const double* tolerances, int count, int n,
                                                   const Vorn::Math::Point3* points,
                                                   const Vorn::Math::Vector3* vectors, Vorn::Math::Point3** out);
// Fills the morphing data: box kind when both curves are 0, else curve kind
// (the missing curve the other offset in the local xy plane). Returns 0, or
// 1 after a reported failure (data released).
BRENFOLD_API int ASC_prepare_trivariate_local_morphing_data(const double* tolerances, int kind, double parameter,
                                                            const double inner_box[6], const double outer_box[6],
                                                            tag_t inner_curve, tag_t outer_curve, double offset,
                                                            EVM_trivariate_local_morphing_data_s* data);
// Damps the vectors of points in the band between the boxes by the
// transition function. Returns 0; 1 inner not inside outer; 2 not
// concentric; 1 after a reported failure.
BRENFOLD_API int ASC_extrapolate_displacement_vecs_with_boxes(const double* tolerances, const double inner_box[6],
                                                              const double outer_box[6], int kind, double parameter,
                                                              int n, const Vorn::Math::Point3* points,
                                                              Vorn::Math::Vector3* vectors);
// Four fixed test pairs (new arrays).
BRENFOLD_API void ASC_fill_in_small_num_of_sprung_pts(int* n, Vorn::Math::Point3** first,
                                                      Vorn::Math::Point3** second);
// Drops pairs whose vector length lies beyond factor deviations of the mean
// (and, with the direction test, vectors too far off the direction),
// compacting the three arrays (targets may be null). Returns 0, or 1.
BRENFOLD_API int ASC_exclude_outliers_displacement_vecs(const double* tolerances, double factor, bool use_direction,
                                                        const Vorn::Math::Vector3* direction, double angle, int* n,
                                                        Vorn::Math::Point3* points, Vorn::Math::Vector3* vectors,
                                                        Vorn::Math::Point3* targets, double* mean, double* deviation,
                                                        double* minimum, double* maximum);
// The pairs followed by fixed pairs sampled along invariant curves (source
// and target alike); first_indices[i] the position of curve i's first
// point. Returns 0; 1 nothing given, 2 sources without targets, 3 a curve of
// 0; 4 after a reported failure.
BRENFOLD_API int ASC_sample_invariant_curves_of_tvd(const double* tolerances, int n, const Vorn::Math::Point3* sources,
                                                    const Vorn::Math::Point3* targets, int n_curves,
                                                    const tag_t* curves, int* count, Vorn::Math::Point3** out_sources,
                                                    Vorn::Math::Point3** out_targets, int* first_indices);

// Curves on sheets ----------------------------------------------------------------

// False for a curve of 0, else whether its record is closed.
BRENFOLD_API bool ASC_curve_is_closed(tag_t curve, const double* tolerances, int mode);
// Whether min(n, 30) points at equal steps lie within tolerance of the sheet
// (points without a range found do not count). Returns 0, or 1.
BRENFOLD_API int ASC_ask_is_curve_on_sheet(double tolerance, int n, tag_t curve, int sheet, bool* on_sheet);
// The curve imprinted on the sheet (or a copy) along the direction (null:
// the normals), as curve entities, joined by the join mode. Returns 0; 1
// for a sheet or curve of 0; 2 after a reported failure.
BRENFOLD_API int ASC_project_curve_on_sheet(const double* tolerances, const Vorn::Math::Vector3* direction,
                                            tag_t curve, int sheet, bool on_copy, int join_mode, int* count,
                                            tag_t** curves);
// The single projected curve and its sample (both the caller's). Returns 0,
// or 1 after a reported failure.
BRENFOLD_API int ASC_ask_discrete_project_curve_on_sheet(const double* tolerances,
                                                         const Vorn::Math::Vector3* direction, tag_t curve,
                                                         int sheet, tag_t* projected, curvsamp_s** sample);
// Appends the added points (consumed, nulled; count zeroed) to the array.
BRENFOLD_API void ASC_combine_arrays_of_pts(int* count, Vorn::Math::Point3** array, int* added_count,
                                            Vorn::Math::Point3** added);
// Damps the vectors by the transition region between two closed curves of
// the local xy plane. Returns 0; 1 for a curve of 0 or a reported failure.
BRENFOLD_API int ASC_extrapolate_displacement_vecs(const double* tolerances, int kind, double parameter,
                                                   tag_t inner_curve, tag_t outer_curve, int n,
                                                   const Vorn::Math::Point3* points, Vorn::Math::Vector3* vectors);

// Deformation through points and curves ------------------------------------------------

// Deforms the sheet through points (with offsets), along invariant and
// offset curves and from curves on the sheet onto their partners (see the
// docs for the parameters in order). *targets receives the target array of
// the through points (the caller's). Returns 0; 1 for a sheet of 0; 3 after
// a reported failure.
BRENFOLD_API int ASC_through_pts_and_curves_with_tvd(
    double* tolerances, int control_1, int control_2, int control_3, double relaxation, int sheet, PLN3_s* plane,
    Vorn::Math::Vector3* direction, int no_direction, int n_points, double* offsets, Vorn::Math::Point3* points,
    bool on_sheet, Vorn::Math::Point3** targets, int n_invariant, tag_t* invariant, int n_offset, tag_t* offset_curves,
    double* offset_values, int* laws, int n_pairs, tag_t* pairs, int* body);
// Through points moved onto the sheet and their targets. Returns 0, or 1.
BRENFOLD_API int ASC_ask_source_and_target_discrete_pts(const double* tolerances, int sheet, bool on_sheet, int n,
                                                        const double* offsets, const Vorn::Math::Vector3* direction,
                                                        Vorn::Math::Point3* points, Vorn::Math::Point3** targets);
// Fixed pairs along the curves (projected along the normals when off the
// sheet). Returns 0, or 1.
BRENFOLD_API int ASC_ask_source_target_pts_from_invariant_curves(const double* tolerances, int sheet,
                                                                 const Vorn::Math::Vector3* direction, int n,
                                                                 const tag_t* curves, const int* reserved,
                                                                 int* count, Vorn::Math::Point3** sources,
                                                                 Vorn::Math::Point3** targets);
// Pairs moved by each curve's offset (or law) along the direction or the
// normals. Returns 0, or 1.
BRENFOLD_API int ASC_ask_source_target_pts_from_offset_curves(const double* tolerances, int sheet,
                                                              const Vorn::Math::Vector3* direction, int n,
                                                              const tag_t* curves, const double* offsets,
                                                              const int* laws, const bool* reserved, int* count,
                                                              Vorn::Math::Point3** sources,
                                                              Vorn::Math::Point3** targets);
// Pairs from the curve of each pair that lies on the sheet onto the other.
// Returns 0, or 1.
BRENFOLD_API int ASC_ask_source_target_pts_from_pairs_of_curves(const double* tolerances, int sheet,
                                                                const Vorn::Math::Vector3* direction, int n,
                                                                const tag_t* pairs, const int* reserved, int* count,
                                                                Vorn::Math::Point3** sources,
                                                                Vorn::Math::Point3** targets);
// One offset (or invariant) curve as pairs, with tangents and normals when
// asked. Returns 0, or 1.
BRENFOLD_API int ASC_reduce_offset_curve_constraint_to_points_constraints(
    const double* tolerances, tag_t curve, int sheet, const Vorn::Math::Vector3* direction, double offset, int law,
    bool want_tangents, int* count, Vorn::Math::Point3** sources, Vorn::Math::Point3** targets,
    Vorn::Math::Vector3** tangents, Vorn::Math::Vector3** normals);
// One pair of curves as pairs matched by relative chord length. Returns 0,
// or 1.
BRENFOLD_API int ASC_reduce_curve_constraint_to_points_constraints(const double* tolerances, tag_t target_curve,
                                                                   tag_t source_curve, int* count,
                                                                   Vorn::Math::Point3** targets,
                                                                   Vorn::Math::Point3** sources);

// Tangency and boundary constraints -------------------------------------------------

// Three points of the normal section through the point (kind 'c' circle,
// 'p' parabola of size R, depth tol below the point) in the frame of the
// two directions; m odd, the point in the middle. Returns 0, or 1.
BRENFOLD_API int ASC__approx_normal_section_at_pt(char kind, double size, double depth_tol,
                                                  const Vorn::Math::Point3* point, const Vorn::Math::Vector3* first,
                                                  const Vorn::Math::Vector3* second, int m,
                                                  Vorn::Math::Point3* points, MTX4_s* first_matrix,
                                                  MTX4_s* second_matrix);
// Pairs that make the sheet tangent to planes at the points: section points
// as targets, their feet on the sheet as sources. Returns 0, or 1.
BRENFOLD_API int ASC_cre_pts_for_plane_tangency_constraints(
    const double* tolerances, char kind, double size, int sheet, const Vorn::Math::Vector3* direction, int n,
    const Vorn::Math::Point3* reserved, const Vorn::Math::Point3* points, const Vorn::Math::Vector3* first,
    const Vorn::Math::Vector3* second, Vorn::Math::Point3** first_sources, Vorn::Math::Point3** first_targets,
    Vorn::Math::Point3** second_sources, Vorn::Math::Point3** second_targets);
// Whether a closed region curve runs along a free edge of the sheet (and,
// when asked, that edge's loop as a curve). Returns 0; 1 for a curve or
// sheet of 0; 3 after a reported failure.
BRENFOLD_API int ASC_ask_if_region_boundary_coincides_with_outer_boundary(bool want_loop, tag_t region, int sheet,
                                                                          double tolerance, bool* coincides,
                                                                          tag_t* loop_curve);
// Fixed pairs along the region curve when it runs along the free boundary,
// appended to the arrays. Returns 0, or 1.
BRENFOLD_API int ASC_add_source_target_points_from_invariant_outer_boundary(const double* tolerances, int sheet,
                                                                            tag_t region, int* count,
                                                                            Vorn::Math::Point3** sources,
                                                                            Vorn::Math::Point3** targets,
                                                                            bool* coincides);

// Convexity deformation ------------------------------------------------------------------

// Removes the dents of the sheet: sections by planes normal to the section
// normal (found from the outer boundary when zero, and written back) every
// spacing, the gulf points of each moved onto the hull edges bridging them,
// the sheet deformed through them. *body 0 without pairs. Returns 0, or 1.
BRENFOLD_API int ASC_deform_sheet_body_for_convexity(double* tolerances, int control_1, int control_2, int control_3,
                                                     double blend, Vorn::Math::Vector3* direction,
                                                     Vorn::Math::Vector3* section_normal, double spacing,
                                                     double hull_tol, int selection_1, int selection_2, int sheet,
                                                     int* body, double* max_depth);
// The deepest gulf of the same sections. Returns 0, or 1.
BRENFOLD_API int ASC_ask_max_gulf_depth_from_a_family_of_pln_secs(int sheet, const Vorn::Math::Vector3* normal,
                                                                  double spacing, double hull_tol, int selection_1,
                                                                  int selection_2, const double* tolerances,
                                                                  double* depth);
// The planar piece of the outer boundary that turns most (at least 15
// degrees less the angle tolerance), its plane, turn, and the sheet's box
// exits along its normal. Returns 0, or 1.
BRENFOLD_API int ASC_ask_planar_comp_of_outer_boundary(const double* tolerances, int sheet, bool* found,
                                                       PLN3_s* plane, double* turning, double box[6],
                                                       Vorn::Math::Point3 points[2]);
// The sheet's box (part units) and where the line through its centre along
// the unit direction leaves it (-direction first). Returns 0; 1 no body or
// direction (or a reported failure); 2 not unit.
BRENFOLD_API int ASC__ask_inter_pts_of_box_with_dir(int body, const Vorn::Math::Vector3* direction, double box[6],
                                                    Vorn::Math::Point3 points[2]);
// base + distance x direction, moved onto the box along the reference
// unless no_box. Returns 0, or 1.
BRENFOLD_API int ASC__ask_pt_on_sec_plane_and_box(bool no_box, const Vorn::Math::Point3* base,
                                                  const Vorn::Math::Vector3* direction, double distance,
                                                  const double box[6], const Vorn::Math::Vector3* reference,
                                                  Vorn::Math::Point3* point);
// The slot's point projected onto the hull edge bridging its gulf (the
// point itself on the hull or outside a gulf) and the depth; the gulf cache
// is made on first use and handed back (the caller frees both arrays).
// Returns 0; 1 no sample; 2 slot outside; 3 after a reported failure.
BRENFOLD_API int ASC__proj_pt_on_convex_hull_xy(curvsamp_s* sample, bool closed, int slot, double hull_tol,
                                                int* n_hull, int** hull, int* n_gulfs, int** gulfs,
                                                Vorn::Math::Point3* point, double* depth);
// The pairs of one section plane and its depth and turn. Returns 0, or 1.
BRENFOLD_API int ASC__ask_source_target_pts_from_single_pln_sec(int sheet, const Vorn::Math::Point3* origin,
                                                                const Vorn::Math::Vector3* normal, double hull_tol,
                                                                int selection_1, int selection_2, const double* tols,
                                                                int* count, Vorn::Math::Point3** sources,
                                                                Vorn::Math::Point3** targets, double* depth,
                                                                double* turning);
// The pairs of the whole family of sections. Returns 0, or 1.
BRENFOLD_API int ASC__ask_source_target_pts_from_a_family_of_pln_secs(
    int sheet, const Vorn::Math::Vector3* normal, double spacing, double hull_tol, int selection_1, int selection_2,
    const double* section_tols, const Vorn::Math::Vector3* reference, int* count, Vorn::Math::Point3** sources,
    Vorn::Math::Point3** targets, double* depth);

// Curve mesh -------------------------------------------------------------------------------

// A sheet through the primary and cross curves (the end conditions from
// the degenerate end curves), shown for a while first (copies moved to world
// by to_world when given; the caller's curves stay). Tolerance failures of
// the surfacer are retried twice at five times the tolerances. Returns 0;
// -1 after a retry; 1 after a reported failure (672032 intersecting
// sections, 670928 no surface).
BRENFOLD_API int ASC_interp_curve_mesh(int n_primaries, tag_t* primaries, int n_crosses, tag_t* crosses,
                                       double tolerance, const MTX4_s* to_world, const MTX4_s* back, int* body);

}  // extern "C"
