// The centre curve of a varying radius beside a parent, traced over the
// base sheet: start points from a circle about slot 0 meeting the offset
// sheet, Newton corrections onto the locus, and the fit of the traced points.

#include <cmath>
#include <cstring>
#include <vector>

#include "docutil/bcurve_entity.h"
#include "featurebase/cmerr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

// Traces, in kernel units, the locus whose points lie one law-driven radius off the base sheet and
// a second law-driven distance from slot 0, then stores it as the record's start curve and its
// projection on the sheet as the apex curve. SFLANGE_trace_base_curve fills one trace record,
// which the tracer hands back to the callbacks as their data pointer; a start point is sought per
// seed and face, the tracer follows the locus from it, and the traced points are fitted, extended
// and projected. Part lengths are multiplied by pxsfac[0] on the way into the kernel and by
// pxsfac[1] on the way out. The spline lists keep the order slot 0, slot 1, faces, so seeds[2] is
// read as the face throughout.
static_assert(sizeof(SFLANGE_trace_data_t) == 104, "the trace record is 104 bytes");

namespace {

namespace M = Vorn::Math;

// R(t): the radius law along slot 0 over the used range (part units).
double RadiusAt(const SFLANGE_trace_data_t* d, double t) {
  // Without a radius law the result stays 0.0, which puts the locus on the sheet itself. The value
  // is in part units, so callers that mix it with kernel geometry scale it first.
  double v[2] = {0.0, 0.0};
  if (d->radius_law) SFLANGE_eval_law_on_curve(d->curve, d->spine, d->radius_law, d->range, 0, t, v);
  return v[0];
}

// Evaluates the law directly at t, unlike RadiusAt, which goes through the curve, the spine and
// the used range. A missing law counts as 0.0, so a parent without one adds nothing to the centre
// distance.
double LawAt(int law, double t) {
  double v[2] = {0.0, 0.0};
  if (law) MODL_law_ev_e(law, 0, t, v);
  return v[0];
}

// The face's surface at uv with derivatives to the second order and the
// unit normal oriented by the record's side; false where it has none.
struct Surface {
  // Positions and derivatives are in kernel units, and nu and nv are the derivatives of the unit
  // normal n. The Newton step needs them because the offset point S + r n moves with the normal as
  // well as with S.
  double s[3], su[3], sv[3], suu[3], suv[3], svv[3], n[3], nu[3], nv[3];
};
bool SurfaceAt(int face, int side, const double uv[2], Surface* f) {
  int surf = 0;
  logical orientation = true;
  VX_VECTOR_s r[9];
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &orientation); }) != 0 ||
      KernelCode([&] { return VX_SURF_eval(surf, VX_UV_s{uv[0], uv[1]}, 2, 2, false, r); }) != 0)
    return false;
  // The nine vectors form a 3 by 3 grid indexed by u order plus three times v order: Suv is r[1 +
  // 3] = r[4] and Svv is r[0 + 6] = r[6]. That is why Sv is taken from r[3] and Suu from r[2].
  auto put = [](const VX_VECTOR_s& v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; };
  put(r[0], f->s), put(r[1], f->su), put(r[3], f->sv), put(r[2], f->suu), put(r[4], f->suv), put(r[6], f->svv);
  double c[3], cu[3], cv[3], a[3], b[3];
  M::cross(f->su, f->sv, c);
  const double len = M::length(c);
  // Su and Sv are parallel or vanish here, as at the pole of a sphere, so no normal can be formed.
  // The negated comparison also refuses a NaN length.
  if (!(len > 1e-14)) return false;
  // The normal is reversed when the side is -1 on a face that agrees with its surface, or 1 on a
  // face that opposes it. In both cases n ends up relative to the face, so neighbouring faces with
  // opposite surface orientation still offset to the same side of the sheet.
  const double sense = (side == -1 && orientation) || (side == 1 && !orientation) ? -1.0 : 1.0;
  M::scale(c, sense / len, f->n);
  // Derivatives of the unit normal from those of Su x Sv.
  M::cross(f->suu, f->sv, a), M::cross(f->su, f->suv, b), M::sum(a, b, cu);
  M::cross(f->suv, f->sv, a), M::cross(f->su, f->svv, b), M::sum(a, b, cv);
  M::scale(cu, sense / len, cu), M::scale(cv, sense / len, cv);
  // The derivative of c / |c| is c' / |c| without its part along n, since a unit vector can only
  // turn. Removing that part here avoids differentiating the length separately.
  M::add_scaled(cu, -M::dot(cu, f->n), f->n, f->nu);
  M::add_scaled(cv, -M::dot(cv, f->n), f->n, f->nv);
  return true;
}

// The temporary mark of the start-point search, rolled back on every way out.
struct StartMark {
  // Zero means that no mark is held: the start-point search gives up in that case, and the
  // destructor has nothing to roll back.
  int mark = 0;
  StartMark() { CMERR_set_temp_undo_mark(&mark, "Initial tracing point"); }
  ~StartMark() {
    if (mark) CMERR_undo_and_delete_mark(&mark, "Initial tracing point");
  }
};

struct Splines {
  BSRF_TraceList_t* lists[3] = {nullptr, nullptr, nullptr};
  ~Splines() {
    for (BSRF_TraceList_t* l : lists) BSRF_TraceListFree(l);
  }
};

}  // namespace

extern "C" {

// Gives the tracer the point of slot 0 in kernel units and the unit tangent, which is the normal
// of the section plane there. The radius kept in user[0] stays in part units, and
// SFLANGE_trace_to_bcurve relies on that.
int SFLANGE_trace_point_cb(void* data, BSRF_TracePoint_t* p) {
  const auto* d = static_cast<const SFLANGE_trace_data_t*>(data);
  double e[6];
  if (evcrve(d->curve, 1, p->t[0], e) != 0) return 1;
  M::scale(e, pxsfac[0], p->point);
  if (!M::unit(e + 3, 1e-10, p->tangent)) return 1;
  p->user[0] = RadiusAt(d, p->t[0]);
  return 0;
}

// Newton iteration on the face parameters for a fixed point P of slot 0. Two conditions are
// solved: the offset point S + r n lies at distance g from P, and the surface point S lies in the
// plane through P normal to the tangent. uv is written only on convergence, so a failure leaves
// the caller's values unchanged.
int SFLANGE_trace_correct_cb(void* data, BSRF_TracePoint_t* p, double uv[2]) {
  const auto* d = static_cast<const SFLANGE_trace_data_t*>(data);
  const int face = BSRF_TraceBsplineFace(p->seeds[2]);
  const double s = pxsfac[0];
  const double r = RadiusAt(d, p->t[0]) * s;
  // The distance is the sum of both radii and the gap: a radius of 3, a parent radius of 5 and a
  // gap of 1 put the centre 9 part units from slot 0.
  const double g = (RadiusAt(d, p->t[0]) + LawAt(d->parent_law, p->t[0]) + d->gap) * s;
  const double tol = d->tolerance * s;
  double w[2] = {uv[0], uv[1]};
  for (int step = 0; step < 10; ++step) {
    Surface f;
    if (!SurfaceAt(face, d->side, w, &f)) return 1;
    double o[3], oc[3], ou[3], ov[3], sc[3];
    M::add_scaled(f.s, r, f.n, o);
    M::difference(o, p->point, oc);
    M::difference(f.s, p->point, sc);
    const double f1 = M::dot(oc, oc) - g * g, f2 = M::dot(p->tangent, sc);
    // f1 is a difference of squares, so tol * tol is far stricter than tol as a distance. With g =
    // 0.01 and tol = 1e-5, |f1| < 1e-10 means a distance error of about 1e-10 / 0.02 = 5e-9.
    if (std::fabs(f1) < tol * tol && std::fabs(f2) < tol) {
      uv[0] = w[0];
      uv[1] = w[1];
      return 0;
    }
    M::add_scaled(f.su, r, f.nu, ou);
    M::add_scaled(f.sv, r, f.nv, ov);
    // Two rows of two coefficients and a right-hand side, solving J x = -f. The first row
    // differentiates the squared distance, hence the factor 2 and the offset derivatives; the
    // second uses plain Su and Sv because its condition is on S.
    const double c[6] = {2 * M::dot(oc, ou), 2 * M::dot(oc, ov), -f1,
                         M::dot(p->tangent, f.su), M::dot(p->tangent, f.sv), -f2};
    double x[2];
    if (const int status = BSRF_TraceSolveLinearSystem2(c, x)) return status;
    // The residuals were still too large above, so a step this small means the iteration has
    // stalled and would only repeat itself.
    if (std::fabs(x[0]) < 1e-10 && std::fabs(x[1]) < 1e-10) return 1;
    w[0] += x[0];
    w[1] += x[1];
  }
  return 2;
}

// Finds one point of the locus at the parameter t[0] of slot 0 and its parameters on the face
// seeds[2]. On success the caller owns both the one-element array and the point in it; on failure
// the outputs are null and zero. first_pass is the number of hits that is not yet enough.
int SFLANGE_trace_start_point(BSRF_Trace_t* tracer, BSRF_TraceBspline_t* const seeds[3], int option, int first_pass,
                              double t[2], double uv[2], BSRF_TracePoint_t*** points, int* n) {
  *points = nullptr;
  *n = 0;
  const auto* d = static_cast<const SFLANGE_trace_data_t*>(BSRF_TraceData(tracer));
  const double s = pxsfac[0];
  const double at = t[0];
  double e[6], q[3], tangent[3];
  const OZ_CURVE_struct_s* second = BSRF_TraceBsplineCurve(seeds[1]);
  if (evcrve(d->curve, 1, at, e) != 0 || !second || evcrve(second, 0, at, q) != 0 ||
      !M::unit(e + 3, 1e-10, tangent))
    return 1;
  double dq[3], x[3], along[3];
  M::difference(q, e, dq);
  // Only the part of the offset to slot 1 that is normal to the tangent is kept, so the reference
  // direction lies in the circle's plane. Its sign is then turned to point away from slot 1. If
  // slot 1 lies along the tangent nothing remains and the search fails.
  M::add_scaled(dq, -M::dot(dq, tangent), tangent, along);
  M::scale(along, -1.0, along);
  if (!M::unit(along, 1e-10, x)) return 1;
  const double radius = RadiusAt(d, at);
  StartMark mark;
  if (!mark.mark) return 2;
  VX_CIRCLE_sf_s sf{};
  sf.basis_set.location = VX_VECTOR_s{e[0] * s, e[1] * s, e[2] * s};
  sf.basis_set.axis = VX_VECTOR_s{tangent[0], tangent[1], tangent[2]};
  sf.basis_set.ref_direction = VX_VECTOR_s{x[0], x[1], x[2]};
  sf.radius = (d->gap + LawAt(d->parent_law, at) + radius) * s;
  int circle = 0;
  if (KernelCode([&] { return VX_CIRCLE_create(&sf, &circle); }) != 0 || !circle) return 1;
  const Vorn::ScratchEntity circle_owner(circle);
  int status = 0;
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        // The sheet itself is offset, under the mark set above, so that its hits with the circle
        // are points of the locus. The sign must agree with the normal of SurfaceAt, where side -1
        // also reverses the direction.
        status = VX_BODY_offset(d->sheet, (d->side == -1 ? -radius : radius) * s,
                                std::max(d->tolerance * s, 1e-5), 0);
      },
      {Vorn::Error::passes_unless_kernel});
  if (raised || status) return 2;
  int nf = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(d->sheet, &nf, faces.out()); }) != 0) return 3;
  int found = 0;
  double chosen[3] = {0, 0, 0};
  // The search ends at the first face with a hit, and the hit nearest to the record's start point
  // is taken among those of that face. Hits on later faces are not compared.
  for (int i = 0; i < nf && found == 0; ++i) {
    int m = 0;
    Vorn::KernelArray<VX_VECTOR_s> hits;
    if (KernelCode([&] { return VX_FACE_intersect_curve(faces.get()[i], circle, nullptr, &m, hits.out()); }) != 0)
      continue;
    double best = 1e300;
    for (int k = 0; k < m; ++k) {
      const double h[3] = {hits.get()[k].x, hits.get()[k].y, hits.get()[k].z};
      const double dist = M::distance(h, d->start);
      if (dist < best) best = dist, M::copy(h, chosen);
    }
    found = m;
  }
  // With first_pass 1 a single hit is refused and two are accepted; with first_pass 0 one hit is
  // enough.
  if (found <= first_pass) return 3;
  // Back to the sheet as it was: the face parameters of the point come from
  // the face's own surface, whose foot of the point is its point R below.
  CMERR_undo_and_delete_mark(&mark.mark, "Initial tracing point");
  const int face = BSRF_TraceBsplineFace(seeds[2]);
  int surf = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) != 0) return 3;
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s p{chosen[0], chosen[1], chosen[2]};
  int result = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_GEOM_range_vector(surf, &p, &options, &result, &range); }) != 0 ||
      result != VX_range_result_found_c)
    return 3;
  t[0] = t[1] = at;
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
  BSRF_TracePoint_t* made = BSRF_TraceMakePoint(tracer, seeds, option, t, uv);
  if (!made) return 3;
  *points = static_cast<BSRF_TracePoint_t**>(SM_alloc(sizeof(BSRF_TracePoint_t*)));
  (*points)[0] = made;
  *n = 1;
  return 0;
}

// Tries the seed parameters of slot 0 against each face and stops at the first start point from
// which a curve can be traced. Returns 1 when no combination gives one.
int SFLANGE_trace_from_seeds(BSRF_Trace_t* tracer, int version, BSRF_TraceCurve_t** traced) {
  *traced = nullptr;
  const BSRF_TraceList_t* curves = BSRF_TraceList(tracer, 0);
  const BSRF_TraceList_t* seconds = BSRF_TraceList(tracer, 1);
  const BSRF_TraceList_t* faces = BSRF_TraceList(tracer, 2);
  BSRF_TraceBspline_t* driving = BSRF_TraceListItem(curves, 0);
  double params[9];
  const int n_seeds = BSRF_TraceBsplineSeeds(driving, params);
  // From version 60 on, the first pass asks for at least two hits on a face and the second accepts
  // one. Lower versions make a single pass that accepts one hit, so changing this limit can change
  // which start point existing records get.
  const int passes = version < 60 ? 1 : 2;
  for (int pass = 0; pass < passes; ++pass) {
    const int first_pass = pass == 0 && passes == 2 ? 1 : 0;
    for (int i = 0; i < n_seeds; ++i)
      for (int f = 0; f < BSRF_TraceListCount(faces); ++f) {
        BSRF_TraceBspline_t* const seeds[3] = {driving, BSRF_TraceListItem(seconds, 0), BSRF_TraceListItem(faces, f)};
        double t[2] = {params[i], params[i]}, uv[2] = {0, 0};
        BSRF_TracePoint_t** points = nullptr;
        int n = 0;
        if (SFLANGE_trace_start_point(tracer, seeds, 3, first_pass, t, uv, &points, &n) != 0) continue;
        for (int k = 0; k < n && !*traced; ++k) {
          // The tracer is given a duplicate, so the copy and the original are each freed once,
          // whatever the trace returns.
          BSRF_TracePoint_t* copy = BSRF_TraceDuplicatePoint(tracer, points[k]);
          BSRF_TraceCurve_t* curve = nullptr;
          if (BSRF_TraceFromPoint(tracer, copy, nullptr, nullptr, &curve) == 0 && curve) *traced = curve;
          BSRF_TraceFreePoint(tracer, copy);
        }
        for (int k = 0; k < n; ++k) BSRF_TraceFreePoint(tracer, points[k]);
        SM_free(points);
        if (*traced) return 0;
      }
  }
  return 1;
}

// Rebuilds the centres from the traced face parameters and fits a curve through them. The caller
// must free *curve even on a non-zero result, because a trace with a second branch returns 1 after
// the fit has been made.
int SFLANGE_trace_to_bcurve(const SFLANGE_trace_data_t* d, const BSRF_TraceCurve_t* traced, BCURVE_DATA** curve) {
  *curve = nullptr;
  if (!traced) return 1;
  if (traced->n_points < 4) return 2;
  const double back = pxsfac[1];
  std::vector<double> points;
  // The points are taken last to first, so the fitted curve runs against the direction of the
  // trace.
  for (int i = traced->n_points - 1; i >= 0; --i) {
    const BSRF_TracePoint_t& p = traced->points[i];
    Surface f;
    if (!SurfaceAt(BSRF_TraceBsplineFace(p.seeds[2]), d->side, p.uv, &f)) return 2;
    // The surface point comes from the kernel and needs the scale back to part units; user[0] is
    // already in part units and must not be scaled. With a scale of 1000 and radius 3, x = 0.010
    // gives 10 + 3 n.x.
    for (int c = 0; c < 3; ++c) points.push_back(f.s[c] * back + f.n[c] * p.user[0]);
  }
  const int sizes[4] = {3, 0, traced->n_points, 0};
  const int options[2] = {0, 0};
  tag_t fitted = 0;
  int fail = 0;
  BCRVFIT_thru_pts(sizes, options, points.data(), nullptr, &fitted, &fail);
  // The fitted kernel curve is only read back: deleted (a failed deletion
  // tried again) also when an error passes. A kernel failure in reading it
  // leaves no curve.
  Vorn::ScratchEntity entity(static_cast<int>(fitted));
  if (fitted && KernelCode([&] { *curve = es0950(fitted); }) != 0) {
    ev0952(*curve);
    *curve = nullptr;
  }
  Vorn::DeleteEntity(entity.release(), Vorn::Error::passes_house);
  const int status = fail ? fail : *curve ? 0 : 2;
  if (traced->next) return 1;
  return status;
}

int SFLANGE_trace_base_curve(SFLANGE_data_t* data) {
  SFLANGE_trace_data_t trace;
  std::memset(&trace, 0, sizeof trace);
  trace.sheet = data->base_sheet;
  double p[3];
  SFLANGE_offset_point(data, 0.0, p);
  M::scale(p, pxsfac[0], trace.start);
  int flip = 0, section_side = 0, offset_side = 0;
  SFLANGE_side_test(data, data->curves[0], &flip, &section_side, &offset_side);
  // The side is stored as -1 or 1 and nothing else, the two values that SurfaceAt and the sheet
  // offset distinguish.
  trace.side = offset_side == 1 ? -1 : 1;
  trace.gap = data->gap;
  trace.parent_law = data->parent_radius_law_id;
  trace.radius_law = data->radius_law_id;
  trace.range[0] = data->used_range[0];
  trace.range[1] = data->used_range[1];
  trace.curve = data->curves[0];
  trace.spine = data->spine_curve ? data->spine_curve : data->curves[0];
  double limits[2] = {0.0, 1.0};
  if (evcrvp(data->curves[0], limits) == 0) ev_crv_length(data->curves[0], limits, &trace.length);
  trace.tolerance = data->distance_tol;

  BSRF_TraceParms_t parms;
  std::memset(&parms, 0, sizeof parms);
  BSRF_TraceSetDefaultParms(&parms);
  parms.solve_tolerance = 1e-5;
  parms.point_tolerance = data->distance_tol * pxsfac[0];

  // Declared before the tracer so that the tracer is destroyed first and the lists it was built
  // from go afterwards. Early returns free the lists made so far.
  Splines splines;
  BSRF_TraceBspline_t* spline = nullptr;
  if (const int code = BSRF_TraceMakeBsplineFromWBedge(data->curves[0], &spline)) return code;
  splines.lists[0] = BSRF_TraceMakeBsplineList(spline, nullptr);
  if (const int code = BSRF_TraceMakeBsplineFromWBedge(data->curves[1], &spline)) return code;
  splines.lists[1] = BSRF_TraceMakeBsplineList(spline, nullptr);
  int nf = 0;
  Vorn::KernelArray<int> faces;
  if (const int code = KernelCode([&] { return VX_BODY_ask_faces(data->base_sheet, &nf, faces.out()); })) return code;
  for (int i = 0; i < nf; ++i) {
    if (const int code = BSRF_TraceMakeBsplineFromWBface(faces.get()[i], 1, &spline)) return code;
    splines.lists[2] = BSRF_TraceMakeBsplineList(spline, splines.lists[2]);
  }
  // A sheet without faces leaves this list null, and there is nothing to trace on.
  if (!splines.lists[2]) return 1;
  const Vorn::Owned<BSRF_Trace_t, BSRF_TraceFree> tracer(
      BSRF_TraceInit(splines.lists, 3, SFLANGE_trace_point_cb, SFLANGE_trace_correct_cb, nullptr,
                     SFLANGE_trace_start_point, &trace, &parms));
  if (!tracer) return 1;
  BSRF_TraceCurve_t* traced = nullptr;
  if (const int code = SFLANGE_trace_from_seeds(tracer.get(), data->algorithm_version, &traced)) return code;
  BCURVE_DATA* fitted = nullptr;
  if (const int code = SFLANGE_trace_to_bcurve(&trace, traced, &fitted)) {
    ev0952(fitted);
    return code;
  }
  OZ_CURVE_struct_s* record = ev09p1(fitted);
  double length = 0.0, range[2] = {0.0, 1.0};
  if (evcrvp(record, range) == 0) ev_crv_length(record, range, &length);
  // Five percent of the length is added at each end, so a curve of length 100 gains 5 on either
  // side. When the extension fails or the result is no longer a B-curve, the earlier start curve
  // stays in place.
  if (SFLANGE_extend_curve_linear(&record, 0.05 * length, 0.05 * length, &data->distance_tol) == 0 &&
      record->type == OZ_CURVE_BCURVE) {
    ev0952(data->start_curve);
    // A copy is stored because the record, with the curve it holds, is released below once the
    // projection has used it.
    data->start_curve = BCEV_copy(static_cast<BCURVE_DATA*>(record->data));
  }
  double start[3] = {0, 0, 0};
  // The range is read again because the extension may have moved the ends; the start point passed
  // to the projection is that of the record as it now stands.
  if (evcrvp(record, range) == 0) evcrve(record, 0, range[0], start);
  double tolerances[2] = {data->distance_tol, data->angle_tol};
  int error = 0;
  BCURVE_DATA* apex = SFLANGE_project_curve_to_body(data->base_sheet, record, record, false, nullptr, start,
                                                    tolerances, &error);
  evcrvf(record);
  // The old apex curve is given up only when the projection has delivered a new one.
  if (apex) {
    ev0952(data->apex_curve);
    data->apex_curve = apex;
  }
  return error;
}

}  // extern "C"
