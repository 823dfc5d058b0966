// Largest distance between topology sets: every vertex, points along every
// edge and a grid inside every face are candidates; the farthest pair is then
// moved, one side at a time, to the farthest extremum of the other side's
// surface or curve from the point held, until it stops growing.

#include "range_maximum.h"

#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <vector>

namespace vx {
namespace range_max {

// Builds a Side for each set, compares every candidate point of one with every one of the other,
// and refines only the farthest pair. Each call of refine holds one point and may replace the
// other, and the next call starts from the replacement. A move is accepted only when it lengthens
// the distance, so the pair never ends nearer than the best one sampled.
constexpr int kEdgeSamples = 24;
// Twelve steps give 13 by 13 points over the face's parameter box, 169 before trimming.
constexpr int kFaceGrid = 12;
constexpr int kRefinements = 8;

struct Candidate {
  gp_Pnt p;
  TopoDS_Shape support;
};

struct Side {
  std::vector<Candidate> points;
  std::vector<TopoDS_Face> faces;
  std::vector<TopoDS_Edge> edges;
};

bool inside(const TopoDS_Face& f, double u, double v) {
  BRepClass_FaceClassifier c(f, gp_Pnt2d(u, v), kOccTol);
  return c.State() == TopAbs_IN || c.State() == TopAbs_ON;
}

// The maps hold a shared edge or vertex once, so it is sampled once however many faces meet there.
// They last for one call: a face listed beside its body is added twice, which costs time but
// changes no distance.
void add_shape(const TopoDS_Shape& s, Side& side) {
  TopTools_IndexedMapOfShape vertices, edges, faces;
  TopExp::MapShapes(s, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(s, TopAbs_EDGE, edges);
  TopExp::MapShapes(s, TopAbs_FACE, faces);
  for (int i = 1; i <= vertices.Extent(); ++i)
    side.points.push_back({BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))), vertices(i)});
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(edges(i));
    double f = 0.0, l = 0.0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    // An edge without a 3-D curve gives only its vertices. It must stay out of side.edges, because
    // refine projects onto the curve without testing it for null.
    if (c.IsNull()) continue;
    side.edges.push_back(e);
    for (const gp_Pnt& p : curve_samples(c, f, l, kEdgeSamples)) side.points.push_back({p, e});
  }
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& f = TopoDS::Face(faces(i));
    Handle(Geom_Surface) surf = BRep_Tool::Surface(f);
    if (surf.IsNull()) continue;
    side.faces.push_back(f);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    for (int a = 0; a <= kFaceGrid; ++a)
      for (int b = 0; b <= kFaceGrid; ++b) {
        const double u = u0 + (u1 - u0) * a / kFaceGrid, v = v0 + (v1 - v0) * b / kFaceGrid;
        if (inside(f, u, v)) side.points.push_back({surf->Value(u, v), f});
      }
  }
}

Side side_of(int n, const int* topols) {
  if (n <= 0 || !topols) fail(VX_ERROR_bad_value);
  Side side;
  for (int i = 0; i < n; ++i) {
    const Record& r = get(topols[i]);
    if (r.kind != Kind::Body && r.kind != Kind::Shell && r.kind != Kind::Face && r.kind != Kind::Edge &&
        r.kind != Kind::Vertex)
      fail(VX_ERROR_wrong_class);
    add_shape(r.shape, side);
  }
  // range_maximum takes the front point of each side, so neither list may be empty.
  if (side.points.empty()) fail(VX_ERROR_general_failure);
  return side;
}

// The farthest extremum of the side's surfaces and curves from p that lies
// on its face or edge, when it is farther than best.
bool refine(const gp_Pnt& p, const Side& side, Candidate* best) {
  double far = p.Distance(best->p);
  bool moved = false;
  for (const TopoDS_Face& f : side.faces) {
    Handle(Geom_Surface) s = BRep_Tool::Surface(f);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    GeomAPI_ProjectPointOnSurf pr(p, s, u0, u1, v0, v1, kOccTol);
    for (int i = 1; pr.IsDone() && i <= pr.NbPoints(); ++i) {
      double u = 0.0, v = 0.0;
      pr.Parameters(i, u, v);
      const double d = pr.Distance(i);
      // The projection is bounded by the parameter box alone, so an extremum may fall in a hole or
      // outside the loops. The classifier runs only for one that would win, and the kOccTol margin
      // keeps rounding from counting as a move.
      if (d > far + kOccTol && inside(f, u, v)) {
        far = d;
        *best = {pr.Point(i), f};
        moved = true;
      }
    }
  }
  for (const TopoDS_Edge& e : side.edges) {
    double f = 0.0, l = 0.0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    // The range f to l already limits the search to the edge, so no inside test follows.
    GeomAPI_ProjectPointOnCurve pr(p, c, f, l);
    for (int i = 1; i <= pr.NbPoints(); ++i) {
      const double d = pr.Distance(i);
      if (d > far + kOccTol) {
        far = d;
        *best = {pr.Point(i), e};
        moved = true;
      }
    }
  }
  return moved;
}

VX_range_end_s end_of(const Candidate& c) {
  VX_range_end_s e{};
  e.vector = {c.p.X(), c.p.Y(), c.p.Z()};
  e.entity = tag_of_shape(c.support);
  e.entity_2 = e.entity;
  return e;
}

}  // namespace range_max

void range_maximum(int n_1, const int* topols_1, int n_2, const int* topols_2, VX_range_r_s* range) {
  const range_max::Side a = range_max::side_of(n_1, topols_1), b = range_max::side_of(n_2, topols_2);
  range_max::Candidate pa = a.points.front(), pb = b.points.front();
  double far = -1.0;
  for (const range_max::Candidate& x : a.points)
    for (const range_max::Candidate& y : b.points) {
      const double d = x.p.SquareDistance(y.p);
      // far is a squared distance here, and its start below 0 lets coincident points be taken.
      // Equal distances keep the earlier pair, and add_shape lists vertices first, so a shape's
      // vertex is preferred to its edge or face samples.
      if (d > far) {
        far = d;
        pa = x;
        pb = y;
      }
    }
  for (int i = 0; i < range_max::kRefinements; ++i) {
    const bool moved_b = range_max::refine(pa.p, b, &pb);
    // pb may just have moved, so this search runs from its new place.
    const bool moved_a = range_max::refine(pb.p, a, &pa);
    if (!moved_a && !moved_b) break;
  }
  // Measured afresh, since far is squared and predates the refinement.
  range->distance = pa.p.Distance(pb.p);
  range->end[0] = range_max::end_of(pa);
  range->end[1] = range_max::end_of(pb);
}

}  // namespace vx
