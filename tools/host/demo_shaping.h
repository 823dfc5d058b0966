#pragma once
// The host's job for sheet shaping, in parts of its own: the block's top
// face as a sheet deformed through its centre raised 5 mm with its four
// edges held, the n-sided surface of its edges, and the global shaping of
// the top face, saved to part-file for the read-back, which moves the
// control and updates. Prints its own heading. 0, or the code of the first
// step that failed.

#include <string>

int runDemoShaping(void* library, const std::string& partFile);
int runReadBackShaping(void* library, const std::string& partFile);
