#pragma once
// The transient caches of the isoparametric curve managers: blocks held for
// one owner and slot, reached through the owner's raw-pointer attributes.
// A roll-back restores an owner's attribute bytes, so a pointer it brings
// back may name a block dropped since: a block is only taken when it is the
// live block of that owner and slot, anything else reads as no cache.

#include <map>
#include <memory>
#include <utility>

namespace Vorn {
namespace ModlCurve {

template <class T>
class IsoCacheStore {
 public:
  // A new empty block for the owner's slot; the slot's previous block goes.
  T* Make(const void* owner, int slot) {
    auto& held = m_blocks[{owner, slot}];
    held = std::make_unique<T>();
    return held.get();
  }
  // The block the raw pointer names when it is the slot's live block.
  T* Live(const void* owner, int slot, const void* raw) const {
    if (!raw) return nullptr;
    const auto found = m_blocks.find({owner, slot});
    return found != m_blocks.end() && found->second.get() == raw ? found->second.get() : nullptr;
  }
  void Drop(const void* owner, int slot) { m_blocks.erase({owner, slot}); }

 private:
  std::map<std::pair<const void*, int>, std::unique_ptr<T>> m_blocks;
};

}  // namespace ModlCurve
}  // namespace Vorn
