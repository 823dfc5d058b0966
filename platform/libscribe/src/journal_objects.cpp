// The journal's state: the object table of journal ids, the open calls and
// their closing as abandoned, pauses, and the journal of top-level records.

#include "foundry/journal_identifier.h"
#include "scribe/jam.h"
#include "scribe_state.h"

namespace Vorn::JAM {

namespace detail {

State& S() {
  static State state;
  return state;
}

ObjectEntry* Entry(int id) {
  State& s = S();
  return id >= 1 && id <= static_cast<int>(s.objects.size()) ? &s.objects[id - 1] : nullptr;
}

namespace {
int Add(ObjectEntry entry) {
  State& s = S();
  entry.id = static_cast<int>(s.objects.size()) + 1;
  s.objects.push_back(entry);
  return entry.id;
}
}  // namespace

void Bind(int id, unsigned long long value) {
  State& s = S();
  ObjectEntry* e = Entry(id);
  if (e == nullptr) return;
  if (e->bound) {
    auto it = s.alive.find({e->pointer, e->value});
    if (it != s.alive.end() && it->second == id) s.alive.erase(it);
  }
  e->value = value;
  e->bound = value != 0;
  e->alive = true;
  if (value != 0) {
    s.alive[{e->pointer, value}] = id;
    if (!e->cls.empty()) NoteObjectClass(value, e->cls);
  }
}

int NewResultId(bool pointer, unsigned long long value, const std::string& cls) {
  ObjectEntry e;
  e.cls = cls;
  e.pointer = pointer;
  const int id = Add(e);
  Bind(id, value);
  return id;
}

int IdOf(bool pointer, unsigned long long value, const std::string& cls) {
  if (value == 0) return 0;
  State& s = S();
  auto it = s.alive.find({pointer, value});
  if (it != s.alive.end()) return it->second;
  ObjectEntry e;
  e.cls = cls;
  e.pointer = pointer;
  if (!pointer) {
    // An object from before the journal: found again by its identifier.
    e.how = "known";
    e.identifier = Vorn::OM::AskJournalIdentifierOfTag(static_cast<tag_t>(value)).str();
    if (e.identifier.empty()) e.how = "unknown";
  } else {
    e.how = "unknown";
  }
  const int id = Add(e);
  Bind(id, value);
  return id;
}

void NoteObjectClass(unsigned long long value, const std::string& cls) { S().classes_of_objects[value] = cls; }

std::string ObjectClass(unsigned long long value) {
  auto it = S().classes_of_objects.find(value);
  return it != S().classes_of_objects.end() ? it->second : std::string();
}

void CloseAbandoned(int code) { CloseOpenCallsAbove(0, code); }

}  // namespace detail

void CloseOpenCallsAbove(int depth, int code) {
  using namespace detail;
  State& s = S();
  if (depth < 0) depth = 0;
  while (static_cast<int>(s.open.size()) > depth) {
    OpenCall call = std::move(s.open.back());
    s.open.pop_back();
    if (!call.stored) continue;
    call.record.code = code;
    call.record.closed = true;
    call.record.abandoned = true;
    OpenCall* parent = nullptr;
    for (auto it = s.open.rbegin(); it != s.open.rend(); ++it)
      if (it->stored) {
        parent = &*it;
        break;
      }
    if (parent != nullptr)
      parent->record.children.push_back(std::move(call.record));
    else
      s.journal.push_back(std::move(call.record));
  }
  if (depth == 0) s.claimed_pending = false;
}

using namespace detail;

void JournalPauser::AddPause() { ++S().pauses; }

void JournalPauser::RemovePause() {
  if (S().pauses > 0) --S().pauses;
}

int JournalPauser::PauseCount() { return S().pauses; }

const std::vector<CallRecord>& Journal() { return S().journal; }

void ClearJournal() {
  State& s = S();
  s.journal.clear();
  s.objects.clear();
  s.alive.clear();
  s.replayed_codes.clear();
}

int OpenDepth() { return static_cast<int>(S().open.size()); }

void RegisterReplayCallback(const char* signature, JAM_replay_fn_t callback) {
  if (signature == nullptr || callback == nullptr) return;
  S().callbacks[signature] = callback;
  S().callbacks_known.insert(callback);
}

unsigned long long JournalObjectValue(int id) {
  const ObjectEntry* e = Entry(id);
  return e != nullptr && e->bound && e->alive ? e->value : 0;
}

std::string SignatureOf(const CallRecord& r) {
  static const char* const kinds[] = {"tag", "tags", "ptr", "ptrs", "enum", "int", "double",
                                      "doubles", "logical", "string", "utf8", "struct", "structs"};
  std::string sig = r.class_name + "|" + std::to_string(r.kind) + "|" + r.journal_name + "|" +
                    (r.has_this ? (r.this_is_ptr ? "P" : "T") : "-");
  for (const Argument& a : r.arguments)
    sig += "|" + std::to_string(static_cast<int>(a.direction)) + kinds[static_cast<int>(a.kind)] + ":" + a.type + ":" +
           a.name;
  return sig;
}

}  // namespace Vorn::JAM
