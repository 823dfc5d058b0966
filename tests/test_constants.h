#pragma once
// Constants the tests share.

#include <limits>

namespace test_constants {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The identity frame, rows X, Y, Z.
inline constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace test_constants
