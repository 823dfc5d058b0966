#pragma once
// The host's job for intersection curves: a datum plane at z = 20 cut with a
// 100 x 60 x 40 mm kernel block; the number of curves and their total
// length. 0, or the code of the first step that failed.

int runDemoIntersection(void* library);
