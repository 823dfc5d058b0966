#pragma once
// Timers of the session (CPU and real seconds) and the release numbers.

extern "C" {

// A new timer started now; returns 0 with *timer set.
int CLOCK_create_timer(int* timer);
// CPU and real seconds since the timer started. Returns 0, or 1 for an
// unknown timer (outputs 0).
int CLOCK_read_timer(int timer, double* cpu_seconds, double* real_seconds);
// Forgets the timer. Returns 0, or 1 for an unknown timer.
int CLOCK_delete_timer(int timer);

// Release numbers: major, minor, sub-release and phase.
void ENV_ask_version(int version[4]);

}  // extern "C"
