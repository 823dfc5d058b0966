#pragma once
// The host's job for measurements, in a part of its own: on a 100 x 60 x 40
// mm block the distance of its top and bottom faces, the length of its top
// front edge, the angle of its top and front faces, the top face's area and
// perimeter and the body's volume and centroid; the distance made a feature,
// the block raised to 50 mm and the part updated; the part saved. The
// read-back process prints the feature's value again and updates. 0, or the
// code of the first step that failed.

#include <string>

int runDemoMeasure(void* library, const std::string& partFile);
int runReadBackMeasure(void* library, const std::string& partFile);
