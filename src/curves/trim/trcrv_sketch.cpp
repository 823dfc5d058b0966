// The one-shot trim of one sketch curve through the caller's operation: the
// bounds made into geometry, the region point chosen, and both handed to
// the operation (the trim constraint services are in trcrv_sketch_con.cpp).

#include <cmath>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/min.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "vorn/TRCRV_parms.h"
#include "vxengine/vx_owners.h"

using Vorn::TRCRV_parms;

namespace {

// Trims one sketch curve by calling the operation supplied in sketch_trim_fn.
// TRCRV_create_sketch_curves loads the curve into the active sketch, has BoundOf reduce each bound
// to one tag, has RegionPoint choose a point on the curve, and then makes the call. Temporary
// bounds live in BoundGeometry until the call is over, and new curves join the results only on
// success. TRCRV_ask_trim_curves stands apart: it reads the trimmed curves of stored parameters
// and pairs them by index with their cached copies.
constexpr const char* kSketchSource = "trcrv_sketch";

// A temporary bound of the one-shot trim: made here, gone at the end.
struct BoundGeometry {
  // The tag handed to the trim. It may name an existing object, while entity and kernel hold only
  // what was made here; it stays 0 for a missing bound.
  tag_t tag = 0;
  bool single_curve = false;
  Vorn::Trcrv::Temporary entity;
  Vorn::ScratchEntity kernel;
};

// The bound's geometry: a point, a plane through a datum plane, a line along
// a datum axis, the object itself, or the bounding string's curves (one is
// used itself, several are combined unless bounds are trimmed).
int BoundOf(TRCRV_s* r, int bound, BoundGeometry* g) {
  // The sources are tried in a fixed order: owned point, object, string. With none of them the
  // result is 0 and g->tag stays 0, which the caller counts as no bound.
  const bool owned = bound == 1 ? r->bound1_point_owned : r->bound2_point_owned;
  const tag_t object = bound == 1 ? r->bound1_object : r->bound2_object;
  const double* at = bound == 1 ? r->bound1_point : r->bound2_point;
  const tag_t part = CONTEXT_ask_work_part();
  if (owned) {
    if (const int code = ES_create_point(at, g->entity.out())) return code;
    g->tag = g->entity.get();
    return 0;
  }
  if (object) {
    const int type = Vorn::Trcrv::EntityType(object);
    if (type == RM_type_datum_plane) {
      double origin[3], normal[3], x[3], y[3];
      if (const int code = ES_ask_plane_data(object, origin, normal)) return code;
      // The normal must have unit length, since it becomes the third row of the frame, beside x
      // and y.
      if (!Vorn::Math::unit(normal, 1e-10, normal)) return TRCRV_ERR_bound1_unusable;
      VEC3_ask_perpendicular(normal, x);
      Vorn::Math::cross(normal, x, y);
      const double frame[9] = {x[0], x[1], x[2], y[0], y[1], y[2], normal[0], normal[1], normal[2]};
      if (const int code = ES_create_plane(part, origin, frame, g->entity.out())) return code;
      g->tag = g->entity.get();
    } else if (type == RM_type_datum_axis) {
      double point[3], direction[3];
      if (const int code = DAXIS_ask_point(object, point)) return code;
      if (const int code = DAXIS_ask_direction(object, direction)) return code;
      double ends[6];
      for (int k = 0; k < 3; ++k) {
        // The line starts at the axis point and runs for pxsfac[1] times the length of direction.
        ends[k] = point[k];
        ends[3 + k] = point[k] + direction[k] * pxsfac[1];
      }
      if (const int code = ES_create_line_in_part(part, ends, g->entity.out())) return code;
      g->tag = g->entity.get();
    } else {
      g->tag = object;
    }
    return 0;
  }
  const std::vector<tag_t> curves = Vorn::Trcrv::StringCurves(r, bound);
  if (curves.empty()) return 0;
  if (curves.size() == 1) {
    g->tag = curves[0];
    // Only a bound that is one curve of a string passes its own region point on to the operation.
    g->single_curve = true;
    return 0;
  }
  if (r->bound_trim) return bound == 1 ? 671318 : 671319;
  tag_t joined = 0;
  if (GEN_VXTPAD_combine_curves(static_cast<int>(curves.size()), curves.data(), 11, r->distance_tol, &joined) != 0 ||
      !joined)
    return bound == 1 ? TRCRV_ERR_bound1_unusable : TRCRV_ERR_bound2_unusable;
  *g->kernel.out() = static_cast<int>(joined);
  g->tag = joined;
  return 0;
}

// The parameter of the curve nearest each minimum with the bound, in the
// minima's order.
std::vector<double> MeetingParms(tag_t curve, tag_t bound, double tol) {
  std::vector<double> out;
  int n = 0;
  MIN_info_s** records = nullptr;
  // Each record is freed as it is read, also those beyond tol, and then the array. A failed query
  // gives an empty list, the same as no meeting.
  if (MIN_object_object(curve, bound, tol, &n, &records) != 0) return out;
  for (int i = 0; i < n; ++i) {
    if (records[i]->distance <= tol) out.push_back(records[i]->parms_a[0]);
    SM_free(records[i]);
  }
  SM_free(records);
  return out;
}

// The region point of the one-shot trim.
bool RegionPoint(const TRCRV_s* r, tag_t curve, int bounds, tag_t b1, tag_t b2, double point[3]) {
  // A point given for the curve itself, entry 2, wins over anything derived below.
  if (r->region_point[2].set) {
    Vorn::Math::copy(r->region_point[2].point, point);
    return true;
  }
  const Vorn::CurveRecord c(evcrvu(curve));
  double limits[2], e[6];
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  // Region 0 means the curve's start. Any other region means its end with one bound, and the
  // stretch between the bounds with two.
  double t = r->trim_region == 0 ? limits[0] : limits[1];
  if (bounds == 2 && r->trim_region != 0) {
    t = 0.5 * (limits[0] + limits[1]);
    // The point goes midway between the first meeting with b1 and the first meeting with b2 that
    // differs from it: 2 for b1 with 2 and 8 for b2 gives 5. Without such a pair the middle of the
    // curve's limits stays.
    const std::vector<double> first = MeetingParms(curve, b1, r->distance_tol);
    const std::vector<double> second = MeetingParms(curve, b2, r->distance_tol);
    if (!first.empty())
      for (double t2 : second)
        if (std::fabs(t2 - first[0]) > 1e-10) {
          t = 0.5 * (first[0] + t2);
          break;
        }
  }
  if (evcrve(c.get(), 0, t, e) != 0) return false;
  Vorn::Math::copy(e, point);
  return true;
}

}  // namespace

extern "C" {

// p may be null: the constraint services pass the result of a lookup untested and rely on getting
// a count of 0.
void TRCRV_ask_trim_curves(TRCRV_parms* p, int* n, tag_t** trimmed, tag_t** cached) {
  if (n) *n = 0;
  if (trimmed) *trimmed = nullptr;
  if (cached) *cached = nullptr;
  if (!p || !n || OM_vask_array_length(p, TRCRV_parms::output_stringAttId) <= 0) return;
  const int count = OM_vask_array_length(p, TRCRV_parms::output_stringAttId);
  if (trimmed) {
    *trimmed = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
    for (int i = 0; i < count; ++i) (*trimmed)[i] = OM_ask_tag_elem(p, TRCRV_parms::output_stringAttId, i);
  }
  *n = count;
  // The cached copies are the string-to-trim profile's first n entities.
  auto* profile = static_cast<Vorn::CM_profile*>(p->string_to_trim);
  if (!profile) {
    *n = 0;
    return;
  }
  if (!cached) return;
  const int held = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  *cached = static_cast<tag_t*>(SM_calloc(count, sizeof(tag_t)));
  // A profile shorter than the output string leaves zeros at the end: with three outputs and two
  // entities, cached[2] is 0. Users must therefore test each entry.
  for (int i = 0; i < count && i < held; ++i) (*cached)[i] = OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i);
}

int TRCRV_create_sketch_curves(TRCRV_s* r) {
  if (!r) return TRCRV_ERR_no_string;
  std::vector<tag_t> made;
  const tag_t sketch = SKET_ask_active_sketch();
  // The geometry loaded for the trim leaves the sketch's system again,
  // however the trim ends.
  struct Unload {
    tag_t sketch;
    ~Unload() {
      if (sketch && SKET_is_sketch(sketch)) SKET_unload_unconstrained_geom(sketch);
    }
  } unload{sketch};
  const int code = Vorn::Trcrv::UnderMarks("TRCRV_create_sketch_curves", true, kSketchSource, [&] {
    const std::vector<tag_t> curves = Vorn::Trcrv::StringCurves(r, 0);
    if (curves.size() > 1) return 671317;
    if (curves.empty() || !curves[0]) return static_cast<int>(TRCRV_ERR_no_string);
    // An active sketch is optional; without one nothing is loaded or unloaded.
    if (sketch)
      if (const int c = SKET_load_geom(sketch, curves[0])) return c;
    BoundGeometry b1, b2;
    if (const int c = BoundOf(r, 1, &b1)) return c;
    if (const int c = BoundOf(r, 2, &b2)) return c;
    // The bounds are packed from the front. With only b2 set, first is &b2, second is null and
    // first_entry is 1, so b2 keeps its own region point.
    BoundGeometry* first = b1.tag ? &b1 : &b2;
    BoundGeometry* second = b1.tag && b2.tag ? &b2 : nullptr;
    const int bounds = (b1.tag ? 1 : 0) + (b2.tag ? 1 : 0);
    if (bounds == 0) return static_cast<int>(TRCRV_ERR_no_bound);
    // The first bound's region point follows it when the second moved up.
    const int first_entry = b1.tag ? 0 : 1;
    TRCRV_sketch_object_t curve{curves[0], {0, 0, 0}, {0, 0, 0}};
    if (!RegionPoint(r, curves[0], bounds, first->tag, second ? second->tag : 0, curve.point))
      return static_cast<int>(TRCRV_ERR_string_unusable);
    Vorn::Math::copy(curve.point, curve.point2);
    auto bound_record = [&](const BoundGeometry* g, int entry) {
      TRCRV_sketch_object_t o{g ? g->tag : 0, {0, 0, 0}, {0, 0, 0}};
      if (g && g->single_curve && r->region_point[entry].set) {
        Vorn::Math::copy(r->region_point[entry].point, o.point);
        Vorn::Math::copy(r->region_point[entry].point, o.point2);
      }
      return o;
    };
    const TRCRV_sketch_object_t o1 = bound_record(first, first_entry), o2 = bound_record(second, 1);
    // Without an operation the call succeeds and makes no curves, but the input has been checked
    // by then.
    if (!r->sketch_trim_fn) return 0;
    tag_t new1 = 0, new2 = 0;
    int error = 0;
    // The operation reports failure through error, which becomes the result of the marked block
    // and so decides whether the new tags are kept.
    r->sketch_trim_fn(&curve, bounds, &o1, &o2, 0, r->extension, &new1, &new2, &error);
    for (tag_t t : {new1, new2})
      if (t) made.push_back(t);
    return error;
  });
  if (code == 0) Vorn::Trcrv::AppendResults(r, made);
  return code;
}

}  // extern "C"
