// Parameters of the join curve feature: its members, and its navigator
// folder.

#include "browsetree/partnav.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "vorn/CRV_JOIN_feature_parms.h"

namespace Vorn {

int CRV_JOIN_feature_parms::GetJoinMethod() const { return join_method; }
double CRV_JOIN_feature_parms::GetDistanceTol() const { return distance_tol; }
double CRV_JOIN_feature_parms::GetAngleTol() const { return angle_tol; }
double CRV_JOIN_feature_parms::GetStringTol() const { return string_tol; }
tag_t CRV_JOIN_feature_parms::GetJoinedCurve() const { return joined_curve; }
OM::Object* CRV_JOIN_feature_parms::GetInputCurves() const { return input_curves; }

char* CRV_JOIN_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.JoinCurves"); }
char* CRV_JOIN_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Join Curve"); }
const char* CRV_JOIN_feature_parms::ask_kbe_class_name() { return "wb_curve_join"; }

void CRV_JOIN_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "join_curve";
}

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
