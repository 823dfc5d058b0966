// The body steps of a sectioning run and small curve helpers.

#include "curves/derived/section/intsec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/section/intsec_body_curves.h"
#include "curves/derived/section/intsec_lists.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/work_lists.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using intsec_body::IntsecMadeCurves;
using intsec_body::IntsecRetireJoined;

namespace vm = Vorn::Math;

namespace {

// Start, end and middle of a curve; false when it cannot be evaluated.
bool intsec_ends_of(int curve, double start[3], double end[3], double middle[3]) {
  const Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(curve)));
  double limits[2] = {0, 0};
  // A null record or a failed limits query ends here, before any point is evaluated; the caller's
  // arrays are then left unset and must not be read.
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  return evcrve(c.get(), 0, limits[0], start) == 0 && evcrve(c.get(), 0, limits[1], end) == 0 &&
         evcrve(c.get(), 0, 0.5 * (limits[0] + limits[1]), middle) == 0;
}

// Compares squared lengths, so 1e-20 stands for a distance of 1e-10 in the curves' own units; a
// gap of exactly that much still counts as coincident.
bool intsec_coincide(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz <= 1e-20;
}

}  // namespace

// Compares only three points of each curve: start, end and the point at the middle parameter. A
// curve that cannot be evaluated gives *same = 0 with return code 0, so the code alone does not
// tell a mismatch from a failed evaluation. A match found end to start also changes curve_b.
extern "C" int INTSEC_same_curve(int curve_a, int curve_b, int* same) {
  *same = 0;
  double sa[3], ea[3], ma[3], sb[3], eb[3], mb[3];
  if (!intsec_ends_of(curve_a, sa, ea, ma) || !intsec_ends_of(curve_b, sb, eb, mb)) return 0;
  // The middle tells apart curves that share both ends, such as the two halves of a circle.
  if (!intsec_coincide(ma, mb)) return 0;
  // Tested before the reversed case, so a pair of closed curves, whose ends all coincide, matches
  // here and curve_b is not reversed.
  if (intsec_coincide(sa, sb) && intsec_coincide(ea, eb)) {
    *same = 1;
  } else if (intsec_coincide(sa, eb) && intsec_coincide(ea, sb)) {
    *same = 1;
    // *same is already 1 here, so a failed reversal is reported through the return code alone.
    return CURVE_reverse(static_cast<tag_t>(curve_b));
  }
  return 0;
}
// Reads the planes and objects into memory first, then cuts each solid body by each plane.
// *object_count is both input and output: it grows when a sheet body is replaced by more than one
// face, and the object list is then rewritten to match. New rows are numbered from result_number +
// 1, and *added is how far the number moved.
void INTSEC_bodies_planes(INTSEC_data_s* data, int result_number, int* object_count, int* added) {
  *added = 0;
  // The planes, origin and normal each.
  std::vector<double> planes;
  wf243(data->plane_list);
  for (int i = 0; i < data->num_plane_records; ++i) {
    double record[12];
    if (wf213(data->plane_list, 12, record) != 0) break;
    // Only a plain run working in context adjusts the plane; an associative run uses the record as
    // stored. The origin in record[0..2] goes through the point call and the normal in
    // record[9..11] through the vector call.
    if (!data->associative && CONTEXT_ask_in_context() && CONTEXT_ask_work_occ() && data->in_occurrence) {
      CONTEXT_adjust_point(3, record, 4, record);
      CONTEXT_adjust_vector(3, record + 9, 4, record + 9);
    }
    // Six numbers are kept per plane, so plane i starts at planes[6 * i], with its normal three
    // further on.
    for (int k : {0, 1, 2, 9, 10, 11}) planes.push_back(record[k]);
  }
  const int n_planes = static_cast<int>(planes.size() / 6);
  std::vector<tag_t> objects, bodies;
  wf243(data->object_list);
  for (int i = 0; i < *object_count; ++i) {
    tag_t object = 0;
    if (wf215(data->object_list, 1, &object) != 0) break;
    objects.push_back(object);
  }
  // In a plain run a sheet body gives way to its faces, which the face step
  // cuts: the first takes the body's slot, the others follow the objects.
  const size_t visited = objects.size();
  bool exploded = false;
  for (size_t i = 0; i < visited; ++i) {
    const tag_t object = objects[i];
    if (RM_ask_entity_type(object) != RM_type_solid || !ES_solid_is_a_body(object)) continue;
    if (!data->associative && PX_body_ask_type(object) == PX_body_type_sheet) {
      int n_faces = 0;
      Vorn::PoolArray<tag_t> faces;
      if (const int code = PX_body_ask_faces_sm(object, &n_faces, faces.out()))
        ERROR_raise(__FILE__, __LINE__, code, "The faces of a sheet body could not be had");
      // A sheet body that reports no faces falls through and is cut as a body. Otherwise, with
      // objects {A, S, B} and S having faces F1, F2 and F3, the list becomes {A, F1, B, F2, F3}
      // and the count goes from 3 to 5.
      if (n_faces > 0) {
        objects[i] = faces[0];
        for (int k = 1; k < n_faces; ++k) objects.push_back(faces[k]);
        exploded = true;
        continue;
      }
    }
    bodies.push_back(object);
  }
  if (exploded) {
    wf243(data->object_list);
    for (tag_t object : objects) {
      const int value = static_cast<int>(object);
      if (const int code = wf222(data->object_list, 1, &value))
        ERROR_raise(__FILE__, __LINE__, code, "An object could not be written");
    }
    *object_count = static_cast<int>(objects.size());
  }
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(bodies.empty() ? 0 : bodies[0]), &to_part, &to_kernel);
  int number = result_number;
  for (tag_t object : bodies) {
    const int body = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    if (!body) continue;
    // Asked again for each body, since the factors belong to the part that holds it.
    PART_ask_kv_scale_factors(PART_ask_part_of_object(object), &to_part, &to_kernel);
    for (int i = 0; i < n_planes; ++i) {
      const double* origin = &planes[6 * i];
      const double* normal = origin + 3;
      // Only the origin is scaled to kernel units; the normal is a direction and is passed as it
      // is. The tolerance is passed in both units.
      const double at[3] = {origin[0] * to_kernel, origin[1] * to_kernel, origin[2] * to_kernel};
      // An associative run without joining hands the cut over with the running number, which the
      // callee advances; *added relies on that.
      if (data->associative && data->join_type == 0) {
        INTSEC_body_faces_plane(data, body, i + 1, at, normal, nullptr, nullptr, data->tol * to_kernel, data->tol,
                                &number);
        continue;
      }
      Vorn::TagSetHolder set;
      int made = 0;
      INTSEC_body_plane(data->associative, body, at, normal, nullptr, nullptr, data->tol * to_kernel, data->tol,
                        data->join_type, set.get(), &made);
      int size = 0;
      Vorn::PoolArray<tag_t> curves;
      OM_flatten_tag_set(set.get(), &size, curves.out());
      for (int k = 0; k < size; ++k) {
        // The row holds the unscaled origin, not the kernel one, and counts planes from 1.
        const PS_result_t r{++number, object, PS_result_curve, i + 1, curves[k],
                            {origin[0], origin[1], origin[2], origin[0], origin[1], origin[2]}};
        if (const int code = ps019(data->result_list, &r))
          ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
      }
    }
  }
  *added = number - result_number;
}

// Joins curves per plane across the *added rows that start at position from, then writes the rows
// back over the same place with fresh numbers. It does nothing in an associative run, for a join
// type outside 1 to 3, or with fewer than two rows.
void IntsecJoinFaceResults(INTSEC_data_s* data, int from, int first_number, int* added) {
  if (data->associative || data->join_type < 1 || data->join_type > 3 || *added < 2) return;
  if (const int code = wf241(data->result_list, from))
    ERROR_raise(__FILE__, __LINE__, code, "The section results could not be read");
  std::vector<PS_result_t> rows(static_cast<size_t>(*added));
  for (PS_result_t& r : rows)
    if (const int code = ps018(data->result_list, &r))
      ERROR_raise(__FILE__, __LINE__, code, "The section results could not be read");
  // Planes are kept in order of first appearance, which is also the order of the rewritten rows.
  std::vector<int> planes;
  for (const PS_result_t& r : rows)
    if (std::find(planes.begin(), planes.end(), r.plane) == planes.end()) planes.push_back(r.plane);
  std::vector<PS_result_t> out;
  // Owns the joined curves until release() below, so an error while the rows are written deletes
  // them; the curves they replace are retired only after the last row is written.
  IntsecMadeCurves joined;
  std::vector<tag_t> taken;
  const double tolerances[2] = {data->tol, srfc1[1]};
  for (int plane : planes) {
    std::vector<PS_result_t> own;
    std::vector<tag_t> curves;
    for (const PS_result_t& r : rows)
      if (r.plane == plane) {
        own.push_back(r);
        if (r.kind == PS_result_curve) curves.push_back(r.result);
      }
    int n_joined = 0;
    Vorn::PoolArray<tag_t> made;
    // With fewer than two curves the join is skipped, n_joined stays 0 and the plane's rows pass
    // through unchanged.
    if (curves.size() > 1)
      CRV_JOIN_auto_join_curves(static_cast<int>(curves.size()), curves.data(), data->join_type, tolerances,
                                &n_joined, made.out());
    if (n_joined <= 0) {
      for (const PS_result_t& r : own) out.push_back(r);
      continue;
    }
    for (int j = 0; j < n_joined; ++j) {
      joined.add(made[j]);
      PS_result_t r = own.front();
      r.result = made[j];
      out.push_back(r);
    }
    // Rows that are not curves took no part in the join and follow the joined ones.
    for (const PS_result_t& r : own)
      if (r.kind != PS_result_curve) out.push_back(r);
    for (tag_t t : curves) taken.push_back(t);
  }
  // No plane had a join, so the stored rows and their numbers stand as they are.
  if (taken.empty()) return;
  if (const int code = wf241(data->result_list, from))
    ERROR_raise(__FILE__, __LINE__, code, "The section results could not be written");
  int number = first_number;
  for (PS_result_t& r : out) {
    r.number = ++number;
    if (const int code = ps019(data->result_list, &r))
      ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
  }
  // The joined curves stand in the run's result tags for those taken.
  IntsecRetireJoined(taken);
  // Tags that were not taken keep their order and the joined ones follow. release() ends the
  // holder's ownership, so its destructor then deletes nothing.
  std::vector<tag_t> tags;
  for (tag_t t : data->result_tags)
    if (std::find(taken.begin(), taken.end(), t) == taken.end()) tags.push_back(t);
  for (tag_t t : joined.release()) tags.push_back(t);
  data->result_tags.assign(tags.begin(), tags.end());
  *added = static_cast<int>(out.size());
}

// --- small curve helpers -------------------------------------------------------

void INTSEC_ask_curve_limits(const OZ_CURVE_struct_s* curve, double* start, double* end) {
  // The limits start at zero because the query's return code is not checked here.
  double limits[2] = {0.0, 0.0};
  EVC_ask_curve_limits(curve, limits);
  *start = limits[0];
  *end = limits[1];
}

// False means either closed within t or not readable; in the second case start and end are not
// written.
logical INTSEC_curve_is_open(tag_t curve, double start[3], double end[3], double t) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return false;
  double s = 0.0, e = 0.0, d[6];
  INTSEC_ask_curve_limits(record.get(), &s, &e);
  evcrve(record.get(), 0, s, d);
  vm::copy(d, start);
  evcrve(record.get(), 0, e, d);
  vm::copy(d, end);
  double gap[3];
  vm::difference(end, start, gap);
  // Compares squares to avoid a root: with t = 0.01 a gap of 0.02 gives 0.0004 > 0.0001, so open.
  // A gap equal to t counts as closed.
  return vm::dot(gap, gap) > t * t;
}

logical INTSEC_curve_mid_point(tag_t curve, double point[3]) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return false;
  double s = 0.0, e = 0.0, d[6];
  INTSEC_ask_curve_limits(record.get(), &s, &e);
  // The middle of the parameter range, which need not be halfway along the length.
  evcrve(record.get(), 0, 0.5 * (s + e), d);
  vm::copy(d, point);
  return true;
}

// Returns the tag it was given when the curve is no spline or a step fails, so a caller must
// compare tags to know whether a new entity was made. The source curve is not deleted here.
tag_t INTSEC_polyline_from_curve(tag_t curve) {
  if (RM_ask_entity_type(curve) != RM_type_spline) return curve;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return curve;
  int error = 0;
  const Vorn::BCurveData data(em0960(record.get(), 1, &error));
  if (!data) return curve;
  const BCURVE_DATA* d = data.get();
  std::vector<double> at;
  // Walks only the knots that bound the curve's domain. With order 4 and 6 poles there are 10
  // knots and the loop takes indices 3 to 6, giving at most four points and three segments.
  // Repeated knots collapse into one, which avoids zero-length spans.
  for (int i = d->order - 1; i <= d->num_poles; ++i) {
    const double k = d->knots[i];
    if (at.empty() || k > at.back() + 1e-10) at.push_back(k);
  }
  const int n = static_cast<int>(at.size());
  if (n < 2) return curve;
  // Points on the curve at its distinct knots, through the curve record's
  // own parameters.
  double limits[2] = {0.0, 0.0};
  EVC_ask_curve_limits(record.get(), limits);
  const double k0 = at.front(), k1 = at.back();
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 2)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n; ++i) {
    // Maps the knot range onto the record's limits, which may differ from it: for knots 0, 2 and 8
    // with limits 0 to 1, the middle point is taken at 0.25.
    const double u = k1 > k0 ? (at[i] - k0) / (k1 - k0) : 0.0;
    double p[6];
    evcrve(record.get(), 0, limits[0] + u * (limits[1] - limits[0]), p);
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = p[k];
    poles[4 * i + 3] = 1.0;
    knots[i + 1] = static_cast<double>(i);
  }
  // An order 2 curve on n poles needs n + 2 knots, so the first and last are doubled: for n = 4
  // they are 0, 0, 1, 2, 3, 3.
  knots[0] = 0.0;
  knots[n + 1] = static_cast<double>(n - 1);
  const Vorn::BCurveData polyline(BCEV_from_nurb(2, n, knots, poles));
  if (!polyline) return curve;
  const tag_t made = k0990c(polyline.get());
  return made ? made : curve;
}
