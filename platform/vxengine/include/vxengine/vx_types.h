#pragma once
// Kernel records, option records and tokens.
//
// Conventions that hold for every kernel function:
// - Entities are int tags, positive and below 2^30; 0 is VX_ENTITY_null. A tag is
//   never reused within a session.
// - Lengths, points and tolerances are in kernel units (metres); angles in radians.
// - Every function returns 0 or a kernel error number (VX_ERROR_*).
// - Arrays handed out belong to the caller and are freed with VX_MEMORY_free (or
//   SM_free: the same allocator). Every array inside a returned record is a
//   separate allocation. Records with a release function (_r_f) are released only
//   by it; a zero-filled record may always be released.
// - Option records start with o_t_version and have a default initialiser
//   (VX_<NAME>_o_m). A zero token field means the default.

#include <cstddef>

typedef bool logical;

extern "C" {

typedef int VX_ENTITY_t;
typedef int VX_ERROR_code_t;

enum { VX_ENTITY_null = 0 };

// ---------------------------------------------------------------------------
// Entity classes (VX_ENTITY_ask_class)
enum VX_class_e {
  VX_CLASS_entity = 2002,  // callers preset this before asking a class
  VX_CLASS_line = 3001,
  VX_CLASS_circle = 3002,
  VX_CLASS_ellipse = 3003,
  VX_CLASS_curve_no_data = 3004,  // callers ask no conic data of it; this kernel makes none
  VX_CLASS_bcurve = 3005,
  VX_CLASS_curve_other = 3006,
  VX_CLASS_trcurve = 3009,
  VX_CLASS_plane = 4001,
  VX_CLASS_cyl = 4002,
  VX_CLASS_cone = 4003,
  VX_CLASS_sphere = 4004,
  VX_CLASS_torus = 4005,
  VX_CLASS_bsurf = 4006,
  VX_CLASS_swept_surf = 4009,
  VX_CLASS_spun_surf = 4010,
  VX_CLASS_surf_other = 4011,
  VX_CLASS_vertex = 5001,
  VX_CLASS_edge = 5002,
  VX_CLASS_loop = 5003,
  VX_CLASS_face = 5004,
  VX_CLASS_shell = 5005,
  VX_CLASS_body = 5007,
  VX_CLASS_fin = 5010,
  VX_CLASS_point = 5101,
  VX_CLASS_transf = 5201,
  VX_CLASS_partition = 5301,
  VX_CLASS_group = 5401,
  VX_CLASS_snapshot = 5501,
};

// Body, loop and parameterisation tokens
enum {
  VX_BODY_type_solid_c = 5601,
  VX_BODY_type_sheet_c = 5602,
  VX_BODY_type_minimum_c = 5603,
  VX_BODY_type_wire_c = 5604,
  VX_BODY_type_general_c = 5605,

  VX_LOOP_type_outer_c = 5412,
  VX_LOOP_type_inner_c = 5413,
  VX_LOOP_type_winding_c = 5416,
  VX_LOOP_type_inner_sing_c = 5417,

  VX_PARAM_bound_unbounded_c = 18000,
  VX_PARAM_bound_bounded_c = 18001,
  VX_PARAM_bound_degenerate_c = 18004,
  VX_PARAM_periodic_no_c = 18020,
  VX_PARAM_periodic_yes_c = 18021,
  VX_PARAM_periodic_seamless_c = 18022,

  VX_BCURVE_form_unset_c = 8650,
  VX_BCURVE_form_arbitrary_c = 8651,
  VX_BCURVE_form_polyline_c = 8652,
  VX_knot_unset_c = 8500,
  VX_knot_non_uniform_c = 8501,
  VX_knot_uniform_c = 8502,
  VX_knot_bezier_ends_c = 8505,
  VX_self_int_unset_c = 8550,
  VX_self_int_false_c = 8551,
  VX_BSURF_form_unset_c = 8700,
  VX_convexity_unset_c = 8600,

  VX_BCURVE_fault_no_fault_c = 23090,
};

// Range queries
enum {
  VX_range_guess_none_c = 18260,
  VX_range_guess_given_c = 18261,
  VX_range_guess_surf_c = 18262,
  VX_range_type_minimum_c = 22820,
  VX_range_type_maximum_c = 22821,
  VX_range_end_c = 23760,
  VX_range_result_found_c = 18270,
  VX_range_result_not_in_bound_c = 18272,
  VX_range_result_no_result_c = 18273,
  VX_intersect_transverse_c = 14612,
  VX_intersect_tangent_c = 14613,
};

// Tracking
enum {
  VX_track_type_delete_c = 21500,
  VX_track_type_merge_c = 21501,
  VX_track_type_create_c = 21502,
  VX_track_type_split_c = 21503,
  VX_track_type_derive_c = 21504,
};

// Faceting tables
enum {
  VX_facet_table_facet_fin_c = 22450,
  VX_facet_table_strip_c = 22452,
  VX_facet_table_fin_fin_c = 22453,
  VX_facet_table_fin_data_c = 22454,
  VX_facet_table_data_point_idx_c = 22455,
  VX_facet_table_data_normal_idx_c = 22456,
  VX_facet_table_data_param_idx_c = 22457,
  VX_facet_table_point_vec_c = 22459,
  VX_facet_table_normal_vec_c = 22460,
  VX_facet_table_param_vec_c = 22461,
  VX_facet_table_deriv_vec_c = 22462,
  VX_facet_table_deriv2_vec_c = 22463,
};

// ---------------------------------------------------------------------------
// Error numbers. A raised kernel error carries 820000 + the number.
enum VX_ERROR_e {
  VX_ERROR_no_errors = 0,
  VX_ERROR_bad_value = 67,              // a value out of its domain, a null array
  VX_ERROR_not_an_entity = 68,          // null, dead or never-made tag
  VX_ERROR_wrong_class = 22,            // the tag names an entity of another class
  VX_ERROR_not_connected = 59,          // faces cannot make one sheet
  VX_ERROR_no_geometry = 96,            // topology without the geometry asked for
  VX_ERROR_param_out_of_range = 120,    // parameters outside the geometry's box
  VX_ERROR_bad_iso_param = 532,         // no iso curve at that value
  VX_ERROR_target_is_tool = 545,        // a body cannot act on itself
  VX_ERROR_general_failure = 999,       // the geometric algorithm did not succeed
  VX_ERROR_facet_failed = 901,
  VX_ERROR_not_on_surf = 915,           // point farther than the precision
  VX_ERROR_not_sheet = 939,
  VX_ERROR_not_found = 1014,            // no closest point
  VX_ERROR_bad_tolerance = 1043,
  VX_ERROR_length_failed = 1057,
  VX_ERROR_no_intersection = 1067,
  VX_ERROR_partition_mismatch = 1086,   // entities of different partitions
  VX_ERROR_partition_refused = 1088,
  VX_ERROR_bad_mark = 1201,             // mark unknown, deleted or dropped
  VX_ERROR_singular_transf = 1202,
  VX_ERROR_attached_geom = 1203,        // geometry used by topology cannot be deleted alone
  VX_ERROR_not_a_unit_vector = 5019,
  VX_ERROR_out_of_memory = 1204,
  VX_ERROR_open_loop = 1205,            // curves of a boundary loop that do not close
  VX_ERROR_not_planar = 1206,           // boundary loops in no common plane
  VX_ERROR_trim_gaps = 73,              // trim edges that do not cut the body into regions
  VX_ERROR_trim_body_gone = 1060,       // a trim that would leave no face
};

enum VX_ERROR_severity_e {
  VX_ERROR_mild_c = 1,
  VX_ERROR_serious_c = 2,
};

typedef struct VX_ERROR_s {
  int code;              // 0 when there is no error
  int severity;          // VX_ERROR_mild_c or VX_ERROR_serious_c
  const char* function;  // static name of the failing function, or null
} VX_ERROR_s;

// ---------------------------------------------------------------------------
// Geometry records
typedef struct VX_VECTOR_s {
  double x, y, z;
} VX_VECTOR_s;

typedef struct VX_INTERVAL_s {
  double low, high;
} VX_INTERVAL_s;

typedef struct VX_UV_s {
  double u, v;
} VX_UV_s;

// u low, v low, u high, v high
typedef struct VX_UVBOX_s {
  double param[4];
} VX_UVBOX_s;

// low x, y, z, then high x, y, z
typedef struct VX_BOX_s {
  double coord[6];
} VX_BOX_s;

// Right-handed frame: location, axis (z) and reference direction (x).
typedef struct VX_AXIS2_sf_s {
  VX_VECTOR_s location;
  VX_VECTOR_s axis;
  VX_VECTOR_s ref_direction;
} VX_AXIS2_sf_s;

typedef struct VX_AXIS1_sf_s {
  VX_VECTOR_s location;
  VX_VECTOR_s axis;
} VX_AXIS1_sf_s;

typedef struct VX_LINE_sf_s {
  VX_VECTOR_s position;
  VX_VECTOR_s direction;  // unit
} VX_LINE_sf_s;

// The elementary surfaces are parameterised in their basis: u is the angle from
// the reference direction about the axis (length along it for a plane), v runs
// along the axis (along axis x ref_direction for a plane).
typedef struct VX_PLANE_sf_s {
  VX_AXIS2_sf_s basis_set;
} VX_PLANE_sf_s;

typedef struct VX_CYL_sf_s {
  VX_AXIS2_sf_s basis_set;
  double radius;
} VX_CYL_sf_s;

typedef struct VX_CONE_sf_s {
  VX_AXIS2_sf_s basis_set;
  double radius;      // at the location
  double semi_angle;  // radians, in (-pi/2, pi/2), non-zero
} VX_CONE_sf_s;

typedef struct VX_SPHERE_sf_s {
  VX_AXIS2_sf_s basis_set;
  double radius;
} VX_SPHERE_sf_s;

typedef struct VX_TORUS_sf_s {
  VX_AXIS2_sf_s basis_set;
  double major_radius;
  double minor_radius;
} VX_TORUS_sf_s;

// Natural parameterisation of one direction of a curve or surface.
typedef struct VX_PARAM_sf_s {
  VX_INTERVAL_s range;
  int periodic;  // VX_PARAM_periodic_no_c / _yes_c
  int s_bound;   // VX_PARAM_bound_bounded_c / _degenerate_c
  int e_bound;
  logical is_closed;
} VX_PARAM_sf_s;

// Column-vector form: p' = matrix * (p, 1); translation in the fourth column,
// matrix[3] = (0, 0, 0, 1) for an affine transform.
typedef struct VX_TRANSF_sf_s {
  double matrix[4][4];
} VX_TRANSF_sf_s;

// B-curve standard form. Vertices are vertex_dim doubles each; a rational form
// (vertex_dim = dim + 1) holds homogeneous vertices, the weight last.
typedef struct VX_BCURVE_sf_s {
  int degree;
  int n_vertices;
  int vertex_dim;
  logical is_rational;
  double* vertex;
  int form;
  int n_knots;  // distinct knots
  int* knot_mult;
  double* knot;
  int knot_type;
  logical is_periodic;
  logical is_closed;
  int self_intersecting;
} VX_BCURVE_sf_s;

// B-surface standard form. Vertex (iu, iv) starts at (iu * n_v_vertices + iv) * vertex_dim.
typedef struct VX_BSURF_sf_s {
  int u_degree;
  int v_degree;
  int n_u_vertices;
  int n_v_vertices;
  int vertex_dim;
  logical is_rational;
  double* vertex;
  int form;
  int n_u_knots;
  int n_v_knots;
  int* u_knot_mult;
  int* v_knot_mult;
  double* u_knot;
  double* v_knot;
  int u_knot_type;
  int v_knot_type;
  logical is_u_periodic;
  logical is_v_periodic;
  logical is_u_closed;
  logical is_v_closed;
  int self_intersecting;
  int convexity;
} VX_BSURF_sf_s;

// One-dimensional B-curve used as a law (vertex_dim 1).
typedef struct VX_LAW_sf_s {
  int degree;
  int n_vertices;
  int vertex_dim;
  int is_rational;
  double* vertex;
  int n_knots;
  int* knot_mult;
  double* knot;
  int knot_type;
  logical is_periodic;
  logical is_closed;
} VX_LAW_sf_s;

// ---------------------------------------------------------------------------
// Arrays inside results
typedef struct VX_EDGE_array_s {
  int* edges;
  int n_edges;
} VX_EDGE_array_s;

typedef struct VX_TOPOL_array_s {
  int n_topols;
  int* topols;
} VX_TOPOL_array_s;

// One tracking record: originals became products.
typedef struct VX_TOPOL_track_s {
  int track;  // VX_track_type_*_c
  int n_original_topols;
  int* original_topols;
  int* original_classes;
  int n_product_topols;
  int* product_topols;
} VX_TOPOL_track_s;

typedef struct VX_TOPOL_track_r_s {
  int n_track_records;
  VX_TOPOL_track_s* track_records;
} VX_TOPOL_track_r_s;

typedef struct VX_imprint_r_s {
  int n_target_edges;
  int* target_edges;
  int n_tool_edges;
  int* tool_edges;
} VX_imprint_r_s;

// ---------------------------------------------------------------------------
// Range queries. Start from VX_range_o_m and set fields by name. Guesses are
// accepted and not needed: the search is global.
typedef struct VX_range_o_s {
  int o_t_version;
  logical have_lower_bound;  // a range at or below it ends the search
  double lower_bound;
  logical have_upper_bound;  // a range above it is reported as not in bound
  double upper_bound;
  logical have_tolerance;    // accuracy of the search
  double tolerance;
  int guess_1;               // VX_range_guess_none_c / _given_c / _surf_c
  int guess_2;
  VX_UV_s guess_param_1;     // used with VX_range_guess_given_c
  VX_UV_s guess_param_2;
  int range_type;            // VX_range_type_minimum_c / _maximum_c
  int max_count_1;           // sampling count of the maximum search
  int max_count_2;
  int end;                   // VX_range_end_c
} VX_range_o_s;

#define VX_range_o_m \
  { 2, false, 0.0, false, 0.0, false, 0.0, VX_range_guess_none_c, VX_range_guess_none_c, {0.0, 0.0}, {0.0, 0.0}, VX_range_type_minimum_c, 500, 500, VX_range_end_c }

// One end of a range. For a topology: entity is the given face, edge or vertex,
// or for a body the face, edge or vertex of it that holds the point; entity_2 is
// the lowest-dimension topology holding the point (a boundary edge or vertex of
// a face, else entity itself). parameters are (u, v) on a face or surface, (t, 0)
// on an edge or curve, in entity's geometry.
typedef struct VX_range_end_s {
  int entity;
  int entity_2;
  VX_VECTOR_s vector;
  double parameters[2];
} VX_range_end_s;

typedef struct VX_range_1_r_s {
  double distance;
  VX_range_end_s end;
} VX_range_1_r_s;

typedef struct VX_range_r_s {
  double distance;
  VX_range_end_s end[2];
} VX_range_r_s;

// ---------------------------------------------------------------------------
// Option records of modelling calls. Tokens are accepted as the callers pass them.
typedef struct VX_BODY_sew_bodies_o_s {
  int o_t_version;
  logical allow_disjoint_result;
  logical check_faces;
  logical incremental;
  int sew_type;
  int sew_check;
  int n_bodies_per_group;
  int n_incremental_widths;
  const double* incremental_widths;
  int token_1;
  int token_2;
} VX_BODY_sew_bodies_o_s;
#define VX_BODY_sew_bodies_o_m { 6, false, false, true, 18071, 18076, 1, 0, nullptr, 24190, 24240 }

typedef struct VX_BODY_imprint_body_o_s {
  int o_t_version;
  logical imprint_tool;    // also imprint the tool body (default true)
  logical imprint_target;  // unused flag kept in field order
  const void* reserved;
  int target_face_option_1;
  int tool_face_option_1;
  int target_face_option_2;
  int tool_face_option_2;
} VX_BODY_imprint_body_o_s;
#define VX_BODY_imprint_body_o_m { 3, false, false, nullptr, 22780, 22790, 22780, 22790 }

// Booleans: the function and a fuzzy tolerance (0: the kernel's precision).
enum VX_boolean_function_e {
  VX_boolean_unite_c = 15901,
  VX_boolean_subtract_c = 15902,
  VX_boolean_intersect_c = 15903,
};
typedef struct VX_BODY_boolean_o_s {
  int o_t_version;
  int function;  // VX_boolean_*_c
  double tolerance;
} VX_BODY_boolean_o_s;
#define VX_BODY_boolean_o_m { 1, VX_boolean_unite_c, 0.0 }

typedef struct VX_BODY_transform_o_s {
  int o_t_version;
  logical allow_disjoint;
  int update;
  int local_ops_update;
} VX_BODY_transform_o_s;
#define VX_BODY_transform_o_m { 2, false, 18340, 0 }

typedef struct VX_FACE_contains_vectors_o_s {
  int o_t_version;
  logical report_boundary;  // boundary points give their edge or vertex (default true)
} VX_FACE_contains_vectors_o_s;
#define VX_FACE_contains_vectors_o_m { 2, true }

typedef struct VX_BCURVE_create_spline_o_s {
  int o_t_version;
  int degree;              // 3 by default
  logical is_periodic;
  int n_derivs;            // derivative conditions
  const int* deriv_indices;        // index of the point of each condition
  const VX_VECTOR_s* derivs;       // first derivative at that point
  int fit_token;
  int param_token;
  // Periodic curve through given parameters: the parameter at which it
  // closes (the period ends); 0 takes the last parameter plus the mean gap.
  double period_end;
} VX_BCURVE_create_spline_o_s;
#define VX_BCURVE_create_spline_o_m { 1, 3, false, 0, nullptr, nullptr, 23110, 24011, 0.0 }

typedef struct VX_TOPOL_eval_mass_props_o_s {
  int o_t_version;
  int mass;      // 14002 / 14004
  int c_of_g;    // 14005 / 14006
  int inertia;   // 14007
  int bound;     // 0: every amount is computed
  double density;  // 0 means 1
} VX_TOPOL_eval_mass_props_o_s;
#define VX_TOPOL_eval_mass_props_o_m { 2, 14004, 14005, 14007, 0, 0.0 }

// amount: volume of solids, area of sheets and faces, length of edges and wires.
typedef struct VX_mass_props_r_s {
  double amount;
  double mass;
  VX_VECTOR_s c_of_g;
  double inertia[9];   // about the centre of gravity, row by row
  double periphery;    // length of the boundary of faces and sheets
} VX_mass_props_r_s;

typedef struct VX_TOPOL_facet_mesh_2_o_s {
  int o_t_version;
  int max_facet_sides;   // 3: triangles
  int n_loops;           // restrict to the faces these loops bound (0: all); each must bound a given face
  const int* loops;
  logical have_curve_chord_tol;
  double curve_chord_tol;
  logical have_curve_chord_max;
  double curve_chord_max;
  logical have_curve_chord_ang;
  double curve_chord_ang;
  logical have_surface_plane_tol;
  double surface_plane_tol;
  logical have_surface_plane_ang;
  double surface_plane_ang;
  logical have_facet_plane_tol;
  double facet_plane_tol;
  logical have_max_facet_width;
  double max_facet_width;
} VX_TOPOL_facet_mesh_2_o_s;
#define VX_TOPOL_facet_mesh_2_o_m { 15, 3, 0, nullptr, false, 0.0, false, 0.0, false, 0.0, false, 0.0, false, 0.0, false, 0.0, false, 0.0 }

typedef struct VX_TOPOL_facet_choice_2_o_s {
  int o_t_version;
  logical facet_fin;
  logical strip;
  logical fin_fin;
  logical fin_data;
  logical data_point_idx;
  logical data_normal_idx;
  logical data_param_idx;
  logical point_vec;
  logical normal_vec;
  logical param_vec;
  logical deriv_vec;
  logical deriv2_vec;
} VX_TOPOL_facet_choice_2_o_s;
#define VX_TOPOL_facet_choice_2_o_m { 1, true, false, true, true, true, false, false, true, false, false, false, false }

typedef struct VX_facet_pair_s {
  int first;   // facet (or strip)
  int second;  // fin (or index)
} VX_facet_pair_s;

// One table: entries are VX_facet_pair_s (facet-fin; strip: a strip of one
// facet with its fins in order, (strip, fin) pairs), int (fin-fin,
// fin-data, the index tables), VX_VECTOR_s (points, normals), VX_UV_s
// (parameters), 6 doubles (du, dv) or 9 doubles (duu, duv, dvv).
typedef struct VX_TOPOL_facet_table_s {
  int type;
  int length;
  void* data;
} VX_TOPOL_facet_table_s;

typedef struct VX_TOPOL_facet_2_r_s {
  int status;  // 0 when faceted
  int n_tables;
  VX_TOPOL_facet_table_s* tables;
} VX_TOPOL_facet_2_r_s;

// ---------------------------------------------------------------------------
// Joining and approximating B-curves (VX_BCURVE_combine, VX_CURVE_make_approx)

typedef struct VX_BCURVE_combine_o_s {
  int o_t_version;
  double tolerance;  // largest gap between an end and the next start (0: the precision)
} VX_BCURVE_combine_o_s;
#define VX_BCURVE_combine_o_m { 1, 0.0 }

enum { VX_approx_curve_c = 22120 };

typedef struct VX_CURVE_make_approx_o_s {
  int o_t_version;
  int approx_token;   // VX_approx_curve_c (0: the same)
  double tolerance;   // largest distance from the curve
  int max_degree;     // 1 to 25 (0: 14)
  int max_segments;   // spans at most (0: 1000)
  int continuity;     // between spans: 0 C0, 1 C1, 2 C2
  logical arc_length; // parameterise by arc length from the interval's start
} VX_CURVE_make_approx_o_s;
#define VX_CURVE_make_approx_o_m { 1, 22120, 1e-5, 0, 0, 2, false }


// ---------------------------------------------------------------------------
// B-surfaces of surfaces, reparameterisation, geometry checks.
enum {
  VX_bsurf_approx_c = 23611,        // approximate where no exact form exists
  VX_bsurf_keep_params_c = 23150,   // keep the surface's parameters
  VX_bsurf_new_params_c = 23151,    // the caller reparameterises afterwards
  VX_bsurf_continuity_c = 24970,
  VX_bsurf_status_unset_c = 23620,
  VX_bsurf_status_exact_c = 23621,
  VX_bsurf_status_approx_c = 23622,  // approximated; the deviation is set
  VX_bsurf_status_2_unset_c = 23631,
  VX_bsurf_status_2_done_c = 23632,
};

typedef struct VX_SURF_make_bsurf_o_s {
  int o_t_version;
  double tolerance;      // largest deviation of an approximation, kernel units
  logical flag_1;
  logical flag_2;
  int approx;            // VX_bsurf_approx_c
  int params;            // VX_bsurf_keep_params_c / _new_params_c
  int continuity;        // VX_bsurf_continuity_c
} VX_SURF_make_bsurf_o_s;
#define VX_SURF_make_bsurf_o_m { 2, 1e-5, false, true, 23611, 23151, 24970 }

typedef struct VX_BSURF_reparameterise_o_s {
  int o_t_version;
  logical have_u_interval;
  VX_INTERVAL_s u_interval;
  logical have_v_interval;
  VX_INTERVAL_s v_interval;
} VX_BSURF_reparameterise_o_s;
#define VX_BSURF_reparameterise_o_m { 2, false, {0.0, 1.0}, false, {0.0, 1.0} }

enum {
  VX_check_geom_c = 18282,        // VX_GEOM_check: geometry of free entities
  VX_check_geom_full_c = 18284,   // the same, sampled more densely
};

// ---------------------------------------------------------------------------
// Local operations on faces.
enum {
  VX_local_status_ok_c = 21450,
  VX_local_status_ok_merged_c = 21451,
  VX_local_status_failed_c = 21453,
};

typedef struct VX_TOPOL_local_r_s {
  int status;        // VX_local_status_*_c
  int n_topols;      // entities at which the operation failed
  int* topols;
} VX_TOPOL_local_r_s;

typedef struct VX_FACE_replace_surfs_o_s {
  int o_t_version;
  int update;              // 18341
  int n_keep_edges;
  int* keep_edges;
  int edge_treatment;      // 22660
  int n_laminar_edges;
  int* laminar_edges;
  int check;               // 22300
  int repair;              // 22651
  int local_check;         // 24330
  long long update_version;  // 23280
} VX_FACE_replace_surfs_o_s;
#define VX_FACE_replace_surfs_o_m { 6, 18341, 0, nullptr, 22660, 0, nullptr, 22300, 22651, 24330, 23280 }

typedef struct VX_FACE_find_outer_loop_o_s {
  int o_t_version;
} VX_FACE_find_outer_loop_o_s;
#define VX_FACE_find_outer_loop_o_m { 1 }

typedef struct VX_BCURVE_make_matched_o_s {
  int o_t_version;
} VX_BCURVE_make_matched_o_s;
#define VX_BCURVE_make_matched_o_m { 1 }

}  // extern "C"
