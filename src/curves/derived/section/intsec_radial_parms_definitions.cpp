// Section curves through radial planes: the navigator's axis and point.

#include "browsetree/partnav.h"
#include "foundry/om.h"
#include "vorn/INTSEC_radial_parms.h"

namespace Vorn {

// Builds one folder per radial input from a small table, so a further input needs just another
// row. The rows' order is the order in which the folders are created.
void INTSEC_radial_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const struct {
    tag_t tag;
    const char* title;
    const char* icon;
  } rows[] = {{base_axis, "Radial Axis", "planes_radial_axis"}, {base_point, "Radial Plane Point", "planes_radial_point"}};
  for (const auto& row : rows) {
    // Either input may be unset; the other one still gets its folder.
    if (!row.tag) continue;
    OM::Object* object = TAG_ask_pointer_of_tag(row.tag);
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, row.title, row.icon))
      PARTNAV_add_objects_to_folder(node, folder, 1, &object);
  }
}

}  // namespace Vorn
