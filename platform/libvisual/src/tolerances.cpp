// Display tolerances kept per setting.

#include "visual/tolerances.h"

#include <algorithm>
#include <array>

namespace {

// Seven rows of four analysis tolerances and one triple of shaded tolerances live in a single
// process-wide object, built on first use; getters copy values out, and setters copy values in
// after checking that they are positive.
constexpr int kSettings = 7;

struct Tolerances {
  std::array<std::array<double, 4>, kSettings> analysis;
  std::array<double, 3> shaded{0.01, 0.01, 15.0};
  Tolerances() {
    for (auto& a : analysis) a = {0.01, 0.01, 15.0, 0.01};
  }
};

Tolerances& tolerances() {
  static Tolerances t;
  return t;
}

// A null array gives false, and so does NaN, because v > 0.0 does not hold for it.
bool positive(const double* values, int n) {
  return values && std::all_of(values, values + n, [](double v) { return v > 0.0; });
}

}  // namespace

extern "C" {

void DISPLAY_get_analysis_tol(int setting, double values[4]) {
  if (!values || setting < 0 || setting >= kSettings) return;
  std::copy_n(tolerances().analysis[setting].begin(), 4, values);
}

void DISPLAY_ask_shaded_tol(double values[3]) {
  if (values) std::copy_n(tolerances().shaded.begin(), 3, values);
}

}  // extern "C"

// Indices 0 to 6 are accepted; a refused call changes nothing, since the check covers the whole
// row before the copy.
bool DISPLAY_TEST_set_analysis_tol(int setting, const double values[4]) {
  if (setting < 0 || setting >= kSettings || !positive(values, 4)) return false;
  std::copy_n(values, 4, tolerances().analysis[setting].begin());
  return true;
}

bool DISPLAY_TEST_set_shaded_tol(const double values[3]) {
  if (!positive(values, 3)) return false;
  std::copy_n(values, 3, tolerances().shaded.begin());
  return true;
}

void DISPLAY_TEST_reset_tolerances() { tolerances() = Tolerances(); }
