#pragma once
// Arc constructions of the arc dialogs. Arc values: start angle, end angle
// (radians, start in [0, 2 pi), end above start), centre x, y, z in the
// arc's frame (components along its axes), radius. Matrices are in the
// entity convention (document/es_curves.h): columns X, Y, Z, Z the arc
// normal; the arc runs counter-clockwise about Z from start to end.

extern "C" {

enum ARCUI_error_e {
  ARCUI_ERR_degenerate = 1600010,  // coincident or collinear points, a radius not above 0
  ARCUI_ERR_too_far = 1600011,     // the two points are farther apart than the diameter
};

// Arc from p0 through p2 to p1. Codes: 0; ARCUI_ERR_degenerate.
int ARCUI_ask_arc_three_points(const double p0[3], const double p1[3], const double p2[3], double matrix[9],
                               double arc[6]);

// Arc of the radius from p0 to p1 in the plane of the matrix (entity
// convention; its Z axis is the plane normal), of the four such arcs the one
// nearest the help point (ties: the normal of the matrix, then the shorter
// arc). The matrix is rewritten with the arc's frame. reserved is not read.
// Codes: 0; ARCUI_ERR_degenerate; ARCUI_ERR_too_far (2 r + 1e-10 below the distance).
int ARCUI_ask_arc_two_points_radius(const double p0[3], const double p1[3], const double help[3], double radius,
                                    double matrix[9], bool reserved, double arc[6]);

// Arc about a centre from the start point towards the second point,
// counter-clockwise about the normal of the frame (X axis, Y axis, normal,
// origin: twelve values); the values are in the frame with rows X, Y,
// normal. Codes: 0; ARCUI_ERR_degenerate.
int ARCUI_ask_circle_cent_two_pts(const double centre[3], const double start[3], const double second[3],
                                  const double frame[12], double arc[6]);

}  // extern "C"
