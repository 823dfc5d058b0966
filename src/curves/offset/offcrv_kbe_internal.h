// Private to the offset curve's parameters: the rule-language class table
// of "wb_curve_offset" and the helpers its rows and link services share.
#pragma once

#include <string>
#include <vector>

#include "curves/offset/offcrv.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "vorn/OFFCRV_feature_parms.h"

namespace offcrv_kbe {

using Vorn::OFFCRV_feature_parms;
using Vorn::IM::InstanceValue;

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

extern unsigned g_offcrv_tokens[kOffcrvKbeRows];
extern const char* g_offcrv_class_name;
extern KLINK_class_t g_offcrv_table;

template <class T>
T* OffcrvValueAs(InstanceValue* value) {
  return value ? dynamic_cast<T*>(value) : nullptr;
}

// Methods the rule class covers: distance, draft and axial.
bool OffcrvRuleMethod(int method);

// Rule names of the stored options.
struct OffcrvName {
  const char* name;
  int value;
};
inline constexpr OffcrvName kOffcrvSides[] = {{"Forward", 1}, {"Reverse", -1}};
inline constexpr OffcrvName kOffcrvMethods[] = {{"Distance_Method", 0}, {"Draft_Method", 1}, {"Axial_Method", 3}};
inline constexpr OffcrvName kOffcrvTypes[] = {{"General_Offset", 0}, {"Rough_Offset", 1}};
inline constexpr OffcrvName kOffcrvTrims[] = {{"None", 0}, {"Extended_Tangents", 1}, {"Fillet", 2}};

template <size_t N>
const char* OffcrvNameOf(const OffcrvName (&names)[N], int value) {
  for (const OffcrvName& n : names)
    if (n.value == value) return n.name;
  return "None";
}

bool OffcrvNameIs(const char* text, const char* name);

// The value a rule name stands for; raises the rule error on the attribute
// for a name outside the list.
template <size_t N>
int OffcrvValueOfName(const OffcrvName (&names)[N], const char* text, Vorn::OM::Object* instance, unsigned token,
                      const char* error) {
  for (const OffcrvName& n : names)
    if (OffcrvNameIs(text, n.name)) return n.value;
  KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, error);
}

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

typedef int (*OffcrvTableFn)(KLINK_class_t*, void*, unsigned, Vorn::OM::Object*, logical*);

Vorn::OM::Object* OffcrvInstanceOf(OFFCRV_feature_parms* parms);
bool OffcrvTableApplies(OFFCRV_feature_parms* parms, int* code);
std::vector<tag_t> OffcrvProfileRefs(Vorn::OM::Object* profile);
std::string OffcrvRuleName(Vorn::OM::Object* instance, unsigned token);
std::string OffcrvRuleNumberText(Vorn::OM::Object* instance, unsigned token);
Vorn::CM_profile* OffcrvProfileOfRule(Vorn::OM::Object* instance, InstanceValue* value, int method, bool create,
                                      Vorn::FEATURE_RECORD* record);
int OffcrvEvalPlaneOrientation(Vorn::OM::Object* instance, InstanceValue* given, unsigned token,
                               OFFCRV_instance_s* in);
[[noreturn]] void OffcrvRaisePlaneOrientation(int code, Vorn::OM::Object* instance, unsigned token, bool create,
                                              Vorn::CM_profile* profile);
OFFCRV_feature_parms* OffcrvParmsOfLink(Vorn::KLINK_feat* link);
int OffcrvTableValue(OFFCRV_feature_parms* p, OffcrvTableFn fn, unsigned token, Vorn::OM::Object* value, bool* base);
bool OffcrvIsFeature(tag_t entity);

}  // namespace offcrv_kbe
