#pragma once
// The coordinate system and path datums of the host's main job.

#include <map>
#include <string>
#include <vector>

#include "featurebase/references.h"
#include "foundry/om.h"

// First process, before the save: a datum coordinate system with its
// components, a datum on a path along the block's top front edge whose
// location is then edited, and the point where the front right edge meets a
// datum plane. Prints each; a failed step is raised as the job's failure.
void buildPathDatums(void* library, tag_t part, const std::map<std::string, Vorn::EDGE_REFERENCE*>& edges);
// Second process: what of them the part read back holds.
void readPathDatums(const std::vector<OM_object_t*>& objects);
