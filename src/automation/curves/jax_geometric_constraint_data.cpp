// Adapters of "Features.GeometricConstraintData", of its list
// "Features.GeometricConstraintDataManager" and of the list of lists
// "Features.GeometricConstraintDataSetManager": each passes its values to
// one operation of the record or list. A null object answers 3520011; a
// position outside a list, or a record the list does not hold, is refused
// by the list with 3520001, the list left as it was.

#include "automation/Features_GeometricConstraintDataManager_Interface.h"
#include "automation/Features_GeometricConstraintDataSetManager_Interface.h"
#include "automation/Features_GeometricConstraintData_Interface.h"
#include "docshape/geometric_constraint_data.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/om.h"

using Vorn::ModlUtilsJA::GeometricConstraintData;
using Vorn::ModlUtilsJA::GeometricConstraintDataManager;
using Vorn::ModlUtilsJA::GeometricConstraintDataSetManager;

// New records and managers, in the part of the list that makes them; in
// no list until they are appended, inserted or set.
int JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(Vorn::PART_part* part, GeometricConstraintData** data);
int JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(Vorn::PART_part* part, GeometricConstraintDataManager** data);

int JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(Vorn::PART_part* part, GeometricConstraintData** data) {
  *data = Vorn::ModlUtilsJA::GeometricConstraintDataFactory::Create(part);
  return 0;
}

int JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(Vorn::PART_part* part, GeometricConstraintDataManager** data) {
  *data = Vorn::ModlUtilsJA::GeometricConstraintDataManagerFactory::Create(part);
  return 0;
}

namespace jax_geometric_constraint_data {

template <class T>
T* Checked(T* object) {
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  return object;
}

Vorn::PART_part* PartOf(Vorn::OM::Object* object) { return PART_ask_part_of_object_p(OM_ask_object_tag(object)); }

}  // namespace jax_geometric_constraint_data


// The record.

int JAX_GEOMETRIC_CONSTRAINT_DATA_get_point(GeometricConstraintData* object, tag_t* point) {
  *point = jax_geometric_constraint_data::Checked(object)->GetPoint();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_point(GeometricConstraintData* object, tag_t point) {
  jax_geometric_constraint_data::Checked(object)->SetPoint(point);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_automatic_constraint_type(GeometricConstraintData* object,
                                                                JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE* type) {
  *type = static_cast<JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE>(jax_geometric_constraint_data::Checked(object)->m_automaticConstraintType);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(GeometricConstraintData* object,
                                                                JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE type) {
  jax_geometric_constraint_data::Checked(object)->SetAutomaticConstraintType(type);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_automatic_constraint_direction(
    GeometricConstraintData* object, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION* direction) {
  *direction =
      static_cast<JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION>(jax_geometric_constraint_data::Checked(object)->m_automaticConstraintDirection);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(
    GeometricConstraintData* object, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION direction) {
  jax_geometric_constraint_data::Checked(object)->SetAutomaticConstraintDirection(direction);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_can_infer_constraint_from_attachment_parent(GeometricConstraintData* object,
                                                                                  logical* value) {
  *value = jax_geometric_constraint_data::Checked(object)->m_canInferConstraintFromAttachmentParent;
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_can_infer_constraint_from_attachment_parent(GeometricConstraintData* object,
                                                                                  logical value) {
  jax_geometric_constraint_data::Checked(object)->SetCanInferConstraintFromAttachmentParent(value != 0);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_tangent_direction(GeometricConstraintData* object, tag_t* direction) {
  *direction = jax_geometric_constraint_data::Checked(object)->GetTangentDirection();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_tangent_direction(GeometricConstraintData* object, tag_t direction) {
  jax_geometric_constraint_data::Checked(object)->SetTangentDirection(direction);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_tangent_magnitude(GeometricConstraintData* object, tag_t* magnitude) {
  *magnitude = jax_geometric_constraint_data::Checked(object)->GetTangentMagnitude();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_tangent_magnitude(GeometricConstraintData* object, tag_t magnitude) {
  jax_geometric_constraint_data::Checked(object)->SetTangentMagnitude(magnitude);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_curvature(GeometricConstraintData* object, tag_t* curvature) {
  *curvature = jax_geometric_constraint_data::Checked(object)->GetCurvature();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_curvature(GeometricConstraintData* object, tag_t curvature) {
  jax_geometric_constraint_data::Checked(object)->SetCurvature(curvature);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_curvature_derivative(GeometricConstraintData* object, tag_t* derivative) {
  *derivative = jax_geometric_constraint_data::Checked(object)->GetCurvatureDerivative();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_curvature_derivative(GeometricConstraintData* object, tag_t derivative) {
  jax_geometric_constraint_data::Checked(object)->SetCurvatureDerivative(derivative);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_has_symmetric_modeling_constraint(GeometricConstraintData* object,
                                                                        logical* symmetric) {
  *symmetric = jax_geometric_constraint_data::Checked(object)->m_hasSymmetricModelingConstraint;
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(GeometricConstraintData* object,
                                                                        logical symmetric) {
  jax_geometric_constraint_data::Checked(object)->SetSymmetricModelingFlag(symmetric != 0);
  return 0;
}

// The list of records.

int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(GeometricConstraintDataManager* object,
                                                                          GeometricConstraintData** data) {
  return JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(jax_geometric_constraint_data::PartOf(jax_geometric_constraint_data::Checked(object)), data);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(GeometricConstraintDataManager* object,
                                                 GeometricConstraintData* constraint) {
  jax_geometric_constraint_data::Checked(object)->AppendRecord(constraint);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_insert(GeometricConstraintDataManager* object, int insertBeforeIndex,
                                                 GeometricConstraintData* constraint) {
  jax_geometric_constraint_data::Checked(object)->InsertRecord(insertBeforeIndex, constraint);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(GeometricConstraintDataManager* object,
                                                 GeometricConstraintData* constraint) {
  jax_geometric_constraint_data::Checked(object)->DeleteRecord(constraint);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(GeometricConstraintDataManager* object, int constraintIndex) {
  jax_geometric_constraint_data::Checked(object)->DeleteAt(constraintIndex);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_clear(GeometricConstraintDataManager* object) {
  jax_geometric_constraint_data::Checked(object)->Clear();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(GeometricConstraintDataManager* object, int* count) {
  jax_geometric_constraint_data::Checked(object)->Contents(count, nullptr);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_contents(GeometricConstraintDataManager* object, int* count,
                                                       GeometricConstraintData*** constraints) {
  jax_geometric_constraint_data::Checked(object)->Contents(count, constraints);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents(GeometricConstraintDataManager* object, int count,
                                                       GeometricConstraintData* const* constraints) {
  jax_geometric_constraint_data::Checked(object)->SetContents(count, constraints);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(GeometricConstraintDataManager* object, int constraintIndex,
                                                    GeometricConstraintData** constraint) {
  *constraint = jax_geometric_constraint_data::Checked(object)->FindRecord(constraintIndex);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_index(GeometricConstraintDataManager* object,
                                                    GeometricConstraintData* constraint, int* constraintIndex) {
  *constraintIndex = jax_geometric_constraint_data::Checked(object)->IndexOf(constraint);
  return 0;
}

// The list of lists.

int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_create_geometric_constraint_data_manager(
    GeometricConstraintDataSetManager* object, GeometricConstraintDataManager** data) {
  return JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(jax_geometric_constraint_data::PartOf(jax_geometric_constraint_data::Checked(object)), data);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_append(GeometricConstraintDataSetManager* object,
                                                     GeometricConstraintDataManager* manager) {
  jax_geometric_constraint_data::Checked(object)->Append(manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_insert(GeometricConstraintDataSetManager* object, int insertBeforeIndex,
                                                     GeometricConstraintDataManager* manager) {
  jax_geometric_constraint_data::Checked(object)->Insert(insertBeforeIndex, manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(GeometricConstraintDataSetManager* object,
                                                     GeometricConstraintDataManager* manager) {
  jax_geometric_constraint_data::Checked(object)->Delete(manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(GeometricConstraintDataSetManager* object, int managerIndex) {
  jax_geometric_constraint_data::Checked(object)->Delete(managerIndex);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_length(GeometricConstraintDataSetManager* object, int* count) {
  jax_geometric_constraint_data::Checked(object)->Contents(count, nullptr);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_contents(GeometricConstraintDataSetManager* object, int* count,
                                                           GeometricConstraintDataManager*** managers) {
  jax_geometric_constraint_data::Checked(object)->Contents(count, managers);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_set_contents(GeometricConstraintDataSetManager* object, int count,
                                                           GeometricConstraintDataManager* const* managers) {
  jax_geometric_constraint_data::Checked(object)->SetContents(count, managers);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_index(GeometricConstraintDataSetManager* object,
                                                        GeometricConstraintDataManager* manager, int* managerIndex) {
  *managerIndex = jax_geometric_constraint_data::Checked(object)->Index(manager);
  return 0;
}
