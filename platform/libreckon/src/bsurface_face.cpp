// B-surface data of faces (analytic surfaces converted in closed form) and
// the shape factors of bridges.

#include <GeomConvert.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <cstring>

#include "foundry/memory.h"
#include "geom_bspline.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "records.h"

namespace {

// Produces B-surface data for faces and rescales the end tangents of bridge surfaces. For an
// analytic face the record becomes a geometry library surface, is trimmed to the face's box,
// converted to a spline, and has its knots mapped back to the record's parameter ranges; a
// B-surface face goes to em4341 instead. Bridge scaling works on a copy and moves the poles next
// to the two v edges. Callers own the data returned by either route.
gp_Ax3 FrameOf(const SURF_analytic_s& a) {
  return gp_Ax3(gp_Pnt(a.origin[0], a.origin[1], a.origin[2]), gp_Dir(a.z_axis[0], a.z_axis[1], a.z_axis[2]),
                gp_Dir(a.x_axis[0], a.x_axis[1], a.x_axis[2]));
}

// The analytic record as the geometry library's surface; v_factor maps the
// record's v onto the surface's (a cone's v runs along its generator).
Handle(Geom_Surface) AnalyticSurface(const SURF& s, double* v_factor) {
  *v_factor = 1.0;
  const auto& a = *static_cast<const SURF_analytic_s*>(s.data);
  switch (s.kind) {
    case SURF_PLANE: return new Geom_Plane(FrameOf(a));
    case SURF_CYLINDER: return new Geom_CylindricalSurface(FrameOf(a), a.size1);
    // The library measures a cone's v along the slanted generator, the record along the axis,
    // hence the division by the cosine: with a half angle of 60 degrees, a record v of 3 becomes
    // 6. The constructor takes the angle before the radius.
    case SURF_CONE:
      *v_factor = 1.0 / std::cos(a.size2);
      return new Geom_ConicalSurface(FrameOf(a), a.size2, a.size1);
    case SURF_SPHERE: return new Geom_SphericalSurface(FrameOf(a), a.size1);
    case SURF_TORUS: return new Geom_ToroidalSurface(FrameOf(a), a.size1, a.size2);
    default: return nullptr;
  }
}

BSURF_DATA* AnalyticData(const SURF& s) {
  double f = 1.0;
  try {
    Handle(Geom_Surface) surface = AnalyticSurface(s, &f);
    if (surface.IsNull()) return nullptr;
    // The v limits are stretched by the same factor as the surface's parameter, so a cone is
    // trimmed at the heights the record means.
    Handle(Geom_RectangularTrimmedSurface) trimmed = new Geom_RectangularTrimmedSurface(
        surface, s.u_range[0], s.u_range[1], s.v_range[0] * f, s.v_range[1] * f);
    Handle(Geom_BSplineSurface) spline = GeomConvert::SurfaceToBSplineSurface(trimmed);
    // A face round the whole period comes back periodic: its data are open.
    if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
    if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
    BSURF_DATA* d = reckon_detail::bsurface_data_of(spline);
    // Conversion leaves the knots in the library's parameters. Mapping them onto the record's
    // ranges also undoes the cone's v factor.
    if (d && BSRF_scale_knots(d, s.u_range, s.v_range) != 0) {
      ev4350(d);
      return nullptr;
    }
    return d;
  } catch (const Standard_Failure&) {  // a box the conversion refuses gives no data
    return nullptr;
  }
}

// Gives BSEV_from_nurb an array it can take over; null when the allocation fails.
double* PoolCopy(const double* from, size_t n) {
  auto* to = static_cast<double*>(SM_alloc(sizeof(double) * n));
  if (to) std::memcpy(to, from, sizeof(double) * n);
  return to;
}

}  // namespace

extern "C" {

BSURF_DATA* bs_from_rec_face(tag_t face, int mode, double tolerance, int* error) {
  (void)mode;
  (void)tolerance;  // the conversions are exact
  if (error) *error = 0;
  SURF* s = evsrfu_01(face);
  BSURF_DATA* d = nullptr;
  if (s) {
    double box[4] = {s->u_range[0], s->u_range[1], s->v_range[0], s->v_range[1]};
    // A range with no positive width, or with a NaN limit, is not a box. An analytic surface then
    // gives no data, while a B-surface is passed on with a null box.
    const bool boxed = box[1] > box[0] && box[3] > box[2];
    if (s->kind == SURF_BSURF)
      d = em4341(s, boxed ? box : nullptr);
    else if (boxed)
      d = AnalyticData(*s);
    // The record is released on both routes and d outlives it.
    evsrff(s);
  }
  if (!d && error) *error = 1;
  return d;
}

int bs_scale_bridge(const BSURF_DATA* bs, int type, int mode, const double factors[2], BSURF_DATA** scaled) {
  if (!scaled) return 1;
  *scaled = nullptr;
  // With four v poles the two edges and their neighbours are distinct: 0, 1 and 2, 3. The negated
  // comparisons turn away NaN factors as well as zero and negative ones.
  if (!bs || !factors || bs->num_poles_v < 4 || !(factors[0] > 0.0) || !(factors[1] > 0.0)) return 1;
  // Mode 1 scales at both edges; type 2 carries curvature (six v poles).
  if (type < 1 || type > 4 || mode != 1 || (type == 2 && (bs->order_v < 6 || bs->num_poles_v < 6))) return 1;
  const int nu = bs->num_poles_u, nv = bs->num_poles_v;
  double* ku = PoolCopy(bs->knots_u, static_cast<size_t>(nu + bs->order_u));
  double* kv = PoolCopy(bs->knots_v, static_cast<size_t>(nv + bs->order_v));
  double* poles = PoolCopy(bs->poles, 4 * static_cast<size_t>(nu * nv));
  BSURF_DATA* d = ku && kv && poles ? BSEV_from_nurb(bs->order_u, bs->order_v, nu, nv, ku, kv, poles) : nullptr;
  // Nothing has been handed over yet, so whichever copies were made are freed here.
  if (!d) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    return 1;
  }
  const bool second = type == 2;
  for (int i = 0; i < nu; ++i)
    for (int end = 0; end < 2; ++end) {
      const double f = factors[end];
      // The far edge is walked inwards with step -1, so r0, r1, r2 count from the edge at both
      // ends. With six v poles, end 1 uses columns 5, 4 and 3.
      const int j0 = end == 0 ? 0 : nv - 1, step = end == 0 ? 1 : -1;
      // Sources come from bs and not from the copy, because o1 is written before o2 is computed
      // and o2 needs the old r1.
      const double* r0 = bs->poles + 4 * (i * nv + j0);
      const double* r1 = bs->poles + 4 * (i * nv + j0 + step);
      const double* r2 = bs->poles + 4 * (i * nv + j0 + 2 * step);
      double* o1 = d->poles + 4 * (i * nv + j0 + step);
      double* o2 = d->poles + 4 * (i * nv + j0 + 2 * step);
      for (int c = 0; c < 4; ++c) {
        // The edge pole stays put and the first difference is multiplied by f, in homogeneous
        // coordinates, weight included. With r0 = 0, r1 = 1 and f = 2 the new pole is 2.
        o1[c] = r0[c] + f * (r1[c] - r0[c]);
        // This scales the second difference by f squared, to match the first. Continuing with r2 =
        // 3 and f = 2: o2 = 0 + 4 + 4 * 1 = 8, and 8 - 2 * 2 + 0 = 4, four times the old
        // difference of 1.
        if (second) o2[c] = r0[c] + 2.0 * f * (r1[c] - r0[c]) + f * f * (r2[c] - 2.0 * r1[c] + r0[c]);
      }
    }
  // The constructor takes no periodic flags, so this one is carried over by hand.
  d->periodic_u = bs->periodic_u;
  *scaled = d;
  return 0;
}

}  // extern "C"
