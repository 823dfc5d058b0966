// Convex hulls of samples in the xy plane, their gulfs and the longest
// extreme part between gulfs.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_hull.h"
#include "reckon/facetops.h"
#include "shapes/hull2d.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The xy points kept when farther than gap from the last kept one, with the
// slot of each; the last kept point takes the last slot's place.
struct Thinned {
  std::vector<double> xy;
  std::vector<int> slot;
};

// A point is measured against the last kept point, not its neighbour, so a run of tiny steps still
// yields points. With gap 0.1 and x values 0, 0.05, 0.12, 0.3, the points at 0, 0.12 and 0.3 stay.
// Slot 0 is always taken, which the index arithmetic below relies on, so the sample must hold at
// least one slot.
Thinned thin(const curvsamp_s* s, double gap) {
  Thinned t;
  for (int i = 0; i <= s->last; ++i) {
    const Point3& p = s->points[i];
    if (i > 0) {
      const size_t k = t.xy.size() - 2;
      // The negated comparison also drops a point whose distance is not a number.
      if (!(std::hypot(p.x - t.xy[k], p.y - t.xy[k + 1]) > gap)) continue;
    }
    t.xy.push_back(p.x);
    t.xy.push_back(p.y);
    t.slot.push_back(i);
  }
  t.xy[t.xy.size() - 2] = s->points[s->last].x;
  t.xy[t.xy.size() - 1] = s->points[s->last].y;
  return t;
}

// The result holds indices into the thinned points, not sample slots; to_slots makes the change.
std::vector<int> hull_of(const Thinned& t) {
  Vorn::PoolArray<int> h;
  const int n = HULL2D_find_hull(t.xy.data(), static_cast<int>(t.slot.size()), h.out());
  if (n == 0) ERROR_internal(__FILE__, __LINE__, "HULL2D_find_hull failed.");
  return std::vector<int>(h.get(), h.get() + n);
}

int* pool_ints(const std::vector<int>& v) {
  // An empty list becomes a null pointer, matching a count of 0; otherwise the array is pool
  // memory that passes to the caller.
  if (v.empty()) return nullptr;
  auto* p = static_cast<int*>(SM_alloc(sizeof(int) * v.size()));
  std::copy(v.begin(), v.end(), p);
  return p;
}

// Gulfs of an open sample from its hull slots: edges that skip slots and
// pass the depth test; the chord of the whole curve always counts.
std::vector<int> open_gulfs(const std::vector<int>& h, int d, const std::function<bool(int, int)>& deep) {
  std::vector<int> g;
  auto add = [&g](int a, int b) {
    g.push_back(a);
    g.push_back(b);
  };
  // Keeps the whole chord from being listed twice. For h = {0, 5} and d = 5 the loop adds (0, 5),
  // and the closing edge (5, 0) is then the same chord and is left out.
  bool whole_seen = false;
  const int n = static_cast<int>(h.size());
  for (int k = 0; k + 1 < n; ++k) {
    const int m = std::min(h[k], h[k + 1]), t = std::max(h[k], h[k + 1]);
    const bool whole = m == 0 && t == d;
    whole_seen = whole_seen || whole;
    // Pairs are stored in hull order, while the depth test gets the smaller slot first, because
    // OPTCRV_ask_gulf_measures refuses i1 >= i2.
    if (t - m > 1 && (whole || deep(m, t))) add(h[k], h[k + 1]);
  }
  if (n >= 2 && std::abs(h[n - 1] - h[0]) >= 2) {
    const int m = std::min(h[n - 1], h[0]), t = std::max(h[n - 1], h[0]);
    if (m == 0 && t == d ? !whole_seen : deep(m, t)) add(h[n - 1], h[0]);
  }
  return g;
}

// The hull must still hold thinned indices here, since the opening search reads t.xy through them;
// the limits it finds are turned into slots on the way out.
std::vector<int> closed_gulfs(const std::vector<int>& hull, const Thinned& t, double depth) {
  int n = 0;
  Vorn::PoolArray<int> g;
  HULL2D_find_openings(hull.data(), static_cast<int>(hull.size()), t.xy.data(), static_cast<int>(t.slot.size()),
                       depth, &n, g.out());
  std::vector<int> out;
  for (int i = 0; i < 2 * n; ++i) out.push_back(t.slot[g[i]]);
  return out;
}

// Works in place and must run just once per hull: after closed_gulfs, which needs thinned indices,
// and before open_gulfs, which needs slots.
void to_slots(const Thinned& t, std::vector<int>* hull) {
  for (int& h : *hull) h = t.slot[h];
}

double ccl(curvsamp_s* s, int a, int b) {
  double l = 0.0;
  OPTCRV_curvsamp_ccl(a, b, s, &l);
  return l;
}

}  // namespace

extern "C" {

// Both arrays pass to the caller. Gulfs are searched only when want_gulfs is exactly 1, and errors
// are raised, unlike in the _2 form, which returns a code.
void OPTCRV_curvsamp_convex_hull_and_gulfs_xy(curvsamp_s* s, double depth, int want_gulfs, int* n_hull, int** hull,
                                              int* n_gulfs, int** gulfs) {
  *n_hull = *n_gulfs = 0;
  *hull = *gulfs = nullptr;
  if (!s || s->last < 0) OPTCRV_RAISE("The discretized closed curve is missing.");
  VORN_WITH_SITE({
    const double m = small_distance();
    const Thinned t = thin(s, m);
    std::vector<int> h = hull_of(t);
    std::vector<int> g;
    if (want_gulfs == 1) {
      const double closure[2] = {m, 0.005};
      if (OPTCRV_curvsamp_is_periodic(s, 0, closure)) {
        g = closed_gulfs(h, t, depth);
        to_slots(t, &h);
      } else {
        to_slots(t, &h);
        g = open_gulfs(h, s->last, [&](int a, int b) {
          int slot;
          Point3 foot;
          return OPTCRV_curvsamp_part_chord_dev(s, a, b, 1, &slot, &foot) > depth;
        });
      }
    } else {
      to_slots(t, &h);
    }
    *n_hull = static_cast<int>(h.size());
    *hull = pool_ints(h);
    *n_gulfs = static_cast<int>(g.size() / 2);
    *gulfs = pool_ints(g);
  });
}

// The results are collected in local vectors and handed out only after the guarded block has
// succeeded, so a failure returns 1 with zero counts and null arrays.
int OPTCRV_curvsamp_convex_hull_and_gulfs_xy_2(const double* tols, curvsamp_s* s, double depth, int want_gulfs,
                                               int* n_hull, int** hull, int* n_gulfs, int** gulfs) {
  *n_hull = *n_gulfs = 0;
  *hull = *gulfs = nullptr;
  std::vector<int> h, g;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (!s || s->last < 0) OPTCRV_RAISE("discrete_curve is missing.");
    const Thinned t = thin(s, tols[0]);
    h = hull_of(t);
    const int count = static_cast<int>(t.slot.size());
    if (OPTCRV_curvsamp_is_periodic(s, 0, tols)) {
      // On a closed sample the last thinned point stands at the same place as the first, so a hull
      // that has only the last one is made to name index 0. With 6 points, {5, 2, 3} becomes {0,
      // 2, 3} after the sort.
      const bool has_first = std::find(h.begin(), h.end(), 0) != h.end();
      auto last = std::find(h.begin(), h.end(), count - 1);
      if (last != h.end() && !has_first) *last = 0;
      std::sort(h.data(), h.data() + h.size());
      if (want_gulfs > 0) g = closed_gulfs(h, t, depth);
      to_slots(t, &h);
    } else {
      to_slots(t, &h);
      // The call takes the array by address, so it works on a pool copy and the values are read
      // back through p. This comes before open_gulfs, which reads neighbouring entries as edges.
      Vorn::PoolArray<int> rotated(pool_ints(h));
      int* p = rotated.get();
      if (FACETOPS_make_first_extreme_pt_start_of_convex_hull(static_cast<int>(h.size()), &p) != 0)
        OPTCRV_RAISE("The call to FACETOPS_make_first_extreme_pt_start_of_convex_hull failed.");
      std::copy(p, p + h.size(), h.begin());
      if (want_gulfs > 0) {
        // Shared by the depth tests of this hull: the first one stores the box diagonal here and
        // later ones reuse it.
        double size = 0.0;
        g = open_gulfs(h, s->last, [&](int a, int b) {
          double dev;
          int failed;
          const bool deep = OPTCRV_ask_is_gulf_deep(depth, s, a, b, &size, &dev, &failed);
          if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_is_gulf_deep failed.");
          return deep;
        });
      }
    }
  }) != 0;
  if (rc != 0) return 1;
  *n_hull = static_cast<int>(h.size());
  *hull = pool_ints(h);
  *n_gulfs = static_cast<int>(g.size() / 2);
  *gulfs = pool_ints(g);
  return 0;
}

// A gulf is deep when its deviation exceeds depth and 1% of its chord, or exceeds 1% of the box
// diagonal. With depth 0.5, diagonal 100 and deviation 0.8, a chord of 40 passes (ratio 0.02) and
// a chord of 100 does not (0.008). A *size near zero means not measured yet.
bool OPTCRV_ask_is_gulf_deep(double depth, curvsamp_s* s, int i1, int i2, double* size, double* dev, int* failed) {
  *dev = 0.0;
  *failed = 0;
  bool deep = false;
  if (VORN_REPORT_AND_CONTINUE({
        if (std::fabs(*size) <= 1e-10) {
          double box[4];
          OPTCRV_curvsamp_box_xy(s, box);
          *size = std::hypot(box[2] - box[0], box[3] - box[1]);
        }
        int slot;
        Point3 foot;
        double chord, ratio;
        if (OPTCRV_ask_gulf_measures(s, i1, i2, &slot, &foot, dev, &chord, &ratio) == 1) {
          *failed = 1;
          // Leaves only the guarded block; deep is still false at this point.
          return;
        }
        deep = (ratio > 0.01 && *dev > depth) || *dev > 0.01 * *size;
      }) != 0) {
    *failed = 1;
    return false;
  }
  return deep && !*failed;
}

// Needs 0 <= i1 < i2 <= last and returns nonzero on failure. The ratio is deviation over chord,
// 0.05 for 0.5 over 10, and stays 0 for a chord too short to divide by.
int OPTCRV_ask_gulf_measures(curvsamp_s* s, int i1, int i2, int* slot, Point3* foot, double* dev, double* chord,
                             double* ratio) {
  *slot = -1;
  *foot = Point3{};
  *dev = *chord = *ratio = 0.0;
  return VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The discretized closed curve is missing.");
    if (i1 < 0 || i1 >= i2 || i2 > s->last) OPTCRV_RAISE("The gulf limit indices are invalid.");
    *chord = distance(s->points[i1], s->points[i2]);
    *dev = OPTCRV_curvsamp_part_chord_dev(s, i1, i2, 2, slot, foot);
    *ratio = *chord > 1e-10 ? *dev / *chord : 0.0;
  }) != 0;
}

// Takes the caller's gulfs, or computes them when *n_gulfs is below 1, and may reorder the pairs
// in place. A part with part[0] > part[1] on a closed sample runs through the closing point.
void OPTCRV_curvsamp_longest_extreme_part(curvsamp_s* s, double depth, int* n_gulfs, int** gulfs, int part[2]) {
  part[0] = part[1] = -1;
  const double closure[2] = {depth, 2.4};
  const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, closure) != 0;
  if (*n_gulfs < 1) {
    int n_hull = 0;
    Vorn::PoolArray<int> hull;
    SM_free(std::exchange(*gulfs, nullptr));
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, depth, 1, &n_hull, hull.out(), n_gulfs, gulfs);
  }
  const int n = *n_gulfs;
  if (n < 1) {
    part[0] = 0;
    part[1] = s->last;
    return;
  }
  int* g = *gulfs;
  auto start = [&](int k) { return g[2 * k]; };
  auto end = [&](int k) { return g[2 * k + 1]; };
  if (closed && n == 1) {
    // The part is what the gulf leaves over: gulf (3, 9) gives part (9, 3).
    part[0] = end(0);
    part[1] = start(0);
    return;
  }
  double best = -1.0;
  auto consider = [&](int a, int b, double length) {
    // Strictly longer, so the first of equal parts wins.
    if (length > best) {
      best = length;
      part[0] = a;
      part[1] = b;
    }
  };
  if (closed) {
    int found[2], nested, ends;
    ARC_SPLINE_ask_gulfs_of_slot(s, n, g, 0, found, &nested, &ends);
    if (found[0] < 0) {
      // Moves the last pair to the front: starts 20, 35, 5 become 5, 20, 35.
      if (start(n - 1) < start(0)) std::rotate(g, g + 2 * (n - 1), g + 2 * n);
    } else if (found[0] == 0) {
      // Moves the first gulf to the back, so that the gaps between neighbouring pairs follow the
      // curve.
      std::rotate(g, g + 2, g + 2 * n);
    } else if (found[0] != n - 1) {
      // The part stays -1, -1 in this case.
      return;
    }
    consider(end(n - 1), start(0), ccl(s, end(n - 1), start(0)));
  } else {
    // Open gulfs follow hull order, which may run against the curve, so the limits are sorted
    // first.
    const int a = std::min(end(n - 1), start(0)), b = std::max(end(n - 1), start(0));
    consider(a, b, ccl(s, a, b));
  }
  for (int k = 1; k < n; ++k) {
    const int a = std::min(end(k - 1), start(k)), b = std::max(end(k - 1), start(k));
    consider(a, b, ccl(s, a, b));
  }
}

}  // extern "C"
