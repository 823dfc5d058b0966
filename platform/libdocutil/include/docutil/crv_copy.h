#pragma once
// Copies of curves in the work part.

#include "foundry/types.h"

extern "C" {
// A new curve entity of the work part with the geometry of the curve (an
// entity, edge or kernel curve): a line stays a line, other curves become
// splines. The view-dependent flag is accepted as callers pass it (this
// host has no view-dependent geometry). 0 when the tag has no curve or no
// entity could be made.
tag_t CRV_create_copy_in_work_part(tag_t curve, logical view_dependent);
}
