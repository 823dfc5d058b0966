// Conversions between curve entities, curve geometry and B-curve data.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_order.h"
#include "foundry/holders.h"
#include "docutil/arc_plane.h"
#include "docutil/bcurve_entity.h"
#include "document/es_curves.h"
#include "numerics/lsfit.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_frame.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Curve point at a parameter and its unit tangent.
void conv_eval(const OZ_CURVE_struct_s* c, double t, double p[3], double tangent[3]) {
  double e[6];
  evcrve(c, 1, t, e);
  copy(e, p);
  VEC3_unitize(e + 3, 1e-10, nullptr, tangent);
}

// Parameter of the point's foot on the curve.
double conv_foot(OZ_CURVE_struct_s* c, const double* p, double search, double q[3]) {
  double t = 0.0;
  OPTCRV_ask_dist_pt_to_curve_geom(c, nullptr, p, 0, search, &t, q);
  return t;
}

}  // namespace

extern "C" {

void OPTCRV_convert_wb_curves_to_bcurves(int n, const tag_t* curves, int sense, OZ_CURVE_struct_s* reference,
                                         double tol, BCURVE_DATA*** bcurves, int* status) {
  *status = 0;
  if (n < 1) return;
  *bcurves = nullptr;
  // One curve in its own sense: its B-curve data as it stands. The copy,
  // ordering and sorting of a chain change nothing for it.
  if (n == 1 && sense != -1) {
    if (BCURVE_DATA* data = bc_jnt_1(curves[0])) {
      auto** out = static_cast<BCURVE_DATA**>(SM_calloc(1, sizeof(BCURVE_DATA*)));
      out[0] = data;
      *bcurves = out;
      return;
    }
  }
  auto* copies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  for (int i = 0; i < n; ++i) copies[i] = GEN_VXTPAD_curve_copy_asleep(curves[i]);
  if (sense == -1) CURVE_reverse(copies[0]);
  Vorn::PoolArray<int> reversed;
  tag_t replacement = 0;
  *status = GEN_VXTPAD_order_curves(tol, n, copies, 1, reversed.out(), &replacement);
  if (*status == 0) {
    if (replacement) {
      RM_set_sleep_state(copies[0], true);
      optcrv_utils::discard_curve(copies[0]);
      copies[0] = replacement;
      if (reversed) reversed[0] = !reversed[0];
    }
    for (int i = 0; i < n && reversed; ++i)
      if (reversed[i]) CURVE_reverse(copies[i]);
    double s[3], e[3], lim[2];
    if (reference && evcrvp(reference, lim) == 0 && evcrve(reference, 0, lim[0], s) == 0 &&
        evcrve(reference, 0, lim[1], e) == 0 && distance2(s, e) <= tol * tol) {
      const double tols[5] = {tol, 2.4, 400 * tol, 5 * tol, 1.2 * tol};
      Sample sample;
      OPTCRV_ask_discrete_curv_with_post_process(reference, 0, 1, 1, 0, 1, tols, sample.out());
      std::vector<std::pair<double, tag_t>> along;
      for (int i = 0; i < n; ++i) {
        Curve c(evcrvu(copies[i]));
        double cl[2], mid[3], q[3], t = 0.0;
        evcrvp(c.get(), cl);
        evcrve(c.get(), 0, (cl[0] + cl[1]) / 2, mid);
        OPTCRV_ask_dist_pt_to_curve_geom(reference, sample.get(), mid, 0, tol, &t, q);
        along.emplace_back(t, copies[i]);
      }
      std::sort(along.data(), along.data() + n, [](const auto& a, const auto& b) { return a.first < b.first; });
      for (int i = 0; i < n; ++i) copies[i] = along[i].second;
    }
    auto** out = static_cast<BCURVE_DATA**>(SM_calloc(n, sizeof(BCURVE_DATA*)));
    for (int i = 0; i < n && *status == 0; ++i) {
      if (!copies[i]) {
        *status = 3;
        break;
      }
      out[i] = es0950(copies[i]);
      if (!out[i]) {
        Curve c(evcrvu(copies[i]));
        int error = 1;
        if (c) out[i] = em0960(c.get(), 1, &error);
        if (!out[i] || error) *status = 3;
      }
    }
    if (*status == 0) {
      *bcurves = out;
    } else {
      OPTCRV_free_bcurve_array(true, n, out);
    }
  }
  OPTCRV_delete_curves(false, n, &copies);
}

int OPTCRV_get_unjoined_bcurves_from_profile(const PROFILE_CURVES* profile, OZ_CURVE_struct_s* reference, double tol,
                                             BCURVE_DATA*** bcurves) {
  if (!reference || !profile || profile->num_curves < 1) return 0;
  int status = 0;
  BCURVE_DATA** out = nullptr;
  OPTCRV_convert_wb_curves_to_bcurves(profile->num_curves, profile->curves, profile->direction, reference, tol, &out,
                                      &status);
  if (status != 0) return 0;
  *bcurves = out;
  return profile->num_curves;
}

OZ_CURVE_struct_s* OPTCRV_trim_curve_geom_to_pts(OZ_CURVE_struct_s* curve, const double parms[2], const double* p1,
                                                 const double* p2, const double* tols) {
  return VORN_WITH_SITE({
    const double d = tols[0];
    Curve work(ev_copy_curve(curve));
    if (!work) OPTCRV_RAISE("The curve is missing.");
    const double closed_tols[2] = {d, 0.5};
    const bool closed = OPTCRV_curve_is_closed(work.get(), closed_tols, 0);
    double lim[2], S[3], E[3], ts[3];
    evcrvp(work.get(), lim);
    const double t0 = lim[0], t1 = lim[1];
    conv_eval(work.get(), t0, S, ts);
    conv_eval(work.get(), t1, E, ts);
    if (work.get()->type != OZ_CURVE_BCURVE) {
      const double conversion[2] = {tols[1], 0.1};
      work.reset(EVC_convert_to_bcurve(work.get(), false, conversion));
      if (!work) OPTCRV_RAISE("The curve could not be converted.");
    }
    // One end of the piece: the foot of the point or the given parameter,
    // snapped to the limits, and on a closed curve onto its seam (own is
    // the limit this end snaps to, other the limit across the seam).
    auto end_of = [&](const double* p, double parm, double own, double other, double q[3]) {
      double tangent[3];
      double u = p ? conv_foot(work.get(), p, 3 * d, q) : parm;
      if (!p) conv_eval(work.get(), u, q, tangent);
      if (std::fabs(u - own) <= 1e-8) u = own;
      if (!closed && std::fabs(u - other) <= 1e-8) u = other;
      if (closed) {
        if (std::fabs(u - other) <= 1e-8) {
          u = own;
        } else if (distance(q, S) <= d) {
          copy(S, q);
          u = own;
        }
      }
      return u;
    };
    double q1[3], q2[3];
    const double u1 = end_of(p1, parms[0], t0, t1, q1);
    const double u2 = end_of(p2, parms[1], t1, t0, q2);
    double a = closed ? u1 : std::min(u1, u2), b = closed ? u2 : std::max(u1, u2);
    if (p1 && p2 && distance(p1, p2) < d) {
      // A short piece about d long at the point.
      auto step = [&](double from, double sign, double* uR) {
        double p[3], t[3], q[3];
        conv_eval(work.get(), from, p, t);
        for (int i = 0; i < 3; ++i) p[i] += sign * d * t[i];
        *uR = conv_foot(work.get(), p, 3 * d, q);
      };
      double start = u1, uR = u1;
      if (closed) {
        step(u1, 1.0, &uR);
      } else {
        const bool from2 = u2 < u1 - 1e-10;
        const double u = from2 ? u2 : u1;
        const double* q = from2 ? q2 : q1;
        start = u;
        if (distance(q, E) > d) {
          step(u, 1.0, &uR);
        } else {
          step(t1, -1.0, &uR);
          start = t1;
        }
      }
      a = std::min(uR, start);
      b = std::max(uR, start);
    }
    OZ_CURVE_struct_s* piece = kpart_cv(work.get(), a, b);
    return piece ? piece : work.release();
  });
}

BCURVE_DATA* OPTCRV_makeDegenerateBCurve(int n, const double point[3]) {
  Vorn::PoolArray<double> knots(static_cast<double*>(SM_calloc(2 * n, sizeof(double))));
  Vorn::PoolArray<double> poles(static_cast<double*>(SM_calloc(4 * n, sizeof(double))));
  for (int i = 0; i < n; ++i) {
    knots[n + i] = 1.0;
    copy(point, poles.get() + 4 * i);
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* data = BCEV_from_nurb(n, n, knots.get(), poles.get());
  if (data) {
    // The record holds the arrays now.
    knots.release();
    poles.release();
  }
  return data;
}

void OPTCRV_free_bcurve_array(bool flag, int n, BCURVE_DATA** bcurves) {
  if (!bcurves) return;
  for (int i = 0; i < n; ++i) {
    ev0952(bcurves[i]);
    bcurves[i] = nullptr;
  }
  if (flag) SM_free(bcurves);
}

int OPTCRV_create_arc_thru_3points(int full, const double p1[3], const double p2[3], const double p3[3],
                                   tag_t* arc) {
  *arc = 0;
  double m[9];
  tag_t matrix = 0;
  int made = 0;
  k0541(p1, p2, p3, m, &matrix, &made);
  if (!made) return 2;
  double a[3], b[3], c[3];
  h100(p1, m, a);
  h100(p2, m, b);
  h100(p3, m, c);
  // The centre x: |x - a| = |x - b| = |x - c| in the plane.
  const double rows[4] = {2 * (b[0] - a[0]), 2 * (b[1] - a[1]), 2 * (c[0] - a[0]), 2 * (c[1] - a[1])};
  const double rhs[2] = {b[0] * b[0] + b[1] * b[1] - a[0] * a[0] - a[1] * a[1],
                         c[0] * c[0] + c[1] * c[1] - a[0] * a[0] - a[1] * a[1]};
  double x[2];
  if (h601(rows, rhs, x) != 0) return 1;
  const double radius = std::hypot(a[0] - x[0], a[1] - x[1]);
  double start = 0.0, end = 2 * kPi;
  if (full != 2) {
    const double two_pi = 2 * kPi;
    const double a1 = h053(a[1] - x[1], a[0] - x[0]), a2 = h053(b[1] - x[1], b[0] - x[0]),
                 a3 = h053(c[1] - x[1], c[0] - x[0]);
    const double to2 = std::fmod(a2 - a1 + two_pi, two_pi), to3 = std::fmod(a3 - a1 + two_pi, two_pi);
    if (to2 < to3) {
      start = a1;
      end = a3;
    } else {
      start = a3;
      end = a1;
    }
    if (end < start) end += two_pi;
  }
  const double record[6] = {start, end, x[0], x[1], a[2], radius};
  int code = 0;
  VORN_REPORT_AND_CONTINUE({ code = ES_create_arc(record, matrix, arc); });
  return code;
}

void OPTCRV_3pts_are_collinear_3d(const double p1[3], const double p2[3], const double p3[3], const double* tols,
                                  int* status, double* curvature, double centre[3]) {
  *status = 0;
  *curvature = 0.0;
  std::fill_n(centre, 3, 0.0);
  const double d12 = distance(p1, p2), d13 = distance(p1, p3), d23 = distance(p2, p3);
  if (d12 <= tols[0] || d13 <= tols[0] || d23 <= tols[0]) {
    *status = 1;
    return;
  }
  // The longest side and the longer of the other two, as vectors.
  double longest = d23;
  int side = 23;
  if (d12 > longest + 1e-10) longest = d12, side = 12;
  if (d13 >= longest - 1e-10) longest = d13, side = 13;
  double u[3], v[3];
  if (side == 13) {
    difference(p3, p1, u);
    if (d12 >= d23) difference(p2, p1, v);
    else difference(p3, p2, v);
  } else if (side == 12) {
    difference(p2, p1, u);
    if (d13 >= d23) difference(p3, p1, v);
    else difference(p3, p2, v);
  } else {
    difference(p3, p2, u);
    if (d12 >= d13) difference(p2, p1, v);
    else difference(p3, p1, v);
  }
  if (std::fabs(dot(u, v)) / (length(u) * length(v)) > cos_deg(tols[1])) {
    *status = 2;
    return;
  }
  tag_t circle = 0;
  if (OPTCRV_create_arc_thru_3points(2, p1, p2, p3, &circle) != 0 || !circle) {
    *status = 3;
    return;
  }
  Curve geometry(evcrvu(circle));
  if (!geometry || geometry.get()->type != OZ_CURVE_ARC) {
    optcrv_utils::discard_curve(circle);
    OPTCRV_RAISE("The finish flange circular arc is not of type: ARC_TYP.");
  }
  // Centre and radius of the circle made: the points of its geometry.
  double lim[2], q[3][3];
  evcrvp(geometry.get(), lim);
  for (int k = 0; k < 3; ++k) evcrve(geometry.get(), 0, lim[0] + (lim[1] - lim[0]) * k / 3.0, q[k]);
  const double circle_tols[2] = {1e-12, 1e-9};
  MTX4_s frame;
  EVC_arc_data_s data;
  int no_circle = 1;
  ARC_SPLINE_cre_circle_thru_3_points_3d(q[0], q[1], q[2], circle_tols, &frame, &data, &no_circle);
  optcrv_utils::discard_curve(circle);
  if (no_circle) {
    *status = 3;
    return;
  }
  const double radius = data.radius;
  copy(data.centre, centre);
  *curvature = 1.0 / radius;
  if (*curvature <= tols[2]) {
    *status = 3;
    *curvature = 0.0;
    std::fill_n(centre, 3, 0.0);
  }
}

}  // extern "C"
