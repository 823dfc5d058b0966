// Surface parameters of a fin's face at a parameter of the fin's edge.

#include "kernel.h"

extern "C" int VX_FIN_find_surf_parameters(int fin, double t, const VX_UV_s* guess, VX_UV_s* uv) {
  (void)guess;
  VX_READ({
    vx::need(uv);
    const vx::Record& f = vx::get(fin, vx::Kind::Fin);
    const vx::Record& face = vx::get(f.fin_face, vx::Kind::Face);
    const vx::Record& edge = vx::get(f.fin_edge, vx::Kind::Edge);
    // The fin's sense picks the side of a seam.
    const TopoDS_Edge e = TopoDS::Edge(edge.shape.Oriented(f.fin_orient));
    double a = 0.0, b = 0.0;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, TopoDS::Face(face.shape), a, b);
    if (pc.IsNull()) vx::fail(VX_ERROR_no_geometry);
    const gp_Pnt2d p = pc->Value(t);
    uv->u = p.X();
    uv->v = p.Y();
  });
}
