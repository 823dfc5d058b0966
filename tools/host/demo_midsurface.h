#pragma once
// The host's job for midsurfaces, in a part of its own with a 100 x 60 x 40
// mm block: a face-pair midsurface of the block paired automatically, its
// pair, mid sheet and report printed, and the part saved; the read-back in
// the second process lists the pair and updates it unchanged. 0, or the
// code of the first step that failed.

#include <string>

int runDemoMidsurface(void* library, const std::string& partFile);
int runReadBackMidsurface(void* library, const std::string& partFile);
