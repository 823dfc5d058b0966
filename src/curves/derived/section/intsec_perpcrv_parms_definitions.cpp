// Section curves through planes normal to a curve: the navigator's curve.

#include "browsetree/partnav.h"
#include "foundry/om.h"
#include "vorn/INTSEC_perpcrv_parms.h"

namespace Vorn {

void INTSEC_perpcrv_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node || !curve) return;
  OM::Object* object = TAG_ask_pointer_of_tag(curve);
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Curve", "select_curve"))
    PARTNAV_add_objects_to_folder(node, folder, 1, &object);
}

}  // namespace Vorn
