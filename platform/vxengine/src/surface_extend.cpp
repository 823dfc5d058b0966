// Extension of a free B-surface beyond its parameter box.

#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>

#include "kernel.h"
#include "vxengine/vx_surface_extend.h"

using namespace vx;

extern "C" int VX_SURF_extend(int surf, const VX_SURF_extend_o_s* options) {
  VX_WRITE({
    need(options);
    const Record& target = get(surf, Kind::Surface);
    if (options->o_t_version != 3 || options->shape != VX_SURF_extend_shape_natural_c ||
        options->continuity != VX_SURF_extend_cont_c2_c || options->update != VX_SURF_extend_update_default_c)
      fail(VX_ERROR_bad_value);
    for (int d = 0; d < 2; ++d) {
      const int b = options->bound[d];
      if (b != VX_PARAM_bound_bounded_c && b != VX_PARAM_bound_unbounded_c) fail(VX_ERROR_bad_value);
      if (!(options->extension[d] >= 0.0)) fail(VX_ERROR_bad_value);
    }
    if (target.cls != VX_CLASS_bsurf) fail(VX_ERROR_wrong_class);
    if (target.body) fail(VX_ERROR_attached_geom);
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(target.surf->Copy());
    if (s.IsNull()) fail(VX_ERROR_wrong_class);
    Handle(Geom_BoundedSurface) grown = s;
    for (int d = 0; d < 2; ++d) {
      const bool in_u = d == 0;
      const double length = options->extension[d];
      if (options->bound[d] != VX_PARAM_bound_bounded_c || !(length > 0.0)) continue;
      if (in_u ? grown->IsUPeriodic() : grown->IsVPeriodic()) continue;
      GeomLib::ExtendSurfByLength(grown, length, 2, in_u, Standard_False);
      GeomLib::ExtendSurfByLength(grown, length, 2, in_u, Standard_True);
    }
    Record r = target;
    r.surf = grown;
    r.cls = surface_class(grown);
    grown->Bounds(r.bound[0], r.bound[2], r.bound[1], r.bound[3]);
    update(surf, r);
  });
}
