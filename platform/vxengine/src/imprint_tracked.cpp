// Tracked imprints: a plane's section on a body, and the section of two face
// sets, each new edge with the entities it came from; the report of the
// edges along which the inputs touch.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>

#include <set>

#include "kernel.h"
#include "vxengine/vx_imprint.h"

namespace vx {

void put_tracking(const std::vector<Track>& tracks, VX_TOPOL_track_r_s* tracking) {
  if (!tracking) return;
  VX_TOPOL_track_s* records = alloc_array<VX_TOPOL_track_s>(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) records[i] = VX_TOPOL_track_s{0, 0, nullptr, nullptr, 0, nullptr};
  // Published whole or not at all: the record is complete before the caller sees it.
  VX_TOPOL_track_r_s made{static_cast<int>(tracks.size()), records};
  for (size_t i = 0; i < tracks.size(); ++i) {
    const Track& t = tracks[i];
    records[i].track = t.type;
    records[i].n_original_topols = static_cast<int>(t.originals.size());
    records[i].original_topols = copy_array(t.originals);
    records[i].original_classes = copy_array(t.classes);
    records[i].n_product_topols = static_cast<int>(t.products.size());
    records[i].product_topols = copy_array(t.products);
  }
  *tracking = made;
}

namespace {

// Unit normal of the face's surface at the point nearest to p; false where
// the surface has none.
bool face_normal_near(const TopoDS_Face& face, const gp_Pnt& p, gp_Dir* normal) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  if (s.IsNull()) return false;
  GeomAPI_ProjectPointOnSurf proj(p, s);
  if (!proj.IsDone() || proj.NbPoints() == 0) return false;
  double u = 0.0, v = 0.0;
  proj.LowerDistanceParameters(u, v);
  GeomLProp_SLProps props(s, u, v, 1, kOccTol);
  if (!props.IsNormalDefined()) return false;
  *normal = props.Normal();
  return true;
}

gp_Pnt edge_middle(const TopoDS_Edge& edge) {
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, t0, t1);
  if (c.IsNull()) fail(VX_ERROR_general_failure);
  return c->Value(0.5 * (t0 + t1));
}

// The two faces touch along the edge: their normals are parallel at its middle.
bool touching(const TopoDS_Edge& edge, const TopoDS_Face& a, const TopoDS_Face& b) {
  const gp_Pnt m = edge_middle(edge);
  gp_Dir na, nb;
  if (!face_normal_near(a, m, &na) || !face_normal_near(b, m, &nb)) return false;
  return gp_Vec(na).Crossed(gp_Vec(nb)).SquareMagnitude() < 1e-12;
}

// The body's face under the point within the tolerance: the face of a
// section edge the splitter names no ancestor for (a tangent plane).
bool face_under(const TopoDS_Shape& body, const gp_Pnt& p, double tolerance, TopoDS_Face* face) {
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(p).Vertex();
  for (TopExp_Explorer f(body, TopAbs_FACE); f.More(); f.Next()) {
    BRepExtrema_DistShapeShape d(v, f.Current());
    if (d.IsDone() && d.Value() <= tolerance) {
      *face = TopoDS::Face(f.Current());
      return true;
    }
  }
  return false;
}

double imprint_tolerance(bool given, double tolerance) { return given ? std::max(std::fabs(tolerance), kOccTol) : kOccTol; }

// Report store: names and their items. Diagnostics of the session, as the
// last error is: marks do not roll them back.
struct Report {
  std::string name;
  std::vector<std::pair<int, std::vector<int>>> items;
};
std::vector<Report>& reports() {
  static std::vector<Report> store;
  return store;
}
int report_handle(const char* name) {
  std::vector<Report>& all = reports();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].name == name) return static_cast<int>(i) + 1;
  }
  all.push_back(Report{name, {}});
  return static_cast<int>(all.size());
}
Report& report_of(int handle) {
  std::vector<Report>& all = reports();
  if (handle < 1 || handle > static_cast<int>(all.size())) fail(VX_ERROR_bad_value);
  return all[handle - 1];
}

// The imprint's report: the touching edges in one item, or nothing.
void set_imprint_report(const std::vector<int>& touching_edges) {
  Report& r = report_of(report_handle(VX_REPORT_imprint_name));
  r.items.clear();
  if (!touching_edges.empty()) r.items.emplace_back(VX_REPORT_item_touching_c, touching_edges);
}

// Tags of edges of a body's index that the shapes are (the old edges a section runs along).
int old_edge_tag(const TopTools_IndexedMapOfShape& old_edges, const TopoDS_Shape& edge) {
  return old_edges.Contains(edge) ? tag_of_shape(edge) : 0;
}

// Of the edges, the one whose middle lies nearest to the edge's middle: the
// other side's piece of one section piece. 0 for none.
int nearest_edge(const TopoDS_Shape& edge, const std::vector<TopoDS_Shape>& candidates) {
  const gp_Pnt m = edge_middle(TopoDS::Edge(edge));
  int best = 0;
  double best_d = 0.0;
  for (const TopoDS_Shape& c : candidates) {
    const double d = edge_middle(TopoDS::Edge(c)).SquareDistance(m);
    const int tag = tag_of_shape(c);
    if (tag && (!best || d < best_d)) {
      best = tag;
      best_d = d;
    }
  }
  return best;
}

// A face set of one body as a compound; the body's tag.
int faces_compound(int n, const int* faces, TopoDS_Compound* compound) {
  if (n < 1 || !faces) fail(VX_ERROR_bad_value);
  BRep_Builder bb;
  bb.MakeCompound(*compound);
  const int owner = get(faces[0], Kind::Face).body;
  std::set<int> seen;
  for (int i = 0; i < n; ++i) {
    const Record& r = get(faces[i], Kind::Face);
    if (r.body != owner) fail(VX_ERROR_not_connected);
    if (seen.insert(faces[i]).second) bb.Add(*compound, r.shape);
  }
  return owner;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_BODY_imprint_plane_2(int body, int plane, const VX_BODY_imprint_plane_o_s* options,
                            VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    const Record& b = get(body, Kind::Body);
    Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(get(plane, Kind::Surface).surf);
    if (pl.IsNull()) fail(VX_ERROR_wrong_class);
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
    const double tol = imprint_tolerance(options && options->have_tolerance, options ? options->tolerance : 0.0);
    const TopoDS_Shape before = b.shape;
    BRepAlgoAPI_Section sec(before, pl->Pln(), false);
    const TopoDS_Shape section = build_section(sec, false, tol, VX_ERROR_imprint_failed);
    // The ancestors and the touching test read the body as it was.
    std::vector<int> faces;
    std::vector<TopoDS_Shape> under;  // the face each edge lies on
    std::vector<bool> touches;
    const TopoDS_Face plane_face = BRepBuilderAPI_MakeFace(pl->Pln()).Face();
    for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
      TopoDS_Face f;
      const bool on = sec.HasAncestorFaceOn1(e.Current(), f) ||
                      face_under(before, edge_middle(TopoDS::Edge(e.Current())), 10 * tol, &f);
      faces.push_back(on ? tag_of_shape(f) : 0);
      under.push_back(on ? TopoDS_Shape(f) : TopoDS_Shape());
      touches.push_back(on && touching(TopoDS::Edge(e.Current()), f, plane_face));
    }
    if (faces.empty()) fail(VX_ERROR_no_intersection);
    std::vector<std::pair<int, TopoDS_Shape>> old_faces;
    for (TopExp_Explorer f(before, TopAbs_FACE); f.More(); f.Next()) old_faces.emplace_back(tag_of_shape(f.Current()), f.Current());
    // Without a tolerance of its own the section's faces are split directly.
    std::optional<SectionImages> direct;
    if (!(options && options->have_tolerance)) direct = imprint_on_faces(body, section, under);
    const SectionImages images = direct ? std::move(*direct) : imprint_section_images(body, section, tol);
    std::vector<Track> tracks;
    std::vector<int> touching_edges;
    for (size_t i = 0; i < images.edges.size(); ++i) {
      Track t;
      if (faces[i]) {
        t.originals.push_back(faces[i]);
        t.classes.push_back(VX_CLASS_face);
      }
      t.originals.push_back(plane);
      t.classes.push_back(VX_CLASS_plane);
      add_distinct_tags(images.edges[i], t.products);
      if (touches[i]) touching_edges.insert(touching_edges.end(), t.products.begin(), t.products.end());
      tracks.push_back(std::move(t));
    }
    for (const auto& [old_face, pieces] : images.split_faces) {
      Track t;
      t.type = VX_track_type_split_c;
      for (const auto& [tag, shape] : old_faces) {
        if (shape.IsSame(old_face)) t.originals.push_back(tag);
      }
      t.classes.assign(t.originals.size(), VX_CLASS_face);
      add_distinct_tags(pieces, t.products);
      tracks.push_back(std::move(t));
    }
    set_imprint_report(touching_edges);
    put_tracking(tracks, tracking);
  });
}

int VX_FACE_imprint_faces_2(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                            const VX_FACE_imprint_faces_o_s* options, VX_imprint_r_s* result,
                            VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(result);
    *result = VX_imprint_r_s{0, nullptr, 0, nullptr};
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (options && options->o_t_version != 2) fail(VX_ERROR_bad_value);
    TopoDS_Compound set_1, set_2;
    const int body_1 = faces_compound(n_faces_1, faces_1, &set_1);
    const int body_2 = faces_compound(n_faces_2, faces_2, &set_2);
    if (body_1 == body_2) fail(VX_ERROR_target_is_tool);
    if (get(body_1).partition != get(body_2).partition) fail(VX_ERROR_partition_mismatch);
    BRepAlgoAPI_Section sec(set_1, set_2, false);
    const TopoDS_Shape section = build_section(sec, true, kOccTol, VX_ERROR_imprint_failed);
    // Sources of each section edge on either side, read before the split:
    // an old edge the section runs along, else the face it lies on.
    TopTools_IndexedMapOfShape old_edges_1, old_edges_2;
    TopExp::MapShapes(get(body_1).shape, TopAbs_EDGE, old_edges_1);
    TopExp::MapShapes(get(body_2).shape, TopAbs_EDGE, old_edges_2);
    struct Source {
      int entity = 0, cls = 0;
    };
    std::vector<std::pair<Source, Source>> sources;
    std::vector<bool> touches;
    std::vector<TopoDS_Shape> under_1, under_2;  // the face each edge lies on
    for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
      TopoDS_Face f1, f2;
      const bool on_1 = sec.HasAncestorFaceOn1(e.Current(), f1);
      const bool on_2 = sec.HasAncestorFaceOn2(e.Current(), f2);
      under_1.push_back(on_1 ? TopoDS_Shape(f1) : TopoDS_Shape());
      under_2.push_back(on_2 ? TopoDS_Shape(f2) : TopoDS_Shape());
      auto source = [&](bool on, const TopoDS_Face& f, const TopTools_IndexedMapOfShape& old_edges) {
        Source s;
        if (const int edge = old_edge_tag(old_edges, e.Current())) {
          s = Source{edge, VX_CLASS_edge};
        } else if (on) {
          s = Source{tag_of_shape(f), VX_CLASS_face};
        }
        return s;
      };
      sources.emplace_back(source(on_1, f1, old_edges_1), source(on_2, f2, old_edges_2));
      touches.push_back(on_1 && on_2 && touching(TopoDS::Edge(e.Current()), f1, f2));
    }
    std::vector<int> on_target, on_tool, touching_edges;
    std::vector<Track> tracks;
    if (!sources.empty()) {
      const bool split_1 = !options || options->imprint_faces_1;
      const bool split_2 = !options || options->imprint_faces_2;
      std::vector<std::vector<TopoDS_Shape>> images_1(sources.size()), images_2(sources.size());
      // Each section edge lies on a known face of either side: the faces
      // are split by their edges directly where that makes a sound body.
      auto images_on = [&](int body, const std::vector<TopoDS_Shape>& under) {
        std::optional<SectionImages> direct = imprint_on_faces(body, section, under);
        return direct ? direct->edges : imprint_section_images(body, section, kOccTol).edges;
      };
      if (split_1) images_1 = images_on(body_1, under_1);
      if (split_2) images_2 = images_on(body_2, under_2);
      for (size_t i = 0; i < sources.size(); ++i) {
        for (const TopoDS_Shape& image : images_1[i]) {
          const int edge = tag_of_shape(image);
          if (!edge || std::find(on_target.begin(), on_target.end(), edge) != on_target.end()) continue;
          on_target.push_back(edge);
          if (split_2) on_tool.push_back(nearest_edge(image, images_2[i]));
          Track t;
          for (const Source& s : {sources[i].first, sources[i].second}) {
            t.originals.push_back(s.entity);
            t.classes.push_back(s.cls);
          }
          t.products.push_back(edge);
          tracks.push_back(std::move(t));
          if (touches[i]) touching_edges.push_back(edge);
        }
      }
      // Faces 2 split alone: their edges in section order.
      if (split_2 && !split_1) {
        for (const std::vector<TopoDS_Shape>& of_edge : images_2) add_distinct_tags(of_edge, on_tool);
      }
    }
    set_imprint_report(touching_edges);
    int* t1 = copy_array(on_target);
    int* t2 = copy_array(on_tool);
    *result = VX_imprint_r_s{static_cast<int>(on_target.size()), t1, static_cast<int>(on_tool.size()), t2};
    put_tracking(tracks, tracking);
  });
}

int VX_REPORT_find(const char* name, int* report) {
  VX_READ({
    need(report);
    *report = 0;
    need(name);
    *report = report_handle(name);
  });
}

int VX_REPORT_ask(int report, VX_REPORT_r_s* items) {
  VX_READ({
    need(items);
    *items = VX_REPORT_r_s{0, nullptr};
    const Report& r = report_of(report);
    VX_REPORT_item_s* out_items = alloc_array<VX_REPORT_item_s>(r.items.size());
    for (size_t i = 0; i < r.items.size(); ++i) {
      out_items[i].kind = r.items[i].first;
      out_items[i].n_entities = static_cast<int>(r.items[i].second.size());
      out_items[i].entities = copy_array(r.items[i].second);
    }
    *items = VX_REPORT_r_s{static_cast<int>(r.items.size()), out_items};
  });
}

int VX_REPORT_clear(int report) {
  VX_READ({ report_of(report).items.clear(); });
}

void VX_REPORT_r_f(VX_REPORT_r_s* items) {
  if (!items) return;
  for (int i = 0; i < items->n_items && items->items; ++i) VX_MEMORY_free(items->items[i].entities);
  VX_MEMORY_free(items->items);
  *items = VX_REPORT_r_s{0, nullptr};
}

}  // extern "C"
