// Edges, fins, loops and vertices.

#include <set>

#include "kernel.h"

namespace vx {

// Keeps the order of first appearance and leaves out faces without a tag. A list with tags 7, 9,
// 7, as when one face meets an edge twice, gives 7, 9.
std::vector<int> distinct_faces(const TopTools_ListOfShape& faces) {
  std::vector<int> out;
  std::set<int> seen;
  for (const TopoDS_Shape& f : faces) {
    int t = tag_of_shape(f);
    if (t && seen.insert(t).second) out.push_back(t);
  }
  return out;
}

// Puts the outer loop first and the others after it in the face's own order.
// VX_FACE_ask_first_loop and VX_LOOP_ask_next_in_face both rely on this order.
std::vector<int> face_loops(int face) {
  const Record& f = get(face, Kind::Face);
  const TopoDS_Face& F = TopoDS::Face(f.shape);
  std::vector<int> out;
  TopoDS_Wire outer = BRepTools::OuterWire(F);
  if (!outer.IsNull()) out.push_back(tag_of_shape(outer));
  for (TopExp_Explorer w(F, TopAbs_WIRE); w.More(); w.Next()) {
    // IsSame ignores orientation, so the outer wire is not listed a second time if the two copies
    // are oriented differently.
    if (!outer.IsNull() && w.Current().IsSame(outer)) continue;
    out.push_back(tag_of_shape(w.Current()));
  }
  return out;
}

namespace {

// The loop's wire as its face holds it (orientations composed).
TopoDS_Wire wire_in_face(const Record& loop, TopoDS_Face* face) {
  // The body's index leads from the wire to its face. That face serves only to find the tag; the
  // one returned is the shape on record under that tag, and the wire is then searched for in it.
  const BodyIndex& ix = body_index(loop.body);
  if (!ix.wire_faces().Contains(loop.shape)) fail(VX_ERROR_general_failure);
  const TopoDS_Face& f = TopoDS::Face(ix.wire_faces().FindFromKey(loop.shape).First());
  *face = TopoDS::Face(get(tag_of_shape(f)).shape);
  for (TopExp_Explorer w(*face, TopAbs_WIRE); w.More(); w.Next()) {
    // Returns the explorer's copy and not loop.shape, because only the former carries the
    // orientation the wire has within the face.
    if (w.Current().IsSame(loop.shape)) return TopoDS::Wire(w.Current());
  }
  fail(VX_ERROR_general_failure);
}

}  // namespace

// Lists fins in the order of travel around the loop, which the next and previous queries depend
// on. The seen set lets the second pass run over the whole wire and add only what the first one
// missed.
std::vector<int> loop_fins(int loop) {
  const Record& l = get(loop, Kind::Loop);
  TopoDS_Face face;
  TopoDS_Wire w = wire_in_face(l, &face);
  int ftag = tag_of_shape(face);
  std::vector<int> out;
  std::set<int> seen;
  auto add = [&](const TopoDS_Shape& e) {
    // Orientation is part of a fin's identity, so a seam edge, met once forward and once reversed,
    // gives two fins on the same face.
    int fin = tag_of_fin(ftag, tag_of_shape(e), e.Orientation());
    if (fin && seen.insert(fin).second) out.push_back(fin);
  };
  for (BRepTools_WireExplorer we(w, face); we.More(); we.Next()) add(we.Current());
  // Edges the ordered walk could not reach (non-manifold wires) follow in wire order.
  for (TopExp_Explorer e(w, TopAbs_EDGE); e.More(); e.Next()) add(e.Current());
  return out;
}

// Goes face by face, forward before reversed, so the order is stable for VX_EDGE_ask_first_fin and
// VX_FIN_ask_next_of_edge. An edge without faces gives an empty list, not an error.
std::vector<int> edge_fins(int edge) {
  const Record& e = get(edge, Kind::Edge);
  const BodyIndex& ix = body_index(e.body);
  std::vector<int> out;
  if (!ix.edge_faces().Contains(e.shape)) return out;
  for (int f : distinct_faces(ix.edge_faces().FindFromKey(e.shape))) {
    for (TopAbs_Orientation o : {TopAbs_FORWARD, TopAbs_REVERSED}) {
      int fin = tag_of_fin(f, edge, o);
      if (fin) out.push_back(fin);
    }
  }
  return out;
}

namespace {

// Shared by the edge and fin queries; each output is optional. Only ends and sense follow the
// direction, while the interval stays that of the edge. For a range of 0 to 2 from A to B, a
// reversed fin gives ends B, A, the interval 0 to 2 and a false sense.
void edge_geometry(const Record& e, bool forward, int* curve, int* curve_class, VX_VECTOR_s ends[2],
                   VX_INTERVAL_s* interval, logical* sense, int edge_tag) {
  int c = geom_tag_of_edge(edge_tag);
  // Setting the edge forward makes v1 its start and v2 its end, whatever orientation the recorded
  // shape has.
  const TopoDS_Edge E = TopoDS::Edge(e.shape.Oriented(TopAbs_FORWARD));
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(E, v1, v2);
  double f = 0, l = 0;
  BRep_Tool::Range(E, f, l);
  // An end without a vertex keeps these zeros and is reported as the origin.
  VX_VECTOR_s a{0, 0, 0}, b{0, 0, 0};
  if (!v1.IsNull()) a = out(BRep_Tool::Pnt(v1));
  if (!v2.IsNull()) b = out(BRep_Tool::Pnt(v2));
  if (curve) *curve = c;
  if (curve_class) *curve_class = c ? get(c).cls : 0;
  if (ends) {
    ends[0] = forward ? a : b;
    ends[1] = forward ? b : a;
  }
  if (interval) *interval = VX_INTERVAL_s{f, l};
  if (sense) *sense = forward;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_FACE_ask_body(int face, int* body) {
  VX_READ({
    need(body);
    *body = 0;
    *body = get(face, Kind::Face).body;
  });
}

// The map holds each edge once, so a seam edge used twice by the face appears once in the answer.
int VX_FACE_ask_edges(int face, int* n_edges, int** edges) {
  VX_READ({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(get(face, Kind::Face).shape, TopAbs_EDGE, m);
    std::vector<int> tags;
    for (int i = 1; i <= m.Extent(); ++i) {
      // Edges without a tag are left out, so the count can be lower than the number of edges in
      // the shape.
      if (int t = tag_of_shape(m(i))) tags.push_back(t);
    }
    put_tags(tags, n_edges, edges);
  });
}

// Neighbouring edges share their vertices; the map reduces them to one entry each.
int VX_FACE_ask_vertices(int face, int* n_vertices, int** vertices) {
  VX_READ({
    need(n_vertices);
    need(vertices);
    *n_vertices = 0;
    *vertices = nullptr;
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(get(face, Kind::Face).shape, TopAbs_VERTEX, m);
    std::vector<int> tags;
    for (int i = 1; i <= m.Extent(); ++i) tags.push_back(tag_of_shape(m(i)));
    put_tags(tags, n_vertices, vertices);
  });
}

int VX_FACE_ask_loops(int face, int* n_loops, int** loops) {
  VX_READ({
    need(n_loops);
    need(loops);
    *n_loops = 0;
    *loops = nullptr;
    put_tags(face_loops(face), n_loops, loops);
  });
}

// Gives the outer loop where the face has one, and 0 for a face without loops.
int VX_FACE_ask_first_loop(int face, int* loop) {
  VX_READ({
    need(loop);
    *loop = 0;
    std::vector<int> l = face_loops(face);
    *loop = l.empty() ? 0 : l[0];
  });
}

int VX_EDGE_ask_body(int edge, int* body) {
  VX_READ({
    need(body);
    *body = 0;
    *body = get(edge, Kind::Edge).body;
  });
}

// An edge that bounds no face gives an empty list. A face that meets the edge twice is listed
// once, whereas VX_EDGE_ask_fins lists both uses.
int VX_EDGE_ask_faces(int edge, int* n_faces, int** faces) {
  VX_READ({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    const Record& e = get(edge, Kind::Edge);
    const BodyIndex& ix = body_index(e.body);
    std::vector<int> tags;
    if (ix.edge_faces().Contains(e.shape)) tags = distinct_faces(ix.edge_faces().FindFromKey(e.shape));
    put_tags(tags, n_faces, faces);
  });
}

int VX_EDGE_ask_fins(int edge, int* n_fins, int** fins) {
  VX_READ({
    need(n_fins);
    need(fins);
    *n_fins = 0;
    *fins = nullptr;
    put_tags(edge_fins(edge), n_fins, fins);
  });
}

int VX_EDGE_ask_first_fin(int edge, int* fin) {
  VX_READ({
    need(fin);
    *fin = 0;
    std::vector<int> f = edge_fins(edge);
    *fin = f.empty() ? 0 : f[0];
  });
}

// An edge closed on one vertex returns 0, 0 and not the same tag twice, so callers can tell a ring
// by its zeros. Otherwise the start comes first, as in the ends of VX_EDGE_ask_geometry.
int VX_EDGE_ask_vertices(int edge, int vertices[2]) {
  VX_READ({
    need(vertices);
    vertices[0] = vertices[1] = 0;
    const Record& e = get(edge, Kind::Edge);
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(TopoDS::Edge(e.shape.Oriented(TopAbs_FORWARD)), v1, v2);
    if (!v1.IsNull() && !v2.IsNull() && v1.IsSame(v2)) return;  // ring edge
    vertices[0] = tag_of_shape(v1);
    vertices[1] = tag_of_shape(v2);
  });
}

// Runs as a write because asking for the curve can attach a new entity to the edge. The bare get
// call is there to refuse a tag that is not an edge.
int VX_EDGE_ask_curve(int edge, int* curve) {
  VX_WRITE({
    need(curve);
    *curve = 0;
    get(edge, Kind::Edge);
    *curve = geom_tag_of_edge(edge);
  });
}

// The orientation is true for every edge, in agreement with the sense from VX_EDGE_ask_geometry;
// direction against the curve shows up only on fins.
int VX_EDGE_ask_oriented_curve(int edge, int* curve, logical* orientation) {
  VX_WRITE({
    need(curve);
    need(orientation);
    *curve = 0;
    *orientation = true;
    get(edge, Kind::Edge);
    // An edge runs with its curve: its direction is the curve's.
    *curve = geom_tag_of_edge(edge);
  });
}

int VX_EDGE_ask_geometry(int edge, logical want_interval, int* curve, int* curve_class, VX_VECTOR_s ends[2],
                         VX_INTERVAL_s* interval, logical* sense) {
  // Only the first call attaches the curve entity; later ones only read.
  const Record* known = find(edge);
  // A recorded curve tag is not enough: it must still resolve to a record, otherwise the call has
  // to run as a write and attach the curve again.
  const bool attached = known && known->kind == Kind::Edge && known->geom_tag && find(known->geom_tag);
  return guard(__func__, !attached, [&]() {
    if (curve) *curve = 0;
    const Record& e = get(edge, Kind::Edge);
    edge_geometry(e, true, curve, curve_class, ends, want_interval ? interval : nullptr, sense, edge);
  });
}

// This is the range on the edge's 3D curve, the same one VX_EDGE_ask_geometry reports.
int VX_EDGE_find_interval(int edge, VX_INTERVAL_s* interval) {
  VX_READ({
    need(interval);
    double f, l;
    BRep_Tool::Range(TopoDS::Edge(get(edge, Kind::Edge).shape), f, l);
    *interval = VX_INTERVAL_s{f, l};
  });
}

// Passing the face as well asks for the range of the edge's parameter curve on that face, which
// can differ from the edge's own range in VX_EDGE_find_interval.
int VX_FIN_find_interval(int fin, VX_INTERVAL_s* interval) {
  VX_READ({
    need(interval);
    const Record& r = get(fin, Kind::Fin);
    double f, l;
    BRep_Tool::Range(TopoDS::Edge(get(r.fin_edge, Kind::Edge).shape), TopoDS::Face(get(r.fin_face, Kind::Face).shape),
                     f, l);
    *interval = VX_INTERVAL_s{f, l};
  });
}

int VX_EDGE_ask_precision(int edge, double* precision) {
  VX_READ({
    need(precision);
    *precision = BRep_Tool::Tolerance(TopoDS::Edge(get(edge, Kind::Edge).shape));
  });
}

int VX_FIN_ask_edge(int fin, int* edge) {
  VX_READ({
    need(edge);
    *edge = get(fin, Kind::Fin).fin_edge;
  });
}

int VX_FIN_ask_face(int fin, int* face) {
  VX_READ({
    need(face);
    *face = get(fin, Kind::Fin).fin_face;
  });
}

int VX_FIN_ask_loop(int fin, int* loop) {
  VX_READ({
    need(loop);
    *loop = get(fin, Kind::Fin).fin_loop;
  });
}

// A write for the same reason as VX_EDGE_ask_curve. The curve belongs to the edge, so the fins of
// one edge all give the same tag.
int VX_FIN_ask_curve(int fin, int* curve) {
  VX_WRITE({
    need(curve);
    *curve = 0;
    *curve = geom_tag_of_edge(get(fin, Kind::Fin).fin_edge);
  });
}

// Takes the geometry from the fin's edge and the direction from the fin, so a reversed fin has its
// ends swapped and its sense false.
int VX_FIN_ask_geometry(int fin, logical want_interval, int* curve, int* curve_class, VX_VECTOR_s ends[2],
                        VX_INTERVAL_s* interval, logical* sense) {
  VX_WRITE({
    if (curve) *curve = 0;
    const Record& f = get(fin, Kind::Fin);
    const Record& e = get(f.fin_edge, Kind::Edge);
    edge_geometry(e, f.fin_orient != TopAbs_REVERSED, curve, curve_class, ends, want_interval ? interval : nullptr,
                  sense, f.fin_edge);
  });
}

// Anything but reversed counts as positive, the same test that gives the sense in
// VX_FIN_ask_geometry.
int VX_FIN_is_positive(int fin, logical* is_positive) {
  VX_READ({
    need(is_positive);
    *is_positive = get(fin, Kind::Fin).fin_orient != TopAbs_REVERSED;
  });
}

// The loop is treated as a ring: for fins 4, 5, 6 the next of 6 is 4, and a lone fin is its own
// next. A caller walking the loop must stop on meeting its starting fin, since 0 does not mark the
// end.
int VX_FIN_ask_next_in_loop(int fin, int* next) {
  VX_READ({
    need(next);
    *next = 0;
    std::vector<int> fins = loop_fins(get(fin, Kind::Fin).fin_loop);
    auto it = std::find(fins.begin(), fins.end(), fin);
    if (it == fins.end()) fail(VX_ERROR_general_failure);
    ++it;
    *next = it == fins.end() ? fins.front() : *it;
  });
}

// Mirrors VX_FIN_ask_next_in_loop over the same list: for fins 4, 5, 6 the previous of 4 is 6.
int VX_FIN_ask_previous_in_loop(int fin, int* previous) {
  VX_READ({
    need(previous);
    *previous = 0;
    std::vector<int> fins = loop_fins(get(fin, Kind::Fin).fin_loop);
    auto it = std::find(fins.begin(), fins.end(), fin);
    if (it == fins.end()) fail(VX_ERROR_general_failure);
    *previous = it == fins.begin() ? fins.back() : *(it - 1);
  });
}

// Circles the edge's fins in edge_fins order, not by angle around the edge. On a free edge with
// one fin the answer is that fin itself.
int VX_FIN_ask_next_of_edge(int fin, int* next) {
  VX_READ({
    need(next);
    *next = 0;
    std::vector<int> fins = edge_fins(get(fin, Kind::Fin).fin_edge);
    auto it = std::find(fins.begin(), fins.end(), fin);
    if (it == fins.end()) fail(VX_ERROR_general_failure);
    ++it;
    *next = it == fins.end() ? fins.front() : *it;
  });
}

// A loop is outer when it is the wire OCCT picks as the face's outer one; every other loop counts
// as inner.
int VX_LOOP_ask_type(int loop, int* loop_type) {
  VX_READ({
    need(loop_type);
    *loop_type = 0;
    const Record& l = get(loop, Kind::Loop);
    TopoDS_Face face;
    wire_in_face(l, &face);
    TopoDS_Wire outer = BRepTools::OuterWire(face);
    *loop_type = (!outer.IsNull() && outer.IsSame(l.shape)) ? VX_LOOP_type_outer_c : VX_LOOP_type_inner_c;
  });
}

int VX_LOOP_ask_fins(int loop, int* n_fins, int** fins) {
  VX_READ({
    need(n_fins);
    need(fins);
    *n_fins = 0;
    *fins = nullptr;
    put_tags(loop_fins(loop), n_fins, fins);
  });
}

int VX_LOOP_ask_face(int loop, int* face) {
  VX_READ({
    need(face);
    *face = 0;
    TopoDS_Face f;
    wire_in_face(get(loop, Kind::Loop), &f);
    *face = tag_of_shape(f);
  });
}

// Unlike the fin queries this one does not wrap: the last loop gives 0. Starting at
// VX_FACE_ask_first_loop and following it therefore visits each loop once and ends.
int VX_LOOP_ask_next_in_face(int loop, int* next) {
  VX_READ({
    need(next);
    *next = 0;
    TopoDS_Face f;
    wire_in_face(get(loop, Kind::Loop), &f);
    std::vector<int> loops = face_loops(tag_of_shape(f));
    auto it = std::find(loops.begin(), loops.end(), loop);
    if (it != loops.end() && it + 1 != loops.end()) *next = *(it + 1);
  });
}

// A write, like the curve queries, because the point entity may have to be attached to the vertex
// first.
int VX_VERTEX_ask_point(int vertex, int* point) {
  VX_WRITE({
    need(point);
    *point = 0;
    get(vertex, Kind::Vertex);
    *point = geom_tag_of_vertex(vertex);
  });
}

// A vertex touching no face gives an empty list, and a face reached through several of its edges
// is listed once.
int VX_VERTEX_ask_faces(int vertex, int* n_faces, int** faces) {
  VX_READ({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    const Record& v = get(vertex, Kind::Vertex);
    const BodyIndex& ix = body_index(v.body);
    std::vector<int> tags;
    if (ix.vertex_faces().Contains(v.shape)) tags = distinct_faces(ix.vertex_faces().FindFromKey(v.shape));
    put_tags(tags, n_faces, faces);
  });
}

}  // extern "C"
