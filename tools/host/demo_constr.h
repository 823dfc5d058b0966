#pragma once
// The host's job for datums defined by constraints, run in the first process
// after the part job: a block in a part of its own, datum planes and an axis
// created, edited, flipped and made fixed through the library's exported
// functions, and the part saved to partFile and read back (the file removed
// after). 0, or the code of the first step that failed.

#include <string>

int runDemoConstraintDatums(void* library, const std::string& partFile);
