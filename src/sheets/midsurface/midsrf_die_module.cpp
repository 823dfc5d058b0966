// The die module of the work part, as the sheet features call it.

#include "sheets/midsurface/die_module.h"

#include "document/part.h"
#include "foundry/errors.h"

namespace Vorn::Sheets {

Part::DieModuleRoot* RequireDieModule() {
  Part::DieModuleRoot* root = Part::AskDieModuleRoot(CONTEXT_ask_work_part());
  if (!root) ERROR_raise("midsrf_die_module", __LINE__, MIDSRF_ERR_no_die_module, "warning : expected module not found");
  return root;
}

int DieRayHit(const double start[3], const double direction[3], tag_t sheet, double hit[3]) {
  double result[5] = {0, 0, 0, 0, 0};
  const int status = RequireDieModule()->AskRayHit(start, direction, sheet, 0, result);
  if (status == 0 || status == -1)
    for (int i = 0; i < 3; ++i) hit[i] = result[2 + i];
  return status;
}

}  // namespace Vorn::Sheets
