// Transforms of samples, curvature of evaluations, quintic Hermite
// interpolation and degree raising of B-curve entities.

#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "docutil/bcurve_entity.h"
#include "numerics/layouts.h"
#include "curve_samples/optcrv_transform.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

bool unit_within(const Vector3& v) { return std::fabs(length(xyz(v)) - 1.0) <= 1e-8; }

}  // namespace

extern "C" {

// Moves the points, derivatives and side arrays in place; mode 3 also drops them to z = 0. The
// curve tag and pointer are cleared first, because the curve they name is not moved along with the
// sample.
void OPTCRV_curvsamp_transform(MTX4_s* matrix, int mode, curvsamp_s* s) {
  if (!matrix || !s) OPTCRV_RAISE("Unexpected input.");
  const Vorn::Math::RowMotion m = Vorn::Math::RowMotion::of(matrix->m);
  s->geom->curve_tag = 0;
  s->geom->curve = nullptr;
  const bool flatten = mode == 3;
  // Points take the whole motion, while vectors go through apply_vector below.
  auto point = [&](double* p) {
    m.apply_point(p, p);
    if (flatten) p[2] = 0.0;
  };
  auto vector = [&](double* v) {
    m.apply_vector(v, v);
    if (flatten) v[2] = 0.0;
  };
  auto side = [&](Vector3* a) {
    if (!a) return;
    // A side array may hold directions or points, and nothing in the sample says which. Unit
    // length in the first two slots, or in the only one, decides for the whole array. The test has
    // to run before the loop changes those entries.
    const bool directions = unit_within(a[s->first]) && (s->last == s->first || unit_within(a[s->first + 1]));
    for (int i = s->first; i <= s->last; ++i) directions ? vector(xyz(a[i])) : point(xyz(a[i]));
  };
  for (int i = s->first; i <= s->last; ++i) {
    point(xyz(s->points[i]));
    for (Vector3* a : {s->d1, s->d2, s->d3, s->su, s->sv, s->suu, s->suv, s->svv})
      if (a) vector(xyz(a[i]));
    // Flags belong to the curve that was just detached, so they are reset along with it.
    if (s->geom->flags_1) s->geom->flags_1[i] = 0;
    if (s->geom->flags_2) s->geom->flags_2[i] = 0;
  }
  side(s->side_info_1);
  side(s->side_info_2);
}

// Takes the part of d2 normal to d1 and divides its length by the squared speed. For d1 = (2,0,0)
// and d2 = (0,4,0), s2 is 4, p is 0 and the curvature is 4 / 4 = 1. The fmax keeps a rounding
// below zero out of the root when the two are parallel.
void OPTCRV_eval_curv_curvature(evalcurv_s* e, double* k, int* infinite) {
  const double s2 = dot(e->d1, e->d1), p = dot(e->d1, e->d2);
  *k = std::sqrt(std::fmax(0.0, dot(e->d2, e->d2) - p * p / s2)) / s2;
  *infinite = *k > 1e18 ? 1 : 0;
}

void OPTCRV_eval_curv_with_curvature(OZ_CURVE_struct_s* curve, double t, evalcurv_s* e, double* speed, double* k,
                                     int* infinite) {
  if (!curve) OPTCRV_RAISE("There is no curve data coming in.");
  // Point, first and second derivative lie one after the other, three doubles each.
  double out[9];
  if (evcrve(curve, 2, t, out) != 0) OPTCRV_RAISE("There is no curve data coming in.");
  e->t = t;
  copy(out, e->point);
  copy(out + 3, e->d1);
  copy(out + 6, e->d2);
  *speed = length(e->d1);
  OPTCRV_eval_curv_curvature(e, k, infinite);
}

// Matches point, first and second derivative at both ends. An order of 0 fills only the point, 1
// adds d1 and 2 adds d2. Components from dim upward stay untouched, and dim above 3 acts as 3. For
// order 1 or more, out must be a record apart from start and end, since its point is written
// before the derivatives are combined from theirs.
void OPTCRV_hermite_quintic_eval(int order, int dim, double t, double t0, evalcurv_s* start, double t1,
                                 evalcurv_s* end, evalcurv_s* out) {
  const double h = t1 - t0;
  if (h == 0.0) OPTCRV_RAISE("The interpolation interval is empty.");
  // The parameter is normalised, so t0 gives 0 and t1 gives 1; at s = 0.5 both points weigh 0.5. A
  // t beyond the interval extrapolates.
  const double s = (t - t0) / h, s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s;
  // Weights of P0, P0', P0'', P1, P1', P1'' (the derivative weights carry h).
  const double w[6] = {1 - 10 * s3 + 15 * s4 - 6 * s5,       h * (s - 6 * s3 + 8 * s4 - 3 * s5),
                       h * h * (0.5 * s2 - 1.5 * s3 + 1.5 * s4 - 0.5 * s5), 10 * s3 - 15 * s4 + 6 * s5,
                       h * (-4 * s3 + 7 * s4 - 3 * s5),     h * h * (0.5 * s3 - s4 + 0.5 * s5)};
  // First derivatives of the weights above; the change from s to t divides each by h.
  const double w1[6] = {(-30 * s2 + 60 * s3 - 30 * s4) / h, 1 - 18 * s2 + 32 * s3 - 15 * s4,
                        h * (s - 4.5 * s2 + 6 * s3 - 2.5 * s4), (30 * s2 - 60 * s3 + 30 * s4) / h,
                        -12 * s2 + 28 * s3 - 15 * s4,       h * (1.5 * s2 - 4 * s3 + 2.5 * s4)};
  // Second derivatives of the weights, divided by h twice for the same reason.
  const double w2[6] = {(-60 * s + 180 * s2 - 120 * s3) / (h * h), (-36 * s + 96 * s2 - 60 * s3) / h,
                        1 - 9 * s + 18 * s2 - 10 * s3,           (60 * s - 180 * s2 + 120 * s3) / (h * h),
                        (-24 * s + 84 * s2 - 60 * s3) / h,       3 * s - 12 * s2 + 10 * s3};
  const double* values[6] = {start->point, start->d1, start->d2, end->point, end->d1, end->d2};
  auto combine = [&](const double* weights, double* target) {
    for (int c = 0; c < dim && c < 3; ++c) {
      double v = 0.0;
      for (int k = 0; k < 6; ++k) v += weights[k] * values[k][c];
      target[c] = v;
    }
  };
  combine(w, out->point);
  if (order >= 1) combine(w1, out->d1);
  if (order >= 2) combine(w2, out->d2);
}

// Order is degree plus one, so a degree of 5 asks for order 6, and a curve already at that order
// or above is left alone. The raised data is written back to the same tag, and only after that
// succeeds are the dependent records of the old curve deleted. A zero tag or a curve without data
// returns 0; a raised error returns 1.
int OPTCRV_raise_bcurve_degree(int degree, tag_t curve) {
  return VORN_REPORT_AND_CONTINUE({
    if (curve == 0) return;
    BCurveData data(es0950(curve));
    if (!data) return;
    BCurveData raised;
    const bool needed = data->order < degree + 1;
    const int rc = needed ? em0950(data.get(), degree + 1, raised.out()) : 0;
    data.reset();
    if (!needed) return;
    if (rc != 0 || !raised) OPTCRV_RAISE("The call to em0950 failed.");
    const int written = j0990c(curve, raised.get());
    raised.reset();
    if (written != 0) OPTCRV_RAISE("The call to j0990c failed.");
    df_delete_dims(curve);
    df_bcurv_delete(curve);
  }) != 0;
}

}  // extern "C"
