#pragma once
// The transform object of relative datums and positionings: selection of the
// feature core's create, edit and delete functions by parameter class, the
// driving expressions and the parent references of a transform.
//
// A transform is passed untyped (a Vorn::TRANSFORM as an object pointer).

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {
class CM_LIST;
class EXP_expression;
class TRANSFORM_PARMS;
}  // namespace Vorn

extern "C" {

typedef void (*TRANSFORM_create_fn_t)(void* transform, int* error);
typedef void (*TRANSFORM_edit_fn_t)(void* transform, int* error);
// The argument is the slot holding the transform pointer.
typedef void (*TRANSFORM_delete_fn_t)(void** transform, int* error);

// Most expressions a transform exposes (a rotation: point, axis, angle).
enum { TRANSFORM_max_parms = 7 };

// Create function for a parameter object (null allowed): the feature core's
// null, translation, rotation or linked-face creator, or the dimension creator.
BRENFOLD_API TRANSFORM_create_fn_t TRANSFORM_ask_create_fn(OM_object_t* parms);
// Edit function of a transform; null when it has no parameter object.
BRENFOLD_API TRANSFORM_edit_fn_t TRANSFORM_ask_edit_fn(void* transform);
// Delete function of a transform; never null.
BRENFOLD_API TRANSFORM_delete_fn_t TRANSFORM_ask_delete_fn(void* transform);

// The driving expressions of the transform's parameter object, in a fixed
// order per class, into exps (room for TRANSFORM_max_parms). Answers the count,
// 0 for no parameter object or a class without expressions.
BRENFOLD_API int TRANSFORM_ask_parms(void* transform, Vorn::EXP_expression** exps);
// Writes the expressions back in the order TRANSFORM_ask_parms gives them
// (logged writes); classes without expressions are left alone.
BRENFOLD_API void TRANSFORM_set_parms(void* transform, Vorn::EXP_expression** exps);

// The parent references of the transform's parameter object, appended to a
// new list in *list (left null when there are none). The caller deletes the
// list with CM_delete_node_list.
BRENFOLD_API void ask_transform_reference(void* transform, Vorn::CM_LIST** list);

// Records the positioning dimension of the transform against the feature
// being created and appends the transform to the record's rpo_transforms.
BRENFOLD_API void create_dimension_transform(void* transform, int* error);

}  // extern "C"
