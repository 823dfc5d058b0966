#pragma once
// The host's job for isoparametric curves, in a part of its own: on the
// side of a cylinder of radius 10 mm and height 30 mm about Z an
// isoparametric curves feature makes 3 U and 2 V lines, told with their
// counts, lengths and end points, and a virtual curve feature makes the
// side's rotation axis; the part is saved. The read-back process asks for 3
// V lines and updates (the old curves keep their tags) and updates the axis.
// 0, or the code of the first step that failed.

#include <string>

int runDemoIso(void* library, const std::string& partFile);
int runReadBackIso(void* library, const std::string& partFile);
