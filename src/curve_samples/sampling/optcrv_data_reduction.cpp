// Sample reduction: the three reduction types, bare polylines, clearing of
// breaks and lopsided points.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Owns the pool arrays of one reduction. The indices refer to the input points and are held as
// doubles, so users convert them.
struct Kept {
  int count = 0;
  Vorn::PoolArray<Point3> points;
  Vorn::PoolArray<double> parameters;
  Vorn::PoolArray<double> indices;
};

// Picks the three limits out of the criteria by their named positions and runs the reduction from
// point 0.
Kept reduce_points(const double* criteria, int capacity, int count, const Point3* points, const double* parameters) {
  const samplmts_s limits{criteria[OPTCRV_REDUCE_ANGLE_LIMIT], criteria[OPTCRV_REDUCE_DEVIATION],
                          criteria[OPTCRV_REDUCE_CHORD]};
  Kept k;
  OPTCRV_reduce_curv_sample(&limits, capacity, count, 0, points, parameters, &k.count, k.points.out(),
                            k.parameters.out(), k.indices.out());
  return k;
}

// Reduces the sample in place, reading its arrays from index 0, so the first slot must be 0. Break
// codes are lost: each kept slot becomes regular, and a caller that needs its breaks has to
// restore them.
void data_reduction(const double* criteria, curvsamp_s* s) {
  const int n = slot_count(s);
  if (n < 1) return;
  const Kept k = reduce_points(criteria, n, n, s->points, s->parms);
  s->first = 0;
  for (int j = 0; j < k.count; ++j) {
    // Kept indices ascend, so the source slot is never below j and no slot is overwritten before
    // it has been read.
    OPTCRV_curvsamp_copy_slot(static_cast<int>(std::floor(k.indices[j])), s, j, s);
    s->breaks[j] = OPTCRV_BREAK_REGULAR;
  }
  s->last = k.count - 1;
}

// A very small angle tolerance is raised to 0.5 degrees for the end and tangent tests.
double end_angle(const double* criteria) { return std::max(criteria[1], 0.5); }

// Collapses corners recorded as two close slots into one and counts the corners. In marks, -1 is
// an ordinary slot and 1 a kept one, while 2 and 3 mark the second slot of a pair, which is
// dropped.
void corner_pairs(const double* criteria, curvsamp_s* s, int* corner_count, int* seam_corner) {
  const double sine = sin_deg(end_angle(criteria));
  std::vector<int> marks(s->last + 1, -1);
  int corners = 0, merges = 0;
  for (int j = s->first + 1; j <= s->last - 1; ++j) {
    if (s->breaks[j] != 0) continue;
    if (s->breaks[j + 1] == 0) {
      if (distance(s->points[j], s->points[j + 1]) >= criteria[0]) {
        // A corner whose next corner is far away is a corner of its own.
        marks[j] = 1;
        ++corners;
        continue;
      }
      // Two close corners with parallel tangents do not really bend: the first becomes a regular
      // slot and the pair counts as a merge instead of a corner.
      if (s->d1 && VEC3_is_parallel(xyz(s->d1[j]), xyz(s->d1[j + 1]), sine)) {
        s->breaks[j] = OPTCRV_BREAK_REGULAR;
        marks[j + 1] = 3;
        ++merges;
      } else {
        // Without tangents, or with tangents that differ, the pair is one true corner, held by its
        // first slot.
        marks[j + 1] = 2;
        ++corners;
      }
      marks[j] = 1;
    } else if (distance(s->points[j], s->points[j - 1]) > criteria[0] &&
               distance(s->points[j], s->points[j + 1]) > criteria[0]) {
      marks[j] = 1;
      ++corners;
    }
  }
  const double end_tols[2] = {criteria[0], end_angle(criteria)};
  OPTCRV_curvsamp_end_continuity(end_tols, s, seam_corner);
  if (*seam_corner) {
    // Both ends are kept, yet the seam adds just one corner, as they are the same point.
    marks[s->first] = marks[s->last] = 1;
    ++corners;
  }
  *corner_count = corners;
  // With nothing found, no slot carries a dropping mark and the sample can stay as it is.
  if (corners + merges == 0) return;
  int k = s->first;
  // Closes the gaps from front to back; k never passes j, so unread slots survive. Marks of -1, 1,
  // 2, -1 keep slots 0, 1 and 3 and leave last at 2.
  for (int j = s->first; j <= s->last; ++j)
    if (marks[j] == -1 || marks[j] == 1) OPTCRV_curvsamp_copy_slot(j, s, k++, s);
  s->last = k - 1;
}

// Cuts the sample at its breaks, reduces each stretch by itself and joins the results, so the
// break points survive the reduction.
void between_breaks(const double* criteria, curvsamp_s* s, int* seam_corner) {
  // Kind 1 is a cut at one slot shared by both stretches. Kind 2 is a close corner pair, where one
  // stretch ends at start and the next begins at start + 1.
  struct Entry {
    int start, kind;
  };
  std::vector<Entry> list = {{s->first, 1}};
  auto is_short = [&](int j) { return distance(s->points[j], s->points[j + 1]) <= criteria[0]; };
  for (int j = s->first + 1; j <= s->last - 1; ++j) {
    // A slot at the end of a short chord is passed over; if it is the second of a pair, the entry
    // of the first already covers it.
    if (j > s->first + 1 && is_short(j - 1)) continue;
    const int code = s->breaks[j];
    if (code >= 2) continue;
    if (code == 0 && s->breaks[j + 1] == 0) {
      list.push_back({j, is_short(j) ? 2 : 1});
    } else if (!is_short(j)) {
      list.push_back({j, 1});
    }
  }
  list.push_back({s->last, 1});
  const int n = slot_count(s);
  Sample source, work, result;
  OPTCRV_curvsamp_copy(s, n, source.slot());
  OPTCRV_curvsamp_copy(s, n, result.slot());
  // Empties the copy but keeps its arrays, ready for the stretches to be appended.
  result->last = -1;
  for (size_t i = 1; i < list.size(); ++i) {
    // With slots 0 to 12 and a close pair at 7 and 8, the entries {0,1}, {7,2}, {12,1} give the
    // stretches 0 to 7 and 8 to 12.
    const int from = list[i - 1].start + list[i - 1].kind - 1, to = list[i].start;
    OPTCRV_curvsamp_copy_part(source.get(), from, to, work.slot());
    data_reduction(criteria, work.get());
    // The reduction made the end slots regular, so their codes are brought back from the source.
    work->breaks[work->first] = source->breaks[from];
    work->breaks[work->last] = source->breaks[to];
    // At a shared cut the last slot is left for the next stretch to supply; otherwise it would
    // appear twice. A pair or the end of the sample needs it written here.
    const bool all = list[i].kind == 2 || i + 1 == list.size();
    const int end = all ? work->last : work->last - 1;
    for (int k = work->first; k <= end; ++k) {
      if (result->last + 1 >= result->capacity) OPTCRV_curvsamp_aug(result.get(), 20);
      OPTCRV_curvsamp_copy_slot(k, work.get(), ++result->last, result.get());
    }
  }
  const double end_tols[2] = {criteria[0], end_angle(criteria)};
  OPTCRV_curvsamp_end_continuity(end_tols, result.get(), seam_corner);
  if (EVM_hide_logical_req(false)) {
    const double cleanup[5] = {criteria[0], criteria[1], criteria[OPTCRV_REDUCE_CHORD], 10 * criteria[0],
                               criteria[OPTCRV_REDUCE_DEVIATION]};
    int removed = 0;
    if (OPTCRV_curvsamp_clean_neighborhoods_of_pts(cleanup, 1, 10, result.get(), &removed) != 0)
      OPTCRV_RAISE("The call to OPTCRV_curvsamp_clean_neighborhoods_of_pts failed.");
  }
  OPTCRV_curvsamp_assign(result.get(), s);
}

// Finds the slot of a parameter again after removals have shifted the indices. With a curve, the
// point at t goes into the search too. A parameter that is not found raises.
void locate_again(OZ_CURVE_struct_s* curve, curvsamp_s* s, double t, double tol, int* slot) {
  Point3 p;
  Point3* point = nullptr;
  if (curve) {
    double e[3];
    if (evcrve(curve, 0, t, e) != 0) OPTCRV_RAISE("OPTCRV_parm_is_in_curvsamp returned unexpected result.");
    p = Point3{e[0], e[1], e[2]};
    point = &p;
  }
  int on = 0;
  OPTCRV_curvsamp_locate_parm(s, t, point, tol, slot, &on);
  if (!on) OPTCRV_RAISE("OPTCRV_parm_is_in_curvsamp returned unexpected result.");
}

}  // namespace

extern "C" {

// Type 0 reduces the whole sample, 1 merges close corner pairs and 2 reduces between breaks. Type
// 1 alone counts corners, while 1 and 2 report the seam. Both outputs may be null; they start at 0
// and get their results only after the work has succeeded. An empty sample passes through
// unchanged.
void OPTCRV_curvsamp_reduction(int type, const double* criteria, curvsamp_s* s, int* corner_count, int* seam_corner) {
  if (corner_count) *corner_count = 0;
  if (seam_corner) *seam_corner = 0;
  int corners = 0, seam = 0;
  VORN_WITH_SITE({
    if (!s || !criteria) OPTCRV_RAISE("Unexpected input.");
    if (type != 0 && type != 1 && type != 2) OPTCRV_RAISE("This input setting is not recognizable.");
    if (s->first != 0) OPTCRV_RAISE("We require that the first valid array element is at 0.");
    if (s->last < s->first) return;
    // The work goes on a copy, so that a failure leaves the sample.
    Sample work;
    OPTCRV_curvsamp_copy(s, std::max(s->capacity, s->last + 1), work.slot());
    if (type == 0)
      data_reduction(criteria, work.get());
    else if (type == 1)
      corner_pairs(criteria, work.get(), &corners, &seam);
    else
      between_breaks(criteria, work.get(), &seam);
    OPTCRV_curvsamp_assign(work.get(), s);
  });
  if (corner_count) *corner_count = corners;
  if (seam_corner) *seam_corner = seam;
}

void OPTCRV_reduce_curv_sample(const samplmts_s* limits, int capacity, int count, int start, const Point3* points,
                               const double* parameters, int* kept_count, Point3** kept_points,
                               double** kept_parameters, double** kept_indices) {
  const double l[3] = {limits->angle_limit, limits->deviation_limit, limits->chord_limit};
  // The points travel as plain doubles in both directions, which relies on Point3 being exactly
  // three packed doubles.
  double* kp = nullptr;
  if (FACETOPS_reduce_curve_sample(l, small_distance(), capacity, count, start, xyz(*points), parameters, kept_count,
                                   &kp, kept_parameters, kept_indices) != 0)
    OPTCRV_RAISE("The reduction of the curve sample failed.");
  *kept_points = reinterpret_cast<Point3*>(kp);
}

// Reduces bare arrays in place and carries optional parameters and values along. When nothing is
// dropped, *kept_indices stays null and the arrays are untouched; otherwise the caller takes over
// the index array.
void OPTCRV_reduce_curv_sample_keep_ptrs(const double* criteria, int* count, Point3* points, double* parameters,
                                         int* values, int** kept_indices, int* removed) {
  *kept_indices = nullptr;
  *removed = 0;
  const int n = *count;
  if (n < 1 || !points) return;
  std::vector<double> own;
  const double* parms = parameters;
  // The reduction needs parameters, so a caller without them gets temporary ones that are not
  // handed back.
  if (!parms) {
    own.resize(n);
    OPTCRV_ask_ccl_parms_pre_allocated(n, points, own.data());
    parms = own.data();
  }
  const Kept k = reduce_points(criteria, n + 1, n, points, parms);
  if (k.count >= n) return;
  *removed = n - k.count;
  *count = k.count;
  Vorn::PoolArray<int> indices(static_cast<int*>(SM_alloc(sizeof(int) * k.count)));
  for (int i = 0; i < k.count; ++i) {
    const int from = static_cast<int>(k.indices[i]);
    indices[i] = from;
    points[i] = k.points[i];
    if (parameters) parameters[i] = k.parameters[i];
    // Reading ahead in the same array works because from is never below i.
    if (values) values[i] = values[from];
  }
  *kept_indices = indices.release();
}

// Turns the interior into regular slots. Corner pairs are merged first, since that step recognises
// them by the codes wiped afterwards.
void OPTCRV_curvsamp_remove_breaks(curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Invalid input.");
  const double m = small_distance();
  const double criteria[6] = {m, 2.4, 4000 * m, 5 * m, 1.2 * m, 45.0};
  int corners = 0, seam = 0;
  OPTCRV_curvsamp_reduction(1, criteria, s, &corners, &seam);
  if (s->last < s->first) return;
  for (int i = s->first + 1; i < s->last; ++i) s->breaks[i] = OPTCRV_BREAK_REGULAR;
  const double tols[2] = {m, 2.4};
  // The ends stay corners unless the sample closes on itself.
  const int end = OPTCRV_curvsamp_is_periodic(s, 0, tols) ? OPTCRV_BREAK_REGULAR : OPTCRV_BREAK_CORNER;
  s->breaks[s->first] = s->breaks[s->last] = end;
}

// Walks from break to break and thins each range separately, so the breaks themselves are not
// removed.
void OPTCRV_curvsamp_remove_lopsided_pts(OZ_CURVE_struct_s* curve, double ratio, curvsamp_s* s, int* removed) {
  *removed = 0;
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (s->first != 0) OPTCRV_RAISE("The curve descretization index does not start with zero.");
  if (s->last < 1) return;
  const double m = small_distance();
  const double criteria[3] = {m, 1e-8, 12 * m};
  const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, criteria) != 0;
  // The end is remembered by its parameter, because its slot index drops with each removal.
  const double t_end = s->parms[s->last];
  int b = 0;
  // The limit on rounds ends the loop even if b should not advance.
  for (int round = 0; round <= s->last && b < s->last; ++round) {
    int e = b, code = 0;
    OPTCRV_curvsamp_ask_adjacent_break(s, 'r', b, &e, &code);
    const double t_e = s->parms[e];
    int n = 0;
    OPTCRV__remove_lopsided_pts_in_range(curve, periodic, criteria, b, e, ratio, nullptr, nullptr, s, &n);
    *removed += n;
    if (std::fabs(t_e - t_end) <= 1e-10) break;
    // The range end has moved down by the removals, so e has to be looked up again before it
    // starts the next range.
    if (n > 0) locate_again(curve, s, t_e, curve ? m : 1e-8, &e);
    b = e;
    if (s->breaks[b] == 0) {
      int left, right;
      OPTCRV_curvsamp_ask_adjacent_slots(b, 1, 1, s, &left, &right);
      // Two corners in a row form a pair; the next range starts at the second one.
      if (s->breaks[right] == 0 && right > b) b = right;
    }
  }
}

// Removes interior slots between i0 and i1 whose two chords differ greatly in length. Arrays
// passed in for flags and parameters need last + 1 entries and are overwritten; null ones are
// replaced by local storage.
void OPTCRV__remove_lopsided_pts_in_range(OZ_CURVE_struct_s* curve, bool periodic, const double* criteria, int i0,
                                          int i1, double ratio, int* flags, double* parameters, curvsamp_s* s,
                                          int* removed) {
  *removed = 0;
  // A ratio of 4 gives a factor of 0.25, and a ratio below 1 falls back to 0.1.
  const double f = ratio >= 1.0 ? 1.0 / ratio : 0.1;
  if (!s || i0 < 0 || i1 < i0 || i1 > s->last) OPTCRV_RAISE("Input values i0, i1 are invalid.");
  const double tol = curve ? criteria[0] : criteria[1];
  std::vector<int> own_flags;
  std::vector<double> own_parms;
  if (!flags) {
    own_flags.resize(s->last + 1);
    flags = own_flags.data();
  }
  if (!parameters) {
    own_parms.resize(s->last + 1);
    parameters = own_parms.data();
  }
  for (int i = 0; i <= s->last; ++i) {
    flags[i] = 0;
    parameters[i] = s->parms[i];
  }
  for (int i = i0 + 1; i < i1;) {
    const double a = distance(s->points[i - 1], s->points[i]), b = distance(s->points[i], s->points[i + 1]);
    // With a factor of 0.1, chords of 1 and 20 are lopsided because 1 < 2, while 3 and 20 are not.
    bool lopsided = std::min(a, b) < f * std::max(a, b);
    // On a periodic sample, a point close to the seam is also a candidate, whatever its chords.
    if (periodic && distance(s->points[i], s->points[s->first]) <= criteria[2]) lopsided = true;
    double h, foot[3], squared;
    int outside = 0;
    if (lopsided)
      FACETOPS_pt_to_side_min_dist(xyz(s->points[i]), xyz(s->points[i - 1]), xyz(s->points[i + 1]), &h, foot,
                                   &squared, &outside);
    // A candidate goes only if it projects outside the chord of its neighbours or lies within 5 *
    // criteria[0] of it, so a point that shapes the curve stays.
    if (lopsided && (outside != 0 || std::sqrt(squared) <= 5.0 * criteria[0])) {
      flags[i] = 1;
      // Skipping the next slot keeps two neighbours from both going, as its chord was measured to
      // the point now marked.
      i += 2;
    } else {
      i += 1;
    }
  }
  // Each removal shifts the later slots, so the marked ones are noted by parameter and located
  // afresh one at a time.
  std::vector<double> doomed;
  for (int i = i0 + 1; i < i1; ++i)
    if (flags[i]) doomed.push_back(parameters[i]);
  for (double t : doomed) {
    int slot = -1;
    locate_again(curve, s, t, tol, &slot);
    OPTCRV_curvsamp_remove_slot(slot, s);
    ++*removed;
  }
}

}  // extern "C"
