// The curve-mesh surface of the older constructor: the geometry library's
// constrained filling of four boundaries, each free or tangent to a strip
// that carries its wall's tangent plane along the boundary curve.

#include "docutil/mesh_bsurf.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <GeomAPI_Interpolate.hxx>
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
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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
};
MeshReport& LastReport() {
  static MeshReport report;
  return report;
}

Handle(Geom_BSplineCurve) SplineOf(const OZ_CURVE_struct_s* curve) {
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return nullptr;
  Handle(Geom_BSplineCurve) spline = RECKON_spline_of_data(*data);
  ev0952(data);
  return spline;
}

// The wall's unit normal at a point near it (part units): the constraint
// surface when given, else the kernel body. False when it cannot be found.
bool WallNormal(const Handle(Geom_BSplineSurface)& surface, int body, const gp_Pnt& p, gp_Vec* normal) {
  if (!surface.IsNull()) {
    GeomAPI_ProjectPointOnSurf projection(p, surface);
    if (projection.NbPoints() == 0) return false;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(surface, u, v, 1, 1e-12);
    if (!props.IsNormalDefined()) return false;
    *normal = gp_Vec(props.Normal());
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
  VX_VECTOR_s point{}, n{};
  if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, &n) != 0) return false;
  const gp_Vec w(n.x, n.y, n.z);
  if (w.Magnitude() < 1e-12) return false;
  *normal = w.Normalized();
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

}  // namespace

extern "C" BSURF_DATA* mesh_bsurf_constr(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v,
                                         OZ_CURVE_struct_s* const* v_curves, int mode, const double tolerances[4],
                                         const double* u_end_conditions, const double* v_end_conditions, int version,
                                         BSURF_DATA* const constraint_surfaces[4], const int sides[4],
                                         const int orders[4], int report, int n_sides, int* result, int* held) {
  (void)mode;
  (void)version;
  (void)report;
  (void)n_sides;
  int ignored = 0;
  if (!result) result = &ignored;
  if (held) *held = 0;
  *result = MESH_BSURF_bad_input;
  if (!u_curves || !v_curves || !tolerances || !orders || !u_end_conditions || !v_end_conditions) return nullptr;
  if (n_u == 3 || n_v == 3) {
    *result = MESH_BSURF_interior_curves;
    return nullptr;
  }
  if (n_u != 2 || n_v != 2) return nullptr;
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
    const bool has_wall = (constraint_surfaces && constraint_surfaces[k]) || (sides && sides[k] != 0);
    if (orders[k] <= 0) {
      ++kept;
      continue;
    }
    if (!has_wall) continue;
    if (constraint_surfaces && constraint_surfaces[k]) {
      walls[k] = RECKON_spline_of_bsurface(*constraint_surfaces[k]);
      if (walls[k].IsNull()) return nullptr;
    }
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

extern "C" void mesh_bsurf_constraint_error_report(void) {
  const MeshReport& last = LastReport();
  if (!last.made) return;
  for (int k = 0; k < 4; ++k) {
    if (last.angle[k] < 0.0)
      std::printf("mesh surface side %d: distance %.3g\n", k, last.distance[k]);
    else
      std::printf("mesh surface side %d: distance %.3g, angle %.3g\n", k, last.distance[k], last.angle[k]);
  }
}
