// Range queries: the nearest points between a point, geometry and topology.
// Geometry is ranged as the edge, face or vertex it bounds, so that one
// distance algorithm serves every pair.

#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>

#include "kernel.h"
#include "vxengine/vx_blend_queries.h"
#include "range_maximum.h"

namespace vx {

// The record's kept projector over its box: one sample grid for every
// point asked, the same answers as a projector made per point.
GeomAPI_ProjectPointOnSurf& surface_projector(const Record& r) {
  const double box[4] = {r.bound[0], r.bound[2], r.bound[1], r.bound[3]};
  if (!r.projector || r.projected.get() != r.surf.get() || !std::equal(box, box + 4, r.projected_box)) {
    auto made = std::make_shared<GeomAPI_ProjectPointOnSurf>();
    made->Init(r.surf, box[0], box[1], box[2], box[3]);
    r.projector = std::move(made);
    r.projected = r.surf;
    std::copy(box, box + 4, r.projected_box);
  }
  return *r.projector;
}

namespace {

struct Target {
  TopoDS_Shape shape;  // what is ranged
  int tag;             // the entity given
  Kind kind;
};

TopoDS_Shape shape_of_geom(const Record& r) {
  if (!r.curve.IsNull()) {
    BRepBuilderAPI_MakeEdge me(r.curve, r.bound[0], r.bound[1]);
    if (!me.IsDone()) fail(VX_ERROR_general_failure);
    return me.Edge();
  }
  if (!r.surf.IsNull()) {
    BRepBuilderAPI_MakeFace mf(r.surf, r.bound[0], r.bound[2], r.bound[1], r.bound[3], kOccTol);
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    return mf.Face();
  }
  return BRepBuilderAPI_MakeVertex(r.point->Pnt()).Vertex();
}

Target target_of(int tag, bool geometry) {
  const Record& r = get(tag);
  Target t{TopoDS_Shape(), tag, r.kind};
  switch (r.kind) {
    case Kind::Curve:
    case Kind::Surface:
    case Kind::Point:
      if (!geometry) fail(VX_ERROR_wrong_class);
      t.shape = shape_of_geom(r);
      break;
    case Kind::Body: {
      if (geometry) fail(VX_ERROR_wrong_class);
      // Range to the boundary of a solid, never to its inside.
      BRep_Builder b;
      TopoDS_Compound c;
      b.MakeCompound(c);
      TopTools_IndexedMapOfShape m;
      TopExp::MapShapes(r.shape, TopAbs_SHELL, m);
      for (int i = 1; i <= m.Extent(); ++i) b.Add(c, m(i));
      for (TopExp_Explorer e(r.shape, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) b.Add(c, e.Current());
      for (TopExp_Explorer e(r.shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) b.Add(c, e.Current());
      for (TopExp_Explorer e(r.shape, TopAbs_VERTEX, TopAbs_EDGE); e.More(); e.Next()) b.Add(c, e.Current());
      t.shape = c;
      break;
    }
    case Kind::Face:
    case Kind::Edge:
    case Kind::Vertex:
    case Kind::Shell:
      if (geometry) fail(VX_ERROR_wrong_class);
      t.shape = r.shape;
      break;
    default:
      fail(VX_ERROR_wrong_class);
  }
  return t;
}

void check_options(const VX_range_o_s* o) {
  if (o && o->range_type == VX_range_type_maximum_c) fail(VX_ERROR_bad_value);  // only minima here
}

int result_of(const VX_range_o_s* o, double d) {
  if (o && o->have_upper_bound && d > o->upper_bound) return VX_range_result_not_in_bound_c;
  return VX_range_result_found_c;
}

// Parameters of a point on a face: (u, v) from the support when the point lies
// inside it, by projection onto its surface otherwise.
void face_params(const TopoDS_Face& f, const gp_Pnt& p, double out2[2]) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  ShapeAnalysis_Surface sas(s);
  gp_Pnt2d uv = sas.ValueOfUV(p, kOccTol);
  out2[0] = uv.X();
  out2[1] = uv.Y();
}

// One end of a solution: entity, entity_2 and parameters as vx_types.h defines them.
VX_range_end_s end_of(const BRepExtrema_DistShapeShape& d, int i, bool first, const Target& t) {
  VX_range_end_s e{};
  gp_Pnt p = first ? d.PointOnShape1(i) : d.PointOnShape2(i);
  BRepExtrema_SupportType st = first ? d.SupportTypeShape1(i) : d.SupportTypeShape2(i);
  TopoDS_Shape sup = first ? d.SupportOnShape1(i) : d.SupportOnShape2(i);
  e.vector = out(p);
  bool is_geom = t.kind == Kind::Curve || t.kind == Kind::Surface || t.kind == Kind::Point;
  int sup_tag = is_geom ? t.tag : tag_of_shape(sup);
  bool whole = t.kind == Kind::Body || t.kind == Kind::Shell;
  e.entity = whole ? sup_tag : t.tag;
  e.entity_2 = sup_tag;
  // Parameters in the entity's own geometry.
  TopoDS_Shape ent = is_geom ? t.shape : (whole ? sup : t.shape);
  if (ent.ShapeType() == TopAbs_FACE) {
    if (st == BRepExtrema_IsInFace && sup.IsSame(ent)) {
      if (first) {
        d.ParOnFaceS1(i, e.parameters[0], e.parameters[1]);
      } else {
        d.ParOnFaceS2(i, e.parameters[0], e.parameters[1]);
      }
    } else {
      face_params(TopoDS::Face(ent), p, e.parameters);
    }
  } else if (ent.ShapeType() == TopAbs_EDGE) {
    if (st == BRepExtrema_IsOnEdge && sup.IsSame(ent)) {
      if (first) {
        d.ParOnEdgeS1(i, e.parameters[0]);
      } else {
        d.ParOnEdgeS2(i, e.parameters[0]);
      }
    } else {
      double f, l;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ent), f, l);
      if (!c.IsNull()) {
        GeomAPI_ProjectPointOnCurve pr(p, c, f, l);
        e.parameters[0] = pr.NbPoints() ? pr.LowerDistanceParameter() : (p.Distance(c->Value(f)) <
                                                                          p.Distance(c->Value(l)) ? f : l);
      }
    }
  }
  return e;
}

struct Found {
  double distance = 1e300;
  VX_range_end_s a{}, b{};
};

Found range_shapes(const Target& a, const Target& b) {
  BRepExtrema_DistShapeShape d;
  d.LoadS1(a.shape);
  d.LoadS2(b.shape);
  d.Perform();
  if (!d.IsDone() || d.NbSolution() < 1) fail(VX_ERROR_not_found);
  Found f;
  f.distance = d.Value();
  f.a = end_of(d, 1, true, a);
  f.b = end_of(d, 1, false, b);
  return f;
}

Target point_target(const VX_VECTOR_s& v) {
  return Target{BRepBuilderAPI_MakeVertex(pnt(v)).Vertex(), 0, Kind::Point};
}

// Point against curve or surface, directly: the projection, plus the ends of the
// interval or the sides of the box where the nearest point may lie.
Found range_geom_point(int geom, const VX_VECTOR_s& v) {
  const Record& r = get(geom);
  gp_Pnt p = pnt(v);
  Found f;
  f.a.entity = f.a.entity_2 = geom;
  auto consider = [&](const gp_Pnt& q, double s, double t) {
    double dd = p.Distance(q);
    if (dd < f.distance) {
      f.distance = dd;
      f.a.vector = out(q);
      f.a.parameters[0] = s;
      f.a.parameters[1] = t;
    }
  };
  if (r.kind == Kind::Curve) {
    GeomAPI_ProjectPointOnCurve pr(p, r.curve, r.bound[0], r.bound[1]);
    for (int i = 1; i <= pr.NbPoints(); ++i) consider(pr.Point(i), pr.Parameter(i), 0.0);
    if (!r.curve->IsPeriodic() || !r.curve->IsClosed()) {
      consider(r.curve->Value(r.bound[0]), r.bound[0], 0.0);
      consider(r.curve->Value(r.bound[1]), r.bound[1], 0.0);
    }
  } else if (r.kind == Kind::Surface) {
    // On a plane the foot is the nearest point of all: one clear of the
    // box's sides is the answer, found directly.
    if (r.surf->DynamicType() == STANDARD_TYPE(Geom_Plane)) {
      const gp_Ax3& ax = Handle(Geom_Plane)::DownCast(r.surf)->Position();
      const gp_Vec op(ax.Location(), p);
      const double u = op.Dot(gp_Vec(ax.XDirection())), w = op.Dot(gp_Vec(ax.YDirection()));
      const gp_Pnt q = p.Translated(gp_Vec(ax.Direction()) * -op.Dot(gp_Vec(ax.Direction())));
      const double d = p.Distance(q);
      const double margin = 1e-6 * (1.0 + d);
      if (u - r.bound[0] > margin && r.bound[2] - u > margin && w - r.bound[1] > margin && r.bound[3] - w > margin) {
        consider(q, u, w);
        return f;
      }
    }
    GeomAPI_ProjectPointOnSurf& pr = surface_projector(r);
    pr.Perform(p);
    for (int i = 1; i <= pr.NbPoints(); ++i) {
      double u, w;
      pr.Parameters(i, u, w);
      consider(pr.Point(i), u, w);
    }
    // On a plane the foot is the nearest point of all: a foot clear of the
    // box's sides leaves them out.
    if (pr.NbPoints() > 0 && r.surf->IsKind(STANDARD_TYPE(Geom_Plane))) {
      const double margin = 1e-6 * (1.0 + f.distance);
      const double u = f.a.parameters[0], w = f.a.parameters[1];
      if (u - r.bound[0] > margin && r.bound[2] - u > margin && w - r.bound[1] > margin && r.bound[3] - w > margin)
        return f;
    }
    // Sides of the box that are real boundaries.
    for (int side = 0; side < 4; ++side) {
      bool u_side = side < 2;
      if (u_side ? r.surf->IsUPeriodic() : r.surf->IsVPeriodic()) continue;
      double val = r.bound[u_side ? (side == 0 ? 0 : 2) : (side == 2 ? 1 : 3)];
      Handle(Geom_Curve) iso = u_side ? r.surf->UIso(val) : r.surf->VIso(val);
      double lo = u_side ? r.bound[1] : r.bound[0], hi = u_side ? r.bound[3] : r.bound[2];
      GeomAPI_ProjectPointOnCurve pc(p, iso, lo, hi);
      for (int i = 1; i <= pc.NbPoints(); ++i) {
        double t = pc.Parameter(i);
        consider(pc.Point(i), u_side ? val : t, u_side ? t : val);
      }
      for (double t : {lo, hi}) consider(iso->Value(t), u_side ? val : t, u_side ? t : val);
    }
  } else if (r.kind == Kind::Point) {
    consider(r.point->Pnt(), 0.0, 0.0);
  } else {
    fail(VX_ERROR_wrong_class);
  }
  if (f.distance > 1e299) fail(VX_ERROR_not_found);
  return f;
}

void clear(VX_range_1_r_s* r) { *r = VX_range_1_r_s{}; }
void clear(VX_range_r_s* r) { *r = VX_range_r_s{}; }

Target compound_of(int n, const int* tags, std::vector<Target>& parts) {
  if (n < 1 || !tags) fail(VX_ERROR_bad_value);
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 0; i < n; ++i) {
    parts.push_back(target_of(tags[i], false));
    b.Add(c, parts.back().shape);
  }
  return Target{c, 0, Kind::Body};
}

// The array entry whose shape holds the support of an end.
void assign_entry(VX_range_end_s& e, const std::vector<Target>& parts) {
  for (const Target& t : parts) {
    if (t.kind == Kind::Body || t.kind == Kind::Shell) {
      const Record& r = get(t.tag);
      const BodyIndex* ix = r.kind == Kind::Body ? &body_index(t.tag) : nullptr;
      const Record* s = find(e.entity_2);
      if (s && ((ix && s->body == t.tag) || (!ix && s->body == r.body))) {
        e.entity = e.entity_2;
        return;
      }
      continue;
    }
    if (t.tag == e.entity_2) {
      e.entity = t.tag;
      return;
    }
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(t.shape, m);
    const Record* s = find(e.entity_2);
    if (s && m.Contains(s->shape)) {
      e.entity = t.tag;
      return;
    }
  }
}

// Range between two single targets, filling both ends.
void range_pair(const Target& a, const Target& b, const VX_range_o_s* options, int* result, VX_range_r_s* range) {
  need(result);
  need(range);
  *result = VX_range_result_no_result_c;
  clear(range);
  check_options(options);
  // A straight edge against a curve goes directly.
  LineCurveNearest n;
  if (a.kind == Kind::Edge && b.kind == Kind::Curve) {
    const Record& r = get(b.tag);
    if (line_curve_nearest(TopoDS::Edge(a.shape), r.curve, r.bound[0], r.bound[1], &n)) {
      range->distance = n.distance;
      VX_range_end_s& e = range->end[0];
      e.vector = out(n.on_edge);
      e.entity = e.entity_2 = a.tag;
      if (n.edge_end >= 0) {
        TopoDS_Vertex first, last;
        TopExp::Vertices(TopoDS::Edge(a.shape), first, last);
        const TopoDS_Vertex& end = n.edge_end ? last : first;
        if (!end.IsNull()) {
          e.entity_2 = tag_of_shape(end);
          e.vector = out(BRep_Tool::Pnt(end));
        }
      }
      e.parameters[0] = n.edge_parameter;
      VX_range_end_s& g = range->end[1];
      g.vector = out(n.on_curve);
      g.entity = g.entity_2 = b.tag;
      g.parameters[0] = n.curve_parameter;
      *result = result_of(options, n.distance);
      return;
    }
  }
  Found f = range_shapes(a, b);
  range->distance = f.distance;
  range->end[0] = f.a;
  range->end[1] = f.b;
  *result = result_of(options, f.distance);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

namespace {

// A point against a plane face whose foot lies inside it, clear of its
// boundary: the foot, the face its support. Clear means the boundary cannot
// be as near within the general distance's precision: a boundary point c
// beside the foot of a point d above the plane is farther by about
// c^2 / 2d, more than 1e-6 once c > sqrt(2e-6 d). A face of straight edges
// also answers a foot clearly outside it, by its nearest boundary point. False
// for other faces and other feet (the general distance decides).
bool plane_face_point(const Target& t, const VX_VECTOR_s& v, Found& f) {
  const TopoDS_Face& face = TopoDS::Face(t.shape);
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
  if (plane.IsNull()) return false;
  const gp_Pnt p = pnt(v);
  // The plane's parameters are the point's coordinates in its frame.
  const gp_Ax3& frame = plane->Position();
  const gp_Vec op(frame.Location(), p);
  const double u = op.Dot(gp_Vec(frame.XDirection())), w = op.Dot(gp_Vec(frame.YDirection()));
  const gp_Pnt q = plane->Value(u, w);
  const double d = p.Distance(q);
  const double clear = std::max(1e-6, std::sqrt(2e-6 * d + 1e-12));
  // A face of straight edges answers from its outline: the foot, or the
  // nearest boundary point, as the general distance would choose.
  BoundaryFoot edge_foot;
  const PlaneFootSide side = plane_foot_side(t.tag, gp_Pnt2d(u, w), d, &edge_foot);
  if (side == PlaneFootSide::outside) {
    f.distance = p.Distance(edge_foot.point);
    f.a.vector = out(edge_foot.point);
    f.a.entity = t.tag;
    f.a.entity_2 = tag_of_shape(edge_foot.support);
    ElSLib::Parameters(plane->Pln(), edge_foot.point, f.a.parameters[0], f.a.parameters[1]);
    f.b.vector = v;
    return true;
  }
  if (side != PlaneFootSide::inside) {
    try {
      BRepClass_FaceClassifier inside(face, gp_Pnt2d(u, w), clear);
      if (inside.State() != TopAbs_IN) return false;
    } catch (const Standard_Failure&) {  // a face the classifier refuses: the general distance decides
      return false;
    }
  }
  f.distance = d;
  f.a.vector = out(q);
  f.a.entity = t.tag;
  f.a.entity_2 = tag_of_shape(face);
  f.a.parameters[0] = u;
  f.a.parameters[1] = w;
  f.b.vector = v;
  return true;
}

// A point against an edge with a 3D curve, directly: the projection onto the
// curve within the edge's range and the two ends, the end's vertex the support
// when an end is nearest. A plane face whose foot lies well inside it takes
// the foot. Other topology takes the general distance.
Found range_topol_point(const Target& t, const VX_VECTOR_s& v) {
  if (t.kind == Kind::Face) {
    Found f;
    if (plane_face_point(t, v, f)) return f;
    FacePointNearest n;
    const TopoDS_Face& face = TopoDS::Face(t.shape);
    if (face_point_direct(t.tag, face, pnt(v), &n)) {
      f.distance = n.distance;
      f.a.vector = out(n.point);
      f.a.entity = t.tag;
      if (n.in_face) {
        f.a.entity_2 = t.tag;
        f.a.parameters[0] = n.u;
        f.a.parameters[1] = n.v;
      } else {
        f.a.entity_2 = tag_of_shape(n.support);
        face_params(face, n.point, f.a.parameters);
      }
      f.b.vector = v;
      return f;
    }
  }
  if (t.kind != Kind::Edge) return range_shapes(t, point_target(v));
  const TopoDS_Edge& edge = TopoDS::Edge(t.shape);
  double first = 0, last = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
  if (c.IsNull()) return range_shapes(t, point_target(v));
  const gp_Pnt p = pnt(v);
  Found f;
  double best = first;
  auto consider = [&](double s) {
    const gp_Pnt q = c->Value(s);
    const double dd = p.Distance(q);
    if (dd < f.distance) {
      f.distance = dd;
      f.a.vector = out(q);
      best = s;
    }
  };
  consider(first);
  consider(last);
  GeomAPI_ProjectPointOnCurve pr(p, c, first, last);
  for (int i = 1; i <= pr.NbPoints(); ++i) consider(pr.Parameter(i));
  f.a.entity = f.a.entity_2 = t.tag;
  f.a.parameters[0] = best;
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2, true);
  const double tol = BRep_Tool::Tolerance(edge);
  for (const TopoDS_Vertex& end : {v1, v2})
    if (!end.IsNull() && BRep_Tool::Pnt(end).Distance(c->Value(best)) <= tol)
      if (const int vertex = tag_of_shape(end)) f.a.entity_2 = vertex;
  f.b.vector = v;
  return f;
}

}  // namespace

int VX_GEOM_range_vector(int geom, const VX_VECTOR_s* vector, const VX_range_o_s* options, int* result,
                         VX_range_1_r_s* range) {
  VX_READ({
    need(vector);
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    clear(range);
    check_options(options);
    Found f = range_geom_point(geom, *vector);
    range->distance = f.distance;
    range->end = f.a;
    *result = result_of(options, f.distance);
  });
}

int VX_GEOM_range_vector_many(int geom, int n, const VX_VECTOR_s* vectors, const VX_range_o_s* options,
                              int* results, VX_range_1_r_s* ranges) {
  VX_READ({
    if (n < 0 || (n > 0 && (!vectors || !results || !ranges))) fail(VX_ERROR_bad_value);
    check_options(options);
    for (int i = 0; i < n; ++i) {
      results[i] = VX_range_result_no_result_c;
      clear(&ranges[i]);
    }
    for (int i = 0; i < n; ++i) {
      const Found f = range_geom_point(geom, vectors[i]);
      ranges[i].distance = f.distance;
      ranges[i].end = f.a;
      results[i] = result_of(options, f.distance);
    }
  });
}

int VX_GEOM_range(int geom_1, int geom_2, const VX_range_o_s* options, int* result, VX_range_r_s* range) {
  VX_READ({ range_pair(target_of(geom_1, true), target_of(geom_2, true), options, result, range); });
}

int VX_TOPOL_range_vector(int topol, const VX_VECTOR_s* vector, const VX_range_o_s* options, int* result,
                          VX_range_1_r_s* range) {
  VX_READ({
    need(vector);
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    clear(range);
    check_options(options);
    const Kind kind = get(topol).kind;
    const bool geometry = kind == Kind::Curve || kind == Kind::Surface || kind == Kind::Point;
    Found f = range_topol_point(target_of(topol, geometry), *vector);
    range->distance = f.distance;
    range->end = f.a;
    *result = result_of(options, f.distance);
  });
}

int VX_TOPOL_range_array_vector(int n_topols, const int* topols, const VX_VECTOR_s* vector,
                                const VX_range_o_s* options, int* result, VX_range_1_r_s* range) {
  VX_READ({
    need(vector);
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    clear(range);
    check_options(options);
    if (n_topols < 1 || !topols) fail(VX_ERROR_bad_value);
    Found best;
    for (int i = 0; i < n_topols; ++i) {
      Found f = range_topol_point(target_of(topols[i], false), *vector);
      if (f.distance < best.distance - kPrecision) best = f;  // the first of equals wins
    }
    range->distance = best.distance;
    range->end = best.a;
    *result = result_of(options, best.distance);
  });
}

int VX_TOPOL_range_array(int n_topols_1, const int* topols_1, int n_topols_2, const int* topols_2,
                         const VX_range_o_s* options, int* result, VX_range_r_s* range) {
  VX_READ({
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    clear(range);
    if (options && options->range_type == VX_range_type_maximum_c) {
      range_maximum(n_topols_1, topols_1, n_topols_2, topols_2, range);
      *result = result_of(options, range->distance);
      return;
    }
    check_options(options);
    std::vector<Target> p1, p2;
    Target a = compound_of(n_topols_1, topols_1, p1);
    Target b = compound_of(n_topols_2, topols_2, p2);
    Found f = range_shapes(a, b);
    assign_entry(f.a, p1);
    assign_entry(f.b, p2);
    range->distance = f.distance;
    range->end[0] = f.a;
    range->end[1] = f.b;
    *result = result_of(options, f.distance);
  });
}

int VX_TOPOL_range_geom(int topol, int geom, const VX_range_o_s* options, int* result, VX_range_r_s* range) {
  VX_READ({ range_pair(target_of(topol, false), target_of(geom, true), options, result, range); });
}

}  // extern "C"
