#pragma once
// The manager's state shared by its sources: the object table, the open
// calls and the journal. Function-local statics, so that static registrants
// of other libraries may call in before this library's globals exist.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "scribe/jam.h"

namespace Vorn::JAM::detail {

// A journal object: @id.
struct ObjectEntry {
  int id = 0;
  std::string cls;
  bool pointer = false;
  unsigned long long value = 0;  // runtime tag or address; 0 when not bound
  bool bound = false;
  bool alive = true;
  // How a replay finds it: "result" (made by a recorded call), "known"
  // (existed before the journal: found by journal identifier), "unknown".
  std::string how = "result";
  std::string identifier;
  std::string collection;  // "known" through a collection's find function
  int owner = 0;           // id of the collection's owner
};

struct OpenCall {
  bool stored = false;
  CallRecord record;
  bool arguments_closed = false;
  const CallRecord* matched = nullptr;  // the loaded record a replay binds it to
  size_t next_child = 0;
};

struct State {
  std::vector<CallRecord> journal;
  std::vector<OpenCall> open;  // innermost last
  int pauses = 0;
  bool claimed_pending = false;
  std::vector<ObjectEntry> objects;                     // id - 1
  std::map<std::pair<bool, unsigned long long>, int> alive;  // (pointer, value) -> id
  std::set<tag_t> excluded;
  std::set<int> claimed_codes;
  std::map<std::string, JAM_replay_fn_t> callbacks;  // signature -> callback
  std::set<JAM_replay_fn_t> callbacks_known;         // already in callbacks
  std::map<unsigned long long, std::string> classes_of_objects;
  // Replay: the record the next top-level call stands for.
  const CallRecord* replaying = nullptr;
  std::vector<int> replayed_codes;
  bool printing = false;
  std::string printed;
  int print_indent = 0;
};

State& S();

// The id of a live object, made as "known" or "unknown" when new.
int IdOf(bool pointer, unsigned long long value, const std::string& cls);
// Binds an id to a runtime value (a result of a call, or a replay).
void Bind(int id, unsigned long long value);
// A new id made by a result.
int NewResultId(bool pointer, unsigned long long value, const std::string& cls);
ObjectEntry* Entry(int id);
// Ends the calls a claimed exception left open, as abandoned.
void CloseAbandoned(int code);
// Prints the object results of a top-level call while printing.
void PrintAfterCall(const CallRecord& record);
// Writes one record's statements.
void WriteRecord(std::string& out, const CallRecord& record, int& number, std::set<int>& defined);
void NoteObjectClass(unsigned long long value, const std::string& cls);
std::string ObjectClass(unsigned long long value);
// Grows whenever a class is made or given its base: what a cache of the
// base chain compares against.
unsigned DeclarationGeneration();
// Runs the builder class's initialisation function, noting its class.
void RunInitialisation(const std::string& cls, tag_t builder, bool defaults);

}  // namespace Vorn::JAM::detail
