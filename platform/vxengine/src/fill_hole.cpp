// Holes of sheets filled by constrained surfaces over their edges, tangent
// to the faces beside them, and sewn into the sheet.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <Bnd_Box.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFill_Filling.hxx>

#include "kernel.h"
#include "vxengine/vx_fill_hole.h"

using namespace vx;

namespace fill_hole {

// Tolerances of the filling (metres): its fit to the boundary, and the
// gap the sewing closes between the new face and the hole's edges.
constexpr double kFillTolerance = 1e-6;
constexpr double kSewTolerance = 1e-5;

const TopoDS_Shape& sheet_shape(int sheet) {
  const Record& r = get(sheet, Kind::Body);
  if (body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
  return r.shape;
}

bool fillable_beside(const TopoDS_Face& f) {
  const GeomAbs_SurfaceType t = BRepAdaptor_Surface(f, false).GetType();
  return t == GeomAbs_Plane || t == GeomAbs_Cylinder || t == GeomAbs_BSplineSurface;
}

// The one face of the sheet on a free edge; VX_ERROR_bad_value for an edge
// with none or two.
TopoDS_Face face_beside(int sheet, const TopoDS_Shape& edge) {
  const TopTools_IndexedDataMapOfShapeListOfShape& map = body_index(sheet).edge_faces();
  const int i = map.FindIndex(edge);
  if (i == 0) fail(VX_ERROR_bad_value);
  const std::vector<int> faces = distinct_faces(map.FindFromIndex(i));
  if (faces.size() != 1) fail(VX_ERROR_bad_value);
  return TopoDS::Face(get(faces[0], Kind::Face).shape);
}

// The edges close one loop: every end vertex is met twice, and the edges
// hang together.
void check_closed(const std::vector<TopoDS_Edge>& edges) {
  TopTools_IndexedDataMapOfShapeListOfShape ends;
  for (const TopoDS_Edge& e : edges) {
    TopoDS_Vertex a, b;
    TopExp::Vertices(e, a, b);
    if (a.IsNull() || b.IsNull()) fail(VX_ERROR_open_loop);
    for (const TopoDS_Vertex& v : {a, b}) {
      if (!ends.Contains(v)) ends.Add(v, TopTools_ListOfShape());
      ends.ChangeFromKey(v).Append(e);
    }
  }
  for (int i = 1; i <= ends.Extent(); ++i)
    if (ends.FindFromIndex(i).Extent() != 2) fail(VX_ERROR_open_loop);
  // One loop: walk from the first edge across shared vertices.
  std::vector<bool> seen(edges.size(), false);
  std::vector<size_t> stack{0};
  seen[0] = true;
  size_t reached = 1;
  while (!stack.empty()) {
    const size_t k = stack.back();
    stack.pop_back();
    TopoDS_Vertex a, b;
    TopExp::Vertices(edges[k], a, b);
    for (const TopoDS_Vertex& v : {a, b})
      for (const TopoDS_Shape& other : ends.FindFromKey(v))
        for (size_t j = 0; j < edges.size(); ++j)
          if (!seen[j] && edges[j].IsSame(other)) {
            seen[j] = true;
            ++reached;
            stack.push_back(j);
          }
  }
  if (reached != edges.size()) fail(VX_ERROR_open_loop);
}

// A face through the loop's edges, G1 to the faces beside them.
TopoDS_Face fill_loop(int sheet, const std::vector<int>& tags) {
  if (tags.empty()) fail(VX_ERROR_bad_value);
  std::vector<TopoDS_Edge> edges;
  for (int t : tags) {
    const Record& r = get(t, Kind::Edge);
    if (r.body != sheet) fail(VX_ERROR_bad_value);
    edges.push_back(TopoDS::Edge(r.shape));
  }
  check_closed(edges);
  BRepFill_Filling filling(3, 15, 2, false, 1e-5, kFillTolerance, 1e-2, 0.1, 8, 9);
  for (const TopoDS_Edge& e : edges) {
    const TopoDS_Face beside = face_beside(sheet, e);
    if (!fillable_beside(beside)) fail(VX_ERROR_wrong_class);
    filling.Add(e, beside, GeomAbs_G1, true);
  }
  filling.Build();
  if (!filling.IsDone()) fail(VX_ERROR_general_failure);
  const TopoDS_Face face = filling.Face();
  if (face.IsNull()) fail(VX_ERROR_general_failure);
  return face;
}

// The sheet with the new faces sewn in; the new faces as they are in it.
void sew_in(int sheet, const std::vector<TopoDS_Face>& fills, std::vector<int>* made) {
  const TopoDS_Shape before = sheet_shape(sheet);
  BRepBuilderAPI_Sewing sewing(kSewTolerance);
  sewing.Add(before);
  for (const TopoDS_Face& f : fills) sewing.Add(f);
  sewing.Perform();
  TopoDS_Shape after = sewing.SewedShape();
  if (after.IsNull()) fail(VX_ERROR_general_failure);
  // One shell of all the faces, the holes closed.
  int shells = 0, faces = 0;
  for (TopExp_Explorer e(after, TopAbs_SHELL); e.More(); e.Next()) ++shells;
  for (TopExp_Explorer e(after, TopAbs_FACE); e.More(); e.Next()) ++faces;
  int faces_before = 0;
  for (TopExp_Explorer e(before, TopAbs_FACE); e.More(); e.Next()) ++faces_before;
  if (shells != 1 || faces != faces_before + static_cast<int>(fills.size())) fail(VX_ERROR_general_failure);
  if (after.ShapeType() != TopAbs_SHELL) {
    TopExp_Explorer e(after, TopAbs_SHELL);
    after = e.Current();
  }
  if (!BRepCheck_Analyzer(after).IsValid()) fail(VX_ERROR_general_failure);
  // The sheet's faces, edges and vertices go on as what the sewing made of them.
  BRepTools_History history;
  for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX})
    for (TopExp_Explorer e(before, type); e.More(); e.Next()) {
      const TopoDS_Shape& s = e.Current();
      if (sewing.IsModifiedSubShape(s)) history.AddModified(s, sewing.ModifiedSubShape(s));
      else if (sewing.IsModified(s)) history.AddModified(s, sewing.Modified(s));
    }
  TopoDS_Shape body = after;
  if (before.ShapeType() == TopAbs_COMPOUND || before.ShapeType() == TopAbs_SHELL) body = after;
  rebuild_body(sheet, body, &history);
  for (const TopoDS_Face& f : fills) {
    const TopoDS_Shape& in = sewing.IsModified(f) ? sewing.Modified(f) : f;
    int tag = 0;
    for (TopExp_Explorer e(get(sheet, Kind::Body).shape, TopAbs_FACE); e.More() && !tag; e.Next())
      if (e.Current().IsSame(in)) tag = tag_of_shape(e.Current());
    if (!tag) fail(VX_ERROR_general_failure);
    made->push_back(tag);
  }
}

// The closed loops of the sheet's free edges, each in loop order.
std::vector<std::vector<TopoDS_Edge>> free_loops(int sheet) {
  const TopTools_IndexedDataMapOfShapeListOfShape& edge_faces = body_index(sheet).edge_faces();
  std::vector<TopoDS_Edge> free;
  for (int i = 1; i <= edge_faces.Extent(); ++i)
    if (distinct_faces(edge_faces.FindFromIndex(i)).size() == 1) free.push_back(TopoDS::Edge(edge_faces.FindKey(i)));
  TopTools_IndexedDataMapOfShapeListOfShape at;  // vertex -> free edges
  for (const TopoDS_Edge& e : free) TopExp::MapShapesAndAncestors(e, TopAbs_VERTEX, TopAbs_EDGE, at);
  std::vector<bool> used(free.size(), false);
  auto index_of = [&](const TopoDS_Shape& e) {
    for (size_t k = 0; k < free.size(); ++k)
      if (free[k].IsSame(e)) return static_cast<int>(k);
    return -1;
  };
  std::vector<std::vector<TopoDS_Edge>> loops;
  for (size_t first = 0; first < free.size(); ++first) {
    if (used[first]) continue;
    std::vector<TopoDS_Edge> loop{free[first]};
    used[first] = true;
    TopoDS_Vertex start, v;
    TopExp::Vertices(free[first], start, v, true);
    bool closed = !start.IsNull() && start.IsSame(v);
    while (!closed && !v.IsNull()) {
      const int i = at.FindIndex(v);
      int next = -1;
      if (i != 0)
        for (const TopoDS_Shape& e : at.FindFromIndex(i)) {
          const int k = index_of(e);
          if (k >= 0 && !used[k]) {
            next = k;
            break;
          }
        }
      if (next < 0) break;
      used[next] = true;
      loop.push_back(free[next]);
      TopoDS_Vertex a, b;
      TopExp::Vertices(free[next], a, b, true);
      v = a.IsSame(v) ? b : a;
      closed = v.IsSame(start);
    }
    if (closed) loops.push_back(loop);
  }
  return loops;
}

double loop_extent(const std::vector<TopoDS_Edge>& loop) {
  Bnd_Box box;
  for (const TopoDS_Edge& e : loop) BRepBndLib::Add(e, box);
  return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

// The holes: every closed loop of free edges but the sheet's boundary, the
// loop of largest extent (all loops as large when several are, as the two
// rims of a tube).
std::vector<std::vector<int>> holes_of(int sheet) {
  sheet_shape(sheet);
  const std::vector<std::vector<TopoDS_Edge>> loops = free_loops(sheet);
  std::vector<double> extents;
  double largest = 0.0;
  for (const auto& loop : loops) {
    extents.push_back(loop_extent(loop));
    largest = std::max(largest, extents.back());
  }
  std::vector<std::vector<int>> holes;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (extents[i] >= largest - kSewTolerance) continue;
    std::vector<int> tags;
    for (const TopoDS_Edge& e : loops[i]) tags.push_back(tag_of_shape(e));
    holes.push_back(tags);
  }
  return holes;
}

}  // namespace fill_hole

extern "C" {

int VX_SHEET_ask_holes(int sheet, int* n_holes, int** counts, int** edges) {
  VX_READ({
    need(n_holes);
    *n_holes = 0;
    if (counts) *counts = nullptr;
    if (edges) *edges = nullptr;
    const std::vector<std::vector<int>> holes = fill_hole::holes_of(sheet);
    if (holes.empty()) return;
    std::vector<int> sizes, all;
    for (const auto& h : holes) {
      sizes.push_back(static_cast<int>(h.size()));
      all.insert(all.end(), h.begin(), h.end());
    }
    if (counts) *counts = copy_array(sizes);
    if (edges) *edges = copy_array(all);
    *n_holes = static_cast<int>(holes.size());
  });
}

int VX_SHEET_fill_hole(int sheet, int n_edges, const int* edges, int* face) {
  VX_WRITE({
    need(face);
    need(edges);
    *face = 0;
    if (n_edges < 1) fail(VX_ERROR_bad_value);
    fill_hole::sheet_shape(sheet);
    const TopoDS_Face fill = fill_hole::fill_loop(sheet, std::vector<int>(edges, edges + n_edges));
    std::vector<int> made;
    fill_hole::sew_in(sheet, {fill}, &made);
    *face = made[0];
  });
}

int VX_SHEET_fill_holes(int sheet, int* n_faces, int** faces) {
  VX_WRITE({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    std::vector<TopoDS_Face> fills;
    for (const std::vector<int>& hole : fill_hole::holes_of(sheet)) fills.push_back(fill_hole::fill_loop(sheet, hole));
    std::vector<int> made;
    if (!fills.empty()) fill_hole::sew_in(sheet, fills, &made);
    put_tags(made, n_faces, faces);
  });
}

}  // extern "C"
