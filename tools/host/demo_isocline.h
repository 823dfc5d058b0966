#pragma once
// The host's job for isocline curves, in a part of its own: the side of a
// cylinder of radius 10 mm and height 30 mm about Z, and the lines on it
// inclined at 30 degrees to X, made by an isocline curve feature and told
// with their count and ends; the part saved. The read-back process makes the
// angle 60 degrees and updates: the same two curves, under their old tags.
// 0, or the code of the first step that failed.

#include <string>

int runDemoIsocline(void* library, const std::string& partFile);
int runReadBackIsocline(void* library, const std::string& partFile);
