#pragma once
// Private pieces of the rule-table solver: the row functions, the geometric
// routines they dispatch to, and small helpers on the constraint record.
// Points and vectors are three doubles; Point3, Vector3 and MTX3_s are read
// through their first member.

#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_errors.h"
#include "foundry/services.h"
#include "foundry/types.h"
#include "numerics/layouts.h"
#include "numerics/types.h"
#include "numerics/vec3.h"
#include "datums/solver/tag_facts.h"

namespace Vorn {
class SC_collector;
}

namespace constr_solver {

using Record = CONSTR_MNGMT_data_t;
using Slot = CONSTR_MNGMT_cst_data_t;
using P3 = Vorn::Math::Point3;
using V3 = Vorn::Math::Vector3;
using Vorn::Math::Orientation;
using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::dot;
using Vorn::Math::scale;
using Vorn::Math::sum;
using Vorn::Math::unit;

// Plane routine: (record, origin, normal, matrix, error) -> status.
using PlaneFn = int (*)(Record*, P3*, V3*, MTX3_s*, int*);
// Axis routine: (record, start, end, error) -> status.
using AxisFn = int (*)(Record*, P3*, P3*, int*);

inline double* d3(P3* p) { return &p->x; }
inline double* d3(V3* v) { return &v->x; }
inline const double* d3(const P3* p) { return &p->x; }
inline const double* d3(const V3* v) { return &v->x; }

constexpr int kSlots = CONSTR_MNGMT_MAX_SLOTS;

enum Kind {
  kUndefined = CONSTR_MNGMT_CONSTR_UNDEFINED,
  kCoincident = CONSTR_MNGMT_CONSTR_COINCIDENT,
  kParallel = CONSTR_MNGMT_CONSTR_PARALLEL,
  kPerpendicular = CONSTR_MNGMT_CONSTR_PERPENDICULAR,
  kCenter = CONSTR_MNGMT_CONSTR_CENTER,
  kTangent = CONSTR_MNGMT_CONSTR_TANGENT,
  kDistance = CONSTR_MNGMT_CONSTR_DISTANCE,
  kAngle = CONSTR_MNGMT_CONSTR_ANGLE,
  kFrenet = CONSTR_MNGMT_CONSTR_FRENET,
};

enum GeomClass {
  kPoint = CONSTR_MNGMT_GEOM_POINT,
  kLinear = CONSTR_MNGMT_GEOM_LINEAR,
  kAxis = CONSTR_MNGMT_GEOM_AXIS,
  kFace = CONSTR_MNGMT_GEOM_FACE,
  kDirection = CONSTR_MNGMT_GEOM_DIRECTION,
  kCurve = CONSTR_MNGMT_GEOM_CURVE,
  kPlanarCurve = CONSTR_MNGMT_GEOM_PLANAR_CURVE,
  kNormalTarget = CONSTR_MNGMT_GEOM_NORMAL_TARGET,
  kPlane = CONSTR_MNGMT_GEOM_PLANE,
  kCsys = CONSTR_MNGMT_GEOM_CSYS,
  kSection = CONSTR_MNGMT_GEOM_SECTION,
};

// Kernel surface classes the solver reads.
enum SurfaceClass {
  kNoSurface = 500,
  kSurfPlane = 4001,
  kSurfCylinder = 4002,
  kSurfCone = 4003,
  kSurfSphere = 4004,
  kSurfTorus = 4005,
  kSurfRevolved = 4010,
};

constexpr int kSolved = CONSTR_MNGMT_STATUS_SOLVED;
constexpr int kNotYet = CONSTR_MNGMT_STATUS_UNDEFINED;
constexpr int kInvalid = CONSTR_MNGMT_STATUS_INVALID;

// Datum codes the routines report.
enum Code {
  kErrNoFace = DATUM_ERR_no_face,
  kErrNoGeometry = 670079,
  kErrNoObject = 670305,
  kErrBadFaceRef = DATUM_ERR_bad_face_geometry,
  kErrNotParallelPlanes = DATUM_ERR_bad_parallelism,
  kErrThreePoints = DATUM_ERR_no_plane,
  kErrNoRoutine = DATUM_ERR_bad_curve_class,
  kErrPointsTooClose = DATUM_ERR_points_too_close,
  kErrNotAxial = DATUM_ERR_not_axial,
  kErrNoTangent = DATUM_ERR_no_tangent_plane,
  kErrUnsolved = DATUM_ERR_bad_relation,
  kErrTangentFace = DATUM_ERR_bad_tangent_face,
  kErrTanTanIndex = DATUM_ERR_tan_tan_index,
  kErrTanPointIndex = DATUM_ERR_tan_point_index,
  kErrNormalFace = DATUM_ERR_nor_face_not_planar,
  kErrPointOnObject = 670368,  // a normal line from a point on its entity
  kErrSkewLines = DATUM_ERR_edge_line_not_coplanar,
  kErrNotPlanar = DATUM_ERR_face_not_planar,
  kErrSameLine = DATUM_ERR_edge_on_line,
  kErrPointOnLine = DATUM_ERR_point_on_edge,
  kErrUndefinable = DATUM_ERR_undefinable,
  kErrFaceForAxis = 670990,
  kErrZeroDirection = DATUM_ERR_zero_vector,
  kErrDeadGeometry = DATUM_ERR_no_kernel_entity,
  kErrAxisGeometry = 674297,
  kErrLocation = 674386,
  kErrMissingParent = DATUM_ERR_missing_parent,
  kErrMultipleLoops = 674780,
};

// --- record helpers -------------------------------------------------------------
// A debug flag is on only above checking level 0.
inline bool trace_on(const char* flag) { return MACH__checking_level > 0 && RDEBUG_ask_flag(flag, 0) != 0; }

// Index of the first of the first n slots of the class, -1 when none.
int slot_of_class(const Record& r, int cls, int n);
// The first of slots 0 and 1 of the class; `other` receives 1 - it.
int pick_slot(const Record& r, int cls, int* other);
// Every slot kind 0..7 among the first num_csts.
bool kinds_valid(const Record& r);
// A record reset with count 1 (or 2) holding the slots of r and within_modeling taken over.
Record alternate_of(const Record& r, int count);
void apply_flip(const Record& r, double normal[3]);
void sort3_desc(int v[3]);

// --- frames and vector tests ---------------------------------------------------------
void init_z(const double z[3], MTX3_s* m);
void init_y_z(const double y[3], const double z[3], MTX3_s* m);
void init_x_y_z(const double x[3], const double y[3], const double z[3], MTX3_s* m);
void CONSTR_MNGMT__init_matrix_y_z(const double hint[3], const double z[3], MTX3_s* m);
bool CONSTR_MNGMT__are_vectors_parallel(double tol, double u[3], double v[3]);
bool CONSTR_MNGMT__are_four_points_coplanar(double tol, const double a[3], const double b[3], const double c[3],
                                            const double d[3], bool print, const char* name);
bool CONSTR_MNGMT__axis_plane_direction(const double base[3], double a[3], double b[3], bool parallel, double p[3],
                                        double d[3], int* err);

// --- geometry classes (classes.cpp) ----------------------------------------------------
int CONSTR_MNGMT__ask_geom_class(tag_t tag);
void CONSTR_MNGMT__classify_geometry(Record* r);
bool CONSTR_MNGMT__has_undefined_geometry(const Record& r);
// The record without the unused tails of its texts: a working copy for solving.
void copy_record(const Record& from, Record* to);
void CONSTR_MNGMT__copy_with_references(const Record& r, Record* copy);
// The model entities of the record's slots replaced by their references, in place.
void use_references(Record* copy);
// Whether every geometry of the record is a face or edge reference, which
// use_references leaves as it is.
bool references_only(const Record& r);
void CONSTR_MNGMT__prepare_geometry(const Record& r, Record* copy);
tag_t CONSTR_MNGMT__adjustSelectionTagInDic(tag_t tag);
// CONSTR_MNGMT__ask_face_class: tag_facts.h.
bool CONSTR_MNGMT__is_linear_geometry(tag_t tag, const Record& r);
bool CONSTR_MNGMT__is_planar_geometry(const Slot& slot);
bool CONSTR_MNGMT__is_axial_geometry(const Slot& slot);
bool CONSTR_MNGMT__is_revolved_geometry(const Slot& slot);
bool CONSTR_MNGMT__is_cyl_or_cone_geometry(tag_t tag);
bool CONSTR_MNGMT__is_cyl_geometry(tag_t tag);
bool CONSTR_MNGMT__is_sphere_geometry(tag_t tag);
bool CONSTR_MNGMT__is_face_or_plane(tag_t tag, bool allow_plane);
bool CONSTR_MNGMT__is_point_on_face(tag_t point, tag_t face);
int CONSTR_MNGMT__ask_plane_class(tag_t tag);
// The object of a tag and its class tests: tag_facts.h.
// The tag's section collector, null when it is none.
Vorn::SC_collector* collector_object(tag_t tag);

// --- queries (queries.cpp) ---------------------------------------------------------------
struct FaceData {
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double radius = 0;
  double radius2 = 0;
};
// The point and the axis (or normal) of face data.
void CONSTR_MNGMT__ask_point_and_axis(const FaceData& data, double p[3], double d[3]);
void CONSTR_MNGMT__ask_point(tag_t tag, int point_code, double p[3], int* err);
bool CONSTR_MNGMT__ask_plane_object_data(tag_t tag, double origin[3], double normal[3], double matrix[9], int* err);
void CONSTR_MNGMT__ask_face_data(tag_t tag, int* kind, FaceData* data, int* err);
// p becomes the centre of the box of a planar facet-body face; any other
// face leaves it alone.
void CONSTR_MNGMT__ask_subbody_plane_center(tag_t face, double p[3]);
void CONSTR_MNGMT__ask_planar_data(tag_t tag, int* kind, double origin[3], double normal[3], int* err);
bool CONSTR_MNGMT__is_edge_like(tag_t tag);
// CONSTR_MNGMT__is_face_like: tag_facts.h.
void CONSTR_MNGMT__resolve_face_collectors(Record* r, int* err);
bool CONSTR_MNGMT__ask_point_on_face(double p[3], tag_t face, int* err);
bool CONSTR_MNGMT__closest_point_on_face(tag_t face, const double p[3], double q[3]);
// The live kernel face of a face reference (its face on its top target) or of
// a solid face entity; 0 when there is none.
int live_kernel_face(tag_t tag);
// Of the two faces of a kernel edge, the one that is not the kernel face:
// the start of the edge's fin on it (part units) and v = the fin's tangent
// crossed with that face's surface normal at its middle. 0, or 670305.
int CONSTR_MNGMT__ask_adjacent_face_direction(int face, int edge, double p[3], double v[3]);
void CONSTR_MNGMT__ask_edge_line(tag_t eref, double p1[3], double p2[3], double d[3], int* err);
void CONSTR_MNGMT__ask_line_data(tag_t line, double start[3], double end[3], double dir[3]);
// Point and unit direction of a direction object; false when the tag is none.
bool ask_direction_object(tag_t tag, double point[3], double direction[3]);
void CONSTR_MNGMT__check_on_path_location(int wb_version, double full_length, double* location, int* err);
int CONSTR_MNGMT__check_edge_alive(tag_t tag);
// Point and unit tangent at the start of a curve's range; the frame's failure code.
int CONSTR_MNGMT__ask_curve_start_frame(tag_t curve, double point[3], double tangent[3]);

// --- linear geometry (linear.cpp) --------------------------------------------------------
// The line of an edge, line or datum axis, or the axis of a revolved face, read
// from the entity itself (part units).
void linear_entity_data(tag_t geometry, P3* start, P3* end, V3* direction, int* kind, int* err);
void CONSTR_MNGMT__ask_geometry_data(tag_t tag, bool use_references, double p1[3], double p2[3], double d[3], int* kind,
                                     int* err);
void CONSTR_MNGMT__ask_revolved_face_axis(tag_t tag, double p1[3], double p2[3], double d[3], int* kind, int* err);
void CONSTR_MNGMT__ask_edge_curve_data(tag_t tag, int* kind, double p1[3], double p2[3], double d[3], double* r1,
                                       double* r2, int* err);
// The direction from p towards the record's first slot that is no curve,
// point or section; (0, 0, 0) when it gives none. Within modelling a face
// reference or solid face without a live face raises 671387.
void CONSTR_MNGMT__ask_direction_to_object(const Record& r, const double p[3], double v[3]);
double CONSTR_MNGMT__ask_proj_from_point(const Record& r, const double p[3], double v[3], int* err);

// --- plane routines ------------------------------------------------------------------------
#define CONSTR_PLANE_ROUTINE(name) int name(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err)
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_point);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_two_points);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_three_points);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_pt_dir);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_offset);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_csys);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_of_curve);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_thro_pt_par_to_planar_crv);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_curve_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_par_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_per_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_face_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_thro_pt_normal_to_crv_or_surf);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_perpendicular_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_parallel_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_tangent_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT__solve_axis_plane_normal);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT__use_root_frame_y);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT__use_root_frame);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_linear);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_linear_linear);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_linear_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_per_linear_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_linear_angle);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_angle_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_axis_nor);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_axis_par);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_tan_poi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_coincident_tangent);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_face_coi);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_coincident_perpendicular);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_coincident_parallel);
CONSTR_PLANE_ROUTINE(CONSTR_MNGMT_solver_plane_frenet_impl);
#undef CONSTR_PLANE_ROUTINE
void CONSTR_MNGMT__set_linear_angle_frame(Record* r, int* err);
void CONSTR_MNGMT__ask_revolved_face_frame(tag_t face, double origin[3], double normal[3], double matrix[9], int* err);

// --- axis routines ---------------------------------------------------------------------------
#define CONSTR_AXIS_ROUTINE(name) int name(Record* r, P3* start, P3* end, int* err)
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_face_coi);
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_2po);
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_2pl);
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_curve_poi);
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_linear);
CONSTR_AXIS_ROUTINE(CONSTR_MNGMT_solver_axis_frenet);
#undef CONSTR_AXIS_ROUTINE

// --- rule rows (rows_plane.cpp, rows_axis.cpp) ---------------------------------------------------
struct PlaneRow {
  int num_geom;
  int geom_type[3];
  CONSTR_MNGMT_ask_constraint_fn ask_constraint;
  CONSTR_MNGMT_ask_alt_fn ask_alt_constraints;
  PlaneFn cst_solver;
};
struct AxisRow {
  int num_geom;
  int geom_type[3];
  CONSTR_MNGMT_ask_constraint_fn ask_constraint;
  CONSTR_MNGMT_ask_alt_fn ask_alt_constraints;
  AxisFn cst_solver;
};

// The plane tables (sorted once) and the axis table.
PlaneRow* plane_table(int wb_version, int* count);
const AxisRow* axis_table(int* count);
void CONSTR_MNGMT__sort_plane_tables();

int traverse_plane_constraint_table(const Record& r, int* row);
int traverse_axis_constraint_table(const Record& r, int* row);
int solver_plane_can_complete(const Record& r);
int solver_axis_can_complete(const Record& r);
int solver_plane_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err);
// The plane row of the record's classes with the lookup's trace, null when none.
const PlaneRow* find_plane_row(const Record& r);
// solver_plane_solve with the row already looked up.
int solve_plane_row(const PlaneRow* row, Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err);
// Whether the row's routine for the record's kinds only reads the record it
// solves (writes nothing into it and passes it to nothing that does).
bool plane_row_reads_only(const PlaneRow& row, const Record& r);
int solver_axis_solve(Record* r, P3* start, P3* end, int* err);

int solver_plane_ask_constraint(Record* r);
int solver_plane_ask_alt_constraints(Record* r, int* count, Record* alternates);
int solver_plane_ask_cst_list(Record* r, int* count, int* kinds);
int plane_ask_filter(Record* r, int next_kind);
int solver_axis_ask_constraint(Record* r);
int solver_axis_ask_alt_constraints(Record* r, int* count, Record* alternates);
int solver_axis_ask_cst_list(Record* r, int* count, int* kinds);
int solver_axis_ask_filter(Record* r, int next_kind);
int solver_plane_frenet_alt(Record* r, int* count, Record* alternates);

// --- path sections (path_frenet.cpp) ------------------------------------------------------------
void CONSTR_MNGMT__frenet_thru_point(Record* r, int* err, int path_slot, int orient_slot, const double point[3],
                                     P3* origin, V3* normal, MTX3_s* matrix);
void CONSTR_MNGMT__frenet_parameter_at_point(Record* r, int* err, int path_slot, const double point[3],
                                             double* parameter);
void CONSTR_MNGMT__frenet_parallel_to_vector_or_thru_axis(Record* r, int* err, int path_slot, int orient_slot,
                                                          P3* origin, V3* normal, MTX3_s* matrix);

// Origin and normal of a solved plane written out.
void write_plane(const double o[3], const double n[3], P3* origin, V3* normal);
// Parameter of the curve's point nearest to p; false when the curve has no
// evaluator.
bool closest_curve_parameter(tag_t curve, const double p[3], double* t);

}  // namespace constr_solver
