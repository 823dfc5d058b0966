// Complementary surface data and the derivatives of projected curves.

#include <cmath>

#include "numerics/lsfit.h"
#include "numerics/vec3.h"
#include "reckon/projection.h"

using Vorn::Math::dot;

namespace {

// Solves the symmetric 2 x 2 system [a b; b c] x = r.
bool solve2(double a, double b, double c, const double r[2], double x[2]) {
  const double det = a * c - b * b;
  // The limit grows with the size of the products, so the test hardly depends on the units of the
  // input. Written as a negation, it also refuses NaN. On refusal x is left as it was.
  if (!(std::fabs(det) > 1e-24 * (std::fabs(a * c) + b * b + 1e-300))) return false;
  x[0] = (c * r[0] - b * r[1]) / det;
  x[1] = (a * r[1] - b * r[0]) / det;
  return true;
}

void zero3(double* v) {
  if (v) v[0] = v[1] = v[2] = 0.0;
}

}  // namespace

extern "C" {

// Derives lengths, fundamental forms and, on request, normal derivatives and Christoffel symbols
// from derivatives already in s. The second derivatives and the unit normal must be filled in
// whatever the flags say, as L, M and N always use them.
int EVM_eval_surf_complementary(int normal_derivs, int fundamental, int christoffel, int reserved,
                                EVM_surf_eval_data_s* s) {
  (void)fundamental;
  (void)reserved;
  if (!s) return 1;
  const double E = dot(s->du, s->du), F = dot(s->du, s->dv), G = dot(s->dv, s->dv);
  // The squared area spanned by du and dv: (2,0,0) and (1,3,0) give E = 4, F = 2, G = 10 and 36,
  // so the area is 6. Parallel or vanishing tangents are refused before anything is written.
  const double W2 = E * G - F * F;
  if (!(W2 > 1e-24)) return 1;
  double* r = s->reserved;
  const double L = dot(s->duu, s->normal), M = dot(s->duv, s->normal), N = dot(s->dvv, s->normal);
  r[EVM_SC_SPEED_U] = std::sqrt(E);
  r[EVM_SC_SPEED_V] = std::sqrt(G);
  r[EVM_SC_AREA] = std::sqrt(W2);
  r[EVM_SC_E] = E;
  r[EVM_SC_F] = F;
  r[EVM_SC_G] = G;
  r[EVM_SC_L] = L;
  r[EVM_SC_M] = M;
  r[EVM_SC_N] = N;
  if (normal_derivs) {
    // Weingarten equations.
    const double a = (M * F - L * G) / W2, b = (L * F - M * E) / W2;
    const double c = (N * F - M * G) / W2, d = (M * F - N * E) / W2;
    for (int i = 0; i < 3; ++i) {
      r[EVM_SC_NU + i] = a * s->du[i] + b * s->dv[i];
      r[EVM_SC_NV + i] = c * s->du[i] + d * s->dv[i];
    }
  }
  if (christoffel) {
    const double* second[3] = {s->duu, s->duv, s->dvv};
    for (int k = 0; k < 3; ++k) {
      // Solving these products against E, F, G gives the tangential part of each second
      // derivative; the u parts are stored first, then the three v parts.
      const double rhs[2] = {dot(second[k], s->du), dot(second[k], s->dv)};
      double g[2] = {0.0, 0.0};
      solve2(E, F, G, rhs, g);
      r[EVM_SC_GAMMA + k] = g[0];
      r[EVM_SC_GAMMA + 3 + k] = g[1];
    }
  }
  return 0;
}

// Gives the derivatives of the foot point as c moves. The surface data must belong to the foot of
// c's point, because the equations start from the offset being perpendicular to both tangents.
int EVM_impl_nrml_proj_drvs(int order, const EVM_curv_eval_data_s* c, const EVM_surf_eval_data_s* s,
                            double distance, double d1[3], double d2[3]) {
  (void)distance;
  zero3(d1);
  zero3(d2);
  if (!c || !s || !d1) return 1;
  double D[3];
  for (int i = 0; i < 3; ++i) D[i] = c->point[i] - s->point[i];
  // (C - S).S_a = 0 differentiated: A w = b with A_ab = S_a.S_b - D.S_ab.
  const double* Sa[2] = {s->du, s->dv};
  const double* Sab[2][2] = {{s->duu, s->duv}, {s->duv, s->dvv}};
  // For a point 1 outside a cylinder of radius 2, A00 is 4 + 2 = 6. A curve moving around it at
  // speed 1 gives w[0] = 2/6, and the foot moves at 2/3.
  const double A00 = dot(s->du, s->du) - dot(D, s->duu), A01 = dot(s->du, s->dv) - dot(D, s->duv),
               A11 = dot(s->dv, s->dv) - dot(D, s->dvv);
  const double b[2] = {dot(c->d1, s->du), dot(c->d1, s->dv)};
  double w[2];
  // The matrix becomes singular when the point sits at a centre of curvature, where the foot is
  // not unique.
  if (!solve2(A00, A01, A11, b, w)) return 1;
  for (int i = 0; i < 3; ++i) d1[i] = s->du[i] * w[0] + s->dv[i] * w[1];
  if (order < 2 || !d2) return 0;
  // A' w + A w' = b'; the third derivatives of the surface are neglected.
  double Dp[3];
  for (int i = 0; i < 3; ++i) Dp[i] = c->d1[i] - d1[i];
  double Sa_t[2][3];  // dS_a/dt = S_ab w_b
  for (int a = 0; a < 2; ++a)
    for (int i = 0; i < 3; ++i) Sa_t[a][i] = Sab[a][0][i] * w[0] + Sab[a][1][i] * w[1];
  double rhs[2];
  for (int a = 0; a < 2; ++a) {
    double Ap_w = 0.0;
    for (int bb = 0; bb < 2; ++bb) {
      // The product rule applied to A_ab, with the offset's own derivative Dp in the last term.
      const double Ap = dot(Sa_t[a], Sa[bb]) + dot(Sa[a], Sa_t[bb]) - dot(Dp, Sab[a][bb]);
      Ap_w += Ap * w[bb];
    }
    rhs[a] = dot(c->d2, Sa[a]) + dot(c->d1, Sa_t[a]) - Ap_w;
  }
  double wp[2];
  // A refusal here leaves d1 filled in and d2 at zero.
  if (!solve2(A00, A01, A11, rhs, wp)) return 1;
  for (int i = 0; i < 3; ++i)
    d2[i] = s->duu[i] * w[0] * w[0] + 2.0 * s->duv[i] * w[0] * w[1] + s->dvv[i] * w[1] * w[1] + s->du[i] * wp[0] +
            s->dv[i] * wp[1];
  return 0;
}

// Follows the point where a line of fixed direction from the curve meets the surface. The length
// of the direction only scales the third unknown, which is not used in the results.
int EVM_impl_rayfire_drvs(int dim, int order, const double direction[3], const EVM_curv_eval_data_s* c,
                          const EVM_surf_eval_data_s* s, double distance, double d1[3], double d2[3]) {
  (void)dim;
  (void)distance;
  zero3(d1);
  zero3(d2);
  if (!direction || !c || !s || !d1) return 1;
  // du u' + dv v' - d l' = C' (and the same matrix for the second order).
  const double A[9] = {s->du[0], s->dv[0], -direction[0], s->du[1], s->dv[1], -direction[1],
                       s->du[2], s->dv[2], -direction[2]};
  double x[3];
  // A direction lying in the tangent plane makes this matrix singular.
  if (SOLVE_solve_3equations(A, c->d1, x) != 0) return 1;
  for (int i = 0; i < 3; ++i) d1[i] = s->du[i] * x[0] + s->dv[i] * x[1];
  if (order < 2 || !d2) return 0;
  double rhs[3], y[3];
  // The part of the second derivative that w already fixes moves to the right side, leaving the
  // same matrix for u'' and v''.
  for (int i = 0; i < 3; ++i)
    rhs[i] = c->d2[i] - (s->duu[i] * x[0] * x[0] + 2.0 * s->duv[i] * x[0] * x[1] + s->dvv[i] * x[1] * x[1]);
  if (SOLVE_solve_3equations(A, rhs, y) != 0) return 1;
  for (int i = 0; i < 3; ++i)
    d2[i] = s->duu[i] * x[0] * x[0] + 2.0 * s->duv[i] * x[0] * x[1] + s->dvv[i] * x[1] * x[1] + s->du[i] * y[0] +
            s->dv[i] * y[1];
  return 0;
}

}  // extern "C"
