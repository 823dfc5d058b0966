#pragma once
// Kernel function interface. Every function returns 0 or a kernel error number;
// on an error the outputs are left at their empty state (0, null, zero count) and
// nothing the kernel holds has changed. Every function may also return
// VX_ERROR_not_an_entity for a dead or null tag, VX_ERROR_wrong_class for a tag of
// another class and VX_ERROR_bad_value for a null output or a negative count.

#include "vxengine/vx_types.h"

extern "C" {

// --- memory, session, errors ------------------------------------------------
void VX_MEMORY_free(void* memory);
int VX_SESSION_ask_precision(double* precision);  // linear precision, kernel units
int VX_ERROR_ask_last(VX_ERROR_s* error);
int VX_ERROR_clear_last(void);

// --- marks ----------------------------------------------------------------
// Marks nest. goto restores every entity changed since the mark, forgets the
// entities made after it and drops the marks made after it; the mark stays.
// delete keeps the state. An unknown or dropped mark gives VX_ERROR_bad_mark.
int VX_MARK_create(int* mark);
int VX_MARK_goto(int mark);
int VX_MARK_delete(int mark);
int VX_MARK_is(int mark, logical* is_mark);

// --- entities -------------------------------------------------------------
int VX_ENTITY_is(int entity, logical* is_entity);  // never fails for a bad tag
int VX_ENTITY_ask_class(int entity, int* entity_class);
int VX_ENTITY_ask_partition(int entity, int* partition);
// Deep copy of a body (every sub-entity new) or of a geometry, into the current partition.
int VX_ENTITY_copy(int entity, int* copy);
// Deletes bodies and free geometry. A dead tag gives VX_ERROR_not_an_entity and
// deletes nothing; a geometry used by topology gives VX_ERROR_attached_geom.
int VX_ENTITY_delete(int n_entities, const int* entities);

// --- bodies ---------------------------------------------------------------
int VX_BODY_ask_type(int body, int* body_type);
int VX_BODY_ask_faces(int body, int* n_faces, int** faces);
// Offsets the body in place by the signed distance along its faces' normals
// (kernel units; faces keep their tags); tolerance the kernel's precision
// when not above it; option is accepted as callers pass it (0). A distance
// within the precision changes nothing. VX_ERROR_general_failure when no
// offset can be made (the body as it was).
int VX_BODY_offset(int body, double distance, double tolerance, int option);
int VX_BODY_ask_edges(int body, int* n_edges, int** edges);
int VX_BODY_ask_vertices(int body, int* n_vertices, int** vertices);
// Free edges grouped into boundary loops, each in loop order.
int VX_BODY_find_laminar_edges(int body, int* n_loops, VX_EDGE_array_s** loops);
// Solid cylinder: base circle centred at the basis location, axis along the basis
// axis, seam on the reference direction.
int VX_BODY_create_solid_cyl(double radius, double height, const VX_AXIS2_sf_s* basis_set, int* body);
// Solid block with one corner at the location: x along the reference direction,
// z along the axis.
int VX_BODY_create_solid_block(double x, double y, double z, const VX_AXIS2_sf_s* basis_set, int* body);
// Planar polygon sheet: points are (x, y, 0) coordinates in the basis.
int VX_BODY_create_sheet_planar(int n_points, const VX_VECTOR_s* points, const VX_AXIS2_sf_s* basis_set, int* body);
// Moves the body in place; the tags of the body and its sub-entities stay.
int VX_BODY_transform(int body, int transf, double tolerance);
int VX_BODY_transform_2(int body, int transf, double tolerance, const VX_BODY_transform_o_s* options,
                        VX_TOPOL_track_r_s* tracking);
int VX_BODY_change_partition(int body, int partition);
// Sews sheets along coincident free edges within the gap width (then each
// incremental width on what stays open); closed shells become solids. The inputs
// are consumed: a sewn body keeps the tag of its first input.
int VX_BODY_sew_bodies(int n_bodies, const int* bodies, double gap_width, const VX_BODY_sew_bodies_o_s* options,
                       int* n_sewn, int** sewn, int* n_unsewn, int** unsewn, int* n_problems,
                       VX_TOPOL_array_s** problems);
// Imprints the intersection of the two bodies on the target (and on the tool).
// Tags of faces that are not split stay; a split face keeps its tag on one piece.
int VX_BODY_imprint_body(int target, int tool, const VX_BODY_imprint_body_o_s* options, VX_imprint_r_s* result);
// Combines the target with the tools (unite, subtract or intersect). The
// target keeps its tag and takes the first piece of the result; further
// pieces are new bodies, listed after it in bodies (caller frees). The tools
// are consumed. Faces the operation changed or removed are tracked (may be
// null). An empty result fails with VX_ERROR_no_intersection and changes
// nothing.
int VX_BODY_boolean_2(int target, int n_tools, const int* tools, const VX_BODY_boolean_o_s* options, int* n_bodies,
                      int** bodies, VX_TOPOL_track_r_s* tracking);
// Replaces the surface of every face of a sheet by the given surface; the face
// tags stay. The array lists the faces changed.
int VX_BODY_embed_in_surf(int sheet, int surf, double tolerance, int* n_faces, int** faces);

void VX_imprint_r_f(VX_imprint_r_s* result);
void VX_TOPOL_track_r_f(VX_TOPOL_track_r_s* tracking);

// --- faces ----------------------------------------------------------------
int VX_FACE_ask_body(int face, int* body);
int VX_FACE_ask_edges(int face, int* n_edges, int** edges);
int VX_FACE_ask_vertices(int face, int* n_vertices, int** vertices);
int VX_FACE_ask_loops(int face, int* n_loops, int** loops);
int VX_FACE_ask_first_loop(int face, int* loop);
// Faces lying on the surface entity, in tag order (the caller frees them).
int VX_SURF_ask_faces(int surf, int* n_faces, int** faces);
int VX_FACE_ask_surf(int face, int* surf);
// orientation: true when the face normal agrees with the surface normal.
int VX_FACE_ask_oriented_surf(int face, int* surf, logical* orientation);
int VX_FACE_find_uvbox(int face, VX_UVBOX_s* uvbox);
// is_uvbox: the face's domain is exactly its parameter box.
int VX_FACE_is_uvbox(int face, logical* is_uvbox, VX_UVBOX_s* uvbox);
int VX_FACE_is_periodic(int face, int* u_periodic, int* v_periodic);
// For each (u, v): the face when strictly inside, the edge or vertex when on the
// boundary, 0 when outside. options may be null.
int VX_FACE_contains_vectors(int face, const VX_FACE_contains_vectors_o_s* options, int n_uvs, const VX_UV_s* uvs,
                             int* topols);
// The points where the curve crosses the face (inside its loops or on
// them) over the interval (the curve's own when null; clipped to the
// curve's), in the order along the curve: *points a caller-freed array of
// *n_points.
int VX_FACE_intersect_curve(int face, int curve, const VX_INTERVAL_s* interval, int* n_points, VX_VECTOR_s** points);
// Extreme point along d1; ties broken along d2, then d3.
int VX_FACE_find_extreme(int face, const VX_VECTOR_s* d1, const VX_VECTOR_s* d2, const VX_VECTOR_s* d3,
                         VX_VECTOR_s* point);
// One new sheet of copies of connected faces of one body; the originals stay.
int VX_FACE_make_sheet_body(int n_faces, const int* faces, int* body);
// Cuts the body along the edges into regions (faces meeting across other
// edges stay together) and keeps the region of each keep face (keep true)
// or removes it (keep false); a solid that loses faces becomes a sheet.
// Codes: 0; VX_ERROR_trim_gaps when the edges leave the keep faces' region
// the whole body; VX_ERROR_trim_body_gone when nothing would be left;
// VX_ERROR_bad_value for empty lists or entities of another body.
int VX_BODY_trim(int body, int n_edges, const int* edges, int n_keep, const int* keep_faces, logical keep);
// The gaps of a trim along the edges: the end vertices of trim edges that
// come within the gap tolerance of no other trim edge and of no boundary
// edge (one face) of the body; *gaps a caller-freed array of *n_gaps vertex
// tags (none for a trim whose edges close on each other or the boundary).
int VX_BODY_trim_gap_analysis(int body, int n_edges, const int* edges, double gap_tolerance, int* n_gaps,
                              int** gaps);

// --- edges, fins, loops, vertices -------------------------------------------
int VX_EDGE_ask_body(int edge, int* body);
int VX_EDGE_ask_faces(int edge, int* n_faces, int** faces);
// *smooth true when the edge joins two faces whose oriented normals differ
// by at most the angle (radians) along the whole edge; false for an edge
// with fewer or more than two faces.
int VX_EDGE_is_smooth(int edge, double angle, logical* smooth);
// *planar true when the edge's curve lies in a plane within the kernel's
// precision; normal and ref_direction (either may be null) its unit normal
// and reference direction. A straight edge spans no one plane: false.
int VX_EDGE_is_planar(int edge, logical* planar, VX_VECTOR_s* normal, VX_VECTOR_s* ref_direction);
int VX_EDGE_ask_fins(int edge, int* n_fins, int** fins);
int VX_EDGE_ask_first_fin(int edge, int* fin);
int VX_EDGE_ask_vertices(int edge, int vertices[2]);  // (0, 0) for a ring edge
int VX_EDGE_ask_curve(int edge, int* curve);          // 0 when the edge has no curve
int VX_EDGE_ask_oriented_curve(int edge, int* curve, logical* orientation);
// curve and its class, the end points (start, end along the edge), the parameter
// interval on the curve (when asked) and sense (edge runs with its curve).
int VX_EDGE_ask_geometry(int edge, logical want_interval, int* curve, int* curve_class, VX_VECTOR_s ends[2],
                         VX_INTERVAL_s* interval, logical* sense);
int VX_EDGE_find_interval(int edge, VX_INTERVAL_s* interval);
int VX_EDGE_ask_precision(int edge, double* precision);

int VX_FIN_ask_edge(int fin, int* edge);
int VX_FIN_ask_face(int fin, int* face);
int VX_FIN_ask_loop(int fin, int* loop);
int VX_FIN_ask_curve(int fin, int* curve);
// The interval of the fin's edge as its face holds it (the parameter curve's).
int VX_FIN_find_interval(int fin, VX_INTERVAL_s* interval);
// As VX_EDGE_ask_geometry; sense: the fin runs with the curve.
int VX_FIN_ask_geometry(int fin, logical want_interval, int* curve, int* curve_class, VX_VECTOR_s ends[2],
                        VX_INTERVAL_s* interval, logical* sense);
int VX_FIN_is_positive(int fin, logical* is_positive);  // the fin runs with its edge
// (u, v) of the fin's face at parameter t of its edge (guess not used);
// VX_ERROR_no_geometry when the edge has no curve on that face.
int VX_FIN_find_surf_parameters(int fin, double t, const VX_UV_s* guess, VX_UV_s* uv);
int VX_FIN_ask_next_in_loop(int fin, int* next);
int VX_FIN_ask_previous_in_loop(int fin, int* previous);
int VX_FIN_ask_next_of_edge(int fin, int* next);  // the fin itself for a free edge

int VX_LOOP_ask_type(int loop, int* loop_type);
int VX_LOOP_ask_fins(int loop, int* n_fins, int** fins);
int VX_LOOP_ask_face(int loop, int* face);
int VX_LOOP_ask_next_in_face(int loop, int* next);  // 0 after the last loop

int VX_VERTEX_ask_point(int vertex, int* point);
int VX_VERTEX_ask_faces(int vertex, int* n_faces, int** faces);

// --- points, transforms -----------------------------------------------------
int VX_POINT_create(const VX_VECTOR_s* position, int* point);
int VX_POINT_ask(int point, VX_VECTOR_s* position);
int VX_POINT_make_minimum_body(int point, int* body);
int VX_TRANSF_create(const VX_TRANSF_sf_s* transf_sf, int* transf);  // VX_ERROR_singular_transf
int VX_TRANSF_ask(int transf, VX_TRANSF_sf_s* transf_sf);

// --- curves -----------------------------------------------------------------
int VX_LINE_create(const VX_LINE_sf_s* line_sf, int* line);
int VX_LINE_ask(int line, VX_LINE_sf_s* line_sf);
int VX_CURVE_ask_interval(int curve, VX_INTERVAL_s* interval);
int VX_CURVE_ask_param(int curve, VX_PARAM_sf_s* param);
// p[0] the point, p[1..n_derivs] the derivatives.
int VX_CURVE_eval(int curve, double t, int n_derivs, VX_VECTOR_s* p);
int VX_CURVE_eval_with_tangent(int curve, double t, VX_VECTOR_s* point, VX_VECTOR_s* tangent);
int VX_CURVE_find_length(int curve, VX_INTERVAL_s interval, double* length);
// Points where the two curves meet within the kernel's precision, each curve
// within its interval: crossings, touchings and the ends of an overlap (the
// ends of either curve lying on the other), each once, with the parameters
// on both curves. Arrays (each may be null) are the caller's to free.
int VX_CURVE_intersect_curve(int curve_1, VX_INTERVAL_s bounds_1, int curve_2, VX_INTERVAL_s bounds_2,
                             int* n_intersections, VX_VECTOR_s** points, double** params_1, double** params_2);
// B-curve of the curve over the interval within the tolerance; exact when the
// conversion is exact (analytic curves, B-curves).
int VX_CURVE_make_bcurve(int curve, VX_INTERVAL_s interval, logical force_non_rational, logical force_cubic,
                         double tolerance, int* bcurve, logical* exact);

// The basis of a trimmed curve as a new curve (the caller deletes it) and the
// interval on it; VX_ERROR_wrong_class for any other curve.
int VX_TRCURVE_ask(int trimmed, int* basis, VX_INTERVAL_s* interval);

int VX_BCURVE_create(const VX_BCURVE_sf_s* bcurve_sf, int* bcurve);
int VX_BCURVE_ask(int bcurve, VX_BCURVE_sf_s* bcurve_sf);  // caller frees the three arrays
// Interpolating B-curve through the points at the parameters (increasing).
int VX_BCURVE_create_spline(int n_points, const VX_VECTOR_s* points, const double* params,
                            const VX_BCURVE_create_spline_o_s* options, int* bcurve, int* fault);

// --- joining and approximating B-curves -------------------------------------
// One B-curve of B-curves given end to start in chain order, each within the
// options' tolerance of the one before (VX_ERROR_not_connected otherwise); the
// pieces keep their parameter lengths, one after another, and their shape.
// Periodic pieces are taken open at their seam. options may be null.
int VX_BCURVE_combine(int n_bcurves, const int* bcurves, const VX_BCURVE_combine_o_s* options, int* bcurve);
// B-curve within the options' tolerance of the curve over the interval, of at
// most the options' degree and spans (VX_ERROR_general_failure when none is
// found); it keeps the curve's parameters unless arc length is asked.
// *deviation (may be null): the largest distance reached. options may be null.
int VX_CURVE_make_approx(int curve, VX_INTERVAL_s interval, const VX_CURVE_make_approx_o_s* options, int* bcurve,
                         double* deviation);

// --- surfaces ---------------------------------------------------------------
// results: (n_u + 1) * (n_v + 1) vectors, v-major: index iv * (n_u + 1) + iu is
// d^(iu+iv) S / du^iu dv^iv. Triangular: only iu + iv <= max(n_u, n_v), same
// order; for (2, 2) that is P, Su, Suu, Sv, Suv, Svv.
int VX_SURF_eval(int surf, VX_UV_s uv, int n_u_derivs, int n_v_derivs, logical triangular, VX_VECTOR_s* results);
int VX_SURF_eval_with_normal(int surf, VX_UV_s uv, int n_u_derivs, int n_v_derivs, logical triangular,
                             VX_VECTOR_s* results, VX_VECTOR_s* normal);
int VX_SURF_ask_uvbox(int surf, VX_UVBOX_s* uvbox);
int VX_SURF_ask_params(int surf, VX_PARAM_sf_s params[2]);
// (u, v) of a point on the surface; VX_ERROR_not_on_surf when it is farther than the precision.
int VX_SURF_parameterise_vector(int surf, const VX_VECTOR_s* position, VX_UV_s* uv);
int VX_SURF_intersect_curve(int surf, int curve, VX_INTERVAL_s bounds, int* n_intersections,
                            VX_VECTOR_s** points, VX_UV_s** uvs, double** params, int** types);
int VX_SURF_make_curve_u_isoparam(int surf, double u, int* curve);
int VX_SURF_make_curve_v_isoparam(int surf, double v, int* curve);
// The B-curve of a B-surface at constant v over the surface's u range.
// VX_ERROR_wrong_class for another surface, the iso-parameter codes for a v
// outside the surface's range.
int VX_BSURF_make_bcurve_v_isoparam(int bsurf, double v, int* bcurve);
int VX_SURF_make_sheet_body(int surf, VX_UVBOX_s uvbox, int* body);
// One sheet for each piece of the box of the surface between the places where
// it is not tangent continuous within the tolerance (kernel units), in
// parameter order; the caller frees the array.
int VX_SURF_make_sheets_at_breaks(int surf, VX_UVBOX_s uvbox, double tolerance, int* n_sheets, int** sheets);

int VX_PLANE_create(const VX_PLANE_sf_s* plane_sf, int* plane);  // zero ref_direction: one is chosen
int VX_PLANE_ask(int plane, VX_PLANE_sf_s* plane_sf);
int VX_CYL_create(const VX_CYL_sf_s* cyl_sf, int* cyl);
int VX_CYL_ask(int cyl, VX_CYL_sf_s* cyl_sf);
int VX_CONE_create(const VX_CONE_sf_s* cone_sf, int* cone);
int VX_CONE_ask(int cone, VX_CONE_sf_s* cone_sf);
int VX_SPHERE_create(const VX_SPHERE_sf_s* sphere_sf, int* sphere);
int VX_SPHERE_ask(int sphere, VX_SPHERE_sf_s* sphere_sf);
int VX_TORUS_create(const VX_TORUS_sf_s* torus_sf, int* torus);
int VX_TORUS_ask(int torus, VX_TORUS_sf_s* torus_sf);

int VX_BSURF_create(const VX_BSURF_sf_s* bsurf_sf, int* bsurf);
int VX_BSURF_ask(int bsurf, VX_BSURF_sf_s* bsurf_sf);  // caller frees the six arrays

// --- range queries ----------------------------------------------------------
// result: VX_range_result_found_c, _not_in_bound_c or _no_result_c. options may be null.
int VX_GEOM_range_vector(int geom, const VX_VECTOR_s* vector, const VX_range_o_s* options, int* result,
                         VX_range_1_r_s* range);
int VX_GEOM_range(int geom_1, int geom_2, const VX_range_o_s* options, int* result, VX_range_r_s* range);
// topol may also be a curve or surface (a face's surface, a curve on a
// surface).
int VX_TOPOL_range_vector(int topol, const VX_VECTOR_s* vector, const VX_range_o_s* options, int* result,
                          VX_range_1_r_s* range);
int VX_TOPOL_range_array_vector(int n_topols, const int* topols, const VX_VECTOR_s* vector,
                                const VX_range_o_s* options, int* result, VX_range_1_r_s* range);
int VX_TOPOL_range_array(int n_topols_1, const int* topols_1, int n_topols_2, const int* topols_2,
                         const VX_range_o_s* options, int* result, VX_range_r_s* range);
int VX_TOPOL_range_geom(int topol, int geom, const VX_range_o_s* options, int* result, VX_range_r_s* range);

// --- boxes, mass properties, faceting ---------------------------------------
int VX_TOPOL_find_box(int topol, VX_BOX_s* box);
int VX_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                             const VX_TOPOL_eval_mass_props_o_s* options, VX_mass_props_r_s* props);
int VX_TOPOL_facet_2(int n_topols, const int* topols, const int* transfs, const VX_TOPOL_facet_mesh_2_o_s* mesh,
                     const VX_TOPOL_facet_choice_2_o_s* choice, VX_TOPOL_facet_2_r_s* result);
void VX_TOPOL_facet_2_r_f(VX_TOPOL_facet_2_r_s* result);


// --- B-surfaces of surfaces, checks, free geometry ---------------------------
// A B-surface of the surface over the box: exact where the surface has a
// B-spline form, else an approximation within the options' tolerance
// (*status VX_bsurf_status_approx_c and *deviation the largest deviation
// found; VX_bsurf_status_exact_c otherwise). *status_2 becomes
// VX_bsurf_status_2_done_c. Free geometry; the caller deletes it.
int VX_SURF_make_bsurf_2(int surf, VX_UVBOX_s uvbox, const VX_SURF_make_bsurf_o_s* options, int* bsurf,
                         int* status, int* status_2, double* deviation);
// Maps the B-surface's parameter range in u and v linearly onto the given
// intervals (in place, tag kept).
int VX_BSURF_reparameterise(int bsurf, const VX_BSURF_reparameterise_o_s* options);
// VX_GEOM_check, VX_GEOM_delete_single and the SP-curves: vx_offset_in_face.h.

// --- local operations on faces ----------------------------------------------
// Puts surfs[i] under faces[i]: the edges keep their curves and get
// parameter curves on the new surface; each face keeps its orientation
// against its new surface when senses[i] is true and turns over against it
// when false. results->status VX_local_status_ok_c, or
// VX_local_status_failed_c with the faces that failed (nothing changed).
// The new surfaces become the faces' geometry. tracking may be null.
int VX_FACE_replace_surfs_3(int n_faces, const int* faces, const int* surfs, const logical* senses,
                            double tolerance, const VX_FACE_replace_surfs_o_s* options,
                            VX_TOPOL_track_r_s* tracking, VX_TOPOL_local_r_s* results);
void VX_TOPOL_local_r_f(VX_TOPOL_local_r_s* result);
// Reverses every face of the body in place (a sheet's normals turn, a solid
// turns inside out); the body and its faces keep their tags.
int VX_BODY_reverse_orientation(int body);
// Deletes faces of one body, which keeps its tag and becomes a sheet of the
// others (their edges along the deleted faces left open). VX_ERROR_bad_value
// for faces of several bodies or all of a body's faces (nothing changed).
int VX_FACE_delete(int n_faces, const int* faces);
// The face's outer loop; 0 for a face without loops.
int VX_FACE_find_outer_loop(int face, const VX_FACE_find_outer_loop_o_s* options, int* loop);

// --- curves on surfaces, matched curves --------------------------------------
// Two new B-curves equal to the given ones with one degree and one knot
// sequence (the second's knots first mapped onto the first's range).
int VX_BCURVE_make_matched(int curve_a, int curve_b, const VX_BCURVE_make_matched_o_s* options, int* matched_a,
                           int* matched_b);

}  // extern "C"
