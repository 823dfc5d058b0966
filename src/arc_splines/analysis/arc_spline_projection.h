#pragma once
// Curvatures taken of a curve's projection onto a kernel section plane: the
// plane over a sample's box. The plane is a scratch entity
// (Vorn::ScratchEntity), the projection record a pool block
// (Vorn::PoolArray).

#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_types.h"

namespace arcspl {

// The sample's box enlarged by its diagonal, in kernel units. Raises 670156
// "The discrete curve is not available." without a sample.
void projection_box(curvsamp_s* sample, double box[6]);

// The section plane of a projection: a kernel sheet through the point (part
// units; the origin when null) across the normal, bounded by projection_box.
// Raises 670156 "The 1st call to GEN_VXTPAD_create_kv_plane failed.".
int projection_sheet(curvsamp_s* sample, const double point[3], const double normal[3]);

}  // namespace arcspl
