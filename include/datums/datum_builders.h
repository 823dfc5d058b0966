#pragma once
// Datum builders: the functions through which the host creates the builders
// that dialogs and journals drive.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

enum DATUM_BUILDER_error_e {
  // An operation on a builder whose creation data its commit released.
  DATUM_BUILDER_ERR_committed = 3520012,
};

// A plane builder in the part, editing the feature when it is a datum's.
// *builder 0 when the part is none. Answers 0.
BRENFOLD_API int DATUM_create_plane_builder(tag_t part, tag_t frec, tag_t* builder);
// An axis builder in the part; a part of 0 raises 3520011. Answers 0.
BRENFOLD_API int DATUM_create_axis_builder(tag_t part, tag_t frec, tag_t* builder);
// A datum coordinate system builder in the part: editing the feature when its
// type is exactly "DATUM_CSYS" (other records are ignored), else started on
// the work coordinate system. *builder 0 when the part is none. Answers 0.
BRENFOLD_API int DATUM_create_csys_builder(tag_t part, tag_t frec, tag_t* builder);
// 1 when a datum plane or axis of the target (a part, or a kernel body) is not
// parallel to direction (unitised in place), else 0.
BRENFOLD_API int datum_as_horz_ref(int target, double* direction);

}  // extern "C"

#ifdef __cplusplus
struct DATUM_CONSTRAINT_ui_data_s;
namespace Vorn {
class DATUM_BUILDER;
// The builder's creation data, null after a plane commit.
BRENFOLD_API DATUM_CONSTRAINT_ui_data_s* datum_builder_data(DATUM_BUILDER* builder);
}  // namespace Vorn
// The axis builder's path evaluation, JAX_DATUM_AXIS_BUILDER_evaluate_path,
// is its "EvaluatePath" adapter, exported for the builder's commit.
#include "automation/Features_DatumAxisBuilder_Interface.h"
// Bounded copy into a 1024-byte text of the record, terminator kept.
BRENFOLD_API void datum_builder_copy_text(char* out, const char* text);
#endif
