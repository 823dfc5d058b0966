// Degree elevation of B-surface data, one line of poles at a time.

#include <cstddef>
#include <cstring>

#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_knots.h"

namespace {

// Raises the u and v orders of B-surface data. em4350 runs Raise once for u and, when the v order
// must grow too, again for v on the intermediate surface, which it then frees. Raise rebuilds the
// surface from one-dimensional work: it wraps a line of poles as a curve, elevates it through
// em0950 and writes the result back into a new pole grid. The input is read but not changed, and
// the result has arrays of its own, or is null on failure.
constexpr int kMaxOrder = 25;

// The surface with its u order raised (swap: its v order), each line of
// poles across that direction raised as a B-curve of homogeneous poles.
BSURF_DATA* Raise(const BSURF_DATA& bs, int order, bool along_v) {
  const int n = along_v ? bs.num_poles_v : bs.num_poles_u;
  const int k = along_v ? bs.order_v : bs.order_u;
  const int lines = along_v ? bs.num_poles_u : bs.num_poles_v;
  const double* knots = along_v ? bs.knots_v : bs.knots_u;
  const size_t pole_stride = along_v ? 1 : size_t(bs.num_poles_v), line_stride = along_v ? size_t(bs.num_poles_v) : 1;
  double* new_knots = nullptr;
  double* new_poles = nullptr;
  int new_n = 0;
  for (int l = 0; l < lines; ++l) {
    // The curve takes over both arrays, so each line needs fresh copies, knots included. They are
    // freed by hand below just when no curve was made.
    auto* kk = static_cast<double*>(SM_alloc(sizeof(double) * size_t(n + k)));
    auto* pp = static_cast<double*>(SM_alloc(sizeof(double) * 4 * size_t(n)));
    std::memcpy(kk, knots, sizeof(double) * size_t(n + k));
    for (int i = 0; i < n; ++i)
      std::memcpy(pp + 4 * i, bs.poles + 4 * (size_t(l) * line_stride + size_t(i) * pole_stride), 4 * sizeof(double));
    Vorn::BCurveData line(BCEV_from_nurb(k, n, kk, pp));
    if (!line.get()) {
      SM_free(kk);
      SM_free(pp);
      SM_free(new_knots);
      SM_free(new_poles);
      return nullptr;
    }
    Vorn::BCurveData raised;
    if (em0950(line.get(), order, raised.out()) != 0 || !raised.get()) {
      SM_free(new_knots);
      SM_free(new_poles);
      return nullptr;
    }
    // The first line settles the new pole count and knots. Later lines start from the same knots
    // and order, so they are stored with that count.
    if (l == 0) {
      new_n = raised->num_poles;
      new_knots = static_cast<double*>(SM_alloc(sizeof(double) * size_t(new_n + order)));
      std::memcpy(new_knots, raised->knots, sizeof(double) * size_t(new_n + order));
      new_poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * size_t(new_n) * size_t(lines)));
    }
    const size_t new_pole_stride = along_v ? 1 : size_t(bs.num_poles_v);
    const size_t new_line_stride = along_v ? size_t(new_n) : 1;
    for (int i = 0; i < new_n; ++i)
      std::memcpy(new_poles + 4 * (size_t(l) * new_line_stride + size_t(i) * new_pole_stride), raised->poles + 4 * i,
                  4 * sizeof(double));
  }
  auto* other = static_cast<double*>(SM_alloc(sizeof(double) * size_t(along_v ? bs.num_poles_u + bs.order_u
                                                                             : bs.num_poles_v + bs.order_v)));
  std::memcpy(other, along_v ? bs.knots_u : bs.knots_v,
              sizeof(double) * size_t(along_v ? bs.num_poles_u + bs.order_u : bs.num_poles_v + bs.order_v));
  BSURF_DATA* out = along_v ? BSEV_from_nurb(bs.order_u, order, bs.num_poles_u, new_n, other, new_knots, new_poles)
                            : BSEV_from_nurb(order, bs.order_v, new_n, bs.num_poles_v, new_knots, other, new_poles);
  // Without a surface the three arrays still belong to this function.
  if (!out) {
    SM_free(other);
    SM_free(new_knots);
    SM_free(new_poles);
  }
  return out;
}

}  // namespace

// Requested orders at or below the present ones lower nothing: asking for (4, 4) on orders (6, 3)
// keeps u at 6 and raises v to 4.
extern "C" BSURF_DATA* em4350(const BSURF_DATA* bs, int order_u, int order_v) {
  if (!bs || order_u > kMaxOrder || order_v > kMaxOrder) return nullptr;
  // Raising to its own order copies the data.
  BSURF_DATA* u = Raise(*bs, order_u > bs->order_u ? order_u : bs->order_u, false);
  if (!u || order_v <= u->order_v) return u;
  // The second pass copies what it reads from u, so u can be freed whether or not that pass
  // succeeds.
  BSURF_DATA* both = Raise(*u, order_v, true);
  BSEV_free(u);
  return both;
}
