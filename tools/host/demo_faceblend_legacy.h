#pragma once
// The host's job for face blends stored before version 90, in a
// millimetre part of its own: on a 100 x 60 x 40 mm block, the sheet blend
// of radius 5 between the top and the front (normals reversed, circular
// sections, trim option 0) stored at version 89, updated through the
// first-generation pipeline twice; then the top split at x = 50 and the
// blend of both halves to the front updated and saved to the part file.
// Each update prints its code, its segments (one blend face each), the
// miter flags of their joins, the sheet bodies, the largest distance of the
// blend surfaces from the cylinder of radius 5 about (x, 5, 35), their area
// and any diagnostic. 0, or the code of the first step that failed.

#include <string>

int runDemoFaceBlendLegacy(void* library, const std::string& partFile);

// The reading process: the saved blend updated again at version 89, then
// lifted to version 90 and updated.
int runReadBackFaceBlendLegacy(void* library, const std::string& partFile);
