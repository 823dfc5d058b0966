// Indexes of a part's objects: entities by type, expressions by name.

#include "part_index.h"

#include <algorithm>
#include <memory>

#include "foundry/journal.h"
#include "internal.h"

namespace Vorn {
namespace Doc {

namespace {

uint64_t g_stamps = 0;

// The last tag issued: tags are issued in order from the first, so the
// issued ones are one run, found from one issued tag by doubling, then halving.
tag_t LastIssued(tag_t issued) {
  tag_t step = 1;
  while (TAG_allocated_tag(issued + step)) {
    issued += step;
    step *= 2;
  }
  for (; step > 0; step /= 2)
    if (TAG_allocated_tag(issued + step)) issued += step;
  return issued;
}

// An index lives as long as its part: a saved stamp is restored at its
// address by a roll-back, and a part closes only while no mark is open.
template <class Index>
std::unordered_map<tag_t, std::unique_ptr<Index>>& Indexes() {
  static auto* indexes = new std::unordered_map<tag_t, std::unique_ptr<Index>>;
  return *indexes;
}

template <class Index>
Index& IndexOf(const PART_part* part) {
  std::unique_ptr<Index>& index = Indexes<Index>()[part->GetTag()];
  if (!index) index = std::make_unique<Index>();
  return *index;
}

}  // namespace

void PartIndex::Touch() {
  if (OM_journal_ask_mark_count() > 0) OM_journal_save_bytes(&stamp_, sizeof stamp_);
  stamp_ = expected_ = ++g_stamps;
}

bool PartIndex::Holds(const OM::Object* object) const {
  return object && OM_ask_file_of_object(object) == file_ && !OM_ask_owner(object);
}

bool PartIndex::Refresh(const PART_part* part) {
  OM_file_t* file = FileOfPart(part);
  if (!file) return false;
  if (!built_ || file != file_ || stamp_ != expected_) {
    // Objects deleted before now are not taken: a roll-back past here must
    // make the index again.
    Touch();
    Clear();
    file_ = file;
    for (OM::Object* o : ObjectsOfPart(part)) Add(o);
    seen_ = LastIssued(std::max(seen_, part->GetTag()));
    built_ = true;
    return true;
  }
  bool passed = false;
  for (tag_t t = seen_ + 1; TAG_allocated_tag(t); ++t) {
    seen_ = t;
    OM::Object* o = TAG_ask_pointer_of_tag(t);
    if (!o) passed = true;  // made and deleted since: a roll-back could bring it back
    else if (Holds(o)) Add(o);
  }
  if (passed) Touch();
  return true;
}

// ---- entities ----

void EntityIndex::Insert(int type, Entry entry) {
  std::vector<Entry>& list = byType_[type];
  if (list.empty() || list.back().id < entry.id) {
    list.push_back(entry);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), entry.id, [](const Entry& e, uint32_t id) { return e.id < id; });
  if (at != list.end() && at->id == entry.id && at->tag == entry.tag) return;
  list.insert(at, entry);
}

void EntityIndex::Add(OM::Object* object) {
  if (!OM_is_subclass(object->GetClassId(), RM_entityClassId)) return;
  const tag_t tag = object->GetTag();
  Insert(static_cast<RM_entity*>(object)->type, Entry{TAG_ask_sub_file_id_of_tag(tag), tag});
}

bool EntityIndex::Current(const Entry& entry, int type) const {
  auto* e = static_cast<RM_entity*>(LiveOfClass(entry.tag, RM_entityClassId));
  return e && e->type == type && Holds(e) && TAG_ask_sub_file_id_of_tag(entry.tag) == entry.id;
}

tag_t EntityIndex::Next(int type, tag_t after) {
  uint32_t from = 0;
  if (after != 0) {
    OM::Object* e = LiveOfClass(after, RM_entityClassId);
    if (!Holds(e)) return 0;
    from = TAG_ask_sub_file_id_of_tag(after);
  }
  auto it = byType_.find(type);
  if (it == byType_.end()) return 0;
  const std::vector<Entry>& list = it->second;
  for (auto at = std::upper_bound(list.begin(), list.end(), from,
                                  [](uint32_t id, const Entry& e) { return id < e.id; });
       at != list.end(); ++at)
    if (Current(*at, type)) return at->tag;
  return 0;
}

std::vector<tag_t> EntityIndex::All(int type) {
  std::vector<tag_t> out;
  auto it = byType_.find(type);
  if (it == byType_.end()) return out;
  for (const Entry& e : it->second)
    if (Current(e, type)) out.push_back(e.tag);
  return out;
}

void EntityIndex::Retyped(const RM_entity* entity) {
  if (!Holds(entity)) return;
  const tag_t tag = entity->GetTag();
  Insert(entity->type, Entry{TAG_ask_sub_file_id_of_tag(tag), tag});
}

// ---- expression names ----

EXP_generic* NameIndex::Current(tag_t tag, const std::string& name) const {
  auto* e = static_cast<EXP_generic*>(LiveOfClass(tag, EXP_genericClassId));
  return e && Holds(e) && name == e->GetVarName() ? e : nullptr;
}

void NameIndex::Add(OM::Object* object) {
  if (!OM_is_subclass(object->GetClassId(), EXP_genericClassId)) return;
  const std::string name = static_cast<EXP_generic*>(object)->GetVarName();
  auto [at, made] = names_.emplace(name, object->GetTag());
  // An entry whose expression went or took another name gives way.
  if (!made && !Current(at->second, name)) at->second = object->GetTag();
}

EXP_generic* NameIndex::Find(const PART_part* part, const std::string& name) {
  for (int pass = 0; pass < 2; ++pass) {
    if (!Refresh(part)) return nullptr;
    auto at = names_.find(name);
    if (at == names_.end()) return nullptr;
    if (EXP_generic* e = Current(at->second, name)) return e;
    // Its expression was deleted or renamed: another may hold the name.
    Drop();
  }
  return nullptr;
}

void NameIndex::Renamed(EXP_generic* exp, const std::string& old) {
  const PART_part* part = PartOfFile(OM_ask_file_of_object(exp));
  if (!part || !Refresh(part) || !Holds(exp)) return;
  auto at = names_.find(old);
  if (at != names_.end() && at->second == exp->GetTag()) {
    Touch();  // a roll-back gives the expression its old name back
    names_.erase(at);
  }
  names_[exp->GetVarName()] = exp->GetTag();
}

EntityIndex& EntitiesOf(const PART_part* part) { return IndexOf<EntityIndex>(part); }
NameIndex& NamesOf(const PART_part* part) { return IndexOf<NameIndex>(part); }

void DropIndexesOf(tag_t part) {
  Indexes<EntityIndex>().erase(part);
  Indexes<NameIndex>().erase(part);
}

}  // namespace Doc
}  // namespace Vorn
