#pragma once
// The host's job for bridge curves: a bridge between the ends of two lines
// that meets both tangentially, with the tangent it leaves and arrives
// along, then the same bridge with curvature continuity and as a conic. 0,
// or the code of the first step that failed.

#include <vector>

#include "foundry/om.h"

int runDemoBridge(void* library);

namespace Vorn {
class FEATURE_RECORD;
}

// First process, before the save: a bridge curve feature from the end of
// one line to the start of another, tangent at both. Prints its ends and
// returns the feature; a failed step is raised as the job's failure.
Vorn::FEATURE_RECORD* buildBridgeFeature(void* library, tag_t part);
// Second process: the feature read back, its start moved to the middle of
// the first line and the part updated; prints the ends before and after,
// then deletes the feature.
void readBridgeFeature(const std::vector<OM_object_t*>& objects);
// The feature and its curve deleted, once the part is saved. No B-curve of
// the part may outlive the process: the kernel's spline arrays keep offset
// pointers that the leak check does not follow, so a live one at exit is
// reported as a leak.
void dropBridgeFeature(Vorn::FEATURE_RECORD* record);
