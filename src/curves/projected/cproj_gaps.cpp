// Gaps between projected curves: where the projection of a continuous
// input chain comes out broken, the two curves at each break, their end
// points, parameters, tangents and distance.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_gaps.h"
#include "curves/projected/cproj_postprocess.h"
#include "docutil/crv_length.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/crv_lst.h"
#include "vxplus/algorithm_version.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Threshold of the chain search: the settings' distance tolerance from
// version 8000 on, the modelling tolerance before.
double CprojChainThreshold(const CPROJ_data_s* data) {
  // Version 7999 still uses srfc1[0]; 8000 is the first to read data->distance_tolerance. Null
  // data also falls back to srfc1[0].
  return data && AlgorithmVersionGet() > 7999 ? data->distance_tolerance : srfc1[0];
}

// The output curves close into loops with no open chain left.
bool CprojOutputsAllClosed(const std::vector<CPROJ_project_curve_s>& curves) {
  std::vector<tag_t> outputs;
  for (const CPROJ_project_curve_s& c : curves) outputs.push_back(c.output_curve);
  int n_closed = 0, n_open = 0;
  CRV_LST_loop_t* closed = nullptr;
  CRV_LST_loop_t* open = nullptr;
  CRV_LST_make_loops(outputs.data(), static_cast<int>(outputs.size()), 0, srfc1[0], &n_closed, &closed, &n_open,
                     &open);
  CRV_LST_free_curve_list(closed);
  CRV_LST_free_curve_list(open);
  // Finding nothing does not count as closed: zero closed loops and zero open chains answer false,
  // and the gap search goes on.
  return n_closed >= 1 && n_open == 0;
}

// The closing gap of one curve, from its start to its end, when its ends
// are farther apart than the threshold.
int CprojClosingGap(const CPROJ_project_curve_segment_s& segment, double threshold,
                    std::vector<CPROJ_gap_info_s>& gaps) {
  // Both ends belong to one curve, so the gap names the same segment as its start and its end.
  // When the ends cannot be evaluated, gaps is left as it was.
  CPROJ_gap_info_s gap;
  CPROJ_initialize_gap_info(&gap);
  if (const int code =
          CPROJ_evaluate_curve_ends(segment.curve.output_curve, &gap.start_point, &gap.end_point,
                                    &gap.start_parameter, &gap.end_parameter, &gap.start_tangent, &gap.end_tangent);
      code != 0)
    return code;
  gap.distance = Vorn::Math::distance(gap.start_point, gap.end_point);
  // The comparison is strict: with a threshold of 0.01, ends 0.01 apart are closed and ends 0.02
  // apart make a gap.
  if (gap.distance > threshold) {
    gap.start = gap.end = segment;
    gaps.push_back(gap);
  }
  return 0;
}

// Section groups with flat size and pointer arrays beside them, the form CPROJ_find_group_of_curve
// takes. index() must run after groups is filled and again after a change to it, because tags
// points into the curve vectors' own storage.
struct CprojGroups {
  std::vector<CPROJ_curve_group_s> groups;
  std::vector<int> sizes;
  std::vector<const tag_t*> tags;
  void index() {
    sizes.clear();
    tags.clear();
    for (const CPROJ_curve_group_s& g : groups) {
      sizes.push_back(static_cast<int>(g.curves.size()));
      tags.push_back(g.curves.data());
    }
  }
  int find(tag_t curve) const {
    return CPROJ_find_group_of_curve(curve, static_cast<int>(groups.size()), sizes.data(), tags.data());
  }
};

// Search along a single trace curve. An output is placed by the trace parameter closest to its
// midpoint, the outputs are sorted by that parameter, and neighbours are compared from the exit
// end of one to the entry end of the next.
int CprojTraceSearch(tag_t trace, tag_t section, const CPROJ_data_s* data, const CPROJ_tag_set& targets,
                     const std::vector<CPROJ_grouped_segment_s>& grouped, std::vector<CPROJ_gap_info_s>& gaps) {
  if (!trace) return 0;
  const Vorn::CurveRecord record(EVC_initialize(trace));
  if (!record) return CPROJ_ERR_reference_not_loaded;
  std::vector<std::string> keys;
  for (const CPROJ_grouped_segment_s& g : grouped) {
    double mid[3] = {0.0, 0.0, 0.0}, closest[3], t = 0.0;
    CRV_get_midpoint_of_curve(g.segment.curve.output_curve, mid);
    EVC_ask_closest_point(record.get(), mid, 1, &t, closest);
    char text[160];
    // Fixed field widths pad with blanks, so comparing the text orders non-negative parameters by
    // value: 2.5 gets five leading blanks and 10.25 four, and a blank sorts before the digit 1.
    // Equal parameters fall back to target, input, output and index.
    std::snprintf(text, sizeof text, "%15.8f,%10d,%10d,%10d,%10d", t, static_cast<int>(g.segment.curve.target),
                  static_cast<int>(g.segment.curve.input_curve), static_cast<int>(g.segment.curve.output_curve),
                  g.segment.index);
    keys.push_back(text);
  }
  std::sort(keys.data(), keys.data() + keys.size());
  std::vector<CPROJ_project_curve_segment_s> ordered;
  for (const std::string& key : keys) {
    CPROJ_project_curve_segment_s s;
    CPROJ_initialize_project_curve_segment(&s);
    double t = 0.0;
    int target = 0, input = 0, output = 0;
    // The key carries the whole segment, so it is rebuilt from the text alone. The field order
    // here must match the one written by snprintf above.
    std::sscanf(key.c_str(), "%lf,%d,%d,%d,%d", &t, &target, &input, &output, &s.index);
    s.curve = CPROJ_project_curve_s{static_cast<tag_t>(target), static_cast<tag_t>(input),
                                    static_cast<tag_t>(output)};
    ordered.push_back(s);
  }
  std::vector<CPROJ_curve_group_s> groups;
  if (const int code = CPROJ_ask_section_loop_curves(section, groups); code != 0) return code;
  const double threshold = srfc1[0];
  // One output from a section of one curve has no neighbour, so its own start and end are compared
  // if the input calls for the closure check. Otherwise a single output gives the loop below no
  // pair and yields no gap.
  if (ordered.size() == 1 && groups.size() == 1 && groups[0].curves.size() == 1 &&
      CPROJ_input_needs_closure_check(groups[0].curves[0], targets, data->proj_vec, data->projection_type))
    return CprojClosingGap(ordered[0], threshold, gaps);
  int result = 0;
  // Written as i + 1 < size because the size is unsigned: size - 1 would wrap around for an empty
  // list.
  for (size_t i = 0; i + 1 < ordered.size(); ++i) {
    const tag_t a = ordered[i].curve.output_curve, b = ordered[i + 1].curve.output_curve;
    if (CPROJ_curves_overlap(a, b)) continue;
    CPROJ_gap_info_s gap;
    CPROJ_initialize_gap_info(&gap);
    // The gap starts where the first curve leaves the trace and ends where the next one enters it.
    // A pair with an end that cannot be found is passed over and the walk goes on.
    result = CPROJ_ask_exit_end_on_input(a, trace, &gap.start_parameter, &gap.start_point, &gap.start_tangent);
    if (result != 0) continue;
    result = CPROJ_ask_entry_end_on_input(b, trace, &gap.end_parameter, &gap.end_point, &gap.end_tangent);
    if (result != 0) continue;
    gap.distance = Vorn::Math::distance(gap.start_point, gap.end_point);
    if (gap.distance > threshold) {
      gap.start = ordered[i];
      gap.end = ordered[i + 1];
      gaps.push_back(gap);
    }
  }
  return result;
}

}  // namespace

// Compares each curve of a sorted chain with its successor. The sign of group carries the closure:
// zero or more is an open input, the complement ~index one that needs the closure check, and
// CPROJ_no_group yields no gaps.
int CPROJ_find_gaps_in_group(const CPROJ_data_s* data, const std::vector<CPROJ_grouped_segment_s>& chain,
                             std::vector<CPROJ_gap_info_s>& gaps) {
  if (chain.empty() || chain.front().group == CPROJ_no_group) return 0;
  const double threshold = CprojChainThreshold(data);
  if (chain.size() == 1) {
    // A lone curve of an open input has no neighbour to be apart from. Group 2 stops here, while
    // ~2, which is -3, goes on to the closing gap.
    if (chain[0].group >= 0) return 0;
    return CprojClosingGap(chain[0].segment, threshold, gaps);
  }
  int result = 0;
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    CPROJ_gap_info_s gap;
    CPROJ_initialize_gap_info(&gap);
    result = CPROJ_find_closest_curve_ends(chain[i].segment.curve.output_curve,
                                           chain[i + 1].segment.curve.output_curve, &gap.start_point, &gap.end_point,
                                           &gap.start_parameter, &gap.end_parameter, &gap.distance,
                                           &gap.start_tangent, &gap.end_tangent);
    if (result == 0 && gap.distance > threshold) {
      gap.start = chain[i].segment;
      gap.end = chain[i + 1].segment;
      gaps.push_back(gap);
    }
  }
  return result;
}

int CPROJ_find_gaps_in_groups(const CPROJ_data_s* data,
                              const std::vector<std::vector<CPROJ_grouped_segment_s>>& chains,
                              std::vector<CPROJ_gap_info_s>& gaps) {
  // The code of a single chain is dropped, so a failing chain does not keep the others from being
  // searched and the answer is 0.
  for (const std::vector<CPROJ_grouped_segment_s>& chain : chains) CPROJ_find_gaps_in_group(data, chain, gaps);
  return 0;
}

namespace {

// Chooses the search: a single trace curve is followed directly, projections along face normals or
// a vector are ordered on the joined section curves, and the other types are searched group by
// group.
int CprojAllGaps(tag_t section, CPROJ_data_s* data, const std::vector<tag_t>& trace,
                 const std::vector<CPROJ_project_curve_s>& curves, std::vector<CPROJ_gap_info_s>& gaps) {
  if (!section || !data || data->projection_type == CPROJ_hidden_normal) return 0;
  // A working copy, because the removal of duplicates edits its list while curves belongs to the
  // caller.
  std::vector<CPROJ_project_curve_s> copy = curves;
  if (copy.empty()) return 0;
  if (data->multiplicity == 2)
    if (const int code = CPROJ_remove_duplicated_projected_curves(copy, false); code != 0) return code;
  if (CprojOutputsAllClosed(copy)) return 0;

  std::vector<CPROJ_grouped_segment_s> grouped;
  CPROJ_tag_set targets;
  for (size_t i = 0; i < copy.size(); ++i) {
    CPROJ_grouped_segment_s g;
    CPROJ_initialize_grouped_segment(&g);
    g.segment.curve = copy[i];
    // The index counts positions in copy, after duplicates are gone, so it can differ from the
    // position in curves.
    g.segment.index = static_cast<int>(i);
    grouped.push_back(g);
    targets.insert(copy[i].target);
  }
  if (trace.size() == 1) return CprojTraceSearch(trace[0], section, data, targets, grouped, gaps);

  CprojGroups groups;
  if (const int code = CPROJ_ask_section_loop_curves(section, groups.groups); code != 0) return code;
  groups.index();

  if (data->projection_type == CPROJ_along_face_normals || data->projection_type == CPROJ_along_vector) {
    std::vector<tag_t> joined;
    // The joined group curves are working geometry: logged for deletion
    // on every path.
    struct LogJoined {
      std::vector<tag_t>& curves;
      // log_joined is declared after joined and is therefore destroyed first; in the other order
      // this loop would read a vector that no longer exists.
      ~LogJoined() {
        for (tag_t t : curves) UPDATE_log_entity_to_delete(t);
      }
    } log_joined{joined};
    for (const CPROJ_curve_group_s& g : groups.groups) {
      tag_t curve = 0;
      if (const int code = CPROJ_join_curves(static_cast<int>(g.curves.size()), g.curves.data(), &curve); code != 0)
        return code;
      // A group that joins to no curve ends the whole search without gaps and without a failure
      // code.
      if (!curve) return 0;
      // One curve is added per group, in group order, so an index from groups.find fits joined as
      // well.
      joined.push_back(curve);
    }
    for (CPROJ_grouped_segment_s& g : grouped) {
      const int index = groups.find(g.segment.curve.input_curve);
      if (index < 0) {
        g.group = CPROJ_no_group;
        continue;
      }
      g.group = index;
      int type = 0, subtype = 0;
      // An output on a facet keeps its initial position and a group of zero or more, so alone in
      // its chain it reports no closing gap.
      if (RM_ask_entity_type_and_subtype(g.segment.curve.target, &type, &subtype) == 0 && type == RM_type_facet)
        continue;
      if (CPROJ_ask_position_on_input_curve(g.segment.curve.output_curve, joined[index], g.segment.curve.target, data,
                                            &g.position) != 0)
        continue;
      // The complement makes the group negative even for index 0, where a plain minus sign would
      // leave 0: ~0 is -1 and ~1 is -2.
      if (CPROJ_input_needs_closure_check(joined[index], targets, data->proj_vec, data->projection_type))
        g.group = ~index;
    }
    std::vector<std::vector<CPROJ_grouped_segment_s>> chains;
    CPROJ_sort_and_group_segments(grouped, chains);
    // Repeating the first segment at the end lets the pairwise walk compare the last curve with
    // the first: A, B, C becomes A, B, C, A. Chains of one are left alone, since
    // CPROJ_find_gaps_in_group measures their closing gap itself.
    for (std::vector<CPROJ_grouped_segment_s>& chain : chains)
      if (chain.size() >= 2 && chain.front().group < 0 && chain.front().group != CPROJ_no_group)
        chain.push_back(chain.front());
    return CPROJ_find_gaps_in_groups(data, chains, gaps);
  }

  for (size_t gi = 0; gi < groups.groups.size(); ++gi) {
    const std::vector<tag_t>& members = groups.groups[gi].curves;
    std::vector<CPROJ_grouped_segment_s> in_group;
    for (const CPROJ_grouped_segment_s& g : grouped)
      for (tag_t member : members)
        if (member == g.segment.curve.input_curve) {
          in_group.push_back(g);
          break;
        }
    std::vector<CPROJ_gap_info_s> found;
    const int code = CPROJ_find_gaps_between_chains(in_group, found);
    // The gaps are handed over before the code is tested, so those of a failing group are kept,
    // but the groups after it are not searched.
    for (const CPROJ_gap_info_s& gap : found) gaps.push_back(gap);
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace

int CPROJ_get_all_gaps_from_projected_curves(tag_t section, CPROJ_data_s* data, const std::vector<tag_t>& trace,
                                             const std::vector<CPROJ_project_curve_s>& curves,
                                             std::vector<CPROJ_gap_info_s>& gaps) {
  // The searches only append, so without this the gaps of an earlier call would remain in the
  // list.
  gaps.clear();
  // A raised failure ends here as its code; the gaps found until then stay.
  return Vorn::Error::firewall(__FILE__, __LINE__, [&] { return CprojAllGaps(section, data, trace, curves, gaps); });
}
