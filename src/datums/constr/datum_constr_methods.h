#pragma once
// Feature methods of constraint datums shared between the update and the
// copy and parent callbacks.

#include "featurebase/feature_record.h"

namespace datum_constr {

// The plane (axis) solved from the feature's stored constraints; 0 or a code.
int calculate_dplane_constr_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                 double matrix[9]);
int calculate_daxis_constr_data(Vorn::FEATURE_RECORD* record, int kind, double start[3], double end[3]);
// Registers copy, parents, UI parents, expressions, deleted links and part conversion.
void register_copy_methods(int class_id, bool plane);

}  // namespace datum_constr
