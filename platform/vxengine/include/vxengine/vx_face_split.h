#pragma once
// Splitting a face along one of its iso-parameter lines, and replacing the
// planar free-form surfaces of a body by planes. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_PARAM_direction_u_c = 22070,  // the line of constant u
  VX_PARAM_direction_v_c = 22071,  // the line of constant v
};

// Splits the face along its surface's line of constant u (or v) at the
// parameter, within the face's box in the other parameter: the face keeps
// its tag on one piece, *new_face is the other (0 when the line missed the
// face or only touched its boundary, nothing changed).
int VX_FACE_split_at_param(int face, int direction, double param, int* new_face);

typedef struct VX_BODY_simplify_geom_o_s {
  int o_t_version;   // 1
  double tolerance;  // 0: the session's
} VX_BODY_simplify_geom_o_s;
#define VX_BODY_simplify_geom_o_m { 1, 0.0 }

// Each face of the body on a B-spline or other free-form surface that lies
// in a plane within the tolerance takes that plane (its edges and its tag
// kept); other surfaces stay. *n_changed the faces that changed.
int VX_BODY_simplify_geom(int body, const VX_BODY_simplify_geom_o_s* options, int* n_changed);

}  // extern "C"
