// The datum axis builder: its creation data for a new axis or an existing
// feature.

#include <cstring>

#include "datum_builders.h"
#include "datum_constr.h"
#include "datum_constr_solver.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace Vorn {

void DATUM_AXIS_BUILDER::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  auto* data = static_cast<DATUM_CONSTRAINT_ui_data_s*>(SM_alloc_persistent(sizeof(DATUM_CONSTRAINT_ui_data_s)));
  std::memset(data, 0, sizeof *data);
  DATUM_BUILDER::init_object(part, record);
  CONSTR_MNGMT_init_wb_solver();
  CONSTR_MNGMT_init_data(&data->constraint_data);
  data->constraint_data.wb_version = 4096;
  data->constraint_data.mode = record != nullptr ? 2 : 1;
  data->frec = record;
  if (record != nullptr) data->datum_tag = FREC_ask_body_eid_p(record);
  OM__log(this);
  datum_cre_data_structure = data;
}

}  // namespace Vorn
