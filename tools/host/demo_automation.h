#pragma once
// The host's job for journaled automation calls, run in the first process
// after the surface jobs: on a block of its own part, a datum plane builder
// driven through the library's exported entry points and read through its
// property owner, two constraint records handed to it, and the journal of
// those calls saved to journalFile. The second process reads the journal
// back and lists its records and codes (runReadBackAutomation). 0, or the
// code of the first step that failed.

#include <string>

int runDemoAutomation(void* library, const std::string& journalFile);
int runReadBackAutomation(const std::string& journalFile);
