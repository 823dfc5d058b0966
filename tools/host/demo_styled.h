#pragma once
// The host's job for styled surfaces.

// A 3 x 2 curve network (straight U curves at heights 0, 4, 0 across two
// parabolic V curves) made a surface, and a point on it. Prints one line;
// answers 0, or the code of the failed step.
int demo_styled_network(void* library);
