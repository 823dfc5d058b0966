#pragma once
// What the hand-written hooks of the probe classes were called with, in order.

#include <string>
#include <vector>

namespace probe {

std::vector<std::string>& calls();
// The argument the last InitCreate of PROBE_ARRAYS received.
int& lastInitLevel();

}  // namespace probe
