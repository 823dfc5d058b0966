#pragma once
// Lines extended through the work part.

extern "C" {

// End points of the line through start along direction that reaches across
// the work part: centred on the foot of the centre of the part's bodies' box
// on the line, as long as the box's diagonal (at least the direction's own
// length). ends: the start, then the end point (part units). Without bodies
// the line keeps start and start + direction. Returns 0, or 1 (ends
// untouched) for a null argument or a zero direction.
int k0314(const double start[3], const double direction[3], double ends[6]);

}  // extern "C"
