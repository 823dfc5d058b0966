// A gulf of a shape sample split into pieces that one convex arc chain each
// covers, swept from the gulf's start and closed from its end.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_gulf_pieces.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_part_fits.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "foundry/holders.h"

using namespace arcspl;

namespace {

// Covers one gulf, a range of slots named by an entry of the gulf table, with pieces that go out
// as triples of first slot, last slot and kind. The splitter walks forward from the low slot,
// asking for one convex chain at a time and continuing where that chain ends. If the walk stops
// short of the high slot, a chain fitted backward from there closes the rest. The chains
// themselves are dropped, since the splitter needs just the slots they cover.
struct GulfSlots {
  int lo = 0, hi = 0;
};

// Returns the pair in ascending order: entry (9, 4) gives lo 4 and hi 9. Both slots are checked
// against the sample, as the callers index its arrays with them directly.
GulfSlots gulf_slots_checked(curvsamp_s* sample, int n_gulfs, const int* gulfs, int i) {
  if (!sample) ARCSPL_RAISE(kDiscrete, "The discretized curve is missing.");
  if (!gulfs || i < 0 || i >= n_gulfs) ARCSPL_RAISE(kDiscrete, "The i_gulf is not from the input discrete curve.");
  GulfSlots g{std::min(gulfs[2 * i], gulfs[2 * i + 1]), std::max(gulfs[2 * i], gulfs[2 * i + 1])};
  if (g.lo < sample->first || g.hi > sample->last)
    ARCSPL_RAISE(kDiscrete, "The i_gulf is not from the input discrete curve.");
  return g;
}

// Unit xy direction of a vector; false when it has no xy extent.
bool gulf_unit(const Vorn::Math::Vector3& v, double out[2]) {
  const double* p = Vorn::Math::xyz(v);
  return VEC2_unitize(p, 1e-10, nullptr, out) == 0;
}

int gulf_sign(double v) { return v > 1e-10 ? 1 : (v < -1e-10 ? -1 : 0); }

}  // namespace

extern "C" {

void ARC_SPLINE_ask_gulf_end_data(curvsamp_s* sample, int n_gulfs, const int* gulfs, int i, int convention,
                                  const double* tols, double start_vector[3], double end_tangent[3], char* mark,
                                  int start_pair[2], int last_pair[2], int* side) {
  // The outputs get neutral values first, because arrays the sample lacks are skipped below and
  // leave them as they are.
  std::fill_n(start_vector, 3, 0.0);
  std::fill_n(end_tangent, 3, 0.0);
  *mark = 'n';
  start_pair[0] = start_pair[1] = last_pair[0] = last_pair[1] = -1;
  *side = -1;
  const GulfSlots g = gulf_slots_checked(sample, n_gulfs, gulfs, i);
  const int pair[2] = {g.lo, g.hi};
  *side = ARC_SPLINE_ask_side_of_gulf(sample, convention, pair, tols);
  if (sample->side_info_2) Vorn::Math::copy(Vorn::Math::xyz(sample->side_info_2[g.lo]), start_vector);
  if (sample->d1) Vorn::Math::copy(Vorn::Math::xyz(sample->d1[g.hi]), end_tangent);
  const double periodic_tols[2] = {optcrv::small_distance(), 0.001};
  if (!sample->side_info_1 || OPTCRV_curvsamp_is_periodic(sample, 0, periodic_tols)) return;
  // The other gulf that ends at the slot, when the curvature there turns
  // against this gulf's side.
  auto other_gulf_at = [&](int slot, int pair_out[2], bool slot_first) {
    // Goes on just for opposite signs: side 1 with z = -0.3 gives -1 and passes, while zero
    // curvature ends the search.
    if (gulf_sign(sample->side_info_1[slot].z) * *side >= 0) return;
    int found[2] = {-1, -1}, nested = 0, ends = 0;
    const int n = ARC_SPLINE_ask_gulfs_of_slot(sample, n_gulfs, gulfs, slot, found, &nested, &ends);
    if (n < 2 || ends < 2) return;
    const int other = found[0] == i ? found[1] : found[0];
    if (other < 0) return;
    const int a = std::min(gulfs[2 * other], gulfs[2 * other + 1]), b = std::max(gulfs[2 * other], gulfs[2 * other + 1]);
    // The pair runs along the sample: start slot 0 with a neighbour from 0 to 6 gives (0, 6), last
    // slot 20 with one from 14 to 20 gives (14, 20).
    pair_out[0] = slot_first ? slot : (a == slot ? b : a);
    pair_out[1] = slot_first ? (a == slot ? b : a) : slot;
  };
  if (g.lo == sample->first) other_gulf_at(g.lo, start_pair, true);
  if (g.hi == sample->last) other_gulf_at(g.hi, last_pair, false);
}

void ARC_SPLINE_ask_convex_chain_from_slot_in_gulf(curvsamp_s* sample, int n_gulfs, const int* gulfs, int i,
                                                   int start, int direction, const double* tols, const double* parms,
                                                   int* no_chain, int* circle, ARC_SPLINE_seg_chain_2d_s** chain,
                                                   int covered[2], int* fit_status) {
  *no_chain = 0;
  *circle = -1;
  *chain = nullptr;
  covered[0] = covered[1] = -1;
  *fit_status = 0;
  const GulfSlots g = gulf_slots_checked(sample, n_gulfs, gulfs, i);
  double start_vector[3], end_tangent[3];
  char mark = 'n';
  int start_pair[2], last_pair[2], side = -1;
  ARC_SPLINE_ask_gulf_end_data(sample, n_gulfs, gulfs, i, 0, tols, start_vector, end_tangent, &mark, start_pair,
                               last_pair, &side);
  if (!sample->d1 || !sample->side_info_2) ARCSPL_RAISE(kDiscrete, "The discretized curve is missing.");
  const bool forward = direction == 1;
  const double radius = parms[0];
  // Does the circle tangent at c meet the spans beyond c towards the gulf's
  // far end? Backward, the span arriving at c touches the circle there and
  // does not count.
  auto meets = [&](int c, int contact[2]) {
    const int range[2] = {forward ? c : g.lo, forward ? g.hi : c};
    if (range[1] <= range[0]) return 0;
    int first_inside = -1, last_entering = -1;
    const int r = ARC_SPLINE_ask_spans_meeting_tangent_circle(sample, range, c, forward ? 0 : 1, radius, side,
                                                              &first_inside, &last_entering, contact);
    if (!forward && r == 1 && contact[0] == c - 1 && contact[1] == c) return 0;
    return r;
  };
  int c = std::clamp(start, g.lo, g.hi), contact[2] = {-1, -1};
  // circle keeps this first answer, even when the search below moves on.
  int r = meets(c, contact);
  *circle = r;
  bool moved = false;
  // While the circle meets nothing, c steps towards the far end. Arriving there sets no_chain; a
  // contact without a slot returns with no_chain still 0, so the caller can tell the two apart.
  while (r == 0) {
    c += forward ? 1 : -1;
    if (forward ? c >= g.hi : c <= g.lo) {
      *no_chain = 1;
      return;
    }
    moved = true;
    r = meets(c, contact);
    if (r == 1 && (forward ? contact[1] : contact[0]) < 0) return;
  }
  // The far end: the first slot where the convex data from c break down.
  auto convex_ends = [&](int near, int far, double p0[2], double t0[2], double p1[2], double t1[2]) {
    // a is the lower slot in both directions, so the fit runs along the sample even when the
    // search goes backward.
    const int a = forward ? near : far, b = forward ? far : near;
    p0[0] = sample->points[a].x, p0[1] = sample->points[a].y;
    p1[0] = sample->points[b].x, p1[1] = sample->points[b].y;
    const bool ok = gulf_unit(sample->side_info_2[a], t0) &&
                    gulf_unit(sample->d1[b], t1);
    return ok;
  };
  const int gulf_end = forward ? g.hi : g.lo;
  int h = gulf_end;
  {
    const int step = forward ? 1 : -1;
    // After a move the slots before the contact are passed over; max and min keep j at least one
    // step away from c.
    int j = moved ? (forward ? std::max(contact[1], c + 1) : std::min(contact[0], c - 1)) : c + step;
    const int stop = moved ? gulf_end : gulf_end - step;
    for (; forward ? j <= stop : j >= stop; j += step) {
      double p0[2], t0[2], p1[2], t1[2];
      if (!convex_ends(c, j, p0, t0, p1, t1)) continue;
      char mside = 'n';
      ARC_SPLINE_1_seg_2d_s arc{};
      int kind = 0, flag = 0, st = 0;
      ARC_SPLINE_analysis_for_convex_tri_arc_2d(p0, t0, p1, t1, tols, parms, &mside, &arc, &kind, &flag, &st);
      if (st) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_analysis_for_convex_tri_arc_2d failed.");
      if (flag > 0) {
        h = j;
        break;
      }
    }
  }
  double p0[2], t0[2], p1[2], t1[2];
  if (!convex_ends(c, h, p0, t0, p1, t1)) return;
  if (h == gulf_end && forward) {
    double u[2];
    Vorn::Math::Vector3 v{end_tangent[0], end_tangent[1], end_tangent[2]};
    if (gulf_unit(v, u)) t1[0] = u[0], t1[1] = u[1];
  }
  const int a = forward ? c : h, b = forward ? h : c;
  int convex = -1;
  ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(sample, p0, t0, sample->parms[a], p1, t1, sample->parms[b], tols,
                                                parms, chain, &convex, fit_status);
  if (*chain) covered[0] = a, covered[1] = b;
}

void ARC_SPLINE_split_gulf_into_convex_pieces(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int n_gulfs,
                                              const int* gulfs, int i, const double* tols, const double* parms,
                                              int* no_piece, int* count, int** pieces) {
  *no_piece = 0;
  *count = 0;
  *pieces = nullptr;
  const GulfSlots g = gulf_slots_checked(sample, n_gulfs, gulfs, i);
  std::vector<int> list;
  if (curve && sample->parms) {
    MTX4_s xy;
    MTX4_init(xy.m);
    const double range[2] = {sample->parms[g.lo], sample->parms[g.hi]};
    int n = 0;
    Vorn::PoolArray<double> records;
    ARC_SPLINE_ask_inflection_pts(curve, range, &xy, &n, records.out());
    records.reset();
    // The inflections serve to size the list: three of them reserve 18 ints, which is six triples.
    // More pieces than that still fit, as the vector grows.
    list.reserve(static_cast<size_t>(6 * std::max(n, 1)));
  }
  // Kind 0 marks a stretch without a chain, 1 a stretch assigned to a chain, and 2 the whole gulf
  // when the forward walk found nothing.
  auto add = [&](int a, int b, int kind) {
    list.push_back(a);
    list.push_back(b);
    list.push_back(kind);
  };
  for (int c = g.lo; c < g.hi;) {
    Chain2d chain;
    int no_chain = 0, circle = -1, covered[2], fit = 0;
    ARC_SPLINE_ask_convex_chain_from_slot_in_gulf(sample, n_gulfs, gulfs, i, c, 1, tols, parms, &no_chain, &circle,
                                                  chain.slot(), covered, &fit);
    if (!chain.get()) {
      if (no_chain) add(c, g.hi, 0);
      break;
    }
    // In a gulf from 0 to 20, a first chain over 2 to 9 adds (0, 2, 0) and (2, 9, 1) and the walk
    // goes on at 9; if no circle contact follows, (9, 20, 0) ends the list.
    if (c < covered[0]) add(c, covered[0], 0);
    add(covered[0], covered[1], 1);
    // A chain that does not get past c would repeat the same step for ever.
    if (covered[1] <= c) break;
    c = covered[1];
  }
  if (list.empty()) {
    *no_piece = 1;
    add(g.lo, g.hi, 2);
  } else if (list[list.size() - 2] != g.hi) {
    Chain2d chain;
    int no_chain = 0, circle = -1, covered[2], fit = 0;
    ARC_SPLINE_ask_convex_chain_from_slot_in_gulf(sample, n_gulfs, gulfs, i, g.hi, 0, tols, parms, &no_chain,
                                                  &circle, chain.slot(), covered, &fit);
    const int e = covered[0];
    int j = -1;
    // Finds the last piece that begins before the backward chain does; if there is none, the whole
    // gulf becomes one piece of kind 1.
    if (chain.get())
      for (int k = static_cast<int>(list.size() / 3) - 1; k >= 0 && j < 0; --k)
        if (list[3 * k] < e) j = k;
    if (j < 0) {
      list.clear();
      add(g.lo, g.hi, 1);
    } else {
      const int kind = list[3 * j + 2];
      const double chord = Vorn::Math::distance(sample->points[list[3 * j]], sample->points[e]);
      // The pieces after j begin at or beyond e, inside the backward chain's range, and are
      // dropped before the end of j is rewritten.
      list.resize(static_cast<size_t>(3 * (j + 1)));
      // With parms[0] = 10 and parms[2] = 18 the limit is 10 * 18 * pi / 180, about 3.14. Pieces
      // (0, 5, 0) and (5, 12, 1) with e = 4 and hi = 20 become (0, 4, 0) and (4, 20, 1) if the
      // chord from 0 to 4 reaches the limit, else (0, 20, 0). With e = 14 the kind 1 piece is
      // stretched to (5, 20, 1).
      if ((kind == 0 && chord >= parms[0] * parms[2] * optcrv::kPi / 180.0) || (kind != 0 && kind != 1)) {
        list[3 * j + 1] = e;
        add(e, g.hi, 1);
      } else {
        list[3 * j + 1] = g.hi;
      }
    }
  }
  *count = static_cast<int>(list.size() / 3);
  *pieces = static_cast<int*>(SM_alloc(sizeof(int) * list.size()));
  std::copy(list.data(), list.data() + list.size(), *pieces);
}

}  // extern "C"
