#pragma once
// Square non-linear systems F(x) = 0 with bounded variables, and the vector
// functions they solve.

#include <vector>

namespace csf {

// A function from R^n to R^m with its Jacobian; the variables are bounded by
// their domains.
class IVectorFunction {
 public:
  virtual ~IVectorFunction();
  virtual int NumberOfVariables() const = 0;
  virtual int NumberOfValues() const = 0;
  // Bounds of variable i; false for an index out of range.
  virtual bool GetDomain(int i, double* lower, double* upper) const = 0;
  virtual bool IsLinear() const = 0;
  virtual bool HasAnalyticJacobian() const = 0;
  // F at x and J by rows (J[k * n + j] = dF_k/dx_j).
  virtual void EvaluateWithJacobian(const double* x, double* f, double* j) const = 0;
  virtual void Evaluate(const double* x, double* f) const = 0;
};

// Newton iterations inside the domains, stopping when |F| is within the
// tolerance. Errors raised by the function pass through.
class NonLinearSolver {
 public:
  enum Status { NOT_RUN = 0, NO_CONVERGENCE = 1, SINGULAR = 2, CONVERGED = 3 };
  NonLinearSolver(const IVectorFunction* function, double tolerance);
  int ConvergeFrom(const std::vector<double>& start);
  // The solution of the last converged run; false when there is none.
  bool GetSolution(std::vector<double>& x) const;

 private:
  const IVectorFunction* m_function;
  double m_tolerance;
  std::vector<double> m_solution;
  bool m_converged = false;
};

}  // namespace csf
