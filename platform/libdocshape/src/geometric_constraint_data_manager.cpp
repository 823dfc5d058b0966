// Constraint point lists of builders.

#include "docshape/geometric_constraint_data_manager.h"

#include <cstddef>
#include <new>

#include "document/update.h"
#include "foundry/registration_kit.h"

namespace Vorn::ModlUtilsJA {

int GeometricConstraintDataManagerClassId = 0;
int& GeometricConstraintDataManager::ThisClassId = GeometricConstraintDataManagerClassId;
OM::AttributeId GeometricConstraintDataManager::itemsAttId, GeometricConstraintDataManager::curvesAttId,
    GeometricConstraintDataManager::ownedAttId, GeometricConstraintDataManager::eventAttId,
    GeometricConstraintDataManager::eventItemAttId;

OM::Object* GeometricConstraintDataManager::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) GeometricConstraintDataManager(memoryType, context) : nullptr;
}
size_t GeometricConstraintDataManager::SizeCallback(void*) { return sizeof(GeometricConstraintDataManager); }

int GeometricConstraintDataManager::Count() const { return OM_vask_array_length(this, itemsAttId); }

tag_t GeometricConstraintDataManager::ItemAt(int index) const {
  return index >= 0 && index < Count() ? OM_ask_tag_elem(this, itemsAttId, index) : 0;
}

std::vector<tag_t> GeometricConstraintDataManager::Items() const {
  std::vector<tag_t> out;
  for (int i = 0; i < Count(); ++i) out.push_back(OM_ask_tag_elem(this, itemsAttId, i));
  return out;
}

int GeometricConstraintDataManager::Find(tag_t point) const {
  for (int i = 0; i < Count(); ++i)
    if (OM_ask_tag_elem(this, itemsAttId, i) == point) return i;
  return -1;
}

tag_t GeometricConstraintDataManager::CurveOf(tag_t point) const {
  const int i = point ? Find(point) : -1;
  return i < 0 ? 0 : OM_ask_tag_elem(this, curvesAttId, i);
}

void GeometricConstraintDataManager::Append(tag_t point, tag_t curve, bool owned) {
  if (point == 0 || Find(point) >= 0) return;
  const int n = Count();
  OM_set_tag_elem(this, itemsAttId, n, point);
  OM_set_tag_elem(this, curvesAttId, n, curve);
  OM_set_tag_elem(this, ownedAttId, n, owned ? point : 0);
  try {
    Raise(EventAdded, point);
  } catch (...) {  // the parent refused the item: the list goes back as it was and the refusal passes on
    OM_remove_elems(this, itemsAttId, n, 1);
    OM_remove_elems(this, curvesAttId, n, 1);
    OM_remove_elems(this, ownedAttId, n, 1);
    throw;
  }
}

void GeometricConstraintDataManager::RemoveAt(int index) {
  const tag_t point = ItemAt(index);
  if (point == 0) return;
  const bool owned = OM_ask_tag_elem(this, ownedAttId, index) == point;
  OM_remove_elems(this, itemsAttId, index, 1);
  OM_remove_elems(this, curvesAttId, index, 1);
  OM_remove_elems(this, ownedAttId, index, 1);
  Raise(EventRemoved, point);
  if (owned) UPDATE_log_entity_to_delete(point);
}

void GeometricConstraintDataManager::RemoveAll() {
  for (int i = Count() - 1; i >= 0; --i) RemoveAt(i);
}

int GeometricConstraintDataManager::GetEvent(tag_t* point) const {
  if (point) *point = m_eventItem;
  return m_event;
}

void GeometricConstraintDataManager::Raise(int event, tag_t point) {
  OM_set_int(this, eventAttId, event);
  OM_set_tag(this, eventItemAttId, point);
  if (m_parent) m_parent->Notify(this);
}

GeometricConstraintDataManager* GeometricConstraintDataManagerFactory::Create(PART_part*) {
  return static_cast<GeometricConstraintDataManager*>(
      OM::ObjectFactory::CreateObject(GeometricConstraintDataManagerClassId, 1, nullptr));
}

struct ConstraintManagerLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t items = offsetof(GeometricConstraintDataManager, m_items);
  static constexpr size_t curves = offsetof(GeometricConstraintDataManager, m_curves);
  static constexpr size_t owned = offsetof(GeometricConstraintDataManager, m_owned);
  static constexpr size_t event = offsetof(GeometricConstraintDataManager, m_event);
  static constexpr size_t eventItem = offsetof(GeometricConstraintDataManager, m_eventItem);
#pragma GCC diagnostic pop
};

namespace {

const char* const kConstraintManagerSchemaNames[] = {"GCDMANAGER", "Vorn::GCDMANAGER"};
constexpr unsigned kConstraintManagerSchemaVersion = 1;
int* const kConstraintManagerClass = &GeometricConstraintDataManagerClassId;
const OM::ClassAttributeStruct kConstraintManagerAtts[] = {
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::itemsAttId, "items", 0x80000002u,
                        ConstraintManagerLayout::items, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::curvesAttId, "curves", 0x80000003u,
                        ConstraintManagerLayout::curves, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::ownedAttId, "owned", 0x80000004u,
                        ConstraintManagerLayout::owned, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::eventAttId, "event", 0x80000005u,
                        ConstraintManagerLayout::event, OM::AttFlagTransient, OM::AttTypeInt, 0),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::eventItemAttId, "eventItem",
                        0x80000006u, ConstraintManagerLayout::eventItem, OM::AttFlagTransient, OM::AttTypeTag, 0),
};

struct ConstraintManagerRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  ConstraintManagerRegistration() {
    const OM::PlatformClass c{"Vorn::ModlUtilsJA::GeometricConstraintDataManager",
                              &GeometricConstraintDataManagerClassId,
                              0x80000001u,
                              OM::ClassFlagTransient,
                              5,
                              kConstraintManagerAtts,
                              "Vorn::OM::TaggedObject",
                              GeometricConstraintDataManager::Create,
                              GeometricConstraintDataManager::SizeCallback};
    registrant = OM::BuildRegistrant(c, kConstraintManagerSchemaNames, kConstraintManagerSchemaVersion);
  }
  ~ConstraintManagerRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

ConstraintManagerRegistration g_constraintManagerRegistration;

}  // namespace
}  // namespace Vorn::ModlUtilsJA
