// Parameters of the offset curve feature: names, tolerance, the method's
// expressions, navigator folders, labeling scheme and the rule-language
// class "wb_curve_offset" with the services its link calls, and the map of
// a copy's output curves.

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offset_curves.h"
#include "document/es.h"
#include "featurebase/cmp.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "document/rm.h"
#include "featureapp/pem_ls.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "shapes/dirr.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::OFFCRV_feature_parms;
using Vorn::IM::InstanceValue;

namespace {

constexpr int kOffcrvKbeRows = 10;
enum OffcrvKbeRow {
  kStringToOffset,
  kOffsetSide,
  kOffsetMethod,
  kOffsetType,
  kOffsetDistance,
  kDraftAngle,
  kOffsetAxisVector,
  kTrimOption,
  kPlaneOrientation,
  kTolerances
};

unsigned g_offcrv_tokens[kOffcrvKbeRows] = {};
const char* g_offcrv_class_name = nullptr;

OFFCRV_feature_parms* OffcrvParmsOf(void* object) { return static_cast<OFFCRV_feature_parms*>(object); }

template <class T>
T* OffcrvValueAs(InstanceValue* value) {
  return value ? dynamic_cast<T*>(value) : nullptr;
}

// Methods the rule class covers: distance, draft and axial.
bool OffcrvRuleMethod(int method) { return method == 0 || method == 1 || method == 3; }

// Rule names of the stored options.
struct OffcrvName {
  const char* name;
  int value;
};
const OffcrvName kOffcrvSides[] = {{"Forward", 1}, {"Reverse", -1}};
const OffcrvName kOffcrvMethods[] = {{"Distance_Method", 0}, {"Draft_Method", 1}, {"Axial_Method", 3}};
const OffcrvName kOffcrvTypes[] = {{"General_Offset", 0}, {"Rough_Offset", 1}};
const OffcrvName kOffcrvTrims[] = {{"None", 0}, {"Extended_Tangents", 1}, {"Fillet", 2}};

template <size_t N>
const char* OffcrvNameOf(const OffcrvName (&names)[N], int value) {
  for (const OffcrvName& n : names)
    if (n.value == value) return n.name;
  return "None";
}

// The rule instance driving the parameters' feature, if any.
Vorn::OM::Object* OffcrvInstanceOf(OFFCRV_feature_parms* parms) {
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(OM_ask_owner(parms));
  return link ? link->ask_instance() : nullptr;
}

// Whether the rule class answers for these parameters: a rule method with no
// instance or one of the class. Another method with such an instance is an error.
bool OffcrvTableApplies(OFFCRV_feature_parms* parms, int* code) {
  *code = 0;
  Vorn::OM::Object* instance = OffcrvInstanceOf(parms);
  const auto* typed = instance ? dynamic_cast<Vorn::IM::Instance*>(instance) : nullptr;
  const bool ours = !typed || typed->ClassToken() == DFK_get_token("wb_curve_offset");
  if (OffcrvRuleMethod(parms->offset_method)) return ours;
  if (typed && ours) *code = OFFCRV_ERR_law_instance;
  return false;
}

// The profile's stored references, in order.
std::vector<tag_t> OffcrvProfileRefs(Vorn::OM::Object* profile) {
  std::vector<tag_t> out;
  if (!profile) return out;
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  for (int i = 0; i < n; ++i)
    if (const tag_t t = OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i)) out.push_back(t);
  return out;
}

int OffcrvSetName(InstanceValue* value, const char* name) {
  auto* out = OffcrvValueAs<Vorn::IM::NameInstanceValue>(value);
  if (!out) return KLINK_ERR_bad_value;
  out->Set(name);
  return 0;
}

int OffcrvSetNumber(InstanceValue* value, double number) {
  auto* out = OffcrvValueAs<Vorn::IM::NumberInstanceValue>(value);
  if (!out) return KLINK_ERR_bad_value;
  out->Set(number);
  return 0;
}

// A list of one vector, the direction object's, or an empty list.
int OffcrvSetDirectionList(InstanceValue* value, tag_t direction) {
  auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(value);
  if (!list) return KLINK_ERR_bad_value;
  double v[3] = {0, 0, 0};
  if (direction && DIRR_ask_direction(direction, v) == 0) list->Append(Vorn::IM::VectorInstanceValue::Create(v));
  return 0;
}

double OffcrvExpValue(Vorn::OM::Object* exp) {
  return exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp)) : 0.0;
}

int GetStringToOffset(void* object, InstanceValue* value) {
  if (!OffcrvValueAs<Vorn::IM::ListInstanceValue>(value)) return KLINK_ERR_bad_value;
  std::vector<tag_t> tags = OffcrvProfileRefs(OffcrvParmsOf(object)->input_curves);
  for (tag_t& t : tags) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 && type == 134)
      if (Vorn::FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(t)) t = feature->GetTag();
  }
  return tags.empty() ? 0 : KLINK_set_tags_of_rule(value, static_cast<int>(tags.size()), tags.data());
}

int GetOffsetSide(void* object, InstanceValue* value) {
  return OffcrvSetName(value, OffcrvNameOf(kOffcrvSides, OffcrvParmsOf(object)->side_direction));
}

int GetOffsetMethod(void* object, InstanceValue* value) {
  return OffcrvSetName(value, OffcrvNameOf(kOffcrvMethods, OffcrvParmsOf(object)->offset_method));
}

int GetOffsetType(void* object, InstanceValue* value) {
  return OffcrvSetName(value, OffcrvNameOf(kOffcrvTypes, OffcrvParmsOf(object)->rough_offset));
}

int GetOffsetDistance(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  Vorn::OM::Object* exp = p->offset_method == 0   ? p->distance
                          : p->offset_method == 1 ? p->draft_height
                          : p->offset_method == 3 ? p->offset_value
                                                  : nullptr;
  return OffcrvSetNumber(value, OffcrvExpValue(exp));
}

int GetDraftAngle(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  return OffcrvSetNumber(value, p->offset_method == 1 ? OffcrvExpValue(p->draft_angle) : 0.0);
}

int GetOffsetAxisVector(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  return OffcrvSetDirectionList(value, p->offset_method == 3 ? p->axis_vector : 0);
}

int GetTrimOption(void* object, InstanceValue* value) {
  const int t = OffcrvParmsOf(object)->trim_method;
  return OffcrvSetName(value, t == 0 ? "None" : OffcrvNameOf(kOffcrvTrims, t));
}

int GetPlaneOrientation(void* object, InstanceValue* value) {
  return OffcrvSetDirectionList(value, OffcrvParmsOf(object)->offset_direction);
}

int GetTolerances(void* object, InstanceValue* value) {
  auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(value);
  if (!list) return KLINK_ERR_bad_value;
  list->Append(Vorn::IM::NumberInstanceValue::Create(OffcrvParmsOf(object)->offset_tolerance));
  return 0;
}

// A rule name as the rule language's token.
bool OffcrvNameIs(const char* text, const char* name) {
  return text && *text && DFK_get_token(text) == DFK_get_token(name);
}

// The value a rule name stands for; raises the rule error on the attribute
// for a name outside the list.
template <size_t N>
int OffcrvValueOfName(const OffcrvName (&names)[N], const char* text, Vorn::OM::Object* instance, unsigned token,
                      const char* error) {
  for (const OffcrvName& n : names)
    if (OffcrvNameIs(text, n.name)) return n.value;
  KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, error);
}

int SetOffsetSide(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  const char* text = nullptr;
  KLINK_ask_name_of_rule(value, &text);
  OM_set_int(p, OFFCRV_feature_parms::side_directionAttId,
             OffcrvValueOfName(kOffcrvSides, text, OffcrvInstanceOf(p), g_offcrv_tokens[kOffsetSide],
                               "Unable to edit CURVE OFFSET: Invalid Offset-Side"));
  return 0;
}

int SetTolerances(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  int n = 0;
  Vorn::PoolArray<double> numbers;
  KLINK_ask_numbers_of_rule(value, &n, numbers.out());
  if (n < 1)
    KLINK_error_raise_on_n_values(OffcrvInstanceOf(p), g_offcrv_tokens[kTolerances],
                                  "Need atleast one number in the Tolerances list");
  const double t = numbers[0];
  if (t < -1e-10)
    KLINK_error_raise(OFFCRV_ERR_tolerance, OffcrvInstanceOf(p), g_offcrv_tokens[kTolerances],
                      "Unable to edit CURVE OFFSET");
  OM_set_real(p, OFFCRV_feature_parms::offset_toleranceAttId, std::fabs(t) > 1e-10 ? t : 1e-10);
  return 0;
}

// The name a rule of the instance holds ("" for none); a value made for the
// call is deleted.
std::string OffcrvRuleName(Vorn::OM::Object* instance, unsigned token) {
  InstanceValue* v = nullptr;
  logical owned = false;
  if (KLINK_ask_value_of_rule(instance, token, &v, &owned) != 0 || !v) return std::string();
  const char* text = nullptr;
  KLINK_ask_name_of_rule(v, &text);
  std::string name = text ? text : "";
  if (owned) OM_delete_object(v);
  return name;
}

[[noreturn]] void OffcrvRaise(int line, int code, const char* text) {
  ERROR_raise("offcrv_feature_parms", line, code, "%s", text);
}

// Clears the attribute, then deletes the expression it held.
void OffcrvDropExp(OFFCRV_feature_parms* p, Vorn::OM::Object* exp, Vorn::OM::AttributeId attribute) {
  if (!exp) return;
  OM_set_pointer(p, attribute, nullptr);
  EXP_delete_exp(static_cast<EXP_expression_t*>(exp));
}

struct OffcrvExpSlot {
  Vorn::OM::Object* exp;
  Vorn::OM::AttributeId attribute;
  int measure;
  const char* edit_failed;
  const char* create_failed;
};

// Edits the slot's expression to the text without update, or creates it in
// the part's default unit of the slot's measure.
void OffcrvWriteExp(OFFCRV_feature_parms* p, const OffcrvExpSlot& slot, const char* text) {
  const tag_t part = CONTEXT_ask_work_part();
  if (slot.exp) {
    if (const int code = EXP_edit_exp_no_update(part, static_cast<EXP_expression_t*>(slot.exp), text))
      OffcrvRaise(__LINE__, code, slot.edit_failed);
    return;
  }
  EXP_expression_t* made = nullptr;
  if (const int code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(slot.measure),
                                                     &made))
    OffcrvRaise(__LINE__, code, slot.create_failed);
  OM_set_pointer(p, slot.attribute, made);
}

// The method's expressions take the texts; the other methods' expressions
// and any law go.
void OffcrvEditExpressions(OFFCRV_feature_parms* p, int method, const char* first, const char* second) {
  using P = OFFCRV_feature_parms;
  const OffcrvExpSlot distance = {p->distance, P::distanceAttId, UNIT_MEASURE_length,
                                  "Unable to edit CURVE OFFSET: Editing distance expression failed",
                                  "Unable to edit CURVE OFFSET: Creating distance expression failed"};
  const OffcrvExpSlot height = {p->draft_height, P::draft_heightAttId, UNIT_MEASURE_length,
                                "Unable to edit CURVE OFFSET: Editing draft height failed",
                                "Unable to edit CURVE OFFSET: Creating draft height expression failed"};
  const OffcrvExpSlot angle = {p->draft_angle, P::draft_angleAttId, UNIT_MEASURE_angle,
                               "Unable to edit CURVE OFFSET: Editing draft angle failed",
                               "Unable to edit CURVE OFFSET: Creating draft angle expression failed"};
  const OffcrvExpSlot value = {p->offset_value, P::offset_valueAttId, UNIT_MEASURE_length,
                               "Unable to edit CURVE OFFSET: Editing offset-value expression failed",
                               "Unable to edit CURVE OFFSET: Creating offset value expression failed"};
  if (method == 0) {
    const bool present = distance.exp != nullptr;
    OffcrvWriteExp(p, distance, first);
    if (!present) {
      OffcrvDropExp(p, height.exp, height.attribute);
      OffcrvDropExp(p, angle.exp, angle.attribute);
      OffcrvDropExp(p, value.exp, value.attribute);
    }
  } else if (method == 1) {
    const bool present = height.exp != nullptr;
    OffcrvWriteExp(p, height, first);
    OffcrvWriteExp(p, angle, second);
    if (!present) {
      OffcrvDropExp(p, distance.exp, distance.attribute);
      OffcrvDropExp(p, value.exp, value.attribute);
    }
  } else if (method == 3) {
    const bool present = value.exp != nullptr;
    OffcrvWriteExp(p, value, first);
    if (!present) {
      OffcrvDropExp(p, height.exp, height.attribute);
      OffcrvDropExp(p, angle.exp, angle.attribute);
      OffcrvDropExp(p, distance.exp, distance.attribute);
    }
  } else {
    return;
  }
  if (auto* law = static_cast<Vorn::MODL_law*>(p->law)) {
    MODL_law_fix_up_links(2, static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(p)), law);
    Vorn::OM::SetReferencedSubObject(p, P::lawAttId, nullptr);
    MODL_law_pm_free(law);
  }
}

// A number rule of the instance as "%.15g" text (0 for none).
std::string OffcrvRuleNumberText(Vorn::OM::Object* instance, unsigned token) {
  InstanceValue* v = nullptr;
  logical owned = false;
  double number = 0.0;
  if (KLINK_ask_value_of_rule(instance, token, &v, &owned) == 0 && v) {
    if (auto* n = OffcrvValueAs<Vorn::IM::NumberInstanceValue>(v)) number = n->Value();
    if (owned) OM_delete_object(v);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

// The axis of an axial offset from the instance's first "Offset_Axis_Vector".
void OffcrvEditAxis(OFFCRV_feature_parms* p, Vorn::OM::Object* instance) {
  const unsigned token = g_offcrv_tokens[kOffsetAxisVector];
  InstanceValue* v = nullptr;
  logical owned = false;
  KLINK_ask_value_of_rule(instance, token, &v, &owned);
  InstanceValue* first = v;
  if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(v)) first = list->Count() > 0 ? list->Item(0) : nullptr;
  double unit[3] = {0, 0, 0};
  int problem = 0;
  if (!first) {
    problem = 1;
  } else if (auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(first)) {
    const double* d = vector->Value();
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 1e-10)) problem = 3;
    for (int i = 0; i < 3 && !problem; ++i) unit[i] = d[i] / length;
  } else {
    problem = 2;
  }
  if (owned && v) OM_delete_object(v);
  if (problem == 1)
    KLINK_error_raise_on_n_values(instance, token, "Need atleast one vector input in the Offset-Axis-Vector list");
  if (problem == 2)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token,
                      "Unable to edit CURVE OFFSET: Invalid Offset-Axis-Vector input ");
  if (problem == 3)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, "Unable to edit CURVE OFFSET: Offset-Axis-Vector is Invalid ");
  if (p->axis_vector) {
    DIRR_set_direction(p->axis_vector, unit);
    return;
  }
  const double origin[3] = {0, 0, 0};
  Vorn::OM::Object* record = OM_ask_owner(p);
  OM_set_tag(p, OFFCRV_feature_parms::axis_vectorAttId,
             DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, unit));
}

// The options as the instance's method, type and trim names give them.

int SetOffsetOptions(void* object, InstanceValue*) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  Vorn::OM::Object* instance = OffcrvInstanceOf(p);
  if (!instance) return 0;
  const std::string method_name = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]);
  const std::string type_name = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetType]);
  const std::string trim_name = OffcrvRuleName(instance, g_offcrv_tokens[kTrimOption]);
  const char* method = method_name.c_str();
  const char* type = type_name.c_str();
  const char* trim = trim_name.c_str();
  if (OffcrvNameIs(method, "Axial_Method") && OffcrvNameIs(type, "Rough_Offset"))
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kOffsetType],
                      "Unable to edit CURVE OFFSET: Rough_Offset is not allowed with 3D-Axial-Offset Method");
  if (OffcrvNameIs(type, "Rough_Offset") && OffcrvNameIs(trim, "None"))
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kTrimOption],
                      "Unable to edit CURVE OFFSET: Trim-Option of NONE is not allowed with Rough-Offset");
  const int m = OffcrvValueOfName(kOffcrvMethods, method, instance, g_offcrv_tokens[kOffsetMethod],
                                  "Unable to edit CURVE OFFSET: Invalid Offset-Method");
  OM_set_int(p, OFFCRV_feature_parms::offset_methodAttId, m);
  OM_set_int(p, OFFCRV_feature_parms::rough_offsetAttId,
             OffcrvValueOfName(kOffcrvTypes, type, instance, g_offcrv_tokens[kOffsetType],
                               "Unable to edit CURVE OFFSET: Invalid Offset-Type"));
  OM_set_int(p, OFFCRV_feature_parms::trim_methodAttId,
             OffcrvValueOfName(kOffcrvTrims, trim, instance, g_offcrv_tokens[kTrimOption],
                               "Unable to edit CURVE OFFSET: Invalid Trim-Option"));
  const std::string first = OffcrvRuleNumberText(instance, g_offcrv_tokens[kOffsetDistance]);
  const std::string second = OffcrvRuleNumberText(instance, g_offcrv_tokens[kDraftAngle]);
  OffcrvEditExpressions(p, m, first.c_str(), second.c_str());
  if (m == 3) {
    OffcrvEditAxis(p, instance);
  } else if (const tag_t axis = p->axis_vector) {
    OM_set_tag(p, OFFCRV_feature_parms::axis_vectorAttId, 0);
    UPDATE_log_entity_to_delete(axis);
  }
  return 0;
}

// --- the input string and plane of a rule ---------------------------------------

// A rule value of the instance, deleted at scope exit when made for the read.
struct OffcrvRuleValue {
  InstanceValue* value = nullptr;
  logical owned = false;
  OffcrvRuleValue(Vorn::OM::Object* instance, unsigned token) {
    if (KLINK_ask_value_of_rule(instance, token, &value, &owned) != 0) value = nullptr;
  }
  ~OffcrvRuleValue() {
    if (owned && value) OM_delete_object(value);
  }
  OffcrvRuleValue(const OffcrvRuleValue&) = delete;
  OffcrvRuleValue& operator=(const OffcrvRuleValue&) = delete;
};

const char* OffcrvVerb(bool create) { return create ? "create" : "edit"; }

// The profile of the rule's "String_To_Offset" list (or of the value given),
// in chain order from its first plain curve.
Vorn::CM_profile* OffcrvProfileOfRule(Vorn::OM::Object* instance, InstanceValue* value, int method, bool create,
                                      Vorn::FEATURE_RECORD* record) {
  const unsigned token = g_offcrv_tokens[kStringToOffset];
  std::unique_ptr<OffcrvRuleValue> read;
  if (instance) {
    read = std::make_unique<OffcrvRuleValue>(instance, token);
    value = read->value;
  }
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (!value || KLINK_get_eids_from_input_list(value, &n, tags.out()) != 0 || n == 0)
    KLINK_error_raise_on_n_values(instance, token, "Need atleast one input in the String_To_Offset list");
  tag_t first = 0;
  if (const int code = OFFCRV_feature_parms_check_input_eids(n, tags.get(), &first))
    KLINK_error_raise(code, instance, token, create ? "Unable to create CURVE OFFSET" : "Unable to edit CURVE OFFSET");
  KLINK_remove_duplicate_eids(&n, tags.get());
  if (first) {
    // The string starts at the first plain curve and runs on in chain order.
    int direction = 1;
    CMP_set_first_tag_and_ordered_cvs(n, tags.get(), first, TOLER_ask_distance_tol(), &direction);
  }
  CMP_string_list_s list{};
  CMP_create_string_list(1, n, &list);
  list.strings[0].num_curves = n;
  for (int i = 0; i < n; ++i) list.strings[0].curves[i] = tags[i];
  Vorn::CM_profile* profile = nullptr;
  const int code = OFFCRV_create_profile(&list, record, method, &profile);
  CMP_free_string_list(&list);
  if (code) ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to %s CURVE OFFSET", OffcrvVerb(create));
  return profile;
}

// The plane of a string that fixes none, from "Offset_Plane_Orientation": a
// vector (the normal) or a point (with the start point and tangent). 0, or
// the code of the table of texts below.
int OffcrvEvalPlaneOrientation(Vorn::OM::Object* instance, InstanceValue* given, unsigned token,
                               OFFCRV_instance_s* in) {
  std::unique_ptr<OffcrvRuleValue> read;
  InstanceValue* value = given;
  if (!value) {
    read = std::make_unique<OffcrvRuleValue>(instance, token);
    value = read->value;
  }
  InstanceValue* item = value;
  if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(value)) item = list->Count() > 0 ? list->Item(0) : nullptr;
  if (!item) return 1;
  double length = 0.0, unit[3], side[3];
  const double* a = in->start_tangent;
  if (auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(item)) {
    if (VEC3_unitize(vector->Value(), 1e-10, &length, unit) != 0) return 3;
    Vorn::Math::cross(unit, a, side);
    if (VEC3_unitize(side, 1e-10, &length, side) != 0) return 4;
    Vorn::Math::copy(unit, in->plane_normal);
    Vorn::Math::copy(side, in->side_vector);
    return 0;
  }
  double point[3];
  bool is_point = false;
  if (auto* p = OffcrvValueAs<Vorn::IM::PointInstanceValue>(item)) {
    Vorn::Math::copy(p->Value(), point);
    is_point = true;
  } else if (auto* o = OffcrvValueAs<Vorn::IM::ObjectInstanceValue>(item)) {
    is_point = !o->Tags().empty() && RM_ask_entity_type(o->Tags()[0]) == RM_type_point &&
               ES_ask_coordinates_of_point(o->Tags()[0], point) == 0;
  }
  if (!is_point) return 2;
  double d[3], n[3];
  Vorn::Math::difference(point, in->start_point, d);
  if (VEC3_unitize(d, 1e-10, &length, d) != 0) return 5;
  Vorn::Math::cross(d, a, n);
  if (!(Vorn::Math::length(n) > 1e-10)) return 6;
  Vorn::Math::copy(n, in->plane_normal);
  Vorn::Math::cross(n, a, in->side_vector);
  return 0;
}

// A failed plane orientation: the new profile goes, then the rule error.
[[noreturn]] void OffcrvRaisePlaneOrientation(int code, Vorn::OM::Object* instance, unsigned token, bool create,
                                              Vorn::CM_profile* profile) {
  CMP_delete_profile_and_collectors(1, nullptr, profile);
  if (code == 1)
    KLINK_error_raise_on_n_values(instance, token, "Need atleast one input in the Offset-Plane_Orientation list");
  static const char* const kTexts[2][5] = {
      {"Unable to create CURVE OFFSET: Invalid Offset-Plane-Orientation input ",
       "Unable to create CURVE OFFSET: Offset-Plane-Orientation Vector is Invalid ",
       "Unable to create CURVE OFFSET: Offset-Plane-Orientation vector collinear with profile ",
       "Unable to create CURVE OFFSET: Offset-Plane-Orientation point is collinear with profile start point ",
       "Unable to create CURVE OFFSET: Offset-Plane normal is collinear with profile "},
      {"Unable to edit CURVE OFFSET: Invalid Offset-Plane-Orientation input ",
       "Unable to edit CURVE OFFSET: Offset-Plane-Orientation Vector is Invalid ",
       "Unable to edit CURVE OFFSET: Offset-Plane-Orientation vector collinear with profile ",
       "Unable to edit CURVE OFFSET: Offset-Plane-Orientation point is collinear with profile start point ",
       "Unable to edit CURVE OFFSET: Offset-Plane normal is collinear with profile "}};
  KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, kTexts[create ? 0 : 1][code - 2]);
}

// The setter of "String_To_Offset" (and, with a rule instance, of
// "Offset_Plane_Orientation"): a new input profile, its plane and side.
int OffcrvEditInputString(OFFCRV_feature_parms* p, InstanceValue* value, bool plane_row) {
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(p));
  Vorn::OM::Object* instance = OffcrvInstanceOf(p);
  if (plane_row && !instance) return 0;
  const bool suppressed = record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record);
  int method = p->offset_method;
  if (instance)
    method = OffcrvValueOfName(kOffcrvMethods, OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]).c_str(),
                               instance, g_offcrv_tokens[kOffsetMethod],
                               "Unable to edit CURVE OFFSET: Invalid Offset-Method");
  Vorn::CM_profile* profile = OffcrvProfileOfRule(instance, plane_row ? nullptr : value, method, false, record);
  OFFCRV_instance_s in{};
  const int vectors = OFFCRV_compute_vectors_profile(profile, record, in.reference_direction, &in.offset_curve_direction,
                                                     in.start_point, in.start_tangent, in.plane_normal, in.side_vector);
  if (vectors == OFFCRV_ERR_linear && instance)
    if (const int code = OffcrvEvalPlaneOrientation(instance, plane_row ? value : nullptr,
                                                    g_offcrv_tokens[kPlaneOrientation], &in))
      OffcrvRaisePlaneOrientation(code, instance, g_offcrv_tokens[kPlaneOrientation], false, profile);
  auto* old = static_cast<Vorn::CM_profile*>(p->input_curves);
  if (profile != old) {
    if (old) {
      const bool reversed = (old->flags & CMP_PROFILE_reversed) != 0;
      if (((profile->flags & CMP_PROFILE_reversed) != 0) != reversed)
        OM_set_int(profile, Vorn::CM_profile::flagsAttId,
                   reversed ? (profile->flags | CMP_PROFILE_reversed) : (profile->flags & ~CMP_PROFILE_reversed));
      CMP_fix_up_links(CMP_link_detach, record, old);
      Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, nullptr);
      CMP_delete_profile_and_collectors(1, record, old);
    }
    Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, profile);
    CMP_fix_up_links(CMP_link_attach, record, profile);
  }
  int mask = p->version_mask;
  if (!(mask & 2)) {
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    OM_set_tag(p, OFFCRV_feature_parms::reference_directionAttId,
               DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, z));
    mask |= 2;
  }
  if (!(mask & 4)) mask |= 4;
  if (mask != p->version_mask) OM_set_int(p, OFFCRV_feature_parms::version_maskAttId, mask);
  if (Vorn::Math::dot(in.side_vector, in.side_vector) > 1e-10 * 1e-10) {
    if (vectors == OFFCRV_ERR_linear) {
      if (p->offset_direction) {
        DIRR_set_direction(p->offset_direction, in.plane_normal);
      } else {
        const double origin[3] = {0, 0, 0};
        OM_set_tag(p, OFFCRV_feature_parms::offset_directionAttId,
                   DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, in.plane_normal));
      }
    } else if (const tag_t gone = p->offset_direction) {
      OM_set_tag(p, OFFCRV_feature_parms::offset_directionAttId, 0);
      UPDATE_log_entity_to_delete(gone);
    }
    if (p->reference_direction) DIRR_set_direction(p->reference_direction, in.plane_normal);
  }
  if (suppressed) {
    std::vector<tag_t> now;
    int list = 0;
    if (CMP_ask_data(1, profile, &list) == 0 && list) {
      int count = 0;
      KI_colist(list, &count);
      now.resize(count > 0 ? count : 0);
      if (count > 0) KI_gttgli(list, 1, count, reinterpret_cast<int*>(now.data()));
      KI_delist(list);
    }
    auto known = [&](tag_t t) { return std::find(now.begin(), now.end(), t) != now.end(); };
    const int n = OM_vask_array_length(p, OFFCRV_feature_parms::offset_curvesAttId);
    for (int i = 0; i < n; ++i) {
      for (auto a : {OFFCRV_feature_parms::first_indexAttId, OFFCRV_feature_parms::last_indexAttId})
        if (i < OM_vask_array_length(p, a) && !known(OM_ask_tag_elem(p, a, i))) OM_set_tag_elem(p, a, i, 0);
      const bool none = (i >= OM_vask_array_length(p, OFFCRV_feature_parms::first_indexAttId) ||
                         !OM_ask_tag_elem(p, OFFCRV_feature_parms::first_indexAttId, i)) &&
                        (i >= OM_vask_array_length(p, OFFCRV_feature_parms::last_indexAttId) ||
                         !OM_ask_tag_elem(p, OFFCRV_feature_parms::last_indexAttId, i));
      if (none) RM_set_sleep_state(OM_ask_tag_elem(p, OFFCRV_feature_parms::offset_curvesAttId, i), true);
    }
  }
  return 0;
}

int SetStringToOffset(void* object, InstanceValue* value) {
  return OffcrvEditInputString(OffcrvParmsOf(object), value, false);
}

int SetPlaneOrientation(void* object, InstanceValue* value) {
  return OffcrvEditInputString(OffcrvParmsOf(object), value, true);
}

KLINK_attribute_t g_offcrv_rows[kOffcrvKbeRows] = {
    {"String_To_Offset", &g_offcrv_tokens[kStringToOffset], KLINK_KIND_list, GetStringToOffset, SetStringToOffset},
    {"Offset_Side", &g_offcrv_tokens[kOffsetSide], KLINK_KIND_name, GetOffsetSide, SetOffsetSide},
    {"Offset_Method", &g_offcrv_tokens[kOffsetMethod], KLINK_KIND_name, GetOffsetMethod, SetOffsetOptions},
    {"Offset_Type", &g_offcrv_tokens[kOffsetType], KLINK_KIND_name, GetOffsetType, SetOffsetOptions},
    {"Offset_Distance", &g_offcrv_tokens[kOffsetDistance], KLINK_KIND_number, GetOffsetDistance, SetOffsetOptions},
    {"Draft_Angle", &g_offcrv_tokens[kDraftAngle], KLINK_KIND_number, GetDraftAngle, SetOffsetOptions},
    {"Offset_Axis_Vector", &g_offcrv_tokens[kOffsetAxisVector], KLINK_KIND_list, GetOffsetAxisVector, SetOffsetOptions},
    {"Trim_Option", &g_offcrv_tokens[kTrimOption], KLINK_KIND_name, GetTrimOption, SetOffsetOptions},
    {"Offset_Plane_Orientation", &g_offcrv_tokens[kPlaneOrientation], KLINK_KIND_list, GetPlaneOrientation,
     SetPlaneOrientation},
    {"Tolerances", &g_offcrv_tokens[kTolerances], KLINK_KIND_list, GetTolerances, SetTolerances},
};

KLINK_class_t g_offcrv_table = {0, kOffcrvKbeRows, g_offcrv_rows};

OFFCRV_feature_parms* OffcrvParmsOfLink(Vorn::KLINK_feat* link) {
  Vorn::OM::Object* record = link ? link->ask_record() : nullptr;
  if (!record) return nullptr;
  return dynamic_cast<OFFCRV_feature_parms*>(FREC_ask_parms(static_cast<Vorn::FEATURE_RECORD*>(record)));
}

// The class table's answer for a token: its code, or *base when the table
// does not apply or has no row for the token.
typedef int (*OffcrvTableFn)(KLINK_class_t*, void*, unsigned, Vorn::OM::Object*, logical*);
int OffcrvTableValue(OFFCRV_feature_parms* p, OffcrvTableFn fn, unsigned token, Vorn::OM::Object* value, bool* base) {
  int code = 0;
  *base = false;
  if (!OffcrvTableApplies(p, &code)) {
    *base = code == 0;
    return code;
  }
  KLINK_ask_tokens(&g_offcrv_table);
  logical handled = false;
  code = fn(&g_offcrv_table, p, token, value, &handled);
  *base = code == 0 && !handled;
  return code;
}

bool OffcrvIsFeature(tag_t entity) {
  Vorn::OM::Object* o = TAG_ask_pointer_of_tag(entity);
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId);
}

}  // namespace

extern "C" {

int OFFCRV_feature_parms_check_input_eids(int count, const tag_t* entities, tag_t* first) {
  for (int i = 0; i < count; ++i) {
    const tag_t e = entities[i];
    bool ok = false;
    bool plain = true;
    if (OffcrvIsFeature(e)) {
      int category = 0;
      if (Vorn::FEATURE_PARMS* parms = FREC_ask_parms(Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(e)))
        parms->ask_category(&category);
      ok = category == 1 || category == 2;
      plain = false;
    } else {
      int type = 0, subtype = 0;
      if (e && RM_ask_entity_type_and_subtype(e, &type, &subtype) == 0) {
        switch (type) {
          case 1: case 2: case 3: case 5: case 6: case 9: ok = true; break;
          case 134: ok = true; plain = false; break;
          case 70: ok = subtype == 2 || subtype == 3; plain = subtype != 2; break;
          default: break;
        }
      }
    }
    if (!ok) return OFFCRV_ERR_bad_input;
    if (i == 0 && first) *first = plain ? e : 0;
  }
  return 0;
}

void OFFCRV_feature_parms_ask_kbe_attributes(Vorn::KLINK_feat* link, int* count, unsigned** tokens, int** kinds) {
  OFFCRV_feature_parms* p = OffcrvParmsOfLink(link);
  if (!p || !OffcrvRuleMethod(p->offset_method)) return;
  KLINK_ask_tokens(&g_offcrv_table);
  KLINK_ask_attributes(&g_offcrv_table, count, tokens, kinds);
}

const char* OFFCRV_feature_parms_ask_rule_text(Vorn::KLINK_feat* link, unsigned token) {
  OFFCRV_feature_parms* p = OffcrvParmsOfLink(link);
  if (!p) return nullptr;
  if (token == DFK_get_token("Offset_Distance")) {
    Vorn::OM::Object* exp = p->offset_method == 0   ? p->distance
                            : p->offset_method == 1 ? p->draft_height
                            : p->offset_method == 3 ? p->offset_value
                                                    : nullptr;
    return exp ? KLINK_ask_rule_text_of_exp(exp) : nullptr;
  }
  if (token == DFK_get_token("Draft_Angle") && p->offset_method == 1 && p->draft_angle)
    return KLINK_ask_rule_text_of_exp(p->draft_angle);
  return nullptr;
}

bool OFFCRV_feature_parms_is_equal(Vorn::KLINK_feat*, unsigned token, InstanceValue* first, InstanceValue* second) {
  if (token != DFK_get_token("String_To_Offset")) return false;
  int n1 = 0, n2 = 0;
  Vorn::PoolArray<tag_t> a, b;
  if (KLINK_get_eids_from_input_list(first, &n1, a.out()) != 0) return false;
  if (KLINK_get_eids_from_input_list(second, &n2, b.out()) != 0) return false;
  if (n1 != n2) return false;
  std::vector<tag_t> set;
  for (int i = 0; i < n1; ++i) {
    bool seen = false;
    for (tag_t t : set) seen = seen || t == a[i];
    if (!seen) set.push_back(a[i]);
  }
  for (int i = 0; i < n2; ++i) {
    size_t k = 0;
    while (k < set.size() && set[k] != b[i]) ++k;
    if (k == set.size()) return false;
    set.erase(set.begin() + static_cast<long>(k));
  }
  return set.empty();
}


// The feature a rule instance asks for: its options, distance, tolerance,
// input string, axis and plane checked and turned into a working record.
Vorn::FEATURE_RECORD* OFFCRV_feature_parms_create_offcrv_feat_for_klink(Vorn::KLINK_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  KLINK_ask_tokens(&g_offcrv_table);
  OFFCRV_instance_s in{};
  in.side_direction = OffcrvValueOfName(kOffcrvSides, OffcrvRuleName(instance, g_offcrv_tokens[kOffsetSide]).c_str(),
                                        instance, g_offcrv_tokens[kOffsetSide],
                                        "Unable to create CURVE OFFSET: Invalid Offset-Side");
  const std::string method = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]);
  const std::string type = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetType]);
  in.offset_method = OffcrvValueOfName(kOffcrvMethods, method.c_str(), instance, g_offcrv_tokens[kOffsetMethod],
                                       "Unable to create CURVE OFFSET: Invalid Offset-Method");
  in.rough_offset = OffcrvValueOfName(kOffcrvTypes, type.c_str(), instance, g_offcrv_tokens[kOffsetType],
                                      "Unable to create CURVE OFFSET: Invalid Offset-Type");
  if (in.offset_method == 3 && in.rough_offset == 1)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kOffsetType],
                      "Unable to create CURVE OFFSET: Rough_Offset is not allowed with 3D-Axial-Offset Method");
  const std::string distance = OffcrvRuleNumberText(instance, g_offcrv_tokens[kOffsetDistance]);
  const std::string angle = OffcrvRuleNumberText(instance, g_offcrv_tokens[kDraftAngle]);
  char zero[32];
  std::snprintf(zero, sizeof zero, "%g", 0.0);
  const double d = std::atof(distance.c_str()), a = std::atof(angle.c_str());
  auto put = [&](char* text, double* v, bool mine, const std::string& given, double value) {
    std::snprintf(text, 1024, "%s", mine ? given.c_str() : zero);
    *v = mine ? value : 0.0;
  };
  put(in.distance_text, &in.distance_value, in.offset_method == 0, distance, d);
  put(in.draft_height_text, &in.draft_height_value, in.offset_method == 1, distance, d);
  put(in.offset_value_text, &in.offset_value, in.offset_method == 3, distance, d);
  put(in.draft_angle_text, &in.draft_angle_value, in.offset_method == 1, angle, a);
  const std::string trim = OffcrvRuleName(instance, g_offcrv_tokens[kTrimOption]);
  in.trim_method = OffcrvValueOfName(kOffcrvTrims, trim.c_str(), instance, g_offcrv_tokens[kTrimOption],
                                     "Unable to create CURVE OFFSET: Invalid Trim-Option");
  if (in.rough_offset == 1 && in.trim_method == 0)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kTrimOption],
                      "Unable to create CURVE OFFSET: Trim-Option of NONE is not allowed with Rough-Offset");
  {
    OffcrvRuleValue tolerances(instance, g_offcrv_tokens[kTolerances]);
    int n = 0;
    Vorn::PoolArray<double> numbers;
    if (tolerances.value) KLINK_ask_numbers_of_rule(tolerances.value, &n, numbers.out());
    if (n < 1)
      KLINK_error_raise_on_n_values(instance, g_offcrv_tokens[kTolerances],
                                    "Need atleast one number in the Tolerances list");
    const double t = numbers[0];
    if (t < -1e-10)
      KLINK_error_raise(OFFCRV_ERR_tolerance, instance, g_offcrv_tokens[kTolerances], "Unable to create CURVE OFFSET");
    in.offset_tolerance = std::fabs(t) > 1e-10 ? t : 1e-10;
  }
  in.copy_count = 1;
  in.copy_type = OFFCRV_copy_type_copy;
  in.string_tolerance = TOLER_ask_distance_tol();
  CMP_reset_cmp_profile(&in.working_profile);
  in.link_status = CMP_link_attach;
  in.update_after_create = 1;
  in.owns_inputs = 1;
  in.out_quintic_type = 1;
  if (const int code = OFFCRV_validate_input(&in))
    ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to create CURVE OFFSET: Set of Inputs Invalid");
  in.input_profile = OffcrvProfileOfRule(instance, nullptr, in.offset_method, true, nullptr);
  if (in.offset_method == 3) {
    const unsigned token = g_offcrv_tokens[kOffsetAxisVector];
    OffcrvRuleValue axis(instance, token);
    InstanceValue* first = axis.value;
    if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(axis.value))
      first = list->Count() > 0 ? list->Item(0) : nullptr;
    auto fail = [&](const char* text, bool count) {
      CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
      if (count) KLINK_error_raise_on_n_values(instance, token, text);
      KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, text);
    };
    if (!first) fail("Need atleast one vector input in the Offset-Axis-Vector list", true);
    auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(first);
    if (!vector) fail("Unable to create CURVE OFFSET: Invalid Offset-Axis-Vector input ", false);
    double length = 0.0, unit[3];
    if (VEC3_unitize(vector->Value(), 1e-10, &length, unit) != 0)
      fail("Unable to create CURVE OFFSET: Offset-Axis-Vector is Invalid ", false);
    const std::vector<tag_t> refs = OffcrvProfileRefs(in.input_profile);
    const double origin[3] = {0, 0, 0};
    in.axis_direction = DIRR_create_doubles(refs.empty() ? 0 : refs[0], 0, origin, unit);
  }
  const int vectors = OFFCRV_compute_vectors_profile(in.input_profile, nullptr, in.reference_direction,
                                                     &in.offset_curve_direction, in.start_point, in.start_tangent,
                                                     in.plane_normal, in.side_vector);
  if (vectors == OFFCRV_ERR_linear) {
    if (const int code =
            OffcrvEvalPlaneOrientation(instance, nullptr, g_offcrv_tokens[kPlaneOrientation], &in))
      OffcrvRaisePlaneOrientation(code, instance, g_offcrv_tokens[kPlaneOrientation], true, in.input_profile);
  } else if (vectors != 0 && !(vectors == OFFCRV_ERR_no_plane && in.offset_method == 3)) {
    CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
    ERROR_raise("offcrv_feature_parms", __LINE__, vectors, "Unable to create CURVE OFFSET");
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  if (const int code = OFFCRV_create_frec(&in, &record)) {
    if (in.input_profile) CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
    ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to create CURVE OFFSET");
  }
  // The base class's rules the instance gives.
  if (auto* p = dynamic_cast<OFFCRV_feature_parms*>(FREC_ask_parms(record))) {
    int n = 0;
    Vorn::PoolArray<unsigned> tokens;
    Vorn::PoolArray<int> kinds;
    p->FEATURE_CURVE_PARMS::ask_kbe_attributes(&n, tokens.out(), kinds.out());
    for (int i = 0; i < n; ++i) {
      OffcrvRuleValue v(instance, tokens[i]);
      if (v.value) p->FEATURE_CURVE_PARMS::set_kbe_attribute_value(tokens[i], v.value);
    }
  }
  return record;
}

}  // extern "C"

namespace Vorn {

OM::Object* OFFCRV_feature_parms::GetInputCurves() const { return input_curves; }

void OFFCRV_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  int code = 0;
  if (OffcrvTableApplies(this, &code)) {
    KLINK_ask_tokens(&g_offcrv_table);
    KLINK_ask_attributes(&g_offcrv_table, count, tokens, kinds);
  } else if (code) {
    KLINK_error_raise(code, OffcrvInstanceOf(this), 0, "");
  }
  FEATURE_CURVE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

int OFFCRV_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  bool base = false;
  const int code = OffcrvTableValue(this, KLINK_ask_attribute_value, token, value, &base);
  return base ? FEATURE_CURVE_PARMS::ask_kbe_attribute_value(token, value) : code;
}

int OFFCRV_feature_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  bool base = false;
  const int code = OffcrvTableValue(this, KLINK_set_attribute_value, token, value, &base);
  return base ? FEATURE_CURVE_PARMS::set_kbe_attribute_value(token, value) : code;
}

const char* OFFCRV_feature_parms::ask_kbe_class_name() {
  g_offcrv_class_name =
      OffcrvRuleMethod(offset_method) ? "wb_curve_offset" : FEATURE_CURVE_PARMS::ask_kbe_class_name();
  return g_offcrv_class_name;
}

// The record's link when it has one (given the instance when it lacks one);
// else a link the rule service makes for the record.
OM::Object* OFFCRV_feature_parms::create_klink(OM::Object* instance) {
  OM::Object* record = OM_ask_owner(this);
  if (!record) return nullptr;
  if (KLINK_feat* link = KLINK_ask_klink_of_object(record)) return link;
  OM::Object* link = KLINK_create_wb_feature(record, instance);
  if (!link && OffcrvRuleMethod(offset_method))
    link = KLINK_offset_curve_featFactory::klink_offset_curve_feat(instance, record);
  return link;
}

logical OFFCRV_feature_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return object && OM_is_an_owner(this, object);
}

char* OFFCRV_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.OffsetCurve"); }

char* OFFCRV_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Offset Curve"); }

bool OFFCRV_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = offset_tolerance;
  return true;
}

bool OFFCRV_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, offset_toleranceAttId, tolerance);
  return true;
}

EXP_expression* OFFCRV_feature_parms::ask_distance() { return static_cast<EXP_expression*>(distance); }
EXP_expression* OFFCRV_feature_parms::ask_draft_height() { return static_cast<EXP_expression*>(draft_height); }
EXP_expression* OFFCRV_feature_parms::ask_draft_angle() { return static_cast<EXP_expression*>(draft_angle); }
EXP_expression* OFFCRV_feature_parms::ask_offset_value() { return static_cast<EXP_expression*>(offset_value); }

void OFFCRV_feature_parms::process_output_during_recreate(int mode) {
  OM::Object* record = OM_ask_owner(this);
  if (!record || !KLINK_is_object_instantiated(record)) return;
  if (mode == 1) KLINK_clean_feature_children_links(record);
  if (mode == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

// One entry per output curve: it comes from its first input curve and, when
// it has one, its second.
int OFFCRV_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  const int n = OM_vask_array_length(this, offset_curvesAttId);
  const int nf = OM_vask_array_length(this, first_indexAttId);
  const int nl = OM_vask_array_length(this, last_indexAttId);
  std::vector<std::vector<tag_t>> parents;
  std::vector<tag_t> curves;
  std::vector<int> labels;
  for (int i = 0; i < n; ++i) {
    std::vector<tag_t> from;
    from.push_back(i < nf ? OM_ask_tag_elem(this, first_indexAttId, i) : 0);
    if (const tag_t last = i < nl ? OM_ask_tag_elem(this, last_indexAttId, i) : 0) from.push_back(last);
    parents.push_back(from);
    curves.push_back(OM_ask_tag_elem(this, offset_curvesAttId, i));
    labels.push_back(0);
  }
  (*scheme)->AddTrackingData(parents, curves, labels);
  return 0;
}

void OFFCRV_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  if (input_curves) {
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Input String", "insect"))
      for (tag_t t : OffcrvProfileRefs(input_curves))
        if (OM::Object* o = TAG_ask_pointer_of_tag(t)) PARTNAV_add_object_to_folder(node, folder, o);
  }
  if (axis_vector) {
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Axis Vector", "vector"))
      if (OM::Object* o = TAG_ask_pointer_of_tag(axis_vector)) PARTNAV_add_object_to_folder(node, folder, o);
  }
}

}  // namespace Vorn

// Output curves of a feature matched with those of its copy: first with
// first, last with last, inner curves by position.

namespace {

Vorn::OFFCRV_feature_parms* OffcrvMapParms(Vorn::FEATURE_RECORD* record) {
  return record ? dynamic_cast<Vorn::OFFCRV_feature_parms*>(FREC_ask_parms(record)) : nullptr;
}

std::vector<tag_t> OffcrvMapOutputs(Vorn::OFFCRV_feature_parms* p) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, Vorn::OFFCRV_feature_parms::offset_curvesAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, Vorn::OFFCRV_feature_parms::offset_curvesAttId, i));
  return out;
}

// -1 for a reversed input string, else 1.
int OffcrvMapDirection(Vorn::OFFCRV_feature_parms* p) {
  const auto* profile = static_cast<const Vorn::CM_profile*>(p->input_curves);
  return profile && (profile->flags & 2) ? -1 : 1;
}

}  // namespace

extern "C" void OFFCRV_set_output_curve_flip(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map,
                                             Vorn::OM_tag_map* reverse, Vorn::FEATURE_RECORD* other) {
  Vorn::OFFCRV_feature_parms* from = OffcrvMapParms(record);
  Vorn::OFFCRV_feature_parms* to = OffcrvMapParms(other);
  if (!from || !to || !map) return;
  if (from->input_curves && OM_vask_array_length(from->input_curves, Vorn::CM_profile::collectorsAttId) > 0) return;
  const std::vector<tag_t> old_curves = OffcrvMapOutputs(from);
  const std::vector<tag_t> new_curves = OffcrvMapOutputs(to);
  for (tag_t t : old_curves)
    if (t) OM_delete_from_tag_map(map, t);
  if (reverse)
    for (tag_t t : new_curves)
      if (t) OM_delete_from_tag_map(reverse, t);
  if (old_curves.empty() || new_curves.empty()) return;
  std::vector<std::pair<tag_t, tag_t>> pairs = {{old_curves.front(), new_curves.front()}};
  if (old_curves.size() > 1 && new_curves.size() > 1) {
    pairs.emplace_back(old_curves.back(), new_curves.back());
    for (size_t i = 1; i + 1 < old_curves.size() && i + 1 < new_curves.size(); ++i)
      pairs.emplace_back(old_curves[i], new_curves[i]);
  }
  const bool flipped = OffcrvMapDirection(from) != OffcrvMapDirection(to);
  const double origin[3] = {0, 0, 0};
  for (const auto& [o, n] : pairs) {
    if (!o || !n) continue;
    OM_replace_in_tag_map(map, o, n);
    if (reverse) OM_replace_in_tag_map(reverse, n, o);
    if (flipped) CMCP_set_object_pick_point(o, n, origin, 1, 0);
  }
}

namespace Vorn {

void OFFCRV_feature_parms::SetOutputCurveMap(FEATURE_RECORD* record, OM_tag_map* map, OM_tag_map* reverse,
                                             FEATURE_RECORD* other) {
  OFFCRV_set_output_curve_flip(record, map, reverse, other);
}

}  // namespace Vorn
