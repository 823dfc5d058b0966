/*
 * Compares two vectors of three components within an absolute tolerance, naming each component
 * that differs.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>

inline void expect_vec_near(const double* got, const double* want, double tol, const char* what = "") {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}
