// Imprinting a section whose edges are known to lie on faces of the body
// (the section of face sets, with their parameter curves on those faces):
// each face is split by its edges in place, without intersecting the
// section with the whole body again.

#include <BRepCheck_Wire.hxx>
#include <Geom2d_Curve.hxx>
#include <BRepFeat_SplitShape.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>

#include "kernel.h"

namespace vx {

namespace {

// Every wire of the face closed, in space and in its parameters, and
// oriented in it.
bool sound_face(const TopoDS_Face& face) {
  bool any = false;
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
    BRepCheck_Wire check(TopoDS::Wire(w.Current()));
    if (check.Closed() != BRepCheck_NoError || check.Closed2d(face) != BRepCheck_NoError ||
        check.Orientation(face) != BRepCheck_NoError)
      return false;
    any = true;
  }
  return any;
}

// The edge's middle lies inside the face, off its boundary (an edge along
// the boundary is no split of the face).
bool inside_face(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  double f = 0, l = 0;
  const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
  const int tag = tag_of_shape(face);
  if (pcurve.IsNull() || !tag) return false;
  return classify_uv(tag, pcurve->Value(0.5 * (f + l))) == TopAbs_IN;
}

// The pieces a face was split into, the one holding the face's first
// boundary edge (or the first piece of it) first: that piece keeps the face's
// tag, as it does where the whole body is split.
TopTools_ListOfShape lead_first(const TopoDS_Face& face, BRepFeat_SplitShape& split) {
  TopTools_ListOfShape pieces = split.Modified(face);
  TopExp_Explorer first(face, TopAbs_EDGE);
  if (pieces.Extent() < 2 || !first.More()) return pieces;
  TopoDS_Shape lead = first.Current();
  const TopTools_ListOfShape& lead_pieces = split.Modified(lead);
  if (!lead_pieces.IsEmpty()) lead = lead_pieces.First();
  TopTools_ListOfShape ordered;
  for (const TopoDS_Shape& p : pieces) {
    bool holds = false;
    for (TopExp_Explorer e(p, TopAbs_EDGE); e.More() && !holds; e.Next()) holds = e.Current().IsSame(lead);
    if (holds && ordered.IsEmpty()) ordered.Append(p);
  }
  if (ordered.IsEmpty()) return pieces;
  for (const TopoDS_Shape& p : pieces)
    if (!p.IsSame(ordered.First())) ordered.Append(p);
  return ordered;
}

}  // namespace

std::optional<SectionImages> imprint_on_faces(int body, const TopoDS_Shape& section,
                                              const std::vector<TopoDS_Shape>& faces) {
  const Record& b = get(body, Kind::Body);
  TopTools_IndexedMapOfShape body_faces, body_edges;
  TopExp::MapShapes(b.shape, TopAbs_FACE, body_faces);
  TopExp::MapShapes(b.shape, TopAbs_EDGE, body_edges);
  std::vector<TopoDS_Shape> edges;
  TopoDS_Shape result;
  std::vector<std::pair<TopoDS_Shape, TopTools_ListOfShape>> modified;
  try {
    // Each body takes its own edges (a copy of the section sharing its
    // geometry), as a split of its own would make them.
    BRepBuilderAPI_Copy copy(section, false);
    BRepFeat_SplitShape split(b.shape);
    split.SetCheckInterior(false);  // the edges of a section meet only at their vertices
    size_t i = 0;
    for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next(), ++i) {
      if (body_edges.Contains(e.Current())) {  // along an edge of the body
        edges.push_back(e.Current());
        continue;
      }
      if (i >= faces.size() || faces[i].IsNull()) return std::nullopt;
      const int at = body_faces.FindIndex(faces[i]);
      if (at == 0) return std::nullopt;
      const TopoDS_Face& face = TopoDS::Face(body_faces(at));
      if (!inside_face(TopoDS::Edge(e.Current()), face)) return std::nullopt;
      const TopoDS_Shape own = copy.ModifiedShape(e.Current());
      edges.push_back(own);
      split.Add(TopoDS::Edge(own), face);
    }
    split.Build();
    if (!split.IsDone()) return std::nullopt;
    result = split.Shape();
    if (result.IsNull() || result.ShapeType() != b.shape.ShapeType()) return std::nullopt;
    for (int k = 1; k <= body_faces.Extent(); ++k)
      modified.emplace_back(body_faces(k), lead_first(TopoDS::Face(body_faces(k)), split));
    for (int k = 1; k <= body_edges.Extent(); ++k) modified.emplace_back(body_edges(k), split.Modified(body_edges(k)));
  } catch (const Standard_Failure&) {  // a split the tool cannot make goes the general way
    return std::nullopt;
  }
  TopTools_IndexedMapOfShape result_edges, result_faces;
  TopExp::MapShapes(result, TopAbs_EDGE, result_edges);
  TopExp::MapShapes(result, TopAbs_FACE, result_faces);
  SectionImages images;
  for (const TopoDS_Shape& e : edges) {
    if (!result_edges.Contains(e)) return std::nullopt;
    images.edges.push_back({e});
  }
  // The faces made must be sound and hold the section edges whole.
  Handle(BRepTools_History) history = new BRepTools_History;
  for (const auto& [old, pieces] : modified) {
    std::vector<TopoDS_Shape> kept;
    for (const TopoDS_Shape& m : pieces) {
      if (m.IsSame(old)) continue;
      history->AddModified(old, m);
      if (old.ShapeType() != TopAbs_FACE) continue;
      if (!result_faces.Contains(m) || !sound_face(TopoDS::Face(m))) return std::nullopt;
      kept.push_back(m);
    }
    if (old.ShapeType() == TopAbs_FACE && kept.size() >= 2) images.split_faces.emplace_back(old, std::move(kept));
  }
  rebuild_body(body, result, history.get());
  return images;
}

}  // namespace vx
