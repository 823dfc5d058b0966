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
// Releases what the parameters own outside themselves: the transform, the
// parameter constraints and, when both went, the feature's reference lists.
// Answers the first error (the transform's deletion first), 0 on success.
BRENFOLD_API int DatumDeleteParmsOfDatumFrec(Vorn::FEATURE_RECORD* record);
// DatumDeleteParmsOfDatumFrec, then the body entity leaves the part's datum
// lists, is logged for deletion and is cleared from the record. When the
// release fails its code comes back and the body stays.
BRENFOLD_API int DATUM_delete(Vorn::FEATURE_RECORD* record);
// Claims the datum when an object its transform refers to is being deleted;
// the transform goes with it when deleting. Fixed datums are never claimed.
BRENFOLD_API int DATUM_process_delete_links(Vorn::FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);
// Copies the parameters and builds (or, for pattern copies, reuses) the body
// entity; codes of the parameter copy and of the entity building pass on.
BRENFOLD_API int DATUM_copy(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy);
// Pattern copies only: reuses the derived record's datum reference and entity
// and moves a fixed datum by the closure's motion.
BRENFOLD_API int DATUM_derive(Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* derived,
                              Vorn::CMCP_closure* closure);
// Older parts: per-class algorithm versions move to algo_version (version 33
// and older), the datum's own reference is made or rebound, a self-offset
// plane becomes fixed and point-and-direction datums become constraint-based.
BRENFOLD_API int DATUM_part_convert(Vorn::FEATURE_RECORD* record, int version);
// 4x4 row-major motion, translation in the fourth column; 670263 when not rigid.
BRENFOLD_API int DATUM_transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);
BRENFOLD_API int DATUM_ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children);
// A frenet axis without its curve becomes a fixed axis; a two-edge plane takes
// its edges from its transform parameters.
BRENFOLD_API int DATUM_fix_corruption(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int DATUM_ask_point(Vorn::FEATURE_RECORD* record, double point[3]);
BRENFOLD_API int DATUM_ask_direction(Vorn::FEATURE_RECORD* record, double direction[3], int* flag);

}  // extern "C"
