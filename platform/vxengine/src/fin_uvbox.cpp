// Parameter box of a fin's curve on its face.

#include <BRepTools.hxx>

#include "kernel.h"
#include "vxengine/vx_fin_uvbox.h"

// Bounds the fin's edge in its face's parameter space, first giving the edge the fin's
// orientation, which on a seam selects which of the two parameter curves is measured.
extern "C" int VX_FIN_find_uvbox(int fin, VX_UVBOX_s* uvbox) {
  VX_READ({
    using namespace vx;
    need(uvbox);
    const Record& r = get(fin, Kind::Fin);
    const TopoDS_Face& face = TopoDS::Face(get(r.fin_face, Kind::Face).shape);
    TopoDS_Edge edge = TopoDS::Edge(get(r.fin_edge, Kind::Edge).shape);
    edge.Orientation(r.fin_orient);
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    BRepTools::UVBounds(face, edge, u1, u2, v1, v2);
    *uvbox = VX_UVBOX_s{{u1, v1, u2, v2}};
  });
}
