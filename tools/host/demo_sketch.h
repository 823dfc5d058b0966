#pragma once
// The sketch job of the host's main job.

// On a 100 x 60 x 40 mm block: a sketch intersection curve of a sketch on
// the datum plane x = 50 with the block's four faces it cuts, then the plane
// moved to x = 70 and the feature updated. Prints each result; 0 when the
// job ran.
int runDemoSketches(void* library);
