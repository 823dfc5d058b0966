#pragma once
// The section problem: an arc tangent to the start tangent at the start
// point, a straight at the section angle, an arc tangent to the end tangent
// at the end point, in the section frame where the start point is (0, y0)
// and the end point (x1, 0), x1 > 0. Turning signs M, N: +1 clockwise, -1
// counter-clockwise, 0 no arc; central angles A1 = (theta0 - x) M and
// A2 = (x - theta1) N in degrees, with theta0, theta1 the tangents'
// inclinations and x the section angle, all in (-180, 180] and the
// differences not wrapped (a start arc may turn past a half turn). A free
// quantity holds -1.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "reckon/bcurve.h"

extern "C" {

typedef struct ARC_SPLINE_section_problem_s {
  double normal[3];
  double axis_hint[3];
  double start[3];
  double start_tangent[3];
  double start_radius;
  double end[3];
  double end_tangent[3];
  double end_radius;
  double section_angle;        // magnitude in degrees
  double join1;                // normalized join positions
  double join2;
  double straight_length;
  double straight_projection;
} ARC_SPLINE_section_problem_s;

typedef struct ARC_SPLINE_section_settings_s {
  double tol;
  double angle_tol;            // degrees
  double cos_angle_tol;
  double min_straight;
  double min_radius;
  double min_central_angle;    // radians, for the minimum radius
  double wall_clearance;       // degrees
  double parallel_angle;       // degrees
} ARC_SPLINE_section_settings_s;

typedef struct ARC_SPLINE_section_solver_settings_s {
  double tol;
  double angle_tol;
  double cos_angle_tol;
  double min_straight;
  double min_radius;
  double wall_clearance;
  double parallel_angle;       // also the angle under which two roots count as one
  double radius_tol;           // 0 when the largest radii are asked for
  double scan_from;            // section-angle range of the feasible-interval search
  double scan_to;
} ARC_SPLINE_section_solver_settings_s;

typedef struct ARC_SPLINE_section_class_s {
  int kind;        // 0 lines meet before P0, 1 between, 2 beyond P1, 11 coincide, 20 parallel
  int M;
  int N;
  int angle_sign;  // -1, 0, +1, 2 a single circle through both ends
  int flip_side;   // 1 start, 2 end, 0 none
} ARC_SPLINE_section_class_s;

typedef struct ARC_SPLINE_section_radii_s {
  int code;  // 1 best pair, 2 flat functional, 0 none, -1/-2 R2/R1 fixed, -12 no closure, -30 not computed
  double coefficients[3];  // R1, R2, constant of the closure line
  double first[2];
  double second[2];
  double value;
  double chosen[2];
} ARC_SPLINE_section_radii_s;

typedef struct ARC_SPLINE_section_solution_s {
  int section_type;       // 10 a + b: 0 no arc, 1 clockwise, 2 counter-clockwise
  int degeneracies_type;  // 1000 + 100 first arc + 10 straight + second arc
  double origin[3];
  double x_axis[3];
  double y_axis[3];
  double caller_value;
  double P0[2];
  double T0[2];
  double C1[2];
  double R1;
  double A1;
  double J1[2];
  double section_angle;
  double D[2];
  double L;
  double J2[2];
  double P1[2];
  double T1[2];
  double C2[2];
  double R2;
  double A2;
} ARC_SPLINE_section_solution_s;

// Classifies the 2D problem (points and tangents in the frame) and, with
// request 1 (-1), finds its largest (smallest) radii. Raises 670156
// "Unacceptable value for the input parameter i_output_request.".
BRENFOLD_API void ARC_SPLINE_classify_section_problem(const ARC_SPLINE_section_solver_settings_s* settings,
                                                      int request, ARC_SPLINE_section_problem_s* problem,
                                                      ARC_SPLINE_section_class_s* cls, double* r1, double* r2,
                                                      int* status);
// Radii for the given section angle on the admissible part of the closure
// line, the largest (flag 1) or smallest of 1.5 min + 0.5 max.
BRENFOLD_API void ARC_SPLINE_ask_section_radii_for_angle(const ARC_SPLINE_section_solver_settings_s* settings,
                                                         int largest, const ARC_SPLINE_section_problem_s* problem,
                                                         ARC_SPLINE_section_class_s* cls,
                                                         ARC_SPLINE_section_radii_s* radii);
// Radii for a given section angle (input 1) or straight length (3); status 1
// or negative. Returns the section-angle sign used.
BRENFOLD_API int ARC_SPLINE_solve_section_radii(const ARC_SPLINE_section_solver_settings_s* settings, int input,
                                                const ARC_SPLINE_section_problem_s* problem,
                                                ARC_SPLINE_section_class_s* cls, double* r1, double* r2, int* status);
BRENFOLD_API void ARC_SPLINE_optimize_section_radii(const ARC_SPLINE_section_solver_settings_s* settings, int largest,
                                                    const ARC_SPLINE_section_problem_s* problem,
                                                    ARC_SPLINE_section_class_s* cls, double* r1, double* r2,
                                                    int* status);
// The other arc tangent to the given one (no straight between), else the
// one closing a straight at 90 - 1.01 times the wall clearance: its radius,
// the section-angle sign (+1, 0, -1); status 1 found, 0 none; collapse 1 or
// 2 when that arc vanishes. Both arcs must pass the arc angle check: each
// turns the way its sign says by at least the angle tolerance without
// sweeping through the backward direction (inclination 180).
BRENFOLD_API void ARC_SPLINE_ask_other_section_radius(const ARC_SPLINE_section_problem_s* problem, int side,
                                                      double radius, const double given_end[2],
                                                      const double given_tangent[2], int given_sign,
                                                      const double other_end[2], const double other_tangent[2],
                                                      int other_sign,
                                                      const ARC_SPLINE_section_solver_settings_s* settings,
                                                      int* angle_sign, int* status, int* collapse,
                                                      double* other_radius);
BRENFOLD_API void ARC_SPLINE_keep_min_straight_in_section(const ARC_SPLINE_section_solver_settings_s* settings,
                                                          const ARC_SPLINE_section_problem_s* problem,
                                                          const ARC_SPLINE_section_class_s* cls, int side,
                                                          double min_radius, double largest_shrink,
                                                          double min_straight, double* r1, double* r2, int* changed);
// Scans n section angles over [scan_from, scan_to] (mode -2 stops at the
// first feasible one, -1 and 1 at the first positive one) for radii: the
// feasible samples (6 doubles each: the admissible segment's ends, the angle,
// the code; a new array, SM_free), their count in *found, the radius ranges,
// the angle interval (a single angle for modes -2, -1, 1, 2) and the radii
// at its chosen angle (result: R1, R2, angle). Raises 670156 "Invalid section
// angles in the feasible interval." when the feasible angles are not one run.
BRENFOLD_API void ARC_SPLINE_ask_feasible_section_angles(const ARC_SPLINE_section_solver_settings_s* settings,
                                                         const ARC_SPLINE_section_problem_s* problem, int n, int mode,
                                                         ARC_SPLINE_section_class_s* cls, double** samples,
                                                         int* found, double r1_range[2], double r2_range[2],
                                                         double interval[2], int* start_snapped, int* end_snapped,
                                                         double end_data[4], double result[3]);
// Result 1 when both arcs lie in their sectors, else -1: a sign of 0 always
// passes; the start angle of a clockwise (+1) arc lies in [margin, start
// bound], of a counter-clockwise one in [start bound, 360 - margin]; the end
// angle of a clockwise arc in [end bound, 180 - margin], of a
// counter-clockwise one in [180 + margin, end bound].
BRENFOLD_API void ARC_SPLINE_check_section_arc_angles(double margin, int start_sign, int end_sign, double start_bound,
                                                      double start_angle, double end_angle, double end_bound,
                                                      int* result);

// Solves the problem: request 1 or 11 (11: the B-curve by arc length, 1: by
// the frame x); the flag's magnitude frees the start radius (1), the end
// radius (2) or both (3), its sign asks for the largest (+) or smallest (-)
// radii. *status the degeneracies type, or negative for an infeasible
// problem (no B-curve then). joins: the two joins in 3D.
BRENFOLD_API void ARC_SPLINE_solve_section_problem(const ARC_SPLINE_section_settings_s* settings,
                                                   const ARC_SPLINE_section_problem_s* problem, int request, int flag,
                                                   double caller_value, ARC_SPLINE_section_solution_s* solution,
                                                   BCURVE_DATA** bcurve, double joins[6], int* status);
// The section as a rational quadratic B-curve; type 2 by the frame x, 12 by
// arc length (the joins' knots). An arc holds one piece, or pieces of at
// most 90 degrees when it turns a half turn or more.
BRENFOLD_API void ARC_SPLINE_cre_bcurve_of_section(const ARC_SPLINE_section_settings_s* settings,
                                                   ARC_SPLINE_section_solution_s* solution, int type,
                                                   BCURVE_DATA** bcurve);
// The section as arc, straight, arc in a 3D chain (its curve when
// curve_flag is 1).
BRENFOLD_API void ARC_SPLINE_cre_seg_chain_3d_from_section(const ARC_SPLINE_section_solution_s* solution,
                                                           int curve_flag, const double* tols,
                                                           ARC_SPLINE_seg_chain_3d_s** chain);
BRENFOLD_API void ARC_SPLINE_move_section_origin(ARC_SPLINE_section_solution_s* solution, const double point[3]);
BRENFOLD_API void ARC_SPLINE_ask_orientations_of_section_type(int section_type, int* first, int* second);
BRENFOLD_API void ARC_SPLINE_copy_section_solution(const ARC_SPLINE_section_solution_s* from,
                                                   ARC_SPLINE_section_solution_s* to);
BRENFOLD_API void ARC_SPLINE_copy_section_problem(const ARC_SPLINE_section_problem_s* from,
                                                  ARC_SPLINE_section_problem_s* to);
// +1 / -1 by the sign of the point's local y (less the reference's) in the
// csys of origin, y direction and normal when its magnitude exceeds tol,
// else 0 with *offset 0.
BRENFOLD_API int ARC_SPLINE_ask_side_of_pt_in_local_csys(const double origin[3], const double y_direction[3],
                                                         const double normal[3], const double* reference,
                                                         const double point[3], double tol, double* offset);

}  // extern "C"
