#pragma once
// The host's job for text features, in a part of its own: "Text" in
// DejaVu Sans 10 mm high and 30 mm long in the XY frame at (10, 20, 0),
// told with its curve count and extent; the part saved. The read-back
// process makes it "Text!" and updates: one more character, the first four
// keep their curves. 0, or the code of the first step that failed.

#include <string>

int runDemoText(void* library, const std::string& partFile);
int runReadBackText(void* library, const std::string& partFile);
