// Bodies: queries, creation, transforms, partitions, sewing.

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeShell.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_TVertex.hxx>
#include <TopoDS_Iterator.hxx>
#include <ShapeFix_Solid.hxx>

#include <memory>
#include <set>
#include <unordered_map>

#include "kernel.h"

namespace vx {

// Puts the faces in one shell as they stand. Nothing is joined here: faces are connected only
// where they already share edges. The closed flag is worked out from those edges once all faces
// are in, and close_shell later relies on the same test.
TopoDS_Shape sheet_of_faces(const std::vector<TopoDS_Face>& faces) {
  BRep_Builder b;
  TopoDS_Shell sh;
  b.MakeShell(sh);
  for (const TopoDS_Face& f : faces) b.Add(sh, f);
  sh.Closed(BRep_Tool::IsClosed(sh));
  return sh;
}

namespace {

// Lists tags in map order, which counts from 1. The list can be shorter than the map: a sphere
// with one seam and two degenerate pole edges gives one edge tag.
std::vector<int> tags_of(const TopTools_IndexedMapOfShape& m) {
  std::vector<int> out;
  out.reserve(m.Extent());
  for (int i = 1; i <= m.Extent(); ++i) {
    if (int t = tag_of_shape(m(i))) out.push_back(t);  // degenerate edges have no tag
  }
  return out;
}

// Faces holding the edge, each once, and how often the edge is used in them.
int edge_uses(const BodyIndex& ix, const TopoDS_Shape& edge, TopoDS_Face* face) {
  // Counts 1 for an edge on a free boundary, 2 for one between two faces, and also 2 for the seam
  // of a cylinder, which a single face uses twice. The face handed back is the last one found, so
  // it is unambiguous only when the count is 1.
  if (!ix.edge_faces().Contains(edge)) return 0;
  int uses = 0;
  std::set<const void*> seen;
  for (const TopoDS_Shape& f : ix.edge_faces().FindFromKey(edge)) {
    // The ancestor list may name a face once for each use of the edge; without this test a seam
    // would be counted four times.
    if (!seen.insert(f.TShape().get()).second) continue;
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
      if (e.Current().IsSame(edge)) {
        ++uses;
        if (face) *face = TopoDS::Face(f);
      }
    }
  }
  return uses;
}

// The history is read from the finished algorithm for the shapes in args, so args must hold the
// body's shape from before the change. It lets the rebuild relate old sub-shapes to new ones.
void rebuild_from(int body, const TopoDS_Shape& shape, const TopTools_ListOfShape& args,
                  BRepBuilderAPI_MakeShape& algo) {
  BRepTools_History h(args, algo);
  rebuild_body(body, shape, &h);
}

// Closed shells become solids.
TopoDS_Shape close_shell(const TopoDS_Shell& sh) {
  // An open shell comes back unchanged, as does one the library cannot make into a solid, so the
  // caller may get either a shell or a solid.
  if (!BRep_Tool::IsClosed(sh)) return sh;
  BRepBuilderAPI_MakeSolid ms(sh);
  if (!ms.IsDone()) return sh;
  // The fixer orients the shell so that the solid encloses a finite volume and not the space
  // outside it.
  ShapeFix_Solid fix;
  fix.Init(ms.Solid());
  fix.Perform();
  return fix.Solid();
}

// The copy BRepBuilderAPI_Copy(shape, false, false) makes, sharing curves,
// surfaces and curve representations: made directly from the sub-shapes when
// none has a location, a mesh or vertex parameters of its own, by the
// library's copy otherwise.
class TopologyCopy {
 public:
  // Chooses one of two ways for the whole shape: a single sub-shape that is not plain sends
  // everything to the library's copier. ModifiedShape later asks whichever way was used.
  explicit TopologyCopy(const TopoDS_Shape& shape) {
    if (plain(shape)) {
      shape_ = copy_of(shape);
    } else {
      general_ = std::make_unique<BRepBuilderAPI_Copy>(shape, false, false);
      shape_ = general_->Shape();
    }
  }
  const TopoDS_Shape& Shape() const { return shape_; }
  // Finds the copy of a sub-shape of the source, in the orientation asked for. On the direct way,
  // a shape that is no part of the source gives a null shape.
  TopoDS_Shape ModifiedShape(const TopoDS_Shape& s) const {
    if (general_) return general_->ModifiedShape(s);
    auto it = copies_.find(s.TShape().get());
    if (it == copies_.end()) return TopoDS_Shape();
    return it->second.Oriented(s.Orientation());
  }

 private:
  // Checks the shape and everything below it. The iterator's false flags show each child with its
  // own location and orientation rather than those built up from its parents.
  static bool plain(const TopoDS_Shape& s) {
    if (!s.Location().IsIdentity()) return false;
    if (s.ShapeType() == TopAbs_FACE) {
      TopLoc_Location l;
      if (!BRep_Tool::Triangulation(TopoDS::Face(s), l).IsNull()) return false;
    }
    if (s.ShapeType() == TopAbs_VERTEX) {
      const auto* v = dynamic_cast<const BRep_TVertex*>(s.TShape().get());
      return v && v->Points().IsEmpty();
    }
    for (TopoDS_Iterator it(s, false, false); it.More(); it.Next())
      if (!plain(it.Value())) return false;
    return true;
  }
  // Copies bottom up and once for each underlying shape. An edge shared by two faces must stay one
  // edge in the copy, or the faces would come apart; the map of finished copies ensures that.
  TopoDS_Shape copy_of(const TopoDS_Shape& s) {
    auto found = copies_.find(s.TShape().get());
    if (found == copies_.end()) {
      TopoDS_Shape c = s.EmptyCopied();
      // Children are added relative to their parent's orientation, so the parent has to be forward
      // while it is filled. The orientation wanted is put on only when the copy is handed out.
      c.Orientation(TopAbs_FORWARD);
      BRep_Builder bb;
      // The empty copy brings the geometry but not this flag, so it is carried over by hand, like
      // the four flags below.
      if (s.ShapeType() == TopAbs_FACE) bb.NaturalRestriction(TopoDS::Face(c), BRep_Tool::NaturalRestriction(TopoDS::Face(s)));
      for (TopoDS_Iterator it(s, false, false); it.More(); it.Next()) bb.Add(c, copy_of(it.Value()));
      c.Closed(s.Closed());
      c.Orientable(s.Orientable());
      c.Infinite(s.Infinite());
      c.Convex(s.Convex());
      // The iterator is taken anew from the insertion, since the recursive calls above may have
      // grown the map and invalidated older ones.
      found = copies_.emplace(s.TShape().get(), c).first;
    }
    return found->second.Oriented(s.Orientation());
  }

  std::unique_ptr<BRepBuilderAPI_Copy> general_;
  // Keyed by the address of the source's underlying shape, so the source must outlive the lookups.
  // Stays empty when the library's copier is used.
  std::unordered_map<const void*, TopoDS_Shape> copies_;
  TopoDS_Shape shape_;
};

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_BODY_ask_type(int body, int* body_type) {
  VX_READ({
    need(body_type);
    *body_type = 0;
    *body_type = vx::body_type(get(body, Kind::Body).shape);
  });
}

// The counts and arrays of this query and the two after it are cleared before the body is looked
// up, so a bad tag leaves an empty answer and not stale values.
int VX_BODY_ask_faces(int body, int* n_faces, int** faces) {
  VX_READ({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    put_tags(tags_of(body_index(body).faces()), n_faces, faces);
  });
}

int VX_BODY_ask_edges(int body, int* n_edges, int** edges) {
  VX_READ({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    put_tags(tags_of(body_index(body).edges()), n_edges, edges);
  });
}

int VX_BODY_ask_vertices(int body, int* n_vertices, int** vertices) {
  VX_READ({
    need(n_vertices);
    need(vertices);
    *n_vertices = 0;
    *vertices = nullptr;
    put_tags(tags_of(body_index(body).vertices()), n_vertices, vertices);
  });
}

// Collects the edges used exactly once and chains them into loops of tags. A square sheet gives
// one loop of four edges; the same sheet with a hole gives two loops. Each loop has an array of
// its own beside the outer one.
int VX_BODY_find_laminar_edges(int body, int* n_loops, VX_EDGE_array_s** loops) {
  VX_READ({
    need(n_loops);
    need(loops);
    *n_loops = 0;
    *loops = nullptr;
    const BodyIndex& ix = body_index(body);
    // Free edges, oriented as their one face uses them.
    std::vector<TopoDS_Edge> free_edges;
    for (int i = 1; i <= ix.edges().Extent(); ++i) {
      if (BRep_Tool::Degenerated(TopoDS::Edge(ix.edges()(i)))) continue;
      TopoDS_Face f;
      // Edges between faces count 2 and so do seams, so neither is taken for a boundary.
      if (edge_uses(ix, ix.edges()(i), &f) != 1) continue;
      for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
        if (e.Current().IsSame(ix.edges()(i))) {
          TopoDS_Shape oe = e.Current();
          if (f.Orientation() == TopAbs_REVERSED) oe.Reverse();
          free_edges.push_back(TopoDS::Edge(oe));
          break;
        }
      }
    }
    // Chain them head to tail; each chain is one boundary loop.
    std::vector<bool> used(free_edges.size(), false);
    std::vector<std::vector<int>> chains;
    for (size_t s = 0; s < free_edges.size(); ++s) {
      if (used[s]) continue;
      used[s] = true;
      std::vector<int> chain{tag_of_shape(free_edges[s])};
      // The true flag makes first and last follow the edge's orientation, which the chaining from
      // last vertex to first depends on.
      TopoDS_Vertex start = TopExp::FirstVertex(free_edges[s], true);
      TopoDS_Vertex cur = TopExp::LastVertex(free_edges[s], true);
      // A closed edge such as a full circle starts and ends at the same vertex, so it skips this
      // search and forms a loop alone.
      while (!cur.IsNull() && !cur.IsSame(start)) {
        size_t next = free_edges.size();
        for (size_t k = 0; k < free_edges.size(); ++k) {
          if (!used[k] && TopExp::FirstVertex(free_edges[k], true).IsSame(cur)) {
            next = k;
            break;
          }
        }
        // No unused edge starts at this vertex: the chain stays open and is still reported.
        if (next == free_edges.size()) break;
        used[next] = true;
        chain.push_back(tag_of_shape(free_edges[next]));
        cur = TopExp::LastVertex(free_edges[next], true);
      }
      chains.push_back(chain);
    }
    VX_EDGE_array_s* arr = alloc_array<VX_EDGE_array_s>(chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
      arr[i].edges = copy_array(chains[i]);
      arr[i].n_edges = static_cast<int>(chains[i].size());
    }
    *loops = arr;
    *n_loops = static_cast<int>(chains.size());
  });
}

// The base circle lies at the origin of the basis set and the cylinder rises along its axis. The
// negated comparisons also refuse sizes that are not numbers.
int VX_BODY_create_solid_cyl(double radius, double height, const VX_AXIS2_sf_s* basis_set, int* body) {
  VX_WRITE({
    need(basis_set);
    need(body);
    *body = 0;
    if (!(radius > kPrecision) || !(height > kPrecision)) fail(VX_ERROR_bad_value);
    gp_Ax3 a = axis3(*basis_set);
    BRepPrimAPI_MakeCylinder mk(a.Ax2(), radius, height);
    *body = make_body(mk.Solid());
  });
}

// The origin of the basis set is a corner of the block, not its centre; the block extends from
// there along the positive axes.
int VX_BODY_create_solid_block(double x, double y, double z, const VX_AXIS2_sf_s* basis_set, int* body) {
  VX_WRITE({
    need(basis_set);
    need(body);
    *body = 0;
    if (!(x > kPrecision) || !(y > kPrecision) || !(z > kPrecision)) fail(VX_ERROR_bad_value);
    gp_Ax3 a = axis3(*basis_set);
    BRepPrimAPI_MakeBox mk(a.Ax2(), x, y, z);
    *body = make_body(mk.Solid());
  });
}

// Points are given in the frame of the basis set. SetTransformation leads from world into that
// frame, so it is inverted: with the origin at (10, 0, 0) and unturned axes, the point (1, 2, 0)
// lands at (11, 2, 0).
int VX_BODY_create_sheet_planar(int n_points, const VX_VECTOR_s* points, const VX_AXIS2_sf_s* basis_set, int* body) {
  VX_WRITE({
    need(basis_set);
    need(body);
    *body = 0;
    if (n_points < 3 || !points) fail(VX_ERROR_bad_value);
    gp_Ax3 a = axis3(*basis_set);
    gp_Trsf to_world;
    to_world.SetTransformation(a);
    to_world.Invert();
    BRepBuilderAPI_MakePolygon poly;
    for (int i = 0; i < n_points; ++i) {
      // A tiny height is let through and then flattened to exactly 0, so the polygon lies in the
      // plane the face is made on.
      if (std::fabs(points[i].z) > kPrecision) fail(VX_ERROR_bad_value);
      poly.Add(gp_Pnt(points[i].x, points[i].y, 0.0).Transformed(to_world));
    }
    poly.Close();
    if (!poly.IsDone()) fail(VX_ERROR_bad_value);  // coincident points
    BRepBuilderAPI_MakeFace mf(gp_Pln(a), poly.Wire(), true);
    if (!mf.IsDone()) fail(VX_ERROR_bad_value);
    *body = make_body(sheet_of_faces({mf.Face()}));
  });
}

// The body keeps its tag and gets a new shape, with the algorithm's history linking its parts to
// the old ones.
int VX_BODY_transform_2(int body, int transf, double tolerance, const VX_BODY_transform_o_s* options,
                        VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    const Record& b = get(body, Kind::Body);
    const Record& tr = get(transf, Kind::Transf);
    const gp_GTrsf& g = tr.trsf;
    TopTools_ListOfShape args;
    args.Append(b.shape);
    if (tr.similarity) {
      // A similarity keeps the kind of each surface, so a cylinder stays a cylinder. The true flag
      // copies the geometry, leaving curves and surfaces shared with others unmoved.
      BRepBuilderAPI_Transform mk(b.shape, tr.sim, true);
      if (!mk.IsDone()) fail(VX_ERROR_general_failure);
      rebuild_from(body, mk.Shape(), args, mk);
    } else {
      // A general transform such as an uneven scale can turn a circle into an ellipse, so the
      // library works on B-spline forms of the geometry.
      BRepBuilderAPI_GTransform mk(b.shape, g, true);
      if (!mk.IsDone()) fail(VX_ERROR_general_failure);
      rebuild_from(body, mk.Shape(), args, mk);
    }
  });
}

int VX_BODY_transform(int body, int transf, double tolerance) {
  return VX_BODY_transform_2(body, transf, tolerance, nullptr, nullptr);
}

// Moves the body together with its sub-entities and groups, so that they all name the same
// partition. The target is looked up before the first record is written.
int VX_BODY_change_partition(int body, int partition) {
  VX_WRITE({
    Record b = get(body, Kind::Body);
    get(partition, Kind::Partition);
    std::vector<int> moved = b.subs;
    for (int g : groups_of_body(body)) moved.push_back(g);
    for (int s : moved) {
      // Works on a copy of the record and writes it back through update instead of changing the
      // stored one in place.
      Record r = get(s);
      r.partition = partition;
      update(s, r);
    }
    b.partition = partition;
    update(body, b);
  });
}

// Sews sheets at growing widths, then sorts the resulting shells by the inputs whose faces they
// hold. A shell made from several inputs, or one that closed, is stored under its first input's
// tag; an input that stayed open on its own is left as it was and listed as unsewn.
int VX_BODY_sew_bodies(int n_bodies, const int* bodies, double gap_width, const VX_BODY_sew_bodies_o_s* options,
                       int* n_sewn, int** sewn, int* n_unsewn, int** unsewn, int* n_problems,
                       VX_TOPOL_array_s** problems) {
  VX_WRITE({
    need(n_sewn);
    need(sewn);
    need(n_unsewn);
    need(unsewn);
    need(n_problems);
    need(problems);
    *n_sewn = *n_unsewn = *n_problems = 0;
    *sewn = *unsewn = nullptr;
    *problems = nullptr;
    if (n_bodies < 1 || !bodies || !(gap_width >= 0.0)) fail(VX_ERROR_bad_value);
    std::vector<int> inputs;
    for (int i = 0; i < n_bodies; ++i) {
      const Record& r = get(bodies[i], Kind::Body);
      if (vx::body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
      if (r.partition != get(bodies[0]).partition) fail(VX_ERROR_partition_mismatch);
      // A body named twice is sewn once; a second copy of it would lie exactly on the first.
      if (std::find(inputs.begin(), inputs.end(), bodies[i]) == inputs.end()) inputs.push_back(bodies[i]);
    }
    std::vector<double> widths{tol_or(gap_width)};
    if (options && options->n_incremental_widths > 0 && options->incremental_widths) {
      for (int i = 0; i < options->n_incremental_widths; ++i) {
        // Only a width above the last one kept is added, so the list strictly increases: a gap of
        // 0.01 with increments 0.005, 0.02, 0.02 gives 0.01 and 0.02.
        if (options->incremental_widths[i] > widths.back()) widths.push_back(options->incremental_widths[i]);
      }
    }
    // Sewing runs on copies of the topology: it updates edge and vertex data
    // of what it is given, never the curves and surfaces, which the copies share.
    std::vector<TopologyCopy> copies;
    copies.reserve(inputs.size());
    for (int b : inputs) copies.emplace_back(get(b).shape);
    std::unique_ptr<BRepBuilderAPI_Sewing> sew;
    int shells = 0;
    for (double w : widths) {
      // Each width starts a new sewing on the same copies, and the result used below is that of
      // the last width tried.
      sew = std::make_unique<BRepBuilderAPI_Sewing>(w);
      for (auto& c : copies) sew->Add(c.Shape());
      sew->Perform();
      shells = 0;
      for (TopExp_Explorer e(sew->SewedShape(), TopAbs_SHELL); e.More(); e.Next()) ++shells;
      // One shell means there is nothing left to join. A count of 0 also stops; a lone face, for
      // instance, comes back without a shell.
      if (shells <= 1) break;
    }
    const TopoDS_Shape result = sew->SewedShape();
    if (result.IsNull()) fail(VX_ERROR_general_failure);
    // Which inputs went into which result shell.
    // (The sewing's answer for a shape it did not change is the shape.)
    auto product = [&](size_t i, const TopoDS_Shape& s) { return sew->ModifiedSubShape(copies[i].ModifiedShape(s)); };
    std::vector<TopoDS_Shape> pieces;
    for (TopExp_Explorer e(result, TopAbs_SHELL); e.More(); e.Next()) pieces.push_back(e.Current());
    if (pieces.empty() && result.ShapeType() == TopAbs_FACE) pieces.push_back(sheet_of_faces({TopoDS::Face(result)}));
    std::vector<int> sewn_tags, unsewn_tags;
    std::vector<bool> taken(inputs.size(), false);
    for (const TopoDS_Shape& piece : pieces) {
      TopTools_IndexedMapOfShape piece_faces;
      TopExp::MapShapes(piece, TopAbs_FACE, piece_faces);
      std::vector<size_t> owners;
      for (size_t i = 0; i < inputs.size(); ++i) {
        for (TopExp_Explorer f(get(inputs[i]).shape, TopAbs_FACE); f.More(); f.Next()) {
          // One face found in the piece is enough to make the input an owner, so the search stops
          // there.
          if (piece_faces.Contains(product(i, f.Current()))) {
            owners.push_back(i);
            break;
          }
        }
      }
      if (owners.empty()) continue;
      // A lone owner whose piece closed is not caught here: its edges met each other, and it goes
      // on to become a sewn body.
      if (owners.size() == 1 && !BRep_Tool::IsClosed(piece)) {
        unsewn_tags.push_back(inputs[owners[0]]);
        taken[owners[0]] = true;
        continue;
      }
      // The sewn body keeps the first input's tag; sub-entities follow the sewing.
      BRepTools_History h;
      // This history has to be complete before the records below are erased, as it reads the
      // shapes of all owners.
      for (size_t i : owners) {
        TopTools_IndexedMapOfShape subs;
        TopExp::MapShapes(get(inputs[i]).shape, subs);
        for (int k = 1; k <= subs.Extent(); ++k) {
          TopAbs_ShapeEnum t = subs(k).ShapeType();
          // The history records faces, edges and vertices, while shells and wires are not tracked
          // by it.
          if (t != TopAbs_FACE && t != TopAbs_EDGE && t != TopAbs_VERTEX) continue;
          TopoDS_Shape p = product(i, subs(k));
          if (!p.IsNull()) h.AddModified(subs(k), p);
        }
      }
      int keeper = inputs[owners[0]];
      Record kr = get(keeper);
      std::vector<int> merged = kr.subs;
      for (size_t k = 1; k < owners.size(); ++k) {
        Record other = get(inputs[owners[k]]);
        merged.insert(merged.end(), other.subs.begin(), other.subs.end());
        // The donor's list is emptied and written back before its record is erased, so the
        // sub-entities are then listed by the keeper alone.
        other.subs.clear();
        update(inputs[owners[k]], other);
        // Groups pass to the keeper while the donor's record still exists.
        move_groups(inputs[owners[k]], keeper);
        for (int snapshot : snapshots_of_body(inputs[owners[k]])) erase(snapshot);
        erase(inputs[owners[k]]);
      }
      kr.subs = merged;
      update(keeper, kr);
      // The merged sub-entities must name the keeper as their body before it is rebuilt, or those
      // from the donors would still point at erased tags.
      for (int s : merged) {
        Record r = get(s);
        r.body = keeper;
        update(s, r);
      }
      // Comes last, when lists and owners agree. A closed piece is stored as a solid, so sewing
      // sheets can yield a solid body.
      rebuild_body(keeper, close_shell(TopoDS::Shell(piece)), &h);
      sewn_tags.push_back(keeper);
      for (size_t i : owners) taken[i] = true;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
      if (!taken[i]) unsewn_tags.push_back(inputs[i]);
    }
    std::vector<std::vector<int>> groups;
    for (int i = 1; i <= sew->NbMultipleEdges(); ++i) {
      // These are edges where more than two faces meet. Each one with a tag becomes a problem
      // group of its own, and those without a tag are dropped.
      int t = tag_of_shape(sew->MultipleEdge(i));
      if (t) groups.push_back({t});
    }
    VX_TOPOL_array_s* g = alloc_array<VX_TOPOL_array_s>(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      g[i].topols = copy_array(groups[i]);
      g[i].n_topols = static_cast<int>(groups[i].size());
    }
    put_tags(sewn_tags, n_sewn, sewn);
    put_tags(unsewn_tags, n_unsewn, unsewn);
    *problems = g;
    *n_problems = static_cast<int>(groups.size());
  });
}

// The arrays inside each record are freed before the array that holds the records, since their
// pointers are read from it.
void VX_TOPOL_track_r_f(VX_TOPOL_track_r_s* tracking) {
  if (!tracking) return;
  for (int i = 0; i < tracking->n_track_records && tracking->track_records; ++i) {
    VX_TOPOL_track_s& t = tracking->track_records[i];
    VX_MEMORY_free(t.original_topols);
    VX_MEMORY_free(t.original_classes);
    VX_MEMORY_free(t.product_topols);
  }
  VX_MEMORY_free(tracking->track_records);
  *tracking = VX_TOPOL_track_r_s{0, nullptr};
}

void VX_imprint_r_f(VX_imprint_r_s* result) {
  if (!result) return;
  VX_MEMORY_free(result->target_edges);
  VX_MEMORY_free(result->tool_edges);
  *result = VX_imprint_r_s{0, nullptr, 0, nullptr};
}

// Rebuilds the body as a sheet of the faces that remain, under the same tag. A solid becomes a
// sheet: a block that loses one face is left with five. The faces must all belong to one body, and
// removing every face is refused.
int VX_FACE_delete(int n_faces, const int* faces) {
  VX_WRITE({
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    const int body = get(faces[0], Kind::Face).body;
    std::set<const void*> gone;
    for (int i = 0; i < n_faces; ++i) {
      const Record& f = get(faces[i], Kind::Face);
      if (f.body != body) fail(VX_ERROR_bad_value);
      // Faces are remembered by their underlying shape, so orientation does not matter and a face
      // named twice counts once.
      gone.insert(f.shape.TShape().get());
    }
    std::vector<TopoDS_Face> kept;
    std::set<const void*> seen;
    for (TopExp_Explorer e(get(body, Kind::Body).shape, TopAbs_FACE); e.More(); e.Next())
      if (!gone.count(e.Current().TShape().get()) && seen.insert(e.Current().TShape().get()).second)
        kept.push_back(TopoDS::Face(e.Current()));
    if (kept.empty()) fail(VX_ERROR_bad_value);
    rebuild_body(body, sheet_of_faces(kept), nullptr);
  });
}

}  // extern "C"
