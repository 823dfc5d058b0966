#pragma once
// The older build's own job of the host's main job, and its read-back in
// the second process.

#include <string>

int runDemoLegacy(void* library, const std::string& partFile);
int runReadBackLegacy(void* library, const std::string& partFile);
