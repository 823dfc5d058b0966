#pragma once
// Feature methods of datum features, registered for Vorn::DATUM_PARMS so that
// every datum parameter class inherits them.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"

extern "C" {

// Class-moved declarations of older parts, then the method-table registrations.
BRENFOLD_API void DATUM_init_method(void);

// The callbacks, exported for the datum families that reuse them.
BRENFOLD_API int DATUM_apply_feature(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set);
BRENFOLD_API int DATUM_create_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
// Older parts: per-class algorithm versions move to algo_version (version 33
// and older), and the datum's own reference is made or rebound.
BRENFOLD_API int DATUM_part_convert(Vorn::FEATURE_RECORD* record, int version);
// 4x4 row-major motion, translation in the fourth column; 670263 when not rigid.
BRENFOLD_API int DATUM_transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);
BRENFOLD_API int DATUM_ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children);
BRENFOLD_API int DATUM_ask_point(Vorn::FEATURE_RECORD* record, double point[3]);
BRENFOLD_API int DATUM_ask_direction(Vorn::FEATURE_RECORD* record, double direction[3], int* flag);

}  // extern "C"
