// Track label tables: the classes, their registration, and the labelling run
// that matches a new table against the previous one by originations.

#include "featurebase/track_label.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <tuple>
#include <vector>

#include "foundry/errors.h"
#include "internal.h"

namespace Vorn {

// The registration below takes the addresses of these ids, and creation and class tests read them
// by name. They are 0 at the start, so objects of these classes can be made only after
// registration.
int TRACK_source_entityClassId = 0;
int TRACK_tag_source_entityClassId = 0;
int TRACK_int_source_entityClassId = 0;
int TRACK_originationClassId = 0;
int TRACK_target_entityClassId = 0;
int TRACK_curve_target_entityClassId = 0;
int TRACK_topol_target_entityClassId = 0;
int TRACK_label_tableClassId = 0;
int TRACK_match_makerClassId = 0;

// References to the ids above, not copies, so a value filled in later shows under both names.
int& TRACK_source_entity::ThisClassId = TRACK_source_entityClassId;
int& TRACK_tag_source_entity::ThisClassId = TRACK_tag_source_entityClassId;
int& TRACK_int_source_entity::ThisClassId = TRACK_int_source_entityClassId;
int& TRACK_origination::ThisClassId = TRACK_originationClassId;
int& TRACK_target_entity::ThisClassId = TRACK_target_entityClassId;
int& TRACK_curve_target_entity::ThisClassId = TRACK_curve_target_entityClassId;
int& TRACK_topol_target_entity::ThisClassId = TRACK_topol_target_entityClassId;
int& TRACK_label_table::ThisClassId = TRACK_label_tableClassId;
int& TRACK_match_maker::ThisClassId = TRACK_match_makerClassId;

// The attribute tables below take the addresses of these ids, and the accessors read and write
// through them. An accessor is therefore usable only once its class is registered.
OM::AttributeId TRACK_source_entity::groupAttId;
OM::AttributeId TRACK_tag_source_entity::sourceAttId;
OM::AttributeId TRACK_int_source_entity::valueAttId;
OM::AttributeId TRACK_origination::indexAttId, TRACK_origination::sourcesAttId;
OM::AttributeId TRACK_target_entity::labelAttId, TRACK_target_entity::originationsAttId,
    TRACK_target_entity::mergeExcludedAttId, TRACK_target_entity::matchedAttId;
OM::AttributeId TRACK_curve_target_entity::curveAttId;
OM::AttributeId TRACK_topol_target_entity::entityAttId;
OM::AttributeId TRACK_label_table::targetsAttId, TRACK_label_table::nextLabelAttId,
    TRACK_label_table::loosenMatchOrderAttId;

// Builds the object in memory supplied by the caller, with placement new, and passes null memory
// on as a null object. The other Create functions follow the same pattern. Such objects are ended
// with OM_delete_object, not with delete.
OM::Object* TRACK_tag_source_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_tag_source_entity(type, context) : nullptr;
}
OM::Object* TRACK_int_source_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_int_source_entity(type, context) : nullptr;
}
OM::Object* TRACK_origination::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_origination(type, context) : nullptr;
}
OM::Object* TRACK_curve_target_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_curve_target_entity(type, context) : nullptr;
}
OM::Object* TRACK_topol_target_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_topol_target_entity(type, context) : nullptr;
}
OM::Object* TRACK_label_table::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_label_table(type, context) : nullptr;
}
OM::Object* TRACK_match_maker::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) TRACK_match_maker(type, context) : nullptr;
}

namespace {

// The abstract classes make no objects of their own.
OM::Object* NoLabelObject(void*, int, void*) { return nullptr; }
// The abstract classes have no Size of their own in the registration, so these two stand in,
// although NoLabelObject makes no object of that size.
size_t SourceSize(void*) { return sizeof(TRACK_source_entity); }
size_t TargetSize(void*) { return sizeof(TRACK_target_entity); }

using OM::AttFlagOwned;
using OM::AttFlagTransient;
using OM::AttFlagVariable;
using OM::AttTypeInt;
using OM::AttTypeLogical;
using OM::AttTypePointer;
using OM::AttTypeTag;
using OM::AttCountVariable;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kSource[] = {
    fb::Att(&TRACK_source_entityClassId, &TRACK_source_entity::groupAttId, "group", 2811,
            offsetof(TRACK_source_entity, group), 0, AttTypeInt, 0),
};
const OM::ClassAttributeStruct kTagSource[] = {
    fb::Att(&TRACK_tag_source_entityClassId, &TRACK_tag_source_entity::sourceAttId, "source", 2821,
            offsetof(TRACK_tag_source_entity, source), 0, AttTypeTag, 0),
};
const OM::ClassAttributeStruct kIntSource[] = {
    fb::Att(&TRACK_int_source_entityClassId, &TRACK_int_source_entity::valueAttId, "value", 2831,
            offsetof(TRACK_int_source_entity, value), 0, AttTypeInt, 0),
};
// The sources are owned: an origination is responsible for the objects its array points to. A
// source must therefore belong to one origination only, and the array has no fixed length.
const OM::ClassAttributeStruct kOrigination[] = {
    fb::Att(&TRACK_originationClassId, &TRACK_origination::indexAttId, "index", 2841,
            offsetof(TRACK_origination, index), 0, AttTypeInt, 0),
    fb::Att(&TRACK_originationClassId, &TRACK_origination::sourcesAttId, "sources", 2842,
            offsetof(TRACK_origination, sources), AttFlagVariable | AttFlagOwned, AttTypePointer, AttCountVariable),
};
// The matched flag is marked transient, unlike label and merge_excluded, because it describes the
// last labelling run and not the target itself.
const OM::ClassAttributeStruct kTarget[] = {
    fb::Att(&TRACK_target_entityClassId, &TRACK_target_entity::labelAttId, "label", 2851,
            offsetof(TRACK_target_entity, label), 0, AttTypeInt, 0),
    fb::Att(&TRACK_target_entityClassId, &TRACK_target_entity::originationsAttId, "originations", 2852,
            offsetof(TRACK_target_entity, originations), AttFlagVariable | AttFlagOwned, AttTypePointer,
            AttCountVariable),
    fb::Att(&TRACK_target_entityClassId, &TRACK_target_entity::mergeExcludedAttId, "merge_excluded", 2853,
            offsetof(TRACK_target_entity, mergeExcluded), 0, AttTypeLogical, 0),
    fb::Att(&TRACK_target_entityClassId, &TRACK_target_entity::matchedAttId, "matched", 0x80000000u | 2854,
            offsetof(TRACK_target_entity, matched), AttFlagTransient, AttTypeLogical, 0),
};
const OM::ClassAttributeStruct kCurveTarget[] = {
    fb::Att(&TRACK_curve_target_entityClassId, &TRACK_curve_target_entity::curveAttId, "curve", 2861,
            offsetof(TRACK_curve_target_entity, curve), 0, AttTypeTag, 0),
};
const OM::ClassAttributeStruct kTopolTarget[] = {
    fb::Att(&TRACK_topol_target_entityClassId, &TRACK_topol_target_entity::entityAttId, "entity", 2871,
            offsetof(TRACK_topol_target_entity, entity), 0, AttTypeInt, 0),
};
// The targets are owned, which is why TakeOverLabels has to empty the other table before it adds
// the same pointers here.
const OM::ClassAttributeStruct kTable[] = {
    fb::Att(&TRACK_label_tableClassId, &TRACK_label_table::targetsAttId, "targets", 2881,
            offsetof(TRACK_label_table, targets), AttFlagVariable | AttFlagOwned, AttTypePointer, AttCountVariable),
    fb::Att(&TRACK_label_tableClassId, &TRACK_label_table::nextLabelAttId, "next_label", 2882,
            offsetof(TRACK_label_table, nextLabel), 0, AttTypeInt, 0),
    fb::Att(&TRACK_label_tableClassId, &TRACK_label_table::loosenMatchOrderAttId, "loosen_match_order", 2883,
            offsetof(TRACK_label_table, loosenMatchOrder), 0, AttTypeLogical, 0),
};
#pragma GCC diagnostic pop

// Takes the length from the array's type at compile time, so an entry added to a table is counted
// without further change. kTarget gives 4. A plain pointer would not compile here.
template <size_t N>
constexpr unsigned CountOf(const OM::ClassAttributeStruct (&)[N]) {
  return N;
}

// Registers the nine classes while its static object is built and withdraws them when that object
// is destroyed.
struct TrackLabelRegistration {
  static constexpr int kCount = 9;
  OM::ClassRegistrant* registrants[kCount] = {};
  TrackLabelRegistration() {
    constexpr unsigned S = OM::ClassFlagSubObject;
    // Base classes stand before the classes derived from them, for example TRACK_source_entity
    // before its tag and int forms. Keep this order when adding one, and raise kCount with it.
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::TRACK_source_entity", &TRACK_source_entityClassId, 2810, S | OM::ClassFlagAbstract,
         CountOf(kSource), kSource, "Vorn::OM::SubObject", NoLabelObject, SourceSize},
        {"Vorn::TRACK_tag_source_entity", &TRACK_tag_source_entityClassId, 2820, S, CountOf(kTagSource),
         kTagSource, "Vorn::TRACK_source_entity", TRACK_tag_source_entity::Create, TRACK_tag_source_entity::Size},
        {"Vorn::TRACK_int_source_entity", &TRACK_int_source_entityClassId, 2830, S, CountOf(kIntSource),
         kIntSource, "Vorn::TRACK_source_entity", TRACK_int_source_entity::Create, TRACK_int_source_entity::Size},
        {"Vorn::TRACK_origination", &TRACK_originationClassId, 2840, S, CountOf(kOrigination), kOrigination,
         "Vorn::OM::SubObject", TRACK_origination::Create, TRACK_origination::Size},
        {"Vorn::TRACK_target_entity", &TRACK_target_entityClassId, 2850, S | OM::ClassFlagAbstract,
         CountOf(kTarget), kTarget, "Vorn::OM::SubObject", NoLabelObject, TargetSize},
        {"Vorn::TRACK_curve_target_entity", &TRACK_curve_target_entityClassId, 2860, S, CountOf(kCurveTarget),
         kCurveTarget, "Vorn::TRACK_target_entity", TRACK_curve_target_entity::Create,
         TRACK_curve_target_entity::Size},
        {"Vorn::TRACK_topol_target_entity", &TRACK_topol_target_entityClassId, 2870, S, CountOf(kTopolTarget),
         kTopolTarget, "Vorn::TRACK_target_entity", TRACK_topol_target_entity::Create,
         TRACK_topol_target_entity::Size},
        {"Vorn::TRACK_label_table", &TRACK_label_tableClassId, 2880, S, CountOf(kTable), kTable,
         "Vorn::OM::SubObject", TRACK_label_table::Create, TRACK_label_table::Size},
        {"Vorn::TRACK_match_maker", &TRACK_match_makerClassId, 2890, S, 0, nullptr, "Vorn::OM::SubObject",
         TRACK_match_maker::Create, TRACK_match_maker::Size},
    };
    // Every registrant is kept, since the destructor needs it to undo the registration.
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~TrackLabelRegistration() {
    // Runs backwards, so derived classes go before their bases. Entries without a registrant are
    // skipped.
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};
// Stands after the ids and tables it refers to. Within one source file static objects are built in
// the order of their definitions.
TrackLabelRegistration g_trackLabelRegistration;

// Copies the pointers, so the array may be changed while the result is walked. Null elements are
// left out; a position in the result is therefore not always the index in the array. T must fit
// the class of the elements, as the cast is not checked.
template <class T>
std::vector<T*> LabelElements(const OM_object_t* holder, OM::AttributeId att) {
  std::vector<T*> out;
  const int n = OM_vask_array_length(holder, att);
  for (int i = 0; i < n; ++i)
    if (OM_object_t* o = OM_ask_pointer_elem(holder, att, i)) out.push_back(static_cast<T*>(o));
  return out;
}

// Setting the element at the present length makes the array one longer, so the value lands at the
// end.
void LabelPush(OM_object_t* holder, OM::AttributeId att, OM_object_t* value) {
  OM_set_pointer_elem(holder, att, OM_vask_array_length(holder, att), value);
}

// Takes element i out of an owned array and deletes it.
void LabelRemoveOwned(OM_object_t* holder, OM::AttributeId att, int i) {
  // The pointer is read first, because after the removal index i belongs to the next element.
  // Deleting comes last, so the holder does not point to a deleted object in between.
  OM_object_t* gone = OM_ask_pointer_elem(holder, att, i);
  OM_remove_elems(holder, att, i, 1);
  if (gone) OM_delete_object(gone);
}

// A source as a comparable value: kind, group, value.
using SourceKey = std::tuple<int, int, unsigned long>;

// Makes originations comparable by content. The key is sorted and without repeats, so the order in
// which sources were added does not count, and neither does a source added twice. The
// origination's index is not part of the key.
std::vector<SourceKey> KeyOf(const TRACK_origination* o) {
  std::vector<SourceKey> key;
  for (TRACK_source_entity* s : o->Sources()) {
    const int kind = OM_ask_object_class(s);
    unsigned long value = 0;
    // The class id is in the key, so a tag 7 and an integer 7 stay different. Integers go through
    // unsigned first, which makes -1 into 4294967295 and not a sign-extended value. A source of
    // another kind keeps value 0 and is told apart by kind and group.
    if (OM_is_subclass(kind, TRACK_tag_source_entityClassId))
      value = static_cast<TRACK_tag_source_entity*>(s)->Source();
    else if (OM_is_subclass(kind, TRACK_int_source_entityClassId))
      value = static_cast<unsigned long>(static_cast<unsigned>(static_cast<TRACK_int_source_entity*>(s)->Value()));
    key.emplace_back(kind, s->Group(), value);
  }
  std::sort(key.begin(), key.end());
  // std::unique drops only equal neighbours, so the sort has to come before it.
  key.erase(std::unique(key.begin(), key.end()), key.end());
  return key;
}

// One key per origination, again sorted and without repeats. Match depends on this order, both to
// compare two targets as wholes and to search with binary_search.
std::vector<std::vector<SourceKey>> KeysOf(const TRACK_target_entity* t) {
  std::vector<std::vector<SourceKey>> keys;
  for (int i = 0; i < t->OriginationCount(); ++i) keys.push_back(KeyOf(t->Origination(i)));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Targets of different classes do not have the same output. Where a has an output tag the tags
// decide; otherwise the kernel entities do, and 0 does not count as equal to 0.
bool SameOutput(const TRACK_target_entity* a, const TRACK_target_entity* b) {
  if (OM_ask_object_class(a) != OM_ask_object_class(b)) return false;
  return a->OutputTag() ? a->OutputTag() == b->OutputTag()
                        : a->OutputKernelEntity() && a->OutputKernelEntity() == b->OutputKernelEntity();
}

}  // namespace

// ---- sources and originations ----

int TRACK_source_entity::Group() const { return OM_ask_int(this, groupAttId); }
void TRACK_source_entity::SetGroup(int g) { OM_set_int(this, groupAttId, g); }
tag_t TRACK_tag_source_entity::Source() const { return OM_ask_tag(this, sourceAttId); }
void TRACK_tag_source_entity::SetSource(tag_t s) { OM_set_tag(this, sourceAttId, s); }
int TRACK_int_source_entity::Value() const { return OM_ask_int(this, valueAttId); }
void TRACK_int_source_entity::SetValue(int v) { OM_set_int(this, valueAttId, v); }

// The new source belongs to nobody until it is given to an origination. Its group is not set here;
// AddTagSource does that.
TRACK_tag_source_entity* TRACK_tag_source_entityFactory::object(tag_t source) {
  auto* s = static_cast<TRACK_tag_source_entity*>(OM_create_object(TRACK_tag_source_entityClassId));
  s->SetSource(source);
  return s;
}

// Reads the tag from an attribute of the holder. No holder gives a source with tag 0, not a null
// result.
TRACK_tag_source_entity* TRACK_tag_source_entityFactory::object(const OM_object_t* holder, OM::AttributeId att) {
  return object(holder ? OM_ask_tag(holder, att) : 0);
}

// The origination owns the source from here on, so the same source must not be added to a second
// one. Null is raised as an error and not stored.
void TRACK_origination::AddSource(TRACK_source_entity* source) {
  if (!source) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "no source to add to an origination");
  LabelPush(this, sourcesAttId, source);
}

// Value and group are set before the source is added, so the origination does not hold a
// half-filled one. The returned pointer stays owned by the origination.
TRACK_int_source_entity* TRACK_origination::AddIntSource(int value, int group) {
  auto* s = static_cast<TRACK_int_source_entity*>(OM_create_object(TRACK_int_source_entityClassId));
  s->SetValue(value);
  s->SetGroup(group);
  AddSource(s);
  return s;
}

TRACK_tag_source_entity* TRACK_origination::AddTagSource(tag_t source, int group) {
  TRACK_tag_source_entity* s = TRACK_tag_source_entityFactory::object(source);
  s->SetGroup(group);
  AddSource(s);
  return s;
}

int TRACK_origination::Index() const { return OM_ask_int(this, indexAttId); }
void TRACK_origination::SetIndex(int i) { OM_set_int(this, indexAttId, i); }

// A negative group means no filter. With sources in groups 0, 1 and 1, asking for 1 gives two of
// them and asking for -1 gives three, in the order in which they were added.
std::vector<TRACK_source_entity*> TRACK_origination::Sources(int group) const {
  std::vector<TRACK_source_entity*> out;
  for (TRACK_source_entity* s : LabelElements<TRACK_source_entity>(this, sourcesAttId))
    if (group < 0 || s->Group() == group) out.push_back(s);
  return out;
}

// Integer sources are passed over, so the result can be shorter than that of Sources for the same
// group. A tag of 0 is kept.
std::vector<tag_t> TRACK_origination::SourceTags(int group) const {
  std::vector<tag_t> out;
  for (TRACK_source_entity* s : Sources(group))
    if (OM_is_subclass(OM_ask_object_class(s), TRACK_tag_source_entityClassId))
      out.push_back(static_cast<TRACK_tag_source_entity*>(s)->Source());
  return out;
}

// Equality by content: the same sources in another order are the same origination. Null is equal
// to nothing.
bool TRACK_origination::SameAs(const TRACK_origination* other) const { return other && KeyOf(this) == KeyOf(other); }

// ---- targets ----

int TRACK_target_entity::Label() const { return OM_ask_int(this, labelAttId); }
void TRACK_target_entity::SetLabel(int l) { OM_set_int(this, labelAttId, l); }
// Hands the origination over to the target, which owns it afterwards. A target may have several,
// for instance after two inputs were joined into one output.
void TRACK_target_entity::AddOrigination(TRACK_origination* o) {
  if (!o) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "no origination to add to a target");
  LabelPush(this, originationsAttId, o);
}
int TRACK_target_entity::OriginationCount() const { return OM_vask_array_length(this, originationsAttId); }
// An index outside the range gives null and no error, so the result has to be tested unless the
// index comes from OriginationCount.
TRACK_origination* TRACK_target_entity::Origination(int i) const {
  return i >= 0 && i < OriginationCount() ? static_cast<TRACK_origination*>(OM_ask_pointer_elem(this, originationsAttId, i))
                                          : nullptr;
}
bool TRACK_target_entity::IsExcludedFromMerge() const { return OM_ask_logical(this, mergeExcludedAttId); }
void TRACK_target_entity::SetExcludedFromMerge(bool e) { OM_set_logical(this, mergeExcludedAttId, e); }
bool TRACK_target_entity::IsMatched() const { return OM_ask_logical(this, matchedAttId); }
void TRACK_target_entity::SetMatched(bool m) { OM_set_logical(this, matchedAttId, m); }

tag_t TRACK_curve_target_entity::Entity() const { return OM_ask_tag(this, curveAttId); }
void TRACK_curve_target_entity::SetEntity(tag_t c) { OM_set_tag(this, curveAttId, c); }
bool TRACK_curve_target_entity::OutputAlive() const {
  // A tag may outlive its object, so a nonzero tag is not enough; it must still lead to a pointer.
  // cleanup_tracking_data removes targets that fail this.
  const tag_t c = Entity();
  return c && TAG_ask_pointer_of_tag(c) != nullptr;
}

// The origination may be null, but a target without one cannot match anything and gets a new label
// in each run until AddOrigination is called.
TRACK_curve_target_entity* TRACK_curve_target_entityFactory::object(tag_t curve, TRACK_origination* origination) {
  auto* t = static_cast<TRACK_curve_target_entity*>(OM_create_object(TRACK_curve_target_entityClassId));
  t->SetEntity(curve);
  if (origination) t->AddOrigination(origination);
  return t;
}

int TRACK_topol_target_entity::Entity() const { return OM_ask_int(this, entityAttId); }
void TRACK_topol_target_entity::SetEntity(int e) { OM_set_int(this, entityAttId, e); }

// The same for a kernel entity, which is kept as a plain integer and not as a tag. An origination
// passed in becomes the target's own.
TRACK_topol_target_entity* TRACK_topol_target_entityFactory::object(int kernelEntity, TRACK_origination* origination) {
  auto* t = static_cast<TRACK_topol_target_entity*>(OM_create_object(TRACK_topol_target_entityClassId));
  t->SetEntity(kernelEntity);
  if (origination) t->AddOrigination(origination);
  return t;
}

// ---- the table ----

int TRACK_label_table::Count() const { return OM_vask_array_length(this, targetsAttId); }
// Null comes back for an index outside the table and for an empty slot alike.
TRACK_target_entity* TRACK_label_table::Target(int i) const {
  return i >= 0 && i < Count() ? static_cast<TRACK_target_entity*>(OM_ask_pointer_elem(this, targetsAttId, i))
                               : nullptr;
}
std::vector<TRACK_target_entity*> TRACK_label_table::Targets() const {
  return LabelElements<TRACK_target_entity>(this, targetsAttId);
}
// The table owns the target from here on. Its position matters, because a labelling run uses table
// order to decide between equally good matches.
void TRACK_label_table::Append(TRACK_target_entity* target) {
  if (!target) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "no target to append to a label table");
  LabelPush(this, targetsAttId, target);
}
void TRACK_label_table::RemoveTarget(int i) {
  // Unlike Target, this raises an error for a bad index. The target is deleted with the removal,
  // and later targets move one place down.
  if (i < 0 || i >= Count()) OM::ThrowIndexOutOfRange(i, 0, Count() - 1);
  LabelRemoveOwned(this, targetsAttId, i);
}

// Moves the targets over with their labels; what this table held before is deleted. Giving it null
// or the table itself changes nothing, since otherwise the targets to be kept would be deleted
// first.
void TRACK_label_table::TakeOverLabels(TRACK_label_table* other) {
  if (!other || other == this) return;
  for (int i = Count() - 1; i >= 0; --i) LabelRemoveOwned(this, targetsAttId, i);
  // The pointers must be collected before the other array is emptied, as nothing else refers to
  // the targets then. Emptying comes before the pushes so that a target does not have two owners.
  const std::vector<TRACK_target_entity*> moved = other->Targets();
  OM_set_array_length(other, targetsAttId, 0);
  for (TRACK_target_entity* t : moved) LabelPush(this, targetsAttId, t);
  // The larger of the two counters is kept: with 12 here and 9 there it stays 12, so a label given
  // out by either table is not given again.
  SetNextLabel(std::max(NextLabel(), other->NextLabel()));
}

// Clears what an earlier run left behind. Run resets the flag on unpaired new targets only, so a
// previous table should pass through here before the run. Flags already clear are not written.
void TRACK_label_table::PrepareForMatching() {
  for (TRACK_target_entity* t : Targets())
    if (t->IsMatched()) t->SetMatched(false);
}

int TRACK_label_table::cleanup_tracking_data() {
  int removed = 0;
  // Runs from the end, so a removal shifts only targets already visited. The count returned covers
  // targets; originations dropped below are not in it.
  for (int i = Count() - 1; i >= 0; --i) {
    TRACK_target_entity* t = Target(i);
    if (!t || !t->OutputAlive()) {
      LabelRemoveOwned(this, targetsAttId, i);
      ++removed;
      continue;
    }
    // An origination without sources says nothing about where the target came from. The target
    // itself stays, even if it loses its last origination this way.
    for (int k = t->OriginationCount() - 1; k >= 0; --k)
      if (t->Origination(k)->Sources().empty()) LabelRemoveOwned(t, TRACK_target_entity::originationsAttId, k);
  }
  return removed;
}

int TRACK_label_table::ProcessDeleteLinks(const OM::Set* deleted) {
  int removed = 0;
  // With no set the loop does not run, but the cleanup at the end still does.
  for (int i = Count() - 1; deleted && i >= 0; --i) {
    const tag_t out = Target(i) ? Target(i)->OutputTag() : 0;
    // Targets without an output tag cannot be found in the set and are left to the cleanup, which
    // asks whether their output is alive.
    if (!out || !OM_is_member_of_set(deleted, out)) continue;
    LabelRemoveOwned(this, targetsAttId, i);
    ++removed;
  }
  // The two steps count different targets, as those removed above are no longer in the table for
  // the cleanup. The sum is the number of targets lost.
  return removed + cleanup_tracking_data();
}

void TRACK_label_table::SetLoosenMatchOrderFlag(bool l) { OM_set_logical(this, loosenMatchOrderAttId, l); }
bool TRACK_label_table::LoosenMatchOrder() const { return OM_ask_logical(this, loosenMatchOrderAttId); }
int TRACK_label_table::NextLabel() const { return OM_ask_int(this, nextLabelAttId); }
void TRACK_label_table::SetNextLabel(int n) { OM_set_int(this, nextLabelAttId, n); }

// ---- matching ----

int TRACK_match_maker::Match(const TRACK_target_entity* previous, const TRACK_target_entity* fresh) const {
  if (!previous || !fresh) return 0;
  const auto a = KeysOf(previous), b = KeysOf(fresh);
  // No originations means nothing to compare. Without this test two such targets would have equal,
  // empty keys and count as an exact match.
  if (a.empty() || b.empty()) return 0;
  // The scores drive the levels in Run: 2 for the same originations, 1 for at least one in common,
  // 0 for none. A previous target from A and B scores 2 against B and A, 1 against B and C, and 0
  // against C alone.
  if (a == b) return 2;
  for (const auto& k : b)
    if (std::binary_search(a.begin(), a.end(), k)) return 1;
  return 0;
}

TRACK_labeling_manager::TRACK_labeling_manager(TRACK_label_table* fresh, TRACK_label_table* previous,
                                               TRACK_match_maker* matcher)
    : m_fresh(fresh), m_previous(previous), m_matcher(matcher) {}

TRACK_labeling_manager* TRACK_labeling_managerFactory::object(TRACK_label_table* fresh, TRACK_label_table* previous,
                                                              TRACK_match_maker* matcher) {
  // The manager holds the three pointers as given, so the tables and the matcher must live at
  // least until Run is finished.
  return new TRACK_labeling_manager(fresh, previous, matcher);
}

int TRACK_labeling_manager::Run(OM_object_t* /*record: labels live on the targets*/, int* labelCounter) {
  // The new table is required. The previous one may be missing, as in a first run, and then every
  // target gets a new label.
  if (!m_fresh) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "a labelling run needs a new table");
  const std::vector<TRACK_target_entity*> fresh = m_fresh->Targets();
  const std::vector<TRACK_target_entity*> prev = m_previous ? m_previous->Targets() : std::vector<TRACK_target_entity*>();
  // One table asking for it is enough to loosen the order.
  const bool loosen = m_fresh->LoosenMatchOrder() || (m_previous && m_previous->LoosenMatchOrder());
  const size_t nf = fresh.size(), np = prev.size();
  // Scores of every pair (0 without a match maker: nothing matches).
  std::vector<std::vector<int>> score(nf, std::vector<int>(np, 0));
  // Computed once for both levels and for the one-to-one test, which looks at scores across all
  // targets.
  for (size_t f = 0; f < nf; ++f)
    for (size_t p = 0; p < np; ++p) score[f][p] = m_matcher ? m_matcher->Match(prev[p], fresh[f]) : 0;
  std::vector<int> pairedPrev(nf, -1);
  std::vector<bool> used(np, false);
  // Exact originations first, then shared ones; in table order, or with the
  // same output first when the order is loosened.
  for (int level = 2; level >= 1; --level) {
    // New targets choose in turn, and a choice is not taken back. When two new targets and two
    // previous ones share the same origination, the first new one takes the first previous one and
    // the second takes what is left.
    for (size_t f = 0; f < nf; ++f) {
      if (pairedPrev[f] >= 0) continue;
      std::vector<size_t> candidates;
      // A previous target already taken is no candidate, so its label cannot go to two new
      // targets.
      for (size_t p = 0; p < np; ++p)
        if (!used[p] && score[f][p] == level) candidates.push_back(p);
      if (candidates.empty()) continue;
      if (m_exact) {
        // One-to-one only: this previous target is the only candidate, and no
        // other new target has it as a candidate at any level.
        if (candidates.size() != 1) continue;
        bool shared = false;
        // Looks at every other new target, paired or not, and at both levels: a score of 1
        // elsewhere is enough to make an exact match ambiguous.
        for (size_t g = 0; g < nf && !shared; ++g) shared = g != f && score[g][candidates[0]] > 0;
        size_t others = 0;
        // The reverse question: does this new target also score with another previous one. Targets
        // already used count too, so the answer does not depend on the order of the loop.
        for (size_t p = 0; p < np; ++p) others += p != candidates[0] && score[f][p] > 0;
        if (shared || others) continue;
      }
      size_t pick = candidates[0];
      // Among equal scores the previous target with the same output is preferred. If none has it,
      // the first candidate stays.
      if (loosen)
        for (size_t p : candidates)
          if (SameOutput(prev[p], fresh[f])) {
            pick = p;
            break;
          }
      pairedPrev[f] = static_cast<int>(pick);
      used[pick] = true;
    }
  }
  // Labels: the previous one for a pair, a new one otherwise.
  int next = std::max(m_fresh->NextLabel(), m_previous ? m_previous->NextLabel() : 1);
  // A new label must lie beyond every label in use, even if a stored counter lags behind. With
  // previous labels 4 and 7, counters of 5 and a labelCounter of 6, the first new label is 8.
  for (TRACK_target_entity* p : prev) next = std::max(next, p->Label() + 1);
  if (labelCounter) next = std::max(next, *labelCounter);
  // Labels handed out here start at 1, whatever the counters say.
  next = std::max(next, 1);
  int matched = 0;
  for (size_t f = 0; f < nf; ++f) {
    // A pair keeps the old label, so whoever refers to the output by label finds it again. Both
    // sides are flagged; a previous target left unflagged has no successor in the new table.
    if (pairedPrev[f] >= 0) {
      TRACK_target_entity* p = prev[static_cast<size_t>(pairedPrev[f])];
      fresh[f]->SetLabel(p->Label());
      fresh[f]->SetMatched(true);
      p->SetMatched(true);
      ++matched;
    } else {
      // Labels of previous targets that found no partner are not used again, because next already
      // lies beyond them.
      fresh[f]->SetLabel(next++);
      if (fresh[f]->IsMatched()) fresh[f]->SetMatched(false);
    }
  }
  // Stored in the table and in the caller's counter, so the following run, or another table
  // sharing the counter, goes on from here.
  m_fresh->SetNextLabel(next);
  if (labelCounter) *labelCounter = next;
  return matched;
}

}  // namespace Vorn
