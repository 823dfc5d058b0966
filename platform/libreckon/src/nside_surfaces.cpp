// N-sided B-surfaces over closed loops: four-sided loops by
// GeomFill_ConstrainedFilling, others by GeomPlate_BuildPlateSurface with
// GeomPlate_MakeApprox, G1 to tangent faces by point constraints of their
// tangent planes.

#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <GeomPlate_BuildPlateSurface.hxx>
#include <GeomPlate_CurveConstraint.hxx>
#include <GeomPlate_MakeApprox.hxx>
#include <GeomPlate_PointConstraint.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/bcurve.h"
#include "reckon/geom_bspline_data.h"
#include "reckon/law_fit.h"
#include "reckon/nside.h"
#include "vxengine/vx.h"
#include "kernel_util.h"

namespace nside_surfaces {

// Builds a B-surface across a closed loop of curves. Make samples the loop into points, finds its
// corners and tries constructions in turn: a four-sided filling, a flat rectangle, then a plate
// surface, which alone handles tangent faces and control curves. Orient then flips the result if
// it faces the wrong way. Helpers report refusal by throwing Status, which Make turns into the
// caller's status number. The exported functions differ in what they pass to Make, and separate
// curves are first joined by Chain.
constexpr int kSamples = 120;

// Code 1 is an open or unusable loop, 2 a missing or unusable spine, 3 a failed construction and 9
// a tangent face that the loop does not touch.
struct Status {
  int code;
};

// Gives n + 1 points with both limits included, so 120 intervals make 121 points. A failure at any
// point returns an empty list and not a partial one, so callers must check the size.
std::vector<gp_Pnt> Sample(const OZ_CURVE_struct_s* curve, int n) {
  double lim[2];
  std::vector<gp_Pnt> out;
  if (!curve || EVC_ask_curve_limits(curve, lim) != 0) return out;
  for (int i = 0; i <= n; ++i) {
    double p[3];
    if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * i / n, p) != 0) return {};
    out.emplace_back(p[0], p[1], p[2]);
  }
  return out;
}

// The loop's points, its last the first; status 1 when open.
std::vector<gp_Pnt> Loop(const OZ_CURVE_struct_s* loop, double tol) {
  std::vector<gp_Pnt> pts = Sample(loop, kSamples);
  // The size test comes first because front and back must not be called on the empty list of a
  // failed sampling.
  if (pts.size() < 4 || pts.front().Distance(pts.back()) > tol) throw Status{1};
  return pts;
}

// Slots where the loop turns by more than 30 degrees.
std::vector<int> Corners(const std::vector<gp_Pnt>& pts) {
  std::vector<int> out;
  // The last point repeats the first, so there are n distinct slots and neighbours are taken
  // modulo n. Adding n before the remainder keeps slot 0 from asking for index -1; with n = 120
  // its predecessor is slot 119.
  const int n = static_cast<int>(pts.size()) - 1;
  for (int i = 0; i < n; ++i) {
    const gp_Vec a(pts[(i - 1 + n) % n], pts[i]), b(pts[i], pts[(i + 1) % n]);
    // Angle raises an exception for a zero-length vector, so repeated points are screened out
    // first.
    if (a.Magnitude() > 0 && b.Magnitude() > 0 && a.Angle(b) > M_PI / 6) out.push_back(i);
  }
  return out;
}

Handle(Geom_BSplineCurve) Fit(const std::vector<gp_Pnt>& pts, double tol) {
  TColgp_Array1OfPnt arr(1, static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) arr.SetValue(static_cast<int>(i) + 1, pts[i]);
  // Cubic is the lowest degree allowed when there are more than three points; a shorter list may
  // drop to a straight line.
  GeomAPI_PointsToBSpline fit(arr, pts.size() > 3 ? 3 : 1, 8, GeomAbs_C2, tol);
  if (!fit.IsDone()) throw Status{3};
  return fit.Curve();
}

// Four sides between four corners.
Handle(Geom_BSplineSurface) Filling(const std::vector<gp_Pnt>& pts, const std::vector<int>& c, double tol) {
  const int n = static_cast<int>(pts.size()) - 1;
  Handle(GeomFill_SimpleBound) sides[4];
  for (int k = 0; k < 4; ++k) {
    std::vector<gp_Pnt> side;
    // Each side includes both of its corners, so neighbouring sides meet at a shared point. The
    // step wraps round the loop: with corners 10, 40, 70 and 100 of 120, the last side runs from
    // 100 through 119 and 0 to 10.
    for (int i = c[k];; i = (i + 1) % n) {
      side.push_back(pts[i]);
      if (i == c[(k + 1) % 4]) break;
    }
    if (side.size() < 2) throw Status{3};
    // The side is fitted to a tenth of the tolerance, which leaves most of it for the surface.
    Handle(GeomAdaptor_Curve) a = new GeomAdaptor_Curve(Fit(side, 0.1 * tol));
    sides[k] = new GeomFill_SimpleBound(a, tol, 1e-2);
  }
  GeomFill_ConstrainedFilling filling(8, 10);
  filling.Init(sides[0], sides[1], sides[2], sides[3], false);
  return filling.Surface();
}

// The tangent plane of the kernel face at the point nearest p (part units),
// or false when the face lies farther than the tolerance.
bool TangentAt(int face, const gp_Pnt& p, double tol, gp_Vec* du, gp_Vec* dv) {
  // The point goes to the kernel scaled by pxsfac[0], and the distance found comes back through
  // pxsfac[1] before it is compared, so tol stays in part units.
  const VX_VECTOR_s at{p.X() * pxsfac[0], p.Y() * pxsfac[0], p.Z() * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  if (KQ(VX_TOPOL_range_vector(face, &at, &options, &found, &r)) != 0 || found != VX_range_result_found_c ||
      r.distance * pxsfac[1] > tol)
    return false;
  int surf = 0;
  if (KQ(VX_FACE_ask_surf(face, &surf)) != 0) return false;
  // Each call asks for one first derivative, and slot 1 of its array holds it. They are not scaled
  // back to part units, because Plate uses only the direction of their cross product.
  VX_VECTOR_s d[3];
  if (KQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 1, 0, true, d)) != 0) return false;
  VX_VECTOR_s e[2];
  if (KQ(VX_SURF_eval(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 1, true, e)) != 0) return false;
  *du = gp_Vec(d[1].x, d[1].y, d[1].z);
  *dv = gp_Vec(e[1].x, e[1].y, e[1].z);
  return du->Magnitude() > 0 && dv->Magnitude() > 0;
}

Handle(Geom_BSplineSurface) Plate(const std::vector<gp_Pnt>& pts, int n_faces, const int* faces,
                                  const std::vector<const OZ_CURVE_struct_s*>& controls, double tol) {
  GeomPlate_BuildPlateSurface plate(3, 30, 3);
  // Order 0 constrains position only. Tangency comes solely from the point constraints added for
  // the faces below.
  plate.Add(new GeomPlate_CurveConstraint(new GeomAdaptor_Curve(Fit(pts, 0.1 * tol)), 0));
  for (const OZ_CURVE_struct_s* c : controls) {
    const std::vector<gp_Pnt> cp = Sample(c, 30);
    if (cp.size() < 2) throw Status{3};
    plate.Add(new GeomPlate_CurveConstraint(new GeomAdaptor_Curve(Fit(cp, 0.1 * tol)), 0));
  }
  for (int f = 0; f < n_faces; ++f) {
    int touched = 0;
    // Every fourth sample is probed, and the bound leaves out the repeated closing point: 121
    // points give slots 0 to 116, or 30 probes.
    for (size_t i = 0; i + 1 < pts.size(); i += 4) {
      gp_Vec du, dv;
      // A face may border only part of the loop, so a sample away from it is passed over and not
      // treated as an error.
      if (!TangentAt(faces[f], pts[i], tol, &du, &dv)) continue;
      // G1 at the point: the face's tangent plane there.
      const gp_Vec n = du.Crossed(dv);
      // Parallel derivatives span no plane, and gp_Dir would raise an exception on their zero
      // cross product.
      if (n.Magnitude() <= 0.0) continue;
      Handle(Geom_Plane) tangent = new Geom_Plane(pts[i], gp_Dir(n));
      // The plane is located at the sample, so its parameters 0, 0 are that very point; order 1
      // asks for its tangent plane as well.
      plate.Add(new GeomPlate_PointConstraint(0.0, 0.0, tangent, 1, tol, 0.01));
      ++touched;
    }
    // A face that constrained nothing would otherwise be dropped silently, so the whole request is
    // refused.
    if (touched == 0) throw Status{9};
  }
  plate.Perform();
  if (!plate.IsDone()) throw Status{3};
  GeomPlate_MakeApprox approx(plate.Surface(), 0.1 * tol, 10, 8, tol, 0);
  return approx.Surface();
}

// A planar loop: the plane's rectangle round it (Newell's normal), exact;
// null when the loop leaves its plane by more than the tolerance.
Handle(Geom_BSplineSurface) PlanarPatch(const std::vector<gp_Pnt>& pts, double tol) {
  const int n = static_cast<int>(pts.size()) - 1;
  gp_XYZ c(0, 0, 0), nrm(0, 0, 0);
  for (int i = 0; i < n; ++i) {
    const gp_XYZ a = pts[i].XYZ(), b = pts[(i + 1) % n].XYZ();
    c += a;
    nrm += gp_XYZ((a.Y() - b.Y()) * (a.Z() + b.Z()), (a.Z() - b.Z()) * (a.X() + b.X()), (a.X() - b.X()) * (a.Y() + b.Y()));
  }
  // A loop that encloses no area has no usable normal. Null is not an error here: it sends Make on
  // to the plate.
  if (nrm.Modulus() <= 1e-12) return nullptr;
  c /= n;
  const gp_Dir z(nrm);
  const gp_Ax3 frame(gp_Pnt(c), z);
  const gp_Dir x = frame.XDirection(), y = frame.YDirection();
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int i = 0; i < n; ++i) {
    const gp_Vec d(gp_Pnt(c), pts[i]);
    // The dot product with the unit normal is the signed height above the plane through the
    // centroid, so points on either side are tested alike.
    if (std::fabs(d.Dot(gp_Vec(z))) > tol) return nullptr;
    const double u = d.Dot(gp_Vec(x)), v = d.Dot(gp_Vec(y));
    lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
    lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
  }
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      poles.SetValue(i + 1, j + 1, gp_Pnt(c.Added(gp_XYZ(x.XYZ() * (i ? hi[0] : lo[0]) + y.XYZ() * (j ? hi[1] : lo[1])))));
  TColStd_Array1OfReal knots(1, 2);
  TColStd_Array1OfInteger mults(1, 2);
  // Two poles of degree 1 need four knots counted with multiplicity, hence 2 at each end, which
  // also makes the patch reach its corner poles.
  knots.SetValue(1, 0.0), knots.SetValue(2, 1.0), mults.SetValue(1, 2), mults.SetValue(2, 2);
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
}

// The surface turned to face along the orientation (spine or vector).
void Orient(const Handle(Geom_BSplineSurface)& s, const OZ_CURVE_struct_s* spine, const int* i_values,
            const double* r_values) {
  gp_Vec want;
  // i_values, when given, must hold at least four entries, since the orientation kind is read from
  // the fourth.
  const int kind = i_values ? i_values[3] : 0;
  if (kind == 2) {
    const std::vector<gp_Pnt> sp = Sample(spine, 2);
    // Only the chord from the spine's start to its end gives the direction, so a closed spine has
    // none and is refused.
    if (sp.size() < 2 || sp.front().Distance(sp.back()) <= 0.0) throw Status{2};
    want = gp_Vec(sp.front(), sp.back());
  } else if (kind == 3 && r_values) {
    want = gp_Vec(r_values[0], r_values[1], r_values[2]);
  } else {
    return;
  }
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  gp_Pnt p;
  gp_Vec du, dv;
  s->D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, du, dv);
  // Reversing u changes the sign of du and so turns the normal over. The normal is judged at the
  // middle of the parameter range only, and a perpendicular one is left as it is.
  if (du.Crossed(dv).Dot(want) < 0.0) s->UReverse();
}

BSURF_DATA* Make(const OZ_CURVE_struct_s* loop, const OZ_CURVE_struct_s* spine, const int* i_values, int n_faces,
                 const int* faces, const std::vector<const OZ_CURVE_struct_s*>& controls, const double* r_values,
                 const double* tolerances, int* status) {
  *status = 0;
  try {
    const double tol = tolerances && tolerances[0] > 0 ? tolerances[0] : 0.0254;
    // Checked before the loop is sampled, so a missing spine gives status 2 even when the loop is
    // open as well.
    if (i_values && i_values[3] == 2 && !spine) throw Status{2};
    const std::vector<gp_Pnt> pts = Loop(loop, tol);
    const std::vector<int> corners = Corners(pts);
    Handle(Geom_BSplineSurface) s;
    // Only a null surface passes on to the next construction. A Status or a library exception
    // thrown inside Filling ends the attempt, and the flat patch is not tried.
    if (corners.size() == 4 && n_faces == 0 && controls.empty()) s = Filling(pts, corners, tol);
    if (s.IsNull() && n_faces == 0 && controls.empty()) s = PlanarPatch(pts, tol);
    if (s.IsNull()) s = Plate(pts, n_faces, faces, controls, tol);
    if (s.IsNull()) throw Status{3};
    Orient(s, spine, i_values, r_values);
    return RECKON_data_of_bsurface(s);
  } catch (const Status& st) {  // the constructor's refusal
    *status = st.code;
  } catch (const Standard_Failure&) {  // the modelling library gave up
    *status = 3;
  }
  return nullptr;
}

// The curve entities chained into one record of their points.
OZ_CURVE_struct_s* Chain(int n, const tag_t* curves, double tol);

}  // namespace nside_surfaces

extern "C" {

BSURF_DATA* BSRF_by_simple_loop(const OZ_CURVE_struct_s* loop, const OZ_CURVE_struct_s* spine, const int* i_values,
                                int n_faces, const int* faces, const double* r_values, const double* tolerances,
                                int* status) {
  return nside_surfaces::Make(loop, spine, i_values, n_faces, faces, {}, r_values, tolerances, status);
}

// No spine can be passed this way, so an orientation kind of 2 ends with status 2.
BSURF_DATA* BSRF_by_cmplx_loop(const OZ_CURVE_struct_s* loop, const int* i_values, const double* r_values,
                               const double* tolerances, int* status) {
  return nside_surfaces::Make(loop, nullptr, i_values, 0, nullptr, {}, r_values, tolerances, status);
}

BSURF_DATA* BSRF_by_cmplx_lp_and_mid_cv(const OZ_CURVE_struct_s* loop, int n_faces, const int* faces, int n_controls,
                                        OZ_CURVE_struct_s* const* controls, const int* i_values,
                                        const double* r_values, const double* tolerances, int* status) {
  // A negative count is taken as zero, which gives the same result as having no control curves.
  std::vector<const OZ_CURVE_struct_s*> c(controls, controls + std::max(n_controls, 0));
  return nside_surfaces::Make(loop, nullptr, i_values, n_faces, faces, c, r_values, tolerances, status);
}

BSURF_DATA* BSRF_by_cmplx_cv_set(int n_curves, const tag_t* curves, const int* i_values, const double* r_values,
                                 const double* tolerances, int* status) {
  return BSRF_cre_n_side_bsurf(n_curves, curves, 0, nullptr, nullptr, i_values, r_values, tolerances, status);
}

BSURF_DATA* BSRF_cre_n_side_bsurf(int n_curves, const tag_t* curves, int n_faces, const int* faces,
                                  const OZ_CURVE_struct_s* loop, const int* i_values, const double* r_values,
                                  const double* tolerances, int* status) {
  // A ready loop takes precedence, and the separate curves are then ignored.
  if (loop) return nside_surfaces::Make(loop, nullptr, i_values, n_faces, faces, {}, r_values, tolerances, status);
  const double tol = tolerances && tolerances[0] > 0 ? tolerances[0] : 0.0254;
  // The joined record must outlive the call to Make, which samples it.
  Vorn::CurveRecord chained(nside_surfaces::Chain(n_curves, curves, tol));
  if (!chained.get()) {
    *status = 1;
    return nullptr;
  }
  return nside_surfaces::Make(chained.get(), nullptr, i_values, n_faces, faces, {}, r_values, tolerances, status);
}

}  // extern "C"

namespace nside_surfaces {

OZ_CURVE_struct_s* Chain(int n, const tag_t* curves, double tol) {
  if (n < 1 || !curves) return nullptr;
  // The profile points into this copy, so it has to stay alive until the join returns.
  std::vector<tag_t> tags(curves, curves + n);
  PROFILE_CURVES profile{n, tags.data(), 1, 0, nullptr, nullptr, 0};
  int error = 0;
  BCURVE_DATA* joined = create_bc_from_profile(&profile, tol, 0, nullptr, &error);
  if (!joined || error != 0) {
    ev0952(joined);
    return nullptr;
  }
  OZ_CURVE_struct_s* record = EVC_create_bcurve(joined);
  // The joined data is released here only if no record was made from it; otherwise the record
  // carries it on.
  if (!record) ev0952(joined);
  return record;
}

}  // namespace nside_surfaces
