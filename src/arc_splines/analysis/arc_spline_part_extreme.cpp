// Hull-and-gulf records.

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"

using namespace optcrv;

extern "C" {

void ARC_SPLINE_init_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data) {
  if (!data) return;
  data->n_hull = 0;
  data->hull = nullptr;
  // The gulf count starts at -1 rather than 0, so a record never filled differs from one holding
  // zero gulfs.
  data->n_gulfs = -1;
  data->gulfs = nullptr;
}

void ARC_SPLINE_free_content_of_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data) {
  if (!data) return;
  SM_free(data->hull);
  SM_free(data->gulfs);
  // Resetting after the frees leaves no dangling pointers or stale counts in the record.
  ARC_SPLINE_init_hull_and_gulf_data(data);
}

}  // extern "C"
