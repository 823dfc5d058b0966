#pragma once
// The host's job for trim curves, in a part of its own: a line of 100 mm
// along X trimmed to a datum plane at x = 60 by a trim curve feature, its
// end points and length told; the part saved. The read-back process moves
// the plane to x = 75 and updates: the same curve, now from x = 75.
// 0, or the code of the first step that failed.

#include <string>

int runDemoTrim(void* library, const std::string& partFile);
int runReadBackTrim(void* library, const std::string& partFile);
