// Queries on references, and the geometric order of kernel tags under a label.

#include "featurebase/ref_queries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Centres no further apart than this along an axis count as equal on it, so rounding noise does
// not decide the order.
constexpr double kSortTolerance = 1e-9;

// The first three values are the low corner and the last three the high one: 0 and 4 give 2. The
// box starts zeroed, so a query that writes nothing yields the origin.
std::array<double, 3> BoxCentre(int topol) {
  VX_BOX_s box{};
  VX_TOPOL_find_box(topol, &box);
  return {0.5 * (box.coord[0] + box.coord[3]), 0.5 * (box.coord[1] + box.coord[4]),
          0.5 * (box.coord[2] + box.coord[5])};
}

// Compares x, then y, then z. For (1, 5, 0) and (1.0000000005, 2, 0) the x values tie within the
// tolerance, and y puts the second one first.
bool Before(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  for (int k = 0; k < 3; ++k) {
    if (a[k] < b[k] - kSortTolerance) return true;
    if (a[k] > b[k] + kSortTolerance) return false;
  }
  return false;
}

template <class T>
void PutArray(const std::vector<T>& items, int* count, T** array) {
  *count = static_cast<int>(items.size());
  *array = nullptr;
  // An empty result leaves a null array with count 0; otherwise the caller owns the SM_alloc copy.
  if (items.empty()) return;
  *array = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
  std::copy(items.begin(), items.end(), *array);
}

}  // namespace

extern "C" {

// The label only decides whether to sort at all. Each centre is computed once, before sorting, and
// tags with tied centres keep their input order.
void ASSO_sort_ref_tags(int n, int* tags, const FREF_face_label_s_t* label) {
  if (n < 2 || !tags || !label || !label->frec) return;
  std::vector<std::pair<std::array<double, 3>, int>> keyed;
  for (int i = 0; i < n; ++i) keyed.emplace_back(BoxCentre(tags[i]), tags[i]);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return Before(a.first, b.first); });
  for (int i = 0; i < n; ++i) tags[i] = keyed[i].second;
}

void FREF_ask_top_targets_of_fref_1(Vorn::FACE_REFERENCE* fref, int* count, int** targets) {
  std::vector<int> out;
  int target = 0;
  if (fref) FREF_ask_top_target_of_fref(fref, &target);
  if (target) out.push_back(target);
  PutArray(out, count, targets);
}

void FREF_ask_all_eref_of_fref(Vorn::FACE_REFERENCE* fref, int* count, Vorn::EDGE_REFERENCE*** erefs) {
  std::vector<Vorn::EDGE_REFERENCE*> out;
  int face = 0;
  if (fref) FREF_ask_face_of_fref_1(fref, 0, 0, &face);
  if (face) {
    int n = 0;
    Vorn::KernelArray<int> edges;
    VX_FACE_ask_edges(face, &n, edges.out());
    for (int i = 0; i < n; ++i) {
      // Edges without a reference are skipped, not given one, so the count can be lower than the
      // face's number of edges.
      if (Vorn::EDGE_REFERENCE* e = EREF_find_eref_of_edge(edges[i])) out.push_back(e);
    }
  }
  PutArray(out, count, erefs);
}

int EREF_ask_fin_of_eref(Vorn::EDGE_REFERENCE* eref) {
  const int edge = eref ? ASSO_ask_kv_tag_of_eref(eref) : 0;
  if (!edge) return 0;
  int fin = 0;
  VX_EDGE_ask_first_fin(edge, &fin);
  return fin;
}

char* FREC_ask_proper_name(Vorn::FEATURE_RECORD* record) {
  if (char* name = record ? FREC_ask_displayed_name(record) : nullptr) return name;
  return SM_string_copy("(null)");
}

}  // extern "C"
