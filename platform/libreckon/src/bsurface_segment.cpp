// Sub-surfaces of B-surface data over a parameter box.

#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <vector>

#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

namespace {

void distinct(const double* flat, int count, std::vector<double>& knots, std::vector<int>& mults) {
  std::vector<KNOT_DATA> d(static_cast<size_t>(count));
  int m = 0;
  e0922(count, flat, d.data(), &m);
  for (int i = 0; i < m; ++i) {
    knots.push_back(d[size_t(i)].value);
    mults.push_back(d[size_t(i)].multiplicity);
  }
}

double* flatten(const TColStd_Array1OfReal& seq) {
  auto* out = static_cast<double*>(SM_alloc(size_t(seq.Length()) * sizeof(double)));
  if (!out) return nullptr;
  for (int i = seq.Lower(); i <= seq.Upper(); ++i) out[i - seq.Lower()] = seq(i);
  return out;
}

}  // namespace

// The data restricted to [box[0], box[1]] x [box[2], box[3]]; null when the
// geometry library refuses.
BSURF_DATA* segment_bsurf(const BSURF_DATA& d, const double box[4]) {
  const int nu = d.num_poles_u, nv = d.num_poles_v;
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double* h = d.poles + 4 * (size_t(i) * size_t(nv) + size_t(j));
      poles(i + 1, j + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
      weights(i + 1, j + 1) = h[3];
    }
  std::vector<double> ku, kv;
  std::vector<int> mu, mv;
  distinct(d.knots_u, nu + d.order_u, ku, mu);
  distinct(d.knots_v, nv + d.order_v, kv, mv);
  if (ku.size() < 2 || kv.size() < 2) return nullptr;
  TColStd_Array1OfReal uk(1, int(ku.size())), vk(1, int(kv.size()));
  TColStd_Array1OfInteger um(1, int(mu.size())), vm(1, int(mv.size()));
  for (size_t i = 0; i < ku.size(); ++i) {
    uk(int(i) + 1) = ku[i];
    um(int(i) + 1) = mu[i];
  }
  for (size_t i = 0; i < kv.size(); ++i) {
    vk(int(i) + 1) = kv[i];
    vm(int(i) + 1) = mv[i];
  }
  Handle(Geom_BSplineSurface) s;
  try {
    s = new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, d.order_u - 1, d.order_v - 1);
    s->Segment(box[0], box[1], box[2], box[3]);
  } catch (const Standard_Failure&) {  // the geometry library refuses the data or the box: no sub-surface
    return nullptr;
  }
  const int su = s->NbUPoles(), sv = s->NbVPoles();
  double* knots_u = flatten(s->UKnotSequence());
  double* knots_v = flatten(s->VKnotSequence());
  auto* p = static_cast<double*>(SM_alloc(size_t(4) * size_t(su) * size_t(sv) * sizeof(double)));
  BSURF_DATA* out = nullptr;
  if (knots_u && knots_v && p) {
    for (int i = 0; i < su; ++i)
      for (int j = 0; j < sv; ++j) {
        const gp_Pnt q = s->Pole(i + 1, j + 1);
        const double w = s->Weight(i + 1, j + 1);
        double* h = p + 4 * (size_t(i) * size_t(sv) + size_t(j));
        h[0] = q.X() * w;
        h[1] = q.Y() * w;
        h[2] = q.Z() * w;
        h[3] = w;
      }
    out = BSEV_from_nurb(s->UDegree() + 1, s->VDegree() + 1, su, sv, knots_u, knots_v, p);
  }
  if (!out) {
    SM_free(knots_u);
    SM_free(knots_v);
    SM_free(p);
  }
  return out;
}

}  // namespace reckon_detail

#pragma GCC visibility pop
