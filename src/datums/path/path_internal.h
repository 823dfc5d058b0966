#pragma once
// What the path evaluators share: the kernel factors of the part that holds
// a section, the caches held as raw pointers, and conversions between the
// library's points and the framework's vectors.

#include "curvefab/composite.h"
#include "docshape/partmodl.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class SC_section;
}

namespace path_detail {

// The two factors of the section's part: kernel to part, part to kernel
// (1 when the section lies in no part).
struct KernelFactors {
  double to_part = 1.0;
  double to_kernel = 1.0;
};
KernelFactors FactorsOf(const Vorn::SC_section* section);

// A raw-pointer cache written as the object manager's members are: logged first.
template <class T>
void SetCache(Vorn::OM::Object* owner, void*& slot, T* value) {
  Vorn::OM::OM__log(owner);
  slot = value;
}
template <class T>
T* Cached(void* slot) {
  return static_cast<T*>(slot);
}

// Cache blocks kept for an owner's slot, reached through its raw-pointer
// attribute. A roll-back restores the attribute's bytes, not the blocks: a
// pointer it brings back is taken only while it names the slot's live block,
// the block a slot drops is freed at once (none is lost when a roll-back
// forgets it), and a slot never gets a block at an address it had, so a
// restored pointer cannot name a newer block.
class CacheStore {
 public:
  using Free = void (*)(void*);
  // The slot's live block when pointer names it, else null.
  static void* Live(const void* owner, int slot, void* pointer);
  // A block made by make (at an address new to the slot) becomes the slot's
  // live block; the previous one is freed. Returns it.
  static void* Make(const void* owner, int slot, void* (*make)(void* context), void* context, Free free);
  static void Drop(const void* owner, int slot);
  // The slot's live block leaves the store unfreed (handed to a caller who
  // keeps it); null when it has none.
  static void* Release(const void* owner, int slot);
};

// The block of an owner's slot behind its raw-pointer attribute: the live
// one the attribute names, else a new one from make() (a T, or null), which
// the attribute then names (a logged write).
template <class T, class MakeFn>
T* CachedBlock(Vorn::OM::Object* owner, int slot, void*& attribute, MakeFn&& make) {
  if (void* live = CacheStore::Live(owner, slot, attribute)) return static_cast<T*>(live);
  struct Context {
    MakeFn* make;
  } context{&make};
  void* block = CacheStore::Make(
      owner, slot, [](void* c) -> void* { return (*static_cast<Context*>(c)->make)(); }, &context,
      [](void* b) { delete static_cast<T*>(b); });
  SetCache(owner, attribute, block);
  return static_cast<T*>(block);
}
// The slot's block is freed and the attribute cleared (a logged write).
inline void DropCache(Vorn::OM::Object* owner, int slot, void*& attribute) {
  CacheStore::Drop(owner, slot);
  SetCache(owner, attribute, static_cast<void*>(nullptr));
}
// The slots of the path composite's caches, in the order they are built,
// and those of the evaluators built on it.
namespace composite_slots {
enum { kSectionSlot, kCurveSlot, kExtendedSlot, kScaledSlot, kEvcSlot };
}
namespace rail_plane_slots {
enum { kPointStateSlot = 10, kRpiSlot };
}
namespace ribbon_slots {
enum { kRailSlot = 20, kMosaicSlot, kRibbonLeftSlot, kRibbonRightSlot };
}
namespace csys_slots {
enum { kPlaneEvaluatorSlot = 30, kRibbonAxisSlot, kCseSlot };
}

inline csf::Vector3d ToVector(const Vorn::Math::Point3& p, double scale = 1.0) {
  return csf::Vector3d(p.x, p.y, p.z) * scale;
}
inline csf::Vector3d ToVector(const Vorn::Math::Vector3& v) { return csf::Vector3d(v.x, v.y, v.z); }
inline Vorn::Math::Point3 ToPoint(const csf::Vector3d& v, double scale = 1.0) {
  return {v.x * scale, v.y * scale, v.z * scale};
}
inline Vorn::Math::Vector3 ToMathVector(const csf::Vector3d& v) { return {v.x, v.y, v.z}; }

// The trace lines of a named debug flag: written only when the checking
// level is above 0 and the flag is set.
bool TraceOn(const char* flag);

}  // namespace path_detail
