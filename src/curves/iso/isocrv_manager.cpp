// The curve groups and the curve manager of isoparametric curves: one group
// per iso line, U and V groups per manager, and the replacement of a
// manager's curves by new ones that lets old curve objects take over new
// geometry so that their tags survive.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "vorn/ModlCurve/IsoparametricCurvesGroup.h"
#include "vorn/ModlCurve/IsoparametricCurvesManager.h"

namespace Vorn {
namespace ModlCurve {

namespace {

// Keeps the curves of each iso line as a group of tags, stored in persistent group objects and
// mirrored in transient caches that the reading and matching methods work from. A replacement
// first fills the caches, matches old groups against new ones by point or by index, and sorts the
// curves into kept, paired, added and removed. Paired old curves then take over the new data, the
// caches are swapped for the result, and saving rewrites the stored groups if the change flag is
// up. Curves that fall out are only collected for the caller; the objects deleted here are the
// groups. The cache blocks belong to two static stores shared by all managers, and a manager holds
// just raw pointers that are checked before use.
constexpr const char* kManagerSource = "isocrv_manager";
constexpr int kNoPointList = 800040;

using Groups = std::vector<std::vector<tag_t>>;
using Pairs = std::vector<std::pair<tag_t, tag_t>>;

// The slot is part of the cache key. The point slot is used with the point store, the U and V
// slots with the group store.
enum CacheSlot { kPointSlot = 0, kUSlot = 1, kVSlot = 2 };

// The transient caches of the managers: blocks held for one owner and slot,
// reached through the owner's raw-pointer attributes. A roll-back restores
// an owner's attribute bytes, so a pointer it brings back may name a block
// dropped since: a block is only taken when it is the live block of that
// owner and slot, anything else reads as no cache. A slot never gets a
// block at an address it had before, so a restored pointer cannot name a
// newer block that the allocator placed where an older one was.
struct IsoCacheKey {
  const void* owner;
  int slot;
  bool operator<(const IsoCacheKey& other) const {
    // std::less gives a total order over unrelated pointers, which the built-in comparison does
    // not promise and the map needs.
    return owner != other.owner ? std::less<const void*>()(owner, other.owner) : slot < other.slot;
  }
};

template <class T>
class IsoCacheStore {
 public:
  // A new empty block for the owner's slot; the slot's previous block goes.
  T* Make(const void* owner, int slot) {
    const IsoCacheKey key{owner, slot};
    // The old block is freed here, so pointers and references to it are dead from now on. Anything
    // the caller still needs from it must be copied before the call.
    m_blocks.erase(key);
    std::set<const void*>& had = m_addresses[key];
    std::vector<std::unique_ptr<T>> taken;  // held until a fresh address comes
    auto block = std::make_unique<T>();
    // Rejected blocks stay allocated while the next one is requested, so the allocator cannot
    // offer the same address twice. If the slot once had address A and A comes back, A is parked,
    // B is accepted, and A is freed on return.
    while (had.count(block.get()) != 0) {
      taken.push_back(std::move(block));
      block = std::make_unique<T>();
    }
    had.insert(block.get());
    T* made = block.get();
    m_blocks.insert(std::make_pair(key, std::move(block)));
    return made;
  }
  // The block the raw pointer names when it is the slot's live block.
  T* Live(const void* owner, int slot, const void* raw) const {
    if (!raw) return nullptr;
    const auto found = m_blocks.find(IsoCacheKey{owner, slot});
    // The raw pointer is only compared, not followed, so a stale one does no harm here.
    return found != m_blocks.end() && found->second.get() == raw ? found->second.get() : nullptr;
  }
  // Only the block goes. The address history stays, since a roll-back may still bring back a
  // pointer to the dropped block.
  void Drop(const void* owner, int slot) { m_blocks.erase(IsoCacheKey{owner, slot}); }

 private:
  std::map<IsoCacheKey, std::unique_ptr<T>> m_blocks;
  std::map<IsoCacheKey, std::set<const void*>> m_addresses;  // every block address a slot had
};

// Tags in ascending order (a comparison of this file, so that the set's
// code stays the library's own).
struct IsoTagLess {
  bool operator()(tag_t a, tag_t b) const { return a < b; }
};

IsoCacheStore<std::vector<tag_t>>& PointStore() {
  static IsoCacheStore<std::vector<tag_t>> store;
  return store;
}
IsoCacheStore<Groups>& GroupStore() {
  static IsoCacheStore<Groups> store;
  return store;
}

// Valid indices run from 0 to length - 1, so an empty array refuses every index.
void CheckIndex(int index, int length) {
  if (index < 0 || index >= length) OM::ThrowIndexOutOfRange(index, 0, length - 1);
}

bool Contains(const std::vector<tag_t>& list, tag_t t) { return std::find(list.begin(), list.end(), t) != list.end(); }

// Appends without clearing, so callers can gather several lists into one. The two lists must be
// different objects, because push_back may reallocate the one being walked.
void AppendAll(const std::vector<tag_t>& from, std::vector<tag_t>& to) {
  for (tag_t t : from) to.push_back(t);
}

void AppendAll(const Groups& from, std::vector<tag_t>& to) {
  for (const auto& g : from) AppendAll(g, to);
}

// Another manager's groups and points, read through its caches: the new
// side of a replacement.
struct NewSide {
  // Takes full copies, so the other manager can be cleared or changed afterwards without affecting
  // this side. Reading the groups may build the other manager's caches.
  explicit NewSide(IsoparametricCurvesManager* other) {
    other->GetCurveGroupsU(u);
    other->GetCurveGroupsV(v);
    other->GetPoints(points);
  }
  Groups u, v;
  std::vector<tag_t> points;
};

// The curves of a stored group (none for a null entry).
void StoredCurves(const IsoparametricCurvesGroup* group, std::vector<tag_t>& curves) {
  // Clearing first makes a null entry read as an empty group, so the groups after it keep their
  // index.
  curves.clear();
  if (group) group->GetCurves(curves);
}

}  // namespace

// ---------------------------------------------------------------- group

void IsoparametricCurvesGroup::InitCreate(std::vector<unsigned int> const& curves) { SetCurves(curves); }

void IsoparametricCurvesGroup::implement_destroy() {}

void IsoparametricCurvesGroup::SetCurves(const std::vector<tag_t>& curves) {
  // The old elements are released before the array is resized, so no earlier tag remains in the
  // new list.
  ClearCurves();
  SetCurvesLength(static_cast<int>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) SetCurve(static_cast<int>(i), curves[i]);
}

void IsoparametricCurvesGroup::ClearCurves() {
  const int n = GetCurvesLength();
  // The elements are zeroed while their indices are still valid; the length drops to 0 only
  // afterwards.
  for (int i = 0; i < n; ++i) SetCurve(i, 0);
  SetCurvesLength(0);
}

int IsoparametricCurvesGroup::GetCurvesLength() const { return OM_vask_array_length(this, m_curvesAttId); }

tag_t IsoparametricCurvesGroup::GetCurve(int index) const {
  CheckIndex(index, GetCurvesLength());
  return OM_ask_tag_elem(this, m_curvesAttId, index);
}

void IsoparametricCurvesGroup::GetCurves(std::vector<tag_t>& curves) const {
  curves.clear();
  const int n = GetCurvesLength();
  for (int i = 0; i < n; ++i) curves.push_back(OM_ask_tag_elem(this, m_curvesAttId, i));
}

// ---------------------------------------------------------------- manager: accessors

void IsoparametricCurvesManager::InitCreate(bool is_transient) { SetIsTransient(is_transient); }

bool IsoparametricCurvesManager::GetIsTransient() const { return m_isTransient; }
void IsoparametricCurvesManager::SetIsTransient(bool value) { OM_set_logical(this, m_isTransientAttId, value); }
bool IsoparametricCurvesManager::GetIsCached() const { return m_isCached; }
void IsoparametricCurvesManager::SetIsCached(bool value) { OM_set_logical(this, m_isCachedAttId, value); }
bool IsoparametricCurvesManager::GetIsChanged() const { return m_isChanged; }
void IsoparametricCurvesManager::SetIsChanged(bool value) { OM_set_logical(this, m_isChangedAttId, value); }
int IsoparametricCurvesManager::GetCurveCountU() const { return m_curveCountU; }
void IsoparametricCurvesManager::SetCurveCountU(int count) { OM_set_int(this, m_curveCountUAttId, count); }
int IsoparametricCurvesManager::GetCurveCountV() const { return m_curveCountV; }
void IsoparametricCurvesManager::SetCurveCountV(int count) { OM_set_int(this, m_curveCountVAttId, count); }

std::vector<tag_t>* IsoparametricCurvesManager::GetPointVector() const {
  // Null means that there is no live list, which differs from a list with no points in it.
  return PointStore().Live(this, kPointSlot, m_pointVector);
}
void IsoparametricCurvesManager::SetPointVector(std::vector<tag_t>* points) {
  // The member is written directly and not through an OM_set call, so the object is logged first;
  // the two other cache pointer setters follow the same order. The setter takes no ownership: the
  // block stays with the store.
  OM::OM__log(this);
  m_pointVector = points;
}
std::vector<std::vector<tag_t>>* IsoparametricCurvesManager::GetCurveGroupVectorU() const {
  return GroupStore().Live(this, kUSlot, m_curveGroupVectorU);
}
void IsoparametricCurvesManager::SetCurveGroupVectorU(std::vector<std::vector<tag_t>>* groups) {
  OM::OM__log(this);
  m_curveGroupVectorU = groups;
}
std::vector<std::vector<tag_t>>* IsoparametricCurvesManager::GetCurveGroupVectorV() const {
  return GroupStore().Live(this, kVSlot, m_curveGroupVectorV);
}
void IsoparametricCurvesManager::SetCurveGroupVectorV(std::vector<std::vector<tag_t>>* groups) {
  OM::OM__log(this);
  m_curveGroupVectorV = groups;
}

int IsoparametricCurvesManager::GetCurveGroupsULength() const { return OM_vask_array_length(this, m_curveGroupsUAttId); }
int IsoparametricCurvesManager::GetCurveGroupsVLength() const { return OM_vask_array_length(this, m_curveGroupsVAttId); }

IsoparametricCurvesGroup* IsoparametricCurvesManager::GetCurveGroupU(int index) const {
  CheckIndex(index, GetCurveGroupsULength());
  return Vorn::OM::AskPointerElemAs<IsoparametricCurvesGroup>(this, m_curveGroupsUAttId, index);
}
IsoparametricCurvesGroup* IsoparametricCurvesManager::GetCurveGroupV(int index) const {
  CheckIndex(index, GetCurveGroupsVLength());
  return Vorn::OM::AskPointerElemAs<IsoparametricCurvesGroup>(this, m_curveGroupsVAttId, index);
}

int IsoparametricCurvesManager::GetTempCurvesLength() const { return OM_vask_array_length(this, m_tempCurvesAttId); }
tag_t IsoparametricCurvesManager::GetTempCurve(int index) const {
  CheckIndex(index, GetTempCurvesLength());
  return OM_ask_tag_elem(this, m_tempCurvesAttId, index);
}

// ---------------------------------------------------------------- manager: caches

void IsoparametricCurvesManager::InitializeCacheVectors() {
  // Replaces both group caches with empty blocks, so pointers obtained from the getters earlier
  // are no longer usable. The point list is left alone.
  SetCurveGroupVectorU(GroupStore().Make(this, kUSlot));
  SetCurveGroupVectorV(GroupStore().Make(this, kVSlot));
}

void IsoparametricCurvesManager::CacheCurveGroups() {
  // A roll-back may bring the flag back without its caches: both must live.
  if (m_isCached && GetCurveGroupVectorU() && GetCurveGroupVectorV()) return;
  InitializeCacheVectors();
  Groups* u = GetCurveGroupVectorU();
  Groups* v = GetCurveGroupVectorV();
  const int nu = GetCurveGroupsULength(), nv = GetCurveGroupsVLength();
  u->reserve(nu);
  v->reserve(nv);
  std::vector<tag_t> curves;
  for (int i = 0; i < nu; ++i) {
    // One entry is pushed per stored group, even an empty one, because matching pairs groups by
    // their position.
    StoredCurves(GetCurveGroupU(i), curves);
    u->push_back(curves);
  }
  for (int i = 0; i < nv; ++i) {
    StoredCurves(GetCurveGroupV(i), curves);
    v->push_back(curves);
  }
  // Caches just read from the stored groups cannot differ from them, so no save is due. A caller
  // that wants to mark a change must do so after this method has run.
  SetIsChanged(false);
  SetIsCached(true);
}

void IsoparametricCurvesManager::FreeUntypedReferences() {
  // The stores are static and do not notice a manager's end, so the blocks must be dropped
  // explicitly. Afterwards the groups can be rebuilt from the stored objects, but the points have
  // no stored form here and read as empty.
  SetCurveGroupVectorU(nullptr);
  SetCurveGroupVectorV(nullptr);
  SetPointVector(nullptr);
  GroupStore().Drop(this, kUSlot);
  GroupStore().Drop(this, kVSlot);
  PointStore().Drop(this, kPointSlot);
  SetIsCached(false);
}

void IsoparametricCurvesManager::ClearTempCurves() {
  const int n = GetTempCurvesLength();
  // Each tag is zeroed before the array shrinks, as in the group's own clearing.
  for (int i = 0; i < n; ++i) SetTempCurve(i, 0);
  SetTempCurvesLength(0);
}

void IsoparametricCurvesManager::ClearTransientData() {
  // The caches and the point list are emptied by being dropped.
  ClearTempCurves();
  ClearPoints();
  SetIsCached(false);
  FreeUntypedReferences();
}

void IsoparametricCurvesManager::implement_destroy() { FreeUntypedReferences(); }

void IsoparametricCurvesManager::implement_disconnect() { ClearTransientData(); }

// ---------------------------------------------------------------- manager: reading

void IsoparametricCurvesManager::GetAllCurves(std::vector<tag_t>& curves) {
  // Filling the caches writes attributes, so this reader and its U and V variants are not const.
  // The result lists all U curves before the V curves, group by group.
  CacheCurveGroups();
  curves.clear();
  AppendAll(*GetCurveGroupVectorU(), curves);
  AppendAll(*GetCurveGroupVectorV(), curves);
}

void IsoparametricCurvesManager::GetCurvesU(std::vector<tag_t>& curves) {
  CacheCurveGroups();
  curves.clear();
  AppendAll(*GetCurveGroupVectorU(), curves);
}

void IsoparametricCurvesManager::GetCurvesV(std::vector<tag_t>& curves) {
  CacheCurveGroups();
  curves.clear();
  AppendAll(*GetCurveGroupVectorV(), curves);
}

void IsoparametricCurvesManager::GetCurveGroupsU(std::vector<std::vector<tag_t>>& groups) {
  CacheCurveGroups();
  // The caller receives a copy, which stays valid when the cache block is later replaced.
  groups = *GetCurveGroupVectorU();
}

void IsoparametricCurvesManager::GetCurveGroupsV(std::vector<std::vector<tag_t>>& groups) {
  CacheCurveGroups();
  groups = *GetCurveGroupVectorV();
}

// Reads the stored groups directly, so it works on a const manager and leaves the cache flags
// alone. It appends and does not clear the list. A transient manager has no stored groups after a
// save, because its curves go to the temporary list.
void IsoparametricCurvesManager::GetAllCurvesNoCache(std::vector<tag_t>& curves) const {
  std::vector<tag_t> group;
  for (int i = 0, n = GetCurveGroupsULength(); i < n; ++i) {
    StoredCurves(GetCurveGroupU(i), group);
    AppendAll(group, curves);
  }
  for (int i = 0, n = GetCurveGroupsVLength(); i < n; ++i) {
    StoredCurves(GetCurveGroupV(i), group);
    AppendAll(group, curves);
  }
}

void IsoparametricCurvesManager::GetPoints(std::vector<tag_t>& points) const {
  points.clear();
  // A missing list and an empty one both come back as no points. Callers that must tell them apart
  // ask for the pointer.
  if (const std::vector<tag_t>* list = GetPointVector()) points = *list;
}

// These counts are set when saving and zeroed when clearing, so they describe the stored state and
// not a cache still to be saved.
int IsoparametricCurvesManager::GetNumCurves() const { return m_curveCountU + m_curveCountV; }

void IsoparametricCurvesManager::Flatten(const std::vector<std::vector<tag_t>>& groups, std::vector<tag_t>& curves) {
  AppendAll(groups, curves);
}

// ---------------------------------------------------------------- manager: matching

void IsoparametricCurvesManager::GetReplacementSingleGroup(const std::vector<tag_t>& oldGroup,
                                                           const std::vector<tag_t>& newGroup, bool replace,
                                                           std::vector<tag_t>& out, std::vector<tag_t>& added,
                                                           std::vector<std::pair<tag_t, tag_t>>& pairs,
                                                           std::vector<tag_t>& removed) {
  // Result for one group: old {1,2,3} and new {2,7,8,9} with replace give out {2,1,3,9}, pairs
  // (1,7) and (3,8), added {9} and nothing removed. Without replace, out is {2,7,8,9}, added
  // {7,8,9} and removed {1,3}. The out list is rebuilt, while the other three are appended to. It
  // must not be one of the two input groups, as it is cleared first.
  out.clear();
  if (!replace) {
    // Without pairing every new curve that is not an old one is a new object.
    out = newGroup;
    for (tag_t c : newGroup)
      if (!Contains(oldGroup, c)) added.push_back(c);
  } else {
    // This first pass sets aside every curve found on both sides before any pairing. With old {2}
    // and new {7,2}, a single pass would spend 2 on 7 although 2 itself comes later.
    std::vector<tag_t> remaining = oldGroup;
    std::set<tag_t, IsoTagLess> kept;
    for (tag_t c : newGroup) {
      auto at = std::find(remaining.begin(), remaining.end(), c);
      if (at != remaining.end()) {
        remaining.erase(at);
        kept.insert(c);
      }
    }
    // Taken only after the erasures, which would invalidate an earlier iterator. From here each
    // leftover old curve is used at most once, in its old order.
    auto cursor = remaining.begin();
    for (tag_t c : newGroup) {
      if (kept.count(c)) {
        out.push_back(c);
      } else if (cursor != remaining.end()) {
        out.push_back(*cursor);
        // The old tag comes first in a pair and stays in the group; the new curve only supplies
        // data and is listed neither as added nor as removed.
        pairs.emplace_back(*cursor, c);
        ++cursor;
      } else {
        out.push_back(c);
        added.push_back(c);
      }
    }
  }
  // Tested against the finished result, so paired old curves count as surviving.
  for (tag_t c : oldGroup)
    if (!Contains(out, c)) removed.push_back(c);
}

bool IsoparametricCurvesManager::GetReplacementCurveGroups(const std::vector<std::vector<tag_t>>& oldGroups,
                                                           const std::vector<std::vector<tag_t>>& newGroups,
                                                           bool replace, std::vector<std::vector<tag_t>>& out,
                                                           std::vector<tag_t>& added,
                                                           std::vector<std::pair<tag_t, tag_t>>& pairs,
                                                           std::vector<tag_t>& removed) const {
  // Groups are matched purely by index. With three old and two new groups, the first two are
  // matched one to one and the curves of the third are removed; with more new groups than old, the
  // extra ones are added whole. The result is appended to, so it has to start empty.
  for (size_t i = 0; i < newGroups.size(); ++i) {
    if (i < oldGroups.size()) {
      std::vector<tag_t> one;
      GetReplacementSingleGroup(oldGroups[i], newGroups[i], replace, one, added, pairs, removed);
      out.push_back(std::move(one));
    } else {
      out.push_back(newGroups[i]);
      AppendAll(newGroups[i], added);
    }
  }
  for (size_t i = newGroups.size(); i < oldGroups.size(); ++i) AppendAll(oldGroups[i], removed);
  return true;
}

bool IsoparametricCurvesManager::GetReplacementCurveGroupsByPoints(const std::vector<std::vector<tag_t>>& oldGroups,
                                                                   const std::vector<std::vector<tag_t>>& newGroups,
                                                                   const std::vector<tag_t>& newPoints, bool replace,
                                                                   std::vector<std::vector<tag_t>>& out,
                                                                   std::vector<tag_t>& added,
                                                                   std::vector<std::pair<tag_t, tag_t>>& pairs,
                                                                   std::vector<tag_t>& removed) const {
  // A direction without new groups gives no groups at all, not one empty group per point. This is
  // settled before the point list is required.
  if (newGroups.empty()) {
    AppendAll(oldGroups, removed);
    out.clear();
    return true;
  }
  const std::vector<tag_t>* points = GetPointVector();
  if (!points) ERROR_raise(kManagerSource, __LINE__, kNoPointList, "%s", ERROR_decode(kNoPointList));
  // The result has one group per new point, in the order of the new points, even where a new group
  // is absent and read as empty.
  out.assign(newPoints.size(), {});
  static const std::vector<tag_t> kEmpty;
  for (size_t i = 0; i < newPoints.size(); ++i) {
    const std::vector<tag_t>& fresh = i < newGroups.size() ? newGroups[i] : kEmpty;
    // An old group is found through its point and not its position. With old points {10,20} and
    // new points {20,30}, new group 0 is matched with old group 1, new group 1 is all added, and
    // old group 0 is removed by the last loop.
    const auto at = std::find(points->begin(), points->end(), newPoints[i]);
    const size_t j = static_cast<size_t>(at - points->begin());
    if (at != points->end() && j < oldGroups.size()) {
      GetReplacementSingleGroup(oldGroups[j], fresh, replace, out[i], added, pairs, removed);
    } else {
      out[i] = fresh;
      AppendAll(fresh, added);
    }
  }
  for (size_t k = 0; k < points->size(); ++k)
    if (!Contains(newPoints, (*points)[k]) && k < oldGroups.size()) AppendAll(oldGroups[k], removed);
  return true;
}

namespace {

// Whether the old side of each direction is the other direction's cache:
// a feature switched from lines of one direction only to the other's only.
bool IsoCrossed(const Groups& oldU, const Groups& oldV, const Groups& newU, const Groups& newV) {
  // Emptiness counts groups, not curves. Old U with three groups and no V, against new V with two
  // groups and no U, is crossed; as soon as either side has groups in both directions, it is not.
  return (oldU.empty() && !oldV.empty() && !newU.empty() && newV.empty()) ||
         (!oldU.empty() && oldV.empty() && newU.empty() && !newV.empty());
}

}  // namespace

void IsoparametricCurvesManager::GetReplacementCurves(
    const std::vector<std::vector<tag_t>>& newU, const std::vector<std::vector<tag_t>>& newV,
    const std::vector<tag_t>& newPoints, bool replace, std::vector<std::vector<tag_t>>& outU,
    std::vector<std::vector<tag_t>>& outV, std::vector<tag_t>& added, std::vector<std::pair<tag_t, tag_t>>& pairs,
    std::vector<tag_t>& removed) {
  CacheCurveGroups();
  const Groups& cacheU = *GetCurveGroupVectorU();
  const Groups& cacheV = *GetCurveGroupVectorV();
  // With nothing old to match, every new curve is an added one, and pairs and removed stay as they
  // came in.
  if (cacheU.empty() && cacheV.empty()) {
    outU = newU;
    outV = newV;
    AppendAll(newU, added);
    AppendAll(newV, added);
    return;
  }
  const bool crossed = IsoCrossed(cacheU, cacheV, newU, newV);
  // When crossed, the old U lines are offered to the new V lines or the reverse, so their curve
  // objects can still survive the switch of direction.
  const Groups& oldU = crossed ? cacheV : cacheU;
  const Groups& oldV = crossed ? cacheU : cacheV;
  // The new groups may be this manager's own caches: match from copies.
  const Groups freshU = newU, freshV = newV;
  const std::vector<tag_t> freshPoints = newPoints;
  // Results are built in locals because the old sides are references into the live caches, and an
  // output may be one of those caches.
  Groups resultU, resultV;
  std::vector<tag_t> own;
  GetPoints(own);
  if (!freshPoints.empty() && !own.empty()) {
    GetReplacementCurveGroupsByPoints(oldU, freshU, freshPoints, replace, resultU, added, pairs, removed);
    GetReplacementCurveGroupsByPoints(oldV, freshV, freshPoints, replace, resultV, added, pairs, removed);
  } else {
    // In this branch either neither side has points or exactly one has. In the second case the
    // groups mean different things, so pairing is switched off: shared tags are still kept, but no
    // old curve takes over new data.
    const bool sameKind = freshPoints.empty() == own.empty();
    GetReplacementCurveGroups(oldU, freshU, sameKind && replace, resultU, added, pairs, removed);
    GetReplacementCurveGroups(oldV, freshV, sameKind && replace, resultV, added, pairs, removed);
  }
  outU = std::move(resultU);
  outV = std::move(resultV);
}

void IsoparametricCurvesManager::GetReplacementCurves(IsoparametricCurvesManager* other, bool replace,
                                                      std::vector<std::vector<tag_t>>& outU,
                                                      std::vector<std::vector<tag_t>>& outV,
                                                      std::vector<tag_t>& added,
                                                      std::vector<std::pair<tag_t, tag_t>>& pairs,
                                                      std::vector<tag_t>& removed) {
  // A null manager leaves every output as it was.
  if (!other) return;
  const NewSide side(other);
  GetReplacementCurves(side.u, side.v, side.points, replace, outU, outV, added, pairs, removed);
}

// ---------------------------------------------------------------- manager: writing

bool IsoparametricCurvesManager::ReplaceTagData(tag_t oldCurve, tag_t newCurve) const {
  // The first tag survives with the data of the second. A non-zero code is raised as an error, so
  // callers need not rely on the returned value.
  if (const int code = RM_replace_object_data(oldCurve, newCurve))
    ERROR_raise(kManagerSource, __LINE__, code, "the curve %u could not take the data of %u", oldCurve, newCurve);
  return true;
}

void IsoparametricCurvesManager::SetOrReplaceCurves(const std::vector<std::vector<tag_t>>& newU,
                                                    const std::vector<std::vector<tag_t>>& newV,
                                                    const std::vector<tag_t>& newPoints, bool replace,
                                                    std::vector<tag_t>& toDelete) {
  // The new side may be this manager's own caches or points: work on copies.
  const Groups freshU = newU, freshV = newV;
  const std::vector<tag_t> freshPoints = newPoints;
  // Runs after the copies above, because rebuilding the caches frees the blocks the arguments may
  // refer to.
  CacheCurveGroups();
  // Must be asked while the caches still hold the old groups, since they are replaced further
  // down.
  const bool crossed = IsoCrossed(*GetCurveGroupVectorU(), *GetCurveGroupVectorV(), freshU, freshV);
  Groups outU, outV;
  std::vector<tag_t> added;
  Pairs pairs;
  // The caller's list may already hold curves from earlier work; only growth during this call
  // counts as a change.
  const size_t deletedBefore = toDelete.size();
  GetReplacementCurves(freshU, freshV, freshPoints, replace, outU, outV, added, pairs, toDelete);
  // All data is taken over before the points, caches and stored groups are written, so a failure
  // leaves those three as they were.
  for (const auto& [oldCurve, newCurve] : pairs) {
    try {
      ReplaceTagData(oldCurve, newCurve);
    } catch (Error::Exception& e) {  // the replacement's failure passes on with this manager's site
      e.addSite(kManagerSource, __LINE__, 0);
      throw;
    }
  }
  // Pairs alone raise no flag, since the old tags stay where they are. A crossed switch does: old
  // U {1} against new V {7} gives just the pair (1,7), yet tag 1 has to move from the U groups to
  // the V groups.
  if (!added.empty() || toDelete.size() > deletedBefore || crossed) SetIsChanged(true);
  // An existing list is replaced even by an empty one, while a manager without a list gets one
  // only when there are points. This comes after the matching, which still needs the old points.
  if (GetPointVector()) {
    std::vector<tag_t>* points = PointStore().Make(this, kPointSlot);
    *points = freshPoints;
    SetPointVector(points);
  } else if (!freshPoints.empty()) {
    SetInitialPoints(freshPoints);
  }
  // Frees the old cache, which is possible because the matched groups were built in separate
  // storage.
  Groups* u = GroupStore().Make(this, kUSlot);
  *u = std::move(outU);
  SetCurveGroupVectorU(u);
  Groups* v = GroupStore().Make(this, kVSlot);
  *v = std::move(outV);
  SetCurveGroupVectorV(v);
  // Writes from the caches just set, and only if the change flag is up.
  Save();
}

void IsoparametricCurvesManager::SetCurves(const std::vector<std::vector<tag_t>>& newU,
                                           const std::vector<std::vector<tag_t>>& newV,
                                           const std::vector<tag_t>& newPoints, std::vector<tag_t>& toDelete) {
  // Without pairing, the new curves keep their own tags, and old curves that do not reappear are
  // handed back in toDelete.
  SetOrReplaceCurves(newU, newV, newPoints, false, toDelete);
}

void IsoparametricCurvesManager::ReplaceCurves(const std::vector<std::vector<tag_t>>& newU,
                                               const std::vector<std::vector<tag_t>>& newV,
                                               const std::vector<tag_t>& newPoints, std::vector<tag_t>& toDelete) {
  // With pairing, old tags are reused as far as they go within each matched group, so dependents
  // of those curves keep their tag.
  SetOrReplaceCurves(newU, newV, newPoints, true, toDelete);
}

void IsoparametricCurvesManager::Copy(IsoparametricCurvesManager* other, std::vector<tag_t>& toDelete) {
  if (!other) return;
  const NewSide side(other);
  ReplaceCurves(side.u, side.v, side.points, toDelete);
}

void IsoparametricCurvesManager::CopyWithClear(IsoparametricCurvesManager* other, std::vector<tag_t>& toDelete) {
  if (!other) return;
  // The snapshot has to come before the clearing, so that the groups are read while the other
  // manager still stores them. Its stored groups then release the curves before this manager takes
  // them.
  const NewSide side(other);
  other->ClearCurves();
  ReplaceCurves(side.u, side.v, side.points, toDelete);
}

void IsoparametricCurvesManager::SetInitialPoints(const std::vector<tag_t>& points) {
  // The argument must not be this manager's own list, because its block is freed here before the
  // copy is made.
  std::vector<tag_t>* list = PointStore().Make(this, kPointSlot);
  *list = points;
  SetPointVector(list);
}

void IsoparametricCurvesManager::ClearPoints() const {
  // Without a live list nothing is created, so a manager that never had points stays that way.
  if (!GetPointVector()) return;
  // The list stays, emptied: a new empty block, so that a roll-back finds
  // no list rather than an emptied one.
  auto* self = const_cast<IsoparametricCurvesManager*>(this);
  // Replacing the pointer needs write access, although the method is declared const.
  self->SetPointVector(PointStore().Make(this, kPointSlot));
}

void IsoparametricCurvesManager::ClearCurves() {
  ClearTempCurves();
  // Each stored group lets go of its curves, is detached and deleted.
  const auto clear = [this](int n, IsoparametricCurvesGroup* (IsoparametricCurvesManager::*get)(int) const,
                            void (IsoparametricCurvesManager::*set)(int, OM::Object*),
                            void (IsoparametricCurvesManager::*length)(int)) {
    // The order is release, detach, delete: the group no longer holds curves when it is deleted,
    // and no array element still names it. Null entries are skipped, and the array shrinks only
    // after the loop. The curves themselves are not deleted.
    for (int i = 0; i < n; ++i) {
      IsoparametricCurvesGroup* g = (this->*get)(i);
      if (!g) continue;
      g->ClearCurves();
      (this->*set)(i, nullptr);
      OM_delete_object(g);
    }
    (this->*length)(0);
  };
  clear(GetCurveGroupsULength(), &IsoparametricCurvesManager::GetCurveGroupU, &IsoparametricCurvesManager::SetCurveGroupU,
        &IsoparametricCurvesManager::SetCurveGroupsULength);
  clear(GetCurveGroupsVLength(), &IsoparametricCurvesManager::GetCurveGroupV, &IsoparametricCurvesManager::SetCurveGroupV,
        &IsoparametricCurvesManager::SetCurveGroupsVLength);
  SetCurveCountU(0);
  SetCurveCountV(0);
  // Only stored data was cleared; the group caches and the point list are untouched. Since the
  // flag goes down here, saving has to test it before it calls this method.
  SetIsChanged(false);
}

void IsoparametricCurvesManager::Save() {
  if (!m_isChanged) return;
  const Groups* u = GetCurveGroupVectorU();
  const Groups* v = GetCurveGroupVectorV();
  // Without both caches there is nothing to write from, so the stored groups are left standing
  // instead of being cleared.
  if (!u || !v) return;
  const Groups cachedU = *u, cachedV = *v;
  ClearCurves();
  std::vector<tag_t> all;
  AppendAll(cachedU, all);
  // The U total is taken before V is appended. U groups {1,2} and {3} with the V group {4} give
  // the list 1,2,3,4 and the counts 3 and 1.
  const int countU = static_cast<int>(all.size());
  AppendAll(cachedV, all);
  const int countV = static_cast<int>(all.size()) - countU;
  if (m_isTransient) {
    // A transient manager stores one flat list without group objects, so the borders between
    // groups exist only in the caches.
    SetTempCurvesLength(static_cast<int>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) SetTempCurve(static_cast<int>(i), all[i]);
  } else {
    // Empty groups are stored too, which keeps the index of every group equal to its index in the
    // cache.
    SetCurveGroupsULength(static_cast<int>(cachedU.size()));
    for (size_t i = 0; i < cachedU.size(); ++i)
      SetCurveGroupU(static_cast<int>(i), IsoparametricCurvesGroupFactory::Create(cachedU[i]));
    SetCurveGroupsVLength(static_cast<int>(cachedV.size()));
    for (size_t i = 0; i < cachedV.size(); ++i)
      SetCurveGroupV(static_cast<int>(i), IsoparametricCurvesGroupFactory::Create(cachedV[i]));
  }
  // Set after the clearing above, which has put both counts to zero.
  SetCurveCountU(countU);
  SetCurveCountV(countV);
  SetIsChanged(false);
}

}  // namespace ModlCurve
}  // namespace Vorn
