#pragma once
// Helpers shared by the law modules.

#include "featurebase/cmcp.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"

#include <utility>

namespace Vorn {
class SC_section;
class EXP_expression;
}

namespace Vorn::laws {

// The section object of a spine tag; null for 0 or a dead tag. Sections
// derive from the object manager's Object alone, so the object's address is
// the section's.
SC_section* SectionOfTag(tag_t tag);

// A section builder into the set with what it depends on: a collector's
// inputs and the features of its faces, a section's inputs and the features
// of their faces and edges.
void AddSectionBuilderDependency(tag_t builder, OM::Set* set);

// The object as an expression, null for null or an object of another class.
EXP_expression* AsExpression(OM::Object* object);

// Copy of n values into a new SM_ array (null for n <= 0 or no values).
template <class T>
T* CopyArray(const T* values, int n) {
  if (n <= 0 || !values) return nullptr;
  T* out = static_cast<T*>(SM_alloc(sizeof(T) * n));
  for (int i = 0; i < n; ++i) out[i] = values[i];
  return out;
}


}  // namespace Vorn::laws
