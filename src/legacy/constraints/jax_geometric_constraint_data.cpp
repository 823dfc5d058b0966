// Adapters of the older build's "Features.GeometricConstraintData" and of
// its lists "Features.GeometricConstraintDataManager" and
// "Features.GeometricConstraintDataSetManager". The record's values are
// read and written as its attributes (the tags as one-way references, the
// two enumerated values and the symmetric flag as plain values; every write
// logs the record for undo first). A null object answers 3520011; a list
// refuses a position outside it or a member it does not hold with 3520001.

#include "automation/Features_GeometricConstraintDataManager_Interface.h"
#include "automation/Features_GeometricConstraintDataSetManager_Interface.h"
#include "automation/Features_GeometricConstraintData_Interface.h"
#include "docshape/geometric_constraint_data.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "legacy/constraints/constraint_data_new.h"

using Vorn::ModlUtilsJA::GeometricConstraintData;
using Vorn::ModlUtilsJA::GeometricConstraintDataManager;
using Vorn::ModlUtilsJA::GeometricConstraintDataSetManager;
using GCD = Vorn::ModlUtilsJA::GeometricConstraintData;

// Also serves the record list's create adapter. The output pointer is written without a test, so
// it must not be null.
int JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(GeometricConstraintData** data) {
  *data = Vorn::ModlUtilsJA::GeometricConstraintDataFactory::Create();
  return 0;
}

// The counterpart for a list of records, used by the create adapter of the list of lists.
int JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(GeometricConstraintDataManager** data) {
  *data = Vorn::ModlUtilsJA::GeometricConstraintDataManagerFactory::Create();
  return 0;
}

namespace jax_geometric_constraint_data_legacy {

// Tests an object pointer and hands it back, so that an adapter can test and call in one
// expression. It is a template because records, lists and lists of lists all pass through it.
// ERROR_raise must not return here, or the null pointer would reach the caller's member call.
template <class T>
T* Checked(T* object) {
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  return object;
}

// Shared by the getters whose value is a tag; the attribute id alone decides which one is read.
// The object is tested before the assignment, so a null object leaves the output untouched.
int AskTag(GeometricConstraintData* object, Vorn::OM::AttributeId attribute, tag_t* value) {
  *value = OM_ask_tag(Checked(object), attribute);
  return 0;
}

// Shared by the setters whose value is a tag. The tag's class is not tested here, and NULL_TAG is
// passed on like any other value.
int SetTag(GeometricConstraintData* object, Vorn::OM::AttributeId attribute, tag_t value) {
  OM_set_tag(Checked(object), attribute, value);
  return 0;
}

}  // namespace jax_geometric_constraint_data_legacy

namespace gcd = jax_geometric_constraint_data_legacy;

// The record.

int JAX_GEOMETRIC_CONSTRAINT_DATA_get_point(GeometricConstraintData* object, tag_t* point) {
  // The getter and setter of one value must name the same attribute id, or a written value would
  // not be read back.
  return gcd::AskTag(object, GCD::m_pointAttId, point);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_point(GeometricConstraintData* object, tag_t point) {
  return gcd::SetTag(object, GCD::m_pointAttId, point);
}
// The stored integer is cast to the enumeration without a range test, so a number outside the
// enumeration comes back unchanged.
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_automatic_constraint_type(GeometricConstraintData* object,
                                                                JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE* type) {
  *type = static_cast<JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE>(
      OM_ask_int(gcd::Checked(object), GCD::m_automaticConstraintTypeAttId));
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(GeometricConstraintData* object,
                                                                JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE type) {
  // The enumeration converts to int implicitly and is stored under its own number; renumbering the
  // enumeration would change what stored records mean.
  OM_set_int(gcd::Checked(object), GCD::m_automaticConstraintTypeAttId, type);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_automatic_constraint_direction(
    GeometricConstraintData* object, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION* direction) {
  *direction = static_cast<JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION>(
      OM_ask_int(gcd::Checked(object), GCD::m_automaticConstraintDirectionAttId));
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(
    GeometricConstraintData* object, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION direction) {
  // Kept in an attribute of its own, so setting the direction leaves the constraint type as it is.
  OM_set_int(gcd::Checked(object), GCD::m_automaticConstraintDirectionAttId, direction);
  return 0;
}
// The answer is the tag of an object, not the components of a vector.
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_tangent_direction(GeometricConstraintData* object, tag_t* direction) {
  return gcd::AskTag(object, GCD::m_tangentDirectionAttId, direction);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_tangent_direction(GeometricConstraintData* object, tag_t direction) {
  return gcd::SetTag(object, GCD::m_tangentDirectionAttId, direction);
}
// Yields a tag rather than a number; the caller has to ask the tagged object for the value itself.
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_tangent_magnitude(GeometricConstraintData* object, tag_t* magnitude) {
  return gcd::AskTag(object, GCD::m_tangentMagnitudeAttId, magnitude);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_tangent_magnitude(GeometricConstraintData* object, tag_t magnitude) {
  return gcd::SetTag(object, GCD::m_tangentMagnitudeAttId, magnitude);
}
// A tag as well, passed through the same helper as the point and the tangent values.
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_curvature(GeometricConstraintData* object, tag_t* curvature) {
  return gcd::AskTag(object, GCD::m_curvatureAttId, curvature);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_curvature(GeometricConstraintData* object, tag_t curvature) {
  return gcd::SetTag(object, GCD::m_curvatureAttId, curvature);
}
// Held apart from the curvature: setting one of the two does not touch the other.
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_curvature_derivative(GeometricConstraintData* object, tag_t* derivative) {
  return gcd::AskTag(object, GCD::m_curvatureDerivativeAttId, derivative);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_curvature_derivative(GeometricConstraintData* object, tag_t derivative) {
  return gcd::SetTag(object, GCD::m_curvatureDerivativeAttId, derivative);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_get_has_symmetric_modeling_constraint(GeometricConstraintData* object,
                                                                        logical* symmetric) {
  *symmetric = OM_ask_logical(gcd::Checked(object), GCD::m_symmetricAttId);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(GeometricConstraintData* object,
                                                                        logical symmetric) {
  // The comparison reduces any nonzero logical to true before it is written.
  OM_set_logical(gcd::Checked(object), GCD::m_symmetricAttId, symmetric != 0);
  return 0;
}

// The list of records: its records made without a part.

int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(GeometricConstraintDataManager* object,
                                                                          GeometricConstraintData** data) {
  // The list is needed only for the null test, which comes first so that no record is made for a
  // null list. The new record is not added to the list; the caller must append, insert or set it.
  gcd::Checked(object);
  return JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(data);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(GeometricConstraintDataManager* object,
                                                 GeometricConstraintData* constraint) {
  // Only the list is tested for null here; the record pointer goes on as given.
  gcd::Checked(object)->AppendRecord(constraint);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_insert(GeometricConstraintDataManager* object, int insertBeforeIndex,
                                                 GeometricConstraintData* constraint) {
  // The index names the member that the new record is to stand before; it is passed on without
  // adjustment.
  gcd::Checked(object)->InsertRecord(insertBeforeIndex, constraint);
  return 0;
}
// One of two overloads, this one finding the member by its pointer. They share a name, so they
// need C++ linkage, and the type of the second argument picks between them: nullptr selects this
// one, a literal 0 the one taking an index.
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(GeometricConstraintDataManager* object,
                                                 GeometricConstraintData* constraint) {
  gcd::Checked(object)->DeleteRecord(constraint);
  return 0;
}
// Removes by position. The members behind a removed one may answer to another index afterwards, so
// an index should be asked anew with get_index after a change.
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(GeometricConstraintDataManager* object, int constraintIndex) {
  gcd::Checked(object)->DeleteAt(constraintIndex);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_clear(GeometricConstraintDataManager* object) {
  gcd::Checked(object)->Clear();
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(GeometricConstraintDataManager* object, int* count) {
  // A null array pointer asks Contents for the count alone, so the caller has no array to deal
  // with.
  gcd::Checked(object)->Contents(count, nullptr);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_contents(GeometricConstraintDataManager* object, int* count,
                                                       GeometricConstraintData*** constraints) {
  // Count and array come from the same call and so belong together; a count asked earlier with
  // get_length may be out of date once the list has changed.
  gcd::Checked(object)->Contents(count, constraints);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents(GeometricConstraintDataManager* object, int count,
                                                       GeometricConstraintData* const* constraints) {
  // The array must hold at least count pointers, as its length cannot be tested here.
  gcd::Checked(object)->SetContents(count, constraints);
  return 0;
}
// The way from an index to a record; get_index goes the other way.
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(GeometricConstraintDataManager* object, int constraintIndex,
                                                    GeometricConstraintData** constraint) {
  *constraint = gcd::Checked(object)->FindRecord(constraintIndex);
  return 0;
}
// The output is assigned after IndexOf returns, so it keeps its old value when the list is null.
int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_index(GeometricConstraintDataManager* object,
                                                    GeometricConstraintData* constraint, int* constraintIndex) {
  *constraintIndex = gcd::Checked(object)->IndexOf(constraint);
  return 0;
}

// The list of lists: its lists made without a part.

int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_create_geometric_constraint_data_manager(
    GeometricConstraintDataSetManager* object, GeometricConstraintDataManager** data) {
  // As with records, the outer list is only tested, before anything is made; the new inner list
  // must be added to it by a separate call.
  gcd::Checked(object);
  return JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(data);
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_append(GeometricConstraintDataSetManager* object,
                                                     GeometricConstraintDataManager* manager) {
  // Adds a whole list of records as one member; the records in it are not handled one by one here.
  gcd::Checked(object)->Append(manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_insert(GeometricConstraintDataSetManager* object, int insertBeforeIndex,
                                                     GeometricConstraintDataManager* manager) {
  gcd::Checked(object)->Insert(insertBeforeIndex, manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(GeometricConstraintDataSetManager* object,
                                                     GeometricConstraintDataManager* manager) {
  // Both deletes call a member named Delete, and the argument's type picks the overload, where the
  // record list has DeleteRecord and DeleteAt. Changing the type of either parameter could
  // therefore silently switch the call.
  gcd::Checked(object)->Delete(manager);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(GeometricConstraintDataSetManager* object, int managerIndex) {
  gcd::Checked(object)->Delete(managerIndex);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_length(GeometricConstraintDataSetManager* object, int* count) {
  // Counts the inner lists, not the records within them.
  gcd::Checked(object)->Contents(count, nullptr);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_contents(GeometricConstraintDataSetManager* object, int* count,
                                                           GeometricConstraintDataManager*** managers) {
  gcd::Checked(object)->Contents(count, managers);
  return 0;
}
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_set_contents(GeometricConstraintDataSetManager* object, int count,
                                                           GeometricConstraintDataManager* const* managers) {
  // The pointers are lists of records, and count is the number of those lists.
  gcd::Checked(object)->SetContents(count, managers);
  return 0;
}
// Looks for the inner list itself by its pointer, not for a record inside one.
int JAX_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_index(GeometricConstraintDataSetManager* object,
                                                        GeometricConstraintDataManager* manager, int* managerIndex) {
  *managerIndex = gcd::Checked(object)->Index(manager);
  return 0;
}
