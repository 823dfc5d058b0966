// Check of unlogged writes. After every mark operation the bytes of every
// object not yet logged in the innermost mark are taken; before the next one
// they are compared with the object as it stands, or, when it was logged
// meanwhile, with the state its log saved. A difference in an attribute is a
// write a roll-back would not undo.

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundry/journal.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

struct Taken {
  ObjectRecord* rec = nullptr;
  bool logged = false;               // logged in the innermost mark: free to change
  std::vector<unsigned char> bytes;  // the object's bytes when not logged
};

struct WriteCheck {
  bool on = false;
  std::unordered_map<uint64_t, Taken> taken;  // by creation serial: addresses are reused
  std::vector<std::string> found;
};

WriteCheck& W() {
  static WriteCheck* check = new WriteCheck;
  return *check;
}

// The first attribute held in the object whose bytes differ.
const AttrInfo* ChangedAttribute(ClassInfo* cls, const unsigned char* was, const unsigned char* now) {
  for (const AttrInfo* a : AllAttributes(cls)) {
    if (a->memberPosition < 0) continue;
    if (std::memcmp(was + a->memberPosition, now + a->memberPosition, a->memberSize) != 0) return a;
  }
  return nullptr;
}

void Report(const ObjectRecord* rec, const AttrInfo* a, const char* how) {
  char text[512];
  std::snprintf(text, sizeof text, "%s %u: %s written %s", rec->cls->name.c_str(), rec->tag, a->name.c_str(), how);
  W().found.emplace_back(text);
}

}  // namespace

void WriteCheckBefore() {
  WriteCheck& w = W();
  if (!w.on || !AnyMarkOpen()) return;
  std::unordered_map<ObjectRecord*, const unsigned char*> saved;
  ForEachInnermostSnapshot(
      [](ObjectRecord* rec, const unsigned char* bytes, void* data) {
        static_cast<std::unordered_map<ObjectRecord*, const unsigned char*>*>(data)->emplace(rec, bytes);
      },
      &saved);
  for (ObjectRecord* rec : Store::AllRecords()) {
    if (rec->dead()) continue;
    auto it = w.taken.find(rec->serial);
    if (it == w.taken.end() || it->second.rec != rec || it->second.logged) continue;
    const unsigned char* was = it->second.bytes.data();
    if (!IsLogged(rec->journal)) {
      if (const AttrInfo* a = ChangedAttribute(rec->cls, was, rec->bytes())) Report(rec, a, "without logging");
      continue;
    }
    auto s = saved.find(rec);
    if (s == saved.end()) continue;
    if (const AttrInfo* a = ChangedAttribute(rec->cls, was, s->second)) Report(rec, a, "before it was logged");
  }
}

void WriteCheckAfter() {
  WriteCheck& w = W();
  w.taken.clear();
  // With no mark open nothing needs logging until the next mark operation.
  if (!w.on || !AnyMarkOpen()) return;
  for (ObjectRecord* rec : Store::AllRecords()) {
    if (rec->dead()) continue;
    Taken& t = w.taken[rec->serial];
    t.rec = rec;
    t.logged = IsLogged(rec->journal);
    if (!t.logged) t.bytes.assign(rec->bytes(), rec->bytes() + rec->size);
  }
}

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

void OM_journal_set_write_check(logical on) {
  W().on = on;
  WriteCheckAfter();
}

int OM_journal_check_writes(void) {
  WriteCheckBefore();
  WriteCheckAfter();
  return static_cast<int>(W().found.size());
}

const char* OM_journal_ask_unlogged_write(int index) {
  const auto& found = W().found;
  if (index < 0 || static_cast<size_t>(index) >= found.size()) return nullptr;
  return found[static_cast<size_t>(index)].c_str();
}

}  // extern "C"
