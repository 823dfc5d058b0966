// Point sets of outside callers: lopsided points removed with the map of
// the survivors, samples filled in from points, polygons reduced keeping
// their break points.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/pps.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The block is raw pool memory on which no constructor has run, so T must be a plain type. Room
// for at least one element is requested, so n = 0 still asks for a non-zero size. The caller owns
// the result.
template <class T>
T* pool_copy(const T* from, int n) {
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * std::max(n, 1)));
  std::copy(from, from + n, p);
  return p;
}

// Takes t separately from the points, so a caller can ask for the direction just before or just
// after a break by shifting t slightly. A non-zero evaluation status raises instead of leaving out
// unset.
void unit_derivative(int n, const Point3* pts, const double* parms, const int* codes, double t, double out[3]) {
  EVM_curv_eval_data_s record{};
  if (PPS_eval_ptarray(n, xyz(pts[0]), parms, codes, 2, 1, 1, t, &record) != 0)
    OPTCRV_RAISE("The point array could not be evaluated.");
  VEC3_unitize(record.d1, 1e-10, nullptr, out);
}

}  // namespace

extern "C" {

// The inputs are only read: copies of them become a sample, which is thinned and then emptied into
// the outputs. parms, parms_out and map_out may be null, but n_out and pts_out are written
// unconditionally.
void OPTCRV_remove_lopsided_pts(int n, const Point3* pts, const double* parms, double tol, double match_tol,
                                int want_map, int* n_out, Point3** pts_out, double** parms_out, int** map_out) {
  *n_out = n;
  *pts_out = nullptr;
  if (parms_out) *parms_out = nullptr;
  if (map_out) *map_out = nullptr;
  Point3* p = pool_copy(pts, n);
  double* t = parms ? pool_copy(parms, n) : nullptr;
  OPTCRV_simple_curvsamp_s* simple = nullptr;
  OPTCRV_simple_curvsamp_from_arrays(1, n, &p, t ? &t : nullptr, nullptr, &simple);
  Sample s;
  OPTCRV_curvsamp_from_simple(1, &simple, s.slot());
  int removed = 0;
  OPTCRV_curvsamp_remove_lopsided_pts(nullptr, tol, s.get(), &removed);
  const int count = s->last + 1;
  if (want_map && map_out) {
    // The breaks array is reused as the map: it already has one int per slot and is not returned
    // otherwise. Its codes are overwritten with input indices.
    Vorn::PoolArray<int> map(std::exchange(s->breaks, nullptr));
    for (int i = 0; i < count; ++i) {
      int index = i;
      // With nothing removed the map is the identity and no search is made. Otherwise each
      // survivor is looked up by position within match_tol: if the second of four distinct points
      // went, the map is 0, 2, 3.
      if (removed > 0 && !OPTCRV_ask_is_pt_in_array(n, pts, &s->points[i], match_tol, &index))
        OPTCRV_RAISE("The point from the reduced set is not in the input array.");
      map[i] = index;
    }
    *map_out = map.release();
  }
  *n_out = count;
  *pts_out = std::exchange(s->points, nullptr);
  // The exchange leaves null in the sample, so its holder cannot free an array the caller now
  // owns.
  if (parms_out) *parms_out = std::exchange(s->parms, nullptr);
}

void OPTCRV_curvsamp_fillin_from_pts(int n, const Point3* pts, const int* codes, const double* parms, int mode,
                                     curvsamp_s** sample) {
  *sample = nullptr;
  if (!pts || n < 2) OPTCRV_RAISE("The input xyz_pts_ptr is NULL.");
  // mode is read digit by digit: 121 turns the check on, sets level 2 and doubling 1. The quotient
  // must be exactly 1, so 221 does not check.
  const bool check = mode / 100 == 1;
  const int level = (mode / 10) % 10, doubling = mode % 10;
  std::vector<double> t;
  bool copy_given = false;
  // With the check on, given parameters drive the evaluation only if they pass as chord lengths.
  // Otherwise computed ones are used, and copy_given has the given values put back at the end.
  if (parms && (!check || OPTCRV__parms_are_chord_lengths(n, pts, parms, 2, 1e-10))) {
    t.assign(parms, parms + n);
  } else {
    copy_given = parms != nullptr;
    t.resize(n);
    OPTCRV_ask_ccl_parms_pre_allocated(n, pts, t.data());
  }
  const bool closed = n >= 4 && distance(pts[0], pts[n - 1]) < 0.001;
  std::vector<int> c(n, OPTCRV_BREAK_REGULAR);
  int b = 0;
  if (codes) {
    c.assign(codes, codes + n);
    // Counts interior points with a code below 2, each of which may take a second slot; the ends
    // are never doubled.
    for (int i = 1; i + 1 < n; ++i)
      if (codes[i] < 2) ++b;
  } else if (!closed) {
    c[0] = c[n - 1] = OPTCRV_BREAK_CORNER;
  }
  Sample s;
  OPTCRV_curvsamp_init(1, level, s.slot());
  // n + b slots cover the worst case, every interior break stored twice, so put needs no bounds
  // check.
  OPTCRV_curvsamp_allo(n + b, 1, level, 0, s.get());
  int k = 0;
  // The slot stores t[i], not the shifted value at. The two slots of a doubled break therefore
  // share point and parameter and differ only in derivative.
  auto put = [&](int i, double at) {
    s->points[k] = pts[i];
    s->parms[k] = t[i];
    s->breaks[k] = c[i];
    unit_derivative(n, pts, t.data(), c.data(), at, xyz(s->d1[k]));
    ++k;
  };
  for (int i = 0; i < n; ++i) {
    const bool interior = i > 0 && i < n - 1;
    if (b == 0) {
      put(i, t[i]);
      continue;
    }
    // Once a break exists, interior derivatives are taken 1e-8 before the point, and the second
    // slot of a break 1e-8 after it. For t = 2 that means 1.99999999 and 2.00000001.
    put(i, interior ? t[i] - 1e-8 : t[i]);
    if (doubling == 1 && interior && c[i] < 2) put(i, t[i] + 1e-8);
  }
  s->last = k - 1;
  if (copy_given)
    for (int i = 0; i <= s->last; ++i) {
      // Doubled breaks shift the slots against the input, so slot i need not be input i and the
      // index is found by position.
      int index = -1;
      if (!OPTCRV_ask_is_pt_in_array(n, pts, &s->points[i], 1e-10, &index))
        OPTCRV_RAISE("The point is not in the input array as expected.");
      s->parms[i] = parms[index];
    }
  *sample = s.release();
}

// On success the received arrays are freed and replaced by new ones, so callers must not keep old
// pointers to them. codes and parms may be null.
void OPTCRV_sift_polygon_3d(const double* tols, int* n, Point3** pts, int** codes, double** parms) {
  const int n_in = *n;
  Point3* p_in = *pts;
  int* c_in = codes ? *codes : nullptr;
  double* t_in = parms ? *parms : nullptr;
  *pts = nullptr;
  if (codes) *codes = nullptr;
  if (parms) *parms = nullptr;
  // Work on copies so that the arrays go back as received on a failure.
  Vorn::PoolArray<Point3> p(pool_copy(p_in, n_in));
  Vorn::PoolArray<int> c(c_in ? pool_copy(c_in, n_in) : nullptr);
  Vorn::PoolArray<double> t(t_in ? pool_copy(t_in, n_in) : nullptr);
  try {
    // Break points are noted before the reduction, which may drop them.
    struct Break {
      Point3 point;
      int code;
      double parm;
    };
    std::vector<Break> breaks;
    if (c) {
      std::vector<double> ccl(n_in);
      if (!t) OPTCRV_ask_ccl_parms_pre_allocated(n_in, p.get(), ccl.data());
      for (int i = 1; i + 1 < n_in; ++i)
        if (c[i] < 2) breaks.push_back({p[i], c[i], t ? t[i] : ccl[i]});
    }
    int count = n_in, removed = 0;
    Vorn::PoolArray<int> kept;
    OPTCRV_reduce_curv_sample_keep_ptrs(tols, &count, p.get(), t.get(), c.get(), kept.out(), &removed);
    // If nothing was removed, the arrays still hold the breaks and are returned without the detour
    // through a sample.
    if (c && removed > 0 && !breaks.empty()) {
      Point3* sp = p.release();
      double* st = t.release();
      int* sc = c.release();
      OPTCRV_simple_curvsamp_s* simple = nullptr;
      OPTCRV_simple_curvsamp_from_arrays(1, count, &sp, st ? &st : nullptr, &sc, &simple);
      Sample s;
      OPTCRV_curvsamp_from_simple(1, &simple, s.slot());
      for (Break& k : breaks) {
        double at;
        int between, slot;
        OPTCRV_curvsamp_place_xyz_pt(&k.point, tols[0], s.get(), &at, &between, &slot);
        // A break not reported as lying between slots is skipped; the others go back in with their
        // original code and parameter.
        if (!between) continue;
        evalcurv_s e{};
        e.t = k.parm;
        copy(xyz(k.point), e.point);
        int status;
        OPTCRV_curvsamp_insert_eval_pt(&e, k.code, nullptr, 1, nullptr, tols[3], s.get(), &status, &slot);
      }
      count = s->last + 1;
      p.reset(std::exchange(s->points, nullptr));
      c.reset(std::exchange(s->breaks, nullptr));
      // If the caller gave no parameters, those of the sample stay in it and null is returned.
      t.reset(t_in ? std::exchange(s->parms, nullptr) : nullptr);
    }
    *n = count;
    *pts = p.release();
    if (codes) *codes = c.release();
    if (parms) *parms = t.release();
    // The received arrays are freed last, because the handler below gives them back when anything
    // above raises.
    SM_free(p_in);
    SM_free(c_in);
    SM_free(t_in);
    // A raised error gives the arrays back and is reported, then passed on:
    // the kit ends the errors it reports.
  } catch (Vorn::Error::Exception& e) {
    *n = n_in;
    *pts = p_in;
    if (codes) *codes = c_in;
    if (parms) *parms = t_in;
    e.addSite(__FILE__, __LINE__, 0);
    if (e.askCode() != 0 && !ERROR_should_be_reraised(e.askCode())) e.report();
    throw;
  }
}

}  // extern "C"
