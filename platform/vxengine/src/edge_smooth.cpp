// Smoothness of an edge: the normals of its two faces compared along it.

#include <BRepLProp_SLProps.hxx>
#include <Geom2d_Curve.hxx>

#include "kernel.h"

namespace vx {
namespace {

// An edge counts as smooth when the outward normals of its two faces stay within the given angle
// at nine stations along it. Each normal is reached through the edge's curve in the face's
// parameter plane, so no point has to be projected onto a surface. The first station that fails
// ends the test with the answer still false.
constexpr int kSmoothStations = 9;

// The face's outward normal at the edge's parameter t; false where the
// surface has none.
bool smooth_face_normal(const TopoDS_Edge& edge, const TopoDS_Face& face, double t, gp_Dir& normal) {
  double f = 0.0, l = 0.0;
  const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (pc.IsNull()) return false;
  const gp_Pnt2d uv = pc->Value(t);
  BRepAdaptor_Surface surface(face, false);
  BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, kOccTol);
  if (!props.IsNormalDefined()) return false;
  normal = props.Normal();
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" int VX_EDGE_is_smooth(int edge, double angle, logical* smooth) {
  VX_READ({
    need(smooth);
    *smooth = false;
    const Record& e = get(edge, Kind::Edge);
    const BodyIndex& ix = body_index(e.body);
    if (!ix.edge_faces().Contains(e.shape)) return;
    std::vector<TopoDS_Face> faces;
    for (const TopoDS_Shape& s : ix.edge_faces().FindFromKey(e.shape)) {
      const TopoDS_Face f = TopoDS::Face(s);
      // A face listed twice, as at a seam, counts once, which leaves one face and a false answer.
      if (std::none_of(faces.begin(), faces.end(), [&](const TopoDS_Face& g) { return g.IsSame(f); }))
        faces.push_back(f);
    }
    if (faces.size() != 2) return;
    const TopoDS_Edge ed = TopoDS::Edge(e.shape);
    double f = 0.0, l = 0.0;
    BRep_Tool::Range(ed, f, l);
    for (int i = 0; i < kSmoothStations; ++i) {
      // Both ends are included: a range of 0 to 8 is tested at 0, 1, 2 and so on to 8.
      const double t = f + (l - f) * i / (kSmoothStations - 1);
      gp_Dir a, b;
      if (!smooth_face_normal(ed, faces[0], t, a) || !smooth_face_normal(ed, faces[1], t, b)) return;
      if (a.Angle(b) > angle) return;
    }
    *smooth = true;
  });
}
