#pragma once
// Geometric data of references, read from the kernel.

#include "featurebase/references.h"

extern "C" {

// Face data in kernel units. kind: the kernel surface class (VX_CLASS_plane,
// _cyl, _cone, _sphere, _torus, _spun_surf, ...). point: the plane's origin, the axis point of a
// cylinder, cone or torus, the centre of a sphere; direction: the face's
// outward normal for a plane (the datum plane's normal for a datum reference),
// the unit axis otherwise. radius1: radius (cone: at the point; torus: major),
// radius2: cone half-angle in radians, torus minor radius. Other surfaces give
// their class, the point and unit normal at the middle of the face's box.
// face (may be null) receives the kernel face, 0 for a datum. Returns and
// stores in *error (may be null) 0, or 670269 when the reference does not
// resolve; outputs are then zero.
int get_face_ref_data(Vorn::FACE_REFERENCE* fref, int* face, double point[3], double direction[3], double* radius1,
                      double* radius2, int* kind, int* error);

// Edge data in kernel units. kind: the kernel curve class (VX_CLASS_line,
// _circle, _ellipse; _bcurve and _curve_other free-form). Line and datum axis: A start, B end, C = B - A.
// Free-form: A end, B start (the first point is B), C = A - B. Circle: A
// centre, B unit normal, C unit vector to the edge's start, radius1.
// Ellipse: A centre, B major and C minor unit axes, radius1/2 the semi-axes.
// Codes: 0; 670305 when the reference has no edge; outputs then zero.
int get_edge_ref_data(Vorn::EDGE_REFERENCE* eref, int* edge, int* kind, double A[3], double B[3], double C[3],
                      double* radius1, double* radius2, int* error);

// Point of a reference in part units, chosen by what_point with the point
// selectors of the datum dialog: 2 middle (of the curve's parameter range;
// of a datum axis, the midpoint of its ends), 3 start, 4 end; and 1 the
// centre of a circle or ellipse, a code the dialog does not use.
// A reference bound to a point entity gives that point for any code. Codes:
// 0; 670305 no edge; FEATBASE_ERR_bad_argument for a code that does not apply.
int get_point_ref_data(int what_point, Vorn::CM_reference* reference, double point[3]);

// Whether a kernel edge is straight: a line, or a curve of another class
// that stays within 1e-7 (kernel units) of the chord between its ends.
// False for a tag that is no live edge, an edge without a curve or one
// with coincident ends.
bool is_sp_pa_edge_straight(tag_t edge);

}  // extern "C"
