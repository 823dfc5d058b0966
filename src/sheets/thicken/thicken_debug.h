#pragma once
// Debug prints of the thicken feature (all behind the "Thicken_Sheet" flag).

#include <vector>

#include "sheets/thicken/thicken_internal.h"
#include "vxengine/vx_types.h"

namespace thicken {

// The track array: old entity, new face and old class, in parallel.
struct TrackArray {
  std::vector<int> old_entities, new_faces, old_classes;
};

// Names of the kernel thicken's failure statuses and of the raised kernel
// errors the thicken decodes (820000 + the kernel number); null for others.
const char* StatusName(int status);
const char* KernelErrorName(int code);
void PrintStatus(int status);
void PrintKernelError(int code);
void PrintPairs(const EntityPairs& pairs);
void PrintTrackingTable(const VX_TOPOL_track_r_s& tracking, const EntityPairs& pairs);
void PrintTrackArray(const TrackArray& track);

}  // namespace thicken
