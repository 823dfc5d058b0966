// Extreme decomposition of a planar sample: its cuts at the gulf ends, the
// sign of each part and the refinement of gulf parts level by level.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_convexity.h"
#include "arc_splines/arc_spline_internal.h"
#include "foundry/memory.h"
#include "numerics/arc_spline_ode.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_trim.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Cuts a planar sample at its gulf ends and gives each resulting part an extreme flag and a
// convexity sign. Cuts are gathered from the sample ends and the gulfs, sorted by parameter and
// paired into parts, which are then tested against the gulfs that hold them. The multilevel driver
// repeats this on trimmed pieces of the sample for parts that are not extreme and splices the
// results back in. Slots in the stored parts refer to the full sample, while the tests run on the
// working sample, and tangent directions in both may be changed along the way.
struct ExtremeCut {
  double parm;
  int slot;  // in the working sample
  Point3 point;
};

// Compares instead of subtracting, since a difference such as 0.3 would become 0 when converted to
// int.
int extreme_cut_order(const void* a, const void* b) {
  const double pa = static_cast<const ExtremeCut*>(a)->parm, pb = static_cast<const ExtremeCut*>(b)->parm;
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// Hull arrays freed at scope exit.
struct ExtremeHull {
  ARC_SPLINE_hull_and_gulf_data_of_curve_s data;
  ExtremeHull() { ARC_SPLINE_init_hull_and_gulf_data(&data); }
  ~ExtremeHull() { ARC_SPLINE_free_content_of_hull_and_gulf_data(&data); }
  // Copying is barred because two holders would free the same arrays.
  ExtremeHull(const ExtremeHull&) = delete;
  ExtremeHull& operator=(const ExtremeHull&) = delete;
};

// Turns d towards dir but keeps its length: d = (3, 0, 0) with dir = (0, 2, 0) becomes (0, 3, 0).
// A dir shorter than 1e-10 leaves d unchanged.
void extreme_set_direction(Vector3& d, const double* dir) {
  const double len = length(xyz(d));
  double u[3] = {dir[0], dir[1], dir[2]};
  const double l = length(u);
  if (l < 1e-10) return;
  scale(u, len / l, xyz(d));
}

int extreme_span_sign(curvsamp_s* s, int a, int b, const double* tols, int* flag = nullptr) {
  double angle = 0.0;
  int near = 0;
  const int sign = ARC_SPLINE_ask_span_convexity_of_slots(s, a, b, tols, &angle, &near);
  if (flag) *flag = near;
  return sign;
}

}  // namespace

extern "C" {

// Sets extreme to 1 or 0, or leaves it at -1 when undecided. The middle slot stands for the whole
// part: on an open sample two gulfs around it mean not extreme, on a closed one a single gulf is
// enough. The gulfs found are passed back for the sign test.
void ARC_SPLINE_ask_is_part_extreme(curvsamp_s* s, int closed, const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data,
                                    int j0, int j1, const double tols[2], int* n_found, int* gulf1, int* gulf2,
                                    int* extreme) {
  *n_found = 0;
  *gulf1 = *gulf2 = -1;
  *extreme = -1;
  if (!s) ARCSPL_RAISE(kDiscrete, "The curve discretization is missing.");
  if (s->first != 0) ARCSPL_RAISE(kDiscrete, "The curve discretization does not start from zero(0).");
  if (!data) ARCSPL_RAISE(kDiscrete, "The input structure hull_and_gulf_data is missinig.");
  const int g = data->n_gulfs;
  if (g == 0 || !data->gulfs) {
    *extreme = 1;
    return;
  }
  const int n = s->last;
  if (!(j0 >= 0 && j0 < n && j1 > 0 && j1 <= n)) ARCSPL_RAISE(kDiscrete, "The input limit indices are invalid.");
  const bool adjacent = j1 == j0 + 1;
  // A closed sample's range may run across its closing point.
  const int mid = (closed && j0 > j1) ? ((j0 + j1 + n) / 2) % n : (j0 + j1) / 2;
  int nested = 0, ends = 0;
  if (!closed) {
    if (g < 0) ARCSPL_RAISE(kDiscrete, "The curve is not closed and there are no gulfs.");
    // Neighbouring slots have no slot between them, so both ends are tested. Gulf pairs {0, 1} and
    // {1, 2} differ, which makes the part extreme with the shared gulf 1; equal pairs make it not
    // extreme.
    if (adjacent) {
      int a[2], b[2];
      const int na = ARC_SPLINE_ask_gulfs_of_slot(s, g, data->gulfs, j0, a, &nested, &ends);
      const int nb = ARC_SPLINE_ask_gulfs_of_slot(s, g, data->gulfs, j1, b, &nested, &ends);
      if (na == 2 && nb == 2) {
        const bool same = (a[0] == b[0] && a[1] == b[1]) || (a[0] == b[1] && a[1] == b[0]);
        if (!same) {
          *extreme = 1;
          *n_found = 1;
          *gulf1 = (a[0] == b[0] || a[0] == b[1]) ? a[0] : a[1];
        } else {
          *extreme = 0;
          *n_found = 2;
          *gulf1 = a[0];
          *gulf2 = a[1];
        }
        return;
      }
      *extreme = 1;
      *n_found = 1;
      *gulf1 = na == 1 ? a[0] : b[0];
      return;
    }
    int m[2];
    const int nm = ARC_SPLINE_ask_gulfs_of_slot(s, g, data->gulfs, mid, m, &nested, &ends);
    if (nm == 2) {
      double chord, curvature, dev;
      // Gulf ends may be stored in either order, but the flatness test takes a rising range. If
      // the second gulf is flat it is ignored and the part counts as extreme within the first.
      int lo = data->gulfs[2 * m[1]], hi = data->gulfs[2 * m[1] + 1];
      if (lo > hi) std::swap(lo, hi);
      if (!OPTCRV_curvsamp_is_flat(s, lo, hi, tols, &chord, &curvature, &dev)) {
        *extreme = 0;
        *n_found = 2;
        *gulf1 = m[0];
        *gulf2 = m[1];
        return;
      }
    }
    *extreme = 1;
    *n_found = 1;
    *gulf1 = nm > 0 ? m[0] : -1;
    return;
  }
  if (g < 0) return;
  if (!adjacent) {
    int m[2];
    const int nm = ARC_SPLINE_ask_gulfs_of_slot(s, g, data->gulfs, mid, m, &nested, &ends);
    if (nm >= 1) {
      double chord, curvature, dev;
      const int lo = data->gulfs[2 * m[0]], hi = data->gulfs[2 * m[0] + 1];
      // A gulf that runs across the closing point has lo > hi and is never taken as flat here.
      const bool flat = lo < hi && OPTCRV_curvsamp_is_flat(s, lo, hi, tols, &chord, &curvature, &dev);
      if (flat) {
        *extreme = 1;
      } else {
        *extreme = 0;
        *n_found = 1;
        *gulf1 = m[0];
      }
      return;
    }
  }
  *extreme = 1;
}

// Marks a part at the start ('f') or end ('l') of an open sample that touches the hull, and turns
// the sample's end tangent when the part's sign differs from the expected one. The mark is set
// even if the tangent stays as it was.
void ARC_SPLINE_check_end_part_at_hull_vertex(int j0, int j1, const double* tols,
                                              const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull, int expected,
                                              curvsamp_s* s, char* mark) {
  *mark = 'n';
  if (!s || !hull) return;
  if (OPTCRV_curvsamp_is_periodic(s, 0, tols)) return;
  const int last = s->last;
  int at = -1;
  const bool first_vertex = ARC_SPLINE_ask_is_integer_in_array(hull->n_hull, hull->hull, 0, &at) == 1;
  const bool last_vertex = ARC_SPLINE_ask_is_integer_in_array(hull->n_hull, hull->hull, last, &at) == 1;
  if (!first_vertex && !last_vertex) return;
  if (ARC_SPLINE_ask_is_integer_in_array(hull->n_hull, hull->hull, j0, &at) != 1 &&
      ARC_SPLINE_ask_is_integer_in_array(hull->n_hull, hull->hull, j1, &at) != 1)
    return;
  if (j0 == 0)
    *mark = 'f';
  else if (j1 == last)
    *mark = 'l';
  else
    return;
  // A part spanning the whole sample keeps mark 'f', but its tangents are not touched.
  if (j0 == 0 && j1 == last) return;
  const double ctols[2] = {tols[0], 0.05};
  const int sign = extreme_span_sign(s, j0, j1, ctols);
  if (std::abs(sign) <= 1 && sign == expected) return;
  if (!s->d1) return;
  double dir[3];
  if (expected == 0) {
    // A straight part takes its chord as end direction.
    difference(xyz(s->points[j1]), xyz(s->points[j0]), dir);
  } else {
    ARC_SPLINE_1_seg_2d_s arc;
    std::memset(&arc, 0, sizeof arc);
    if (*mark == 'l') {
      double t[3];
      copy(xyz(s->d1[j0]), t);
      if (!ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(xyz(s->points[j0]), t, xyz(s->points[j1]), ctols, nullptr,
                                                           nullptr, dir, &arc))
        return;
    } else {
      // The arc is built backwards from the inner end, so the tangent is negated on the way in and
      // the result negated on the way out.
      double t[3], out[3];
      scale(xyz(s->d1[j1]), -1.0, t);
      if (!ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(xyz(s->points[j1]), t, xyz(s->points[j0]), ctols, nullptr,
                                                           nullptr, out, &arc))
        return;
      scale(out, -1.0, dir);
    }
  }
  extreme_set_direction(s->d1[*mark == 'f' ? j0 : j1], dir);
}

int ARC_SPLINE_ask_convexity_of_extreme_part(int j0, int j1, curvsamp_s* s,
                                             const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull, int closed,
                                             const double* tols, int extreme, int n_gulfs, const int gulfs[2],
                                             int level) {
  if (extreme == 0) return -2;
  if (closed) return 1;
  if (n_gulfs < 1) ARCSPL_RAISE(kDiscrete, "The number of gulfs containing the part is not the expected.");
  // The part bulges against its gulf: the gulf's side under convention 1 is
  // the part's turn.
  int side = 0;
  if (gulfs[0] >= 0 && hull && hull->gulfs) side = ARC_SPLINE_ask_side_of_gulf(s, 1, &hull->gulfs[2 * gulfs[0]], tols);
  // The sign is taken before the check below, which may change an end tangent in s.
  const int sign = extreme_span_sign(s, j0, j1, tols);
  if (level == 0) {
    char mark = 'n';
    ARC_SPLINE_check_end_part_at_hull_vertex(j0, j1, tols, hull, side, s, &mark);
    // The end tangent may just have been turned to suit the gulf's side, so that side is returned
    // in place of the earlier sign.
    if (mark == 'l') return side;
  }
  // Values beyond 1 in size are no clear turn, and the gulf's side replaces them.
  return std::abs(sign) < 2 ? sign : side;
}

// Null or equal limits select the whole sample, which must start at slot 0. A smaller range is
// trimmed to a sample of its own with its own hull and gulfs, while the record still names the
// full curve and sample.
void ARC_SPLINE_ask_extreme_decomposition_of_curve(tag_t curve, curvsamp_s* s,
                                                   const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                   const int limits[2], int level, int max_level, const double* tols,
                                                   ARC_SPLINE_extreme_decomposition_comps_s** out) {
  (void)max_level;
  *out = nullptr;
  if (!curve || !s) ARCSPL_RAISE(kDiscrete, "The curve or its discretization is missing.");
  if (s->first != 0) ARCSPL_RAISE(kDiscrete, "The curve discretization does not start from zero(0).");
  const int n = s->last;
  int j0 = limits ? limits[0] : 0, j1 = limits ? limits[1] : 0;
  if (j0 == j1) {
    j0 = 0;
    j1 = n;
  } else if (!(j0 >= 0 && j0 < n && j1 > 0 && j1 <= n)) {
    ARCSPL_RAISE(kDiscrete, "The input limit indices are invalid.");
  }
  const double t0 = tols[0];
  // The three pairs share the distance and differ in the second value: 0.05 for span signs, 2.4
  // for gulf flatness and 0.005 for collinearity at a single slot.
  const double ctols[2] = {t0, 0.05}, xtols[2] = {t0, 2.4}, turn_tols[2] = {t0, 0.005};
  const bool whole = j0 == 0 && j1 == n;
  VORN_WITH_SITE({
    CurveTag trimmed_curve;
    Sample trimmed;
    ExtremeHull local;
    curvsamp_s* w = s;
    if (whole) {
      // The local holder frees its arrays on exit, so it needs its own copy of the caller's hull.
      ARC_SPLINE_copy_hull_and_gulf_data(hull, &local.data);
    } else {
      double p0[3], p1[3];
      copy(xyz(s->points[j0]), p0);
      copy(xyz(s->points[j1]), p1);
      const double trim_tols[2] = {t0, 0.05};
      tag_t made = 0;
      OPTCRV_curvsamp_trim_to_pts(curve, s, p0, p1, trim_tols, &made, trimmed.out());
      trimmed_curve.reset(made);
      if (!trimmed) ARCSPL_RAISE(kDiscrete, "The curve or its discretization is missing.");
      w = trimmed.get();
      // The trimmed ends take over the directions of the full sample at the same points.
      if (w->d1 && s->d1) {
        extreme_set_direction(w->d1[w->first], xyz(s->d1[j0]));
        extreme_set_direction(w->d1[w->last], xyz(s->d1[j1]));
      }
      local.data.n_gulfs = 0;
      // tols needs at least five entries, because index 4 is read here.
      OPTCRV_curvsamp_convex_hull_and_gulfs_xy(w, tols[4], 1, &local.data.n_hull, &local.data.hull,
                                               &local.data.n_gulfs, &local.data.gulfs);
      if (!OPTCRV_curvsamp_is_periodic(w, 0, tols) && local.data.n_gulfs == 1) {
        int changed = 0;
        ARC_SPLINE_widen_part_to_open_sample(w, tols, 1, local.data.gulfs, &changed);
      }
    }
    const bool closed = OPTCRV_curvsamp_is_periodic(w, 0, tols) != 0;
    ARC_SPLINE_fix_tangents_at_gulf_ends(closed, &local.data, w);
    if (!whole && w->d1 && s->d1)
      for (int i = w->first + 1, k = j0 + 1; i < w->last && k < j1; ++i, ++k) extreme_set_direction(s->d1[k], xyz(w->d1[i]));

    Decomposition d;
    ARC_SPLINE_alloc_extreme_decomposition(0, d.slot());
    d->curve = curve;
    d->sample = s;
    if (hull) d->hull = *hull;
    d->start_slot = j0;
    d->end_slot = j1;
    const int g = std::max(local.data.n_gulfs, 0);
    if (g == 0 || !local.data.gulfs) {
      // Without gulfs there is nothing to cut: the record keeps no parts and carries its answer in
      // whole_convex.
      d->whole_convex = 2;
      d->end_code = 0;
      *out = d.release();
      return;
    }
    std::vector<ExtremeCut> cuts;
    auto add_cut = [&](int slot) { cuts.push_back({w->parms[slot], slot, w->points[slot]}); };
    add_cut(w->first);
    for (int k = 0; k < g; ++k) {
      // An open sample 0-20 with one gulf 5-12 yields cuts 0, 5, 12 and 20, hence three parts.
      add_cut(local.data.gulfs[2 * k]);
      add_cut(local.data.gulfs[2 * k + 1]);
    }
    add_cut(w->last);
    std::qsort(cuts.data(), cuts.size(), sizeof(ExtremeCut), extreme_cut_order);
    // A gulf end at a sample end repeats that end: its copies are dropped
    // and the end counts as a gulf end.
    std::size_t lo = 0, hi = cuts.size() - 1;
    bool start_end = false, end_end = false;
    if (cuts.size() > 2 && std::fabs(cuts[1].parm - cuts[0].parm) <= 1e-10) {
      // With a gulf 0-12 the sorted cuts are 0, 0, 12, 20. lo moves to 1, which avoids an empty
      // first part; it moves to 2 if a second gulf starts there too.
      start_end = true;
      lo = (cuts.size() > 3 && std::fabs(cuts[2].parm - cuts[0].parm) <= 1e-10) ? 2 : 1;
    }
    if (hi >= lo + 2 && std::fabs(cuts[hi].parm - cuts[hi - 1].parm) <= 1e-10) {
      // The guard on hi keeps at least one pair of cuts between lo and hi.
      end_end = true;
      hi -= (hi >= lo + 3 && std::fabs(cuts[hi - 2].parm - cuts[hi].parm) <= 1e-10) ? 2 : 1;
    }
    if (closed) start_end = end_end = false;
    const int pairs = int(hi - lo);
    ARC_SPLINE_alloc_extreme_decomposition(pairs + 1, d.slot());
    int count = 0;
    for (std::size_t c = lo; c < hi; ++c) {
      ARC_SPLINE_decomposition_comp_s& part = d->parts[count];
      ARC_SPLINE_init_decomposition_comp(&part);
      part.level = level;
      int slots[2] = {-1, -1};
      double parms[2] = {0, 0};
      for (int e = 0; e < 2; ++e) {
        Point3 p = cuts[c + e].point;
        int between = 0, slot = -1;
        double t = 0.0;
        // Cut slots belong to the working sample, so each point is located again in the full
        // sample to get the slot number stored in the part.
        OPTCRV_curvsamp_place_xyz_pt(&p, t0, s, &t, &between, &slot);
        if (between != 0 || slot < 0) ARCSPL_RAISE(kDiscrete, "A gulf end-point is not among the discretization points.");
        // Slots 0 and n share a point on a closed sample. The last part must end at n, or its
        // range would run backwards.
        if (closed && c + 1 == hi && e == 1 && slot == 0) slot = n;
        slots[e] = slot;
        parms[e] = s->parms[slot];
      }
      copy(xyz(cuts[c].point), part.start_pt);
      copy(xyz(cuts[c + 1].point), part.end_pt);
      part.start_slot = slots[0];
      part.start_parm = parms[0];
      const int w0 = cuts[c].slot, w1 = cuts[c + 1].slot;
      // Two gulfs that meet in one slot, such as 3-8 and 8-14, give the cuts 8, 8 and so a part of
      // zero length. It is extreme by definition and gets its sign from the turn at that slot.
      if (w0 >= w1 && !(closed && c + 1 == hi && w1 == w->first)) {
        part.end_slot = slots[0];
        part.end_parm = parms[0];
        copy(part.start_pt, part.end_pt);
        part.extreme = 1;
        const int k = slots[0];
        // The turn needs a neighbour on both sides, so at the sample's ends the convexity stays at
        // -2.
        if (k > s->first && k < s->last) {
          int side = 0;
          const int col = ARC_SPLINE_ask_3pts_collinearity_2d(xyz(s->points[k - 1]), xyz(s->points[k]),
                                                              xyz(s->points[k + 1]), 2, turn_tols, &side);
          part.convexity = col == 1 ? 0 : (side == 1 ? 1 : -1);  // counter-clockwise turns count +1
        }
      } else {
        part.end_slot = slots[1];
        part.end_parm = parms[1];
        // The closing point is passed as the last slot, since the test rejects an upper limit of
        // 0.
        const int e1 = (closed && c + 1 == hi && w1 == w->first) ? w->last : w1;
        int found = 0, gl[2] = {-1, -1};
        ARC_SPLINE_ask_is_part_extreme(w, closed, &local.data, w0, e1, xtols, &found, &gl[0], &gl[1], &part.extreme);
        part.convexity =
            ARC_SPLINE_ask_convexity_of_extreme_part(w0, e1, w, &local.data, closed, ctols, part.extreme, found, gl, level);
      }
      ++count;
    }
    d->count = count;
    d->end_code = start_end && end_end ? 12 : (start_end ? 1 : (end_end ? 2 : 0));
    *out = d.release();
  });
}

// Each round refines the parts left as not extreme by the round before, up to max_level. A part
// 5-12 may become 5-7 and 7-12 at level 1, and if 7-12 is still not extreme it is cut again at
// level 2.
void ARC_SPLINE_ask_multilevel_extreme_decomposition(tag_t curve, curvsamp_s* s,
                                                     const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                     const int limits[2], int max_level, const double* tols,
                                                     ARC_SPLINE_extreme_decomposition_comps_s** out, int* deepest) {
  *out = nullptr;
  if (deepest) *deepest = 0;
  VORN_WITH_SITE({
    Decomposition d;
    ARC_SPLINE_ask_extreme_decomposition_of_curve(curve, s, hull, limits, 0, max_level, tols, d.slot());
    for (int level = 1; level <= max_level && d->count > 0; ++level) {
      std::vector<ARC_SPLINE_extreme_decomposition_comps_s*> subs;
      // Sub-records not consumed by a splice are released when the round ends, however it ends.
      struct SubsFree {
        std::vector<ARC_SPLINE_extreme_decomposition_comps_s*>& v;
        ~SubsFree() {
          for (auto*& p : v) ARC_SPLINE_free_extreme_decomposition(&p);
        }
      } subs_free{subs};
      // Ranges are collected first because a splice frees and replaces d->parts, which would upset
      // a loop over it.
      std::vector<std::pair<int, int>> ranges;
      for (int k = 0; k < d->count; ++k) {
        const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
        // The level test keeps out older parts that already failed to split, and a single span has
        // no inner slot to cut at.
        if (p.extreme == 0 && p.level == level - 1 && p.end_slot - p.start_slot > 1)
          ranges.push_back({p.start_slot, p.end_slot});
      }
      bool changed = false;
      for (const auto& r : ranges) {
        const int lim[2] = {r.first, r.second};
        ARC_SPLINE_extreme_decomposition_comps_s* sub = nullptr;
        ARC_SPLINE_ask_extreme_decomposition_of_curve(curve, s, hull, lim, level, max_level, tols, &sub);
        if (!sub) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_extreme_decomposition_of_curve failed.");
        subs.push_back(sub);
        // Earlier splices shift the indices, so the part is found again by its slot range.
        int at = -1;
        for (int k = 0; k < d->count && at < 0; ++k)
          if (d->parts[k].start_slot == r.first && d->parts[k].end_slot == r.second) at = k;
        if (at < 0 || sub->count <= 0) continue;
        // A single part replaces the old one in place. It carries the new level, so the next round
        // can pick it up if it is still not extreme.
        if (sub->count == 1) {
          ARC_SPLINE_copy_decomposition_comp(&sub->parts[0], &d->parts[at]);
          changed = true;
          continue;
        }
        if (d->parts[at].extreme == 1) continue;
        ARC_SPLINE_extreme_decomposition_comps_s* spliced = sub;
        ARC_SPLINE_splice_sub_decomposition(d.get(), &spliced);
        // The splice has already freed this record, and clearing the entry prevents a second
        // release.
        if (!spliced) subs.back() = nullptr;
        changed = true;
      }
      // With no change there are no parts of the current level, so a further round would find
      // nothing to refine.
      if (!changed) break;
      if (deepest) *deepest = level;
    }
    *out = d.release();
  });
}

// The extreme decomposition is an intermediate result, held locally while the convexity record is
// derived from it.
void ARC_SPLINE_ask_convexity_decomposition_of_curve(tag_t curve, curvsamp_s* s,
                                                     const ARC_SPLINE_hull_and_gulf_data_of_curve_s* hull,
                                                     const int limits[2], int max_level, const double* tols,
                                                     ARC_SPLINE_extreme_decomposition_comps_s** out) {
  *out = nullptr;
  VORN_WITH_SITE({
    Decomposition extreme;
    int deepest = 0;
    ARC_SPLINE_ask_multilevel_extreme_decomposition(curve, s, hull, limits, max_level, tols, extreme.slot(), &deepest);
    ARC_SPLINE_convexity_decomposition_from_extreme(extreme.get(), tols, out);
  });
}

}  // extern "C"
