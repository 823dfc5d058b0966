#pragma once
// The text engine's base curve of a section: the section's output curves
// in loop order as one curve record (the glyph engine places characters
// along it). It lives with the sections, which the geometry library the
// rest of the engine belongs to cannot read.

#include "foundry/types.h"

struct OZ_CURVE_struct_s;

extern "C" {

// One B-curve record through the output curves of the section (tag), each
// in the sense that continues the one before, the first in the sense the
// section runs it; parameter 0 to 1. The caller frees it (evcrvf). Codes:
// 0; DOCSHAPE_ERR_bad_input for a tag that is no section, one without
// curves or curves that do not chain within the section's distance
// tolerance (*curve null).
int TTG_create_curve_from_section(tag_t section, struct OZ_CURVE_struct_s** curve);

}  // extern "C"

extern "C" {

// The base curve of a text on faces: where a plane cuts the faces of the
// collector (tag), as one B-curve record in part units that the caller
// frees (evcrvf). The plane is the plane object (a tag of class PLANE or
// derived), or else, when plane is 0, the plane through origin normal to
// normal (origin, progression and normal in part units). The section is cut
// on a sheet copy of the faces, so the faces stay as they are. Of its
// pieces, those chained within chain_tolerance (part units) to the piece
// that comes nearest the origin (the plane object's point) form the curve,
// which runs along the progression there when one is given (for a plane
// object, its X axis); a closed chain starts at that nearest point. tolerance (part units) is the section's.
// Raises TTG_ERR_glyph (672061) with a message for a tag that is no face
// collector, a collector without faces, a plane object without point or
// normal, a plane that misses the faces, or a kernel call that fails (the
// kernel's number in the message); nothing is left behind.
void TTG_PL_create_intersection_curve(tag_t collector, tag_t plane, const double origin[3],
                                      const double progression[3], const double normal[3], double tolerance,
                                      double chain_tolerance, struct OZ_CURVE_struct_s** curve);

}  // extern "C"
