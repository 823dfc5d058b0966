// Components of a curve split where the frame of its tangent and z turns
// undefined, and singular components split into horizontal parts in
// vertical planes and the parts between them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_points.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_shape.h"
#include "ode_tracing/optcrv_trace.h"
#include "curve_samples/optcrv_utils_direction.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// A component list being built: four parallel arrays grown by 20.
struct TxzList {
  // n counts the components filled and cap those allocated, with n never above cap. The pairs
  // array holds two slots for each component, so it is twice as long as the others.
  int n = 0, cap = 0;
  Vorn::PoolArray<int> pairs, flags, planarity;
  Vorn::PoolArray<PLN3_s> planes;
  void add(int a, int b, int flag, int p, const PLN3_s& plane) {
    // The first add finds 0 of 0 and allocates 20; the 21st grows the arrays to 40. Growth has to
    // come before the writes below.
    if (n >= cap) OPTCRV__augment_comp_arrays(20, &cap, pairs.slot(), flags.slot(), planarity.slot(), planes.slot());
    pairs[2 * n] = a;
    pairs[2 * n + 1] = b;
    flags[n] = flag;
    planarity[n] = p;
    planes[n] = plane;
    ++n;
  }
  // Ownership of the four arrays passes to the caller, and the list is empty afterwards.
  void hand_out(int* count, int** p, int** f, int** pl, PLN3_s** planes_out) {
    *count = n;
    *p = pairs.release();
    *f = flags.release();
    *pl = planarity.release();
    *planes_out = planes.release();
    // The capacity must drop with the arrays, or the next add would skip the growth and write to
    // arrays the list no longer holds.
    n = cap = 0;
  }
  // Frees the old components of g before putting in the new ones, so call it only after the last
  // read of g's arrays. The callers build the whole list first for this reason.
  void install(OPTCRV_global_info_of_curve_s* g) {
    optcrv_ode::free_comps(g);
    hand_out(&g->n_comps, &g->comps, &g->comp_singularity_flags, &g->comp_planarity, &g->comp_planes);
  }
};

// Turns a failed test into a raise, so it has to run inside a reporting block. The side picks
// which neighbouring interval is judged: 'l' the one before the slot, 'r' the one after.
bool txz_slot(int mode, const double tols[3], int slot, char side, int planarity, const PLN3_s* plane,
              OZ_CURVE_struct_s* curve, curvsamp_s* s, Vector3* tangent = nullptr) {
  bool singular = false;
  Vector3 t;
  PLN3_s osc;
  if (OPTCRV_ask_is_slot_singular_txz(mode, tols, slot, side, planarity, plane, curve, s, &t, &osc, &singular) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_is_slot_singular_txz failed.");
  if (tangent) *tangent = t;
  return singular;
}

// A piece's planarity and plane: the component's when it is planar.
void txz_piece_plane(const double tols[3], OZ_CURVE_struct_s* curve, curvsamp_s* s, int a, int b, int planarity,
                     const PLN3_s* plane, int* out_p, PLN3_s* out_plane) {
  // A part of a planar component lies in the same plane, so the component's plane is handed on and
  // no new test is made.
  if (planarity >= 1) {
    *out_p = planarity;
    *out_plane = plane ? *plane : PLN3_s{};
    return;
  }
  // Both limits belong to the piece: slots 3 to 7 need 5 points.
  std::vector<Point3> buffer(static_cast<size_t>(b - a + 1));
  int failed = 0;
  *out_p = OPTCRV_curvsamp_ask_is_comp_planar(tols, curve, s, a, b, buffer.data(), out_plane, &failed);
  if (failed) OPTCRV_RAISE("The call to OPTCRV_curvsamp_ask_is_comp_planar failed.");
}

}  // namespace

extern "C" {

// Grows the four arrays together through the caller's pointers, which may all change; the capacity
// is written last. Pointers into the old arrays must not be used afterwards.
void OPTCRV__augment_comp_arrays(int growth, int* capacity, int** pairs, int** flags, int** planarities,
                                 PLN3_s** planes) {
  const int old = *capacity, cap = old + growth;
  *pairs = static_cast<int*>(SM_realloc(*pairs, sizeof(int) * 2 * cap));
  *flags = static_cast<int*>(SM_realloc(*flags, sizeof(int) * cap));
  *planarities = static_cast<int*>(SM_realloc(*planarities, sizeof(int) * cap));
  *planes = static_cast<PLN3_s*>(SM_realloc(*planes, sizeof(PLN3_s) * cap));
  // Only the added entries are set. Growing 20 by 20 fills entries 20 to 39 and leaves 0 to 19 as
  // they were.
  for (int i = old; i < cap; ++i) {
    (*pairs)[2 * i] = (*pairs)[2 * i + 1] = -1;
    (*flags)[i] = 0;
    (*planarities)[i] = -1;
    (*planes)[i] = PLN3_s{};
  }
  *capacity = cap;
}

// Walks the slots and keeps one open run, regular or singular, that is closed when the kind
// changes. Neighbouring pieces share their end slot, so together they cover start to end without a
// gap. With slots 0 to 6 and only the left tests at 3 and 4 singular, the pieces are 0-2, 2-5 and
// 5-6 with flags 0, 2 and 0. The arrays returned belong to the caller.
int OPTCRV_break_into_comps_single_comp_on_singularities_txz(int mode, const double tols[3], int start, int end,
                                                            int flag, int planarity, const PLN3_s* plane,
                                                            OZ_CURVE_struct_s* curve, curvsamp_s* s, int* count,
                                                            int** pairs, int** flags, int** planarities,
                                                            PLN3_s** planes) {
  *count = 0;
  *pairs = *flags = *planarities = nullptr;
  *planes = nullptr;
  TxzList list;
  return VORN_REPORT_AND_CONTINUE({
    if (mode != 1 && mode != 2) OPTCRV_RAISE("The input break_for_corners_and_singularities is not valid.");
    if (end - start + 1 < 2) OPTCRV_RAISE("The input limit indices are not valid.");
    if (flag == 3) {
      // A component already flagged 3 is passed on whole, with its flag, planarity and plane
      // unchanged.
      list.add(start, end, 3, planarity, plane ? *plane : PLN3_s{});
      list.hand_out(count, pairs, flags, planarities, planes);
      return;
    }
    auto test = [&](int slot, char side) { return txz_slot(mode, tols, slot, side, planarity, plane, curve, s); };
    bool singular = test(start, 'r') || test(start + 1, 'l');
    int begin = start;
    auto close = [&](int a, int b, bool sing) {
      // Each piece gets its own planarity and plane, since a part can be planar where the whole
      // component is not.
      int p = 0;
      PLN3_s pl{};
      txz_piece_plane(tols, curve, s, a, b, planarity, plane, &p, &pl);
      list.add(a, b, sing ? 2 : 0, p, pl);
    };
    for (int j = begin + 1; j <= end;) {
      const bool sj = test(j, 'l');
      if (j == end) {
        close(begin, end, singular);
        break;
      }
      // Slot j + 1 exists because j == end has already left the loop. Looking one slot ahead keeps
      // a single regular slot from ending a singular run.
      const bool sn = test(j + 1, 'l');
      if (!singular && sj) {
        // A regular run ends before the singular slot; a singular one begins there.
        if (j - 1 > begin) close(begin, j - 1, false);
        // The singular interval lies between j - 1 and j, so the new run starts at its left end.
        // When the open run is only that one interval, nothing is closed and the run just changes
        // kind.
        begin = std::max(j - 1, begin);
        singular = true;
        j = begin + 1;
        continue;
      }
      // Two regular slots in a row are needed to end a singular run. The run closes at the first
      // of them, as 5 in the example above.
      if (singular && !sj && !sn) {
        close(begin, j, true);
        begin = j;
        singular = false;
        j = begin + 1;
        continue;
      }
      ++j;
    }
    list.hand_out(count, pairs, flags, planarities, planes);
  }) != 0;
}

// First has g's components set at the corners, then splits each of them by singularity. The new
// list replaces g's only once all have been split, so a raise midway leaves the corner components
// in place.
int OPTCRV_break_into_comps_on_corners_and_singularities_txz(int mode, double singularity_angle,
                                                            OPTCRV_global_info_of_curve_s* g) {
  VORN_REPORT_AND_CONTINUE({
    if (OPTCRV__ask_comps_on_corners(g) != 0) OPTCRV_RAISE("The call to OPTCRV__ask_comps_on_corners failed.");
    const double triple[3] = {g->tols[0], g->tols[1], singularity_angle};
    TxzList list;
    for (int i = 0; i < g->n_comps; ++i) {
      // These holders own one component's arrays and release them at the end of the pass, which is
      // why the entries are copied into the list.
      int n = 0;
      Vorn::PoolArray<int> p, f, pl;
      Vorn::PoolArray<PLN3_s> planes;
      const int st = OPTCRV_break_into_comps_single_comp_on_singularities_txz(
          mode, triple, g->comps[2 * i], g->comps[2 * i + 1], g->comp_singularity_flags[i], g->comp_planarity[i],
          &g->comp_planes[i], g->curve_geom, g->discrete_curve, &n, p.out(), f.out(), pl.out(), planes.out());
      if (st != 0) OPTCRV_RAISE("The call to OPTCRV_break_into_comps_single_comp_on_singularities_txz failed.");
      for (int k = 0; k < n; ++k) list.add(p[2 * k], p[2 * k + 1], f[k], pl[k], planes[k]);
      if (n < 1) OPTCRV_RAISE("At least one sub-component is expected.");
    }
    list.install(g);
  });
  return 0;
}

// Looks for a stretch that leaves one vertical tangent and comes to another of opposite sense, as
// in a curve that rises, crosses over and descends. From the flattest slot between the two it lays
// a vertical plane and follows the curve both ways while it stays near that plane. Finding nothing
// returns 0 with found false; middle, vertical and plane may be set even then, so found has to be
// read first.
int OPTCRV_ask_first_horiz_comp_of_singular_comp_txz(const double tols[3], int s0, int e0, OZ_CURVE_struct_s* curve,
                                                     curvsamp_s* s, bool* found, int vertical[2], Vector3 tangents[2],
                                                     int range[2], int* middle, PLN3_s* plane) {
  *found = false;
  vertical[0] = vertical[1] = range[0] = range[1] = *middle = -1;
  tangents[0] = tangents[1] = Vector3{};
  *plane = PLN3_s{};
  const int code = VORN_REPORT_AND_CONTINUE({
    const double c = std::cos(tols[2] * kDegree);
    std::vector<double> zc(static_cast<size_t>(e0 - s0 + 1), 0.0);
    int sense = 0;
    for (int j = s0; j <= e0; ++j) {
      Vector3 t;
      // In mode 1 only the tangent is tested, so the planarity of -1 and the null plane are not
      // read.
      const bool sing = txz_slot(1, tols, j, j == s0 ? 'r' : 'l', -1, nullptr, curve, s, &t);
      zc[j - s0] = std::clamp(t.z, -1.0, 1.0);
      // With tols[2] at 1 degree, c is about 0.99985: a z of 0.9999 counts as up, -0.9999 as down
      // and 0.9 as neither.
      const int dir = zc[j - s0] > c ? 1 : zc[j - s0] < -c ? -1 : 0;
      if (!sing || dir == 0) continue;
      if (vertical[0] < 0) {
        // The first vertical slot fixes the sense. Later ones of the same sense change nothing;
        // only the opposite sense ends the search.
        vertical[0] = j, tangents[0] = t, sense = dir;
      } else if (dir == -sense) {
        // Slots after this one keep a z of 0 in the array, which does no harm since the flattest
        // slot is sought below vertical[1] only.
        vertical[1] = j, tangents[1] = t;
        break;
      }
    }
    if (vertical[1] < 0) return;
    int m = -1;
    for (int j = vertical[0] + 1; j < vertical[1]; ++j)
      if (m < 0 || std::fabs(zc[j - s0]) < std::fabs(zc[m - s0])) m = j;
    if (m < 0) return;
    *middle = m;
    const double z[3] = {0.0, 0.0, 1.0}, d = 3.0 * tols[0];
    auto off = [&](int k, const PLN3_s& p) {
      // The plane's normal is unit, so the dot product is the distance itself.
      double w[3];
      difference(xyz(s->points[k]), p.origin, w);
      return std::fabs(dot(w, p.normal));
    };
    int a = -1, b = -1;
    auto scan = [&](const PLN3_s& p, int from_back, int from_fwd) {
      // Walks back to the last slot still within 3 tolerances of the plane. If slots 9 to 5 are
      // near it and 4 is not, a is 5. The walk stops at s0 + 1, so a is at least s0 + 2 and slots
      // remain before the stretch for a vertical piece.
      if (from_back > s0) {
        int k = from_back;
        while (k > s0 + 1 && off(k, p) <= d) --k;
        a = k + 1;
      }
      // The same walk forward: b is at most e0 - 2, which leaves room for a piece after the
      // stretch.
      if (from_fwd < e0) {
        int k = from_fwd;
        while (k < e0 - 1 && off(k, p) <= d) ++k;
        b = k - 1;
      }
    };
    auto accept = [&] {
      // Both walks must have given a limit, and the stretch must be longer than 40 tolerances:
      // more than 0.04 for a tolerance of 0.001.
      if (a < 0 || b < 0 || a >= b) return false;
      double length = 0.0;
      OPTCRV_curvsamp_ccl(a, b, s, &length);
      if (!(length > 40.0 * tols[0])) return false;
      range[0] = a, range[1] = b;
      *found = true;
      return true;
    };
    PLN3_s first{};
    copy(xyz(s->points[m]), first.origin);
    double n[3];
    const double* tm = s->d1 ? xyz(s->d1[m]) : nullptr;
    if (tm) {
      // The normal is square to both the tangent and z, so the plane is vertical and holds the
      // tangent. A vertical tangent gives no such normal, and the chord to the slot before is
      // tried instead.
      cross(tm, z, n);
      if (VEC3_unitize(n, 1e-10, nullptr, first.normal) == 0) {
        *plane = first;
        scan(first, m - 1, m + 1);
        if (accept()) return;
      }
    }
    double chord[3];
    difference(xyz(s->points[m]), xyz(s->points[m - 1]), chord);
    if (VEC3_is_parallel(chord, z, sin_deg(tols[1]))) return;
    PLN3_s second{};
    copy(xyz(s->points[m]), second.origin);
    cross(z, chord, n);
    if (VEC3_unitize(n, 1e-10, nullptr, second.normal) != 0) return;
    *plane = second;
    if (VEC3_is_perpendicular(second.normal, z, std::cos((90.0 - tols[2]) * kDegree))) scan(second, m - 2, m + 2);
    accept();
  }) != 0;
  if (code != 0) {
    *found = false;
    *middle = -1;
  }
  return code;
}

// Five slots or fewer always count as collinear; above that, a width of more than a hundredth of
// the length does not.
bool OPTCRV__are_pts_not_collinear(double tol, const Point3* points, int start, int end) {
  if (end - start + 1 <= 5) return false;
  int point_like = 0, line_like = 0;
  return ARC_SPLINE_ask_pts_width_to_length_ratio(tol, points, start, end, &point_like, &line_like) > 0.01;
}

// The plane must stand vertical to within tols[2] degrees, and at least 6 slots are needed. The
// points must then fit a strip narrower than 0.254 mm and than about a hundredth of its length:
// 0.2 mm wide passes at 100 mm long but not at 10 mm. The length is checked before it divides the
// width.
bool OPTCRV__is_comp_straight_in_vertical_plane(const double tols[3], const PLN3_s* plane, curvsamp_s* s, int start,
                                                int end) {
  // A raise leaves the answer false, so a failed fit reads as not straight.
  bool answer = false;
  VORN_REPORT_AND_CONTINUE({
    const double z[3] = {0.0, 0.0, 1.0};
    const double angle = LSFIT_ask_acute_angle_of_lines_3d(z, plane->normal, tols[1]);
    if (std::fabs(angle - 90.0) >= tols[2] + 1e-10 || end - start + 1 < 6) return;
    std::vector<Point3> pts(s->points + start, s->points + end + 1);
    double c[3], first[3], second[3], normal[3], length = 0.0, width = 0.0;
    bool point_like = false, line_like = false;
    ARC_SPLINE_ask_approx_plane_of_pts(static_cast<int>(pts.size()), pts.data(), tols[0], c, first, second, normal,
                                       &point_like, &line_like, &length, &width);
    answer = length > tols[0] && width < OPTCRV_convert_mm_to_part_units(0.254) - 1e-10 &&
             width / length < 0.0099999999;
  });
  return answer;
}

// Searches for one horizontal stretch after another, each search starting where the last stretch
// ended, and files what lies between as vertical pieces. For a component 0-50 with stretches 10-20
// and 30-40 the list is 0-10, 10-20, 20-30, 30-40 and 40-50, with flags 2, 1, 2, 1 and 2.
int OPTCRV_break_into_horiz_vert_comps_single_singular_comp_txz(const double tols[3],
                                                               OPTCRV_global_info_of_curve_s* g, int i,
                                                               OZ_CURVE_struct_s* curve, curvsamp_s* s, int* count,
                                                               int** pairs, int** flags, int** planarities,
                                                               PLN3_s** planes) {
  *count = 0;
  *pairs = *flags = *planarities = nullptr;
  *planes = nullptr;
  TxzList list;
  return VORN_REPORT_AND_CONTINUE({
    const int s0 = g->comps[2 * i], e0 = g->comps[2 * i + 1], f = g->comp_singularity_flags[i];
    const int planarity = g->comp_planarity[i];
    const PLN3_s plane = g->comp_planes[i];
    bool found = false;
    int vertical[2], range[2], middle = -1;
    Vector3 tangents[2];
    PLN3_s part{};
    auto search = [&](int from) {
      // Each search overwrites found, range and part, so the loop must store the current stretch
      // and its end before it searches again.
      if (OPTCRV_ask_first_horiz_comp_of_singular_comp_txz(tols, from, e0, curve, s, &found, vertical, tangents,
                                                           range, &middle, &part) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_first_horiz_comp_of_singular_comp_txz failed.");
    };
    auto vertical_piece = [&](int a, int b) {
      int p = 0;
      PLN3_s pl{};
      txz_piece_plane(tols, curve, s, a, b, planarity, &plane, &p, &pl);
      list.add(a, b, 2, p, pl);
    };
    if (f == 1 || f == 2) search(s0);
    if (found) {
      if (e0 - s0 + 1 < 2) OPTCRV_RAISE("The input component limit indices are not valid.");
      int p = s0;
      while (found) {
        vertical_piece(p, range[0]);
        // The stretch is entered as planar in the vertical plane that the search laid through it,
        // not in the component's plane.
        list.add(range[0], range[1], 1, 1, part);
        p = range[1];
        search(p);
      }
      // The last stretch ends before e0, so a closing piece always remains.
      vertical_piece(p, e0);
    } else {
      int flag = f;
      // With no stretch found the component stays whole. Its flag is looked at again only when it
      // is 2 and the planarity is 1, and changes only if the curve nowhere runs parallel to z.
      if (f == 2 && planarity == 1) {
        const double z[3] = {0.0, 0.0, 1.0};
        int fail = 0;
        const bool parallel = OPTCRV_ask_if_curve_becomes_parallel_to_vec(z, curve, s, s0, e0, tols, &fail);
        if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_if_curve_becomes_parallel_to_vec failed.");
        if (!parallel) {
          bool horizontal = false;
          if (g->flags & 1u) {
            // The angle allowed is at least 0.5 degrees: a tols[1] of 0.2 gives 0.5, while 1 stays
            // 1.
            const double straight[3] = {tols[0], tols[1], std::max(tols[1], 0.5)};
            horizontal = OPTCRV__is_comp_straight_in_vertical_plane(straight, &plane, s, s0, e0);
          } else {
            horizontal = OPTCRV__are_pts_not_collinear(tols[0], s->points, s0, e0);
          }
          flag = horizontal ? 1 : 0;
        }
      }
      list.add(s0, e0, flag, planarity, plane);
    }
    list.hand_out(count, pairs, flags, planarities, planes);
  }) != 0;
}

// Splits the flagged components and puts the result in g in one go at the end. If none is flagged,
// g is left untouched.
int OPTCRV_break_into_horiz_vert_comps_all_singular_comps_txz(double singularity_angle,
                                                             OPTCRV_global_info_of_curve_s* g) {
  VORN_REPORT_AND_CONTINUE({
    bool any = false;
    for (int i = 0; i < g->n_comps; ++i) any = any || g->comp_singularity_flags[i] != 0;
    if (!any) return;
    const double triple[3] = {g->tols[0], g->tols[1], singularity_angle};
    TxzList list;
    for (int i = 0; i < g->n_comps; ++i) {
      if (g->comp_singularity_flags[i] == 0) {
        // Regular components are copied too, because the new list replaces the whole of the old
        // one.
        list.add(g->comps[2 * i], g->comps[2 * i + 1], 0, g->comp_planarity[i], g->comp_planes[i]);
        continue;
      }
      int n = 0;
      Vorn::PoolArray<int> p, f, pl;
      Vorn::PoolArray<PLN3_s> planes;
      if (OPTCRV_break_into_horiz_vert_comps_single_singular_comp_txz(triple, g, i, g->curve_geom, g->discrete_curve,
                                                                      &n, p.out(), f.out(), pl.out(),
                                                                      planes.out()) != 0)
        OPTCRV_RAISE("The call to OPTCRV_break_into_horiz_vert_comps_single_singular_comp_txz failed.");
      for (int k = 0; k < n; ++k) list.add(p[2 * k], p[2 * k + 1], f[k], pl[k], planes[k]);
      if (n < 1) OPTCRV_RAISE("At least one sub-component is expected.");
    }
    list.install(g);
  });
  return 0;
}

}  // extern "C"
