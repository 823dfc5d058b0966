// Rule-language values of a feature's own parameters.

#include "automation/feature_rules.h"

#include "featurebase/feature_parms.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"

// Asks the parameters for their core rule attributes, looks each one up on the instance and hands
// the values found to the parameters. The qualified calls bypass any override in the family's
// class.
int FEATURE_RULES_apply_core_values(Vorn::FEATURE_PARMS* parms, Vorn::OM::Object* instance) {
  int count = 0;
  Vorn::PoolArray<unsigned int> tokens;
  Vorn::PoolArray<int> kinds;
  parms->Vorn::FEATURE_PARMS::ask_kbe_attributes(&count, tokens.out(), kinds.out());
  int code = 0;
  for (int i = 0; i < count && code == 0; ++i) {
    Vorn::IM::InstanceValue* value = nullptr;
    logical owned = false;
    if (KLINK_ask_value_of_rule(instance, tokens[i], &value, &owned) != 0 || !value) continue;
    code = parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(tokens[i], value);
    // Runs after a refused value too, since the loop tests code only on its next turn.
    if (owned) OM_delete_object(value);
  }
  return code;
}
