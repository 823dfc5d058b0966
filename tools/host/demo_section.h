#pragma once
// The host's job for section curves: a 100 x 60 x 40 mm kernel block cut
// through the sectioning run by the parallel planes z = 10, 20, 30 and by
// radial planes about its vertical middle axis; the planes, the curves and
// their total length of each. 0, or the code of the first step that failed.

int runDemoSection(void* library);
