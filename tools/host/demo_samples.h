#pragma once
// The host's job for discrete curve samples, in a part of its own: the
// edges of a block and the output of a spline feature sampled, a B-curve
// fitted back through a sample, and a curve with a C0 knot cleaned. 0, or
// the code of the first step that failed.

int runDemoCurveSamples(void* library);
