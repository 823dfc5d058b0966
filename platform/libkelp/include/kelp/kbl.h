#pragma once
// The rule model of the instance manager: rules named by name chains
// ("root:frame:rib"; the last name is the rule's own, the rest its
// parent's), each with a class and a definition text, static (part of the
// model as written) or dynamic (added while the model runs). An instance
// made for a rule is connected to it and knows its name chain.
//
// The model is the process's, kept beside the objects like the rest of
// this library's state.

#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
namespace IM {
class InstanceManager;
}
}  // namespace Vorn

extern "C" {

enum KBL_error_e {
  KBL_ERR_bad_name = 5530010,  // an empty name or name chain
  KBL_ERR_no_rule = 5530011,   // no rule of that name
  KBL_ERR_not_dynamic = 5530012,  // a static rule named where a dynamic one is asked for
};

// Where deleting a rule looks: the dynamic rules only.
enum { KBL_use_dynamic_rules = 1 };

typedef struct KBL_rule_s KBL_rule_t;

// The instance manager that holds the rules of a record's model (one
// model here: the same manager for every record, null record included).
Vorn::IM::InstanceManager* IM_ask_instance_manager(Vorn::OM::Object* record);

// Splits a name chain into the parent's chain ("" for a top name) and the
// own name, new copies (SM_free). Codes: 0; KBL_ERR_bad_name (both null).
int KBL_separate_name_chain(const char* chain, char** parent, char** own);

// Makes a rule under the parent chain (a new rule of the name replaces the
// old one), connected to the instance when one is given (the instance
// takes the rule's chain). The static form is how a model's own rules are
// written. Codes: 0; KBL_ERR_bad_name.
int KBL_create_static_rule(Vorn::IM::InstanceManager* manager, const char* parent, const char* name,
                           const char* rule_class, const char* text, Vorn::OM::Object* instance);
int KBL_create_dynamic_rule(Vorn::IM::InstanceManager* manager, const char* parent, const char* name,
                            const char* rule_class, const char* text, Vorn::OM::Object* instance);
// The rule the instance is connected to; null for none.
KBL_rule_t* KBL_ask_rule_of_instance(Vorn::IM::InstanceManager* manager, Vorn::OM::Object* instance);
// The rule of a full name chain; null for none.
KBL_rule_t* KBL_ask_rule(Vorn::IM::InstanceManager* manager, const char* chain);
bool KBL_is_dynamic(const KBL_rule_t* rule);
const char* KBL_ask_rule_class(const KBL_rule_t* rule);  // the rule's own text
const char* KBL_ask_rule_text(const KBL_rule_t* rule);
// The instance's name chain ("" when it has none); the text is the instance's.
const char* KBL_ask_name_chain_of_instance(Vorn::OM::Object* instance);

// Deletes the dynamic rule of the full name chain; its instance, if any,
// is disconnected. The class and own name must be the rule's (a null class
// accepts any). where is KBL_use_dynamic_rules; flag is the caller's.
// Codes: 0; KBL_ERR_no_rule; KBL_ERR_not_dynamic (nothing changed).
int KBL_wb_delete_rule(Vorn::IM::InstanceManager* manager, const char* chain, const char* rule_class,
                       const char* own, int where, int flag);

// Disconnects the instance from its rule: the rule stays, without instance,
// and the instance has no name chain any more.
void KLINK_disconnect(Vorn::OM::Object* instance);

}  // extern "C"
