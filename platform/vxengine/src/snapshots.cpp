// Body snapshots: the records of a body kept as values, written back under
// their tags on restore. Sound because no OCCT data a record refers to is
// ever changed in place.

#include <set>

#include "kernel.h"
#include "vxengine/vx_platform.h"

namespace vx {
namespace {

SavedRecords records_of_body(int body) {
  const Record& b = get(body, Kind::Body);
  SavedRecords out;
  out.emplace_back(body, b);
  for (int t : b.subs)
    if (const Record* r = find(t)) out.emplace_back(t, *r);
  for (int g : groups_of_body(body)) out.emplace_back(g, get(g));
  return out;
}

void restore(int snapshot) {
  const Record& k = get(snapshot, Kind::Snapshot);
  const std::shared_ptr<const SavedRecords> saved = k.saved;
  const int body = k.saved_body;
  const Record* now = find(body);
  if (!now) fail(VX_ERROR_not_an_entity);
  if (now->kind != Kind::Body) fail(VX_ERROR_wrong_class);
  const int partition = now->partition;
  std::set<int> kept;
  for (const auto& [tag, r] : *saved) {
    kept.insert(tag);
    // A tag is never reused: a live one is the same entity, still the body's.
    if (const Record* live = find(tag); live && tag != body && live->body != body) fail(VX_ERROR_general_failure);
  }
  std::vector<int> gained;
  for (int t : now->subs)
    if (!kept.count(t) && find(t)) gained.push_back(t);
  for (int g : groups_of_body(body))
    if (!kept.count(g)) gained.push_back(g);
  for (int t : gained) erase(t);
  for (const auto& [tag, r] : *saved) {
    Record c = r;
    c.partition = partition;
    // A group's key is the caller's (a part read back sets it anew): a live
    // group keeps the key it has.
    if (const Record* live = find(tag); live && live->kind == Kind::Group && c.kind == Kind::Group)
      c.group_key = live->group_key;
    journal(tag, find(tag));
    raw_put(tag, std::move(c));
  }
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VXP_BODY_take_snapshot(int body, int* snapshot) {
  VX_WRITE({
    need(snapshot);
    *snapshot = 0;
    Record k;
    k.kind = Kind::Snapshot;
    k.cls = VX_CLASS_snapshot;
    k.saved_body = body;
    k.saved = std::make_shared<const SavedRecords>(records_of_body(body));
    *snapshot = create(std::move(k));
  });
}

int VXP_BODY_restore_snapshot(int snapshot) {
  VX_WRITE({ restore(snapshot); });
}

int VXP_SNAPSHOT_ask_body(int snapshot, int* body) {
  VX_READ({
    need(body);
    *body = 0;
    const Record* k = find(snapshot);
    if (!k || k->kind != Kind::Snapshot) return;
    if (const Record* b = find(k->saved_body); b && b->kind == Kind::Body) *body = k->saved_body;
  });
}

}  // extern "C"
