// The first-generation face blend: the kernel blend, then each blend face
// cut along the blend surface's section wherever one side's contact run
// passes from one wall face to the next, and where an open spine ends.

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <set>
#include <vector>

#include "face_blend_internal.h"
#include "face_blend_split_cuts.h"
#include "kernel.h"
#include "vxengine/vx_face_blend_split.h"

namespace vx {
namespace face_blend_split {

// Whether the shape lies within the distance of the wall face.
bool Touches(const TopoDS_Shape& shape, int wall, double distance) {
  BRepExtrema_DistShapeShape d(shape, get(wall).shape);
  return d.IsDone() && d.NbSolution() > 0 && d.Value() <= distance;
}

gp_Pnt EdgeMiddle(const TopoDS_Edge& edge) {
  BRepAdaptor_Curve c(edge);
  return c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
}

// The wall faces the face rests on: those one of its edges lies on.
std::vector<int> WallsOf(const TopoDS_Face& face, const std::vector<int>& walls, double tolerance) {
  std::vector<int> on;
  for (int w : walls)
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      const double reach = tolerance + BRep_Tool::Tolerance(edge);
      if (Touches(BRepBuilderAPI_MakeVertex(EdgeMiddle(edge)).Vertex(), w, reach)) {
        on.push_back(w);
        break;
      }
    }
  return on;
}

// Where the face's contact runs on a side pass from one wall face to the
// next: its vertices on two of the side's faces, away from the face's ends.
std::vector<Cut> CutsOf(const TopoDS_Face& face, const std::vector<int> sides[2], const std::vector<int>& walls,
                        double tolerance) {
  std::vector<Cut> cuts;
  double box[4] = {0, 0, 0, 0};
  BRepTools::UVBounds(face, box[0], box[1], box[2], box[3]);
  TopTools_IndexedDataMapOfShapeListOfShape vertex_edges;
  TopExp::MapShapesAndAncestors(face, TopAbs_VERTEX, TopAbs_EDGE, vertex_edges);
  for (int k = 0; k < 2; ++k) {
    std::vector<int> mine;
    for (int w : walls)
      if (std::find(sides[k].begin(), sides[k].end(), w) != sides[k].end()) mine.push_back(w);
    if (mine.size() < 2) continue;
    for (int i = 1; i <= vertex_edges.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(vertex_edges.FindKey(i));
      const double reach = tolerance + BRep_Tool::Tolerance(v);
      int count = 0;
      for (int w : mine) count += Touches(v, w, reach) ? 1 : 0;
      if (count < 2) continue;
      // The contact edge at the vertex gives the direction along the blend.
      const gp_Pnt2d uv = BRep_Tool::Parameters(v, face);
      int along = -1;
      for (const TopoDS_Shape& e : vertex_edges.FindFromIndex(i)) {
        double f = 0, l = 0;
        const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(e), face, f, l);
        if (pc.IsNull()) continue;
        gp_Pnt2d p;
        gp_Vec2d d;
        pc->D1(0.5 * (f + l), p, d);
        if (d.Magnitude() <= 0) continue;
        along = std::fabs(d.X()) >= std::fabs(d.Y()) ? 0 : 1;
        break;
      }
      if (along < 0) continue;
      const double at = along == 0 ? uv.X() : uv.Y();
      const double lo = box[2 * along], hi = box[2 * along + 1], gap = 1e-6 * (hi - lo);
      if (!(at > lo + gap && at < hi - gap)) continue;
      bool known = false;
      for (const Cut& c : cuts) known = known || (c.along == along && std::fabs(c.at - at) <= gap);
      if (!known) cuts.push_back({along, at});
    }
  }
  return cuts;
}

// The section of the face's surface at the cut, across the face's box, as an
// edge with its curve on the face.
TopoDS_Edge SectionEdge(const TopoDS_Face& face, const Cut& cut) {
  double box[4] = {0, 0, 0, 0};
  BRepTools::UVBounds(face, box[0], box[1], box[2], box[3]);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const int across = 1 - cut.along;
  const double lo = box[2 * across], hi = box[2 * across + 1];
  const Handle(Geom_Curve) iso = cut.along == 0 ? surface->UIso(cut.at) : surface->VIso(cut.at);
  BRepBuilderAPI_MakeEdge make(iso, lo, hi);
  if (!make.IsDone()) fail(VX_ERROR_general_failure);
  TopoDS_Edge edge = make.Edge();
  const Handle(Geom2d_Line) line = cut.along == 0 ? new Geom2d_Line(gp_Pnt2d(cut.at, 0), gp_Dir2d(0, 1))
                                                  : new Geom2d_Line(gp_Pnt2d(0, cut.at), gp_Dir2d(1, 0));
  BRep_Builder().UpdateEdge(edge, line, face, BRep_Tool::Tolerance(edge));
  BRep_Builder().Range(edge, face, lo, hi);
  return edge;
}

// The face's place along the blend: the middle of its box along the cut.
double AlongKey(const TopoDS_Face& face, int along) {
  double box[4] = {0, 0, 0, 0};
  BRepTools::UVBounds(face, box[0], box[1], box[2], box[3]);
  return box[2 * along] + box[2 * along + 1];
}

}  // namespace face_blend_split
}  // namespace vx

using namespace vx;
using namespace vx::face_blend_split;

extern "C" {

int VX_FACE_make_blend_split(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                             logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets,
                             int** sheets, int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls,
                             VX_blend_rib_r_s* ribs, VX_fxf_error_s* fault) {
  VX_WRITE({
    need(n_blends);
    need(blend_faces);
    need(fault);
    VX_TOPOL_array_s* own_walls = nullptr;
    VX_TOPOL_array_s** walls_out = blend_walls ? blend_walls : &own_walls;
    const int code = VX_FACE_make_blend(n_left, left, n_right, right, left_reversed, right_reversed, options,
                                        n_sheets, sheets, n_blends, blend_faces, walls_out, ribs, fault);
    if (code != 0) fail(code);
    // The arrays made so far go on every path from here.
    struct Results {
      int* n;
      int** faces;
      VX_TOPOL_array_s** walls;
      bool own;
      void Free() {
        if (*walls)
          for (int i = 0; i < *n; ++i) VX_MEMORY_free((*walls)[i].topols);
        VX_MEMORY_free(*walls);
        VX_MEMORY_free(*faces);
        *walls = nullptr;
        *faces = nullptr;
        *n = 0;
      }
    } made{n_blends, blend_faces, walls_out, !blend_walls};
    // Walls asked for this call alone go before the call ends.
    auto drop_own = [&] {
      if (!own_walls) return;
      for (int i = 0; i < *n_blends; ++i) VX_MEMORY_free(own_walls[i].topols);
      VX_MEMORY_free(own_walls);
      own_walls = nullptr;
    };
    if (fault->fault != VX_fxf_fault_no_fault_c || *n_blends == 0 || !*n_sheets) {
      drop_own();
      return;
    }
    try {
      std::vector<int> sides[2] = {std::vector<int>(left, left + n_left), std::vector<int>(right, right + n_right)};
      // Contacts are found by the ball's stations: a point is on a wall
      // within ten times the blend's tolerance, and a micrometre at least.
      const double tolerance = std::max(10 * options->tolerance, 1e-6);
      const int body = (*sheets)[0];
      // The blend faces and their walls, the edges' entries as made.
      std::vector<int> faces;
      std::vector<std::vector<int>> walls;
      std::vector<std::pair<int, std::vector<int>>> edges;
      for (int i = 0; i < *n_blends; ++i) {
        const int tag = (*blend_faces)[i];
        const VX_TOPOL_array_s& w = (*walls_out)[i];
        std::vector<int> from(w.topols, w.topols + w.n_topols);
        if (get(tag).kind == Kind::Face) {
          faces.push_back(tag);
          walls.push_back(from);
        } else {
          edges.emplace_back(tag, from);
        }
      }
      fblend::Made split;
      split.sheet = body;
      bool any = false;
      for (size_t i = 0; i < faces.size(); ++i) {
        const TopoDS_Face face = TopoDS::Face(get(faces[i]).shape);
        std::vector<Cut> cuts = CutsOf(face, sides, walls[i], tolerance);
        AddWallEdgeCuts(face, sides, walls[i], tolerance, &cuts);
        AddSpineCuts(face, options->spine, tolerance, &cuts);
        if (cuts.empty()) {
          split.faces.push_back(face);
          split.walls.push_back(walls[i]);
          continue;
        }
        any = true;
        BRep_Builder b;
        TopoDS_Compound section;
        b.MakeCompound(section);
        for (const Cut& c : cuts) b.Add(section, SectionEdge(face, c));
        const std::optional<SectionImages> images =
            imprint_on_faces(body, section, std::vector<TopoDS_Shape>(cuts.size(), face));
        if (!images) fail(VX_ERROR_general_failure);
        std::vector<TopoDS_Face> pieces;
        for (const auto& [old, parts] : images->split_faces)
          if (old.IsSame(face))
            for (const TopoDS_Shape& p : parts) pieces.push_back(TopoDS::Face(p));
        if (pieces.size() < 2) fail(VX_ERROR_general_failure);
        // The pieces as the body now holds them, in order along the blend.
        for (TopoDS_Face& p : pieces) p = TopoDS::Face(get(tag_of_shape(p)).shape);
        const int along = cuts.front().along;
        std::sort(pieces.begin(), pieces.end(), [&](const TopoDS_Face& a, const TopoDS_Face& c) {
          return AlongKey(a, along) < AlongKey(c, along);
        });
        for (const TopoDS_Face& p : pieces) {
          split.faces.push_back(p);
          split.walls.push_back(WallsOf(p, walls[i], tolerance));
        }
      }
      if (!any) {
        drop_own();
        return;
      }
      // Faces made before a later split: as the body holds them now.
      for (TopoDS_Face& f : split.faces) f = TopoDS::Face(get(tag_of_shape(f)).shape);
      int n = 0;
      int* tags = nullptr;
      VX_TOPOL_array_s* sources = nullptr;
      fblend::PutEntities(split, &n, &tags, &sources);
      // Entries PutEntities leaves out (miter edges) stay as made.
      std::vector<int> out(tags, tags + n);
      std::vector<std::vector<int>> out_walls;
      for (int i = 0; i < n; ++i) out_walls.emplace_back(sources[i].topols, sources[i].topols + sources[i].n_topols);
      for (int i = 0; i < n; ++i) VX_MEMORY_free(sources[i].topols);
      VX_MEMORY_free(sources);
      VX_MEMORY_free(tags);
      for (const auto& [edge, from] : edges) {
        const Record* r = find(edge);
        if (r && r->kind == Kind::Edge && std::find(out.begin(), out.end(), edge) == out.end()) {
          out.push_back(edge);
          out_walls.push_back(from);
        }
      }
      made.Free();
      if (!made.own) {
        VX_TOPOL_array_s* list = alloc_array<VX_TOPOL_array_s>(out.size());
        for (size_t k = 0; k < out.size(); ++k)
          list[k] = VX_TOPOL_array_s{static_cast<int>(out_walls[k].size()), copy_array(out_walls[k])};
        *blend_walls = list;
      }
      put_tags(out, n_blends, blend_faces);
    } catch (...) {
      // Nothing is handed out: the blend goes back with the call's mark.
      made.Free();
      if (sheets && *sheets) VX_MEMORY_free(*sheets), *sheets = nullptr;
      if (n_sheets) *n_sheets = 0;
      if (ribs) VX_blend_rib_r_f(ribs);
      throw;
    }
  });
}

}  // extern "C"
