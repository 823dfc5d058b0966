#pragma once
// The rule-table solver of constraint-based datum planes and axes: its
// registered entry points, the debug listing of a constraint record, the
// geometry classes and predicates, and the geometric routines other code
// calls directly.
//
// Every evaluation answers a CONSTR_MNGMT_STATUS and reports its error code
// through an int out-argument: 670309 a plane that cannot be solved or whose
// geometry is missing, 674297 an axis whose geometry is missing, 670297 a rule
// row without a routine for the kinds; the routines add their own codes.

#include "brenfold_export.h"
#include "datums/datum_constr.h"
#include "foundry/types.h"
#include "numerics/types.h"

extern "C" {

// 1 solved; 0 not yet defined (more geometry could make it solvable); -1 not
// solvable or invalid input.
typedef enum CONSTR_MNGMT_STATUS {
  CONSTR_MNGMT_STATUS_INVALID = -1,
  CONSTR_MNGMT_STATUS_UNDEFINED = 0,
  CONSTR_MNGMT_STATUS_SOLVED = 1
} CONSTR_MNGMT_STATUS;

enum CONSTR_MNGMT_error_e {
  CONSTR_MNGMT_ERR_no_routine = 670297,
  CONSTR_MNGMT_ERR_unsolved_plane = 670309,
  CONSTR_MNGMT_ERR_unsolved_axis = 674297,
  CONSTR_MNGMT_ERR_location = 674386,
};

// Geometry class of the plane tables that no classification produces: the
// curve or surface a normal line is drawn to.
enum { CONSTR_MNGMT_GEOM_NORMAL_TARGET = 128 };

// The most alternates a rule row produces, and the size of a kinds list.
enum { CONSTR_MNGMT_MAX_ALTERNATES = 7 };

typedef int (*CONSTR_MNGMT_ask_constraint_fn)(CONSTR_MNGMT_data_t* data);
typedef int (*CONSTR_MNGMT_ask_alt_fn)(CONSTR_MNGMT_data_t* data, int* count, CONSTR_MNGMT_data_t* alternates);
typedef int (*CONSTR_MNGMT_ask_cst_list_fn)(CONSTR_MNGMT_data_t* data, int* count, int* kinds);
typedef int (*CONSTR_MNGMT_ask_filter_fn)(CONSTR_MNGMT_data_t* data, int next_kind);
typedef int (*CONSTR_MNGMT_plane_evaluate_fn)(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                              Vorn::Math::Vector3* normal, MTX3_s* matrix, int* error);
typedef int (*CONSTR_MNGMT_axis_evaluate_fn)(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* start,
                                             Vorn::Math::Point3* end, int* error);

typedef struct CONSTR_MNGMT_plane_functions_t {
  CONSTR_MNGMT_ask_constraint_fn ask_constraint;
  CONSTR_MNGMT_ask_alt_fn ask_alt_constraints;
  CONSTR_MNGMT_ask_cst_list_fn ask_cst_list;
  CONSTR_MNGMT_ask_filter_fn ask_filter;
  CONSTR_MNGMT_plane_evaluate_fn evaluate;
} CONSTR_MNGMT_plane_functions_t;

typedef struct CONSTR_MNGMT_axis_functions_t {
  CONSTR_MNGMT_ask_constraint_fn ask_constraint;
  CONSTR_MNGMT_ask_alt_fn ask_alt_constraints;
  CONSTR_MNGMT_ask_cst_list_fn ask_cst_list;
  CONSTR_MNGMT_ask_filter_fn ask_filter;
  CONSTR_MNGMT_axis_evaluate_fn evaluate;
} CONSTR_MNGMT_axis_functions_t;

// --- registration -----------------------------------------------------------
// Sorts the plane rule tables once and registers the rule-table solver. The
// entry points below register it themselves on first use.
BRENFOLD_API void CONSTR_MNGMT_init_wb_solver(void);
BRENFOLD_API int CONSTR_MNGMT__plane_register_solver(const CONSTR_MNGMT_plane_functions_t* functions);
BRENFOLD_API int CONSTR_MNGMT__axis_register_solver(const CONSTR_MNGMT_axis_functions_t* functions);

// --- entry points -------------------------------------------------------------
BRENFOLD_API int CONSTR_MNGMT_plane_ask_constraint(CONSTR_MNGMT_data_t* data);
BRENFOLD_API int CONSTR_MNGMT_axis_ask_constraint(CONSTR_MNGMT_data_t* data);
// alternates must hold CONSTR_MNGMT_MAX_ALTERNATES records.
BRENFOLD_API int CONSTR_MNGMT_plane_ask_alt_constraints(CONSTR_MNGMT_data_t* data, int* count,
                                                        CONSTR_MNGMT_data_t* alternates);
BRENFOLD_API int CONSTR_MNGMT_axis_ask_alt_constraints(CONSTR_MNGMT_data_t* data, int* count,
                                                       CONSTR_MNGMT_data_t* alternates);
// kinds must hold CONSTR_MNGMT_MAX_ALTERNATES entries.
BRENFOLD_API int CONSTR_MNGMT_plane_ask_valid_constraints(CONSTR_MNGMT_data_t* data, int* count, int* kinds);
BRENFOLD_API int CONSTR_MNGMT_axis_ask_valid_constraints(CONSTR_MNGMT_data_t* data, int* count, int* kinds);
BRENFOLD_API int CONSTR_MNGMT_plane_ask_filter(CONSTR_MNGMT_data_t* data, int next_kind);
BRENFOLD_API int CONSTR_MNGMT_axis_ask_filter(CONSTR_MNGMT_data_t* data, int next_kind);
// The plane with the record's flip and offset applied. Status; *error 0 or
// a code (670309 unsolved).
BRENFOLD_API int CONSTR_MNGMT_plane_evaluate(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                             Vorn::Math::Vector3* normal, MTX3_s* matrix, int* error);
// The axis from start to end. Status; *error 0 or a code (674297, 670309).
BRENFOLD_API int CONSTR_MNGMT_axis_evaluate(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* start,
                                            Vorn::Math::Point3* end, int* error);
BRENFOLD_API void CONSTR_MNGMT_adjust_plane_origin_for_offset(bool sign, tag_t expression, bool reversed, bool flip,
                                                              Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
                                                              Vorn::Math::Point3* out);
// Resets the n records (n >= 8), puts the record with its kinds cleared and
// asked again first and its alternates after it; *count all of them.
BRENFOLD_API void CONSTR_MNGMT_plane_ask_constraints_all(CONSTR_MNGMT_data_t* data, int* count,
                                                         CONSTR_MNGMT_data_t* alternates, int n);

// --- methods of a selection -----------------------------------------------------
BRENFOLD_API void CONSTR_MNGMT_plane_set_geometry(int count, const tag_t* tags, CONSTR_MNGMT_data_t* data);
// The list is SM_alloc'ed for the caller; count 0 and null when nothing fits.
BRENFOLD_API void CONSTR_MNGMT_ask_methods(CONSTR_MNGMT_data_t* data, int* count, JA_PLANE_method_type** methods);
BRENFOLD_API void CONSTR_MNGMT_plane_ask_methods(int count, const tag_t* tags, int version, int option, int* out_count,
                                                 JA_PLANE_method_type** methods);

// --- listing ---------------------------------------------------------------------
BRENFOLD_API const char* CONSTR_MNGMT__ask_cst_type_str(int type);
BRENFOLD_API const char* CONSTR_MNGMT__ask_geom_type_str(int type);
BRENFOLD_API void CONSTR_MNGMT_dump_data(const CONSTR_MNGMT_data_t* data, const char* name);
BRENFOLD_API void CONSTR_MNGMT_dump_cst_data(const CONSTR_MNGMT_cst_data_t* slot);
BRENFOLD_API void CONSTR_MNGMT_dump_plane_matrix(const char* name, const MTX3_s* matrix);
BRENFOLD_API bool CONSTR_MNGMT_points_collinear(double tol, const double p0[3], const double p1[3],
                                                const double p2[3], bool print, const char* name);
BRENFOLD_API bool CONSTR_MNGMT_point_on_plane(double tol, const double p[3], double normal[3], const double q[3],
                                              bool print, const char* name);

// --- geometry classes and predicates ------------------------------------------------
BRENFOLD_API bool CONSTR_MNGMT__is_solid_face(tag_t tag);
BRENFOLD_API int CONSTR_MNGMT_ask_face_vx_class(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_non_planar_analytical_surface(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_cyl_face(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_cone_face(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_sph_face(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_cyl_con_tor_rev_face(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_curve_or_edge(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_is_parallel_two_planar_faces(tag_t a, tag_t b);
BRENFOLD_API bool CONSTR_MNGMT_is_face_eid(tag_t tag, int option);
BRENFOLD_API bool CONSTR_MNGMT_is_axis_eid(tag_t tag, int option);
BRENFOLD_API bool CONSTR_MNGMT_isFaceCollector(tag_t tag);
BRENFOLD_API bool CONSTR_MNGMT_isCollectorHasSingleFace(tag_t tag, tag_t* face);
BRENFOLD_API int CONSTR_MNGMT_is_valid_linear_curve(tag_t tag, const CONSTR_MNGMT_data_t* data);
// A smart direction of a linear edge, a planar face or an analytic face (its
// axis, or its normal at the point); *direction 0 when none is made.
BRENFOLD_API void CONSTR_MNGMT_get_smart_direction_of_object(tag_t tag, tag_t point, tag_t* direction);

// --- geometry queries ------------------------------------------------------------------
BRENFOLD_API int CONSTR_MNGMT_compute_plane_coefficients(tag_t tag, double origin[3], double normal[3],
                                                         double coefficients[4]);
BRENFOLD_API tag_t CONSTR_MNGMT_get_wb_eid(const CONSTR_MNGMT_data_t* data, tag_t object, int* err);
// The feature's curve snapshot of a solid edge reference, made or taken and
// turned to the edge's sense (wb_version above 512; methods 5, 9 and 20
// delete it instead). A snapshot that is not alive is made again from the
// edge, and keeps its curve when the edge is gone. *snapshot is 0 when none
// was asked. Codes: 0; 671423 no snapshot; the entity and line queries'.
BRENFOLD_API int CONSTR_MNGMT_create_snapshot_with_dir_check(const CONSTR_MNGMT_data_t* data,
                                                             Vorn::FEATURE_RECORD* record, tag_t reference,
                                                             tag_t* snapshot);
BRENFOLD_API int CONSTR_MNGMT__check_spatial_relationship_of_two_linear(tag_t first, tag_t second,
                                                                       bool use_references, double lines[18]);

// --- routines called from outside the rule tables -----------------------------------------
BRENFOLD_API int CONSTR_MNGMT_solver_plane_pln_center(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                      Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err);
BRENFOLD_API int CONSTR_MNGMT_solver_plane_pln_center_general(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                              Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err);
BRENFOLD_API int CONSTR_MNGMT_solver_plane_of_planar_curve(tag_t curve, bool use_display_entity, bool reverse,
                                                           Vorn::Math::Point3* origin, Vorn::Math::Vector3* normal,
                                                           MTX3_s* matrix, int* err);
BRENFOLD_API int CONSTR_MNGMT_solver_plane_frenet(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                  Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err);

// --- path sections ---------------------------------------------------------------------
// A path section that one loop makes (a path that is only not tangent counts);
// its first output curve's entity into curve. False with the validation code
// and a note otherwise.
BRENFOLD_API bool CONSTR_MNGMT_has_valid_SC_section(tag_t section, tag_t* curve, int* code);
// The input object of each output curve, in an SM_alloc'ed array for the caller.
BRENFOLD_API void CONSTR_MNGMT_extract_SC_section_inputs(tag_t section, tag_t** inputs, int* count);
BRENFOLD_API bool CONSTR_MNGMT_is_linear_SC_section(tag_t tag);

}  // extern "C"

// Overloaded services (C++ linkage).
// How a line, an edge or the axis of a cylindrical face (a) stands to a planar
// face or plane (b), for a plane of method 5, 9 or 20 (a line) or 15, 16 or 18
// (a tangent face): 0 the line is normal to the plane, 1 oblique, 2 parallel
// to it; -1 when a geometry cannot be read or b is not planar, -2 for another
// method. point (the line's midpoint), line (its direction) and plane_normal
// are written for answers 0 to 2 only; each may be null. The plane-tag forms
// read a, b, the method and use_references from the plane's constraint record.
BRENFOLD_API int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(
    tag_t a, tag_t b, int method, bool use_references, Vorn::Math::Point3* point, Vorn::Math::Vector3* line,
    Vorn::Math::Vector3* plane_normal);
BRENFOLD_API int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(
    tag_t plane, Vorn::Math::Point3* point, Vorn::Math::Vector3* line, Vorn::Math::Vector3* plane_normal);
BRENFOLD_API int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(tag_t a, tag_t b,
                                                                                          int method,
                                                                                          bool use_references);
BRENFOLD_API int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(tag_t plane);
BRENFOLD_API void CONSTR_MNGMT_dump_point_vector(bool is_point, const char* name, const double v[3]);
BRENFOLD_API void CONSTR_MNGMT_dump_point_vector(const char* name, double tol, const double p[3], const double q[3]);
// The point of a slot's geometry (its cst_attribute chooses which point of an edge).
BRENFOLD_API void CONSTR_MNGMT__get_point_geometry(CONSTR_MNGMT_cst_data_t* slot, Vorn::Math::Point3* point,
                                                   int* err);
BRENFOLD_API void CONSTR_MNGMT__get_point_geometry(tag_t tag, int point_code, Vorn::Math::Point3* point, int* err);
// Moves the point onto the curve; length from the curve's start to it and its
// ratio to total (the full length when total is not above 1e-10).
BRENFOLD_API void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double total, double* length,
                                                    double* ratio);
BRENFOLD_API void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double* length, double* ratio);

namespace Vorn {
class FACE_REFERENCE;
}

// Face collectors. The evaluation raises the collector's code (671387 for a
// face gone) with "Failed to evaluate section"; the count evaluates first.
BRENFOLD_API void CONSTR_MNGMT__evaluate_collector(tag_t collector);
BRENFOLD_API int CONSTR_MNGMT__ask_collector_face_count(tag_t collector);
// Among kernel faces equally near the point (part units), the one whose mid
// point lies at the largest angle about their mean normal; false for none.
BRENFOLD_API bool CONSTR_MNGMT__pick_face_by_angle(int count, const int* faces, const double point[3], int* index);
// The collector's face reference nearest the point, leaving out the excluded
// (and, with skip_planar, planar) faces; null when none. err 671387 for a
// reference without face.
BRENFOLD_API Vorn::FACE_REFERENCE* CONSTR_MNGMT__ask_nearest_collector_face(tag_t collector, const double point[3],
                                                                            int count, const tag_t* excluded,
                                                                            int* err, bool skip_planar);
// The nearest face of the collector slot to the point of the point slot.
BRENFOLD_API bool CONSTR_MNGMT__pick_collector_face(CONSTR_MNGMT_cst_data_t* slots, int point_slot,
                                                    int collector_slot, int count, const tag_t* excluded, tag_t* face,
                                                    int* err);
