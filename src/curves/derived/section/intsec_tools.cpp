// Section curve tools: where the plane-defining inputs of a run lie.

#include "curves/intsec.h"
#include "foundry/errors.h"
#include "instances/occ.h"

logical INTSEC_data_in_occurrence(const INTSEC_data_s* data) {
  switch (data->plane_type) {
    case INTSEC_selected_planes:
      for (int i = 0; i < data->num_planes; ++i)
        if (data->planes[i] && OCC_is_occurrence(data->planes[i])) return true;
      return false;
    case INTSEC_parallel_planes:
      return OCC_is_occurrence(data->base_plane);
    case INTSEC_radial_planes:
      return OCC_is_occurrence(data->base_axis) && OCC_is_occurrence(data->base_point);
    case INTSEC_curve_normal_planes:
      return data->perp_data && OCC_is_occurrence(data->perp_data->curve);
    default:
      ERROR_raise("intsec_tools", __LINE__, INTSEC_ERR_bad_step, "Invalid parms type");
  }
  return false;
}
