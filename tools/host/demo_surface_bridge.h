#pragma once
// The host's job for bridge curves: a one-face SP-curve bridge on the top
// face of a 100 x 60 x 40 mm block, with its ends and midpoint. Prints one
// line; answers 0, or the code of the failed step.
int runDemoSurfaceBridge(void* library);
