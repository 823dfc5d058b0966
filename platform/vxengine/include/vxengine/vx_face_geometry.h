#pragma once
// Faces whose geometry is taken off and put back: several faces merged into
// one under a new surface. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// Marks the face's geometry detached: the face keeps its place in the body
// until VX_BODY_merge_detached merges it with its detached neighbours and
// VX_FACE_attach_geom gives it a surface again. A face detached already
// stays so.
int VX_FACE_detach_geom(int face);
// Whether the face's geometry is detached.
int VX_FACE_is_detached(int face, logical* detached);
// Merges each connected group of detached faces of the body into one face
// (still detached) bounded by the group's outer edges; the edges between
// them go, and the merged face keeps the tag of the group's first face in
// the body's face order. *n_removed: the faces that stopped being entities
// (0 when no two detached faces meet).
int VX_BODY_merge_detached(int body, int* n_removed);
// Puts the free surface under the detached face: its edges keep their
// curves and get parameter curves projected onto the surface, and the face
// runs with the surface (reversed false) or against it; the loops keep
// their sense about the face, so a sense that turns the face inside out
// leaves loops that the body check reports. The surface becomes the face's
// geometry. VX_ERROR_bad_value for a face not detached,
// VX_ERROR_attached_geom for a surface of a body, VX_ERROR_general_failure
// when an edge has no image on the surface.
int VX_FACE_attach_geom(int face, int surf, logical reversed);
// Mends a body after its faces got new geometry: edges of one curve that
// meet at a vertex no third edge uses become one. *n_edges, *edges: the
// edges made (caller frees; null when none). VX_ERROR_bad_value while a face
// of the body is still detached.
int VX_BODY_mend_geom(int body, int* n_edges, int** edges);

}  // extern "C"
