// A sheet through a point cloud: the plate through the points over the
// plane of the frame, its B-surface approximation made a kernel surface.

#include "shapeutil/cloud_sheet.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomPlate_BuildPlateSurface.hxx>
#include <GeomPlate_MakeApprox.hxx>
#include <GeomPlate_PointConstraint.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/scale.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

extern "C" {

// Fits a smooth plate through the points, starting from a plane through their centre, then
// converts it to a B-surface and hands that to the kernel as a sheet body. Work is done in kernel
// units, with pxsfac[0] scaling the points on the way in and the deviations on the way out. The
// outputs are reset before the inputs are checked, so the four result pointers must be valid even
// for a call that fails. The deviations are filled in after the body exists and stay 0 on failure.
int CLOUD_create_sheet_from_points(int n, const double* points, const double frame[9], const void*, int degree_u,
                                   int degree_v, int, int, int, double* max_dev, double* mean_dev, int* fail,
                                   int* sheet) {
  *fail = 1;
  *sheet = 0;
  *max_dev = *mean_dev = 0.0;
  if (n < 4 || !points || !frame) return 1;
  const double k = pxsfac[0];
  std::vector<gp_Pnt> p;
  gp_XYZ centre(0, 0, 0);
  for (int i = 0; i < n; ++i) {
    p.emplace_back(points[3 * i] * k, points[3 * i + 1] * k, points[3 * i + 2] * k);
    centre += p.back().XYZ();
  }
  centre /= n;
  const gp_Dir z(frame[6], frame[7], frame[8]), x(frame[0], frame[1], frame[2]);
  // The centroid becomes the plane's origin, and the extents below are measured from it. The
  // plane's x direction is the frame's x made perpendicular to z.
  Handle(Geom_Plane) plane = new Geom_Plane(gp_Ax3(gp_Pnt(centre), z, x));
  GeomPlate_BuildPlateSurface plate(std::max(degree_u, 2), 15, std::max(degree_v, 2));
  plate.LoadInitSurface(plane);
  // Order 0 constrains position only, leaving tangency and curvature free.
  for (const gp_Pnt& q : p) plate.Add(new GeomPlate_PointConstraint(q, 0));
  plate.Perform();
  if (!plate.IsDone()) return 1;
  // The points' extent across the plane bounds the approximation.
  double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;
  for (const gp_Pnt& q : p) {
    const gp_Vec d(plane->Location(), q);
    const double u = d.Dot(gp_Vec(plane->Position().XDirection())), v = d.Dot(gp_Vec(plane->Position().YDirection()));
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  // Points that project onto one line have no width in u or v and cannot bound a sheet. The
  // negated form also rejects NaN extents.
  if (!(u1 > u0) || !(v1 > v0)) return 1;
  Handle(GeomPlate_Surface) surface = plate.Surface();
  GeomPlate_MakeApprox approx(surface, 1e-6, 8, 8, 1e-4, 0);
  Handle(Geom_BSplineSurface) bs = approx.Surface();
  if (bs.IsNull()) return 1;
  // The plate shares the u and v of its starting plane, so the extents measured there can trim the
  // B-surface directly.
  bs->Segment(u0, u1, v0, v1);
  // The kernel's B-surface of it: poles u-major, distinct knots with their
  // multiplicities.
  const int nu = bs->NbUPoles(), nv = bs->NbVPoles();
  std::vector<double> poles;
  // Open CASCADE counts poles from 1. With nv = 3, pole (2,1) is the fourth one stored and starts
  // at poles[9].
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      const gp_Pnt q = bs->Pole(i, j);
      poles.insert(poles.end(), {q.X(), q.Y(), q.Z()});
    }
  std::vector<double> uk, vk;
  std::vector<int> um, vm;
  for (int i = 1; i <= bs->NbUKnots(); ++i) {
    uk.push_back(bs->UKnot(i));
    um.push_back(bs->UMultiplicity(i));
  }
  for (int j = 1; j <= bs->NbVKnots(); ++j) {
    vk.push_back(bs->VKnot(j));
    vm.push_back(bs->VMultiplicity(j));
  }
  VX_BSURF_sf_s sf{bs->UDegree(), bs->VDegree(), nu, nv, 3, false, poles.data(), VX_BSURF_form_unset_c,
                   static_cast<int>(uk.size()), static_cast<int>(vk.size()), um.data(), vm.data(), uk.data(),
                   vk.data(), VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  // Kernel failures come back as codes; what was made for the step goes.
  int surf = 0;
  if (Vorn::Error::KernelCode([&] { return VX_BSURF_create(&sf, &surf); })) return 1;
  const Vorn::ScratchEntity held(surf);
  // Corner order is low u, low v, high u, high v, taken from the end knots so that the body covers
  // the whole trimmed surface.
  VX_UVBOX_s box{{uk.front(), vk.front(), uk.back(), vk.back()}};
  int body = 0;
  if (Vorn::Error::KernelCode([&] { return VX_SURF_make_sheet_body(surf, box, &body); }) || !body) {
    Vorn::DeleteScratchEntity(body);
    return 1;
  }
  double sum = 0;
  for (const gp_Pnt& q : p) {
    GeomAPI_ProjectPointOnSurf proj(q, bs);
    // Distances are in kernel units here and are divided by k to return to part units.
    const double d = proj.NbPoints() > 0 ? proj.LowerDistance() : 0.0;
    *max_dev = std::max(*max_dev, d / k);
    sum += d / k;
  }
  *mean_dev = sum / n;
  *sheet = body;
  *fail = 0;
  return 0;
}

}  // extern "C"
