// Where a bound meets a string: minimum distances between the string and
// the bound, the reduction of near-identical and tangential results, the
// choice by a help point, and the staged search that extends the string's
// end towards the bound until they meet.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "docshape/min.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"
#include "shapes/curve_entities.h"
#include "shapes/multi_int_point_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::distance2;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;
using Vorn::Trcrv::CurveLimits;
using Vorn::Trcrv::kTrcrvSource;
using Vorn::Trcrv::RemoveCurve;
using Vorn::Trcrv::Temporary;

// Finds where a bound meets a string, growing the string's end and then the bound when they miss.
// FindTrimPoint drives this in attempts: each may extend a copy of the end curve, project both
// sides along a vector, collect distances with Minima, thin them with TRCRV_reduce_intersections,
// choose a candidate and place it on the string. TRCRV_min_object_object selects the distance
// method by entity kind and keeps the first half of each record on its first argument. During an
// attempt the caller's curve array holds the extended copy, and it is restored afterwards. The
// real end curve changes at the very end, if the chosen point needs the extension.
constexpr double kTiny = 1e-10;
constexpr double kPerpendicular = 9.519e-06;
constexpr double kDegree = 0.017453292519943295;

// The records of a minimum-distance call, freed at scope exit.
struct MinList {
  int count = 0;
  MIN_info_s** records = nullptr;
  MinList() = default;
  // The list owns its records and the array that holds them; a copy would free both a second time.
  MinList(const MinList&) = delete;
  MinList& operator=(const MinList&) = delete;
  ~MinList() { clear(); }
  void clear() {
    for (int i = 0; i < count; ++i) SM_free(records[i]);
    if (records) SM_free(records);
    count = 0;
    records = nullptr;
  }
};

template <typename T>
void Exchange(T& a, T& b) {
  const T t = a;
  a = b;
  b = t;
}

// Used after a distance call made with its arguments exchanged, so that point_a again belongs to
// the object the caller named first.
void SwapHalves(MIN_info_s* r) {
  for (int k = 0; k < 3; ++k) Exchange(r->point_a[k], r->point_b[k]);
  for (int k = 0; k < 2; ++k) Exchange(r->parms_a[k], r->parms_b[k]);
}

bool IsPoint(tag_t t) { return t && RM_ask_entity_type(t) == RM_type_point; }

// CircularCode pairs with this text by the same index: 1 and 2 are the bounding strings, and every
// other value means the string to trim.
const char* CircularText(int string_index) {
  return string_index == 1   ? "Cannot extend first bounding string with the circular option."
         : string_index == 2 ? "Cannot extend second bounding string with the circular option."
                             : "Cannot extend string to trim with the circular option.";
}

int CircularCode(int string_index) {
  return string_index == 1 ? 671325 : string_index == 2 ? 671326 : TRCRV_ERR_circular_string;
}

// Whether a one-curve string goes round: an arc, an ellipse, or a closed
// arc, ellipse or spline.
bool CircleLike(int count, const tag_t* curves) {
  if (count != 1 || !curves[0]) return false;
  const int type = RM_ask_entity_type(curves[0]);
  // Closure is not tested here, so an open arc counts too. FindTrimPoint uses this to skip its
  // test for dropping the extension.
  return type == RM_type_arc || type == RM_type_conic;
}

bool Periodic(int count, const tag_t* curves, double tol) {
  if (count != 1 || !curves[0]) return false;
  const int type = RM_ask_entity_type(curves[0]);
  if (type != RM_type_arc && type != RM_type_conic && type != RM_type_spline) return false;
  // Here closure is required, and a closed spline qualifies as well. FindTrimPoint does not extend
  // a string for which this is true.
  return TRCRV_is_curve_closed(curves, 1, tol);
}


bool IsFaceEntity(tag_t t) {
  int type = 0, subtype = 0;
  return t && RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 && type == RM_type_solid && subtype == 2;
}

bool IsPlane(tag_t t) {
  const int type = t ? RM_ask_entity_type(t) : 0;
  return type == RM_type_plane || type == RM_type_datum_plane;
}

// The normal must be of unit length, since f is used both as signed distance and as the step to
// the foot on the plane. Example: origin (0,0,0), normal (0,0,1) and p = (1,2,-3) give f = -3,
// distance 3 and foot (1,2,0). The caller owns the record; a curve that cannot be evaluated gives
// null.
MIN_info_s* PlaneRecord(const OZ_CURVE_struct_s* c, double t, const double origin[3], const double normal[3]) {
  double p[3], d[3];
  if (EVC_evaluate(c, t, p, d) != 0) return nullptr;
  auto* r = static_cast<MIN_info_s*>(SM_calloc(1, sizeof(MIN_info_s)));
  double offset[3];
  difference(p, origin, offset);
  const double f = dot(offset, normal);
  r->distance = std::fabs(f);
  for (int k = 0; k < 3; ++k) {
    r->point_a[k] = p[k];
    r->point_b[k] = p[k] - f * normal[k];
  }
  r->parms_a[0] = t;
  return r;
}

// Minima between a curve and an unbounded plane: every crossing, or the
// nearest sample when the curve stays on one side. Sorted by distance.
int CurvePlaneMinima(tag_t curve, const double origin[3], const double normal[3], int* count, MIN_info_s*** results) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double low = 0.0, high = 0.0;
  if (!c || !CurveLimits(curve, &low, &high)) return 1;
  constexpr int kSamples = 64;
  // Gives the signed distance from the plane, whose sign tells the side, or false when the curve
  // cannot be evaluated at t.
  auto side = [&](double t, double* f) {
    double p[3], d[3], offset[3];
    if (EVC_evaluate(c.get(), t, p, d) != 0) return false;
    difference(p, origin, offset);
    *f = dot(offset, normal);
    return true;
  };
  // Each sample after the first adds at most one record, and the nearest-sample record is added to
  // an empty list, so 65 slots suffice.
  Vorn::PoolArray<MIN_info_s*> list(static_cast<MIN_info_s**>(SM_calloc(kSamples + 1, sizeof(MIN_info_s*))));
  int n = 0;
  double t0 = low, f0 = 0.0, nearest_t = low, nearest = -1.0;
  if (!side(t0, &f0)) return 1;
  for (int i = 0; i <= kSamples; ++i) {
    const double t1 = low + (high - low) * i / kSamples;
    double f1 = 0.0;
    // A sample that fails leaves t0 and f0 at the last good one, so the next interval spans the
    // gap and a crossing inside it still shows as a change of sign.
    if (!side(t1, &f1)) continue;
    if (nearest < 0.0 || std::fabs(f1) < nearest) {
      nearest = std::fabs(f1);
      nearest_t = t1;
    }
    // The first sample coincides with t0 and cannot bound an interval. A value of exactly zero at
    // t1 counts as a crossing at the sample itself, and the refining loop is then skipped.
    const bool crosses = i > 0 && ((f0 < 0.0) != (f1 < 0.0) || f1 == 0.0);
    if (crosses) {
      // The crossing, by false position with the Illinois step (the kept
      // end's value halved when the same end stays twice).
      double a = t0, b = t1, fa = f0, fb = f1, m = f1 == 0.0 ? t1 : 0.5 * (t0 + t1);
      int kept = 0;
      for (int k = 0; k < 80 && f1 != 0.0 && b - a > 1e-15 * (1.0 + std::fabs(b)); ++k) {
        // Example: a = 0, b = 1, fa = -1 and fb = 3 give m = 1 - 3 * 1 / 4 = 0.25.
        m = fb != fa ? b - fb * (b - a) / (fb - fa) : 0.5 * (a + b);
        // Rounding can put m on or outside an end, where the interval would stop shrinking; the
        // midpoint is used instead.
        if (!(m > a && m < b)) m = 0.5 * (a + b);
        double fm = 0.0;
        if (!side(m, &fm) || fm == 0.0) break;
        if ((fa < 0.0) == (fm < 0.0)) {
          a = m;
          fa = fm;
          // The lower end has moved twice running. Halving the value kept at the upper end pulls
          // the next m towards it, without which convergence from one side could crawl.
          if (kept == 1) fb *= 0.5;
          kept = 1;
        } else {
          b = m;
          fb = fm;
          if (kept == -1) fa *= 0.5;
          kept = -1;
        }
        if (std::fabs(fm) <= 1e-13 * (1.0 + std::fabs(f0 - f1))) break;
      }
      if (MIN_info_s* r = PlaneRecord(c.get(), m, origin, normal)) list[n++] = r;
    }
    t0 = t1;
    f0 = f1;
  }
  // With no crossing the answer is the closest sample, not refined further.
  if (n == 0)
    if (MIN_info_s* r = PlaneRecord(c.get(), nearest_t, origin, normal)) list[n++] = r;
  *count = n;
  *results = list.release();
  return 0;
}

}  // namespace

extern "C" {

int TRCRV_min_object_object(tag_t a, tag_t b, double tolerance, int* count, MIN_info_s*** results) {
  *count = 0;
  *results = nullptr;
  if (!a || !b) return 1;
  // Faces are sent on before any other test, whatever the other object is.
  if (IsFaceEntity(a) || IsFaceEntity(b)) return MIN_object_object(a, b, tolerance, count, results);
  if (IsPlane(b) && !IsPlane(a)) {
    // The direction plays no part in the region of a plane but must have a length, or the region
    // call returns an error.
    const double across[3] = {1, 0, 0};
    double region[6];
    logical unbounded = false;
    if (TRCRV_get_ent_bound_box(b, across, nullptr, region, &unbounded) != 0 || !unbounded) return 1;
    return CurvePlaneMinima(a, region, region + 3, count, results);
  }
  int answered = 1;
  if (IsPoint(a) || IsPoint(b)) {
    const bool a_point = IsPoint(a);
    double p[3];
    if (ES_ask_coordinates_of_point(a_point ? a : b, p) != 0) return 1;
    answered = MIN_point_curve(p, a_point ? b : a, tolerance, count, results);
    // The point goes first into MIN_point_curve, so the halves are exchanged when the point was
    // the second argument.
    if (answered == 0 && !a_point)
      for (int i = 0; i < *count; ++i) SwapHalves((*results)[i]);
    return answered;
  }
  // A spline is put first when it is the second of the pair and the first is none; the records are
  // turned back afterwards.
  const bool swap = RM_ask_entity_type(b) == RM_type_spline && RM_ask_entity_type(a) != RM_type_spline;
  answered = swap ? MIN_curve_curve(b, a, tolerance, count, results) : MIN_curve_curve(a, b, tolerance, count, results);
  if (answered == 0 && swap)
    for (int i = 0; i < *count; ++i) SwapHalves((*results)[i]);
  return answered;
}

void TRCRV_unit_tangent_at_point(const OZ_CURVE_struct_s* curve, const double point[3], double parm,
                                 double tangent[3]) {
  // The tangent stays zero when evaluation fails or the derivative is too short. Its dot product
  // with any other tangent is then 0, so the reduction does not take the place for a tangency.
  tangent[0] = tangent[1] = tangent[2] = 0.0;
  double p[3], d[3];
  if (EVC_evaluate(curve, parm, p, d) != 0) return;
  // The parameter is used when it reproduces the point to within 1e-10. Otherwise the closest
  // point on the curve supplies a new parameter; if that search fails, the first derivative
  // stands.
  if (distance2(p, point) > 1e-20) {
    double t = parm, q[3];
    if (EVC_ask_closest_point(curve, point, 0, &t, q) == 0 && EVC_evaluate(curve, t, p, d) != 0) return;
  }
  unit(d, kTiny, tangent);
}

// The first tolerance is a distance and the second an angle in degrees. Records are sorted by
// distance, marked as gone in two passes, then freed and compacted in place. The array keeps its
// size, and its unused tail is set to null.
void TRCRV_reduce_intersections(const double* direction, int* count, MIN_info_s** results, const double tols[2],
                                tag_t search_curve, tag_t bound_curve) {
  const int n = *count;
  if (n < 1) return;
  const double c = std::cos(tols[1] * kDegree);
  const double d = tols[0];
  // Insertion sort by distance, stable.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && results[j]->distance < results[j - 1]->distance; --j) Exchange(results[j], results[j - 1]);
  Vorn::PoolArray<unsigned char> gone(static_cast<unsigned char*>(SM_calloc(n, 1)));
  for (int i = 0; i < n; ++i) {
    if (gone[i]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (gone[j]) continue;
      const double r = distance(results[i]->point_a, results[j]->point_a);
      // Sorting came first, so the nearest record of a cluster survives. Comparison is with
      // survivors, not with dropped records: at tolerance 0.01, points at 0, 0.008 and 0.016 on a
      // line keep the first and third when no direction is given.
      if (r <= d) {
        gone[j] = 1;
      } else if (direction && r <= 10.0 * d) {
        double offset[3], u[3];
        difference(results[j]->point_a, results[i]->point_a, offset);
        if (unit(offset, kTiny, u) && std::fabs(dot(u, direction)) > c) gone[j] = 1;
      }
    }
  }
  int left = 0;
  for (int i = 0; i < n; ++i) left += gone[i] ? 0 : 1;
  // Tangency can be judged when each side is a single curve; FindTrimPoint passes zero tags
  // otherwise, and this pass is skipped.
  if (bound_curve && search_curve && left > 1) {
    const Vorn::CurveRecord a(evcrvu(search_curve)), b(evcrvu(bound_curve));
    auto tangent = [&](int i) {
      if (!a || !b) return false;
      double ta[3], tb[3];
      TRCRV_unit_tangent_at_point(a.get(), results[i]->point_a, results[i]->parms_a[0], ta);
      TRCRV_unit_tangent_at_point(b.get(), results[i]->point_b, results[i]->parms_b[0], tb);
      return std::fabs(dot(ta, tb)) >= c;
    };
    for (int i = 0; i < n; ++i) {
      if (gone[i]) continue;
      // Neighbours within ten tolerances merge into the first when it and all of them are
      // tangential. At tolerance 0.01, tangential results 0.05 apart become one, while results 0.5
      // apart stay two. One crossing among them that is not tangential keeps the group whole.
      bool all = tangent(i), any = false;
      for (int j = i + 1; j < n && all; ++j) {
        if (gone[j] || distance(results[i]->point_a, results[j]->point_a) > 10.0 * d) continue;
        any = true;
        all = tangent(j);
      }
      if (!all || !any) continue;
      for (int j = i + 1; j < n; ++j)
        if (!gone[j] && distance(results[i]->point_a, results[j]->point_a) <= 10.0 * d) gone[j] = 1;
    }
  }
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (gone[i]) {
      SM_free(results[i]);
    } else {
      results[kept++] = results[i];
    }
  }
  for (int i = kept; i < n; ++i) results[i] = nullptr;
  *count = kept;
}

// Returns -1 for an empty list and otherwise an index into points. Without a vector the nearest
// point wins. Along a vector, the distance off the line through the help point decides first: from
// help (0,0,0) along (0,0,1), point (1,0,9) beats (3,0,0), because 1 is less than 3.
int TRCRV_choose_by_help_point(const TRCRV_s* record, int count, const double (*points)[3], const double help[3]) {
  if (count < 1) return -1;
  const bool along = record && record->intersection_method == 1;
  const double* v = along ? record->direction : nullptr;
  int chosen = 0;
  double best_a = 0.0, best_b = 0.0;
  for (int i = 0; i < count; ++i) {
    double offset[3];
    difference(points[i], help, offset);
    double a = length(offset), b = 0.0;
    if (along) {
      double x[3];
      cross(offset, v, x);
      if (a <= kTiny) {
        a = 0.0;
      } else if (length(x) > kTiny) {
        a = std::fabs(dot(offset, v));
        b = length(x) / length(v);
      }
    }
    if (i == 0) {
      best_a = a;
      best_b = b;
      continue;
    }
    // Distances off the line that agree within kTiny are a tie, settled by the distance along it.
    const bool better = along ? (b < best_b - kTiny || (std::fabs(b - best_b) <= kTiny && a < best_a)) : a < best_a;
    if (better) {
      chosen = i;
      best_a = a;
      best_b = b;
    }
  }
  return chosen;
}

logical TRCRV_is_in_vector_plane(int count, const tag_t* curves, double distance_tol, const double reference[3],
                                 const double vector[3]) {
  if (count < 1 || !curves || !vector) return false;
  double v[3];
  if (!unit(vector, kTiny, v)) return false;
  auto perpendicular = [&](const double* from, const double* to) {
    double offset[3], u[3];
    difference(to, from, offset);
    // An offset too short to have a direction means the point is the reference itself, which lies
    // in the plane. For the rest the limit is on the angle, so the allowed height grows with
    // distance: about 0.0095 at 1000 units.
    return !unit(offset, kTiny, u) || std::fabs(dot(u, v)) <= kPerpendicular;
  };
  // A lone line lies in many planes and has no normal of its own, so its start point and direction
  // are tested instead.
  if (count == 1 && RM_ask_entity_type(curves[0]) == RM_type_line) {
    double ends[6], dir[3], u[3];
    if (ES_ask_coordinates_of_line(curves[0], ends) != 0) return false;
    difference(ends + 3, ends, dir);
    return perpendicular(reference, ends) && unit(dir, kTiny, u) && std::fabs(dot(u, v)) <= kPerpendicular;
  }
  double normal[3], point[3];
  if (CMP_find_planar_normal_tol(count, curves, distance_tol, normal, point) != 1) return false;
  double n[3];
  // The absolute value lets the curves' normal point either way along the vector.
  return unit(normal, kTiny, n) && perpendicular(reference, point) && std::fabs(std::fabs(dot(n, v)) - 1.0) <= kPerpendicular;
}

logical TRCRV_closest_point_on_string(int count, const tag_t* curves, const double point[3], int* index,
                                      double closest[3], double* parm) {
  *index = -1;
  double best = -1.0;
  for (int i = 0; i < count; ++i) {
    if (!curves[i]) continue;
    const Vorn::CurveRecord c(evcrvu(curves[i]));
    double t = 0.0, q[3], low = 0.0, high = 1.0;
    // A curve that has no record, closest point or limits is left out, and the others still
    // compete.
    if (!c || EVC_ask_closest_point(c.get(), point, 0, &t, q) != 0 || !CurveLimits(curves[i], &low, &high)) continue;
    const double d = distance2(q, point);
    // On a tie the earlier curve stays, so a joint shared by two curves belongs to the first of
    // them.
    if (best >= 0.0 && d >= best) continue;
    best = d;
    *index = i;
    copy(q, closest);
    *parm = high > low ? (t - low) / (high - low) : 0.0;
  }
  return *index >= 0;
}

logical TRCRV_mult_int_on_string(int count, const tag_t* curves, const double point[3], TRCRV_trim_pt_t* trim_point) {
  TRCRV_trim_pt_t found{};
  if (!TRCRV_closest_point_on_string(count, curves, point, &found.index, found.point, &found.parm)) return false;
  // False here means that the point lies beyond the string: its closest place is an end of the
  // first or last curve, yet differs from the point by more than 1e-10. FindTrimPoint then keeps
  // its extension.
  const bool end_curve = found.index == 0 || found.index == count - 1;
  const bool at_end = found.parm <= kTiny || found.parm >= 0.9999999999;
  if (distance2(found.point, point) > 1e-20 && end_curve && at_end) return false;
  // The closest-point search does not measure the distance to the bound, so the caller's value is
  // carried over.
  found.distance = trim_point->distance;
  *trim_point = found;
  return true;
}

logical TRCRV_map_point_along_vector(const double point[3], const double vector[3], tag_t curve, double out[3]) {
  double v[3];
  if (!point || !vector || !curve || !out || !unit(vector, kTiny, v)) return false;
  // A line through the point along the vector, as long as a continuation
  // may reach both ways.
  const double reach = 450.0 * pxsfac[1];
  double ends[6];
  for (int k = 0; k < 3; ++k) {
    ends[k] = point[k] - reach * v[k];
    ends[3 + k] = point[k] + reach * v[k];
  }
  Temporary line;
  if (ES_create_line_in_part(PART_ask_part_of_object(curve), ends, line.out()) != 0 || !line.get()) {
    Vorn::Trcrv::RaiseQuietKernelFailure();
    return false;
  }
  MinList m;
  if (MIN_curve_curve(curve, line.get(), 1e-10, &m.count, &m.records) != 0 || m.count == 0) return false;
  // The curve was passed first, so point_a lies on it and point_b on the line.
  const double* on_curve = m.records[0]->point_a;
  const double* on_line = m.records[0]->point_b;
  auto parallel = [&](const double* q) {
    double offset[3], u[3];
    difference(q, point, offset);
    return unit(offset, kTiny, u) ? std::fabs(dot(u, v)) : 0.0;
  };
  // A point that coincides with the start is preferred, the curve's first. Otherwise the one whose
  // offset runs more truly along the vector is taken, and a tie goes to the line's point.
  const double* chosen = on_line;
  if (distance(on_curve, point) <= kTiny) {
    chosen = on_curve;
  } else if (distance(on_line, point) <= kTiny) {
    chosen = on_line;
  } else if (parallel(on_curve) > parallel(on_line)) {
    chosen = on_curve;
  }
  copy(chosen, out);
  return true;
}

void TRCRV_find_trim_point(int bound_kind, tag_t bound_object, const double bound_point[3], int bound_index,
                           int string_index,
                           int count, tag_t* curves, const int* reversed, int extension, int side, int both_bounds,
                           const double* help_point, double distance_tol, double angle_tol,
                           TRCRV_trim_pt_t* trim_point, int* extended_index) {
  Vorn::Trcrv::FindTrimPoint(bound_kind, 1, &bound_object, bound_point, bound_index, string_index, count, curves,
                             reversed, extension, side, both_bounds, help_point, distance_tol, angle_tol, trim_point,
                             extended_index);
}

}  // extern "C"

namespace Vorn::Trcrv {

namespace {

// Results between every string curve and every bounding entity, the first
// half on the string; the bound a result lies on rides in its unused
// parameter.
void Minima(int count, const tag_t* curves, const std::vector<tag_t>& bounds, double tolerance, MinList* out) {
  out->clear();
  Vorn::PoolArray<MIN_info_s*> all(static_cast<MIN_info_s**>(SM_calloc(1, sizeof(MIN_info_s*))));
  int total = 0;
  for (int i = 0; i < count; ++i) {
    if (!curves[i]) continue;
    for (size_t j = 0; j < bounds.size(); ++j) {
      if (!bounds[j]) continue;
      MinList m;
      // A pair that fails gives no records, and the remaining pairs are still measured.
      if (TRCRV_min_object_object(curves[i], bounds[j], tolerance, &m.count, &m.records) != 0) {
        RaiseQuietKernelFailure();
        continue;
      }
      if (m.count == 0) continue;
      MIN_info_s** grown = static_cast<MIN_info_s**>(SM_calloc(total + m.count, sizeof(MIN_info_s*)));
      for (int k = 0; k < total; ++k) grown[k] = all[k];
      for (int k = 0; k < m.count; ++k) {
        grown[total + k] = m.records[k];
        // The index of the bound is kept as a number in the record, for example 2.0 for bounds[2].
        // FindTrimPoint reads it back to learn which bounding curve came nearest.
        m.records[k]->parms_b[1] = static_cast<double>(j);
      }
      SM_free(all.release());
      all.reset(grown);
      total += m.count;
      // The records now belong to the grown array, so just the array that held them is freed.
      // Without resetting the count, the destructor of m would free the records as well.
      SM_free(m.records);
      m.records = nullptr;
      m.count = 0;
    }
  }
  out->count = total;
  out->records = all.release();
}

// Curves made for one search: asleep and logged for deletion when it ends.
struct ProjectedCurves {
  std::vector<tag_t> tags;
  ProjectedCurves() = default;
  ProjectedCurves(const ProjectedCurves&) = delete;
  ProjectedCurves& operator=(const ProjectedCurves&) = delete;
  ~ProjectedCurves() { clear(); }
  void clear() {
    // The embedding gives free kernel curves; entities go as curves do.
    for (tag_t& t : tags) {
      if (t && RM_is_entity(t))
        RemoveCurve(t);
      else
        Vorn::DeleteScratchEntity(static_cast<int>(t));
    }
    tags.clear();
  }
};

// The point of the string that the line through the point along the vector
// meets, over every curve of the string; false when none comes near.
bool MapAlongVector(const double point[3], const double vector[3], int count, const tag_t* curves, double out[3]) {
  bool found = false;
  double best = HUGE_VAL;
  for (int i = 0; i < count; ++i) {
    double q[3];
    if (!curves[i] || !TRCRV_map_point_along_vector(point, vector, curves[i], q)) continue;
    double offset[3], x[3];
    difference(q, point, offset);
    cross(offset, vector, x);
    // The length of the cross product is the distance off the line because the vector passed in
    // has unit length.
    const double off_line = length(x);
    if (off_line < best) {
      best = off_line;
      copy(q, out);
      found = true;
    }
  }
  return found;
}

}  // namespace

void FindTrimPoint(int bound_kind, int bound_count, const tag_t* bound_objects, const double bound_point[3],
                   int bound_index, int string_index, int count, tag_t* curves, const int* reversed, int extension,
                   int side, int both_bounds, const double* help_point, double distance_tol, double angle_tol,
                   TRCRV_trim_pt_t* trim_point, int* extended_index, int bound_direction, const double* vector,
                   PointDataRequest* point_data) {
  *trim_point = TRCRV_trim_pt_t{-1, 0.0, {0, 0, 0}, 0.0};
  *extended_index = -1;
  if (count < 1 || !curves) return;
  // A failure a service answers quietly still ends the search with its code.
  VX_ERROR_clear_last();
  // Side 1 works on the first curve and the other side on the last. When that curve runs against
  // the string, its outer end is its own opposite end: side 1 with a reversed first curve extends
  // at TRCRV_END_end.
  const int end = side == 1 ? 0 : count - 1;
  const bool back = reversed && reversed[end] != 0;
  const int end_kind = side == 1 ? (back ? TRCRV_END_end : TRCRV_END_start) : (back ? TRCRV_END_start : TRCRV_END_end);
  const tag_t end_curve = curves[end];
  if (!end_curve) return;
  const bool periodic = Periodic(count, curves, distance_tol);
  const bool circle_like = CircleLike(count, curves);
  const bool closed = point_data && point_data->make && TRCRV_is_curve_closed(curves, count, distance_tol);

  Temporary point_entity, reversed_first;
  std::vector<tag_t> bounds(bound_objects, bound_objects + (bound_count > 0 ? bound_count : 0));
  bool point_bound = bound_kind == 1;
  // Kind 1 brings coordinates and no entity, so a temporary point is made and replaces the list of
  // bounds. It lives until the search returns.
  if (bound_kind == 1) {
    tag_t p = 0;
    if (!bound_point || ES_create_point(bound_point, &p) != 0) {
      RaiseQuietKernelFailure();
      return;
    }
    point_entity.reset(p);
    bounds.assign(1, p);
  } else if (!bounds.empty() && IsPoint(bounds[0])) {
    point_bound = true;
  }
  if (bounds.empty() || !bounds[0]) return;
  // Curve bounds run the bounding string's way: the first curve reversed.
  const bool curve_bound = bound_kind == 3;
  // A copy is reversed and put in the list, which leaves the caller's bounding curve running as it
  // did.
  if (curve_bound && bound_direction == 2) {
    reversed_first.reset(TRCRV_curve_copy(bounds[0]));
    if (!reversed_first.get() || CURVE_reverse(reversed_first.get()) != 0) RaiseQuietKernelFailure();
    bounds[0] = reversed_first.get();
  }
  const bool single_curve_bound = curve_bound && bounds.size() == 1;
  const bool straight = single_curve_bound && RM_ask_entity_type(bounds[0]) == RM_type_line;

  // Along a vector the string and the bound meet as seen along it: both are
  // projected onto the plane through the reference point across the vector
  // (those that lie in it already stay), the candidates carried back along
  // it onto the string. A projection that fails leaves the shortest distance.
  double V[3] = {0, 0, 0}, R[3] = {0, 0, 0}, extra_box[6] = {0, 0, 0, 0, 0, 0};
  bool along = vector && unit(vector, kTiny, V);
  if (along) {
    const Vorn::CurveRecord first(evcrvu(curves[0]));
    double limits[2], e[6];
    // The plane's reference is the bounding point, or else the start of the first string curve. If
    // it cannot be found, the search uses the shortest distance.
    if (IsPoint(bounds[0])) {
      along = ES_ask_coordinates_of_point(bounds[0], R) == 0;
    } else {
      along = first && EVC_ask_curve_limits(first.get(), limits) == 0 && evcrve(first.get(), 0, limits[0], e) == 0;
      if (along) copy(e, R);
    }
  }
  ProjectedCurves projected_bound, projected_string;
  auto project = [&](const std::vector<tag_t>& from, ProjectedCurves* into, bool set_box) {
    into->clear();
    double box[6];
    for (size_t i = 0; i < from.size(); ++i) {
      double b[6];
      if (!CurveBox(from[i], b)) return false;
      for (int k = 0; k < 3; ++k) {
        box[k] = i == 0 ? b[k] : std::min(box[k], b[k]);
        box[k + 3] = i == 0 ? b[k + 3] : std::max(box[k + 3], b[k + 3]);
      }
    }
    // The high corners move out by 1 so that the box has thickness even for flat curves: one lying
    // at z = 0 spans 0 to 1.
    for (int k = 3; k < 6; ++k) box[k] += 1.0;
    if (set_box)
      for (int k = 0; k < 6; ++k) extra_box[k] = box[k];
    int sheet = 0;
    if (GEN_VXTPAD_sheet_from_plane(R, V, box, &sheet) != 0 || !sheet) return false;
    // The sheet is needed for the projection alone and is held by a scratch holder that goes with
    // this scope.
    const Vorn::ScratchEntity held(sheet);
    into->tags.assign(from.size(), 0);
    if (GEN_VXTPAD_curves_in_sheet(sheet, static_cast<int>(from.size()), from.data(), V, distance_tol,
                                   into->tags.data()) != 0) {
      into->tags.clear();
      return false;
    }
    return true;
  };
  // The bounding entities as the search meets them.
  // A curved single bound that does not project whole is projected in four
  // quarters (from then on at once); when they fail too the search falls
  // back to the shortest distance.
  bool in_quarters = false;
  auto seen_bound = [&](const std::vector<tag_t>& from) {
    // Without a vector, with a point bound, or with curves already in the plane, the entities are
    // used as they stand.
    if (!along || point_bound || !curve_bound ||
        TRCRV_is_in_vector_plane(static_cast<int>(from.size()), from.data(), distance_tol, R, V))
      return from;
    if (!in_quarters && project(from, &projected_bound, true)) return projected_bound.tags;
    if (single_curve_bound && !straight && from.size() == 1) {
      // The flag stays set for later attempts, which then skip the whole projection that has
      // already failed.
      in_quarters = true;
      Temporary quarter[4];
      std::vector<tag_t> pieces;
      for (int q = 0; q < 4; ++q) {
        quarter[q].reset(TRCRV_curve_copy(from[0]));
        // For q = 1 the range is 0.25 to 0.5. All four pieces must be cut and projected, or a gap
        // in the bound could hide a meeting.
        const double range[2] = {0.25 * q, 0.25 * (q + 1)};
        if (!quarter[q].get() || TRCRV_trim_curve_to_range(quarter[q].get(), range, 1) != 0) break;
        pieces.push_back(quarter[q].get());
      }
      if (pieces.size() == 4 && project(pieces, &projected_bound, true)) return projected_bound.tags;
    }
    // This switches the vector off for the rest of the search, not just for this attempt.
    along = false;
    return from;
  };
  // The help point may give way to the stored point data's choice.
  double help_moved[3];
  // This record carries just the method and the direction that TRCRV_choose_by_help_point reads.
  TRCRV_s along_record{};
  along_record.intersection_method = 1;
  // A hit at the far end of the unextended string (the chain-side end of
  // the last curve for side 1, the start of the first for side 2) marks the
  // search: later attempts drop candidates there.
  bool far_mark = false;
  auto at_far_end = [&](const double point[3]) {
    std::vector<tag_t> plain(curves, curves + count);
    // During an attempt the end slot holds the extended copy; the original is put back in this
    // list so that the far end is judged on the unextended string.
    plain[end] = end_curve;
    int k = -1;
    double q[3], t = 0.0;
    if (!TRCRV_closest_point_on_string(count, plain.data(), point, &k, q, &t)) return false;
    const int far = side == 1 ? count - 1 : 0;
    if (k != far) return false;
    const bool far_back = reversed && reversed[far] != 0;
    // Fractions follow the curve's own direction. For side 1 the far end is fraction 1 of the last
    // curve, or 0 if that curve is reversed; side 2 mirrors this on the first curve.
    const double far_t = side == 1 ? (far_back ? 0.0 : 1.0) : (far_back ? 1.0 : 0.0);
    return std::fabs(t - far_t) <= 1e-4;
  };

  const double tols[2] = {distance_tol, angle_tol};
  // The two count as meeting within a hundredth of the tolerance: 0.01 gives 0.0001.
  const double hit = 0.01 * distance_tol;
  TRCRV_trim_pt_t best = *trim_point;
  Temporary extended, best_extension, bound_extension, straight_extension;
  std::vector<tag_t> bounding = bounds;
  // A string extension aims at the bounding curve that came nearest.
  tag_t aim = bounds[0];

  // One attempt against the bounding entities: the string's end curve
  // extended towards them when asked.
  auto attempt = [&](bool extend_string) {
    TRCRV_trim_pt_t found{-1, 0.0, {0, 0, 0}, 0.0};
    // The bound is prepared before the string, since a failed projection turns the vector off and
    // the extension below depends on that.
    const std::vector<tag_t> target = seen_bound(bounding);
    // The end curve goes back into the string after each attempt.
    struct Restore {
      tag_t* slot;
      tag_t curve;
      ~Restore() { *slot = curve; }
    } restore{&curves[end], end_curve};
    extended.reset(0);
    if (extend_string) {
      extended.reset(TRCRV_curve_copy(end_curve));
      if (!extended.get()) RaiseQuietKernelFailure();
      // With several bounding curves the extension aims at the one found nearest by the unextended
      // attempt.
      const tag_t towards = target.size() == 1 ? target[0] : aim;
      const int grown = extended.get() ? TRCRV_extend_end_curve(extended.get(), extension, end_kind,
                                                                along ? V : nullptr, distance_tol, towards,
                                                                along ? extra_box : nullptr)
                                       : 0;
      // The result -1 stands for a circular extension that cannot be made, and is raised as an
      // error. Anything else but 1 leaves the end curve unextended for this attempt.
      if (grown == -1) ERROR_raise(kTrcrvSource, __LINE__, CircularCode(string_index), "%s", CircularText(string_index));
      if (grown != 1) {
        RaiseQuietKernelFailure();
        extended.reset(0);
      } else {
        curves[end] = extended.get();
      }
    }
    // The string as the search meets it.
    std::vector<tag_t> searched(curves, curves + count);
    bool string_projected = false;
    // A string that already lies in the plane is searched as it is. If projecting it fails, the
    // vector is given up.
    if (along && !TRCRV_is_in_vector_plane(count, curves, distance_tol, R, V)) {
      string_projected = project(searched, &projected_string, false);
      if (string_projected) {
        searched = projected_string.tags;
      } else {
        along = false;
      }
    }
    // If the vector was just given up, the bound must go back to its unprojected curves too;
    // distances between a projected and an unprojected side would mean nothing.
    const std::vector<tag_t> met = along ? target : bounding;
    MinList all;
    Minima(static_cast<int>(searched.size()), searched.data(), met, 0.1 * distance_tol, &all);
    if (all.count > 1)
      TRCRV_reduce_intersections(nullptr, &all.count, all.records, tols, searched.size() == 1 ? searched[0] : 0,
                                 point_bound || met.size() != 1 ? 0 : met[0]);
    // The point data of the feature: the one an earlier attempt made goes.
    if (point_data && point_data->make && !point_bound) {
      // Each attempt makes its point data afresh, so the object from the attempt before is deleted
      // first.
      if (point_data->made) OM_delete_object(point_data->made);
      point_data->made = nullptr;
      // A closed string is taken whole, its curves joined into one.
      std::vector<tag_t> along_string = searched;
      Vorn::ScratchEntity joined;
      if (closed && searched.size() > 1) {
        tag_t made_join = 0;
        if (GEN_VXTPAD_combine_curves(static_cast<int>(searched.size()), searched.data(), 11, distance_tol,
                                      &made_join) == 0 &&
            made_join) {
          *joined.out() = static_cast<int>(made_join);
          along_string.assign(1, made_join);
        }
      }
      auto* made = ModlUtils::MultiIntPointDataFactory::CreateMultiIntPointData(
          static_cast<int>(along_string.size()), along_string.data(), met.size() == 1 ? met[0] : aim,
          help_point != nullptr, distance_tol);
      point_data->made = made;
      const auto* stored = static_cast<const ModlUtils::MultiIntPointData*>(point_data->stored);
      if (made && stored && OM_is_subclass(stored->GetClassId(), ModlUtils::MultiIntPointData::ThisClassId)) {
        made->ResolveMultiplicity(stored);
        // The stored choice replaces the help point for this and the following attempts;
        // help_moved lives outside the lambda for that reason.
        if (help_point && made->AskIntersectionPoint(help_moved)) help_point = help_moved;
      }
    }
    // Candidates found on the projected string go back onto the string.
    if (string_projected)
      for (int i = 0; i < all.count; ++i) {
        double back[3];
        // The mapping runs over the real curves, including the extended end. A candidate that
        // cannot be carried back keeps its projected place.
        if (MapAlongVector(all.records[i]->point_a, V, count, curves, back)) copy(back, all.records[i]->point_a);
      }
    RaiseQuietKernelFailure();
    if (all.count == 0) return found;
    // Lists of more than one were sorted by the reduction, so record 0 is the nearest. Later
    // attempts extend towards its bound.
    if (!extend_string) aim = met[static_cast<size_t>(all.records[0]->parms_b[1])];
    if (far_mark) {
      int kept = 0;
      for (int i = 0; i < all.count; ++i) {
        if (at_far_end(all.records[i]->point_a)) {
          SM_free(all.records[i]);
        } else {
          all.records[kept++] = all.records[i];
        }
      }
      // Dropped records are already freed and the kept ones moved forward; the count must shrink,
      // or the list would free some of them twice.
      all.count = kept;
      if (all.count == 0) return found;
    }
    int chosen = 0;
    if (help_point && all.count > 1) {
      Vorn::PoolArray<double> pts(static_cast<double*>(SM_calloc(3 * all.count, sizeof(double))));
      for (int i = 0; i < all.count; ++i) copy(all.records[i]->point_a, pts.get() + 3 * i);
      if (along) copy(V, along_record.direction);
      chosen = TRCRV_choose_by_help_point(along ? &along_record : nullptr, all.count,
                                          reinterpret_cast<const double(*)[3]>(pts.get()), help_point);
    } else if (all.count > 1 && TRCRV_process_mult_int()) {
      // Ambiguous: the caller settles it from the registry's list.
      const int list = bound_index != 0 ? bound_index : string_index;
      TRCRV_free_mult_int(list);
      for (int i = 0; i < all.count; ++i) TRCRV_add_mult_int(list, all.records[i]->point_a);
    }
    if (TRCRV_closest_point_on_string(count, curves, all.records[chosen]->point_a, &found.index, found.point,
                                      &found.parm))
      found.distance = all.records[0]->distance;
    return found;
  };
  // The attempt's result is the search's: its string extension is kept.
  auto take = [&](const TRCRV_trim_pt_t& found) {
    // The extension moves into best_extension together with its result; otherwise the next
    // attempt, which resets extended, would lose the curve the point was found on.
    best = found;
    best_extension.reset(extended.release());
  };
  // The bounding string grown at one end (1 its start, 2 its end) towards
  // the string; the grown bound is the bounding entity from then on.
  auto extend_bound = [&](const std::vector<tag_t>& from, int bound_end, Temporary* into) {
    // A copy of the first curve is grown, not the curve itself. Index -1 means that it did not
    // grow and bounding stays as it was; -2 means a circular extension failed; from 0 up, the
    // grown copy becomes the sole bounding entity.
    into->reset(TRCRV_curve_copy(from[0]));
    if (!into->get()) RaiseQuietKernelFailure();
    int index = -1;
    TRCRV_extend_bound_string(static_cast<int>(from.size()), from.data(), extension, bound_end, 1, count, curves,
                              reversed, side, nullptr, distance_tol, into->get(), &index);
    if (index == -2)
      ERROR_raise(kTrcrvSource, __LINE__, CircularCode(bound_index), "%s", CircularText(bound_index));
    if (index >= 0) bounding.assign(1, into->get());
    return index;
  };
  // A closed arc, ellipse or spline has no end to extend.
  const bool grows = extension != TRCRV_EXT_none && !periodic;
  // The attempt that sets the far-end mark counts as a miss.
  auto sets_mark = [&](const TRCRV_trim_pt_t& f) {
    return !far_mark && f.index >= 0 && f.distance <= hit && extension != TRCRV_EXT_none && !both_bounds &&
           at_far_end(f.point);
  };
  {
    const TRCRV_trim_pt_t first = attempt(false);
    if (sets_mark(first)) far_mark = true;
    // The plain result is stored even when it marks the far end or finds nothing. It is the
    // baseline for later attempts and the answer if none of them replaces it.
    take(first);
  }
  // A meeting on the plain string does not end the search. Stage 1 extends the string, stages 2
  // and 3 grow the bound, and a string that cannot grow starts at stage 2.
  int stage = grows ? 1 : 2;
  const int first_end = bound_direction == 2 ? 2 : 1;
  bool other_end_done = false;
  while (stage < 4) {
    if (stage == 2 || stage == 3) {
      // Bounds other than curves cannot be grown, so the search ends with what it has.
      if (!curve_bound) break;
      int index = -1;
      if (stage == 2) {
        index = extend_bound(bounds, first_end, &bound_extension);
        // If the preferred end does not grow, the other is tried, as 3 - first_end turns 1 into 2
        // and 2 into 1. The flag keeps stage 3 from growing that end again.
        if (index == -1) {
          index = extend_bound(bounds, 3 - first_end, &bound_extension);
          other_end_done = true;
        }
        if (index == -1) break;
      } else if (straight && !other_end_done) {
        // A line grown at one end grows at its other end too.
        const std::vector<tag_t> grown = bounding;
        // The second growth starts from the curve grown in stage 2. It needs a holder of its own,
        // because resetting bound_extension would delete the curve it is built from.
        index = extend_bound(grown, 3 - first_end, &straight_extension);
        if (index == -1) bounding = grown;
      } else if (!other_end_done) {
        // A bound that is not a single line starts again from its original curves and is grown at
        // the other end, instead of carrying both extensions.
        bounding = bounds;
        index = extend_bound(bounds, 3 - first_end, &bound_extension);
        if (index == -1) break;
      } else {
        break;
      }
    }
    const TRCRV_trim_pt_t found = attempt(grows && stage >= 1);
    const bool marks = sets_mark(found);
    if (marks) far_mark = true;
    // For bounds other than points, a result replaces the best when it meets, when there is no
    // best yet, or when it is nearer. With a best distance of 2 and no meeting, 1.5 is taken and
    // 2.1 is not.
    const bool no_miss = !marks && found.index >= 0 &&
                         (point_bound || found.distance <= hit || best.index < 0 ||
                          found.distance < best.distance + kTiny);
    if (no_miss) take(found);
    // A point bound ends with its closest point on the grown string.
    if (point_bound || (no_miss && !(stage == 1 && single_curve_bound))) break;
    // Reached after a miss, and also after stage 1 with a single bounding curve even when that
    // attempt met, so that growing the bound is tried too.
    ++stage;
  }
  RaiseQuietKernelFailure();
  *trim_point = best;
  // Without a kept extension the result already refers to the caller's curves and nothing needs
  // replacing.
  if (!best_extension.get() || best.index < 0) return;
  // The extension stays only when the point lies beyond the unextended end.
  TRCRV_trim_pt_t on = best;
  // The array holds the original end curve again, so this tests the unextended string. If the
  // point lies on it, index and fraction are taken from there and the extension is discarded with
  // its holder.
  if (!circle_like && TRCRV_mult_int_on_string(count, curves, best.point, &on)) {
    *trim_point = on;
    return;
  }
  // The end curve takes the extension's data under its own tag, so the caller's array stays valid.
  // The holder then lets go of the extension and does not delete it.
  if (RM_replace_object_data(end_curve, best_extension.get()) != 0) RaiseQuietKernelFailure();
  best_extension.release();
  *extended_index = end;
  // The end curve has changed, so index, point and fraction are worked out again on the string as
  // it now stands.
  TRCRV_closest_point_on_string(count, curves, best.point, &trim_point->index, trim_point->point, &trim_point->parm);
}

}  // namespace Vorn::Trcrv
