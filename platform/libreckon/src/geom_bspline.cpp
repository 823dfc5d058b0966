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
    // Poles are stored multiplied by their weight, while the spline wants plain coordinates: (2,
    // 4, 6, 2) becomes the point (1, 2, 3) with weight 2.
    poles.SetValue(i + 1, gp_Pnt(p[0] / p[3], p[1] / p[3], p[2] / p[3]));
    weights.SetValue(i + 1, p[3]);
  }
  // Sized for the worst case, in which no knot repeats.
  std::vector<KNOT_DATA> distinct(size_t(n + d.order));
  int m = 0;
  // Knots 0 0 0 0 1 1 1 1 reduce to two values of multiplicity 4. Fewer than two distinct values
  // would leave no interval to run over.
  if (e0922(n + d.order, d.knots, distinct.data(), &m) != 0 || m < 2) return nullptr;
  TColStd_Array1OfReal knots(1, m);
  TColStd_Array1OfInteger mults(1, m);
  for (int i = 0; i < m; ++i) {
    knots.SetValue(i + 1, distinct[size_t(i)].value);
    mults.SetValue(i + 1, distinct[size_t(i)].multiplicity);
  }
  // Only the knot values are rescaled; poles, weights and multiplicities stay, so the shape is
  // unchanged and just the parameter differs.
  if (unit_range) BSplCLib::Reparametrize(0.0, 1.0, knots);
  return new Geom_BSplineCurve(poles, weights, knots, mults, d.order - 1);
}

BCURVE_DATA* cubic_bezier_data(const double q[4][3]) {
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  if (!knots || !poles) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  // Four equal knots at each end clamp the single span, so the curve starts at q[0] and ends at
  // q[3].
  for (int i = 0; i < 8; ++i) knots[i] = i < 4 ? 0.0 : 1.0;
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = q[i][c];
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* out = BCEV_from_nurb(4, 4, knots, poles);
  // The arrays are freed here only on failure; after success they must not be released in this
  // function.
  if (!out) {
    SM_free(knots);
    SM_free(poles);
  }
  return out;
}

BCURVE_DATA* data_of_spline(const Handle(Geom_BSplineCurve)& c) {
  const int n = c->NbPoles(), order = c->Degree() + 1;
  const TColStd_Array1OfReal& seq = c->KnotSequence();
  // The copy below needs one flat knot for each of the n + order places, so a sequence of any
  // other length is refused before anything is allocated.
  if (seq.Length() != n + order) return nullptr;
  auto* knots = static_cast<double*>(SM_alloc(size_t(n + order) * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(size_t(4 * n) * sizeof(double)));
  BCURVE_DATA* made = nullptr;
  if (knots && poles) {
    for (int i = 0; i < n + order; ++i) knots[i] = seq.Value(seq.Lower() + i);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt p = c->Pole(i + 1);
      const double w = c->Weight(i + 1);
      // Back to the weighted form, the inverse of the division in spline_of_data.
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

namespace {

// The knots repeated by their multiplicities: exactly count of them, or null.
double* flat_knots(const KnotRow& row, int count) {
  int sum = 0;
  for (int i = row.mults.Lower(); i <= row.mults.Upper(); ++i) sum += row.mults(i);
  // This check also bounds the writes below: multiplicities 4, 1, 4 fill exactly the 9 knots that
  // 5 poles of order 4 need.
  if (sum != count || row.knots.Length() != row.mults.Length()) return nullptr;
  auto* out = static_cast<double*>(SM_alloc(size_t(count) * sizeof(double)));
  if (!out) return nullptr;
  int j = 0;
  // The two arrays may start at different indices, so each is addressed from its own lower bound.
  for (int i = row.knots.Lower(); i <= row.knots.Upper(); ++i)
    for (int r = 0; r < row.mults(i - row.knots.Lower() + row.mults.Lower()); ++r) out[j++] = row.knots(i);
  return out;
}

}  // namespace

BSURF_DATA* data_of_pole_grid(const TColgp_Array2OfPnt& poles, const TColStd_Array2OfReal& weights, const KnotRow& u,
                              const KnotRow& v, bool swapped) {
  // ColLength is the number of rows and RowLength the number of columns. A grid of 4 rows and 6
  // columns gives nu = 4, nv = 6, or nu = 6, nv = 4 when swapped.
  const int nu = swapped ? poles.RowLength() : poles.ColLength();
  const int nv = swapped ? poles.ColLength() : poles.RowLength();
  if (weights.ColLength() != poles.ColLength() || weights.RowLength() != poles.RowLength()) return nullptr;
  double* ku = flat_knots(u, nu + u.order);
  double* kv = flat_knots(v, nv + v.order);
  auto* p = static_cast<double*>(SM_alloc(size_t(4) * size_t(nu) * size_t(nv) * sizeof(double)));
  BSURF_DATA* out = nullptr;
  if (ku && kv && p) {
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        // i and j always count along u and v; only the place read in the grid changes with
        // swapped.
        const int r = swapped ? j : i, c = swapped ? i : j;
        const gp_Pnt& q = poles(poles.LowerRow() + r, poles.LowerCol() + c);
        const double w = weights(weights.LowerRow() + r, weights.LowerCol() + c);
        // v varies fastest in the output: with nv = 4, pole (1, 2) starts at 4 * (1 * 4 + 2) = 24.
        double* h = p + 4 * (size_t(i) * size_t(nv) + size_t(j));
        h[0] = q.X() * w;
        h[1] = q.Y() * w;
        h[2] = q.Z() * w;
        h[3] = w;
      }
    out = BSEV_from_nurb(u.order, v.order, nu, nv, ku, kv, p);
  }
  // One exit covers a bad knot row, a failed allocation and a refused surface, so whichever arrays
  // were obtained are given back.
  if (!out) {
    SM_free(ku);
    SM_free(kv);
    SM_free(p);
  }
  return out;
}

}  // namespace reckon_detail

// The spline must not be null, as its pole count is read at once.
BCURVE_DATA* RECKON_data_of_spline(const Handle(Geom_BSplineCurve) & spline) {
  return reckon_detail::data_of_spline(spline);
}

// Passing false keeps the data's own knot values, so a parameter means the same point on both
// curves.
Handle(Geom_BSplineCurve) RECKON_spline_of_data(const BCURVE_DATA& data) {
  return reckon_detail::spline_of_data(data, false);
}

BSURF_DATA* RECKON_data_of_bsurface(const Handle(Geom_BSplineSurface) & surface) {
  return reckon_detail::bsurface_data_of(surface);
}

Handle(Geom_BSplineSurface) RECKON_spline_of_bsurface(const BSURF_DATA& data) {
  return reckon_detail::bsurface_spline_of(data);
}
