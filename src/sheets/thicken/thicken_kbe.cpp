// The rule-language binding of the thicken feature: one attribute,
// "References", read-only.

#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "sheets/thicken/thicken_internal.h"

namespace thicken {
namespace {

unsigned g_references_token = 0;

// The references the feature's faces were redefined by: the feature core
// keeps no redefinition data, so the value is an empty list.
int AskReferences(void* object, Vorn::IM::InstanceValue* value) {
  auto* p = Vorn::OM::ObjectAs<NewParms>(static_cast<Vorn::OM::Object*>(object));
  if (!p) return 0;
  return KLINK_set_tags_of_rule(value, 0, nullptr);
}

int SetReferences(void*, Vorn::IM::InstanceValue*) { return 0; }

KLINK_attribute_t g_rows[1] = {{"References", &g_references_token, KLINK_KIND_list, AskReferences, SetReferences}};
KLINK_class_t g_table = {0, 1, g_rows};

bool Linked(Vorn::OM::Object* parms) {
  Vorn::OM::Object* record = OM_ask_owner(parms);
  return record && KLINK_ask_klink_of_object(record) != nullptr;
}

}  // namespace
}  // namespace thicken

namespace Vorn {

void THICKEN_SHEET_new_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  if (thicken::Linked(this)) {
    KLINK_ask_tokens(&thicken::g_table);
    KLINK_ask_attributes(&thicken::g_table, count, tokens, kinds);
  }
  THICKEN_SHEET_feature_parms::ask_kbe_attributes(count, tokens, kinds);
}

int THICKEN_SHEET_new_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  if (thicken::Linked(this)) {
    KLINK_ask_tokens(&thicken::g_table);
    logical handled = false;
    const int code = KLINK_ask_attribute_value(&thicken::g_table, this, token, value, &handled);
    if (code != 0 || handled) return code;
  }
  return THICKEN_SHEET_feature_parms::ask_kbe_attribute_value(token, value);
}

int THICKEN_SHEET_new_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  if (thicken::Linked(this)) {
    KLINK_ask_tokens(&thicken::g_table);
    logical handled = false;
    const int code = KLINK_set_attribute_value(&thicken::g_table, this, token, value, &handled);
    if (code != 0 || handled) return code;
  }
  return THICKEN_SHEET_feature_parms::set_kbe_attribute_value(token, value);
}

// The record's link for the instance; the library makes no links of its own
// for thickens.
OM::Object* THICKEN_SHEET_new_parms::create_klink(OM::Object* instance) {
  return KLINK_create_wb_feature(OM_ask_owner(this), instance);
}

}  // namespace Vorn
