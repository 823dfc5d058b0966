#pragma once
// The host's job for traced surface lines, in a part of its own: a geodesic
// across the top face of a block, the two principal lines through a point
// of a cylinder, conic kinds by shoulder point, the Dupin indicatrix at the
// cylinder point and a planar offset of a block edge. 0, or the code of the
// first step that failed.

int runDemoTracing(void* library);
