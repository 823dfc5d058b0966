// B-surface data from rows of poles, records of kernel surfaces and the
// part of B-surface data over a parameter box.

#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "geom_bspline.h"
#include "records.h"

namespace reckon_detail {
namespace {

// Distinct knots and multiplicities of a flat sequence.
void distinct(const double* k, int n, std::vector<double>& knots, std::vector<int>& mults) {
  // The tolerance scales with the extent of the sequence, which must hold at least one value.
  const double tol = 1e-12 * (1.0 + std::fabs(k[n - 1] - k[0]));
  for (int i = 0; i < n; ++i) {
    // Compares with the first value of the current run, so small steps cannot add up into one long
    // run. {0, 0, 0, 1, 2, 2, 2} gives knots {0, 1, 2} and multiplicities {3, 1, 3}.
    if (!knots.empty() && std::fabs(k[i] - knots.back()) <= tol) {
      ++mults.back();
    } else {
      knots.push_back(k[i]);
      mults.push_back(1);
    }
  }
}

// The library's arrays count from 1 and it wants distinct knots and degrees, where the record has
// flat knots and orders. Its constructor can throw Standard_Failure, which cut_bsurf catches;
// other callers of bsurface_spline_of must be ready for it.
Handle(Geom_BSplineSurface) spline_of(const BSURF_DATA& d) {
  std::vector<double> ku, kv;
  std::vector<int> mu, mv;
  distinct(d.knots_u, d.num_poles_u + d.order_u, ku, mu);
  distinct(d.knots_v, d.num_poles_v + d.order_v, kv, mv);
  TColgp_Array2OfPnt poles(1, d.num_poles_u, 1, d.num_poles_v);
  TColStd_Array2OfReal weights(1, d.num_poles_u, 1, d.num_poles_v);
  for (int i = 0; i < d.num_poles_u; ++i)
    for (int j = 0; j < d.num_poles_v; ++j) {
      const double* h = d.poles + 4 * (i * d.num_poles_v + j);
      // The record stores coordinates multiplied by the weight, the library wants them plain. This
      // needs nonzero weights.
      poles(i + 1, j + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
      weights(i + 1, j + 1) = h[3];
    }
  TColStd_Array1OfReal aku(1, static_cast<int>(ku.size())), akv(1, static_cast<int>(kv.size()));
  TColStd_Array1OfInteger amu(1, static_cast<int>(mu.size())), amv(1, static_cast<int>(mv.size()));
  for (size_t i = 0; i < ku.size(); ++i) {
    aku(static_cast<int>(i) + 1) = ku[i];
    amu(static_cast<int>(i) + 1) = mu[i];
  }
  for (size_t i = 0; i < kv.size(); ++i) {
    akv(static_cast<int>(i) + 1) = kv[i];
    amv(static_cast<int>(i) + 1) = mv[i];
  }
  return new Geom_BSplineSurface(poles, weights, aku, akv, amu, amv, d.order_u - 1, d.order_v - 1);
}

BSURF_DATA* data_of(const Handle(Geom_BSplineSurface)& s) {
  const int nu = s->NbUPoles(), nv = s->NbVPoles();
  // A length of poles + degree + 1 fits a surface that is not periodic, so a periodic one has to
  // be opened first, as AnalyticData does.
  TColStd_Array1OfReal ku(1, s->NbUPoles() + s->UDegree() + 1), kv(1, s->NbVPoles() + s->VDegree() + 1);
  s->UKnotSequence(ku);
  s->VKnotSequence(kv);
  auto* u = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(ku.Length())));
  auto* v = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(kv.Length())));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  for (int i = 1; i <= ku.Length(); ++i) u[i - 1] = ku(i);
  for (int i = 1; i <= kv.Length(); ++i) v[i - 1] = kv(i);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      const gp_Pnt q = s->Pole(i, j);
      const double w = s->Weight(i, j);
      // Back to u columns of v poles, counted from 0, with the weight multiplied in again: with nv
      // = 3, pole (2, 1) is number 3.
      double* h = p + 4 * ((i - 1) * nv + (j - 1));
      h[0] = q.X() * w;
      h[1] = q.Y() * w;
      h[2] = q.Z() * w;
      h[3] = w;
    }
  BSURF_DATA* d = BSEV_from_nurb(s->UDegree() + 1, s->VDegree() + 1, nu, nv, u, v, p);
  // The arrays pass to the record on success; on refusal they are freed here and null is returned.
  if (!d) {
    SM_free(u);
    SM_free(v);
    SM_free(p);
  }
  return d;
}

}  // namespace

Handle(Geom_BSplineSurface) bsurface_spline_of(const BSURF_DATA& d) { return spline_of(d); }
BSURF_DATA* bsurface_data_of(const Handle(Geom_BSplineSurface)& s) { return data_of(s); }

// The part of the data over the box, or null when the box is not a proper
// sub-box of the data's range.
BSURF_DATA* cut_bsurf(const BSURF_DATA& d, const double box[4]) {
  const double r[4] = {d.knots_u[d.order_u - 1], d.knots_u[d.num_poles_u], d.knots_v[d.order_v - 1],
                       d.knots_v[d.num_poles_v]};
  // NaN and infinite limits are turned away first, before they can reach the comparisons or the
  // library.
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(box[i])) return nullptr;
  if (!(box[1] > box[0]) || !(box[3] > box[2])) return nullptr;
  // The slack is relative to the range: a u range of 0 to 10 allows 1e-8, so a box starting at
  // -5e-9 is accepted and then clamped to 0.
  const double tu = 1e-9 * (r[1] - r[0]), tv = 1e-9 * (r[3] - r[2]);
  if (box[0] < r[0] - tu || box[1] > r[1] + tu || box[2] < r[2] - tv || box[3] > r[3] + tv) return nullptr;
  const double b[4] = {std::max(box[0], r[0]), std::min(box[1], r[1]), std::max(box[2], r[2]), std::min(box[3], r[3])};
  // A box that covers the whole range within the slack also gives null, so null does not by itself
  // mean an error.
  if (b[0] <= r[0] + tu && b[1] >= r[1] - tu && b[2] <= r[2] + tv && b[3] >= r[3] - tv) return nullptr;
  try {
    Handle(Geom_BSplineSurface) s = spline_of(d);
    // Segment changes the spline in place; it is a private copy, so d is not affected.
    s->Segment(b[0], b[1], b[2], b[3]);
    return data_of(s);
  } catch (const Standard_Failure&) {  // data the geometry library cannot cut has no part
    return nullptr;
  }
}

}  // namespace reckon_detail

extern "C" {

// On success the rows, the row table and the knot arrays are taken over, and the caller must not
// free them. The header holds the u and v pole counts, the u and v orders, then the two periodic
// flags.
BSURF_DATA* ev43p0(const int header[6], double* knots_u, double* knots_v, double** rows) {
  if (!header || !rows) return nullptr;
  const int nu = header[0], nv = header[1];
  if (nu < 1 || nv < 1) return nullptr;
  // Rows are checked before allocation, so a missing one leaves nothing to undo.
  for (int iv = 0; iv < nv; ++iv)
    if (!rows[iv]) return nullptr;
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  if (!poles) return nullptr;
  // A row runs along u at fixed v while the record runs along v, so this transposes: with nv = 3,
  // pole 2 of row 1 goes to slot 7.
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu) std::memcpy(poles + 4 * (iu * nv + iv), rows[iv] + 4 * iu, 4 * sizeof(double));
  BSURF_DATA* d = BSEV_from_nurb(header[2], header[3], nu, nv, knots_u, knots_v, poles);
  // Just the pole array made here is freed; rows and knots stay with the caller.
  if (!d) {
    SM_free(poles);
    return nullptr;
  }
  d->periodic_u = header[4] ? 1 : 0;
  d->periodic_v = header[5] ? 1 : 0;
  // The rows were copied, so they are released, but not before the surface exists.
  for (int iv = 0; iv < nv; ++iv) SM_free(rows[iv]);
  SM_free(rows);
  return d;
}

SURF* ev43kv(int kernel_surface) { return EVC_surface_of_kernel_tag(kernel_surface); }

}  // extern "C"
