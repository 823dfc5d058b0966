// Minimum distances between any two objects the trims meet: points, curves
// and faces. A curve that crosses a face gives its crossings (distance 0);
// one that misses it gives its point nearest to the face.

#include <cmath>
#include <vector>

#include "docshape/min.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Sorts a pair of objects by kind and reports where they are nearest, in the order the caller
// named them. Pairs with a point go to MIN_point_curve, a curve with a face to CurveFace, and the
// remaining pairs to MIN_curve_curve, while two faces are refused. CurveFace looks for crossings
// first and searches for a nearest point only when there are none. The helpers put the point or
// the curve in half a of a record, so SwapHalves turns the records round when the caller gave it
// second.
bool IsFace(tag_t t) {
  int type = 0, subtype = 0;
  return t && RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 && type == RM_type_solid && subtype == 2;
}

bool IsPointEntity(tag_t t) { return t && RM_is_entity(t) && RM_ask_entity_type(t) == RM_type_point; }

// The record starts zeroed and parms_b is not set, so a face's parameters read as 0.
MIN_info_s* Record(double distance, const double a[3], double ta, const double b[3]) {
  auto* r = static_cast<MIN_info_s*>(SM_calloc(1, sizeof(MIN_info_s)));
  r->distance = distance;
  Vorn::Math::copy(a, r->point_a);
  r->parms_a[0] = ta;
  Vorn::Math::copy(b, r->point_b);
  return r;
}

// Distance from a point (part units) to the kernel face, and the foot.
bool FaceDistance(int face, const double p[3], double* distance, double foot[3]) {
  // pxsfac[0] takes part lengths to the kernel and pxsfac[1] brings them back.
  const VX_VECTOR_s at{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &result, &range); }) != 0 ||
      result != VX_range_result_found_c)
    return false;
  *distance = range.distance * pxsfac[1];
  foot[0] = range.end.vector.x * pxsfac[1];
  foot[1] = range.end.vector.y * pxsfac[1];
  foot[2] = range.end.vector.z * pxsfac[1];
  return true;
}

int CurveFace(tag_t curve, tag_t face_entity, double tolerance, std::vector<MIN_info_s*>* out) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double limits[2];
  const int face = static_cast<int>(ES_solid_ask_kernvex_tag(face_entity));
  if (!c || !face || EVC_ask_curve_limits(c.get(), limits) != 0) return 1;
  // Crossings, nearest each end of the curve.
  for (int end = 0; end < 2; ++end) {
    double help[6], point[3], t = 0.0;
    if (evcrve(c.get(), 0, limits[end], help) != 0) continue;
    if (PX_intersect_edge_and_face(curve, face_entity, help, point, &t, nullptr) != 0) continue;
    bool seen = false;
    // A lone crossing is found from both ends; the tolerance keeps it from being recorded twice.
    for (const MIN_info_s* r : *out) seen = seen || Vorn::Math::distance(r->point_a, point) <= tolerance;
    if (!seen) out->push_back(Record(0.0, point, t, point));
  }
  if (!out->empty()) return 0;
  // No crossing: the nearest point, sampled then refined (few kernel
  // queries: each sample asks the kernel once).
  constexpr int kSamples = 16;
  // HUGE_VAL marks a failed evaluation or query, so such a sample loses against any measured
  // distance.
  auto distance_at = [&](double t, double p[3], double foot[3]) {
    double e[6];
    double d = HUGE_VAL;
    if (evcrve(c.get(), 0, t, e) != 0) return d;
    Vorn::Math::copy(e, p);
    return FaceDistance(face, p, &d, foot) ? d : HUGE_VAL;
  };
  double best_t = limits[0], best = HUGE_VAL;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = limits[0] + (limits[1] - limits[0]) * i / kSamples;
    double p[3], f[3];
    const double d = distance_at(t, p, f);
    if (d < best) best = d, best_t = t;
  }
  if (best == HUGE_VAL) return 1;
  const double step = (limits[1] - limits[0]) / kSamples;
  // The minimum is bracketed by one step either side of the best sample, cut at the curve's
  // limits. For limits 0 to 8 the step is 0.5, and a best sample at 3 gives 2.5 to 3.5.
  double lo = std::max(limits[0], best_t - step), hi = std::min(limits[1], best_t + step);
  // Golden-section steps, one kernel query each.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double p[3], f[3];
  // g is about 0.618, which lets one probe be reused in each step. On 0 to 1 the probes are 0.382
  // and 0.618; if the first is nearer, hi becomes 0.618, x2 takes over 0.382 and only x1 = 0.236
  // is new.
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double d1 = distance_at(x1, p, f), d2 = distance_at(x2, p, f);
  // Forty steps shrink the bracket to about 4e-9 of its width.
  for (int it = 0; it < 40; ++it) {
    if (d1 <= d2) {
      hi = x2, x2 = x1, d2 = d1;
      x1 = hi - g * (hi - lo);
      d1 = distance_at(x1, p, f);
    } else {
      lo = x1, x1 = x2, d1 = d2;
      x2 = lo + g * (hi - lo);
      d2 = distance_at(x2, p, f);
    }
  }
  const double t = 0.5 * (lo + hi);
  // Evaluated once more because p and f still hold the last probe, not the middle.
  const double d = distance_at(t, p, f);
  if (d == HUGE_VAL) return 1;
  out->push_back(Record(d, p, t, f));
  return 0;
}

void SwapHalves(MIN_info_s* r) {
  for (int k = 0; k < 3; ++k) std::swap(r->point_a[k], r->point_b[k]);
  for (int k = 0; k < 2; ++k) std::swap(r->parms_a[k], r->parms_b[k]);
}

}  // namespace

extern "C" int MIN_object_object(tag_t a, tag_t b, double tolerance, int* count, MIN_info_s*** records) {
  if (!count || !records) return 1;
  *count = 0;
  *records = nullptr;
  if (!a || !b) return 1;
  if (IsPointEntity(a) || IsPointEntity(b)) {
    const bool a_point = IsPointEntity(a);
    double p[3];
    if (ES_ask_coordinates_of_point(a_point ? a : b, p) != 0) return 1;
    const int code = MIN_point_curve(p, a_point ? b : a, tolerance, count, records);
    // MIN_point_curve puts the point in half a, which is the wrong way round when the point was b.
    if (code == 0 && !a_point)
      for (int i = 0; i < *count; ++i) SwapHalves((*records)[i]);
    return code;
  }
  if (IsFace(a) || IsFace(b)) {
    if (IsFace(a) && IsFace(b)) return 1;
    std::vector<MIN_info_s*> found;
    const int code = CurveFace(IsFace(a) ? b : a, IsFace(a) ? a : b, tolerance, &found);
    if (code != 0) return code;
    if (IsFace(a))
      for (MIN_info_s* r : found) SwapHalves(r);
    *records = static_cast<MIN_info_s**>(SM_alloc(sizeof(MIN_info_s*) * (found.empty() ? 1 : found.size())));
    for (size_t i = 0; i < found.size(); ++i) (*records)[i] = found[i];
    *count = static_cast<int>(found.size());
    return 0;
  }
  return MIN_curve_curve(a, b, tolerance, count, records);
}
