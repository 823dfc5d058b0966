// B-curve data and the geometry library's splines, both ways.

#include "geom_bspline.h"
#include "reckon/geom_bspline_data.h"

#include <BSplCLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

#include "foundry/memory.h"

namespace reckon_detail {

Handle(Geom_BSplineCurve) spline_of_data(const BCURVE_DATA& d, bool unit_range) {
  const int n = d.num_poles;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = d.poles + 4 * i;
    poles.SetValue(i + 1, gp_Pnt(p[0] / p[3], p[1] / p[3], p[2] / p[3]));
    weights.SetValue(i + 1, p[3]);
  }
  std::vector<KNOT_DATA> distinct(size_t(n + d.order));
  int m = 0;
  if (e0922(n + d.order, d.knots, distinct.data(), &m) != 0 || m < 2) return nullptr;
  TColStd_Array1OfReal knots(1, m);
  TColStd_Array1OfInteger mults(1, m);
  for (int i = 0; i < m; ++i) {
    knots.SetValue(i + 1, distinct[size_t(i)].value);
    mults.SetValue(i + 1, distinct[size_t(i)].multiplicity);
  }
  if (unit_range) BSplCLib::Reparametrize(0.0, 1.0, knots);
  return new Geom_BSplineCurve(poles, weights, knots, mults, d.order - 1);
}

BCURVE_DATA* data_of_spline(const Handle(Geom_BSplineCurve)& c) {
  const int n = c->NbPoles(), order = c->Degree() + 1;
  const TColStd_Array1OfReal& seq = c->KnotSequence();
  if (seq.Length() != n + order) return nullptr;
  auto* knots = static_cast<double*>(SM_alloc(size_t(n + order) * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(size_t(4 * n) * sizeof(double)));
  BCURVE_DATA* made = nullptr;
  if (knots && poles) {
    for (int i = 0; i < n + order; ++i) knots[i] = seq.Value(seq.Lower() + i);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt p = c->Pole(i + 1);
      const double w = c->Weight(i + 1);
      poles[4 * i] = p.X() * w;
      poles[4 * i + 1] = p.Y() * w;
      poles[4 * i + 2] = p.Z() * w;
      poles[4 * i + 3] = w;
    }
    made = BCEV_from_nurb(order, n, knots, poles);
  }
  if (!made) {
    SM_free(knots);
    SM_free(poles);
  }
  return made;
}

}  // namespace reckon_detail

BCURVE_DATA* RECKON_data_of_spline(const Handle(Geom_BSplineCurve) & spline) {
  return reckon_detail::data_of_spline(spline);
}
