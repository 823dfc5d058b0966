// Straight stretches of samples: their ends, and the rewriting of each
// stretch into its two ends and a midpoint.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sided.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Finds runs of samples that lie straight and can rewrite each run as three slots: start, midpoint
// and end. OPTCRV_curvsamp_find_flats walks the slots upwards, asks
// OPTCRV_curvsamp_ask_end_of_flat how far a run reaches, and records its slots, parameters and
// points. With mark set, mark_flats then edits the sample in place. Inserting and removing slots
// renumbers the ones behind, so during that pass the recorded parameters and points identify the
// ends, not the slot numbers.
bool slots_flat(curvsamp_s* s, int a, int b, const double* criteria) {
  const double tols[2] = {criteria[0], criteria[1]};
  double chord, curvature, deviation;
  return OPTCRV_curvsamp_is_flat(s, std::min(a, b), std::max(a, b), tols, &chord, &curvature, &deviation);
}

// The slot of a recorded end found again by its parameter and point.
int locate(curvsamp_s* s, double t, const double* point, double tol) {
  Point3 p{point[0], point[1], point[2]};
  int slot = -1, on = 0;
  OPTCRV_curvsamp_locate_parm(s, t, &p, tol, &slot, &on);
  // A miss raises instead of returning -1, so callers can index with the result directly.
  if (!on) OPTCRV_RAISE("The sample point is not in the structure as expected.");
  return slot;
}

// Whether the curve's tangents turn at t by more than 15 degrees.
bool turns_at(OZ_CURVE_struct_s* curve, double t) {
  double left[3], right[3], angle = 180.0;
  OPTCRV_eval_left_and_right_tans_of_curve(curve, t, OPTCRV_ask_dist_to_detect_flat(curve), 1, left, right);
  ARC_SPLINE_ask_inscribed_angle_and_type(left, right, nullptr, 0, 0.001, &angle);
  // The inscribed angle is 180 where the curve runs straight on: 160 is a turn of 20 and counts,
  // 170 is a turn of 10 and does not.
  return std::fabs(180.0 - angle) > 15.0;
}

void record(curvsamp_s* s, int a, int e, OPTCRV_flat_s* f) {
  f->start = a;
  f->end = e;
  f->parms[0] = s->parms[a];
  f->parms[1] = s->parms[e];
  copy(xyz(s->points[a]), f->start_point);
  copy(xyz(s->points[e]), f->end_point);
}

void mark_flats(OZ_CURVE_struct_s* curve, curvsamp_s* s, bool periodic, const double* criteria, int n,
                OPTCRV_flat_s* flats) {
  if (!s->d1) OPTCRV_RAISE("Tangent vectors are missing.");
  // Every slot from first to last loses its old break code and tangent length, also those outside
  // the stretches.
  for (int i = s->first; i <= s->last; ++i) {
    VEC3_unitize(xyz(s->d1[i]), 1e-10, nullptr, xyz(s->d1[i]));
    s->breaks[i] = OPTCRV_BREAK_REGULAR;
  }
  if (!periodic) s->breaks[s->first] = s->breaks[s->last] = OPTCRV_BREAK_CORNER;
  bool short_flat = false;
  for (int k = 0; k < n; ++k) {
    const OPTCRV_flat_s& f = flats[k];
    for (int i = f.start + 1; i < f.end; ++i) s->breaks[i] = OPTCRV_BREAK_REGULAR;
    for (int i : {f.start, f.end})
      if (periodic || (i != s->first && i != s->last)) s->breaks[i] = OPTCRV_BREAK_SOFT;
    // Where two stretches share an end, the soft code just set gives way to corner or regular,
    // depending on the turn. Without a curve it stays soft.
    if (k > 0 && f.start == flats[k - 1].end && curve)
      s->breaks[f.start] = turns_at(curve, f.parms[0]) ? OPTCRV_BREAK_CORNER : OPTCRV_BREAK_REGULAR;
    short_flat = short_flat || f.end - f.start < 2;
  }
  Sample copy;
  // The copy has to be taken before any edit, because f.start below is a slot number of the
  // unedited sample.
  if (short_flat) OPTCRV_curvsamp_copy(s, s->last + 1, copy.slot());
  const double tol = criteria[0];
  for (int k = 0; k < n; ++k) {
    const OPTCRV_flat_s& f = flats[k];
    int a = k == 0 ? f.start : locate(s, f.parms[0], f.start_point, tol);
    int e = k == 0 ? f.end : locate(s, f.parms[1], f.end_point, tol);
    if (e - a < 2) {
      if (!copy) OPTCRV_RAISE("The copy_discrete_curve = null, not as expected.");
      // Two neighbouring samples leave no slot for the midpoint: with a = 4 and e = 5, one is
      // inserted at 5 and the end moves to 6.
      OPTCRV_curvsamp_insert_slot(0, f.start, copy.get(), a + 1, s);
      ++e;
    } else if (e - a > 2) {
      // Keeps one inner slot: with a = 4 and e = 9, slots 6 to 8 go, 5 remains for the midpoint
      // and the end becomes 6.
      OPTCRV_curvsamp_remove_slots(a + 2, e - 1, s);
      e = a + 2;
    }
    evalcurv_s mid{};
    mid.t = 0.5 * (s->parms[a] + s->parms[e]);
    sum(xyz(s->points[a]), xyz(s->points[e]), mid.point);
    scale(mid.point, 0.5, mid.point);
    double tangent[3];
    difference(xyz(s->points[e]), xyz(s->points[a]), tangent);
    VEC3_unitize(tangent, 1e-10, nullptr, mid.d1);
    OPTCRV_curvsamp_store_pt_data(&mid, a + 1, OPTCRV_BREAK_REGULAR, nullptr, 1, nullptr, s);
    // Both ends take the chord direction, so an end shared by two stretches keeps that of the
    // later one. The local Sample named copy hides the vector function, hence the qualified name.
    Vorn::Math::copy(mid.d1, xyz(s->d1[a]));
    Vorn::Math::copy(mid.d1, xyz(s->d1[e]));
  }
  for (int k = 0; k < n; ++k) {
    OPTCRV_flat_s& f = flats[k];
    const int a = locate(s, f.parms[0], f.start_point, tol), e = locate(s, f.parms[1], f.end_point, tol);
    record(s, a, e, &f);
  }
}

}  // namespace

extern "C" {

// *count is set last, after marking, so a raised error leaves it at 0 even if entries of flats are
// already filled. flats needs room for max_count entries, as all of them are reset first.
void OPTCRV_curvsamp_find_flats(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double* criteria, int start, int stop,
                                int end_kind, int mark, int max_count, int* count, OPTCRV_flat_s* flats) {
  *count = 0;
  for (int k = 0; k < max_count; ++k) flats[k] = OPTCRV_flat_s{-1, -1, {0, 0}, {0, 0, 0}, {0, 0, 0}};
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (!in_sample(s, start) || !in_sample(s, stop)) {
    start = s->first;
    stop = s->last;
  }
  if (start >= stop) return;
  VORN_WITH_SITE({
    const double min_len = mm(1.0);
    const double flat_criteria[6] = {criteria[0], criteria[1], OPTCRV_ask_flatness_tol_from_sm(s, 10.0),
                                     OPTCRV_ask_dist_to_detect_flat(curve), criteria[2], 15.0};
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, criteria) != 0;
    int n = 0, a = start;
    for (int round = 0; round < stop - start + 2; ++round) {
      int e = -1;
      // The walk may run to the sample's last slot, so a stretch begun before stop can end beyond
      // it.
      OPTCRV_curvsamp_ask_end_of_flat(curve, s, periodic, 'r', end_kind, flat_criteria, a, &e);
      if (e < 0 || e <= a) {
        if (++a >= stop) break;
        continue;
      }
      const bool long_enough = distance(s->points[a], s->points[e]) >= min_len;
      if (long_enough) {
        if (n >= max_count) OPTCRV_RAISE("More straight stretches were found than there is room for.");
        record(s, a, e, &flats[n++]);
      }
      if (e >= stop) break;
      // A stretch ending where the curve turns may be followed by one that
      // starts there, also when the slot's code was cleared.
      const bool corner = s->breaks[e] <= 0 || (curve && turns_at(curve, s->parms[e]));
      // After a stretch from 3 to 7 with a smooth end the search resumes at 8; at a corner, or if
      // the stretch was too short to keep, it resumes at 7.
      a = !long_enough || corner ? e : e + 1;
    }
    if (mark && n > 0) mark_flats(curve, s, periodic, criteria, n, flats);
    *count = n;
  });
}

// *end_slot stays -1 when no stretch begins at slot. With a curve it can also equal slot, when
// that side is flat but the first span fails; OPTCRV_curvsamp_find_flats takes both as no stretch.
void OPTCRV_curvsamp_ask_end_of_flat(OZ_CURVE_struct_s* curve, curvsamp_s* s, bool closed, char dir, int eval_mode,
                                     const double* criteria, int slot, int* end_slot) {
  *end_slot = -1;
  if (!s || !in_sample(s, slot)) OPTCRV_RAISE("The input index value is not within acceptable range.");
  if (!closed && slot == s->last) return;
  const bool right = dir == 'r';
  const int step = right ? 1 : -1, limit = right ? s->last : s->first;
  if (!curve) {
    // Judged by the slots: the next two spans on that side lie straight.
    const int two = slot + 2 * step;
    if (two < s->first || two > s->last || !slots_flat(s, slot, two, criteria)) return;
    int end = slot;
    for (int k = slot + step; right ? k <= limit : k >= limit; k += step) {
      // Each test covers the whole run from slot to k, so a slow bend that no single span shows
      // can still end it.
      if (!slots_flat(s, slot, k, criteria)) break;
      end = k;
    }
    *end_slot = end;
    return;
  }
  double tl[3], tr[3], cl, cr, dl, dr;
  bool g1, flat_left, flat_right;
  int kl, kr, failure = 0;
  OPTCRV_curvsamp_eval_sided_curvatures(curve, s, slot, -1, eval_mode, criteria, tl, tr, &g1, &flat_left, &flat_right,
                                        &cl, &cr, &dl, &dr, &kl, &kr, &failure);
  if (failure != 0) OPTCRV_RAISE("The call to OPTCRV_curvsamp_eval_sided_curvatures failed.");
  if (!(right ? flat_right : flat_left)) return;
  int end = slot, samples = 6;
  // The tested span starts at slot and grows, and its sample count with it: 6 for one span, 9 for
  // two, 12 for three.
  for (int k = slot + step; right ? k <= limit : k >= limit; k += step, samples += 3) {
    const double t0 = right ? s->parms[slot] : s->parms[k], t1 = right ? s->parms[k] : s->parms[slot];
    int zero;
    bool start_zero, end_zero, sagitta_ok, chord_flat;
    double sagitta;
    if (!OPTCRV_ask_is_span_flat(curve, criteria, samples, 1, t0, t1, &zero, &start_zero, &end_zero, &sagitta_ok,
                                 &sagitta, &chord_flat))
      break;
    end = k;
  }
  *end_slot = end;
}

}  // extern "C"
