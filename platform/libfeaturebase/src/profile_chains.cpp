// Chains of a profile's curves: the direction of each curve along the
// chain, the profile's sense, and planarity within a given tolerance.

#include <cmath>
#include <vector>

#include "curve_planarity.h"
#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using featurebase_detail::P3;

struct Ends {
  P3 start, end;
};

bool EndsOf(tag_t curve, Ends* e) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2], a[3], b[3];
  if (!record || evcrvp(record.get(), limits) != 0 || evcrve(record.get(), 0, limits[0], a) != 0 ||
      evcrve(record.get(), 0, limits[1], b) != 0)
    return false;
  e->start = {a[0], a[1], a[2]};
  e->end = {b[0], b[1], b[2]};
  return true;
}

double Gap(const P3& a, const P3& b) { return Vorn::Math::length(a - b); }

// The profile's curves and their ends; false when one has no curve.
bool CurvesOf(const Vorn::CM_profile* p, std::vector<Ends>* ends) {
  const int n = OM_vask_array_length(p, Vorn::CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t c = CMP_ask_curve_snapshot(OM_ask_tag_elem(p, Vorn::CM_profile::grefAttId, i), nullptr, false, -1.0,
                                           nullptr);
    Ends e{};
    if (!c || !EndsOf(c, &e)) return false;
    ends->push_back(e);
  }
  return true;
}

// +1 or -1 per curve so that each runs on from where the one before ends;
// the first runs away from the second.
std::vector<int> Directions(const std::vector<Ends>& e) {
  const size_t n = e.size();
  std::vector<int> d(n, 1);
  if (n > 1) {
    const double at_start = std::fmin(Gap(e[0].start, e[1].start), Gap(e[0].start, e[1].end));
    const double at_end = std::fmin(Gap(e[0].end, e[1].start), Gap(e[0].end, e[1].end));
    if (at_start < at_end) d[0] = -1;
  }
  for (size_t i = 1; i < n; ++i) {
    const P3& previous = d[i - 1] > 0 ? e[i - 1].end : e[i - 1].start;
    if (Gap(previous, e[i].end) < Gap(previous, e[i].start)) d[i] = -1;
  }
  return d;
}

}  // namespace

extern "C" {

int CMP_ask_gref_directions(const Vorn::CM_profile* profile, double tolerance, int* n, int** directions) {
  (void)tolerance;
  *n = 0;
  *directions = nullptr;
  if (!profile) return CMP_ERR_no_profile;
  std::vector<Ends> ends;
  if (!CurvesOf(profile, &ends)) return CMP_ERR_not_a_curve;
  const std::vector<int> d = Directions(ends);
  *n = static_cast<int>(d.size());
  *directions = static_cast<int*>(SM_alloc((d.empty() ? 1 : d.size()) * sizeof(int)));
  for (size_t i = 0; i < d.size(); ++i) (*directions)[i] = d[i];
  return 0;
}

int CMP_ask_chain_directions(int n, const tag_t* curves, int* directions) {
  if (n < 1 || !curves || !directions) return CMP_ERR_no_strings;
  std::vector<Ends> ends(n);
  for (int i = 0; i < n; ++i)
    if (!EndsOf(curves[i], &ends[i])) return CMP_ERR_not_a_curve;
  const std::vector<int> d = Directions(ends);
  for (int i = 0; i < n; ++i) directions[i] = d[i];
  return 0;
}

int CMP_ask_profile_sense(const Vorn::CM_profile* profile, double tolerance) {
  if (!profile) return 0;
  int sense = profile->flags & CMP_PROFILE_reversed;
  std::vector<Ends> ends;
  if (!CurvesOf(profile, &ends) || ends.empty()) return sense | CMP_PROFILE_open;
  const std::vector<int> d = Directions(ends);
  const P3& start = d.front() > 0 ? ends.front().start : ends.front().end;
  const P3& end = d.back() > 0 ? ends.back().end : ends.back().start;
  if (Gap(start, end) > tolerance) sense |= CMP_PROFILE_open;
  return sense;
}

int CMP_set_first_tag_and_ordered_cvs(int n, tag_t* curves, tag_t first, double tolerance, int* direction) {
  if (direction) *direction = 1;
  if (n < 1 || !curves) return CMP_ERR_no_strings;
  std::vector<tag_t> rest(curves, curves + n);
  std::vector<Ends> ends(n);
  for (int i = 0; i < n; ++i)
    if (!EndsOf(rest[i], &ends[i])) return CMP_ERR_not_a_curve;
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (rest[i] == first) at = i;
  std::vector<bool> used(n, false);
  std::vector<int> order = {at};
  used[at] = true;
  // The first curve runs away from its nearest neighbour.
  auto nearest = [&](const P3& from, int* which, bool* at_start) {
    double best = tolerance;
    *which = -1;
    for (int j = 0; j < n; ++j) {
      if (used[j]) continue;
      for (int k = 0; k < 2; ++k) {
        const double g = Gap(from, k == 0 ? ends[j].start : ends[j].end);
        if (g <= best) {
          best = g;
          *which = j;
          *at_start = k == 0;
        }
      }
    }
  };
  int next = -1;
  bool next_at_start = true;
  nearest(ends[at].end, &next, &next_at_start);
  int sense = 1;
  if (next < 0) {
    nearest(ends[at].start, &next, &next_at_start);
    if (next >= 0) sense = -1;
  }
  P3 reach = sense > 0 ? ends[at].end : ends[at].start;
  while (true) {
    nearest(reach, &next, &next_at_start);
    if (next < 0) break;
    used[next] = true;
    order.push_back(next);
    reach = next_at_start ? ends[next].end : ends[next].start;
  }
  for (int j = 0; j < n; ++j)
    if (!used[j]) order.push_back(j);
  for (int i = 0; i < n; ++i) curves[i] = rest[order[i]];
  if (direction) *direction = sense;
  return 0;
}

int CMP_ask_curves_coplanar_tol(int n_curves, const tag_t* curves, double tolerance) {
  std::vector<P3> pts;
  if (!featurebase_detail::sample_curves(n_curves, curves, &pts)) return 0;
  P3 normal{}, origin{};
  return featurebase_detail::fit_plane(pts, tolerance, &normal, &origin) != 0 ? 1 : 0;
}

}  // extern "C"
