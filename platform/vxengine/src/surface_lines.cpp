// Kernel functions of the surface lines: plane imprints, wire bodies of
// edges, ranges between curves and planes, edge extremes, hole removal,
// sheets of face sets, principal curvature and trimmed curves.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools_ReShape.hxx>
#include <GeomAPI_ExtremaCurveSurface.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <ShapeFix_Face.hxx>
#include <TopoDS_Iterator.hxx>

#include <set>

#include "kernel.h"
#include "vxengine/vx_surface_lines.h"

namespace vx {
namespace {

// A null vector counts as zero, so in VX_EDGE_find_extreme a null d2 or d3 gives every point the
// same key there and that direction decides nothing.
gp_Vec sl_vec(const VX_VECTOR_s* v) { return v ? gp_Vec(v->x, v->y, v->z) : gp_Vec(0, 0, 0); }

// Both entity fields get the same tag. Callers pass 0.0 as v for an end on a curve, where only the
// first parameter counts.
VX_range_end_s sl_end(int entity, const gp_Pnt& p, double u, double v) {
  VX_range_end_s e{};
  e.entity = entity;
  e.entity_2 = entity;
  e.vector = out(p);
  e.parameters[0] = u;
  e.parameters[1] = v;
  return e;
}

// The edge of a curve entity over its stored interval.
TopoDS_Edge sl_edge_of_curve(int tag) {
  const Record& r = get(tag, Kind::Curve);
  const VX_INTERVAL_s i = curve_interval(tag);
  // The edge keeps the parameters of its curve, so a parameter read off the edge in
  // VX_GEOM_range_array can be reported as one of the curve.
  BRepBuilderAPI_MakeEdge me(r.curve, i.low, i.high);
  if (!me.IsDone()) fail(VX_ERROR_general_failure);
  return me.Edge();
}

// Value of the point along d1, then d2, then d3, for lexicographic comparison.
struct SlKey {
  double k[3];
  // Differences within kPrecision count as ties and pass the choice to the next component: {5, 1,
  // 0} beats {5, 0, 9} on the second. A tie on all three is no win, so a scan that replaces its
  // best only on a win keeps the earlier candidate.
  bool beats(const SlKey& o) const {
    for (int i = 0; i < 3; ++i) {
      if (k[i] > o.k[i] + kPrecision) return true;
      if (k[i] < o.k[i] - kPrecision) return false;
    }
    return false;
  }
};

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Gives the unit part of d normal to v or, when d is null or runs along v, a unit normal built
// from a coordinate axis. With v = (0, 0, 2) and d = (1, 0, 1), a is (0, 0, 1), the dot product is
// 1 and the result is (1, 0, 0). A v shorter than kPrecision has no usable direction and is
// refused.
int VX_VECTOR_perpendicular(const VX_VECTOR_s* v, const VX_VECTOR_s* d, VX_VECTOR_s* perpendicular) {
  VX_READ({
    need(v);
    need(perpendicular);
    *perpendicular = VX_VECTOR_s{0, 0, 0};
    gp_Vec a = sl_vec(v);
    if (a.Magnitude() < kPrecision) fail(VX_ERROR_bad_value);
    a.Normalize();
    gp_Vec p(0, 0, 0);
    if (d) {
      const gp_Vec b = sl_vec(d);
      // Because a has unit length, this leaves no component along v. The remainder is then judged
      // against kPrecision times the length of d (at least 1), since the rounding left by a long d
      // along v grows with that length.
      p = b - a * b.Dot(a);
    }
    if (p.Magnitude() < kPrecision * std::max(1.0, d ? sl_vec(d).Magnitude() : 1.0)) {
      // The axis least along v, made perpendicular.
      const double ax = std::fabs(a.X()), ay = std::fabs(a.Y()), az = std::fabs(a.Z());
      // On a tie the earlier axis wins, so v along z picks x. The smallest component of a unit
      // vector is at most about 0.577, which leaves a remainder of at least about 0.816 to
      // normalize.
      const gp_Vec axis = ax <= ay && ax <= az ? gp_Vec(1, 0, 0) : (ay <= az ? gp_Vec(0, 1, 0) : gp_Vec(0, 0, 1));
      p = axis - a * axis.Dot(a);
    }
    p.Normalize();
    *perpendicular = out(p);
  });
}

// Fails unless high exceeds low, which also turns away NaN bounds. On a curve that is not periodic
// the bounds may pass its ends by kPrecision at most; on a periodic one they may run across the
// seam. There the constructor shifts them into the curve's period, so -1 to 1 on a full circle is
// stored as about 5.283 to 7.283.
int VX_TRCURVE_create(int basis, VX_INTERVAL_s interval, int* trimmed) {
  VX_WRITE({
    need(trimmed);
    *trimmed = 0;
    Handle(Geom_Curve) c = get(basis, Kind::Curve).curve;
    if (!(interval.high > interval.low)) fail(VX_ERROR_bad_value);
    if (!c->IsPeriodic() && (interval.low < c->FirstParameter() - kPrecision ||
                             interval.high > c->LastParameter() + kPrecision))
      fail(VX_ERROR_param_out_of_range);
    Handle(Geom_TrimmedCurve) tc = new Geom_TrimmedCurve(c, interval.low, interval.high, true, true);
    *trimmed = make_curve(tc);
  });
}

// Sections the whole body with the unbounded plane, then imprints the section edges and returns
// the tags gathered in made. A surface other than a Geom_Plane is a wrong class. When the plane
// misses the body the section has no edges, no imprint is tried and made stays empty.
int VX_BODY_imprint_plane(int body, int plane, double tolerance, int* n_edges, int** edges) {
  VX_WRITE({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    const Record& b = get(body, Kind::Body);
    Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(get(plane, Kind::Surface).surf);
    if (pl.IsNull()) fail(VX_ERROR_wrong_class);
    const double tol = std::max(tolerance, kOccTol);
    BRepAlgoAPI_Section sec(b.shape, pl->Pln(), false);
    sec.ComputePCurveOn1(true);
    sec.Approximation(true);
    sec.SetFuzzyValue(tol);
    sec.SetNonDestructive(true);
    sec.Build();
    if (!sec.IsDone() || sec.HasErrors()) fail(VX_ERROR_general_failure);
    const TopoDS_Shape section = sec.Shape();
    // The face each section edge lies on, read before the split.
    std::vector<TopoDS_Shape> under;
    for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
      TopoDS_Face f;
      // An edge with no ancestor face gets a null shape, so entry i of under still belongs to the
      // i-th edge the explorer visits.
      under.push_back(sec.HasAncestorFaceOn1(e.Current(), f) ? TopoDS_Shape(f) : TopoDS_Shape());
    }
    std::vector<int> made;
    if (!under.empty()) {
      // Without a tolerance of its own the faces under the section are split
      // in place; else, or where that split is refused, the whole body.
      std::optional<SectionImages> direct;
      // The test reads the tolerance as the caller gave it, not tol, which is already raised to at
      // least kOccTol. Zero and negative values therefore take this route as well.
      if (tolerance <= kOccTol) direct = imprint_on_faces(body, section, under);
      if (direct) {
        for (const std::vector<TopoDS_Shape>& of_edge : direct->edges) add_distinct_tags(of_edge, made);
      } else {
        // Reached either because the caller's tolerance is above kOccTol or because
        // imprint_on_faces gave no result.
        add_distinct_tags(imprint_section(body, section, tol), made);
      }
    }
    put_tags(made, n_edges, edges);
  });
}

// Copies the edges together and chains the copies into one wire in the given order. If one of them
// can't be joined, the body becomes a loose compound of all the copies. The curves are duplicated
// too, so the new body shares no geometry with the source edges.
int VX_EDGE_make_wire_body(int n, const int* edge_tags, const VX_EDGE_make_wire_body_o_s* options, int* body) {
  VX_WRITE({
    need(body);
    *body = 0;
    if (n < 1 || !edge_tags) fail(VX_ERROR_bad_value);
    (void)options;  // consecutive copies share their vertices: no gap to close
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    std::vector<TopoDS_Shape> originals;
    for (int i = 0; i < n; ++i) {
      const TopoDS_Shape& s = get(edge_tags[i], Kind::Edge).shape;
      // The originals are the keys for finding each copy later, and their order is the order in
      // which the wire is built.
      originals.push_back(s);
      bb.Add(all, s);
    }
    // One copy of all, so that shared vertices stay shared.
    BRepBuilderAPI_Copy copy(all, true, false);
    std::vector<TopoDS_Edge> copies;
    for (const TopoDS_Shape& s : originals) copies.push_back(TopoDS::Edge(copy.Modified(s).First()));
    BRepBuilderAPI_MakeWire mw;
    bool joined = true;
    for (const TopoDS_Edge& e : copies) {
      // MakeWire takes an edge only if it meets the wire built so far, so the order of the tags
      // matters. Given a, c, b, where c touches b but not a, the second Add fails and the compound
      // is used.
      mw.Add(e);
      if (!mw.IsDone()) {
        joined = false;
        break;
      }
    }
    TopoDS_Shape shape;
    if (joined) {
      shape = mw.Wire();
    } else {
      // Starts over from the list of copies, so edges the unfinished wire had already taken are
      // included like the rest.
      TopoDS_Compound c;
      bb.MakeCompound(c);
      for (const TopoDS_Edge& e : copies) bb.Add(c, e);
      shape = c;
    }
    *body = make_body(shape);
  });
}

// Gathers in three passes the crossings, the other local minima of the distance, and the curve
// ends lying on the surface, then returns them sorted by curve parameter. The order of the passes
// matters because add keeps the first entry for a place: a crossing is stored before an extremum
// or an end can repeat it. The search covers the curve's stored interval, and finding nothing
// gives a count of zero.
int VX_GEOM_range_local(int curve, int surf, const VX_range_o_s* options, int* n_ranges, VX_range_r_s** ranges) {
  VX_WRITE({
    need(n_ranges);
    need(ranges);
    *n_ranges = 0;
    *ranges = nullptr;
    if (options && options->range_type == VX_range_type_maximum_c) fail(VX_ERROR_bad_value);
    const Record& cr = get(curve, Kind::Curve);
    const Record& sr = get(surf, Kind::Surface);
    const VX_INTERVAL_s iv = curve_interval(curve);
    Handle(Geom_Curve) c = cr.curve;
    Handle(Geom_Curve) bounded = new Geom_TrimmedCurve(c, iv.low, iv.high, true, true);
    std::vector<std::pair<double, VX_range_r_s>> found;
    auto add = [&](double t, const gp_Pnt& pc, const gp_Pnt& ps, double u, double v) {
      // The parameter test catches a place found twice; the point test also catches the joint of a
      // closed curve, where two parameters give one point.
      for (auto& f : found)
        if (std::fabs(f.first - t) <= kPrecision || pc.Distance(pnt(f.second.end[0].vector)) <= kPrecision) return;
      VX_range_r_s r{};
      // Crossings pass the same point twice, so their distance is exactly zero.
      r.distance = pc.Distance(ps);
      r.end[0] = sl_end(curve, pc, t, 0.0);
      r.end[1] = sl_end(surf, ps, u, v);
      found.push_back({t, r});
    };
    GeomAPI_IntCS cross(bounded, sr.surf);
    if (cross.IsDone()) {
      for (int i = 1; i <= cross.NbPoints(); ++i) {
        double u = 0, v = 0, t = 0;
        // The intersection hands back u, v and then the curve parameter, while the extrema below
        // put the curve parameter first.
        cross.Parameters(i, u, v, t);
        add(t, cross.Point(i), cross.Point(i), u, v);
      }
    }
    // Touching without crossing: local minima of the distance.
    GeomAPI_ExtremaCurveSurface ext(bounded, sr.surf);
    if (ext.Extrema().IsDone() && !ext.Extrema().IsParallel()) {
      for (int i = 1; i <= ext.NbExtrema(); ++i) {
        double t = 0, u = 0, v = 0;
        ext.Parameters(i, t, u, v);
        gp_Pnt pc, ps;
        ext.Points(i, pc, ps);
        // A minimum, not a maximum: nearby curve points are not closer.
        const double h = 1e-4 * (iv.high - iv.low);
        // Holds until a probe one step to either side is closer to the surface. On an interval
        // from 0 to 10 the step h is 0.001.
        bool minimum = true;
        for (double s : {t - h, t + h}) {
          // An extremum at an end of the interval is judged by its inner side alone.
          if (s < iv.low || s > iv.high) continue;
          GeomAPI_ProjectPointOnSurf pp(c->Value(s), sr.surf);
          // The kPrecision margin lets a stretch of equal distance pass as a minimum instead of
          // being dropped for rounding.
          if (pp.NbPoints() > 0 && pp.LowerDistance() < pc.Distance(ps) - kPrecision) minimum = false;
        }
        if (minimum) add(t, pc, ps, u, v);
      }
    }
    // The curve's ends when they are the nearest points near the surface.
    for (double t : {iv.low, iv.high}) {
      const gp_Pnt p = c->Value(t);
      GeomAPI_ProjectPointOnSurf pp(p, sr.surf);
      // An end counts only when it touches the surface within kOccTol; one farther away adds
      // nothing in this pass.
      if (pp.NbPoints() > 0 && pp.LowerDistance() <= kOccTol) {
        double u = 0, v = 0;
        pp.LowerDistanceParameters(u, v);
        add(t, p, pp.NearestPoint(), u, v);
      }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VX_range_r_s> list;
    for (auto& f : found) list.push_back(f.second);
    *ranges = copy_array(list);
    *n_ranges = static_cast<int>(list.size());
  });
}

// Measures the curves of g1 against those of g2 over their stored intervals and keeps the closest
// pair. If no pair can be measured, the result stays no_result with a zeroed range. When the
// smallest distance exceeds the upper bound, the result says so but the range still holds that
// nearest pair, as it is filled before the bound is looked at.
int VX_GEOM_range_array(int n1, const int* g1, int n2, const int* g2, const VX_range_o_s* options, int* result,
                        VX_range_r_s* range) {
  VX_READ({
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    *range = VX_range_r_s{};
    if (n1 < 1 || n2 < 1 || !g1 || !g2) fail(VX_ERROR_bad_value);
    if (options && options->range_type == VX_range_type_maximum_c) fail(VX_ERROR_bad_value);
    double best = HUGE_VAL;
    for (int i = 0; i < n1; ++i) {
      const TopoDS_Edge a = sl_edge_of_curve(g1[i]);
      for (int j = 0; j < n2; ++j) {
        const TopoDS_Edge b = sl_edge_of_curve(g2[j]);
        BRepExtrema_DistShapeShape d(a, b);
        // A pair that can't be measured is passed over, so the remaining pairs still count.
        if (!d.IsDone() || d.NbSolution() < 1) continue;
        // A later pair must be closer by more than kPrecision, so equal distances keep the pair
        // found first. The initial HUGE_VAL lets the first measured pair through.
        if (d.Value() < best - kPrecision) {
          best = d.Value();
          double ta = 0, tb = 0;
          // The nearest point can lie inside the edge or at one of its vertices. ParOnEdgeS1
          // answers only for the first kind; for a vertex the parameter is read from its place on
          // the edge.
          if (d.SupportTypeShape1(1) == BRepExtrema_IsOnEdge) d.ParOnEdgeS1(1, ta);
          else ta = BRep_Tool::Parameter(TopoDS::Vertex(d.SupportOnShape1(1)), a);
          if (d.SupportTypeShape2(1) == BRepExtrema_IsOnEdge) d.ParOnEdgeS2(1, tb);
          else tb = BRep_Tool::Parameter(TopoDS::Vertex(d.SupportOnShape2(1)), b);
          range->distance = best;
          range->end[0] = sl_end(g1[i], d.PointOnShape1(1), ta, 0.0);
          range->end[1] = sl_end(g2[j], d.PointOnShape2(1), tb, 0.0);
        }
      }
    }
    if (best == HUGE_VAL) return;
    *result = (options && options->have_upper_bound && best > options->upper_bound) ? VX_range_result_not_in_bound_c
                                                                                    : VX_range_result_found_c;
  });
}

// Finds the point of the edge farthest along d1, with d2 and then d3 breaking ties. It compares 65
// evenly spaced samples, then narrows the neighbourhood of the best one along d1 alone. The
// narrowed point replaces the sample only if it beats it in the full comparison, so a straight
// edge square to d1 keeps the end that d2 or d3 chose.
int VX_EDGE_find_extreme(int edge, const VX_VECTOR_s* d1, const VX_VECTOR_s* d2, const VX_VECTOR_s* d3,
                         VX_VECTOR_s* point) {
  VX_READ({
    need(d1);
    need(point);
    *point = VX_VECTOR_s{0, 0, 0};
    const TopoDS_Edge e = TopoDS::Edge(get(edge, Kind::Edge).shape);
    BRepAdaptor_Curve c(e);
    const gp_Vec a = sl_vec(d1), b = sl_vec(d2), z = sl_vec(d3);
    auto key = [&](double t) {
      // The directions are used as given, not made unit, so a longer vector makes the kPrecision
      // tie band narrower in model length.
      const gp_Vec p(c.Value(t).XYZ());
      return SlKey{{p.Dot(a), p.Dot(b), p.Dot(z)}};
    };
    const double t0 = c.FirstParameter(), t1 = c.LastParameter();
    const int n = 64;
    double bestT = t0;
    SlKey bestK = key(t0);
    for (int i = 1; i <= n; ++i) {
      // The start was sampled before the loop and i = n gives the far end, so both ends are
      // compared.
      const double t = t0 + (t1 - t0) * i / n;
      const SlKey k = key(t);
      if (k.beats(bestK)) {
        bestK = k;
        bestT = t;
      }
    }
    // Golden-section refinement of the first direction around the best sample.
    double lo = std::max(t0, bestT - (t1 - t0) / n), hi = std::min(t1, bestT + (t1 - t0) / n);
    const double g = 0.6180339887498949;
    for (int it = 0; it < 60 && hi - lo > 1e-14 * std::max(1.0, std::fabs(t1 - t0)); ++it) {
      // Each pass keeps about 0.618 of the bracket: from 0 to 1 the probes are about 0.382 and
      // 0.618, and a first probe at least as high as the second moves hi to 0.618. The bracket
      // starts as one sample step to each side of the best sample, clipped to the edge.
      const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
      if (key(x1).k[0] >= key(x2).k[0]) hi = x2;
      else lo = x1;
    }
    const double t = 0.5 * (lo + hi);
    if (key(t).beats(bestK)) bestT = t;
    *point = out(c.Value(bestT));
  });
}

// Checks and groups all the loops before it changes a body, so an unsuitable loop stops the call
// with no body rebuilt. It then rebuilds each body once, with its listed holes gone. Zero loops is
// accepted and changes nothing.
int VX_LOOP_delete_from_sheet_body(int n_loops, const int* loops) {
  VX_WRITE({
    if (n_loops < 0 || (n_loops > 0 && !loops)) fail(VX_ERROR_bad_value);
    // Per body, per face, the wires to drop; each an inner loop of laminar edges.
    std::map<int, std::map<int, std::vector<TopoDS_Shape>>> drop;
    for (int i = 0; i < n_loops; ++i) {
      const Record& l = get(loops[i], Kind::Loop);
      if (body_type(get(l.body, Kind::Body).shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_bad_value);
      const BodyIndex& bi = body_index(l.body);
      if (!bi.wire_faces().Contains(l.shape)) fail(VX_ERROR_general_failure);
      const TopoDS_Face face = TopoDS::Face(bi.wire_faces().FindFromKey(l.shape).First());
      const TopoDS_Wire outer = BRepTools::OuterWire(face);
      // The outer loop bounds the face itself, so only inner loops qualify.
      if (!outer.IsNull() && outer.IsSame(l.shape)) fail(VX_ERROR_bad_value);
      for (TopExp_Explorer e(l.shape, TopAbs_EDGE); e.More(); e.Next()) {
        const int k = bi.edge_faces().FindIndex(e.Current());
        // Index 0 means the edge is not in the map. Exactly one distinct face means that nothing
        // else is attached along the hole; a neighbouring face would lose its connection if the
        // loop went.
        if (k == 0 || distinct_faces(bi.edge_faces()(k)).size() != 1) fail(VX_ERROR_bad_value);
      }
      // Loops of one face are collected under it, so a single new face drops them all. A loop
      // listed twice is simply matched twice below.
      drop[l.body][tag_of_shape(face)].push_back(l.shape);
    }
    for (auto& [body, faces] : drop) {
      Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
      Handle(BRepTools_History) history = new BRepTools_History();
      for (auto& [face, gone] : faces) {
        const TopoDS_Face f = TopoDS::Face(get(face, Kind::Face).shape);
        // The empty copy keeps the surface, location, orientation and tolerance but no wires;
        // those that stay are added back one by one.
        TopoDS_Face nf = TopoDS::Face(f.EmptyCopied());
        BRep_Builder bb;
        for (TopoDS_Iterator it(f); it.More(); it.Next()) {
          bool dropped = false;
          // IsSame ignores orientation, which can differ between the stored loop and the wire as
          // met under the face.
          for (const TopoDS_Shape& w : gone) dropped = dropped || w.IsSame(it.Value());
          if (!dropped) bb.Add(nf, it.Value());
        }
        reshape->Replace(f, nf);
        // The history pairs the old face with its replacement and goes to rebuild_body together
        // with the new shape.
        history->AddModified(f, nf);
      }
      const TopoDS_Shape result = reshape->Apply(get(body, Kind::Body).shape);
      rebuild_body(body, result, history.get());
    }
  });
}

// Copies the given faces into new sheet bodies, one for each set of faces joined through shared
// edges within one source body. Repeated faces are taken once. With faces A, B, C where A and C
// share an edge and B stands apart, the bodies are {A, C} and {B}, and the tracking records run A,
// C, B: by set, not by input order.
int VX_FACE_make_sheet_bodies(int n_faces, const int* faces, const VX_FACE_make_sheet_bodies_o_s* options,
                              int* n_bodies, int** bodies, VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(n_bodies);
    need(bodies);
    *n_bodies = 0;
    *bodies = nullptr;
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    (void)options;
    std::vector<int> tags;
    for (int i = 0; i < n_faces; ++i) {
      get(faces[i], Kind::Face);
      if (std::find(tags.begin(), tags.end(), faces[i]) == tags.end()) tags.push_back(faces[i]);
    }
    // Edge-connected sets of faces of one body, in the order of their first faces.
    std::vector<int> set_of(tags.size(), -1);
    int sets = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
      if (set_of[i] >= 0) continue;
      set_of[i] = sets;
      std::vector<size_t> group{i};
      // The group grows while it is walked, so faces reached through other faces are examined in
      // turn: with A next to B and B next to C, starting from A also brings in C.
      for (size_t k = 0; k < group.size(); ++k) {
        const Record& rk = get(tags[group[k]], Kind::Face);
        TopTools_IndexedMapOfShape ek;  // the face's edges, once another face is left to test
        for (size_t j = 0; j < tags.size(); ++j) {
          if (set_of[j] >= 0) continue;
          if (ek.IsEmpty()) TopExp::MapShapes(rk.shape, TopAbs_EDGE, ek);
          const Record& rj = get(tags[j], Kind::Face);
          if (rj.body != rk.body) continue;
          for (TopExp_Explorer e(rj.shape, TopAbs_EDGE); e.More(); e.Next()) {
            // The map compares edges without regard to orientation, which matters because
            // neighbouring faces normally use a shared edge in opposite directions. One common
            // edge is enough, hence the break.
            if (ek.Contains(e.Current())) {
              set_of[j] = sets;
              group.push_back(j);
              break;
            }
          }
        }
      }
      ++sets;
    }
    std::vector<int> made;
    std::vector<std::pair<int, int>> track;  // face, copy
    for (int s = 0; s < sets; ++s) {
      if (std::count(set_of.begin(), set_of.end(), s) == 1) {
        const int tag = tags[static_cast<size_t>(std::find(set_of.begin(), set_of.end(), s) - set_of.begin())];
        TopoDS_Shape copied;
        made.push_back(make_body(copy_face_shell(get(tag, Kind::Face).shape, &copied)));
        track.push_back({tag, tag_of_shape(copied)});
        continue;
      }
      BRep_Builder bb;
      TopoDS_Shell sh;
      bb.MakeShell(sh);
      std::vector<std::pair<int, TopoDS_Shape>> members;
      for (size_t i = 0; i < tags.size(); ++i) {
        if (set_of[i] != s) continue;
        const TopoDS_Shape& f = get(tags[i], Kind::Face).shape;
        bb.Add(sh, f);
        // The uncopied face is kept because the copier is asked for its image by the original
        // shape.
        members.push_back({tags[i], f});
      }
      // Copying the shell as a whole keeps the edges between its faces shared in the copy.
      BRepBuilderAPI_Copy copy(sh, true, false);
      TopoDS_Shell out_shell = TopoDS::Shell(copy.Shape());
      // The flag is worked out from the edges: the six faces of a box close up, five of them do
      // not.
      out_shell.Closed(BRep_Tool::IsClosed(out_shell));
      const int body = make_body(out_shell);
      made.push_back(body);
      for (auto& [tag, f] : members) {
        const TopTools_ListOfShape& m = copy.Modified(f);
        // A face without a recorded copy gets product 0, which the records below turn into a
        // product count of zero.
        track.push_back({tag, m.IsEmpty() ? 0 : tag_of_shape(m.First())});
      }
    }
    put_tags(made, n_bodies, bodies);
    if (tracking) {
      tracking->track_records = alloc_array<VX_TOPOL_track_s>(track.size());
      for (size_t i = 0; i < track.size(); ++i) {
        VX_TOPOL_track_s& r = tracking->track_records[i];
        r.track = 0;
        r.n_original_topols = 1;
        r.original_topols = alloc_array<int>(1);
        r.original_topols[0] = track[i].first;
        r.original_classes = alloc_array<int>(1);
        r.original_classes[0] = VX_CLASS_face;
        r.n_product_topols = track[i].second ? 1 : 0;
        r.product_topols = alloc_array<int>(1);
        r.product_topols[0] = track[i].second;
      }
      tracking->n_track_records = static_cast<int>(track.size());
    }
  });
}

// Evaluates the surface at uv and puts the principal curvature of larger magnitude first, each
// with its own direction. A maximum of 1 and a minimum of -3 give curvature_1 = -3 and curvature_2
// = 1; equal magnitudes such as 2 and -2 keep the maximum first. A point without a defined normal
// or curvature fails.
int VX_SURF_eval_curvature(int surf, VX_UV_s uv, VX_VECTOR_s* normal, VX_VECTOR_s* direction_1,
                           VX_VECTOR_s* direction_2, double* curvature_1, double* curvature_2) {
  VX_READ({
    need(normal);
    need(direction_1);
    need(direction_2);
    need(curvature_1);
    need(curvature_2);
    *normal = *direction_1 = *direction_2 = VX_VECTOR_s{0, 0, 0};
    *curvature_1 = *curvature_2 = 0.0;
    Handle(Geom_Surface) s = get(surf, Kind::Surface).surf;
    GeomLProp_SLProps props(s, uv.u, uv.v, 2, kPrecision);
    if (!props.IsNormalDefined() || !props.IsCurvatureDefined()) fail(VX_ERROR_general_failure);
    *normal = out(props.Normal());
    const double kmax = props.MaxCurvature(), kmin = props.MinCurvature();
    gp_Dir dmax, dmin;
    if (props.IsUmbilic()) {
      // At an umbilic point, as on a plane or sphere, the curvature is the same in all directions
      // and no principal pair stands out. The u tangent serves as the first direction and its
      // cross product with the normal as the second.
      gp_Vec du = props.D1U();
      if (du.Magnitude() < kPrecision) fail(VX_ERROR_general_failure);
      dmax = gp_Dir(du);
      dmin = props.Normal().Crossed(dmax);
    } else {
      props.CurvatureDirections(dmax, dmin);
    }
    // The larger in magnitude first.
    if (std::fabs(kmax) >= std::fabs(kmin)) {
      *curvature_1 = kmax;
      *curvature_2 = kmin;
      *direction_1 = out(dmax);
      *direction_2 = out(dmin);
    } else {
      *curvature_1 = kmin;
      *curvature_2 = kmax;
      *direction_1 = out(dmin);
      *direction_2 = out(dmax);
    }
  });
}

}  // extern "C"
