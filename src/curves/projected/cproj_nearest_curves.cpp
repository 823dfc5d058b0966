// Nearest-curve selection: the view rotation and frame of the projection
// vector, the grouping of candidate pieces whose footprints in the view
// agree, the choice of the nearest of a group, and the joining of the kept
// pieces per target and input curve.

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_nearest.h"
#include "docshape/section.h"
#include "docutil/crv_length.h"
#include "document/update.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/mtx4_rotation.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

// Turns the raw output curves of a projection into one nearest set, with
// CPROJ_create_nearest_curves driving the other functions. Curves are first split into pieces,
// then each piece becomes a candidate holding its box in the view, its distance from the input
// curve and its side along the projection vector. Each side that is processed is grouped and
// reduced to one winner per group, and the winners are joined into longer curves. Discarded curves
// are not deleted on the spot but logged through UPDATE_log_entity_to_delete, so the tags stay
// readable while later steps still use them.
constexpr double kCprojViewDegrees = Vorn::Math::kDegreesPerRadian;

// Padding each number to ten places makes text order agree with numeric order for non-negative
// tags: 9 sorts before 10 because a space sorts before a digit. The longest result, three
// eleven-character negatives and two spaces, is 35 characters and fits the buffer.
std::string CprojPieceKey(const CPROJ_project_curve_s& c) {
  char text[48];
  std::snprintf(text, sizeof text, "%10d %10d %10d", static_cast<int>(c.target), static_cast<int>(c.input_curve),
                static_cast<int>(c.output_curve));
  return text;
}

}  // namespace

int CPROJ_ask_view_rotation(const double vector[3], double rotation[16]) {
  const double z[3] = {0.0, 0.0, 1.0};
  // The test is on the squared length, so vectors of about 1e-10 or shorter are refused. Writing
  // it as a negated comparison also refuses NaN components.
  if (!(Vorn::Math::dot(vector, vector) > 1e-20)) return CPROJ_ERR_zero_vector;
  double dz[3];
  Vorn::Math::difference(vector, z, dz);
  // This shortcut applies only to the unit z vector itself; a longer vector along z, such as (0,
  // 0, 5), goes on to the axis fallback below.
  if (!(Vorn::Math::dot(dz, dz) > 1e-20)) {
    Vorn::Math::RowMotion::identity().store(rotation);
    return 0;
  }
  // This is z cross vector, the direction perpendicular to both; for (1, 0, 0) it gives (0, 1, 0).
  double axis[3] = {-vector[1], vector[0], 0.0};
  // For a vector parallel or opposite to z the cross product vanishes, so the x axis is used. For
  // (0, 0, -1) any axis in the xy plane would do for the half turn.
  if (!(Vorn::Math::dot(axis, axis) > 1e-20)) axis[0] = 1.0, axis[1] = axis[2] = 0.0;
  const double angle = VEC3_angle_between(vector, z, axis) * kCprojViewDegrees;
  MTX4_rotation(angle, nullptr, axis, rotation);
  return 0;
}

CPROJ_frame_s CPROJ_view_frame_of_rotation(const double rotation[16]) {
  // Row vectors: the k-th view coordinate of p is p dotted with the k-th
  // column of the rotation block.
  double rows[9];
  Vorn::Math::RowMotion::of(rotation).rotation(rows);
  const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(rows).transposed();
  CPROJ_frame_s frame{};
  for (int k = 0; k < 3; ++k) {
    const double* a = axes.row(k);
    frame.axis[k] = Vorn::Math::Vector3{a[0], a[1], a[2]};
  }
  return frame;
}

// Compares the two box corners in view x and y only. Depth is left out on purpose of the test,
// since pieces lying one behind the other along the vector are the ones that must compete.
bool CPROJ_footprints_match(const CPROJ_nearest_candidate_s& a, const CPROJ_nearest_candidate_s& b,
                            double tolerance) {
  return std::abs(a.box_min.x - b.box_min.x) <= tolerance && std::abs(a.box_min.y - b.box_min.y) <= tolerance &&
         std::abs(a.box_max.x - b.box_max.x) <= tolerance && std::abs(a.box_max.y - b.box_max.y) <= tolerance;
}

void CPROJ_extract_overlap_group(std::vector<CPROJ_nearest_candidate_s>& candidates,
                                 std::vector<CPROJ_nearest_candidate_s>& group) {
  group.clear();
  if (candidates.empty()) return;
  const double tolerance = 3.0 * srfc1[0];
  const CPROJ_nearest_candidate_s first = candidates.front();
  group.push_back(first);
  std::vector<CPROJ_nearest_candidate_s> rest;
  for (size_t i = 1; i < candidates.size(); ++i) {
    const CPROJ_nearest_candidate_s& c = candidates[i];
    if (c.curve.input_curve == first.curve.input_curve && CPROJ_footprints_match(c, first, tolerance))
      group.push_back(c);
    else
      rest.push_back(c);
  }
  candidates.swap(rest);
}

// Works on a copy, so the caller's list is unchanged. Every pass removes at least the front
// candidate, which is what ends the loop.
int CPROJ_group_overlapping_pieces(const std::vector<CPROJ_nearest_candidate_s>& candidates,
                                   std::vector<std::vector<CPROJ_nearest_candidate_s>>& groups) {
  groups.clear();
  std::vector<CPROJ_nearest_candidate_s> working = candidates;
  while (!working.empty()) {
    std::vector<CPROJ_nearest_candidate_s> group;
    CPROJ_extract_overlap_group(working, group);
    groups.push_back(std::move(group));
  }
  return 0;
}

int CPROJ_choose_nearest_candidate(const std::vector<CPROJ_nearest_candidate_s>& group,
                                   CPROJ_nearest_candidate_s* chosen, std::vector<CPROJ_nearest_candidate_s>& losers) {
  losers.clear();
  if (group.empty()) return 0;
  CPROJ_nearest_candidate_s best = group.front();
  for (size_t i = 1; i < group.size(); ++i) {
    // The strict comparison lets the earlier candidate win a tie. Distances 5, 3, 3 choose the
    // second, and the losers are the first and the third.
    if (group[i].distance < best.distance) {
      losers.push_back(best);
      best = group[i];
    } else {
      losers.push_back(group[i]);
    }
  }
  if (chosen) *chosen = best;
  return 0;
}

int CPROJ_group_curves_into_chains(int count, const tag_t* curves, int* chain_count,
                                   std::vector<CPROJ_curve_group_s>& chains) {
  chains.clear();
  if (chain_count) *chain_count = 0;
  if (count <= 0 || !curves) return 0;
  int n = 0;
  Vorn::SC_loop** loops = nullptr;
  const int status = CPROJ_sort_wireframe_loops(count, curves, &n, &loops);
  const Vorn::PoolArray<Vorn::SC_loop*> held(loops);
  for (int i = 0; i < n && loops; ++i) {
    // Status 670002 is accepted like success here and in CPROJ_join_nearest_pieces, so both places
    // must change together.
    if (status == 0 || status == 670002) {
      CPROJ_curve_group_s chain;
      for (int m = 0; loops[i] && m < loops[i]->Count(); ++m)
        if (const tag_t t = loops[i]->Input(m)) chain.curves.push_back(t);
      chains.push_back(std::move(chain));
    }
    // Loop objects are deleted whatever the status was, and only after their member tags have been
    // copied out.
    if (loops[i]) OM_delete_object(loops[i]);
  }
  if (chain_count) *chain_count = static_cast<int>(chains.size());
  return status;
}

int CPROJ_join_nearest_pieces(const std::vector<CPROJ_project_curve_s>& pieces,
                              std::vector<CPROJ_project_curve_s>& joined) {
  // The key set drops duplicate pieces and brings those with the same target and input curve next
  // to each other, which the run scan below relies on. Pieces (7, 20, 31), (7, 20, 30) and (7, 21,
  // 5) give the runs {30, 31} and {5}.
  CPROJ_text_set keys;
  for (const CPROJ_project_curve_s& p : pieces) keys.insert(CprojPieceKey(p));
  std::vector<CPROJ_project_curve_s> sorted;
  for (const std::string& key : keys) {
    int target = 0, input = 0, output = 0;
    std::sscanf(key.c_str(), "%d %d %d", &target, &input, &output);
    sorted.push_back({static_cast<tag_t>(target), static_cast<tag_t>(input), static_cast<tag_t>(output)});
  }
  int result = 0;
  for (size_t begin = 0; begin < sorted.size();) {
    size_t end = begin;
    while (end < sorted.size() && sorted[end].target == sorted[begin].target &&
           sorted[end].input_curve == sorted[begin].input_curve)
      ++end;
    std::vector<tag_t> outputs;
    for (size_t i = begin; i < end; ++i) outputs.push_back(sorted[i].output_curve);
    const CPROJ_project_curve_s run = sorted[begin];
    begin = end;
    int n = 0;
    std::vector<CPROJ_curve_group_s> chains;
    const int chained = CPROJ_group_curves_into_chains(static_cast<int>(outputs.size()), outputs.data(), &n, chains);
    if (chained != 0 && chained != 670002) {
      result = chained;
      continue;
    }
    result = 0;
    for (const CPROJ_curve_group_s& chain : chains) {
      // A lone piece keeps its own tag, which is how the caller later recognises that it must not
      // be deleted.
      if (chain.curves.size() == 1) {
        joined.push_back({run.target, run.input_curve, chain.curves[0]});
        continue;
      }
      tag_t curve = 0;
      result = CPROJ_join_curves(static_cast<int>(chain.curves.size()), chain.curves.data(), &curve);
      if (result == 0 && curve) {
        joined.push_back({run.target, run.input_curve, curve});
      } else {
        // When joining fails, the pieces are passed on separately so that the geometry is still in
        // the result.
        for (tag_t t : chain.curves) joined.push_back({run.target, run.input_curve, t});
      }
    }
  }
  return result;
}

int CPROJ_create_nearest_curves(std::vector<CPROJ_project_curve_s>& curves, CPROJ_data_s* data,
                                std::vector<CPROJ_project_curve_s>& nearest) {
  if (!data) return CPROJ_ERR_zero_vector;
  // Extent of all input curves and output curves.
  std::vector<tag_t> all;
  for (const CPROJ_project_curve_s& c : curves) {
    bool seen = false;
    for (tag_t t : all) seen = seen || t == c.input_curve;
    // An input curve shared by several outputs is entered once.
    if (!seen) all.push_back(c.input_curve);
  }
  for (const CPROJ_project_curve_s& c : curves) all.push_back(c.output_curve);
  const double extent = CPROJ_ask_working_extent(static_cast<int>(all.size()), all.data());
  std::vector<CPROJ_project_curve_s> working, pieces;
  if (const int code = CPROJ_split_at_target_crossings(curves, data, working); code != 0) return code;
  if (!working.empty())
    if (const int code = CPROJ_split_at_projection_lines(working, data, extent, pieces); code != 0) return code;
  double rotation[16];
  if (const int code = CPROJ_ask_view_rotation(data->proj_vec, rotation); code != 0) return code;
  const CPROJ_frame_s frame = CPROJ_view_frame_of_rotation(rotation);
  const Vorn::Math::Vector3 vector{data->proj_vec[0], data->proj_vec[1], data->proj_vec[2]};
  const double side_tolerance = CPROJ_ask_side_tolerance(data);
  std::vector<CPROJ_nearest_candidate_s> ahead, behind;
  for (const CPROJ_project_curve_s& p : pieces) {
    CPROJ_nearest_candidate_s c;
    CPROJ_initialize_nearest_candidate(&c);
    c.curve = p;
    CPROJ_ask_curve_box_in_view(p.output_curve, frame, &c.box_min, &c.box_max);
    double mid[3] = {0.0, 0.0, 0.0}, closest[3], t = 0.0;
    CRV_get_midpoint_of_curve(p.output_curve, mid);
    if (const Vorn::CurveRecord input(EVC_initialize(p.input_curve)); input) {
      EVC_ask_closest_point(input.get(), mid, 1, &t, closest);
      // The distance is measured in space from the midpoint of the piece to the closest point on
      // its input curve, not along the projection vector.
      c.distance = Vorn::Math::distance(mid, closest);
    }
    // Each candidate's side from its own test; a failed test counts as ahead.
    double distance = 0.0, angle = 0.0;
    const int side = CPROJ_ask_side_along_vector(p.output_curve, p.input_curve, vector, side_tolerance, &distance,
                                                 &angle);
    const bool is_ahead = side != 0 || angle > 90.0 || std::abs(distance) <= 1e-10;
    (is_ahead ? ahead : behind).push_back(c);
  }
  std::vector<CPROJ_project_curve_s> kept;
  // Runs grouping and selection for one side, adding winners to the shared kept list and logging
  // losers. Sides are handled separately, so a piece ahead never displaces one behind.
  auto choose = [&](const std::vector<CPROJ_nearest_candidate_s>& side) {
    std::vector<std::vector<CPROJ_nearest_candidate_s>> groups;
    CPROJ_group_overlapping_pieces(side, groups);
    for (const std::vector<CPROJ_nearest_candidate_s>& group : groups) {
      CPROJ_nearest_candidate_s chosen;
      std::vector<CPROJ_nearest_candidate_s> losers;
      CPROJ_choose_nearest_candidate(group, &chosen, losers);
      if (!group.empty()) kept.push_back(chosen.curve);
      for (const CPROJ_nearest_candidate_s& l : losers) UPDATE_log_entity_to_delete(l.curve.output_curve);
    }
  };
  choose(ahead);
  // With multiplicity 1 only the side ahead survives; with 2 the nearest pieces behind are kept
  // too.
  if (data->multiplicity == 1) {
    for (const CPROJ_nearest_candidate_s& c : behind) UPDATE_log_entity_to_delete(c.curve.output_curve);
  } else if (data->multiplicity == 2) {
    choose(behind);
  }
  std::vector<CPROJ_project_curve_s> joined;
  const int status = CPROJ_join_nearest_pieces(kept, joined);
  // A kept piece whose tag is absent from the joined list is no longer part of the result, so it
  // is logged for deletion. Pieces that passed through unjoined are found by their tag and stay.
  for (const CPROJ_project_curve_s& k : kept) {
    bool still = false;
    for (const CPROJ_project_curve_s& j : joined) still = still || j.output_curve == k.output_curve;
    if (!still) UPDATE_log_entity_to_delete(k.output_curve);
  }
  nearest = joined;
  return status;
}
