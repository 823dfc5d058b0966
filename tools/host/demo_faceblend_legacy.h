#pragma once
// The host's job for face blends stored before version 90, in a
// millimetre part of its own: on a 100 x 60 x 40 mm block, the sheet blend
// of radius 5 between the top and the front (normals reversed, circular
// sections, trim option 0) stored at version 89, updated through the
// first-generation pipeline twice; it prints the run's code, the number of
// blend faces (one per segment), the largest distance of the blend surface
// from the cylinder of radius 5 about (x, 5, 35) and the face's area. 0, or
// the code of the first step that failed.

int runDemoFaceBlendLegacy(void* library);
