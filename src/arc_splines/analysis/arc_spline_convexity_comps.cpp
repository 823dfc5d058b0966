// Convexity components of a planar sample out of its extreme decomposition:
// runs of one sign, their splits, straight and mixed components.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_convexity.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "arc_splines/arc_spline_internal.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_turn.h"
#include "reckon/entity.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Raises on bad input, so callers can use the sample and parts[k] straight afterwards. The null
// test on d has to come first because the others read through it.
void convex_check(const ARC_SPLINE_extreme_decomposition_comps_s* d, int k) {
  if (!d) ARCSPL_RAISE(kDiscrete, "The input convexity_decomp is missing.");
  if (!d->sample) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  if (d->count <= 0 || !d->parts) ARCSPL_RAISE(kDiscrete, "There are no decomposition parts.");
  if (k < 0 || k >= d->count) ARCSPL_RAISE(kDiscrete, "The input decomposition part index is invalid.");
}

// Turns a derivative to a new direction but keeps its length: (0, 2, 0) turned towards (3, 0, 0)
// becomes (2, 0, 0). A direction of almost no length leaves it unchanged.
void convex_set_direction(Vector3& d, const double* dir) {
  const double len = length(xyz(d));
  double u[3] = {dir[0], dir[1], dir[2]};
  const double l = length(u);
  if (l < 1e-10) return;
  scale(u, len / l, xyz(d));
}

// Gives the unit vector from slot a to slot b. When the two points nearly coincide the tiny
// difference is returned unscaled, and convex_set_direction then ignores it.
void convex_chord(const curvsamp_s* s, int a, int b, double out[3]) {
  difference(xyz(s->points[b]), xyz(s->points[a]), out);
  const double l = length(out);
  if (l > 1e-10) scale(out, 1.0 / l, out);
}

// Measures the span afresh from the sample, so the answer can differ from the convexity stored in
// a part once tangents have been changed. The value -2 stands for a mixed span, and flag tells
// whether the span is near to having one sign.
int convex_sign(curvsamp_s* s, int a, int b, const double* tols, int* flag = nullptr, double* angle = nullptr) {
  double turn = 0.0;
  int near = 0;
  const int sign = ARC_SPLINE_ask_span_convexity_of_slots(s, a, b, tols, &turn, &near);
  if (flag) *flag = near;
  if (angle) *angle = turn;
  return sign;
}

// Sign of the span a..b with its start (or end) tangent replaced by v.
int convex_sign_with(curvsamp_s* s, int a, int b, const double* tols, bool start, const double* v) {
  double turn = 0.0;
  int near = 0;
  // A single tangent is swapped and the sample is left untouched, so a new tangent can be tried
  // out before it is written.
  return ARC_SPLINE_ask_span_convexity_2d(xyz(s->points[a]), start ? v : xyz(s->d1[a]), xyz(s->points[b]),
                                          start ? xyz(s->d1[b]) : v, tols, &turn, &near);
}

// Slot, parameter and point describe the same place and have to change together.
void convex_set_start(const curvsamp_s* s, int slot, ARC_SPLINE_decomposition_comp_s* p) {
  p->start_slot = slot;
  p->start_parm = s->parms[slot];
  copy(xyz(s->points[slot]), p->start_pt);
}

void convex_set_end(const curvsamp_s* s, int slot, ARC_SPLINE_decomposition_comp_s* p) {
  p->end_slot = slot;
  p->end_parm = s->parms[slot];
  copy(xyz(s->points[slot]), p->end_pt);
}

}  // namespace

extern "C" {

// Compares the measured sign of part k with the sign it would have if its start tangent, for side
// 'l', or else its end tangent were v. This is how a neighbour is protected when a shared tangent
// is about to be turned.
bool ARC_SPLINE_ask_tangent_changes_comp_convexity(const double* tols,
                                                   const ARC_SPLINE_extreme_decomposition_comps_s* d, int k, char side,
                                                   const double v[3]) {
  convex_check(d, k);
  curvsamp_s* s = d->sample;
  const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
  // A part of one slot has no span, so no tangent can change its sign.
  if (p.start_slot == p.end_slot) return false;
  return convex_sign(s, p.start_slot, p.end_slot, tols) !=
         convex_sign_with(s, p.start_slot, p.end_slot, tols, side == 'l', v);
}

// Looks for an inner slot that divides part k into a straight piece and a rest that has the stored
// sign. A straight_side of 0 means that the second piece is the straight one, 1 the first. The
// split stays -1 when the part is mixed, has no inner slot, already measures as stored, or offers
// no slot that suits its neighbour too.
void ARC_SPLINE_ask_straight_split_of_comp(const double* tols, int k, const ARC_SPLINE_extreme_decomposition_comps_s* d,
                                           int* split, int* straight_side) {
  *split = -1;
  *straight_side = -1;
  convex_check(d, k);
  curvsamp_s* s = d->sample;
  const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
  const int c = p.convexity, a = p.start_slot, b = p.end_slot;
  if (c == -2 || b - a <= 1) return;
  int f = 0;
  // The call on the left fills f before the right side reads it, so the order of the two
  // conditions matters.
  if (convex_sign(s, a, b, tols, &f) == c || f == 0) return;
  int side = 0, i0 = -1;
  double dev = 0.0;
  OPTCRV_curvsamp_what_side_of_chord(a, b, s, tols, &side, &dev, &i0);
  // The search starts at the slot found against the chord, which has to lie strictly inside for
  // both pieces to have some length.
  if (i0 <= a || i0 >= b) return;
  double v[3];
  if (f == 1) {
    // Moves from that slot towards the end, so the first hit gives the longest straight tail this
    // walk can find. The head from a to i must still have the stored sign.
    for (int i = i0; i < b; ++i) {
      convex_chord(s, i, b, v);
      if (convex_sign(s, a, i, tols) != c) continue;
      // Straightening the tail turns the tangent at b, which is also the start of the next part,
      // so a slot that would change the sign of that part is refused.
      if (k + 1 < d->count && ARC_SPLINE_ask_tangent_changes_comp_convexity(tols, d, k + 1, 'l', v)) continue;
      *split = i;
      *straight_side = 0;
      return;
    }
  } else {
    // The mirrored case: the straight piece is the head, and the previous part is the one that
    // must keep its sign.
    for (int i = i0; i > a; --i) {
      convex_chord(s, a, i, v);
      if (convex_sign(s, i, b, tols) != c) continue;
      if (k > 0 && ARC_SPLINE_ask_tangent_changes_comp_convexity(tols, d, k - 1, 'r', v)) continue;
      *split = i;
      *straight_side = 1;
      return;
    }
  }
}

// A part stored as straight passes and a part of one sign fails at once. A mixed part passes if it
// turns by at most 15.0 and both neighbours keep their sign when the shared tangent is replaced by
// its chord. Nothing in the sample is changed.
bool ARC_SPLINE_ask_can_comp_be_straight(const double* tols, const ARC_SPLINE_extreme_decomposition_comps_s* d, int k) {
  convex_check(d, k);
  curvsamp_s* s = d->sample;
  const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
  if (p.convexity == 0) return true;
  if (p.convexity == 1 || p.convexity == -1) return false;
  if (p.start_slot == p.end_slot) return false;
  double angle = 0.0;
  convex_sign(s, p.start_slot, p.end_slot, tols, nullptr, &angle);
  if (std::fabs(angle) > 15.0) return false;
  double v[3];
  convex_chord(s, p.start_slot, p.end_slot, v);
  if (k > 0) {
    const ARC_SPLINE_decomposition_comp_s& q = d->parts[k - 1];
    // Consecutive parts must share a slot, since the chord is tried as the tangent of both at that
    // place.
    if (q.end_slot != p.start_slot) ARCSPL_RAISE(kDiscrete, "Unexpected value of j1_prev.");
    if (q.start_slot != q.end_slot) {
      const int own = convex_sign(s, q.start_slot, q.end_slot, tols);
      // A neighbour that no longer measures as stored gives no sign to preserve, so the answer is
      // no even before the chord is tried.
      if (own != q.convexity || convex_sign_with(s, q.start_slot, q.end_slot, tols, false, v) != own) return false;
    }
  }
  if (k + 1 < d->count) {
    // The same test for the next part, with the chord as its start tangent.
    const ARC_SPLINE_decomposition_comp_s& q = d->parts[k + 1];
    if (q.start_slot != p.end_slot) ARCSPL_RAISE(kDiscrete, "Unexpected value of j0_next.");
    if (q.start_slot != q.end_slot) {
      const int own = convex_sign(s, q.start_slot, q.end_slot, tols);
      if (own != q.convexity || convex_sign_with(s, q.start_slot, q.end_slot, tols, true, v) != own) return false;
    }
  }
  return true;
}

bool ARC_SPLINE_ask_is_comp_straightenable(const double* tols, int k, int previous_k,
                                           const ARC_SPLINE_extreme_decomposition_comps_s* d) {
  convex_check(d, k);
  const int c = d->parts[k].convexity;
  if (c == 1 || c == -1) return false;
  // The part directly after previous_k is refused, even one that is stored as straight, because of
  // its shared slot. A negative previous_k switches this rule off.
  if (previous_k >= 0 && k == previous_k + 1) return false;
  if (c == 0) return true;
  return ARC_SPLINE_ask_can_comp_be_straight(tols, d, k);
}

// Answers 'l' or 'r' when a mixed part should join its previous or next neighbour, and 'n' when it
// should stay alone. Each test can only rule a merge out, so a side is returned only after all of
// them, the trial chain at the end included.
char ARC_SPLINE_ask_merge_side_of_mixed_part(const double* tols, double x,
                                             const ARC_SPLINE_extreme_decomposition_comps_s* d, int k) {
  convex_check(d, k);
  curvsamp_s* s = d->sample;
  const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
  const int a = p.start_slot, b = p.end_slot;
  if (a == b) return 'n';
  int f = 0;
  // Goes on only with a clearly mixed span. A nonzero flag means that it is near to one sign, and
  // such a part is not merged.
  if (convex_sign(s, a, b, tols, &f) != -2 || f != 0) return 'n';
  double u0[2] = {s->d1[a].x, s->d1[a].y}, u1[2] = {s->d1[b].x, s->d1[b].y};
  const double l0 = std::hypot(u0[0], u0[1]), l1 = std::hypot(u1[0], u1[1]);
  if (l0 < 1e-10 || l1 < 1e-10) return 'n';
  u0[0] /= l0, u0[1] /= l0, u1[0] /= l1, u1[1] /= l1;
  const double yaxis[2] = {0.0, 1.0}, sine = std::sin(15.0 * kDegree);
  // At least one end tangent has to be within 15 degrees of the y axis, tested through the sine,
  // about 0.259.
  if (!VEC2_is_parallel(u0, yaxis, sine) && !VEC2_is_parallel(u1, yaxis, sine)) return 'n';
  const double radii[5] = {x, 0.0, 0.0, 5.0 * tols[0], 0.1};
  const double p0[2] = {s->points[a].x, s->points[a].y}, p1[2] = {s->points[b].x, s->points[b].y};
  int convex = 0, s0 = 0, s1 = 0, arcs = 0, none = 0, feasible = 0, failure = 0;
  double uv[2] = {0, 0}, r0[2], r1[2];
  char side = 'n';
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, u0, p1, u1, tols, radii, &convex, uv, &side, r0, r1, &s0, &s1, &arcs, &none,
                                     &feasible, &failure);
  if (failure != 0) return 'n';
  char candidate;
  // The larger of the two values picks the side, with a tie going to the previous part. The
  // neighbour there must exist, be longer than one slot, measure the sign wanted at that end, and
  // not turn to the opposite sign when joined with this part.
  if (std::fabs(uv[0]) > std::fabs(uv[1])) {
    if (k + 1 >= d->count) return 'n';
    const ARC_SPLINE_decomposition_comp_s& q = d->parts[k + 1];
    if (q.start_slot == q.end_slot || convex_sign(s, q.start_slot, q.end_slot, tols) != s1) return 'n';
    const int joint = convex_sign(s, a, q.end_slot, tols);
    if (joint != s1 && joint != -2) return 'n';
    candidate = 'r';
  } else {
    if (k == 0) return 'n';
    const ARC_SPLINE_decomposition_comp_s& q = d->parts[k - 1];
    if (q.start_slot == q.end_slot || convex_sign(s, q.start_slot, q.end_slot, tols) != s0) return 'n';
    const int joint = convex_sign(s, q.start_slot, b, tols);
    if (joint != s0 && joint != -2) return 'n';
    candidate = 'l';
  }
  // The radius x is given to the candidate's side alone and the other side gets 0.
  const double ra = candidate == 'l' ? x : 0.0, rb = candidate == 'l' ? 0.0 : x;
  int created = 0, flag = 0, degenerate[3] = {0, 0, 0};
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  ARC_SPLINE_ask_tri_arc_with_data_2d(p0, u0, p1, u1, ra, rb, -360.0, -1.0, tols, radii, &convex, &side, r0, r1, &s0,
                                      &s1, &created, &flag, degenerate, &chain, &failure);
  // The result is noted before the chain is released, because the release call receives the
  // pointer's address. A chain that could be built means the part can stand by itself, so no merge
  // is proposed.
  const bool made = chain != nullptr;
  ARC_SPLINE_free_seg_chain_2d(&chain);
  return made ? 'n' : candidate;
}

// Gathers the run of equal signs that starts at part a and describes it as one component in comp.
// The input decomposition is only read: a split that turns out to be needed is reported through
// the outputs and must be carried out by the caller. With split set, either split_side or
// straight_side is valid and the other stays -1.
void ARC_SPLINE_ask_next_convexity_comp(const double* tols, int a, const ARC_SPLINE_extreme_decomposition_comps_s* d,
                                        ARC_SPLINE_decomposition_comp_s* comp, int* last, int* one_sign, int* split,
                                        int* split_slot, int* split_side, int* straight_side) {
  *last = a;
  *one_sign = 0;
  *split = 0;
  *split_slot = -1;
  *split_side = -1;
  *straight_side = -1;
  if (!d) ARCSPL_RAISE(kDiscrete, "The input extreme_decomp is missing.");
  if (!comp) ARCSPL_RAISE(kDiscrete, "The input convexity_decomp_comp is missing.");
  if (!d->sample) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  if (d->count <= 0 || !d->parts) ARCSPL_RAISE(kDiscrete, "There are no input extreme decomposition parts.");
  if (a < 0 || a >= d->count) ARCSPL_RAISE(kDiscrete, "The input part index is invalid.");
  curvsamp_s* s = d->sample;
  const double x = OPTCRV_convert_mm_to_part_units(2.0);
  const int sgn = d->parts[a].convexity;
  char merge = 'n';
  if (sgn == -2) {
    // A mixed part is not gathered with mixed parts that follow it; it can only take in its next
    // neighbour, further down.
    merge = ARC_SPLINE_ask_merge_side_of_mixed_part(tols, x, d, a);
  } else {
    int e = a;
    while (e + 1 < d->count && d->parts[e + 1].convexity == sgn) ++e;
    *last = e;
  }
  const int v = d->parts[a].start_slot;
  int end = d->parts[*last].end_slot;
  // A span of one slot has no sign of its own and counts as agreeing, which gives the scans below
  // a valid place to start.
  auto span = [&](int i, int j) { return i == j ? sgn : convex_sign(s, i, j, tols); };
  if (span(v, end) == sgn) {
    *one_sign = 1;
  } else if (*last > a && EVM_hide_logical_req(false)) {
    while (*last > a && span(v, d->parts[*last].end_slot) != sgn) --(*last);
    end = d->parts[*last].end_slot;
    *one_sign = 1;
  }
  if (!*one_sign) {
    *split = 1;
    // Finds the last slot up to which the run still has its sign. If the span from 10 holds as far
    // as 14 and fails at 15, found is 14. If the first step already fails, found equals v and no
    // usable head exists.
    int found = -1;
    for (int i = v; i < end; ++i)
      if (span(v, i + 1) != sgn) {
        found = i;
        break;
      }
    double best = 0.0;
    if (found > v) {
      int k = found;
      // The slot found is a starting value that the refinement may shift. Side 1 records that the
      // head keeps the sign.
      ARC_SPLINE_refine_split_slot(tols, x, s, v, end, 1, 1, &k, &best);
      *split_slot = k;
      *split_side = 1;
    } else {
      // With no usable head, the same scan runs backwards from the end. E is the earliest slot
      // from which the sign holds without a break, and E equal to end means that there is no
      // usable tail either.
      int E = end;
      for (int i = end - 1; i >= v; --i)
        if (span(i, end) != sgn) {
          E = i + 1;
          break;
        }
      if (E < end) {
        int k = E;
        ARC_SPLINE_refine_split_slot(tols, x, s, v, end, 0, 0, &k, &best);
        *split_slot = k;
        *split_side = 0;
      } else {
        *split = 0;
        // A straight split is defined for a single part, so it is tried only when the run consists
        // of part a alone.
        if (*last == a) {
          int k = -1, side = -1;
          ARC_SPLINE_ask_straight_split_of_comp(tols, a, d, &k, &side);
          if (k >= 0) {
            *split = 1;
            *split_slot = k;
            *straight_side = side;
          }
        }
      }
    }
  }
  // The merged component takes its end from the next part but keeps the mixed sign of the first. A
  // part that is to be split is not merged as well.
  if (sgn == -2 && !*split && merge == 'r' && a + 1 < d->count) *last = a + 1;
  const ARC_SPLINE_decomposition_comp_s& first = d->parts[a];
  const ARC_SPLINE_decomposition_comp_s& final_part = d->parts[*last];
  // Everything that describes the start and the kind comes from the first part, the end from the
  // last one gathered.
  ARC_SPLINE_init_decomposition_comp(comp);
  copy(first.start_pt, comp->start_pt);
  comp->start_parm = first.start_parm;
  comp->start_slot = first.start_slot;
  comp->extreme = first.extreme;
  comp->convexity = first.convexity;
  comp->level = first.level;
  copy(final_part.end_pt, comp->end_pt);
  comp->end_parm = final_part.end_parm;
  comp->end_slot = final_part.end_slot;
}

// Divides part a at slot k into two neighbours, a and a + 1, that share this slot. It also turns
// tangents in the sample itself, so everything else that uses the same sample sees the change.
void ARC_SPLINE_split_decomposition_comp(const double* tols, int a, int k, int split_side, int straight_side,
                                         ARC_SPLINE_extreme_decomposition_comps_s* d) {
  if (!d) ARCSPL_RAISE(kDiscrete, "The input extreme_decomp is NULL.");
  if (d->count <= 0 || !d->parts) ARCSPL_RAISE(kDiscrete, "The input extreme_decomp contains no parts.");
  if (a < 0 || a >= d->count) ARCSPL_RAISE(kDiscrete, "The input part index is out of range.");
  if (!d->sample) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  curvsamp_s* s = d->sample;
  const int start = d->parts[a].start_slot, end = d->parts[a].end_slot;
  // Both pieces need some length, so a slot at or beyond either end leaves the decomposition as it
  // was.
  if (!(start < k && k < end)) return;
  if (d->capacity < d->count + 1) {
    const int grown = d->count + 6;
    auto* parts =
        static_cast<ARC_SPLINE_decomposition_comp_s*>(SM_alloc(sizeof(ARC_SPLINE_decomposition_comp_s) * grown));
    // All new entries are given their start values first, so those beyond the copied ones are not
    // left undefined.
    for (int i = 0; i < grown; ++i) ARC_SPLINE_init_decomposition_comp(&parts[i]);
    std::memcpy(parts, d->parts, sizeof(ARC_SPLINE_decomposition_comp_s) * d->count);
    SM_free(d->parts);
    d->parts = parts;
    d->capacity = grown;
  }
  // Entries move up from the back so that none is overwritten before it is copied. With three
  // parts and a = 1, part 2 goes to 3 and part 1 to 2, which makes both halves copies of the old
  // part.
  for (int i = d->count; i > a; --i) d->parts[i] = d->parts[i - 1];
  // The references are taken after the array may have been replaced, as earlier ones would point
  // into released memory.
  ARC_SPLINE_decomposition_comp_s& p = d->parts[a];
  ARC_SPLINE_decomposition_comp_s& q = d->parts[a + 1];
  convex_set_end(s, k, &p);
  convex_set_start(s, k, &q);
  double v[3];
  // The head keeps a sign and the tail becomes mixed. The tangent at k is turned along the tail's
  // chord first, because the sign measured for the head depends on it.
  if (split_side == 1) {
    convex_chord(s, k, end, v);
    if (s->d1) convex_set_direction(s->d1[k], v);
    p.extreme = 1;
    p.convexity = convex_sign(s, start, k, tols);
    q.extreme = 0;
    q.convexity = -2;
  } else if (split_side == 0) {
    // The mirrored case, with the head's chord giving the tangent at k before the tail is
    // measured.
    convex_chord(s, start, k, v);
    if (s->d1) convex_set_direction(s->d1[k], v);
    p.extreme = 0;
    p.convexity = -2;
    q.extreme = 1;
    q.convexity = convex_sign(s, k, end, tols);
  } else if (straight_side == 1) {
    q.extreme = p.extreme;
    q.convexity = p.convexity;
    // A straight head needs both its end tangents along its chord, which also turns the end
    // tangent of the part before it.
    convex_chord(s, start, k, v);
    if (s->d1) {
      convex_set_direction(s->d1[k], v);
      convex_set_direction(s->d1[start], v);
    }
    p.convexity = 0;
  } else if (straight_side == 0) {
    // A straight tail turns the tangent at its end as well, where the next part begins.
    convex_chord(s, k, end, v);
    if (s->d1) {
      convex_set_direction(s->d1[k], v);
      convex_set_direction(s->d1[end], v);
    }
    q.extreme = p.extreme;
    q.convexity = 0;
  }
  ++d->count;
}

// Measures the parts once more after all splits, since a tangent turned for one part also belongs
// to its neighbour and may have altered the sign there.
void ARC_SPLINE_settle_convexity_decomposition(const double* tols, ARC_SPLINE_extreme_decomposition_comps_s* d) {
  if (!d) ARCSPL_RAISE(kDiscrete, "The input convexity_decomp is missing.");
  if (!d->sample) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  curvsamp_s* s = d->sample;
  const double ptols[2] = {match_tol(), 0.001};
  const int periodic = OPTCRV_curvsamp_is_periodic(s, 0, ptols);
  for (int k = 0; k < d->count; ++k) {
    ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
    // Parts of one slot have nothing to measure, and parts that run backwards across the closing
    // point are left alone too.
    if (p.start_slot >= p.end_slot) continue;
    int f = 0;
    // The change to mixed comes before the straightening, so a part that has just lost its
    // straight label keeps its tangents.
    if (convex_sign(s, p.start_slot, p.end_slot, tols, &f) == -2 && f != 0) p.convexity = -2;
    if (p.convexity == 0) ARC_SPLINE_straighten_tangents_of_span(p.start_slot, p.end_slot, periodic, s);
  }
}

// Builds a new decomposition from x, one component at a time, and hands it over to the caller. The
// sample is shared with x, so tangents turned by a split are seen when the later parts of x are
// judged. On failure the output stays null, and an empty input gives an empty decomposition.
void ARC_SPLINE_convexity_decomposition_from_extreme(const ARC_SPLINE_extreme_decomposition_comps_s* x,
                                                     const double* tols,
                                                     ARC_SPLINE_extreme_decomposition_comps_s** out) {
  *out = nullptr;
  if (!x) ARCSPL_RAISE(kDiscrete, "The input extreme_decomp is missing.");
  VORN_WITH_SITE({
    Decomposition d;
    ARC_SPLINE_alloc_extreme_decomposition(std::max(2 * x->count, 0), d.slot());
    d->curve = x->curve;
    d->sample = x->sample;
    d->hull = x->hull;
    d->start_slot = x->start_slot;
    d->end_slot = x->end_slot;
    d->whole_convex = x->whole_convex;
    d->end_code = x->end_code;
    d->count = 0;
    if (x->count > 0) {
      // Only the distance tolerance comes from the caller; the second value is fixed for this
      // whole pass.
      const double ctols[2] = {tols[0], 0.05};
      // Here a counts parts of x and j parts of the result; they drift apart as runs are gathered
      // and components split.
      int a = 0, j = 0;
      // Each round uses up at least one part of x, so this many rounds are enough.
      for (int round = 0; round < x->count; ++round) {
        if (j >= d->capacity) {
          // Room for the next component (splits may have used it up).
          const int grown = d->capacity + 6;
          auto* parts = static_cast<ARC_SPLINE_decomposition_comp_s*>(
              SM_alloc(sizeof(ARC_SPLINE_decomposition_comp_s) * grown));
          for (int i = 0; i < grown; ++i) ARC_SPLINE_init_decomposition_comp(&parts[i]);
          std::memcpy(parts, d->parts, sizeof(ARC_SPLINE_decomposition_comp_s) * d->count);
          SM_free(d->parts);
          d->parts = parts;
          d->capacity = grown;
        }
        int last = a, one = 0, split = 0, slot = -1, side = -1, straight = -1;
        ARC_SPLINE_ask_next_convexity_comp(ctols, a, x, &d->parts[j], &last, &one, &split, &slot, &side, &straight);
        // The count has to include the new component before the split, which refuses an index
        // outside it.
        d->count = j + 1;
        if (split) ARC_SPLINE_split_decomposition_comp(ctols, j, slot, side, straight, d.get());
        if (last >= x->count - 1) break;
        a = last + 1;
        // Continuing from the count skips the second half of a split: if component 2 was divided
        // into 2 and 3, the next one goes to 4.
        j = d->count;
      }
      ARC_SPLINE_settle_convexity_decomposition(ctols, d.get());
    }
    *out = d.release();
  });
}

}  // extern "C"
