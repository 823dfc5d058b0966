// Ray picks: faces by the modelling library's face intersector, edges and
// vertices by their distance from the ray.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <ElCLib.hxx>
#include <Standard_Failure.hxx>
#include <memory>
#include <vector>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include "kernel.h"
#include "vxengine/vx_pick.h"

namespace vx {
namespace {

// Casts a ray at a list of bodies and reports the nearest distinct faces, edges and vertices it
// meets. The exported pick turns the ray and options into a line and a parameter range, lets
// pick_faces and pick_near add hits for each body, cuts each list down with keep_nearest, and
// copies the hits to arrays that VX_BODY_pick_topols_r_f frees. Distances are measured along the
// ray from the start of the range. The loaded face intersectors are kept in a static list that
// outlives the call.
struct Hit {
  int tag = 0;
  gp_Pnt point;
  double distance = 0.0;
};

// How far along the ray the searched part starts.
double start_offset(const gp_Lin& line, const VX_BODY_pick_topols_o_s& o) {
  // The start point is projected onto the line, so it need not lie on it. For a line from the
  // origin along +X, a ray_start of (3, 5, 0) gives 3, and a start behind the origin gives a
  // negative offset.
  return o.has_ray_start ? gp_Vec(line.Location(), pnt(o.ray_start)).Dot(gp_Vec(line.Direction())) : 0.0;
}

// Sorting first means that the hit kept for a tag is its nearest. Hits (tag 7, 1.0), (tag 7, 4.0)
// and (tag 9, 2.0) with limit 2 leave 7 at 1.0 and 9 at 2.0. The stable sort keeps hits at equal
// distance in the order they were found, and a limit of 0 empties the list.
void keep_nearest(std::vector<Hit>& hits, int limit) {
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  std::vector<Hit> distinct;
  for (const Hit& h : hits) {
    if (static_cast<int>(distinct.size()) >= limit) break;
    bool seen = false;
    for (const Hit& d : distinct) seen = seen || d.tag == h.tag;
    if (!seen) distinct.push_back(h);
  }
  hits.swap(distinct);
}

// The face intersectors of the bodies picked last, each loaded once for its
// shape: a batch of rays into one body loads it once. A body given a new
// shape (records are values, shapes never change in place) loads again.
IntCurvesFace_ShapeIntersector& intersector_of(const TopoDS_Shape& body) {
  // Holding the shape keeps its underlying data alive, so a match by IsEqual cannot come from a
  // new shape reusing the old address. The pointer keeps the intersector in place while entries
  // move within the list.
  struct Loaded {
    TopoDS_Shape shape;
    std::unique_ptr<IntCurvesFace_ShapeIntersector> intersector;
  };
  static std::vector<Loaded> loaded;
  constexpr size_t kKept = 8;
  for (size_t i = 0; i < loaded.size(); ++i)
    if (loaded[i].shape.IsEqual(body)) {
      // Moves the match to the front and the entries before it one place back: a, b, c with a
      // match at index 2 becomes c, a, b. The last entry is therefore the one unused for longest.
      if (i) std::rotate(loaded.begin(), loaded.begin() + static_cast<long>(i), loaded.begin() + static_cast<long>(i) + 1);
      return *loaded.front().intersector;
    }
  // A face its intersector cannot be made for would fail the load half way,
  // leaving an intersector that can be neither used nor destroyed: each
  // face is tried first and such a body refused.
  for (TopExp_Explorer e(body, TopAbs_FACE); e.More(); e.Next()) {
    try {
      IntCurvesFace_Intersector probe(TopoDS::Face(e.Current()), kOccTol);
    } catch (const Standard_Failure&) {
      fail(VX_ERROR_bad_value);
    }
  }
  Loaded l{body, std::make_unique<IntCurvesFace_ShapeIntersector>()};
  l.intersector->Load(body, kOccTol);
  // Dropping the last entry before the insert keeps the list at kKept entries or fewer.
  if (loaded.size() >= kKept) loaded.pop_back();
  loaded.insert(loaded.begin(), std::move(l));
  return *loaded.front().intersector;
}

void pick_faces(const TopoDS_Shape& body, const gp_Lin& line, double from, double to, std::vector<Hit>& hits) {
  IntCurvesFace_ShapeIntersector& intersector = intersector_of(body);
  // The search begins kOccTol early so that a face through the start point is not lost to
  // rounding. Such a hit can have a slightly negative distance.
  intersector.Perform(line, from - kOccTol, to);
  if (!intersector.IsDone()) fail(VX_ERROR_bad_value);
  for (int i = 1; i <= intersector.NbPnt(); ++i) {
    const int tag = tag_of_shape(intersector.Face(i));
    // WParameter counts from the line's location, so from is taken off to count from the start of
    // the searched part.
    if (tag) hits.push_back(Hit{tag, intersector.Pnt(i), intersector.WParameter(i) - from});
  }
}

// Measures each edge or vertex against the finite piece of the ray between from and to. Something
// behind the start can count only if it lies within tolerance of the start point itself.
void pick_near(const TopoDS_Shape& body, TopAbs_ShapeEnum kind, const gp_Lin& line, double from, double to,
               double tolerance, std::vector<Hit>& hits) {
  const gp_Pnt a = ElCLib::Value(from, line), b = ElCLib::Value(to, line);
  const TopoDS_Edge ray = BRepBuilderAPI_MakeEdge(a, b).Edge();
  TopTools_IndexedMapOfShape subs;
  TopExp::MapShapes(body, kind, subs);
  for (int i = 1; i <= subs.Extent(); ++i) {
    BRepExtrema_DistShapeShape d(ray, subs(i));
    if (!d.IsDone() || d.NbSolution() < 1 || d.Value() > tolerance) continue;
    const int tag = tag_of_shape(subs(i));
    const gp_Pnt on_ray = d.PointOnShape1(1);
    // The distance kept is the one along the ray to its closest point, not the gap between the ray
    // and the edge or vertex. Where several closest points exist, the first is used.
    if (tag) hits.push_back(Hit{tag, on_ray, a.Distance(on_ray)});
  }
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// A maximum of 0 for a kind skips its search, and transforms has to be null. With a start offset
// of 3 and a max_distance of 10, the range is 3 to 13; a max_distance of 0 makes it 4 * kSizeBox
// long.
int VX_BODY_pick_topols(int n_bodies, const int* bodies, const void* transforms, const VX_AXIS1_sf_s* ray,
                        const VX_BODY_pick_topols_o_s* options, VX_BODY_pick_topols_r_s* picked) {
  // The result is built in a local struct and copied to the caller last, so a failure during the
  // search leaves picked zeroed.
  VX_READ({
    need(ray);
    need(picked);
    *picked = VX_BODY_pick_topols_r_s{};
    if (transforms || n_bodies < 0 || (n_bodies && !bodies)) fail(VX_ERROR_bad_value);
    const VX_BODY_pick_topols_o_s o = options ? *options : VX_BODY_pick_topols_o_s VX_BODY_pick_topols_o_m;
    if (o.o_t_version != 1 || o.max_faces < 0 || o.max_edges < 0 || o.max_vertices < 0 || o.max_distance < 0)
      fail(VX_ERROR_bad_value);
    const gp_Lin line(pnt(ray->location), unit_dir(ray->axis));
    const double from = start_offset(line, o);
    const double to = o.max_distance > 0 ? from + o.max_distance : from + 4.0 * kSizeBox;
    const double tolerance = o.edge_tolerance > 0 ? std::max(o.edge_tolerance, kOccTol) : kOccTol;
    std::vector<Hit> faces, edges, vertices;
    for (int i = 0; i < n_bodies; ++i) {
      const TopoDS_Shape& shape = get(bodies[i], Kind::Body).shape;
      if (o.max_faces) pick_faces(shape, line, from, to, faces);
      if (o.max_edges) pick_near(shape, TopAbs_EDGE, line, from, to, tolerance, edges);
      if (o.max_vertices) pick_near(shape, TopAbs_VERTEX, line, from, to, tolerance, vertices);
    }
    keep_nearest(faces, o.max_faces);
    keep_nearest(edges, o.max_edges);
    keep_nearest(vertices, o.max_vertices);
    VX_BODY_pick_topols_r_s r{};
    r.n_faces = static_cast<int>(faces.size());
    r.faces = alloc_array<int>(faces.size());
    r.face_points = alloc_array<VX_VECTOR_s>(faces.size());
    r.face_distances = alloc_array<double>(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
      r.faces[i] = faces[i].tag;
      r.face_points[i] = out(faces[i].point);
      r.face_distances[i] = faces[i].distance;
    }
    r.n_edges = static_cast<int>(edges.size());
    r.edges = alloc_array<int>(edges.size());
    r.edge_points = alloc_array<VX_VECTOR_s>(edges.size());
    r.edge_distances = alloc_array<double>(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      r.edges[i] = edges[i].tag;
      r.edge_points[i] = out(edges[i].point);
      r.edge_distances[i] = edges[i].distance;
    }
    r.n_vertices = static_cast<int>(vertices.size());
    r.vertices = alloc_array<int>(vertices.size());
    r.vertex_distances = alloc_array<double>(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      r.vertices[i] = vertices[i].tag;
      r.vertex_distances[i] = vertices[i].distance;
    }
    *picked = r;
  });
}

// Accepts null. The struct is reset after the frees so that no pointer to freed memory stays in
// it.
void VX_BODY_pick_topols_r_f(VX_BODY_pick_topols_r_s* picked) {
  if (!picked) return;
  VX_MEMORY_free(picked->faces);
  VX_MEMORY_free(picked->face_points);
  VX_MEMORY_free(picked->face_distances);
  VX_MEMORY_free(picked->edges);
  VX_MEMORY_free(picked->edge_points);
  VX_MEMORY_free(picked->edge_distances);
  VX_MEMORY_free(picked->vertices);
  VX_MEMORY_free(picked->vertex_distances);
  *picked = VX_BODY_pick_topols_r_s{};
}

}  // extern "C"
