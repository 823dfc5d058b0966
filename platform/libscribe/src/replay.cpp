// Failure handling of the wrappers and entry points, and the replay of
// recorded calls through their replay callbacks.

#include <iterator>
#include <memory>

#include "foundry/errors.h"
#include "foundry/journal_identifier.h"
#include "foundry/memory.h"
#include "foundry/text.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe_state.h"

namespace Vorn::JAM {

using namespace detail;

namespace {

int Finish(Error::Exception& ex, const char* source, int line, int level, bool may_claim) {
  ex.addSite(source, line, level);
  const int code = ex.askCode();
  if (may_claim && JAM_had_exception(code)) {
    S().claimed_pending = true;
    ex.Rethrow();
  }
  if (code > 65) ex.report();
  ex.endHandling(level);
  return code;
}

int Catch(std::exception& e, const char* source, int line, int level, bool may_claim) {
  if (auto* own = dynamic_cast<Error::Exception*>(&e)) return Finish(*own, source, line, level, may_claim);
  Error::Severe severe = Error::Severe::Convert(e);
  return Finish(severe, source, line, level, may_claim);
}

}  // namespace

int CatchInWrapper(const std::exception& e, const char* source, int line) {
  return Catch(const_cast<std::exception&>(e), source, line, 2, true);
}

int CatchInPrinter(const std::exception& e, const char* source, int line) {
  return Catch(const_cast<std::exception&>(e), source, line, 0, false);
}

namespace detail {

void RunInitialisation(const std::string& cls, tag_t builder, bool defaults) {
  FileInitializer::Initialize(cls.c_str());
  NoteObjectClass(builder, cls);
  if (JAM_init_fn_t fn = InitialisationFunctionOf(cls.c_str())) fn(builder, defaults);
}

}  // namespace detail

namespace {

// The runtime value of a journal object, found again when it is not bound;
// 0 when it cannot be.
unsigned long long Resolve(int id, int depth = 0) {
  ObjectEntry* e = Entry(id);
  if (e == nullptr || depth > 8) return 0;
  if (e->bound && e->alive) return e->value;
  if (e->how != "known") return 0;
  tag_t found = 0;
  if (!e->collection.empty()) {
    JAM_find_object_fn_t fn = FindObjectFunctionOf(e->collection.c_str());
    const unsigned long long owner = Resolve(e->owner, depth + 1);
    if (fn == nullptr || owner == 0) return 0;
    TEXT_s* text = TEXT_create(e->identifier.c_str());
    const int code = fn(static_cast<tag_t>(owner), text, &found);
    TEXT_free(text);
    if (code != 0) found = 0;
  } else {
    found = Vorn::OM::FindByJournalIdentifier(UString(e->identifier), 0);
  }
  if (found == 0) return 0;
  Bind(id, found);
  return found;
}

// Storage of one argument while its call is replayed.
struct Slot {
  tag_t tag = 0;
  int number = 0;
  logical flag = false;
  double real = 0.0;
  void* pointer = nullptr;
  std::vector<tag_t> tags;
  std::vector<void*> pointers;
  std::vector<double> reals;
  std::string text;
  TEXT_s* utf8 = nullptr;
  int count = 0;
  ~Slot() { TEXT_free(utf8); }
};

// Fills the input slots; false when an object cannot be found.
bool Fill(const Argument& a, Slot& slot, CallArgument& out) {
  auto object = [](long long id, unsigned long long* value) {
    *value = id > 0 ? Resolve(static_cast<int>(id)) : 0;
    return id <= 0 || *value != 0;
  };
  unsigned long long v = 0;
  if (a.direction != Direction::In) {
    // The wrapper writes here; the count lands in the element's own field.
    out.value = a.kind == ArgKind::Tag ? static_cast<void*>(&slot.tag)
                : a.kind == ArgKind::Int || a.kind == ArgKind::Enum ? static_cast<void*>(&slot.number)
                : a.kind == ArgKind::Logical ? static_cast<void*>(&slot.flag)
                : a.kind == ArgKind::Double ? static_cast<void*>(&slot.real)
                : a.kind == ArgKind::Struct ? (slot.reals.assign(16, 0.0), static_cast<void*>(slot.reals.data()))
                                             : static_cast<void*>(&slot.pointer);
    out.count_pointer = &out.count;
    return true;
  }
  switch (a.kind) {
    case ArgKind::Tag:
      if (!object(a.ints.empty() ? 0 : a.ints[0], &v)) return false;
      slot.tag = static_cast<tag_t>(v);
      out.value = &slot.tag;
      break;
    case ArgKind::Ptr:
      if (!object(a.ints.empty() ? 0 : a.ints[0], &v)) return false;
      slot.pointer = reinterpret_cast<void*>(v);
      out.value = slot.pointer;
      break;
    case ArgKind::Tags:
      for (long long id : a.ints) {
        if (!object(id, &v)) return false;
        slot.tags.push_back(static_cast<tag_t>(v));
      }
      out.value = slot.tags.data();
      out.count = static_cast<int>(slot.tags.size());
      break;
    case ArgKind::Ptrs:
      for (long long id : a.ints) {
        if (!object(id, &v)) return false;
        slot.pointers.push_back(reinterpret_cast<void*>(v));
      }
      out.value = slot.pointers.data();
      out.count = static_cast<int>(slot.pointers.size());
      break;
    case ArgKind::Enum:
    case ArgKind::Int:
      slot.number = a.ints.empty() ? 0 : static_cast<int>(a.ints[0]);
      out.value = &slot.number;
      break;
    case ArgKind::Logical:
      slot.flag = !a.ints.empty() && a.ints[0] != 0;
      out.value = &slot.flag;
      break;
    case ArgKind::Double:
      slot.real = a.doubles.empty() ? 0.0 : a.doubles[0];
      out.value = &slot.real;
      break;
    case ArgKind::Doubles:
    case ArgKind::Struct:
    case ArgKind::Structs:
      slot.reals = a.doubles;
      slot.reals.resize(std::max<size_t>(slot.reals.size(), 1));
      out.value = slot.reals.data();
      out.count = a.count;
      break;
    case ArgKind::String:
      slot.text = a.text;
      out.value = a.null_text ? nullptr : const_cast<char*>(slot.text.c_str());
      break;
    case ArgKind::Utf8:
      slot.utf8 = a.null_text ? nullptr : TEXT_create(a.text.c_str());
      out.value = slot.utf8;
      break;
  }
  return true;
}

// Frees what the adapter handed out for results of a replayed call.
void Release(const Argument& a, Slot& slot) {
  if (a.direction == Direction::In) return;
  if (a.kind == ArgKind::Tags || a.kind == ArgKind::Ptrs || a.kind == ArgKind::Structs ||
      a.kind == ArgKind::String)
    SM_free(slot.pointer);
}

int ReplayOne(const CallRecord& r) {
  State& s = S();
  JAM_replay_fn_t callback = r.replay;
  if (callback == nullptr) {
    // A class declares its callbacks when it is first used.
    FileInitializer::Initialize(r.class_name.c_str());
    auto it = s.callbacks.find(SignatureOf(r));
    if (it != s.callbacks.end()) callback = it->second;
  }
  if (callback == nullptr) return JAM_ERR_no_replay_callback;
  Call call;
  if (r.has_this) {
    // A null object stays null; any other must be found again.
    const unsigned long long self = r.this_id != 0 ? Resolve(r.this_id) : 0;
    if (self == 0 && r.this_id != 0) return JAM_ERR_unresolved_object;
    if (r.this_is_ptr)
      call.object = reinterpret_cast<void*>(self);
    else
      call.tag = static_cast<tag_t>(self);
  }
  std::vector<Slot> slots(r.arguments.size());
  std::vector<CallArgument> elements(r.arguments.size());
  for (size_t j = 0; j < r.arguments.size(); ++j)
    if (!Fill(r.arguments[j], slots[j], elements[j])) return JAM_ERR_unresolved_object;
  call.arguments = elements.data();
  call.argument_count = static_cast<int>(elements.size());
  // The record the callback's call stands for, forgotten however it ends.
  struct Replaying {
    explicit Replaying(const CallRecord* r) { S().replaying = r; }
    ~Replaying() { S().replaying = nullptr; }
  } replaying(&r);
  callback(call);
  for (size_t j = 0; j < r.arguments.size(); ++j) Release(r.arguments[j], slots[j]);
  return call.result_code;
}

}  // namespace

}  // namespace Vorn::JAM

using namespace Vorn::JAM;
using namespace Vorn::JAM::detail;

extern "C" {

logical JAM_had_exception(int code) {
  return (code >= 3599000 && code <= 3599099) || S().claimed_codes.count(code) != 0;
}

int JAM_wnt_exception(int, void*) {
  std::exception_ptr in_flight = std::current_exception();
  if (!in_flight) return 1;
  try {
    std::rethrow_exception(in_flight);
  } catch (const Vorn::Error::Exception& e) {  // a claimed code passes the guard
    if (JAM_had_exception(e.askCode())) return 0;
  } catch (...) {  // anything else the guard takes
  }
  return 1;
}

int JAM_run_disposer(int (*dispose)(void*), void* object) {
  if (dispose == nullptr) return 0;
  try {
    return dispose(object);
  } catch (Vorn::Error::Exception& e) {  // only claimed codes leave a wrapper: the calls they left open end here
    CloseAbandoned(e.askCode());
    e.endHandling(2);
    return e.askCode();
  }
}

void JAMX_claim_code(int code) {
  if (code == 0)
    S().claimed_codes.clear();
  else
    S().claimed_codes.insert(code);
}

void JAMX_run_initialisation(const char* class_name, tag_t builder, logical defaults) {
  RunInitialisation(class_name != nullptr ? class_name : "", builder, defaults);
}

int JAMX_journal_replay(int first, int last, logical stop_on_difference, int* stopped_at) {
  State& s = S();
  if (stopped_at != nullptr) *stopped_at = -1;
  const int n = static_cast<int>(s.journal.size());
  if (last < 0 || last >= n) last = n - 1;
  if (first < 0) first = 0;
  s.replayed_codes.assign(n, -1);
  if (first > last) return 0;
  // Each replayed record is journaled again: room for them at once.
  s.journal.reserve(s.journal.size() + static_cast<size_t>(last - first + 1));
  // The journal grows while it replays: the records replayed are lent out
  // of it for the replay (moved, never copied) and put back however it ends.
  struct Lent {
    std::vector<CallRecord>& journal;
    size_t at;
    std::vector<CallRecord> records;
    ~Lent() {
      if (journal.size() >= at + records.size())
        std::move(records.begin(), records.end(), journal.begin() + static_cast<long>(at));
    }
  } lent{s.journal, static_cast<size_t>(first),
         std::vector<CallRecord>(std::make_move_iterator(s.journal.begin() + first),
                                 std::make_move_iterator(s.journal.begin() + last + 1))};
  const std::vector<CallRecord>& source = lent.records;
  for (int i = first; i <= last; ++i) {
    const CallRecord& r = source[i - first];
    int code = 0;
    int stop = 0;
    try {
      code = ReplayOne(r);
      if (code == JAM_ERR_no_replay_callback || code == JAM_ERR_unresolved_object) stop = code;
    } catch (Vorn::Error::Exception& e) {  // a claimed code stops the replay; its open calls end here
      CloseAbandoned(e.askCode());
      e.endHandling(2);
      code = stop = e.askCode();
    }
    s.replayed_codes[i] = code;
    if (stop == 0 && code != r.code && stop_on_difference) stop = JAM_ERR_replay_differs;
    if (stop != 0) {
      if (stopped_at != nullptr) *stopped_at = i;
      return stop;
    }
  }
  return 0;
}

int JAMX_journal_replayed_code(int index) {
  const auto& codes = S().replayed_codes;
  return index >= 0 && index < static_cast<int>(codes.size()) ? codes[index] : -1;
}

int JAMX_journal_count(void) { return static_cast<int>(S().journal.size()); }

void JAMX_journal_clear(void) { ClearJournal(); }

}  // extern "C"
