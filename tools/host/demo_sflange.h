#pragma once
// The host's job for silhouette flanges, in a millimetre part of its own: on
// a 100 x 60 x 40 mm block, a flange on the top face along y = 30 (radius 3,
// angle 90, length 15) and one beside it at gap 2, printing the first's
// radius centre curve's offset from the line and the face and the second's
// from the first's; the part saved to its own file. The read-back process
// reads it, edits the first flange's radius to 4 and updates both. 0, or
// the code of the first step that failed.

#include <string>

int runDemoSflange(void* library, const std::string& partFile);
int runReadBackSflange(void* library, const std::string& partFile);
