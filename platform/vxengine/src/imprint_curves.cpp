// Curves projected onto bodies and faces, along the face normals or along a
// direction, and imprinted: the projection's edges split the faces and the
// new edges come back, with tracking for the face imprint.

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <gp_Pnt2d.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <BRepAlgo_NormalProjection.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepProj_Projection.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <set>

#include "imprint_runs.h"
#include "imprint_curves_internal.h"
#include "kernel.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_imprint_curves.h"

namespace vx {
namespace imprint_detail {

double projection_tolerance(double tolerance) { return std::max(std::fabs(tolerance), kOccTol); }

// The curve over the interval as an edge; the whole curve when the interval
// is not given.
TopoDS_Edge curve_edge(int curve, const VX_INTERVAL_s* interval) {
  const Record& r = get(curve, Kind::Curve);
  const VX_INTERVAL_s whole = curve_interval(curve);
  const VX_INTERVAL_s iv = interval ? *interval : whole;
  if (!(iv.high > iv.low)) fail(VX_ERROR_bad_value);
  BRepBuilderAPI_MakeEdge make(r.curve, iv.low, iv.high);
  if (!make.IsDone()) fail(VX_ERROR_general_failure);
  return make.Edge();
}

gp_Pnt middle_of(const TopoDS_Edge& edge) {
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, t0, t1);
  if (c.IsNull()) fail(VX_ERROR_general_failure);
  return c->Value(0.5 * (t0 + t1));
}

// True when the projected edge lies ahead of the curve along the direction:
// from the edge's middle back along the direction the curve is met behind
// it (or at it).
bool ahead_of(const TopoDS_Edge& projected, const TopoDS_Edge& source, const gp_Dir& direction, double tolerance) {
  const gp_Pnt m = middle_of(projected);
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(source, t0, t1);
  if (c.IsNull()) fail(VX_ERROR_general_failure);
  Handle(Geom_Line) ray = new Geom_Line(m, direction);
  gp_Pnt on_curve;
  bool found = false;
  GeomAPI_ExtremaCurveCurve ext(ray, c, -1e9, 1e9, t0, t1);
  if (ext.NbExtrema() > 0 && !ext.Extrema().IsParallel()) {
    gp_Pnt on_ray;
    ext.NearestPoints(on_ray, on_curve);
    found = true;
  }
  if (!found) {
    GeomAPI_ProjectPointOnCurve proj(m, c, t0, t1);
    if (proj.NbPoints() == 0) return false;
    on_curve = proj.NearestPoint();
  }
  return gp_Vec(on_curve, m).Dot(gp_Vec(direction)) >= -tolerance;
}

// Edges of the shape in explorer order, each once.
std::vector<TopoDS_Edge> edges_of(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Edge> out;
  TopTools_IndexedMapOfShape seen;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    if (seen.Contains(e.Current())) continue;
    seen.Add(e.Current());
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    out.push_back(edge);
  }
  return out;
}

// Projection of one curve edge onto the shape along the direction: the
// pieces ahead of the curve, or all of them both ways.
std::vector<TopoDS_Edge> project_along(const TopoDS_Edge& source, const TopoDS_Shape& onto, const gp_Dir& direction,
                                       bool both_ways, double tolerance) {
  // A straight curve along the direction sweeps no surface.
  BRepAdaptor_Curve a(source);
  if (a.GetType() == GeomAbs_Line && a.Line().Direction().IsParallel(direction, 1e-10)) return {};
  std::vector<TopoDS_Edge> out;
  try {
    BRepProj_Projection proj(source, onto, direction);
    if (!proj.IsDone()) return {};
    for (const TopoDS_Edge& e : edges_of(proj.Shape())) {
      if (both_ways || ahead_of(e, source, direction, tolerance)) out.push_back(e);
    }
  } catch (const Standard_Failure&) {  // the projection's own failure: nothing can be projected
    fail(VX_ERROR_imprint_failed);
  }
  return out;
}

// Projection of one curve edge onto the shape along its face normals.
// One normal projection; false when the projection fails.
// With faces, the face each piece lies on (a null shape where the projection
// names none).
bool try_project_normal(const TopoDS_Edge& source, const TopoDS_Shape& onto, double tolerance,
                        std::vector<TopoDS_Edge>& out, std::vector<TopoDS_Shape>* faces = nullptr) {
  try {
    BRepAlgo_NormalProjection proj(onto);
    proj.Add(source);
    proj.SetParams(tolerance, std::sqrt(tolerance), GeomAbs_C2, 14, 16);
    proj.Compute3d(true);
    proj.Build();
    if (proj.IsDone()) out = edges_of(proj.Projection());
    if (faces) {
      faces->clear();
      for (const TopoDS_Edge& e : out) {
        TopoDS_Shape face;
        try {
          face = proj.Couple(e);
        } catch (const Standard_Failure&) {  // no face named for the piece
        }
        faces->push_back(face.IsNull() || face.ShapeType() != TopAbs_FACE ? TopoDS_Shape() : face);
      }
    }
    return true;
  } catch (const Standard_Failure&) {  // the projection's own failure: the caller decides
    return false;
  }
}

std::vector<TopoDS_Edge> project_normal(const TopoDS_Edge& source, const TopoDS_Shape& onto, double tolerance,
                                        std::vector<TopoDS_Shape>* faces) {
  std::vector<TopoDS_Edge> out;
  if (try_project_normal(source, onto, tolerance, out, faces)) return out;
  if (faces) faces->clear();
  // A curve that runs off the faces can defeat the projection: its
  // stretches over the faces are projected one by one.
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(source, t0, t1);
  const std::vector<std::pair<double, double>> runs = runs_over_faces(source, onto);
  if (curve.IsNull() || runs.empty()) fail(VX_ERROR_imprint_failed);
  out.clear();
  for (const auto& [a, b] : runs) {
    BRepBuilderAPI_MakeEdge make(curve, a, b);
    std::vector<TopoDS_Edge> piece;
    std::vector<TopoDS_Shape> under;
    if (!make.IsDone() || !try_project_normal(make.Edge(), onto, tolerance, piece, faces ? &under : nullptr))
      fail(VX_ERROR_imprint_failed);
    out.insert(out.end(), piece.begin(), piece.end());
    if (faces) faces->insert(faces->end(), under.begin(), under.end());
  }
  return out;
}

// The faces of a shape with their boxes, for asking whether points lie on it.
struct FacesNear {
  struct Entry {
    int tag;
    Bnd_Box box;
    Handle(Geom_Surface) surface;
  };
  std::vector<Entry> faces;
  FacesNear(const TopoDS_Shape& onto, double tolerance) {
    for (TopExp_Explorer e(onto, TopAbs_FACE); e.More(); e.Next()) {
      Entry f{tag_of_shape(e.Current()), Bnd_Box(), BRep_Tool::Surface(TopoDS::Face(e.Current()))};
      if (f.tag == 0 || f.surface.IsNull()) continue;
      BRepBndLib::Add(e.Current(), f.box);
      f.box.Enlarge(tolerance);
      faces.push_back(f);
    }
  }
  // Whether points along the edge all lie within the tolerance of a face.
  bool holds(const TopoDS_Edge& edge, double tolerance) const {
    constexpr int kSamples = 8;
    BRepAdaptor_Curve c(edge);
    for (int i = 0; i <= kSamples; ++i) {
      const gp_Pnt p = c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / kSamples);
      bool on = false;
      for (const Entry& f : faces) {
        if (f.box.IsOut(p)) continue;
        GeomAPI_ProjectPointOnSurf foot(p, f.surface);
        if (foot.NbPoints() < 1 || foot.LowerDistance() > tolerance) continue;
        double u = 0, v = 0;
        foot.LowerDistanceParameters(u, v);
        if (classify_uv(f.tag, gp_Pnt2d(u, v)) != TopAbs_OUT) {
          on = true;
          break;
        }
      }
      if (!on) return false;
    }
    return true;
  }
};

TopoDS_Compound compound_of(const std::vector<TopoDS_Edge>& edges) {
  BRep_Builder bb;
  TopoDS_Compound c;
  bb.MakeCompound(c);
  for (const TopoDS_Edge& e : edges) bb.Add(c, e);
  return c;
}

// The face of the set nearest to the point within the distance; 0 for none.
int face_near(const std::vector<std::pair<int, TopoDS_Shape>>& faces, const gp_Pnt& p, double distance) {
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(p).Vertex();
  int best = 0;
  double best_d = distance;
  for (const auto& [tag, shape] : faces) {
    BRepExtrema_DistShapeShape d(v, shape);
    if (d.IsDone() && d.Value() <= best_d) {
      best = tag;
      best_d = d.Value();
    }
  }
  return best;
}

// The edges imprinted on the body: the faces they lie on split in place where
// each edge's face is known, else the whole body by the general splitter.
std::vector<std::vector<TopoDS_Shape>> imprint_edges(int body, const std::vector<TopoDS_Edge>& edges,
                                                     const std::vector<TopoDS_Shape>& faces, double tolerance) {
  const TopoDS_Compound section = compound_of(edges);
  if (faces.size() == edges.size()) {
    if (std::optional<SectionImages> direct = imprint_on_faces(body, section, faces)) return std::move(direct->edges);
  }
  return imprint_section_images(body, section, tolerance).edges;
}

// Imprints the projected pieces on the body; per piece its edges there.
// faces: the face of the body each piece lies on, when known.
std::vector<std::vector<TopoDS_Shape>> imprint_pieces(int body, const std::vector<TopoDS_Edge>& pieces,
                                                      double tolerance, const std::vector<TopoDS_Shape>& faces) {
  if (pieces.empty()) return {};
  if (pieces.size() == 1) return imprint_edges(body, pieces, faces, tolerance);
  // Pieces that meet end to end share their vertices first: a closed run of
  // pieces inside a face then splits it.
  TopTools_ListOfShape args;
  for (const TopoDS_Edge& e : pieces) args.Append(e);
  BRepAlgoAPI_BuilderAlgo joined;
  joined.SetArguments(args);
  joined.SetFuzzyValue(tolerance);
  joined.SetNonDestructive(true);
  joined.Build();
  if (!joined.IsDone() || joined.HasErrors()) return imprint_edges(body, pieces, faces, tolerance);
  TopTools_IndexedMapOfShape shared;
  TopExp::MapShapes(joined.Shape(), TopAbs_EDGE, shared);
  std::vector<TopoDS_Edge> edges;
  for (int i = 1; i <= shared.Extent(); ++i) edges.push_back(TopoDS::Edge(shared(i)));
  // Each joined edge lies on the face of the piece it came from.
  std::vector<TopoDS_Shape> under(faces.size() == pieces.size() ? edges.size() : 0);
  for (size_t k = 0; k < pieces.size() && !under.empty(); ++k) {
    TopTools_ListOfShape products = joined.Modified(pieces[k]);
    if (products.IsEmpty()) products.Append(pieces[k]);
    for (const TopoDS_Shape& p : products) {
      const int i = shared.FindIndex(p);
      if (i > 0) under[i - 1] = faces[k];
    }
  }
  const std::vector<std::vector<TopoDS_Shape>> images = imprint_edges(body, edges, under, tolerance);
  std::vector<std::vector<TopoDS_Shape>> out(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    TopTools_ListOfShape products = joined.Modified(pieces[k]);
    if (products.IsEmpty()) products.Append(pieces[k]);
    for (const TopoDS_Shape& p : products) {
      const int i = shared.FindIndex(p);
      if (i > 0 && static_cast<size_t>(i) <= images.size())
        out[k].insert(out[k].end(), images[i - 1].begin(), images[i - 1].end());
    }
  }
  return out;
}

std::vector<int> flat_tags(const std::vector<std::vector<TopoDS_Shape>>& images) {
  std::vector<int> tags;
  for (const std::vector<TopoDS_Shape>& of_piece : images) add_distinct_tags(of_piece, tags);
  return tags;
}

void check_curves(int n, const int* curves) {
  if (n < 1 || !curves) fail(VX_ERROR_bad_value);
  for (int i = 0; i < n; ++i) get(curves[i], Kind::Curve);
}

int faces_compound(int n_faces, const int* faces, TopoDS_Compound* onto,
                   std::vector<std::pair<int, TopoDS_Shape>>* face_shapes) {
  if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
  const int body = get(faces[0], Kind::Face).body;
  BRep_Builder bb;
  bb.MakeCompound(*onto);
  std::set<int> seen;
  for (int i = 0; i < n_faces; ++i) {
    const Record& f = get(faces[i], Kind::Face);
    if (f.body != body) fail(VX_ERROR_not_connected);
    if (!seen.insert(faces[i]).second) continue;
    bb.Add(*onto, f.shape);
    face_shapes->emplace_back(faces[i], f.shape);
  }
  return body;
}

std::vector<Track> imprint_normal_tracks(int body, const TopoDS_Shape& onto,
                                         const std::vector<std::pair<int, TopoDS_Shape>>& face_shapes, int n_curves,
                                         const int* curves, const VX_INTERVAL_s* intervals, double tolerance,
                                         bool nearest_only) {
  std::vector<TopoDS_Edge> pieces;
  std::vector<TopoDS_Shape> piece_faces;    // per piece: the face it lies on, when known
  std::vector<std::pair<int, int>> origin;  // per piece: curve index, face
  const FacesNear faces_near = nearest_only ? FacesNear(onto, tolerance) : FacesNear(TopoDS_Shape(), tolerance);
  for (int i = 0; i < n_curves; ++i) {
    const TopoDS_Edge source = curve_edge(curves[i], intervals ? &intervals[i] : nullptr);
    // A curve lying on the body is its own image (the split cuts it at the
    // faces' boundaries); the projection may lose pieces of it across many faces.
    std::vector<TopoDS_Edge> projected;
    std::vector<TopoDS_Shape> under;
    if (nearest_only && faces_near.holds(source, tolerance)) projected.push_back(source);
    else projected = project_normal(source, onto, tolerance, &under);
    if (under.size() != projected.size()) under.assign(projected.size(), TopoDS_Shape());
    if (nearest_only && projected.size() > 1) {
      std::vector<double> away;
      for (const TopoDS_Edge& e : projected) {
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(middle_of(e)).Vertex(), source);
        away.push_back(d.IsDone() ? d.Value() : 0.0);
      }
      const double nearest = *std::min_element(away.begin(), away.end());
      std::vector<TopoDS_Edge> kept;
      std::vector<TopoDS_Shape> kept_under;
      for (size_t k = 0; k < projected.size(); ++k) {
        if (away[k] > nearest + 10 * tolerance + 1e-6) continue;
        kept.push_back(projected[k]);
        kept_under.push_back(under[k]);
      }
      projected = std::move(kept);
      under = std::move(kept_under);
    }
    for (size_t k = 0; k < projected.size(); ++k) {
      pieces.push_back(projected[k]);
      piece_faces.push_back(under[k]);
      origin.emplace_back(i, face_near(face_shapes, middle_of(projected[k]), 10 * tolerance + 1e-6));
    }
  }
  if (pieces.empty()) return {};
  const std::vector<std::vector<TopoDS_Shape>> images = imprint_pieces(body, pieces, tolerance, piece_faces);
  std::vector<Track> tracks(n_curves);
  std::vector<int> first_face(n_curves, 0);
  for (size_t k = 0; k < images.size() && k < origin.size(); ++k) {
    add_distinct_tags(images[k], tracks[origin[k].first].products);
    if (!first_face[origin[k].first]) first_face[origin[k].first] = origin[k].second;
  }
  std::vector<Track> made;
  for (int i = 0; i < n_curves; ++i) {
    Track& t = tracks[i];
    if (t.products.empty()) continue;
    if (first_face[i]) {
      t.originals.push_back(first_face[i]);
      t.classes.push_back(VX_CLASS_face);
    }
    t.originals.push_back(curves[i]);
    t.classes.push_back(get(curves[i], Kind::Curve).cls);
    made.push_back(t);
  }
  return made;
}

}  // namespace imprint_detail
}  // namespace vx

using namespace vx;
using namespace vx::imprint_detail;

extern "C" {

int VX_BODY_imprint_curves_normal(int body, int n_curves, const int* curves, double tolerance, int* n_new_edges,
                                  int** new_edges) {
  VX_WRITE({
    need(n_new_edges);
    need(new_edges);
    *n_new_edges = 0;
    *new_edges = nullptr;
    check_curves(n_curves, curves);
    const TopoDS_Shape onto = get(body, Kind::Body).shape;
    const double tol = projection_tolerance(tolerance);
    std::vector<TopoDS_Edge> pieces;
    std::vector<TopoDS_Shape> faces;  // the face each piece lies on
    for (int i = 0; i < n_curves; ++i) {
      std::vector<TopoDS_Shape> under;
      const std::vector<TopoDS_Edge> projected = project_normal(curve_edge(curves[i], nullptr), onto, tol, &under);
      pieces.insert(pieces.end(), projected.begin(), projected.end());
      under.resize(projected.size());
      faces.insert(faces.end(), under.begin(), under.end());
    }
    put_tags(flat_tags(imprint_pieces(body, pieces, tol, faces)), n_new_edges, new_edges);
  });
}

int VX_BODY_imprint_curves_vector(int body, int n_curves, const int* curves, double tolerance,
                                  const VX_VECTOR_s* direction, int* n_new_edges, int** new_edges) {
  VX_WRITE({
    need(n_new_edges);
    need(new_edges);
    *n_new_edges = 0;
    *new_edges = nullptr;
    need(direction);
    check_curves(n_curves, curves);
    if (vec(*direction).SquareMagnitude() < 1e-24) fail(VX_ERROR_bad_value);
    const gp_Dir dir(vec(*direction));
    const TopoDS_Shape onto = get(body, Kind::Body).shape;
    const double tol = projection_tolerance(tolerance);
    std::vector<TopoDS_Edge> pieces;
    for (int i = 0; i < n_curves; ++i) {
      for (const TopoDS_Edge& e : project_along(curve_edge(curves[i], nullptr), onto, dir, false, tol))
        pieces.push_back(e);
    }
    put_tags(flat_tags(imprint_pieces(body, pieces, tol)), n_new_edges, new_edges);
  });
}

int VX_FACE_imprint_cus_vec(int n_faces, const int* faces, int n_curves, const int* curves,
                            const VX_INTERVAL_s* intervals, double tolerance, const VX_VECTOR_s* direction,
                            const VX_FACE_imprint_cus_vec_o_s* options, VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(tracking);
    *tracking = VX_TOPOL_track_r_s{0, nullptr};
    need(direction);
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    check_curves(n_curves, curves);
    if (options && options->o_t_version != 5) fail(VX_ERROR_bad_value);
    if (vec(*direction).SquareMagnitude() < 1e-24) fail(VX_ERROR_bad_value);
    const gp_Dir dir(vec(*direction));
    const bool both_ways = options && options->both_ways;
    const double tol = projection_tolerance(tolerance);
    TopoDS_Compound onto;
    std::vector<std::pair<int, TopoDS_Shape>> face_shapes;
    const int body = faces_compound(n_faces, faces, &onto, &face_shapes);
    std::vector<TopoDS_Edge> pieces;
    std::vector<std::pair<int, int>> origins;  // face, curve of each piece
    for (int i = 0; i < n_curves; ++i) {
      const TopoDS_Edge source = curve_edge(curves[i], intervals ? &intervals[i] : nullptr);
      for (const TopoDS_Edge& e : project_along(source, onto, dir, both_ways, tol)) {
        pieces.push_back(e);
        origins.emplace_back(face_near(face_shapes, middle_of(e), 10 * tol + 1e-6), curves[i]);
      }
    }
    const bool split = !options || options->imprint;
    if (pieces.empty() || !split) return;
    const std::vector<std::vector<TopoDS_Shape>> images = imprint_pieces(body, pieces, tol);
    VX_TOPOL_track_s* records = alloc_array<VX_TOPOL_track_s>(images.size());
    size_t n_records = 0;
    for (size_t i = 0; i < images.size(); ++i) {
      std::vector<int> products;
      add_distinct_tags(images[i], products);
      if (products.empty()) continue;
      std::vector<int> originals, classes;
      if (origins[i].first) {
        originals.push_back(origins[i].first);
        classes.push_back(VX_CLASS_face);
      }
      originals.push_back(origins[i].second);
      classes.push_back(curve_class(get(origins[i].second, Kind::Curve).curve));
      VX_TOPOL_track_s& t = records[n_records++];
      t.track = VX_track_type_create_c;
      t.n_original_topols = static_cast<int>(originals.size());
      t.original_topols = copy_array(originals);
      t.original_classes = copy_array(classes);
      t.n_product_topols = static_cast<int>(products.size());
      t.product_topols = copy_array(products);
    }
    *tracking = VX_TOPOL_track_r_s{static_cast<int>(n_records), records};
  });
}

int VX_FACE_imprint_cus_normal(int n_faces, const int* faces, int n_curves, const int* curves,
                               const VX_INTERVAL_s* intervals, double tolerance,
                               const VX_FACE_imprint_cus_normal_o_s* options, VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(tracking);
    *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    check_curves(n_curves, curves);
    if (options && options->o_t_version != 6) fail(VX_ERROR_bad_value);
    const double tol = projection_tolerance(options && options->tolerance > 0.0 ? options->tolerance : tolerance);
    TopoDS_Compound onto;
    std::vector<std::pair<int, TopoDS_Shape>> face_shapes;
    const int body = faces_compound(n_faces, faces, &onto, &face_shapes);
    const std::vector<Track> tracks =
        imprint_normal_tracks(body, onto, face_shapes, n_curves, curves, intervals, tol);
    if (!tracks.empty()) put_tracking(tracks, tracking);
  });
}

}  // extern "C"
