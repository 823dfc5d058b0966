#pragma once
// Shared steps of the smart scalars, offsets and points: creation with a
// definition, their place in the update, and the values of their parents.

#include "document/exp.h"
#include "document/so.h"
#include "foundry/om.h"

namespace Vorn {
namespace Shapes {

// New entity of the class in owner's part (0: the work part) holding the
// numbers; 0 when none could be made.
tag_t NewSmartEntity(int classId, tag_t owner, int type, const double* data, int count);
// Gives the entity the definition and update option and evaluates it; on a
// failed evaluation the entity goes, with the definition, and 0 comes back.
tag_t AttachAndEvaluate(tag_t entity, OM_object_t* parms, int update_option);
// Gives a new entity the definition and update option, without evaluating;
// with no entity (0) the definition is deleted and 0 comes back.
tag_t AdoptDefinition(tag_t entity, OM_object_t* parms, int update_option);
// Swaps the definition of a live entity in place and evaluates it; on a
// failed evaluation the old definition, option and numbers come back and
// the code is returned.
int ReplaceDefinition(tag_t entity, OM_object_t* parms, int update_option);
// The update evaluates smart entities of the class, after their parents
// (with the feature records that own face and edge references among them).
void RegisterSmartUpdate(int classId);
// The same for entities of the type made by the entity services and given a
// definition afterwards.
void RegisterPlainSmartUpdate(int entityType);

// The smart-object and update methods of the smart plane definitions.
void RegisterPlaneParms();

// Value of a live scalar; false for anything else.
bool ScalarValue(tag_t scalar, double* value);
// Gives a scalar a value: a plain one takes it, one following an expression
// gets it written into the expression (and is evaluated again). 0 or a code.
int WriteScalarValue(tag_t scalar, double value);
// Coordinates of a live point entity.
bool PointCoordinates(tag_t point, double* xyz);
// The number expression of the tag; null for none or anything else.
EXP_expression_t* NumericExpression(tag_t exp);

// Whether the object is of the class or a subclass (false for null).
inline bool ParmsOfClass(const OM_object_t* o, int cls) { return o && OM_is_subclass(OM_ask_object_class(o), cls); }

// The definition of so when it is of the class (or a subclass); else null.
template <class T>
T* DefinitionOf(tag_t so) {
  OM_object_t* parms = so ? SO_ask_parms(so) : nullptr;
  return parms && OM_is_subclass(OM_ask_object_class(parms), T::ThisClassId) ? static_cast<T*>(parms) : nullptr;
}

}  // namespace Shapes
}  // namespace Vorn
