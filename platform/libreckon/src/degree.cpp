// Order raising of B-curve data, done by the geometry library on a copy.

#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

#include "foundry/memory.h"
#include "reckon/bcurve.h"

namespace {

Handle(Geom_BSplineCurve) to_geom(const BCURVE_DATA& d) {
  const int n = d.num_poles;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = d.poles + 4 * i;
    poles.SetValue(i + 1, gp_Pnt(p[0] / p[3], p[1] / p[3], p[2] / p[3]));
    weights.SetValue(i + 1, p[3]);
  }
  std::vector<KNOT_DATA> kd(size_t(n + d.order));
  int m = 0;
  if (e0922(n + d.order, d.knots, kd.data(), &m) != 0) return nullptr;
  TColStd_Array1OfReal knots(1, m);
  TColStd_Array1OfInteger mults(1, m);
  for (int i = 0; i < m; ++i) {
    knots.SetValue(i + 1, kd[i].value);
    mults.SetValue(i + 1, kd[i].multiplicity);
  }
  return new Geom_BSplineCurve(poles, weights, knots, mults, d.order - 1);
}

}  // namespace

extern "C" {

int em0950(const BCURVE_DATA* data, int new_order, BCURVE_DATA** out) {
  *out = nullptr;
  if (!data || new_order < data->order) return 1;
  if (new_order == data->order) {
    *out = BCEV_copy(data);
    return *out ? 0 : 1;
  }
  try {
    Handle(Geom_BSplineCurve) c = to_geom(*data);
    if (c.IsNull()) return 1;
    c->IncreaseDegree(new_order - 1);
    const int n = c->NbPoles();
    const int nk = n + new_order;
    if (c->KnotSequence().Length() != nk) return 1;
    auto* knots = static_cast<double*>(SM_alloc(size_t(nk) * sizeof(double)));
    auto* poles = static_cast<double*>(SM_alloc(size_t(4 * n) * sizeof(double)));
    if (!knots || !poles) {
      SM_free(knots);
      SM_free(poles);
      return 1;
    }
    const TColStd_Array1OfReal& seq = c->KnotSequence();
    for (int i = 0; i < nk; ++i) knots[i] = seq.Value(seq.Lower() + i);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt p = c->Pole(i + 1);
      const double w = c->Weight(i + 1);
      poles[4 * i] = p.X() * w;
      poles[4 * i + 1] = p.Y() * w;
      poles[4 * i + 2] = p.Z() * w;
      poles[4 * i + 3] = w;
    }
    *out = BCEV_from_nurb(new_order, n, knots, poles);
    if (!*out) {
      SM_free(knots);
      SM_free(poles);
      return 1;
    }
    return 0;
  } catch (const Standard_Failure&) {  // Open CASCADE refused the degree change: no curve, as for any failure
    return 1;
  }
}

}  // extern "C"
