#pragma once
// The ordered list of geometric constraint records of a builder, positions
// counted from 0: each record holds one point entity; the list keeps the
// curve the point is defined on (0: none). A record the manager made for a
// point (Append of a point) is deleted, and an owned point logged for
// deletion, when its item goes; a record given to the list stays its
// caller's. Adding, inserting and removing items leave an event with the
// record concerned (1 appended, 2 inserted, 3 removed) and notify the
// parent observer with the manager's address. A position outside the list
// or a record it does not hold raises GCD_ERR_out_of_range (3520001) and
// changes nothing.

#include <vector>

#include "docshape/geometric_constraint_data.h"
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
  tag_t ItemAt(int index) const;  // the point of the record there; 0 out of range
  std::vector<tag_t> Items() const;
  int Find(tag_t point) const;  // -1 when absent

  // The record operations of automation programs.
  void AppendRecord(GeometricConstraintData* record);
  void InsertRecord(int position, GeometricConstraintData* record);  // before the position; the length appends
  void DeleteRecord(GeometricConstraintData* record);
  void DeleteAt(int position);
  void Clear();
  // The count, and with array a new caller-freed (SM_free) array of the records.
  void Contents(int* count, GeometricConstraintData*** array) const;
  // The list becomes the given records (each removed first, then each appended).
  void SetContents(int count, GeometricConstraintData* const* array);
  GeometricConstraintData* FindRecord(int position) const;
  int IndexOf(const GeometricConstraintData* record) const;  // -1 when absent
  // The last event and its record.
  int GetEvent(GeometricConstraintData** record) const;
  // The curve the item's point is defined on; 0 for none or no such item.
  tag_t CurveOf(tag_t point) const;
  // Appends a new record holding the point (0 or a held point is ignored): event 1.
  // When the parent raises on the event, the item is taken out again.
  void Append(tag_t point, tag_t curve = 0, bool owned = false);
  // Append of a point the caller made just now, which no record can hold:
  // the list is not searched for it.
  void AppendMade(tag_t point, tag_t curve, bool owned);
  // Removes the item at the index (out of range: nothing): event 3.
  void RemoveAt(int index);
  // Removes every item, from the last to the first.
  void RemoveAll();
  // The last event and its record's point.
  int GetEvent(tag_t* point) const;

  void SetParent(IGenericObserver* parent) { m_parent = parent; }
  IGenericObserver* GetParent() const { return m_parent; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  GeometricConstraintDataManager(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  void Raise(int event, tag_t record);
  void Put(int position, tag_t record, tag_t curve, tag_t owned, int event);
  GeometricConstraintData* RecordAt(int index) const;
  OM::TagVla* m_items = nullptr;
  OM::TagVla* m_curves = nullptr;
  OM::ValueVla* m_owned = nullptr;
  int m_event = 0;
  tag_t m_eventItem = 0;
  IGenericObserver* m_parent = nullptr;
  friend struct ConstraintManagerLayout;
};

class GeometricConstraintDataManagerFactory {
 public:
  static GeometricConstraintDataManager* Create(PART_part* part);
  // The older form: the same list, made without naming a part.
  static GeometricConstraintDataManager* Create();
};

}  // namespace Vorn::ModlUtilsJA
