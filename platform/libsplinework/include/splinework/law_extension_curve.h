#pragma once
// The far side of a law extension as an evaluable curve, for the tolerance
// approximator.

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

// An AbsCurve over a procedural evaluator: evaluate(record, t, n, out) writes
// the point and its first n derivatives (3 (n + 1) doubles) at t and returns
// 0 on success (the law-extension far-side evaluators have this shape).
// Derivatives above the evaluator's order (2) are taken by differences of
// the second. The record is borrowed.
class LawExtensionFarSideCurve : public AbsCurve {
 public:
  typedef int (*Evaluator)(const void* record, double t, int nderiv, double* out);
  LawExtensionFarSideCurve(const void* record, Evaluator evaluate, double start, double end, bool closed = false);
  ~LawExtensionFarSideCurve() override;

  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;
  bool IsClosed() const override { return m_closed; }

 private:
  const void* m_record;
  Evaluator m_evaluate;
  double m_start;
  double m_end;
  bool m_closed;
};

}  // namespace ModlMath
}  // namespace Vorn
