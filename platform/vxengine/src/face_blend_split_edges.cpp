// The first-generation blend's cuts where the edge between two wall faces
// of a side crosses the blend face's contact edge on that side.

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

#include "face_blend_split_cuts.h"
#include "kernel.h"

namespace vx::face_blend_split {
namespace face_blend_split_edges {

// Whether the shapes come within the distance of one another.
bool Near(const TopoDS_Shape& shape, const TopoDS_Shape& other, double distance) {
  BRepExtrema_DistShapeShape d(shape, other);
  // The distance is read only after a finished search with a solution, so a failed search counts
  // as not near.
  return d.IsDone() && d.NbSolution() > 0 && d.Value() <= distance;
}

// The edges the two faces share.
std::vector<TopoDS_Edge> Shared(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  std::vector<TopoDS_Edge> out;
  // IsSame ignores orientation, so an edge the two faces run in opposite directions still matches.
  // An edge met twice in a is listed twice; the repeat yields no second cut, as the known test
  // below drops it.
  for (TopExp_Explorer x(a, TopAbs_EDGE); x.More(); x.Next())
    for (TopExp_Explorer y(b, TopAbs_EDGE); y.More(); y.Next())
      if (x.Current().IsSame(y.Current())) {
        out.push_back(TopoDS::Edge(x.Current()));
        break;
      }
  return out;
}

}  // namespace face_blend_split_edges

using namespace face_blend_split_edges;

void AddWallEdgeCuts(const TopoDS_Face& face, const std::vector<int> sides[2], const std::vector<int>& walls,
                     double tolerance, std::vector<Cut>* cuts) {
  // Filled as u low, u high, v low, v high, so box[2 * along] and the entry after it are the range
  // in the cut's direction: along = 1 reads box[2] and box[3].
  double box[4] = {0, 0, 0, 0};
  BRepTools::UVBounds(face, box[0], box[1], box[2], box[3]);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return;
  for (int k = 0; k < 2; ++k) {
    std::vector<int> mine;
    for (int w : walls)
      if (std::find(sides[k].begin(), sides[k].end(), w) != sides[k].end()) mine.push_back(w);
    // A joint needs two different walls of the same side.
    if (mine.size() < 2) continue;
    // The edges the side's faces share near the face.
    Bnd_Box near;
    BRepBndLib::Add(face, near);
    near.Enlarge(tolerance);
    std::vector<TopoDS_Edge> joints;
    for (size_t a = 0; a < mine.size(); ++a)
      for (size_t b = a + 1; b < mine.size(); ++b)
        for (const TopoDS_Edge& e : Shared(get(mine[a]).shape, get(mine[b]).shape)) {
          Bnd_Box at;
          BRepBndLib::Add(e, at);
          // A cheap box test that spares far joints the exact distance search below.
          if (!at.IsOut(near)) joints.push_back(e);
        }
    if (joints.empty()) continue;
    for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(x.Current());
      // A degenerated edge has no 3D curve for the adaptor to evaluate.
      if (BRep_Tool::Degenerated(edge)) continue;
      double f = 0, l = 0;
      const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, f, l);
      if (pc.IsNull()) continue;
      const double reach = tolerance + BRep_Tool::Tolerance(edge);
      // A contact edge of this side: its middle on one of the side's faces.
      BRepAdaptor_Curve c(edge);
      // The middle is tested rather than an end, because an edge running across the blend can
      // touch the wall with its end too.
      const TopoDS_Vertex middle = BRepBuilderAPI_MakeVertex(c.Value(0.5 * (c.FirstParameter() + c.LastParameter())));
      bool contact = false;
      for (int w : mine) contact = contact || Near(middle, get(w).shape, reach);
      if (!contact) continue;
      for (const TopoDS_Edge& joint : joints) {
        BRepExtrema_DistShapeShape d(edge, joint);
        if (!d.IsDone() || d.NbSolution() == 0 || d.Value() > reach) continue;
        for (int i = 1; i <= d.NbSolution(); ++i) {
          // The closest point may fall inside the edge or on one of its vertices, and each case
          // yields the edge parameter differently.
          double t = 0;
          if (d.SupportTypeShape1(i) == BRepExtrema_IsOnEdge)
            d.ParOnEdgeS1(i, t);
          else if (d.SupportTypeShape1(i) == BRepExtrema_IsVertex)
            t = BRep_Tool::Parameter(TopoDS::Vertex(d.SupportOnShape1(i)), edge);
          else
            continue;
          gp_Pnt2d uv;
          gp_Vec2d dir;
          // The 3D edge's parameter is used on its curve in the face, which relies on both sharing
          // one parametrisation.
          pc->D1(t, uv, dir);
          if (dir.Magnitude() <= 0) continue;
          // The contact edge runs along the blend, so its larger parameter component names the
          // direction: a tangent (0.9, 0.1) gives along = 0, a cut at constant u.
          const int along = std::fabs(dir.X()) >= std::fabs(dir.Y()) ? 0 : 1;
          const double at = along == 0 ? uv.X() : uv.Y();
          const double lo = box[2 * along], hi = box[2 * along + 1], gap = 1e-6 * (hi - lo);
          if (!(at > lo + gap && at < hi - gap)) continue;
          const double across = along == 0 ? uv.Y() : uv.X();
          auto point = [&](double a) { return along == 0 ? surface->Value(a, across) : surface->Value(across, a); };
          const gp_Pnt there = point(at);
          // A parameter clear of the ends can still leave a sliver in space, so the distance is
          // measured too, on the line through the crossing.
          if (there.Distance(point(lo)) <= tolerance || there.Distance(point(hi)) <= tolerance) continue;
          bool known = false;
          // A cut of the other direction also counts as known, so whichever direction enters the
          // list first, even from an earlier call, rules out the other.
          for (const Cut& made : *cuts)
            known = known || made.along != along || point(made.at).Distance(there) <= tolerance;
          if (!known) cuts->push_back({along, at});
        }
      }
    }
  }
}

}  // namespace vx::face_blend_split
