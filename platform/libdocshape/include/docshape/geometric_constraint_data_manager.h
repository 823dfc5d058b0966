#pragma once
// The list of constraint points a dialog shows and drags for a builder:
// each item holds one point entity, with the curve it is defined on (0:
// none). A point the manager was given to own is logged for deletion when
// its item goes. Adding and removing items leaves an event with its item
// (1 added, 3 removed) and notifies the parent observer with the
// manager's address.

#include <vector>

#include "featurebase/builder_observers.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn::ModlUtilsJA {

extern int GeometricConstraintDataManagerClassId;

class GeometricConstraintDataManager : public OM::TaggedObject {
 public:
  enum Event { EventNone = 0, EventAdded = 1, EventInserted = 2, EventRemoved = 3 };

  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtilsJA::GeometricConstraintDataManager"; }
  static OM::AttributeId itemsAttId, curvesAttId, ownedAttId, eventAttId, eventItemAttId;

  int Count() const;
  tag_t ItemAt(int index) const;  // 0 out of range
  std::vector<tag_t> Items() const;
  int Find(tag_t point) const;  // -1 when absent
  // The curve the item's point is defined on; 0 for none or no such item.
  tag_t CurveOf(tag_t point) const;
  // Appends an item holding the point (0 or a held point is ignored): event 1.
  // When the parent raises on the event, the item is taken out again.
  void Append(tag_t point, tag_t curve = 0, bool owned = false);
  // Removes the item at the index (out of range: nothing): event 3.
  void RemoveAt(int index);
  // Removes every item, from the last to the first.
  void RemoveAll();
  // The last event and its item's point.
  int GetEvent(tag_t* point) const;

  void SetParent(IGenericObserver* parent) { m_parent = parent; }
  IGenericObserver* GetParent() const { return m_parent; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  GeometricConstraintDataManager(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  void Raise(int event, tag_t point);
  OM::TagVla* m_items = nullptr;
  OM::TagVla* m_curves = nullptr;
  OM::TagVla* m_owned = nullptr;
  int m_event = 0;
  tag_t m_eventItem = 0;
  IGenericObserver* m_parent = nullptr;
  friend struct ConstraintManagerLayout;
};

class GeometricConstraintDataManagerFactory {
 public:
  static GeometricConstraintDataManager* Create(PART_part* part);
};

}  // namespace Vorn::ModlUtilsJA
