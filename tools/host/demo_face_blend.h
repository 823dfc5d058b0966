#pragma once
// The host's job for face blends, in a millimetre part of its own: on a
// 100 x 60 x 40 mm block, a face blend between the top and the front
// (normals reversed, base and centre radius 5, sewn into the block),
// printing the blend face's distance from the axis (x, 5, 35) at x = 25, 50
// and 75, its area and the block's volume; then a sheet blend of radius 50
// and the code it answers; the part saved to its own file. The read-back
// process reads it, edits the radius to 8 and updates. 0, or the code of the
// first step that failed.

#include <string>

int runDemoFaceBlend(void* library, const std::string& partFile);
int runReadBackFaceBlend(void* library, const std::string& partFile);
