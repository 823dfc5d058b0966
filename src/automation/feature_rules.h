#pragma once
// Rule-language values of a feature's own parameters.

namespace Vorn {
class FEATURE_PARMS;
namespace OM {
class Object;
}
}  // namespace Vorn

// Sets each of the feature core's rule attributes of the parameters (the
// base class's, not the family's) from the instance's value of that rule,
// when the instance has one. Stops at the first value the parameters refuse
// and returns its code; 0 when all were taken.
int FEATURE_RULES_apply_core_values(Vorn::FEATURE_PARMS* parms, Vorn::OM::Object* instance);
