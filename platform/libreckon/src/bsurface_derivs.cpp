// Third-order B-surface derivatives from the tensor product of the basis
// derivatives, divided through by the weight for rational data.

#include "bsurface_derivs.h"

#include <cstddef>

#include "bspline.h"
#include "numerics/bspline_basis.h"

namespace reckon_detail {

// Evaluates a point and its partial derivatives up to third order on B-surface data. It finds the
// knot span in each direction, gets the basis derivatives there, sums them against the homogeneous
// poles and then removes the weight by the quotient rule. The work arrays have a fixed size, so
// the order check must come before they are filled. On a false return out is left untouched.
bool bsurf_derivs3(const BSURF_DATA& bs, double u, double v, double* out) {
  constexpr int nd = 3;
  const int ku = bs.order_u, kv = bs.order_v;
  if (ku < 1 || kv < 1 || ku > kMaxOrder || kv > kMaxOrder) return false;
  const int su = NUM_bspline_find_span(bs.num_poles_u, ku, bs.knots_u, u, false);
  const int sv = NUM_bspline_find_span(bs.num_poles_v, kv, bs.knots_v, v, false);
  // Row k holds the k-th derivatives of the ku basis functions that act on the span, packed ku
  // apart rather than kMaxOrder apart.
  double bu[(nd + 1) * kMaxOrder], bv[(nd + 1) * kMaxOrder];
  NUM_bspline_basis_derivs(su, u, ku, bs.knots_u, nd, bu);
  NUM_bspline_basis_derivs(sv, v, kv, bs.knots_v, nd, bv);
  // Homogeneous derivatives a[k][l] (x, y, z, w) of order k in u, l in v.
  double a[nd + 1][nd + 1][4] = {};
  for (int k = 0; k <= nd; ++k)
    for (int l = 0; l + k <= nd; ++l)
      for (int i = 0; i < ku; ++i)
        for (int j = 0; j < kv; ++j) {
          const double f = bu[k * ku + i] * bv[l * kv + j];
          if (f == 0.0) continue;
          // The functions acting on span su belong to poles su - ku + 1 to su: span 5 with order 4
          // uses poles 2 to 5.
          const size_t iu = size_t(su - ku + 1 + i), iv = size_t(sv - kv + 1 + j);
          const double* h = bs.poles + 4 * (iu * size_t(bs.num_poles_v) + iv);
          for (int c = 0; c < 4; ++c) a[k][l][c] += f * h[c];
        }
  const double w = a[0][0][3];
  if (w == 0.0) return false;
  static const double binomial[nd + 1][nd + 1] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  double s[nd + 1][nd + 1][3] = {};
  for (int k = 0; k <= nd; ++k)
    for (int l = 0; l + k <= nd; ++l)
      for (int c = 0; c < 3; ++c) {
        double value = a[k][l][c];
        // Leibniz rule on a = w * s, solved for the highest term. For k = 1, l = 0 it gives s10 =
        // (a10 - w10 * s00) / w. The terms needed have lower indices, so the loop order has them
        // ready.
        for (int i = 0; i <= k; ++i)
          for (int j = 0; j <= l; ++j)
            if (i + j > 0) value -= binomial[k][i] * binomial[l][j] * a[i][j][3] * s[k - i][l - j][c];
        s[k][l][c] = value / w;
      }
  static const int order[10][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}, {3, 0}, {2, 1}, {1, 2}, {0, 3}};
  // Entry e fills out[3e] to out[3e + 2]; the mixed derivative {1, 1} is entry 5 and lands in
  // out[15] to out[17].
  for (int e = 0; e < 10; ++e)
    for (int c = 0; c < 3; ++c) out[3 * e + c] = s[order[e][0]][order[e][1]][c];
  return true;
}

}  // namespace reckon_detail
