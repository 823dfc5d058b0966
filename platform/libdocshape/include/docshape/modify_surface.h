#pragma once
// Kernel bodies of B-surface data.

#include "reckon/surface.h"

extern "C" {

// A new kernel sheet body of the data over its parameter box. sheet_kind 1
// asks for a sheet (the only kind made here); flag is accepted as callers
// pass it. Returns the body, or 0 when the data makes no surface.
int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag);

}  // extern "C"
