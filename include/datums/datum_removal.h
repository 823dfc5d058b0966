#pragma once
// Cutting a relative datum loose from its references and its transform. The
// referenced objects and the transform themselves are not deleted.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

extern "C" {

// Clears the reference attributes of a datum's parameters (by exact class);
// frenet datums also drop the snapshots their curve references hold.
BRENFOLD_API void delete_refs_in_datum_parms(Vorn::FEATURE_RECORD* record);
// Clears transform_tag of the relative datum plane and axis classes.
BRENFOLD_API void delete_xform_in_datum_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
