// Parameters of the join curve feature: its members, its navigator folder,
// and its rule-language binding: the class's attribute table ("Profile",
// "Join_Method", "Join_Tolerance") and the parameters' rule operations,
// which fall back to the base parameters for the rest.

#include <string>
#include <vector>

#include "automation/feature_rules.h"
#include "browsetree/partnav.h"
#include "curves/derived/join/crv_join.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "document/update.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "ledger/ki.h"
#include "vorn/CRV_JOIN_feature_parms.h"

using Vorn::CRV_JOIN_feature_parms;
using Vorn::IM::InstanceValue;

namespace {

// The count sizes both the token array and the row table, and the enumerators index the tokens. A
// new attribute needs all three changed together.
constexpr int kJoinKbeRows = 3;
enum JoinKbeRow { kProfile, kJoinMethod, kJoinTolerance };

// Null stands for both a missing value and one of another kind, so callers need a single test.
template <class T>
T* JoinValueAs(InstanceValue* value) {
  return value ? dynamic_cast<T*>(value) : nullptr;
}

CRV_JOIN_feature_parms* JoinKbeParmsOf(void* object) { return static_cast<CRV_JOIN_feature_parms*>(object); }

// The profile's curves, in string order.
std::vector<tag_t> JoinProfileCurves(const Vorn::CM_profile* profile) {
  // Any failure on the way gives an empty vector or one without the unread curves, not an error.
  std::vector<tag_t> curves;
  int list = 0, n = 0;
  if (!profile || CMP_ask_data(1, profile, &list) != 0 || !list) return curves;
  KI_colist(list, &n);
  std::vector<int> tags(n > 0 ? n : 0);
  // The list is read from position 1. Its tags are copied out first, because the list is deleted
  // right after.
  if (n > 0 && KI_gttgli(list, 1, n, tags.data()) == 0)
    for (int t : tags) curves.push_back(static_cast<tag_t>(t));
  KI_delist(list);
  return curves;
}

// An edge the part's entity-reference map knows stands in the profile as its
// edge reference; anything else as it is.
tag_t JoinReferenceOf(tag_t entity) {
  // A tag the map does not know, or one whose reference is of another class, passes through
  // unchanged.
  Vorn::CM_reference* ref = ASSO_lookup_into_eid_ref_map(entity);
  return ref && OM_is_subclass(OM_ask_object_class(ref), Vorn::EDGE_REFERENCEClassId) ? ref->GetTag() : entity;
}

// Appends one object value per curve to the list it is given and does not clear that list first. A
// missing profile appends nothing and still succeeds.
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
  // All items are resolved before the profile is touched, so one bad item refuses the whole list
  // and leaves the old references in place.
  std::vector<tag_t> entities;
  for (int i = 0; i < n; ++i) {
    int count = 0;
    Vorn::PoolArray<tag_t> tags;
    if (KLINK_ask_tags_of_rule(items[i], &count, tags.out()) != 0) return KLINK_ERR_bad_value;
    // An item may stand for several entities: items with one and two tags give three references.
    for (int k = 0; k < count; ++k) entities.push_back(JoinReferenceOf(tags[k]));
  }
  auto* profile = static_cast<Vorn::CM_profile*>(JoinKbeParmsOf(object)->input_curves);
  if (entities.empty() || !profile) return 0;
  // The array takes its new length before the elements are set, which also drops surplus
  // references when the new list is shorter.
  OM_set_array_length(profile, Vorn::CM_profile::grefAttId, static_cast<int>(entities.size()));
  for (size_t i = 0; i < entities.size(); ++i)
    OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, static_cast<int>(i), entities[i]);
  // The links are attached for the record that owns the parameters, and only after the new
  // references are in place.
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(JoinKbeParmsOf(object)));
  CMP_fix_up_links(CMP_link_attach, record, profile);
  return 0;
}

int GetJoinMethod(void* object, InstanceValue* value) {
  auto* name = JoinValueAs<Vorn::IM::NameInstanceValue>(value);
  if (!name) return KLINK_ERR_bad_value;
  // Methods 0 and 1 have names. For any other method the value keeps what it held, and the call
  // still succeeds.
  const int method = JoinKbeParmsOf(object)->join_method;
  if (method == 0) name->Set("Polynomial");
  if (method == 1) name->Set("Spline");
  return 0;
}

// Declared ahead of the rows because SetJoinMethod needs its token for the error; the rows then
// point into this array.
unsigned g_crv_join_tokens[kJoinKbeRows] = {};

int SetJoinMethod(void* object, InstanceValue* value) {
  const char* text = nullptr;
  if (KLINK_ask_name_of_rule(value, &text) != 0 || !text) return KLINK_ERR_bad_value;
  // The comparison is exact and case-sensitive, so "spline" is refused.
  const std::string name = text;
  if (name != "Polynomial" && name != "Spline")
    KLINK_error_raise_on_value(value, g_crv_join_tokens[kJoinMethod], "%s",
                               "Valid Joined Curve Types are only POLYNOMIAL and SPLINE");
  OM_set_int(JoinKbeParmsOf(object), CRV_JOIN_feature_parms::join_methodAttId, name == "Polynomial" ? 0 : 1);
  return 0;
}

// Join_Tolerance stands for string_tol. The distance and angle tolerances have no row here.
int GetJoinTolerance(void* object, InstanceValue* value) {
  auto* number = JoinValueAs<Vorn::IM::NumberInstanceValue>(value);
  if (!number) return KLINK_ERR_bad_value;
  number->Set(JoinKbeParmsOf(object)->string_tol);
  return 0;
}

// The value's kind is checked, but not its range.
int SetJoinTolerance(void* object, InstanceValue* value) {
  auto* number = JoinValueAs<Vorn::IM::NumberInstanceValue>(value);
  if (!number) return KLINK_ERR_bad_value;
  OM_set_real(JoinKbeParmsOf(object), CRV_JOIN_feature_parms::string_tolAttId, number->Value());
  return 0;
}

// Each row ties a name and a token slot to the value kind and its getter and setter. The kind must
// agree with the value class those two cast to: a list for Profile, a name for Join_Method, a
// number for Join_Tolerance.
KLINK_attribute_t g_crv_join_rows[kJoinKbeRows] = {
    {"Profile", &g_crv_join_tokens[kProfile], KLINK_KIND_list, GetProfile, SetProfile},
    {"Join_Method", &g_crv_join_tokens[kJoinMethod], KLINK_KIND_name, GetJoinMethod, SetJoinMethod},
    {"Join_Tolerance", &g_crv_join_tokens[kJoinTolerance], KLINK_KIND_number, GetJoinTolerance, SetJoinTolerance},
};

KLINK_class_t g_crv_join_table = {0, kJoinKbeRows, g_crv_join_rows};

}  // namespace

// Reports the rows of this table alone; the method of the class adds those of the base parameters.
extern "C" void CRV_JOIN_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_crv_join_table, count, tokens, kinds);
}

namespace {

// A rule value of the instance the creation reads: a value the instance
// made for the call is deleted with the holder.
struct JoinRuleValue {
  // Only a value marked as owned is deleted; one that belongs to the instance is left alone. A
  // failed query resets the value to null, so readers test that one field. Copying is forbidden
  // because two holders would delete the same value.
  InstanceValue* value = nullptr;
  logical owned = false;
  JoinRuleValue(Vorn::OM::Object* instance, const char* rule) {
    if (KLINK_ask_value_of_rule(instance, DFK_get_token(rule), &value, &owned) != 0) value = nullptr;
  }
  ~JoinRuleValue() {
    if (owned && value) OM_delete_object(value);
  }
  JoinRuleValue(const JoinRuleValue&) = delete;
  JoinRuleValue& operator=(const JoinRuleValue&) = delete;
};

// A missing value and one that is not a number raise the same error. The number is read out before
// the holder goes, so the result does not depend on the value's lifetime.
double JoinRuleNumber(Vorn::OM::Object* instance, const char* rule) {
  const JoinRuleValue v(instance, rule);
  auto* number = JoinValueAs<Vorn::IM::NumberInstanceValue>(v.value);
  if (!number) KLINK_error_raise_on_value(instance, DFK_get_token(rule), "%s", "No value specified");
  return number->Value();
}

// The entities of the rule "Profile": a list of object values or one object value.
std::vector<tag_t> JoinRuleEntities(Vorn::OM::Object* instance) {
  // The holder must outlive the loop below, since items point at its value or at the elements of
  // its list.
  const JoinRuleValue v(instance, "Profile");
  std::vector<tag_t> entities;
  std::vector<InstanceValue*> items;
  Vorn::PoolArray<InstanceValue*> listed;
  if (JoinValueAs<Vorn::IM::ListInstanceValue>(v.value)) {
    int n = 0;
    if (KLINK_explode_list(v.value, &n, listed.out()) == 0)
      for (int i = 0; i < n; ++i) items.push_back(listed[i]);
  } else if (v.value) {
    items.push_back(v.value);
  }
  for (InstanceValue* item : items) {
    int count = 0;
    Vorn::PoolArray<tag_t> tags;
    // Unlike SetProfile, an item without tags is skipped here and zero tags are dropped. The error
    // is raised only when nothing remains.
    if (KLINK_ask_tags_of_rule(item, &count, tags.out()) != 0) continue;
    for (int k = 0; k < count; ++k)
      if (tags[k]) entities.push_back(JoinReferenceOf(tags[k]));
  }
  if (entities.empty()) KLINK_error_raise_on_value(instance, DFK_get_token("Profile"), "%s", "No Curve specified");
  return entities;
}

// An entity that cannot be evaluated counts as no B-curve. The holder keeps the evaluator record
// just for this test.
bool JoinIsBcurve(tag_t entity) {
  Vorn::CurveRecord curve(evcrvu(entity));
  return curve && curve->type == OZ_CURVE_BCURVE;
}

// Zero-initialised, so the destructor has a defined list to free even when its creation fails.
struct JoinStrings {
  CMP_string_list_s list{};
  ~JoinStrings() { CMP_free_string_list(&list); }
};

}  // namespace

// Builds the feature in three stages: read and check the rules, make a profile from the entities,
// then create the feature and apply the base values. The rules come first, so a bad one raises an
// error while there is still nothing to undo.
extern "C" Vorn::FEATURE_RECORD* CRV_JOIN_PARMS_create_crv_join_feat_for_klink(Vorn::KLINK_joined_curve_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance) ERROR_raise("crv_join_feature_parms_definitions", __LINE__, KLINK_ERR_bad_value, "%s", "No instance");
  CRV_JOIN_instance_s record{};
  record.string_tol = JoinRuleNumber(instance, "Join_Tolerance");
  record.distance_tol = JoinRuleNumber(instance, "Distance_Tolerance");
  record.angle_tol = JoinRuleNumber(instance, "Angular_Tolerance");
  const std::vector<tag_t> entities = JoinRuleEntities(instance);
  {
    const JoinRuleValue v(instance, "Join_Method");
    const char* text = nullptr;
    const unsigned token = DFK_get_token("Join_Method");
    // A missing value, one that is not a name and an unknown name end in the same error. As in
    // SetJoinMethod, the spelling must match exactly; Polynomial is stored as 0 and Spline as 1.
    if (!v.value || KLINK_ask_name_of_rule(v.value, &text) != 0 || !text ||
        (std::string(text) != "Polynomial" && std::string(text) != "Spline"))
      KLINK_error_raise_on_value(instance, token, "%s", "Valid out_curve_type are only POLYNOMIAL and SPLINE");
    record.join_method = std::string(text) == "Polynomial" ? 0 : 1;
    // A single B-curve has nothing to gain from the spline method. The same curve is accepted for
    // Polynomial, and so are several B-curves.
    if (record.join_method == 1 && entities.size() == 1 && JoinIsBcurve(entities[0]))
      KLINK_error_raise_on_value(instance, token, "%s", "Input is already a spline");
  }
  // The rebuild options matter to the rebuilt method only, which rules do not name.
  record.rebuild_degree = 3;
  record.rebuild_segments = 1;
  int code = 0;
  {
    // The string list lives only in this block: the profile is made from it, and it is freed
    // before the feature is created.
    JoinStrings strings;
    if (CMP_create_string_list(1, static_cast<int>(entities.size()), &strings.list) != 0)
      ERROR_raise("crv_join_feature_parms_definitions", __LINE__, CRV_JOIN_ERR_no_profile, "%s",
                  "Unable to create CURVE JOIN");
    // All entities go into one string, in rule order. The list was created with room for that
    // many, so the loop fills exactly the slots asked for.
    strings.list.strings[0].num_curves = static_cast<int>(entities.size());
    for (size_t i = 0; i < entities.size(); ++i) strings.list.strings[0].curves[i] = entities[i];
    // The order is distance, then angle, the same as the join routines expect.
    const double tolerances[2] = {record.distance_tol, record.angle_tol};
    code = CRV_JOIN_create_profile(&strings.list, tolerances, nullptr, &record.input_curves);
  }
  Vorn::FEATURE_RECORD* feature = nullptr;
  // Skipped when the profile failed, so code keeps the first error and feature stays null.
  if (code == 0) code = CRV_JOIN_create_frec(&record, &feature);
  // The temporary profile is deleted whether or not the feature was made, so this must come after
  // the creation that reads it and before the error is raised.
  if (record.input_curves) CMP_delete_profile(1, nullptr, record.input_curves);
  if (code != 0)
    ERROR_raise("crv_join_feature_parms_definitions", __LINE__, code, "%s", "Unable to create CURVE JOIN");
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(feature);
  // The base parameters take their values from the same instance, which needs the finished feature
  // and its parameters.
  code = FEATURE_RULES_apply_core_values(parms, instance);
  if (code != 0) {
    // A refused base value leaves no feature behind.
    CM_delete_frec(feature);
    // The pending delete is carried out here, before the raise leaves the function.
    UPDATE_do_delete_no_update();
    ERROR_raise("crv_join_feature_parms_definitions", __LINE__, code, "%s", "Unable to create CURVE JOIN");
  }
  return feature;
}

namespace Vorn {

// The table's attributes are reported first, then the base class is called with the same outputs
// to add its own.
void CRV_JOIN_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_crv_join_table, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

// The table gets the first try. An error from it is returned at once, even if the token was not
// marked as handled; only a token it neither knows nor fails on goes to the base class.
int CRV_JOIN_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&g_crv_join_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

// Same rule as for reading: the base class sees only tokens that the table left alone without an
// error.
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

// These parameters have the tolerance in every case, so false means just that there was no place
// to store it.
bool CRV_JOIN_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

// Stores the value through its attribute id rather than by assigning the member, as the rule
// setters do.
bool CRV_JOIN_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

// The journal name and the prefix are returned as fresh copies, the prefix in persistent memory;
// the class name below is a literal and must not be freed.
char* CRV_JOIN_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.JoinCurves"); }
char* CRV_JOIN_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Join Curve"); }
const char* CRV_JOIN_feature_parms::ask_kbe_class_name() { return "wb_curve_join"; }

// A link from KLINK_create_wb_feature is preferred. Only when it gives none is the joined curve
// link made for the same instance and record.
OM::Object* CRV_JOIN_feature_parms::create_klink(OM::Object* instance) {
  auto* record = static_cast<FEATURE_RECORD*>(OM_ask_owner(this));
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_joined_curve_featFactory::klink_joined_curve_feat(instance, record);
}

void CRV_JOIN_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "join_curve";
}

// Without a profile no folder appears. With one, the folder is created before the references are
// read, so it shows even when it stays empty.
void CRV_JOIN_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  auto* profile = static_cast<CM_profile*>(input_curves);
  if (!profile) return;
  PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Input String", "insect");
  const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) {
    // A reference may hold a tag with no object behind it; it is skipped and the rest are still
    // listed.
    OM::Object* object = TAG_ask_pointer_of_tag(profile->gref->Value(i));
    if (!object) continue;
    PARTNAV_add_object_to_folder(node, folder, object);
  }
}

}  // namespace Vorn
