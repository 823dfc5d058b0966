// Curves ordered into one chain.

#include "docshape/gen_vxtpad.h"
#include "foundry/holders.h"
#include "shapes/crv_lst.h"

extern "C" {

int GEN_VXTPAD_order_curves(double tolerance, int count, tag_t* curves, int option, int* reversed,
                            tag_t* replacement) {
  (void)option;
  if (replacement) *replacement = 0;
  if (count < 1 || !curves) return 1;
  int n_first = 0, n_second = 0;
  CRV_LST_loop_t *first = nullptr, *second = nullptr;
  if (CRV_LST_make_loops(curves, count, 0, tolerance, &n_first, &first, &n_second, &second) != 0) return 1;
  const CRV_LST_loop_t* chain = n_first + n_second == 1 ? (first ? first : second) : nullptr;
  int status = 1;
  if (chain && chain->count == count) {
    for (int i = 0; i < count; ++i) {
      curves[i] = chain->curves[i];
      if (reversed) reversed[i] = chain->senses[i] < 0 ? 1 : 0;
    }
    status = 0;
  }
  CRV_LST_free_curve_list(first);
  CRV_LST_free_curve_list(second);
  return status;
}

}  // extern "C"
