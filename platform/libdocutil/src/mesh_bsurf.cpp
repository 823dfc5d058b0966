// The curve-mesh surface of the older constructor: the geometry library's
// constrained filling of four boundaries, each free or tangent to a strip
// that carries its wall's tangent plane along the boundary curve.

#include "docutil/mesh_bsurf.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <BSplCLib.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomFill.hxx>
#include <GeomFill_BSplineCurves.hxx>
#include <GeomFill_BoundWithSurf.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_DegeneratedBound.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <math_Matrix.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/geom_bspline_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

constexpr int kMeshWallSamples = 24;
constexpr double kMeshPi = 3.14159265358979323846;

// Per side of the last surface: largest distance to the boundary curve and
// largest angle (degrees) to the wall, -1 where there is no wall.
struct MeshReport {
  bool made = false;
  double distance[4] = {};
  double angle[4] = {};
  // The given end conditions against the curves' own ends.
  int ends = 0;
  double end_angle = 0.0, end_curvature = 0.0;
};
MeshReport& LastReport() {
  static MeshReport report;
  return report;
}

// The end conditions of the running call, by curve record: each such
// curve is reshaped at its ends before the network is filled.
std::map<const OZ_CURVE_struct_s*, std::array<double, 14>>& EndShapes() {
  static std::map<const OZ_CURVE_struct_s*, std::array<double, 14>> shapes;
  return shapes;
}

// The polynomial spline with its end derivatives set to the conditions
// (at each end the unit tangent, the curvature vector and the speed: first
// derivative speed T, second speed^2 K plus the curve's own acceleration
// along T): the two poles next to each end
// pole are solved from the end's basis derivatives, after raising the
// degree to 3 and inserting knots until the ends' poles do not overlap. A
// rational or periodic spline is left as it is.
Handle(Geom_BSplineCurve) ShapedEnds(const Handle(Geom_BSplineCurve)& given, const std::array<double, 14>& c) {
  if (given->IsRational() || given->IsPeriodic()) return given;
  // Conditions the curve already meets leave it as it is.
  bool met = true;
  for (int e = 0; e < 2 && met; ++e) {
    gp_Pnt q;
    gp_Vec d1, d2;
    given->D2(e == 0 ? given->FirstParameter() : given->LastParameter(), q, d1, d2);
    const double speed = d1.Magnitude();
    if (!(speed > 1e-300)) return given;
    const gp_Vec t = d1 / speed, k = (d2 - t * d2.Dot(t)) / (speed * speed);
    const double* at = c.data() + 7 * e;
    met = (t - gp_Vec(at[0], at[1], at[2])).Magnitude() < 1e-9 && (k - gp_Vec(at[3], at[4], at[5])).Magnitude() < 1e-9 &&
          std::fabs(speed - at[6]) < 1e-9 * std::max(1.0, speed);
  }
  if (met) return given;
  Handle(Geom_BSplineCurve) s = Handle(Geom_BSplineCurve)::DownCast(given->Copy());
  if (s->Degree() < 3) s->IncreaseDegree(3);
  while (s->NbPoles() < 6) {
    int widest = 1;
    for (int i = 1; i < s->NbKnots(); ++i)
      if (s->Knot(i + 1) - s->Knot(i) > s->Knot(widest + 1) - s->Knot(widest)) widest = i;
    s->InsertKnot(0.5 * (s->Knot(widest) + s->Knot(widest + 1)));
  }
  const int p = s->Degree(), n = s->NbPoles();
  TColStd_Array1OfReal flat(1, n + p + 1);
  s->KnotSequence(flat);
  for (int e = 0; e < 2; ++e) {
    const double* at = c.data() + 7 * e;
    // The curve's own acceleration along its tangent stays (the conditions
    // fix the tangent, the curvature and the speed, not how it changes).
    gp_Pnt q;
    gp_Vec own1, own2;
    s->D2(e == 0 ? s->FirstParameter() : s->LastParameter(), q, own1, own2);
    const gp_Vec t(at[0], at[1], at[2]);
    const double along = own1.Magnitude() > 1e-300 ? own2.Dot(own1) / own1.Magnitude() : 0.0;
    const gp_Vec d1 = t * at[6], d2 = gp_Vec(at[3], at[4], at[5]) * (at[6] * at[6]) + t * along;
    math_Matrix basis(1, 3, 1, p + 1);
    int first = 0;
    if (BSplCLib::EvalBsplineBasis(2, p + 1, flat, e == 0 ? s->FirstParameter() : s->LastParameter(), first,
                                   basis) != 0)
      return given;
    // The end pole, its neighbour and the next, by their basis columns.
    const int end = e == 0 ? 1 : n, next = e == 0 ? 2 : n - 1, third = e == 0 ? 3 : n - 2;
    auto column = [&](int pole) { return pole - first + 1; };
    const double n1 = basis(2, column(next)), n2 = basis(3, column(third));
    if (std::fabs(n1) < 1e-300 || std::fabs(n2) < 1e-300) return given;
    const gp_XYZ p0 = s->Pole(end).XYZ();
    const gp_XYZ p1 = (d1.XYZ() - p0 * basis(2, column(end))) / n1;
    const gp_XYZ p2 = (d2.XYZ() - p0 * basis(3, column(end)) - p1 * basis(3, column(next))) / n2;
    s->SetPole(next, gp_Pnt(p1));
    s->SetPole(third, gp_Pnt(p2));
  }
  return s;
}

Handle(Geom_BSplineCurve) SplineOf(const OZ_CURVE_struct_s* curve) {
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return nullptr;
  Handle(Geom_BSplineCurve) spline = RECKON_spline_of_data(*data);
  ev0952(data);
  const auto shaped = EndShapes().find(curve);
  if (!spline.IsNull() && shaped != EndShapes().end()) return ShapedEnds(spline, shaped->second);
  return spline;
}

// The wall at a point near it (part units): its unit normal, and with
// `second` its first and second derivatives there.
struct WallPoint {
  gp_Vec normal, du, dv, duu, duv, dvv;
  // The second fundamental form of the wall in the tangent direction d.
  double Second(const gp_Vec& d) const {
    const double g11 = du.Dot(du), g12 = du.Dot(dv), g22 = dv.Dot(dv), det = g11 * g22 - g12 * g12;
    if (std::fabs(det) < 1e-300) return 0.0;
    const double r1 = d.Dot(du), r2 = d.Dot(dv);
    const double a = (r1 * g22 - r2 * g12) / det, b = (r2 * g11 - r1 * g12) / det;
    return normal.Dot(duu * (a * a) + duv * (2 * a * b) + dvv * (b * b));
  }
};

// The wall is the constraint surface when given, else the kernel body.
// False when it cannot be found.
bool WallAt(const Handle(Geom_BSplineSurface)& surface, int body, const gp_Pnt& p, bool second, WallPoint* wall) {
  if (!surface.IsNull()) {
    GeomAPI_ProjectPointOnSurf projection(p, surface);
    if (projection.NbPoints() == 0) return false;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(surface, u, v, second ? 2 : 1, 1e-12);
    if (!props.IsNormalDefined()) return false;
    wall->normal = gp_Vec(props.Normal());
    if (second) {
      wall->du = props.D1U();
      wall->dv = props.D1V();
      wall->duu = props.D2U();
      wall->duv = props.DUV();
      wall->dvv = props.D2V();
    }
    return true;
  }
  // The nearest face of the body, with the point's (u, v) on it.
  const VX_VECTOR_s at{p.X() * pxsfac[0], p.Y() * pxsfac[0], p.Z() * pxsfac[0]};
  const VX_range_o_s options = VX_range_o_m;
  int n_faces = 0;
  Vorn::KernelArray<int> faces;
  if (VX_BODY_ask_faces(body, &n_faces, faces.out()) != 0 || n_faces == 0) return false;
  int face = 0;
  VX_UV_s uv{};
  double nearest = 1e300;
  for (int i = 0; i < n_faces; ++i) {
    int found = 0;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_vector(faces[i], &at, &options, &found, &range) != 0) return false;
    if (range.distance < nearest) {
      nearest = range.distance;
      face = faces[i];
      uv = VX_UV_s{range.end.parameters[0], range.end.parameters[1]};
    }
  }
  int surf = 0;
  if (face == 0 || VX_FACE_ask_surf(face, &surf) != 0) return false;
  // P, Su, Suu, Sv, Suv, Svv with second derivatives.
  VX_VECTOR_s d[6] = {}, n{};
  const int order = second ? 2 : 0;
  if (VX_SURF_eval_with_normal(surf, uv, order, order, true, d, &n) != 0) return false;
  const gp_Vec w(n.x, n.y, n.z);
  if (w.Magnitude() < 1e-12) return false;
  wall->normal = w.Normalized();
  if (second) {
    auto part = [](const VX_VECTOR_s& q) { return gp_Vec(q.x, q.y, q.z) / pxsfac[0]; };
    wall->du = part(d[1]);
    wall->duu = part(d[2]);
    wall->dv = part(d[3]);
    wall->duv = part(d[4]);
    wall->dvv = part(d[5]);
  }
  return true;
}

bool WallNormal(const Handle(Geom_BSplineSurface)& surface, int body, const gp_Pnt& p, gp_Vec* normal) {
  WallPoint wall;
  if (!WallAt(surface, body, p, false, &wall)) return false;
  *normal = wall.normal;
  return true;
}

// A ruled strip from the curve (v = 0) across it in the wall's tangent
// plane, so that the curve on it at v = 0 carries the wall's tangent plane.
// Null when a normal is missing or the strip cannot be made.
Handle(Geom_Surface) WallStrip(const Handle(Geom_BSplineCurve)& curve, const Handle(Geom_BSplineSurface)& surface,
                               int body, std::vector<gp_Vec>* normals, int* code) {
  const double a = curve->FirstParameter(), b = curve->LastParameter();
  Handle(TColgp_HArray1OfPnt) across = new TColgp_HArray1OfPnt(1, kMeshWallSamples + 1);
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, kMeshWallSamples + 1);
  gp_Vec previous;
  for (int i = 0; i <= kMeshWallSamples; ++i) {
    const double t = a + (b - a) * i / kMeshWallSamples;
    gp_Pnt p;
    gp_Vec d1;
    curve->D1(t, p, d1);
    gp_Vec n;
    if (!WallNormal(surface, body, p, &n)) {
      *code = MESH_BSURF_wall_query;
      return nullptr;
    }
    normals->push_back(n);
    gp_Vec w = n.Crossed(d1);
    if (w.Magnitude() < 1e-12) {
      *code = MESH_BSURF_fill_failed;
      return nullptr;
    }
    w.Normalize();
    if (i > 0 && w.Dot(previous) < 0.0) w.Reverse();
    previous = w;
    across->SetValue(i + 1, p.Translated(w));
    params->SetValue(i + 1, t);
  }
  GeomAPI_Interpolate interpolate(across, params, false, 1e-9);
  interpolate.Perform();
  if (!interpolate.IsDone()) {
    *code = MESH_BSURF_fill_failed;
    return nullptr;
  }
  Handle(Geom_Surface) strip = GeomFill::Surface(curve, interpolate.Curve());
  // The strip must run along the curve in its own parameter.
  for (int i = 0; i <= 4; ++i) {
    const double t = a + (b - a) * i / 4;
    if (strip->Value(t, 0.0).Distance(curve->Value(t)) > 1e-7) {
      *code = MESH_BSURF_fill_failed;
      return nullptr;
    }
  }
  return strip;
}

// The side's bound: free, or on its wall strip.
Handle(GeomFill_Boundary) Bound(const Handle(Geom_BSplineCurve)& curve, const Handle(Geom_Surface)& strip,
                                double tol3d, double tolang) {
  if (strip.IsNull()) return new GeomFill_SimpleBound(new GeomAdaptor_Curve(curve), tol3d, tolang);
  Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0.0, 0.0), gp_Dir2d(1.0, 0.0));
  const Adaptor3d_CurveOnSurface on(
      new Geom2dAdaptor_Curve(line, curve->FirstParameter(), curve->LastParameter()), new GeomAdaptor_Surface(strip));
  return new GeomFill_BoundWithSurf(on, tol3d, tolang);
}

// Turns the surface so that its corners (u, v) = (0, 0), (1, 0), (0, 1),
// (1, 1) of its box lie at the given points; false when no turn fits.
bool Orient(Handle(Geom_BSplineSurface)& surface, const gp_Pnt corners[4], double tolerance) {
  double best = 1e300;
  Handle(Geom_BSplineSurface) chosen;
  for (int turn = 0; turn < 8; ++turn) {
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(surface->Copy());
    if (turn & 1) s->ExchangeUV();
    if (turn & 2) s->UReverse();
    if (turn & 4) s->VReverse();
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const gp_Pnt at[4] = {s->Value(u0, v0), s->Value(u1, v0), s->Value(u0, v1), s->Value(u1, v1)};
    double worst = 0.0;
    for (int k = 0; k < 4; ++k) worst = std::max(worst, at[k].Distance(corners[k]));
    if (worst < best) {
      best = worst;
      chosen = s;
    }
  }
  if (best > tolerance) return false;
  surface = chosen;
  return true;
}

// Largest distance of the side's samples to the surface, and largest angle
// between the surface's and the wall's normals there.
void MeasureSide(const Handle(Geom_BSplineSurface)& surface, const Handle(Geom_BSplineCurve)& curve,
                 const std::vector<gp_Vec>& normals, double* distance, double* angle) {
  *distance = 0.0;
  *angle = normals.empty() ? -1.0 : 0.0;
  const double a = curve->FirstParameter(), b = curve->LastParameter();
  for (int i = 0; i <= kMeshWallSamples; ++i) {
    const gp_Pnt p = curve->Value(a + (b - a) * i / kMeshWallSamples);
    GeomAPI_ProjectPointOnSurf projection(p, surface);
    if (projection.NbPoints() == 0) continue;
    *distance = std::max(*distance, projection.LowerDistance());
    if (normals.empty() || i == 0 || i == kMeshWallSamples) continue;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(surface, u, v, 1, 1e-12);
    if (!props.IsNormalDefined()) continue;
    const double c = std::min(1.0, std::fabs(gp_Vec(props.Normal()).Dot(normals[i])));
    *angle = std::max(*angle, std::acos(c) * 180.0 / kMeshPi);
  }
}

bool IsPoint(const OZ_CURVE_struct_s* c, const Handle(Geom_BSplineCurve)& spline) {
  if (c->type == OZ_CURVE_POINT) return true;
  return !spline.IsNull() && spline->StartPoint().Distance(spline->EndPoint()) < 1e-10 &&
         spline->Value(0.5 * (spline->FirstParameter() + spline->LastParameter())).Distance(spline->StartPoint()) <
             1e-10;
}

// Whether side k has a wall: its constraint surface (read into *wall) or
// its kernel body. *unreadable when the constraint surface cannot be read.
bool SideWall(int k, BSURF_DATA* const constraint_surfaces[4], const int sides[4], Handle(Geom_BSplineSurface)* wall,
              bool* unreadable) {
  *unreadable = false;
  if (constraint_surfaces && constraint_surfaces[k]) {
    *wall = RECKON_spline_of_bsurface(*constraint_surfaces[k]);
    *unreadable = wall->IsNull();
    return true;
  }
  return sides && sides[k] != 0;
}

// Networks with interior curves: the Gordon surface of the two families
// (each curve's crossings moved to the network's averaged parameters),
// each walled side's cross derivative then turned into its wall's tangent
// plane by a correction that vanishes on every network curve, the result
// interpolated on a grid through the network's parameter lines.

constexpr int kNetworkGrid = 20;
constexpr double kNetworkStep = 1e-4;
constexpr double kNetworkReach = 0.15;
constexpr double kFieldSlope = 1e3;
constexpr int kFieldStations = 40;
// Grid steps next to each side, from the scale at which a curve's end
// curvature may turn to its own.
constexpr double kSideSteps[] = {1e-5, 3e-5, 1e-4, 3e-4, 1e-3, 3e-3, 6.25e-3, 0.0125, 0.025, 0.0375};

double Lagrange(const std::vector<double>& t, size_t k, double x) {
  double l = 1.0;
  for (size_t m = 0; m < t.size(); ++m)
    if (m != k) l *= (x - t[m]) / (t[k] - t[m]);
  return l;
}

// A network curve over [0, 1]: its crossings at the network parameters
// `at`, its own parameters `own` there, linear between; a point stays.
struct NetCurve {
  Handle(Geom_BSplineCurve) spline;
  gp_Pnt point;
  std::vector<double> at, own;
  gp_Pnt Value(double x) const {
    if (spline.IsNull()) return point;
    size_t s = 1;
    while (s + 1 < at.size() && x > at[s]) ++s;
    const double f = (x - at[s - 1]) / (at[s] - at[s - 1]);
    return spline->Value(own[s - 1] + f * (own[s] - own[s - 1]));
  }
};

using NetSurface = std::function<gp_Pnt(double, double)>;

Handle(Geom_BSplineCurve) Through(const std::vector<gp_Pnt>& points, const std::vector<double>& t);

// One side's correction of order 1 or 2. Order 1: the part of the cross
// derivative along the wall normal taken away; order 2: the second cross
// derivative's normal part made the wall's normal curvature in the cross
// direction (its second fundamental form there). Each less its values at
// the network curves across the side (near them only), times a blend that vanishes on the
// curves along the side, whose derivative of that order is 1 at the side,
// and which leaves the lower orders there and those at the opposite side.
struct SideCorrection {
  int side = 0;  // 0 v = 0, 1 v = 1, 2 u = 0, 3 u = 1
  int order = 1;
  std::vector<double> along, across;
  double reach = 0.0;
  int keep_first = 0, keep_last = 0;  // orders held before at the first and last curve across
  // The raw correction along the side, interpolated through stations so
  // that its derivatives along the side are smooth; its value and
  // derivatives at the network curves across.
  Handle(Geom_BSplineCurve) field;
  std::vector<gp_Vec> at_nodes, d1_nodes, d2_nodes;
  std::function<bool(const gp_Pnt&, bool, WallPoint*)> wall;
  NetSurface base;

  gp_Pnt On(double x, double y) const { return side < 2 ? base(x, y) : base(y, x); }
  // The raw correction at x along the side.
  bool Raw(double x, gp_Vec* out) const {
    const double e = side % 2 == 0 ? 0.0 : 1.0;
    const double h = (side % 2 == 0 ? 1.0 : -1.0) * (order == 1 ? kNetworkStep : 0.1 * kNetworkStep);
    const gp_Vec p0(On(x, e).XYZ()), p1(On(x, e + h).XYZ()), p2(On(x, e + 2 * h).XYZ());
    const gp_Vec d = (p0 * -3.0 + p1 * 4.0 - p2) / (2 * h);
    WallPoint w;
    if (!wall(gp_Pnt(p0.XYZ()), order > 1, &w)) return false;
    if (order == 1) {
      *out = w.normal * -d.Dot(w.normal);
      return true;
    }
    const gp_Vec p3(On(x, e + 3 * h).XYZ());
    const gp_Vec dd = (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) / (h * h);
    *out = w.normal * (w.Second(d) - dd.Dot(w.normal));
    return true;
  }
  // 1 at network curve m across the side, falling smoothly (to the second
  // derivative) to 0 within `reach` of it, so that the side holds its wall
  // beyond the reach of a curve that does not meet the wall to that order.
  double Window(size_t m, double x) const {
    const double t = std::fabs(x - along[m]) / reach;
    if (t >= 1.0) return 0.0;
    return 1.0 - t * t * t * (10.0 - 15.0 * t + 6.0 * t * t);
  }
  bool Prepare() {
    reach = kNetworkReach;
    for (size_t m = 1; m < along.size(); ++m) reach = std::min(reach, 0.5 * (along[m] - along[m - 1]));
    std::vector<double> stations = along;
    for (int i = 0; i <= kFieldStations; ++i) stations.push_back(static_cast<double>(i) / kFieldStations);
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end(), [](double a, double b) { return b - a < 1e-9; }),
                   stations.end());
    // The values run along a line of slope kFieldSlope, which the cubic
    // keeps exactly, so that no two stations' values coincide.
    std::vector<gp_Pnt> values;
    for (const double x : stations) {
      gp_Vec raw;
      if (!Raw(x, &raw)) return false;
      values.emplace_back(raw.XYZ() + gp_XYZ(kFieldSlope * x, 0.0, 0.0));
    }
    try {
      field = Through(values, stations);
    } catch (const Standard_Failure&) {
      // The interpolation refused the stations: no correction.
      field.Nullify();
    }
    if (field.IsNull()) return false;
    for (const double a : along) {
      gp_Vec d1, d2;
      at_nodes.push_back(Field(a, &d1, &d2));
      d1_nodes.push_back(d1);
      d2_nodes.push_back(d2);
    }
    return true;
  }
  gp_Vec Field(double x, gp_Vec* d1 = nullptr, gp_Vec* d2 = nullptr) const {
    gp_Pnt p;
    gp_Vec first, second;
    field->D2(x, p, first, second);
    if (d1) *d1 = first - gp_Vec(kFieldSlope, 0.0, 0.0);
    if (d2) *d2 = second;
    return gp_Vec(p.XYZ() - gp_XYZ(kFieldSlope * x, 0.0, 0.0));
  }
  double Blend(double y) const {
    const bool first = side % 2 == 0;
    const double s = first ? 0.0 : 1.0;
    double b = 0.0;
    if (order == 1)
      b = first ? y * (y - 1) * (y - 1) : y * y * (y - 1);
    else
      b = first ? -0.5 * y * y * (y - 1) * (y - 1) * (y - 1) : 0.5 * y * y * y * (y - 1) * (y - 1);
    for (size_t m = 1; m + 1 < across.size(); ++m) b *= (y - across[m]) / (s - across[m]);
    return b;
  }
  // The correction at (x along, y across): the field less, near each
  // network curve across the side, its value there, and at the first and
  // last curve, when that is a side held before, its expansion to the
  // order held, so that the correction leaves that side as it was held.
  gp_Vec Term(double x, double y) const {
    const double b = Blend(y);
    if (b == 0.0) return gp_Vec();
    gp_Vec f = Field(x);
    for (size_t m = 0; m < along.size(); ++m) {
      const double w = Window(m, x);
      if (w == 0.0) continue;
      const double dx = x - along[m];
      const int keep = m == 0 ? keep_first : m + 1 == along.size() ? keep_last : 0;
      gp_Vec expansion = at_nodes[m];
      if (keep >= 1) expansion += d1_nodes[m] * dx;
      if (keep >= 2) expansion += d2_nodes[m] * (0.5 * dx * dx);
      f -= expansion * w;
    }
    return f * b;
  }
};

// The grid's parameters: uniform steps with the network's own parameters
// taking the place of the nearest steps, and steps shrinking towards each
// side so that the derivatives across the sides are kept.
std::vector<double> GridParameters(const std::vector<double>& nodes) {
  std::vector<double> t;
  for (const double step : kSideSteps)
    for (const double x : {step, 1.0 - step}) {
      bool near = false;
      for (double n : nodes) near = near || std::fabs(n - x) < 0.5 * step;
      if (!near) t.push_back(x);
    }
  for (int i = 0; i <= kNetworkGrid; ++i) {
    const double x = static_cast<double>(i) / kNetworkGrid;
    bool near = false;
    for (double n : nodes) near = near || std::fabs(n - x) < 0.5 / kNetworkGrid;
    if (!near) t.push_back(x);
  }
  t.insert(t.end(), nodes.begin(), nodes.end());
  std::sort(t.begin(), t.end());
  return t;
}

// Cubic interpolation through the points at the parameters; null on failure.
Handle(Geom_BSplineCurve) Through(const std::vector<gp_Pnt>& points, const std::vector<double>& t) {
  Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
  Handle(TColStd_HArray1OfReal) q = new TColStd_HArray1OfReal(1, static_cast<int>(t.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    p->SetValue(static_cast<int>(i) + 1, points[i]);
    q->SetValue(static_cast<int>(i) + 1, t[i]);
  }
  GeomAPI_Interpolate interpolate(p, q, false, 1e-12);
  interpolate.Perform();
  return interpolate.IsDone() ? interpolate.Curve() : nullptr;
}

// The tensor-product cubic through the grid: rows along u first, then
// their poles across v.
Handle(Geom_BSplineSurface) ThroughGrid(const std::vector<std::vector<gp_Pnt>>& rows, const std::vector<double>& tu,
                                        const std::vector<double>& tv) {
  std::vector<Handle(Geom_BSplineCurve)> along;
  for (const auto& row : rows) {
    along.push_back(Through(row, tu));
    if (along.back().IsNull()) return nullptr;
  }
  const Handle(Geom_BSplineCurve)& first = along.front();
  const int nu = first->NbPoles();
  // A column standing still (the apex of a three-sided network) is that
  // point at every pole.
  std::vector<Handle(Geom_BSplineCurve)> columns(nu);
  std::vector<gp_Pnt> still(nu);
  Handle(Geom_BSplineCurve) moving;
  for (int i = 1; i <= nu; ++i) {
    std::vector<gp_Pnt> column;
    double spread = 0.0;
    for (const auto& c : along) {
      column.push_back(c->Pole(i));
      spread = std::max(spread, column.back().Distance(column.front()));
    }
    still[i - 1] = column.front();
    if (spread < 1e-9) continue;
    columns[i - 1] = Through(column, tv);
    if (columns[i - 1].IsNull()) return nullptr;
    moving = columns[i - 1];
  }
  if (moving.IsNull()) return nullptr;
  const int nv = moving->NbPoles();
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) poles.SetValue(i, j, columns[i - 1].IsNull() ? still[i - 1] : columns[i - 1]->Pole(j));
  return new Geom_BSplineSurface(poles, first->Knots(), moving->Knots(), first->Multiplicities(),
                                 moving->Multiplicities(), first->Degree(), moving->Degree());
}

// Crossing of u curve c and v curve d: their parameters, c's given at its
// ends (fixed_c), d's at its ends (fixed_d); false when they pass apart.
bool Crossing(const NetCurve& c, const NetCurve& d, const double* fixed_c, const double* fixed_d, double gap,
              double* tc, double* td) {
  if (d.spline.IsNull()) {
    *tc = *fixed_c;
    *td = 0.0;
    return c.spline->Value(*tc).Distance(d.point) <= gap;
  }
  if (fixed_c) {
    *tc = *fixed_c;
    GeomAPI_ProjectPointOnCurve projection(c.spline->Value(*tc), d.spline);
    if (projection.NbPoints() == 0) return false;
    *td = projection.LowerDistanceParameter();
    return projection.LowerDistance() <= gap;
  }
  if (fixed_d) {
    *td = *fixed_d;
    GeomAPI_ProjectPointOnCurve projection(d.spline->Value(*td), c.spline);
    if (projection.NbPoints() == 0) return false;
    *tc = projection.LowerDistanceParameter();
    return projection.LowerDistance() <= gap;
  }
  GeomAPI_ExtremaCurveCurve extrema(c.spline, d.spline);
  if (!extrema.TotalLowerDistanceParameters(*tc, *td)) return false;
  return c.spline->Value(*tc).Distance(d.spline->Value(*td)) <= gap;
}

BSURF_DATA* NetworkSurface(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v, OZ_CURVE_struct_s* const* v_curves,
                           const double tolerances[4], BSURF_DATA* const constraint_surfaces[4], const int sides[4],
                           const int orders[4], int* result, int* held) {
  *result = MESH_BSURF_bad_input;
  std::vector<NetCurve> u(n_u), v(n_v);
  auto read = [](const OZ_CURVE_struct_s* record, NetCurve* c) {
    if (!record) return false;
    if (record->type == OZ_CURVE_POINT) {
      double p[3];
      if (evcrve(record, 0, record->range[0], p) != 0) return false;
      c->point = gp_Pnt(p[0], p[1], p[2]);
      return true;
    }
    c->spline = SplineOf(record);
    if (c->spline.IsNull()) return false;
    if (IsPoint(record, c->spline)) {
      c->point = c->spline->StartPoint();
      c->spline.Nullify();
    }
    return true;
  };
  for (int i = 0; i < n_u; ++i)
    if (!read(u_curves[i], &u[i]) || u[i].spline.IsNull()) return nullptr;
  for (int j = 0; j < n_v; ++j)
    if (!read(v_curves[j], &v[j]) || (v[j].spline.IsNull() && j != 0 && j != n_v - 1)) return nullptr;
  if (v.front().spline.IsNull() && v.back().spline.IsNull()) return nullptr;
  const double tol3d = std::max(tolerances[0], 1e-6), gap = 10.0 * tol3d;
  // Interior curves run the way of their family's boundary curves.
  auto start_of = [](const NetCurve& c, bool last) {
    return c.spline.IsNull() ? c.point : (last ? c.spline->EndPoint() : c.spline->StartPoint());
  };
  auto distance_to = [](const gp_Pnt& p, const NetCurve& c) {
    if (c.spline.IsNull()) return p.Distance(c.point);
    GeomAPI_ProjectPointOnCurve projection(p, c.spline);
    return projection.NbPoints() == 0 ? 1e300 : projection.LowerDistance();
  };
  for (int i = 1; i + 1 < n_u; ++i)
    if (distance_to(u[i].spline->StartPoint(), v.back()) < distance_to(u[i].spline->StartPoint(), v.front()))
      u[i].spline = Handle(Geom_BSplineCurve)::DownCast(u[i].spline->Reversed());
  for (int j = 1; j + 1 < n_v; ++j)
    if (distance_to(v[j].spline->StartPoint(), u.back()) < distance_to(v[j].spline->StartPoint(), u.front()))
      v[j].spline = Handle(Geom_BSplineCurve)::DownCast(v[j].spline->Reversed());
  // The four corners first, then every crossing.
  const gp_Pnt corners[4] = {start_of(u[0], false), start_of(u[0], true), start_of(u[n_u - 1], false),
                             start_of(u[n_u - 1], true)};
  const gp_Pnt meets[4] = {start_of(v[0], false), start_of(v[n_v - 1], false), start_of(v[0], true),
                           start_of(v[n_v - 1], true)};
  for (int k = 0; k < 4; ++k)
    if (corners[k].Distance(meets[k]) > tol3d) {
      *result = MESH_BSURF_open_network;
      return nullptr;
    }
  std::vector<std::vector<double>> su(n_u, std::vector<double>(n_v)), sv(n_u, std::vector<double>(n_v));
  for (int i = 0; i < n_u; ++i)
    for (int j = 0; j < n_v; ++j) {
      const double c_end = j == 0 ? u[i].spline->FirstParameter() : u[i].spline->LastParameter();
      double d_end = 0.0;
      if (!v[j].spline.IsNull()) d_end = i == 0 ? v[j].spline->FirstParameter() : v[j].spline->LastParameter();
      const bool c_fixed = j == 0 || j == n_v - 1, d_fixed = i == 0 || i == n_u - 1;
      if (!Crossing(u[i], v[j], c_fixed ? &c_end : nullptr, d_fixed ? &d_end : nullptr, gap, &su[i][j], &sv[i][j])) {
        *result = MESH_BSURF_open_network;
        return nullptr;
      }
    }
  // The averaged parameters of the crossings, a point curve left out.
  std::vector<double> U(n_v, 0.0), V(n_u, 0.0);
  for (int j = 0; j < n_v; ++j) {
    for (int i = 0; i < n_u; ++i) {
      const NetCurve& c = u[i];
      U[j] += (su[i][j] - c.spline->FirstParameter()) / (c.spline->LastParameter() - c.spline->FirstParameter()) / n_u;
    }
  }
  for (int i = 0; i < n_u; ++i) {
    int n = 0;
    for (int j = 0; j < n_v; ++j) {
      if (v[j].spline.IsNull()) continue;
      const NetCurve& d = v[j];
      V[i] += (sv[i][j] - d.spline->FirstParameter()) / (d.spline->LastParameter() - d.spline->FirstParameter());
      ++n;
    }
    V[i] /= n;
  }
  U.front() = V.front() = 0.0;
  U.back() = V.back() = 1.0;
  for (int j = 1; j < n_v; ++j)
    if (U[j] - U[j - 1] < 1e-3) *result = MESH_BSURF_interior_curves;
  for (int i = 1; i < n_u; ++i)
    if (V[i] - V[i - 1] < 1e-3) *result = MESH_BSURF_interior_curves;
  if (*result == MESH_BSURF_interior_curves) return nullptr;
  for (int i = 0; i < n_u; ++i) {
    u[i].at = U;
    u[i].own = su[i];
  }
  for (int j = 0; j < n_v; ++j) {
    v[j].at = V;
    for (int i = 0; i < n_u; ++i) v[j].own.push_back(sv[i][j]);
  }
  std::vector<std::vector<gp_Pnt>> cross(n_u, std::vector<gp_Pnt>(n_v));
  for (int i = 0; i < n_u; ++i)
    for (int j = 0; j < n_v; ++j) cross[i][j] = gp_Pnt((u[i].Value(U[j]).XYZ() + v[j].Value(V[i]).XYZ()) / 2.0);
  const NetSurface gordon = [&](double x, double y) {
    gp_XYZ s;
    for (int i = 0; i < n_u; ++i) {
      const double li = Lagrange(V, i, y);
      s += u[i].Value(x).XYZ() * li;
      for (int j = 0; j < n_v; ++j) s -= cross[i][j].XYZ() * (li * Lagrange(U, j, x));
    }
    for (int j = 0; j < n_v; ++j) s += v[j].Value(y).XYZ() * Lagrange(U, j, x);
    return gp_Pnt(s);
  };

  // The walled sides, those along u first, then those along v on the
  // surface the first gave; each direction tangency first, then curvature.
  Handle(Geom_BSplineSurface) walls[4];
  NetSurface surface = gordon;
  int kept = 0;
  const bool point_side[4] = {false, false, v.front().spline.IsNull(), v.back().spline.IsNull()};
  bool walled[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (point_side[k] || orders[k] <= 0) {
      ++kept;
      continue;
    }
    bool unreadable = false;
    if (!SideWall(k, constraint_surfaces, sides, &walls[k], &unreadable)) continue;
    if (unreadable) return nullptr;
    walled[k] = true;
    if (orders[k] <= 2) ++kept;
  }
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<SideCorrection> made;
    const int order = pass % 2 + 1;
    for (int k = pass / 2 * 2; k < pass / 2 * 2 + 2; ++k) {
      if (!walled[k] || orders[k] < order) continue;
      SideCorrection c;
      c.side = k;
      c.order = order;
      c.along = k < 2 ? U : V;
      c.across = k < 2 ? V : U;
      c.base = surface;
      if (k >= 2) {
        c.keep_first = walled[0] ? std::min(orders[0], 2) : 0;
        c.keep_last = walled[1] ? std::min(orders[1], 2) : 0;
      }
      const Handle(Geom_BSplineSurface) wall = walls[k];
      const int body = sides ? sides[k] : 0;
      c.wall = [wall, body](const gp_Pnt& p, bool second, WallPoint* w) { return WallAt(wall, body, p, second, w); };
      if (!c.Prepare()) {
        *result = MESH_BSURF_wall_query;
        return nullptr;
      }
      made.push_back(std::move(c));
    }
    if (made.empty()) continue;
    const NetSurface before = surface;
    surface = [before, made](double x, double y) {
      gp_XYZ s = before(x, y).XYZ();
      for (const SideCorrection& c : made) s += (c.side < 2 ? c.Term(x, y) : c.Term(y, x)).XYZ();
      return gp_Pnt(s);
    };
  }
  const std::vector<double> tu = GridParameters(U), tv = GridParameters(V);
  std::vector<std::vector<gp_Pnt>> rows(tv.size(), std::vector<gp_Pnt>(tu.size()));
  for (size_t b = 0; b < tv.size(); ++b)
    for (size_t a = 0; a < tu.size(); ++a) rows[b][a] = surface(tu[a], tv[b]);
  Handle(Geom_BSplineSurface) fill;
  try {
    fill = ThroughGrid(rows, tu, tv);
  } catch (const Standard_Failure&) {
    // The interpolation refused the grid: no surface.
    fill.Nullify();
  }
  if (fill.IsNull() || !Orient(fill, corners, 10.0 * tol3d)) {
    *result = MESH_BSURF_fill_failed;
    return nullptr;
  }
  // The report measures the boundary curves against the walls' normals.
  MeshReport measured;
  measured.made = true;
  const NetCurve* boundary[4] = {&u.front(), &u.back(), &v.front(), &v.back()};
  for (int k = 0; k < 4; ++k) {
    measured.distance[k] = measured.angle[k] = point_side[k] ? 0.0 : -1.0;
    if (point_side[k]) continue;
    std::vector<gp_Vec> normals;
    if (walled[k]) {
      const double a = boundary[k]->spline->FirstParameter(), b = boundary[k]->spline->LastParameter();
      for (int i = 0; i <= kMeshWallSamples; ++i) {
        gp_Vec n;
        if (!WallNormal(walls[k], sides ? sides[k] : 0, boundary[k]->spline->Value(a + (b - a) * i / kMeshWallSamples),
                        &n)) {
          *result = MESH_BSURF_wall_query;
          return nullptr;
        }
        normals.push_back(n);
      }
    }
    MeasureSide(fill, boundary[k]->spline, normals, &measured.distance[k], &measured.angle[k]);
  }
  BSURF_DATA* data = RECKON_data_of_bsurface(fill);
  if (!data) {
    *result = MESH_BSURF_fill_failed;
    return nullptr;
  }
  LastReport() = measured;
  if (held) *held = kept;
  *result = kept == 4 ? 0 : MESH_BSURF_orders_not_held;
  return data;
}


// How far the given end conditions of a family's curves are from the
// curves' own ends: largest angle (degrees) between the tangents and
// largest difference of the curvature vectors. False for conditions that
// are none (a unit tangent, a positive speed, finite values) or given for
// a point or a curve that cannot be read.
struct EndConditionFit {
  int given = 0;  // curves with conditions
  double angle = 0.0, curvature = 0.0;
};
bool ReadEndConditions(int n, OZ_CURVE_struct_s* const* curves, const double* conditions, EndConditionFit* fit) {
  for (int i = 0; i < n; ++i) {
    const double* c = conditions + 14 * i;
    if (std::all_of(c, c + 14, [](double x) { return x == 0.0; })) continue;
    if (!std::all_of(c, c + 14, [](double x) { return std::isfinite(x); })) return false;
    for (int e = 0; e < 2; ++e) {
      const gp_Vec t(c[7 * e], c[7 * e + 1], c[7 * e + 2]);
      if (std::fabs(t.Magnitude() - 1.0) > 1e-6 || !(c[7 * e + 6] > 0.0)) return false;
    }
    if (!curves[i] || curves[i]->type == OZ_CURVE_POINT) return false;
    const Handle(Geom_BSplineCurve) spline = SplineOf(curves[i]);
    if (spline.IsNull() || IsPoint(curves[i], spline)) return false;
    ++fit->given;
    for (int e = 0; e < 2; ++e) {
      gp_Pnt p;
      gp_Vec d1, d2;
      spline->D2(e == 0 ? spline->FirstParameter() : spline->LastParameter(), p, d1, d2);
      const double speed = d1.Magnitude();
      if (speed < 1e-10) return false;
      const gp_Vec t = d1 / speed, k = (d2 - t * d2.Dot(t)) / (speed * speed);
      const gp_Vec given_t(c[7 * e], c[7 * e + 1], c[7 * e + 2]), given_k(c[7 * e + 3], c[7 * e + 4], c[7 * e + 5]);
      fit->angle = std::max(fit->angle, std::acos(std::clamp(t.Dot(given_t), -1.0, 1.0)) * 180.0 / kMeshPi);
      fit->curvature = std::max(fit->curvature, (k - given_k).Magnitude());
    }
  }
  return true;
}

bool IsPointRecord(const OZ_CURVE_struct_s* c) {
  if (!c) return false;
  if (c->type == OZ_CURVE_POINT) return true;
  const Handle(Geom_BSplineCurve) spline = SplineOf(c);
  return !spline.IsNull() && IsPoint(c, spline);
}

BSURF_DATA* MeshSurface(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v, OZ_CURVE_struct_s* const* v_curves,
                        const double tolerances[4], BSURF_DATA* const constraint_surfaces[4], const int sides[4],
                        const int orders[4], int* result, int* held) {
  // The constrained fill holds no more than tangency: curvature asked of a
  // walled side takes the network's construction.
  bool walled_curvature = false;
  for (int k = 0; k < 4; ++k) {
    Handle(Geom_BSplineSurface) wall;
    bool unreadable = false;
    walled_curvature =
        walled_curvature || (orders[k] >= 2 && SideWall(k, constraint_surfaces, sides, &wall, &unreadable));
  }
  if (n_u == 3 || n_v == 3 || walled_curvature)
    return NetworkSurface(n_u, u_curves, n_v, v_curves, tolerances, constraint_surfaces, sides, orders, result, held);
  const OZ_CURVE_struct_s* records[4] = {u_curves[0], u_curves[1], v_curves[0], v_curves[1]};
  Handle(Geom_BSplineCurve) curves[4];
  bool point[4] = {};
  gp_Pnt apex;
  for (int k = 0; k < 4; ++k) {
    if (!records[k]) return nullptr;
    if (records[k]->type == OZ_CURVE_POINT) {
      double p[3];
      if (evcrve(records[k], 0, records[k]->range[0], p) != 0) return nullptr;
      point[k] = true;
      apex = gp_Pnt(p[0], p[1], p[2]);
      continue;
    }
    curves[k] = SplineOf(records[k]);
    if (curves[k].IsNull()) return nullptr;
    if (IsPoint(records[k], curves[k])) {
      point[k] = true;
      apex = curves[k]->StartPoint();
    }
  }
  // Only a v curve may be a point, and only one.
  if (point[0] || point[1] || (point[2] && point[3])) return nullptr;
  const double tol3d = std::max(tolerances[0], 1e-6);
  const double tolang = tolerances[1] * kMeshPi / 180.0;
  // Corners: (0,0) first u and first v start, (1,0) first u end and last v
  // start, (0,1) last u start and first v end, (1,1) both ends.
  auto start = [&](int k) { return point[k] ? apex : curves[k]->StartPoint(); };
  auto end = [&](int k) { return point[k] ? apex : curves[k]->EndPoint(); };
  const gp_Pnt corners[4] = {start(0), end(0), start(1), end(1)};
  const gp_Pnt meets[4] = {start(2), start(3), end(2), end(3)};
  for (int k = 0; k < 4; ++k)
    if (corners[k].Distance(meets[k]) > tol3d) {
      *result = MESH_BSURF_open_network;
      return nullptr;
    }

  Handle(Geom_BSplineSurface) walls[4];
  std::vector<gp_Vec> normals[4];
  Handle(Geom_Surface) strips[4];
  int kept = 0;
  for (int k = 0; k < 4; ++k) {
    if (point[k]) {
      ++kept;
      continue;
    }
    if (orders[k] <= 0) {
      ++kept;
      continue;
    }
    bool unreadable = false;
    if (!SideWall(k, constraint_surfaces, sides, &walls[k], &unreadable)) continue;
    if (unreadable) return nullptr;
    int code = 0;
    try {
      strips[k] = WallStrip(curves[k], walls[k], sides ? sides[k] : 0, &normals[k], &code);
    } catch (const Standard_Failure&) {
      // The geometry library refused the strip: no surface.
      code = MESH_BSURF_fill_failed;
    }
    if (strips[k].IsNull()) {
      *result = code;
      return nullptr;
    }
    if (orders[k] == 1) ++kept;
  }

  bool tangency = false;
  for (const Handle(Geom_Surface)& strip : strips) tangency = tangency || !strip.IsNull();
  // A point side is a curve standing still at the apex.
  for (int k = 0; k < 4; ++k) {
    if (!point[k]) continue;
    TColgp_Array1OfPnt poles(1, 2);
    poles.SetValue(1, apex);
    poles.SetValue(2, apex);
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 2);
    mults.SetValue(2, 2);
    curves[k] = new Geom_BSplineCurve(poles, knots, mults, 1);
  }
  // Around the loop: first u, last v, last u, first v.
  const int k[4] = {0, 3, 1, 2};
  // The fill of the loop; a three-sided one is tried with the point as a
  // degenerate bound, then as three bounds taken from each in turn.
  // Where curvature is asked the bounds are approximated closely enough to
  // keep the curvature of the boundary curves at the corners.
  bool curvature = false;
  for (int i = 0; i < 4; ++i) curvature = curvature || orders[i] >= 2;
  const double bound_tol = curvature ? 1e-6 : tol3d;
  auto fill_loop = [&](int attempt) -> Handle(Geom_BSplineSurface) {
    if (!tangency) {
      // Free sides: the bilinearly blended fill of the curves as they run.
      GeomFill_BSplineCurves fill(curves[k[0]], curves[k[1]], curves[k[2]], curves[k[3]], GeomFill_StretchStyle);
      return fill.Surface();
    }
    GeomFill_ConstrainedFilling fill(8, 20);
    Handle(GeomFill_Boundary) b[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      if (!point[k[i]]) {
        b[n++] = Bound(curves[k[i]], strips[k[i]], bound_tol, tolang);
      } else if (attempt == 0) {
        b[n++] = new GeomFill_DegeneratedBound(apex, curves[k[i]]->FirstParameter(), curves[k[i]]->LastParameter(),
                                               tol3d, tolang);
      }
    }
    if (n == 4) {
      fill.Init(b[0], b[1], b[2], b[3], true);
    } else {
      const int r = attempt - 1;
      fill.Init(b[r % 3], b[(r + 1) % 3], b[(r + 2) % 3], true);
    }
    return fill.Surface();
  };
  const int attempts = tangency && (point[2] || point[3]) ? 4 : 1;
  Handle(Geom_BSplineSurface) surface;
  for (int attempt = 0; attempt < attempts && surface.IsNull(); ++attempt) {
    try {
      surface = fill_loop(attempt);
    } catch (const Standard_Failure&) {
      // The fill refused the boundary in this form: the next is tried.
      surface.Nullify();
    }
    if (!surface.IsNull() && !Orient(surface, corners, 10.0 * tol3d)) surface.Nullify();
  }
  if (surface.IsNull()) {
    *result = MESH_BSURF_fill_failed;
    return nullptr;
  }
  BSURF_DATA* data = RECKON_data_of_bsurface(surface);
  if (!data) {
    *result = MESH_BSURF_fill_failed;
    return nullptr;
  }
  MeshReport& last = LastReport();
  last.made = true;
  for (int k = 0; k < 4; ++k) {
    last.distance[k] = last.angle[k] = point[k] ? 0.0 : -1.0;
    if (!point[k]) MeasureSide(surface, curves[k], normals[k], &last.distance[k], &last.angle[k]);
  }
  if (held) *held = kept;
  *result = kept == 4 ? 0 : MESH_BSURF_orders_not_held;
  return data;
}

}  // namespace

extern "C" BSURF_DATA* mesh_bsurf_constr(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v,
                                         OZ_CURVE_struct_s* const* v_curves, int mode, const double tolerances[4],
                                         const double* u_end_conditions, const double* v_end_conditions, int version,
                                         BSURF_DATA* const constraint_surfaces[4], const int sides[4],
                                         const int orders[4], int report, int n_sides, int* result, int* held) {
  (void)mode;
  (void)version;
  int ignored = 0;
  if (!result) result = &ignored;
  if (held) *held = 0;
  *result = MESH_BSURF_bad_input;
  if (!u_curves || !v_curves || !tolerances || !orders || !u_end_conditions || !v_end_conditions) return nullptr;
  if (n_u < 2 || n_u > 3 || n_v < 2 || n_v > 3 || (n_sides != 3 && n_sides != 4)) return nullptr;
  // Three sides: a v boundary curve is the apex.
  if (n_sides == 3 && !IsPointRecord(v_curves[0]) && !IsPointRecord(v_curves[n_v - 1])) return nullptr;
  EndConditionFit ends;
  if (!ReadEndConditions(n_u, u_curves, u_end_conditions, &ends) ||
      !ReadEndConditions(n_v, v_curves, v_end_conditions, &ends))
    return nullptr;
  // The curves with conditions take them at their ends for the fill.
  struct Shapes {
    ~Shapes() { EndShapes().clear(); }
  } shapes;
  for (int family = 0; family < 2; ++family) {
    const int n = family == 0 ? n_u : n_v;
    OZ_CURVE_struct_s* const* curves = family == 0 ? u_curves : v_curves;
    const double* conditions = family == 0 ? u_end_conditions : v_end_conditions;
    for (int i = 0; i < n; ++i) {
      const double* c = conditions + 14 * i;
      if (std::all_of(c, c + 14, [](double x) { return x == 0.0; })) continue;
      std::array<double, 14> kept{};
      std::copy(c, c + 14, kept.begin());
      EndShapes()[curves[i]] = kept;
    }
  }
  BSURF_DATA* data = MeshSurface(n_u, u_curves, n_v, v_curves, tolerances, constraint_surfaces, sides, orders, result,
                                 held);
  if (!data) return nullptr;
  MeshReport& last = LastReport();
  last.ends = ends.given;
  last.end_angle = ends.angle;
  last.end_curvature = ends.curvature;
  if (report != 0) mesh_bsurf_constraint_error_report();
  return data;
}

extern "C" void mesh_bsurf_constraint_error_report(void) {
  const MeshReport& last = LastReport();
  if (!last.made) return;
  for (int k = 0; k < 4; ++k) {
    if (last.angle[k] < 0.0)
      std::printf("mesh surface side %d: distance %.3g\n", k, last.distance[k]);
    else
      std::printf("mesh surface side %d: distance %.3g, angle %.3g\n", k, last.distance[k], last.angle[k]);
  }
  if (last.ends > 0)
    std::printf("mesh surface end conditions of %d curves: angle %.3g, curvature %.3g\n", last.ends, last.end_angle,
                last.end_curvature);
}
