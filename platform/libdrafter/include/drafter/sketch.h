#pragma once
// Sketch services the temporary solves meet: the active sketch, the system
// and members of a sketch (drafter/sketches.h has the rest); the curve
// queries are plain geometry.

#include "foundry/types.h"

extern "C" {
tag_t SKET_ask_active_sketch(void);         // 0: none
tag_t SKET_ask_cs_of_sketch(tag_t sketch);  // 0: none
tag_t SKET_ask_sketch_of_member(tag_t entity);
// The point of the curve nearest point. Codes: 0; 1 when the tag has no curve.
int SKET_get_closest_point_on_curve(tag_t curve, const double point[3], double closest[3]);
// The intersection of two curves, both taken as extended (lines unbounded,
// arcs as full circles), nearest to help (both curves' start when help is
// null). True when they meet.
bool SKET_get_intxn_point(tag_t first, tag_t second, const double help[3], double point[3]);

enum SKET_member_error_e {
  SKET_ERR_no_active_sketch = 1720120,  // no sketch is active to take the curve
  SKET_ERR_no_curve = 1720121,          // no curve was given
};

// The curve becomes a new member of the active sketch (the second form with
// the sketcher's two flags). Codes: 0; SKET_ERR_no_curve;
// SKET_ERR_no_active_sketch when no sketch is active; the system's code.
int SKET_add_new_curve(tag_t curve);
int SKET_add_new_curve_2(tag_t curve, int flag1, int flag2);

// Whether a sketch member may be swept: a live line, arc, conic or spline
// (reference geometry counts too when reference is true; this host keeps
// no reference flag, so it changes nothing).
bool SKET_good_to_sweep(tag_t member, bool reference);
}
