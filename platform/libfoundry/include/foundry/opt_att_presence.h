#pragma once
// Whether an object holds a value of one of its class's optional attributes.

#include "foundry/om.h"

extern "C" {

// True when the optional attribute has a value in the object (written once,
// whatever the value); always true for an attribute that is not optional.
// Raises as the attribute readers do for a bad object or attribute.
logical OM_has_optional_value(const OM_object_t* object, Vorn::OM::AttributeId attribute);

}  // extern "C"
