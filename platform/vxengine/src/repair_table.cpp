// The repair add-on's function table (16 entries; see foundry/vxr.h).

#include "repair_table.h"

#include "foundry/services.h"

namespace vx {

void register_repair_entry(int index, void* function) {
  static void* table[16] = {};
  static bool registered = false;
  if (index >= 0 && index < 16) table[index] = function;
  if (!registered) {
    Vorn::System::LibraryCallbackRegistrant::RegisterInterface("vxrepair", "pvtbl", table);
    registered = true;
  }
}

}  // namespace vx
