#pragma once
// The curves part of the host's main job: associative lines and arcs, a
// spline feature and a circular blend on a block, the blend radius edited,
// and the part saved and read back. Returns 0, or the failing step's code.

#include <string>

int runDemoCurves(void* library, const std::string& partFile);
