#pragma once
// Update methods of plain entities that carry a definition (update.cpp asks).

#include "document/update.h"
#include "foundry/om.h"

namespace Vorn {
namespace Doc {

// The methods registered for the object's entity type when it is of the plain
// entity class and has a definition; null otherwise.
const UPDATE_class_methods_t* PlainSmartMethodsOf(const OM::Object* object);

}  // namespace Doc
}  // namespace Vorn
