#pragma once
// Reading constraint objects, shared by the constraint-based datum sources.

#include <vector>

#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"

namespace Vorn::DatumSizing {

// Constraint kind (0..7) a constraint object stands for, by its class;
// CONSTR_MNGMT_CONSTR_UNDEFINED for anything else.
int constraint_kind(const OM_object_t* object);

// An assertion of the constraint code, checked at the run-time checking
// level only.
inline void constr_assert(bool ok, const char* text) {
  if (MACH__checking_level > 0 && !ok) ERROR_assertion_failed(__FILE__, __LINE__, "%s", text);
}

// The tags of an array attribute, in order.
std::vector<tag_t> tags_of(const OM_object_t* object, Vorn::OM::AttributeId attribute);

}  // namespace Vorn::DatumSizing
