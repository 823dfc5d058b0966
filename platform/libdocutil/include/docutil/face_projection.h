#pragma once
// The point of a face's surface nearest to a point.

#include "foundry/types.h"

extern "C" {

// The point of the face's surface (not bounded by the face's edges) nearest
// to point, all in part units, with its surface parameters uv. The face is
// a face entity or a kernel face. *temporary: a kernel entity made for the
// call that the caller deletes (0: none; this layer makes none). Codes: 0;
// PX_ERR_no_face for a tag that is no face; a kernel error when the surface
// has no nearest point (outputs zero).
int PX_get_near_pt_on_face_srf(tag_t face, const double point[3], double uv[2], double near_point[3], int* temporary);

}
