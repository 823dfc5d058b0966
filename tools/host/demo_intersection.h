#pragma once
// The host's job for intersection curves, in a millimetre part of its own: a
// datum plane at z = 20 against a 100 x 60 x 40 mm block made an
// intersection curves feature (the number of curves and their total length),
// the part saved to its own file. The read-back process reads that file,
// moves the plane to z = 25 and updates the feature. 0, or the code of the
// first step that failed.

#include <string>

int runDemoIntersection(void* library, const std::string& partFile);
int runReadBackIntersection(void* library, const std::string& partFile);
