#pragma once
// The host's job for joining curves, in a part of its own: two lines meeting
// at a right angle joined by a join curve feature, one line edited and the
// part updated, then saved and read back. 0, or the code of the first step
// that failed.

#include <string>

int runDemoJoin(void* library, const std::string& partFile);
