#pragma once
// What the modules of the combined projection share.

#include "foundry/containers.h"
#include "foundry/types.h"

namespace Vorn {
class CM_profile;
class TRACK_label_table;
class TRACK_target_entity;
class CPROJ_CMB_feature_parms;
class FEATURE_RECORD;
}  // namespace Vorn

namespace cproj_cmb {

// The parameters of a combined projection feature; null for any other.
Vorn::CPROJ_CMB_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* frec);
Vorn::CM_profile* ProfileOf(Vorn::CPROJ_CMB_feature_parms* p, int string);
// Record version bit 0x2000.
bool IsSectionBased(Vorn::FEATURE_RECORD* frec);
// The output table: the curve track label table of the parameters, one
// target per output curve in output order; null when there is none or the
// slot still holds the old tag map.
Vorn::TRACK_label_table* TableOf(Vorn::CPROJ_CMB_feature_parms* p);
// The old output table (output curve -> input curve of string 1) of stored
// parts, when the slot holds one.
Vorn::OM_tag_map* TagMapOf(Vorn::CPROJ_CMB_feature_parms* p);
// Makes table the parameters' table; the previous one is deleted.
void SetTable(Vorn::CPROJ_CMB_feature_parms* p, OM_object_t* table);
// An old tag map in the slot becomes a label table: its curves in order,
// each labelled with no origin (0, 0, index 0).
void ConvertTagMap(Vorn::CPROJ_CMB_feature_parms* p);
// Appends a target for the curve labelled by the input curves of the two
// strings it came from (0 unknown) and its occurrence index among the
// outputs of those two inputs.
void AddLabel(Vorn::TRACK_label_table* table, tag_t curve, tag_t input1, tag_t input2, int index);
// The two inputs of a target's label (0 and 0 when it has none).
void InputsOfLabel(const Vorn::TRACK_target_entity* target, tag_t* input1, tag_t* input2);

}  // namespace cproj_cmb

struct CPROJ_CMB_data_s;
// Blanks the inputs of both strings after a creation: through the record's
// sections when it names both (work-part entities that are no body edge),
// else the run-time strings.
void cproj_cmb_blank_inputs(const CPROJ_CMB_data_s* d);
