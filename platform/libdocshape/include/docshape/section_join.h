#pragma once
// One curve of a section's loop: its members joined end to end.

#include "docshape/section.h"

extern "C" {

// A new plain curve entity in the section's part made of the loop's members
// joined end to end within distance (part units), running from the loop's
// first member. Codes: 0 with *curve set; DOCSHAPE_ERR_input_gone when a
// member no longer resolves or the members do not join (*curve 0, nothing
// left behind).
int SC_loop_ask_joined_curve(const Vorn::SC_loop* loop, double distance, tag_t* curve);

}  // extern "C"
