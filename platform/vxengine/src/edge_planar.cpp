// Planarity of an edge: the plane its curve lies in.

#include <BRepLib_FindSurface.hxx>
#include <Geom_Plane.hxx>

#include "kernel.h"

using namespace vx;

// A plane found for the edge within kOccTol decides the answer. The flag is cleared first and set
// last, and on a false answer normal and ref_direction keep the caller's values; either may be
// null if not wanted.
extern "C" int VX_EDGE_is_planar(int edge, logical* planar, VX_VECTOR_s* normal, VX_VECTOR_s* ref_direction) {
  VX_READ({
    need(planar);
    *planar = false;
    const Record& e = get(edge, Kind::Edge);
    BRepLib_FindSurface find(e.shape, kOccTol, true, false);
    if (!find.Found()) return;
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(find.Surface());
    if (plane.IsNull()) return;
    const gp_Ax3 ax = plane->Position();
    if (normal) *normal = VX_VECTOR_s{ax.Direction().X(), ax.Direction().Y(), ax.Direction().Z()};
    if (ref_direction) *ref_direction = VX_VECTOR_s{ax.XDirection().X(), ax.XDirection().Y(), ax.XDirection().Z()};
    *planar = true;
  });
}
