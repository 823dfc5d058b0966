#pragma once
// Update methods of plain entities that were given a definition afterwards.

#include "document/update.h"
#include "foundry/om.h"

namespace Vorn {
namespace Doc {

// The registered methods when the object is an entity of a class without
// update methods of its own that carries a definition; null otherwise.
const UPDATE_class_methods_t* DefinedEntityMethods(OM::Object* object);

}  // namespace Doc
}  // namespace Vorn
