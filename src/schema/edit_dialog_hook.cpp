// Run-time lookup of a parameter class's edit dialog.

#include <typeinfo>

#include "schema/edit_ui_invoker.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "schema/schema_support.h"

namespace Vorn {
namespace Schema {

int InvokeEditDialog(const char* parmsTypeName, FEATURE_RECORD* record, int* out) {
  PoolArray<char> key(SM_sprintf("%s#%s", parmsTypeName, typeid(ModlFeatureUI::IEditUIInvoker).name()));
  if (!key) return BRENFOLD_ERR_NO_EDIT_DIALOG;
  void* found = System::LibraryCallbackRegistrant::GetInterfaceInternal("libeditpanels", key.get());
  // A missing module or a module without this class's dialog: no dialog,
  // reported as such rather than called through null.
  if (found == nullptr) return BRENFOLD_ERR_NO_EDIT_DIALOG;
  return static_cast<ModlFeatureUI::IEditUIInvoker*>(found)->Invoke(record, out);
}

}  // namespace Schema
}  // namespace Vorn
