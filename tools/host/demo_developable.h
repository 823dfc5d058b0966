#pragma once
// The host's job for developable sheets, in a part of its own: the block's
// top face as a sheet tested for planarity, a quarter cylinder between its
// part and kernel forms, a composite grown from a planar anchor and its
// labels, and a point developed over a straight directrix. 0, or the code
// of the first step that failed.

int runDemoDevelopable(void* library);
