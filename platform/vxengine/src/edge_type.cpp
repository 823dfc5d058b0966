// Kind of an edge: whether its faces meet tangentially along it.

#include <BRepAdaptor_Curve.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>

#include "kernel.h"
#include "vxengine/vx_edge_type.h"

// An edge is ordinary unless the surface normals of its first two listed faces are parallel within
// 1e-6 radians at its middle parameter. The type is set to ordinary up front, so too few faces, no
// foot point or an undefined normal leaves that answer.
extern "C" int VX_EDGE_ask_type(int edge, VX_EDGE_type_s* type) {
  VX_READ({
    using namespace vx;
    need(type);
    type->type = VX_EDGE_type_ordinary_c;
    const Record& e = get(edge, Kind::Edge);
    const TopoDS_Edge E = TopoDS::Edge(e.shape);
    const BodyIndex& index = body_index(e.body);
    if (!index.edge_faces().Contains(E)) return;
    std::vector<TopoDS_Face> faces;
    for (const TopoDS_Shape& f : index.edge_faces().FindFromKey(E)) faces.push_back(TopoDS::Face(f));
    if (faces.size() < 2) return;
    BRepAdaptor_Curve c(E);
    const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
    gp_Vec normals[2];
    for (int k = 0; k < 2; ++k) {
      GeomAPI_ProjectPointOnSurf foot(mid, BRep_Tool::Surface(faces[k]));
      if (foot.NbPoints() == 0) return;
      double u = 0, v = 0;
      // A point can have several feet on a curved surface; the nearest is the one at the edge.
      foot.LowerDistanceParameters(u, v);
      BRepAdaptor_Surface s(faces[k]);
      BRepLProp_SLProps props(s, u, v, 1, kOccTol);
      if (!props.IsNormalDefined()) return;
      // Face orientation is not applied; IsParallel accepts opposed vectors as well as aligned
      // ones.
      normals[k] = gp_Vec(props.Normal());
    }
    if (normals[0].IsParallel(normals[1], 1e-6)) type->type = VX_EDGE_type_tangent_c;
  });
}
