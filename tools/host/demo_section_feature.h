#pragma once
// The host's job for section curves, in a part of its own: a 100 x 60 x 40
// mm block cut by a section curves feature of parallel planes z = 10, 20, 30
// and by one of radial planes, their curves counted and measured, the part
// saved; the read-back process updates the features and tells whether each
// kept its curve tags. 0, or the code of the first step that failed.

#include <string>

int runDemoSectionFeature(void* library, const std::string& partFile);
int runReadBackSectionFeature(void* library, const std::string& partFile);
