#pragma once
// Update methods of plain entities that were given a definition afterwards.

#include "document/update.h"
#include "foundry/om.h"

namespace Vorn {
namespace Doc {

// The registered methods when the object is an entity of the entity
// services' plain class that carries a definition; null otherwise.
const UPDATE_class_methods_t* DefinedEntityMethods(OM::Object* object);

}  // namespace Doc
}  // namespace Vorn
