#pragma once
// The host's job for mirror curves and helices, in a part of its own.

#include <string>

// First process: a line mirrored through a plane object and a helix, both
// as features, printed with their end points and lengths; the part saved to
// partFile. 0, or the code of the first step that failed.
int runDemoMirrorHelix(void* library, const std::string& partFile);
// Second process: the part read back, the plane moved and the helix's pitch
// edited; the update keeps both output curves' tags. The file is removed.
int runReadBackMirrorHelix(void* library, const std::string& partFile);
