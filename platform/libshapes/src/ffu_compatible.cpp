// Common knot vectors for sets of B-surface data.

#include "shapes/ffu_compatible.h"

#include <cmath>
#include <vector>

#include "reckon/bcurve.h"
#include "reckon/bsurface_knots.h"
#include "reckon/bsurface_ops.h"
#include "shapes/ffu_records.h"

namespace {

// Gives a set of B-surfaces a common knot vector in one parameter direction. The surfaces are
// copied and scaled to the knot range of the first, Union collects the interior knots of the whole
// set, and each copy then receives the knots it lacks. The copies replace the originals once all
// of them have succeeded.
constexpr double kSame = 1e-10;

// Points into a surface's own knot array and owns nothing, so it must be taken again after knots
// are scaled or inserted.
struct Knots {
  double* values;
  int count, order;
};

Knots KnotsOf(const BSURF_DATA& s, bool u) {
  return u ? Knots{s.knots_u, s.num_poles_u + s.order_u, s.order_u} : Knots{s.knots_v, s.num_poles_v + s.order_v, s.order_v};
}

// Distinct interior values and the largest multiplicity of each over the set.
std::vector<KNOT_DATA> Union(const std::vector<BSURF_DATA*>& set, bool u) {
  std::vector<KNOT_DATA> all;
  for (const BSURF_DATA* s : set) {
    const Knots k = KnotsOf(*s, u);
    std::vector<KNOT_DATA> records(static_cast<size_t>(k.count));
    int n = 0;
    // Passes the interior knots alone by skipping order knots at each end: 6 poles of order 4 have
    // 10 knots, of which 2 are interior.
    e0922(k.count - 2 * k.order, k.values + k.order, records.data(), &n);
    for (int i = 0; i < n; ++i) {
      bool found = false;
      for (KNOT_DATA& a : all)
        if (std::fabs(a.value - records[size_t(i)].value) <= kSame) {
          found = true;
          if (records[size_t(i)].multiplicity > a.multiplicity) a.multiplicity = records[size_t(i)].multiplicity;
        }
      if (!found) all.push_back(records[size_t(i)]);
    }
  }
  return all;
}

}  // namespace

// Needs equal orders in the chosen direction and returns 1 otherwise. On success the pointers in
// surfaces are replaced, so other pointers to the old surfaces must no longer be used.
extern "C" int FFU_make_BSURFs_compatible(BSURF_DATA** surfaces, int count, int direction_u) {
  const bool u = direction_u != 0;
  if (count < 1 || !surfaces) return 1;
  for (int i = 0; i < count; ++i)
    if (!surfaces[i] || KnotsOf(*surfaces[i], u).order != KnotsOf(*surfaces[0], u).order) return 1;
  // Work on copies so that a failure leaves the set as it was.
  std::vector<BSURF_DATA*> work;
  const auto drop = [&work] {
    for (BSURF_DATA* s : work) ev4350(s);
  };
  const Knots first = KnotsOf(*surfaces[0], u);
  // The valid range runs from knot order - 1 to knot count - order, which is index 3 to 6 for 10
  // knots of order 4.
  const double range[2] = {first.values[first.order - 1], first.values[first.count - first.order]};
  for (int i = 0; i < count; ++i) {
    BSURF_DATA* copy = FFU_copy_a_BSURF_DATA(surfaces[i]);
    if (!copy) {
      drop();
      return 1;
    }
    work.push_back(copy);
    const Knots k = KnotsOf(*copy, !u);
    // The other direction is scaled to its own range, which leaves it as it is.
    const double keep[2] = {k.values[k.order - 1], k.values[k.count - k.order]};
    if (BSRF_scale_knots(copy, u ? range : keep, u ? keep : range) != 0) {
      drop();
      return 1;
    }
  }
  const std::vector<KNOT_DATA> all = Union(work, u);
  for (BSURF_DATA* s : work) {
    std::vector<KNOT_DATA> missing;
    const Knots k = KnotsOf(*s, u);
    for (const KNOT_DATA& a : all) {
      int have = 0;
      // The surface's own knot value is used where it has one, so added multiplicity lands exactly
      // on that knot and not up to 1e-10 beside it. With 1 present and 3 required, 2 are inserted.
      double value = a.value;
      for (int j = 0; j < k.count; ++j)
        if (std::fabs(k.values[j] - a.value) <= kSame) ++have, value = k.values[j];
      if (have < a.multiplicity) missing.push_back(KNOT_DATA{value, a.multiplicity - have});
    }
    if (missing.empty()) continue;
    if ((u ? em4343 : em4344)(s, static_cast<int>(missing.size()), missing.data()) != 0) {
      drop();
      return 1;
    }
  }
  // No step after this point can fail, so the set is exchanged as a whole.
  for (int i = 0; i < count; ++i) {
    ev4350(surfaces[i]);
    surfaces[i] = work[size_t(i)];
  }
  return 0;
}
