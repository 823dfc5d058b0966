// Gap candidates between projected segments: the input-curve groups of a
// section, the position of a segment along its input curve, segments
// sorted into chains per group, and the shortest connections between the
// chains of one group.

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_gaps.h"
#include "datums/datum_queries.h"
#include "docshape/min.h"
#include "docshape/section.h"
#include "docutil/crv_length.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// The direction of a normal projection onto the target near the point.
int CprojTargetDirection(tag_t target, const double near[3], double direction[3]) {
  int face = 0;
  // The target may be a face reference or a plain entity. Datums and planes give their direction
  // at once and return; the other accepted targets only fill in face, so everything below this
  // branch deals with kernel faces.
  if (OM_object_t* object = TAG_ask_pointer_of_tag_of_class(target, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    tag_t datum = 0;
    if (DATUM_is_a_datum_fref(fref, &datum) && datum) return DPLANE_ask_direction(datum, direction) == 0 ? 0 : 671636;
    face = ASSO_ask_kv_tag_of_fref(fref);
  } else {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(target, &type, &subtype) != 0) return CPROJ_ERR_reference_not_loaded;
    double origin[3];
    if (type == RM_type_plane) return ES_ask_plane_data(target, origin, direction) == 0 ? 0 : 671636;
    if (type == RM_type_datum_plane) return DPLANE_ask_direction(target, direction) == 0 ? 0 : 671636;
    if (type != RM_type_solid || subtype != RM_solid_face) return CPROJ_ERR_reference_not_loaded;
    face = static_cast<int>(ES_solid_ask_kernvex_tag(target));
  }
  // The kernel is asked whether it still knows the tag before the tag is used, so a zero or
  // unknown face ends here with one clear code instead of failing in the surface query.
  logical known = false;
  if (!face || Vorn::Error::KernelCode([&] { return VX_ENTITY_is(face, &known); }) != 0 || !known)
    return CPROJ_ERR_no_kernel_face;
  int surface = 0;
  logical orientation = true;
  if (const int code = Vorn::Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surface, &orientation); });
      code != 0)
    return code;
  if (const int code = CPROJ_ask_surface_normal_near_point(surface, near, direction); code != 0) return code;
  // The normal so far belongs to the surface. A face can lie on its surface the other way round,
  // and then the normal is flipped so that the direction is that of the face.
  if (!orientation) Vorn::Math::scale(direction, -1.0, direction);
  return 0;
}

// The end points of a loop: its first member's start and its last member's
// end along the chain, with the member curve at each.
struct CprojLoopEnd {
  Point3 point;
  tag_t curve = 0;
};

int CprojLoopEnds(Vorn::SC_loop* loop, CprojLoopEnd ends[2]) {
  const int n = loop->Count();
  if (n <= 0) return CPROJ_ERR_no_loop;
  for (int k = 0; k < 2; ++k) {
    const int member = k == 0 ? 0 : n - 1;
    const tag_t curve = loop->Input(member);
    Point3 s, e;
    if (const int code = CPROJ_evaluate_curve_ends(curve, &s, &e, nullptr, nullptr, nullptr, nullptr); code != 0)
      return code;
    // A reversed member is run from its end to its start, so the choice swaps. For the first
    // member (k = 0) a forward curve gives s and a reversed one e; for the last member (k = 1) a
    // forward curve gives e and a reversed one s. A loop with a single member gives both ends of
    // that one curve.
    const bool at_start = (k == 0) != loop->IsReversed(member);
    ends[k] = CprojLoopEnd{at_start ? s : e, curve};
  }
  return 0;
}

// Loop objects deleted at scope exit.
struct CprojLoops {
  int count = 0;
  Vorn::SC_loop** loops = nullptr;
  ~CprojLoops() {
    // The objects go first, because their pointers are read from the array that is released after
    // them. A query that failed before filling the array leaves it null and the loop does nothing.
    for (int i = 0; i < count && loops; ++i)
      if (loops[i]) OM_delete_object(loops[i]);
    SM_free(loops);
  }
};

std::string CprojSegmentKey(const CPROJ_grouped_segment_s& s) {
  char text[160];
  // The padded widths make text order follow number order: group 2 is written with nine leading
  // blanks and group 10 with eight, and a blank sorts before a digit, so 2 comes before 10. The
  // group leads, then the position within it; the tags and the index only settle ties.
  // CPROJ_sort_and_group_segments reads the same six fields back, so both formats must change
  // together.
  std::snprintf(text, sizeof text, "%10d,%10.8f,%10d,%10d,%10d,%10d", s.group, s.position,
                static_cast<int>(s.segment.curve.target), static_cast<int>(s.segment.curve.input_curve),
                static_cast<int>(s.segment.curve.output_curve), s.segment.index);
  return text;
}

// The position query, raising what the kernel raises.
int CprojPositionOnInput(tag_t projected, tag_t input, tag_t target, const CPROJ_data_s* data, double* position) {
  // Reads data without a check; CPROJ_ask_position_on_input_curve has already turned away null
  // data and zero tags.
  const double tolerance = CPROJ_ask_side_tolerance(data);
  Point3 mid;
  CRV_get_midpoint_of_curve(projected, Vorn::Math::xyz(mid));
  const tag_t both[2] = {projected, input};
  const double extent = CPROJ_ask_working_extent(2, both);
  double d[3] = {0.0, 0.0, 0.0};
  // The projection is undone from the middle of the projected curve: a line through that point
  // along the projection direction should meet the input curve where the point came from. For face
  // normals the direction depends on the place, so it is taken near the midpoint; for a vector
  // projection it is the same everywhere.
  if (data->projection_type == CPROJ_along_face_normals) {
    if (const int code = CprojTargetDirection(target, Vorn::Math::xyz(mid), d); code != 0) return code;
  } else if (data->projection_type == CPROJ_along_vector) {
    Vorn::Math::copy(data->proj_vec, d);
  } else {
    return CPROJ_ERR_reference_not_loaded;
  }
  Vector3 u;
  if (VEC3_unitize(d, 1e-10, nullptr, Vorn::Math::xyz(u)) != 0) return CPROJ_ERR_zero_vector;
  const tag_t line = CPROJ_make_line_along(mid, u, extent);
  // Without a line there is nothing to measure, and the caller's position stays at its starting
  // value of 0.0 with a zero code.
  if (!line) return 0;
  // The distance starts huge so that a measurement which leaves it untouched counts as a miss and
  // goes on to the second search.
  double distance = 1e19, q[3] = {}, on_line[3];
  const int measured = MEASUREMENT_UTIL_get_minimum_distance(input, line, &distance, q, on_line);
  // Written as a negated comparison so that a distance that is not a number also takes this
  // branch. The second search collects the minima between the curve and the line and takes the
  // closest; its point on the input curve replaces q only when it lies within the tolerance.
  if (!(distance <= tolerance)) {
    int count = 0;
    MIN_info_s** minima = nullptr;
    MIN_curve_curve(input, line, tolerance, &count, &minima);
    const MIN_info_s* best = nullptr;
    for (int i = 0; i < count; ++i)
      if (minima[i] && (!best || minima[i]->distance < best->distance)) best = minima[i];
    const bool found = best && best->distance <= tolerance;
    if (found) Vorn::Math::copy(best->point_a, q);
    // Each minimum is released as well as the array, and only after the best point has been copied
    // out, since best points into them.
    for (int i = 0; i < count; ++i) SM_free(minima[i]);
    SM_free(minima);
    if (!found) {
      UPDATE_log_entity_to_delete(line);
      return CPROJ_ERR_line_misses_input;
    }
  }
  // The line is only a construction aid and is logged for deletion here and on the miss above. An
  // added return between its creation and this point needs the same call, or the line stays in the
  // part.
  UPDATE_log_entity_to_delete(line);
  const Vorn::CurveRecord record(EVC_initialize(input));
  if (!record) return CPROJ_ERR_reference_not_loaded;
  double t = 0.0, closest[3];
  // The position is the curve parameter closest to q, not a length along the curve.
  EVC_ask_closest_point(record.get(), q, 1, &t, closest);
  if (position) *position = t;
  return measured;
}

}  // namespace

int CPROJ_ask_section_loop_curves(tag_t section, std::vector<CPROJ_curve_group_s>& groups) {
  groups.clear();
  OM_object_t* object = section ? TAG_ask_pointer_of_tag_of_class(section, Vorn::SC_section::ThisClassId) : nullptr;
  if (!object) return CPROJ_ERR_no_section;
  auto* sc = static_cast<Vorn::SC_section*>(object);
  int n = 0;
  Vorn::SC_loop** loops = nullptr;
  if (const int code = SC_section_ask_loops(sc, &n, &loops); code != 0) {
    SM_free(loops);
    return code;
  }
  // From here the array is released by its holder, which is why the failure branch above frees it
  // by hand. The loop objects themselves are not deleted in this function, unlike those held by
  // CprojLoops.
  const Vorn::PoolArray<Vorn::SC_loop*> held(loops);
  for (int i = 0; i < n; ++i) {
    CPROJ_curve_group_s group;
    // A null loop adds no curves but still yields a group, so the index of a group equals the
    // index of its loop in the section. Zero inputs are left out, so positions inside a group can
    // differ from member numbers.
    for (int m = 0; loops[i] && m < loops[i]->Count(); ++m)
      if (const tag_t t = loops[i]->Input(m)) group.curves.push_back(t);
    groups.push_back(std::move(group));
  }
  return 0;
}

int CPROJ_ask_surface_normal_near_point(int surface, const double point[3], double normal[3]) {
  return Vorn::Error::KernelCode([&]() -> int {
    // The point is scaled by pxsfac on its way into the kernel. The normal that comes back is a
    // direction and needs no scaling.
    VX_VECTOR_s at{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
    int result = 0;
    VX_range_1_r_s range{};
    if (const int code = VX_GEOM_range_vector(surface, &at, nullptr, &result, &range); code != 0) return code;
    // A point off the surface is first moved to the nearest place on it, because the parameters
    // asked for next should belong to a surface point. If no nearest place is found, the given
    // point is used as it is.
    if (result == VX_range_result_found_c && range.distance > 1e-10) at = range.end.vector;
    VX_UV_s uv{};
    if (const int code = VX_SURF_parameterise_vector(surface, &at, &uv); code != 0) return code;
    VX_VECTOR_s value{}, n{};
    if (const int code = VX_SURF_eval_with_normal(surface, uv, 0, 0, false, &value, &n); code != 0) return code;
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
    return 0;
  });
}

int CPROJ_ask_position_on_input_curve(tag_t projected, tag_t input, tag_t target, const CPROJ_data_s* data,
                                      double* position) {
  if (position) *position = 0.0;
  if (!projected || !input || !target || !data) return 0;
  double found = 0.0;
  // Errors raised inside the query are turned into a return code here, so callers need only test
  // the code. The result goes through a local variable, which keeps position at 0.0 when the query
  // stops before finding a parameter.
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { return CprojPositionOnInput(projected, input, target, data, &found); });
  if (position) *position = found;
  return code;
}

int CPROJ_sort_and_group_segments(const std::vector<CPROJ_grouped_segment_s>& segments,
                                  std::vector<std::vector<CPROJ_grouped_segment_s>>& chains) {
  chains.clear();
  if (segments.empty()) return 0;
  // Sorting is done by the text keys: the set puts them in order, and the segments are rebuilt
  // from the text instead of being copied.
  CPROJ_text_set keys;
  for (const CPROJ_grouped_segment_s& s : segments) keys.insert(CprojSegmentKey(s));
  std::vector<CPROJ_grouped_segment_s> sorted;
  for (const std::string& key : keys) {
    CPROJ_grouped_segment_s r;
    // Only the six values in the key survive the trip. The rest of the record has the values set
    // by this call, and the position comes back rounded to eight decimals, so 0.123456789 returns
    // as 0.12345679.
    CPROJ_initialize_grouped_segment(&r);
    int target = 0, input = 0, output = 0;
    std::sscanf(key.c_str(), "%d,%lf,%d,%d,%d,%d", &r.group, &r.position, &target, &input, &output, &r.segment.index);
    r.segment.curve = CPROJ_project_curve_s{static_cast<tag_t>(target), static_cast<tag_t>(input),
                                            static_cast<tag_t>(output)};
    sorted.push_back(r);
  }
  for (const CPROJ_grouped_segment_s& r : sorted) {
    // This relies on the sort having put equal groups side by side. Groups 1, 1, 3 give two chains
    // of two and one segments, so the index of a chain is not its group number.
    if (chains.empty() || chains.back().back().group != r.group) chains.emplace_back();
    chains.back().push_back(r);
  }
  return 0;
}

int CPROJ_ask_parameter_of_point(tag_t curve, const double point[3], double* parameter) {
  // A zero curve is no error: the code is zero and the parameter keeps whatever the caller had in
  // it.
  if (!curve) return 0;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return CPROJ_ERR_reference_not_loaded;
  double t = 0.0, closest[3];
  EVC_ask_closest_point(record.get(), point, 1, &t, closest);
  if (parameter) *parameter = t;
  return 0;
}

int CPROJ_evaluate_curve_point(tag_t curve, double parameter, double point[3], double derivative[3]) {
  if (!curve) return 0;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return CPROJ_ERR_reference_not_loaded;
  // Local buffers take the result so that a caller may pass null for the point or the derivative.
  // The derivative is handed on as evaluated, without being made a unit vector.
  double p[3], d[3];
  EVC_evaluate(record.get(), parameter, p, d);
  if (point) Vorn::Math::copy(p, point);
  if (derivative) Vorn::Math::copy(d, derivative);
  return 0;
}

int CPROJ_find_closest_loop_ends(Vorn::SC_loop* a, Vorn::SC_loop* b, double* distance, tag_t* curve_a,
                                 tag_t* curve_b, double* parameter_a, double* parameter_b) {
  if (!a || !b) return CPROJ_ERR_no_loop;
  CprojLoopEnd ea[2], eb[2];
  if (const int code = CprojLoopEnds(a, ea); code != 0) return code;
  if (const int code = CprojLoopEnds(b, eb); code != 0) return code;
  int best_i = 0, best_j = 0;
  double best = Vorn::Math::distance(ea[0].point, eb[0].point);
  // All four pairings of ends are compared. The strict comparison keeps the earlier pair on a tie,
  // so equal distances give the start of a before its end.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (const double d = Vorn::Math::distance(ea[i].point, eb[j].point); d < best) {
        best = d;
        best_i = i;
        best_j = j;
      }
  double ta = 0.0, tb = 0.0;
  if (const int code = CPROJ_ask_parameter_of_point(ea[best_i].curve, Vorn::Math::xyz(ea[best_i].point), &ta);
      code != 0)
    return code;
  if (const int code = CPROJ_ask_parameter_of_point(eb[best_j].curve, Vorn::Math::xyz(eb[best_j].point), &tb);
      code != 0)
    return code;
  // The outputs are written only after every query has succeeded, so a failure leaves the caller's
  // values alone.
  if (distance) *distance = best;
  if (curve_a) *curve_a = ea[best_i].curve;
  if (curve_b) *curve_b = eb[best_j].curve;
  if (parameter_a) *parameter_a = ta;
  if (parameter_b) *parameter_b = tb;
  return 0;
}

int CPROJ_find_gaps_between_chains(const std::vector<CPROJ_grouped_segment_s>& segments,
                                   std::vector<CPROJ_gap_info_s>& gaps) {
  gaps.clear();
  if (segments.size() < 2) return 0;
  std::vector<tag_t> outputs;
  for (const CPROJ_grouped_segment_s& s : segments) outputs.push_back(s.segment.curve.output_curve);
  CprojLoops loops;
  const int sorted =
      CPROJ_sort_wireframe_loops(static_cast<int>(outputs.size()), outputs.data(), &loops.count, &loops.loops);
  // Code 670002 is accepted along with zero and the loops that were returned are used; any other
  // code ends the search.
  if (sorted != 0 && sorted != 670002) return sorted;
  if (loops.count <= 1) return 0;
  CPROJ_text_set keys;
  // One gap fewer than there are chains is kept at most, the number needed to link them in a row.
  const size_t wanted = static_cast<size_t>(loops.count - 1);
  for (int i = 0; i < loops.count; ++i)
    for (int j = i + 1; j < loops.count; ++j) {
      double d = 0.0, ta = 0.0, tb = 0.0;
      tag_t ca = 0, cb = 0;
      if (const int code = CPROJ_find_closest_loop_ends(loops.loops[i], loops.loops[j], &d, &ca, &cb, &ta, &tb);
          code != 0)
        return code;
      char text[160];
      // The distance leads the key, so the shortest gap comes first; equal distances are ordered
      // by curve tag and parameter.
      std::snprintf(text, sizeof text, "%15.5f,%10d,%10d,%15.8f,%15.8f", d, static_cast<int>(ca),
                    static_cast<int>(cb), ta, tb);
      keys.insert(text);
      // Dropping the last key drops the longest gap. With three chains and distances 4, 1 and 2.5,
      // the third insert makes three keys where two are wanted, 4.00000 goes, and 1 and 2.5
      // remain.
      if (keys.size() > wanted) keys.erase(std::prev(keys.end()));
    }
  // The map points into segments, which must stay unchanged while it is in use. If two segments
  // share an output curve, the first one is kept.
  std::map<tag_t, const CPROJ_grouped_segment_s*> by_curve;
  for (const CPROJ_grouped_segment_s& s : segments) by_curve.emplace(s.segment.curve.output_curve, &s);
  for (const std::string& key : keys) {
    double d = 0.0, ta = 0.0, tb = 0.0;
    int ca = 0, cb = 0;
    // The values are those printed in the key: a distance of 2.123456 becomes 2.12346, and the
    // parameters keep eight decimals.
    std::sscanf(key.c_str(), "%lf,%d,%d,%lf,%lf", &d, &ca, &cb, &ta, &tb);
    CPROJ_gap_info_s gap;
    CPROJ_initialize_gap_info(&gap);
    if (auto it = by_curve.find(static_cast<tag_t>(ca)); it != by_curve.end()) gap.start = it->second->segment;
    if (auto it = by_curve.find(static_cast<tag_t>(cb)); it != by_curve.end()) gap.end = it->second->segment;
    gap.distance = d;
    gap.start_parameter = ta;
    gap.end_parameter = tb;
    // End points and tangents are evaluated afresh from the parameters read back, so point,
    // tangent and parameter in one gap agree with each other.
    if (const int code = CPROJ_evaluate_curve_point(static_cast<tag_t>(ca), ta, Vorn::Math::xyz(gap.start_point),
                                                    Vorn::Math::xyz(gap.start_tangent));
        code != 0)
      return code;
    if (const int code = CPROJ_evaluate_curve_point(static_cast<tag_t>(cb), tb, Vorn::Math::xyz(gap.end_point),
                                                    Vorn::Math::xyz(gap.end_tangent));
        code != 0)
      return code;
    gaps.push_back(gap);
  }
  return 0;
}
