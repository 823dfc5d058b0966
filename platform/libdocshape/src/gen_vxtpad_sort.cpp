// Connected components of curve entities by their end points.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "docshape/sweep_curves.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace {

// Splits curves into groups that hang together by touching end points. Every pair is compared, and
// a union-find over the curve indices merges the groups of two curves that meet, so curves can
// share a group through others without touching. Results go out in arrays allocated with SM_alloc.
struct SortEnds {
  double p[2][3];
};

// Shortens the path while climbing: each visited index is pointed at its grandparent, which keeps
// later lookups quick. With parents {0, 0, 1, 2}, asking for 3 leaves 3 pointing at 1 and returns
// 0.
int sort_root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

extern "C" {

int GEN_VXTPAD__sort_curves(int count, const tag_t* curves, double tolerance, int* n_groups, int** counts,
                            tag_t*** groups) {
  *n_groups = 0;
  *counts = nullptr;
  *groups = nullptr;
  if (count < 1 || !curves) return 0;
  std::vector<SortEnds> ends(count);
  for (int i = 0; i < count; ++i)
    if (SWEEP_extract_end_pts(curves[i], ends[i].p[0], ends[i].p[1]) != 0) return 1;
  std::vector<int> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      bool meet = false;
      for (int a = 0; a < 2 && !meet; ++a)
        for (int b = 0; b < 2 && !meet; ++b) meet = Vorn::Math::distance(ends[i].p[a], ends[j].p[b]) <= tolerance;
      if (meet) {
        const int ri = sort_root(parent, i), rj = sort_root(parent, j);
        // The lower root wins, so a group's root is its first curve, and groups come out in the
        // order of their first curves.
        if (ri != rj) parent[std::max(ri, rj)] = std::min(ri, rj);
      }
    }
  std::vector<int> group_of(count, -1), order;
  std::vector<std::vector<tag_t>> members;
  for (int i = 0; i < count; ++i) {
    const int r = sort_root(parent, i);
    if (group_of[r] < 0) {
      group_of[r] = static_cast<int>(members.size());
      members.emplace_back();
    }
    members[group_of[r]].push_back(curves[i]);
  }
  const int n = static_cast<int>(members.size());
  *counts = static_cast<int*>(SM_alloc(sizeof(int) * n));
  *groups = static_cast<tag_t**>(SM_alloc(sizeof(tag_t*) * n));
  for (int g = 0; g < n; ++g) {
    const int m = static_cast<int>(members[g].size());
    (*counts)[g] = m;
    (*groups)[g] = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * m));
    for (int k = 0; k < m; ++k) (*groups)[g][k] = members[g][k];
  }
  *n_groups = n;
  return 0;
}

}  // extern "C"
