/*
 * Declares the functions that carry out the solver's rule rows, using four macros so that
 * functions of one kind share one signature. All of them work on a Record passed by pointer. An
 * ask function writes constraint types into its slots, an alternates function fills an array with
 * changed copies, and a plane or axis solver reads the types and dispatches to a geometric
 * routine. Constraints therefore have to be set before alternates or solving, since both of these
 * switch on the stored types. The macros are undefined at the end, so including files do not see
 * them.
 */
#pragma once
// The functions the rule rows name: ask-constraint, alternates and solvers.

#include "datums/solver/solver_internal.h"

namespace constr_solver {

#define ROW_ASK(name) int name(Record* r)
// The array belongs to the caller and count is an output, so it needs no value on entry.
#define ROW_ALT(name) int name(Record* r, int* count, Record* alternates)
// The returned status and err are separate results: a solver can return a status while err holds
// the failure, so both have to be read.
#define ROW_PLANE(name) int name(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err)
#define ROW_AXIS(name) int name(Record* r, P3* start, P3* end, int* err)

ROW_ASK(solver_plane_point_constr);
ROW_ASK(solver_plane_face_constr);
ROW_ASK(solver_plane_curve_constr);
ROW_ASK(solver_plane_axis_constr);
ROW_ASK(solver_plane_csys_constr);
ROW_ASK(solver_plane_point_point_constr);
ROW_ASK(solver_plane_curve_face_constr);
ROW_ASK(solver_plane_curve_linear_constr);
ROW_ASK(solver_plane_curve_point_constr);
ROW_ASK(solver_plane_curve_direction_constr);
ROW_ASK(solver_plane_linear_linear_constr);
ROW_ASK(solver_plane_face_point_constr);
ROW_ASK(solver_plane_face_face_constr);
ROW_ASK(solver_plane_point_direction_constr);
ROW_ASK(solver_plane_face_axis_constr);
ROW_ASK(solver_plane_face_linear_constr);
ROW_ASK(solver_plane_linear_point_constr);
ROW_ASK(solver_plane_three_points_constr);
ROW_ASK(solver_plane_face_point_face_constr);

ROW_ALT(solver_plane_point_alt);
ROW_ALT(solver_plane_linear_alt);
ROW_ALT(solver_plane_point_point_alt);
ROW_ALT(solver_plane_linear_linear_alt);
ROW_ALT(solver_plane_face_point_alt);
ROW_ALT(solver_plane_face_face_alt);
ROW_ALT(solver_plane_face_axis_alt);
ROW_ALT(solver_plane_linear_point_alt);

ROW_PLANE(solver_plane_point_solve);
ROW_PLANE(solver_plane_face_solve);
ROW_PLANE(solver_plane_curve_solve);
ROW_PLANE(solver_plane_axis_solve);
ROW_PLANE(solver_plane_curve_point_solve);
ROW_PLANE(solver_plane_face_point_solve);
ROW_PLANE(solver_plane_face_face_solve);
ROW_PLANE(solver_plane_face_axis_solve);
ROW_PLANE(solver_plane_face_linear_solve);
ROW_PLANE(solver_plane_linear_point_solve);
ROW_PLANE(solver_plane_face_point_face_solve);

ROW_ASK(solver_axis_face_constr);
ROW_ASK(solver_axis_linear_constr);
ROW_ASK(solver_axis_curve_constr);
ROW_ASK(solver_axis_point_point_constr);
ROW_ASK(solver_axis_point_constr);
ROW_ASK(solver_axis_face_point_constr);
ROW_ASK(solver_axis_face_face_constr);
ROW_ASK(solver_axis_curve_linear_constr);
ROW_ASK(solver_axis_curve_face_constr);
ROW_ASK(solver_axis_curve_point_constr);
ROW_ALT(solver_axis_point_point_alt);
ROW_ALT(solver_axis_frenet_alt);
ROW_AXIS(solver_axis_face_solve);
ROW_AXIS(solver_axis_curve_solve);
ROW_AXIS(solver_axis_direction_point_solve);
ROW_AXIS(solver_axis_linear_point_solve);
ROW_AXIS(solver_axis_face_point_solve);
ROW_AXIS(solver_axis_curve_point_solve);

#undef ROW_ASK
#undef ROW_ALT
#undef ROW_PLANE
#undef ROW_AXIS

}  // namespace constr_solver
