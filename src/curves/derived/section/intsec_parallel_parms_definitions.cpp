// Section curves through parallel planes: the navigator's base plane.

#include "browsetree/partnav.h"
#include "foundry/om.h"
#include "vorn/INTSEC_parallel_parms.h"

namespace Vorn {

void INTSEC_parallel_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node || !base_plane) return;
  OM::Object* plane = TAG_ask_pointer_of_tag(base_plane);
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Base Plane", "section_plane"))
    PARTNAV_add_objects_to_folder(node, folder, 1, &plane);
}

}  // namespace Vorn
