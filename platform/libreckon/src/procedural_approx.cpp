// Procedural curves approximated by B-curves through the geometry library's
// adaptive approximation of a function.

#include "reckon/procedural_approx.h"

#include <AdvApprox_ApproxAFunction.hxx>
#include <AdvApprox_Cutting.hxx>
#include <AdvApprox_DichoCutting.hxx>
#include <AdvApprox_EvaluatorFunction.hxx>
#include <BSplCLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAbs_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <math_Gauss.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cmath>
#include <vector>

#include "geom_bspline.h"

namespace {

// The callback as the approximation's function; a failure of the callback
// is kept and answered with an error code.
class Procedural : public AdvApprox_EvaluatorFunction {
 public:
  // Only the pointers are kept, so the record must stay valid for as long as the approximation
  // calls back.
  Procedural(SDM_procedural_evaluator f, const void* record) : m_f(f), m_record(record) {}
  void Evaluate(Standard_Integer* dimension, Standard_Real /*range*/[2], Standard_Real* t,
                Standard_Integer* derivative, Standard_Real* result, Standard_Integer* error) override {
    // The callback fills point, first and second derivative one after another, three numbers each.
    // Only the one asked for is passed on: n = 1 reads out[3] to out[5].
    double out[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int n = *derivative < 0 ? 0 : *derivative > 2 ? 2 : *derivative;
    if (*dimension != 3 || m_f(m_record, *t, n, out) != 0) {
      *error = 1;
      // The flag is never reset, so one failed call is still visible after the approximation has
      // finished.
      m_failed = true;
      return;
    }
    for (int k = 0; k < 3; ++k) result[k] = out[3 * n + k];
    *error = 0;
  }
  bool failed() const { return m_failed; }

 private:
  SDM_procedural_evaluator m_f;
  const void* m_record;
  bool m_failed = false;
};

// Distinct values and multiplicities of a knot vector that increases.
bool Distinct(int n, const double* knots, std::vector<double>& values, std::vector<int>& mults) {
  for (int i = 0; i < n; ++i) {
    if (i > 0 && knots[i] < knots[i - 1]) return false;
    // Each knot is compared with the first of its group: 0, 0, 0, 0.5, 1, 1, 1 becomes the values
    // 0, 0.5, 1 with multiplicities 3, 1, 3.
    if (!values.empty() && std::fabs(knots[i] - values.back()) <= 1e-12) {
      ++mults.back();
    } else {
      values.push_back(knots[i]);
      mults.push_back(1);
    }
  }
  // Fewer than two distinct values would leave no span to evaluate on.
  return values.size() >= 2;
}

// Least squares on the given clamped knot vector, the end poles on the curve's
// ends; *within when every sample and every point halfway between samples
// lies within tolerance.
Handle(Geom_BSplineCurve) FitOnKnots(SDM_procedural_evaluator f, const void* record, int order, int n_knots,
                                     const double* knots, double tolerance, bool* within) {
  // This is the number of poles: 9 knots at order 4 carry 5 poles.
  const int n = n_knots - order;
  TColStd_Array1OfReal flat(1, n_knots);
  for (int i = 0; i < n_knots; ++i) flat.SetValue(i + 1, knots[i]);
  std::vector<double> ts;
  // Each span gets more samples than the basis functions that are nonzero on it, 12 against 4 at
  // order 4, which keeps the least squares system well supplied.
  const int per_span = 2 * order + 4;
  for (int i = order - 1; i < n; ++i) {
    const double a = knots[i], b = knots[i + 1];
    // Repeated knots make spans of no length, which have nothing to sample.
    if (!(b > a)) continue;
    for (int k = 0; k < per_span; ++k) ts.push_back(a + (b - a) * k / per_span);
  }
  // The spans leave out their right end, so the last parameter is added once here. The last sample
  // is then the curve's end, and the last pole is taken from it.
  ts.push_back(knots[n]);
  std::vector<gp_Pnt> q(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) {
    double out[3];
    if (f(record, ts[i], 0, out) != 0) return nullptr;
    q[i] = gp_Pnt(out[0], out[1], out[2]);
  }
  TColgp_Array1OfPnt poles(1, n);
  poles.SetValue(1, q.front());
  poles.SetValue(n, q.back());
  if (n > 2) {
    // Only the interior poles are unknowns; pole i has row i - 1 in the system.
    const int free = n - 2;
    math_Matrix normal(1, free, 1, free, 0.0);
    math_Matrix right(1, free, 1, 3, 0.0);
    math_Matrix basis(1, 1, 1, order);
    for (size_t s = 0; s < ts.size(); ++s) {
      int first = 0;
      if (BSplCLib::EvalBsplineBasis(0, order, flat, ts[s], first, basis) != 0) return nullptr;
      // The share of the two fixed end poles is taken off the sample first, so the unknowns have
      // to explain only what remains.
      double rest[3] = {q[s].X(), q[s].Y(), q[s].Z()};
      for (int a = 0; a < order; ++a) {
        const int i = first + a;  // pole index, 1-based
        if (i == 1 || i == n) {
          const gp_Pnt& p = i == 1 ? q.front() : q.back();
          rest[0] -= basis(1, a + 1) * p.X(), rest[1] -= basis(1, a + 1) * p.Y(), rest[2] -= basis(1, a + 1) * p.Z();
        }
      }
      for (int a = 0; a < order; ++a) {
        const int i = first + a;
        if (i == 1 || i == n) continue;
        for (int b = 0; b < order; ++b) {
          const int j = first + b;
          if (j == 1 || j == n) continue;
          normal(i - 1, j - 1) += basis(1, a + 1) * basis(1, b + 1);
        }
        for (int k = 0; k < 3; ++k) right(i - 1, k + 1) += basis(1, a + 1) * rest[k];
      }
    }
    // The matrix does not depend on the coordinate, so it is factored once and solved for x, y and
    // z in turn.
    math_Gauss gauss(normal);
    if (!gauss.IsDone()) return nullptr;
    for (int k = 1; k <= 3; ++k) {
      math_Vector b(1, free), x(1, free);
      for (int i = 1; i <= free; ++i) b(i) = right(i, k);
      gauss.Solve(b, x);
      for (int i = 1; i <= free; ++i) {
        // The pole is read back before one coordinate is replaced; otherwise each pass would wipe
        // out the coordinates solved before it.
        gp_Pnt p = poles(i + 1);
        p.SetCoord(k, x(i));
        poles.SetValue(i + 1, p);
      }
    }
  }
  std::vector<double> values;
  std::vector<int> mults;
  // Geom_BSplineCurve takes distinct knots with multiplicities, not the flat vector used for the
  // basis.
  Distinct(n_knots, knots, values, mults);
  TColStd_Array1OfReal kv(1, static_cast<int>(values.size()));
  TColStd_Array1OfInteger km(1, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) kv.SetValue(static_cast<int>(i) + 1, values[i]), km.SetValue(static_cast<int>(i) + 1, mults[i]);
  Handle(Geom_BSplineCurve) spline = new Geom_BSplineCurve(poles, kv, km, order - 1);
  *within = true;
  for (size_t s = 0; s + 1 < ts.size() && *within; ++s)
    for (double t : {ts[s], 0.5 * (ts[s] + ts[s + 1])}) {
      double out[3];
      if (f(record, t, 0, out) != 0) return nullptr;
      // One miss is enough to stop the checking. The spline is still returned, so the caller can
      // keep it or refine the knots.
      if (spline->Value(t).Distance(gp_Pnt(out[0], out[1], out[2])) > tolerance) *within = false;
    }
  return spline;
}

}  // namespace

// Fits a curve of the given order over the range, on the caller's knots if there are any and
// otherwise on knots the library chooses. The status is 0 when the tolerance is met, 1 when a
// curve is returned that misses it, and 2 when null is returned.
extern "C" BCURVE_DATA* SDM_approx_procedural_curve_by_b_curve(SDM_procedural_evaluator evaluate,
                                                               const void* record, const double range[2],
                                                               double tolerance, int /*option*/, int order,
                                                               int n_knots, const double* knots, int* status) {
  *status = 2;
  if (!evaluate || !range || !(range[1] > range[0]) || !(tolerance > 0.0) || order < 2 ||
      order > Geom_BSplineCurve::MaxDegree() + 1)
    return nullptr;
  const int degree = order - 1;
  std::vector<double> values;
  std::vector<int> mults;
  if (n_knots > 0 && knots) {
    // A clamped vector needs order knots at each end, so order 4 takes at least 8.
    if (n_knots < 2 * order || !Distinct(n_knots, knots, values, mults)) return nullptr;
    if (std::fabs(values.front() - range[0]) > 1e-9 || std::fabs(values.back() - range[1]) > 1e-9 ||
        mults.front() != order || mults.back() != order)
      return nullptr;
    // An interior knot may repeat at most degree times; once more and the curve could come apart
    // there.
    for (size_t i = 1; i + 1 < mults.size(); ++i)
      if (mults[i] > degree) return nullptr;
  }
  // The continuity the degree allows: C2 from degree 5, C1 from 3 (the
  // adaptive approximation needs a degree of at least twice the order of
  // continuity and one more).
  const GeomAbs_Shape shape = degree >= 5 ? GeomAbs_C2 : degree >= 3 ? GeomAbs_C1 : GeomAbs_C0;
  Handle(TColStd_HArray1OfReal) none;
  Handle(TColStd_HArray1OfReal) tol3 = new TColStd_HArray1OfReal(1, 1);
  // The function is one three-dimensional block, so a single tolerance covers the point as a
  // whole.
  tol3->SetValue(1, tolerance);
  Procedural f(evaluate, record);
  Handle(Geom_BSplineCurve) spline;
  bool within = false;
  try {
    if (!values.empty()) {
      // The given knots first; while the tolerance is missed every span is
      // halved (at most 100 spans).
      std::vector<double> kv(knots, knots + n_knots);
      for (;;) {
        spline = FitOnKnots(evaluate, record, order, static_cast<int>(kv.size()), kv.data(), tolerance, &within);
        // When refinement stops at the limit, the last spline is kept and reported with status 1.
        // A null fit also ends the loop and is turned into a null result below.
        if (spline.IsNull() || within || static_cast<int>(kv.size()) - 2 * order >= 100) break;
        std::vector<double> finer;
        for (size_t i = 0; i < kv.size(); ++i) {
          // Midpoints go only between different neighbours: 0, 0, 1, 1 becomes 0, 0, 0.5, 1, 1, so
          // existing knots keep their multiplicity and the ends stay clamped.
          if (i > 0 && kv[i] > kv[i - 1]) finer.push_back(0.5 * (kv[i] + kv[i - 1]));
          finer.push_back(kv[i]);
        }
        kv.swap(finer);
      }
    } else {
      AdvApprox_ApproxAFunction approx(0, 0, 1, none, none, tol3, range[0], range[1], shape, degree, 100, f,
                                       AdvApprox_DichoCutting());
      // A failed callback rejects the result even if the library has one to offer. A result that
      // merely misses the tolerance passes and is judged by its error below.
      if (f.failed() || !approx.HasResult()) return nullptr;
      TColgp_Array1OfPnt poles(1, approx.NbPoles());
      approx.Poles(1, poles);
      spline = new Geom_BSplineCurve(poles, approx.Knots()->Array1(), approx.Multiplicities()->Array1(),
                                     approx.Degree());
      within = approx.IsDone() && approx.MaxError(3, 1) <= tolerance;
      // The library may answer with a lower degree than asked; raising it gives the caller the
      // requested order without changing the shape.
      if (spline->Degree() < degree) spline->IncreaseDegree(degree);
    }
    if (spline.IsNull()) return nullptr;
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  BCURVE_DATA* out = reckon_detail::data_of_spline(spline);
  // If the conversion yields nothing, the status stays at 2.
  if (out) *status = within ? 0 : 1;
  return out;
}
