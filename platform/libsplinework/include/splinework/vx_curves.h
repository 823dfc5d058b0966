#pragma once
// Kernel curves and edges as evaluable curves (kernel units, tags borrowed).
// A wrapper whose tag the kernel no longer knows evaluates to false.

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

class VxCurve : public AbsCurve {
 public:
  explicit VxCurve(int curve) : m_curve(curve) {}
  // Up to 3 derivatives.
  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;
  bool IsPeriodic() const override;
  int GetCurve() const { return m_curve; }

 protected:
  int m_curve;
};

// A kernel curve over an interval: an edge's curve and interval, or a curve
// restricted to one.
class VxTrimmedCurve : public VxCurve {
 public:
  explicit VxTrimmedCurve(int edge);
  VxTrimmedCurve(int curve, const double interval[2]);
  void GetInterval(double& start, double& end) const override;
  // Periodic when the interval spans the whole period of a periodic curve.
  bool IsPeriodic() const override;
  // False when the edge has no curve.
  bool IsValid() const { return GetCurve() != 0; }

 private:
  double m_start = 0.0;
  double m_end = 0.0;
};

class AbsCurveFactory {
 public:
  // The curve of a kernel edge over its interval; null when it has none.
  static AbsCurve* Create(int edge);
};

}  // namespace ModlMath
}  // namespace Vorn
