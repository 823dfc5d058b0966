// Faces: geometry, parameter boxes, classification, extreme points, sheets.

#include <algorithm>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <BRepLib.hxx>

#include <set>

#include "kernel.h"

namespace vx {
namespace {

const TopoDS_Face& face_shape(int face) { return TopoDS::Face(get(face, Kind::Face).shape); }

VX_UVBOX_s uv_bounds(const TopoDS_Face& f) {
  double u1, u2, v1, v2;
  BRepTools::UVBounds(f, u1, u2, v1, v2);
  return VX_UVBOX_s{{u1, v1, u2, v2}};
}

// The domain is its box when every boundary pcurve is an axis-parallel line on a
// side of the box.
bool domain_is_box(const TopoDS_Face& f, const VX_UVBOX_s& b) {
  int wires = 0;
  for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) ++wires;
  if (wires != 1) return false;
  double scale = std::max({1.0, std::fabs(b.param[0]), std::fabs(b.param[1]), std::fabs(b.param[2]),
                           std::fabs(b.param[3])});
  double tol = 1e-9 * scale;
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    double a, c;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, a, c);
    if (pc.IsNull()) return false;
    Geom2dAdaptor_Curve ad(pc, a, c);
    gp_Pnt2d p = ad.Value(a), q = ad.Value(c), m = ad.Value(0.5 * (a + c));
    bool const_u = std::fabs(p.X() - q.X()) < tol && std::fabs(p.X() - m.X()) < tol;
    bool const_v = std::fabs(p.Y() - q.Y()) < tol && std::fabs(p.Y() - m.Y()) < tol;
    if (const_u && (std::fabs(p.X() - b.param[0]) < tol || std::fabs(p.X() - b.param[2]) < tol)) continue;
    if (const_v && (std::fabs(p.Y() - b.param[1]) < tol || std::fabs(p.Y() - b.param[3]) < tol)) continue;
    return false;
  }
  return true;
}

// Boundary entity nearest to a parameter point: a vertex when within tolerance
// of one, else the edge.
int boundary_topol(const TopoDS_Face& f, const gp_Pnt2d& uv) {
  int best = 0;
  double best_d = 1e300;
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& E = TopoDS::Edge(e.Current());
    double a, c;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(E, f, a, c);
    if (pc.IsNull()) continue;
    Geom2dAPI_ProjectPointOnCurve pr(uv, pc, a, c);
    double d = 1e300, t = a;
    if (pr.NbPoints() > 0) {
      d = pr.LowerDistance();
      t = pr.LowerDistanceParameter();
    }
    for (double end : {a, c}) {
      double de = pc->Value(end).Distance(uv);
      if (de < d) {
        d = de;
        t = end;
      }
    }
    if (d < best_d) {
      best_d = d;
      best = tag_of_shape(E);
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(E, v1, v2);
      double span = std::fabs(c - a);
      if (!v1.IsNull() && std::fabs(t - a) < 1e-9 * std::max(1.0, span)) best = tag_of_shape(v1);
      if (!v2.IsNull() && std::fabs(t - c) < 1e-9 * std::max(1.0, span)) best = tag_of_shape(v2);
    }
  }
  return best;
}

double dot(const gp_Pnt& p, const gp_Vec& d) { return p.X() * d.X() + p.Y() * d.Y() + p.Z() * d.Z(); }

// Only the first surface query of a face attaches its surface entity; later
// ones only read.
bool surface_attached(int face) {
  const Record* known = find(face);
  return known && known->kind == Kind::Face && known->geom_tag && find(known->geom_tag);
}

// The point of the face farthest along a, ties broken along b, then c. Kept
// out of line, so that a call answered from the kept extremes stays short.
[[gnu::noinline]] gp_Pnt search_extreme(const TopoDS_Face& f, const gp_Vec& a, const gp_Vec& b, const gp_Vec& c) {
  // Candidates: the boundary, sampled densely with its vertices, and an interior
  // grid; the best is then refined where it came from (on its edge or inside).
  struct Cand {
    gp_Pnt p;
    int edge = -1;   // index into edges, or -1
    double t = 0.0;  // parameter on the edge
    bool inside = false;
    double u = 0.0, v = 0.0;
  };
  std::vector<Cand> cand;
  std::vector<BRepAdaptor_Curve> edges;
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& E = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(E)) {
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(E, v1, v2);
      if (!v1.IsNull()) cand.push_back(Cand{BRep_Tool::Pnt(v1)});
      continue;
    }
    edges.emplace_back(E);
    const BRepAdaptor_Curve& ac = edges.back();
    const int n = 256;
    for (int k = 0; k <= n; ++k) {
      double t = ac.FirstParameter() + (ac.LastParameter() - ac.FirstParameter()) * k / n;
      Cand cd{ac.Value(t)};
      cd.edge = static_cast<int>(edges.size()) - 1;
      cd.t = t;
      cand.push_back(cd);
    }
  }
  BRepAdaptor_Surface s(f, true);
  BRepTopAdaptor_FClass2d cls(f, kOccTol);
  VX_UVBOX_s bx = uv_bounds(f);
  const int g = 64;
  for (int i = 1; i < g; ++i) {
    for (int j = 1; j < g; ++j) {
      double u = bx.param[0] + (bx.param[2] - bx.param[0]) * i / g;
      double v = bx.param[1] + (bx.param[3] - bx.param[1]) * j / g;
      if (cls.Perform(gp_Pnt2d(u, v), false) != TopAbs_IN) continue;
      Cand cd{s.Value(u, v)};
      cd.inside = true;
      cd.u = u;
      cd.v = v;
      cand.push_back(cd);
    }
  }
  if (cand.empty()) fail(VX_ERROR_general_failure);
  const double tie = 10 * kPrecision;
  auto better = [&](const gp_Pnt& p, const gp_Pnt& q) {  // p beats q
    double da = dot(p, a) - dot(q, a);
    if (std::fabs(da) > tie) return da > 0;
    double db = dot(p, b) - dot(q, b);
    if (std::fabs(db) > tie) return db > 0;
    return dot(p, c) - dot(q, c) > tie;
  };
  size_t best = 0;
  for (size_t k = 1; k < cand.size(); ++k) {
    if (better(cand[k].p, cand[best].p)) best = k;
  }
  Cand cb = cand[best];
  // Newton steps on the gradient of P . d1, kept only while they improve.
  if (cb.edge >= 0) {
    const BRepAdaptor_Curve& ac = edges[cb.edge];
    for (int it = 0; it < 20; ++it) {
      gp_Pnt p;
      gp_Vec v1, v2;
      ac.D2(cb.t, p, v1, v2);
      double gr = v1.Dot(a), h = v2.Dot(a);
      if (!(h < 0.0)) break;
      double t = std::min(std::max(cb.t - gr / h, ac.FirstParameter()), ac.LastParameter());
      gp_Pnt q = ac.Value(t);
      if (!(dot(q, a) > dot(cb.p, a))) break;
      cb.t = t;
      cb.p = q;
    }
  } else if (cb.inside) {
    for (int it = 0; it < 20; ++it) {
      gp_Pnt p;
      gp_Vec su, sv, suu, svv, suv;
      s.D2(cb.u, cb.v, p, su, sv, suu, svv, suv);
      double gu = su.Dot(a), gv = sv.Dot(a);
      double huu = suu.Dot(a), hvv = svv.Dot(a), huv = suv.Dot(a);
      double det = huu * hvv - huv * huv;
      if (!(huu < 0.0) || !(det > 0.0)) break;  // not a maximum there
      double du = -(hvv * gu - huv * gv) / det, dv = -(huu * gv - huv * gu) / det;
      double u = cb.u + du, v = cb.v + dv;
      if (cls.Perform(gp_Pnt2d(u, v), false) != TopAbs_IN) break;
      gp_Pnt q = s.Value(u, v);
      if (!(dot(q, a) > dot(cb.p, a))) break;
      cb.u = u;
      cb.v = v;
      cb.p = q;
    }
  }
  return cb.p;
}

}  // namespace

// The boundary of a face in its parameter space when every boundary curve
// there is a straight line (on a periodic surface too: its parameters are
// taken as they stand, as the face classifier takes them): its segments, the
// distance within which a point lies on the boundary for any classifier (a
// thousandth of the parameter length of the kernel's confusion), and the
// distance beyond which the boundary's crossings decide in or out (the
// parameter length of ten times the largest edge tolerance, at least of a
// micrometre, with a margin).
struct FaceOutline {
  struct Segment {
    double ax, ay, bx, by;
  };
  std::vector<Segment> segments;
  std::vector<TopoDS_Edge> edges;  // of the segments, in order
  double on = 0.0;
  double clear = 0.0;
  bool periodic = false;  // on a periodic surface
};

namespace {

std::shared_ptr<const FaceOutline> outline_of(const TopoDS_Face& f) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
  if (surface.IsNull()) return nullptr;
  auto outline = std::make_shared<FaceOutline>();
  outline->periodic = surface->IsUPeriodic() || surface->IsVPeriodic();
  double tolerance = std::max(1e-6, 10.0 * BRep_Tool::Tolerance(f));
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    if (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED) return nullptr;
    double a = 0.0, b = 0.0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, f, a, b);
    if (pcurve.IsNull()) return nullptr;
    Handle(Geom2d_Curve) basis = pcurve;
    while (const Handle(Geom2d_TrimmedCurve) t = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
    if (basis.IsNull() || !basis->IsKind(STANDARD_TYPE(Geom2d_Line))) return nullptr;
    const gp_Pnt2d p = pcurve->Value(a), q = pcurve->Value(b);
    outline->segments.push_back(FaceOutline::Segment{p.X(), p.Y(), q.X(), q.Y()});
    outline->edges.push_back(edge);
    tolerance = std::max(tolerance, 10.0 * BRep_Tool::Tolerance(edge));
  }
  if (outline->segments.size() < 3) return nullptr;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const FaceOutline::Segment& s : outline->segments) {
    lo[0] = std::min({lo[0], s.ax, s.bx});
    lo[1] = std::min({lo[1], s.ay, s.by});
    hi[0] = std::max({hi[0], s.ax, s.bx});
    hi[1] = std::max({hi[1], s.ay, s.by});
  }
  const double diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
  const GeomAdaptor_Surface adaptor(surface);
  outline->on = 1e-3 * std::min(adaptor.UResolution(kOccTol), adaptor.VResolution(kOccTol));
  outline->clear = std::max(adaptor.UResolution(tolerance), adaptor.VResolution(tolerance)) + 1e-9 * diagonal;
  if (!(outline->on > 0.0) || !(outline->clear > outline->on) || !std::isfinite(outline->clear)) return nullptr;
  // Closed loops only: every end meets the end of another segment.
  const double meet = outline->clear;
  const size_t n = outline->segments.size();
  for (size_t i = 0; i < n; ++i) {
    const FaceOutline::Segment& s = outline->segments[i];
    for (int end = 0; end < 2; ++end) {
      const double x = end ? s.bx : s.ax, y = end ? s.by : s.ay;
      bool met = false;
      for (size_t j = 0; j < n && !met; ++j) {
        if (j == i) continue;
        const FaceOutline::Segment& o = outline->segments[j];
        met = std::hypot(o.ax - x, o.ay - y) <= meet || std::hypot(o.bx - x, o.by - y) <= meet;
      }
      if (!met) return nullptr;
    }
  }
  return outline;
}

// The face's record with its outline for its present shape; the classifier
// kept for an earlier shape is dropped.
const Record& outlined_face(int face) {
  const Record& r = get(face, Kind::Face);
  if (!r.classified.IsEqual(r.shape)) {
    r.classifier.reset();
    r.outline = outline_of(TopoDS::Face(r.shape));
    r.classified = r.shape;
  }
  return r;
}

}  // namespace

const double* face_uv_box(int face) {
  const Record& r = get(face, Kind::Face);
  if (!r.uv_boxed.IsEqual(r.shape)) {
    BRepTools::UVBounds(TopoDS::Face(r.shape), r.uv_box[0], r.uv_box[1], r.uv_box[2], r.uv_box[3]);
    r.uv_boxed = r.shape;
  }
  return r.uv_box;
}

// The classifier of the face's parameter space, built when first asked for
// the face's shape.
const BRepTopAdaptor_FClass2d& face_classifier(int face) {
  const Record& r = outlined_face(face);
  if (!r.classifier) r.classifier = std::make_shared<BRepTopAdaptor_FClass2d>(TopoDS::Face(r.shape), kOccTol);
  return *r.classifier;
}

namespace {

// The outline's answer for the point: on the boundary, or in or out when
// farther than clear from it; unknown between.
TopAbs_State outline_answer(const FaceOutline& outline, const gp_Pnt2d& uv, double clear) {
  const double x = uv.X(), y = uv.Y();
  double nearest = 1e300;  // squared
  bool inside = false;
  for (const FaceOutline::Segment& s : outline.segments) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay, ex = x - s.ax, ey = y - s.ay;
    const double ll = dx * dx + dy * dy;
    const double t = ll > 0.0 ? std::clamp((ex * dx + ey * dy) / ll, 0.0, 1.0) : 0.0;
    const double fx = ex - t * dx, fy = ey - t * dy;
    nearest = std::min(nearest, fx * fx + fy * fy);
    if ((s.ay > y) != (s.by > y) && x < s.ax + (y - s.ay) * dx / dy) inside = !inside;
  }
  if (nearest <= outline.on * outline.on) return TopAbs_ON;
  if (nearest > clear * clear) return inside ? TopAbs_IN : TopAbs_OUT;
  return TopAbs_UNKNOWN;
}

}  // namespace

TopAbs_State classify_uv(int face, const gp_Pnt2d& uv) {
  if (const FaceOutline* outline = outlined_face(face).outline.get()) {
    const TopAbs_State state = outline_answer(*outline, uv, outline->clear);
    if (state != TopAbs_UNKNOWN) return state;
  }
  return face_classifier(face).Perform(uv, false);
}

PlaneFootSide plane_foot_side(int face, const gp_Pnt2d& uv, double height, BoundaryFoot* nearest) {
  const Record& r = outlined_face(face);
  const FaceOutline* outline = r.outline.get();
  if (!outline) return PlaneFootSide::unknown;
  // The nearest end of a segment and the nearest inner point of one (by
  // squared distances in the plane), and whether the foot lies in the face
  // or on its boundary. Distances from the point itself are at its height.
  const double x = uv.X(), y = uv.Y();
  auto at_height = [&](double square) { return std::sqrt(height * height + square); };
  struct Near {
    double d = 1e300, second = 1e300;
    size_t at = 0;
    double t = 0.0;
    void offer(double dd, size_t i, double tt) {
      if (dd < d) {
        second = d;
        d = dd;
        at = i;
        t = tt;
      } else if (dd < second) {
        second = dd;
      }
    }
  } end, inner;
  bool inside = false;
  double boundary = 1e300;
  for (size_t i = 0; i < outline->segments.size(); ++i) {
    const FaceOutline::Segment& s = outline->segments[i];
    const double dx = s.bx - s.ax, dy = s.by - s.ay, ex = x - s.ax, ey = y - s.ay, fx = x - s.bx, fy = y - s.by;
    const double ll = dx * dx + dy * dy;
    const double t = ll > 0.0 ? (ex * dx + ey * dy) / ll : 0.0;
    const double ea = ex * ex + ey * ey, eb = fx * fx + fy * fy;
    end.offer(ea, i, 0.0);
    end.offer(eb, i, 1.0);
    if (t > 0.0 && t < 1.0) {
      const double gx = ex - t * dx, gy = ey - t * dy, g = gx * gx + gy * gy;
      inner.offer(g, i, t);
      boundary = std::min(boundary, g);
    } else {
      boundary = std::min(boundary, t <= 0.0 ? ea : eb);
    }
    if ((s.ay > y) != (s.by > y) && x < s.ax + (y - s.ay) * dx / dy) inside = !inside;
  }
  boundary = std::sqrt(boundary);
  // Near the boundary the crossings may miscount.
  if (boundary > outline->on && boundary <= outline->clear) return PlaneFootSide::unknown;
  // The general distance lists vertices, then edges, then the face, and
  // answers the first within its precision of the nearest found before it.
  const bool face_in = inside || boundary <= outline->on;
  enum { vertex, edge, in_face };
  NearestChoice choice;
  choice.offer(at_height(end.d), vertex);
  if (inner.d < 1e299) choice.offer(at_height(inner.d), edge);
  if (face_in) choice.offer(height, in_face);
  const int pick = choice.pick;
  if (pick < 0) return PlaneFootSide::unknown;
  if (pick == in_face) return PlaneFootSide::inside;
  // Each vertex ends two segments: another end about as near counts as a
  // tie only where it lies elsewhere.
  if (pick == vertex && end.second < 1e299 && at_height(end.second) - at_height(end.d) < kDistanceTie) {
    const FaceOutline::Segment& s = outline->segments[end.at];
    const gp_Pnt2d e = end.t == 0.0 ? gp_Pnt2d(s.ax, s.ay) : gp_Pnt2d(s.bx, s.by);
    for (const FaceOutline::Segment& o : outline->segments)
      for (const gp_Pnt2d& q : {gp_Pnt2d(o.ax, o.ay), gp_Pnt2d(o.bx, o.by)})
        if (q.Distance(e) > outline->clear && at_height(q.SquareDistance(gp_Pnt2d(x, y))) - at_height(end.d) < kDistanceTie)
          return PlaneFootSide::unknown;
  }
  // Inner points of two edges about as near: left to the general distance.
  if (pick == edge && inner.second < 1e299 && at_height(inner.second) - at_height(inner.d) < kDistanceTie)
    return PlaneFootSide::unknown;
  const FaceOutline::Segment& s = outline->segments[pick == vertex ? end.at : inner.at];
  const TopoDS_Edge& e = outline->edges[pick == vertex ? end.at : inner.at];
  if (pick == vertex) {
    TopoDS_Vertex first, last;
    TopExp::Vertices(e, first, last);
    const TopoDS_Vertex& v = end.t == 0.0 ? first : last;
    if (v.IsNull()) return PlaneFootSide::unknown;
    nearest->point = BRep_Tool::Pnt(v);
    nearest->support = v;
  } else {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(r.shape));
    nearest->point = surface->Value(s.ax + inner.t * (s.bx - s.ax), s.ay + inner.t * (s.by - s.ay));
    nearest->support = e;
  }
  return PlaneFootSide::outside;
}

TopAbs_State outline_state(const TopoDS_Face& face, const gp_Pnt2d& uv, double tolerance) {
  std::shared_ptr<const FaceOutline> outline;
  const int tag = tag_of_shape(face);
  const Record* r = tag ? find(tag) : nullptr;
  if (r && r->kind == Kind::Face && r->shape.IsSame(face)) {
    outline = outlined_face(tag).outline;
  } else {
    outline = outline_of(face);
  }
  // Faces on periodic surfaces are left to the callers' own classification.
  if (!outline || outline->periodic) return TopAbs_UNKNOWN;
  return outline_answer(*outline, uv, outline->clear + 10.0 * tolerance);
}
}  // namespace vx

using namespace vx;

extern "C" {

int VX_FACE_ask_surf(int face, int* surf) {
  return guard(__func__, !surface_attached(face), [&]() {
    need(surf);
    *surf = 0;
    get(face, Kind::Face);
    *surf = geom_tag_of_face(face);
  });
}

int VX_FACE_ask_oriented_surf(int face, int* surf, logical* orientation) {
  return guard(__func__, !surface_attached(face), [&]() {
    need(surf);
    need(orientation);
    *surf = 0;
    const Record& f = get(face, Kind::Face);
    *orientation = f.shape.Orientation() != TopAbs_REVERSED;
    *surf = geom_tag_of_face(face);
  });
}

int VX_FACE_find_uvbox(int face, VX_UVBOX_s* uvbox) {
  VX_READ({
    need(uvbox);
    *uvbox = uv_bounds(face_shape(face));
  });
}

int VX_FACE_is_uvbox(int face, logical* is_uvbox, VX_UVBOX_s* uvbox) {
  VX_READ({
    need(is_uvbox);
    *is_uvbox = false;
    const TopoDS_Face& f = face_shape(face);
    VX_UVBOX_s b = uv_bounds(f);
    *is_uvbox = domain_is_box(f, b);
    if (uvbox) *uvbox = b;
  });
}

int VX_FACE_is_periodic(int face, int* u_periodic, int* v_periodic) {
  VX_READ({
    need(u_periodic);
    need(v_periodic);
    *u_periodic = *v_periodic = VX_PARAM_periodic_no_c;
    const TopoDS_Face& f = face_shape(face);
    BRepAdaptor_Surface s(f, false);
    VX_UVBOX_s b = uv_bounds(f);
    // The face spans a periodic direction when it covers a whole period (it has a seam).
    if (s.IsUPeriodic() && b.param[2] - b.param[0] >= s.UPeriod() - 1e-9) *u_periodic = VX_PARAM_periodic_yes_c;
    if (s.IsVPeriodic() && b.param[3] - b.param[1] >= s.VPeriod() - 1e-9) *v_periodic = VX_PARAM_periodic_yes_c;
  });
}

int VX_FACE_contains_vectors(int face, const VX_FACE_contains_vectors_o_s* options, int n_uvs, const VX_UV_s* uvs,
                             int* topols) {
  VX_READ({
    if (n_uvs < 0 || (n_uvs > 0 && (!uvs || !topols))) fail(VX_ERROR_bad_value);
    const TopoDS_Face& f = face_shape(face);
    bool report_boundary = options ? options->report_boundary : true;
    std::vector<int> res(n_uvs, 0);
    for (int i = 0; i < n_uvs; ++i) {
      gp_Pnt2d p(uvs[i].u, uvs[i].v);
      TopAbs_State st = classify_uv(face, p);
      if (st == TopAbs_IN) {
        res[i] = face;
      } else if (st == TopAbs_ON) {
        int b = report_boundary ? boundary_topol(f, p) : face;
        res[i] = b ? b : face;
      }
    }
    for (int i = 0; i < n_uvs; ++i) topols[i] = res[i];
  });
}

int VX_FACE_find_extreme(int face, const VX_VECTOR_s* d1, const VX_VECTOR_s* d2, const VX_VECTOR_s* d3,
                         VX_VECTOR_s* point) {
  VX_READ({
    need(d1);
    need(d2);
    need(d3);
    need(point);
    const Record& r = get(face, Kind::Face);
    // The same face asked the same directions again: the extreme found before
    // (only a search that succeeded keeps one).
    const double asked[9] = {d1->x, d1->y, d1->z, d2->x, d2->y, d2->z, d3->x, d3->y, d3->z};
    if (!r.extremed.IsEqual(r.shape)) r.extreme_count = 0;
    for (int k = 0; k < r.extreme_count; ++k)
      if (std::equal(asked, asked + 9, r.extremes[k])) {
        *point = VX_VECTOR_s{r.extremes[k][9], r.extremes[k][10], r.extremes[k][11]};
        return;
      }
    const TopoDS_Face& f = TopoDS::Face(r.shape);
    gp_Vec a = vec(*d1), b = vec(*d2), c = vec(*d3);
    if (a.Magnitude() < 1e-12) fail(VX_ERROR_bad_value);
    *point = out(search_extreme(f, a, b, c));
    // Kept newest first, two of them (a face's two ends along an axis).
    if (!r.extremed.IsEqual(r.shape)) {
      r.extremed = r.shape;
      r.extreme_count = 0;
    }
    std::copy(r.extremes[0], r.extremes[0] + 12, r.extremes[1]);
    std::copy(asked, asked + 9, r.extremes[0]);
    r.extremes[0][9] = point->x;
    r.extremes[0][10] = point->y;
    r.extremes[0][11] = point->z;
    r.extreme_count = std::min(r.extreme_count + 1, 2);
  });
}

}  // extern "C"

namespace vx {
namespace {

// The copy BRepBuilderAPI_Copy makes of a face whose sub-shapes carry no
// locations and whose edges are plain (two distinct vertices, a curve, one
// parameter curve on the face, no seam), built directly; false for any
// other face.
bool copy_plain_face(const TopoDS_Face& face, TopoDS_Face* copy) {
  if (!face.Location().IsIdentity()) return false;
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || !location.IsIdentity()) return false;
  BRep_Builder bb;
  TopoDS_Face made;
  bb.MakeFace(made, Handle(Geom_Surface)::DownCast(surface->Copy()), location, BRep_Tool::Tolerance(face));
  bb.NaturalRestriction(made, BRep_Tool::NaturalRestriction(face));
  std::unordered_map<const void*, TopoDS_Vertex> vertices;
  std::unordered_map<const void*, TopoDS_Edge> edges;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  for (TopoDS_Iterator w(forward, false, false); w.More(); w.Next()) {
    const TopoDS_Shape& wire = w.Value();
    if (wire.ShapeType() != TopAbs_WIRE || !wire.Location().IsIdentity()) return false;
    if (wire.Orientation() != TopAbs_FORWARD && wire.Orientation() != TopAbs_REVERSED) return false;
    TopoDS_Wire made_wire;
    bb.MakeWire(made_wire);
    for (TopoDS_Iterator e(wire, false, false); e.More(); e.Next()) {
      const TopoDS_Shape& use = e.Value();
      if (use.ShapeType() != TopAbs_EDGE || !use.Location().IsIdentity()) return false;
      if (use.Orientation() != TopAbs_FORWARD && use.Orientation() != TopAbs_REVERSED) return false;
      const TopoDS_Edge edge = TopoDS::Edge(use.Oriented(TopAbs_FORWARD));
      auto found = edges.find(edge.TShape().get());
      if (found == edges.end()) {
        if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) return false;
        TopLoc_Location curve_location;
        double first = 0, last = 0, pfirst = 0, plast = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, curve_location, first, last);
        if (curve.IsNull() || !curve_location.IsIdentity()) return false;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, forward, pfirst, plast);
        if (pcurve.IsNull()) return false;
        TopoDS_Vertex ends[2];
        TopExp::Vertices(edge, ends[0], ends[1]);
        if (ends[0].IsNull() || ends[1].IsNull() || ends[0].IsSame(ends[1])) return false;
        TopoDS_Edge made_edge;
        bb.MakeEdge(made_edge, Handle(Geom_Curve)::DownCast(curve->Copy()), curve_location, BRep_Tool::Tolerance(edge));
        bb.UpdateEdge(made_edge, Handle(Geom2d_Curve)::DownCast(pcurve->Copy()), made, BRep_Tool::Tolerance(edge));
        bb.Range(made_edge, first, last, true);
        bb.Range(made_edge, made, pfirst, plast);
        for (TopoDS_Iterator v(edge, false, false); v.More(); v.Next()) {
          const TopoDS_Vertex vertex = TopoDS::Vertex(v.Value());
          if (!vertex.Location().IsIdentity()) return false;
          if (vertex.Orientation() != TopAbs_FORWARD && vertex.Orientation() != TopAbs_REVERSED) return false;
          TopoDS_Vertex& image = vertices[vertex.TShape().get()];
          if (image.IsNull()) bb.MakeVertex(image, BRep_Tool::Pnt(vertex), BRep_Tool::Tolerance(vertex));
          const TopoDS_Vertex oriented = TopoDS::Vertex(image.Oriented(vertex.Orientation()));
          bb.Add(made_edge, oriented);
          bb.UpdateVertex(oriented, BRep_Tool::Parameter(vertex, edge), made_edge, BRep_Tool::Tolerance(vertex));
        }
        bb.SameParameter(made_edge, BRep_Tool::SameParameter(edge));
        bb.SameRange(made_edge, BRep_Tool::SameRange(edge));
        found = edges.emplace(edge.TShape().get(), made_edge).first;
      }
      bb.Add(made_wire, found->second.Oriented(use.Orientation()));
    }
    made_wire.Closed(wire.Closed());
    bb.Add(made, made_wire.Oriented(wire.Orientation()));
  }
  *copy = TopoDS::Face(made.Oriented(face.Orientation()));
  return true;
}

}  // namespace

TopoDS_Shell copy_face_shell(const TopoDS_Shape& face, TopoDS_Shape* copied_face) {
  BRep_Builder bb;
  TopoDS_Shell shell;
  bb.MakeShell(shell);
  TopoDS_Face plain;
  if (copy_plain_face(TopoDS::Face(face), &plain)) {
    bb.Add(shell, plain);
    *copied_face = plain;
  } else {
    TopoDS_Shell one;
    bb.MakeShell(one);
    bb.Add(one, face);
    BRepBuilderAPI_Copy copy(one, true, false);
    shell = TopoDS::Shell(copy.Shape());
    const TopTools_ListOfShape& m = copy.Modified(face);
    *copied_face = m.IsEmpty() ? TopoDS_Shape() : m.First();
  }
  shell.Closed(BRep_Tool::IsClosed(shell));
  return shell;
}

}  // namespace vx

extern "C" {

int VX_FACE_make_sheet_body(int n_faces, const int* faces, int* body) {
  VX_WRITE({
    need(body);
    *body = 0;
    if (n_faces < 1 || !faces) fail(VX_ERROR_bad_value);
    int owner = get(faces[0], Kind::Face).body;
    std::vector<TopoDS_Shape> fs;
    std::set<int> seen;
    for (int i = 0; i < n_faces; ++i) {
      const Record& r = get(faces[i], Kind::Face);
      if (r.body != owner) fail(VX_ERROR_not_connected);
      if (seen.insert(faces[i]).second) fs.push_back(r.shape);
    }
    // The faces must form one edge-connected set.
    std::vector<int> group{0};
    std::vector<bool> in(fs.size(), false);
    in[0] = true;
    for (size_t k = 0; k < group.size(); ++k) {
      TopTools_IndexedMapOfShape ek;
      TopExp::MapShapes(fs[group[k]], TopAbs_EDGE, ek);
      for (size_t j = 0; j < fs.size(); ++j) {
        if (in[j]) continue;
        for (TopExp_Explorer e(fs[j], TopAbs_EDGE); e.More(); e.Next()) {
          if (ek.Contains(e.Current())) {
            in[j] = true;
            group.push_back(static_cast<int>(j));
            break;
          }
        }
      }
    }
    if (group.size() != fs.size()) fail(VX_ERROR_not_connected);
    if (fs.size() == 1) {
      TopoDS_Shape copied;
      *body = make_body(copy_face_shell(fs[0], &copied));
      return;
    }
    BRep_Builder bb;
    TopoDS_Shell sh;
    bb.MakeShell(sh);
    for (const TopoDS_Shape& f : fs) bb.Add(sh, f);
    BRepBuilderAPI_Copy copy(sh, true, false);
    TopoDS_Shell out_shell = TopoDS::Shell(copy.Shape());
    out_shell.Closed(BRep_Tool::IsClosed(out_shell));
    *body = make_body(out_shell);
  });
}

int VX_BODY_embed_in_surf(int sheet, int surf, double tolerance, int* n_faces, int** faces) {
  VX_WRITE({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    const Record& b = get(sheet, Kind::Body);
    if (body_type(b.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_not_sheet);
    // The faces get their own copy: the sheet stays independent of the surface entity.
    Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(surface_of(surf)->Copy());
    // Each face keeps its boundary in (u, v): its edges are rebuilt on the new
    // surface from their parameter curves, and their space curves follow the
    // surface. (Projecting the old space curves onto the surface leaves faces
    // whose wires disagree with the surface.)
    BRepTools_History h;
    BRep_Builder bb;
    TopoDS_Shell sh;
    bb.MakeShell(sh);
    std::vector<TopoDS_Face> made;
    for (TopExp_Explorer e(b.shape, TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face& f = TopoDS::Face(e.Current());
      TopoDS_Face forward = TopoDS::Face(f.Oriented(TopAbs_FORWARD));
      BRepBuilderAPI_MakeFace mf;
      bool outer = true;
      const TopoDS_Wire outer_wire = BRepTools::OuterWire(forward);
      std::vector<TopoDS_Wire> wires;
      for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next()) {
        BRepBuilderAPI_MakeWire mw;
        for (TopExp_Explorer ed(w.Current(), TopAbs_EDGE); ed.More(); ed.Next()) {
          const TopoDS_Edge& edge = TopoDS::Edge(ed.Current());
          double a = 0, z = 0;
          Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, forward, a, z);
          if (pc.IsNull()) fail(VX_ERROR_general_failure);
          TopoDS_Edge ne = BRepBuilderAPI_MakeEdge(pc, s, a, z);
          if (edge.Orientation() == TopAbs_REVERSED) ne.Reverse();
          mw.Add(ne);
        }
        if (!mw.IsDone()) fail(VX_ERROR_general_failure);
        if (w.Current().IsSame(outer_wire))
          wires.insert(wires.begin(), mw.Wire());
        else
          wires.push_back(mw.Wire());
      }
      for (const TopoDS_Wire& w : wires) {
        if (outer) {
          mf = BRepBuilderAPI_MakeFace(s, w, true);
          outer = false;
        } else {
          mf.Add(w);
        }
      }
      if (outer || !mf.IsDone()) fail(VX_ERROR_general_failure);
      TopoDS_Face nf = mf.Face();
      BRepLib::BuildCurves3d(nf);
      ShapeFix_Face fix(nf);
      fix.SetPrecision(tol_or(tolerance));
      fix.Perform();
      nf = fix.Face();
      if (f.Orientation() == TopAbs_REVERSED) nf.Reverse();
      h.AddModified(f, nf);
      bb.Add(sh, nf);
      made.push_back(nf);
    }
    rebuild_body(sheet, sh, &h);
    std::vector<int> tags;
    for (const TopoDS_Face& f : made) tags.push_back(tag_of_shape(f));
    put_tags(tags, n_faces, faces);
  });
}

}  // extern "C"
