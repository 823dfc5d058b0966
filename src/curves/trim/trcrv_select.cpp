// Judging a selection: curves chained into outlines, the side of one or two
// bounds a picked point lies on, closure of a string and the curves of a
// section.

#include <cmath>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/section.h"
#include "docshape/sweep_curves.h"
#include "docutil/bcurve_entity.h"
#include "docutil/crv_length.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/shaping/overcrown_groups.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::dot;

// Answers geometric questions about a selection of curves. The sorter chains loose curves end to
// end into groups, using the end points and unit tangents that EndsOf reads. The two region
// functions turn a picked point and its bounds into parameters on the curve and compare those
// numbers. The rest test whether a string's ends meet, or read points, curves and splines out of a
// section. Nothing is kept between calls: curve records, work arrays and combined curves belong to
// local holders.
struct EndData {
  double start[3], start_tangent[3], end[3], end_tangent[3];
};

// The tangents are brought to unit length so that the sorter can read their dot products as
// cosines.
bool EndsOf(tag_t curve, EndData* e) {
  if (SWEEP_ask_wb_endpoints(curve, e->start, e->start_tangent, e->end, e->end_tangent) != 0) return false;
  Vorn::Math::unit(e->start_tangent, 1e-10, e->start_tangent);
  Vorn::Math::unit(e->end_tangent, 1e-10, e->end_tangent);
  return true;
}

// The curve parameter nearest to the point; false without a curve.
bool ParmOf(tag_t curve, const double point[3], double* t) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double closest[3];
  return c && EVC_ask_closest_point(c.get(), point, 0, t, closest) == 0;
}

// The curve parameter where the curve comes closest to the bound within
// tol; false when they do not meet there.
bool MeetingParm(tag_t curve, tag_t bound, double tol, double* t) {
  double distance = 0.0, on_curve[3], on_bound[3];
  // Closest points farther apart than tol count as no meeting. Otherwise the parameter comes from
  // projecting on_curve back onto the curve.
  if (MEASUREMENT_UTIL_get_minimum_distance(curve, bound, &distance, on_curve, on_bound) != 0 || distance > tol)
    return false;
  return ParmOf(curve, on_curve, t);
}

Vorn::SC_section* SectionOf(tag_t section) {
  return static_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag_of_class(section, Vorn::SC_sectionClassId));
}

}  // namespace

extern "C" {

// Greedy chaining: the first unused curve seeds a group, which then takes the nearest fitting
// curve at either end until none fits. Null tags in the input are dropped, because zero also marks
// a used slot. The outputs are cleared before the arguments are tested.
void TRCRV__sort_curves(double distance_tol, double angle_tol, int count, const tag_t* curves, int* group_count,
                        int** group_sizes, tag_t*** groups) {
  if (group_count) *group_count = 0;
  if (group_sizes) *group_sizes = nullptr;
  if (groups) *groups = nullptr;
  if (!group_count || !group_sizes || !groups || !curves || count < 1) return;
  // c widens the angle test beyond a right angle: with angle_tol 0 it is 0 and joins turning by up
  // to 90 degrees pass, with 60 it is 0.5 and turns of up to 120 degrees pass.
  const double c = 1.0 - std::cos(angle_tol * 0.01745329251994328);
  const double limit = distance_tol * distance_tol;
  Vorn::PoolArray<tag_t> left(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count)));
  for (int i = 0; i < count; ++i) left[i] = curves[i];
  // Groups are built into one array in chain order; sizes follow.
  Vorn::PoolArray<tag_t> order(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count)));
  Vorn::PoolArray<int> sizes(static_cast<int*>(SM_alloc(sizeof(int) * count)));
  int placed = 0, n_groups = 0, group_start = 0;
  for (;;) {
    int first = 0;
    while (first < count && !left[first]) ++first;
    if (first == count) break;
    EndData chain;
    const bool has_ends = EndsOf(left[first], &chain);
    group_start = placed;
    order[placed++] = left[first];
    left[first] = 0;
    sizes[n_groups++] = 1;
    // A curve whose ends cannot be read stays alone in its group.
    while (has_ends) {
      int best = -1, best_join = -1;
      double best_d = 0.0;
      EndData best_ends{};
      for (int i = 0; i < count; ++i) {
        if (!left[i]) continue;
        EndData e;
        if (!EndsOf(left[i], &e)) continue;
        // Joins 0 and 1 extend the chain's end by the candidate's start or end; 2 and 3 extend the
        // chain's start by its end or start. In joins 1 and 3 the candidate runs against the
        // chain, so the sign of its tangent test flips.
        const double d[4] = {Vorn::Math::distance2(e.start, chain.end), Vorn::Math::distance2(e.end, chain.end),
                             Vorn::Math::distance2(e.end, chain.start), Vorn::Math::distance2(e.start, chain.start)};
        const bool ok[4] = {dot(chain.end_tangent, e.start_tangent) >= -c, dot(chain.end_tangent, e.end_tangent) <= c,
                            dot(chain.start_tangent, e.end_tangent) >= -c,
                            dot(chain.start_tangent, e.start_tangent) <= c};
        for (int j = 0; j < 4; ++j)
          if (ok[j] && d[j] <= limit && (best < 0 || d[j] < best_d)) {
            best = i;
            best_join = j;
            best_d = d[j];
            best_ends = e;
          }
      }
      if (best < 0) break;
      const tag_t curve = left[best];
      left[best] = 0;
      if (best_join <= 1) {
        order[placed++] = curve;
      } else {
        // Only this group shifts up: with group_start 2 and placed 4, entries 3 and 2 move to 4
        // and 3, and slot 2 is free for the new curve.
        for (int k = placed; k > group_start; --k) order[k] = order[k - 1];
        order[group_start] = curve;
        ++placed;
      }
      ++sizes[n_groups - 1];
      // The chain's end moves to the far end of the new curve. For a reversed curve the tangent is
      // negated, so the chain's tangents keep following its own direction.
      switch (best_join) {
        case 0:
          Vorn::Math::copy(best_ends.end, chain.end);
          Vorn::Math::copy(best_ends.end_tangent, chain.end_tangent);
          break;
        case 1:
          Vorn::Math::copy(best_ends.start, chain.end);
          Vorn::Math::scale(best_ends.start_tangent, -1.0, chain.end_tangent);
          break;
        case 2:
          Vorn::Math::copy(best_ends.start, chain.start);
          Vorn::Math::copy(best_ends.start_tangent, chain.start_tangent);
          break;
        default:
          Vorn::Math::copy(best_ends.end, chain.start);
          Vorn::Math::scale(best_ends.end_tangent, -1.0, chain.start_tangent);
          break;
      }
    }
  }
  // The groups in chain order through the shared group builder.
  int at = 0;
  for (int g = 0; g < n_groups; ++g)
    for (int k = 0; k < sizes[g]; ++k)
      OVERCROWN_add_to_group(static_cast<int>(order[at++]), k == 0, group_count, group_sizes,
                             reinterpret_cast<int***>(groups));
}

// Gives 1 for a point at or beyond the meeting, 0 before it and -1 when it cannot be judged. On a
// curve from 0 to 10 with the meeting at 4, a point at 6 gives 1.
int TRCRV_region_to_trim_curve_single_boundary(tag_t curve, tag_t bound, double tol, const double point[3]) {
  if (!curve || !bound || !point) return -1;
  double t0 = 0.0, t1 = 0.0, tp = 0.0;
  if (!Vorn::Trcrv::CurveLimits(curve, &t0, &t1) || !ParmOf(curve, point, &tp)) return -1;
  double tb = 0.0;
  // A meeting at an end of the curve does not divide it, so it is treated like no meeting and the
  // middle parameter decides.
  if (MeetingParm(curve, bound, tol, &tb) && std::fabs(tb - t0) > 1e-10 && std::fabs(tb - t1) > 1e-10)
    return tb <= tp ? 1 : 0;
  return tp >= 0.5 * (t0 + t1) ? 1 : 0;
}

// Gives 1 strictly between the two meetings and 0 elsewhere, a point on a meeting included. The
// bounds may come in either order: meetings at 8 and 2 with a point at 5 give 1.
int TRCRV_region_to_trim_curve_double_boundary(tag_t curve, tag_t bound1, tag_t bound2, double tol,
                                               const double point[3]) {
  if (!curve || !bound1 || !bound2 || !point) return -1;
  double t1 = 0.0, t2 = 0.0, tp = 0.0;
  if (!MeetingParm(curve, bound1, tol, &t1) || !MeetingParm(curve, bound2, tol, &t2)) return -1;
  if (std::fabs(t1 - t2) <= 1e-10 || !ParmOf(curve, point, &tp)) return -1;
  return (tp > std::fmin(t1, t2) && tp < std::fmax(t1, t2)) ? 1 : 0;
}

// Several curves are first combined into a temporary one held by joined; if that fails the string
// counts as open. Only the gap between the ends is tested, not the tangents there.
logical TRCRV_is_curve_closed(const tag_t* curves, int count, double tol) {
  if (!curves || count < 1) return false;
  tag_t curve = curves[0];
  Vorn::ScratchEntity joined;
  if (count > 1) {
    tag_t made = 0;
    if (GEN_VXTPAD_combine_curves(count, curves, 11, tol, &made) != 0 || !made) return false;
    *joined.out() = static_cast<int>(made);
    curve = made;
  }
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], a[3], b[3];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], a) != 0 || evcrve(c.get(), 0, lim[1], b) != 0)
    return false;
  return Vorn::Math::distance2(a, b) <= tol * tol;
}

// Reports the first point among the section's inputs; point may be null when only the answer
// matters.
logical TRCRV_section_contains_point(Vorn::SC_section* section, tag_t* point) {
  if (point) *point = 0;
  int count = 0;
  Vorn::PoolArray<tag_t> inputs;
  if (!section || SC_section_ask_inputs(section, &count, inputs.out()) != 0) return false;
  for (int i = 0; i < count; ++i)
    if (RM_ask_entity_type(inputs[i]) == RM_type_point) {
      if (point) *point = inputs[i];
      return true;
    }
  return false;
}

void TRCRV_ask_curves_of_section(tag_t section, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  Vorn::SC_section* s = SectionOf(section);
  if (!s || !count || !curves) return;
  if (SC_section_ask_output_curves(s, count, curves, nullptr) != 0) {
    *count = 0;
    *curves = nullptr;
  }
}

void TRCRV_ask_parent_curves_of_section(tag_t section, int* count, tag_t** parents) {
  // An output curve is named by the input object it came from; in a single
  // part each is its own prototype.
  TRCRV_ask_curves_of_section(section, count, parents);
}

logical TRCRV_section_contains_spline(Vorn::SC_section* section) {
  const tag_t sketch = SKET_ask_active_sketch();
  int count = 0;
  Vorn::PoolArray<tag_t> outputs;
  if (!section || !sketch || SC_section_ask_output_curves(section, &count, outputs.out(), nullptr) != 0) return false;
  for (int i = 0; i < count; ++i) {
    const tag_t parent = outputs[i];
    // Edge references are passed over before the sketch is asked, so only splines that are members
    // of the active sketch count.
    if (!parent || TAG_ask_pointer_of_tag_of_class(parent, Vorn::EDGE_REFERENCEClassId)) continue;
    if (SKET_ask_sketch_of_member(parent) == sketch && RM_ask_entity_type(parent) == RM_type_spline) return true;
  }
  return false;
}

}  // extern "C"
