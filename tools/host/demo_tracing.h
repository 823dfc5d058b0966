#pragma once
// The host's job for traced surface lines, in a part of its own: a geodesic
// across the top face of a block and the two principal lines through a
// point of a cylinder. 0, or the code of the first step that failed.

int runDemoTracing(void* library);
