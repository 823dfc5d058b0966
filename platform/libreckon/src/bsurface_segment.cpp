// Sub-surfaces of B-surface data over a parameter box.

#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <vector>

#include "geom_bspline.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

namespace {

// Cuts B-surface data down to a parameter box by way of the geometry library. The flat knots are
// reduced to distinct values with multiplicities, a library spline is built and segmented, and its
// poles and knots are passed to data_of_pole_grid to form new data. The input is read but not
// changed.
void distinct(const double* flat, int count, std::vector<double>& knots, std::vector<int>& mults) {
  // Sized for the case where no knot repeats; m then tells how many entries were filled.
  std::vector<KNOT_DATA> d(static_cast<size_t>(count));
  int m = 0;
  e0922(count, flat, d.data(), &m);
  for (int i = 0; i < m; ++i) {
    knots.push_back(d[size_t(i)].value);
    mults.push_back(d[size_t(i)].multiplicity);
  }
}

}  // namespace

// The data restricted to [box[0], box[1]] x [box[2], box[3]]; null when the
// geometry library refuses.
BSURF_DATA* segment_bsurf(const BSURF_DATA& d, const double box[4]) {
  // Unlike cut_bsurf, this does not check or clamp the box first, and a box equal to the full
  // range is still passed through the library.
  const int nu = d.num_poles_u, nv = d.num_poles_v;
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double* h = d.poles + 4 * (size_t(i) * size_t(nv) + size_t(j));
      // Poles are divided by their weight for the library, so the weights must not be zero.
      poles(i + 1, j + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
      weights(i + 1, j + 1) = h[3];
    }
  std::vector<double> ku, kv;
  std::vector<int> mu, mv;
  distinct(d.knots_u, nu + d.order_u, ku, mu);
  distinct(d.knots_v, nv + d.order_v, kv, mv);
  // Fewer than two distinct knots leave no span to cut, so the data is refused before the library
  // sees it.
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
  // Building and cutting share the try block because both can throw.
  try {
    s = new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, d.order_u - 1, d.order_v - 1);
    s->Segment(box[0], box[1], box[2], box[3]);
  } catch (const Standard_Failure&) {  // the geometry library refuses the data or the box: no sub-surface
    return nullptr;
  }
  // Segment may change the pole and knot counts, so these arrays are sized from the cut spline and
  // not from nu and nv.
  TColgp_Array2OfPnt sub_poles(1, s->NbUPoles(), 1, s->NbVPoles());
  TColStd_Array2OfReal sub_weights(1, s->NbUPoles(), 1, s->NbVPoles());
  TColStd_Array1OfReal sub_uk(1, s->NbUKnots()), sub_vk(1, s->NbVKnots());
  TColStd_Array1OfInteger sub_um(1, s->NbUKnots()), sub_vm(1, s->NbVKnots());
  s->Poles(sub_poles);
  s->Weights(sub_weights);
  s->UKnots(sub_uk);
  s->VKnots(sub_vk);
  s->UMultiplicities(sub_um);
  s->VMultiplicities(sub_vm);
  // The knot rows carry orders, hence degree + 1: a cubic direction is passed as 4.
  return data_of_pole_grid(sub_poles, sub_weights, KnotRow{sub_uk, sub_um, s->UDegree() + 1},
                           KnotRow{sub_vk, sub_vm, s->VDegree() + 1}, false);
}

}  // namespace reckon_detail

#pragma GCC visibility pop
