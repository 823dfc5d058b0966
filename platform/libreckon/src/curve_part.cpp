// Pieces of curve records as B-curves.

#include "reckon/curve_part.h"

#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

extern "C" {

// When t0 > t1 the piece runs over the end of the range: on [0, 1], 0.8 to 0.2 joins [0.8, 1] to
// [0, 0.2]. Equal parameters give null. The caller owns the returned record.
OZ_CURVE_struct_s* kpart_cv(const OZ_CURVE_struct_s* curve, double t0, double t1) {
  int error = 0;
  BCURVE_DATA* whole = em0960(curve, 1, &error);
  if (!whole) return nullptr;
  double lim[2];
  evcrvp(curve, lim);
  BCURVE_DATA* piece = nullptr;
  if (t0 < t1) {
    piece = em0941(whole, t0, t1);
  } else if (t0 > t1) {
    BCURVE_DATA* head = em0941(whole, t0, lim[1]);
    BCURVE_DATA* tail = em0941(whole, lim[0], t1);
    if (head && tail) {
      BCURVE_DATA* const pair[2] = {head, tail};
      piece = bc_jnt_bcs(2, pair, 1, 0, 1e-6);
    }
    ev0952(head);
    ev0952(tail);
  }
  ev0952(whole);
  return piece ? ev09p1(piece) : nullptr;
}

}  // extern "C"
