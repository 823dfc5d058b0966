// Pristine bodies: a root feature's body as it was before the first feature
// that modifies it, kept as a kernel snapshot on the body reference, and
// the update's replay of a body's modifiers from it.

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

BREF* BrefOrNull(OM_object_t* o) {
  if (o == nullptr || !OM_valid_pointer(o) || !OM_is_subclass(o->GetClassId(), Vorn::BREFClassId)) return nullptr;
  return static_cast<BREF*>(o);
}

// A live kernel entity of the class.
bool KernelEntityOfClass(int tag, int cls) {
  if (tag == 0) return false;
  logical alive = false;
  int is = 0;
  return Vorn::Error::KernelCode([&] { return VX_ENTITY_is(tag, &alive); }) == 0 && alive &&
         Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(tag, &is); }) == 0 && is == cls;
}

std::vector<BREF*> BrefsOfRecord(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<BREF*> brefs;
  FREC_ask_brefs(record, &n, brefs.out());
  return std::vector<BREF*>(brefs.get(), brefs.get() + n);
}

// The references the record is the root of, with a live kernel body.
std::vector<BREF*> RootedBrefs(FEATURE_RECORD* record) {
  std::vector<BREF*> out;
  if (!Vorn::fb::Record(record)) return out;
  for (BREF* b : BrefsOfRecord(record))
    if (BREF_ask_root_frec_of_bref(b) == record && KernelEntityOfClass(static_cast<int>(b->kv_tag), VX_CLASS_body)) out.push_back(b);
  return out;
}

void SetPristine(BREF* b, int snapshot) {
  if (b->pristine == snapshot) return;
  OM__log(b);
  OM_set_int(b, BREF::pristineAttId, snapshot);
}

// The bodies the record changes without having made them: those it
// contributes to and is not the root of (a feature joined into another's
// body), and those of the records it modifies.
std::vector<BREF*> ModifiedBodies(FEATURE_RECORD* record) {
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
std::vector<FEATURE_RECORD*> BodyModifiers(BREF* b) {
  std::vector<FEATURE_RECORD*> out;
  Vorn::FEATURE_HISTORY* history = Vorn::fb::History(Vorn::fb::PartOf(b), false);
  if (!history) return out;
  for (FEATURE_RECORD* r : Vorn::fb::HistoryRecords(history)) {
    const std::vector<BREF*> bodies = ModifiedBodies(r);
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

// The bodies the record modifies that keep a pristine snapshot and were not
// restored in this run yet.
std::vector<BREF*> BodiesToRestore(FEATURE_RECORD* record, const ReplayRun& run) {
  std::vector<BREF*> bodies;
  if (run.rebuilt.count(record->GetTag())) return bodies;
  for (BREF* b : ModifiedBodies(record))
    if (!run.restored.count(b->GetTag()) && BREF_ask_pristine_body(b) != 0) bodies.push_back(b);
  return bodies;
}

}  // namespace pristine_bodies

namespace Vorn {
namespace fb {

int ReplayPristineBodies(Vorn::FEATURE_RECORD* record, bool* rebuilt, int (*rebuild)(Vorn::FEATURE_RECORD*)) {
  using namespace pristine_bodies;
  *rebuilt = false;
  ReplayRun& run = CurrentReplayRun(record);
  if (run.rebuilt.count(record->GetTag())) {
    *rebuilt = true;
    return 0;
  }
  // The root's own rebuild gives the body a new start: its snapshot goes.
  for (Vorn::BREF* b : BrefsOfRecord(record)) {
    if (b->pristine == 0 || BREF_ask_root_frec_of_bref(b) != record) continue;
    const int snapshot = b->pristine;
    if (KernelEntityOfClass(snapshot, VX_CLASS_snapshot))
      if (const int code = Error::KernelCode([&] { return VX_ENTITY_delete(1, &snapshot); })) return code;
    SetPristine(b, 0);
  }
  const std::vector<Vorn::BREF*> bodies = BodiesToRestore(record, run);
  if (bodies.empty()) return 0;
  if (run.owner == 0) run.owner = record->GetTag();
  std::vector<Vorn::FEATURE_RECORD*> earlier, later;
  for (Vorn::BREF* b : bodies) {
    const int snapshot = BREF_ask_pristine_body(b);
    if (const int code = Error::KernelCode([&] { return VXP_BODY_restore_snapshot(snapshot); })) return code;
    run.restored.insert(b->GetTag());
    for (Vorn::FEATURE_RECORD* m : BodyModifiers(b)) {
      if (m == record) continue;
      auto& list = FREC_sort_frecs(m, record) < 0 ? earlier : later;
      if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
    }
  }
  std::sort(earlier.begin(), earlier.end(), [](Vorn::FEATURE_RECORD* a, Vorn::FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  // The modifiers before the record are rebuilt now, on the restored body;
  // the queue skips them when it meets them, and their dependants follow.
  for (Vorn::FEATURE_RECORD* m : earlier) {
    if (run.rebuilt.count(m->GetTag())) continue;
    if (const int code = rebuild(m)) return code;
    run.rebuilt.insert(m->GetTag());
    UPDATE_log_object_to_update(m);
  }
  // Those after it rebuild in their turn.
  for (Vorn::FEATURE_RECORD* m : later) UPDATE_log_object_to_update(m);
  return 0;
}

bool RestoresPristineBodies(Vorn::FEATURE_RECORD* record) {
  using namespace pristine_bodies;
  return !BodiesToRestore(record, CurrentReplayRun(record)).empty();
}

}  // namespace fb
}  // namespace Vorn

extern "C" {

int BREF_ask_pristine_body(OM_object_t* bref) {
  using namespace pristine_bodies;
  Vorn::BREF* b = BrefOrNull(bref);
  if (b == nullptr || b->pristine == 0 || b->kv_tag == 0) return 0;
  int body = 0;
  const int snapshot = b->pristine;
  if (!KernelEntityOfClass(snapshot, VX_CLASS_snapshot)) return 0;
  if (Vorn::Error::KernelCode([&] { return VXP_SNAPSHOT_ask_body(snapshot, &body); }) != 0) return 0;
  return body != 0 && body == static_cast<int>(b->kv_tag) ? snapshot : 0;
}

logical FREC_can_optimize_pristine_body(Vorn::FEATURE_RECORD* record) { return !pristine_bodies::RootedBrefs(record).empty(); }

void FREC_save_pristine_body(Vorn::FEATURE_RECORD* record) {
  using namespace pristine_bodies;
  for (Vorn::BREF* b : RootedBrefs(record)) {
    if (BREF_ask_pristine_body(b) != 0) continue;
    const int body = static_cast<int>(b->kv_tag);
    int snapshot = 0;
    if (Vorn::Error::KernelCode([&] { return VXP_BODY_take_snapshot(body, &snapshot); }) != 0) continue;
    SetPristine(b, snapshot);
  }
}

}  // extern "C"
