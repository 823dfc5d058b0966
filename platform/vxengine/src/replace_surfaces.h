#pragma once
// New surfaces under chosen faces, shared by the local operations that put
// one there (surface replacement, geometry attached to a face).

#include <BRepTools_Modification.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_Curve.hxx>
#include <map>
#include <set>

#include "kernel.h"

namespace vx {

// Replaces the surfaces of chosen faces; the edges keep their 3-D curves
// and take parameter curves projected onto the new surfaces.
class ReplaceSurfaces : public BRepTools_Modification {
 public:
  // face as the body holds it; turn: whether it turns over against its
  // surface; flip: whether the new surface's normal runs against the old
  // one's, so that its loops must turn over.
  void add(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, bool turn, bool flip) {
    m_surfaces[face.TShape().get()] = {surface, turn};
    if (flip) m_flips.insert(face.TShape().get());
  }
  Handle(Geom_Surface) surface_of(const TopoDS_Face& face) const {
    auto it = m_surfaces.find(face.TShape().get());
    return it == m_surfaces.end() ? Handle(Geom_Surface)() : it->second.first;
  }
  bool turns(const TopoDS_Face& face) const {
    auto it = m_surfaces.find(face.TShape().get());
    return it != m_surfaces.end() && it->second.second;
  }

  Standard_Boolean NewSurface(const TopoDS_Face& F, Handle(Geom_Surface)& S, TopLoc_Location& L, Standard_Real& Tol,
                              Standard_Boolean& RevWires, Standard_Boolean& RevFace) override {
    Handle(Geom_Surface) s = surface_of(F);
    if (s.IsNull()) return Standard_False;
    S = s;
    L = TopLoc_Location();
    Tol = BRep_Tool::Tolerance(F);
    RevWires = m_flips.count(F.TShape().get()) ? Standard_True : Standard_False;
    RevFace = turns(F) ? Standard_True : Standard_False;
    return Standard_True;
  }
  Standard_Boolean NewCurve(const TopoDS_Edge&, Handle(Geom_Curve)&, TopLoc_Location&, Standard_Real&) override {
    return Standard_False;
  }
  Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override { return Standard_False; }
  Standard_Boolean NewCurve2d(const TopoDS_Edge& E, const TopoDS_Face& F, const TopoDS_Edge&, const TopoDS_Face&,
                              Handle(Geom2d_Curve)& C, Standard_Real& Tol) override {
    Handle(Geom_Surface) s = surface_of(F);
    if (s.IsNull()) return Standard_False;
    double a = 0, b = 0;
    TopLoc_Location loc;
    Handle(Geom_Curve) c = BRep_Tool::Curve(E, loc, a, b);
    if (c.IsNull()) {
      m_failed = true;
      return Standard_False;
    }
    if (!loc.IsIdentity()) c = Handle(Geom_Curve)::DownCast(c->Transformed(loc.Transformation()));
    double tol = BRep_Tool::Tolerance(E);
    C = GeomProjLib::Curve2d(c, a, b, s, tol);
    if (C.IsNull()) {
      m_failed = true;
      return Standard_False;
    }
    Tol = std::max(tol, BRep_Tool::Tolerance(E));
    m_worst = std::max(m_worst, Tol);
    return Standard_True;
  }
  Standard_Boolean NewParameter(const TopoDS_Vertex&, const TopoDS_Edge&, Standard_Real&, Standard_Real&) override {
    return Standard_False;
  }
  GeomAbs_Shape Continuity(const TopoDS_Edge& E, const TopoDS_Face& F1, const TopoDS_Face& F2, const TopoDS_Edge&,
                           const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::Continuity(E, F1, F2);
  }

  bool failed() const { return m_failed; }
  double worst() const { return m_worst; }

 private:
  std::map<const void*, std::pair<Handle(Geom_Surface), bool>> m_surfaces;
  std::set<const void*> m_flips;
  bool m_failed = false;
  double m_worst = 0;
};

// Whether the new surface's normal runs against the old one's at the face
// (compared at the middle of the face's box): the face's loops, which run
// about its surface's normal, then turn over with it.
inline bool normal_flips(const TopoDS_Face& face, const Handle(Geom_Surface)& surface) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepAdaptor_Surface old(face, false);
  gp_Pnt p;
  gp_Vec du, dv;
  old.D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, du, dv);
  const gp_Vec n0 = du.Crossed(dv);
  GeomAPI_ProjectPointOnSurf on(p, surface);
  if (on.NbPoints() == 0) return false;
  double u, v;
  on.LowerDistanceParameters(u, v);
  gp_Pnt q;
  surface->D1(u, v, q, du, dv);
  return n0.Dot(du.Crossed(dv)) < 0;
}

}  // namespace vx
