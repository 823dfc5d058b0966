#pragma once
// What the generated class declarations build on: the object manager, the
// feature core's types and the export mark.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
namespace Schema {

// Body of every generated edit-dialog hook: looks the dialog's invoker up in
// the edit-panel module under "<parameter class type name>#<invoker type
// name>" and calls it with (record, out). Returns the invoker's result, or
// BRENFOLD_ERR_NO_EDIT_DIALOG (edit_ui_invoker.h) when the module offers no
// invoker for the class; *out is then left as it was.
BRENFOLD_API int InvokeEditDialog(const char* parmsTypeName, FEATURE_RECORD* record, int* out);

}  // namespace Schema
}  // namespace Vorn
