#pragma once
// Curves as solutions of ordinary differential equations: a vector carried
// along a curve without rotation about the tangent, and geodesics, lines of
// curvature, highlight and asymptotic lines on a face, each integrated by an
// adaptive Runge-Kutta-Fehlberg 4(5) step and stored as a curve sample.
//
// Statuses of the tracers: 0 normal end; negative codes end a trace early and
// keep its points (-1 singular direction, -2 singular point, -3 evaluation
// failure, -7 point limit, -10 / -20 stopped before the criterion, -11
// boundary crossing next to the previous point, -30 first point outside, -40
// closed on itself); positive codes are failures.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// Trajectory types: along a curve 0 to 2; on a face 1000 to 1007.
enum OPTCRV_trajectory_type_e {
  OPTCRV_TRAJ_TRANSPORT = 0,
  OPTCRV_TRAJ_TRANSPORT_1 = 1,
  OPTCRV_TRAJ_TRANSPORT_UNIT = 2,  // projected onto the normal plane, unit, before every evaluation
  OPTCRV_TRAJ_GEODESIC = 1000,
  OPTCRV_TRAJ_MIN_CURVATURE = 1001,
  OPTCRV_TRAJ_MAX_CURVATURE = 1002,
  OPTCRV_TRAJ_HIGHLIGHT = 1003,
  OPTCRV_TRAJ_HIGHLIGHT_V = 1004,
  OPTCRV_TRAJ_HIGHLIGHT_U = 1005,
  OPTCRV_TRAJ_ASYMPTOTIC_1 = 1006,
  OPTCRV_TRAJ_ASYMPTOTIC_2 = 1007,
};
enum { OPTCRV_ODE_MAX_EQS = 10, OPTCRV_ODE_MAX_POINTS = 4000, OPTCRV_ODE_BLOCK = 50 };
enum OPTCRV_ode_domain_e { OPTCRV_DOMAIN_CURVE = 1, OPTCRV_DOMAIN_FACE = 2 };
// Position of (u, v) against a face.
enum OPTCRV_position_e { OPTCRV_POS_INSIDE = -1, OPTCRV_POS_BOUNDARY = 0, OPTCRV_POS_OUTSIDE = 1, OPTCRV_POS_FAILED = 3 };

// The problem record of a trajectory.
typedef struct OPTCRV_ode_defining_data_s {
  int trajectory_type;
  int domain;
  tag_t face;  // kernel face and surface of a face trajectory
  tag_t surface;
  int n_domain_pts;
  Vorn::Math::Point2* domain_pts;  // closed (u, v) polygon; null: the face's box
  tag_t curve_tag;
  OZ_CURVE_struct_s* curve;
  double t_start, t_end;
  double start_pt[3], end_pt[3];
  curvsamp_s* discrete_curve;
  double dist_tol;
  double angle_tol;  // degrees
  double sing_tol;
  double abs_tol;
  double rel_tol;
  double rk_a[6][6];
  double rk_c[6];
  double rk_b4[6];
  double rk_b5[6];
  double rk_err[6];
  double direction[3];  // highlight direction
} OPTCRV_ode_defining_data_s;

// Orientation and reference of a trajectory while it is traced.
typedef struct OPTCRV_direction_info_s {
  int orientation;  // 0 undecided, 1 / -1, 10 / -10 set and reset the reference
  double ref_param[2];
  double ref_pt[3];
  double ref_dir[2];
  double ref_vector[10];
} OPTCRV_direction_info_s;

// Where one evaluation of the right-hand side lies in its domain.
typedef struct OPTCRV_ode_domain_point_s {
  int domain;
  double t;
  double param[2];  // (u, v), or (t, 0) on a curve
  double deriv[2];  // (du, dv), or (1, 0)
  double deriv2[2];  // (u'', v'') of a geodesic
} OPTCRV_ode_domain_point_s;

// Initial conditions of a trajectory.
typedef struct OPTCRV_init_data_s {
  double init_parm;
  double parm_range[2];
  double init_uv[2];
  double h_init, h_min, h_max;
  int boundary_edge;
  double init_values[10];
} OPTCRV_init_data_s;

// Where a face trajectory starts: the domain edge holding it (-1 none) and (u, v).
typedef struct OPTCRV_ode_start_position_s {
  int edge;
  double uv[2];
} OPTCRV_ode_start_position_s;

// Kind 0 none, 1 stop when N.w <= value, 2 stop when the traced length reaches value.
typedef struct OPTCRV_stopping_criterion_s {
  int kind;
  double value;
} OPTCRV_stopping_criterion_s;

// What the face tracer's step monitor keeps between steps.
typedef struct OPTCRV_ode_monitor_start_s {
  double angle;  // accumulated turning angle, degrees
  double point[3];
  double tangent[3];
  double uv[2];
  double uv_dir[2];
} OPTCRV_ode_monitor_start_s;

// --- records ---------------------------------------------------------------
BRENFOLD_API void OPTCRV_init_ode_defining_data(OPTCRV_ode_defining_data_s* record);
BRENFOLD_API void OPTCRV_init_direction_info(OPTCRV_direction_info_s* record);
BRENFOLD_API void OPTCRV_copy_direction_info(const OPTCRV_direction_info_s* from, OPTCRV_direction_info_s* to);
// Orientation, reference direction and reference vector negated.
BRENFOLD_API void OPTCRV_negate_direction_info(OPTCRV_direction_info_s* record);
BRENFOLD_API void OPTCRV_init_init_data(OPTCRV_init_data_s* record);
BRENFOLD_API void OPTCRV_copy_init_data(const OPTCRV_init_data_s* from, OPTCRV_init_data_s* to);
// The ten initial values negated.
BRENFOLD_API void OPTCRV_negate_init_data(OPTCRV_init_data_s* record);
// 3 for 0 to 2, 4 for 1000, 2 for 1001 to 1007; raises otherwise.
BRENFOLD_API int OPTCRV_ask_n_ode_eqs(int trajectory_type);

// --- right-hand side ---------------------------------------------------------
// Evaluates dy at (t, y) for the trajectory type; fills the surface (face
// types), curve and domain-point records, decides or applies the orientation
// and reports whether the point is inside its domain.
BRENFOLD_API void OPTCRV_odeva(OPTCRV_ode_defining_data_s* record, int trajectory_type, const OPTCRV_init_data_s* init,
                               const OPTCRV_ode_start_position_s* start, double t, int n, double* y,
                               OPTCRV_direction_info_s* direction, double* dy, evalsurf_s* surface,
                               evalcurv_s* curve, OPTCRV_ode_domain_point_s* domain_point, int* inside,
                               int* end_flag, int* status);

// --- step --------------------------------------------------------------------
BRENFOLD_API void OPTCRV__ask_rk_stages(OPTCRV_ode_defining_data_s* record, int trajectory_type,
                                        const OPTCRV_init_data_s* init, OPTCRV_direction_info_s* direction,
                                        const OPTCRV_ode_start_position_s* start, double t, int n, const double* y,
                                        double h, const double (*a)[6], const double* k0,
                                        double k[6][OPTCRV_ODE_MAX_EQS], int* inside, int* end_flag, int* status);
BRENFOLD_API void OPTCRV__ode_step(OPTCRV_ode_defining_data_s* record, const OPTCRV_init_data_s* init,
                                   OPTCRV_direction_info_s* direction, const OPTCRV_ode_start_position_s* start,
                                   const samplmts_s* limits, int n, double* y, double* t, double* h, double* k0,
                                   evalsurf_s* surface, evalcurv_s* curve, OPTCRV_ode_domain_point_s* domain_point,
                                   int* inside, int* end_flag, int* status);
// Step bound at (u, v) of the record's face: the (u, v) distance to the face
// point nearest to S + length T, clamped to the range. Returns 0, or 2
// without a face.
BRENFOLD_API int OPTCRV__ask_step_size_on_surface_at_a_pt(OPTCRV_ode_defining_data_s* record, const double range[2],
                                                          double length, double uv[2], const double* direction,
                                                          double* step, double point[3], double tangent[3],
                                                          double uv_dir[2], int* position);

// --- face domain ---------------------------------------------------------------
BRENFOLD_API void OPTCRV_reduce_surf_parms_to_period(const bool periodic[2], const double box[4], double uv[2]);
BRENFOLD_API int OPTCRV_position_point_wrt_rectangle(double tol, const double face_box[4], bool face_periodic_u,
                                                     bool face_periodic_v, const double surf_box[4],
                                                     bool surf_periodic_u, bool surf_periodic_v, double uv[2]);
BRENFOLD_API int OPTCRV_position_point_wrt_face(double tol, tag_t face, double uv[2]);
// Orientation 1, or -1 when stepping along the direction leaves the face.
BRENFOLD_API int OPTCRV__ask_direction_at_boundary_pt(tag_t face, const double uv[2], double step,
                                                      const double uv_dir[2], int* orientation);
// 1 when start + offset lies left of the polygon edge holding the start, else -1;
// 1 without a polygon of at least four points or an edge of it.
BRENFOLD_API void OPTCRV__ask_side_of_domain_edge(const OPTCRV_ode_start_position_s* start, int n_pts,
                                                  const Vorn::Math::Point2* pts, const double offset[2], int* side);
// The face's (u, v) box as a closed counter-clockwise rectangle of five points.
BRENFOLD_API int OPTCRV_create_rectangle_for_box_domain_of_face(tag_t face, Vorn::Math::Point2 polygon[5]);
BRENFOLD_API int OPTCRV_create_domain_polygon_of_face(tag_t face, int* n_pts, Vorn::Math::Point2** polygon);

// --- kernel curves and iso-parametric samples -------------------------------------
BRENFOLD_API OZ_CURVE_struct_s* OPTCRV_create_implicit_kv_curve(int kv_curve, const double range[2], int* status);
BRENFOLD_API void OPTCRV_extract_pts_and_tans_from_kv_curve(int kv_curve, double t0, double t1, int n,
                                                            double min_spacing, int* count, Vorn::Math::Point3* points,
                                                            Vorn::Math::Vector3* tangents);
BRENFOLD_API int OPTCRV_ask_discrete_iso_parametric_curve(const double* tols, bool equal_steps, int max_points,
                                                          double spacing, tag_t face, int direction, double value,
                                                          int* kv_curve, OZ_CURVE_struct_s** curve,
                                                          curvsamp_s** sample);

// --- step sizes ------------------------------------------------------------------
BRENFOLD_API void OPTCRV__ask_step_sizes_of_comp(int mode, const double* tols, int length_mode, curvsamp_s* sample,
                                                 const int range[2], int singularity_flag, double* h_min,
                                                 double* h_max, double* h_init);
BRENFOLD_API void OPTCRV__ask_local_step(int mode, const double range[2], int length_mode, curvsamp_s* sample,
                                         double t, double* step, int* slot);

// --- monitors --------------------------------------------------------------------
BRENFOLD_API void OPTCRV__check_trajectory_closedness(const double tols[6], int dimension, const double sign[3],
                                                      int surface, const evalcurv_s* prev_curve,
                                                      const OPTCRV_ode_domain_point_s* prev_point,
                                                      const evalcurv_s* curve,
                                                      const OPTCRV_ode_domain_point_s* point, int already_unit,
                                                      OPTCRV_ode_monitor_start_s* start, int* closure, int* stop);
// The side data of a trace slot: the unit vector, then unit(vector x tangent).
BRENFOLD_API void OPTCRV__ask_curve_trajectory_frame(int trajectory_type, const Vorn::Math::Vector3* vector,
                                                     const evalcurv_s* curve, double side[6]);

// --- tracing on a face -------------------------------------------------------------
BRENFOLD_API void OPTCRV_ode_trajectory_on_surface(OPTCRV_ode_defining_data_s* record, OPTCRV_init_data_s* init,
                                                   OPTCRV_direction_info_s* direction,
                                                   OPTCRV_stopping_criterion_s* criterion, const double tols[2],
                                                   const samplmts_s* limits, curvsamp_s** sample, int* status);
BRENFOLD_API void OPTCRV_trim_traj_to_boundary(tag_t face, int n_pts, const Vorn::Math::Point2* pts,
                                               const double tols[4], double t_prev, const double uv_prev[2],
                                               double* t, double uv[2], int* status);
BRENFOLD_API int OPTCRV_trim_straight_segment_with_exact_boundary(tag_t face, const double range[2],
                                                                  const double ends[4], double* parameter,
                                                                  double uv[2], double point[3]);
BRENFOLD_API int OPTCRV_create_straight_seg_2d(const double range[2], const double ends[4], int* curve);

// --- preparing a face trajectory ----------------------------------------------------
BRENFOLD_API int OPTCRV_attract_pt_to_face_boundary(OPTCRV_ode_defining_data_s* record, const double range[2],
                                                    double length, double uv[2], double tangent[3], double* step,
                                                    double point[3], double uv_dir[2], int* position,
                                                    int* orientation);
BRENFOLD_API int OPTCRV_prepare_to_trace_ode_trajectory_on_surface(
    OPTCRV_ode_defining_data_s* record, double length, int type_of_init_pt_flag, const double start_point[3],
    const double direction[3], const double start_uv[2], OPTCRV_init_data_s* init,
    OPTCRV_direction_info_s* direction_info, double point[3], double tangent[3], double uv_dir[2], int* position);
BRENFOLD_API int OPTCRV__ask_init_data_for_surface_trajectories(OPTCRV_ode_defining_data_s* record, double length,
                                                                const double uv[2], const double direction[3],
                                                                double point[3], double tangent[3], double uv_dir[2],
                                                                int* position, OPTCRV_init_data_s* init);
BRENFOLD_API int OPTCRV__ask_step_size_on_surface(const double* tols, OPTCRV_ode_defining_data_s* record,
                                                  double length, double uv[2], const double direction[3],
                                                  double* h_min, double* h_max, double* h0, double point[3],
                                                  double tangent[3], double uv_dir[2], int* position);
BRENFOLD_API int OPTCRV__ask_direction_info_for_surface_trajectories(OPTCRV_ode_defining_data_s* record,
                                                                     double length, OPTCRV_init_data_s* init,
                                                                     const double point[3], const double uv_dir[2],
                                                                     int position,
                                                                     OPTCRV_direction_info_s* direction_info);

// --- surface lines -------------------------------------------------------------------
// tols: distance, angle (degrees), singularity. The traced line through the
// start point as one curve in part units (0 when neither half gives one).
// Returns 0, or 1 after a failure.
BRENFOLD_API int OPTCRV_ode_trajectory_on_surface_2(const double tols[3], int trajectory_type, tag_t face,
                                                    const double direction[3], double length,
                                                    int type_of_init_pt_flag, const double start_point[3],
                                                    const double init_direction[3], const double start_uv[2],
                                                    tag_t* curve);

// --- global information of a curve ------------------------------------------
// Component singularity flags: 0 regular, 1 horizontal in a vertical plane,
// 2 singular (the tangent or osculating plane turns parallel to z), 3
// parallel to z all along. Queries take three bools selecting flags 1, 2, 3.
typedef struct OPTCRV_global_info_of_curve_s {
  double tols[7];  // distance, angle, 4000 d, 5 d, 1.2 d, d, angle against z
  int sheet_tag;
  tag_t curve_tag;
  tag_t temp_curve_tag;  // owned
  OZ_CURVE_struct_s* curve_geom;
  OZ_CURVE_struct_s* aux_curve_geom;  // owned
  curvsamp_s* discrete_curve;
  curvsamp_s* aux_discrete_curve;  // owned
  int ownership;  // made here: 0 neither, 1 the curve record, 2 the sample, 12 both
  double box[6];
  int n_corners;
  int* corners;
  int* corner_convexity;
  int n_straights;
  int* straights;  // (start, end) slot pairs
  int n_comps;
  int* comps;  // (start, end) slot pairs; neighbours share their boundary slot
  int* comp_planarity;
  PLN3_s* comp_planes;
  int* comp_singularity_flags;
  int n_spare;
  int* spare;
  int planarity;
  PLN3_s plane;
  unsigned int flags;  // bit 0: the straight-line horizontal test
} OPTCRV_global_info_of_curve_s;

BRENFOLD_API void OPTCRV_allo_global_info_of_curve(const double tols[3], tag_t curve_tag, int sheet_tag,
                                                   OPTCRV_global_info_of_curve_s** record);
BRENFOLD_API void OPTCRV_free_global_info_of_curve(OPTCRV_global_info_of_curve_s** record);
// tols: distance, angle, corner angle (also the angle against z). mode
// (break_for_corners_and_singularities): 0 corners only, 1 / 2 also txz
// singularities by the tangent or the osculating plane, each optionally
// plus 10. Returns 0 with the record, or 1 with none.
BRENFOLD_API int OPTCRV_ask_global_info_of_curve(double singularity_angle, const double tols[3], tag_t curve_tag,
                                                 int sheet_tag, OZ_CURVE_struct_s* curve_geom,
                                                 curvsamp_s* discrete_curve, int planarity, const PLN3_s* plane,
                                                 int want_straights, int want_singularities, int mode,
                                                 int unavailable_request, OPTCRV_global_info_of_curve_s** record);
BRENFOLD_API bool OPTCRV_ask_if_global_info_has_sing_comp(const bool flags[3],
                                                          const OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV_ask_global_info_comp_at_slot(const OPTCRV_global_info_of_curve_s* record, int slot,
                                                     int* position);
BRENFOLD_API int OPTCRV_ask_is_slot_an_end_pt_of_sing_comp(const bool flags[3],
                                                           const OPTCRV_global_info_of_curve_s* record, int slot,
                                                           int* comp, int* flag);
BRENFOLD_API bool OPTCRV_ask_if_slot_is_in_sing_comp(const bool flags[3], const OPTCRV_global_info_of_curve_s* record,
                                                     int slot, int* comp, int* flag, int* at_end);
// tols: distance, curvature ratio, curvature limit.
BRENFOLD_API void OPTCRV_remove_straights_based_on_curvature(const double tols[3], int mode,
                                                             OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV__ask_comps_on_corners(OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV__ask_plane_of_comp(const OPTCRV_global_info_of_curve_s* record, int comp, PLN3_s* plane);
BRENFOLD_API int OPTCRV__ask_adjacent_comp(const OPTCRV_global_info_of_curve_s* record, int comp, char side);
BRENFOLD_API int OPTCRV__ask_plane_of_adjacent_comp(const OPTCRV_global_info_of_curve_s* record, int comp, char side,
                                                    int* adjacent, PLN3_s* plane);

// --- txz singular components ---------------------------------------------------
BRENFOLD_API int OPTCRV_break_into_comps_on_corners_and_singularities_txz(int mode, double singularity_angle,
                                                                         OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV_break_into_comps_single_comp_on_singularities_txz(
    int mode, const double tols[3], int start, int end, int flag, int planarity, const PLN3_s* plane,
    OZ_CURVE_struct_s* curve, curvsamp_s* sample, int* count, int** pairs, int** flags, int** planarities,
    PLN3_s** planes);
BRENFOLD_API int OPTCRV_break_into_horiz_vert_comps_all_singular_comps_txz(double singularity_angle,
                                                                          OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV_break_into_horiz_vert_comps_single_singular_comp_txz(
    const double tols[3], OPTCRV_global_info_of_curve_s* record, int comp, OZ_CURVE_struct_s* curve,
    curvsamp_s* sample, int* count, int** pairs, int** flags, int** planarities, PLN3_s** planes);
BRENFOLD_API int OPTCRV_ask_first_horiz_comp_of_singular_comp_txz(const double tols[3], int start, int end,
                                                                  OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                                  bool* found, int vertical[2],
                                                                  Vorn::Math::Vector3 tangents[2], int range[2],
                                                                  int* middle, PLN3_s* plane);
BRENFOLD_API void OPTCRV__augment_comp_arrays(int growth, int* capacity, int** pairs, int** flags, int** planarities,
                                              PLN3_s** planes);
BRENFOLD_API bool OPTCRV__are_pts_not_collinear(double tol, const Vorn::Math::Point3* points, int start, int end);
BRENFOLD_API bool OPTCRV__is_comp_straight_in_vertical_plane(const double tols[3], const PLN3_s* plane,
                                                             curvsamp_s* sample, int start, int end);

// --- initial conditions of a curve component ---------------------------------
// Only trajectory type 2 is supported. traced: one sample per component
// (the previous one traced for comp > 0). Returns 0, or 1 after a failure.
BRENFOLD_API int OPTCRV_ask_initial_conditions_of_comp(int trajectory_type, OPTCRV_global_info_of_curve_s* record,
                                                       const Vorn::Math::Vector3* incoming, curvsamp_s** traced,
                                                       int comp, OPTCRV_init_data_s* init);
// side 'n' none, 'l' left, else right. singular 1 when the tangent is
// parallel to z within tols[2] degrees, else 0 with side = unit(t x z) and
// normal = unit(side x t).
BRENFOLD_API void OPTCRV__ask_txz_frame_of_curve(OZ_CURVE_struct_s* curve, double t, char side, const double tols[3],
                                                 double point[3], double tangent[3], double normal[3],
                                                 double side_vector[3], int* singular);
BRENFOLD_API int OPTCRV__set_plane_of_straight_singular_comp(const double reference[3], int comp, curvsamp_s** traced,
                                                             OPTCRV_global_info_of_curve_s* record);
BRENFOLD_API int OPTCRV_rotate_init_vec_at_corner(OPTCRV_global_info_of_curve_s* record, curvsamp_s* sample, int slot,
                                                  OZ_CURVE_struct_s* curve, int previous_flag, int current_flag,
                                                  double vector[3], int* code);

// --- tracing along a curve -------------------------------------------------------
BRENFOLD_API void OPTCRV_ode_trajectory_on_curve(int trajectory_type, tag_t curve, curvsamp_s* curve_sample,
                                                 OPTCRV_init_data_s* init, OPTCRV_direction_info_s* direction,
                                                 OPTCRV_stopping_criterion_s* criterion, const double tols[2],
                                                 const samplmts_s* limits, curvsamp_s** sample, int* status);
BRENFOLD_API int OPTCRV_ode_trajectory_on_curve_comp(int trajectory_type, OPTCRV_global_info_of_curve_s* record,
                                                     const Vorn::Math::Vector3* incoming, int comp,
                                                     curvsamp_s** samples);
// An array of n_comps samples (SM_free; each sample OPTCRV_curvsamp_free).
BRENFOLD_API int OPTCRV_ode_trajectories_of_curve_comps(int trajectory_type, OPTCRV_global_info_of_curve_s* record,
                                                        const Vorn::Math::Vector3* incoming, int* count,
                                                        curvsamp_s*** samples);
BRENFOLD_API double OPTCRV_ask_flatness_tol_from_kv_entity_2(tag_t entity, double angle, char units);

// --- side vectors and the solution at a location ------------------------------------
BRENFOLD_API void OPTCRV_fill_in_side_info_at_non_singular_location_txz(double parallel_tol,
                                                                        const Vorn::Math::Vector3* reference,
                                                                        int slot, curvsamp_s* sample, int* singular);
// location: a slot of the record's sample, or (negative) the parameter *t.
BRENFOLD_API int OPTCRV_ask_ode_solution_at_location(int trajectory_type, OPTCRV_global_info_of_curve_s* record,
                                                     curvsamp_s** traced, bool rotate, double angle, int location,
                                                     double* t, Vorn::Math::Point3* point,
                                                     Vorn::Math::Vector3* normal, Vorn::Math::Vector3* vector);
BRENFOLD_API int OPTCRV_ask_ode_solution_at_location_2(int trajectory_type, OPTCRV_global_info_of_curve_s* record,
                                                       curvsamp_s** traced, bool rotate, double angle, int location,
                                                       double* t, int* comp, int* interp_status,
                                                       Vorn::Math::Point3* point, Vorn::Math::Vector3* normal,
                                                       Vorn::Math::Vector3* vector);

// --- conics and Dupin indicatrices ----------------------------------------------
// The conic arc from P0 along T0 to P2 along T2 through P, as a curve
// record (a line, an arc, or a conic record of type 6 whose data holds the
// kind: 2 ellipse, 3 parabola, 4 hyperbola) and as a rational quadratic
// B-curve. status: 0 conic, 1 straight segment (the tangent lines
// coincide), 2 no conic (parallel tangents). Returns 0, or 1 after a
// caught failure (null outputs).
BRENFOLD_API int OPTCRV_create_conic_from_3_pts_and_2_tans_2d(const Vorn::Math::Point2* P0, const Vorn::Math::Vector2* T0,
                                                              const Vorn::Math::Point2* P2, const Vorn::Math::Vector2* T2,
                                                              const Vorn::Math::Point2* P, const double* tols,
                                                              OZ_CURVE_struct_s** curve, BCURVE_DATA** bcurve,
                                                              MTX3_s* csys, int* status);
BRENFOLD_API void OPTCRV_cre_bcurve_of_conic_seg(const Vorn::Math::Point3* P0, const Vorn::Math::Point3* P1,
                                                 const Vorn::Math::Point3* P2, double w0, double w1, double w2,
                                                 int reverse, double min_length, BCURVE_DATA** bcurve);
// 0, 1 degenerate triangle, 2 P off the line of a collinear triangle, 3 the
// solve failed; status the collinearity answer.
BRENFOLD_API int OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(const Vorn::Math::Point2* P, const Vorn::Math::Point2* A,
                                                            const Vorn::Math::Point2* B, const Vorn::Math::Point2* C,
                                                            const double* tols, double coords[3], int* status);
BRENFOLD_API void OPTCRV_cre_local_csys_2d(const Vorn::Math::Point2* origin, const Vorn::Math::Vector2* axis,
                                           int right_handed, MTX3_s* csys);

// What the Dupin indicatrix saw at its point: both principal directions,
// both principal curvatures, the normal (negated on a face reversed on its
// surface).
typedef struct OPTCRV_dupin_output_s {
  double principal_dir_1[3];
  double principal_dir_2[3];
  double principal_curv_1;
  double principal_curv_2;
  double surface_normal[3];
} OPTCRV_dupin_output_s;
// tols: distance, angle, curvature threshold, scale of the indicatrix.
// Curves in part units: a line, a circle, an ellipse or two hyperbolas.
// Returns 0 (also without an indicatrix), or 1 after a failure.
BRENFOLD_API int OPTCRV_create_dupin(const double* tols, const Vorn::Math::Point3* point, tag_t face, int* kind,
                                     MTX4_s* frame, MTX4_s* frame_inverse, OPTCRV_dupin_output_s* output,
                                     OZ_CURVE_struct_s** first, OZ_CURVE_struct_s** second);

}  // extern "C"
