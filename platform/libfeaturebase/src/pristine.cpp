// Pristine bodies: a root feature's body as it was before the first feature
// that changes it, kept as a kernel snapshot on the body reference, and the
// update's replay of a body's changers from it.

#include <algorithm>
#include <set>
#include <vector>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace pristine_bodies {

using Vorn::BREF;
using Vorn::FEATURE_RECORD;
using Vorn::fb::AsBref;
using Vorn::fb::BrefsOfRecord;
using Vorn::fb::LiveKernelBody;

// The reference's snapshot while it stands for the reference's body, else
// 0 (no kernel call when the reference names none). 0 or a kernel code.
// A reference read from a file without its snapshot, or whose snapshot
// failed, holds kUnknown: its body may be changed already.
constexpr int kUnknown = -1;
int StandingSnapshot(const BREF* b, int* snapshot) {
  *snapshot = 0;
  if (b->pristine <= 0 || b->kv_tag == 0) return 0;
  int body = 0;
  const int kept = b->pristine;
  if (const int code = Vorn::Error::KernelCode([&] { return VXP_SNAPSHOT_ask_body(kept, &body); })) return code;
  if (body != 0 && body == static_cast<int>(b->kv_tag)) *snapshot = kept;
  return 0;
}

// The references the record is the root of; with live, those with a live
// kernel body only.
std::vector<BREF*> RootedBrefs(FEATURE_RECORD* record, bool live) {
  std::vector<BREF*> out;
  if (!Vorn::fb::Record(record)) return out;
  for (BREF* b : BrefsOfRecord(record))
    if (BREF_ask_root_frec_of_bref(b) == record && (!live || LiveKernelBody(static_cast<int>(b->kv_tag))))
      out.push_back(b);
  return out;
}

void SetPristine(BREF* b, int snapshot) {
  if (b->pristine == snapshot) return;
  OM__log(b);
  OM_set_tag(b, BREF::pristineAttId, static_cast<tag_t>(snapshot));
}

// The bodies the record changes without having made them: those it
// contributes to and is not the root of (a feature joined into another's
// body), and those of the records it modifies.
std::vector<BREF*> ChangedBodies(FEATURE_RECORD* record) {
  std::vector<BREF*> out;
  const auto add = [&](BREF* b) {
    if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  };
  for (BREF* b : BrefsOfRecord(record))
    if (BREF_ask_root_frec_of_bref(b) != record) add(b);
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> modified;
  FREC_ask_modified_frecs(record, &n, modified.out());
  for (int i = 0; i < n; ++i)
    for (BREF* b : BrefsOfRecord(modified.get()[i])) add(b);
  return out;
}

// The records that change the reference's body so, in stamp order.
std::vector<FEATURE_RECORD*> BodyChangers(BREF* b) {
  std::vector<FEATURE_RECORD*> out;
  Vorn::FEATURE_HISTORY* history = Vorn::fb::History(Vorn::fb::PartOf(b), false);
  if (!history) return out;
  for (FEATURE_RECORD* r : Vorn::fb::HistoryRecords(history)) {
    const std::vector<BREF*> bodies = ChangedBodies(r);
    if (std::find(bodies.begin(), bodies.end(), b) != bodies.end()) out.push_back(r);
  }
  return out;
}

// Bodies restored in the running update: kept from the record whose rebuild
// restored them (the owner) while the queue counts that record as updated in
// this run; any other time they are stale. A rebuild of the owner starts
// afresh.
struct ReplayRun {
  tag_t owner = 0;
  std::set<tag_t> restored;  // body references
  std::set<tag_t> rebuilt;   // records rebuilt ahead of the queue
};
ReplayRun& CurrentReplayRun(FEATURE_RECORD* record) {
  static ReplayRun run;
  if (run.owner != 0 && (run.owner == record->GetTag() || !UPDATE_is_entity_updated(run.owner))) run = ReplayRun{};
  return run;
}

// The bodies the record changes whose reference names a snapshot and that
// were not restored in this run yet.
std::vector<BREF*> BodiesToRestore(FEATURE_RECORD* record, const ReplayRun& run) {
  std::vector<BREF*> bodies;
  if (run.rebuilt.count(record->GetTag())) return bodies;
  for (BREF* b : ChangedBodies(record))
    if (b->pristine > 0 && !run.restored.count(b->GetTag())) bodies.push_back(b);
  return bodies;
}

// Snapshots of the bodies of references that name none. After a kernel
// failure the body is unknown: the changer goes on without one.
void SaveSnapshots(const std::vector<BREF*>& brefs) {
  for (BREF* b : brefs) {
    if (b->pristine > 0) continue;
    const int body = static_cast<int>(b->kv_tag);
    int snapshot = 0;
    const int code = Vorn::Error::KernelCode([&] { return VXP_BODY_take_snapshot(body, &snapshot); });
    SetPristine(b, code == 0 ? snapshot : kUnknown);
  }
}

// Deletes the snapshot the reference names, if it still stands as an
// entity, and names none. 0 or a kernel code.
int DropSnapshot(BREF* b) {
  if (b->pristine > 0) {
    int of = 0;
    const int old = b->pristine;
    if (const int code = Vorn::Error::KernelCode([&] { return VXP_SNAPSHOT_ask_body(old, &of); })) return code;
    if (of != 0)
      if (const int code = Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &old); })) return code;
  }
  SetPristine(b, 0);
  return 0;
}

}  // namespace pristine_bodies

namespace Vorn {
namespace fb {

int ReplayPristineBodies(FEATURE_RECORD* record, bool* rebuilt, int (*rebuild)(FEATURE_RECORD*)) {
  using namespace pristine_bodies;
  *rebuilt = false;
  ReplayRun& run = CurrentReplayRun(record);
  if (run.rebuilt.count(record->GetTag())) {
    *rebuilt = true;
    return 0;
  }
  // The root's own rebuild starts from its body as it made it: a body with
  // a standing snapshot is restored first (a changer that left the body, by
  // a relink or a delete, leaves nothing behind). After the rebuild the body
  // is as the root made it and is snapshotted again; a body it remakes or
  // read from a file likewise. The body's changers all rebuild after it.
  std::vector<std::pair<BREF*, tag_t>> roots;
  for (BREF* b : RootedBrefs(record, false))
    if (b->pristine != 0) roots.emplace_back(b, b->kv_tag);
  if (!roots.empty()) {
    std::vector<BREF*> restored;
    for (const auto& [b, body] : roots) {
      int snapshot = 0;
      if (const int code = StandingSnapshot(b, &snapshot)) return code;
      if (snapshot == 0) continue;
      if (const int code = Error::KernelCode([&] { return VXP_BODY_restore_snapshot(snapshot); })) return code;
      restored.push_back(b);
    }
    if (const int code = rebuild(record)) return code;
    *rebuilt = true;
    std::vector<BREF*> fresh;
    for (const auto& [b, body] : roots) {
      const bool was_restored = std::find(restored.begin(), restored.end(), b) != restored.end();
      if (b->kv_tag == body && !was_restored) continue;
      if (const int code = DropSnapshot(b)) return code;
      fresh.push_back(b);
    }
    SaveSnapshots(fresh);
    for (BREF* b : restored) {
      if (run.owner == 0) run.owner = record->GetTag();
      run.restored.insert(b->GetTag());
      for (FEATURE_RECORD* m : BodyChangers(b))
        if (m != record) UPDATE_log_object_to_update(m);
    }
  }
  std::vector<FEATURE_RECORD*> earlier, later;
  for (BREF* b : BodiesToRestore(record, run)) {
    int snapshot = 0;
    if (const int code = StandingSnapshot(b, &snapshot)) return code;
    if (snapshot == 0) continue;
    if (const int code = Error::KernelCode([&] { return VXP_BODY_restore_snapshot(snapshot); })) return code;
    if (run.owner == 0) run.owner = record->GetTag();
    run.restored.insert(b->GetTag());
    for (FEATURE_RECORD* m : BodyChangers(b)) {
      if (m == record) continue;
      auto& list = FREC_sort_frecs(m, record) < 0 ? earlier : later;
      if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
    }
  }
  std::sort(earlier.begin(), earlier.end(),
            [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  // The changers before the record are rebuilt now, on the restored body;
  // the queue skips them when it meets them, and their dependants follow.
  for (FEATURE_RECORD* m : earlier) {
    if (run.rebuilt.count(m->GetTag())) continue;
    if (const int code = rebuild(m)) return code;
    run.rebuilt.insert(m->GetTag());
    UPDATE_log_object_to_update(m);
  }
  // Those after it rebuild in their turn.
  for (FEATURE_RECORD* m : later) UPDATE_log_object_to_update(m);
  return 0;
}

std::vector<FEATURE_RECORD*> RootsOfChangedBodies(FEATURE_RECORD* record) {
  using namespace pristine_bodies;
  std::vector<FEATURE_RECORD*> out;
  for (BREF* b : ChangedBodies(record)) {
    if (b->pristine <= 0) continue;
    FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(b);
    if (root && root != record && std::find(out.begin(), out.end(), root) == out.end())
      out.push_back(root);
  }
  return out;
}

bool RestoresPristineBodies(FEATURE_RECORD* record) {
  using namespace pristine_bodies;
  for (BREF* b : RootedBrefs(record, false))
    if (b->pristine != 0) return true;
  return !BodiesToRestore(record, CurrentReplayRun(record)).empty();
}

}  // namespace fb
}  // namespace Vorn

extern "C" {

int BREF_ask_pristine_body(OM_object_t* bref) {
  const Vorn::BREF* b = pristine_bodies::AsBref(bref);
  int snapshot = 0;
  return b && pristine_bodies::StandingSnapshot(b, &snapshot) == 0 ? snapshot : 0;
}

logical FREC_can_optimize_pristine_body(Vorn::FEATURE_RECORD* record) {
  return !pristine_bodies::RootedBrefs(record, true).empty();
}

void FREC_save_pristine_body(Vorn::FEATURE_RECORD* record) {
  using namespace pristine_bodies;
  // A snapshot the reference names stays. A body another record changes
  // already is no longer as its root made it; the record being rebuilt (or
  // made) now is about to change it, unless the body is unknown (read from
  // a file, or its snapshot failed): then it may have changed it already.
  Vorn::FEATURE_RECORD* current = FREC_ask_global_feature_record();
  std::vector<Vorn::BREF*> untouched;
  for (Vorn::BREF* b : RootedBrefs(record, true)) {
    if (b->pristine > 0) continue;
    const std::vector<Vorn::FEATURE_RECORD*> changers = BodyChangers(b);
    if (b->pristine == kUnknown ? changers.empty()
                                : std::all_of(changers.begin(), changers.end(),
                                              [&](Vorn::FEATURE_RECORD* c) { return c == current; }))
      untouched.push_back(b);
  }
  SaveSnapshots(untouched);
}

}  // extern "C"
