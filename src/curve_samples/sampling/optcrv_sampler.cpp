// The adaptive sampler of one parameter interval, its retry wrapper and the
// slot writer.
//
// Each step searches the next slot beyond the last one stored: a span is on
// target when its chord angle, chord height and chord length all stay within
// their limits and one of them is within 1 % of its limit. The search walks
// outwards on the curve until a candidate is too far, then narrows the
// bracket on the cheap quintic Hermite proxy of its ends and confirms an
// on-target proxy on the curve; a bracket that collapses falls back to
// bisection on the curve.

#include <algorithm>
#include <cmath>
#include <limits>

#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_transform.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Serves both as a parameter offset for stepping off a degenerate spot and as the threshold below
// which a speed, a length or a bracket counts as zero.
constexpr double kNudge = 1e-10;
// Share of the deviation limit below which two points count as one: with a limit of 0.1, points
// within 0.085 are merged.
constexpr double kMerge = 0.85;
constexpr int kInitial = 50, kMargin = 20, kSlotLimit = 4000, kTrials = 80;

// A curve point with the values the span test needs, kept together so that no point has to be
// evaluated twice.
struct Point {
  evalcurv_s e{};
  double speed = 0.0, curvature = 0.0;
  int infinite = 0;
};

Point evaluate(OZ_CURVE_struct_s* curve, double t) {
  Point p;
  OPTCRV_eval_curv_with_curvature(curve, t, &p.e, &p.speed, &p.curvature, &p.infinite);
  return p;
}

// Stands in for a curve evaluation between two known points. The ends are copied because the
// Hermite call takes them by non-const pointer.
Point proxy(const Point& lo, const Point& hi, double t) {
  Point p;
  evalcurv_s a = lo.e, b = hi.e;
  OPTCRV_hermite_quintic_eval(2, 3, t, a.t, &a, b.t, &b, &p.e);
  p.e.t = t;
  p.speed = length(p.e.d1);
  OPTCRV_eval_curv_curvature(&p.e, &p.curvature, &p.infinite);
  return p;
}

void store(const Point& p, curvsamp_s* s) {
  evalcurv_s e = p.e;
  OPTCRV_curvsamp_store_pt_data(&e, -1, OPTCRV_BREAK_REGULAR, nullptr, -2, nullptr, s);
}

// Grows the sample ahead of the next appends from the share of the range
// covered so far.
void grow_ahead(curvsamp_s* s, int* tracked, double a, double b, double t) {
  // Acts only when the last index comes within three of the tracked size. With 47 at t = 2 of the
  // range 0 to 10, the estimate is 10 * 47 / 2 + 20 = 255 slots, capped at kSlotLimit.
  const int n = s->last;
  if (n < *tracked - 3) return;
  const double covered = t - a;
  int room = covered > 0.0 ? static_cast<int>((b - a) * n / covered) + kMargin : n + kMargin;
  room = std::min(kSlotLimit, std::max(room, n + 2));
  if (room <= s->capacity) {
    *tracked = s->capacity;
    return;
  }
  // The larger copy is assigned back into s, so the caller's pointer stays valid across the
  // growth.
  Sample bigger;
  OPTCRV_curvsamp_copy(s, room, bigger.slot());
  OPTCRV_curvsamp_assign(bigger.get(), s);
  *tracked = room;
}

// Cosines of an angle limit (degrees) and of 99 % of it, kept for the last
// limit asked.
struct SamplerAngle {
  // NaN compares unequal to every number, so the first request always computes the cosines.
  double limit = std::numeric_limits<double>::quiet_NaN(), cos_limit = 0.0, cos_near = 0.0;
};

// A turn (0 to 180 degrees) exceeds a limit when its cosine is below this.
double sampler_cos_of_limit(double degrees) {
  // No cosine is below -2, so a limit above 180 degrees is never exceeded; every cosine is below
  // 2, so a negative limit always is.
  if (degrees > 180.0) return -2.0;
  if (degrees < 0.0) return 2.0;
  return std::cos(degrees * kDegree);
}

// The returned reference is to storage of the calling thread that the next call with another limit
// overwrites, so it must not be kept.
const SamplerAngle& sampler_angle(double limit) {
  thread_local SamplerAngle last;
  if (limit != last.limit) {
    last.limit = limit;
    last.cos_limit = sampler_cos_of_limit(limit);
    last.cos_near = sampler_cos_of_limit(0.99 * limit);
  }
  return last;
}

enum class Mode { Real, Proxy, Bisection };

struct Test {
  int code = 0, sign = 0;
  double speed = 0.0, curvature = 0.0;
};

// Both points may be changed: the test re-evaluates a degenerate end slightly further on, and the
// speed and curvature it finds are written into to.
Test span_test(OZ_CURVE_struct_s* curve, double t_end, Point* from, Point* to, const samplmts_s& limits) {
  Test r;
  r.code = OPTCRV__target_function_sign(curve, t_end, &from->e, &from->speed, &from->curvature, &to->e, &limits,
                                        &r.speed, &r.curvature, &r.sign);
  to->speed = r.speed;
  to->curvature = r.curvature;
  return r;
}

// One run of the sampler; returns the sampling status.
int sample_interval(OZ_CURVE_struct_s* curve, double a, double b, const samplmts_s& limits, curvsamp_s* s) {
  const double D = limits.deviation_limit;
  // The ends are evaluated a nudge inside the interval, which avoids a degenerate spot or a jump
  // exactly at an end. The true parameters are put back just after.
  Point S = evaluate(curve, a + kNudge), E = evaluate(curve, b - kNudge);
  S.e.t = a;
  E.e.t = b;
  const double end_speed = length(E.e.d1);
  // Parameter width that covers about 0.85 D of length at the end: D = 0.1 and speed 5 give 0.017.
  // For speeds up to 1 the width is not stretched.
  const double end_window = end_speed > 1.0 ? kMerge * D / end_speed : kMerge * D;
  s->first = 0;
  store(S, s);
  if (s->last != 0) OPTCRV_RAISE("OPTCRV_curvsamp_store_pt_data failed.");
  Point P0 = S;
  const double w0 = S.speed, k0 = S.curvature;
  double dt;
  if (w0 < kNudge) {
    dt = b - a;
  } else if (S.infinite) {
    dt = kMerge * D / w0;
  } else {
    // First guess from the circle of curvature at the start: the shortest arc that reaches the
    // angle, chord or height limit. For radius 10 and D = 0.1 the height gives 2 * 10 *
    // asin(sqrt(1.99 * 0.01)), about 2.83.
    double arc = limits.chord_limit;
    if (k0 > 1e-10) {
      const double R = 1.0 / k0, x = std::min(1.0, limits.chord_limit * k0 / 2);
      arc = std::min(2 * limits.angle_limit * kDegree * R, limits.chord_limit * std::asin(x) / x);
      if (k0 * D < 1.0) arc = std::min(arc, 2 * R * std::asin(std::min(1.0, std::sqrt((2 - k0 * D) * k0 * D))));
    }
    dt = arc / w0;
  }
  double t = a + dt > b ? 0.5 * (a + b) : a + dt;
  int tracked = std::max(kInitial, s->capacity);
  enum class Stop { None, WithCandidate, NothingStored };
  Stop stop = Stop::None;
  bool midpoint_infinite = false, done = false;
  // Each pass looks for one new slot beyond P0, the last point stored. lo and hi bracket its
  // parameter, and Lo and Hi are the points at those two values.
  while (!done && s->last < kSlotLimit) {
    const double t0 = P0.e.t;
    double lo = t0, hi = b;
    Point Lo = P0, Hi = E;
    bool far_found = false, bad_seen = false;
    Mode mode = Mode::Real;
    // good and bad keep the bracket as confirmed on the curve itself, because lo and hi may later
    // rest on proxy results.
    double growth = 1.1, good = t0, bad = b;
    Point C;
    bool accepted = false, last_step = false, second_to_last = false;
    int code = 0;
    for (int trial = 0; trial < kTrials && !accepted && stop == Stop::None; ++trial) {
      C = mode == Mode::Proxy ? proxy(Lo, Hi, t) : evaluate(curve, t);
      const Test test = span_test(curve, b, &P0, &C, limits);
      code = test.code;
      // Positive codes mean that no direction or curvature could be had. The search ends, and the
      // candidate is stored below to close the sample.
      if (code > 0) {
        stop = Stop::WithCandidate;
        break;
      }
      if (test.sign == 0 && mode != Mode::Proxy) {
        accepted = true;
      } else if (hi - lo <= kNudge) {
        // A bracket that collapsed during the proxy search is reopened to good and bad. Setting
        // trial to -1 restarts the count at 0; this happens at most once per slot, because
        // Bisection is never left.
        if (mode == Mode::Bisection) {
          accepted = true;
        } else {
          mode = Mode::Bisection;
          lo = good;
          hi = bad;
          far_found = bad_seen;
          t = 0.5 * (good + bad);
          growth = 1.1;
          trial = -1;
        }
      } else if (mode == Mode::Bisection && b - hi <= kNudge && hi - lo <= end_window) {
        // The upper bound still lies at the end and the rest is shorter than the merge window, so
        // the end itself is taken instead of a point just before it.
        C = E;
        t = b;
        accepted = true;
        last_step = true;
      } else if (test.sign == -1) {
        lo = t;
        Lo = C;
        if (mode == Mode::Real) good = t;
        if (!far_found) {
          // Steps outwards in growing strides until something is too far: from t0 = 0 and t = 1
          // the next trials are 2.1 and 4.641. A stride past hi is replaced by the middle of the
          // rest.
          const double next = t + (t - t0) * growth;
          if (next < hi) {
            t = next;
            growth *= 1.1;
          } else {
            t = 0.5 * (t + hi);
          }
        } else {
          if (mode == Mode::Real) mode = Mode::Proxy;
          t = 0.5 * (t + hi);
        }
      } else if (test.sign == 0) {
        // t stays as it is, so the next trial repeats the same parameter on the real curve.
        mode = Mode::Real;
      } else if (test.sign == 1) {
        const double old = t;
        hi = t;
        Hi = C;
        far_found = true;
        t = 0.5 * (lo + t);
        // Only a result from the curve may set bad; after that the cheaper proxy narrows the
        // bracket.
        if (mode == Mode::Real) {
          bad = old;
          bad_seen = true;
          mode = Mode::Proxy;
        }
      } else {
        OPTCRV_RAISE("OPTCRV__target_function_sign failed.");
      }
      // Balancing is needed only if another step of equal length would reach the end. From t0 = 6
      // to C at 8, an end at 10.5 is left alone while one at 9.5 is examined.
      if (!accepted || last_step || C.e.t + (C.e.t - t0) < b) continue;
      // Balancing the last two spans: when the end is reachable from C, the
      // middle of the rest takes C's place if the end is reachable from it.
      Point from = C, to = E;
      const Test to_end = span_test(curve, b, &from, &to, limits);
      if (to_end.code > 0) {
        code = to_end.code;
        stop = Stop::WithCandidate;
        break;
      }
      if (to_end.sign == 1) continue;
      second_to_last = true;
      // The middle never lies beyond C, since C is at least half way to the end. With 6, 8 and 9.5
      // it is 7.75, so spans of 2 and 1.5 become two of 1.75.
      Point M = evaluate(curve, 0.5 * (t0 + b));
      if (M.speed < 1e-10) {
        stop = Stop::NothingStored;
        break;
      }
      if (M.infinite) {
        code = 3;
        midpoint_infinite = true;
        stop = Stop::WithCandidate;
        break;
      }
      Point mid_to = E;
      const Test mid = span_test(curve, b, &M, &mid_to, limits);
      if (mid.code > 0) {
        code = mid.code;
        stop = Stop::WithCandidate;
        break;
      }
      if (mid.sign != 1) C = M;
    }
    if (stop == Stop::WithCandidate) {
      if (code == 2 || distance(C.e.point, E.e.point) <= kMerge * D) C = E;
      const Point3 p{C.e.point[0], C.e.point[1], C.e.point[2]};
      // A closing point too near the last slot overwrites it instead of adding a tiny span. Slot 0
      // is never overwritten, so the start survives.
      const int placement = s->last > 0 && distance(p, s->points[s->last]) <= kMerge * D ? s->last : -1;
      const int expected = placement == -1 ? s->last + 1 : s->last;
      evalcurv_s e = C.e;
      OPTCRV_curvsamp_store_pt_data(&e, placement, OPTCRV_BREAK_REGULAR, nullptr, -2, nullptr, s);
      if (s->last != expected) OPTCRV_RAISE("OPTCRV_curvsamp_store_pt_data failed.");
    }
    if (stop != Stop::None) break;
    if (!accepted) {
      // The trials ended undecided: the farthest curve point known to be near
      // enough, or the middle of the bracket, is taken on the curve.
      const double at = lo > t0 + kNudge ? lo : 0.5 * (t0 + hi);
      if (b - at <= kNudge) {
        C = E;
        last_step = true;
      } else {
        C = evaluate(curve, at);
        Point from = P0;
        span_test(curve, b, &from, &C, limits);
      }
    }
    grow_ahead(s, &tracked, a, b, C.e.t);
    const int n = s->last;
    store(C, s);
    if (s->last != n + 1) {
      stop = Stop::NothingStored;
      break;
    }
    if (last_step) {
      done = true;
    } else if (second_to_last) {
      // Two slots are added in this pass, so room is checked again before the end point goes in.
      grow_ahead(s, &tracked, a, b, b);
      store(E, s);
      done = true;
    } else {
      const double tc = C.e.t;
      // The next search starts with the stride that just worked: from 2 to 5 it tries 8, or 6 if
      // the interval ends at 7.
      t = tc + (tc - t0) >= b ? 0.5 * (tc + b) : tc + (tc - t0);
      P0 = C;
    }
  }
  // Status 0 means the end was reached, 1 an infinite curvature at the balancing midpoint, and 2
  // any other early stop, including a full sample.
  if (midpoint_infinite) return 1;
  return done ? 0 : 2;
}

}  // namespace

extern "C" {

// Judges the span from start to candidate: sign is 1 for too far, -1 for still near and 0 for on
// target. Positive return values are failures, for which sign stays 0, so callers must check the
// code first.
int OPTCRV__target_function_sign(OZ_CURVE_struct_s* curve, double t_end, evalcurv_s* start, double* start_speed,
                                 double* start_curvature, evalcurv_s* candidate, const samplmts_s* limits,
                                 double* candidate_speed, double* candidate_curvature, int* sign) {
  *sign = 0;
  const double A = limits->angle_limit, D = limits->deviation_limit, L = limits->chord_limit;
  const bool at_end = std::fabs(candidate->t - t_end) <= kNudge;
  int infinite = 0;
  // With no speed there is no direction to compare with the chord, so the start is re-evaluated a
  // nudge further on, in place.
  if (*start_speed < kNudge) {
    if (at_end) return 1;
    OPTCRV_eval_curv_with_curvature(curve, start->t + kNudge, start, start_speed, start_curvature, &infinite);
    if (*start_speed < kNudge) return 1;
  }
  double c[3];
  difference(candidate->point, start->point, c);
  const double m = length(c);
  if (m < kNudge || (at_end && m < kMerge * D)) return 2;
  double u[3];
  scale(c, 1.0 / m, u);
  // Rounding can push the quotient just past 1, which would make the square root taken further
  // down NaN.
  const double cos0 = std::clamp(dot(u, start->d1) / *start_speed, -1.0, 1.0);
  double w1 = length(candidate->d1);
  if (w1 < kNudge) {
    if (at_end) return 4;
    double k;
    OPTCRV_eval_curv_with_curvature(curve, candidate->t + kNudge, candidate, &w1, &k, &infinite);
    if (w1 < kNudge) return 4;
  }
  *candidate_speed = w1;
  const double cos1 = std::clamp(dot(u, candidate->d1) / w1, -1.0, 1.0);
  // The chord's turn alpha is compared with the angle limit through its
  // cosine, and its half-angle tangent comes from the cosine too.
  const double cos_turn = std::min(cos0, cos1);
  const SamplerAngle& angle = sampler_angle(A);
  double k1 = 0.0;
  OPTCRV_eval_curv_curvature(candidate, &k1, &infinite);
  if (infinite) {
    if (at_end) return 3;
    OPTCRV_eval_curv_with_curvature(curve, candidate->t + kNudge, candidate, &w1, &k1, &infinite);
    if (infinite) return 3;
    *candidate_speed = w1;
  }
  *candidate_curvature = k1;
  const double k = std::max(*start_curvature, k1);
  // Height of a circular arc of curvature k over a chord m, in a form that stays finite for k = 0.
  // With k = 0.1 and m = 2 it is about 0.0501. The fabs keeps the root real when the chord exceeds
  // the diameter.
  const double h1 = (k * m * m / 4) / (1 + std::sqrt(std::fabs(1 - k * k * m * m / 4)));
  // Height of an arc whose end tangent makes the turn angle with the chord, m / 2 times the
  // tangent of half that angle. For 60 degrees and m = 2 it is about 0.577.
  const double h2 = cos_turn > -1.0 ? (m / 2) * std::sqrt((1.0 - cos_turn) / (1.0 + cos_turn)) : HUGE_VAL;
  const double h = std::max(h1, h2);
  const bool over_angle = cos_turn < angle.cos_limit, under_angle = cos_turn > angle.cos_limit;
  // The broken limits are added up as separate digits: -101 means the chord is too long and the
  // height too large.
  int code = 0;
  if (m > L) code -= 100;
  if (over_angle) code -= 10;
  if (h > D) code -= 1;
  // A chord within 1e-10 of its limit counts as exactly on it, so rounding alone does not make the
  // span too far.
  const double over_chord = std::fabs(m - L) < 1e-10 ? 0.0 : m - L;
  if (h > D || over_angle || over_chord > 0)
    *sign = 1;
  else if (cos_turn >= angle.cos_near && h <= 0.99 * D && m <= 0.99 * L && h < D && under_angle && over_chord < 0)
    *sign = -1;
  else
    *sign = 0;
  return code;
}

// A non-zero result means an error was raised and reported. The sampling status is no such
// failure: it is only recorded in the sample, so an incomplete run does not cause a retry.
int OPTCRV__ask_discrete_c2_crv_geom(OZ_CURVE_struct_s* curve, double t_start, double t_end, void* stop,
                                     const samplmts_s* limits, int reduce, int derivative_order, int side_level,
                                     curvsamp_s** sample) {
  return VORN_REPORT_AND_CONTINUE({
    if (stop) OPTCRV_RAISE("Option not handled.");
    if (!curve || !limits || !sample) OPTCRV_RAISE("Unexpected input.");
    OPTCRV_curvsamp_init(derivative_order, side_level, sample);
    curvsamp_s* s = *sample;
    if (s->capacity < kInitial) OPTCRV_curvsamp_allo(kInitial, derivative_order, side_level, 0, s);
    const bool closed = OPTCRV_is_full_period(curve, t_start, t_end) != 0;
    const int status = sample_interval(curve, t_start, t_end, *limits, s);
    if (closed && s->last > 0) s->points[s->last] = s->points[s->first];
    s->sampling_status = status;
    if (reduce) {
      const double D = limits->deviation_limit;
      // All lengths derive from the deviation limit: D = 0.1 gives 0.085, 2.4, 0.425, 0.425, 0.1
      // and 45.
      const double criteria[6] = {kMerge * D, 2.4, 4.25 * D, 4.25 * D, D, 45.0};
      OPTCRV_curvsamp_reduction(0, criteria, s, nullptr, nullptr);
    }
  }) != 0;
}

void OPTCRV_ask_discrete_c2_crv_geom(OZ_CURVE_struct_s* curve, double t_start, double t_end, void* stop,
                                     const samplmts_s* limits, int reduce, int derivative_order, int side_level,
                                     curvsamp_s** sample) {
  VORN_WITH_SITE({
    samplmts_s copy = *limits;
    for (int attempt = 1;; ++attempt) {
      // Works on a copy of the limits, because each retry changes the chord limit and the caller's
      // values must stay as they are.
      if (OPTCRV__ask_discrete_c2_crv_geom(curve, t_start, t_end, stop, &copy, reduce, derivative_order, side_level,
                                           sample) == 0)
        return;
      if (attempt >= 3) OPTCRV_RAISE("The call to OPTCRV__ask_discrete_c2_crv_geom failed.");
      // The failed attempt may have left a partly filled sample, so it is initialised again before
      // the retry. The chord limit then grows fivefold: 2, 10, 50 over the three attempts.
      OPTCRV_curvsamp_init(derivative_order, side_level, sample);
      copy.chord_limit *= 5;
    }
  });
}

// placement -1 appends, -2 overwrites the slot nearest to the point, and any other value names an
// existing slot. extra holds three values, or six if the sample has the second side array.
void OPTCRV_curvsamp_store_pt_data(evalcurv_s* point, int placement, int break_code, evalsurf_s* surface_point,
                                   int side_status, const double* extra, curvsamp_s* s) {
  if (!point || !s) OPTCRV_RAISE("Unexpected input.");
  if (extra && !s->side_info_1) OPTCRV_RAISE("Incompatible input side info.");
  int slot = placement;
  if (placement == -1) {
    // The sample grows by kMargin slots when full, until its capacity has reached the fixed limit;
    // then the error asks for a coarser tolerance.
    if (s->last >= s->capacity - 1) {
      if (s->capacity >= kSlotLimit)
        ERROR_raise(__FILE__, __LINE__, OPTCRV_ERR_too_many_points, "%s",
                    "Too many sampled points. Try higher Modeling Tolerance.");
      OPTCRV_curvsamp_aug(s, kMargin);
    }
    slot = s->last + 1;
  } else if (placement == -2) {
    if (s->last < s->first) OPTCRV_RAISE("Something went wrong in setting placement_index.");
    double best = HUGE_VAL;
    for (int i = s->first; i <= s->last; ++i) {
      const double d = distance(xyz(s->points[i]), point->point);
      // The strict comparison keeps the first of several equally near slots, such as the lower one
      // of a doubled break.
      if (d < best) {
        best = d;
        slot = i;
      }
    }
  } else if (!in_sample(s, placement)) {
    OPTCRV_RAISE("Placement_info value out of bounds.");
  }
  s->parms[slot] = point->t;
  copy(point->point, xyz(s->points[slot]));
  if (s->deriv_order > 0 && s->d1) copy(point->d1, xyz(s->d1[slot]));
  if (s->deriv_order > 1 && s->d2) copy(point->d2, xyz(s->d2[slot]));
  if (s->deriv_order > 2 && s->d3) copy(point->d3, xyz(s->d3[slot]));
  // Overwriting the nearest slot without a code keeps the code already there; only a slot that has
  // none becomes regular.
  if (placement == -2 && break_code == OPTCRV_BREAK_UNSET) {
    if (s->breaks[slot] == OPTCRV_BREAK_UNSET) s->breaks[slot] = OPTCRV_BREAK_REGULAR;
  } else {
    s->breaks[slot] = break_code;
  }
  if (s->side_level > 0 && surface_point) {
    s->uv[slot][0] = surface_point->u;
    s->uv[slot][1] = surface_point->v;
    s->side_status[slot] = side_status;
    // The flags described the previous surface data of this slot, so they are cleared along with
    // it.
    if (s->geom->flags_1) s->geom->flags_1[slot] = 0;
    if (s->geom->flags_2) s->geom->flags_2[slot] = 0;
    if (s->deriv_order > 0 && s->su) {
      copy(surface_point->su, xyz(s->su[slot]));
      copy(surface_point->sv, xyz(s->sv[slot]));
    }
    if (s->deriv_order > 1 && s->suu) {
      copy(surface_point->suu, xyz(s->suu[slot]));
      copy(surface_point->suv, xyz(s->suv[slot]));
      copy(surface_point->svv, xyz(s->svv[slot]));
    }
  }
  if (extra) {
    copy(extra, xyz(s->side_info_1[slot]));
    if (s->side_info_2) copy(extra + 3, xyz(s->side_info_2[slot]));
  }
  // Only an append moves last, and only once the slot is filled.
  if (placement == -1) s->last = slot;
}

// Reads the deviation limit from limits, so that must be set before the call; only the chord limit
// is written.
void OPTCRV_set_chord_step_limit(OZ_CURVE_struct_s* curve, const double span[2], const double chord_limits[2],
                                 samplmts_s* limits) {
  double chord = 0.0;
  // On a long straight stretch the step is held to half the chord, so it is not crossed in one
  // span. With chord limits 100 and 5, a chord of 12 gives 6, while one of 9 keeps 100.
  if (OPTCRV_is_chord_on_curv(curve, limits->deviation_limit, 3, span[0], span[1], &chord) &&
      chord >= 2 * chord_limits[1])
    limits->chord_limit = std::min(chord_limits[0], chord / 2);
  else
    limits->chord_limit = chord_limits[0];
}

}  // extern "C"
