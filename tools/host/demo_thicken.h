#pragma once
// The host's job for thickened sheets, in a part of its own: a sheet of the
// block's top face thickened into a new body and its labels, once more
// united with the block, a pre-check refused for its tolerance; and its
// read-back in the second process, which edits the first offset and
// updates. 0, or the code of the first step that failed.

#include <string>

int runDemoThicken(void* library, const std::string& partFile);
int runReadBackThicken(void* library, const std::string& partFile);
