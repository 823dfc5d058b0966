#pragma once
// The host's job for styled corners.

// A three-sided corner of three radius-5 blend sheets at the block's corner
// (100, 0, 40): its trim inputs and surface. Prints one line; answers 0, or
// the code of the failed step.
int demo_stycorner(void* library);
