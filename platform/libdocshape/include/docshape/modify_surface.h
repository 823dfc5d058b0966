#pragma once
// Kernel bodies of B-surface data.

#include "reckon/surface.h"
#include "vxengine/vx_types.h"

extern "C" {

// A new kernel sheet body of the data over its parameter box. sheet_kind 1
// asks for a sheet (the only kind made here); flag is accepted as callers
// pass it. Returns the body, or 0 when the data makes no surface.
int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag);

// Adjusts the options of a surface replacement under a kernel face for the
// face's laminar edges (edges of one face only, in a sheet): they are listed
// in the record (laminar_edges, an SM_ array the caller frees with SM_free)
// so that the replacement keeps them. Nothing changes for a face without
// laminar edges or a null record.
void MODIFYSRF_process_laminar_edges(int face, VX_FACE_replace_surfs_o_s* options);

}  // extern "C"
