// The transform object of relative datums and positionings: its own
// operations, the selection of its create, edit and delete functions by
// parameter class, its driving expressions and its parent references.

#include "datums/transform.h"

#include "datums/datum_dimensions.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cm_update.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "datums/transform/transform_classes.h"
#include "vorn/AXIS_ROTA_PARMS.h"
#include "vorn/AXIS_TRAN_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TRANSFORM_PARMS.h"

using Vorn::OM::AttributeId;
using Vorn::OM::MethodicObject;

// ---- Vorn::TRANSFORM -------------------------------------------------------

Vorn::OM::UpdateResult Vorn::TRANSFORM::update() {
  // The application data is fetched for this transform and handed straight to CM_update_do_update.
  // Code 0 means success, and a nonzero code goes to ERROR_raise together with this source
  // position. The only result this method itself returns is UpdateResult(1), so a failure is
  // reported through the error and not through the return value.
  void* data = UPDATE_ask_app_data(this);
  int code = CM_update_do_update(this, data);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Transform Update Failed");
  return Vorn::OM::UpdateResult(1);
}

void Vorn::TRANSFORM::implement_notify_on_update(MethodicObject* owner, AttributeId attribute,
                                                 MethodicObject* changed, Vorn::OM::ChangedFlags flags,
                                                 logical* result) {
  // Without the major flag the method returns before touching *result, so the caller's initial
  // value stands.
  if ((flags & Vorn::OM::ChangedFlagsMajor) == 0) return;
  bool skip = CM_update_skip_bpm_log(changed, this);
  // The answer is stored before the parameters are asked, so their own handling can still
  // overwrite it. A null result is allowed here and is passed on unchanged.
  if (result) *result = !skip;
  if (!skip && parms) static_cast<MethodicObject*>(parms)->notify_on_update(owner, attribute, changed, flags, result);
}

void Vorn::TRANSFORM::implement_ask_more_dependents(Vorn::OM::ChangedFlags flags, Vorn::OM::DependentFunction,
                                                    void*) {
  // The same major-flag test as in the notification hook, so a minor change neither logs
  // dependents nor reaches the parameters.
  if (flags & Vorn::OM::ChangedFlagsMajor) CM_update_log_dependents(this);
}

// A reference held by one of the transform's sub-objects is that sub-object's
// question.
void Vorn::TRANSFORM::implement_allow_delete(MethodicObject* owner, AttributeId attribute, MethodicObject* object,
                                             logical* allowed) {
  // The test for owner == this also prevents endless recursion, since the call below would
  // otherwise come back to this method. On each of these returns *allowed keeps the value the
  // caller gave it.
  if (owner == nullptr || owner == this || !OM_is_an_owner(this, owner)) return;
  // The sub-object is passed as its own owner. AllowCurveDelete relies on this, because it ignores
  // a call whose owner is not the parameter object itself.
  owner->allow_delete(owner, attribute, object, allowed);
}

logical Vorn::TRANSFORM::can_replace_references(Vorn::OM::Object* object, AttributeId attribute) {
  return parms ? static_cast<MethodicObject*>(parms)->can_replace_references(object, attribute) : false;
}

void Vorn::TRANSFORM::implement_get_navigator_substructure(Vorn::OM::Object* navigator) {
  if (parms) static_cast<MethodicObject*>(parms)->get_navigator_substructure(navigator);
}

char* Vorn::TRANSFORM::ask_journal_class_name() { return SM_string_copy("PositioningDimension"); }

Vorn::OM::Object* Vorn::TRANSFORM::ask_parms() { return parms; }

// ---- Vorn::TRANSFORM_PARMS -------------------------------------------------

int Vorn::TRANSFORM_PARMS::replace_parents(Vorn::OM_tag_map* map) { return CMCP_replace_parents(this, map); }

// ---- Selection by parameter class -----------------------------------------

Vorn::TRANSFORM* Vorn::Datums::TransformOf(OM_object_t* object) {
  // The order matters: the class is read from the object, so the pointer must first be known to be
  // non-null and valid. Subclasses of TRANSFORM pass as well.
  if (object == nullptr || !OM_valid_pointer(object) ||
      !OM_is_subclass(OM_ask_object_class(object), Vorn::TRANSFORM::ThisClassId))
    return nullptr;
  return static_cast<Vorn::TRANSFORM*>(object);
}

namespace {

Vorn::TRANSFORM* AsTransform(void* transform) {
  return Vorn::Datums::TransformOf(static_cast<OM_object_t*>(transform));
}

// Null means either that the argument is no transform or that the transform has no parameters.
// Callers that need to tell these apart must call AsTransform themselves, as
// create_dimension_transform does.
OM_object_t* ParmsOf(void* transform) {
  Vorn::TRANSFORM* t = AsTransform(transform);
  return t ? t->parms : nullptr;
}

// Class 0 stands for "no object". The lookups by class refuse 0, so the result can be passed to
// them without a null test.
int ClassOf(const OM_object_t* object) { return object ? OM_ask_object_class(object) : 0; }

using Vorn::Datums::IsDimensionClass;

}  // namespace

extern "C" {

// Takes the parameter object, while the edit and delete selectors take the transform. The result
// is never null: missing, stale or unlisted parameters get create_null_transform.
TRANSFORM_create_fn_t TRANSFORM_ask_create_fn(OM_object_t* parms) {
  int classId = parms && OM_valid_pointer(parms) ? ClassOf(parms) : 0;
  if (classId == 0) return create_null_transform;
  if (classId == Vorn::AXIS_TRAN_PARMS::ThisClassId) return create_axis_tran_transform;
  if (classId == Vorn::AXIS_ROTA_PARMS::ThisClassId) return create_axis_rota_transform;
  if (classId == Vorn::LINK_FACE_PARMS::ThisClassId) return create_link_face_transform;
  if (IsDimensionClass(classId)) return create_dimension_transform;
  return create_null_transform;
}

TRANSFORM_edit_fn_t TRANSFORM_ask_edit_fn(void* transform) {
  int classId = ClassOf(ParmsOf(transform));
  // Null is returned only when there is no class to go by. Any other class gets a function, so
  // HORZ_DIST_PARMS, for example, yields edit_null_transform although it has a real create and
  // delete function.
  if (classId == 0) return nullptr;
  if (classId == Vorn::AXIS_TRAN_PARMS::ThisClassId) return edit_axis_tran_transform;
  if (classId == Vorn::AXIS_ROTA_PARMS::ThisClassId) return edit_axis_rota_transform;
  return edit_null_transform;
}

TRANSFORM_delete_fn_t TRANSFORM_ask_delete_fn(void* transform) {
  if (IsDimensionClass(ClassOf(ParmsOf(transform)))) return delete_simp_dist_transform;
  return delete_null_transform;
}

// Returns the number of entries written to exps, whose size is not checked. The caller must
// provide room for the largest entry of the expression table, which is 7.
int TRANSFORM_ask_parms(void* transform, Vorn::EXP_expression** exps) {
  OM_object_t* parms = ParmsOf(transform);
  if (parms == nullptr || exps == nullptr) return 0;
  const Vorn::Datums::ExpressionSlots* slots = Vorn::Datums::ExpressionSlotsOf(ClassOf(parms));
  if (slots == nullptr) return 0;
  // For AXIS_TRAN_PARMS this fills exps[0] to exps[2] with the axis elements and exps[3] with the
  // distance, then returns 4. An entry can be null, and it still counts.
  for (int i = 0; i < slots->count; ++i) exps[i] = Vorn::Datums::AskExpression(parms, slots->slot[i]);
  return slots->count;
}

void TRANSFORM_set_parms(void* transform, Vorn::EXP_expression** exps) {
  OM_object_t* parms = ParmsOf(transform);
  if (parms == nullptr || exps == nullptr) return;
  const Vorn::Datums::ExpressionSlots* slots = Vorn::Datums::ExpressionSlotsOf(ClassOf(parms));
  if (slots == nullptr) return;
  // The array must hold as many entries, in the same order, as TRANSFORM_ask_parms delivers for
  // this class. Null entries are not skipped but handed on to SetExpression.
  for (int i = 0; i < slots->count; ++i) Vorn::Datums::SetExpression(parms, slots->slot[i], exps[i]);
}

void ask_transform_reference(void* transform, Vorn::CM_LIST** list) {
  // The list is cleared before any of the later returns, so a caller that passes a list gets null
  // when nothing is reported.
  if (list == nullptr) return;
  *list = nullptr;
  OM_object_t* parms = ParmsOf(transform);
  if (parms == nullptr) return;
  const Vorn::Datums::TransformMethodClass* method = Vorn::Datums::MethodClassOf(ClassOf(parms));
  if (method == nullptr) return;
  // The parent names fill the array from the front, so the first null ends them. With three names,
  // as for THREE_POINTS_XFORM_PARMS, the array bound ends the loop.
  for (const char* name : method->parents) {
    if (name == nullptr) break;
    OM_object_t* parent = Vorn::Datums::ReferencedObject(parms, name);
    // An unset reference is passed over and the later ones are still reported, unlike a navigator
    // folder, which needs all of its references.
    if (parent == nullptr) continue;
    // The curve of an on-curve datum counts only as an edge reference.
    if (method->edgeParentsOnly && !OM_is_subclass(OM_ask_object_class(parent), Vorn::EDGE_REFERENCE::ThisClassId))
      continue;
    CM_add_node_to_tail(list, parent);
  }
}

void create_dimension_transform(void* transform, int* error) {
  if (error) *error = 0;
  Vorn::TRANSFORM* t = AsTransform(transform);
  Vorn::FEATURE_RECORD* feature = FREC_ask_global_feature_record();
  // The parameter class is checked because dim_eid is read below through a static cast to
  // DIM_CONSTRAINT_PARMS.
  if (t == nullptr || feature == nullptr || t->parms == nullptr ||
      !OM_is_subclass(OM_ask_object_class(t->parms), Vorn::DIM_CONSTRAINT_PARMS::ThisClassId)) {
    if (error) *error = t == nullptr ? FEATBASE_ERR_not_transform : FEATBASE_ERR_no_record;
    return;
  }
  tag_t featureEid = CM_ask_eid_of_object(feature);
  tag_t dimEid = static_cast<Vorn::DIM_CONSTRAINT_PARMS*>(t->parms)->dim_eid;
  // The old length is also the index of the new element: with two transforms present, the array
  // grows to three and the pointer is written at index 2.
  int n = OM_vask_array_length(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId);
  OM_set_array_length(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId, n + 1);
  OM_object_t* element = t;
  OM_set_pointers(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId, n, 1, &element);
  // A local status gives rm241 a place to write even when the caller passed no error pointer.
  int status = 0;
  rm241(&dimEid, RM__record_type_codes[RM_record_kind_feature_dimension], 0, 1, &featureEid, &status);
  if (error) *error = status;
}

}  // extern "C"
