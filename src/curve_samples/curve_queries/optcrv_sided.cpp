// Sided derivatives, tangents, curvatures and continuity at a parameter.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sided.h"
#include "numerics/layouts.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Serves both as the parameter step to either side and as the tolerance for being at an end of the
// curve.
constexpr double kNudge = 1e-8;

// Mode 0 takes the curve's own limits and mode 1 the given range. Other modes, and mode 1 without
// a range, fall back to 0 to 1.
void limits_of(OZ_CURVE_struct_s* curve, int range_mode, const double* range, double* lim) {
  if (range_mode == 0) {
    EVC_ask_curve_limits(curve, lim);
  } else if (range_mode == 1 && range) {
    lim[0] = range[0];
    lim[1] = range[1];
  } else {
    lim[0] = 0.0;
    lim[1] = 1.0;
  }
}

bool curve_closed(OZ_CURVE_struct_s* curve) {
  const double tols[2] = {0.001, 0.01};
  return OPTCRV_curve_is_closed(curve, tols, 0);
}

// The parameters just left and right of t; seam set when a side wraps.
void sided_parms(OZ_CURVE_struct_s* curve, bool periodic, double t, double* left, double* right, bool* seam) {
  double lim[2];
  EVC_ask_curve_limits(curve, lim);
  *seam = false;
  *left = t - kNudge;
  // On a periodic curve with limits 0 and 1, t = 0 gives left = 1 - 1e-8 and right = 1e-8 with
  // seam set. On an open curve the left parameter stays at 0, so no evaluation leaves the curve.
  if (std::fabs(t - lim[0]) <= kNudge) {
    if (periodic) {
      *left = lim[1] - kNudge;
      *seam = true;
    } else {
      *left = lim[0];
    }
  }
  *right = t + kNudge;
  if (std::fabs(t - lim[1]) <= kNudge) {
    if (periodic) {
      *right = lim[0] + kNudge;
      *seam = true;
    } else {
      *right = lim[1];
    }
  }
}

// Curvature and centre of a three-point circle on a side; false when the
// side is straight (no circle, or a curvature not above the threshold).
bool side_circle(OZ_CURVE_struct_s* curve, double t, int side, int range_mode, const double* range,
                 const double* tols, double* curvature, double centre[3], double normal[3]) {
  // Fits the circle with the sided routine and inverts its radius. On a false return the curvature
  // is exactly 0 and centre and normal are not written, so callers clear them beforehand; both may
  // be null.
  int status = 1;
  MTX4_s frame;
  EVC_arc_data_s arc;
  OPTCRV__ask_sided_circle_at_parm(curve, t, side, range_mode, range, tols, &status, &frame, &arc);
  *curvature = 0.0;
  // Writing the radius test as a negated comparison also rejects a NaN radius. The threshold is
  // compared with the curvature, so a radius of 1000 (curvature 0.001) counts as straight under a
  // threshold of 0.001.
  if (status != 0 || !(arc.radius > 0.0) || 1.0 / arc.radius <= tols[OPTCRV_CRIT_CURVATURE]) return false;
  *curvature = 1.0 / arc.radius;
  if (centre) copy(arc.centre, centre);
  // The circle's frame is a row-vector motion: its z axis is the normal.
  if (normal) Vorn::Math::RowMotion::of(frame.m).placement().axis_image(2, normal);
  return true;
}

// The rules for straight sides and inflections of two curved sides.
void side_rules(bool straight_left, bool straight_right, const double* n_left, const double* n_right,
                double* curv_left, double* curv_right, int* continuity, int* inflection) {
  // Without tangent continuity there is nothing to refine. Otherwise two straight sides give 2,
  // and one straight side against a curved one gives 1, since the curvature jumps between them.
  if (*continuity <= 0) return;
  if (straight_left) {
    *continuity = straight_right ? 2 : 1;
  } else if (straight_right) {
    *continuity = 1;
  } else if (dot(n_left, n_right) < 0.0) {
    *inflection = 1;
    // Opposed normals mean that the curve bends the other way after t, so the curvatures get
    // opposite signs, chosen by the z component of the left normal. Magnitudes 2 and 3 become 2
    // and -3 for a positive z, and -2 and 3 otherwise.
    const double l = std::fabs(*curv_left), r = std::fabs(*curv_right);
    const bool left_positive = n_left[2] > 0.0;
    *curv_left = left_positive ? l : -l;
    *curv_right = left_positive ? -r : r;
  }
}

}  // namespace

extern "C" {

// Turns a length in space into a parameter step by dividing it by the speed |dC/dt| at t or just
// beside it: 0.1 at speed 2 gives 0.05. This is a first-order estimate, good for short steps. The
// optional eval receives the point and first derivative used.
void OPTCRV_3d_dist_to_parm_via_drv(OZ_CURVE_struct_s* curve, double t, int side, int range_mode,
                                    const double range[2], double dist_3d, double* dparm, double* dparm_clipped,
                                    int* clip, double eval[6]) {
  if (!curve) OPTCRV_RAISE("The input curve geometry pointer is NULL.");
  *dparm = 0.0;
  *dparm_clipped = 0.0;
  *clip = 0;
  if (eval) std::fill(eval, eval + 6, 0.0);
  double lim[2];
  limits_of(curve, range_mode, range, lim);
  double at = t;
  // The sided speed is read a nudge away from t, so at a corner the step follows the derivative of
  // the requested side. Other side values read it at t itself.
  if (side == -1 || side == 1) {
    if (range_mode == 1) {
      at = side == -1 ? std::max(t - kNudge, lim[0]) : std::min(t + kNudge, lim[1]);
    } else {
      // Closure decides only a step across an end of the curve.
      double ends[2];
      EVC_ask_curve_limits(curve, ends);
      const bool closed =
          (std::fabs(t - ends[0]) <= kNudge || std::fabs(t - ends[1]) <= kNudge) && curve_closed(curve);
      double l, r;
      OPTCRV_ask_neighboring_parms(curve, t, kNudge, closed, &l, &r);
      at = side == -1 ? l : r;
    }
  }
  double e[6];
  if (evcrve(curve, 1, at, e) != 0) OPTCRV_RAISE("The input curve is singular: It has zero derivative vector.");
  const double speed = length(e + 3);
  // The speed is a divisor below, so a vanishing derivative raises instead of giving a huge step.
  if (speed < 1e-10) OPTCRV_RAISE("The input curve is singular: It has zero derivative vector.");
  if (eval) std::copy(e, e + 6, eval);
  *dparm = dist_3d / speed;
  *dparm_clipped = *dparm;
  // Clipping applies to mode 1; in the other modes the clipped step equals the full one and clip
  // stays 0.
  if (range_mode != 1) return;
  if (side == -1) {
    // With t = 0.02, a lower limit of 0 and a step of 0.05, the clipped step is 0.02 and clip is
    // 1.
    if (t - *dparm < lim[0] - 1e-10) {
      *dparm_clipped = t - lim[0];
      *clip = 1;
    }
  } else if (side == 1) {
    if (t + *dparm > lim[1] + 1e-10) {
      *dparm_clipped = lim[1] - t;
      *clip = 2;
    }
  } else {
    // A two-sided step is split in half about t, and the halves are clipped separately. With
    // limits 0 and 1, t = 0.01 and a step of 0.05, lo shrinks to 0.01 and hi stays 0.025, so the
    // result is 0.035 with clip 1. Clip 12 means that both ends cut it.
    double lo = *dparm / 2, hi = *dparm / 2;
    int c = 0;
    if (t - lo < lim[0] - 1e-10) {
      lo = t - lim[0];
      c = 1;
    }
    if (t + hi > lim[1] + 1e-10) {
      hi = lim[1] - t;
      c = c == 1 ? 12 : 2;
    }
    *dparm_clipped = lo + hi;
    *clip = c;
  }
}

// Chooses three parameters in ascending order along the curve, with t last for the left side,
// first for the right and in the middle otherwise, and passes a circle through their points.
// Status stays 1 if a point cannot be evaluated.
void OPTCRV__ask_sided_circle_at_parm(OZ_CURVE_struct_s* curve, double t, int side, int range_mode,
                                      const double range[2], const double* tols, int* status, MTX4_s* frame,
                                      EVC_arc_data_s* arc) {
  *status = 1;
  if (arc) *arc = EVC_arc_data_s{};
  double lim[2];
  if (range_mode == 1 && range) {
    lim[0] = range[0];
    lim[1] = range[1];
  } else {
    EVC_ask_curve_limits(curve, lim);
  }
  // The range is cut at t, so the speed for a sided step is not taken from across t.
  const double sub_range[2] = {side == 1 ? t : lim[0], side == -1 ? t : lim[1]};
  double h, clipped;
  int clip;
  // Outside range mode 1 the step follows the derivative on the side's own
  // neighbouring parameter, which wraps at the seam of a closed curve (a
  // sub-range clipped at the seam would take the other side's speed).
  OPTCRV_3d_dist_to_parm_via_drv(curve, t, side, range_mode == 1 ? 1 : 0, sub_range, tols[3], &h, &clipped, &clip,
                                 nullptr);
  // Closure matters where neighbours may wrap across the seam. In mode 1 the parameters are held
  // inside the range instead, so the test is skipped.
  const bool closed = range_mode != 1 && curve_closed(curve);
  auto left_of = [&](double x, double step) {
    double l, r;
    OPTCRV_ask_neighboring_parms(curve, x, step, closed, &l, &r);
    return l;
  };
  auto right_of = [&](double x, double step) {
    double l, r;
    OPTCRV_ask_neighboring_parms(curve, x, step, closed, &l, &r);
    return r;
  };
  double u[3];
  if (side == -1) {
    u[2] = t;
    if (range_mode == 1) {
      u[0] = t - 2 * h;
      u[1] = t - h;
      // When two full steps do not fit, the first point moves to the limit and the middle one
      // halfway. With a limit of 0, t = 0.1 and h = 0.08, u[0] would be -0.06; the parameters
      // become 0, 0.05 and 0.1.
      if (u[0] < lim[0] - 1e-8) {
        u[0] = lim[0];
        u[1] = 0.5 * (lim[0] + t);
      }
    } else {
      u[0] = left_of(t, 2 * h);
      u[1] = left_of(t, h);
    }
  } else if (side == 1) {
    u[0] = t;
    if (range_mode == 1) {
      u[1] = t + h;
      u[2] = t + 2 * h;
      // The mirror case at the upper limit, again keeping the middle parameter halfway between t
      // and the limit.
      if (u[2] > lim[1] + 1e-8) {
        u[2] = lim[1];
        u[1] = 0.5 * (lim[1] + t);
      }
    } else {
      u[1] = right_of(t, h);
      u[2] = right_of(t, 2 * h);
    }
  } else {
    u[1] = t;
    if (range_mode == 1) {
      u[0] = std::max(t - h, lim[0]);
      u[2] = std::min(t + h, lim[1]);
    } else {
      u[0] = left_of(t, h);
      u[2] = right_of(t, h);
    }
  }
  double p[3][3];
  for (int i = 0; i < 3; ++i)
    if (evcrve(curve, 0, u[i], p[i]) != 0) return;
  const double pair[2] = {0.001 * std::min(tols[0], tols[3]), tols[1]};
  ARC_SPLINE_cre_circle_thru_3_points_3d(p[0], p[1], p[2], pair, frame, arc, status);
}

// Evaluates the curve a nudge to each side of t, derives tangent, curvature and centre per side,
// and compares the two sides for continuity. Method 1 then replaces curvatures and centres by
// those of fitted circles; the tangents still come from the derivatives. Failure 1 is the left
// side, 2 the right and 3 the comparison.
void OPTCRV_evaluate_sided_curv_derivs(OZ_CURVE_struct_s* curve, bool periodic, double t, int range_mode,
                                       const double range[2], const double* tols, int method, double point[3],
                                       double tan_left[3], double tan_right[3], double* curv_left, double* curv_right,
                                       double centre_left[3], double centre_right[3], int* continuity,
                                       int* inflection, int* failure) {
  std::fill_n(point, 3, 0.0);
  std::fill_n(tan_left, 3, 0.0);
  std::fill_n(tan_right, 3, 0.0);
  std::fill_n(centre_left, 3, 0.0);
  std::fill_n(centre_right, 3, 0.0);
  *curv_left = *curv_right = 0.0;
  *continuity = 2;
  *inflection = 0;
  *failure = 0;
  if (!curve) OPTCRV_RAISE("The input curve geometry pointer is NULL.");
  double e[9];
  if (evcrve(curve, 0, t, e) == 0) copy(e, point);
  double tl, tr;
  bool seam;
  sided_parms(curve, periodic, t, &tl, &tr, &seam);
  double left[9], right[9], bl[3], br[3];
  int sl = 0, sr = 0, fl = 0, fr = 0;
  if (evcrve(curve, 2, tl, left) != 0) fl = 1;
  if (!fl) OPTCRV_complementary_curv_eval(0, tols, left, tan_left, &sl, nullptr, bl, curv_left, centre_left, nullptr, &fl);
  if (fl) {
    *failure = 1;
    return;
  }
  if (evcrve(curve, 2, tr, right) != 0) fr = 1;
  if (!fr)
    OPTCRV_complementary_curv_eval(0, tols, right, tan_right, &sr, nullptr, br, curv_right, centre_right, nullptr, &fr);
  if (fr) {
    *failure = 2;
    return;
  }
  // The comparison expects its tolerances packed in this order, so they are picked out of the
  // caller's longer array.
  const double cont_tols[4] = {tols[0], tols[1], tols[OPTCRV_CRIT_CURVATURE], 0.001};
  const int levels[3] = {1, 1, 2};
  int failed = 0;
  OPTCRV_ask_geom_continuity_of_2_evals(left, right, cont_tols, levels, continuity, nullptr, nullptr, &failed);
  if (failed) {
    *failure = 3;
    return;
  }
  // Without circles, the straight flags and normals of the derivative evaluation feed the same
  // rules that the circles use below.
  if (method != 1) {
    side_rules(sl != 0, sr != 0, bl, br, curv_left, curv_right, continuity, inflection);
    return;
  }
  const double circle_tols[4] = {tols[0], std::min(tols[1], 0.05), tols[OPTCRV_CRIT_CURVATURE], tols[OPTCRV_CRIT_STEP]};
  // At a seam the given range ends at t on one side and leaves no room for three points there.
  // Mode 0 lets that side wrap round to the other end of the curve.
  const int mode = seam && range_mode == 1 ? 0 : range_mode;
  double nl[3] = {0, 0, 0}, nr[3] = {0, 0, 0};
  // The centres hold values from the derivatives by now, and a straight side does not write its
  // centre, so they are cleared first.
  std::fill_n(centre_left, 3, 0.0);
  std::fill_n(centre_right, 3, 0.0);
  const bool curved_left = side_circle(curve, t, -1, mode, range, circle_tols, curv_left, centre_left, nl);
  const bool curved_right = side_circle(curve, t, 1, mode, range, circle_tols, curv_right, centre_right, nr);
  side_rules(!curved_left, !curved_right, nl, nr, curv_left, curv_right, continuity, inflection);
}

// Borrows the step routine for the evaluation it makes just beside t. The steps and clip codes are
// thrown away, and with mode 0 no range is needed. Unless unitize is set, the tangents keep the
// length of the derivative.
void OPTCRV_eval_left_and_right_tans_of_curve(OZ_CURVE_struct_s* curve, double t, double dist_3d, int unitize,
                                              double tan_left[3], double tan_right[3]) {
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  double dp, dc, e[6];
  int clip;
  OPTCRV_3d_dist_to_parm_via_drv(curve, t, -1, 0, nullptr, dist_3d, &dp, &dc, &clip, e);
  copy(e + 3, tan_left);
  OPTCRV_3d_dist_to_parm_via_drv(curve, t, 1, 0, nullptr, dist_3d, &dp, &dc, &clip, e);
  copy(e + 3, tan_right);
  if (unitize) {
    VEC3_unitize(tan_left, 1e-10, nullptr, tan_left);
    VEC3_unitize(tan_right, 1e-10, nullptr, tan_right);
  }
}

void OPTCRV__local_geom_cont_on_curv(OZ_CURVE_struct_s* curve, bool periodic, double t, int range_mode,
                                     const double range[2], const double* tols, const int* levels, int by_circles,
                                     int* continuity, int* straight_left, int* straight_right, double eval_left[9],
                                     double eval_right[9], int* failure) {
  *continuity = -1;
  *straight_left = *straight_right = 0;
  *failure = 0;
  std::fill(eval_left, eval_left + 9, 0.0);
  std::fill(eval_right, eval_right + 9, 0.0);
  if (!curve) OPTCRV_RAISE("The input curve geometry pointer is NULL.");
  // The highest requested level decides how much is handed back: order 2 copies nine values, order
  // 1 six and order 0 three, with the rest left at zero. Second derivatives are evaluated
  // regardless, because the comparison takes both full arrays.
  const int order = levels[2] > 0 ? 2 : (levels[1] == 1 ? 1 : 0);
  double tl, tr;
  bool seam;
  sided_parms(curve, periodic, t, &tl, &tr, &seam);
  double l[9], r[9];
  if (evcrve(curve, 2, tl, l) != 0 || evcrve(curve, 2, tr, r) != 0) {
    *failure = 1;
    return;
  }
  std::copy(l, l + 3 * (order + 1), eval_left);
  std::copy(r, r + 3 * (order + 1), eval_right);
  OPTCRV_ask_geom_continuity_of_2_evals(l, r, tols, levels, continuity, straight_left, straight_right, failure);
  if (*failure) return;
  // The circles override the straight flags found from the derivatives. The continuity itself is
  // kept and then adjusted by the rule for straight sides below.
  if (by_circles) {
    const double circle_tols[4] = {tols[0], std::min(tols[1], 0.05), tols[OPTCRV_CRIT_CURVATURE],
                                    OPTCRV_ask_dist_to_detect_flat(curve)};
    double k;
    *straight_left = side_circle(curve, t, -1, range_mode, range, circle_tols, &k, nullptr, nullptr) ? 0 : 1;
    *straight_right = side_circle(curve, t, 1, range_mode, range, circle_tols, &k, nullptr, nullptr) ? 0 : 1;
  }
  if (*continuity > 0) {
    if (*straight_left)
      *continuity = *straight_right ? 2 : 1;
    else if (*straight_right)
      *continuity = 1;
  }
}

void OPTCRV_ask_local_geom_cont_at_parm(OZ_CURVE_struct_s* curve, bool periodic, double t, int range_mode,
                                        const double range[2], const double* tols, int by_circles, int* continuity,
                                        int* straight_left, int* straight_right, int* failure) {
  // The setting chooses between two routes to the same answers. This one compares derivatives
  // directly and drops the two evaluations.
  if (EVM_hide_int_req(1) == 0) {
    const int levels[3] = {1, 1, 2};
    double l[9], r[9];
    OPTCRV__local_geom_cont_on_curv(curve, periodic, t, range_mode, range, tols, levels, by_circles, continuity,
                                    straight_left, straight_right, l, r, failure);
    return;
  }
  // This route reads straightness from a curvature of exactly 0, which is what a straight side
  // gets from the circle fit. The outputs start at zero, so the flags mean something only while
  // failure is 0.
  const double sided_tols[4] = {tols[0], tols[1], tols[OPTCRV_CRIT_CURVATURE], OPTCRV_ask_dist_to_detect_flat(curve)};
  double p[3], tl[3], tr[3], cl[3], cr[3], kl, kr;
  int inflection;
  OPTCRV_evaluate_sided_curv_derivs(curve, periodic, t, range_mode, range, sided_tols, by_circles ? 1 : 0, p, tl, tr,
                                    &kl, &kr, cl, cr, continuity, &inflection, failure);
  *straight_left = kl == 0.0 ? 1 : 0;
  *straight_right = kr == 0.0 ? 1 : 0;
}

}  // extern "C"
