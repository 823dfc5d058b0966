#pragma once
// Feature methods of constraint datums shared between the update and the
// copy and parent callbacks.

#include "datums/common/datum_class_test.h"
#include "featurebase/feature_record.h"
#include "vorn/DATUM_PARMS.h"

namespace datum_constr {

// The datum parameters of a record; null for a record without them.
inline Vorn::DATUM_PARMS* parms_of(Vorn::FEATURE_RECORD* record) {
  return datum_class::as_kind<Vorn::DATUM_PARMS>(record != nullptr ? FREC_ask_parms(record) : nullptr);
}

// The plane (axis) solved from the feature's stored constraints; 0 or a code.
int calculate_dplane_constr_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                 double matrix[9]);
int calculate_daxis_constr_data(Vorn::FEATURE_RECORD* record, int kind, double start[3], double end[3]);
// Registers copy, parents, UI parents, expressions, deleted links and part conversion.
void register_copy_methods(int class_id, bool plane);

}  // namespace datum_constr
