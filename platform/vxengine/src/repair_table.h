#pragma once
// The repair add-on's function table, registered under "vxrepair" once the
// first entry is set; each module of the add-on sets its own entries.

namespace vx {
void register_repair_entry(int index, void* function);
}
