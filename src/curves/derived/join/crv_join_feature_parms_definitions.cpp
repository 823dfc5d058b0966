// Parameters of the join curve feature: its navigator folder.

#include "browsetree/partnav.h"
#include "featurebase/profile.h"
#include "vorn/CRV_JOIN_feature_parms.h"

namespace Vorn {

void CRV_JOIN_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  auto* profile = static_cast<CM_profile*>(input_curves);
  if (!profile) return;
  PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Input String", "insect");
  const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) {
    OM::Object* object = TAG_ask_pointer_of_tag(profile->gref->Value(i));
    if (!object) continue;
    PARTNAV_add_object_to_folder(node, folder, object);
  }
}

}  // namespace Vorn
