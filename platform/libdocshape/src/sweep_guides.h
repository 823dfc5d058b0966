#pragma once
// The swept engine along two or three guides: the section moved with every
// guide (the work record's sweep surface), made a sheet body.

#include "docshape/skin_engines.h"

namespace Vorn::DocShape {

// Sweeps the input's one section along its two or three guides into a
// sheet body in *output (one face, one row, no caps). Answers the engine's
// status: 0; 4 when the surface cannot be made (several sections, a solid
// asked for, curves that do not combine); 5 for a string that cannot be
// read; 8 for bad input; 9 for a kernel failure (reported).
int sweep_along_guides(SKIN_IN* input, SKIN_OUT* output);

// Makes the surface (rational ones kept) a sheet body over its whole box and
// fills *output with it: one row of its faces. False on a kernel failure
// (reported), with nothing made.
bool sheet_from_surface(const BSURF_DATA& surface, SKIN_OUT* output);

}  // namespace Vorn::DocShape
