#pragma once
// The laws part of the host's main job, in a part of its own with a block: a
// law evaluated by id, a spline law feature built over the block and edited,
// the top face's triangulation, the continuity of the top and front faces
// along their edge, and the part saved and read back. 0, or the code of the
// first step that failed.

#include <string>

int runDemoLaws(void* library, const std::string& partFile);
