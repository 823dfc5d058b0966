// Cost of a bridge across a wall of three faces (one SP-curve per face)
// against Open CASCADE projecting the same number of points onto each of
// the three faces' surfaces.

#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Plane.hxx>

#include <vector>

#include "splinework/contact.h"
#include "surfaces/math/bridge_curve_on_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::ModlMath::BridgeCurveOnSurface;
using Vorn::ModlMath::CurvePointGeomInfo;

// Coarse and fine samples of a bridge that crosses three faces.
constexpr int kQueries = 100 + 100 + 98 * 2;

// One end of the bridge at mid-height y = 0.5 of the unit faces. Only the first two components of
// point and direction are set here, so the struct's own initial values stand for the rest.
CurvePointGeomInfo End(double x, double dx, double dy) {
  CurvePointGeomInfo c;
  c.m_point[0] = x, c.m_point[1] = 0.5;
  c.m_direction[0] = dx, c.m_direction[1] = dy;
  c.m_orderOfContact = 1;
  return c;
}

void BM_ManyFaceBridge(benchmark::State& state) {
  std::vector<Vorn::ScratchEntity> sheets;
  std::vector<int> faces;
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    // Square i covers x from i to i + 1, so neighbours meet at x = 1 and x = 2. Adding 0.0 makes
    // the value a double, since braces reject narrowing a variable int.
    const VX_VECTOR_s v[4] = {{i + 0.0, 0, 0}, {i + 1.0, 0, 0}, {i + 1.0, 1, 0}, {i + 0.0, 1, 0}};
    int body = 0, n = 0;
    if (VX_BODY_create_sheet_planar(4, v, &basis, &body) != 0) return state.SkipWithError("no sheet");
    sheets.emplace_back(body);
    Vorn::KernelArray<int> f;
    if (VX_BODY_ask_faces(body, &n, f.out()) != 0 || n < 1) return state.SkipWithError("no face");
    faces.push_back(f.get()[0]);
  }
  const BridgeCurveOnSurface bridge;
  const std::vector<Point3> guides = {{1.5, 0.7, 0.05}};
  for (auto _ : state) {
    std::vector<int> curves;
    // The ends lie at x = 0.2 in the first face and x = 2.8 in the third, so the bridge has to
    // cross both shared edges.
    if (bridge.CreateBridgeSPCurve(guides, End(0.2, 1, 1), End(2.8, 1, -1), faces, 1e-4, curves) != 0)
      return state.SkipWithError("no bridge");
    // Deletion runs inside the timed loop and counts in the result, but without it curves would
    // pile up in the session with each iteration.
    for (int c : curves) VX_ENTITY_delete(1, &c);
  }
}
BENCHMARK(BM_ManyFaceBridge);

void BM_ManyFaceBridge_projection(benchmark::State& state) {
  std::vector<Handle(Geom_Plane)> planes;
  for (int i = 0; i < 3; ++i) planes.push_back(new Geom_Plane(gp_Pnt(i, 0, 0), gp_Dir(0, 0, 1)));
  for (auto _ : state)
    for (int k = 0; k < kQueries; ++k) {
      const double t = static_cast<double>(k) / (kQueries - 1);
      // With t from 0 to 1 inclusive, the points run from x = 0.2 to 2.8 on a shallow bulge; t =
      // 0.5 gives (1.5, 0.55, 0.0125).
      const gp_Pnt p(0.2 + 2.6 * t, 0.5 + 0.2 * t * (1 - t), 0.05 * t * (1 - t));
      for (const Handle(Geom_Plane)& plane : planes) {
        GeomAPI_ProjectPointOnSurf projection(p, plane);
        benchmark::DoNotOptimize(projection.LowerDistance());
      }
    }
}
BENCHMARK(BM_ManyFaceBridge_projection);

}  // namespace
