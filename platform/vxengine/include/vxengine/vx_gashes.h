#pragma once
// Gashes of sheets: the repair add-on's search and removal, which callers
// reach through the add-on's table (foundry/vxr.h). Same conventions as vx.h.

#include "foundry/vxr.h"
#include "vxengine/vx_types.h"

extern "C" {

// Pairs of free edges of the sheet that share no vertex and come closer
// than options->max_width over at least min_share of the shorter one's
// length: each gash lists its two edges, the faces along them, their
// vertices and the least width (a caller-freed array; each gash released
// with VX_REPAIR_gashes_r_f). VX_ERROR_not_sheet for another body.
int VX_REPAIR_find_gashes(int body, const VXR_BODY_find_gashes_o_s* options, int* n_gashes, VXR_BODY_gash_s** gashes);
void VX_REPAIR_gashes_r_f(VXR_BODY_gash_s* gash);

// Closes the gashes of the sheet found at options->max_width: a gash
// between two faces is sewn shut (the pair's first edge keeps its tag), one
// within a face is filled (the face made again on its surface without the
// slit, its mouth closed by a straight edge); slivers left are removed. The
// body keeps its tag. Results: one entry of kind VXR_removed_entity_c
// listing the edges that went; status VXR_removal_failed_c (the sheet as it
// was) when there is no gash or the result is not one sound shell.
// Tracking: a merge record per sewn pair, a delete record per filled slit.
int VX_REPAIR_remove_small_entity(int body, const VXR_BODY_remove_small_entity_o_s* options,
                                  VX_TOPOL_track_r_s* tracking, VXR_BODY_remove_small_entity_r_s* results);
void VX_REPAIR_remove_small_entity_r_f(VXR_BODY_remove_small_entity_r_s* results);
}
