#pragma once
// Rectangular sheets, and the non-aligned (oriented) box of topology.
// Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// A planar sheet of one rectangular face, width along the frame's reference
// direction and height across it, centred on the frame's location, its
// normal the frame's axis. VX_ERROR_bad_value for a side not above the
// precision.
int VX_BODY_create_sheet_rectangle(double width, double height, const VX_AXIS2_sf_s* basis_set, int* body);

// Non-aligned box: a frame and the box's extent in it.
typedef struct VX_NABOX_sf_s {
  VX_AXIS2_sf_s basis_set;  // centre, axis (the box's thinnest direction), x (its longest)
  double box[6];            // low x, y, z then high x, y, z in the frame
} VX_NABOX_sf_s;

// The smallest-volume box the kernel finds around the topologies.
int VX_TOPOL_find_nabox(int n_topols, const int* topols, VX_NABOX_sf_s* nabox);

}  // extern "C"
