// The part's machining module root, looked up in the module registry.

#include "document/module_roots.h"
#include "foundry/services.h"

Vorn::Cam::ModuleRoot* PART_ask_cam_module_root(tag_t part) {
  (void)part;
  return static_cast<Vorn::Cam::ModuleRoot*>(
      Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("cam", "module_root"));
}
