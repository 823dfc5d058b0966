// Parameters of the join curve feature: its members, its navigator folder,
// and its rule-language binding: the class's attribute table ("Profile",
// "Join_Method", "Join_Tolerance") and the parameters' rule operations,
// which fall back to the base parameters for the rest.

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/derived/crv_join.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "ledger/ki.h"
#include "vorn/CRV_JOIN_feature_parms.h"

using Vorn::CRV_JOIN_feature_parms;
using Vorn::IM::InstanceValue;

namespace {

constexpr int kJoinKbeRows = 3;
enum JoinKbeRow { kProfile, kJoinMethod, kJoinTolerance };

template <class T>
T* JoinValueAs(InstanceValue* value) {
  return value ? dynamic_cast<T*>(value) : nullptr;
}

CRV_JOIN_feature_parms* JoinKbeParmsOf(void* object) { return static_cast<CRV_JOIN_feature_parms*>(object); }

// The profile's curves, in string order.
std::vector<tag_t> JoinProfileCurves(const Vorn::CM_profile* profile) {
  std::vector<tag_t> curves;
  int list = 0, n = 0;
  if (!profile || CMP_ask_data(1, profile, &list) != 0 || !list) return curves;
  KI_colist(list, &n);
  std::vector<int> tags(n > 0 ? n : 0);
  if (n > 0 && KI_gttgli(list, 1, n, tags.data()) == 0)
    for (int t : tags) curves.push_back(static_cast<tag_t>(t));
  KI_delist(list);
  return curves;
}

int GetProfile(void* object, InstanceValue* value) {
  auto* list = JoinValueAs<Vorn::IM::ListInstanceValue>(value);
  if (!list) return KLINK_ERR_bad_value;
  auto* profile = static_cast<Vorn::CM_profile*>(JoinKbeParmsOf(object)->input_curves);
  const std::vector<tag_t> curves = JoinProfileCurves(profile);
  for (tag_t curve : curves) list->Append(Vorn::IM::ObjectInstanceValue::Create(1, &curve));
  return 0;
}

// The entities of the list replace the profile's references; an empty list
// changes nothing.
int SetProfile(void* object, InstanceValue* value) {
  if (!JoinValueAs<Vorn::IM::ListInstanceValue>(value)) return KLINK_ERR_bad_value;
  int n = 0;
  Vorn::PoolArray<InstanceValue*> items;
  if (const int code = KLINK_explode_list(value, &n, items.out())) return code;
  std::vector<tag_t> entities;
  for (int i = 0; i < n; ++i) {
    int count = 0;
    Vorn::PoolArray<tag_t> tags;
    if (KLINK_ask_tags_of_rule(items[i], &count, tags.out()) != 0) return KLINK_ERR_bad_value;
    for (int k = 0; k < count; ++k) entities.push_back(tags[k]);
  }
  auto* profile = static_cast<Vorn::CM_profile*>(JoinKbeParmsOf(object)->input_curves);
  if (entities.empty() || !profile) return 0;
  OM_set_array_length(profile, Vorn::CM_profile::grefAttId, static_cast<int>(entities.size()));
  for (size_t i = 0; i < entities.size(); ++i)
    OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, static_cast<int>(i), entities[i]);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(JoinKbeParmsOf(object)));
  CMP_fix_up_links(CMP_link_attach, record, profile);
  return 0;
}

int GetJoinMethod(void* object, InstanceValue* value) {
  auto* name = JoinValueAs<Vorn::IM::NameInstanceValue>(value);
  if (!name) return KLINK_ERR_bad_value;
  const int method = JoinKbeParmsOf(object)->join_method;
  if (method == 0) name->Set("Polynomial");
  if (method == 1) name->Set("Spline");
  return 0;
}

unsigned g_crv_join_tokens[kJoinKbeRows] = {};

int SetJoinMethod(void* object, InstanceValue* value) {
  const char* text = nullptr;
  if (KLINK_ask_name_of_rule(value, &text) != 0 || !text) return KLINK_ERR_bad_value;
  const std::string name = text;
  if (name != "Polynomial" && name != "Spline")
    KLINK_error_raise_on_value(value, g_crv_join_tokens[kJoinMethod], "%s",
                               "Valid Joined Curve Types are only POLYNOMIAL and SPLINE");
  OM_set_int(JoinKbeParmsOf(object), CRV_JOIN_feature_parms::join_methodAttId, name == "Polynomial" ? 0 : 1);
  return 0;
}

int GetJoinTolerance(void* object, InstanceValue* value) {
  auto* number = JoinValueAs<Vorn::IM::NumberInstanceValue>(value);
  if (!number) return KLINK_ERR_bad_value;
  number->Set(JoinKbeParmsOf(object)->string_tol);
  return 0;
}

int SetJoinTolerance(void* object, InstanceValue* value) {
  auto* number = JoinValueAs<Vorn::IM::NumberInstanceValue>(value);
  if (!number) return KLINK_ERR_bad_value;
  OM_set_real(JoinKbeParmsOf(object), CRV_JOIN_feature_parms::string_tolAttId, number->Value());
  return 0;
}

KLINK_attribute_t g_crv_join_rows[kJoinKbeRows] = {
    {"Profile", &g_crv_join_tokens[kProfile], KLINK_KIND_list, GetProfile, SetProfile},
    {"Join_Method", &g_crv_join_tokens[kJoinMethod], KLINK_KIND_name, GetJoinMethod, SetJoinMethod},
    {"Join_Tolerance", &g_crv_join_tokens[kJoinTolerance], KLINK_KIND_number, GetJoinTolerance, SetJoinTolerance},
};

KLINK_class_t g_crv_join_table = {0, kJoinKbeRows, g_crv_join_rows};

}  // namespace

extern "C" void CRV_JOIN_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_crv_join_table, count, tokens, kinds);
}

namespace Vorn {

void CRV_JOIN_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_crv_join_table, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

int CRV_JOIN_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&g_crv_join_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

int CRV_JOIN_feature_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_set_attribute_value(&g_crv_join_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::set_kbe_attribute_value(token, value);
}

}  // namespace Vorn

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
