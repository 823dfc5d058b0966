#pragma once
// Functions of one parameter that the offset machinery evaluates: a mapping
// into R^n with derivatives and a domain, its real-valued form, and the
// variable offset distance, which can take its parameters onto the arc
// length of the composite curve being offset.

#include <vector>

#include "curvefab/curve.h"

namespace csf {

class IUnivariateMapping {
 public:
  virtual ~IUnivariateMapping();
  virtual void point(double t, std::vector<double>& out) const = 0;
  // out[k] the k-th derivative, k = 0..order.
  virtual void evaluate(int order, double t, ContinuitySide side, std::vector<std::vector<double>>& out) const = 0;
  virtual double startParameter() const = 0;
  virtual double endParameter() const = 0;
  virtual int getDimension() const = 0;
  virtual int maxComputationOrder() const = 0;
  virtual bool CanComputeDerivativeDiscontinuities(int order) const = 0;
  virtual bool getDerivativeDiscontinuities(int order, std::vector<double>& out) const = 0;
  virtual bool isClosed(int order, bool strict) const = 0;
};

class IRealValuedFunction : public virtual IUnivariateMapping {
 public:
  virtual double value(double t) const = 0;
  // out = value and derivatives up to order.
  virtual void evaluate(double t, int order, ContinuitySide side, std::vector<double>& out) const = 0;
  using IUnivariateMapping::evaluate;
};

class IVariableDistanceFunction : public IRealValuedFunction {
 public:
  // segments: the SmartCompositeCurve being offset.
  virtual void RemapArclength(void* segments) = 0;
};

}  // namespace csf
