// The check of a curve before it is joined or bridged.

#include "reckon/curve_check.h"

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

extern "C" {

void em05(tag_t curve, int* status) {
  *status = 1;
  Vorn::CurveRecord record(curve ? evcrvu(curve) : nullptr);
  if (!record) return;
  *status = 2;
  double lim[2], start[3];
  if (evcrvp(record.get(), lim) != 0 || !(lim[1] > lim[0]) || evcrve(record.get(), 0, lim[0], start) != 0) return;
  // A curve that leaves its start by more than the tolerance is no point,
  // whatever its parameterisation: seventeen samples find a closed curve's
  // far side too.
  const int samples = 16;
  for (int i = 1; i <= samples; ++i) {
    double p[3];
    if (evcrve(record.get(), 0, lim[0] + (lim[1] - lim[0]) * i / samples, p) != 0) return;
    if (Vorn::Math::distance(p, start) > srfc1[0]) {
      *status = 0;
      return;
    }
  }
}

}  // extern "C"
