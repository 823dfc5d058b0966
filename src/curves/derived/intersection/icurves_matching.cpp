// The intersection curves update's matching: previous curves take the new
// ones' geometry under their pair of inputs, keyed or by the legacy road.

#include "curves/derived/intersection/icurves_methods_support.h"

namespace icurves_feature {

IcurvesCurvePoints IcurvesPointsOf(tag_t curve) {
  IcurvesCurvePoints out;
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0};
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return out;
  evcrve(c.get(), 0, limits[0], out.start);
  evcrve(c.get(), 0, limits[1], out.end);
  evcrve(c.get(), 1, 0.5 * (limits[0] + limits[1]), out.middle[0]);
  return out;
}

// The distance of two curves: ends and middles, the second taken the way
// its tangent runs with the first's.
double IcurvesCurveDistance(const IcurvesCurvePoints& a, const IcurvesCurvePoints& b) {
  using Vorn::Math::distance;
  const double mid = distance(a.middle[0], b.middle[0]);
  if (Vorn::Math::dot(a.middle[1], b.middle[1]) >= 0.0)
    return distance(a.start, b.start) + distance(a.end, b.end) + mid;
  return distance(a.start, b.end) + distance(a.end, b.start) + mid;
}

IcurvesKey IcurvesKeyOf(Vorn::CM_reference* ref1, Vorn::CM_reference* ref2) {
  return {ref1 ? ref1->GetTag() : 0, ref2 ? ref2->GetTag() : 0};
}

bool IcurvesHolds(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t held : tags)
    if (held == t) return true;
  return false;
}

// The computed curves as curve entities of the work part.
void IcurvesMakePartCurves(IcurvesComputed* made) {
  for (int i = 0; i < made->count; ++i)
    if (made->curves[i]) made->curves[i] = icurves::part_curve(made->curves[i]);
}

int IcurvesPlace(const std::vector<tag_t>& tags, tag_t t) {
  for (size_t i = 0; i < tags.size(); ++i)
    if (tags[i] == t) return static_cast<int>(i);
  return -1;
}

// The curves the feature's table tracks under the key.
std::vector<tag_t> IcurvesTracked(ICURVES_parms* p, const IcurvesKey& key) {
  const tag_t k[2] = {key.first, key.second};
  int count = 0;
  Vorn::PoolArray<tag_t> tracked;
  TRACK_ask_tracked_tags(p, 2, k, &count, tracked.out());
  return std::vector<tag_t>(tracked.get(), tracked.get() + count);
}

void IcurvesTrack(ICURVES_parms* p, const IcurvesKey& key, tag_t curve) {
  const tag_t k[2] = {key.first, key.second};
  TRACK_add_to_table(p, 2, k, curve);
}

// The member of the candidates closest to the curve (the first of equals),
// -1 for none.
int IcurvesClosest(tag_t curve, const std::vector<tag_t>& candidates) {
  const IcurvesCurvePoints a = IcurvesPointsOf(curve);
  int best = -1;
  double best_distance = 0.0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const double d = IcurvesCurveDistance(a, IcurvesPointsOf(candidates[i]));
    if (best < 0 || d < best_distance) best = static_cast<int>(i), best_distance = d;
  }
  return best;
}

IcurvesKeyGroups IcurvesGroupKeys(const std::vector<IcurvesKey>& keys) {
  IcurvesKeyGroups out;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t at = 0;
    while (at < out.keys.size() && out.keys[at] != keys[i]) ++at;
    if (at == out.keys.size()) {
      out.keys.push_back(keys[i]);
      out.places.emplace_back();
    }
    out.places[at].push_back(static_cast<int>(i));
  }
  return out;
}

// The old curve takes the new one's geometry in the result (and in the
// mapped list); false when the part refuses it.
bool IcurvesTakeOverIn(std::vector<tag_t>& result, std::vector<tag_t>* mapped, tag_t old_curve, tag_t new_curve) {
  if (RM_replace_object_data(old_curve, new_curve) != 0) return false;
  for (tag_t& t : result)
    if (t == new_curve) t = old_curve;
  if (mapped)
    for (tag_t& t : *mapped)
      if (t == new_curve) t = old_curve;
  return true;
}

// Key-based matching: under each key the previous curves take the new ones'
// geometry (by distance with the greedy flag when a key has several, else
// by position), the previous curves left over take a new curve that shares
// an input or else the closest; with rebuild the table is entered anew.
// The result's tags are replaced; the mapped list comes back.
std::vector<tag_t> IcurvesMapCurves(FEATURE_RECORD* record, ICURVES_parms* p, std::vector<tag_t>& result,
                                    const std::vector<IcurvesKey>& keys, const std::vector<tag_t>& previous,
                                    bool first_time, bool rebuild) {
  const bool greedy = (FREC_ask_frec_version(record) & kIcurvesGreedyMatching) != 0;
  const IcurvesKeyGroups groups = IcurvesGroupKeys(keys);
  std::vector<std::vector<tag_t>> kept(groups.keys.size());  // what the table is to track afterwards
  std::vector<tag_t> mapped;
  auto alive_old = [&](tag_t t) { return t && RM_is_entity(t) && IcurvesHolds(previous, t); };
  for (size_t g = 0; g < groups.keys.size(); ++g) {
    std::vector<tag_t> old_curves, new_curves;
    for (tag_t t : IcurvesTracked(p, groups.keys[g]))
      if (first_time || (alive_old(t) && !IcurvesHolds(result, t))) old_curves.push_back(t);
    for (int place : groups.places[g]) new_curves.push_back(result[place]);
    if (first_time) old_curves = new_curves;
    if (!first_time && greedy && (old_curves.size() > 1 || new_curves.size() > 1)) {
      while (!old_curves.empty() && !new_curves.empty()) {
        size_t o = 0, n = 0;
        if (old_curves.size() >= 2) {
          o = static_cast<size_t>(IcurvesClosest(new_curves[0], old_curves));
        } else {
          n = static_cast<size_t>(IcurvesClosest(old_curves[0], new_curves));
        }
        const tag_t old_curve = old_curves[o], new_curve = new_curves[n];
        const bool taken = IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
        kept[g].push_back(taken ? old_curve : new_curve);
        mapped.push_back(taken ? old_curve : new_curve);
        old_curves.erase(old_curves.begin() + static_cast<long>(o));
        new_curves.erase(new_curves.begin() + static_cast<long>(n));
      }
      for (tag_t t : new_curves) mapped.push_back(t);
      continue;
    }
    for (size_t j = 0; j < new_curves.size(); ++j) {
      tag_t curve = new_curves[j];
      if (j < old_curves.size()) {
        if (first_time || IcurvesTakeOverIn(result, nullptr, old_curves[j], curve)) curve = old_curves[j];
      }
      if (!first_time) kept[g].push_back(curve);
      mapped.push_back(curve);
    }
  }
  if (first_time) return mapped;
  // Previous curves left over: a new curve sharing one of their inputs, else
  // the closest one left.
  std::vector<tag_t> left_new;
  for (tag_t t : result)
    if (!IcurvesHolds(previous, t)) left_new.push_back(t);
  for (tag_t old_curve : previous) {
    if (left_new.empty()) break;
    if (!alive_old(old_curve) || IcurvesHolds(result, old_curve)) continue;
    int count = 0;
    Vorn::PoolArray<tag_t> refs;
    TRACK_ask_refd_tags(p, old_curve, &count, refs.out());
    std::vector<tag_t> candidates;
    for (tag_t t : left_new) {
      const IcurvesKey& key = keys[static_cast<size_t>(IcurvesPlace(result, t))];
      for (int r = 0; r < count && r < 2; ++r)
        if (refs[r] && (refs[r] == key.first || refs[r] == key.second)) {
          candidates.push_back(t);
          break;
        }
    }
    const std::vector<tag_t>& from = candidates.empty() ? left_new : candidates;
    const tag_t new_curve = from[static_cast<size_t>(IcurvesClosest(old_curve, from))];
    if (!IcurvesTakeOverIn(result, &mapped, old_curve, new_curve)) continue;
    for (std::vector<tag_t>& k : kept)
      for (tag_t& t : k)
        if (t == new_curve) t = old_curve;
    left_new.erase(left_new.begin() + IcurvesPlace(left_new, new_curve));
  }
  if (rebuild) {
    TRACK_delete_table(p);
    for (size_t g = 0; g < groups.keys.size(); ++g)
      for (tag_t t : kept[g])
        if (IcurvesHolds(result, t)) IcurvesTrack(p, groups.keys[g], t);
  }
  return mapped;
}

// Reverses a new curve in place; a reversal the kernel refuses fails the
// update (a curve left the wrong way round would be reported as made).
void IcurvesReverse(tag_t curve) {
  if (const int code = CURVE_reverse(curve))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "icurves: reversal of a curve failed");
}

// Reverses the second curve when its chord runs against the first's.
void IcurvesOrientByChord(tag_t reference, tag_t curve) {
  const IcurvesCurvePoints a = IcurvesPointsOf(reference), b = IcurvesPointsOf(curve);
  double ca[3], cb[3];
  Vorn::Math::difference(a.end, a.start, ca);
  Vorn::Math::difference(b.end, b.start, cb);
  if (Vorn::Math::dot(ca, cb) < 0.0) IcurvesReverse(curve);
}

// Pairs old curves with new ones: the same curve first (turned to run the
// same way), else the closest; each new curve is oriented by its chord and
// its geometry taken over.
void IcurvesPairLegacy(std::vector<tag_t>& result, const std::vector<tag_t>& old_curves, std::vector<tag_t> new_curves) {
  std::vector<tag_t> unpaired;
  for (tag_t old_curve : old_curves) {
    int found = -1;
    for (size_t j = 0; j < new_curves.size() && found < 0; ++j) {
      int same = 0;
      INTSEC_same_curve(static_cast<int>(old_curve), static_cast<int>(new_curves[j]), &same);
      if (same) found = static_cast<int>(j);
    }
    if (found < 0) {
      unpaired.push_back(old_curve);
      continue;
    }
    const tag_t new_curve = new_curves[static_cast<size_t>(found)];
    new_curves.erase(new_curves.begin() + found);
    IcurvesOrientByChord(old_curve, new_curve);
    IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
  }
  for (tag_t old_curve : unpaired) {
    if (new_curves.empty()) break;
    const int at = IcurvesClosest(old_curve, new_curves);
    const tag_t new_curve = new_curves[static_cast<size_t>(at)];
    new_curves.erase(new_curves.begin() + at);
    IcurvesOrientByChord(old_curve, new_curve);
    IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
  }
}

// The legacy matching of features without the key-based flag: under each
// key with previous curves, equal counts pair by the same-curve test and
// distance, other counts by position; then the previous curves left over
// with the new ones left over.
void IcurvesMapLegacy(ICURVES_parms* p, std::vector<tag_t>& result, const std::vector<IcurvesKey>& keys,
                      const std::vector<tag_t>& previous) {
  const IcurvesKeyGroups groups = IcurvesGroupKeys(keys);
  for (size_t g = 0; g < groups.keys.size(); ++g) {
    std::vector<tag_t> old_curves, new_curves;
    for (tag_t t : IcurvesTracked(p, groups.keys[g]))
      if (t && RM_is_entity(t) && IcurvesHolds(previous, t) && !IcurvesHolds(result, t)) old_curves.push_back(t);
    if (old_curves.empty()) continue;
    for (int place : groups.places[g]) new_curves.push_back(result[place]);
    if (old_curves.size() == new_curves.size()) {
      IcurvesPairLegacy(result, old_curves, new_curves);
    } else {
      for (size_t j = 0; j < old_curves.size() && j < new_curves.size(); ++j) {
        IcurvesOrientByChord(old_curves[j], new_curves[j]);
        IcurvesTakeOverIn(result, nullptr, old_curves[j], new_curves[j]);
      }
    }
  }
  std::vector<tag_t> old_left, new_left;
  for (tag_t t : previous)
    if (t && RM_is_entity(t) && !IcurvesHolds(result, t)) old_left.push_back(t);
  for (tag_t t : result)
    if (!IcurvesHolds(previous, t)) new_left.push_back(t);
  IcurvesPairLegacy(result, old_left, new_left);
}

}  // namespace icurves_feature
