// Straight stretches between the breaks of a sample.

#include <vector>

#include "arc_spline.h"
#include "common/optcrv_internal.h"
#include "foundry/memory.h"
#include "optcrv_flats.h"
#include "optcrv_formulas.h"

using namespace optcrv;

extern "C" {

// Walks the slots in order, skips those with a break code of 2 or more, and tests each pair of
// neighbouring kept slots for a straight stretch. Adjacent slots that both have code 0 count as
// straight even without a curve; otherwise the flatness test on the curve decides. The pairs
// gather in a local vector and are copied to the caller's array only after the guarded block
// succeeds, so a failure leaves the count 0 and the array null.
void ARC_SPLINE_ask_straights_from_breaks(const double tols[3], OZ_CURVE_struct_s* curve, curvsamp_s* s, int* count,
                                          int** pairs, double* longest, int* index, int* failed) {
  *count = 0;
  *pairs = nullptr;
  *longest = 0.0;
  *index = -1;
  std::vector<int> found;
  double best = 0.0;
  int best_index = -1;
  *failed = OPTCRV_CATCH({
    if (!s) OPTCRV_RAISE("The curve discretization is missing.");
    double crit[6] = {tols[0], 0.05, 0.0, 0.0, 1.2 * tols[0], 15.0};
    if (curve) {
      crit[2] = OPTCRV_ask_flatness_tol_from_cu(curve, 10.0);
      crit[3] = OPTCRV_ask_dist_to_detect_flat(curve);
    }
    int previous = -1;
    for (int i = s->first; i <= s->last; ++i) {
      // A skipped slot does not become previous, so a stretch can reach across it: codes 0, 2, 0
      // at slots 4, 5, 6 give the pair (4, 6), which needs the curve.
      if (s->breaks[i] >= 2) continue;
      if (previous >= 0) {
        const bool corners = i == previous + 1 && s->breaks[i] == 0 && s->breaks[previous] == 0;
        const bool flat = corners || (curve && OPTCRV_ask_is_span_flat(curve, crit, 5, 0, s->parms[previous],
                                                                       s->parms[i], nullptr, nullptr, nullptr,
                                                                       nullptr, nullptr, nullptr));
        if (flat) {
          const double chord = dist(s->points[previous], s->points[i]);
          if (chord >= best || best_index < 0) {  // the later of equal lengths wins
            best = chord;
            // Taken before the two pushes, so this is the index of the pair about to be added:
            // with 4 ints stored it is 2.
            best_index = static_cast<int>(found.size() / 2);
          }
          found.push_back(previous);
          found.push_back(i);
        }
      }
      previous = i;
    }
  });
  if (*failed || found.empty()) return;
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *count = static_cast<int>(found.size() / 2);
  *pairs = out;
  *longest = best;
  *index = best_index;
}

}  // extern "C"
