#pragma once
// Framework curves with closed forms for the path tests: arcs of circles in
// the xy plane and a check of three numbers.

#include <gtest/gtest.h>

#include <cmath>

#include "curvefab/composite.h"
#include "fixtures/vector_checks.h"

namespace path_tests {

// c + r (cos t, sin t, 0) for t in [a0, a1].
class Arc : public csf::IParametricCurve {
 public:
  Arc(const csf::Vector3d& c, double r, double a0, double a1) : m_c(c), m_r(r), m_d(a0, a1) {}
  csf::Interval GetInterval() const override { return m_d; }
  void Evaluate(double t, int order, csf::ContinuitySide, csf::Vector3d* out) const override {
    out[0] = m_c + csf::Vector3d(std::cos(t), std::sin(t), 0) * m_r;
    if (order >= 1) out[1] = csf::Vector3d(-std::sin(t), std::cos(t), 0) * m_r;
    if (order >= 2) out[2] = csf::Vector3d(-std::cos(t), -std::sin(t), 0) * m_r;
  }
  bool HasConstantSpeed() const override { return true; }

 private:
  csf::Vector3d m_c;
  double m_r;
  csf::Interval m_d;
};

}  // namespace path_tests
