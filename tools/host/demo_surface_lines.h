#pragma once
// The host's job for surface lines and shortest paths.

// A planar surface line across the top face of a 100 x 60 x 40 mm block and
// a shortest path along lines on the block's twelve edges. Prints two lines;
// answers 0, or the code of the failed step.
int runDemoSurfaceLines(void* library);
