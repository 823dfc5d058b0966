#pragma once
// Planes through lines and edges. Points and vectors are three doubles in part
// units; edges are kernel edges read through the kernel interface.

#include "brenfold_export.h"

namespace Vorn {
class EDGE_REFERENCE;
}  // namespace Vorn

extern "C" {

// Plane through line 1 (P0, P1) and line 2 (Q0, Q1), two points each.
// result: -1 the lines coincide, 1 they span a plane (origin and unit normal
// written), 0 they are skew. A non-zero strict flag also rejects a second line
// whose far point is more than 1e-10 off the plane found.
BRENFOLD_API void check_two_lines_dplane(unsigned char strict, const double line1[6], const double line2[6],
                                         int* result, double origin[3], double normal[3]);

// Plane through an edge and the line through L along D. The edge is its
// kernel curve with the edge's sense (1 with the curve), its class (3001 line,
// 3002 circle, 3003 ellipse) and its end points E0, E1 (used for a line).
// A line edge gives origin E0 (or the end point it shares with the line) and
// a normal that is not unitised; a circle or ellipse gives its centre and
// unit normal. Codes: 670324 the line edge lies on the line, 670319 edge and
// line are not in one plane, 670297 another curve class. The failure code is
// not reset.
BRENFOLD_API void check_curve_line_dplane(int curve, int sense, int curve_class, const double E0[3],
                                          const double E1[3], const double L[3], const double D[3],
                                          double origin[3], double normal[3], int* failure);

}  // extern "C"

// As check_curve_line_dplane for the edge of a reference, resolved in its top
// target; a straight free-form edge counts as a line. 670305 the reference
// does not resolve to an edge, then the codes of check_curve_line_dplane.
BRENFOLD_API void check_edge_line_dplane(Vorn::EDGE_REFERENCE* edge, const double L[3], const double D[3],
                                         double origin[3], double normal[3], int* failure);

// Plane through two edges (lines, circles, ellipses, straight free-form
// edges; open or closed), both resolved in the top target of the first.
// Codes: 670305 an edge is missing, 670297 an edge of another curve class,
// 670298 two line edges on one line, 670299 the edges are not in one plane.
BRENFOLD_API void check_edg_edg_dplane_validity(Vorn::EDGE_REFERENCE* edges[2], double origin[3], double normal[3],
                                                int* failure);
