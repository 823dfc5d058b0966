// Refit option records: made with their defaults and given back with what
// they hold.

#include "featureapp/refit_surface.h"
#include "foundry/memory.h"

extern "C" {

void REFITSRF_init_api_data(int flag, REFIT_CORE_data_t** record) {
  if (!record) return;
  if (flag != 0) {
    if (REFIT_CORE_data_t* r = *record) {
      FFU_destruct_data_point_info(r->points);
      SM_free(r->targets);
      SM_free(r);
    }
    *record = nullptr;
    return;
  }
  auto* r = static_cast<REFIT_CORE_data_t*>(SM_calloc(1, sizeof(REFIT_CORE_data_t)));
  if (!r) return;
  r->mode = 1;
  r->degree_u = r->degree_v = 3;
  r->tolerance = 0.001;
  r->version = 90;
  *record = r;
}

}  // extern "C"
