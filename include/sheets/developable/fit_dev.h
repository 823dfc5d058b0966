#pragma once
// Developable sheets: faceting and planarity of sheets, their inertia
// ellipsoid and best view, and simple developables (plane, cylinder, cone
// patches held as LSFIT_simple_developable_geom_s records).
//
// Every function clears its outputs first and answers 0 on success and 1
// after a reported failure unless it says otherwise; failures are raised
// inside with code FIT_DEV_ERR and the text of the failed step, reported and
// ended there. Lengths are in part units unless a function says kernel units.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "foundry/types.h"
#include "numerics/lsfit_developable.h"
#include "numerics/types.h"
#include "reckon/curve.h"
#include "arc_splines/arc_spline_data.h"

extern "C" {

enum { FIT_DEV_ERR = 670156 };

// Faceting resolution of a sheet: the faceting distance tolerance is half
// the diagonal of the body's box times 0.001, 0.0005, 0.00025, 0.000125 or
// 0.0000625; any other value faceting as normal.
typedef enum FIT_DEV_resolution_e {
  FIT_DEV_resolution_coarse = 1,
  FIT_DEV_resolution_normal = 2,
  FIT_DEV_resolution_fine = 3,
  FIT_DEV_resolution_finer = 4,
  FIT_DEV_resolution_finest = 5
} FIT_DEV_resolution_t;

// Simple developable geometry ------------------------------------------------

// A kernel sheet of a kernel-form record (type 2, 3 or 4). The kernel's codes
// are not examined: a failed creation leaves *sheet 0.
BRENFOLD_API int FIT_DEV_cre_sheet_from_simple_developable_geom(const LSFIT_simple_developable_geom_s* geom,
                                                                tag_t* sheet);
// To the part form ('u': part units, degrees) or the kernel form ('p').
// Raises FIT_DEV_ERR for another code or a record of another type; the
// record is then unchanged.
BRENFOLD_API void FIT_DEV_convert_units_of_simple_developable_geom(char units, LSFIT_simple_developable_geom_s* geom);
// Places the record by a rigid row-vector matrix.
BRENFOLD_API void FIT_DEV_transform_simple_developable_geom(const MTX4_s* matrix, LSFIT_simple_developable_geom_s* geom);
// A copy of geom_in expressed in its own frame, then placed at origin with
// the orientation's rows (a cylinder or cone's axis along row 0 and its
// reference direction along row 1; a plane's normal along row 2 and its
// reference direction along row 0), the handle at the origin. With
// make_sheet the copy (kernel form) is made a sheet. Answers the sheet
// creation's status, 1 when a sheet was asked for and none was made, else 0.
BRENFOLD_API int FIT_DEV_transform_simple_developable(bool make_sheet, Vorn::Math::Point3 origin,
                                                      const MTX3_s* orientation,
                                                      const LSFIT_simple_developable_geom_s* geom_in,
                                                      MTX4_s* placement, LSFIT_simple_developable_geom_s* geom_out,
                                                      tag_t* sheet);
// A new radius (at least tolerances[0]) keeping the ruling at u (the given
// one clamped into the u range, or the middle of it) in place; a plane comes
// back unchanged. Status as FIT_DEV_transform_simple_developable's.
BRENFOLD_API int FIT_DEV_edit_radius_of_simple_developable(bool make_sheet, const double* tolerances, bool use_u,
                                                           double u, double radius,
                                                           const LSFIT_simple_developable_geom_s* geom_in,
                                                           LSFIT_simple_developable_geom_s* geom_out, tag_t* sheet);
// Middle point of one boundary edge (what_bound 0 u low, 1 v low, 2 u high,
// 3 v high) and the outward derivative there. Raises FIT_DEV_ERR for another
// what_bound.
BRENFOLD_API void FIT_DEV_ask_edit_handle_of_simple_developable(int what_bound,
                                                                const LSFIT_simple_developable_geom_s* geom,
                                                                double point[3], double direction[3]);
// Bounds (u low, v low, u high, v high) of a box's corners in a plane's
// coordinates, widened on each side by margin times the extent.
BRENFOLD_API void FIT_DEV_ask_plane_bounds_from_box(const MTX4_s* world_to_plane, const double box[6], double margin,
                                                    double bounds[4]);
// A plane through point with the normal covering the box (kernel units),
// as a record and, with make_sheet, a sheet.
BRENFOLD_API int FIT_DEV_create_bounded_plane_by_box(bool make_sheet, const double point[3], const double normal[3],
                                                     const double box[6], double margin, tag_t* sheet,
                                                     LSFIT_simple_developable_geom_s* geom);

// Sheet faceting and planarity -------------------------------------------------

// Weights of the first n facets of a facet body (kernel units): the
// Shepard weights of the inverse areas of the facets larger than
// 0.5 size_tol^2, in a new array of n entries the caller frees with SM_free.
// point and vector must be given (they are not read otherwise).
BRENFOLD_API double* FIT_DEV_ask_weights_of_facets(const double* size_tol, tag_t facet_body, int n,
                                                   const double point[3], const double vector[3]);
// Plane of a sheet from its facet normals: tolerances {minimum facet size,
// angle (degrees), distance}; deviations {largest, mean} angle in degrees;
// planar when the largest is below the angle tolerance.
BRENFOLD_API int FIT_DEV_plane_to_sheet_based_on_normals(tag_t sheet, const double tolerances[3], bool weighted,
                                                         double point[3], double normal[3], double deviations[2],
                                                         int* is_planar);
// Plane of a sheet from its facet centroids: deviations {largest, mean}
// distance; planar when the largest is below tolerances[2].
BRENFOLD_API int FIT_DEV_plane_to_sheet_based_on_points(tag_t sheet, const double tolerances[3], double point[3],
                                                        double normal[3], double deviations[2], int* is_planar);
// Planarity by points (largest distance below distance) or by normals
// (largest angle below angle degrees): 1 planar, 0 not or failed (*failed 1).
BRENFOLD_API int FIT_DEV_ask_is_sheet_planar_on_points(tag_t sheet, double distance, double point[3],
                                                       double normal[3], int* failed);
BRENFOLD_API int FIT_DEV_ask_is_sheet_planar_on_normals(tag_t sheet, double angle, double point[3], double normal[3],
                                                        int* failed);
// method 0 points (tolerances[0]), 1 normals (tolerances[1]).
BRENFOLD_API int FIT_DEV_ask_is_sheet_planar(int method, tag_t sheet, const double tolerances[2], double point[3],
                                             double normal[3], int* failed);
// Facet centroids, unit normals and (weighted) weights of a body faceted at
// the normal resolution, kernel units; the caller frees the arrays with
// SM_free.
BRENFOLD_API int FIT_DEV_triangulate_kernvex_3d_body(tag_t body, bool weighted, const double* size_tol, int* n,
                                                     Vorn::Math::Point3** centroids, Vorn::Math::Vector3** normals,
                                                     double** weights);

// Inertia ellipsoid, projection and view (kernel units) ----------------------

// Centre of gravity, principal moments and unit axes of the first body
// evaluated to the accuracy. A count below 1 or no bodies answer 1 without
// a kernel call.
BRENFOLD_API int FIT_DEV_ask_inertia_ellipsoid(int bodyCount, int* bodies, double accuracy, double centroid[3],
                                               double moments[3], Vorn::Math::Vector3 axes[3]);
// The point's closest point on a sheet: its face and that face's surface,
// the surface evaluated there (second order, the surface's own unit normal
// in eval->rest), the signed distance along that normal, whether the offset
// runs along the normal within angle_tol degrees (or is none), and whether
// the face agrees with its surface.
BRENFOLD_API int FIT_DEV_proj_pt_on_kv_sheet(const double point[3], tag_t sheet, double angle_tol, evalsurf_s* eval,
                                             tag_t* face, tag_t* surface, double* distance,
                                             logical* normal_projection, logical* reserved, logical* orientation);
// The view in which the sheet shows its largest area: view_tol {minimum
// facet size, angle (degrees)}. A zero view is fitted (the plane of the facet
// centroids, with its point), zero axes are the principal axes (with the
// centre of gravity as the point); the view is turned to the face normal at
// the point's projection. With reorder the axes become the closest to the
// view, their cross product, the farthest, and the view itself leads when
// no axis lies within 10 degrees of it. Answers 0, 1 or the status of the
// fit, the inertia or the projection.
BRENFOLD_API int FIT_DEV_ask_max_area_view_of_sheet_body(bool reorder, const double* view_tol, tag_t sheet,
                                                         double point[3], double view[3], Vorn::Math::Vector3 axes[3],
                                                         double chosen[3]);
// The same from nothing given, reordered: the point and the chosen direction.
BRENFOLD_API int FIT_DEV_ask_max_area_view_of_sheet_body_2(const double* view_tol, tag_t sheet, double point[3],
                                                           double chosen[3]);

// Rulings and discrete striction ----------------------------------------------

// Striction of the middle of three rulings (P, D): back_forth_flag 1 the
// previous against the current, 2 the current against the next, 12 both
// combined. tol: {distance, angle (degrees), slack m}. A length below 1e-10
// unitises the vectors and takes the current vector's length. Outputs: the
// rulings are parallel; the striction point (the foot of the common
// perpendicular on the current ruling) and its parameter t along it; the
// angle of the rulings (degrees; the backward one signed); the length of the
// perpendicular; distance / angle; whether -m <= t <= length + m. 1e19
// stands for infinity.
BRENFOLD_API int FIT_DEV_ask_discrete_striction_1(int back_forth_flag, const double* tol, const double p0[3],
                                                  const double d0[3], const double p1[3], const double d1[3],
                                                  double length, const double p2[3], const double d2[3],
                                                  bool* parallel, Vorn::Math::Point3* point, double* t,
                                                  double* angle, double* distance, double* ratio, bool* inside);
// Striction of two rulings seen from both: feet and parameters on each,
// status per ruling (1 inside, -1 beyond the far end, -2 before the start,
// -3 parallel, -4 parallel and coincident, -5 not computed).
BRENFOLD_API int FIT_DEV_ask_discrete_striction_1_symmetric(const double* tol, const double p1[3], const double d1[3],
                                                            double* l1, const double p2[3], const double d2[3],
                                                            double* l2, bool* parallel, bool* coincident,
                                                            Vorn::Math::Point3* foot1, double* t1,
                                                            Vorn::Math::Point3* foot2, double* t2, double* angle,
                                                            double* distance, double* ratio, bool* both_inside,
                                                            int status[2]);
// Slots of a sample of n slots; a closed one repeats slot 0 in slot n - 1.
BRENFOLD_API int FIT_DEV_ask_next_slot(int n, bool closed, int slot);
BRENFOLD_API int FIT_DEV_ask_previous_slot(int n, bool closed, int slot);
// The nearest slot from slot ('b' backward, else forward) whose flag is the
// wanted value; *found false (and 0 backward, n - 1 forward) when none.
BRENFOLD_API int FIT_DEV_ask_adjacent_wanted_value(int n, const bool* flags, bool closed, int slot, char direction,
                                                   bool wanted, bool* found);
// Marks (flags, one per slot of range; made when *flags is null, the caller
// frees it with SM_free) the rulings whose forward striction point against
// the next unmarked ruling falls inside, and answers how many were marked.
// A failure goes on to the caller with *failed 1.
BRENFOLD_API int FIT_DEV_ask_num_of_striction_pts_falling_inside(const double* tol, const curvsamp_s* directrix,
                                                                 const Vorn::Math::Vector3* rulings,
                                                                 const int range[2], bool** flags, int* all_parallel,
                                                                 int* failed);
// The same for sifting method 0 (the only one).
BRENFOLD_API int FIT_DEV_ask_num_of_sifted_rulings(int sifting_method, const double* tol, const curvsamp_s* directrix,
                                                   const Vorn::Math::Vector3* rulings, const int range[2],
                                                   bool** flags, int* all_parallel, int* failed);

// Development of generalized cylinders ----------------------------------------
// Rulings along z, the directrix in z = 0, part units. exact: u is the arc
// length of the directrix curve; otherwise the chord length of its sample.
// M and M^-1 are the frame at a point (x the horizontal directrix tangent, y
// the ruling, z = x cross y), identity when no tangent is given (unless the
// evaluator's hidden switch 1 is on).

// The development plane at the start of the directrix (a sample is made and
// handed back when *sample is null) and the directrix's total length.
BRENFOLD_API int FIT_DEV_ask_dev_plane_of_gen_cyl(bool exact, const double tolerances[2], tag_t directrix,
                                                  curvsamp_s** sample, MTX4_s* m, MTX4_s* inverse, double* total);
// A point of the cylinder (with a tangent, or a zero one) to (u, v) and a
// development tangent, and back.
BRENFOLD_API int FIT_DEV_map_pt_tan_from_gen_cyl_to_dev(bool exact, const double point[3], const double tangent[3],
                                                        bool closed, tag_t directrix, curvsamp_s* sample,
                                                        double dev[2], double dev_tangent[2], MTX4_s* m,
                                                        MTX4_s* inverse);
BRENFOLD_API int FIT_DEV_map_pt_tan_from_dev_to_gen_cyl(bool exact, const double dev[2], const double dev_tangent[2],
                                                        bool closed, tag_t directrix, curvsamp_s* sample,
                                                        double point[3], double tangent[3], MTX4_s* m,
                                                        MTX4_s* inverse);
// A curve of the development through the developed points (the first at
// u = 0, the last at the total length), with its record and sample; the
// curve is a condemned (temporary) entity of the part.
BRENFOLD_API int FIT_DEV_cre_curve_in_development(bool exact, bool closed, const double* tolerances, int n,
                                                  const Vorn::Math::Point3* points, const double* start_tangent,
                                                  const double* end_tangent, tag_t directrix, curvsamp_s* sample,
                                                  tag_t* curve, OZ_CURVE_struct_s** record,
                                                  curvsamp_s** dev_sample);
// A curve on the cylinder through the images of a development curve's
// sample points (closed with the directrix).
BRENFOLD_API int FIT_DEV_cre_curve_from_development(bool exact, const double* tolerances, tag_t directrix,
                                                    curvsamp_s* sample, tag_t dev_curve, curvsamp_s* dev_sample,
                                                    tag_t* curve);
// A plan-view point (x, y) to the directrix: a corner slot within the
// distance tolerance snaps with its left ('l') or right tangent, otherwise
// the closest point of the curve and its tangent. Sampled mode only.
BRENFOLD_API int FIT_DEV_map_pt_tan_from_xy_to_gen_cyl(double distance_tol, bool sampled, char side, tag_t directrix,
                                                       OZ_CURVE_struct_s* record, curvsamp_s* sample,
                                                       bool check_everywhere, const double plan_point[3],
                                                       double point[3], double tangent[3]);

// Vertex samples and distances of sheets ---------------------------------------

// The vertices of a facet model (a facet body of this library, or a plain
// facet topology), in part units for units 'u', else kernel units; a new
// array the caller frees with SM_free.
BRENFOLD_API int FIT_DEV_ask_vertices_of_facet_model(char units, tag_t model, bool* product_body, int* n,
                                                     Vorn::Math::Point3** vertices);
// The vertices of the sheet faceted at a resolution level.
BRENFOLD_API int FIT_DEV_ask_optimal_point_sample_of_sheet(char units, int resolution, tag_t sheet,
                                                           bool* product_body, int* n, Vorn::Math::Point3** points);
// The largest distance (part units) of sheet A's vertex sample from sheet
// B and the sample point where it occurs: method 1 point by point through
// the evaluator, any other in one kernel range query.
BRENFOLD_API int FIT_DEV_ask_approx_max_dist_of_two_sheets(int resolution, int method, double distance_tol,
                                                           tag_t sheet_a, tag_t sheet_b, double* distance,
                                                           double point[3]);

// Segments ---------------------------------------------------------------------

// Whether a's first end lies within the tolerance of an end of b; b is
// turned (reversed true) so that its nearer end comes first.
BRENFOLD_API bool FIT_DEV_orient_segment_to_point(double tolerance, const Vorn::Math::Point3 a[2],
                                                  Vorn::Math::Point3 b[2], bool* reversed);

// Editing simple developables (kernel form; tolerances {distance, angle in
// radians} used as given) -------------------------------------------------------

// The plane normal to the axis of a cylinder or cone at the point of the
// domain at fractions (uf, vf): the parameters, the distance to the axis and
// its foot, the plane and the frame at the point (y away from the axis, z the
// axis) with its inverse. 0; 1 null geometry; 2 not a cylinder or cone; 3 the
// point lies on the axis. Units 'u': a part-form geometry, results in part
// units and degrees.
BRENFOLD_API int FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone(char units, double tolerance,
                                                                 const LSFIT_simple_developable_geom_s* geom,
                                                                 double uf, double vf, double uv[2], double* radius,
                                                                 double foot[3], PLN3_s* plane, MTX4_s* frame,
                                                                 MTX4_s* inverse);
// New radii r1, r2 at the ends of the ruling at u fraction s, which keeps its
// place: a cone, or a cylinder for equal radii. 0 (a plane is left alone);
// 1 null geometry; 2 after a reported failure (a radius difference not below
// the ruling's length among them).
BRENFOLD_API int FIT_DEV_edit_radii_of_cone_keep_ruling(const double* tolerances, double s, double r1, double r2,
                                                        const LSFIT_simple_developable_geom_s* in,
                                                        LSFIT_simple_developable_geom_s* out);
// The same radius and semi-angle bent to the other side of the tangent plane
// along the middle ruling. 0 (a plane is copied); 1 null; 4 after a failure.
BRENFOLD_API int FIT_DEV_reverse_convexity_of_simple_developable_geom(bool make_sheet,
                                                                      const LSFIT_simple_developable_geom_s* in,
                                                                      LSFIT_simple_developable_geom_s* out,
                                                                      tag_t* sheet);
// One bound (what_bound 0 to 3) moved outwards by delta (an arc length on a
// cylinder or cone's u bounds, along the rulings on a cone's v bounds, which
// stop at the apex), with the moved bound's edit handle. 0, the sheet
// creation's status, or 1 when it made none. Raises for another what_bound.
BRENFOLD_API int FIT_DEV_edit_domain_of_simple_developable(bool make_sheet, const double* tolerances, int what_bound,
                                                           double delta, const LSFIT_simple_developable_geom_s* in,
                                                           LSFIT_simple_developable_geom_s* out, double handle[3],
                                                           double direction[3], tag_t* sheet);
// The body moved by the coordinate system (part units) and then the matrix.
BRENFOLD_API int FIT_DEV_transform_cd_body_with_csys(const CSYS_s* csys, const MTX4_s* matrix, tag_t body);

// Fitting ----------------------------------------------------------------------

// A plane (2), cylinder (3) or cone (4) as asked, fitted to the sheet's
// facets and bounded to cover it; a flat sheet, or a curved fit that fails
// or is nearly flat, gives a plane (a failed cone tries a cylinder first).
// tolerances {distance (part units), angle (degrees), second distance,
// margin}. *type and the kernel-form geometry; with make_sheet a new sheet.
BRENFOLD_API int FIT_DEV_simple_developable_to_lines(bool make_sheet, int requested_type, const double tolerances[4],
                                                     tag_t sheet, int* type, tag_t* new_sheet,
                                                     LSFIT_simple_developable_geom_s* geom);

// Planar sections and mono-arcs ------------------------------------------------

// The sheet cut by the plane normal to a (part-form) cylinder or cone's axis
// at the fractions (uf, vf) of its domain, the section in that plane's frame
// (frame and inverse returned) with its sample and record, a parabola
// y = a x^2 + c fitted to the samples and, when |0.25 / a| is below
// tolerances[2] (or a is 0), the convex mono-arc between the parabola's ends
// (3D chain in the frame's xy plane). tolerances {distance, angle, focal
// limit}. The caller frees what comes back.
BRENFOLD_API int FIT_DEV_fit_mono_arc_to_planar_section_in_sheet(const double tolerances[3], tag_t sheet,
                                                                 const LSFIT_simple_developable_geom_s* geom,
                                                                 double uf, double vf, double uv[2], double* radius,
                                                                 double foot[3], tag_t* curve, curvsamp_s** sample,
                                                                 OZ_CURVE_struct_s** record,
                                                                 ARC_SPLINE_seg_chain_3d_s** chain, MTX4_s* frame,
                                                                 MTX4_s* inverse);
// The convex mono-arc between two points of the xy plane with their unit
// tangents, as a 3D chain with its curve. 0, or 1 when none results; raises
// when the arc routine fails.
BRENFOLD_API int FIT_DEV_cre_mono_arc_xy(const double p0[2], const double t0[2], const double p1[2],
                                         const double t1[2], double arc_option, const double pair[2],
                                         double chain_tol, char* code, double* radius, int* status, int* flag,
                                         ARC_SPLINE_seg_chain_3d_s** chain);

}  // extern "C"
