// Timers of the session and the release numbers.

#include <chrono>
#include <ctime>
#include <map>

#include "foundry/shortest_path_clock.h"

namespace {

// Keeps a CPU clock reading and a steady clock reading per timer in one map keyed by an integer
// handle, and reports the time elapsed since. Creating stores the start, reading subtracts it and
// leaves the timer running, deleting drops it. Handles count up from 1. It also answers fixed
// release numbers.
struct ClockTimer {
  std::clock_t cpu;
  std::chrono::steady_clock::time_point real;
};

std::map<int, ClockTimer>& ClockTimers() {
  static std::map<int, ClockTimer> timers;
  return timers;
}
int g_nextClockTimer = 1;

}  // namespace

extern "C" {

int CLOCK_create_timer(int* timer) {
  if (!timer) return 1;
  *timer = g_nextClockTimer++;
  ClockTimers()[*timer] = ClockTimer{std::clock(), std::chrono::steady_clock::now()};
  return 0;
}

int CLOCK_read_timer(int timer, double* cpu_seconds, double* real_seconds) {
  // Zeroed before the lookup, so an unknown handle returns 1 with both results at 0.
  if (cpu_seconds) *cpu_seconds = 0.0;
  if (real_seconds) *real_seconds = 0.0;
  auto it = ClockTimers().find(timer);
  if (it == ClockTimers().end()) return 1;
  if (cpu_seconds) *cpu_seconds = static_cast<double>(std::clock() - it->second.cpu) / CLOCKS_PER_SEC;
  if (real_seconds)
    *real_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second.real).count();
  return 0;
}

int CLOCK_delete_timer(int timer) { return ClockTimers().erase(timer) ? 0 : 1; }

void ENV_ask_version(int version[4]) {
  if (!version) return;
  version[0] = 1;
  version[1] = 0;
  version[2] = 0;
  version[3] = 0;
}

}  // extern "C"
