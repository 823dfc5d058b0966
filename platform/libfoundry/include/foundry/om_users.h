#pragma once
// The direct users of an object: the objects whose own attributes refer to
// it (om.h answers their top objects).

#include "foundry/om.h"

extern "C" {

// Calls fn for each distinct live object of the class (or a subclass; 0 any)
// that refers to the object through an attribute of its own, in the order
// the references were made; the users are gathered before the first call
// and one deleted meanwhile is not called. A non-zero answer of fn ends the
// walk and is the result; else 0.
typedef int (*OM_referencing_fn_t)(OM_object_t* user, void* data);
int OM_for_all_referencing_objects(OM_object_t* object, int classId, OM_referencing_fn_t fn, void* data);

}  // extern "C"
