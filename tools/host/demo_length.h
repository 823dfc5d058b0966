#pragma once
// The curve length part of the host's main job.

#include <vector>

#include "foundry/om.h"

// First process, before the save: a line of 100 mm extended at its end to a
// total length of 150 mm by a curve length feature. Prints the input and the
// output; a failed step is raised as the job's failure.
void buildCurveLength(void* library, tag_t part);
// Second process: the feature read back, its total edited to 180 mm and the
// part updated; prints the output before and after.
void readCurveLength(void* library, const std::vector<OM_object_t*>& objects);
