// Geometric constraint records and the set manager, an ordered list of
// constraint managers.

#include "docshape/geometric_constraint_data.h"

#include <cstddef>
#include <new>

#include "docshape/geometric_constraint_data_manager.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"

namespace Vorn::ModlUtilsJA {

// Implements a constraint record and an ordered list of constraint managers, both as transient OM
// objects made through the object factory. The record's fields and the list are stored as
// registered attributes and changed through OM calls. The list holds tags instead of pointers:
// TagOf converts on the way in and ManagerOf on the way out. One static object registers both
// classes, and the factories create objects by the class ids tied to that registration.
int GeometricConstraintDataClassId = 0;
int GeometricConstraintDataSetManagerClassId = 0;
int& GeometricConstraintData::ThisClassId = GeometricConstraintDataClassId;
int& GeometricConstraintDataSetManager::ThisClassId = GeometricConstraintDataSetManagerClassId;
OM::AttributeId GeometricConstraintData::m_pointAttId, GeometricConstraintData::m_tangentDirectionAttId,
    GeometricConstraintData::m_tangentMagnitudeAttId, GeometricConstraintData::m_curvatureAttId,
    GeometricConstraintData::m_curvatureDerivativeAttId, GeometricConstraintData::m_automaticConstraintTypeAttId,
    GeometricConstraintData::m_automaticConstraintDirectionAttId, GeometricConstraintData::m_canInferAttId,
    GeometricConstraintData::m_symmetricAttId, GeometricConstraintData::m_enableSymbolAttId;
OM::AttributeId GeometricConstraintDataSetManager::m_managersAttId;

OM::Object* GeometricConstraintData::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) GeometricConstraintData(memoryType, context) : nullptr;
}
size_t GeometricConstraintData::SizeCallback(void*) { return sizeof(GeometricConstraintData); }

// The setters from here on make no check of their own on the value; they differ in the attribute
// they write and its type.
void GeometricConstraintData::SetPoint(tag_t point) { OM_set_tag(this, m_pointAttId, point); }
void GeometricConstraintData::SetTangentDirection(tag_t d) { OM_set_tag(this, m_tangentDirectionAttId, d); }
void GeometricConstraintData::SetTangentMagnitude(tag_t m) { OM_set_tag(this, m_tangentMagnitudeAttId, m); }
void GeometricConstraintData::SetCurvature(tag_t c) { OM_set_tag(this, m_curvatureAttId, c); }
void GeometricConstraintData::SetCurvatureDerivative(tag_t c) { OM_set_tag(this, m_curvatureDerivativeAttId, c); }
void GeometricConstraintData::SetAutomaticConstraintType(int type) {
  OM_set_int(this, m_automaticConstraintTypeAttId, type);
}
void GeometricConstraintData::SetAutomaticConstraintDirection(int direction) {
  OM_set_int(this, m_automaticConstraintDirectionAttId, direction);
}
void GeometricConstraintData::SetCanInferConstraintFromAttachmentParent(bool value) {
  OM_set_logical(this, m_canInferAttId, value);
}
void GeometricConstraintData::SetSymmetricModelingFlag(bool value) { OM_set_logical(this, m_symmetricAttId, value); }
void GeometricConstraintData::SetEnableSymbol(bool value) { OM_set_logical(this, m_enableSymbolAttId, value); }

// The part is ignored: both overloads make the same kind of object.
GeometricConstraintData* GeometricConstraintDataFactory::Create(PART_part*) { return Create(); }

GeometricConstraintData* GeometricConstraintDataFactory::Create() {
  return static_cast<GeometricConstraintData*>(
      OM::ObjectFactory::CreateObject(GeometricConstraintDataClassId, 1, nullptr));
}

OM::Object* GeometricConstraintDataSetManager::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) GeometricConstraintDataSetManager(memoryType, context) : nullptr;
}
size_t GeometricConstraintDataSetManager::SizeCallback(void*) { return sizeof(GeometricConstraintDataSetManager); }

// The length is read from the attribute on each call, so there is no separate count to keep in
// step with the array.
int GeometricConstraintDataSetManager::Count() const { return OM_vask_array_length(this, m_managersAttId); }

namespace {

tag_t TagOf(GeometricConstraintDataManager* manager) {
  // The code relies on ERROR_raise not returning here, since the null manager would otherwise
  // reach the tag lookup.
  if (manager == nullptr) ERROR_raise(__FILE__, __LINE__, GCD_ERR_not_listed, "%s", "no constraint manager");
  return OM_ask_object_tag(manager);
}

GeometricConstraintDataManager* ManagerOf(tag_t tag) {
  // A tag that leads to an object of another type gives null, so Contents can hand out null
  // entries.
  return dynamic_cast<GeometricConstraintDataManager*>(TAG_ask_pointer_of_tag(tag));
}

}  // namespace

void GeometricConstraintDataSetManager::Append(GeometricConstraintDataManager* manager) { Insert(Count(), manager); }

void GeometricConstraintDataSetManager::Insert(int position, GeometricConstraintDataManager* manager) {
  const int n = Count();
  // The position equal to the length is allowed and appends. In Delete the same position is out of
  // range.
  if (position < 0 || position > n)
    ERROR_raise(__FILE__, __LINE__, GCD_ERR_out_of_range, "position %d outside 0 to %d", position, n);
  // Looked up before the first write, so a null manager raises while the list is still unchanged.
  const tag_t tag = TagOf(manager);
  // Writing at index n makes the array one longer, which gives the shift below room for its last
  // element.
  OM_set_tag_elem(this, m_managersAttId, n, tag);
  // Runs from the end down, as going up would copy one element over all the later ones. Inserting
  // X at 1 into A, B, C passes through A, B, C, X, then A, B, C, C and A, B, B, C, and ends as A,
  // X, B, C.
  for (int i = n; i > position; --i) OM_set_tag_elem(this, m_managersAttId, i, OM_ask_tag_elem(this, m_managersAttId, i - 1));
  OM_set_tag_elem(this, m_managersAttId, position, tag);
}

void GeometricConstraintDataSetManager::Delete(GeometricConstraintDataManager* manager) {
  // Index finds the first match, so a manager listed twice loses its first entry and keeps the
  // other.
  const int at = Index(manager);
  if (at < 0) ERROR_raise(__FILE__, __LINE__, GCD_ERR_not_listed, "%s", "the manager is not in the list");
  OM_remove_elems(this, m_managersAttId, at, 1);
}

void GeometricConstraintDataSetManager::Delete(int position) {
  const int n = Count();
  if (position < 0 || position >= n)
    ERROR_raise(__FILE__, __LINE__, GCD_ERR_out_of_range, "position %d outside 0 to %d", position, n - 1);
  OM_remove_elems(this, m_managersAttId, position, 1);
}

// The array handed out is a new SM_alloc block, with room for one pointer even when the list is
// empty, so the count has to be used to tell whether there are managers. Passing null for array
// asks for the count alone.
void GeometricConstraintDataSetManager::Contents(int* count, GeometricConstraintDataManager*** array) const {
  const int n = Count();
  if (count != nullptr) *count = n;
  if (array == nullptr) return;
  *array = static_cast<GeometricConstraintDataManager**>(SM_alloc(sizeof(GeometricConstraintDataManager*) * (n > 0 ? n : 1)));
  for (int i = 0; i < n; ++i) (*array)[i] = ManagerOf(OM_ask_tag_elem(this, m_managersAttId, i));
}

void GeometricConstraintDataSetManager::SetContents(int count, GeometricConstraintDataManager* const* array) {
  // A count of 0 goes with a null array and empties the list.
  if (count < 0 || (count > 0 && array == nullptr))
    ERROR_raise(__FILE__, __LINE__, GCD_ERR_out_of_range, "%s", "bad contents");
  std::vector<tag_t> tags;
  // All tags are collected before the old contents are cleared. A null entry halfway through the
  // array therefore raises with the list as it was.
  for (int i = 0; i < count; ++i) tags.push_back(TagOf(array[i]));
  // After the reset to length 0, each write lands at the current end and grows the array by one.
  OM_vset_array_length(this, m_managersAttId, 0, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(this, m_managersAttId, i, tags[i]);
}

int GeometricConstraintDataSetManager::Index(GeometricConstraintDataManager* manager) const {
  if (manager == nullptr) return -1;
  // Entries are compared by tag, the form they are stored in, so no stored manager has to be
  // resolved.
  const tag_t tag = OM_ask_object_tag(manager);
  for (int i = 0; i < Count(); ++i)
    if (OM_ask_tag_elem(this, m_managersAttId, i) == tag) return i;
  return -1;
}

GeometricConstraintDataSetManager* GeometricConstraintDataSetManagerFactory::Create(PART_part*) {
  return static_cast<GeometricConstraintDataSetManager*>(
      OM::ObjectFactory::CreateObject(GeometricConstraintDataSetManagerClassId, 1, nullptr));
}

// Collects the member offsets the attribute table needs. The warning is silenced because offsetof
// on a class that is not standard layout is only conditionally supported by C++, and GCC reports
// it.
struct ConstraintDataLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t point = offsetof(GeometricConstraintData, m_point);
  static constexpr size_t direction = offsetof(GeometricConstraintData, m_tangentDirection);
  static constexpr size_t magnitude = offsetof(GeometricConstraintData, m_tangentMagnitude);
  static constexpr size_t curvature = offsetof(GeometricConstraintData, m_curvature);
  static constexpr size_t derivative = offsetof(GeometricConstraintData, m_curvatureDerivative);
  static constexpr size_t type = offsetof(GeometricConstraintData, m_automaticConstraintType);
  static constexpr size_t dir = offsetof(GeometricConstraintData, m_automaticConstraintDirection);
  static constexpr size_t infer = offsetof(GeometricConstraintData, m_canInferConstraintFromAttachmentParent);
  static constexpr size_t symmetric = offsetof(GeometricConstraintData, m_hasSymmetricModelingConstraint);
  static constexpr size_t symbol = offsetof(GeometricConstraintData, m_enableSymbol);
#pragma GCC diagnostic pop
};

struct ConstraintSetLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t managers = offsetof(GeometricConstraintDataSetManager, m_managers);
#pragma GCC diagnostic pop
};

namespace {

using D = GeometricConstraintData;
using L = ConstraintDataLayout;
// Shared by every attribute in both tables, matching the transient class flag in the
// registrations.
constexpr unsigned kT = OM::AttFlagTransient;

const char* const kDataSchemaNames[] = {"GCDATA", "Vorn::GCDATA"};
int* const kDataClass = &GeometricConstraintDataClassId;
// Each entry ties an attribute id to a name, a number, an offset and a type. The type has to agree
// with the setter used: OM_set_tag for the tag entries, OM_set_int and OM_set_logical for the
// others.
const OM::ClassAttributeStruct kDataAtts[] = {
    OM::MemberAttribute(kDataClass, &D::m_pointAttId, "m_point", 0x80000012u, L::point, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kDataClass, &D::m_tangentDirectionAttId, "m_tangentDirection", 0x80000013u, L::direction, kT,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(kDataClass, &D::m_tangentMagnitudeAttId, "m_tangentMagnitude", 0x80000014u, L::magnitude, kT,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(kDataClass, &D::m_curvatureAttId, "m_curvature", 0x80000015u, L::curvature, kT,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(kDataClass, &D::m_curvatureDerivativeAttId, "m_curvatureDerivative", 0x80000016u,
                        L::derivative, kT, OM::AttTypeTag, 0),
    OM::MemberAttribute(kDataClass, &D::m_automaticConstraintTypeAttId, "m_automaticConstraintType", 0x80000017u,
                        L::type, kT, OM::AttTypeInt, 0),
    OM::MemberAttribute(kDataClass, &D::m_automaticConstraintDirectionAttId, "m_automaticConstraintDirection",
                        0x80000018u, L::dir, kT, OM::AttTypeInt, 0),
    OM::MemberAttribute(kDataClass, &D::m_canInferAttId, "m_canInferConstraintFromAttachmentParent", 0x80000019u,
                        L::infer, kT, OM::AttTypeLogical, 0),
    OM::MemberAttribute(kDataClass, &D::m_symmetricAttId, "m_hasSymmetricModelingConstraint", 0x8000001Au,
                        L::symmetric, kT, OM::AttTypeLogical, 0),
    OM::MemberAttribute(kDataClass, &D::m_enableSymbolAttId, "m_enableSymbol", 0x8000001Bu, L::symbol, kT,
                        OM::AttTypeLogical, 0),
};

const char* const kSetSchemaNames[] = {"GCDSETMANAGER", "Vorn::GCDSETMANAGER"};
int* const kSetClass = &GeometricConstraintDataSetManagerClassId;
// The array's length varies per object, which is what AttFlagVariable and AttCountVariable declare
// and what Insert and SetContents depend on.
const OM::ClassAttributeStruct kSetAtts[] = {
    OM::MemberAttribute(kSetClass, &GeometricConstraintDataSetManager::m_managersAttId, "m_managers", 0x80000022u,
                        ConstraintSetLayout::managers, kT | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
};

struct ConstraintDataRegistration {
  OM::ClassRegistrant* data = nullptr;
  OM::ClassRegistrant* set = nullptr;
  ConstraintDataRegistration() {
    // The 10 must equal the number of entries in kDataAtts; the set's description below uses 1 for
    // its single entry.
    const OM::PlatformClass d{"Vorn::ModlUtilsJA::GeometricConstraintData",
                              &GeometricConstraintDataClassId,
                              0x80000011u,
                              OM::ClassFlagTransient,
                              10,
                              kDataAtts,
                              "Vorn::OM::TaggedObject",
                              GeometricConstraintData::Create,
                              GeometricConstraintData::SizeCallback};
    data = OM::BuildRegistrant(d, kDataSchemaNames, 1);
    const OM::PlatformClass s{"Vorn::ModlUtilsJA::GeometricConstraintDataSetManager",
                              &GeometricConstraintDataSetManagerClassId,
                              0x80000021u,
                              OM::ClassFlagTransient,
                              1,
                              kSetAtts,
                              "Vorn::OM::TaggedObject",
                              GeometricConstraintDataSetManager::Create,
                              GeometricConstraintDataSetManager::SizeCallback};
    set = OM::BuildRegistrant(s, kSetSchemaNames, 1);
  }
  // Takes the registrations down in the reverse of the order they were made, passing over one that
  // is null.
  ~ConstraintDataRegistration() {
    if (set) OM::ClassRegistrant::Destroy(set);
    if (data) OM::ClassRegistrant::Destroy(data);
  }
};

// Must come after both tables, because the constructor reads them during static initialisation and
// objects in one source file are initialised in order.
ConstraintDataRegistration g_constraintDataRegistration;

}  // namespace
}  // namespace Vorn::ModlUtilsJA
