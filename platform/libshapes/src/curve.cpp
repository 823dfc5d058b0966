// Positions along curves by arc length.

#include "shapes/curve.h"

#include <algorithm>

#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

// Turns a percentage of arc length into a curve parameter. Values outside 0 to 100 are clamped; 25
// on a length of 8 looks up length 2. Without limits the result is 0.0, and a failed lookup gives
// the start.
double CURVE_ask_para_from_perc_value(tag_t curve, double percent, bool, int) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  double limits[2] = {0.0, 0.0};
  if (!record || evcrvp(record, limits) != 0) {
    evcrvf(record);
    return 0.0;
  }
  double t = limits[0];
  EV_arclrepar_s repar{};
  if (limits[1] > limits[0] && ev_fill_arclrepar(record, limits[0], limits[1] - limits[0], &repar) == 0) {
    const double fraction = std::clamp(percent, 0.0, 100.0) / 100.0;
    // The end takes the limit itself, avoiding rounding.
    if (fraction >= 1.0) {
      t = limits[1];
    } else if (ev_cv_par_by_arcl(record, &repar, fraction * repar.total, &t) != 0) {
      t = limits[0];
    }
  }
  SM_free(repar.params);
  SM_free(repar.lengths);
  evcrvf(record);
  return t;
}

}  // extern "C"
