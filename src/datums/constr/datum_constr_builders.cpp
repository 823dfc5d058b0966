// Initialisation and destruction of the datum builders: the creation data
// every datum builder owns, and the plane object the plane builder edits.

#include <cstring>

#include "datum_constr.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DATUM_BUILDER.h"
#include "vorn/DPLANE_BUILDER.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace {

// A new zero-filled creation data block with a reset constraint record.
DATUM_CONSTRAINT_ui_data_s* new_creation_data(Vorn::FEATURE_RECORD* record) {
  auto* data = static_cast<DATUM_CONSTRAINT_ui_data_s*>(SM_alloc_persistent(sizeof(DATUM_CONSTRAINT_ui_data_s)));
  std::memset(data, 0, sizeof *data);
  CONSTR_MNGMT_init_data(&data->constraint_data);
  data->frec = record;
  if (record != nullptr) data->datum_tag = FREC_ask_body_eid_p(record);
  return data;
}

}  // namespace

namespace Vorn {

void DATUM_BUILDER::implement_destroy() {
  SM_free(datum_cre_data_structure);
  datum_cre_data_structure = nullptr;
}

// The builder works on the work part: the part it is handed names the same.
void DPLANE_BUILDER::init_object(CM_part* /*part*/) {
  JAX_BASE_BUILDER::init_object(CONTEXT_ask_work_part_p());
  datum_cre_data_structure = new_creation_data(nullptr);
}

void DPLANE_BUILDER1::init_object(CM_part* part, FEATURE_RECORD* record) {
  DPLANE_BUILDER::init_object(part);
  auto* data = static_cast<DATUM_CONSTRAINT_ui_data_s*>(datum_cre_data_structure);
  double origin[3] = {0, 0, 0};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (record != nullptr) {
    data->frec = record;
    data->datum_tag = FREC_ask_body_eid_p(record);
    if (DPLANE_is_dplane(data->datum_tag)) {
      DPLANE_ask_point(data->datum_tag, origin);
      DPLANE_ask_matrix(data->datum_tag, matrix);
    }
  }
  const tag_t object = PLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, matrix);
  OM_set_tag(this, planeAttId, object);
}

void DPLANE_BUILDER1::implement_destroy() {
  const tag_t former = OM_ask_tag(this, planeAttId);
  if (former == NULL_TAG) return;
  OM_set_tag(this, planeAttId, NULL_TAG);
  if (PLANE_is_plane(former)) UPDATE_log_entity_to_delete(former);
}

void DATUM_AXIS_BUILDER::InitCreate(CM_part* /*part*/, FEATURE_RECORD* record) {
  JAX_BASE_BUILDER::init_object(CONTEXT_ask_work_part_p());
  datum_cre_data_structure = new_creation_data(record);
}

}  // namespace Vorn
