// Straight stretches between the breaks of a sample.

#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"

using namespace optcrv;

extern "C" {

// Walks the sample from break to break and keeps each span that is flat, either by the curve's own
// flatness test or because two neighbouring slots both have break code 0. The kept spans go out as
// pairs of first and last slot, with the longest chord and the index of its pair. Without a curve,
// just the neighbouring slots can qualify. On failure, or with nothing found, the outputs keep the
// empty values set at the top.
void ARC_SPLINE_ask_straights_from_breaks(const double tols[3], OZ_CURVE_struct_s* curve, curvsamp_s* s, int* count,
                                          int** pairs, double* longest, int* index, int* failed) {
  *count = 0;
  *pairs = nullptr;
  *longest = 0.0;
  *index = -1;
  std::vector<int> found;
  double best = 0.0;
  int best_index = -1;
  *failed = VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The curve discretization is missing.");
    double crit[6] = {tols[0], 0.05, 0.0, 0.0, 1.2 * tols[0], tols[2]};
    if (curve) {
      crit[2] = OPTCRV_ask_flatness_tol_from_cu(curve, 10.0);
      crit[3] = OPTCRV_ask_dist_to_detect_flat(curve);
    }
    const int n = s->last;
    int c = s->first, code = 0;
    if (c < n && s->breaks[c] > 1) OPTCRV_curvsamp_ask_adjacent_break(s, 'r', c, &c, &code);
    while (c < n) {
      int d = c;
      OPTCRV_curvsamp_ask_adjacent_break(s, 'r', c, &d, &code);
      if (code > 1) break;
      const bool corners = d == c + 1 && s->breaks[c] == 0 && s->breaks[d] == 0;
      const bool flat = (curve && OPTCRV_ask_is_span_flat(curve, crit, 5, 1, s->parms[c], s->parms[d], nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr)) ||
                        corners;
      if (flat) {
        double chord = 0.0;
        OPTCRV_curvsamp_ccl(c, d, s, &chord);
        if (chord >= best) {  // the later of equal lengths wins
          best = chord;
          // Taken before the push, so it is the index the new pair will get: chords 2, 3 and 3 set
          // it to 0, 1 and then 2.
          best_index = static_cast<int>(found.size() / 2);
        }
        found.push_back(c);
        found.push_back(d);
      }
      c = d;
    }
  }) != 0;
  if (*failed || found.empty()) return;
  // The array passes to the caller; none is allocated when there is no pair.
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *count = static_cast<int>(found.size() / 2);
  *pairs = out;
  *longest = best;
  *index = best_index;
}

}  // extern "C"
