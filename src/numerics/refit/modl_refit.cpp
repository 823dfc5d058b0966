// Rebuild options in the refit data of curve feature parameters.

#include "modl_refit.h"

#include "document/update.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/MODL_refit_data.h"

extern "C" {

// Reads, writes and deletes the rebuild options in a curve feature's refit data. Reader and writer
// share one layout: direction 1, method 2, and three integers with the maximum degree at index 0
// and the maximum segments at index 2. The reader returns 2, leaving the options alone, when the
// data does not match.
int bc_rebuild_ask_parm(bc_rebuild_option_data_s* options, Vorn::FEATURE_CURVE_PARMS* parms) {
  if (!options || !parms) return 2;
  auto* data = static_cast<Vorn::MODL_refit_data*>(parms->do_refit);
  if (!data || data->direction != 1 || data->method != 2) return 2;
  if (OM_vask_array_length(data, Vorn::MODL_refit_data::idataAttId) <= 2) return 2;
  options->max_degree = OM_ask_int_elem(data, Vorn::MODL_refit_data::idataAttId, 0);
  options->max_segments = OM_ask_int_elem(data, Vorn::MODL_refit_data::idataAttId, 2);
  return 0;
}

void bc_rebuild_set_parm(bc_rebuild_option_data_s options, Vorn::FEATURE_CURVE_PARMS** parms) {
  if (!parms || !*parms) return;
  Vorn::FEATURE_CURVE_PARMS* p = *parms;
  auto* data = static_cast<Vorn::MODL_refit_data*>(p->do_refit);
  if (!data) {
    data = static_cast<Vorn::MODL_refit_data*>(OM_create_object(Vorn::MODL_refit_data::ThisClassId));
  }
  OM_set_int(data, Vorn::MODL_refit_data::directionAttId, 1);
  OM_set_int(data, Vorn::MODL_refit_data::methodAttId, 2);
  // The length is set before the elements so that indices 0 to 2 exist, also in a reused object
  // whose array was shorter.
  OM_vset_array_length(data, Vorn::MODL_refit_data::idataAttId, 3, 0);
  OM_set_int_elem(data, Vorn::MODL_refit_data::idataAttId, 0, options.max_degree);
  OM_set_int_elem(data, Vorn::MODL_refit_data::idataAttId, 1, 0);
  OM_set_int_elem(data, Vorn::MODL_refit_data::idataAttId, 2, options.max_segments);
  // A new object is attached only once it is filled; a reused one is already in place.
  if (p->do_refit != data) OM_set_pointer(p, Vorn::FEATURE_CURVE_PARMS::do_refitAttId, data);
}

int MODL_refit_delete_parms(Vorn::MODL_refit_data* data) {
  if (!data) return 0;
  // The expressions are logged for deletion first, while the object holding their pointers still
  // exists.
  for (int i = 0; i < 3; ++i)
    if (data->tol_exps[i]) UPDATE_log_object_to_delete(data->tol_exps[i]);
  OM_delete_object(data);
  return 0;
}

}  // extern "C"
