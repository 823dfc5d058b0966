#pragma once
// The host's job for offsets in faces, in a part of its own: the top face of
// a block offset inward from its boundary and a cylinder's seam offset round
// it, saved; the read-back process edits the distances and updates them,
// the curves keeping their tags. 0, or the code of the first step that failed.

#include <string>

int runDemoOffsetInFace(void* library, const std::string& partFile);
int runReadBackOffsetInFace(void* library, const std::string& partFile);
