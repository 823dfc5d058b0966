#pragma once
// The host's job for blend sheets: on the 100 x 60 x 40 mm block the
// rolling-ball blend of radius 5 mm between the top face (left) and the
// front face (right, both normals reversed, ball inside the block): the
// sheet's faces, their holding lines, loft direction and miter flags, the
// fitted surface's largest distance from the exact quarter cylinder, the
// centre line's length, the blend's start and end, and two refusals.
// 0, or the code of the first step that failed.

int runDemoFaceBlendSheet(void* library);
