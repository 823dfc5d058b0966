// Chaining of curve entities by their end points.

#include "shapes/crv_lst.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

// Chains curves into loops and open strings by comparing end points. The ends of all curves are
// evaluated once up front, then each unused curve seeds a chain that grows at both sides until it
// closes or nothing is near enough. Finished chains become pool-allocated list nodes, closed ones
// in the first list and open ones in the second, which CRV_LST_free_curve_list releases.
struct CrvLstEnds {
  double p[2][3];  // start, end
};

bool crv_lst_ends(tag_t curve, CrvLstEnds* e) {
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return false;
  double lim[2];
  // The limits are read before they are used, because the chain stops at the first failing call;
  // the record is freed on either outcome.
  const bool ok = evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], e->p[0]) == 0 && evcrve(c, 0, lim[1], e->p[1]) == 0;
  evcrvf(c);
  return ok;
}

// Copies raw bytes, so T must be trivially copyable; an empty vector gives null.
template <class T>
T* crv_lst_pool(const std::vector<T>& v) {
  if (v.empty()) return nullptr;
  auto* out = static_cast<T*>(SM_alloc(sizeof(T) * v.size()));
  std::memcpy(out, v.data(), sizeof(T) * v.size());
  return out;
}

struct CrvLstLink {
  int curve;
  int sense;
};

}  // namespace

extern "C" {

int CRV_LST_make_loops(const tag_t* curves, int count, int mode, double distance, int* n_first,
                       CRV_LST_loop_t** first, int* n_second, CRV_LST_loop_t** second) {
  (void)mode;
  *n_first = *n_second = 0;
  *first = *second = nullptr;
  if (!curves || count < 1) return 1;
  std::vector<CrvLstEnds> ends(count);
  // All ends are read before any node is allocated, so a bad curve returns 1 with both lists still
  // empty.
  for (int i = 0; i < count; ++i)
    if (!crv_lst_ends(curves[i], &ends[i])) return 1;
  std::vector<bool> used(count, false);
  CRV_LST_loop_t** tail[2] = {first, second};
  for (int seed = 0; seed < count; ++seed) {
    if (used[seed]) continue;
    used[seed] = true;
    std::deque<CrvLstLink> chain{{seed, 1}};
    // The free end of the chain on each side: its head's start, its tail's end.
    auto head_point = [&]() { const CrvLstLink& l = chain.front(); return ends[l.curve].p[l.sense > 0 ? 0 : 1]; };
    // The pointer leads into ends, which is not resized after this, so it stays valid while the
    // chain grows.
    auto tail_point = [&]() { const CrvLstLink& l = chain.back(); return ends[l.curve].p[l.sense > 0 ? 1 : 0]; };
    // A single curve whose own ends meet, such as a full circle, is closed at once and takes no
    // neighbours.
    bool closed = Vorn::Math::distance(head_point(), tail_point()) <= distance;
    for (bool grew = !closed; grew && !closed;) {
      grew = false;
      for (int side = 1; side >= 0 && !closed; --side) {
        const double* free_end = side ? tail_point() : head_point();
        int best = -1, best_end = 0;
        double best_d = distance;
        for (int j = 0; j < count; ++j) {
          if (used[j]) continue;
          for (int k = 0; k < 2; ++k) {
            const double d = Vorn::Math::distance(free_end, ends[j].p[k]);
            // A gap equal to the tolerance still counts, and ties keep the earlier curve. With
            // distance 0.01 and gaps 0.01, 0.004, 0.004 the second candidate wins.
            if (d <= best_d && (best < 0 || d < best_d)) {
              best = j;
              best_end = k;
              best_d = d;
            }
          }
        }
        if (best < 0) continue;
        used[best] = true;
        grew = true;
        // Appended at the tail a curve runs from the meeting end; prepended at
        // the head it runs into it.
        const int sense = side ? (best_end == 0 ? 1 : -1) : (best_end == 1 ? 1 : -1);
        if (side) chain.push_back({best, sense});
        else chain.push_front({best, sense});
        // Tested after every link, so a chain that has just closed does not take in another curve
        // at its head.
        closed = Vorn::Math::distance(head_point(), tail_point()) <= distance;
      }
    }
    auto* loop = static_cast<CRV_LST_loop_t*>(SM_alloc(sizeof(CRV_LST_loop_t)));
    std::vector<tag_t> tags;
    std::vector<int> senses;
    for (const CrvLstLink& l : chain) {
      tags.push_back(curves[l.curve]);
      senses.push_back(l.sense);
    }
    loop->count = static_cast<int>(tags.size());
    loop->curves = crv_lst_pool(tags);
    loop->senses = crv_lst_pool(senses);
    loop->closed = closed ? 1 : 0;
    loop->next = nullptr;
    const int group = closed ? 0 : 1;
    *tail[group] = loop;
    // The tail moves to the new node's next field, which keeps each list in the order of its
    // seeds.
    tail[group] = &loop->next;
    ++*(group == 0 ? n_first : n_second);
  }
  return 0;
}

// Hands out a copy of the tags that belongs to the caller and outlives the loop.
void CRV_LST_get_eids_in_loop(const CRV_LST_loop_t* loop, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  if (!loop) return;
  *count = loop->count;
  *curves = crv_lst_pool(std::vector<tag_t>(loop->curves, loop->curves + loop->count));
}

void CRV_LST_get_eids_and_senses_in_loop(const CRV_LST_loop_t* loop, int* count, tag_t** curves, int** senses) {
  CRV_LST_get_eids_in_loop(loop, count, curves);
  *senses = loop ? crv_lst_pool(std::vector<int>(loop->senses, loop->senses + loop->count)) : nullptr;
}

void CRV_LST_free_curve_list(CRV_LST_loop_t* list) {
  while (list) {
    // The link is read before its node is freed.
    CRV_LST_loop_t* next = list->next;
    SM_free(list->curves);
    SM_free(list->senses);
    SM_free(list);
    list = next;
  }
}

}  // extern "C"
