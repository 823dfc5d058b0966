#pragma once
// The library loaded the way the modeller loads it: dlopen from beside the
// host, the start-up routine, then every init method the library exports.

#include <string>
#include <vector>

struct LoadedLibrary {
  void* handle = nullptr;
  std::string path;
  int platformClasses = 0;      // registered before the load: the platform libraries'
  int movedByStartup = 0;       // moved-class declarations the start-up routine added
  int movedByInitMethods = 0;   // and the init methods after it
  std::vector<std::string> initMethods;  // the exported ones, each called
  int knownInitMethods = 0;     // init methods of every feature family the host knows
  int editFunctions = 0;        // update entry points handed to the feature core
};

// Loads and starts the library. False, after a line on stderr, when a step fails.
bool loadLibrary(LoadedLibrary& library);

// What the start-up registered, a few lines.
void reportStartup(const LoadedLibrary& library);
