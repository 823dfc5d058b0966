// The host's job for styled surfaces: a curve network of three straight U
// curves 10 mm long at y = 0, 5, 10 mm and heights 0, 4, 0 mm across two
// parabolic V curves at x = 0 and 10 mm, made one surface without walls,
// and its point at the middle of its parameter range.

#include "demo_styled.h"

#include <cstdio>

#include "host_support.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"

namespace {

using MeshSurf = BSURF_DATA* (*)(OZ_CURVE_struct_s* const*, OZ_CURVE_struct_s* const*, int, int, int, int, const int*,
                                 const int*, int, const double*, int, int*, int*);

// The quadratic Bezier curve from a through the middle point m (at its half
// parameter) to b.
OZ_CURVE_struct_s* parabola(const double a[3], const double m[3], const double b[3]) {
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 6));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 12));
  const double k[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) knots[i] = k[i];
  for (int c = 0; c < 3; ++c) {
    poles[c] = a[c];
    poles[4 + c] = 2 * m[c] - 0.5 * (a[c] + b[c]);
    poles[8 + c] = b[c];
  }
  poles[3] = poles[7] = poles[11] = 1.0;
  return EVC_create_bcurve(BCEV_from_nurb(3, 3, knots, poles));
}

}  // namespace

int demo_styled_network(void* library) {
  return host::runJob("styled network", [&] {
    auto mesh = host::symbol<MeshSurf>(
        library, "_ZN4Vorn11ModlSurface6Styled14StyledMeshSurfEPKP17OZ_CURVE_struct_sS5_iiiiPKiS7_iPKdiPiSA_");
    OZ_CURVE_struct_s* u[3] = {};
    OZ_CURVE_struct_s* v[2] = {};
    const double ys[3] = {0, 5, 10}, zs[3] = {0, 4, 0};
    for (int i = 0; i < 3; ++i) {
      const double a[3] = {0, ys[i], zs[i]}, b[3] = {10, ys[i], zs[i]};
      u[i] = EVC_create_line(a, b);
    }
    for (int j = 0; j < 2; ++j) {
      const double x = 10.0 * j, a[3] = {x, 0, 0}, m[3] = {x, 5, 4}, b[3] = {x, 10, 0};
      v[j] = parabola(a, m, b);
    }
    const int continuities[4] = {0, 0, 0, 0};
    const double tolerances[4] = {0.001, 0.0, 1e-6, 0.5};
    int status = -1;
    BSURF_DATA* surface = mesh(u, v, 3, 2, 4, 4, nullptr, continuities, 3, tolerances, 90, &status, nullptr);
    for (OZ_CURVE_struct_s* c : u) evcrvf(c);
    for (OZ_CURVE_struct_s* c : v) evcrvf(c);
    if (!surface) host::fail("the surface of the curve network", status);
    double point[3] = {0, 0, 0};
    const int evaluated = ev4300(surface, 0.5, 0.5, 0, point);
    const int nu = surface->num_poles_u, nv = surface->num_poles_v;
    ev4350(surface);
    host::check("the point of the network surface", evaluated);
    std::printf("styled network: 3 x 2 curves, surface of %d x %d poles, status %d, point at (0.5, 0.5) %s\n", nu, nv,
                status, host::vec(point).c_str());
  });
}
