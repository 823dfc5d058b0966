// Offset-in-face support of the framework: options, diagnostics, the
// non-linear solver and the debug graphics hook.

#include <math_FunctionSetRoot.hxx>
#include <math_FunctionSetWithDerivatives.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>

#include "curvefab/aocs.h"
#include "curvefab/debug_graphics.h"
#include "curvefab/diagnostics.h"
#include "curvefab/solver.h"

namespace csf {

// Without all, the distance function and the changed flag keep their values; with it, the flag is
// set, not cleared.
void AOCSOptions::ResetToDefault(bool all) {
  m_distanceType = 0;
  m_datumPlane = false;
  m_normalToVector = false;
  m_normalVector = Vector3d();
  m_filletMethod = 0;
  m_filletVector = Vector3d();
  m_filletRadius = 0.0;
  m_offsetMethod = AOCS_METHOD_ARC_LENGTH;
  m_projectionNormal = Vector3d();
  if (all) {
    m_changed = true;
    m_distanceFunction = nullptr;
  }
}

// Takes over every option except the distance function. The pointer is saved first because the
// assignment overwrites it; the changed flag is copied with the rest.
void AOCSOptions::CopyFrom(const AOCSOptions& other) {
  IVariableDistanceFunction* keep = m_distanceFunction;
  *this = other;
  m_distanceFunction = keep;
}

// Finds the entry of a code or appends an empty one, which keeps one entry per code in order of
// first use. Every Add goes through here; each uses the reference before another At can append.
DiagnosticData::Entry& DiagnosticData::At(int code) {
  for (Entry& e : m_entries)
    if (e.code == code) return e;
  m_entries.push_back(Entry{code, {}, {}, {}});
  return m_entries.back();
}

const DiagnosticData::Entry* DiagnosticData::Find(int code) const {
  for (const Entry& e : m_entries)
    if (e.code == code) return &e;
  return nullptr;
}

void DiagnosticData::Add(int code) { At(code); }
// A null text still records the code, just without a message.
void DiagnosticData::Add(int code, const char* text) {
  if (text) At(code).messages.emplace_back(text);
  else At(code);
}
void DiagnosticData::Add(int code, int entity) { At(code).entities.push_back(entity); }
void DiagnosticData::Add(int code, const std::vector<Vector3d>& points) {
  Entry& e = At(code);
  e.points.insert(e.points.end(), points.begin(), points.end());
}
void DiagnosticData::Add(const DiagnosticData& other) {
  // Merging with itself would double the lists, and insert must not read from the container it is
  // growing.
  if (&other == this) return;
  for (const Entry& o : other.m_entries) {
    Entry& e = At(o.code);
    e.messages.insert(e.messages.end(), o.messages.begin(), o.messages.end());
    e.entities.insert(e.entities.end(), o.entities.begin(), o.entities.end());
    e.points.insert(e.points.end(), o.points.begin(), o.points.end());
  }
}
void DiagnosticData::Clear(int code) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [code](const Entry& e) { return e.code == code; }),
                  m_entries.end());
}
// Replaces what codes held; the order is that of first recording.
void DiagnosticData::GetAllErrorCode(std::vector<int>& codes) const {
  codes.clear();
  for (const Entry& e : m_entries) codes.push_back(e.code);
}

IVectorFunction::~IVectorFunction() = default;

namespace {

// The vector function as the OCCT solver sees it (indices from 1).
class SetFunction : public math_FunctionSetWithDerivatives {
 public:
  // The sizes are read once and fix every buffer below, so the function must keep them, and must
  // outlive this object, which holds only the pointer.
  explicit SetFunction(const IVectorFunction* f) : m_f(f), m_n(f->NumberOfVariables()), m_m(f->NumberOfValues()) {}
  Standard_Integer NbVariables() const override { return m_n; }
  Standard_Integer NbEquations() const override { return m_m; }
  Standard_Boolean Value(const math_Vector& x, math_Vector& f) override {
    std::vector<double> xs = In(x), fs(m_m);
    m_f->Evaluate(xs.data(), fs.data());
    for (int k = 0; k < m_m; ++k) f(f.Lower() + k) = fs[k];
    return true;
  }
  // The solver wants the matrix alone here, but the function delivers values and Jacobian
  // together, so the values go into a scratch vector.
  Standard_Boolean Derivatives(const math_Vector& x, math_Matrix& d) override {
    math_Vector f(1, m_m);
    return Values(x, f, d);
  }
  Standard_Boolean Values(const math_Vector& x, math_Vector& f, math_Matrix& d) override {
    std::vector<double> xs = In(x), fs(m_m), js(m_m * m_n);
    m_f->EvaluateWithJacobian(xs.data(), fs.data(), js.data());
    for (int k = 0; k < m_m; ++k) {
      f(f.Lower() + k) = fs[k];
      // The Jacobian arrives row by row, one row per value: with two variables, the derivative of
      // value 1 by variable 0 is js[2]. Lower bounds are added because the solver's arrays need
      // not start at 0.
      for (int j = 0; j < m_n; ++j) d(d.LowerRow() + k, d.LowerCol() + j) = js[k * m_n + j];
    }
    return true;
  }

 private:
  std::vector<double> In(const math_Vector& x) const {
    std::vector<double> xs(m_n);
    for (int j = 0; j < m_n; ++j) xs[j] = x(x.Lower() + j);
    return xs;
  }
  const IVectorFunction* m_f;
  int m_n, m_m;
};

// One pointer shared by inst and install, null until a hook is installed. Being a local static, it
// is ready even for calls made during static initialization. Installing only replaces the pointer;
// the previous object is not deleted.
IDebugGraphics*& instance() {
  static IDebugGraphics* graphics = nullptr;
  return graphics;
}

}  // namespace

// A zero, negative or NaN tolerance falls back to 1e-8.
NonLinearSolver::NonLinearSolver(const IVectorFunction* function, double tolerance)
    : m_function(function), m_tolerance(tolerance > 0.0 ? tolerance : 1e-8) {}

int NonLinearSolver::ConvergeFrom(const std::vector<double>& start) {
  // Cleared before any early return, so that GetSolution refuses the result of an earlier run once
  // a new one has failed.
  m_converged = false;
  if (!m_function) return NOT_RUN;
  const int n = m_function->NumberOfVariables();
  // Only square systems are run, with one start value per variable.
  if (static_cast<int>(start.size()) != n || m_function->NumberOfValues() != n) return NOT_RUN;
  math_Vector x0(1, n), lo(1, n), hi(1, n), tol(1, n);
  for (int j = 0; j < n; ++j) {
    double a = -1e100, b = 1e100;
    m_function->GetDomain(j, &a, &b);
    lo(j + 1) = a;
    hi(j + 1) = b;
    // A start outside the domain is moved to its nearest bound. GetDomain must leave a <= b, which
    // std::clamp requires.
    x0(j + 1) = std::clamp(start[j], a, b);
    tol(j + 1) = 1e-12 * std::max(1.0, b - a);
  }
  SetFunction f(m_function);
  math_FunctionSetRoot root(f, tol, 60);
  root.Perform(f, x0, lo, hi);
  if (!root.IsDone()) return NO_CONVERGENCE;
  math_Vector x(1, n);
  root.Root(x);
  std::vector<double> xs(n), fs(n);
  for (int j = 0; j < n; ++j) xs[j] = x(j + 1);
  // The solver being done does not prove a root, so the residual is measured again at its result.
  // Residuals 3e-9 and 4e-9 have norm 5e-9 and pass the default 1e-8. The negated comparison turns
  // NaN into no convergence.
  m_function->Evaluate(xs.data(), fs.data());
  double norm = 0.0;
  for (double v : fs) norm += v * v;
  if (!(std::sqrt(norm) <= m_tolerance)) return NO_CONVERGENCE;
  m_solution = xs;
  m_converged = true;
  return CONVERGED;
}

// x is left untouched when the last run did not converge.
bool NonLinearSolver::GetSolution(std::vector<double>& x) const {
  if (!m_converged) return false;
  x = m_solution;
  return true;
}

IDebugGraphics::~IDebugGraphics() = default;
IDebugGraphics* IDebugGraphics::inst() { return instance(); }
void IDebugGraphics::install(IDebugGraphics* graphics) { instance() = graphics; }

}  // namespace csf
