#pragma once
// The host's job for surface construction math.

// The round of radius 5 mm between the top and front faces of a block
// through the cross-section surfacer, and a G1 angle of it. Prints one
// line; answers 0, or the code of the failed step.
int runDemoSurfaceMath(void* library);
