// Step sizes of a trajectory from a sample of its curve.

#include <algorithm>
#include <cmath>

#include "numerics/vec.h"
#include "ode_tracing/ode_internal.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Length of the span from slot i to slot i + 1: arc length (mode 1) or chord.
double steps_span_length(int length_mode, const curvsamp_s* s, int i) {
  // A failed arc length evaluation falls through to the chord.
  if (length_mode == 1) {
    const double range[2] = {s->parms[i], s->parms[i + 1]};
    double l = 0.0;
    if (ev_crv_length(s->geom->curve, range, &l) == 0) return l;
  }
  return distance(s->points[i], s->points[i + 1]);
}

// Falls back to chords when there is no curve to measure, so steps_span_length can use s->geom in
// mode 1 without a test.
int steps_length_mode(int length_mode, const curvsamp_s* s) {
  return length_mode == 1 && !(s->geom && s->geom->curve) ? 2 : length_mode;
}

}  // namespace

extern "C" {

// A step is a length divided by a speed: the shortest span over the highest speed gives h_min, the
// mean span over the mean speed gives h_max.
void OPTCRV__ask_step_sizes_of_comp(int mode, const double* tols, int length_mode, curvsamp_s* s,
                                    const int range[2], int flag, double* h_min, double* h_max, double* h_init) {
  (void)tols;
  *h_min = *h_max = *h_init = 1e-5;
  length_mode = steps_length_mode(length_mode, s);
  const int last = s->last;
  int a = range[0], b = range[1];
  // Out-of-range limits mean the whole sample: with last 8, {0, -1} becomes 0 to 8. The range {8,
  // 8} becomes 7 to 8, so that there is a span to measure.
  if (b < 0 || b > last) b = last;
  if (a < 0 || a > last) a = 0;
  if (a == last && b == last) a = std::max(last - 1, 0);
  const int n = b - a + 1;
  const double ts = s->parms[a], te = s->parms[b];
  double max_speed = 0.0, speed_sum = 0.0, total = 0.0, min_span = 1e19;
  for (int i = a; i <= b; ++i) {
    const double v = s->d1 ? length(xyz(s->d1[i])) : 0.0;
    max_speed = std::max(max_speed, v);
    speed_sum += v;
  }
  for (int i = a; i < b; ++i) {
    const double l = steps_span_length(length_mode, s, i);
    total += l;
    min_span = std::min(min_span, l);
  }
  const double width = std::fabs(te - ts);
  double lo = max_speed > 0.0 && min_span < 1e19 ? min_span / max_speed : 1e-5;
  // At most a tenth of the parameter width, but not below 1e-5: a span of 0.5 at speed 10 gives
  // 0.05, which a width of 0.2 cuts to 0.02.
  lo = std::max(std::min(lo, 0.1 * width), 1e-5);
  double hi = n > 1 && speed_sum > 0.0 ? (total / (n - 1)) / (speed_sum / n) : lo;
  // Including lo here keeps h_max from falling below h_min.
  hi = std::max({hi, width * 0.00025006251562890725, lo});
  *h_min = lo;
  *h_max = hi;
  if (flag == 2 || flag == 3) {
    *h_init = lo;
  } else if (flag == 0 || flag == 1) {
    const double r[2] = {lo, hi};
    int slot = -1;
    double step = lo;
    OPTCRV__ask_local_step(mode, r, length_mode, s, ts, &step, &slot);
    *h_init = std::min(step, hi);
  } else {
    OPTCRV_RAISE("The input value of comp_singularity_flag is not recognizable.");
  }
}

// Divides the length of the span around t by the mean speed of its two ends: length 0.5 with
// speeds 4 and 6 gives 0.1. The result is not clamped to range. Fewer than two points leave 1e-5
// and slot -1.
void OPTCRV__ask_local_step(int mode, const double range[2], int length_mode, curvsamp_s* s, double t, double* step,
                            int* slot) {
  *step = 1e-5;
  *slot = -1;
  length_mode = steps_length_mode(length_mode, s);
  const int count = s->last + 1;
  if (count < 2) return;
  int i = 0;
  FACETOPS_bsearch_on_doubles(count, s->parms, t, &i);
  // The last point has no span after it, so it uses the one before; slot i + 1 is then valid
  // below.
  i = std::clamp(i, 0, s->last - 1);
  *slot = i;
  // In mode 2 a tangent within 15 degrees of the z axis gets the smallest step at once.
  if (mode == 2 && s->d1) {
    const double z[3] = {0.0, 0.0, 1.0};
    if (VEC3_is_parallel(xyz(s->d1[i]), z, sin_deg(15.0))) {
      *step = range[0];
      return;
    }
  }
  double speed = 0.0;
  // Without derivatives the speed is chord over parameter difference, floored so that equal
  // parameters do not divide by zero.
  if (s->d1) speed = 0.5 * (length(xyz(s->d1[i])) + length(xyz(s->d1[i + 1])));
  else speed = distance(s->points[i], s->points[i + 1]) / std::max(std::fabs(s->parms[i + 1] - s->parms[i]), 1e-10);
  const double length = steps_span_length(length_mode, s, i);
  if (speed > 0.0) *step = length / speed;
}

}  // extern "C"
