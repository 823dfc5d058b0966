// Constraint point lists of builders.

#include "docshape/geometric_constraint_data_manager.h"

#include <cstddef>
#include <new>

#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"

namespace Vorn::ModlUtilsJA {

// Keeps an ordered list of constraint records in three parallel arrays: the record tags, a curve
// for each record, and how each record is held, so one index names one item in all three.
// Additions pass through Put and removals through RemoveAt, which change the arrays together and
// then call Raise; Raise stores the event and notifies the parent, which can ask GetEvent what
// happened. The holding decides at removal whether the record and its point are logged for
// deletion. A static object at the end registers the class and its attributes with the object
// system.
int GeometricConstraintDataManagerClassId = 0;
// A reference to the global, so an id written through either name is seen through both.
int& GeometricConstraintDataManager::ThisClassId = GeometricConstraintDataManagerClassId;
OM::AttributeId GeometricConstraintDataManager::itemsAttId, GeometricConstraintDataManager::curvesAttId,
    GeometricConstraintDataManager::ownedAttId, GeometricConstraintDataManager::eventAttId,
    GeometricConstraintDataManager::eventItemAttId;

OM::Object* GeometricConstraintDataManager::Create(void* memory, int memoryType, void* context) {
  // The object is built in memory the caller supplies; null memory gives null and no constructor
  // runs.
  return memory ? ::new (memory) GeometricConstraintDataManager(memoryType, context) : nullptr;
}
size_t GeometricConstraintDataManager::SizeCallback(void*) { return sizeof(GeometricConstraintDataManager); }

// The length of the item list stands for all three lists, which holds as long as each change adds
// or removes the same position in every one of them.
int GeometricConstraintDataManager::Count() const { return OM_vask_array_length(this, itemsAttId); }

namespace {

// How an item's record and point are held: the caller's record, a record
// the manager made, or one it made whose point it owns too.
enum Holding { kCallers = 0, kMadeRecord = 1, kMadeRecordOwnedPoint = 2 };

// The lists hold records alone; a deleted one answers null.
GeometricConstraintData* RecordOfTag(tag_t tag) {
  // The tag is resolved anew on each call, and the class id is compared before the cast, so a tag
  // that leads to an object of another class answers null as well.
  OM::Object* o = TAG_ask_pointer_of_tag(tag);
  return o != nullptr && o->GetClassId() == GeometricConstraintDataClassId ? static_cast<GeometricConstraintData*>(o)
                                                                           : nullptr;
}

[[noreturn]] void OutOfRange(int line, int position, int count) {
  ERROR_raise(__FILE__, line, GCD_ERR_out_of_range, "position %d outside the list of %d", position, count);
}

}  // namespace

// Null has two causes here: an index outside the list, or a listed record that has been deleted.
// FindRecord raises an error for the first and passes the second on as null.
GeometricConstraintData* GeometricConstraintDataManager::RecordAt(int index) const {
  return index >= 0 && index < Count() ? RecordOfTag(OM_ask_tag_elem(this, itemsAttId, index)) : nullptr;
}

tag_t GeometricConstraintDataManager::ItemAt(int index) const {
  const GeometricConstraintData* r = RecordAt(index);
  return r != nullptr ? r->GetPoint() : 0;
}

std::vector<tag_t> GeometricConstraintDataManager::Items() const {
  // A deleted record keeps its place as 0, so out[i] still belongs to position i of the list.
  std::vector<tag_t> out;
  for (int i = 0; i < Count(); ++i) out.push_back(ItemAt(i));
  return out;
}

int GeometricConstraintDataManager::Find(tag_t point) const {
  // A record without a point answers 0 from GetPoint, so a search for 0 could otherwise match one.
  if (point == 0) return -1;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    // The first match wins. The same point can stand at several positions, because AppendMade and
    // InsertRecord do not compare points.
    const GeometricConstraintData* r = RecordOfTag(OM_ask_tag_elem(this, itemsAttId, i));
    if (r != nullptr && r->GetPoint() == point) return i;
  }
  return -1;
}

// A result of 0 means that the point is not listed or that its item has no curve, as with items
// added by InsertRecord or SetContents.
tag_t GeometricConstraintDataManager::CurveOf(tag_t point) const {
  const int i = point ? Find(point) : -1;
  return i < 0 ? 0 : OM_ask_tag_elem(this, curvesAttId, i);
}

// Puts the item at the position (the rest move up) and raises the event;
// when the parent refuses it the list goes back as it was and the refusal
// passes on.
void GeometricConstraintDataManager::Put(int position, tag_t record, tag_t curve, tag_t holding, int event) {
  // Read once, before the write at n lengthens the item list that Count measures.
  const int n = Count();
  for (OM::AttributeId att : {itemsAttId, curvesAttId}) {
    OM_set_tag_elem(this, att, n, 0);
    // Runs downwards so that no entry is overwritten before it has been copied. With n = 3 and
    // position = 1, slot 3 takes slot 2, then slot 2 takes slot 1, and slot 1 is free for the new
    // item. With position = n nothing moves.
    for (int i = n; i > position; --i) OM_set_tag_elem(this, att, i, OM_ask_tag_elem(this, att, i - 1));
  }
  OM_set_int_elem(this, ownedAttId, n, 0);
  for (int i = n; i > position; --i) OM_set_int_elem(this, ownedAttId, i, OM_ask_int_elem(this, ownedAttId, i - 1));
  OM_set_tag_elem(this, itemsAttId, position, record);
  OM_set_tag_elem(this, curvesAttId, position, curve);
  OM_set_int_elem(this, ownedAttId, position, static_cast<int>(holding));
  try {
    // All three lists are complete by now, so a parent that reads them during Notify finds the new
    // item in place.
    Raise(event, record);
  } catch (...) {  // the parent refused the item: the list goes back as it was and the refusal passes on
    OM_remove_elems(this, itemsAttId, position, 1);
    OM_remove_elems(this, curvesAttId, position, 1);
    OM_remove_elems(this, ownedAttId, position, 1);
    throw;
  }
}

void GeometricConstraintDataManager::Append(tag_t point, tag_t curve, bool owned) {
  // A zero point or one already listed is passed over silently, with no event.
  if (point == 0 || Find(point) >= 0) return;
  AppendMade(point, curve, owned);
}

// Unlike Append, adds the point even if the list has it already. The manager makes the record
// itself, so the holding is one of the two made kinds and RemoveAt later logs the record for
// deletion.
void GeometricConstraintDataManager::AppendMade(tag_t point, tag_t curve, bool owned) {
  if (point == 0) return;
  GeometricConstraintData* record = GeometricConstraintDataFactory::Create(nullptr);
  // Set before Put, because the parent may ask GetEvent for the point while the event is being
  // raised.
  record->SetPoint(point);
  record->SetEnableSymbol(false);
  try {
    Put(Count(), OM_ask_object_tag(record), curve, owned ? kMadeRecordOwnedPoint : kMadeRecord, EventAdded);
  } catch (...) {  // refused: the record made for it goes too
    // Put has already taken the tag back out of the lists, so they no longer refer to the record
    // when it is deleted.
    OM_delete_object(record);
    throw;
  }
}

void GeometricConstraintDataManager::AppendRecord(GeometricConstraintData* record) {
  InsertRecord(Count(), record);
}

void GeometricConstraintDataManager::InsertRecord(int position, GeometricConstraintData* record) {
  const int n = Count();
  // The position may equal n, which appends; DeleteAt and FindRecord stop at n - 1.
  if (position < 0 || position > n) OutOfRange(__LINE__, position, n);
  if (record == nullptr || IndexOf(record) >= 0)
    ERROR_raise(__FILE__, __LINE__, GCD_ERR_not_listed, "%s", "no record, or one the list holds");
  // The item is held as the caller's, so RemoveAt drops it from the list without logging the
  // record or its point for deletion. With three items, position 3 raises EventAdded and position
  // 1 raises EventInserted.
  Put(position, OM_ask_object_tag(record), 0, kCallers, position == n ? EventAdded : EventInserted);
}

void GeometricConstraintDataManager::DeleteRecord(GeometricConstraintData* record) {
  // IndexOf answers -1 for null as well, so a null record raises the same error.
  const int at = IndexOf(record);
  if (at < 0) ERROR_raise(__FILE__, __LINE__, GCD_ERR_not_listed, "%s", "the record is not in the list");
  DeleteAt(at);
}

// The strict form of RemoveAt: a bad index raises an error here, where RemoveAt returns quietly.
void GeometricConstraintDataManager::DeleteAt(int index) {
  const int n = Count();
  if (index < 0 || index >= n) OutOfRange(__LINE__, index, n);
  RemoveAt(index);
}

void GeometricConstraintDataManager::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  // Tag, holding and point are read first, since the removals below shift later items into this
  // index.
  const tag_t tag = OM_ask_tag_elem(this, itemsAttId, index);
  const int holding = OM_ask_int_elem(this, ownedAttId, index);
  GeometricConstraintData* record = RecordOfTag(tag);
  const tag_t point = record != nullptr ? record->GetPoint() : 0;
  OM_remove_elems(this, itemsAttId, index, 1);
  OM_remove_elems(this, curvesAttId, index, 1);
  OM_remove_elems(this, ownedAttId, index, 1);
  // Raised before the deletions are logged, so the parent can still reach the record and its point
  // through GetEvent.
  Raise(EventRemoved, tag);
  if (holding == kMadeRecordOwnedPoint && point != 0) UPDATE_log_entity_to_delete(point);
  if (holding != kCallers && record != nullptr) UPDATE_log_object_to_delete(record);
}

void GeometricConstraintDataManager::RemoveAll() {
  // Goes from the end, so the indices still to be visited do not shift. Each item raises its own
  // EventRemoved.
  for (int i = Count() - 1; i >= 0; --i) RemoveAt(i);
}

void GeometricConstraintDataManager::Clear() { RemoveAll(); }

// Either output may be null and is then skipped. The array comes from SM_alloc and passes to the
// caller; it has room for one pointer even when the list is empty, and a deleted record appears in
// it as null.
void GeometricConstraintDataManager::Contents(int* count, GeometricConstraintData*** array) const {
  const int n = Count();
  if (count != nullptr) *count = n;
  if (array == nullptr) return;
  *array = static_cast<GeometricConstraintData**>(SM_alloc(sizeof(GeometricConstraintData*) * (n > 0 ? n : 1)));
  for (int i = 0; i < n; ++i) (*array)[i] = RecordAt(i);
}

void GeometricConstraintDataManager::SetContents(int count, GeometricConstraintData* const* array) {
  if (count < 0 || (count > 0 && array == nullptr)) OutOfRange(__LINE__, count, Count());
  // The whole input is checked before the list is touched, so a null or repeated record raises the
  // error with the old contents intact.
  for (int i = 0; i < count; ++i) {
    bool twice = array[i] == nullptr;
    for (int k = 0; k < i && !twice; ++k) twice = array[i] == array[k];
    if (twice) ERROR_raise(__FILE__, __LINE__, GCD_ERR_not_listed, "%s", "no record, or one given twice");
  }
  // The given records leave the list first, so that none is deleted with its item.
  for (int i = Count() - 1; i >= 0; --i) {
    GeometricConstraintData* r = RecordAt(i);
    bool kept = false;
    for (int k = 0; k < count && !kept; ++k) kept = array[k] == r;
    // Marking the item as the caller's keeps RemoveAt from logging the record or its point for
    // deletion, even if the manager had made them. From here on the record belongs to the caller.
    if (kept) OM_set_int_elem(this, ownedAttId, i, kCallers);
    RemoveAt(i);
  }
  // The items come back in the order given and without curves, so a curve stored earlier with a
  // kept record is gone.
  for (int i = 0; i < count; ++i) Put(Count(), OM_ask_object_tag(array[i]), 0, kCallers, EventAdded);
}

GeometricConstraintData* GeometricConstraintDataManager::FindRecord(int position) const {
  const int n = Count();
  if (position < 0 || position >= n) OutOfRange(__LINE__, position, n);
  return RecordAt(position);
}

int GeometricConstraintDataManager::IndexOf(const GeometricConstraintData* record) const {
  if (record == nullptr) return -1;
  // Tags are compared, not pointers, so the listed records need not be resolved.
  const tag_t tag = OM_ask_object_tag(const_cast<GeometricConstraintData*>(record));
  for (int i = 0; i < Count(); ++i)
    if (OM_ask_tag_elem(this, itemsAttId, i) == tag) return i;
  return -1;
}

int GeometricConstraintDataManager::GetEvent(tag_t* point) const {
  if (point) {
    // The event keeps a tag, not a pointer, so once the record has been deleted the point reads as
    // 0.
    const GeometricConstraintData* r = RecordOfTag(m_eventItem);
    *point = r != nullptr ? r->GetPoint() : 0;
  }
  return m_event;
}

int GeometricConstraintDataManager::GetEvent(GeometricConstraintData** record) const {
  if (record) *record = RecordOfTag(m_eventItem);
  return m_event;
}

void GeometricConstraintDataManager::Raise(int event, tag_t record) {
  // Both fields are written before Notify because the parent reads them back through GetEvent.
  // Without a parent the event is just stored. An exception from Notify passes through to the
  // caller, and Put relies on that to undo an insertion.
  OM_set_int(this, eventAttId, event);
  OM_set_tag(this, eventItemAttId, record);
  if (m_parent) m_parent->Notify(this);
}

// The part has no influence on the result.
GeometricConstraintDataManager* GeometricConstraintDataManagerFactory::Create(PART_part*) { return Create(); }

GeometricConstraintDataManager* GeometricConstraintDataManagerFactory::Create() {
  return static_cast<GeometricConstraintDataManager*>(
      OM::ObjectFactory::CreateObject(GeometricConstraintDataManagerClassId, 1, nullptr));
}

// Offsets of the members behind the attributes. The warning is silenced because offsetof is only
// conditionally supported for classes that are not standard-layout.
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
constexpr unsigned kConstraintManagerSchemaVersion = 2;
int* const kConstraintManagerClass = &GeometricConstraintDataManagerClassId;
// Each row ties an attribute id to a member's offset, so what Raise sets through eventAttId is
// what GetEvent reads from m_event. The three lists are of variable length, and all rows are
// transient.
const OM::ClassAttributeStruct kConstraintManagerAtts[] = {
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::itemsAttId, "items", 0x80000002u,
                        ConstraintManagerLayout::items, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::curvesAttId, "curves", 0x80000003u,
                        ConstraintManagerLayout::curves, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kConstraintManagerClass, &GeometricConstraintDataManager::ownedAttId, "owned", 0x80000004u,
                        ConstraintManagerLayout::owned, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeInt,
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

// Must stay below kConstraintManagerAtts: within one source file, objects initialized at run time
// are set up in order of definition, and the constructor reads that table.
ConstraintManagerRegistration g_constraintManagerRegistration;

}  // namespace
}  // namespace Vorn::ModlUtilsJA
