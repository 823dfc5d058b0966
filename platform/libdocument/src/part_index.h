#pragma once
// Indexes of a part's objects kept beside the object store, so that a lookup
// costs what changed since the last one, not the size of the part. An index
// is made once from the part's objects; after that it takes in the objects
// made since (tags are issued in order and never reused), and its entries are
// checked when read, so deleted objects are passed over. A roll-back can
// bring back an object the index dropped or never saw (one made and deleted
// between two lookups): before any such change the index saves its stamp
// with the journal, so a roll-back past it leaves the stamp changed and the
// index is made again at its next use.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/file.h"
#include "foundry/om.h"

namespace Vorn {
namespace Doc {

class PartIndex {
 public:
  PartIndex() = default;
  PartIndex(const PartIndex&) = delete;
  PartIndex& operator=(const PartIndex&) = delete;
  virtual ~PartIndex() = default;

  // Brings the index up to date with the part; false when the part has no file.
  bool Refresh(const PART_part* part);
  // Live top object of the part's file (what the part's object list holds).
  bool Holds(const OM::Object* object) const;
  // Makes the index again at its next use.
  void Drop() { built_ = false; }

 protected:
  // Before a change that a roll-back could undo without the index seeing it.
  void Touch();
  OM_file_t* File() const { return file_; }

 private:
  virtual void Clear() = 0;
  // A top object of the part, in the part's object order while the index is made.
  virtual void Add(OM::Object* object) = 0;

  OM_file_t* file_ = nullptr;
  tag_t seen_ = 0;          // every tag up to this one has been looked at
  uint64_t stamp_ = 0;      // saved with the journal before each change
  uint64_t expected_ = 0;   // what the stamp holds while no roll-back passed a change
  bool built_ = false;
};

// Entities of a part by type, each type's in the part's object order.
class EntityIndex final : public PartIndex {
 public:
  // The first entity of the type after `after` in the part's order (0: from
  // the start); 0 at the end.
  tag_t Next(int type, tag_t after);
  // Every entity of the type, in order.
  std::vector<tag_t> All(int type);
  // An entity of the part whose type changed: it joins the list of its new type.
  void Retyped(const RM_entity* entity);

 private:
  struct Entry {
    uint32_t id;  // sub-file id: the part's order
    tag_t tag;
  };
  void Clear() override { byType_.clear(); }
  void Add(OM::Object* object) override;
  void Insert(int type, Entry entry);
  bool Current(const Entry& entry, int type) const;
  std::unordered_map<int, std::vector<Entry>> byType_;
};

// Expressions of a part by name; the first in the part's order for a name.
class NameIndex final : public PartIndex {
 public:
  EXP_generic* Find(const PART_part* part, const std::string& name);
  // The expression was renamed from `old` (its new name is read from it).
  void Renamed(EXP_generic* exp, const std::string& old);

 private:
  void Clear() override { names_.clear(); }
  void Add(OM::Object* object) override;
  EXP_generic* Current(tag_t tag, const std::string& name) const;
  std::unordered_map<std::string, tag_t> names_;
};

// The indexes of a part: they live until the part closes (the journal may
// hold their addresses).
EntityIndex& EntitiesOf(const PART_part* part);
NameIndex& NamesOf(const PART_part* part);
// Frees the indexes of a part that closes.
void DropIndexesOf(tag_t part);

}  // namespace Doc
}  // namespace Vorn
