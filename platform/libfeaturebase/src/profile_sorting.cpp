// Continuity of curve chains, which end of a curve a point meets, and the
// sort of a selection's items into chained groups of curves.

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/rm.h"
#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace profile_sorting_detail {

struct Ends {
  double start[3], end[3];
};

bool EndsOf(tag_t curve, Ends* ends) {
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return false;
  double limits[2];
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 0, limits[0], ends->start) == 0 &&
                  evcrve(c, 0, limits[1], ends->end) == 0;
  evcrvf(c);
  return ok;
}

double Gap(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The nearest pair of ends of two curves.
double EndGap(const Ends& a, const Ends& b) {
  const double g[4] = {Gap(a.start, b.start), Gap(a.start, b.end), Gap(a.end, b.start), Gap(a.end, b.end)};
  double m = g[0];
  for (double v : g) m = v < m ? v : m;
  return m;
}

bool IsDatum(tag_t item) {
  const int type = RM_ask_entity_type(item);
  return type == RM_type_datum_axis || type == RM_type_datum_plane;
}

void FreeGroup(CMP_sorted_group_s& g) {
  SM_free(g.curves);
  SM_free(g.directions);
  g = CMP_sorted_group_s{};
}

struct Piece {
  tag_t curve;
  Ends ends;
};

// One chain grown from pieces[first] at both of its ends; the pieces it takes
// are marked used. Directions +1 along the chain.
void Chain(const std::vector<Piece>& pieces, size_t first, double tol, std::vector<bool>& used,
           std::vector<tag_t>& curves, std::vector<int>& directions, bool* closed) {
  curves.assign(1, pieces[first].curve);
  directions.assign(1, 1);
  used[first] = true;
  double head[3], tail[3];
  for (int i = 0; i < 3; ++i) head[i] = pieces[first].ends.start[i], tail[i] = pieces[first].ends.end[i];
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (used[k]) continue;
      const Ends& e = pieces[k].ends;
      const double* next = nullptr;
      int dir = 0;
      bool at_tail = true;
      if (Gap(tail, e.start) <= tol) next = e.end, dir = 1;
      else if (Gap(tail, e.end) <= tol) next = e.start, dir = -1;
      else if (Gap(head, e.end) <= tol) next = e.start, dir = 1, at_tail = false;
      else if (Gap(head, e.start) <= tol) next = e.end, dir = -1, at_tail = false;
      if (!next) continue;
      used[k] = true;
      grew = true;
      if (at_tail) {
        curves.push_back(pieces[k].curve);
        directions.push_back(dir);
        for (int i = 0; i < 3; ++i) tail[i] = next[i];
      } else {
        curves.insert(curves.begin(), pieces[k].curve);
        directions.insert(directions.begin(), dir);
        for (int i = 0; i < 3; ++i) head[i] = next[i];
      }
    }
  }
  *closed = Gap(head, tail) <= tol && (curves.size() > 1 || Gap(pieces[first].ends.start, pieces[first].ends.end) <= tol);
}

void AddGroup(std::vector<CMP_sorted_group_s>& groups, const std::vector<tag_t>& curves,
              const std::vector<int>& directions, bool closed) {
  CMP_sorted_group_s g{};
  g.num_curves = static_cast<int>(curves.size());
  g.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * curves.size()));
  g.directions = static_cast<int*>(SM_alloc(sizeof(int) * curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) g.curves[i] = curves[i], g.directions[i] = directions[i];
  g.closed = closed ? 1 : 0;
  groups.push_back(g);
}

}  // namespace profile_sorting_detail

namespace psd = profile_sorting_detail;

extern "C" {

int CMP_ask_curves_continuity(int n_curves, const tag_t* curves, double tolerance) {
  if (n_curves < 1 || !curves) return 0;
  std::vector<psd::Ends> ends(static_cast<size_t>(n_curves));
  for (int i = 0; i < n_curves; ++i)
    if (!psd::EndsOf(curves[i], &ends[i])) return 0;
  for (int i = 0; i + 1 < n_curves; ++i)
    if (psd::EndGap(ends[i], ends[i + 1]) > tolerance) return 0;
  return 1;
}

int CMP_ask_guide_flow(int n_curves, const tag_t* curves, logical closed, logical reversed, double tolerance,
                       int** flows) {
  *flows = nullptr;
  if (n_curves < 1 || !curves) return CMP_ERR_no_strings;
  std::vector<psd::Ends> ends(static_cast<size_t>(n_curves));
  for (int i = 0; i < n_curves; ++i)
    if (!psd::EndsOf(curves[i], &ends[i])) return CMP_ERR_not_a_curve;
  std::vector<int> flow(static_cast<size_t>(n_curves), 1);
  // The first curve runs forward when its end meets the next curve (in a
  // closed chain: when its start meets the last one); each later one when
  // its start meets the point the chain has reached.
  if (n_curves > 1) {
    const psd::Ends& a = ends[0];
    const psd::Ends& b = closed ? ends.back() : ends[1];
    const double at_end = std::min(psd::Gap(a.end, b.start), psd::Gap(a.end, b.end));
    const double at_start = std::min(psd::Gap(a.start, b.start), psd::Gap(a.start, b.end));
    if (closed ? at_end < at_start : at_start < at_end) flow[0] = -1;
  }
  double reach[3];
  for (int k = 0; k < 3; ++k) reach[k] = flow[0] > 0 ? ends[0].end[k] : ends[0].start[k];
  for (int i = 1; i < n_curves; ++i) {
    const psd::Ends& e = ends[static_cast<size_t>(i)];
    const double s = psd::Gap(reach, e.start), t = psd::Gap(reach, e.end);
    if (t < s && t <= tolerance) flow[static_cast<size_t>(i)] = -1;
    const double* next = flow[static_cast<size_t>(i)] > 0 ? e.end : e.start;
    for (int k = 0; k < 3; ++k) reach[k] = next[k];
  }
  if (reversed)
    for (int& f : flow) f = -f;
  *flows = static_cast<int*>(SM_alloc(sizeof(int) * flow.size()));
  for (size_t i = 0; i < flow.size(); ++i) (*flows)[i] = flow[i];
  return 0;
}

int CMP_ask_connection_with_curve(const double point[3], tag_t curve, double tolerance) {
  psd::Ends e{};
  if (!point || !psd::EndsOf(curve, &e)) return 0;
  const double s = psd::Gap(point, e.start), t = psd::Gap(point, e.end);
  if (s <= tolerance && s <= t) return 1;
  if (t <= tolerance) return 2;
  return 0;
}

int CMP_sort_profile_curves(bool reverse, int, int, const CMP_profile_s* selection, Vorn::FEATURE_RECORD* record,
                            const double* data, CMP_sorted_s* sorted) {
  if (!sorted) return CMP_ERR_no_strings;
  *sorted = CMP_sorted_s{};
  if (!selection || selection->num_strings < 1) return CMP_ERR_no_strings;
  const double tol = data && data[0] > 0.0 ? data[0] : 1e-5;
  std::vector<CMP_sorted_group_s> groups;
  std::vector<psd::Piece> pieces;
  const auto fail = [&](int code) {
    for (CMP_sorted_group_s& g : groups) psd::FreeGroup(g);
    return code;
  };
  for (int s = 0; s < selection->num_strings; ++s) {
    const CMP_STRING_s& string = selection->strings[s];
    for (int i = 0; i < string.num_curves; ++i) {
      const tag_t item = string.curves[i];
      int e = 0;
      const tag_t curve = item ? CMP_ask_curve_snapshot(item, record, false, -1.0, &e) : 0;
      psd::Piece p{curve, {}};
      if (curve && e == 0 && psd::EndsOf(curve, &p.ends)) {
        pieces.push_back(p);
      } else if (item && psd::IsDatum(item)) {
        // A datum has no curve to chain: it stands as a group of its own.
        psd::AddGroup(groups, {item}, {1}, RM_ask_entity_type(item) == RM_type_datum_plane);
      } else {
        return fail(CMP_ERR_not_a_curve);
      }
    }
  }
  std::vector<bool> used(pieces.size(), false);
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (used[k]) continue;
    std::vector<tag_t> curves;
    std::vector<int> directions;
    bool closed = false;
    psd::Chain(pieces, k, tol, used, curves, directions, &closed);
    if (reverse) {
      std::vector<tag_t> rc(curves.rbegin(), curves.rend());
      std::vector<int> rd;
      for (auto it = directions.rbegin(); it != directions.rend(); ++it) rd.push_back(-*it);
      curves.swap(rc);
      directions.swap(rd);
    }
    psd::AddGroup(groups, curves, directions, closed);
  }
  sorted->num_groups = static_cast<int>(groups.size());
  sorted->groups = static_cast<CMP_sorted_group_s*>(SM_calloc(groups.size() > 0 ? groups.size() : 1,
                                                              sizeof(CMP_sorted_group_s)));
  for (size_t g = 0; g < groups.size(); ++g) sorted->groups[g] = groups[g];
  return 0;
}

void CMP_free_sorted(CMP_sorted_s* sorted) {
  if (!sorted) return;
  for (int g = 0; g < sorted->num_groups; ++g) psd::FreeGroup(sorted->groups[g]);
  SM_free(sorted->groups);
  *sorted = CMP_sorted_s{};
}

int CMP_ask_all_sorted_curves(const CMP_sorted_s* sorted, int group, int* n, tag_t** curves) {
  *n = 0;
  *curves = nullptr;
  if (!sorted || group < 0 || group >= sorted->num_groups) return CMP_ERR_no_strings;
  const CMP_sorted_group_s& g = sorted->groups[group];
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (g.num_curves > 0 ? g.num_curves : 1)));
  for (int i = 0; i < g.num_curves; ++i) (*curves)[i] = g.curves[i];
  *n = g.num_curves;
  return 0;
}

int CMP_create_profile_lists(const CMP_sorted_s* sorted, int group, CMP_profile_s* selection) {
  if (!selection || !sorted || group < 0 || group >= sorted->num_groups) return CMP_ERR_no_strings;
  const CMP_sorted_group_s& g = sorted->groups[group];
  if (g.num_curves < 1) return CMP_ERR_no_strings;
  std::vector<int> flags(static_cast<size_t>(g.num_curves), 0);
  flags[0] = 1;
  const int code = CMP_set_cmp_from_tags(g.num_curves, g.curves, flags.data(), selection);
  if (code != 0) return code;
  CMP_STRING_s& s = selection->strings[0];
  for (int i = 0; i < g.num_curves; ++i) s.directions[i] = g.directions[i];
  s.flags = g.closed ? 0 : CMP_STRING_open;
  return 0;
}

int CMP_ask_profile_edges(const Vorn::CM_profile* profile, int* n, int** edges) {
  *n = 0;
  *edges = nullptr;
  if (!profile) return CMP_ERR_no_profile;
  std::vector<int> found;
  const int m = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  for (int i = 0; i < m; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
    if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId)) continue;
    if (const int edge = CMP_ask_edge_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(o))) found.push_back(edge);
  }
  *edges = static_cast<int*>(SM_alloc(sizeof(int) * (found.empty() ? 1 : found.size())));
  for (size_t i = 0; i < found.size(); ++i) (*edges)[i] = found[i];
  *n = static_cast<int>(found.size());
  return 0;
}

}  // extern "C"
