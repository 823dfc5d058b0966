#pragma once
// The host's job for section surfaces, in a millimetre part of its own: on a
// 100 x 60 x 40 mm block, a kind-10 fillet between the top and front faces
// at rho = sqrt(2) - 1 (a quarter circle of 10 mm; its section radius at
// three stations) and a law extension of the top front edge by 10 mm, plain
// and symmetric (its extent), the part saved to its own file. The read-back
// process reads it, edits the fillet's rho to 0.5 and updates. 0, or the
// code of the first step that failed.

#include <string>

int runDemoSectionSurface(void* library, const std::string& partFile);
int runReadBackSectionSurface(void* library, const std::string& partFile);
