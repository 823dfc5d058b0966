// The die-design, ship-design and sheet-metal module roots of a part,
// looked up in the module registry.

#include "document/module_roots.h"
#include "foundry/services.h"

namespace Vorn::Part {

namespace {
void* Root(const char* module) {
  return Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal(module, "module_root");
}
}  // namespace

DieModuleRoot* AskDieModuleRoot(tag_t) { return static_cast<DieModuleRoot*>(Root("die")); }
ShipModuleRoot* AskShipModuleRoot(tag_t) { return static_cast<ShipModuleRoot*>(Root("ship")); }
AerosmModuleRoot* AskAerosmModuleRoot(tag_t) { return static_cast<AerosmModuleRoot*>(Root("aerosm")); }

}  // namespace Vorn::Part
