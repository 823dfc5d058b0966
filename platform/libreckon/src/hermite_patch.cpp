// Bicubic Hermite patches: evaluation, Bezier points and grid refinement.

#include "reckon/hermite_patch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace M = Vorn::Math;

namespace {

// Hermite basis (p0, p1, t0, t1) and its derivative at s.
void Basis(double s, double h[4], double d[4]) {
  const double s2 = s * s, s3 = s2 * s;
  // At s = 0 the values are (1, 0, 0, 0) and the derivatives (0, 0, 1, 0); at s = 1 they are (0,
  // 1, 0, 0) and (0, 0, 0, 1), so an end of the cell depends on its own point and tangent alone.
  h[0] = 2 * s3 - 3 * s2 + 1;
  h[1] = -2 * s3 + 3 * s2;
  h[2] = s3 - 2 * s2 + s;
  h[3] = s3 - s2;
  d[0] = 6 * s2 - 6 * s;
  d[1] = -6 * s2 + 6 * s;
  d[2] = 3 * s2 - 4 * s + 1;
  d[3] = 3 * s2 - 2 * s;
}

// Geometry matrix entry (a over u: p0, p1, tu0, tu1; b over v likewise),
// component k.
double G(const CORNR* c, int a, int b, int k) {
  // a = 3, b = 0 gives ui = 1, vi = 0, hence corner 2, and slot 1: the u tangent at the high-u,
  // low-v corner, entries 3 to 5.
  const int ui = a % 2, vi = b % 2;
  const double* corner = c->corner[2 * ui + vi];
  const int slot = (a >= 2 ? 1 : 0) + (b >= 2 ? 2 : 0);  // 0 P, 1 Pu, 2 Pv, 3 Puv
  return corner[3 * slot + k];
}

}  // namespace

extern "C" {

// A node holds 12 doubles (point, u tangent, v tangent, twist) and u runs fastest in the grid.
// Lines i + 1 and j + 1 must exist.
void h7103(int i, int j, int nu, const double* us, const double* vs, const double* nodes, CORNR* cell) {
  // The basis runs over 0 to 1 within a cell, so the tangents are multiplied by the cell widths
  // and the twist by both. The floor keeps coincident grid lines from giving a zero factor.
  const double du = std::max(us[i + 1] - us[i], 1e-10), dv = std::max(vs[j + 1] - vs[j], 1e-10);
  // v changes first here, to match the index 2 * ui + vi that G uses.
  const int ij[4][2] = {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}};
  for (int c = 0; c < 4; ++c) {
    const double* n = nodes + 12 * (ij[c][1] * nu + ij[c][0]);
    for (int k = 0; k < 3; ++k) {
      cell->corner[c][k] = n[k];
      cell->corner[c][3 + k] = n[3 + k] * du;
      cell->corner[c][6 + k] = n[6 + k] * dv;
      cell->corner[c][9 + k] = n[9 + k] * du * dv;
    }
  }
}

// Writes nine doubles per point: position, s derivative, t derivative. The derivatives are over
// the unit cell, not over the grid's own parameters.
void e8024(const CORNR* cell, const double* s, const double* t, const int* n, double* out) {
  // The 48 geometry entries, gathered once for all the points.
  double g[3][4][4];
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) g[k][a][b] = G(cell, a, b, k);
  // Samples repeat their parameters (a grid's rows and columns): the basis
  // of the last few values is kept.
  struct Kept {
    double at;
    double h[4], d[4];
  };
  Kept kept[12];
  int n_kept = 0, next = 0;
  // Looks x up by exact equality and otherwise fills the oldest slot of the ring. The returned
  // reference holds only until the next call, which may reuse that slot.
  auto basis = [&](double x) -> const Kept& {
    for (int i = 0; i < n_kept; ++i)
      if (kept[i].at == x) return kept[i];
    Kept& k = kept[next];
    next = (next + 1) % 12;
    n_kept = std::min(n_kept + 1, 12);
    k.at = x;
    Basis(x, k.h, k.d);
    return k;
  };
  for (int p = 0; p < *n; ++p) {
    double hs[4], ds[4], ht[4], dt[4];
    const Kept& bs = basis(s[p]);
    // Copied out because the lookup of t below may overwrite the slot just returned for s.
    std::copy(bs.h, bs.h + 4, hs);
    std::copy(bs.d, bs.d + 4, ds);
    const Kept& bt = basis(t[p]);
    std::copy(bt.h, bt.h + 4, ht);
    std::copy(bt.d, bt.d + 4, dt);
    double* o = out + 9 * p;
    for (int k = 0; k < 3; ++k) {
      // Each row of the geometry matrix against the v basis and its
      // derivative once, then the u basis and its derivative against those.
      double row[4], row_t[4];
      for (int a = 0; a < 4; ++a) {
        const double* e = g[k][a];
        row[a] = e[0] * ht[0] + e[1] * ht[1] + e[2] * ht[2] + e[3] * ht[3];
        row_t[a] = e[0] * dt[0] + e[1] * dt[1] + e[2] * dt[2] + e[3] * dt[3];
      }
      o[k] = hs[0] * row[0] + hs[1] * row[1] + hs[2] * row[2] + hs[3] * row[3];
      o[3 + k] = ds[0] * row[0] + ds[1] * row[1] + ds[2] * row[2] + ds[3] * row[3];
      o[6 + k] = hs[0] * row_t[0] + hs[1] * row_t[1] + hs[2] * row_t[2] + hs[3] * row_t[3];
    }
  }
}

// Fills the 4 by 4 Bezier net of one cell: rows[r][q] has r along v and q along u. corners must
// hold a whole CORNR.
void h7109(int, int, const double* corners, double rows[4][4][3]) {
  CORNR c;
  std::memcpy(&c, corners, sizeof c);
  // Hermite (p0, p1, t0, t1) to Bezier points b0..b3.
  const double m[4][4] = {{1, 0, 0, 0}, {1, 0, 1.0 / 3, 0}, {0, 1, 0, -1.0 / 3}, {0, 1, 0, 0}};
  for (int r = 0; r < 4; ++r)
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k < 3; ++k) {
        // The same matrix is applied on both sides of the geometry matrix. Its middle rows are b1
        // = p0 + t0 / 3 and b2 = p1 - t1 / 3, so p0 = 0 and t0 = 3 put b1 at 1.
        double v = 0;
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) v += m[q][a] * G(&c, a, b, k) * m[r][b];
        rows[r][q][k] = v;
      }
}

// Angle between two vectors in radians, 0 to pi. atan2 of sine and cosine parts stays accurate
// near 0 and pi, where acos would not; a vector without length gives 0.
double h061(const double a[3], const double b[3]) {
  const double la = M::length(a), lb = M::length(b);
  if (!(la > 0) || !(lb > 0)) return 0.0;
  double c[3];
  M::cross(a, b, c);
  return std::atan2(M::length(c), M::dot(a, b));
}

// Returns 0 when nothing was split, 1 after a refinement, 2 when the wanted splits are all blocked
// by the parameter tolerances, 3 when the grid would grow too large. The caller's arrays and
// counts change only with 1.
int h7105(double position_tol, double angle_tol, double u_tol, double v_tol, int* nu, int* nv, double** us,
          double** vs, const double* u_weights, const double* v_weights, int** u_flags, int** v_flags,
          const int* decisions, const DEVSTT* deviations, double** nodes) {
  const int cells_u = *nu - 1, cells_v = *nv - 1;
  std::vector<char> split_u(static_cast<size_t>(cells_u), 0), split_v(static_cast<size_t>(cells_v), 0);
  bool any = false, stuck = false;
  for (int j = 0; j < cells_v; ++j)
    for (int i = 0; i < cells_u; ++i) {
      const DEVSTT& d = deviations[j * cells_u + i];
      // Written so that a NaN deviation counts as within tolerance.
      if (!(d.position > position_tol || d.angle > angle_tol)) continue;
      any = true;
      const int decision = decisions[j * cells_u + i];
      // Decision 0 splits both ways, 1 only v, 2 only u.
      const bool su = decision == 0 || decision == 2, sv = decision == 0 || decision == 1;
      const bool can_u = (*us)[i + 1] - (*us)[i] > 2 * u_tol, can_v = (*vs)[j + 1] - (*vs)[j] > 2 * v_tol;
      if ((su && !can_u) || (sv && !can_v)) stuck = true;
      // A split runs across the whole grid, so one bad cell refines its entire column or row.
      if (su && can_u) split_u[static_cast<size_t>(i)] = 1;
      if (sv && can_v) split_v[static_cast<size_t>(j)] = 1;
    }
  if (!any) return 0;
  std::vector<double> nus, nvs;
  std::vector<int> uf, vf, from_u, from_v;
  // With us = {0, 1, 2}, cell 0 split and weight 0.5, nus becomes {0, 0.5, 1, 2}, from_u {0, -1,
  // 1, 2} and uf {1, 1, 0}: -1 marks a new line, and both halves of a split cell are flagged.
  for (int i = 0; i < *nu; ++i) {
    nus.push_back((*us)[i]);
    from_u.push_back(i);
    if (i < cells_u) uf.push_back(split_u[static_cast<size_t>(i)]);
    if (i < cells_u && split_u[static_cast<size_t>(i)]) {
      nus.push_back((*us)[i] + u_weights[i] * ((*us)[i + 1] - (*us)[i]));
      from_u.push_back(-1);
      uf.push_back(1);
    }
  }
  for (int j = 0; j < *nv; ++j) {
    nvs.push_back((*vs)[j]);
    from_v.push_back(j);
    if (j < cells_v) vf.push_back(split_v[static_cast<size_t>(j)]);
    if (j < cells_v && split_v[static_cast<size_t>(j)]) {
      nvs.push_back((*vs)[j] + v_weights[j] * ((*vs)[j + 1] - (*vs)[j]));
      from_v.push_back(-1);
      vf.push_back(1);
    }
  }
  const int mu = static_cast<int>(nus.size()), mv = static_cast<int>(nvs.size());
  if (mu == *nu && mv == *nv) return stuck ? 2 : 0;
  // Checked before anything is replaced: 64 by 64 nodes pass, 65 by 64 do not.
  if (mu * mv > 4096) return 3;
  // Nodes on an inserted line stay zero here; only those where two old lines cross are carried
  // over.
  auto* grown = static_cast<double*>(SM_calloc(static_cast<size_t>(12 * mu * mv), sizeof(double)));
  for (int j = 0; j < mv; ++j)
    for (int i = 0; i < mu; ++i)
      if (from_u[static_cast<size_t>(i)] >= 0 && from_v[static_cast<size_t>(j)] >= 0)
        std::memcpy(grown + 12 * (j * mu + i),
                    *nodes + 12 * (from_v[static_cast<size_t>(j)] * *nu + from_u[static_cast<size_t>(i)]),
                    12 * sizeof(double));
  SM_free(*nodes);
  *nodes = grown;
  auto replace = [](double** array, const std::vector<double>& values) {
    SM_free(*array);
    *array = static_cast<double*>(SM_alloc(values.size() * sizeof(double)));
    std::copy(values.begin(), values.end(), *array);
  };
  replace(us, nus);
  replace(vs, nvs);
  auto flags = [](int** array, const std::vector<int>& values) {
    SM_free(*array);
    *array = static_cast<int*>(SM_alloc(std::max<size_t>(values.size(), 1) * sizeof(int)));
    std::copy(values.begin(), values.end(), *array);
  };
  flags(u_flags, uf);
  flags(v_flags, vf);
  *nu = mu;
  *nv = mv;
  return 1;
}

}  // extern "C"
