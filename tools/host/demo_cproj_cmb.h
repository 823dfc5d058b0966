#pragma once
// The host's job for the combined projection, in a millimetre part of its
// own: a top-view line (in z = 0, seen along z) and a front-view line (in
// y = 0, seen along y) made a combined projection feature; its space curve's
// ends and length are printed and the part saved to its own file. The
// read-back process reads the file, moves the front view's line and updates
// the feature: the same curve tag with the new geometry. 0, or the code of
// the first step that failed.

#include <string>

int runDemoCprojCmb(void* library, const std::string& partFile);
int runReadBackCprojCmb(void* library, const std::string& partFile);
