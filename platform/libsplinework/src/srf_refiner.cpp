// Closest points on surfaces by Newton steps on the foot conditions
// (S - P).Su = 0 and (S - P).Sv = 0.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "splinework/searches.h"

namespace Vorn::ModlMath {

// Starts from the caller's u and v, clamped to the surface's box, and takes up to 30 Newton steps
// toward a point where the offset to the given point is normal to the surface. Any such foot ends
// the search, so the start decides which one is found, and it need not be the nearest. The
// parameters, foot and tangents are written only on success.
int SrfClosestPntRefiner::QuickSearching(const double point[3], const AbsSurface* surface, double& u, double& v,
                                         double foot[3], double su[3], double sv[3]) const {
  if (!surface || !point) return NotFound;
  double ur[2], vr[2];
  if (!surface->AskUvBox(ur, vr)) return NotFound;
  // Paired orders ask for S, Su, Sv, Suu, Suv and Svv in that order, three numbers each, hence the
  // 18 values read below.
  const std::vector<int> uo = {0, 1, 0, 2, 1, 0}, vo = {0, 0, 1, 0, 1, 2};
  std::vector<double> e;
  double x = std::clamp(u, ur[0], ur[1]), y = std::clamp(v, vr[0], vr[1]);
  const double span = std::max(ur[1] - ur[0], vr[1] - vr[0]);
  for (int it = 0; it < 30; ++it) {
    if (!surface->Eval(x, y, uo, vo, e, nullptr) || e.size() < 18) return NotFound;
    const double* S = &e[0];
    const double* Su = &e[3];
    const double* Sv = &e[6];
    const double* Suu = &e[9];
    const double* Suv = &e[12];
    const double* Svv = &e[15];
    const double d[3] = {S[0] - point[0], S[1] - point[1], S[2] - point[2]};
    const double f = Vorn::Math::dot(d, Su), g = Vorn::Math::dot(d, Sv);
    const double a = Vorn::Math::dot(Su, Su) + Vorn::Math::dot(d, Suu), b = Vorn::Math::dot(Su, Sv) + Vorn::Math::dot(d, Suv);
    const double c = Vorn::Math::dot(Sv, Sv) + Vorn::Math::dot(d, Svv);
    const double det = a * c - b * b;
    const double scale = std::sqrt(Vorn::Math::dot(Su, Su) * Vorn::Math::dot(Sv, Sv));
    // Converged: the offset is normal to the surface.
    const double len = std::sqrt(Vorn::Math::dot(d, d));
    const double nu = std::sqrt(Vorn::Math::dot(Su, Su)), nv = std::sqrt(Vorn::Math::dot(Sv, Sv));
    // Dividing f by len * nu gives the cosine between offset and tangent, so the test does not
    // depend on the model's size. A point on the surface has no offset direction and needs the
    // length test.
    if (len <= 1e-14 || (nu > 0 && nv > 0 && std::fabs(f) <= 1e-12 * len * nu && std::fabs(g) <= 1e-12 * len * nv)) {
      u = x;
      v = y;
      for (int k = 0; k < 3; ++k) {
        foot[k] = S[k];
        su[k] = Su[k];
        sv[k] = Sv[k];
      }
      return Found;
    }
    // Guards the division below; the bound scales with the tangents, and a NaN determinant fails
    // it too.
    if (!(std::fabs(det) > 1e-24 * scale * scale)) return NotFound;
    // Cramer's rule for the 2 by 2 step. On the plane (u, v, 0) with the point (3, 4, 5), a start
    // at 0, 0 reaches 3, 4 in one step.
    const double nx = std::clamp(x - (c * f - b * g) / det, ur[0], ur[1]);
    const double ny = std::clamp(y - (a * g - b * f) / det, vr[0], vr[1]);
    // A foot lying exactly on the edge has already been accepted by the test above.
    if (std::fabs(nx - x) + std::fabs(ny - y) <= 1e-15 * std::max(1.0, span) && (nx == ur[0] || nx == ur[1] ||
                                                                                  ny == vr[0] || ny == vr[1]))
      return NotFound;  // held at the box's edge: no interior foot
    x = nx;
    y = ny;
  }
  return NotFound;
}

}  // namespace Vorn::ModlMath
