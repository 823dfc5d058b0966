// Trimming a string to one or two bounds: how each bound is searched, the
// retry at the string's other end, the registry of ambiguous intersections,
// the kept side and the cut, and the cut of a bounding string at a point.

#include <array>
#include <cmath>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docutil/crv.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"
#include "shapes/multi_int_point_data.h"
#include "foundry/error_kit.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "document/es.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"

namespace Vorn::Trcrv {
namespace {

// Tolerance for comparing curve parameters, which run from 0 to 1 here. The retry also uses it as
// the least gain in distance that makes a second try better.
constexpr double kParmTol = 1e-10;

// The registry of ambiguous intersections: one list of points per bound.
struct MultIntList {
  int count;
  double* points;  // 3 per point, persistent
};
// Slot 0 belongs to bound 1 and slot 1 to bound 2. The points are held in persistent memory until
// TRCRV_free_mult_int releases them.
struct MultIntRegistry {
  MultIntList lists[2];
};
// Null means the registry is closed, and the pointer itself is the open flag. The state is shared
// by the whole module, so one trim must finish with it before another opens it.
MultIntRegistry* TRCRV_mult_ptr = nullptr;

// Any number other than 1 selects the second list. The result is null while the registry is
// closed, so callers have to test it.
MultIntList* ListOf(int which) { return TRCRV_mult_ptr ? &TRCRV_mult_ptr->lists[which == 1 ? 0 : 1] : nullptr; }

// Copies of the string's curves, made before a search and deleted after.
class Backups {
 public:
  // A null curve leaves a 0 in its slot, so that index i of the copies still matches index i of
  // the string. An empty string still allocates one slot.
  Backups(int count, const tag_t* curves) : m_count(count) {
    m_tags.reset(static_cast<tag_t*>(SM_calloc(count > 0 ? count : 1, sizeof(tag_t))));
    for (int i = 0; i < count; ++i) m_tags[i] = curves[i] ? TRCRV_curve_copy(curves[i]) : 0;
  }
  ~Backups() {
    for (int i = 0; i < m_count; ++i) RemoveCurve(m_tags[i]);
  }
  // Copying is barred because two owners would each remove the same curves in their destructors.
  Backups(const Backups&) = delete;
  Backups& operator=(const Backups&) = delete;
  const tag_t* get() const { return m_tags.get(); }

 private:
  int m_count;
  PoolArray<tag_t> m_tags;
};

bool SingleSpline(int count, const tag_t* curves) {
  return count == 1 && curves[0] && RM_ask_entity_type(curves[0]) == RM_type_spline;
}

// Item 0 holds the string to trim, items 1 and 2 the strings of the two bounds. The count is
// checked before the item is read.
bool HasCurves(const TRCRV_s* record, int string) {
  return record->rt.items && record->rt.count > string && record->rt.items[string].num_entities > 0;
}

bool CurveEntity(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
}

// Searches one bound (1 or 2) acting on `side`, retrying at the other end
// when it misses there.
void SearchBound(TRCRV_s* record, int bound, int side, bool both, int count, tag_t* curves, const int* reversed,
                 TRCRV_trim_pt_t* point, int* extended, int* used_side) {
  // The sources of a bound have a fixed order: own coordinates first, then the object, then the
  // bounding string. A lower source is ignored when a higher one is present.
  const bool owned = bound == 1 ? record->bound1_point_owned : record->bound2_point_owned;
  const tag_t object = bound == 1 ? record->bound1_object : record->bound2_object;
  const double* coords = bound == 1 ? record->bound1_point : record->bound2_point;
  const bool has_help = bound == 1 ? record->has_bound1_help_point : record->has_bound2_help_point;
  const double* help = has_help ? (bound == 1 ? record->bound1_help_point : record->bound2_help_point) : nullptr;
  int kind = 0, targets = 1;
  tag_t target = 0;
  const tag_t* list = &target;
  // Along a vector, a point off the string stands for the line through it
  // along the vector.
  Temporary along;
  const bool along_vector = record->intersection_method == 1;
  const bool point_object = object && RM_ask_entity_type(object) == RM_type_point;
  double at[3] = {0, 0, 0};
  // The kind tells the search what it gets: 1 is a bare position in coords, 2 an object in target,
  // 3 one or more curves in list. It stays 0 when the bound has no source.
  if (owned) {
    kind = 1;
    Math::copy(coords, at);
  } else if (point_object) {
    kind = 2;
    target = object;
    if (along_vector && ES_ask_coordinates_of_point(object, at) != 0) RaiseQuietKernelFailure();
  } else if (object && IsFaceReference(object)) {
    // A face reference stands for its face.
    kind = 2;
    target = FREF_ask_wb_eid_of_fref(Vorn::OM::TagAs<FACE_REFERENCE>(object));
    if (!target) ERROR_raise(kTrcrvSource, __LINE__, 670269, "%s", "The bounding face cannot be found.");
  } else if (object) {
    kind = CurveEntity(object) ? 3 : 2;
    target = object;
  } else if (HasCurves(record, bound)) {
    kind = 3;
    targets = record->rt.items[bound].num_entities;
    // The list points straight into the record's own array, so the record must keep its entities
    // in place during the search.
    list = record->rt.items[bound].entities;
  }
  if (along_vector && (owned || point_object)) {
    int k = -1;
    double q[3], t = 0.0;
    // A point within the distance tolerance of the string is already a trim location. It is then
    // searched as a plain position, and the direction plays no part.
    const bool on = TRCRV_closest_point_on_string(count, curves, at, &k, q, &t) &&
                    Math::distance(q, at) <= record->distance_tol;
    double d[3];
    if (on) {
      kind = 1;
      coords = at;
    } else if (Math::unit(record->direction, 1e-10, d)) {
      // Both ways from the point, as far as a continuation may reach.
      const double reach = 450.0 * pxsfac[1];
      // The line is built to this reach on both sides of the point, so its full length is twice
      // the reach. A direction that cannot be made a unit vector builds no line, and the bound
      // keeps the kind it had.
      double ends[6];
      for (int i = 0; i < 3; ++i) {
        ends[i] = at[i] - reach * d[i];
        ends[3 + i] = at[i] + reach * d[i];
      }
      // The line is created in the part of the string's first curve. Its holder is declared
      // outside this block because the line must outlive the search below.
      if (ES_create_line_in_part(PART_ask_part_of_object(curves[0]), ends, along.out()) != 0 || !along.get())
        RaiseQuietKernelFailure();
      kind = 3;
      target = along.get();
      list = &target;
      targets = 1;
    }
  }
  // The outputs are set before the early return, so a bound without a source reports index -1, no
  // extended curve and the side it was asked for.
  point->index = -1;
  *extended = -1;
  *used_side = side;
  if (kind == 0) return;
  // Along a vector, curves and objects other than points, planes and faces
  // are met as seen along it.
  const bool with_vector = along_vector && kind != 1 && !along.get() && !owned && !point_object &&
                           !(object && (IsFaceReference(object) || RM_ask_entity_type(object) == RM_type_plane ||
                                        RM_ask_entity_type(object) == RM_type_datum_plane));
  // A bounding curve runs the way of its string (the first bounding string
  // for a single curve).
  const int direction = CMP_RT_ask_direction(&record->rt, object ? 1 : bound) == -1 ? 2 : 1;
  (void)both;
  // These copies show the string as this search found it. They must be taken before the loop,
  // since a search may extend a curve in place and the retry restores it from here.
  const Backups backups(count, curves);
  TRCRV_retry_s retry{};
  int current = side;
  // A feature's search remembers which intersection it used.
  Vorn::OM::Object*& data = bound == 1 ? record->bound1_int_point_data : record->bound2_int_point_data;
  // Intersection data is made just for a feature, and what the record already holds is passed in
  // as the stored choice.
  PointDataRequest request;
  request.make = record->frec != nullptr;
  request.stored = data;
  // What the search made goes unless the search ends.
  struct Made {
    PointDataRequest* request;
    ~Made() {
      if (request->made) OM_delete_object(request->made);
    }
  } made{&request};
  // The loop runs at most twice: the first call of the retry may flip the side and ask for another
  // pass, while the second call ends it in every case.
  for (;;) {
    FindTrimPoint(kind, targets, list, coords, bound, 0, count, curves, reversed, record->extension, current,
                  both ? 1 : 0, help, record->distance_tol, record->angle_tol, point, extended, direction,
                  with_vector ? record->direction : nullptr, &request);
    // A single spline takes its first result as it is, so its curve is not restored and the side
    // does not change.
    if (SingleSpline(count, curves)) break;
    if (TRCRV_retry_other_end(curves, backups.get(), point, extended, &retry, &current, record->distance_tol)) break;
  }
  *used_side = current;
  // Handing the data to the record and clearing request.made belong together. With the pointer
  // left set, the guard above would delete an object the record now refers to.
  if (request.made) {
    auto* chosen = static_cast<ModlUtils::MultiIntPointData*>(request.made);
    double at[3];
    if (!request.stored && point->index >= 0) chosen->EvaluateIntersectionPointUsingHelpPoint(point->point, at);
    data = chosen;
    request.made = nullptr;
  }
}

// Whether the region point lies after the trim point along the chain.
bool RegionAfter(int count, const tag_t* curves, const int* reversed, const double region[3],
                 const TRCRV_trim_pt_t& at) {
  // The curve index decides first, and the parameter matters just when both points lie on the same
  // curve. A region point that cannot be located counts as not after.
  int k = -1;
  double q[3], t = 0.0;
  if (!TRCRV_closest_point_on_string(count, curves, region, &k, q, &t)) return false;
  if (k != at.index) return k > at.index;
  // On a reversed curve the parameter falls along the chain. With the trim point at 0.6, a region
  // point at 0.3 lies after it when the curve is reversed and before it otherwise.
  const bool back = reversed && reversed[k] != 0;
  return back ? t < at.parm : t > at.parm;
}

// The keep flag for two trim points from the region point, the trim points
// in chain order (no seam crossing).
int KeepBetween(int count, const tag_t* curves, const double region[3], const TRCRV_trim_pt_t& a,
                const TRCRV_trim_pt_t& b) {
  // The result is 1 when the region point lies from a to b, ends included. With a on curve 0 at
  // 0.2 and b on curve 2 at 0.7, a point on curve 1 gives 1, and one on curve 2 at 0.9 gives 0.
  int k = -1;
  double q[3], tk = 0.0;
  if (!TRCRV_closest_point_on_string(count, curves, region, &k, q, &tk)) return 0;
  const int i1 = a.index, i2 = b.index;
  if (k < i1 || k > i2) return 0;
  if (k == i1) return a.parm <= tk && (k != i2 || tk <= b.parm) ? 1 : 0;
  if (k == i2) return tk <= b.parm ? 1 : 0;
  return 1;
}

// With the seam crossed: the keep flag on a closed string.
int KeepWrapped(int count, const tag_t* curves, const double region[3], const TRCRV_trim_pt_t& a,
                const TRCRV_trim_pt_t& b, bool closed_chain) {
  int k = -1;
  double q[3], tk = 0.0;
  if (!TRCRV_closest_point_on_string(count, curves, region, &k, q, &tk)) return 0;
  const double e = kParmTol, tA = a.parm, tB = b.parm;
  const bool one_curve = a.index == b.index;
  if (!closed_chain) {
    // When a lies later than b, the part between them runs over the seam. With tA = 0.8 and tB =
    // 0.3, a region point at 0.9 or 0.1 gives 1 and one at 0.5 gives 0.
    if (tA >= tB - e) return tk <= tB + e || tk >= tA - e ? 1 : 0;
    return tk >= tA - e && (!one_curve || tk <= tB + e) ? 1 : 0;
  }
  if (one_curve) {
    if (k == a.index) {
      if (tA >= tB - e) return tk <= tB + e || tk >= tA - e ? 1 : 0;
      return tA + e < tk && tk < tB - e ? 1 : 0;
    }
    // The region point is on another curve than both trim points. The way from a to b covers that
    // curve just when it leaves past a and comes all the way round to b, which means tA is greater
    // than tB.
    return tA > tB + e ? 1 : 0;
  }
  if (k == a.index) return tk >= tA - e ? 1 : 0;
  if (k == b.index) return tk > tB + e ? 0 : 1;
  // The walk visits the curves strictly between a and b and steps over the seam by the modulus.
  // With four curves, a on 3 and b on 1, it visits curve 0 alone.
  for (int i = (a.index + 1) % count; i != b.index; i = (i + 1) % count)
    if (i == k) return 1;
  return 0;
}

// The end point of the remaining curves nearest to the point.
bool NearestEnd(int count, const tag_t* curves, const double point[3], double out[3]) {
  // A negative value means no end has been found yet. Squared distances are enough here, as they
  // are just compared with each other.
  double best = -1.0;
  for (int i = 0; i < count; ++i) {
    // The cut may have deleted curves or put them to sleep, and their ends no longer bound the
    // string.
    if (!curves[i] || !RM_is_entity(curves[i]) || RM_ask_sleep_state(curves[i])) continue;
    const CurveRecord c(evcrvu(curves[i]));
    double low = 0.0, high = 0.0;
    if (!c || !CurveLimits(curves[i], &low, &high)) continue;
    for (double t : {low, high}) {
      double p[3], d[3];
      if (EVC_evaluate(c.get(), t, p, d) != 0) continue;
      const double dd = Math::distance2(p, point);
      // On equal distances the end met first stays. The output is written just for a better end,
      // so it keeps its old value when the function returns false.
      if (best >= 0.0 && dd >= best) continue;
      best = dd;
      Math::copy(p, out);
    }
  }
  return best >= 0.0;
}

// The candidates of a bound's registry list.
std::vector<std::array<double, 3>> Candidates(int bound) {
  int n = 0;
  double* pts = nullptr;
  TRCRV_get_mult_int(bound, &n, &pts);
  // The registry hands out a copy that the caller must free, and this holder does so on return.
  // With no candidates the pointer is null and the loop below does not run.
  const PoolArray<double> held(pts);
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i < n; ++i) out.push_back({pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]});
  return out;
}

// Index, position and parameter are replaced, while the distance in the trim point stays what the
// search left there.
bool Locate(int count, const tag_t* curves, const double point[3], TRCRV_trim_pt_t* at) {
  return TRCRV_closest_point_on_string(count, curves, point, &at->index, at->point, &at->parm);
}

// Settles the bounds' several candidates (the registry is open): by their
// pairing, by a candidate at the string's start, or by the region points.
// False when the region points are needed and missing.
bool SettleAmbiguity(const TRCRV_s* record, bool has1, bool has2, bool periodic, int count, const tag_t* curves,
                     const int* reversed, TRCRV_trim_pt_t* p1, TRCRV_trim_pt_t* p2) {
  using Points = std::vector<std::array<double, 3>>;
  const Points list1 = Candidates(1), list2 = Candidates(2);
  // This is taken before the trim points are added below. Otherwise a plain single hit would count
  // as ambiguous.
  const bool ambiguous = !list1.empty() || !list2.empty();
  // A bound with no list but a trim point counts that point as its list.
  Points c1 = list1, c2 = list2;
  if (c1.empty() && p1->index >= 0) c1.push_back({p1->point[0], p1->point[1], p1->point[2]});
  if (c2.empty() && p2->index >= 0) c2.push_back({p2->point[0], p2->point[1], p2->point[2]});
  const double tol = record->distance_tol;
  auto same = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return Math::distance(a.data(), b.data()) <= tol;
  };
  if (has1 && has2 && !c1.empty() && !c2.empty() && c1.size() <= 2 && c2.size() <= 2) {
    if (c1.size() == 1 && c2.size() == 1) {
      // One candidate each at different places leaves nothing to choose. If they coincide, the
      // later rules decide, provided the registry holds something.
      if (!same(c1[0], c2[0])) return true;
    } else if (c1.size() != c2.size()) {
      // The bound with two candidates takes the one the other bound's point is not.
      const Points& two = c1.size() == 2 ? c1 : c2;
      const Points& one = c1.size() == 2 ? c2 : c1;
      const bool s0 = same(two[0], one[0]), s1 = same(two[1], one[0]);
      // If the two candidates are P and Q and the other bound sits at P, this bound takes Q. When
      // both or neither match, the pairing says nothing and the later rules follow.
      if (s0 != s1) return Locate(count, curves, (s0 ? two[1] : two[0]).data(), c1.size() == 2 ? p1 : p2);
    } else if ((same(c1[0], c2[0]) && same(c1[1], c2[1])) || (same(c1[0], c2[1]) && same(c1[1], c2[0]))) {
      // Both bounds meet the string at the same two places, so each gets a different one. Giving
      // both the first would leave no length between them.
      return Locate(count, curves, c1[0].data(), p1) && Locate(count, curves, c1[1].data(), p2);
    }
  }
  if (!ambiguous) return true;
  if (!periodic) {
    auto start = [&](const Points& l, TRCRV_trim_pt_t* at) {
      const double pts[2][3] = {{l[0][0], l[0][1], l[0][2]}, {l[1][0], l[1][1], l[1][2]}};
      return TRCRV_resolve_start_candidate(count, curves, reversed, pts, at);
    };
    if (has1 && has2 && list1.size() == 2 && list2.size() == 2) {
      // Copies are tried so that a success for bound 1 followed by a failure for bound 2 leaves
      // both trim points untouched for the region points below.
      TRCRV_trim_pt_t a = *p1, b = *p2;
      if (start(list1, &a) && start(list2, &b)) {
        *p1 = a;
        *p2 = b;
        return true;
      }
    } else if (has1 != has2 && (has1 ? list1 : list2).size() == 2) {
      if (start(has1 ? list1 : list2, has1 ? p1 : p2)) return true;
    }
  }
  // The region points choose.
  auto choose = [&](const Points& l, int entry, TRCRV_trim_pt_t* at) {
    std::vector<double> flat;
    for (const auto& q : l)
      for (double x : q) flat.push_back(x);
    // The flat vector holds three doubles per candidate without gaps, which is what lets it be
    // read as an array of points.
    const int k = TRCRV_choose_by_help_point(record, static_cast<int>(l.size()),
                                             reinterpret_cast<const double(*)[3]>(flat.data()),
                                             record->region_point[entry].point);
    return k >= 0 && Locate(count, curves, l[k].data(), at);
  };
  if (has1 && has2) {
    // With two bounds, each uses its own region point, entry 0 or 1, and a bound with one trim
    // point needs it as well. A missing one makes the whole settlement fail.
    if (!c1.empty() && (!record->region_point[0].set || !choose(c1, 0, p1))) return false;
    if (!c2.empty() && (!record->region_point[1].set || !choose(c2, 1, p2))) return false;
    return true;
  }
  const int bound = has1 ? 1 : 2;
  const Points& l = has1 ? list1 : list2;
  if (!record->region_point[bound - 1].set || l.empty()) return false;
  // With one bound, the region point of the kept part, entry 2, takes precedence when it is set.
  // The bound's own entry must be set in any case.
  return choose(l, record->region_point[2].set ? 2 : bound - 1, has1 ? p1 : p2);
}

bool Near(double a, double b) { return std::fabs(a - b) <= kParmTol; }

// The region rule of a single arc or ellipse, from the copy made before the
// search (the arc as it was): -1 when the general rule decides; else the
// keep flag, a trim point at one end of the range moved to the other when
// the kept part runs over it.
int ArcReferenceRule(tag_t copy, int count, const tag_t* curves, const double region[3], TRCRV_trim_pt_t* a,
                     TRCRV_trim_pt_t* b) {
  // The ends of the copy are located on the present curve, which gives the old range in the
  // parameters the trim points use. Any failure on the way returns -1 and leaves the trim points
  // alone.
  const CurveRecord ref(evcrvu(copy));
  double low = 0.0, high = 0.0, start[3], end[3], d[3];
  if (!ref || !CurveLimits(copy, &low, &high) || EVC_evaluate(ref.get(), low, start, d) != 0 ||
      EVC_evaluate(ref.get(), high, end, d) != 0)
    return -1;
  TRCRV_trim_pt_t s{}, e{}, k{};
  if (!Locate(count, curves, start, &s) || !Locate(count, curves, end, &e) || !Locate(count, curves, region, &k))
    return -1;
  double sp = s.parm, ep = e.parm;
  // On a closed curve the seam can be found as 0 or as 1. A start found at 1 is moved to 0, or
  // else an end found at 0 is moved to 1, so that the range does not collapse.
  if (Near(sp, 1.0)) {
    sp = 0.0;
  } else if (Near(ep, 0.0)) {
    ep = 1.0;
  }
  double r0 = std::min(sp, ep), r1 = std::max(sp, ep);
  const double tA = a->parm, tB = b->parm, tk = k.parm;
  if (!(Near(tA, tB) || (Near(tA, 0.0) && Near(tB, 1.0)))) {
    // The range is exchanged for its complement when it touches one end of the curve and a trim
    // point sits at the other. A range of 0 to 0.4 with tB at 1 becomes 0.4 to 1.
    if (Near(r0, 0.0) && Near(tB, 1.0)) {
      r0 = r1;
      r1 = 1.0;
    } else if (Near(r1, 1.0) && Near(tA, 0.0)) {
      r1 = r0;
      r0 = 0.0;
    }
  }
  // The trim points are not the ends of the old range. A clear answer remains when the range and
  // the region point lie before a, or when the range lies after b; otherwise the general rule
  // decides.
  if (!Near(r0, tA) || !Near(r1, tB)) {
    if ((r0 < tA && r1 < tA && tk < tA) || (r0 > tB && r1 > tB)) return 1;
    return -1;
  }
  TRCRV_trim_pt_t* at_one = Near(a->parm, 1.0) ? a : b;
  TRCRV_trim_pt_t* at_zero = Near(a->parm, 0.0) ? a : b;
  // With tA = 0.4, tB = 1 and the region at 0.7, b moves to 0 and the flag is 0. With the region
  // at 0.2 nothing moves. With tA = 0, tB = 0.7 and the region at 0.3, a moves to 1.
  if (!Near(tA, 0.0) || tB <= tk) {
    if (!Near(tB, 1.0)) return 1;
    if (tk <= tA) return 0;
    at_one->parm = 0.0;
    return 0;
  }
  at_zero->parm = 1.0;
  return 0;
}

}  // namespace
}  // namespace Vorn::Trcrv

extern "C" {

using Vorn::Trcrv::kParmTol;

// Opens the registry with two empty lists. It must be closed at this point: opening it twice
// raises an error instead of dropping the lists already held.
int TRCRV_init_mult_int(void) {
  if (Vorn::Trcrv::TRCRV_mult_ptr)
    ERROR_raise(Vorn::Trcrv::kTrcrvSource, __LINE__, 670156, "%s", "TRCRV_mult_ptr not NULL");
  auto* r = static_cast<Vorn::Trcrv::MultIntRegistry*>(SM_alloc_persistent(sizeof(Vorn::Trcrv::MultIntRegistry)));
  r->lists[0] = {0, nullptr};
  r->lists[1] = {0, nullptr};
  Vorn::Trcrv::TRCRV_mult_ptr = r;
  return 0;
}

// A which of 0 frees both lists and closes the registry. A which of 1 or 2 empties that bound's
// list and leaves the registry open. Calling it on a closed registry does nothing.
void TRCRV_free_mult_int(int which) {
  auto*& r = Vorn::Trcrv::TRCRV_mult_ptr;
  if (!r) return;
  for (int l = 0; l < 2; ++l) {
    if (which != 0 && (l == 0) != (which == 1)) continue;
    SM_free(r->lists[l].points);
    r->lists[l] = {0, nullptr};
  }
  if (which == 0) {
    SM_free(r);
    r = nullptr;
  }
}

// Does nothing while the registry is closed. The list grows by one point at a time: with two
// points held, the third goes to offsets 6 to 8, and the count rises after the write.
void TRCRV_add_mult_int(int which, const double point[3]) {
  Vorn::Trcrv::MultIntList* list = Vorn::Trcrv::ListOf(which);
  if (!list) return;
  list->points = static_cast<double*>(SM_realloc_persistent(list->points, sizeof(double) * 3 * (list->count + 1)));
  for (int k = 0; k < 3; ++k) list->points[3 * list->count + k] = point[k];
  ++list->count;
}

// The count can be asked alone by passing null for points. Otherwise the caller receives its own
// copy to free, or null when the list is empty.
void TRCRV_get_mult_int(int which, int* count, double** points) {
  const Vorn::Trcrv::MultIntList* list = Vorn::Trcrv::ListOf(which);
  *count = list ? list->count : 0;
  if (!points) return;
  *points = nullptr;
  if (*count == 0) return;
  *points = static_cast<double*>(SM_alloc(sizeof(double) * 3 * *count));
  for (int i = 0; i < 3 * *count; ++i) (*points)[i] = list->points[i];
}

logical TRCRV_process_mult_int(void) { return Vorn::Trcrv::TRCRV_mult_ptr != nullptr; }

// Judges one search and returns true when its result stands. The caller keeps state, side and
// backups between calls and searches again on false, with the side already flipped.
logical TRCRV_retry_other_end(tag_t* curves, const tag_t* backups, TRCRV_trim_pt_t* point, int* extended,
                              TRCRV_retry_s* state, int* side, double distance_tol) {
  // A hit must be much closer than the distance tolerance. With a tolerance of 0.01, a first
  // result farther than 0.0001 is tried at the other end.
  const double hit = 0.01 * distance_tol;
  auto restore = [&](int index) {
    if (index < 0 || !backups[index]) return;
    // A copy of the backup is used up, not the backup itself, as a second restore may need it.
    // Replacing the data keeps the curve's tag, which the caller's array still names.
    const tag_t fresh = TRCRV_curve_copy(backups[index]);
    if (!fresh || RM_replace_object_data(curves[index], fresh) != 0) Vorn::Trcrv::RaiseQuietKernelFailure();
  };
  if (!state->retrying) {
    if (point->index >= 0 && point->distance <= hit) return true;
    state->saved = *point;
    state->saved_extended = *extended;
    // The first try's extended curve is saved before it is undone. The second search then starts
    // from the original shape, and the first result can still be brought back.
    state->saved_copy = *extended >= 0 ? TRCRV_curve_copy(curves[*extended]) : 0;
    restore(*extended);
    *side = *side == 1 ? 2 : 1;
    state->retrying = 1;
    return false;
  }
  // The second try loses when it found nothing, or when it missed and is not nearer than the
  // first. With 0.5 saved, a new distance of 0.5 loses and 0.4 wins.
  const bool worse = point->index < 0 || (point->distance > hit && !(point->distance < state->saved.distance - kParmTol));
  if (worse && state->saved.index >= 0) {
    // The order matters: the second try's extension is undone first, then the saved result and its
    // extended curve are put back. The index used for the curve changes between the two steps.
    restore(*extended);
    *point = state->saved;
    *extended = state->saved_extended;
    if (state->saved_copy) {
      if (RM_replace_object_data(curves[*extended], state->saved_copy) != 0) Vorn::Trcrv::RaiseQuietKernelFailure();
      state->saved_copy = 0;
    }
    *side = *side == 1 ? 2 : 1;
    state->retrying = 0;
  } else {
    // The second result stands, also when neither try found a point, so the first try's saved
    // curve is no longer needed.
    Vorn::Trcrv::RemoveCurve(state->saved_copy);
  }
  return true;
}

void TRCRV_trim_by_bounds(TRCRV_s* record, int* count, tag_t** curves, int** reversed) {
  using namespace Vorn::Trcrv;
  if (!record || !count || !curves || !*curves || *count < 1) return;
  // The count and array are read here for the searches. The cut between two points takes them by
  // address, so the code after it reads them again through the pointers.
  const int n = *count;
  tag_t* c = *curves;
  const int* rev = reversed ? *reversed : nullptr;
  // A single arc or ellipse keeps a copy of itself for the region rule; a
  // single spline is searched at one end only.
  Temporary reference;
  bool periodic = false;
  if (n == 1 && c[0]) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(c[0], &type, &subtype);
    // The copy must be taken before the searches, since these may extend the arc and its old range
    // could no longer be read from it.
    if (type == RM_type_arc || (type == RM_type_conic && subtype == 2)) reference.reset(TRCRV_curve_copy(c[0]));
    const Vorn::CurveRecord curve(evcrvu(c[0]));
    periodic = curve && EVC_is_curve_periodic(curve.get());
  }
  if (record->trim_region == 2) return;
  // Bound 1 acts on side 1 and bound 2 on side 2, and extend_region exchanges the two.
  const int side1 = record->extend_region ? 2 : 1, side2 = record->extend_region ? 1 : 2;
  const bool has2 = record->bound2_point_owned || record->bound2_object || HasCurves(record, 2);
  const bool has1 = record->bound1_point_owned || record->bound1_object || HasCurves(record, 1);
  TRCRV_trim_pt_t p1{-1, 0.0, {0, 0, 0}, 0.0}, p2{-1, 0.0, {0, 0, 0}, 0.0};
  int ext1 = -1, ext2 = -1, used1 = side1, used2 = side2;
  // The searches share the curves, so the second one sees any extension left by the first. The
  // first trim point may therefore need to be located again below.
  if (has1) SearchBound(record, 1, side1, has1 && has2, n, c, rev, &p1, &ext1, &used1);
  if (has2) SearchBound(record, 2, side2, has1 && has2, n, c, rev, &p2, &ext2, &used2);
  // Ambiguity is settled before any curve is cut, while the candidates can still be located on the
  // whole string.
  if (TRCRV_process_mult_int() && !SettleAmbiguity(record, has1, has2, periodic, n, c, rev, &p1, &p2))
    ERROR_raise(kTrcrvSource, __LINE__, 671327, "%s", "Multiple minimum distances found.");
  // The registry is closed once the choice is made, as the next opening raises an error if it is
  // still there.
  if (TRCRV_process_mult_int()) TRCRV_free_mult_int(0);
  // A trim point on a curve the other search extended is located again.
  if (ext2 >= 0 && p1.index == ext2)
    TRCRV_closest_point_on_string(n, c, p1.point, &p1.index, p1.point, &p1.parm);
  const TRCRV_region_point_t& region = record->region_point[2];
  int keep = record->trim_region;
  if (p1.index >= 0 && p2.index < 0) {
    // An extended end decides by the side that was finally used, 2 giving 1 and 1 giving 0.
    // Without an extension the region point decides, and without that the stored trim region.
    keep = ext1 >= 0 ? (used1 == 2 ? 1 : 0) : region.set ? (RegionAfter(n, c, rev, region.point, p1) ? 1 : 0) : keep;
    TRCRV_trim_to_one_point(&p1, keep, n, c, rev);
  } else if (p2.index >= 0 && p1.index < 0) {
    // A failure to place the region point still cuts, by the trim region.
    int located = keep;
    // An error raised while placing the region point is held as a code, so that the cut can still
    // be made. It is raised again after the cut.
    const int code = Vorn::Error::firewall(kTrcrvSource, __LINE__, [&] {
      located = ext2 >= 0 ? (used2 == 2 ? 1 : 0)
                : region.set ? (RegionAfter(n, c, rev, region.point, p2) ? 1 : 0)
                             : keep;
      return 0;
    }, {Vorn::Error::passes_nothing, Vorn::Error::reports_none});
    if (code == 0) keep = located;
    TRCRV_trim_to_one_point(&p2, keep, n, c, rev);
    if (code != 0) ERROR_raise(kTrcrvSource, __LINE__, code, "%s", "Cannot place the region point on the string.");
  } else if (p1.index >= 0 && p2.index >= 0) {
    const int version = record->frec ? FREC_ask_frec_version(record->frec) : 0;
    if (record->section[0] && record->frec && n == 1 && record->curve_periodic && (version & 0x8000) && periodic) {
      // The seam is one place with two parameters. Moving 1 to 0 makes the off_seam test below see
      // the point as lying on the seam.
      if (std::fabs(p1.parm - 1.0) <= kParmTol) p1.parm = 0.0;
      if (std::fabs(p2.parm - 1.0) <= kParmTol) p2.parm = 0.0;
    }
    bool wrap = false, closed_chain = false;
    if (TRCRV_is_curve_closed(c, n, record->distance_tol)) {
      // Strings taken from sections may keep the part over the seam.
      const bool off_seam = p1.parm > kParmTol && p2.parm > kParmTol;
      wrap = record->section[0] != 0 && off_seam;
      if (version & 0x10000) {
        if (n == 1 && off_seam) wrap = true;
        if (n > 1) closed_chain = true;
      }
    }
    // Copies are ordered and adjusted from here on. The originals keep the link between bound and
    // location that the help points at the end rely on.
    TRCRV_trim_pt_t a = p1, b = p2;
    if (!closed_chain) {
      const bool back = rev && rev[a.index] != 0;
      // The points are put in chain order, by curve index and then by parameter, which falls on a
      // reversed curve. Two points on one curve stay as they are when the seam is crossed, since
      // their order then tells which part is meant.
      const bool swap = a.index > b.index || (a.index == b.index && !wrap && (back ? a.parm < b.parm : a.parm > b.parm));
      if (swap) {
        a = p2;
        b = p1;
      }
    }
    // The region point counts when neither search extended a curve. A single arc or ellipse is the
    // exception, because its copy still shows the range before extension.
    if (((record->trim_region != 2 && ext1 < 0 && ext2 < 0) || reference.get()) && region.set) {
      int decided = -1;
      if (reference.get() && !periodic) decided = ArcReferenceRule(reference.get(), n, c, region.point, &a, &b);
      // A value of -1 means that the arc rule did not apply or could not decide.
      if (decided < 0)
        decided = wrap ? KeepWrapped(n, c, region.point, a, b, closed_chain) : KeepBetween(n, c, region.point, a, b);
      keep = decided;
    }
    TRCRV_trim_between_points(&a, &b, keep, periodic ? 1 : 0, count, curves, reversed, record->distance_tol,
                              wrap ? 1 : 0, closed_chain ? 1 : 0);
  }
  if (record->derive_region) record->trim_region = keep;
  // The next update starts its search from the trim locations.
  if (p1.index >= 0 && NearestEnd(*count, *curves, p1.point, record->bound1_help_point))
    record->has_bound1_help_point = 1;
  if (p2.index >= 0 && NearestEnd(*count, *curves, p2.point, record->bound2_help_point))
    record->has_bound2_help_point = 1;
}

// When one of two candidates lies at the start of the string, the other becomes the trim point. On
// false the trim point is unchanged, which lets the caller go on to its next rule.
logical TRCRV_resolve_start_candidate(int count, const tag_t* curves, const int* reversed, const double points[2][3],
                                      TRCRV_trim_pt_t* trim_point) {
  for (int i = 0; i < 2; ++i) {
    int k = -1;
    double q[3], t = 0.0;
    if (!TRCRV_closest_point_on_string(count, curves, points[i], &k, q, &t)) continue;
    bool at_start = false;
    if (count == 1) {
      // On a single curve either end counts as the start.
      at_start = t <= 1e-4 || t >= 1.0 - 1e-4;
    } else if (k == 0 || k == count - 1) {
      // A reversed curve begins at parameter 1, so t = 0.99995 is taken as its start and t = 0 is
      // not.
      const double start = reversed && reversed[k] ? 1.0 : 0.0;
      at_start = std::fabs(t - start) <= 1e-4;
    }
    if (!at_start) continue;
    // The distance is carried over from the old trim point, since locating a point does not supply
    // one.
    TRCRV_trim_pt_t other{-1, 0.0, {0, 0, 0}, trim_point->distance};
    if (!TRCRV_closest_point_on_string(count, curves, points[1 - i], &other.index, other.point, &other.parm))
      return false;
    *trim_point = other;
    return true;
  }
  return false;
}

// Tests the string being trimmed, item 0, and stops at the first curve that holds the point.
// Curves without an evaluator are passed over.
logical TRCRV_is_point_on_string(const TRCRV_s* record, const double point[3]) {
  if (!record || !point || !Vorn::Trcrv::HasCurves(record, 0)) return false;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CMP_RT_ask_curves(&record->rt, 0, 0, &n, curves.out());
  for (int i = 0; i < n; ++i) {
    const Vorn::CurveRecord c(curves[i] ? evcrvu(curves[i]) : nullptr);
    if (c && CRV_is_point_on_curve(c.get(), point, 0)) return true;
  }
  return false;
}

// Cuts a bounding string at the bound's own coordinates, with the same search and retry as the
// main string but without the shortcut for a single spline.
void TRCRV_trim_bound(TRCRV_s* record, int bound, int* count, tag_t** curves, int** reversed) {
  using namespace Vorn::Trcrv;
  if (!record || !count || !curves || !*curves || *count < 1 || (bound != 1 && bound != 2)) return;
  const int direction = CMP_RT_ask_direction(&record->rt, bound);
  int side = direction == 1 ? 1 : 2;
  const bool has_help = bound == 1 ? record->has_bound1_help_point : record->has_bound2_help_point;
  const double* help = has_help ? (bound == 1 ? record->bound1_help_point : record->bound2_help_point) : nullptr;
  const double* at = bound == 1 ? record->bound1_point : record->bound2_point;
  const int* rev = reversed ? *reversed : nullptr;
  TRCRV_trim_pt_t point{-1, 0.0, {0, 0, 0}, 0.0};
  int extended = -1;
  {
    // The inner block removes the backups before the cut, as they serve just the retry.
    const Backups backups(*count, *curves);
    TRCRV_retry_s retry{};
    for (;;) {
      TRCRV_find_trim_point(1, 0, at, 0, bound, *count, *curves, rev, record->extension, side, 0, help,
                            record->distance_tol, record->angle_tol, &point, &extended);
      if (TRCRV_retry_other_end(*curves, backups.get(), &point, &extended, &retry, &side, record->distance_tol)) break;
    }
  }
  // The kept side follows the direction of the string, not the side variable, which the retry may
  // have flipped. Without a trim point the string stays whole.
  if (point.index >= 0) TRCRV_trim_to_one_point(&point, direction == 1 ? 0 : 1, *count, *curves, rev);
}

void TRCRV_trim(TRCRV_s* record, int* count, tag_t** curves, int** reversed) {
  if (!record || !count || !curves) return;
  // A length mode takes over completely, and the bounds are then not looked at. The count goes by
  // value there, while the cut by bounds may change it.
  if (record->length_mode != 0) {
    TRCRV_trim_by_arc_length(record->length_mode, record->trim_region, record->extension, record->arc_length_text,
                             record->distance_tol, *count, *curves, reversed ? *reversed : nullptr);
    return;
  }
  TRCRV_trim_by_bounds(record, count, curves, reversed);
}

}  // extern "C"
