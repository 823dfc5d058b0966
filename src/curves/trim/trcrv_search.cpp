// Where a bound meets a string: minimum distances between the string and
// the bound, the reduction of near-identical and tangential results and the
// choice by a help point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "curves/trim/trcrv_search_internal.h"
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

using namespace trcrv_search;

namespace {

template <typename T>
void Exchange(T& a, T& b) {
  const T t = a;
  a = b;
  b = t;
}

void SwapHalves(MIN_info_s* r) {
  for (int k = 0; k < 3; ++k) Exchange(r->point_a[k], r->point_b[k]);
  for (int k = 0; k < 2; ++k) Exchange(r->parms_a[k], r->parms_b[k]);
}

bool IsFaceEntity(tag_t t) {
  int type = 0, subtype = 0;
  return t && RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 && type == RM_type_solid && subtype == 2;
}

bool IsPlane(tag_t t) {
  const int type = t ? RM_ask_entity_type(t) : 0;
  return type == RM_type_plane || type == RM_type_datum_plane;
}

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
  auto side = [&](double t, double* f) {
    double p[3], d[3], offset[3];
    if (EVC_evaluate(c.get(), t, p, d) != 0) return false;
    difference(p, origin, offset);
    *f = dot(offset, normal);
    return true;
  };
  Vorn::PoolArray<MIN_info_s*> list(static_cast<MIN_info_s**>(SM_calloc(kSamples + 1, sizeof(MIN_info_s*))));
  int n = 0;
  double t0 = low, f0 = 0.0, nearest_t = low, nearest = -1.0;
  if (!side(t0, &f0)) return 1;
  for (int i = 0; i <= kSamples; ++i) {
    const double t1 = low + (high - low) * i / kSamples;
    double f1 = 0.0;
    if (!side(t1, &f1)) continue;
    if (nearest < 0.0 || std::fabs(f1) < nearest) {
      nearest = std::fabs(f1);
      nearest_t = t1;
    }
    const bool crosses = i > 0 && ((f0 < 0.0) != (f1 < 0.0) || f1 == 0.0);
    if (crosses) {
      // The crossing, by false position with the Illinois step (the kept
      // end's value halved when the same end stays twice).
      double a = t0, b = t1, fa = f0, fb = f1, m = f1 == 0.0 ? t1 : 0.5 * (t0 + t1);
      int kept = 0;
      for (int k = 0; k < 80 && f1 != 0.0 && b - a > 1e-15 * (1.0 + std::fabs(b)); ++k) {
        m = fb != fa ? b - fb * (b - a) / (fb - fa) : 0.5 * (a + b);
        if (!(m > a && m < b)) m = 0.5 * (a + b);
        double fm = 0.0;
        if (!side(m, &fm) || fm == 0.0) break;
        if ((fa < 0.0) == (fm < 0.0)) {
          a = m;
          fa = fm;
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
  if (IsFaceEntity(a) || IsFaceEntity(b)) return MIN_object_object(a, b, tolerance, count, results);
  if (IsPlane(b) && !IsPlane(a)) {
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
    if (answered == 0 && !a_point)
      for (int i = 0; i < *count; ++i) SwapHalves((*results)[i]);
    return answered;
  }
  const bool swap = RM_ask_entity_type(b) == RM_type_spline && RM_ask_entity_type(a) != RM_type_spline;
  answered = swap ? MIN_curve_curve(b, a, tolerance, count, results) : MIN_curve_curve(a, b, tolerance, count, results);
  if (answered == 0 && swap)
    for (int i = 0; i < *count; ++i) SwapHalves((*results)[i]);
  return answered;
}

void TRCRV_unit_tangent_at_point(const OZ_CURVE_struct_s* curve, const double point[3], double parm,
                                 double tangent[3]) {
  tangent[0] = tangent[1] = tangent[2] = 0.0;
  double p[3], d[3];
  if (EVC_evaluate(curve, parm, p, d) != 0) return;
  if (distance2(p, point) > 1e-20) {
    double t = parm, q[3];
    if (EVC_ask_closest_point(curve, point, 0, &t, q) == 0 && EVC_evaluate(curve, t, p, d) != 0) return;
  }
  unit(d, kTiny, tangent);
}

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
    return !unit(offset, kTiny, u) || std::fabs(dot(u, v)) <= kPerpendicular;
  };
  if (count == 1 && RM_ask_entity_type(curves[0]) == RM_type_line) {
    double ends[6], dir[3], u[3];
    if (ES_ask_coordinates_of_line(curves[0], ends) != 0) return false;
    difference(ends + 3, ends, dir);
    return perpendicular(reference, ends) && unit(dir, kTiny, u) && std::fabs(dot(u, v)) <= kPerpendicular;
  }
  double normal[3], point[3];
  if (CMP_find_planar_normal_tol(count, curves, distance_tol, normal, point) != 1) return false;
  double n[3];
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
    if (!c || EVC_ask_closest_point(c.get(), point, 0, &t, q) != 0 || !CurveLimits(curves[i], &low, &high)) continue;
    const double d = distance2(q, point);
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
  const bool end_curve = found.index == 0 || found.index == count - 1;
  const bool at_end = found.parm <= kTiny || found.parm >= 0.9999999999;
  if (distance2(found.point, point) > 1e-20 && end_curve && at_end) return false;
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
  const double* on_curve = m.records[0]->point_a;
  const double* on_line = m.records[0]->point_b;
  auto parallel = [&](const double* q) {
    double offset[3], u[3];
    difference(q, point, offset);
    return unit(offset, kTiny, u) ? std::fabs(dot(u, v)) : 0.0;
  };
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
