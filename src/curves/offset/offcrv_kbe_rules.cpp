// The rule-language class "wb_curve_offset" of the offset curve's
// parameters: its rows' getters and setters, and the expression, axis and
// input-profile edits the setters make.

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
#include "curves/offset/offcrv_kbe_internal.h"

namespace offcrv_kbe {


// Maps the ten rows of the rule class onto the parameters' stored attributes, in both directions.
// A read passes OffcrvTableValue, which decides whether the table answers for these parameters,
// and then reaches a getter that fills the rule value handed to it. The setters for method, type,
// trim, distance, draft angle and axis are one function that reads its inputs again from the rule
// instance, and the two setters for string and plane share another that builds a new input
// profile. The token array is shared state: the table's rows point into it, and the setters use it
// to read rules and to name the attribute in errors.
unsigned g_offcrv_tokens[kOffcrvKbeRows] = {};
const char* g_offcrv_class_name = nullptr;

// An unchecked cast from the table's untyped object: the getters and setters must be handed an
// OFFCRV_feature_parms and nothing else, and null is not caught here.
OFFCRV_feature_parms* OffcrvParmsOf(void* object) { return static_cast<OFFCRV_feature_parms*>(object); }

// Methods the rule class covers: distance, draft and axial.
bool OffcrvRuleMethod(int method) { return method == 0 || method == 1 || method == 3; }

// The rule instance driving the parameters' feature, if any.
Vorn::OM::Object* OffcrvInstanceOf(OFFCRV_feature_parms* parms) {
  // The link hangs on the owner of the parameters, not on the parameters themselves. A null result
  // means that no rule drives the feature, which the setters below take as their sign to use the
  // value given or to do nothing.
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(OM_ask_owner(parms));
  return link ? link->ask_instance() : nullptr;
}

// Whether the rule class answers for these parameters: a rule method with no
// instance or one of the class. Another method with such an instance is an error.
bool OffcrvTableApplies(OFFCRV_feature_parms* parms, int* code) {
  *code = 0;
  // For example, method 0 without an instance gives true; method 0 with an instance of another
  // class gives false and code 0, so the caller falls back to its base; method 2 with an instance
  // of this class gives false and OFFCRV_ERR_law_instance.
  Vorn::OM::Object* instance = OffcrvInstanceOf(parms);
  const auto* typed = instance ? dynamic_cast<Vorn::IM::Instance*>(instance) : nullptr;
  // An instance that is no IM::Instance counts like none at all, so a rule method is still
  // answered by the table.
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
  // Zero entries are skipped, so a position in the result can differ from the position in the
  // attribute: stored tags 5, 0, 7 come back as 5, 7.
  for (int i = 0; i < n; ++i)
    if (const tag_t t = OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i)) out.push_back(t);
  return out;
}

// Writes into the value the caller made; a value of another kind is refused with
// KLINK_ERR_bad_value and left unchanged.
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
  // Without a direction object, or when its vector can't be read, the list stays empty and the
  // result is still 0: a missing direction is a valid answer, not an error.
  if (direction && DIRR_ask_direction(direction, v) == 0) list->Append(Vorn::IM::VectorInstanceValue::Create(v));
  return 0;
}

// A missing expression reads as 0.0, so the number getters need no null check of their own.
double OffcrvExpValue(Vorn::OM::Object* exp) {
  return exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp)) : 0.0;
}

// The kind of the value is checked before the profile is read, so a wrong kind fails even when
// there are no curves to report.
int GetStringToOffset(void* object, InstanceValue* value) {
  if (!OffcrvValueAs<Vorn::IM::ListInstanceValue>(value)) return KLINK_ERR_bad_value;
  std::vector<tag_t> tags = OffcrvProfileRefs(OffcrvParmsOf(object)->input_curves);
  // The loop variable is a reference, so a tag is replaced in place and the order of the string is
  // kept. An entity of type 134 that belongs to a feature is reported as that feature; one without
  // a feature keeps its own tag.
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
  // One row serves three attributes: the distance for method 0, the draft height for method 1 and
  // the offset value for method 3. Another method has no expression here and reads as 0.0.
  // OffcrvEditExpressions stores its first text by the same mapping, so the two must change
  // together.
  Vorn::OM::Object* exp = p->offset_method == 0   ? p->distance
                          : p->offset_method == 1 ? p->draft_height
                          : p->offset_method == 3 ? p->offset_value
                                                  : nullptr;
  return OffcrvSetNumber(value, OffcrvExpValue(exp));
}

int GetDraftAngle(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  // Reads as 0.0 outside method 1, even if an angle expression is still stored.
  return OffcrvSetNumber(value, p->offset_method == 1 ? OffcrvExpValue(p->draft_angle) : 0.0);
}

int GetOffsetAxisVector(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  // Outside method 3 the list is empty whatever axis is stored, in step with SetOffsetOptions,
  // which removes the axis for the other methods.
  return OffcrvSetDirectionList(value, p->offset_method == 3 ? p->axis_vector : 0);
}

int GetTrimOption(void* object, InstanceValue* value) {
  const int t = OffcrvParmsOf(object)->trim_method;
  return OffcrvSetName(value, t == 0 ? "None" : OffcrvNameOf(kOffcrvTrims, t));
}

int GetPlaneOrientation(void* object, InstanceValue* value) {
  // The direction is there only for a string that fixes no plane of its own; OffcrvEditInputString
  // removes it for the others, and the list is then empty.
  return OffcrvSetDirectionList(value, OffcrvParmsOf(object)->offset_direction);
}

int GetTolerances(void* object, InstanceValue* value) {
  auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(value);
  if (!list) return KLINK_ERR_bad_value;
  // The single stored tolerance goes out as a list of one number, the shape SetTolerances reads
  // back from its first item.
  list->Append(Vorn::IM::NumberInstanceValue::Create(OffcrvParmsOf(object)->offset_tolerance));
  return 0;
}

// A rule name as the rule language's token.
bool OffcrvNameIs(const char* text, const char* name) {
  // Names are compared as tokens, not as characters. Null or empty text matches no name, so an
  // unset rule ends in the error of OffcrvValueOfName instead of picking a default.
  return text && *text && DFK_get_token(text) == DFK_get_token(name);
}

int SetOffsetSide(void* object, InstanceValue* value) {
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  const char* text = nullptr;
  KLINK_ask_name_of_rule(value, &text);
  // The name becomes the stored sign, for example "Reverse" becomes -1. The conversion runs before
  // OM_set_int is called, so a bad name raises with the old side still in place.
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
  // The raise does not return, which is what makes reading numbers[0] below valid.
  if (n < 1)
    KLINK_error_raise_on_n_values(OffcrvInstanceOf(p), g_offcrv_tokens[kTolerances],
                                  "Need atleast one number in the Tolerances list");
  const double t = numbers[0];
  // Values down to -1e-10 pass as rounding noise around zero; only those below it are refused.
  if (t < -1e-10)
    KLINK_error_raise(OFFCRV_ERR_tolerance, OffcrvInstanceOf(p), g_offcrv_tokens[kTolerances],
                      "Unable to edit CURVE OFFSET");
  // The stored tolerance is at least 1e-10, so it is never zero or negative. For example 0.01 is
  // stored as it is, while 0 and -5e-11 both become 1e-10.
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
  // The text is copied before the value is deleted, since it may point into that value.
  std::string name = text ? text : "";
  if (owned) OM_delete_object(v);
  return name;
}

// The line is the caller's __LINE__, so the error names the place that failed and not this helper.
// The text goes through "%s", so a percent sign in it is not read as a format.
[[noreturn]] void OffcrvRaise(int line, int code, const char* text) {
  ERROR_raise("offcrv_feature_parms", line, code, "%s", text);
}

// Clears the attribute, then deletes the expression it held.
void OffcrvDropExp(OFFCRV_feature_parms* p, Vorn::OM::Object* exp, Vorn::OM::AttributeId attribute) {
  // The order matters: with the attribute cleared first, the parameters do not point at an
  // expression that is already deleted.
  if (!exp) return;
  OM_set_pointer(p, attribute, nullptr);
  EXP_delete_exp(static_cast<EXP_expression_t*>(exp));
}

// One expression attribute with its unit measure and its two error texts. The exp member is a copy
// of the pointer taken when the slot is built and is not refreshed when OffcrvWriteExp stores a
// new expression.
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
    // An edit keeps the same expression object, so the attribute needs no change and whatever
    // refers to the expression stays valid.
    if (const int code = EXP_edit_exp_no_update(part, static_cast<EXP_expression_t*>(slot.exp), text))
      OffcrvRaise(__LINE__, code, slot.edit_failed);
    return;
  }
  EXP_expression_t* made = nullptr;
  if (const int code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(slot.measure),
                                                     &made))
    OffcrvRaise(__LINE__, code, slot.create_failed);
  // Reached only after a successful creation; a failure has raised above, and the attribute is
  // still empty then.
  OM_set_pointer(p, slot.attribute, made);
}

// The method's expressions take the texts; the other methods' expressions
// and any law go.
void OffcrvEditExpressions(OFFCRV_feature_parms* p, int method, const char* first, const char* second) {
  using P = OFFCRV_feature_parms;
  // All four slots are filled before the first write, so the tests and drops below work on the
  // pointers as they stood on entry.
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
    // Taken as the sign of whether the method changes. If the distance already exists this is a
    // plain edit and the other expressions are not touched; if not, the parameters come from
    // another method, whose expressions go.
    const bool present = distance.exp != nullptr;
    OffcrvWriteExp(p, distance, first);
    // The drops follow the write, so a failed creation raises while the former method's
    // expressions still exist. Going from draft to distance, for example, creates the distance and
    // then drops height and angle; the empty offset value is skipped by OffcrvDropExp.
    if (!present) {
      OffcrvDropExp(p, height.exp, height.attribute);
      OffcrvDropExp(p, angle.exp, angle.attribute);
      OffcrvDropExp(p, value.exp, value.attribute);
    }
  } else if (method == 1) {
    // The height alone decides whether the draft method is new, but height and angle are both
    // written, as either one can be missing and is then created.
    const bool present = height.exp != nullptr;
    OffcrvWriteExp(p, height, first);
    OffcrvWriteExp(p, angle, second);
    if (!present) {
      OffcrvDropExp(p, distance.exp, distance.attribute);
      OffcrvDropExp(p, value.exp, value.attribute);
    }
  } else if (method == 3) {
    // The axial method works like the distance one with its own expression; the axis itself is
    // handled by OffcrvEditAxis.
    const bool present = value.exp != nullptr;
    OffcrvWriteExp(p, value, first);
    if (!present) {
      OffcrvDropExp(p, height.exp, height.attribute);
      OffcrvDropExp(p, angle.exp, angle.attribute);
      OffcrvDropExp(p, distance.exp, distance.attribute);
    }
  } else {
    // An unlisted method leaves the expressions and also the law untouched.
    return;
  }
  // Runs for the three handled methods, on a plain edit too. The links are fixed up while the law
  // is still attached, then the reference is cleared, and only then is the law freed; in another
  // order the parameters or the links would refer to freed memory.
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
    // A value of another kind than number is passed over and leaves 0.0, so the text becomes "0".
    if (auto* n = OffcrvValueAs<Vorn::IM::NumberInstanceValue>(v)) number = n->Value();
    if (owned) OM_delete_object(v);
  }
  char text[64];
  // Fifteen significant digits keep typed decimals short: 0.1 gives "0.1" and not a long binary
  // tail. The longest such text is well under the 64 characters of the buffer.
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
  // Both a list and a bare vector are taken; of a list only the first item counts, and an empty
  // one is treated as no input.
  if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(v)) first = list->Count() > 0 ? list->Item(0) : nullptr;
  double unit[3] = {0, 0, 0};
  // Errors are noted here and raised further down, because a raise leaves the function and an
  // owned value would then not be deleted.
  int problem = 0;
  if (!first) {
    problem = 1;
  } else if (auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(first)) {
    const double* d = vector->Value();
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated comparison so that a length that is not a number is refused along with
    // a zero one. A vector such as (0, 0, 5) passes and gives the unit (0, 0, 1).
    if (!(length > 1e-10)) problem = 3;
    for (int i = 0; i < 3 && !problem; ++i) unit[i] = d[i] / length;
  } else {
    problem = 2;
  }
  // By now the unit vector is a copy; d points into the value and must not be used after this.
  if (owned && v) OM_delete_object(v);
  if (problem == 1)
    KLINK_error_raise_on_n_values(instance, token, "Need atleast one vector input in the Offset-Axis-Vector list");
  if (problem == 2)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token,
                      "Unable to edit CURVE OFFSET: Invalid Offset-Axis-Vector input ");
  if (problem == 3)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, "Unable to edit CURVE OFFSET: Offset-Axis-Vector is Invalid ");
  if (p->axis_vector) {
    // An existing direction object is changed in place, so its tag stays the same for whatever
    // refers to it.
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
  // Shared by six rows, which is why the value passed in is ignored: method, type, trim, distance,
  // angle and axis depend on one another and are read together from the instance. Running it once
  // per changed row repeats the same edit with the same result, whichever row comes first. Without
  // an instance there is nothing to read and nothing changes.
  OFFCRV_feature_parms* p = OffcrvParmsOf(object);
  Vorn::OM::Object* instance = OffcrvInstanceOf(p);
  if (!instance) return 0;
  const std::string method_name = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]);
  const std::string type_name = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetType]);
  const std::string trim_name = OffcrvRuleName(instance, g_offcrv_tokens[kTrimOption]);
  const char* method = method_name.c_str();
  const char* type = type_name.c_str();
  const char* trim = trim_name.c_str();
  // The forbidden combinations are tested before the first attribute is written, so a refused pair
  // leaves the stored options as they were.
  if (OffcrvNameIs(method, "Axial_Method") && OffcrvNameIs(type, "Rough_Offset"))
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kOffsetType],
                      "Unable to edit CURVE OFFSET: Rough_Offset is not allowed with 3D-Axial-Offset Method");
  if (OffcrvNameIs(type, "Rough_Offset") && OffcrvNameIs(trim, "None"))
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kTrimOption],
                      "Unable to edit CURVE OFFSET: Trim-Option of NONE is not allowed with Rough-Offset");
  // The number is kept in m, since the expressions and the axis below follow the new method.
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
  // Read for every method, but OffcrvEditExpressions uses it only for method 1.
  const std::string second = OffcrvRuleNumberText(instance, g_offcrv_tokens[kDraftAngle]);
  OffcrvEditExpressions(p, m, first.c_str(), second.c_str());
  if (m == 3) {
    OffcrvEditAxis(p, instance);
  } else if (const tag_t axis = p->axis_vector) {
    // The attribute is cleared before the axis is logged for deletion, so the parameters no longer
    // refer to it when it goes.
    OM_set_tag(p, OFFCRV_feature_parms::axis_vectorAttId, 0);
    UPDATE_log_entity_to_delete(axis);
  }
  return 0;
}

// --- the input string and plane of a rule ---------------------------------------

const char* OffcrvVerb(bool create) { return create ? "create" : "edit"; }

// The profile of the rule's "String_To_Offset" list (or of the value given),
// in chain order from its first plain curve.
Vorn::CM_profile* OffcrvProfileOfRule(Vorn::OM::Object* instance, InstanceValue* value, int method, bool create,
                                      Vorn::FEATURE_RECORD* record) {
  // With an instance the rule itself is read and the value argument is replaced; the argument
  // counts only without one. The holder called read lives to the end of the function, so a value
  // made for the read outlasts its last use.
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
  // Checks the whole list and also reports the first plain curve, or 0 when there is none, in
  // which case the order of the list is kept below.
  if (const int code = OFFCRV_feature_parms_check_input_eids(n, tags.get(), &first))
    KLINK_error_raise(code, instance, token, create ? "Unable to create CURVE OFFSET" : "Unable to edit CURVE OFFSET");
  // Lowers n in place, so the ordering and the string list below must use the new count. A curve
  // picked both by itself and through another input then occurs once.
  KLINK_remove_duplicate_eids(&n, tags.get());
  if (first) {
    // The string starts at the first plain curve and runs on in chain order.
    int direction = 1;
    CMP_set_first_tag_and_ordered_cvs(n, tags.get(), first, TOLER_ask_distance_tol(), &direction);
  }
  CMP_string_list_s list{};
  // One string holds all n curves: the inputs form a single chain here, not several.
  CMP_create_string_list(1, n, &list);
  list.strings[0].num_curves = n;
  for (int i = 0; i < n; ++i) list.strings[0].curves[i] = tags[i];
  Vorn::CM_profile* profile = nullptr;
  const int code = OFFCRV_create_profile(&list, record, method, &profile);
  // Freed before the code is looked at, because the raise on the next line would skip it.
  CMP_free_string_list(&list);
  if (code) ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to %s CURVE OFFSET", OffcrvVerb(create));
  return profile;
}

// The plane of a string that fixes none, from "Offset_Plane_Orientation": a
// vector (the normal) or a point (with the start point and tangent). 0, or
// the code of the table of texts below.
int OffcrvEvalPlaneOrientation(Vorn::OM::Object* instance, InstanceValue* given, unsigned token,
                               OFFCRV_instance_s* in) {
  // The caller must have filled start_point and start_tangent; plane_normal and side_vector are
  // written only when the result is 0. A given value is used as it is, otherwise the rule is read
  // and held until the function ends.
  std::unique_ptr<OffcrvRuleValue> read;
  InstanceValue* value = given;
  if (!value) {
    read = std::make_unique<OffcrvRuleValue>(instance, token);
    value = read->value;
  }
  InstanceValue* item = value;
  if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(value)) item = list->Count() > 0 ? list->Item(0) : nullptr;
  // Codes by cause: 1 no input, 2 neither vector nor point, 3 a vector of no length, 4 a vector
  // along the tangent, 5 a point on the start point, 6 a point on the tangent line.
  // OffcrvRaisePlaneOrientation picks its text by these numbers.
  if (!item) return 1;
  double length = 0.0, unit[3], side[3];
  const double* a = in->start_tangent;
  if (auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(item)) {
    if (VEC3_unitize(vector->Value(), 1e-10, &length, unit) != 0) return 3;
    // The side is the normal crossed with the start tangent. With normal (0, 0, 1) and tangent (1,
    // 0, 0) it is (0, 1, 0). A normal along the tangent gives no side, hence code 4.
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
    // Only the first tag of an object value is looked at, and the test for an empty list has to
    // come first in this chain.
    is_point = !o->Tags().empty() && RM_ask_entity_type(o->Tags()[0]) == RM_type_point &&
               ES_ask_coordinates_of_point(o->Tags()[0], point) == 0;
  }
  if (!is_point) return 2;
  double d[3], n[3];
  Vorn::Math::difference(point, in->start_point, d);
  if (VEC3_unitize(d, 1e-10, &length, d) != 0) return 5;
  // The plane holds the start tangent and the direction to the point. With the start at the
  // origin, tangent (1, 0, 0) and point (0, 5, 0), d is (0, 1, 0), the normal (0, 0, -1) and the
  // side (0, -1, 0).
  Vorn::Math::cross(d, a, n);
  if (!(Vorn::Math::length(n) > 1e-10)) return 6;
  Vorn::Math::copy(n, in->plane_normal);
  Vorn::Math::cross(n, a, in->side_vector);
  return 0;
}

// A failed plane orientation: the new profile goes, then the rule error.
[[noreturn]] void OffcrvRaisePlaneOrientation(int code, Vorn::OM::Object* instance, unsigned token, bool create,
                                              Vorn::CM_profile* profile) {
  // Deleted before the raise, which does not return. The profile must not be attached to the
  // parameters yet, and the caller must not use it afterwards.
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
  // Codes 2 to 6 map to columns 0 to 4, so code 4 takes the third text. A new code in
  // OffcrvEvalPlaneOrientation needs a text in both rows; code 0 must not come here.
  KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, kTexts[create ? 0 : 1][code - 2]);
}

// The setter of "String_To_Offset" (and, with a rule instance, of
// "Offset_Plane_Orientation"): a new input profile, its plane and side.
int OffcrvEditInputString(OFFCRV_feature_parms* p, InstanceValue* value, bool plane_row) {
  // Works in steps: build the new profile, find its plane, swap it for the old one, then update
  // the direction objects. The errors raised for the method, the string and the plane all come
  // before the swap, so the old profile is still attached when one passes.
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(p));
  Vorn::OM::Object* instance = OffcrvInstanceOf(p);
  if (plane_row && !instance) return 0;
  const bool suppressed = record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record);
  // With an instance the method comes from its rule and not from the stored attribute, so the
  // result does not depend on whether SetOffsetOptions has already run.
  int method = p->offset_method;
  if (instance)
    method = OffcrvValueOfName(kOffcrvMethods, OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]).c_str(),
                               instance, g_offcrv_tokens[kOffsetMethod],
                               "Unable to edit CURVE OFFSET: Invalid Offset-Method");
  // For the plane row the value belongs to another attribute, so null is passed and the string is
  // read from the instance.
  Vorn::CM_profile* profile = OffcrvProfileOfRule(instance, plane_row ? nullptr : value, method, false, record);
  OFFCRV_instance_s in{};
  const int vectors = OFFCRV_compute_vectors_profile(profile, record, in.reference_direction, &in.offset_curve_direction,
                                                     in.start_point, in.start_tangent, in.plane_normal, in.side_vector);
  // OFFCRV_ERR_linear is an expected outcome here: a straight string fixes no plane, and the
  // orientation rule supplies it. Without an instance no rule is asked.
  if (vectors == OFFCRV_ERR_linear && instance)
    if (const int code = OffcrvEvalPlaneOrientation(instance, plane_row ? value : nullptr,
                                                    g_offcrv_tokens[kPlaneOrientation], &in))
      OffcrvRaisePlaneOrientation(code, instance, g_offcrv_tokens[kPlaneOrientation], false, profile);
  auto* old = static_cast<Vorn::CM_profile*>(p->input_curves);
  // Guards against deleting the profile that is about to be kept, in case the same one comes back.
  if (profile != old) {
    if (old) {
      // The old profile's sense is carried over, so new curves do not flip the offset to the other
      // side: if the old one was reversed and the new one is not, the flag is set, and the other
      // way round it is cleared.
      const bool reversed = (old->flags & CMP_PROFILE_reversed) != 0;
      if (((profile->flags & CMP_PROFILE_reversed) != 0) != reversed)
        OM_set_int(profile, Vorn::CM_profile::flagsAttId,
                   reversed ? (profile->flags | CMP_PROFILE_reversed) : (profile->flags & ~CMP_PROFILE_reversed));
      // The old profile's links are detached while it is still referenced, then the reference
      // goes, then the profile. The new one is attached only after that, in the reverse order:
      // reference first, links second.
      CMP_fix_up_links(CMP_link_detach, record, old);
      Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, nullptr);
      CMP_delete_profile_and_collectors(1, record, old);
    }
    Vorn::OM::SetReferencedSubObject(p, OFFCRV_feature_parms::input_curvesAttId, profile);
    CMP_fix_up_links(CMP_link_attach, record, profile);
  }
  int mask = p->version_mask;
  // Parameters without bit 2 get a reference direction object once. The Z axis is a starting
  // value, replaced by the plane normal below when the side vector is usable.
  if (!(mask & 2)) {
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    OM_set_tag(p, OFFCRV_feature_parms::reference_directionAttId,
               DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, z));
    mask |= 2;
  }
  if (!(mask & 4)) mask |= 4;
  if (mask != p->version_mask) OM_set_int(p, OFFCRV_feature_parms::version_maskAttId, mask);
  // Compares squared lengths, so the side must be longer than 1e-10. Without a usable side neither
  // direction object is changed.
  if (Vorn::Math::dot(in.side_vector, in.side_vector) > 1e-10 * 1e-10) {
    if (vectors == OFFCRV_ERR_linear) {
      if (p->offset_direction) {
        // The normal of a straight string is stored, since the curves alone can't give it back;
        // GetPlaneOrientation reads it from here.
        DIRR_set_direction(p->offset_direction, in.plane_normal);
      } else {
        const double origin[3] = {0, 0, 0};
        OM_set_tag(p, OFFCRV_feature_parms::offset_directionAttId,
                   DIRR_create_doubles(record ? record->GetTag() : 0, 0, origin, in.plane_normal));
      }
    } else if (const tag_t gone = p->offset_direction) {
      // A string that fixes its own plane needs no stored normal: the reference is cleared first,
      // then the object is logged for deletion.
      OM_set_tag(p, OFFCRV_feature_parms::offset_directionAttId, 0);
      UPDATE_log_entity_to_delete(gone);
    }
    if (p->reference_direction) DIRR_set_direction(p->reference_direction, in.plane_normal);
  }
  // A suppressed feature has its output curves brought in line with the new string here:
  // references to input curves that left the profile are cleared, and an output with none left is
  // put to sleep.
  if (suppressed) {
    std::vector<tag_t> now;
    int list = 0;
    if (CMP_ask_data(1, profile, &list) == 0 && list) {
      int count = 0;
      KI_colist(list, &count);
      now.resize(count > 0 ? count : 0);
      // Copies the list into the vector in one call, starting at item 1. The cast relies on tag_t
      // having the size of an int.
      if (count > 0) KI_gttgli(list, 1, count, reinterpret_cast<int*>(now.data()));
      KI_delist(list);
    }
    auto known = [&](tag_t t) { return std::find(now.begin(), now.end(), t) != now.end(); };
    const int n = OM_vask_array_length(p, OFFCRV_feature_parms::offset_curvesAttId);
    for (int i = 0; i < n; ++i) {
      for (auto a : {OFFCRV_feature_parms::first_indexAttId, OFFCRV_feature_parms::last_indexAttId})
        if (i < OM_vask_array_length(p, a) && !known(OM_ask_tag_elem(p, a, i))) OM_set_tag_elem(p, a, i, 0);
      // An output keeps its state while either end still names an input curve. If its first curve
      // is gone and its last one remains, it is not put to sleep; a missing element counts as no
      // curve.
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
  // The value counts only without a rule instance; with one, the string is read again from the
  // rule.
  return OffcrvEditInputString(OffcrvParmsOf(object), value, false);
}

int SetPlaneOrientation(void* object, InstanceValue* value) {
  // Rebuilds the input profile as well, because the plane depends on the start point and tangent
  // of the string.
  return OffcrvEditInputString(OffcrvParmsOf(object), value, true);
}

// The rows stand in the order of OffcrvKbeRow, and each one names its token slot through that
// enum. A new row needs an enum value, a larger kOffcrvKbeRows and an entry here, all together.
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
  // Null for a missing link, for a link without a record and, through the dynamic_cast, for a
  // feature with other parameters, so callers can test one result for all three.
  Vorn::OM::Object* record = link ? link->ask_record() : nullptr;
  if (!record) return nullptr;
  return dynamic_cast<OFFCRV_feature_parms*>(FREC_ask_parms(static_cast<Vorn::FEATURE_RECORD*>(record)));
}

// The class table's answer for a token: its code, or *base when the table
// does not apply or has no row for the token.
int OffcrvTableValue(OFFCRV_feature_parms* p, OffcrvTableFn fn, unsigned token, Vorn::OM::Object* value, bool* base) {
  int code = 0;
  *base = false;
  // When the table does not apply, *base is set only without an error: a law instance error goes
  // back to the caller and is not hidden by a fallback.
  if (!OffcrvTableApplies(p, &code)) {
    *base = code == 0;
    return code;
  }
  // Has to come before fn, which looks for the token among the table's rows, whose slots lie in
  // g_offcrv_tokens.
  KLINK_ask_tokens(&g_offcrv_table);
  logical handled = false;
  // A getter or setter that fails returns its code with *base false. Only a clean result with no
  // row handling the token sends the caller to its base.
  code = fn(&g_offcrv_table, p, token, value, &handled);
  *base = code == 0 && !handled;
  return code;
}

bool OffcrvIsFeature(tag_t entity) {
  Vorn::OM::Object* o = TAG_ask_pointer_of_tag(entity);
  // A tag without an object gives false, and classes derived from the feature record count as
  // features too.
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId);
}

}  // namespace offcrv_kbe
