// Compaction, search and sorts of plain arrays.

#include <algorithm>
#include <array>
#include <vector>

#include "curve_samples/optcrv_utils_arrays.h"

namespace {

template <class T>
bool arrays_find(int n, const T* tags, T tag, int* index) {
  *index = -1;
  if (!tags || n < 1 || tag == 0) return false;
  for (int i = 0; i < n; ++i)
    if (tags[i] == tag) {
      *index = i;
      return true;
    }
  return false;
}

}  // namespace

extern "C" {

void OPTCRV_consolidate_array_of_kv_topol_entities(int* n, int* tags) {
  if (!n || !tags || *n < 1) return;
  int kept = 0;
  for (int i = 0; i < *n; ++i)
    if (tags[i] != 0) tags[kept++] = tags[i];
  std::fill(tags + kept, tags + *n, 0);
  *n = kept;
}

bool OPTCRV_kv_entity_is_in_array(int n, const int* tags, int tag, int* index) {
  return arrays_find(n, tags, tag, index);
}

bool OPTCRV_wb_entity_is_in_array(int n, const tag_t* tags, tag_t tag, int* index) {
  return arrays_find(n, tags, tag, index);
}

// A comparator that calls values within 1e-10 equal is no strict weak
// order (equality would not be transitive), so the sort compares exactly.
void OPTCRV_sort_doubles(int n, double* values) {
  if (values && n > 1) std::sort(values, values + n);
}

void OPTCRV_sort_integers(int n, int* values) {
  if (values && n > 1) std::sort(values, values + n);
}

void OPTCRV_sort_kv_tags_on_integers(int n, int* tags, int* keys) {
  if (!tags || !keys || n < 2) return;
  std::vector<std::pair<int, int>> pairs(n);
  for (int i = 0; i < n; ++i) pairs[i] = {keys[i], tags[i]};
  std::sort(pairs.data(), pairs.data() + n, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < n; ++i) {
    keys[i] = pairs[i].first;
    tags[i] = pairs[i].second;
  }
}

void OPTCRV_sort_pts_on_parms(int n, double* points, double* parms) {
  if (!points || !parms || n < 2) return;
  std::vector<std::array<double, 4>> records(n);
  for (int i = 0; i < n; ++i) records[i] = {parms[i], points[3 * i], points[3 * i + 1], points[3 * i + 2]};
  std::sort(records.data(), records.data() + n, [](const auto& a, const auto& b) { return a[0] < b[0]; });
  for (int i = 0; i < n; ++i) {
    parms[i] = records[i][0];
    for (int k = 0; k < 3; ++k) points[3 * i + k] = records[i][k + 1];
  }
}

}  // extern "C"
