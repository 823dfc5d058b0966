#pragma once
// The host's main job after start-up: a small millimetre part built through
// the library's exported functions, edited, updated, saved and read back.

#include <string>

// Hands the feature core the library's update entry points by feature type;
// answers how many the library exports.
int registerEditFunctions(void* library);

// Runs the job and prints what happened; 0, or the code of the first step
// that failed (after a line naming it).
int runDemoPart(void* library, const std::string& partFile);
