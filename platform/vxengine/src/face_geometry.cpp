// Geometry taken off faces and put back: detached faces merged across the
// edges between them, a new surface attached under the merged face, and the
// body mended afterwards.

#include <BRepTools_Modifier.hxx>
#include <BRepTools_ReShape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include <map>
#include <numeric>
#include <set>

#include "kernel.h"
#include "replace_surfaces.h"
#include "vxengine/vx_face_geometry.h"

namespace vx {
namespace {

// A face without a record makes find return null and counts as not detached.
bool detached(const TopoDS_Shape& face) {
  const Record* r = find(tag_of_shape(face));
  return r && r->kind == Kind::Face && r->detached;
}

// Finds the representative of a set, shortening the path on the way by pointing each visited entry
// at its grandparent. With parents 3 to 2 to 1 to 0, starting at 3 sets parent[3] to 1, moves to 1
// and then reaches 0.
int root_of(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

// Closed wires of the oriented edges, each edge's end joined to the start of
// the next; VX_ERROR_open_loop when they do not close.
std::vector<TopoDS_Wire> chain_wires(std::vector<TopoDS_Edge> left) {
  std::vector<TopoDS_Wire> wires;
  BRep_Builder builder;
  while (!left.empty()) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    TopoDS_Edge edge = left.front();
    left.erase(left.begin());
    // Passing Standard_True makes the vertices follow the edge's orientation, so a reversed edge
    // starts at its geometric end. Edges A-B, B-C and C-A chain until the end is A again; a closed
    // edge such as a full circle has equal ends and forms a wire alone. Edges left over start
    // further wires, as for holes.
    const TopoDS_Vertex start = TopExp::FirstVertex(edge, Standard_True);
    builder.Add(wire, edge);
    TopoDS_Vertex end = TopExp::LastVertex(edge, Standard_True);
    while (!end.IsSame(start)) {
      auto next = std::find_if(left.begin(), left.end(),
                               [&](const TopoDS_Edge& e) { return TopExp::FirstVertex(e, Standard_True).IsSame(end); });
      if (next == left.end()) fail(VX_ERROR_open_loop);
      builder.Add(wire, *next);
      end = TopExp::LastVertex(*next, Standard_True);
      left.erase(next);
    }
    // Adding edges through the builder does not set the closed flag, so it is set here once the
    // chain has returned to its start.
    wire.Closed(Standard_True);
    wires.push_back(wire);
  }
  return wires;
}

// One face on the first face's surface bounded by the group's edges that no
// second face of the group uses (a seam of one face stays).
TopoDS_Face merged_face(const std::vector<TopoDS_Face>& group) {
  // Maps each edge to the distinct faces using it. An edge between faces P and Q has two users and
  // is dropped as interior; a seam met twice in P still has one user, so both of its occurrences,
  // with their own orientations, go to the boundary.
  std::map<const void*, std::set<const void*>> users;
  for (const TopoDS_Face& f : group)
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) users[e.Current().TShape().get()].insert(f.TShape().get());
  std::vector<TopoDS_Edge> boundary;
  for (const TopoDS_Face& f : group)
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next())
      if (users[e.Current().TShape().get()].size() == 1) boundary.push_back(TopoDS::Edge(e.Current()));
  // The surface is fetched with its location kept apart, and both are passed to MakeFace, so the
  // merged face sits where the first one did.
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(group.front(), loc);
  BRep_Builder builder;
  TopoDS_Face face;
  builder.MakeFace(face, surface, loc, BRep_Tool::Tolerance(group.front()));
  for (const TopoDS_Wire& w : chain_wires(boundary)) builder.Add(face, w);
  return face;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Sets a flag and leaves the shape alone, so the face keeps its old surface until another is
// attached. The flag steers the calls below: VX_BODY_merge_detached joins flagged faces,
// VX_FACE_attach_geom requires the flag and clears it, and VX_BODY_mend_geom refuses a body that
// still has a flagged face. Detaching twice changes nothing.
int VX_FACE_detach_geom(int face) {
  VX_WRITE({
    Record r = get(face, Kind::Face);
    if (r.detached) return;
    r.detached = true;
    update(face, std::move(r));
  });
}

int VX_FACE_is_detached(int face, logical* answer) {
  VX_READ({
    need(answer);
    *answer = get(face, Kind::Face).detached;
  });
}

// Joins detached faces linked through shared edges, directly or by way of other detached faces. If
// P meets Q and Q meets R, all three form one group, become one face and add 2 to n_removed.
// Surfaces are not compared: the merged face takes the first one's. With nothing to join, the body
// is not rebuilt.
int VX_BODY_merge_detached(int body, int* n_removed) {
  VX_WRITE({
    need(n_removed);
    *n_removed = 0;
    const TopoDS_Shape shape = get(body, Kind::Body).shape;
    std::vector<TopoDS_Face> faces;
    std::map<const void*, int> index;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
      if (!index.count(e.Current().TShape().get()) && detached(e.Current())) {
        // The stored number is the face's place in the faces vector, and serves both as its
        // element in the parent array and as its rank when a group is sorted.
        index[e.Current().TShape().get()] = static_cast<int>(faces.size());
        faces.push_back(TopoDS::Face(e.Current()));
      }
    std::vector<int> parent(faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    const TopTools_IndexedDataMapOfShapeListOfShape& edge_faces = body_index(body).edge_faces();
    for (int i = 1; i <= edge_faces.Extent(); ++i) {
      // Holds the first detached face on this edge, to which the others on it are joined. Attached
      // faces are skipped, so an edge with a single detached face joins nothing.
      int first = -1;
      for (const TopoDS_Shape& f : edge_faces(i)) {
        auto it = index.find(f.TShape().get());
        if (it == index.end()) continue;
        if (first < 0) first = it->second;
        else parent[static_cast<size_t>(root_of(parent, it->second))] = root_of(parent, first);
      }
    }
    std::map<int, std::vector<TopoDS_Face>> groups;
    for (size_t i = 0; i < faces.size(); ++i) groups[root_of(parent, static_cast<int>(i))].push_back(faces[i]);
    BRepTools_ReShape reshape;
    int removed = 0;
    for (auto& [root, group] : groups) {
      if (group.size() < 2) continue;
      // Ordered by the body's face order, so that the first keeps its tag.
      std::sort(group.begin(), group.end(), [&](const TopoDS_Face& a, const TopoDS_Face& b) {
        return index[a.TShape().get()] < index[b.TShape().get()];
      });
      // The merged face takes the place of the first one and the rest are removed, all in one
      // reshape, so that a single history covers every group.
      reshape.Replace(group.front(), merged_face(group));
      for (size_t k = 1; k < group.size(); ++k) reshape.Remove(group[k]);
      removed += static_cast<int>(group.size()) - 1;
    }
    if (removed == 0) return;
    const TopoDS_Shape after = reshape.Apply(shape);
    BRepTools_History history = *reshape.History();
    rebuild_body(body, after, &history);
    *n_removed = removed;
  });
}

// The face must be detached and the surface must not belong to a body yet. The turn is made when
// the present orientation differs from the one asked for: a forward face with reversed true turns,
// as does a reversed face with reversed false; the other two cases stay. After the rebuild the
// surface record joins the body and its partition, and the face record points to it and loses its
// detached flag.
int VX_FACE_attach_geom(int face, int surf, logical reversed) {
  VX_WRITE({
    const Record& f = get(face, Kind::Face);
    if (!f.detached) fail(VX_ERROR_bad_value);
    const Record& s = get(surf, Kind::Surface);
    if (s.body) fail(VX_ERROR_attached_geom);
    const int body = f.body;
    const TopoDS_Face old = TopoDS::Face(f.shape);
    // The face turns against its surface as asked and its loops turn with
    // it, so that they keep their sense about the face.
    const bool turn = (old.Orientation() != TopAbs_REVERSED) == static_cast<bool>(reversed);
    Handle(ReplaceSurfaces) replace = new ReplaceSurfaces();
    replace->add(old, s.surf, turn, turn);
    const TopoDS_Shape shape = get(body, Kind::Body).shape;
    BRepTools_Modifier modifier(shape, replace);
    if (!modifier.IsDone() || replace->failed()) fail(VX_ERROR_general_failure);
    const TopoDS_Shape result = modifier.ModifiedShape(shape);
    BRepTools_History history;
    history.AddModified(old, modifier.ModifiedShape(old));
    for (TopExp_Explorer e(old, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Shape now = modifier.ModifiedShape(e.Current());
      // Edges the modifier handed back unchanged are left out, so the history lists only real
      // replacements.
      if (!now.IsSame(e.Current())) history.AddModified(e.Current(), now);
    }
    rebuild_body(body, result, &history);
    Record g = get(surf);
    g.body = body;
    g.partition = get(body).partition;
    update(surf, std::move(g));
    append_sub(body, surf);
    Record r = get(face, Kind::Face);
    r.detached = false;
    r.geom_tag = surf;
    update(face, std::move(r));
  });
}

// Unifies edges but not faces, as the constructor's flags say, so two collinear edges meeting at a
// vertex may become one while the faces beside them stay separate. An unchanged result returns
// early with no edges. Otherwise new edges are those whose underlying shape was absent before;
// their tags are gathered after the rebuild and made distinct, since the explorer reaches an edge
// once through each face that uses it.
int VX_BODY_mend_geom(int body, int* n_edges, int** edges) {
  VX_WRITE({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    const Record& b = get(body, Kind::Body);
    for (int t : b.subs)
      if (const Record* r = find(t); r && r->kind == Kind::Face && r->detached) fail(VX_ERROR_bad_value);
    const TopoDS_Shape shape = b.shape;
    ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_False, Standard_True);
    unify.SetLinearTolerance(kOccTol);
    unify.Build();
    const TopoDS_Shape result = unify.Shape();
    if (result.IsNull()) fail(VX_ERROR_general_failure);
    if (result.IsSame(shape)) return;
    std::set<const void*> before;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) before.insert(e.Current().TShape().get());
    rebuild_body(body, result, unify.History().get());
    std::vector<TopoDS_Shape> made;
    for (TopExp_Explorer e(result, TopAbs_EDGE); e.More(); e.Next())
      if (!before.count(e.Current().TShape().get())) made.push_back(e.Current());
    std::vector<int> tags;
    add_distinct_tags(made, tags);
    put_tags(tags, n_edges, edges);
  });
}

}  // extern "C"
