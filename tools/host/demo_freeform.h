#pragma once
// The host's job for the free-form features, in a part of its own with a
// 100 x 60 x 40 mm block: a ruled sheet between two top edges, a
// through-curves solid of two circles, a swept tube and a bounded plane on
// the top edges with a circular hole, with their areas, volumes and face
// labels; the ruled sheet's second section replaced by a
// bottom edge and updated, then put back by an edit that waits for the next
// update, and the part saved. The read-back process updates the features:
// the waiting edit applies. 0, or the code of the first step that failed.

#include <string>

int runDemoFreeform(void* library, const std::string& partFile);
int runReadBackFreeform(void* library, const std::string& partFile);
