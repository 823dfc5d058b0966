#pragma once
// Plane primitives of conic construction: line intersection, collinearity
// and order of three points, the arc from a point and tangent to a second
// point, and real roots of a quadratic.

#include "numerics/arcseg.h"

#ifdef __cplusplus
extern "C" {
#endif

// The lines p0 + s d0 and p1 + u d1. tols: distance, cosine beyond which
// the directions count as parallel. 0 they cross (point, params (s, u)); 1
// parallel and apart; 2 the same line (point p0, params 0). mode is
// accepted and not read.
int ARC_SPLINE_inter_line_line_2d(const double p0[2], const double d0[2], const double p1[2], const double d1[2],
                                  const double tols[2], int mode, double point[2], double params[2]);
// 0 not collinear, 1 collinear (B within tols[0] of the line through the
// farthest pair), 2 degenerate (two points within tols[0]). With mode 2
// *side is +1 for a counter-clockwise turn A, B, C, -1 clockwise, 0 when
// collinear; otherwise 0.
int ARC_SPLINE_ask_3pts_collinearity_2d(const double A[2], const double B[2], const double C[2], int mode,
                                        const double* tols, int* side);
// Which of three collinear points lies between the others: 1 C (the
// extremes are B and A), 2 A (the extremes B and C), 3 B.
int ARC_SPLINE_re_order_3pts_2d(const double A[2], const double C[2], const double B[2], double tol);
// The arc leaving p0 along t0 and ending at p1; orientation +1 or -1 is the
// sense asked for and the sense of the result is the one the geometry
// gives. *radius receives the radius. status 0, or 1 when p1 lies on the
// tangent line (no arc) or the input is degenerate.
void ARC_SPLINE_cre_circle_from_chord_end_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                                  const double t1[2], int orientation, double* radius,
                                                  ARC_SPLINE_1_seg_2d_s* seg, int* status);
// Real roots of a t^2 + b t + c = 0 in increasing order (one for a linear
// equation or a double root). Returns 0, or 1 when every t solves it.
int ARC_SPLINE_solve_quadratic_eqt(double a, double b, double c, int* count, double roots[2]);

#ifdef __cplusplus
}
#endif
