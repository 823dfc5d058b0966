// Hull-and-gulf records and the extreme-part test.

#include "arc_spline.h"
#include "arc_spline_extreme.h"
#include "common/optcrv_internal.h"
#include "foundry/memory.h"

using namespace optcrv;

extern "C" {

void ARC_SPLINE_init_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data) {
  data->n_hull = 0;
  data->hull = nullptr;
  data->n_gulfs = -1;
  data->gulfs = nullptr;
}

void ARC_SPLINE_free_content_of_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data) {
  if (!data) return;
  SM_free(data->hull);
  SM_free(data->gulfs);
  ARC_SPLINE_init_hull_and_gulf_data(data);
  data->n_gulfs = -1;
}

void ARC_SPLINE_ask_is_part_extreme(curvsamp_s* s, int periodic, const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data,
                                    int i1, int i2, const double tols[2], int* n_found, int* gulf1, int* gulf2,
                                    int* extreme) {
  (void)tols;
  *n_found = 0;
  *gulf1 = *gulf2 = -1;
  *extreme = -1;
  if (!s) OPTCRV_RAISE("The curve discretization is missing.");
  if (s->first != 0) OPTCRV_RAISE("The curve discretization does not start from zero(0).");
  if (!data) OPTCRV_RAISE("The input structure hull_and_gulf_data is missinig.");
  if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("The input limit indices are invalid.");
  const int n_gulfs = data->n_gulfs < 0 ? 0 : data->n_gulfs;
  if (!periodic && n_gulfs == 0) OPTCRV_RAISE("The curve is not closed and there are no gulfs.");
  int a[2] = {-1, -1}, b[2] = {-1, -1}, nested = 0, ends = 0;
  const int na = ARC_SPLINE_ask_gulfs_of_slot(s, n_gulfs, data->gulfs, i1, a, &nested, &ends);
  const int nb = ARC_SPLINE_ask_gulfs_of_slot(s, n_gulfs, data->gulfs, i2, b, &nested, &ends);
  *n_found = na;
  for (int j = 0; j < na; ++j)
    for (int k = 0; k < nb; ++k)
      if (a[j] == b[k]) {
        *gulf1 = *gulf2 = a[j];
        *extreme = 0;
        return;
      }
  *gulf1 = na > 0 ? a[0] : -1;
  *gulf2 = nb > 0 ? b[0] : -1;
  *extreme = 1;
}

}  // extern "C"
