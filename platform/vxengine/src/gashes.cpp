// Gashes of sheets, the repair add-on's search and removal: pairs of free
// edges that share no vertex and run closer than a width along a stretch
// (narrow slits), sewn shut or filled, and the slivers left removed.
// The free edges come from the free bounds of the sheet; distances from the
// modelling library's extrema, so planes, cylinders and B-surfaces alike.

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools_History.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <Extrema_ExtPC.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_FixSmallFace.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/vxr.h"
#include "kernel.h"
#include "repair_table.h"
#include "vxengine/vx_gashes.h"

using namespace vx;

namespace {

struct Gash {
  TopoDS_Edge a, b;
  double width = 0.0;
};

// The sheet's free edges, by the free bounds of its shell.
std::vector<TopoDS_Edge> free_edges(const TopoDS_Shape& sheet) {
  ShapeAnalysis_FreeBounds bounds(sheet, kOccTol, false, false);
  std::vector<TopoDS_Edge> edges;
  for (const TopoDS_Compound& c : {bounds.GetClosedWires(), bounds.GetOpenWires()})
    for (TopExp_Explorer e(c, TopAbs_EDGE); e.More(); e.Next())
      if (std::none_of(edges.begin(), edges.end(), [&](const TopoDS_Edge& x) { return x.IsSame(e.Current()); }))
        edges.push_back(TopoDS::Edge(e.Current()));
  return edges;
}

bool share_vertex(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  TopoDS_Vertex a0, a1, b0, b1;
  TopExp::Vertices(a, a0, a1);
  TopExp::Vertices(b, b0, b1);
  return a0.IsSame(b0) || a0.IsSame(b1) || a1.IsSame(b0) || a1.IsSame(b1);
}

// The nearest distance from a point to an edge: the curve's extrema and
// its two ends; the shape distance where the extrema fail.
double point_edge_distance(const gp_Pnt& p, const BRepAdaptor_Curve& curve, const TopoDS_Edge& edge) {
  Extrema_ExtPC ext(p, curve);
  if (!ext.IsDone()) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), edge);
    return d.IsDone() ? d.Value() : Precision::Infinite();
  }
  double best = std::min(p.SquareDistance(curve.Value(curve.FirstParameter())),
                         p.SquareDistance(curve.Value(curve.LastParameter())));
  for (int k = 1; k <= ext.NbExt(); ++k) best = std::min(best, ext.SquareDistance(k));
  return std::sqrt(best);
}

// The share of the edge's samples that lie within the width of the other.
double close_share(const TopoDS_Edge& edge, const TopoDS_Edge& other, double width) {
  BRepAdaptor_Curve c(edge);
  const BRepAdaptor_Curve o(other);
  constexpr int kSamples = 16;
  int close = 0;
  for (int k = 0; k <= kSamples; ++k) {
    const double t = c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * k / kSamples;
    if (point_edge_distance(c.Value(t), o, other) < width) ++close;
  }
  return static_cast<double>(close) / (kSamples + 1);
}

double length_of(const TopoDS_Edge& e) {
  BRepAdaptor_Curve c(e);
  return GCPnts_AbscissaPoint::Length(c);
}

// Pairs whose boxes, one enlarged by the width, do not meet are farther
// apart than the width and are not measured.
std::vector<Gash> find(const TopoDS_Shape& sheet, double width, double share) {
  const std::vector<TopoDS_Edge> edges = free_edges(sheet);
  std::vector<Bnd_Box> boxes(edges.size());
  std::vector<double> lengths(edges.size(), -1.0);
  for (size_t i = 0; i < edges.size(); ++i) {
    BRepBndLib::Add(edges[i], boxes[i], false);
    boxes[i].Enlarge(width);
  }
  auto length = [&](size_t i) {
    if (lengths[i] < 0) lengths[i] = length_of(edges[i]);
    return lengths[i];
  };
  std::vector<Gash> out;
  for (size_t i = 0; i < edges.size(); ++i)
    for (size_t j = i + 1; j < edges.size(); ++j) {
      if (boxes[i].IsOut(boxes[j]) || share_vertex(edges[i], edges[j])) continue;
      BRepExtrema_DistShapeShape d(edges[i], edges[j]);
      if (!d.IsDone() || d.Value() >= width) continue;
      const bool first_shorter = length(i) <= length(j);
      const TopoDS_Edge& shorter = first_shorter ? edges[i] : edges[j];
      const TopoDS_Edge& longer = first_shorter ? edges[j] : edges[i];
      if (close_share(shorter, longer, width) < share) continue;
      out.push_back({edges[i], edges[j], d.Value()});
    }
  return out;
}

VXR_entity_list_s list_of(const std::vector<int>& tags) { return VXR_entity_list_s{static_cast<int>(tags.size()), copy_array(tags)}; }

std::vector<int> faces_of_edges(int body, const std::vector<TopoDS_Edge>& edges) {
  std::vector<int> faces;
  const BodyIndex& ix = body_index(body);
  for (const TopoDS_Edge& e : edges)
    if (ix.edge_faces().Contains(e))
      for (const TopoDS_Shape& f : ix.edge_faces().FindFromKey(e))
        if (const int t = tag_of_shape(f); t && std::find(faces.begin(), faces.end(), t) == faces.end())
          faces.push_back(t);
  return faces;
}

// A gash between two edges of one wire of one face: the wire without the
// stretch from one edge to the other (the slit and its end), its mouth
// closed by a straight edge, the face made again on its surface. A null
// face when the gash is not of that kind or the face cannot be made.
TopoDS_Face fill_slit(const TopoDS_Face& face, const Gash& g) {
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next()) {
    std::vector<TopoDS_Edge> edges;
    for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current()), forward); e.More(); e.Next()) edges.push_back(e.Current());
    const size_t n = edges.size();
    size_t ia = n, ib = n;
    for (size_t i = 0; i < n; ++i) {
      if (edges[i].IsSame(g.a)) ia = i;
      if (edges[i].IsSame(g.b)) ib = i;
    }
    if (ia == n || ib == n || n < 5) continue;
    // The stretch from one edge round to the other that is the shorter.
    auto stretch = [&](size_t from, size_t to) {
      double length = 0;
      for (size_t k = (from + 1) % n; k != to; k = (k + 1) % n) length += length_of(edges[k]);
      return length;
    };
    size_t from = ia, to = ib;
    if (stretch(ib, ia) < stretch(ia, ib)) std::swap(from, to);
    // Kept: the edges after `to` round to before `from`; the mouth joins the
    // start of `from` to the end of `to`.
    const TopoDS_Vertex start = TopExp::FirstVertex(edges[from], true), end = TopExp::LastVertex(edges[to], true);
    BRepBuilderAPI_MakeWire wire;
    for (size_t k = (to + 1) % n; k != from; k = (k + 1) % n) wire.Add(edges[k]);
    const gp_Pnt p0 = BRep_Tool::Pnt(start), p1 = BRep_Tool::Pnt(end);
    if (p0.Distance(p1) > kOccTol) {
      BRepBuilderAPI_MakeEdge mouth(p0, p1);
      if (!mouth.IsDone()) return TopoDS_Face();
      wire.Add(mouth.Edge());
    }
    if (!wire.IsDone() || !wire.Wire().Closed()) return TopoDS_Face();
    BRepBuilderAPI_MakeFace made(BRep_Tool::Surface(forward), wire.Wire());
    for (TopExp_Explorer other(forward, TopAbs_WIRE); other.More(); other.Next())
      if (!other.Current().IsSame(w.Current())) made.Add(TopoDS::Wire(other.Current()));
    if (!made.IsDone()) return TopoDS_Face();
    ShapeFix_Face fix(made.Face());
    fix.SetPrecision(kOccTol);
    fix.Perform();
    TopoDS_Face out = fix.Face();
    if (face.Orientation() == TopAbs_REVERSED) out.Reverse();
    return out;
  }
  return TopoDS_Face();
}

const Record& sheet_record(int body) {
  const Record& r = get(body, Kind::Body);
  if (body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
  return r;
}

}  // namespace

extern "C" {

int VX_REPAIR_find_gashes(int body, const VXR_BODY_find_gashes_o_s* options, int* n_gashes, VXR_BODY_gash_s** gashes) {
  VX_READ({
    need(options);
    need(n_gashes);
    need(gashes);
    *n_gashes = 0;
    *gashes = nullptr;
    if (!(options->max_width > 0.0) || !(options->min_share >= 0.0)) fail(VX_ERROR_bad_value);
    const Record& r = sheet_record(body);
    const std::vector<Gash> found = find(r.shape, options->max_width, options->min_share);
    VXR_BODY_gash_s* out = alloc_array<VXR_BODY_gash_s>(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
      const Gash& g = found[i];
      std::vector<int> vertices;
      for (const TopoDS_Edge& e : {g.a, g.b}) {
        TopoDS_Vertex v0, v1;
        TopExp::Vertices(e, v0, v1);
        for (const TopoDS_Vertex& v : {v0, v1})
          if (const int t = tag_of_shape(v)) vertices.push_back(t);
      }
      out[i].side_1 = list_of({tag_of_shape(g.a)});
      out[i].side_2 = list_of({tag_of_shape(g.b)});
      out[i].faces = list_of(faces_of_edges(body, {g.a, g.b}));
      out[i].vertices = list_of(vertices);
      out[i].width = g.width;
    }
    *gashes = out;
    *n_gashes = static_cast<int>(found.size());
  });
}

void VX_REPAIR_gashes_r_f(VXR_BODY_gash_s* gash) {
  if (!gash) return;
  for (VXR_entity_list_s* l : {&gash->side_1, &gash->side_2, &gash->faces, &gash->vertices}) {
    VX_MEMORY_free(l->entities);
    *l = VXR_entity_list_s{0, nullptr};
  }
}

int VX_REPAIR_remove_small_entity(int body, const VXR_BODY_remove_small_entity_o_s* options,
                                  VX_TOPOL_track_r_s* tracking, VXR_BODY_remove_small_entity_r_s* results) {
  VX_WRITE({
    need(options);
    need(results);
    *results = VXR_BODY_remove_small_entity_r_s{0, nullptr, 0};
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (!(options->max_width > 0.0)) fail(VX_ERROR_bad_value);
    const Record& r = sheet_record(body);
    const TopoDS_Shape before = r.shape;
    const std::vector<Gash> found = find(before, options->max_width, options->min_share);
    if (found.empty()) {
      results->status = VXR_removal_failed_c;
      return;
    }
    // Gashes between two faces are sewn shut (on a copy of the topology:
    // sewing updates tolerances of what it is given); gashes within one face
    // are filled, the face made again without the slit.
    std::vector<Track> tracks;
    std::vector<int> removed;
    BRepTools_History history;
    TopoDS_Shape result = before;
    const BodyIndex& ix = body_index(body);
    std::vector<Gash> within, across;
    for (const Gash& g : found) {
      const TopoDS_Shape fa = ix.edge_faces().FindFromKey(g.a).First(), fb = ix.edge_faces().FindFromKey(g.b).First();
      (fa.IsSame(fb) ? within : across).push_back(g);
    }
    if (!across.empty()) {
      BRepBuilderAPI_Copy copy(before, false, false);
      BRepBuilderAPI_Sewing sew(options->max_width);
      sew.Add(copy.Shape());
      sew.Perform();
      TopoDS_Shape sewn = sew.SewedShape();
      auto image = [&](const TopoDS_Shape& sub) { return sew.ModifiedSubShape(copy.ModifiedShape(sub)); };
      if (!sewn.IsNull()) {
        if (sewn.ShapeType() == TopAbs_FACE) sewn = sheet_of_faces({TopoDS::Face(sewn)});
        TopTools_IndexedMapOfShape in_sewn;
        TopExp::MapShapes(sewn, in_sewn);
        for (const Gash& g : across) {
          const TopoDS_Shape ia = image(g.a), ib = image(g.b);
          if (ia.IsNull() || ib.IsNull() || !ia.IsSame(ib) || !in_sewn.Contains(ia)) continue;
          Track t;
          t.type = VX_track_type_merge_c;
          t.originals = {tag_of_shape(g.a), tag_of_shape(g.b)};
          t.classes = {VX_CLASS_edge, VX_CLASS_edge};
          tracks.push_back(t);
          removed.push_back(tag_of_shape(g.b));
        }
        TopTools_IndexedMapOfShape subs;
        TopExp::MapShapes(before, subs);
        for (int k = 1; k <= subs.Extent(); ++k) {
          const TopAbs_ShapeEnum type = subs(k).ShapeType();
          if (type != TopAbs_FACE && type != TopAbs_EDGE && type != TopAbs_VERTEX) continue;
          const TopoDS_Shape p = image(subs(k));
          if (!p.IsNull() && in_sewn.Contains(p) && !p.IsSame(subs(k))) history.AddModified(subs(k), p);
        }
        if (!removed.empty()) result = sewn;
      }
    }
    for (const Gash& g : within) {
      const TopoDS_Face face = TopoDS::Face(ix.edge_faces().FindFromKey(g.a).First());
      TopExp_Explorer current(result, TopAbs_FACE);
      TopoDS_Face target;
      for (; current.More(); current.Next())
        if (current.Current().IsSame(face)) target = TopoDS::Face(current.Current());
      if (target.IsNull()) continue;
      const TopoDS_Face filled = fill_slit(target, g);
      if (filled.IsNull()) continue;
      Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape;
      reshape->Replace(target, filled);
      result = reshape->Apply(result);
      history.AddModified(face, filled);
      // The slit's edges, gone with it.
      TopTools_IndexedMapOfShape kept;
      TopExp::MapShapes(filled, TopAbs_EDGE, kept);
      Track t;
      t.type = VX_track_type_delete_c;
      for (TopExp_Explorer e(target, TopAbs_EDGE); e.More(); e.Next())
        if (const int tag = tag_of_shape(e.Current()); tag && !kept.Contains(e.Current()) &&
                                                       std::find(removed.begin(), removed.end(), tag) == removed.end()) {
          t.originals.push_back(tag);
          t.classes.push_back(VX_CLASS_edge);
          removed.push_back(tag);
        }
      tracks.push_back(t);
    }
    if (removed.empty()) {
      results->status = VXR_removal_failed_c;
      return;
    }
    if (options->remove_slivers) {
      ShapeFix_FixSmallFace slivers;
      slivers.Init(result);
      slivers.SetPrecision(options->sliver_size > 0 ? options->sliver_size : kOccTol);
      slivers.Perform();
      result = slivers.FixShape();
    }
    TopTools_IndexedMapOfShape shells;
    TopExp::MapShapes(result, TopAbs_SHELL, shells);
    if (shells.Extent() != 1 || !BRepCheck_Analyzer(result).IsValid()) {
      results->status = VXR_removal_failed_c;
      return;
    }
    rebuild_body(body, shells(1), &history);
    // Merge records name the edge each pair became.
    for (Track& t : tracks)
      if (t.type == VX_track_type_merge_c && vx::find(t.originals[0])) t.products = {t.originals[0]};
    VXR_BODY_removal_s* removals = alloc_array<VXR_BODY_removal_s>(1);
    removals[0].kind = VXR_removed_entity_c;
    removals[0].entities = list_of(removed);
    results->removals = removals;
    results->n_removals = 1;
    results->status = 0;
    put_tracking(tracks, tracking);
  });
}

void VX_REPAIR_remove_small_entity_r_f(VXR_BODY_remove_small_entity_r_s* results) {
  if (!results) return;
  for (int i = 0; i < results->n_removals; ++i) VX_MEMORY_free(results->removals[i].entities.entities);
  VX_MEMORY_free(results->removals);
  *results = VXR_BODY_remove_small_entity_r_s{0, nullptr, 0};
}

}  // extern "C"

namespace {

struct GashEntriesRegistrant {
  GashEntriesRegistrant() {
    register_repair_entry(VXR_find_gashes_entry, reinterpret_cast<void*>(&VX_REPAIR_find_gashes));
    register_repair_entry(VXR_gashes_r_f_entry, reinterpret_cast<void*>(&VX_REPAIR_gashes_r_f));
    register_repair_entry(VXR_remove_small_entity_entry, reinterpret_cast<void*>(&VX_REPAIR_remove_small_entity));
    register_repair_entry(VXR_remove_small_entity_r_f_entry,
                          reinterpret_cast<void*>(&VX_REPAIR_remove_small_entity_r_f));
  }
};
const GashEntriesRegistrant g_gash_registrant;

}  // namespace
