#pragma once
// The host's job for offset curves, in a millimetre part of its own: the
// four top edges of a 100 x 60 x 40 mm block offset outward by 5 mm with
// each corner treatment (none, extended tangents, fillets) and a variable
// offset sheet of the top face, the part saved to its own file. The
// read-back process reads it, edits the distances to 8 mm and two corners of
// the sheet and updates, each offset keeping its curves' tags. 0, or the code of
// the first step that failed.

#include <string>

int runDemoOffset(void* library, const std::string& partFile);
int runReadBackOffset(void* library, const std::string& partFile);
