// The ball rolled station by station: at each station of a guide curve the
// centre and the feet on both walls are solved in the station's plane, the
// section is the conic from foot to foot through the apex of their tangents,
// and the sections are interpolated into one rational surface.

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepGProp.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <math_Gauss.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_stations {

// The curve the stations stand on. Past the ends of an open run it goes on
// straight along its end tangent.
struct Guide {
  Handle(Geom_Curve) curve;
  double t0 = 0, t1 = 1;  // its run
  double s0 = 0, s1 = 1;  // the spine's run the sizes follow
  bool closed = false;
  bool is_spine = false;   // the options' spine: sizes run along it
  bool is_centre = false;  // the ball's centre line itself
  bool run_on = false;     // stations go on straight past its ends
};

void GuideAt(const Guide& g, double t, gp_Pnt* o, gp_Vec* d) {
  const double at = g.closed ? t : std::clamp(t, g.t0, g.t1);
  gp_Vec d1;
  g.curve->D1(at, *o, d1);
  const double speed = d1.Magnitude();
  if (speed < 1e-15) throw Fault{VX_fxf_fault_bad_spine_c, {}};
  *d = d1 / speed;
  if (at != t) o->Translate(*d * (speed * (t - at)));
}

// Every face's wall on both sides; a side spread over several surfaces
// walks face by face.
struct Walls {
  std::vector<Wall> of[2];
  bool several[2] = {false, false};
  const Wall& At(int k, int face) const { return of[k][static_cast<size_t>(face)]; }
};

Walls WallsOf(Side sides[2], const bool reversed[2]) {
  Walls w;
  for (int k = 0; k < 2; ++k) {
    w.several[k] = !OneSurface(sides[k]);
    if (!w.several[k]) {
      w.of[k].push_back(WallOf(sides[k], reversed[k]));
      continue;
    }
    for (int f : sides[k].faces) w.of[k].push_back(WallOfFace(f, reversed[k], sides[k].grow));
  }
  return w;
}

// The foot of a point on a wall: its parameters.
bool Project(const Wall& w, const gp_Pnt& p, double uv[2]) {
  GeomAPI_ProjectPointOnSurf foot(p, w.surface);
  if (foot.NbPoints() == 0) return false;
  foot.LowerDistanceParameters(uv[0], uv[1]);
  return true;
}

// The wall's point and unit normal to the ball's side.
bool WallAt(const Wall& w, double u, double v, gp_Pnt* p, gp_Vec* n) {
  gp_Vec du, dv;
  w.surface->D1(u, v, *p, du, dv);
  const gp_Vec c = du ^ dv;
  if (c.Magnitude() < 1e-300) return false;
  *n = c.Normalized() * w.sign;
  return true;
}

// The centre a radius off each foot must be one point, in the station plane.
bool Residual(const Wall walls[2], const double x[4], const double r[2], const gp_Pnt& o, const gp_Vec& d,
              double f[4]) {
  gp_Pnt p[2];
  gp_Vec n[2];
  for (int k = 0; k < 2; ++k)
    if (!WallAt(walls[k], x[2 * k], x[2 * k + 1], &p[k], &n[k])) return false;
  const gp_XYZ c0 = p[0].XYZ() + n[0].XYZ() * r[0], c1 = p[1].XYZ() + n[1].XYZ() * r[1];
  const gp_XYZ gap = c0 - c1;
  f[0] = gap.X();
  f[1] = gap.Y();
  f[2] = gap.Z();
  f[3] = (0.5 * (c0 + c1) - o.XYZ()).Dot(d.XYZ());
  return true;
}

double Norm4(const double f[4]) { return std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]); }

// Newton on the feet's parameters from x; false when it does not settle.
bool Solve(const Wall walls[2], const double r[2], const gp_Pnt& o, const gp_Vec& d, double goal, double x[4]) {
  double f[4];
  if (!Residual(walls, x, r, o, d, f)) return false;
  for (int it = 0; it < 40; ++it) {
    const double size = Norm4(f);
    if (size <= goal) return true;
    math_Matrix jac(1, 4, 1, 4);
    for (int j = 0; j < 4; ++j) {
      double y[4] = {x[0], x[1], x[2], x[3]}, g[4];
      const double h = 1e-7 * (1.0 + std::fabs(x[j]));
      y[j] += h;
      if (!Residual(walls, y, r, o, d, g)) return false;
      for (int i = 0; i < 4; ++i) jac(i + 1, j + 1) = (g[i] - f[i]) / h;
    }
    math_Vector rhs(1, 4), step(1, 4);
    for (int i = 0; i < 4; ++i) rhs(i + 1) = -f[i];
    math_Gauss gauss(jac);
    if (!gauss.IsDone()) return false;
    gauss.Solve(rhs, step);
    // Halve the step until the residual falls.
    double scale = 1.0;
    bool fell = false;
    for (int h = 0; h < 12 && !fell; ++h, scale *= 0.5) {
      double y[4], g[4];
      for (int i = 0; i < 4; ++i) y[i] = x[i] + scale * step(i + 1);
      if (Residual(walls, y, r, o, d, g) && Norm4(g) < size) {
        std::copy(y, y + 4, x);
        std::copy(g, g + 4, f);
        fell = true;
      }
    }
    if (!fell) return Norm4(f) <= goal;
  }
  return Norm4(f) <= goal;
}

// Whether a foot lies in one of the side's faces (on a side of several
// surfaces, in the face it stands on).
bool Inside(const Side& side, const Walls& w, int k, int on, const double uv[2]) {
  for (size_t i = 0; i < side.faces.size(); ++i) {
    if (w.several[k] && static_cast<int>(i) != on) continue;
    const TopAbs_State st = classify_uv(side.faces[i], gp_Pnt2d(uv[0], uv[1]));
    if (st == TopAbs_IN || st == TopAbs_ON) return true;
  }
  return false;
}

// The pair of walls the feet stand on.
struct Pair {
  int on[2] = {0, 0};
};

// Hands a foot that left its face on to the side's face it runs onto: the
// first other face on which the feet settle with the foot inside. x and on
// change only when one is found.
void HandOver(const Walls& w, const Side sides[2], const double r[2], const gp_Pnt& o, const gp_Vec& d, double goal,
              bool solved, double x[4], Pair* pair) {
  for (int k = 0; k < 2; ++k) {
    if (!w.several[k]) continue;
    const Wall& here = w.At(k, pair->on[k]);
    gp_Pnt foot = o;
    gp_Vec n;
    if (solved && Inside(sides[k], w, k, pair->on[k], x + 2 * k)) continue;
    if (solved) WallAt(here, x[2 * k], x[2 * k + 1], &foot, &n);
    for (int j = 0; j < static_cast<int>(w.of[k].size()); ++j) {
      if (j == pair->on[k]) continue;
      double y[4] = {x[0], x[1], x[2], x[3]};
      if (!Project(w.At(k, j), foot, y + 2 * k)) continue;
      Pair next = *pair;
      next.on[k] = j;
      const Wall both[2] = {w.At(0, next.on[0]), w.At(1, next.on[1])};
      if (!Solve(both, r, o, d, goal, y) || !Inside(sides[k], w, k, j, y + 2 * k)) continue;
      std::copy(y, y + 4, x);
      *pair = next;
      solved = true;
      break;
    }
  }
}

// The sweep between the feet's normals.
double Sweep(const Station& st) { return st.normals[0].Angle(st.normals[1]); }

// The station at guide parameter t from the start x: its centre, feet,
// radii and section; false when the feet cannot be solved.
bool MakeStation(const Guide& g, const Walls& w, const Side sides[2], const Sizes& sizes, double t, double goal,
                 double x[4], Pair* pair, Station* st) {
  gp_Pnt o;
  gp_Vec d;
  GuideAt(g, t, &o, &d);
  st->t = t;
  st->s = g.is_spine && g.s1 > g.s0 ? std::clamp((t - g.s0) / (g.s1 - g.s0), 0.0, 1.0) : 0.5;
  double r[2] = {sizes.left.At(st->s), sizes.right.At(st->s)};
  if (w.several[0] || w.several[1]) {
    // The faces the feet stand on, found with the radius (a chord's first
    // guess) before the station is solved on them.
    const double guess[2] = {sizes.kind == SizeKind::Chord ? r[0] / std::sqrt(2.0) : r[0],
                             sizes.kind == SizeKind::Chord ? r[0] / std::sqrt(2.0) : r[1]};
    if (guess[0] > 0.0 && guess[1] > 0.0) {
      const Wall both[2] = {w.At(0, pair->on[0]), w.At(1, pair->on[1])};
      double y[4] = {x[0], x[1], x[2], x[3]};
      const bool solved = Solve(both, guess, o, d, goal, y);
      if (solved) std::copy(y, y + 4, x);
      HandOver(w, sides, guess, o, d, goal, solved, x, pair);
    }
  }
  const Wall walls[2] = {w.At(0, pair->on[0]), w.At(1, pair->on[1])};
  st->on[0] = pair->on[0];
  st->on[1] = pair->on[1];
  if (sizes.kind == SizeKind::Chord) {
    // The chord 2r sin(sweep / 2): the radius follows the sweep where the
    // feet settle.
    const double chord = sizes.left.At(st->s);
    double guess = chord / std::sqrt(2.0);
    for (int pass = 0; pass < 12; ++pass) {
      r[0] = r[1] = guess;
      if (!Solve(walls, r, o, d, goal, x)) return false;
      gp_Pnt p[2];
      gp_Vec n[2];
      for (int k = 0; k < 2; ++k) WallAt(walls[k], x[2 * k], x[2 * k + 1], &p[k], &n[k]);
      const double half = std::sin(0.5 * n[0].Angle(n[1]));
      if (half < 1e-9) return false;
      const double next = chord / (2.0 * half);
      if (std::fabs(next - guess) <= 1e-3 * goal) break;
      guess = next;
    }
  }
  if (!(r[0] > 0.0) || !(r[1] > 0.0)) throw Fault{VX_fxf_fault_small_c, {}};
  if (!Solve(walls, r, o, d, goal, x)) return false;
  for (int k = 0; k < 2; ++k) {
    WallAt(walls[k], x[2 * k], x[2 * k + 1], &st->feet[k], &st->normals[k]);
    st->uv[k][0] = x[2 * k];
    st->uv[k][1] = x[2 * k + 1];
    st->radii[k] = r[k];
    st->inside[k] = Inside(sides[k], w, k, pair->on[k], st->uv[k]);
  }
  st->centre = gp_Pnt(st->feet[0].XYZ() + st->normals[0].XYZ() * r[0]);
  // The apex: where the sections' end tangents meet, each across its wall's
  // normal in the plane of the feet and the centre.
  const gp_Vec chord(st->feet[0], st->feet[1]);
  gp_Vec t0 = chord - st->normals[0] * chord.Dot(st->normals[0]);
  gp_Vec t1 = -chord - st->normals[1] * (-chord).Dot(st->normals[1]);
  if (t0.Magnitude() < 1e-15 || t1.Magnitude() < 1e-15) return false;
  t0.Normalize();
  t1.Normalize();
  // Least squares for f0 + a t0 = f1 + b t1.
  const double c = t0.Dot(t1), det = 1.0 - c * c;
  if (det < 1e-6) throw Fault{VX_fxf_fault_wall_c, sides[0].faces};
  const double e0 = chord.Dot(t0), e1 = chord.Dot(t1);
  const double a = (e0 - c * e1) / det, b = (c * e0 - e1) / det;
  if (!(a > 0.0) || !(b > 0.0)) return false;
  st->apex = gp_Pnt(0.5 * (st->feet[0].XYZ() + t0.XYZ() * a + st->feet[1].XYZ() + t1.XYZ() * b));
  st->weight = SectionWeight(sizes, st->s, st->feet[0], st->apex, st->feet[1], Sweep(*st));
  return true;
}

// The section at a station as a curve.
Handle(Geom_BSplineCurve) SectionCurve(const Station& st) {
  TColgp_Array1OfPnt poles(1, 3);
  TColStd_Array1OfReal weights(1, 3), knots(1, 2);
  TColStd_Array1OfInteger mults(1, 2);
  poles(1) = st.feet[0];
  poles(2) = st.apex;
  poles(3) = st.feet[1];
  weights(1) = weights(3) = 1.0;
  weights(2) = st.weight;
  knots(1) = 0.0;
  knots(2) = 1.0;
  mults(1) = mults(2) = 3;
  return new Geom_BSplineCurve(poles, weights, knots, mults, 2);
}

// A wall bent round the ball tighter than the section: the ball cannot
// touch it without cutting in.
void CheckWallCurvature(const Walls& w, const Side sides[2], const Station& st) {
  for (int k = 0; k < 2; ++k) {
    const Wall& wall = w.At(k, st.on[k]);
    if (wall.type == GeomAbs_Plane) continue;
    GeomLProp_SLProps props(wall.surface, st.uv[k][0], st.uv[k][1], 2, 1e-9);
    if (!props.IsCurvatureDefined()) continue;
    const double bend = std::max(wall.sign * props.MaxCurvature(), wall.sign * props.MinCurvature());
    if (bend * st.radii[k] > 1.0 + 1e-6) throw Fault{VX_fxf_fault_curved_c, sides[k].faces, {st.radii[k], 1.0 / bend}};
  }
}

// Interpolates the rows of the sections' vertices (homogeneous) into the
// surface: u across the section (0 on the left wall), v the guide.
Handle(Geom_Surface) Loft(const std::vector<Station>& sts, bool closed, double close_at, double tolerance) {
  const int n = static_cast<int>(sts.size());
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, closed ? n + 1 : n);
  for (int i = 0; i < n; ++i) params->SetValue(i + 1, sts[i].t);
  if (closed) params->SetValue(n + 1, close_at);
  Handle(Geom_BSplineCurve) rows[4];
  for (int j = 0; j < 4; ++j) {
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) {
      const Station& st = sts[i];
      const gp_XYZ p = j == 0 ? st.feet[0].XYZ()
                       : j == 1 ? st.apex.XYZ() * st.weight
                       : j == 2 ? st.feet[1].XYZ()
                                : gp_XYZ(st.weight, st.t, 0);  // apart, for the fit
      pts->SetValue(i + 1, gp_Pnt(p));
    }
    GeomAPI_Interpolate fit(pts, params, closed, 1e-3 * tolerance);
    fit.Perform();
    if (!fit.IsDone()) throw Fault{VX_fxf_fault_unknown_c, {}};
    rows[j] = fit.Curve();
  }
  const int m = rows[0]->NbPoles();
  for (int j = 1; j < 4; ++j)
    if (rows[j]->NbPoles() != m) throw Fault{VX_fxf_fault_unknown_c, {}};
  TColgp_Array2OfPnt poles(1, 3, 1, m);
  TColStd_Array2OfReal weights(1, 3, 1, m);
  for (int i = 1; i <= m; ++i) {
    const double w = rows[3]->Pole(i).X();  // y carried the parameter
    if (!(w > 1e-12)) throw Fault{VX_fxf_fault_unknown_c, {}};
    poles(1, i) = rows[0]->Pole(i);
    poles(2, i) = gp_Pnt(rows[1]->Pole(i).XYZ() / w);
    poles(3, i) = rows[2]->Pole(i);
    weights(1, i) = weights(3, i) = 1.0;
    weights(2, i) = w;
  }
  TColStd_Array1OfReal uknots(1, 2), vknots(1, rows[0]->NbKnots());
  TColStd_Array1OfInteger umults(1, 2), vmults(1, rows[0]->NbKnots());
  uknots(1) = 0.0;
  uknots(2) = 1.0;
  umults(1) = umults(2) = 3;
  rows[0]->Knots(vknots);
  rows[0]->Multiplicities(vmults);
  return new Geom_BSplineSurface(poles, weights, uknots, vknots, umults, vmults, 2, rows[0]->Degree(), false,
                                 closed);
}

// The line of the ball's centres.
Handle(Geom_BSplineCurve) CentreLine(const std::vector<Station>& sts, bool closed, double close_at, double goal) {
  const int n = static_cast<int>(sts.size());
  Handle(TColgp_HArray1OfPnt) centres = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, closed ? n + 1 : n);
  for (int i = 0; i < n; ++i) {
    centres->SetValue(i + 1, sts[i].centre);
    params->SetValue(i + 1, sts[i].t);
  }
  if (closed) params->SetValue(n + 1, close_at);
  GeomAPI_Interpolate fit(centres, params, closed, goal);
  fit.Perform();
  if (!fit.IsDone()) throw Fault{VX_fxf_fault_unknown_c, {}};
  return fit.Curve();
}

// A centre line bent tighter than the ball: the sections would cross. Its
// bend at a station is that of the circle through the centres about it.
void CheckCentreLine(const std::vector<Station>& sts, bool closed, const Side sides[2]) {
  const size_t n = sts.size();
  for (size_t i = 0; i < n; ++i) {
    if ((!closed && (i == 0 || i + 1 == n)) || !(sts[i].inside[0] && sts[i].inside[1])) continue;
    const gp_Pnt& p = sts[(i + n - 1) % n].centre;
    const gp_Pnt& q = sts[i].centre;
    const gp_Pnt& w = sts[(i + 1) % n].centre;
    const gp_Vec a(q, p), b(q, w), c(p, w);
    const double twice_area = (a ^ b).Magnitude();
    if (twice_area < 1e-300) continue;
    const double round = a.Magnitude() * b.Magnitude() * c.Magnitude() / (2.0 * twice_area);
    const double r = std::max(sts[i].radii[0], sts[i].radii[1]);
    if (r > round * (1.0 + 1e-6)) throw Fault{VX_fxf_fault_self_int_c, sides[0].faces, {r, round}};
  }
}

// Whether sections far apart along the centre line come within their radii
// of one another: the sheet runs into itself.
bool SectionsMeet(const std::vector<Station>& sts) {
  const size_t n = sts.size();
  std::vector<double> along(n, 0.0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + sts[i].centre.Distance(sts[i - 1].centre);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      const double reach = std::max(sts[i].radii[0], sts[i].radii[1]) + std::max(sts[j].radii[0], sts[j].radii[1]);
      const double apart = std::min(along[j] - along[i], along[n - 1] - along[j] + along[i]);
      if (apart > 2.0 * reach && sts[i].centre.Distance(sts[j].centre) < reach) return true;
    }
  return false;
}

// For each side the face whose foot of the point lies inside it and is
// nearest, else the first.
Pair NearestFaces(const Walls& w, const Side sides[2], const gp_Pnt& p) {
  Pair pair;
  for (int k = 0; k < 2; ++k) {
    if (!w.several[k]) continue;
    double best = 1e300;
    for (int j = 0; j < static_cast<int>(w.of[k].size()); ++j) {
      GeomAPI_ProjectPointOnSurf foot(p, w.At(k, j).surface);
      if (foot.NbPoints() == 0) continue;
      double uv[2];
      foot.LowerDistanceParameters(uv[0], uv[1]);
      if (foot.LowerDistance() < best && Inside(sides[k], w, k, j, uv)) best = foot.LowerDistance(), pair.on[k] = j;
    }
  }
  return pair;
}

// Where the faces of the two sides meet, as one curve through the longest
// chain of their section (a side of several surfaces); null when they do
// not meet.
Handle(Geom_Curve) SectionGuide(Side sides[2], double tolerance, double* t0, double* t1) {
  TopoDS_Compound walls[2];
  BRep_Builder b;
  for (int k = 0; k < 2; ++k) {
    b.MakeCompound(walls[k]);
    for (int f : sides[k].faces) b.Add(walls[k], get(f).shape);
  }
  BRepAlgoAPI_Section section(walls[0], walls[1], false);
  section.Approximation(true);
  section.Build();
  if (!section.IsDone()) return nullptr;
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape, wires;
  for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next()) edges->Append(e.Current());
  if (edges->IsEmpty()) return nullptr;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, std::max(10 * tolerance, kOccTol), false, wires);
  TopoDS_Wire longest;
  double length = -1;
  for (int i = 1; i <= wires->Length(); ++i) {
    GProp_GProps props;
    BRepGProp::LinearProperties(wires->Value(i), props);
    if (props.Mass() > length) length = props.Mass(), longest = TopoDS::Wire(wires->Value(i));
  }
  if (longest.IsNull() || !(length > tolerance)) return nullptr;
  // Points at even steps of arc length, on their arc lengths.
  BRepAdaptor_CompCurve chain(longest);
  constexpr int kPoints = 41;
  Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, kPoints);
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, kPoints);
  const double total = GCPnts_AbscissaPoint::Length(chain);
  for (int i = 0; i < kPoints; ++i) {
    const double at = total * i / (kPoints - 1);
    const double u = i == 0 ? chain.FirstParameter()
                            : GCPnts_AbscissaPoint(chain, at, chain.FirstParameter()).Parameter();
    pts->SetValue(i + 1, chain.Value(u));
    params->SetValue(i + 1, at);
  }
  GeomAPI_Interpolate fit(pts, params, false, 1e-3 * tolerance);
  fit.Perform();
  if (!fit.IsDone()) return nullptr;
  *t0 = 0.0;
  *t1 = total;
  return Handle(Geom_Curve)(fit.Curve());
}

// The guide: the options' spine, else the walls' intersection, else where
// the walls offset by the sizes meet.
Guide GuideOf(int spine, Side sides[2], const Walls& w, const Sizes& sizes, double tolerance) {
  const Wall walls[2] = {w.At(0, 0), w.At(1, 0)};
  Guide g;
  const double extra = 2.0 * std::max(sizes.left.Largest(), sizes.right.Largest());
  if (spine) {
    g.curve = curve_of(spine);
    const VX_INTERVAL_s run = curve_interval(spine);
    g.t0 = run.low;
    g.t1 = run.high;
    if (Precision::IsInfinite(g.t0) || Precision::IsInfinite(g.t1))
      BranchRange(g.curve, WallPoints(sides), extra, &g.t0, &g.t1);
    g.is_spine = true;
    g.run_on = true;
    g.s0 = g.t0;
    g.s1 = g.t1;
  } else {
    if (!sizes.left.law.IsNull() || !sizes.right.law.IsNull() || !sizes.conic.law.IsNull())
      throw Fault{VX_fxf_fault_bad_spine_c, {}};  // a law runs along a spine
    if (w.several[0] || w.several[1]) g.curve = SectionGuide(sides, tolerance, &g.t0, &g.t1);
    g.run_on = !g.curve.IsNull();
    GeomAPI_IntSS meet(walls[0].surface, walls[1].surface, 1e-2 * tolerance);
    if (g.curve.IsNull() && meet.IsDone() && meet.NbLines() > 0)
      g.curve = NearestBranch(meet, sides, extra, &g.t0, &g.t1);
    if (g.curve.IsNull() && sizes.kind == SizeKind::Radius) {
      GeomAPI_IntSS offsets(Offset(walls[0], sizes.left.constant), Offset(walls[1], sizes.right.constant),
                            1e-2 * tolerance);
      if (offsets.IsDone() && offsets.NbLines() > 0) g.curve = NearestBranch(offsets, sides, extra, &g.t0, &g.t1);
      g.is_centre = !g.curve.IsNull();
    }
    if (g.curve.IsNull()) throw Fault{VX_fxf_fault_wall_c, sides[0].faces};
  }
  g.closed = g.curve->IsClosed() && g.curve->Value(g.t0).Distance(g.curve->Value(g.t1)) < tolerance;
  return g;
}

// Stations at the parameters, solved from the middle out; those past the
// last that solves at either end are dropped.
std::vector<Station> Walk(const Guide& g, const Walls& w, const Side sides[2], const Sizes& sizes,
                          const std::vector<double>& ts, double goal) {
  const int n = static_cast<int>(ts.size()), mid = n / 2;
  std::vector<Station> sts(n);
  std::vector<bool> made(n, false);
  double x0[4];
  gp_Pnt o;
  gp_Vec d;
  GuideAt(g, ts[mid], &o, &d);
  Pair first = NearestFaces(w, sides, o);
  if (!Project(w.At(0, first.on[0]), o, x0) || !Project(w.At(1, first.on[1]), o, x0 + 2)) return {};
  double start[4];
  std::copy(x0, x0 + 4, start);
  if (!MakeStation(g, w, sides, sizes, ts[mid], goal, start, &first, &sts[mid])) return {};
  made[mid] = true;
  for (int dir : {1, -1}) {
    double x[4];
    std::copy(start, start + 4, x);
    Pair pair = first;
    for (int i = mid + dir; i >= 0 && i < n; i += dir) {
      const double was[4] = {x[0], x[1], x[2], x[3]};
      if (!MakeStation(g, w, sides, sizes, ts[i], goal, x, &pair, &sts[i])) break;
      // A ball that jumps further than the guide moved plus its size has
      // left for another branch of a wall: the walk ends there.
      const Station& prev = sts[i - dir];
      gp_Pnt a, b;
      gp_Vec da, db;
      GuideAt(g, ts[i - dir], &a, &da);
      GuideAt(g, ts[i], &b, &db);
      const double size = 2.0 * (std::max(prev.radii[0], prev.radii[1]) + std::max(sts[i].radii[0], sts[i].radii[1]));
      if (sts[i].centre.Distance(prev.centre) > a.Distance(b) + size) {
        std::copy(was, was + 4, x);
        break;
      }
      made[i] = true;
    }
  }
  std::vector<Station> out;
  for (int i = 0; i < n; ++i)
    if (made[i]) out.push_back(sts[i]);
  return out;
}

// Stations put in between where the surface through the stations strays
// from the ball's section there by more than a quarter of the tolerance
// (where a side's wall changes surface, its curvature jumps): a few passes,
// each halving the gaps that stray.
void Refine(const Guide& g, const Walls& w, const Side sides[2], const Sizes& sizes, double goal, double tolerance,
            std::vector<Station>* sts) {
  constexpr int kPasses = 3;
  for (int pass = 0; pass < kPasses && sts->size() >= 4; ++pass) {
    const Handle(Geom_Surface) surface = Loft(*sts, false, 0.0, tolerance);
    std::vector<Station> out;
    bool added = false;
    for (size_t i = 0; i < sts->size(); ++i) {
      out.push_back((*sts)[i]);
      if (i + 1 == sts->size()) break;
      const Station& a = (*sts)[i];
      const double tm = 0.5 * (a.t + (*sts)[i + 1].t);
      double x[4] = {a.uv[0][0], a.uv[0][1], a.uv[1][0], a.uv[1][1]};
      Pair pair;
      pair.on[0] = a.on[0];
      pair.on[1] = a.on[1];
      Station mid;
      if (!MakeStation(g, w, sides, sizes, tm, goal, x, &pair, &mid)) continue;
      const Handle(Geom_BSplineCurve) section = SectionCurve(mid);
      double stray = 0.0;
      for (double u : {0.0, 0.5, 1.0}) stray = std::max(stray, surface->Value(u, tm).Distance(section->Value(u)));
      if (stray <= 0.5 * tolerance) continue;
      out.push_back(mid);
      added = true;
    }
    *sts = std::move(out);
    if (!added) break;
  }
}

}  // namespace face_blend_stations

using namespace face_blend_stations;

Handle(Geom_Surface) StationBlend(Side sides[2], const bool reversed[2], const Sizes& sizes, int xsection,
                                  int spine, const RibAsk& ribs, double tolerance, CutBox* cut, RibsMade* made) {
  const Walls walls = WallsOf(sides, reversed);
  const double largest = std::max(sizes.left.Largest(), sizes.right.Largest());
  if (sizes.kind == SizeKind::Radius && !(std::min(sizes.left.constant, sizes.right.constant) > tolerance) &&
      sizes.left.law.IsNull() && sizes.right.law.IsNull())
    throw Fault{VX_fxf_fault_small_c, {}, {std::min(sizes.left.constant, sizes.right.constant), tolerance}};
  if (!(largest > tolerance)) throw Fault{VX_fxf_fault_small_c, {}, {largest, tolerance}};
  Guide g = GuideOf(spine, sides, walls, sizes, tolerance);
  // Stations over the run, and straight on past an open spine's ends.
  const int n = g.closed ? 64 : 33;
  std::vector<double> ts;
  for (int i = 0; i < n; ++i) ts.push_back(g.t0 + (g.t1 - g.t0) * i / (g.closed ? n : n - 1));
  if (g.run_on && !g.closed) {
    gp_Pnt o;
    gp_Vec d1;
    g.curve->D1(g.t0, o, d1);
    const double before = (0.05 * (g.t1 - g.t0) * d1.Magnitude() + 2 * largest) / std::max(d1.Magnitude(), 1e-300);
    g.curve->D1(g.t1, o, d1);
    const double after = (0.05 * (g.t1 - g.t0) * d1.Magnitude() + 2 * largest) / std::max(d1.Magnitude(), 1e-300);
    ts.insert(ts.begin(), {g.t0 - before, g.t0 - 0.5 * before});
    ts.insert(ts.end(), {g.t1 + 0.5 * after, g.t1 + after});
  }
  const double goal = 1e-3 * tolerance;
  std::vector<Station> sts = Walk(g, walls, sides, sizes, ts, goal);
  // Ball sections: the planes across the centre line, once it is known.
  if (xsection == VX_blend_xsection_ball_c && !g.is_centre && sts.size() >= 4) {
    // A closed run stays closed: its centre line closes where the guide does.
    const bool closed = g.closed && sts.size() == ts.size();
    Guide centre = g;
    centre.curve = CentreLine(sts, closed, g.t1, goal);
    centre.t0 = closed ? g.t0 : sts.front().t;
    centre.t1 = closed ? g.t1 : sts.back().t;
    centre.closed = closed;
    std::vector<double> again;
    for (const Station& st : sts) again.push_back(st.t);
    const bool spine_sizes = g.is_spine;
    centre.is_spine = spine_sizes;
    sts = Walk(centre, walls, sides, sizes, again, goal);
    g = centre;
  }
  if (sts.size() < 4) throw Fault{spine ? VX_fxf_fault_bad_spine_c : VX_fxf_fault_wall_c, sides[0].faces};
  bool touching = false;
  for (const Station& st : sts) touching = touching || (st.inside[0] && st.inside[1]);
  if (!touching) {
    // A ball a quarter the size that touches both: this one is too large.
    Sizes smaller = sizes;
    for (SizeLaw* l : {&smaller.left, &smaller.right}) {
      l->constant *= 0.25;
      if (!l->law.IsNull()) {
        l->law = Handle(Geom_BSplineCurve)::DownCast(l->law->Copy());
        for (int i = 1; i <= l->law->NbPoles(); ++i) l->law->SetPole(i, gp_Pnt(0.25 * l->law->Pole(i).X(), 0, 0));
      }
    }
    std::vector<double> few;
    for (int i = 0; i < 5; ++i) few.push_back(sts.front().t + (sts.back().t - sts.front().t) * i / 4.0);
    for (const Station& st : Walk(g, walls, sides, smaller, few, goal))
      if (st.inside[0] && st.inside[1])
        throw Fault{VX_fxf_fault_large_c, sides[0].faces, {std::max(sizes.left.Largest(), sizes.right.Largest())}};
    throw Fault{spine ? VX_fxf_fault_bad_spine_c : VX_fxf_fault_wall_c, sides[0].faces};
  }
  for (const Station& st : sts)
    if (st.inside[0] && st.inside[1]) CheckWallCurvature(walls, sides, st);
  // A closed run closes where the guide does, every station made.
  if (g.closed && (sts.size() != ts.size() || !(g.t1 > sts.back().t))) throw Fault{VX_fxf_fault_wall_c, sides[0].faces};
  const Handle(Geom_BSplineCurve) centre = CentreLine(sts, g.closed, g.t1, goal);
  CheckCentreLine(sts, g.closed, sides);
  cut->self_int = SectionsMeet(sts);
  if (!g.closed) Refine(g, walls, sides, sizes, goal, tolerance, &sts);
  const Handle(Geom_Surface) surface = Loft(sts, g.closed, g.t1, tolerance);
  surface->Bounds(cut->box[0], cut->box[2], cut->box[1], cut->box[3]);
  cut->contacts[0] = {{0, 0}};
  cut->contacts[1] = {{0, 1}};
  cut->check_whole = true;
  if (ribs.kind != VX_blend_rib_none_c) {
    const double ta = g.is_spine ? g.t0 : sts.front().t, tb = g.is_spine ? g.t1 : sts.back().t;
    std::vector<double> at;
    if (ribs.kind == VX_blend_rib_count_c) {
      for (int j = 0; j < ribs.count; ++j)
        at.push_back(ribs.ends ? j / (ribs.count - 1.0) : (j + 1.0) / (ribs.count + 1.0));
    } else {
      GeomAdaptor_Curve line(centre);
      const double length = GCPnts_AbscissaPoint::Length(line, ta, tb);
      const int n = static_cast<int>(std::floor(length / ribs.spacing + 1e-9)) + 1;
      if (n > 1000) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
      for (int j = 0; j < n; ++j) {
        const double t = j == 0 ? ta : GCPnts_AbscissaPoint(line, j * ribs.spacing, ta).Parameter();
        const double f = (t - ta) / (tb - ta);
        if (ribs.ends || (f > 1e-9 && f < 1.0 - 1e-9)) at.push_back(f);
      }
    }
    for (double f : at) {
      const double t = ta + f * (tb - ta);
      // From the nearest station.
      size_t near = 0;
      for (size_t i = 1; i < sts.size(); ++i)
        if (std::fabs(sts[i].t - t) < std::fabs(sts[near].t - t)) near = i;
      double x[4] = {sts[near].uv[0][0], sts[near].uv[0][1], sts[near].uv[1][0], sts[near].uv[1][1]};
      Station st;
      Pair pair;
      pair.on[0] = sts[near].on[0];
      pair.on[1] = sts[near].on[1];
      if (!MakeStation(g, walls, sides, sizes, t, goal, x, &pair, &st)) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
      made->parameters.push_back(f);
      made->centres.push_back(st.centre);
      made->curves.push_back(ribs.curves ? Handle(Geom_Curve)(SectionCurve(st)) : Handle(Geom_Curve)());
    }
  }
  return surface;
}

}  // namespace vx::fblend
