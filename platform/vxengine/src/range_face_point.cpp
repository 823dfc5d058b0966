// A point against a face on a cylinder without the general
// distance: the face's vertices, the inner extrema of its edges' curves and
// the foot on its surface, classified in the face's parameters. Of points as
// near as its precision the general distance lists a vertex before an edge
// before the face; the answer is chosen the same way, and ties within a kind
// are left to it.

#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "kernel.h"

namespace vx {

namespace {

constexpr double kEnd = 1e-9;    // an extremum this near an end's parameter is the end's vertex

// The nearest of a kind: its distance, the second nearest of another
// support, and the point and support.
struct Best {
  double d = 1e300, second = 1e300;
  gp_Pnt point;
  TopoDS_Shape support;
  void offer(double dd, const gp_Pnt& q, const TopoDS_Shape& s) {
    if (dd < d) {
      if (!support.IsNull() && !support.IsSame(s)) second = d;
      d = dd;
      point = q;
      support = s;
    } else if (!s.IsSame(support) && dd < second) {
      second = dd;
    }
  }
  bool tied() const { return second - d < kDistanceTie; }
};

// The foot of p on a cylinder face's surface and its parameters there;
// false on its axis and on other surfaces (a plane face goes by its outline
// or the general distance, whose precision near an edge the classifier here
// does not share). A cylinder's angle is taken in
// [0, 2 pi) and may need a period to fall in the face's box.
bool foot_of(const TopoDS_Face& face, const gp_Pnt& p, gp_Pnt* foot, double* u, double* v, bool* periodic) {
  const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  *periodic = false;
  const Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(s);
  if (cylinder.IsNull()) return false;
  const gp_Cylinder c = cylinder->Cylinder();
  const gp_Ax1 axis = c.Axis();
  const gp_Vec from(axis.Location(), p);
  const gp_Vec radial = from - gp_Vec(axis.Direction()) * from.Dot(gp_Vec(axis.Direction()));
  if (radial.Magnitude() <= 1e-9 * (1.0 + c.Radius())) return false;
  ElSLib::Parameters(c, p, *u, *v);
  *foot = cylinder->Value(*u, *v);
  *periodic = true;
  return true;
}

// The angle moved by periods into the face's box.
double into_box(int face, double u) {
  const double u1 = face_uv_box(face)[0], u2 = face_uv_box(face)[1];
  const double period = 2.0 * M_PI;
  while (u < u1 - kEnd) u += period;
  while (u > u2 + kEnd && u - period >= u1 - kEnd) u -= period;
  return u;
}

// The inner extrema of the distance from p along an edge's curve over
// (f, l), in closed form on lines and circles, else projected. False when
// every point of the curve is as near (p on a circle's axis).
template <class Take>
bool inner_extrema(const Handle(Geom_Curve)& c, double f, double l, const gp_Pnt& p, Take&& take) {
  Handle(Geom_Curve) basis = c;
  while (const Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
  auto inner = [&](double t) { return t > f + kEnd && t < l - kEnd; };
  if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(basis)) {
    const double t = ElCLib::Parameter(line->Lin(), p);
    if (inner(t)) take(t, c->Value(t));
    return true;
  }
  if (const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(basis)) {
    const gp_Circ g = circle->Circ();
    const gp_Vec w(g.Location(), p);
    const double x = w.Dot(gp_Vec(g.XAxis().Direction())), y = w.Dot(gp_Vec(g.YAxis().Direction()));
    if (std::hypot(x, y) <= 1e-9 * (1.0 + g.Radius())) return false;
    const double near = std::atan2(y, x);
    for (double t : {near, near + M_PI}) {
      t = ElCLib::InPeriod(t, f, f + 2.0 * M_PI);
      if (inner(t)) take(t, c->Value(t));
    }
    return true;
  }
  GeomAPI_ProjectPointOnCurve projection(p, c, f, l);
  for (int k = 1; k <= projection.NbPoints(); ++k)
    if (inner(projection.Parameter(k))) take(projection.Parameter(k), projection.Point(k));
  return true;
}

}  // namespace

bool face_point_direct(int face_tag, const TopoDS_Face& face, const gp_Pnt& p, FacePointNearest* out) {
  gp_Pnt foot;
  double u = 0, v = 0;
  bool periodic = false;
  if (!foot_of(face, p, &foot, &u, &v, &periodic)) return false;
  Best vertices, edges;
  std::vector<const void*> seen;  // edges and vertices met, by their shared shape
  auto first_time = [&](const TopoDS_Shape& s) {
    if (std::find(seen.begin(), seen.end(), s.TShape().get()) != seen.end()) return false;
    seen.push_back(s.TShape().get());
    return true;
  };
  for (TopExp_Explorer x(face, TopAbs_VERTEX); x.More(); x.Next()) {
    if (!first_time(x.Current())) continue;
    const gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(x.Current()));
    vertices.offer(p.Distance(q), q, x.Current());
  }
  for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(x.Current());
    if (!first_time(e) || BRep_Tool::Degenerated(e)) continue;
    double f = 0, l = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    if (c.IsNull()) return false;
    const bool found = inner_extrema(c, f, l, p, [&](double, const gp_Pnt& q) { edges.offer(p.Distance(q), q, e); });
    if (!found) return false;
  }
  // Vertices, then edges, then the face: the first not bettered by more
  // than the precision. The foot is classified only when it would be.
  enum { vertex, edge, on_face };
  NearestChoice choice;
  choice.offer(vertices.d, vertex);
  choice.offer(edges.d, edge);
  const double height = p.Distance(foot);
  double nearest = std::min(vertices.d, edges.d);
  if (height < choice.ref) {
    if (periodic) u = into_box(face_tag, u);
    const TopAbs_State state = classify_uv(face_tag, gp_Pnt2d(u, v));
    if (state == TopAbs_IN || state == TopAbs_ON) {
      choice.offer(height, on_face);
      nearest = std::min(nearest, height);
    }
  }
  const int pick = choice.pick;
  if (pick < 0 || (pick == vertex && vertices.tied()) || (pick == edge && edges.tied())) return false;
  // A nearer point of another kind passed over within the precision: the
  // general distance's choice there is its own.
  const double picked = pick == vertex ? vertices.d : pick == edge ? edges.d : height;
  if (picked - nearest > 1e-12) return false;
  out->in_face = pick == on_face;
  if (out->in_face) {
    out->point = foot;
    out->support = face;
    out->u = u;
    out->v = v;
  } else {
    const Best& b = pick == vertex ? vertices : edges;
    out->point = b.point;
    out->support = b.support;
  }
  out->distance = p.Distance(out->point);
  return true;
}

}  // namespace vx
