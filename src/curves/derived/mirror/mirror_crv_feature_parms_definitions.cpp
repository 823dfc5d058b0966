// The mirror curve parameters' own operations: names, the rule-language link
// and the navigator folders.

#include "browsetree/partnav.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "vorn/MIRROR_CRV_feature_parms.h"

namespace Vorn {

char* MIRROR_CRV_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Mirror Curve"); }

char* MIRROR_CRV_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.MirrorCurve"); }

const char* MIRROR_CRV_feature_parms::ask_kbe_class_name() { return nullptr; }

OM::Object* MIRROR_CRV_feature_parms::create_klink(OM::Object* instance) {
  OM::Object* record = OM_ask_owner(this);
  return record ? KLINK_create_wb_feature(record, instance) : nullptr;
}

logical MIRROR_CRV_feature_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return object && OM_is_an_owner(this, object);
}

void MIRROR_CRV_feature_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  if (!navigator) return;
  if (OM::Object* section = input ? TAG_ask_pointer_of_tag(input) : nullptr) {
    const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Objects To Mirror", "sketch_mirror_lc");
    PARTNAV_add_object_to_folder(navigator, folder, section);
  }
  if (OM::Object* reference = plane ? TAG_ask_pointer_of_tag(plane) : nullptr) {
    const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Mirror Plane", "sketch_mirror_cl_lc");
    PARTNAV_add_object_to_folder(navigator, folder, reference);
  }
}

}  // namespace Vorn
