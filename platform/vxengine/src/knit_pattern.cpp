// Knit patterns: free edges paired by their coincidence, and the knit of a
// pattern by sewing copies of the bodies at the pairs' gap.

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <Bnd_Box.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Extrema_ExtPC.hxx>

#include "kernel.h"
#include "vxengine/vx_knit.h"

namespace vx {
namespace knit_pattern {

// An edge open to pairing, with what the pair tests need beside it. free_edges() fills every
// field; VX_BODY_apply_knit_pattern sets just edge and tolerance, because pair_gap() reads nothing
// else.
struct FreeEdge {
  int tag = 0;
  int face = 0;
  size_t body = 0;  // index in the bodies given
  TopoDS_Edge edge;
  Bnd_Box box;
  double tolerance = 0.0;
};

// Edges of exactly one face (a seam, used twice by its face, is not free).
std::vector<FreeEdge> free_edges(int body, size_t index) {
  std::vector<FreeEdge> out;
  const BodyIndex& bi = body_index(body);
  const TopTools_IndexedDataMapOfShapeListOfShape& ef = bi.edge_faces();
  for (int i = 1; i <= ef.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(ef.FindKey(i));
    // Degenerated edges have no 3-D curve to box or sample. The face list counts uses, so an edge
    // shared by two faces has 2 entries and an edge without a face has none; both are passed over.
    if (BRep_Tool::Degenerated(e) || ef(i).Extent() != 1) continue;
    FreeEdge f;
    f.tag = tag_of_shape(e);
    f.face = tag_of_shape(ef(i).First());
    f.body = index;
    f.edge = e;
    // The tolerance also enlarges the box, so edges that lie within their tolerances of each other
    // still have overlapping boxes in pair_free_edges().
    f.tolerance = std::max(BRep_Tool::Tolerance(e), kOccTol);
    BndLib_Add3dCurve::Add(BRepAdaptor_Curve(e), f.tolerance, f.box);
    // Pairs are published as tags, so an edge the entity table does not know (tag 0) is dropped.
    if (f.tag) out.push_back(std::move(f));
  }
  return out;
}

// The largest distance of points along a to the curve of b.
double one_way_gap(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  // Nine points at even parameter steps, both ends included, so a deviation between two samples
  // can be missed. The result depends on the direction: it says nothing about parts of b far from
  // a.
  constexpr int kSamples = 8;
  BRepAdaptor_Curve ca(a), cb(b);
  double gap = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = ca.FirstParameter() + (ca.LastParameter() - ca.FirstParameter()) * i / kSamples;
    const gp_Pnt p = ca.Value(t);
    // The ends of b are measured first because the extrema are perpendicular feet and may not
    // exist. For b from x = 0 to 10 and a point at x = 12 there is no foot, and the end answers
    // with square distance 4, a gap of 2.
    double best = std::min(p.SquareDistance(cb.Value(cb.FirstParameter())), p.SquareDistance(cb.Value(cb.LastParameter())));
    Extrema_ExtPC ext(p, cb);
    if (ext.IsDone())
      for (int k = 1; k <= ext.NbExt(); ++k) best = std::min(best, ext.SquareDistance(k));
    gap = std::max(gap, std::sqrt(best));
  }
  return gap;
}

// The gap of two edges that run end to end, or a negative value.
double pair_gap(const FreeEdge& a, const FreeEdge& b) {
  // The looser of the two edges sets the limit, for the ends as well as for the curves.
  const double tol = std::max(a.tolerance, b.tolerance);
  TopoDS_Vertex a0, a1, b0, b1;
  TopExp::Vertices(a.edge, a0, a1);
  TopExp::Vertices(b.edge, b0, b1);
  // An edge without two end vertices, such as an unbounded one, cannot be matched end to end.
  if (a0.IsNull() || a1.IsNull() || b0.IsNull() || b1.IsNull()) return -1.0;
  const gp_Pnt pa0 = BRep_Tool::Pnt(a0), pa1 = BRep_Tool::Pnt(a1), pb0 = BRep_Tool::Pnt(b0), pb1 = BRep_Tool::Pnt(b1);
  // The edges may run the same way or against each other. With a from x = 0 to 1 and b from 1 to
  // 0, same is 1 and crossed is 0, so the ends meet. This test also spares distant pairs the
  // costlier curve projections.
  const double same = std::max(pa0.Distance(pb0), pa1.Distance(pb1));
  const double crossed = std::max(pa0.Distance(pb1), pa1.Distance(pb0));
  if (std::min(same, crossed) > tol) return -1.0;
  // Matching ends do not prove matching curves (an arc and its chord share both), so the curves
  // are compared, from each side because one_way_gap() is not symmetric.
  const double gap = std::max(one_way_gap(a.edge, b.edge), one_way_gap(b.edge, a.edge));
  // Zero is a valid gap for exact coincidence; callers must test for a negative value, not for
  // zero.
  return gap <= tol ? gap : -1.0;
}

// The result in edge tags: no edge is in two pairs, and each free edge is either in one pair or in
// unpaired.
struct Pairing {
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> unpaired;
  double gap = 0.0;  // the largest of the pairs
};

// Gathers all free edges, measures every plausible pair and then takes pairs greedily, closest
// first. Two edges of one body can pair as long as their faces differ.
Pairing pair_free_edges(const std::vector<int>& bodies) {
  std::vector<FreeEdge> edges;
  for (size_t i = 0; i < bodies.size(); ++i) {
    std::vector<FreeEdge> more = free_edges(bodies[i], i);
    edges.insert(edges.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  if (edges.size() < 2) fail(VX_ERROR_knit_no_free_edges);
  struct Candidate {
    double gap;
    size_t a, b;
  };
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < edges.size(); ++i)
    for (size_t j = i + 1; j < edges.size(); ++j) {
      // The box test is a cheap filter before pair_gap(), which projects sample points onto
      // curves.
      if (edges[i].face == edges[j].face || edges[i].box.IsOut(edges[j].box)) continue;
      const double gap = pair_gap(edges[i], edges[j]);
      if (gap >= 0.0) candidates.push_back({gap, i, j});
    }
  // The stable sort keeps equal gaps in the order the edges were gathered, so the same input gives
  // the same pairs.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.gap < y.gap; });
  std::vector<bool> used(edges.size(), false);
  Pairing out;
  std::vector<std::pair<size_t, size_t>> chosen;
  for (const Candidate& c : candidates) {
    // With gaps A-B 0, A-C 1e-8 and C-D 2e-8, A-B is taken, A-C is skipped since A is used, and
    // C-D is taken, leaving out.gap at 2e-8.
    if (used[c.a] || used[c.b]) continue;
    used[c.a] = used[c.b] = true;
    chosen.emplace_back(c.a, c.b);
    out.gap = std::max(out.gap, c.gap);
  }
  // The first edge of a pair is the one of the earlier body, then the lower tag.
  for (auto& [a, b] : chosen)
    if (std::make_pair(edges[b].body, edges[b].tag) < std::make_pair(edges[a].body, edges[a].tag)) std::swap(a, b);
  // The pairs were chosen by gap; they are reported by body and tag of their first edge, which is
  // unique because an edge is used once.
  std::sort(chosen.begin(), chosen.end(), [&](const auto& x, const auto& y) {
    return std::make_pair(edges[x.first].body, edges[x.first].tag) < std::make_pair(edges[y.first].body, edges[y.first].tag);
  });
  for (const auto& [a, b] : chosen) out.pairs.emplace_back(edges[a].tag, edges[b].tag);
  for (size_t i = 0; i < edges.size(); ++i)
    if (!used[i]) out.unpaired.push_back(edges[i].tag);
  return out;
}

// The sewn shell as a solid when it closes, the shell turned outwards when
// the sewing left it facing in.
TopoDS_Shape solid_if_closed(const TopoDS_Shape& sewn) {
  std::vector<TopoDS_Shape> shells;
  for (TopExp_Explorer e(sewn, TopAbs_SHELL); e.More(); e.Next()) shells.push_back(e.Current());
  // Several shells, or none, cannot make one solid, so the sewing result is passed on as it is.
  if (shells.size() != 1) return sewn;
  TopoDS_Shell shell = TopoDS::Shell(shells[0]);
  // An open shell is answered by itself, without any compound the sewing put around it.
  if (!BRep_Tool::IsClosed(shell)) return shell;
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  BRepClass3d_SolidClassifier outside(solid);
  outside.PerformInfinitePoint(kOccTol);
  // A point at infinity inside the solid means that the shell bounds the outer space. MakeSolid
  // then starts a fresh solid, so the inward shell is not kept beside the reversed one.
  if (outside.State() == TopAbs_IN) {
    builder.MakeSolid(solid);
    builder.Add(solid, shell.Reversed());
  }
  return solid;
}

}  // namespace knit_pattern
}  // namespace vx

using namespace vx;

extern "C" {

int VX_BODY_find_knit_pattern(int n_bodies, const int* bodies, const VX_BODY_find_knit_pattern_o_s* options,
                              VX_BODY_knit_pattern_s* pattern, int* n_unpaired, int** unpaired) {
  VX_READ({
    need(pattern);
    need(n_unpaired);
    need(unpaired);
    *pattern = VX_BODY_knit_pattern_s{0, nullptr, nullptr, 0, nullptr};
    *n_unpaired = 0;
    *unpaired = nullptr;
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
    if (n_bodies < 1 || !bodies) fail(VX_ERROR_knit_bad_bodies);
    std::vector<int> list;
    for (int i = 0; i < n_bodies; ++i) {
      const Record& r = get(bodies[i], Kind::Body);
      // A body given twice would offer its edges twice, and each would pair with itself at gap 0.
      if (std::find(list.begin(), list.end(), bodies[i]) != list.end()) fail(VX_ERROR_knit_bad_bodies);
      if (r.partition != get(bodies[0]).partition) fail(VX_ERROR_partition_mismatch);
      list.push_back(bodies[i]);
    }
    const knit_pattern::Pairing p = knit_pattern::pair_free_edges(list);
    if (p.pairs.empty()) fail(VX_ERROR_knit_no_pairs);
    std::vector<int> first, second;
    for (const auto& [a, b] : p.pairs) {
      // The two arrays run in parallel: entry i of one pairs with entry i of the other.
      first.push_back(a);
      second.push_back(b);
    }
    int* f = copy_array(first);
    int* s = copy_array(second);
    put_tags(p.unpaired, n_unpaired, unpaired);
    *pattern = VX_BODY_knit_pattern_s{static_cast<int>(first.size()), f, s, 0, nullptr};
  });
}

void VX_BODY_knit_pattern_f(VX_BODY_knit_pattern_s* pattern) {
  // Only the arrays are released, not the struct, which belongs to the caller; it is then cleared
  // so that no stale pointers remain.
  if (!pattern) return;
  VX_MEMORY_free(pattern->first_edges);
  VX_MEMORY_free(pattern->second_edges);
  VX_MEMORY_free(pattern->bodies);
  *pattern = VX_BODY_knit_pattern_s{0, nullptr, nullptr, 0, nullptr};
}

int VX_BODY_apply_knit_pattern(int target, const VX_BODY_knit_pattern_s* pattern,
                               const VX_BODY_apply_knit_pattern_o_s* options, int* status) {
  // An early return counts as success to guard(), so nothing is rolled back and the status stays
  // not knitted. Such returns must therefore come before the first update() of the table; later
  // trouble has to go through fail().
  VX_WRITE({
    need(status);
    *status = VX_knit_status_not_knitted_c;
    need(pattern);
    if (options && options->o_t_version != 2) fail(VX_ERROR_bad_value);
    if (pattern->n_pairs < 1 || !pattern->first_edges || !pattern->second_edges || pattern->n_bodies < 0 ||
        (pattern->n_bodies > 0 && !pattern->bodies))
      fail(VX_ERROR_bad_value);
    const Record& t = get(target, Kind::Body);
    // The bodies knitted: the target first, then those of the pairs' edges.
    std::vector<int> inputs{target};
    double width = 0.0;
    for (int i = 0; i < pattern->n_pairs; ++i)
      for (int e : {pattern->first_edges[i], pattern->second_edges[i]}) {
        const Record& r = get(e, Kind::Edge);
        if (r.partition != t.partition) fail(VX_ERROR_partition_mismatch);
        // Each body enters once, however many pairs name it. Its position in inputs is also its
        // position in copies, which product() relies on.
        if (std::find(inputs.begin(), inputs.end(), r.body) == inputs.end()) inputs.push_back(r.body);
        width = std::max(width, BRep_Tool::Tolerance(TopoDS::Edge(r.shape)));
      }
    for (int i = 0; i < pattern->n_bodies; ++i)
      if (std::find(inputs.begin(), inputs.end(), pattern->bodies[i]) == inputs.end()) fail(VX_ERROR_bad_value);
    for (int i = 0; i < pattern->n_pairs; ++i) {
      // The pairs are measured again, since the bodies may have changed after the pattern was
      // found.
      knit_pattern::FreeEdge a, b;
      a.edge = TopoDS::Edge(get(pattern->first_edges[i]).shape);
      b.edge = TopoDS::Edge(get(pattern->second_edges[i]).shape);
      a.tolerance = std::max(BRep_Tool::Tolerance(a.edge), kOccTol);
      b.tolerance = std::max(BRep_Tool::Tolerance(b.edge), kOccTol);
      const double gap = knit_pattern::pair_gap(a, b);
      if (gap < 0.0) return;  // the edges no longer meet: not knitted
      // width is now at least every edge tolerance and every gap, and sets the sewing tolerance: a
      // width of 1e-7 gives 2e-7 + 1e-7 = 3e-7.
      width = std::max(width, gap);
    }
    // Sewing changes the edges and vertices it is given: it runs on copies,
    // the listed bodies reversed.
    std::vector<BRepBuilderAPI_Copy> copies;
    copies.reserve(inputs.size());
    BRepBuilderAPI_Sewing sew(std::max(2.0 * width, kOccTol) + kOccTol);
    for (int b : inputs) {
      TopoDS_Shape s = get(b, Kind::Body).shape;
      const bool reversed = std::find(pattern->bodies, pattern->bodies + pattern->n_bodies, b) != pattern->bodies + pattern->n_bodies;
      // The two false arguments leave geometry and mesh uncopied: the topology is new, the curves
      // and surfaces are shared.
      copies.emplace_back(reversed ? s.Reversed() : s, false, false);
      sew.Add(copies.back().Shape());
    }
    sew.Perform();
    const TopoDS_Shape sewn = sew.SewedShape();
    if (sewn.IsNull()) fail(VX_ERROR_general_failure);
    auto index_of = [&](int b) { return static_cast<size_t>(std::find(inputs.begin(), inputs.end(), b) - inputs.begin()); };
    auto product = [&](size_t i, const TopoDS_Shape& s) {
      // Two steps lead from a body's shape to its result: the original to its copy, then the copy
      // to what the sewing made of it. A copy the sewing left alone is its own product.
      const TopoDS_Shape c = copies[i].ModifiedShape(s);
      return sew.IsModifiedSubShape(c) ? sew.ModifiedSubShape(c) : c;
    };
    for (int i = 0; i < pattern->n_pairs; ++i) {
      const Record& a = get(pattern->first_edges[i]);
      const Record& b = get(pattern->second_edges[i]);
      // A pair is knitted only when both edges became one. IsSame ignores orientation, as the two
      // faces may use the shared edge in opposite directions. One pair that failed to merge gives
      // up the whole knit.
      if (!product(index_of(a.body), a.shape).IsSame(product(index_of(b.body), b.shape))) return;
    }
    BRepTools_History history;
    for (size_t i = 0; i < inputs.size(); ++i) {
      TopTools_IndexedMapOfShape subs;
      TopExp::MapShapes(get(inputs[i]).shape, subs);
      for (int k = 1; k <= subs.Extent(); ++k) {
        const TopAbs_ShapeEnum type = subs(k).ShapeType();
        // BRepTools_History does not record wires or shells. The keys are the bodies' original
        // shapes, not the copies, because those are what the records hold.
        if (type != TopAbs_FACE && type != TopAbs_EDGE && type != TopAbs_VERTEX) continue;
        const TopoDS_Shape p = product(i, subs(k));
        if (!p.IsNull()) history.AddModified(subs(k), p);
      }
    }
    // The target takes the sub-entities of the other bodies, which go.
    Record kept = get(target);
    for (size_t i = 1; i < inputs.size(); ++i) {
      // A copy is edited and written back through update(), so the journal can restore the body.
      // The history above had to be finished first, as it reads the shapes of bodies erased here.
      Record other = get(inputs[i]);
      kept.subs.insert(kept.subs.end(), other.subs.begin(), other.subs.end());
      // The list is emptied before the body is erased, so its former sub-entities are listed by
      // the target alone.
      other.subs.clear();
      update(inputs[i], other);
      move_groups(inputs[i], target);
      for (int snapshot : snapshots_of_body(inputs[i])) erase(snapshot);
      erase(inputs[i]);
    }
    const std::vector<int> moved = kept.subs;
    update(target, std::move(kept));
    for (int s : moved) {
      // The list also holds the target's own sub-entities, which need no change. The others must
      // name the target as owner before rebuild_body() works on it.
      Record r = get(s);
      if (r.body == target) continue;
      r.body = target;
      update(s, std::move(r));
    }
    const TopoDS_Shape knitted = knit_pattern::solid_if_closed(sewn);
    rebuild_body(target, knitted, &history);
    *status = VX_knit_status_knitted_c;
  });
}

}  // extern "C"
