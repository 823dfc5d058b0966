// B-surfaces fitted through a grid of points (GeomAPI_PointsToBSplineSurface).

#include <BSplCLib.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "kernel.h"
#include "vxengine/vx_bsurf_fit.h"

using namespace vx;

extern "C" {

// Fits a surface of degree 3 to 8 with C2 continuity to a grid of points, then stretches its knots
// so that both parameters run from 0 to 1. At least two points are needed each way, and the fit
// tolerance is never below kOccTol.
int VX_BSURF_create_fitted(int n_u, int n_v, const VX_VECTOR_s* points, double tolerance, int* bsurf) {
  VX_WRITE({
    need(bsurf);
    *bsurf = 0;
    if (n_u < 2 || n_v < 2 || !points || !(tolerance > 0.0)) fail(VX_ERROR_bad_value);
    TColgp_Array2OfPnt grid(1, n_u, 1, n_v);
    for (int j = 0; j < n_v; ++j)
      for (int i = 0; i < n_u; ++i) {
        // The u index runs fastest in points. With n_u = 4, i = 1 and j = 2 this reads points[9],
        // which goes to the 1-based grid place (2, 3).
        const VX_VECTOR_s& p = points[j * n_u + i];
        grid.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
      }
    GeomAPI_PointsToBSplineSurface fit(grid, 3, 8, GeomAbs_C2, std::max(tolerance, kOccTol));
    if (!fit.IsDone() || fit.Surface().IsNull()) fail(VX_ERROR_general_failure);
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(fit.Surface()->Copy());
    // Parameters over the unit square.
    TColStd_Array1OfReal uk(1, s->NbUKnots()), vk(1, s->NbVKnots());
    s->UKnots(uk);
    s->VKnots(vk);
    BSplCLib::Reparametrize(0.0, 1.0, uk);
    BSplCLib::Reparametrize(0.0, 1.0, vk);
    s->SetUKnots(uk);
    s->SetVKnots(vk);
    *bsurf = make_surface(s);
  });
}

}  // extern "C"
