#pragma once
// Small builders of curve and surface data for the evaluator tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fixtures/vector_checks.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

constexpr double kPi = 3.14159265358979323846;

inline double* sm_array(std::initializer_list<double> values) {
  auto* p = static_cast<double*>(SM_alloc(values.size() * sizeof(double)));
  size_t i = 0;
  for (double v : values) p[i++] = v;
  return p;
}

// Quarter of the unit circle in z = 0 from (1, 0, 0) to (0, 1, 0) as a
// rational quadratic.
inline BCURVE_DATA* quarter_circle() {
  const double w = std::sqrt(0.5);
  return BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1}));
}

inline double len3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
