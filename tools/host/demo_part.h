#pragma once
// The host's main job after start-up, in two processes: the first builds a
// small millimetre part through the library's exported functions, edits and
// updates it and saves it; the second reads it back and updates a datum
// against the body it read.

#include <string>

// Each runs its half and prints what happened; 0, or the code of the first
// step that failed (after a line naming it). With a dump folder, the state
// after the save (after the read) goes to saved.txt (read.txt) in it.
int runDemoPart(void* library, const std::string& partFile, const std::string& dumpDir);
int runReadBack(void* library, const std::string& partFile, const std::string& dumpDir);
