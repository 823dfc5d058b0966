// Kernel functions of curves lying in faces: SP-curves, fitted B-curves, G1
// breaks and checks, tracked imprints, common edges, polylines, the nearest
// geometry of a set, circles, single deletions and the
// repair add-on's curve simplification.

#include <gp_Lin.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLib_CheckBSplineCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Adaptor3d_CurveOnSurface.hxx>
#include <Approx_CurveOnSurface.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gce_MakeCirc.hxx>

#include <set>

#include "foundry/services.h"
#include "imprint_curves_internal.h"
#include "kernel.h"
#include "repair_table.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_offset_in_face.h"

namespace vx {
namespace {

// Builds, fits, samples and compares curves for the C entry points, backed by helpers for B-spline
// conversion, fitting error and circle fitting. A curve on a surface is flattened by as_2d, stored
// by make_spcurve beside an approximated 3-D curve, and lifted back by as_uv_bcurve when it is
// asked for. Fitting and simplifying set their output tag to 0 first and return without an error
// when no curve meets the tolerance. Imprints are passed on to shared routines with the faces of a
// body. A static object at the end registers the curve simplification when the program loads.
Handle(Geom2d_BSplineCurve) as_2d(const Handle(Geom_Curve)& c, double t0, double t1) {
  Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
  if (b.IsNull()) {
    // A line or another curve that may be unbounded needs t0 and t1 before it can be approximated;
    // a B-spline already has its poles and skips this step.
    GeomConvert_ApproxCurve approx(new Geom_TrimmedCurve(c, t0, t1), 1e-9, GeomAbs_C2, 200, 8);
    if (!approx.HasResult()) fail(VX_ERROR_general_failure);
    b = approx.Curve();
  }
  TColgp_Array1OfPnt2d poles(1, b->NbPoles());
  // x is read as u and y as v; z is dropped.
  for (int i = 1; i <= b->NbPoles(); ++i) poles(i) = gp_Pnt2d(b->Pole(i).X(), b->Pole(i).Y());
  TColStd_Array1OfReal knots(1, b->NbKnots());
  TColStd_Array1OfInteger mults(1, b->NbKnots());
  b->Knots(knots);
  b->Multiplicities(mults);
  // A rational curve needs its weights, or an exact arc would change shape.
  if (b->IsRational()) {
    TColStd_Array1OfReal w(1, b->NbPoles());
    b->Weights(w);
    return new Geom2d_BSplineCurve(poles, w, knots, mults, b->Degree(), b->IsPeriodic());
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, b->Degree(), b->IsPeriodic());
}

// The reverse of as_2d: the poles get z = 0, while knots, weights, degree and periodicity carry
// over, so a parameter means the same place on both curves.
Handle(Geom_BSplineCurve) as_uv_bcurve(const Handle(Geom2d_BSplineCurve)& c) {
  TColgp_Array1OfPnt poles(1, c->NbPoles());
  for (int i = 1; i <= c->NbPoles(); ++i) poles(i) = gp_Pnt(c->Pole(i).X(), c->Pole(i).Y(), 0.0);
  TColStd_Array1OfReal knots(1, c->NbKnots());
  TColStd_Array1OfInteger mults(1, c->NbKnots());
  c->Knots(knots);
  c->Multiplicities(mults);
  if (c->IsRational()) {
    TColStd_Array1OfReal w(1, c->NbPoles());
    c->Weights(w);
    return new Geom_BSplineCurve(poles, w, knots, mults, c->Degree(), c->IsPeriodic());
  }
  return new Geom_BSplineCurve(poles, knots, mults, c->Degree(), c->IsPeriodic());
}

// A new SP-curve entity: its 3-D curve is the surface along the (u, v) curve,
// approximated within the tolerance.
int make_spcurve(int surf, const Handle(Geom2d_BSplineCurve)& uv, double tolerance) {
  const Handle(Geom_Surface) s = surface_of(surf);
  Approx_CurveOnSurface approx(new Geom2dAdaptor_Curve(uv), new GeomAdaptor_Surface(s), uv->FirstParameter(),
                               uv->LastParameter(), std::max(tolerance, kOccTol));
  // The flags ask for the 3-D curve alone, as the (u, v) curve is stored the way it was given.
  approx.Perform(200, 8, GeomAbs_C2, true, false);
  if (!approx.IsDone() || !approx.HasResult()) fail(VX_ERROR_general_failure);
  Record rec;
  rec.kind = Kind::Curve;
  rec.curve = approx.Curve3d();
  rec.bound[0] = rec.curve->FirstParameter();
  rec.bound[1] = rec.curve->LastParameter();
  rec.cls = VX_CLASS_spcurve;
  rec.partition = current_partition();
  // These two fields are what VX_SPCURVE_ask reads. The surface is held by tag, not by handle, so
  // it may be gone by then, and the query checks for that.
  rec.uv = uv;
  rec.uv_surf = surf;
  return create(rec);
}

// A point with no perpendicular foot, as can happen beyond the ends of an open curve, adds nothing
// to the result. fit_within passes such points too, which keeps the two in agreement.
double fit_deviation(const Handle(Geom_Curve)& fit, const std::vector<gp_Pnt>& points) {
  double worst = 0.0;
  for (const gp_Pnt& p : points) {
    GeomAPI_ProjectPointOnCurve proj(p, fit);
    if (proj.NbPoints() > 0) worst = std::max(worst, proj.LowerDistance());
  }
  return worst;
}

// Whether no point lies farther than the limit from the fit, as
// fit_deviation would find: a point within the limit of the curve point at
// its share of the points' chord length, or of one a few Newton steps
// towards its foot from there, is; any other is projected onto the whole
// curve.
bool fit_within(const Handle(Geom_Curve)& fit, const std::vector<gp_Pnt>& points, double limit) {
  if (points.empty()) return true;
  const double first = fit->FirstParameter(), last = fit->LastParameter();
  std::vector<double> chord(points.size(), 0.0);
  // Running chord length, which gives each point its first guess: points at 0, 1 and 4 along a
  // line start at 0, 0.25 and 1 on a curve with range 0 to 1.
  for (size_t i = 1; i < points.size(); ++i) chord[i] = chord[i - 1] + points[i].Distance(points[i - 1]);
  const double total = chord.back();
  for (size_t i = 0; i < points.size(); ++i) {
    const gp_Pnt& p = points[i];
    // When all points coincide the total is 0, and the search starts at the curve's first
    // parameter instead of dividing by it.
    double t = total > 0.0 ? first + (last - first) * chord[i] / total : first;
    double nearest = 1e300;
    // The loop stops as soon as one curve point is near enough, since the question is about the
    // limit and not about the exact foot.
    for (int k = 0; k < 8 && nearest > limit; ++k) {
      gp_Pnt c;
      gp_Vec d1, d2;
      fit->D2(t, c, d1, d2);
      const gp_Vec w(p, c);
      nearest = std::min(nearest, w.Magnitude());
      // g is half the slope of the squared distance and dg the slope of g, so the foot lies where
      // g is 0. When dg is not positive a Newton step could lead away from the minimum, so the
      // full projection below decides.
      const double g = w.Dot(d1), dg = d1.SquareMagnitude() + w.Dot(d2);
      if (!(dg > 0.0)) break;
      t = std::clamp(t - g / dg, first, last);
    }
    // Any curve point within the limit settles it, because the true distance can only be smaller.
    if (nearest <= limit) continue;
    GeomAPI_ProjectPointOnCurve proj(p, fit);
    if (proj.NbPoints() > 0 && proj.LowerDistance() > limit) return false;
  }
  return true;
}

// Least-squares circle through the points in their best plane; false when
// they are collinear.
bool fit_circle(const std::vector<gp_Pnt>& pts, gp_Pnt* centre, gp_Dir* axis, double* radius) {
  if (pts.size() < 3) return false;
  const gp_Pnt a = pts.front(), b = pts[pts.size() / 2], c = pts.back();
  gp_Vec n = gp_Vec(a, b).Crossed(gp_Vec(a, c));
  // The ends of a closed curve coincide and make this product vanish, so the points at one and two
  // thirds are used: of 41 samples, numbers 13 and 27. If these give no plane either, the points
  // are taken as collinear.
  if (n.Magnitude() < 1e-14) {
    // Closed curve: three points spread around.
    const gp_Pnt d = pts[pts.size() / 3], e = pts[2 * pts.size() / 3];
    n = gp_Vec(a, d).Crossed(gp_Vec(a, e));
    if (n.Magnitude() < 1e-14) return false;
    try {
      gce_MakeCirc m(a, d, e);
      if (!m.IsDone()) return false;
      *centre = m.Value().Location();
    } catch (const Standard_Failure&) {  // three points on a line: no circle
      return false;
    }
  } else {
    try {
      gce_MakeCirc m(a, b, c);
      if (!m.IsDone()) return false;
      *centre = m.Value().Location();
    } catch (const Standard_Failure&) {  // three points on a line: no circle
      return false;
    }
  }
  *axis = gp_Dir(n);
  // Mean distance from the centre as the radius (least squares of |p - c|).
  double sum = 0.0;
  // The centre comes from three of the points and the others affect only the radius. How well the
  // circle fits is not judged here; the caller has to measure it.
  for (const gp_Pnt& p : pts) sum += p.Distance(*centre);
  *radius = sum / pts.size();
  return *radius > kPrecision;
}

}  // namespace

// Gives n + 1 points with both ends included, so 32 gives 33. n has to be positive, as it is the
// divisor.
std::vector<gp_Pnt> curve_samples(const Handle(Geom_Curve)& c, double t0, double t1, int n) {
  std::vector<gp_Pnt> out;
  for (int i = 0; i <= n; ++i) out.push_back(c->Value(t0 + (t1 - t0) * i / n));
  return out;
}

}  // namespace vx

using namespace vx;

extern "C" {

int VX_CURVE_make_spcurves(int curve, VX_INTERVAL_s interval, int surf, double tolerance, int* n_spcurves,
                           int** spcurves) {
  VX_WRITE({
    need(n_spcurves);
    need(spcurves);
    *n_spcurves = 0;
    *spcurves = nullptr;
    const Record& r = get(curve, Kind::Curve);
    const Handle(Geom_Surface) s = get(surf, Kind::Surface).surf;
    if (!(interval.high > interval.low)) fail(VX_ERROR_bad_value);
    const double tol = std::max(std::fabs(tolerance), kOccTol);
    Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(r.curve, interval.low, interval.high);
    Handle(Geom2d_Curve) uv;
    try {
      // Curve2d writes the tolerance it reached back into its argument, so it gets its own
      // variable and tol stays as asked for the checks below.
      double reached = tol;
      uv = GeomProjLib::Curve2d(piece, interval.low, interval.high, s, reached);
    } catch (const Standard_Failure&) {  // the projection's own failure: the curve is not on the surface
      fail(VX_ERROR_not_on_surf);
    }
    if (uv.IsNull()) fail(VX_ERROR_not_on_surf);
    Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(uv);
    if (b.IsNull()) b = Geom2dConvert::CurveToBSplineCurve(uv);
    // The 2-D curve must lie on the surface within the tolerance (one
    // projector onto the piece for all the samples).
    GeomAPI_ProjectPointOnCurve proj;
    proj.Init(piece, piece->FirstParameter(), piece->LastParameter());
    for (int i = 0; i <= 8; ++i) {
      // Nine samples, both ends included. A curve away from the surface still has an image on it,
      // so the image is lifted back to 3-D and measured against the original piece.
      const double t = b->FirstParameter() + (b->LastParameter() - b->FirstParameter()) * i / 8.0;
      const gp_Pnt2d q = b->Value(t);
      proj.Perform(s->Value(q.X(), q.Y()));
      // The bound is wider than the tolerance: with tol = 1e-5 it is 1.001e-3, so small projection
      // errors pass and a curve clearly off the surface is refused.
      if (proj.NbPoints() == 0 || proj.LowerDistance() > 100 * tol + 1e-6) fail(VX_ERROR_not_on_surf);
    }
    const int tag = make_spcurve(surf, b, tol);
    put_tags({tag}, n_spcurves, spcurves);
  });
}

// The curve entity passed in is an ordinary one whose x and y are read as u and v, over the
// interval that curve_interval gives for it.
int VX_SPCURVE_create(int surf, int uv_bcurve, int* spcurve) {
  VX_WRITE({
    need(spcurve);
    *spcurve = 0;
    get(surf, Kind::Surface);
    const Record& c = get(uv_bcurve, Kind::Curve);
    const VX_INTERVAL_s iv = curve_interval(uv_bcurve);
    *spcurve = make_spcurve(surf, as_2d(c.curve, iv.low, iv.high), kOccTol);
  });
}

// Runs as a write because each call makes a new curve entity for the (u, v) curve. It needs the
// surface to exist still.
int VX_SPCURVE_ask(int spcurve, int* surf, int* uv_bcurve) {
  VX_WRITE({
    need(surf);
    need(uv_bcurve);
    *surf = 0;
    *uv_bcurve = 0;
    const Record& r = get(spcurve, Kind::Curve);
    const Handle(Geom2d_BSplineCurve) uv = Handle(Geom2d_BSplineCurve)::DownCast(r.uv);
    if (r.cls != VX_CLASS_spcurve || uv.IsNull()) fail(VX_ERROR_wrong_class);
    if (!find(r.uv_surf)) fail(VX_ERROR_not_an_entity);
    *surf = r.uv_surf;
    *uv_bcurve = make_curve(as_uv_bcurve(uv));
  });
}

// Both kinds of input end in the same test: no check point may lie more than ten times the
// tolerance from the fit. Degrees of 0 or less stand for 3 and 8.
int VX_BCURVE_create_fitted(const VX_BCURVE_create_fitted_o_s* options, int* bcurve, double* deviation) {
  VX_WRITE({
    need(options);
    need(bcurve);
    *bcurve = 0;
    if (deviation) *deviation = 0.0;
    const VX_BCURVE_create_fitted_o_s& o = *options;
    if (o.o_t_version != 2 || !(o.tolerance > 0.0)) fail(VX_ERROR_bad_value);
    const int dmin = o.min_degree > 0 ? o.min_degree : 3;
    const int dmax = o.max_degree > 0 ? o.max_degree : 8;
    if (dmin > dmax || dmax > 25) fail(VX_ERROR_bad_value);
    const double tol = std::max(o.tolerance, kOccTol);
    Handle(Geom_BSplineCurve) fit;
    std::vector<gp_Pnt> check;
    if (o.fit_kind == VX_fit_kind_curve_c) {
      const Record& r = get(o.curve, Kind::Curve);
      if (!(o.interval.high > o.interval.low)) fail(VX_ERROR_bad_value);
      Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(r.curve, o.interval.low, o.interval.high);
      GeomConvert_ApproxCurve approx(piece, tol, GeomAbs_C2, 500, dmax);
      // Missing the tolerance within 500 segments is not an error: the call returns with *bcurve
      // still 0.
      if (!approx.HasResult() || approx.MaxError() > tol) return;
      fit = approx.Curve();
      // The fit is compared with the source curve at 33 points, not with the fitter's own error
      // figure alone.
      check = curve_samples(r.curve, o.interval.low, o.interval.high, 32);
    } else if (o.fit_kind == VX_fit_kind_points_c) {
      if (o.n_points < 2 || !o.points) fail(VX_ERROR_bad_value);
      TColgp_Array1OfPnt pts(1, o.n_points);
      for (int i = 0; i < o.n_points; ++i) {
        pts(i + 1) = pnt(o.points[i]);
        check.push_back(pts(i + 1));
      }
      try {
        // A curve through n points can have at most degree n - 1. With three points the default
        // range of 3 to 8 becomes 2 to 2.
        GeomAPI_PointsToBSpline make(pts, Approx_ChordLength, std::min(dmin, o.n_points - 1),
                                     std::max(std::min(dmax, o.n_points - 1), 1), GeomAbs_C2, tol);
        if (!make.IsDone()) return;
        fit = make.Curve();
      } catch (const Standard_Failure&) {  // the fitter's own failure: no fit, code 0
        return;
      }
    } else {
      fail(VX_ERROR_bad_value);
    }
    // The deviation itself only when it is asked for.
    const double reached = deviation ? fit_deviation(fit, check) : 0.0;
    if (deviation ? reached > 10.0 * tol : !fit_within(fit, check, 10.0 * tol)) return;
    *bcurve = make_curve(fit);
    if (deviation) *deviation = reached;
  });
}

// Only B-splines are searched; for other curves the list comes back empty. A trimmed curve is
// opened first, so that a B-spline beneath it is found.
int VX_BCURVE_find_g1_discontinuity(int curve, VX_INTERVAL_s interval, double angle, int* n_params,
                                    double** params) {
  VX_READ({
    need(n_params);
    need(params);
    *n_params = 0;
    *params = nullptr;
    Handle(Geom_Curve) c = get(curve, Kind::Curve).curve;
    if (Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(c); !t.IsNull()) c = t->BasisCurve();
    std::vector<double> out;
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
    if (!b.IsNull()) {
      // The angle is in radians; 0 or less means 1e-6.
      const double a = angle > 0.0 ? angle : 1e-6;
      // Starts at the second knot and stops before the last, because a curve's ends are not
      // breaks.
      for (int i = 2; i < b->NbKnots(); ++i) {
        const double k = b->Knot(i);
        if (k <= interval.low + 1e-10 || k >= interval.high - 1e-10) continue;
        // Below this multiplicity the first derivative is continuous: a cubic with a double knot
        // still is, one with a triple knot may have a corner.
        if (b->Multiplicity(i) < b->Degree()) continue;
        // The tangents are taken just before and just after the knot. The step grows with the
        // parameter range: a range of 100 gives 1e-7.
        const double h = 1e-9 * std::max(1.0, b->LastParameter() - b->FirstParameter());
        gp_Pnt p;
        gp_Vec d_below, d_above;
        b->D1(k - h, p, d_below);
        b->D1(k + h, p, d_above);
        // A vanishing derivative has no direction, so the knot counts as a break. These tests also
        // have to come first because Angle cannot work on a zero vector.
        if (d_below.Magnitude() < 1e-14 || d_above.Magnitude() < 1e-14 || d_below.Angle(d_above) > a)
          out.push_back(k);
      }
    }
    *n_params = static_cast<int>(out.size());
    *params = copy_array(out);
  });
}

// Applies the normal imprint to the faces of the whole body, each paired with its tag. A positive
// tolerance in the options takes the place of the argument, and tracking stays empty when the
// imprint yields no tracks.
int VX_BODY_imprint_cus_normal(int body, int n_curves, const int* curves, const VX_INTERVAL_s* intervals,
                               double tolerance, const VX_BODY_imprint_cus_normal_o_s* options,
                               VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    using namespace vx::imprint_detail;
    need(tracking);
    *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (options && options->o_t_version != 6) fail(VX_ERROR_bad_value);
    check_curves(n_curves, curves);
    const Record& b = get(body, Kind::Body);
    const TopoDS_Shape onto = b.shape;
    const double tol = projection_tolerance(options && options->tolerance > 0.0 ? options->tolerance : tolerance);
    std::vector<std::pair<int, TopoDS_Shape>> faces;
    const BodyIndex& index = body_index(body);
    for (int i = 1; i <= index.faces().Extent(); ++i) faces.emplace_back(tag_of_shape(index.faces()(i)), index.faces()(i));
    const std::vector<Track> tracks = imprint_normal_tracks(body, onto, faces, n_curves, curves, intervals, tol, true);
    if (!tracks.empty()) put_tracking(tracks, tracking);
  });
}

// Lists the faces of the body and leaves the work to VX_FACE_imprint_cus_vec. Of the options only
// both_ways is passed on, and an error code from the inner call becomes this call's own.
int VX_BODY_imprint_cus_vec(int body, int n_curves, const int* curves, const VX_INTERVAL_s* intervals,
                            double tolerance, const VX_VECTOR_s* direction, const VX_BODY_imprint_cus_vec_o_s* options,
                            VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(tracking);
    *tracking = VX_TOPOL_track_r_s{0, nullptr};
    if (options && options->o_t_version != 5) fail(VX_ERROR_bad_value);
    get(body, Kind::Body);
    const BodyIndex& index = body_index(body);
    std::vector<int> faces;
    for (int i = 1; i <= index.faces().Extent(); ++i) faces.push_back(tag_of_shape(index.faces()(i)));
    VX_FACE_imprint_cus_vec_o_s o = VX_FACE_imprint_cus_vec_o_m;
    o.both_ways = options && options->both_ways;
    if (const int code = VX_FACE_imprint_cus_vec(static_cast<int>(faces.size()), faces.data(), n_curves, curves,
                                                 intervals, tolerance, direction, &o, tracking))
      fail(code);
  });
}

int VX_FACE_find_edges_common(int face_1, int face_2, int* n_edges, int** edges) {
  VX_READ({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    const TopoDS_Shape a = get(face_1, Kind::Face).shape;
    const TopoDS_Shape b = get(face_2, Kind::Face).shape;
    TopTools_IndexedMapOfShape eb;
    TopExp::MapShapes(b, TopAbs_EDGE, eb);
    std::vector<int> out;
    TopTools_IndexedMapOfShape ea;
    TopExp::MapShapes(a, TopAbs_EDGE, ea);
    for (int i = 1; i <= ea.Extent(); ++i) {
      // The edges must be the same topological edge, in either direction, since two faces usually
      // run along a shared edge opposite ways. Edges that merely coincide in space do not count.
      // The order is that of face_1.
      if (!eb.Contains(ea(i))) continue;
      if (const int t = tag_of_shape(ea(i))) out.push_back(t);
    }
    *n_edges = static_cast<int>(out.size());
    *edges = copy_array(out);
  });
}

int VX_CURVE_output_vectors(int curve, VX_INTERVAL_s interval, const VX_CURVE_output_vectors_o_s* options,
                            int* n_points, VX_VECTOR_s** points, double** params) {
  VX_READ({
    need(n_points);
    need(points);
    *n_points = 0;
    *points = nullptr;
    if (params) *params = nullptr;
    const Record& r = get(curve, Kind::Curve);
    if (!(interval.high > interval.low)) fail(VX_ERROR_bad_value);
    const VX_CURVE_output_vectors_o_s o = options ? *options : VX_CURVE_output_vectors_o_s VX_CURVE_output_vectors_o_m;
    GeomAdaptor_Curve a(r.curve, interval.low, interval.high);
    const double angle = (o.angle_tol > 0.0 ? o.angle_tol : 20.0) * M_PI / 180.0;
    std::vector<double> ts;
    try {
      // The angle is given in degrees and converted above, with 20 as the default; the last
      // argument asks for at least two points.
      GCPnts_TangentialDeflection td(a, angle, std::max(o.chord_tol, kPrecision), 2);
      for (int i = 1; i <= td.NbPoints(); ++i) ts.push_back(td.Parameter(i));
    } catch (const Standard_Failure&) {  // the sampler's own failure: even steps over each span below
      ts.clear();
    }
    if (ts.size() < 2) {
      // Even steps within each span of a B-curve (its corners kept), else 64.
      std::vector<double> knots{interval.low, interval.high};
      if (Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve); !b.IsNull())
        for (int i = 1; i <= b->NbKnots(); ++i)
          if (b->Knot(i) > interval.low && b->Knot(i) < interval.high) knots.push_back(b->Knot(i));
      std::sort(knots.begin(), knots.end());
      // Shares 64 steps out by the number of knots, both ends counted: 2 knots give 32 steps in
      // the single span, and 40 knots give the minimum of 2.
      const int per = std::max(2, 64 / static_cast<int>(knots.size()));
      ts.clear();
      // Each span leaves out its upper knot because the next one starts with it; the end of the
      // interval is added once after the loop.
      for (size_t k = 0; k + 1 < knots.size(); ++k)
        for (int j = 0; j < per; ++j) ts.push_back(knots[k] + (knots[k + 1] - knots[k]) * j / per);
      ts.push_back(interval.high);
    }
    std::vector<double> split;
    for (size_t i = 0; i < ts.size(); ++i) {
      if (i > 0 && o.max_chord > 0.0) {
        const double d = r.curve->Value(ts[i - 1]).Distance(r.curve->Value(ts[i]));
        // A chord of 5 with a maximum of 2 gives k = 3, so two points go in at one and two thirds.
        // The division is even in the parameter, not in length.
        const int k = static_cast<int>(std::ceil(d / o.max_chord));
        for (int j = 1; j < k; ++j) split.push_back(ts[i - 1] + (ts[i] - ts[i - 1]) * j / k);
      }
      split.push_back(ts[i]);
    }
    std::vector<VX_VECTOR_s> pts;
    for (double t : split) pts.push_back(out(r.curve->Value(t)));
    *n_points = static_cast<int>(pts.size());
    *points = copy_array(pts);
    if (params) *params = copy_array(split);
  });
}

int VX_GEOM_range_array_vector(int n_geoms, const int* geoms, const VX_VECTOR_s* point, const VX_range_o_s* options,
                               int* result, VX_range_1_r_s* range) {
  VX_READ({
    need(point);
    need(result);
    need(range);
    *result = VX_range_result_no_result_c;
    *range = VX_range_1_r_s{};
    if (n_geoms < 1 || !geoms) fail(VX_ERROR_bad_value);
    double best = 1e300;
    for (int i = 0; i < n_geoms; ++i) {
      int res = 0;
      VX_range_1_r_s one{};
      // An error from one entity ends the whole search, while an entity with no result is passed
      // over.
      if (const int code = VX_GEOM_range_vector(geoms[i], point, options, &res, &one)) fail(code);
      if (res != VX_range_result_found_c) continue;
      // The comparison is strict, so of two equally near entities the one listed first wins.
      if (one.distance < best) {
        best = one.distance;
        *range = one;
        // The answer names the entity from the caller's list, whatever the single query put there.
        range->end.entity = geoms[i];
        *result = res;
      }
    }
  });
}

// The radius test is written as a negation so that a radius that is not a number fails as well.
int VX_CIRCLE_create(const VX_CIRCLE_sf_s* circle_sf, int* circle) {
  VX_WRITE({
    need(circle_sf);
    need(circle);
    *circle = 0;
    if (!(circle_sf->radius > kPrecision)) fail(VX_ERROR_bad_value);
    const gp_Ax3 ax = axis3(circle_sf->basis_set);
    *circle = make_curve(new Geom_Circle(ax.Ax2(), circle_sf->radius));
  });
}

// Removes only free-standing curves, surfaces and points. Geometry that belongs to a body is
// refused, so that no face, edge or vertex loses what it lies on.
int VX_GEOM_delete_single(int geom) {
  VX_WRITE({
    const Record& r = get(geom);
    if (r.kind != Kind::Curve && r.kind != Kind::Surface && r.kind != Kind::Point) fail(VX_ERROR_wrong_class);
    if (r.body) fail(VX_ERROR_attached_geom);
    erase(geom);
  });
}

// Tries a line first and then a circle, judging each by 41 samples; when neither fits, *simple
// stays 0 without an error. The circle's zero angle is placed towards the curve's start, which is
// why the two tangents can be compared there.
int VX_REPAIR_simplify_curve(int curve, const VX_REPAIR_simplify_o_s* options, int* simple, logical* same_sense) {
  VX_WRITE({
    need(options);
    need(simple);
    need(same_sense);
    *simple = 0;
    *same_sense = true;
    if (options->o_t_version != 2 || !(options->tolerance > 0.0)) fail(VX_ERROR_bad_value);
    const Record& r = get(curve, Kind::Curve);
    const VX_INTERVAL_s iv = curve_interval(curve);
    const std::vector<gp_Pnt> pts = curve_samples(r.curve, iv.low, iv.high, 40);
    const double tol = options->tolerance;
    const gp_Pnt a = pts.front(), b = pts.back();
    // A line through the ends, when every sample lies within the tolerance.
    if (a.Distance(b) > kPrecision) {
      // Skipped when the ends coincide, as they then give no direction. The line runs from start
      // to end, so same_sense keeps its initial true.
      const gp_Lin line(a, gp_Dir(gp_Vec(a, b)));
      double worst = 0.0;
      for (const gp_Pnt& p : pts) worst = std::max(worst, line.Distance(p));
      if (worst <= tol) {
        *simple = make_curve(new Geom_Line(line));
        return;
      }
    }
    gp_Pnt centre;
    gp_Dir axis;
    double radius = 0.0;
    if (!fit_circle(pts, &centre, &axis, &radius)) return;
    double worst = 0.0;
    for (const gp_Pnt& p : pts) {
      // Splits the miss into height off the plane and error in radius. A sample 3 above the plane
      // and 14 from the axis of a circle with radius 10 is hypot(3, 4) = 5 away.
      const gp_Vec v(centre, p);
      const double off_plane = v.Dot(gp_Vec(axis));
      const double in_plane = (v - gp_Vec(axis) * off_plane).Magnitude();
      worst = std::max(worst, std::hypot(off_plane, in_plane - radius));
    }
    if (worst > tol) return;
    gp_Vec x(centre, a);
    x -= gp_Vec(axis) * x.Dot(gp_Vec(axis));
    if (x.Magnitude() < 1e-14) return;
    Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(centre, axis, gp_Dir(x)), radius);
    // The sense: the circle runs the curve's way when its tangent at the start
    // agrees with the curve's.
    gp_Pnt p;
    gp_Vec dc, dk;
    r.curve->D1(iv.low, p, dc);
    circle->D1(0.0, p, dk);
    *same_sense = dc.Dot(dk) >= 0.0;
    *simple = make_curve(circle);
  });
}

}  // extern "C"

namespace {

// Entry 9 of the repair add-on's table simplifies a curve.
struct SimplifyEntryRegistrant {
  // The cast drops the function's signature, so whoever takes the entry from the table has to cast
  // it back to exactly this type before calling.
  SimplifyEntryRegistrant() { vx::register_repair_entry(9, reinterpret_cast<void*>(&VX_REPAIR_simplify_curve)); }
};
// Exists for its constructor alone; without this object entry 9 would not be registered from here.
const SimplifyEntryRegistrant g_simplify_registrant;

}  // namespace
