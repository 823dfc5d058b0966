// Cross derivatives of the curve-network surface made continuous with a
// wall along a side.

#include <cmath>
#include <cstring>

#include "numerics/dgeom_section.h"
#include "numerics/vec3.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/network/styled_surf.h"

namespace {

// Compared with lengths, and in CorrectHigher also with a squared length, where it means a speed
// below 1e-5.
constexpr double kZero = 1e-10;

// The wall's normal curvature in the unit tangent direction. 0 or -2.
int WallCurvature(const double record[30], const double normal[3], const double direction[3], double* kappa) {
  STYBLD_wall_point_s wall{};
  std::memcpy(wall.point, record, sizeof wall.point);
  std::memcpy(wall.derivs, record + 3, sizeof wall.derivs);
  std::memcpy(wall.normal, normal, sizeof wall.normal);
  return STYBLD_normal_curvature(&wall, normal, direction, kappa);
}

// D2 and D3 of a curve of the wall with the tangent part of D1 along the
// unit direction: the normal parts follow the wall, the tangent parts stay.
// D2's tangent part is given in tangent2.
int CorrectHigher(const double record[30], const double n[3], const double direction[3], int order,
                  const double tangent2[3], double* derivs) {
  using namespace Vorn::Math;
  double* d1 = derivs + 3;
  double* d2 = derivs + 6;
  double* d3 = derivs + 9;
  const double l2 = dot(d1, d1);
  double kappa = 0.0;
  if (WallCurvature(record, n, direction, &kappa) != 0) return -2;
  // A curve on the wall with speed l has normal acceleration kappa * l2: speed 2 and curvature 0.5
  // give 2.
  add_scaled(tangent2, kappa * l2, n, d2);
  if (order < 3) return 0;
  // The third-order term divides by l2, so a vanishing D1 fails here although order 2 accepts it.
  if (l2 < kZero) return -2;
  double m[3], plane[3];
  cross(n, direction, m);
  if (!unit(m, kZero, plane)) return -2;
  double section[12];
  if (DGEOM_compute_sectional_geometric_deriv(record, direction, plane, 3, section) != 0) return -2;
  const double l = std::sqrt(l2);
  // Chain rule from arc length: speed cubed times the section's third derivative, plus the term
  // coupling speed change and curvature. It needs the d2 already corrected above. With l = 2,
  // section part 0.5, d1.d2 = 1 and n.d2 = 4 it gives 8 * 0.5 + 3 * 1 * 4 / 4 = 7.
  const double along = l2 * l * dot(n, section + 9) + 3.0 * dot(d1, d2) * dot(n, d2) / l2;
  double tangent3[3];
  add_scaled(d3, -dot(d3, n), n, tangent3);
  add_scaled(tangent3, along, n, d3);
  return 0;
}

}  // namespace

// Turns D1 into the wall's tangent plane at unchanged length and rebuilds D2 and D3 to suit.
// derivs holds position, D1, D2 and D3 as triples, and normal must have unit length.
int curvenet_project_cross_derivs(const double record[30], const double normal[3], int order, double* derivs) {
  using namespace Vorn::Math;
  copy(record, derivs);
  if (order < 1) return 0;
  const int k = order > 3 ? 3 : order;
  double* d1 = derivs + 3;
  const double l = length(d1);
  double projected[3];
  add_scaled(d1, -dot(d1, normal), normal, projected);
  const double lp = length(projected);
  // D1 along the normal, or zero, leaves no tangent direction. All requested derivatives become
  // zero and the call still succeeds.
  if (!(lp > kZero)) {
    std::memset(d1, 0, sizeof(double) * 3 * static_cast<size_t>(k));
    return 0;
  }
  // Restores the length lost by projecting: D1 (3,0,4) with normal (0,0,1) projects to (3,0,0) and
  // becomes (5,0,0).
  scale(projected, l / lp, d1);
  if (k < 2) return 0;
  double direction[3], tangent2[3];
  scale(projected, 1.0 / lp, direction);
  add_scaled(derivs + 6, -dot(derivs + 6, normal), normal, tangent2);
  return CorrectHigher(record, normal, direction, k, tangent2, derivs);
}

// Unlike the projection, this keeps just the signed component of D1 and D2 along the reference, so
// D1 may get shorter: (3,4,0) along (1,0,0) becomes (3,0,0).
int curvenet_align_cross_derivs(const double record[30], const double normal[3], const double reference[3],
                                int order, double* derivs) {
  using namespace Vorn::Math;
  double r[3];
  if (!unit(reference, kZero, r)) return -2;
  copy(record, derivs);
  if (order < 1) return 0;
  const int k = order > 3 ? 3 : order;
  double* d1 = derivs + 3;
  scale(r, dot(d1, r), d1);
  if (k < 2) return 0;
  double tangent2[3];
  scale(r, dot(derivs + 6, r), tangent2);
  return CorrectHigher(record, normal, r, k, tangent2, derivs);
}

namespace Vorn::ModlSurface::Styled {

StyledSurf::StyledSurf(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves, int n_u, int n_v,
                       int u_order, int v_order, const int* walls, bool rotate, const int* continuities,
                       int intersect_mode, bool align, const double tolerances[4], int data_version)
    : StyledNet(u_curves, v_curves, n_u, n_v, u_order, v_order, intersect_mode, tolerances[0], tolerances[2]),
      m_distTol(tolerances[0]),
      m_angleTol(tolerances[3]),
      m_curvTol(data_version < 52 ? 0.4 : tolerances[2]),
      m_align(align) {
  // With rotate, sides 0 to 3 take the caller's entries 2, 3, 0, 1, for walls and continuities
  // alike.
  for (int i = 0; i < 4; ++i) {
    const int from = rotate ? (i + 2) % 4 : i;
    m_continuity[i] = continuities[from];
    m_wall[i] = walls ? walls[from] : 0;
  }
}

StyledSurf::~StyledSurf() = default;

// Evenly spaced samples over the curve's domain, with the interior knots merged in. samples needs
// room for count + n_knots - 2 * order values, as each interior knot may add one.
int StyledSurf::UniformSampleKnotVector(const double* knots, int n_knots, int order, int count, double* samples,
                                        int* n_samples) {
  *n_samples = 0;
  if (order < 1 || n_knots < 2 * order || count < 2) return -2;
  const double a = knots[order - 1], b = knots[n_knots - order];
  double* s = samples;
  int n = count;
  for (int i = 0; i < count; ++i) s[i] = a + (b - a) * i / (count - 1);
  s[n - 1] = b;
  const double h = 1e-6 * (b - a);
  for (int k = order; k <= n_knots - order - 1; ++k) {
    const double x = knots[k];
    for (int j = 0; j + 1 < n; ++j) {
      // The strict comparisons skip a knot that already equals a sample, so a repeated knot enters
      // once.
      if (!(s[j] < x && x < s[j + 1])) continue;
      // A knot nearer than h to a sample replaces it instead of making a tiny gap. With samples 0,
      // 0.5, 1, knot 0.3 is inserted, while 0.4999999 replaces 0.5.
      if (x - s[j] > h && s[j + 1] - x > h) {
        std::memmove(s + j + 2, s + j + 1, sizeof(double) * static_cast<size_t>(n - j - 1));
        s[j + 1] = x;
        ++n;
      } else if (s[j + 1] - x <= h) {
        s[j + 1] = x;
      } else {
        s[j] = x;
      }
      break;
    }
  }
  *n_samples = n;
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled
