#pragma once
// Reading constraint objects, shared by the constraint-based datum sources.

#include <vector>

#include "foundry/om.h"

namespace Vorn::DatumSizing {

// Constraint kind (0..7) a constraint object stands for, by its class;
// CONSTR_MNGMT_CONSTR_UNDEFINED for anything else.
int constraint_kind(const OM_object_t* object);

// The tags of an array attribute, in order.
std::vector<tag_t> tags_of(const OM_object_t* object, Vorn::OM::AttributeId attribute);

}  // namespace Vorn::DatumSizing
