// Nearest-point selection: of the points one input point projects to along
// the vector, a copy of the nearest ahead of it (and, projecting both ways,
// of the nearest behind it) is kept; the other copies and the projected
// points themselves are logged for deletion.

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_nearest.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "numerics/scale.h"

using Vorn::Math::Vector3;

namespace {

// Chooses, for each input point, which of its projected points survive, working on fresh copies
// instead of the originals. The copies are written into fixed-width text keys, and the order of a
// text set does the sorting twice: first to bring the copies of one input point together, then to
// rank one side by distance. The tags are read back out of the keys, so a key's format and its
// scan must change together. Winners are appended to the caller's list, and deletions are logged
// once all groups are done.
constexpr double kCprojPointDegrees = Vorn::Math::kDegreesPerRadian;

// Right-aligned fields make text order follow number order for non-negative tags: padded, 7 sorts
// before 12, while the bare texts would sort the other way. The input comes first so that the
// entries of one input point end up adjacent.
std::string CprojGroupingKey(const CPROJ_project_curve_s& c) {
  char text[48];
  std::snprintf(text, sizeof text, "%10d %10d %10d", static_cast<int>(c.input_curve), static_cast<int>(c.target),
                static_cast<int>(c.output_curve));
  return text;
}

// Distance leads and decides; when all eight decimals agree, the lower output tag wins. For values
// that fit the width, text order also suits negative distances: -3 has one more leading blank than
// -12, and a blank sorts before a minus sign, so the smaller magnitude comes first.
std::string CprojRankingKey(double distance, const CPROJ_project_curve_s& c) {
  char text[80];
  std::snprintf(text, sizeof text, "%15.8f,%10d,%10d,%10d", distance, static_cast<int>(c.output_curve),
                static_cast<int>(c.input_curve), static_cast<int>(c.target));
  return text;
}

// The winner of one side: the candidate of the first ranking key; the
// others go to the deletion list.
void CprojKeepFirst(const std::vector<CPROJ_nearest_candidate_s>& side, bool signed_distance,
                    std::vector<CPROJ_project_curve_s>& nearest, std::vector<tag_t>& deleted) {
  if (side.empty()) return;
  CPROJ_text_set keys;
  for (const CPROJ_nearest_candidate_s& c : side)
    keys.insert(CprojRankingKey(signed_distance ? c.distance : std::abs(c.distance), c.curve));
  bool first = true;
  for (const std::string& key : keys) {
    double d = 0.0;
    int output = 0, input = 0, target = 0;
    // The fields come back in the order CprojRankingKey wrote them, with the output before the
    // input; d only steps over the distance.
    std::sscanf(key.c_str(), "%lf,%d,%d,%d", &d, &output, &input, &target);
    const CPROJ_project_curve_s c{static_cast<tag_t>(target), static_cast<tag_t>(input), static_cast<tag_t>(output)};
    if (first)
      nearest.push_back(c);
    else
      deleted.push_back(c.output_curve);
    first = false;
  }
}

}  // namespace

void CPROJ_initialize_nearest_candidate(CPROJ_nearest_candidate_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_data(&record->curve);
  record->box_min = {};
  record->box_max = {};
  record->distance = -1.0;
}

int CPROJ_create_nearest_points(std::vector<CPROJ_project_curve_s>& points, CPROJ_data_s* data,
                                std::vector<CPROJ_project_curve_s>& nearest) {
  const tag_t part = CONTEXT_ask_work_part();
  std::vector<tag_t> deleted;
  // Copies of the projected points, sorted by input point.
  CPROJ_text_set grouping;
  for (const CPROJ_project_curve_s& p : points) {
    double at[3];
    tag_t copy = 0;
    // A point that cannot be read or copied takes no part in the selection, yet its original is
    // still logged for deletion at the end.
    if (ES_ask_coordinates_of_point(p.output_curve, at) != 0 || ES_create_point_in_part(part, at, &copy) != 0 || !copy)
      continue;
    grouping.insert(CprojGroupingKey({p.target, p.input_curve, copy}));
  }
  std::vector<CPROJ_project_curve_s> sorted;
  for (const std::string& key : grouping) {
    int input = 0, target = 0, output = 0;
    std::sscanf(key.c_str(), "%d %d %d", &input, &target, &output);
    sorted.push_back({static_cast<tag_t>(target), static_cast<tag_t>(input), static_cast<tag_t>(output)});
  }
  Vector3 v{0.0, 0.0, 1.0};
  // A missing or near-zero vector leaves v at +Z.
  if (Vector3 unit; data && VEC3_unitize(data->proj_vec, 1e-10, nullptr, Vorn::Math::xyz(unit)) == 0) v = unit;
  const int multiplicity = data ? data->multiplicity : 1;
  for (size_t begin = 0; begin < sorted.size();) {
    // Relies on the key order: equal input tags are adjacent, so begin to end spans the whole
    // group.
    size_t end = begin;
    while (end < sorted.size() && sorted[end].input_curve == sorted[begin].input_curve) ++end;
    double p0[3] = {0.0, 0.0, 0.0};
    ES_ask_coordinates_of_point(sorted[begin].input_curve, p0);
    std::vector<CPROJ_nearest_candidate_s> ahead, behind;
    Vector3 u{0.0, 0.0, 0.0};
    for (size_t i = begin; i < end; ++i) {
      CPROJ_nearest_candidate_s c;
      CPROJ_initialize_nearest_candidate(&c);
      c.curve = sorted[i];
      double p[3] = {0.0, 0.0, 0.0};
      ES_ask_coordinates_of_point(c.curve.output_curve, p);
      const Vector3 to{p[0] - p0[0], p[1] - p0[1], p[2] - p0[2]};
      const double d = Vorn::Math::length(to);
      Vector3 next;
      // A point lying on the input point has no direction, so u keeps its earlier value. At d = 0
      // the sign does not matter, since -0.0 is not below 0 and the point counts as ahead.
      if (VEC3_unitize(Vorn::Math::xyz(to), 1e-10, nullptr, Vorn::Math::xyz(next)) == 0) u = next;
      const Vector3 axis = Vorn::Math::cross(v, u);
      const double angle =
          VEC3_angle_between(Vorn::Math::xyz(v), Vorn::Math::xyz(u), Vorn::Math::xyz(axis)) * kCprojPointDegrees;
      // The sign carries the side: 5 units away at 120 degrees gives -5 and goes behind, while
      // exactly 90 degrees still counts as ahead.
      c.distance = angle > 90.0 ? -d : d;
      (c.distance < 0.0 ? behind : ahead).push_back(c);
    }
    CprojKeepFirst(ahead, false, nearest, deleted);
    // With multiplicity 1 nothing behind survives, even when the side ahead is empty, so an input
    // point can end up without a result.
    if (multiplicity == 1) {
      for (const CPROJ_nearest_candidate_s& c : behind) deleted.push_back(c.curve.output_curve);
    } else {
      CprojKeepFirst(behind, true, nearest, deleted);
    }
    begin = end;
  }
  for (tag_t t : deleted) UPDATE_log_entity_to_delete(t);
  // The winners are copies: the projected points they replace leave too.
  for (const CPROJ_project_curve_s& p : points) UPDATE_log_entity_to_delete(p.output_curve);
  return 0;
}
