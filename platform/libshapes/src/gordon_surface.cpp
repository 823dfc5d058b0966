// Coons patches of 2 x 2 curve networks.

#include "shapes/gordon_surface.h"

#include <cmath>
#include <vector>

#include "foundry/memory.h"

namespace {

bool Same(const BCURVE_DATA* a, const BCURVE_DATA* b) {
  if (!a || !b || a->order != b->order || a->num_poles != b->num_poles || !a->polynomial || !b->polynomial)
    return false;
  const double tol = 1e-12 * (1.0 + std::fabs(a->knots[a->num_poles + a->order - 1] - a->knots[0]));
  for (int i = 0; i < a->num_poles + a->order; ++i)
    if (std::fabs(a->knots[i] - b->knots[i]) > tol) return false;
  return true;
}

// Greville abscissae of the curve's knots mapped onto [0, 1] over its range:
// the coefficients of the linear function of its parameter.
std::vector<double> Linear(const BCURVE_DATA* c) {
  const int p = c->order - 1;
  const double lo = c->knots[p], hi = c->knots[c->num_poles];
  std::vector<double> g;
  for (int i = 0; i < c->num_poles; ++i) {
    double sum = 0;
    for (int j = 1; j <= p; ++j) sum += c->knots[i + j];
    g.push_back(((p > 0 ? sum / p : c->knots[i]) - lo) / (hi - lo));
  }
  return g;
}

}  // namespace

extern "C" int M_RAIL_construct_gordon_surface(const CRV_NETWORK_INFO* network, int flag, BSURF_DATA** surface) {
  (void)flag;
  if (!surface) return 1;
  *surface = nullptr;
  if (!network || network->n_curves[0] != 2 || network->n_curves[1] != 2 || !network->curves[0] ||
      !network->curves[1] || !network->points)
    return 1;
  const BCURVE_DATA* left = network->curves[0][0];
  const BCURVE_DATA* right = network->curves[0][1];
  const BCURVE_DATA* bottom = network->curves[1][0];
  const BCURVE_DATA* top = network->curves[1][1];
  if (!Same(left, right) || !Same(bottom, top)) return 1;
  const int nu = bottom->num_poles, nv = left->num_poles;
  const std::vector<double> s = Linear(bottom), t = Linear(left);
  const double* c = network->points;  // c[(i * 2 + j) * 3]: first-set curve i at its start (j 0) or end (j 1)
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nu + bottom->order)));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nv + left->order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  for (int i = 0; i < nu + bottom->order; ++i) ku[i] = bottom->knots[i];
  for (int j = 0; j < nv + left->order; ++j) kv[j] = left->knots[j];
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double si = s[static_cast<size_t>(i)], tj = t[static_cast<size_t>(j)];
      double* h = poles + 4 * (i * nv + j);
      for (int d = 0; d < 3; ++d) {
        const double ruled_u = (1 - tj) * bottom->poles[4 * i + d] + tj * top->poles[4 * i + d];
        const double ruled_v = (1 - si) * left->poles[4 * j + d] + si * right->poles[4 * j + d];
        const double corners = (1 - si) * (1 - tj) * c[0 + d] + (1 - si) * tj * c[3 + d] + si * (1 - tj) * c[6 + d] +
                               si * tj * c[9 + d];
        h[d] = ruled_u + ruled_v - corners;
      }
      h[3] = 1.0;
    }
  *surface = BSEV_from_nurb(bottom->order, left->order, nu, nv, ku, kv, poles);
  if (!*surface) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    return 1;
  }
  return 0;
}
