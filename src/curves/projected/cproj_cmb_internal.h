#pragma once
// What the modules of the combined projection share.

#include "foundry/containers.h"
#include "foundry/types.h"

namespace Vorn {
class CM_profile;
class CPROJ_CMB_feature_parms;
class FEATURE_RECORD;
}  // namespace Vorn

namespace cproj_cmb {

// The parameters of a combined projection feature; null for any other.
Vorn::CPROJ_CMB_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* frec);
Vorn::CM_profile* ProfileOf(Vorn::CPROJ_CMB_feature_parms* p, int string);
// Record version bit 0x2000.
bool IsSectionBased(Vorn::FEATURE_RECORD* frec);
// The output table: output curve -> input curve of string 1 (0 unknown), in
// output order, held in the curve track table slot of the parameters.
Vorn::OM_tag_map* TableOf(Vorn::CPROJ_CMB_feature_parms* p);
// Makes table the parameters' table; the previous one is deleted.
void SetTable(Vorn::CPROJ_CMB_feature_parms* p, Vorn::OM_tag_map* table);

}  // namespace cproj_cmb
